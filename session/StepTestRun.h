#pragma once

#include "analysis/FrequencyResponse.h"
#include "analysis/StepResponse.h"
#include "analysis/TuningRules.h"
#include "session/LoopSession.h"

#include <optional>

namespace kavlon {

// The step test as a front end runs it on its session ("Sprungantwort
// auswerten…"): Start switches to manual mode with the operator's mode switch
// and sets y1 for the next tick; then x is recorded after every tick until it
// settles, the test time is up, or the operator changes the loop (the test
// then ends early). The critical gain of the loop the test starts on is kept
// for the oscillation rules. The front end tells it of its ticks, of the
// operator's changes and of restarts, and shows the result when a call says
// the test has just ended.
class StepTestRun {
public:
    explicit StepTestRun(LoopSession &session);

    // The step to y1 (put into its range); false when y1 is the output y0
    // already in force, which `y0` then holds.
    bool Start(Real y1, Real &y0);

    // After each tick: true when the test has just ended.
    bool AfterTick();
    // After an operator change that acted on the loop: true when it ended a
    // test that was recording. The test's own changes end nothing.
    bool LoopChanged();
    // The loop restarted from rest: the test and its drawing are gone.
    void Restarted();

    bool Made() const { return recorder_.has_value(); }
    bool Recording() const { return recorder_ && !recorder_->Done(); }
    std::optional<StepIdentification> Identification() const;
    const CriticalGain &Critical() const { return critical_; }

    // A row of the result's rule table: its settable values, in controller mode.
    void Take(const TuningSuggestion &row);

private:
    LoopSession &session_;
    RestWatch rest_; // x before a step test: was the plant at rest?
    std::optional<StepTestRecorder> recorder_;
    CriticalGain critical_;
    bool applying_{false};
};

} // namespace kavlon
