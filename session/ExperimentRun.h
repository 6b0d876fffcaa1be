#pragma once

#include "experiment/ExperimentFile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavlon {

class LoopSession;

// An experiment as a front end runs it on its loop session: the loaded file,
// its start through the operator's commands, and its changes at their
// seconds while the loop runs. The window's menu "Versuch" and the browser
// page both keep one; they differ only in how they ask for files and show
// the task.
class ExperimentRun {
public:
    explicit ExperimentRun(LoopSession &session) : session_(session) {}
    ExperimentRun(const ExperimentRun &) = delete;
    ExperimentRun &operator=(const ExperimentRun &) = delete;

    // What the front end does itself at the start: choosing the plant the
    // way its own plant commands do (null: the session's ChoosePlant), and
    // the time axis (180, 300 or 600) and speed the file names.
    struct FrontEnd {
        std::function<void(int)> choosePlant;
        std::function<void(int)> setTimeAxis;
        std::function<void(int)> setSpeed;
    };

    // Takes `experiment` as the loaded one and starts it: the start values
    // through the operator's commands, a restart from rest, then the changes
    // of second 0 before the first tick.
    void Load(Experiment experiment, const FrontEnd &frontEnd);
    // Starts the loaded experiment again; nothing without one.
    void Restart(const FrontEnd &frontEnd);
    // Forgets the experiment; the loop runs on as it stands.
    void Close();

    // After each tick: the changes due after this second.
    void AfterTick(int tickCount);
    // The loop restarted from rest: the changes after second 0 come again.
    void LoopRestarted();

    bool Loaded() const { return experiment_.has_value(); }
    const std::optional<Experiment> &Current() const { return experiment_; }

private:
    void Start(const FrontEnd &frontEnd);

    LoopSession &session_;
    std::optional<Experiment> experiment_;
    std::size_t next_ = 0; // the first change not yet due
    bool starting_ = false;
};

// The session's settings as an experiment, with the loaded experiment's
// title, task and changes, and the front end's time axis (kept when it is one
// an experiment may name).
Experiment SettingsAsExperiment(const LoopSession &session, const std::optional<Experiment> &loaded,
                                int timeAxis);

// The text "Einstellungen als Versuch speichern…" writes. A change of y
// needs manual mode at its second; with the controller switched on since,
// the old changes would make a file that is refused, so they are dropped and
// `eventsDropped` says so (the front end shows EventsDroppedNote).
struct ExperimentSaveText {
    std::string text;
    bool eventsDropped{false};
};
ExperimentSaveText ExperimentToSave(const LoopSession &session,
                                    const std::optional<Experiment> &loaded, int timeAxis);

inline constexpr std::string_view EventsDroppedNote =
    "Der Ablauf wurde nicht übernommen: Er setzt die Stellgröße, die im Regelbetrieb der "
    "Regler stellt.";

// The name a new experiment file is proposed under.
inline constexpr std::string_view ProposedExperimentFileName = "Versuch.kversuch";

// The message for a file the reader refused: its name and the reader's
// line-numbered German message.
std::string ExperimentRefusedText(std::string_view fileName, std::string_view readerMessage);

} // namespace kavlon
