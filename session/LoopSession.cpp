/*
 * Routes every operator command, scheduled event and tick of one control loop through a single
 * place, and passes each outcome on to the listeners, the segment recorder and the measured-data
 * log. Value and switch commands become ScheduledEvent records and pass through Change and Act:
 * ApplyEvent edits the loop, and the edit is announced only when ActsOnLoop finds that it acted.
 * Restarts go through TellRestarted instead, and ticks go through LoopTick's observer. The
 * recorder and the log are fed only while tracking_ and recording_ are on.
 */
#include "session/LoopSession.h"

#include "engine/LoopTick.h"
#include "engine/PlantTable.h"

#include <algorithm>

namespace kavlon {

void LoopSession::AddListener(LoopListener &listener) { listeners_.push_back(&listener); }

void LoopSession::RemoveListener(LoopListener &listener)
{
    // Erase-remove drops every registration of this listener, so one that was added twice goes
    // with a single call.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener),
                     listeners_.end());
}

void LoopSession::Preset(const LoopState &start, const SwitchPositions &switches)
{
    loop_ = start;
    switches_ = switches;
}

void LoopSession::Start(const LoopState &start, const SwitchPositions &switches)
{
    Preset(start, switches);
    TellRestarted();
}

template <typename Edit> void LoopSession::Act(Edit &&change)
{
    // The copy must be taken before the edit runs, because ActsOnLoop, ChangeText and Changed all
    // compare against it.
    const LoopState before = loop_;
    change(loop_);
    // The edit stays in loop_ even when ActsOnLoop finds it did not act; only the note and the
    // announcements are skipped.
    if (!ActsOnLoop(before, loop_))
        return;
    if (recording_)
        measured_.Note(ChangeText(before, loop_));
    if (tracking_)
        recorder_.OperatorChanged(loop_);
    for (LoopListener *l : listeners_)
        l->Changed(before, loop_);
}

void LoopSession::TellRestarted()
{
    // Recorder and log restart before the listeners, so a listener that reads them in Restarted
    // sees the new run.
    if (tracking_)
        recorder_.StartFromRest(loop_);
    if (recording_)
        measured_.StartFromRest(loop_);
    for (LoopListener *l : listeners_)
        l->Restarted(loop_);
}

void LoopSession::TellValueSet(SpinValue which)
{
    for (LoopListener *l : listeners_)
        l->ValueSet(which);
}

void LoopSession::TellSwitches()
{
    for (LoopListener *l : listeners_)
        l->SwitchesMoved(switches_);
}

void LoopSession::Change(const ScheduledEvent &e)
{
    // Switches are compared on their own because ApplyEvent may move switches_ even when Act
    // announces nothing, so SwitchesMoved can fire without Changed.
    const SwitchPositions was = switches_;
    Act([&](LoopState &s) { ApplyEvent(s, switches_, e); });
    if (!(switches_ == was))
        TellSwitches();
    // ValueSet fires for every value-carrying event, even one that changed nothing.
    if (CarriesValue(e.kind))
        TellValueSet(SpinValueOf(e.kind));
}

namespace {

ScheduledEvent ValueChange(SpinValue which, Real value)
{
    ScheduledEvent e;
    e.kind = KindOf(which);
    e.value = value;
    return e;
}

ScheduledEvent SwitchChange(ScheduledEvent::Kind kind, bool on)
{
    ScheduledEvent e;
    e.kind = kind;
    e.on = on;
    return e;
}

Real ValueOf(const LoopState &s, SpinValue which)
{
    switch (which) {
    case SpinValue::Z: return s.Z;
    case SpinValue::y: return s.y;
    case SpinValue::Tn: return s.Tn;
    case SpinValue::Kr: return s.Kr;
    case SpinValue::Tv: return s.Tv;
    // Any SpinValue not listed falls through to w.
    case SpinValue::w:
    default: return s.w;
    }
}

Real Limited(SpinValue which, Real v)
{
    const SpinRange r = RangeOf(which);
    return Clamp(v, r.lo, r.hi);
}

} // namespace

void LoopSession::SetValue(SpinValue which, Real value) { Change(ValueChange(which, value)); }

void LoopSession::StepValue(SpinValue which, bool up)
{
    // The current value comes from loop_, SpinStep turns it into one arrow click, and the result
    // takes the same path as a typed value.
    SetValue(which, SpinStep(ValueOf(loop_, which), which, up));
}

void LoopSession::LimitValue(SpinValue which, Real value) { SetValue(which, Limited(which, value)); }

void LoopSession::SetControllerValues(Real kr, Real tn, Real tv)
{
    const SpinValue values[] = {SpinValue::Kr, SpinValue::Tn, SpinValue::Tv};
    const Real wanted[] = {kr, tn, tv};
    // All three edits share one Act, so listeners hear a single Changed; ValueSet still follows
    // for each of Kr, Tn and Tv.
    Act([&](LoopState &s) {
        for (std::size_t i = 0; i < 3; ++i)
            ApplyEvent(s, switches_, ValueChange(values[i], Limited(values[i], wanted[i])));
    });
    for (SpinValue which : values)
        TellValueSet(which);
}

void LoopSession::TakeControllerValues(Real kr, Real tn, Real tv)
{
    SetControllerValues(kr, tn, tv);
    // The mode switch is a separate Change after the values, so listeners may hear two
    // announcements.
    SetHandMode(false);
}

void LoopSession::SetHandMode(bool hand) { Change(SwitchChange(ScheduledEvent::Kind::mode, hand)); }
void LoopSession::SetArwu(bool on) { Change(SwitchChange(ScheduledEvent::Kind::arwu, on)); }
void LoopSession::SetOption(bool on) { Change(SwitchChange(ScheduledEvent::Kind::option, on)); }

void LoopSession::ChoosePlant(int index)
{
    loop_.PlantIndex = static_cast<std::uint8_t>(index);
    Reset();
}

// Speed bypasses Act, so no listener is told.
void LoopSession::SetSpeed(int speed) { loop_.Speed = SanitiseSpeed(speed); }

void LoopSession::Reset()
{
    // A reset goes through ApplyEvent directly rather than Act, so listeners get Restarted, not
    // Changed.
    ApplyEvent(loop_, switches_, SwitchChange(ScheduledEvent::Kind::reset, false));
    TellRestarted();
}

void LoopSession::Tick()
{
    LoopTick(loop_, [this](const LoopState &t) {
        for (LoopListener *l : listeners_)
            l->Ticked(t);
        if (tracking_)
            recorder_.Sample(t);
        if (recording_)
            measured_.Sample(t);
    });
}

bool LoopSession::Apply(const ScheduledEvent &e)
{
    using K = ScheduledEvent::Kind;
    // The operator may have switched to the controller by hand: then the
    // controller sets y, as the disabled arrows show.
    if (e.kind == K::y && !loop_.HandMode)
        return false;
    // A reset is announced as Restarted, and a stop only writes a note. A y that was ignored
    // returned above and never reaches Applied.
    if (e.kind == K::reset)
        Reset();
    else if (e.kind == K::stop)
        Note("Stop"); // no value changes: the recording notes the pause itself
    else
        Change(e);
    for (LoopListener *l : listeners_)
        l->Applied(e);
    return e.kind == K::reset;
}

void LoopSession::Note(std::string_view text)
{
    if (recording_)
        measured_.Note(text);
}

void StartExperiment(LoopSession &session, const ExperimentSettings &s,
                     const std::function<void(int)> &choosePlant,
                     const std::function<void()> &preferences)
{
    // A default LoopState supplies every value the settings leave empty.
    const LoopState defaults{};
    const int plant = s.plant.value_or(defaults.PlantIndex);
    // The custom parameters are set before the plant is chosen, so the restart that choosing makes
    // already reads them.
    if (plant == CustomPlantIndex)
        session.SetCustomPlant(ResolveCustomPlant(s.custom));
    if (choosePlant)
        choosePlant(plant);
    else
        session.ChoosePlant(plant);
    const bool hand = s.hand.value_or(false);
    session.SetHandMode(hand);
    session.SetArwu(s.arwu.value_or(false));
    session.SetOption(s.option.value_or(false));
    session.SetValue(SpinValue::w, s.w.value_or(defaults.w));
    session.SetValue(SpinValue::Z, s.z.value_or(defaults.Z));
    session.SetValue(SpinValue::Kr, s.kr.value_or(defaults.Kr));
    session.SetValue(SpinValue::Tn, s.tn.value_or(defaults.Tn));
    session.SetValue(SpinValue::Tv, s.tv.value_or(defaults.Tv));
    if (preferences)
        preferences();
    // The final restart from rest comes after every switch, value and preference is in place.
    session.Reset();
    // y is set after the reset, and only in manual mode.
    if (hand)
        session.SetValue(SpinValue::y, s.y.value_or(defaults.y));
}

} // namespace kavlon
