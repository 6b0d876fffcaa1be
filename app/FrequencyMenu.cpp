#include "app/FrequencyMenu.h"

#include "app/FrequencyDialog.h"
#include "app/MainFormControls.h"
#include "app/WindowPlacement.h"
#include "app/WindowServices.h"

#include <QAction>

namespace kavlon {

FrequencyMenu::FrequencyMenu(LoopSession &session, WindowServices &window)
    : session_(session), window_(window)
{
    session_.AddListener(*this);
}

FrequencyMenu::~FrequencyMenu()
{
    session_.RemoveListener(*this);
    // The dialog goes with the menu, before the session it shows.
    delete dialog_.data();
}

FrequencyDialog *FrequencyMenu::Dialog() const { return dialog_.data(); }

void FrequencyMenu::Attach(const MainFormControls &controls)
{
    controls_ = &controls;
    QObject::connect(controls.Frequenzgang, &QAction::triggered, controls.Frequenzgang,
                     [this] { OpenCommand(); });
}

void FrequencyMenu::OpenCommand()
{
    if (!dialog_) {
        dialog_ = new FrequencyDialog(window_.DialogParent(),
                                      [this](Real krKrit) { Oscillate(krKrit); });
        // The placement starts from the size the picture wants.
        dialog_->resize(dialog_->sizeHint());
    }
    dialog_->Show(session_.Loop());
    ShowClearOf(dialog_, controls_ ? ChartsOnScreen(*controls_) : QRect());
}

void FrequencyMenu::Oscillate(Real krKrit)
{
    session_.TakeControllerValues(krKrit, 0, 0);
}

void FrequencyMenu::Follow(const LoopState &s)
{
    // A closed dialog computes nothing; it catches up when it opens.
    if (dialog_ && dialog_->isVisible())
        dialog_->Show(s);
}

void FrequencyMenu::Restarted(const LoopState &s) { Follow(s); }

void FrequencyMenu::Changed(const LoopState &, const LoopState &after) { Follow(after); }

} // namespace kavlon
