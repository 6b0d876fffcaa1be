/*
 * Tests the tuning tools through the main window: the step test started from the menu, the tuning
 * map and the tuning help topic. The fixture ticks the simulation by calling the window's timer
 * action itself, so each tick runs synchronously in the test thread, and it reaches dialogs
 * through the window's tuning menu. BareStepTest repeats a step test on a plain LoopState with
 * LoopTick and StepTestRecorder, so the window's figures can be checked against the analysis
 * code's own result. The map tests wait for background work with QTest::qWaitFor, and one builds a
 * TuningMapDialog alone on a 3x3 sweep to check drawing at other device pixel ratios.
 */
#include "tests/app/AppTestSupport.h"

#include "analysis/StepResponse.h"
#include "app/ChartView.h"
#include "app/HelpViewer.h"
#include "app/StepResultDialog.h"
#include "app/TuningMapDialog.h"
#include "app/TuningMenu.h"
#include "charts/ChartFrame.h"
#include "charts/TuningMap.h"
#include "engine/LoopTick.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>
#include <optional>
#include <utility>

namespace kavlon::test {
namespace {

class TuningTest : public TempStoreTest {
protected:
    const TuningMenu &Tuning() { return Window().TuningCommands(); }
    // Runs n ticks one after another by calling ActionOnTimer directly, so a test knows the exact
    // tick count no matter how the real timer is timed.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Window().ActionOnTimer();
    }
    // "Sprungantwort auswerten…" from the menu, y1 typed and OK clicked.
    void StepTestFromMenu(int y1)
    {
        Item("Sprungantwort")->trigger();
        QDialog *input = Tuning().InputDialog();
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(input->isVisible());
        // The value has to be set before OK is clicked, because clicking OK is what hands y1 to
        // the step test.
        Tuning().InputValue()->setValue(y1);
        auto *buttons = input->findChild<QDialogButtonBox *>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // The test drives the ticks itself.
        Window().SimulationTimer().stop();
    }
    // Pixels of the step test's colours in what the plant chart view shows.
    int ConstructionPixels()
    {
        auto *view = Get<ChartView>("RegelstreckeImage");
        // Converting to RGB32 makes every pixel opaque, so an exact comparison with qRgb, which
        // always has full alpha, can match.
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        // Only exact matches are counted, so pixels blended with the background at the edges of
        // lines or text are left out.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += shown.pixel(x, y) == qRgb(140, 0, 160);
        return n;
    }
};

// The same test run on a bare loop, evaluated by the analysis code.
StepIdentification BareStepTest(int plant, int ticksBefore, Real y1)
{
    LoopState s;
    // The plant number becomes the loop's PlantIndex; every other field keeps LoopState's
    // defaults, as the window has after a reset.
    s.PlantIndex = static_cast<std::uint8_t>(plant);
    // These first ticks run under the controller, as in the window, so the step starts from the
    // same state when ticksBefore is the same.
    for (int i = 0; i < ticksBefore; ++i)
        LoopTick(s);
    s.HandMode = true;
    // The recorder gets the tick count, x and y from before the step, so y0 is the output that was
    // in force until then.
    StepTestRecorder r(s.TickCount, s.x, s.y, y1, true);
    s.y = y1;
    bool more = true;
    // Ticks until the recorder's Add returns false, that is until the recorder has seen enough of
    // x.
    while (more)
        LoopTick(s, [&](const LoopState &t) { more = r.Add(t.x); });
    return r.Evaluate();
}

TEST_F(TuningTest, StepTestFromTheMenuDrawsTheTangentAndTunesTheLoop)
{
    TKavlonMain &win = ShownWindow(1000, 700);
    Ticks(300); // the controller brings x to w = 500
    // The output is taken just before the step; the identification's y0 must equal it exactly.
    const Real y0 = win.Loop().y;
    StepTestFromMenu(70);
    EXPECT_TRUE(Get<QRadioButton>("HandButton")->isChecked()) << "the real mode switch";
    EXPECT_TRUE(win.Loop().HandMode);
    EXPECT_EQ(win.Loop().y, 70);
    EXPECT_EQ(ReadOut("Stellgroesse"), QStringLiteral("70"));
    EXPECT_TRUE(Tuning().Recording());

    // Forty ticks into the recording the view already shows the note and the x0 line, but the
    // analysis has not finished yet.
    Ticks(40);
    ASSERT_TRUE(Tuning().Recording());
    EXPECT_GT(ConstructionPixels(), 0) << "the note and x0 line while recording";
    // The chart image itself never holds the construction.
    const QImage &image = win.Charts().RegelstreckeImage();
    // Every third pixel is enough here: the construction is drawn as lines and text, so some of
    // its pixels land on the sampled grid if it is in the image at all.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            ASSERT_NE(image.pixel(x, y), qRgb(140, 0, 160));

    // StepTestSeconds more ticks, on top of the forty already run, is more than the recording can
    // take, so it must have ended by now.
    Ticks(StepTestSeconds);
    ASSERT_FALSE(Tuning().Recording());
    const StepIdentification id = *Tuning().Identification();
    ASSERT_TRUE(id.settled);
    // The step came after the 300 ticks before it, so the test starts at tick 300.
    EXPECT_EQ(id.t0, 300);
    EXPECT_EQ(id.y0, y0);

    // The window's figures are those of the same step on a bare loop
    // (the first 300 ticks ran under the controller there too).
    const StepIdentification bare = BareStepTest(0, 300, 70);
    // Exact equality holds because both paths run the same ticks through the same arithmetic.
    EXPECT_EQ(*id.Tu, *bare.Tu);
    EXPECT_EQ(*id.Tg, *bare.Tg);
    EXPECT_EQ(*id.Ks, *bare.Ks);

    StepResultDialog *result = Tuning().ResultDialog();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->isVisible());
    EXPECT_TRUE(result->Figures()->text().contains(QStringLiteral("Tu = ")));
    // The step rules, then the oscillation rules of the loop's critical gain.
    ASSERT_EQ(result->Table()->rowCount(), 18);
    const CriticalGain critical = CriticalGainOf(win.Loop());
    // In the last row Kr is 0.6 times Kr_krit and Tv is 0.125 times T_krit.
    EXPECT_EQ(result->Rows()[17].kr, 0.6L * *critical.krKrit);
    EXPECT_EQ(result->Rows()[17].tv, 0.125L * *critical.tKrit);
    EXPECT_GT(ConstructionPixels(), 0) << "the finished construction stays";

    // "Übernehmen" on the Ziegler-Nichols PID row.
    const TuningSuggestion &row = result->Rows()[2];
    ASSERT_EQ(row.rule.kind, ControllerKind::PID);
    // Column 8 of each row holds that row's button that applies its settings.
    auto *take = qobject_cast<QPushButton *>(result->Table()->cellWidget(2, 8));
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->text(), QStringLiteral("Übernehmen"));
    QTest::mouseClick(take, Qt::LeftButton);
    EXPECT_EQ(win.Loop().Kr, row.krSet);
    EXPECT_EQ(win.Loop().Tn, row.tnSet);
    EXPECT_EQ(win.Loop().Tv, row.tvSet);
    EXPECT_FALSE(win.Loop().HandMode);
    EXPECT_TRUE(Get<QRadioButton>("ReglerButton")->isChecked());
    // The gain readout shows the new Kr with one decimal in the current locale.
    EXPECT_EQ(ReadOut("Verstaerkung"), QLocale().toString(static_cast<double>(row.krSet), 'f', 1));

    // A reset removes the construction.
    Item("Reset")->trigger();
    // After a reset there is no identification, and the view no longer draws any construction
    // pixels.
    EXPECT_FALSE(Tuning().Identification());
    EXPECT_EQ(ConstructionPixels(), 0);
}

TEST_F(TuningTest, AnOperatorChangeEndsTheTestEarly)
{
    ShownWindow(1000, 700);
    Ticks(5);
    StepTestFromMenu(40);
    Ticks(10);
    Spin("SollwertUpDown", SpinDirection::Left); // w changes: the test ends
    // A change of w by the operator stops the recording at once, with no further ticks.
    EXPECT_FALSE(Tuning().Recording());
    const StepIdentification id = *Tuning().Identification();
    EXPECT_FALSE(id.settled);
    // Ten ticks had run when w changed, so the test lasted ten seconds and the curve did not
    // settle.
    EXPECT_EQ(id.seconds, 10);
    ASSERT_NE(Tuning().ResultDialog(), nullptr);
    // An unsettled step gives none of the step rules, so only the three oscillation rows remain.
    EXPECT_EQ(Tuning().ResultDialog()->Table()->rowCount(), 3) << "the oscillation rules only";
    EXPECT_TRUE(Tuning().ResultDialog()->Figures()->text().contains(
        QStringLiteral("Einstellregeln gelten nicht")));
}

TEST_F(TuningTest, NoStepWhereY1IsTheOutputInForce)
{
    TKavlonMain &win = ShownWindow(1000, 700);
    ClickTool("StreckeAButton");
    Get<QRadioButton>("HandButton")->click();
    Item("Sprungantwort")->trigger();
    // The typed y1 is the current output cut to a whole number, so there is no step to make.
    Tuning().InputValue()->setValue(static_cast<int>(win.Loop().y));
    QDialog *input = Tuning().InputDialog();
    QTest::mouseClick(input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    // The input dialog stays open and no recording starts; a label in the dialog says why.
    EXPECT_TRUE(input->isVisible()) << "the dialog stays with a German reason";
    EXPECT_FALSE(Tuning().Recording());
    bool told = false;
    for (QLabel *label : input->findChildren<QLabel *>())
        told = told || label->text().contains(QStringLiteral("unterscheiden"));
    EXPECT_TRUE(told);
}

TEST_F(TuningTest, TuningMapRunsBesideTheLoopAndAClickRetunes)
{
    TKavlonMain &win = ShownWindow(1000, 700);
    // Speed 100 makes the loop tick quickly while the map is computed, so the check below can see
    // it advance.
    win.Loop().Speed = 100;
    win.StartStopClick();
    ASSERT_TRUE(win.Running());
    const std::int32_t ticksBefore = win.Loop().TickCount;
    Item("Kennfeld")->trigger();
    TuningMapDialog *map = Tuning().MapDialog();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isVisible());
    // The map the menu opens has 10000 points, one cell per Kr and Tn pair.
    EXPECT_EQ(map->Plan().Points(), 10000);
    // Waits up to a minute for all cells to finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->HasMap(); }, 60000));
    EXPECT_GT(win.Loop().TickCount, ticksBefore) << "the loop ticked while the map was computed";
    EXPECT_FALSE(map->Progress()->isVisible());
    win.StartStopClick();

    // The cells are the runs from rest that kavlon-sim's sweep makes.
    const SweepPlan &plan = map->Plan();
    // Cells at the first index, the last index and one in between are each computed again here,
    // outside the dialog.
    for (std::int64_t p : {0, 4321, 9999}) {
        LoopState s;
        s.Kr = plan.KrOf(p);
        s.Tn = plan.TnOf(p);
        // The lambda does nothing, so this run only computes the cell and leaves nothing else
        // behind.
        const SweepCell direct = FirstSegmentOfRun(s, TuningMapDialog::RunTicks, 2,
                                                   [](LoopState &, std::int32_t, auto &&) {});
        // Each cell is compared through SweepCsvRow, so both sides are formatted the same way
        // before they are compared.
        EXPECT_EQ(SweepCsvRow(plan, p, direct),
                  SweepCsvRow(plan, p, map->Cells()[static_cast<std::size_t>(p)]));
    }

    // A click in the middle of cell (Kr index 24, Tn index 9): Kr 2,5, Tn 20.
    const QRect cell = TuningMapCell(plan, TuningMapPanelAt(map->MapView(), 0).plot, 24, 9);
    // A click on a cell applies its Kr and Tn to the loop and moves the map's current-Kr marker
    // there.
    QTest::mouseClick(map->View(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(win.Loop().Kr, 2.5L);
    EXPECT_EQ(win.Loop().Tn, 20);
    EXPECT_EQ(ReadOut("Nachstellzeit"), QStringLiteral("20"));
    ASSERT_TRUE(map->MapView().currentKr);
    EXPECT_EQ(*map->MapView().currentKr, 2.5L);
}

// Whether two neighbours differ across an odd column within `area`: a 2x
// enlargement of a low-resolution picture changes only between columns 2k - 1
// and 2k, so glyphs drawn at the device resolution show such changes.
bool ChangesAtOddColumns(const QImage &img, const QRect &area)
{
    // Only odd x is checked, so each pair that a plain 2x enlargement copies from one source
    // pixel, columns 2k and 2k + 1, is never compared with itself.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left() + 1; x <= area.right(); ++x)
            if (x % 2 == 1 && img.pixel(x, y) != img.pixel(x - 1, y))
                return true;
    return false;
}

TEST_F(TuningTest, TuningMapIsDrawnAtTheScreensResolution)
{
    SweepPlan plan;
    // An empty string means the axis was parsed: Kr 1, 2, 3 and Tn 10, 20, 30, which gives nine
    // cells.
    ASSERT_EQ(ParseSweepAxis("1:3:1", SpinValue::Kr, plan.kr), "");
    ASSERT_EQ(ParseSweepAxis("10:30:10", SpinValue::Tn, plan.tn), "");
    std::optional<std::pair<Real, Real>> picked;
    // The callback only stores the Kr and Tn picked, so a test can check what a click chose
    // without a window.
    TuningMapDialog map(nullptr, [&](Real kr, Real tn) { picked = {kr, tn}; });
    map.Compute(LoopState{}, 2, plan);
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.HasMap(); }, 20000));
    map.show();
    TuningMapWidget *view = map.View();
    const QImage one = view->Map();
    // The first picture is drawn at ratio 1, and its size gives the layout in logical points.
    ASSERT_EQ(one.devicePixelRatio(), 1);
    // (The test's 800-pixel screen leaves the map a little narrower.)
    ASSERT_EQ(one.size(), TuningMapSize(plan, map.MapView()));
    EXPECT_TRUE(map.screen()->availableGeometry().contains(map.frameGeometry()));
    const QSize points = view->size();
    ASSERT_EQ(points, one.size());

    // A ratio of 2 and a ratio of 1.5 cover a whole and a fractional scale; the map is drawn again
    // each time.
    for (const qreal ratio : {2.0, 1.5}) {
        view->SetDisplayRatioForTest(ratio);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->Map().devicePixelRatio() == ratio; }))
            << "no map drawn at " << ratio;
        const QImage &sharp = view->Map();
        // The picture grows by the ratio, rounded by toSize, while the widget keeps its size in
        // points.
        EXPECT_EQ(sharp.size(), (QSizeF(one.size()) * ratio).toSize()) << ratio;
        EXPECT_EQ(view->size(), points) << "the dialog keeps its layout at " << ratio;
        if (ratio == 2) {
            // The ratio-1 picture enlarged without smoothing is the blurred result a sharp redraw
            // must differ from.
            const QImage doubled = one.scaled(one.size() * 2);
            EXPECT_NE(sharp, doubled);
            // The row above the plot, doubled in height to match the picture at ratio 2, holds the
            // title.
            const QRect titleRow(0, 0, sharp.width(), 2 * TuningMapPanelAt({}, 0).plot.top());
            EXPECT_FALSE(ChangesAtOddColumns(doubled, titleRow));
            EXPECT_TRUE(ChangesAtOddColumns(sharp, titleRow)) << "the title is enlarged";
        }
        // Clicks still land on the cell under the pointer.
        const QRect cell = TuningMapCell(plan, TuningMapPanelAt(map.MapView(), 0).plot, 2, 1);
        picked.reset();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, cell.center());
        ASSERT_TRUE(picked) << ratio;
        EXPECT_EQ(picked->first, 3) << ratio;
        EXPECT_EQ(picked->second, 20) << ratio;
    }
    // Back at ratio 1 the map is the same picture as before.
    view->SetDisplayRatioForTest(1);
    // At ratio 1 again the picture must equal the first one pixel for pixel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->Map().devicePixelRatio() == 1; }));
    EXPECT_EQ(view->Map(), one);
}

TEST_F(TuningTest, CancellingTheMapStopsItsThreads)
{
    ShownWindow(1000, 700);
    Item("Kennfeld")->trigger();
    TuningMapDialog *map = Tuning().MapDialog();
    ASSERT_NE(map, nullptr);
    // Cancel is clicked while the cells are still being computed.
    QTest::mouseClick(map->CancelButton(), Qt::LeftButton);
    // Computing turns false only after the threads have stopped; no map is left behind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !map->Computing(); }, 20000));
    EXPECT_FALSE(map->HasMap());
    // Opened again it computes afresh.
    Item("Kennfeld")->trigger();
    // The same dialog starts a new computation when it is opened again.
    EXPECT_TRUE(map->Computing());
}

TEST_F(TuningTest, HelpTopicWithTheWorkedExampleOfPlantA)
{
    Window();
    Item("HelpOnTuning")->trigger();
    ASSERT_NE(HelpViewer::Instance(), nullptr);
    EXPECT_EQ(HelpViewer::Instance()->CurrentContext(), 1031);
    EXPECT_EQ(HelpViewer::Instance()->CurrentTitle(),
              QStringLiteral("Reglereinstellung: Sprungantwort und Kennfeld"));
    // The example's figures are those of the step test on plant A.
    const StepIdentification a = BareStepTest(0, 0, 50);
    auto shown = [](Real v, int decimals) {
        // German formatting uses a decimal comma, as the help text does.
        return QLocale(QLocale::German).toString(static_cast<double>(v), 'f', decimals);
    };
    const QString text = HelpViewer::Instance()->CurrentText();
    for (const QString &figure : {QStringLiteral("Tu = ") + shown(*a.Tu, 2) + QStringLiteral(" s"),
                                  QStringLiteral("Tg = ") + shown(*a.Tg, 2) + QStringLiteral(" s"),
                                  QStringLiteral("Ks = ") + shown(*a.Ks, 3), shown(a.xEnd, 1),
                                  QStringLiteral("Kr = 4,9 und Tn = 22")})
        EXPECT_TRUE(text.contains(figure)) << figure.toStdString();
}

} // namespace
} // namespace kavlon::test
