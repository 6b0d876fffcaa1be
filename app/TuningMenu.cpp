/*
 * Connects the two menu actions to their commands and owns the dialogs they open. Each dialog is
 * built on first use and held by QPointer, so one deleted elsewhere reads as null and is built
 * anew. The step test itself lives in StepTestRun. The window forwards each tick, loop change and
 * restart here, and whenever AfterTick or LoopChanged report an end, Finish opens the result with
 * the run's identification and critical gain. The result's take buttons and clicks on the map feed
 * values back into the session. The plant chart's overlay is painted from the same identification.
 */
#include "app/TuningMenu.h"

#include "app/MainFormControls.h"
#include "app/StepResultDialog.h"
#include "app/TuningMapDialog.h"
#include "app/WindowServices.h"
#include "charts/Evaluation.h"
#include "charts/EvaluationText.h"
#include "charts/NumberText.h"
#include "charts/StepTestOverlay.h"
#include "charts/StepTestWords.h"
#include "engine/PlantTable.h"
#include "session/LoopSession.h"

#include <QAction>
#include <QLocale>

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <string_view>

namespace kavlon {

// The step test run works on the same session as the menu.
TuningMenu::TuningMenu(LoopSession &session, WindowServices &window)
    : session_(session), window_(window), run_(session)
{
}

void TuningMenu::Attach(const MainFormControls &controls)
{
    // Each action is the connection's context, so the connection ends with the action.
    QObject::connect(controls.Sprungantwort, &QAction::triggered, controls.Sprungantwort,
                     [this] { StepTestCommand(); });
    QObject::connect(controls.Kennfeld, &QAction::triggered, controls.Kennfeld,
                     [this] { MapCommand(); });
}

TuningMenu::~TuningMenu() = default;

// Each accessor returns null before the dialog is built or after it is deleted.
QDialog *TuningMenu::InputDialog() const { return input_.data(); }
QSpinBox *TuningMenu::InputValue() const { return inputValue_.data(); }
StepResultDialog *TuningMenu::ResultDialog() const { return result_.data(); }
TuningMapDialog *TuningMenu::MapDialog() const { return map_.data(); }

void TuningMenu::StepTestCommand()
{
    // The dialog is built once, and later calls only reset its value and note.
    if (!input_) {
        auto *dialog = new QDialog(window_.DialogParent());
        namespace t = step_test_texts;
        const auto text = [](std::string_view words) {
            return QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
        };
        dialog->setWindowTitle(text(t::InputTitle));
        auto *layout = new QVBoxLayout(dialog);
        auto *explain = new QLabel(
            QString::fromStdString(StepInputWords(LocaleNumberWords(QLocale()))), dialog);
        explain->setWordWrap(true);
        layout->addWidget(explain);
        auto *form = new QFormLayout;
        auto *value = new QSpinBox(dialog);
        // The spin box takes the output y's range, with the bounds cast to int.
        const SpinRange r = RangeOf(SpinValue::y);
        value->setRange(static_cast<int>(r.lo), static_cast<int>(r.hi));
        form->addRow(text(t::InputLabel), value);
        layout->addLayout(form);
        auto *note = new QLabel(dialog);
        note->setWordWrap(true);
        layout->addWidget(note);
        auto *buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(text(t::Ok));
        buttons->button(QDialogButtonBox::Cancel)->setText(text(t::Cancel));
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        // OK closes the dialog only when the test starts. Otherwise the refusal is shown in the
        // note and the dialog stays open for another value.
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [this] {
            QString refusal;
            if (StartStepTest(inputValue_->value(), refusal))
                input_->accept();
            else
                inputNote_->setText(refusal);
        });
        // The window manager cuts a title wider than the dialog: leave room
        // for it in a bold title font beside the title bar's buttons.
        QFont titleFont = dialog->font();
        titleFont.setBold(true);
        const QFontMetrics title(titleFont);
        // E.g. a title advance of 200 px at a line height of 16 gives a minimum width of 200 + 8 ×
        // 16 = 328 px.
        dialog->setMinimumWidth(title.horizontalAdvance(dialog->windowTitle())
                                + 8 * title.height());
        input_ = dialog;
        inputValue_ = value;
        inputNote_ = note;
    }
    // A step of ten up from the output in force, or down near the top.
    const Real y = session_.Loop().y;
    // Rounded to the nearest whole number: y = 40 gives 50, y = 90 gives 100, and y = 95 gives 85.
    inputValue_->setValue(static_cast<int>(std::lrint(y <= 90 ? y + 10 : y - 10)));
    // This clears any refusal left from the last opening.
    inputNote_->clear();
    input_->show();
    input_->raise();
}

bool TuningMenu::StartStepTest(Real y1, QString &refusal)
{
    Real y0 = 0;
    // On refusal, Start fills y0 with the output in force, which the wording quotes.
    if (!run_.Start(y1, y0)) {
        refusal = QString::fromStdString(StepRefusalWords(y0, LocaleNumberWords(QLocale())));
        return false;
    }
    // The window's loop is started if stopped, so that ticks arrive and the run records.
    if (!window_.Running())
        window_.StartStopClick();
    // Repainting makes the chart overlay follow the new test.
    window_.RepaintCharts();
    return true;
}

void TuningMenu::AfterTick()
{
    if (run_.AfterTick())
        Finish();
}

void TuningMenu::LoopChanged()
{
    if (run_.LoopChanged())
        Finish();
}

void TuningMenu::Restarted()
{
    // The run is told first, then an open input dialog is closed without starting a test.
    run_.Restarted();
    if (input_)
        input_->reject();
}

std::optional<StepIdentification> TuningMenu::Identification() const
{
    return run_.Identification();
}

void TuningMenu::PaintPlantChart(QPainter &painter) const
{
    const std::optional<StepIdentification> id = run_.Identification();
    // Without an identification there is nothing to draw.
    if (!id)
        return;
    PaintStepTest(painter, window_.Charts(), window_.ChartEvaluation().NewestTick(), *id,
                  Recording());
}

void TuningMenu::Finish()
{
    // The result dialog is built once, and its buttons route each chosen row to Take.
    if (!result_)
        result_ =
            new StepResultDialog(window_.DialogParent(), [this](const TuningSuggestion &row) { Take(row); });
    // This relies on Identification having a value whenever AfterTick or LoopChanged returned
    // true.
    result_->Show(*run_.Identification(), run_.Critical());
    window_.RepaintCharts();
}

void TuningMenu::Take(const TuningSuggestion &row)
{
    run_.Take(row);
}

void TuningMenu::MapCommand()
{
    if (!map_)
        map_ = new TuningMapDialog(window_.DialogParent(), [this](Real kr, Real tn) {
            const LoopState &s = session_.Loop();
            session_.SetControllerValues(kr, tn, s.Tv);
            map_->SetCurrent(kr, tn);
        });
    const LoopState &s = session_.Loop();
    // The current values are marked before computing, so they show on the finished map.
    map_->SetCurrent(s.Kr, s.Tn);
    // The loop as a reset would restart it now, in controller mode.
    LoopState restarted = s;
    // The reset works on a copy, so the running loop is untouched.
    ResetLoopState(restarted, session_.Switches().arwu, session_.Switches().option, false);
    // Uses the default window grid and the recorder's tolerance band, and a running sweep is
    // stopped and replaced.
    map_->Compute(restarted,
                  window_.ChartEvaluation().Recorder().BandPercent());
}

} // namespace kavlon
