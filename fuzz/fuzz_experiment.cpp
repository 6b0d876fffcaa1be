// Experiment files: any bytes must give either one line of German refusal
// with nothing kept, or an experiment whose every value lies in its range,
// which the writer turns into a file that reads back as the same experiment,
// and which kavlon-sim accepts as it is.
#include "cli/SimOptions.h"
#include "experiment/ExperimentFile.h"
#include "fuzz/FuzzScratch.h"
#include "fuzz/SimOptionsCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kavlon;

// Compares two event lists on all four fields; std::equal with both ends also returns false when
// the lengths differ.
bool SameEvents(const EventSchedule &a, const EventSchedule &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
        return x.tick == y.tick && x.kind == y.kind && x.value == y.value && x.on == y.on;
    });
}

// Every setting is optional and is checked only when present.
void CheckExperiment(const Experiment &x)
{
    const ExperimentSettings &s = x.settings;
    if (s.plant && !PlantInfoOf(*s.plant))
        fuzz::Broken("a plant outside the table");
    // Each optional start value is paired with its range, so one loop checks all six.
    const std::pair<const std::optional<Real> *, SpinValue> values[] = {
        {&s.w, SpinValue::w},   {&s.z, SpinValue::Z},   {&s.kr, SpinValue::Kr},
        {&s.tn, SpinValue::Tn}, {&s.tv, SpinValue::Tv}, {&s.y, SpinValue::y}};
    for (const auto &[v, which] : values)
        if (*v && !fuzz::InRange(which, **v))
            fuzz::Broken("a start value outside the operator's range");
    if (s.timeAxis && *s.timeAxis != 180 && *s.timeAxis != 300 && *s.timeAxis != 600)
        fuzz::Broken("a time axis the window does not offer");
    if (s.speed && (*s.speed < MinSpeed || *s.speed > MaxSpeed))
        fuzz::Broken("a speed outside 1..100");
    int last = 0;
    for (const ScheduledEvent &e : x.events) {
        // last starts at 0, so ticks must not fall and must lie in 0..MaxEventSecond; equal ticks
        // pass.
        if (e.tick < last || e.tick > MaxEventSecond)
            fuzz::Broken("events out of order or beyond the last second");
        last = e.tick;
        // A file must never yield a reset, though the kind exists.
        if (e.kind == ScheduledEvent::Kind::reset)
            fuzz::Broken("a reset, which a file cannot hold");
        // Only kinds that carry a value are range-checked, against the SpinValue the kind maps to.
        if (CarriesValue(e.kind) && !fuzz::InRange(SpinValueOf(e.kind), e.value))
            fuzz::Broken("a change outside the operator's range");
    }
    // Manual mode starts from the file's hand setting, or false when it has none.
    if (FirstYOutsideHandMode(x.events, s.hand.value_or(false)))
        fuzz::Broken("a change of y outside manual mode");
    if (x.title.find('\n') != std::string::npos)
        fuzz::Broken("a title over two lines");
    // The ends are checked only for a non-empty task, since front() and back() need an element.
    if (!x.task.empty() && (x.task.front() == '\n' || x.task.back() == '\n'))
        fuzz::Broken("a task that starts or ends with an empty line");
}

} // namespace

// Entry point for libFuzzer; it returns 0 for every input, whether refused or accepted.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The bytes are viewed as text without copying, and no terminating zero is needed.
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const ExperimentReadResult r = ReadExperiment(text);
    if (!r.ok()) {
        if (r.error.find('\n') != std::string::npos)
            fuzz::Broken("a refusal over more than one line");
        if (r.line < 0 || static_cast<std::size_t>(r.line) > size + 1)
            fuzz::Broken("a refusal naming a line the file does not have");
        // A refusal must hand back the default experiment: default settings, no events, and an
        // empty title and task.
        if (!(r.experiment.settings == ExperimentSettings{}) || !r.experiment.events.empty()
            || !r.experiment.title.empty() || !r.experiment.task.empty())
            fuzz::Broken("a refused file left something behind");
        return 0;
    }
    CheckExperiment(r.experiment);

    // Round trip: the accepted experiment is written, read back and compared field by field.
    const std::string written = WriteExperiment(r.experiment);
    const ExperimentReadResult again = ReadExperiment(written);
    if (!again.ok())
        fuzz::Broken("the writer made a file the reader refuses");
    if (!(again.experiment.settings == r.experiment.settings)
        || again.experiment.title != r.experiment.title
        || again.experiment.task != r.experiment.task
        || !SameEvents(again.experiment.events, r.experiment.events))
        fuzz::Broken("a written experiment reads back differently");
    // Writing the re-read experiment must give the very same text, so a second save changes
    // nothing.
    if (WriteExperiment(again.experiment) != written)
        fuzz::Broken("writing is not stable");

    // kavlon-sim takes every file the reader accepts.
    static const std::string path = (fuzz::Scratch().Path() / "run.kversuch").string();
    fuzz::WriteFile(path, data, size);
    // The parser gets the input's own bytes, not the rewritten text, so it reads exactly what the
    // reader accepted.
    const sim::ParseResult parsed = sim::ParseArguments({"--experiment", path});
    if (!parsed.ok())
        fuzz::Broken("kavlon-sim refused a file the reader accepts");
    // parsed is known to be ok here, so this checks the options the file produced.
    fuzz::CheckParseResult(parsed);
    return 0;
}
