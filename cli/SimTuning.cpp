/*
 * Runs the tuning analyses on a replay of the options' run. RunUpTo starts a LoopSession from
 * StartState, applies the events due at tick 0 and then ticks, applying each tick's events after
 * it. RunStepTest continues that session in manual mode, with listeners feeding the rest watch and
 * then the step recorder. The frequency helpers turn a loop state into CSV. Each sweep point
 * builds its own start state, switches and event iterator from the read-only options, so
 * RunSweepOf can spread the points over threads.
 */
#include "cli/SimTuning.h"

#include "analysis/FrequencyResponse.h"
#include "cli/SimRun.h"
#include "engine/LoopTick.h"
#include "engine/PlantTable.h"
#include "session/LoopSession.h"

#include <thread>

namespace kavlon::sim {

namespace {

// Applies the options' changes due after `tick`, starting at `next`, and tells
// `note` of each that acted on the loop, as RunSimulation tells its recorder.
template <typename Note> void ApplyDue(const SimOptions &o,
                                       std::vector<SimEvent>::const_iterator &next, LoopState &s,
                                       SwitchPositions &switches, std::int32_t tick, Note &&note)
{
    // Consumes every event whose tick equals `tick` and leaves `next` on the first later one, so
    // each call picks up where the last stopped.
    for (; next != o.events.end() && next->tick == tick; ++next) {
        // A copy from before the event lets ActsOnLoop compare. A restart is reported as Restarted
        // only, never also as Changed.
        const LoopState before = s;
        if (ApplyEvent(s, switches, *next))
            note(BetweenTicks::Restarted);
        else if (ActsOnLoop(before, s))
            note(BetweenTicks::Changed);
    }
}

} // namespace

LoopSession &RunUpTo(const SimOptions &o, LoopSession &session)
{
    SwitchPositions switches;
    session.Start(StartState(o, switches), switches);
    auto next = o.events.cbegin();
    auto applyDue = [&](std::int32_t tick) {
        for (; next != o.events.end() && next->tick == tick; ++next)
            session.Apply(*next);
    };
    // Events due at tick 0 act after Start and before the first tick.
    applyDue(0);
    // The tick number rises before Tick, so events due at tick n act after the n-th tick. With
    // o.ticks 0 the body never runs, and only tick-0 events apply.
    for (std::int32_t tick = 0; tick < o.ticks;) {
        ++tick;
        session.Tick();
        applyDue(tick);
    }
    return session;
}

std::string MarginsCsvOf(const LoopState &loop) { return MarginsCsv(FrequencyFiguresOf(loop)); }

std::string BodeCsvOf(const LoopState &loop, int points)
{
    return BodeCsv(FrequencyResponse(OpenLoop(loop), points));
}

bool RunStepTest(const SimOptions &o, StepIdentification &result, std::string &error)
{
    LoopSession session;
    // Watches x from the start and on every tick, so that RestWatch can judge whether x was at
    // rest when the step comes.
    struct Before final : LoopListener {
        RestWatch rest;
        void Restarted(const LoopState &s) override { rest.Restart(s.x); }
        void Ticked(const LoopState &t) override { rest.Add(t.x); }
    } before;
    session.AddListener(before);
    RunUpTo(o, session);

    // The step test as the window makes it: manual mode keeps y at the
    // controller's last output, which is y0; y1 acts from the next tick.
    session.SetHandMode(true);
    // y0 is read after the switch to manual mode, when y still holds the controller's last output.
    const LoopState &s = session.Loop();
    const Real y0 = s.y;
    const Real y1 = *o.identify;
    // An exact comparison: any difference counts as a step.
    if (y1 == y0) {
        error = "--identify: y1 equals y0 (the output before the step), so there is no step";
        return false;
    }
    // Removed before the step, so the rest judgment covers only the run up to it.
    session.RemoveListener(before);
    StepTestRecorder recorder(s.TickCount, s.x, y0, y1, SelfRegulating(s), before.rest.AtRest());
    session.SetValue(SpinValue::y, y1);
    struct Watch final : LoopListener {
        StepTestRecorder &recorder;
        bool more = true;
        explicit Watch(StepTestRecorder &r) : recorder(r) {}
        void Ticked(const LoopState &t) override { more = recorder.Add(t.x); }
    } watch(recorder);
    session.AddListener(watch);
    // `more` starts true, so at least one tick runs; the loop ends when recorder.Add returns
    // false.
    while (watch.more)
        session.Tick();
    result = recorder.Evaluate();
    return true;
}

SweepCell RunSweepPoint(const SimOptions &o, Real kr, Real tn, Real tv)
{
    SwitchPositions switches;
    // The overrides replace the options' Kr, Tn and Tv in this point's own start state.
    LoopState start = StartState(o, switches);
    start.Kr = kr;
    start.Tn = tn;
    start.Tv = tv;
    auto next = o.events.cbegin();
    return FirstSegmentOfRun(start, o.ticks, o.bandPercent,
                             [&](LoopState &s, std::int32_t tick, auto &&note) {
                                 ApplyDue(o, next, s, switches, tick, note);
                             });
}

std::vector<SweepCell> RunSweepOf(const SimOptions &o, unsigned threads,
                                  const std::function<void(std::int64_t)> &progress)
{
    // hardware_concurrency may report 0, so at least one thread is used.
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    return RunSweep(
        *o.sweep, [&o](Real kr, Real tn, Real tv) { return RunSweepPoint(o, kr, tn, tv); }, threads,
        nullptr, progress);
}

} // namespace kavlon::sim
