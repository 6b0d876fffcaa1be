#pragma once

#include "engine/LoopState.h"

#include <QPointer>

#include <optional>

namespace kavlon {

class CustomPlantDialog;
class LoopSession;
class SettingsStore;
class WindowServices;
struct MainFormControls;

// The window's side of the custom plant: "Regelstrecken-Auswahl → Eigene
// Strecke…" opens its dialog with the values the loop holds; OK hands them to
// the session, keeps them in the settings store and selects the plant as any
// plant command does (which resets the loop). The menu item is a radio item
// of the plants, but opening the dialog chooses nothing: until OK the check
// mark stays with the plant in force.
class CustomPlantMenu {
public:
    CustomPlantMenu(LoopSession &session, WindowServices &window, SettingsStore &store);
    ~CustomPlantMenu();
    CustomPlantMenu(const CustomPlantMenu &) = delete;
    CustomPlantMenu &operator=(const CustomPlantMenu &) = delete;

    // Once the window is built: the menu item runs OpenCommand.
    void Attach(const MainFormControls &controls);
    // The stored values into the loop, once the store is open.
    void LoadSettings();

    void OpenCommand();
    // What OK does with the dialog's values.
    void Take(const CustomPlantParameters &p);

    CustomPlantDialog *Dialog() const;

    // After every restart: an experiment may have brought other values, which
    // an open dialog then shows.
    void LoopRestarted();

private:
    LoopSession &session_;
    WindowServices &window_;
    SettingsStore &store_;
    const MainFormControls *controls_ = nullptr;
    QPointer<CustomPlantDialog> dialog_;
    std::optional<CustomPlantParameters> shown_; // the loop's values the dialog last took
};

} // namespace kavlon
