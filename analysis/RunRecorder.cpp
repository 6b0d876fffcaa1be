#include "analysis/RunRecorder.h"

#include <cmath>
#include <iterator>

namespace kavlon {

bool RunRecorder::SetBandPercent(Real percent)
{
    if (!(percent > 0) || !std::isfinite(percent))
        return false;
    bandPercent_ = percent;
    return true;
}

void RunRecorder::SetHistoryLimit(std::size_t limit)
{
    historyLimit_ = limit;
    moment_.reset(); // what this moment ended stays ended
    while (historyLimit_ != 0 && completed_.size() > historyLimit_)
        completed_.pop_front();
}

void RunRecorder::StartFromRest(const LoopState &s)
{
    BackToMomentStart();
    CloseOpen(false);
    moment_.reset();
    ++run_;
    known_ = true;
    tick_ = s.TickCount;
    lastSettings_ = OperatorSettings::Of(s);
    lastSettings_.w = 0; // a start from rest is a step from 0
    changed_ = true;
    fromRest_ = true;
    Decide(s);
}

void RunRecorder::OperatorChanged(const LoopState &afterChange)
{
    if (!known_ || afterChange.TickCount != tick_) {
        // Without the values of the last tick no step can be measured.
        Forget();
        return;
    }
    changed_ = true;
    Decide(afterChange);
}

void RunRecorder::Sample(const LoopState &s)
{
    if (!known_ || s.TickCount != tick_) {
        Forget();
    } else {
        const OperatorSettings &last = lastSettings_;
        if (changed_ || s.w != last.w || s.Z != last.Z || s.HandMode != last.HandMode) {
            changed_ = true;
            Decide(s);
        }
        if (open_.figures)
            open_.figures->Add(s.x);
        if (open_.continuable) {
            if (s.TickCount + 1 - open_.lastChange < StepContinuationTicks) {
                open_.samples.push_back(s.x);
            } else {
                open_.continuable = false;
                open_.samples = {};
            }
        }
    }
    known_ = true;
    tick_ = s.TickCount + 1;
    lastSettings_ = OperatorSettings::Of(s);
    changed_ = fromRest_ = false;
    moment_.reset();
}

void RunRecorder::Finish()
{
    CloseOpen(true);
    moment_.reset();
}

std::optional<StepSegment> RunRecorder::Current() const
{
    if (!open_.figures)
        return std::nullopt;
    return open_.figures->Result();
}

std::vector<StepSegment> RunRecorder::TakeCompleted()
{
    // A segment this moment ended stays until the moment is over: a further
    // change of the same moment may still continue it.
    const bool endedNow = moment_ && completedTotal_ != moment_->completedTotal;
    auto end = completed_.end();
    if (endedNow)
        --end;
    std::vector<StepSegment> taken(std::make_move_iterator(completed_.begin()),
                                   std::make_move_iterator(end));
    completed_.erase(completed_.begin(), end);
    return taken;
}

// A segment without samples when the next change comes was started in this
// same moment, so the two changes are one and it never ran.
void RunRecorder::CloseOpen(bool keepEmpty)
{
    if (open_.figures && (keepEmpty || open_.figures->SampleCount() > 0)) {
        completed_.push_back(open_.figures->Result());
        ++completedTotal_;
        if (historyLimit_ != 0 && completed_.size() > historyLimit_) {
            if (moment_)
                moment_->dropped = std::move(completed_.front());
            completed_.pop_front();
        }
    }
    open_ = OpenStep{};
}

// The moment's decision from the values in force for the next tick; taken
// again from the moment's start on every further change of the same moment.
void RunRecorder::Decide(const LoopState &s)
{
    if (moment_)
        BackToMomentStart();
    else
        moment_ = MomentStart{open_, completedTotal_, std::nullopt};
    if (Continues(s)) {
        Continue(s);
        return;
    }
    CloseOpen(false);
    if (s.HandMode)
        return;
    StepSegment head;
    head.Start = tick_;
    head.Run = run_;
    head.Target = s.w;
    if (fromRest_ || s.w != lastSettings_.w) {
        head.Kind = StepKind::SetPoint;
        head.Delta = s.w - lastSettings_.w;
    } else if (s.Z != lastSettings_.Z) {
        head.Kind = StepKind::Disturbance;
        head.Delta = s.Z - lastSettings_.Z;
    } else {
        return;
    }
    head.Band = BandHalfWidth(bandPercent_, head.Delta);
    open_.figures.emplace(head);
    // A start from rest is no change of w: nothing continues it.
    open_.continuable = !fromRest_;
    open_.from = head.Kind == StepKind::SetPoint ? lastSettings_.w : lastSettings_.Z;
    open_.lastChange = tick_;
    open_.percent = bandPercent_;
}

// Whether this moment continues the open step: the step began with a change
// of the same value at an earlier moment, its last change is recent enough,
// and that value is all the moment changed (y is the controller's here).
bool RunRecorder::Continues(const LoopState &s) const
{
    if (!open_.figures || !open_.continuable || open_.figures->SampleCount() == 0 || s.HandMode
        || tick_ - open_.lastChange >= StepContinuationTicks)
        return false;
    OperatorSettings now = OperatorSettings::Of(s);
    OperatorSettings was = lastSettings_;
    now.y = was.y;
    Real &value = open_.figures->Head().Kind == StepKind::SetPoint ? now.w : now.Z;
    const Real before = open_.figures->Head().Kind == StepKind::SetPoint ? was.w : was.Z;
    if (value == before)
        return false;
    value = before;
    return now == was;
}

// The step goes on with the whole change since its start; its figures are
// taken again over its samples with the new target and band.
void RunRecorder::Continue(const LoopState &s)
{
    StepSegment head = open_.figures->Head();
    head.Target = s.w;
    head.Delta = (head.Kind == StepKind::SetPoint ? s.w : s.Z) - open_.from;
    head.Band = BandHalfWidth(open_.percent, head.Delta);
    open_.figures.emplace(head);
    for (const Real x : open_.samples)
        open_.figures->Add(x);
    open_.lastChange = tick_;
}

// Undoes the decisions taken so far in this moment.
void RunRecorder::BackToMomentStart()
{
    if (!moment_)
        return;
    if (completedTotal_ != moment_->completedTotal) {
        // The one segment this moment ended goes back to being open.
        completed_.pop_back();
        if (moment_->dropped)
            completed_.push_front(std::move(*moment_->dropped));
        moment_->dropped.reset();
        completedTotal_ = moment_->completedTotal;
    }
    open_ = moment_->open;
}

void RunRecorder::Forget()
{
    BackToMomentStart();
    CloseOpen(false);
    moment_.reset();
    known_ = changed_ = fromRest_ = false;
}

} // namespace kavlon
