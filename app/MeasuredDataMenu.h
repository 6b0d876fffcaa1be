#pragma once

#include "analysis/CsvWriter.h"

class QString;

namespace kavlon {

class ExperimentMenu;
class LoopSession;
class SettingsStore;
class WindowServices;
struct MainFormControls;

// "Versuch → Messwerte speichern…": the session's recording of every tick
// since the last start, saved in the German or the international CSV form,
// and the one notice when the recording is full.
class MeasuredDataMenu {
public:
    MeasuredDataMenu(LoopSession &session, WindowServices &window, SettingsStore &settings,
                     const ExperimentMenu &experiments);
    MeasuredDataMenu(const MeasuredDataMenu &) = delete;
    MeasuredDataMenu &operator=(const MeasuredDataMenu &) = delete;

    // Once the window is built: the menu's item runs SaveCommand.
    void Attach(const MainFormControls &controls);

    // Asks for a file and the form in a dialog, then saves.
    void SaveCommand();
    // The German form's text block for the recording as it stands.
    CsvTitle Title() const;
    // Writes the recording to `path`; on failure tells the operator in German
    // and keeps the recording. Returns whether the file was written.
    bool Save(const QString &path, CsvForm form);
    // After each tick: tells the operator once a run when the recording is full.
    void AfterTick();

private:
    LoopSession &session_;
    WindowServices &window_;
    SettingsStore &settings_;
    const ExperimentMenu &experiments_;
};

} // namespace kavlon
