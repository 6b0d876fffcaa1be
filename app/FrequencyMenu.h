#pragma once

#include "session/LoopSession.h"

#include <QPointer>

namespace kavlon {

class FrequencyDialog;
class WindowServices;
struct MainFormControls;

// The window's side of the frequency view (menu "Auswertung →
// Frequenzgang…"): opens the dialog beside the charts and, while it is open,
// brings it every change of the loop, so that it recomputes when the plant,
// the option, Kr, Tn, Tv, plant C's w or the custom plant changed; its
// "Schwingversuch" sets a P controller at Kr_krit in controller mode.
class FrequencyMenu : private LoopListener {
public:
    FrequencyMenu(LoopSession &session, WindowServices &window);
    ~FrequencyMenu() override;
    FrequencyMenu(const FrequencyMenu &) = delete;
    FrequencyMenu &operator=(const FrequencyMenu &) = delete;

    // Once the window is built: the menu item runs OpenCommand.
    void Attach(const MainFormControls &controls);

    void OpenCommand();
    // P controller, Kr = krKrit exactly as computed (the session keeps values
    // off the spin grid), Tn = Tv = 0, controller mode.
    void Oscillate(Real krKrit);

    // The dialog once it was opened, else null.
    FrequencyDialog *Dialog() const;

private:
    void Restarted(const LoopState &s) override;
    void Changed(const LoopState &before, const LoopState &after) override;
    void Follow(const LoopState &s);

    LoopSession &session_;
    WindowServices &window_;
    const MainFormControls *controls_ = nullptr;
    QPointer<FrequencyDialog> dialog_;
};

} // namespace kavlon
