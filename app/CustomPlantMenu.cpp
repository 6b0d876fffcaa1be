/*
 * Opens the custom plant dialog on first use and keeps it until it closes. Being deleted on close,
 * the dialog leaves dialog_ null, and the next command builds a fresh one from the loop's values.
 * shown_ holds the loop values the dialog last took, so LoopRestarted overwrites the dialog only
 * when the loop's values changed, and edits in progress survive other restarts.
 */
#include "app/CustomPlantMenu.h"

#include "app/CustomPlantDialog.h"
#include "app/MainFormControls.h"
#include "app/Settings.h"
#include "app/WindowServices.h"
#include "engine/PlantTable.h"
#include "session/LoopSession.h"

#include <QAction>

namespace kavlon {

CustomPlantMenu::CustomPlantMenu(LoopSession &session, WindowServices &window, SettingsStore &store)
    : session_(session), window_(window), store_(store)
{
}

CustomPlantMenu::~CustomPlantMenu() = default;

CustomPlantDialog *CustomPlantMenu::Dialog() const { return dialog_.data(); }

void CustomPlantMenu::Attach(const MainFormControls &controls)
{
    controls_ = &controls;
    QAction *item = controls.PlantItems[CustomPlantIndex];
    QObject::connect(item, &QAction::triggered, item, [this] { OpenCommand(); });
}

void CustomPlantMenu::LoadSettings()
{
    if (store_.IsOpen())
        session_.SetCustomPlant(store_.ReadCustomPlant());
}

void CustomPlantMenu::OpenCommand()
{
    // The radio group moved the check mark to this item; it goes back to the
    // plant in force until OK chooses.
    if (controls_)
        controls_->PlantItems[session_.Loop().PlantIndex]->setChecked(true);
    if (!dialog_) {
        dialog_ = new CustomPlantDialog(session_.Loop().Custom, window_.DialogParent());
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
        // dialog_ as context ends the connection together with the dialog.
        QObject::connect(dialog_, &QDialog::accepted, dialog_, [this] { Take(dialog_->Values()); });
        shown_ = session_.Loop().Custom;
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void CustomPlantMenu::LoopRestarted()
{
    const CustomPlantParameters &now = session_.Loop().Custom;
    if (dialog_ && shown_ != now) {
        shown_ = now;
        dialog_->SetValues(now);
    }
}

void CustomPlantMenu::Take(const CustomPlantParameters &p)
{
    // Set first, so the restart that selecting the plant causes finds the dialog already holding
    // these values.
    shown_ = p;
    session_.SetCustomPlant(p);
    store_.WriteCustomPlant(p);
    window_.SelectPlantRow(CustomPlantIndex);
}

} // namespace kavlon
