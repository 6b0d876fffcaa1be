#include "app/TuningMenu.h"

#include "app/MainFormControls.h"
#include "app/StepResultDialog.h"
#include "app/TuningMapDialog.h"
#include "app/WindowServices.h"
#include "charts/Evaluation.h"
#include "charts/NumberText.h"
#include "charts/StepTestOverlay.h"
#include "engine/PlantTable.h"
#include "session/LoopSession.h"

#include <QAction>

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace kavlon {

TuningMenu::TuningMenu(LoopSession &session, WindowServices &window)
    : session_(session), window_(window), rest_(session.Loop().x)
{
}

void TuningMenu::Attach(const MainFormControls &controls)
{
    QObject::connect(controls.Sprungantwort, &QAction::triggered, controls.Sprungantwort,
                     [this] { StepTestCommand(); });
    QObject::connect(controls.Kennfeld, &QAction::triggered, controls.Kennfeld,
                     [this] { MapCommand(); });
}

TuningMenu::~TuningMenu() = default;

QDialog *TuningMenu::InputDialog() const { return input_.data(); }
QSpinBox *TuningMenu::InputValue() const { return inputValue_.data(); }
StepResultDialog *TuningMenu::ResultDialog() const { return result_.data(); }
TuningMapDialog *TuningMenu::MapDialog() const { return map_.data(); }

void TuningMenu::StepTestCommand()
{
    if (!input_) {
        auto *dialog = new QDialog(window_.DialogParent());
        dialog->setWindowTitle(QStringLiteral("Sprungantwort auswerten"));
        auto *layout = new QVBoxLayout(dialog);
        auto *explain = new QLabel(
            QStringLiteral("Die Regelung geht in den Handbetrieb, und die Stellgröße springt "
                           "beim nächsten Takt auf y1. Aufgenommen wird, bis x eingeschwungen "
                           "ist, höchstens %1 s.")
                .arg(FormatCount(StepTestSeconds)),
            dialog);
        explain->setWordWrap(true);
        layout->addWidget(explain);
        auto *form = new QFormLayout;
        auto *value = new QSpinBox(dialog);
        const SpinRange r = RangeOf(SpinValue::y);
        value->setRange(static_cast<int>(r.lo), static_cast<int>(r.hi));
        form->addRow(QStringLiteral("Neue Stellgröße y1 (0 … 100):"), value);
        layout->addLayout(form);
        auto *note = new QLabel(dialog);
        note->setWordWrap(true);
        layout->addWidget(note);
        auto *buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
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
        dialog->setMinimumWidth(title.horizontalAdvance(dialog->windowTitle())
                                + 8 * title.height());
        input_ = dialog;
        inputValue_ = value;
        inputNote_ = note;
    }
    // A step of ten up from the output in force, or down near the top.
    const Real y = session_.Loop().y;
    inputValue_->setValue(static_cast<int>(std::lrint(y <= 90 ? y + 10 : y - 10)));
    inputNote_->clear();
    input_->show();
    input_->raise();
}

bool TuningMenu::StartStepTest(Real y1, QString &refusal)
{
    const SpinRange r = RangeOf(SpinValue::y);
    y1 = Clamp(y1, r.lo, r.hi);
    // Manual mode keeps y at the controller's last output: that is y0.
    const Real y0 = session_.Loop().y;
    if (y1 == y0) {
        refusal = QStringLiteral("y1 muss sich von der jetzigen Stellgröße y0 = %1 "
                                 "unterscheiden.")
                      .arg(FormatFixed(y0, 0));
        return false;
    }
    applying_ = true;
    session_.SetHandMode(true);
    const LoopState &s = session_.Loop();
    critical_ = CriticalGainOf(s);
    recorder_.emplace(s.TickCount, s.x, s.y, y1,
                      SelfRegulating(s),
                      rest_.AtRest());
    session_.LimitValue(SpinValue::y, y1);
    applying_ = false;
    if (!window_.Running())
        window_.StartStopClick();
    window_.RepaintCharts();
    return true;
}

void TuningMenu::AfterTick()
{
    rest_.Add(session_.Loop().x);
    if (!Recording())
        return;
    recorder_->Add(session_.Loop().x);
    if (recorder_->Done())
        Finish();
}

void TuningMenu::LoopChanged()
{
    if (applying_ || !Recording())
        return;
    recorder_->Stop();
    Finish();
}

void TuningMenu::Restarted()
{
    rest_.Restart(session_.Loop().x);
    recorder_.reset();
    if (input_)
        input_->reject();
}

std::optional<StepIdentification> TuningMenu::Identification() const
{
    if (!recorder_)
        return std::nullopt;
    return recorder_->Evaluate();
}

void TuningMenu::PaintPlantChart(QPainter &painter) const
{
    if (!recorder_)
        return;
    PaintStepTest(painter, window_.Charts(), window_.ChartEvaluation().NewestTick(),
                  recorder_->Evaluate(), Recording());
}

void TuningMenu::Finish()
{
    if (!result_)
        result_ =
            new StepResultDialog(window_.DialogParent(), [this](const TuningSuggestion &row) { Take(row); });
    result_->Show(recorder_->Evaluate(), critical_);
    window_.RepaintCharts();
}

void TuningMenu::Take(const TuningSuggestion &row)
{
    session_.TakeControllerValues(row.krSet, row.tnSet, row.tvSet);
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
    map_->SetCurrent(s.Kr, s.Tn);
    // The loop as a reset would restart it now, in controller mode.
    LoopState restarted = s;
    ResetLoopState(restarted, session_.Switches().arwu, session_.Switches().option, false);
    map_->Compute(restarted,
                  window_.ChartEvaluation().Recorder().BandPercent());
}

} // namespace kavlon
