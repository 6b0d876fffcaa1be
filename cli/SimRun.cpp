/*
 * Turns the parsed options into a starting loop state, then drives a LoopSession tick by tick,
 * writing one CSV row per tick after a title header. Scheduled events are applied after the tick
 * they name. A private listener collects their change texts for the next row's event column, feeds
 * an optional chart observer, and writes finished step segments to an optional metrics file.
 */
#include "cli/SimRun.h"

#include "analysis/RunRecorder.h"
#include "cli/CsvWriter.h"
#include "engine/LoopTick.h"
#include "engine/OperatorValues.h"
#include "session/LoopSession.h"

#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace kavlon::sim {

LoopState StartState(const SimOptions &o, SwitchPositions &switches)
{
    // The switches are filled first because the reset uses them; the option values set afterwards
    // overwrite what the reset chose.
    switches = {o.arwu, o.option, o.hand};
    LoopState s;
    ResetLoopState(s, switches.arwu, switches.option, switches.hand);
    s.PlantIndex = static_cast<std::uint8_t>(o.plant);
    s.Custom = ResolveCustomPlant(o.custom);
    s.w = o.w;
    s.Z = o.z;
    s.Kr = o.kr;
    s.Tn = o.tn;
    s.Tv = o.tv;
    // Outside hand mode y keeps the value the reset gave it.
    if (o.hand)
        s.y = o.y;
    return s;
}

namespace {

// The run as kavlon-sim writes it: the German form's event column, the
// charts' observer and the step segments, all told by the session.
class RunListener final : public LoopListener {
public:
    RunListener(TickObserver *observer, std::FILE *metrics) : observer_(observer), metrics_(metrics)
    {
    }

    // The changes that act before the next tick, for the event column.
    std::string TakePending() { return std::exchange(pending_, {}); }

    void Restarted(const LoopState &s) override
    {
        if (observer_)
            observer_->Reset(s);
    }
    void Changed(const LoopState &before, const LoopState &after) override
    {
        Add(ChangeText(before, after));
    }
    void Ticked(const LoopState &s) override
    {
        if (observer_)
            observer_->Tick(s);
    }
    void Applied(const ScheduledEvent &e) override
    {
        if (e.kind == ScheduledEvent::Kind::reset)
            Add("Neustart");
        else if (e.kind == ScheduledEvent::Kind::stop)
            Add("Stop");
    }

    // Writes the segments completed so far.
    void Drain(RunRecorder &recorder)
    {
        if (!metrics_)
            return;
        for (const StepSegment &segment : recorder.TakeCompleted())
            Write(MetricsCsvRow(segment));
    }
    void Write(const std::string &text)
    {
        // A short write does not stop the run; it is only reported by Finish.
        if (metrics_ && std::fwrite(text.data(), 1, text.size(), metrics_) != text.size())
            ok_ = false;
    }
    bool Finish(RunRecorder &recorder)
    {
        if (!metrics_)
            return true;
        // The recorder is finished before the last Drain so that this Drain can write what Finish
        // completes.
        recorder.Finish();
        Drain(recorder);
        return ok_ && std::fflush(metrics_) == 0;
    }

private:
    void Add(const std::string &change)
    {
        // Changes are joined with ", ", e.g. "A" then "B" gives "A, B"; empty texts are dropped.
        if (!change.empty())
            pending_ += (pending_.empty() ? "" : ", ") + change;
    }

    TickObserver *observer_;
    std::FILE *metrics_;
    std::string pending_;
    bool ok_{true};
};

} // namespace

CsvTitle RunTitle(const LoopState &start)
{
    CsvTitle title;
    title.Program = "kavlon-sim " KAVLON_VERSION " (Kavlon 2)";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char date[32] = "";
    // If the local time cannot be had, the date stays an empty string.
    if (localtime_r(&now, &local))
        std::strftime(date, sizeof date, "%d.%m.%Y %H:%M:%S", &local);
    title.Date = date;
    title.Start = start;
    return title;
}

bool RunSimulation(const SimOptions &o, std::FILE *out, TickObserver *observer, std::FILE *metrics)
{
    SwitchPositions switches;
    const LoopState start = StartState(o, switches);
    CsvWriter csv(out, o.format);
    CsvTitle title = RunTitle(start);
    title.Experiment = o.experimentTitle;
    csv.Header(title);

    LoopSession session;
    RunListener run(observer, metrics);
    session.AddListener(run);
    if (metrics) {
        session.TrackSegments(true);
        session.Recorder().SetBandPercent(o.bandPercent);
        run.Write(MetricsCsvHeader());
    }
    session.Start(start, switches);

    auto next = o.events.begin();
    // The iterator only moves forward, so this relies on the schedule being sorted by tick; each
    // call applies all events for that tick, then writes completed segments.
    auto applyDue = [&](int tick) {
        for (; next != o.events.end() && next->tick == tick; ++next)
            session.Apply(*next);
        run.Drain(session.Recorder());
    };

    // Events at tick 0 act before the first tick.
    applyDue(0);
    // Counted so that --ticks 2147483647 never steps past the int range.
    for (int tick = 0; tick < o.ticks;) {
        ++tick;
        session.Tick();
        const LoopState &s = session.Loop();
        // The event column holds the changes applied after the previous tick, that is, those that
        // acted on this one.
        csv.Row(s.TickCount, s, run.TakePending());
        applyDue(tick);
    }
    if (observer)
        observer->Finished(session.Loop());
    const bool stepsWritten = run.Finish(session.Recorder());
    // False if the CSV flush, the output flush or any metrics write failed.
    return csv.Flush() && std::fflush(out) == 0 && stepsWritten;
}

} // namespace kavlon::sim
