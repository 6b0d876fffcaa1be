/*
 * Runs one step test on a session. Start switches to manual mode and sets the step's y. AfterTick
 * feeds each new x to a rest watch and, while a test records, to the step recorder. LoopChanged
 * ends a recording test when the operator acts. The applying_ flag marks the test's own commands
 * so they end nothing.
 */
#include "session/StepTestRun.h"

#include "engine/OperatorValues.h"
#include "engine/PlantTable.h"

namespace kavlon {

StepTestRun::StepTestRun(LoopSession &session) : session_(session), rest_(session.Loop().x) {}

bool StepTestRun::Start(Real y1, Real &y0)
{
    const SpinRange r = RangeOf(SpinValue::y);
    y1 = Clamp(y1, r.lo, r.hi);
    // Manual mode keeps y at the controller's last output: that is y0.
    y0 = session_.Loop().y;
    // Equal outputs mean no step, so nothing is switched or recorded.
    if (y1 == y0)
        return false;
    // The flag stays set while SetHandMode and LimitValue run, because listeners may call
    // LoopChanged from inside them.
    applying_ = true;
    session_.SetHandMode(true);
    const LoopState &s = session_.Loop();
    // The critical gain is taken after the switch to manual mode and before the step.
    critical_ = CriticalGainOf(s);
    recorder_.emplace(s.TickCount, s.x, s.y, y1, SelfRegulating(s), rest_.AtRest());
    session_.LimitValue(SpinValue::y, y1);
    applying_ = false;
    return true;
}

bool StepTestRun::AfterTick()
{
    // The rest watch sees every tick, whether or not a test records.
    rest_.Add(session_.Loop().x);
    if (!Recording())
        return false;
    recorder_->Add(session_.Loop().x);
    return recorder_->Done();
}

bool StepTestRun::LoopChanged()
{
    if (applying_ || !Recording())
        return false;
    recorder_->Stop();
    return true;
}

void StepTestRun::Restarted()
{
    rest_.Restart(session_.Loop().x);
    recorder_.reset();
}

std::optional<StepIdentification> StepTestRun::Identification() const
{
    if (!recorder_)
        return std::nullopt;
    return recorder_->Evaluate();
}

void StepTestRun::Take(const TuningSuggestion &row)
{
    session_.TakeControllerValues(row.krSet, row.tnSet, row.tvSet);
}

} // namespace kavlon
