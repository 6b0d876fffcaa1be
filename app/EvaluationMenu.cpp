/*
 * Attach keeps the window's controls, gives both chart views an overlay and a click handler, and
 * connects each menu action to its command. The commands read the evaluation's switches from their
 * actions' check marks, write them to the store when one is set, and repaint both views. They
 * dereference controls_ unchecked and so rely on Attach having run first. LoadSettings works the
 * other way, from the store into the evaluation and the check marks.
 */
#include "app/EvaluationMenu.h"

#include "app/ChartView.h"
#include "app/FiguresTable.h"
#include "app/MainFormControls.h"
#include "app/Settings.h"
#include "app/WindowPlacement.h"
#include "charts/ChartFrame.h"
#include "charts/Evaluation.h"

#include <QAction>
#include <QPainter>

namespace kavlon {

EvaluationMenu::EvaluationMenu(Evaluation &evaluation, const LiveCharts &charts)
    : evaluation_(evaluation), charts_(charts)
{
}

EvaluationMenu::~EvaluationMenu()
{
    // The views may outlive this object within the widget tree's teardown.
    for (ChartView *view : views_)
        if (view)
            view->SetOverlay({});
}

void EvaluationMenu::Attach(QWidget *owner, const MainFormControls &controls)
{
    owner_ = owner;
    controls_ = &controls;
    // views_ follows the order of charts below: controller first, then plant.
    views_[0] = controls.ReglerImage;
    views_[1] = controls.RegelstreckeImage;
    const int charts[2] = {ControllerChart, PlantChart};
    for (int i = 0; i < 2; ++i) {
        const int chart = charts[i];
        // With nothing to show the view paints its image alone, exactly as
        // without any evaluation.
        views_[i]->SetOverlay([this, chart](QPainter &p) {
            if (evaluation_.ShowsAnything())
                evaluation_.Paint(p, charts_, chart);
            if (chart == PlantChart && plantOverlay_)
                plantOverlay_(p);
        });
        // owner as context ends these connections when the window goes.
        QObject::connect(views_[i], &ChartView::LeftButtonAt, owner,
                         [this](QPoint pixel, bool shift) { PointerAt(pixel, shift); });
    }
    // Clearing the reference is offered only while one is kept.
    controls.ReferenzLoeschen->setEnabled(evaluation_.HasReference());

    const std::pair<QAction *, std::function<void()>> commands[] = {
        {controls.Messcursor, [this] { CursorCommand(); }},
        {controls.Kennwerte, [this] { FiguresCommand(); }},
        {controls.Toleranzband1, [this] { BandCommand(1); }},
        {controls.Toleranzband2, [this] { BandCommand(2); }},
        {controls.Toleranzband5, [this] { BandCommand(5); }},
        {controls.KennwerteTabelle, [this] { TableCommand(); }},
        {controls.KurveMerken, [this] { KeepReferenceCommand(); }},
        {controls.ReferenzLoeschen, [this] { ClearReferenceCommand(); }},
    };
    for (const auto &[item, command] : commands)
        QObject::connect(item, &QAction::triggered, owner, command);
}

void EvaluationMenu::LoadSettings(const SettingsStore &store)
{
    evaluation_.CursorEnabled = store.Read(Settings::Messcursor);
    evaluation_.FiguresEnabled = store.Read(Settings::Kennwerte);
    const int band = store.Read(Settings::Toleranzband);
    evaluation_.Recorder().SetBandPercent(band);
    if (controls_) {
        controls_->Messcursor->setChecked(evaluation_.CursorEnabled);
        controls_->Kennwerte->setChecked(evaluation_.FiguresEnabled);
        // 1 and 5 check their own items; any other stored value, 2 among them, checks
        // Toleranzband2.
        QAction *bandItem = band == 1   ? controls_->Toleranzband1
                            : band == 5 ? controls_->Toleranzband5
                                        : controls_->Toleranzband2;
        bandItem->setChecked(true);
    }
    RepaintCharts();
}

void EvaluationMenu::CursorCommand()
{
    // A checkable action has already changed its check mark when triggered fires, so the mark is
    // the new state.
    evaluation_.CursorEnabled = controls_->Messcursor->isChecked();
    // A cursor switched off is gone; switched on again it waits for a click.
    evaluation_.ClearCursors();
    if (store_)
        store_->Write(Settings::Messcursor, evaluation_.CursorEnabled);
    RepaintCharts();
}

void EvaluationMenu::FiguresCommand()
{
    evaluation_.FiguresEnabled = controls_->Kennwerte->isChecked();
    if (store_)
        store_->Write(Settings::Kennwerte, evaluation_.FiguresEnabled);
    RepaintCharts();
}

void EvaluationMenu::BandCommand(int percent)
{
    // The running segment keeps the band it started with; the next step
    // takes the new one.
    evaluation_.Recorder().SetBandPercent(percent);
    if (store_)
        store_->Write(Settings::Toleranzband, percent);
}

void EvaluationMenu::TableCommand()
{
    // Built once, as a child of owner_; table_ is a QPointer, so it turns null if the table is
    // deleted, and a new one is then built here.
    if (!table_)
        table_ = new FiguresTable(owner_);
    table_->ShowFor(evaluation_.Recorder(), ChartsOnScreen(*controls_));
}

void EvaluationMenu::KeepReferenceCommand()
{
    evaluation_.KeepReference(charts_);
    controls_->ReferenzLoeschen->setEnabled(evaluation_.HasReference());
    RepaintCharts();
}

void EvaluationMenu::ClearReferenceCommand()
{
    evaluation_.ClearReference();
    controls_->ReferenzLoeschen->setEnabled(false);
    RepaintCharts();
}

void EvaluationMenu::Refresh()
{
    RepaintCharts();
    // A hidden table is not refreshed.
    if (table_ && table_->isVisible())
        table_->Refresh(evaluation_.Recorder());
}

void EvaluationMenu::Close()
{
    if (table_)
        table_->close();
}

FiguresTable *EvaluationMenu::Table() const { return table_.data(); }

void EvaluationMenu::PointerAt(QPoint pixel, bool shift)
{
    // Clicks do nothing while the cursor is off. Shift places cursor 1 and a plain click cursor 0;
    // only the pixel's x goes to the evaluation.
    if (!evaluation_.CursorEnabled)
        return;
    evaluation_.SetCursorAt(charts_, shift ? 1 : 0, pixel.x());
    RepaintCharts();
}

void EvaluationMenu::RepaintCharts()
{
    // views_ stays null until Attach, so a repaint before then does nothing.
    for (ChartView *view : views_)
        if (view)
            view->update();
}

} // namespace kavlon
