#pragma once

#include "engine/LoopState.h"
#include "experiment/ExperimentFile.h"

#include <functional>
#include <string>
#include <string_view>

namespace kavlon {

// How the front end writes numbers for people: a value ("2,5") and a whole
// count of seconds ("1.200"), in its reader's locale.
struct SheetNumbers {
    std::function<std::string(Real)> value;
    std::function<std::string(long long)> count;
};

// One change as the pupils' sheet lists it: "Sollwert 300", "Option Aus",
// "Stop".
std::string SheetChangeText(const ScheduledEvent &event, const SheetNumbers &numbers);

// The sheet's window title: "Versuch: " and the title, or the file name
// when the experiment has none.
std::string ExperimentSheetTitle(const Experiment &experiment, std::string_view fileName);

// The pupils' sheet of an experiment as HTML: its title, the task's
// paragraphs (lines kept) and the changes that happen by themselves, by
// second. The window shows it in its task window, the page in its own.
std::string ExperimentSheetHtml(const Experiment &experiment, std::string_view fileName,
                                const SheetNumbers &numbers);

// Text made safe inside HTML (&, <, >, ").
std::string HtmlEscaped(std::string_view text);

} // namespace kavlon
