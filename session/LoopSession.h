#pragma once

#include "analysis/MeasuredRun.h"
#include "analysis/RunRecorder.h"
#include "engine/LoopState.h"
#include "engine/OperatorSettings.h"
#include "engine/OperatorValues.h"
#include "experiment/EventSchedule.h"
#include "experiment/ExperimentFile.h"

#include <functional>
#include <vector>

namespace kavlon {

// Hears what happens to a session's loop. Every front end (the window's
// charts and read-outs, kavlon-sim's CSV and pictures, the step test, the
// browser page) listens here rather than being told by each command.
class LoopListener {
public:
    virtual ~LoopListener() = default;
    // The loop restarted from rest: a reset, a new plant, a new start.
    virtual void Restarted(const LoopState &) {}
    // An operator command acted on the loop (see OperatorSettings); told once
    // per command, with the loop before and after it.
    virtual void Changed(const LoopState & /*before*/, const LoopState & /*after*/) {}
    // Within each tick, after the engine stepped and before TickCount counts
    // the tick (LoopTick's observer).
    virtual void Ticked(const LoopState &) {}
    // A switch was put in another position, whether or not the loop read it
    // (the option switch of a plant without option moves all the same).
    virtual void SwitchesMoved(const SwitchPositions &) {}
    // A command set one of the operator's values, whether or not it changed
    // (after Changed when it did): the moment to show the value.
    virtual void ValueSet(SpinValue) {}
    // A scheduled change was applied: after its Changed or Restarted, and
    // also for a stop, which changes nothing of the loop.
    virtual void Applied(const ScheduledEvent &) {}
};

// The one loop that a front end runs: the loop state, the operator's three
// switches, the step segments and, where wanted, the measured data, with the
// operator's whole vocabulary. What each change does to the loop is
// ApplyEvent's law; the session adds who is told of it. A command that acts on the loop is told once
// to every listener; one that changes nothing (a value at its limit, a switch
// where it already stood) is no event. The session knows nothing of timers,
// widgets or files.
class LoopSession {
public:
    LoopSession() = default;
    LoopSession(const LoopSession &) = delete;
    LoopSession &operator=(const LoopSession &) = delete;

    const LoopState &Loop() const { return loop_; }
    // The loop itself, for tests and benchmarks that set a value behind the
    // operator's back; what they change is no operator change.
    LoopState &Loop() { return loop_; }
    const SwitchPositions &Switches() const { return switches_; }

    // Listeners are told in the order they were added; they must outlive the
    // session or be removed first.
    void AddListener(LoopListener &listener);
    void RemoveListener(LoopListener &listener);

    // The step segments and their figures, fed by every restart, change and
    // tick while on; off by default, as not every run measures segments.
    RunRecorder &Recorder() { return recorder_; }
    const RunRecorder &Recorder() const { return recorder_; }
    void TrackSegments(bool on) { tracking_ = on; }
    // Every tick of the run for saving; off by default (kavlon-sim streams
    // its rows instead of keeping them).
    MeasuredRun &Measured() { return measured_; }
    const MeasuredRun &Measured() const { return measured_; }
    void RecordMeasured(bool on) { recording_ = on; }

    // Takes `start` and the switch positions as they are, without telling
    // anyone: the values a front end starts with before its first restart.
    void Preset(const LoopState &start, const SwitchPositions &switches);
    // The same, announced as a restart from rest.
    void Start(const LoopState &start, const SwitchPositions &switches);

    // One of the operator's values. SetValue takes it as given (the caller
    // keeps it in its range); StepValue moves it as one click of its arrows;
    // LimitValue clamps it into its range first.
    void SetValue(SpinValue which, Real value);
    void StepValue(SpinValue which, bool up);
    void LimitValue(SpinValue which, Real value);
    // Kr, Tn and Tv together, each clamped into its range: one change.
    void SetControllerValues(Real kr, Real tn, Real tv);
    // The same, then controller mode: what taking a suggested setting does
    // (a tuning rule's row, the oscillation test's P controller).
    void TakeControllerValues(Real kr, Real tn, Real tv);

    // The three switches; each acts only when its position changes.
    void SetHandMode(bool hand);
    void SetArwu(bool on);
    void SetOption(bool on);

    // Another plant: the loop restarts from rest with it.
    void ChoosePlant(int index);
    // The custom plant's values, read from the next tick on; whoever sets
    // them restarts the loop afterwards (ChoosePlant or Reset), as a new
    // plant needs.
    void SetCustomPlant(const CustomPlantParameters &p) { loop_.Custom = p; }
    // Ticks per 10 s of wall time, kept within 1..100; no change of the loop.
    void SetSpeed(int speed);
    // Restarts the loop from rest with the flags of the three switches.
    void Reset();

    // One tick through LoopTick.
    void Tick();

    // A scheduled change between ticks, as the operator would make it: a
    // stop changes nothing of the loop (the front end pauses), a y outside
    // manual mode is ignored (the controller sets y there). Returns true
    // when the change was a reset.
    bool Apply(const ScheduledEvent &event);

    // A note for the measured data's event column of the next tick.
    void Note(std::string_view text);

private:
    // Runs `change` on the loop and tells the listeners when it acted.
    template <typename Edit> void Act(Edit &&change);
    // One change as the schedule's law has it, told to the listeners.
    void Change(const ScheduledEvent &e);
    void TellRestarted();
    void TellSwitches();
    void TellValueSet(SpinValue which);

    LoopState loop_{};
    SwitchPositions switches_{};
    RunRecorder recorder_;
    MeasuredRun measured_;
    bool tracking_{false};
    bool recording_{false};
    std::vector<LoopListener *> listeners_;
};

// The start of an experiment through the operator's own commands, as the
// window's "Versuch" menu makes it: the plant (`choosePlant`, which restarts
// the loop; the session's ChoosePlant when empty), the three switches, the
// values, the front end's preferences (`preferences`: time axis and speed),
// a restart from rest and, in manual mode, y. What the file leaves open takes
// the loop's start value. The changes of second 0 are the caller's to apply.
void StartExperiment(LoopSession &session, const ExperimentSettings &settings,
                     const std::function<void(int)> &choosePlant = {},
                     const std::function<void()> &preferences = {});

} // namespace kavlon
