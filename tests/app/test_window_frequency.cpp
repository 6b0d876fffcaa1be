#include "tests/app/AppTestSupport.h"

#include "app/FrequencyDialog.h"
#include "app/FrequencyMenu.h"
#include "charts/NumberText.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace kavlon::test {
namespace {

class FrequencyTest : public TempStoreTest {
protected:
    FrequencyDialog *Open()
    {
        Item("Frequenzgang")->trigger();
        FrequencyDialog *d = Window().FrequencyCommands().Dialog();
        EXPECT_TRUE(d && d->isVisible());
        return d;
    }
    QString Shown(FrequencyFigure f) { return dialog_->FigureText(f)->text(); }
    FrequencyDialog *dialog_ = nullptr;
};

// The table shows what the analysis gives for the loop as the operator left
// it, after each change made with the real controls, and computes only when
// a change acts on the loop's frequency response.
TEST_F(FrequencyTest, FollowsTheOperatorsChanges)
{
    TKavlonMain &win = ShownWindow(1000, 700);
    dialog_ = Open();
    ASSERT_NE(dialog_, nullptr);
    struct Step {
        const char *what;
        std::function<void()> act;
        int computations; // one per change that acts on the response
    };
    const Step steps[] = {
        {"Kr up", [&] { Spin("VerstaerkungUpDown", SpinDirection::Right, 1); }, 1},
        {"ticks", [&] { for (int i = 0; i < 30; ++i) win.ActionOnTimer(); }, 0},
        {"w on plant A", [&] { Spin("SollwertUpDown", SpinDirection::Left); }, 0},
        {"Tn down", [&] { Spin("NachstellzeitUpDown", SpinDirection::Left, 5); }, 5},
        {"plant C", [&] { ClickTool("StreckeCButton"); }, 1},
        {"w on plant C", [&] { Spin("SollwertUpDown", SpinDirection::Left, 2); }, 2},
        {"Tv up", [&] { Spin("VorhaltezeitUpDown", SpinDirection::Right, 3); }, 3},
        {"manual mode", [&] { Get<QRadioButton>("HandButton")->click(); }, 0},
    };
    for (const Step &step : steps) {
        const int before = dialog_->Computations();
        step.act();
        EXPECT_EQ(dialog_->Computations(), before + step.computations) << step.what;
        const StabilityMargins m = MarginsOf(OpenLoop(win.Loop()));
        ASSERT_TRUE(m.phaseMarginDeg) << step.what;
        EXPECT_EQ(Shown(FrequencyFigure::PhaseMargin),
                  FormatFixed(*m.phaseMarginDeg, 1) + QStringLiteral("°"))
            << step.what;
        EXPECT_EQ(Shown(FrequencyFigure::GainMargin),
                  m.gainMargin ? FormatSignificant(*m.gainMargin, 3) : QStringLiteral("–"))
            << step.what;
        EXPECT_EQ(dialog_->ModeNote()->isVisibleTo(dialog_), win.Loop().HandMode) << step.what;
    }

    // A click on the Bode diagram reads L there.
    const QRect phase = FrequencyPlotAreasOf(dialog_->PlotView()).phase;
    QTest::mouseClick(dialog_->Plot(), Qt::LeftButton, {}, phase.center());
    const Real omega = *BodeOmegaAt(dialog_->PlotView(), phase.center());
    const FrequencyPoint at = FrequencyPointAt(OpenLoop(win.Loop()), {}, omega);
    EXPECT_TRUE(dialog_->CursorText()->text().contains(QStringLiteral("|L| = ")
                                                       + FormatFixed(at.amplitudeDb, 1)))
        << dialog_->CursorText()->text().toStdString();
}

// "Schwingversuch" sets the P controller at the exact critical gain, where
// the loop's phase margin is 0; out of Kr's range the button says why not.
TEST_F(FrequencyTest, OscillationSetsThePControllerAtTheCriticalGain)
{
    TKavlonMain &win = ShownWindow(1000, 700);
    Get<QRadioButton>("HandButton")->click();
    dialog_ = Open();
    ASSERT_NE(dialog_, nullptr);
    const CriticalGain c = CriticalGainOf(win.Loop());
    ASSERT_TRUE(c.krKrit);
    QPushButton *button = dialog_->OscillationButton();
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(win.Loop().Kr, *c.krKrit);
    EXPECT_EQ(win.Loop().Tn, 0);
    EXPECT_EQ(win.Loop().Tv, 0);
    EXPECT_FALSE(win.Loop().HandMode);
    EXPECT_EQ(ReadOut("Verstaerkung"), GeneralNumberText(*c.krKrit, QLocale().decimalPoint()));
    // The loop at its stability limit: A_R = 1.
    EXPECT_EQ(Shown(FrequencyFigure::GainMarginDb), FormatFixed(0, 1));

    ClickTool("StreckeDButton"); // Kr_krit far above 100
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->toolTip().contains(QStringLiteral("außerhalb"))) << button->toolTip().toStdString();
}

} // namespace
} // namespace kavlon::test
