// The loop session as the window drives it: an experiment started through
// the operator's commands and run with the measured-data recording must give
// exactly kavlon-sim's CSV; and a command that changes nothing is no event.
#include "analysis/CsvWriter.h"
#include "experiment/ExperimentFile.h"
#include "session/LoopSession.h"
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace kavlon;

namespace {

// Counts what the session tells, in order.
struct Heard final : LoopListener {
    // Each callback appends one letter in call order, so the log shows both which events came and
    // how many.
    std::string log;
    void Restarted(const LoopState &) override { log += "R"; }
    void Changed(const LoopState &b, const LoopState &a) override
    {
        log += "C(" + ChangeText(b, a) + ")";
    }
    void SwitchesMoved(const SwitchPositions &) override { log += "S"; }
    void ValueSet(SpinValue) override { log += "V"; }
    void Applied(const ScheduledEvent &) override { log += "A"; }
};

// Builds a scheduled event with only the kind and value set, leaving the other fields at their
// defaults.
ScheduledEvent Event(ScheduledEvent::Kind kind, Real value = 0)
{
    ScheduledEvent e;
    e.kind = kind;
    e.value = value;
    return e;
}

} // namespace

TEST(LoopSession, EveryShippedExperimentEqualsKavlonSimByteForByte)
{
    // The list is comma-separated. Each file is read from the source directory and must parse
    // before it is run.
    std::istringstream list(KAVLON_SHIPPED_EXPERIMENTS);
    int runs = 0;
    for (std::string name; std::getline(list, name, ',');) {
        SCOPED_TRACE(name);
        const std::string path = std::string(KAVLON_SOURCE_EXPERIMENTS_DIR) + "/" + name;
        const ExperimentReadResult r = ReadExperimentFile(path);
        ASSERT_TRUE(r.ok()) << r.error;
        const Experiment &x = r.experiment;

        LoopSession session;
        session.RecordMeasured(true);
        StartExperiment(session, x.settings);
        int last = 0;
        for (const ScheduledEvent &e : x.events)
            last = std::max(last, e.tick);
        // The run lasts until the last event's tick plus the experiment's time axis, or 600 ticks
        // when it has none.
        const int ticks = last + x.settings.timeAxis.value_or(600);
        std::size_t next = 0;
        // Events at tick 0 apply before any tick runs. The index only moves forward, so events
        // must come sorted by tick.
        for (int tick = 0; tick <= ticks; ++tick) {
            if (tick > 0)
                session.Tick();
            // A stop pauses the window's timer; kavlon-sim runs on.
            for (; next < x.events.size() && x.events[next].tick == tick; ++next)
                ASSERT_FALSE(session.Apply(x.events[next])) << "no shipped experiment resets";
        }

        std::string csv;
        CsvWriter writer(
            [&csv](const char *data, std::size_t size) {
                csv.append(data, size);
                return true;
            },
            CsvForm::International);
        // Saved as the window saves its measured data.
        ASSERT_EQ(session.Measured().Size(), static_cast<std::size_t>(ticks));
        ASSERT_TRUE(WriteMeasuredRun(session.Measured(), {}, writer));

        // The same file goes through the command-line simulator, and its stdout must match the
        // session's CSV byte for byte.
        const CliResult sim = RunSim("--experiment '" + path + "'");
        ASSERT_EQ(sim.status, 0) << sim.err;
        EXPECT_TRUE(csv == sim.out) << "the session's CSV differs from kavlon-sim's";
        ++runs;
    }
    // Guards against an empty or mistyped list passing with no runs at all.
    EXPECT_GE(runs, 8);
}

TEST(LoopSession, ACommandIsToldOnceAndOnlyWhenItActs)
{
    struct Case {
        const char *what;
        void (*command)(LoopSession &);
        const char *told;
    };
    // In this table, the same w value and an arrow at its limit still tell ValueSet but give no
    // Changed. A Tv of 500 is reported as 100. The option of a plant without one moves switches
    // but changes no state. An ARWU switch left where it stands, like y sent in controller mode,
    // tells nothing.
    const Case cases[] = {
        {"a value", [](LoopSession &s) { s.SetValue(SpinValue::w, 300); }, "C(w=300)V"},
        {"the same value", [](LoopSession &s) { s.SetValue(SpinValue::w, 500); }, "V"},
        {"an arrow at its limit", [](LoopSession &s) { s.StepValue(SpinValue::y, false); }, "V"},
        {"three values at once", [](LoopSession &s) { s.SetControllerValues(2, 30, 500); },
         "C(Kr=2, Tn=30, Tv=100)VVV"},
        {"manual mode", [](LoopSession &s) { s.SetHandMode(true); }, "C(Hand)S"},
        {"a switch where it stands", [](LoopSession &s) { s.SetArwu(false); }, ""},
        {"the option of a plant without one", [](LoopSession &s) { s.SetOption(true); }, "S"},
        {"a reset", [](LoopSession &s) { s.Reset(); }, "R"},
        {"a stop", [](LoopSession &s) { s.Apply(Event(ScheduledEvent::Kind::stop)); }, "A"},
        {"y in controller mode", [](LoopSession &s) { s.Apply(Event(ScheduledEvent::Kind::y, 50)); },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LoopSession session;
        Heard heard;
        session.AddListener(heard);
        // Each case starts from a fresh session, so the log holds only what this one command
        // caused.
        c.command(session);
        EXPECT_EQ(heard.log, c.told);
    }
}
