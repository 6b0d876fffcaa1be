#pragma once

#include "experiment/ExperimentFile.h"
#include "session/ExperimentRun.h"

#include <QPointer>
#include <QString>

#include <cstddef>
#include <optional>

class QAction;

namespace kavlon {

class ExperimentTaskWindow;
class LoopSession;
class SettingsStore;
class WindowServices;
struct MainFormControls;

// The window's side of experiments, the commands of the menu "Versuch": open
// a file and apply it to the loop session as the operator's commands would,
// run its changes at their seconds while the loop runs, restart or close it,
// and save the window's settings as a file.
class ExperimentMenu {
public:
    ExperimentMenu(LoopSession &session, WindowServices &window);
    ~ExperimentMenu();
    ExperimentMenu(const ExperimentMenu &) = delete;
    ExperimentMenu &operator=(const ExperimentMenu &) = delete;

    // Once the window is built: the menu's items run these commands; some
    // need a loaded experiment.
    void Attach(const MainFormControls &controls);
    // Where the open dialog's folder is remembered; null remembers nothing.
    void SetStore(SettingsStore *store) { store_ = store; }

    // The menu's commands. Open and save ask for a file in a dialog.
    void OpenCommand();
    void RestartCommand();
    void CloseCommand();
    void ShowTaskCommand();
    void SaveCommand();

    // Loads the file at `path` and applies it; a file that cannot be used
    // leaves the loop as it was and shows one German message naming the line.
    // Returns whether the experiment was loaded.
    bool Load(const QString &path);
    // Writes the window's settings (and the loaded experiment's title, task
    // and changes) to `path`, replacing an existing file only once the new
    // one is complete. Shows a German message and returns false on failure.
    bool Save(const QString &path);

    // After each tick: the changes due after this second. The window calls
    // it with the loop's tick count.
    void AfterTick(int tickCount);
    // The loop restarted from rest: its changes come again at their seconds.
    void LoopRestarted();
    // The window closes.
    void Close();

    bool Loaded() const { return run_.Loaded(); }
    const std::optional<Experiment> &Current() const { return run_.Current(); }
    QString CurrentPath() const { return path_; }
    // The folder the open dialog starts in.
    QString StartFolder() const;
    // What the window's settings would be written as.
    Experiment SettingsAsExperiment() const;
    ExperimentTaskWindow *TaskWindow() const;

private:
    ExperimentRun::FrontEnd FrontEnd();
    void UpdateItems();
    void ShowMessage(const QString &text, const char *objectName);

    LoopSession &session_;
    WindowServices &window_;
    SettingsStore *store_ = nullptr;
    const MainFormControls *controls_ = nullptr; // the charts the task sheet keeps clear of
    QAction *restartItem_ = nullptr;
    QAction *closeItem_ = nullptr;
    QAction *taskItem_ = nullptr;
    ExperimentRun run_;
    QString path_;
    QPointer<ExperimentTaskWindow> task_;
};

} // namespace kavlon
