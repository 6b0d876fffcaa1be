#pragma once

#include "analysis/StepMetrics.h"
#include "charts/OCurve.h"
#include "engine/LoopState.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavlon {

// The German words of the evaluation (figures box, printed line, cursor
// read-out, figures table), free of any toolkit, in UTF-8: the window words
// them through its locale, the browser page through GermanNumberWords, and
// both read the same sentences from here. A figure or sample that does not
// exist is "–".

// How a front end writes the numbers people read (the window: its locale's
// separators; see charts/NumberText.h for the rule).
class NumberWords {
public:
    virtual ~NumberWords() = default;
    // Exactly `decimals` digits after the separator, halves to even, never "-0".
    virtual std::string Fixed(Real value, int decimals) const = 0;
    // A whole number with the thousands separator.
    virtual std::string Count(long long value) const = 0;
    // At most 15 significant digits, no grouping (the classic read-outs).
    virtual std::string General(Real value) const = 0;
};

// The numbers as a German locale writes them ("1.234,5", "-0,5", "0,0"),
// for front ends without a locale of their own (the browser page).
class GermanNumberWords final : public NumberWords {
public:
    std::string Fixed(Real value, int decimals) const override;
    std::string Count(long long value) const override;
    std::string General(Real value) const override;
};

// The lines of the figures box for a step segment: the heading
// ("Führungssprung t = 0 s, Δ = 500, Band ±10", with " (vorläufig)" while
// the segment runs), then one line per figure.
std::vector<std::string> FiguresBoxWords(const StepSegment &segment, bool open,
                                         const NumberWords &numbers);

// The same in one line for the printed page and the clipboard picture:
// "Kennwerte (Führungssprung t = 0 s, Δ = 500, Band ±10): Anregelzeit
// 30 s; ...", the heading with ", vorläufig" while the segment runs.
std::string FiguresLineWords(const StepSegment &segment, bool open, const NumberWords &numbers);

// The stored sample of a trace at a tick, empty when hidden or not shown.
using SampleAtTick = std::function<std::optional<Real>(CurveIndex, std::int32_t)>;

// The cursor read-out of the controller chart (plant false) or the plant
// chart, for the cursors at the ticks `first` and `second` (each empty when
// that cursor is not shown): t and the chart's traces at the first cursor,
// else at the second; with both, Δt and the difference of the chart's main
// trace (y above, x below). Empty without a cursor.
std::vector<std::string> CursorReadoutWords(bool plant, std::optional<std::int32_t> first,
                                            std::optional<std::int32_t> second,
                                            const SampleAtTick &sample, const NumberWords &numbers);

// The legend of a reference run on the controller or the plant chart.
std::string ReferenceLegendWords(bool plant);

// The window "Kennwerte-Tabelle": its title, the row title of the segment
// that still runs, the column titles, and the cells of one segment.
inline constexpr const char *FiguresTableTitle = "Kennwerte-Tabelle";
inline constexpr const char *OpenSegmentRowTitle = "vorl\u00E4ufig";
std::vector<std::string> FiguresTableTitles();
std::vector<std::string> FiguresTableCells(const StepSegment &segment, const NumberWords &numbers);

} // namespace kavlon
