#include "session/ExperimentRun.h"

#include "engine/CustomPlant.h"
#include "engine/PlantTable.h"
#include "session/LoopSession.h"

#include <utility>

namespace kavlon {

void ExperimentRun::Load(Experiment experiment, const FrontEnd &frontEnd)
{
    experiment_ = std::move(experiment);
    Start(frontEnd);
}

void ExperimentRun::Restart(const FrontEnd &frontEnd)
{
    if (experiment_)
        Start(frontEnd);
}

void ExperimentRun::Close()
{
    experiment_.reset();
    next_ = 0;
}

// The start values go through the operator's own commands: the plant (which
// stops the timer and resets), the three switches, the values and the
// preferences the file names; then the loop restarts from rest and the
// changes of second 0 act before the first tick.
void ExperimentRun::Start(const FrontEnd &frontEnd)
{
    const Experiment &x = *experiment_;
    const ExperimentSettings &s = x.settings;
    starting_ = true;
    StartExperiment(session_, s, frontEnd.choosePlant, [&frontEnd, &s] {
        if (s.timeAxis == 600 || s.timeAxis == 300 || s.timeAxis == 180)
            if (frontEnd.setTimeAxis)
                frontEnd.setTimeAxis(*s.timeAxis);
        if (s.speed && frontEnd.setSpeed)
            frontEnd.setSpeed(*s.speed);
    });
    starting_ = false;

    next_ = 0;
    while (next_ < x.events.size() && x.events[next_].tick == 0)
        session_.Apply(x.events[next_++]);
}

void ExperimentRun::AfterTick(int tickCount)
{
    if (!experiment_ || starting_)
        return;
    const EventSchedule &events = experiment_->events;
    while (next_ < events.size() && events[next_].tick <= tickCount) {
        const ScheduledEvent &e = events[next_++];
        if (e.tick == tickCount)
            session_.Apply(e);
    }
}

void ExperimentRun::LoopRestarted()
{
    if (!experiment_ || starting_)
        return;
    // The changes of second 0 are part of the start; the others come again.
    const EventSchedule &events = experiment_->events;
    next_ = 0;
    while (next_ < events.size() && events[next_].tick == 0)
        ++next_;
}

Experiment SettingsAsExperiment(const LoopSession &session, const std::optional<Experiment> &loaded,
                                int timeAxis)
{
    Experiment x;
    if (loaded) {
        x.title = loaded->title;
        x.task = loaded->task;
        x.events = loaded->events;
    }
    const LoopState &loop = session.Loop();
    const SwitchPositions &switches = session.Switches();
    ExperimentSettings &s = x.settings;
    s.plant = loop.PlantIndex;
    // The custom plant's values go with it, or the file would build another.
    if (loop.PlantIndex == CustomPlantIndex)
        for (const CustomValueInfo &info : CustomValues)
            s.custom[static_cast<std::size_t>(info.which)] = ValueOf(loop.Custom, info.which);
    s.hand = switches.hand;
    s.w = loop.w;
    s.z = loop.Z;
    s.kr = loop.Kr;
    s.tn = loop.Tn;
    s.tv = loop.Tv;
    if (*s.hand)
        s.y = loop.y;
    s.arwu = switches.arwu;
    s.option = switches.option;
    if (timeAxis == 180 || timeAxis == 300 || timeAxis == 600)
        s.timeAxis = timeAxis;
    s.speed = SanitiseSpeed(loop.Speed);
    return x;
}

ExperimentSaveText ExperimentToSave(const LoopSession &session,
                                    const std::optional<Experiment> &loaded, int timeAxis)
{
    Experiment x = SettingsAsExperiment(session, loaded, timeAxis);
    ExperimentSaveText out;
    if (FirstYOutsideHandMode(x.events, x.settings.hand.value_or(false))) {
        x.events.clear();
        out.eventsDropped = true;
    }
    out.text = WriteExperiment(x);
    return out;
}

std::string ExperimentRefusedText(std::string_view fileName, std::string_view readerMessage)
{
    return "Der Versuch \u201E" + std::string(fileName) + "\u201C lässt sich nicht laden.\n"
           + std::string(readerMessage);
}

} // namespace kavlon
