/*
 * Tests the chart evaluation: how ticks map to chart columns and back, the two measuring cursors
 * and their readouts, the figures of each step segment, and the reference run taken from the chart
 * or read from a CSV file. Windows lists chart widths, time axes and tick counts, so each check
 * runs on partly filled and on full curves. DrawnColumn finds the column where DrawCurve really
 * draws an entry, so TickColumn is checked against the drawing code and not against a second
 * formula. EvaluatedLoop from the fixture ticks a loop, its charts and its Evaluation together,
 * while the figures tests feed Evaluation directly with states built by Moment.
 */
#include "analysis/ReferenceCsv.h"
#include "charts/Evaluation.h"
#include "charts/TraceDrawing.h"
#include "tests/charts/EvaluationFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace kavlon;
using test::EvaluatedLoop;
using test::German;

namespace {

// Chart configurations: image width, time axis, ticks run (below the window
// for a partly filled list, beyond it for a full one).
struct WindowRow {
    int width;
    int axis;
    int ticks;
};
// Ten cases across three widths and three axes, with tick counts both below and above the axis
// length.
constexpr WindowRow Windows[] = {
    {765, 180, 50},   {765, 180, 400},  {765, 300, 120}, {765, 300, 900}, {765, 600, 10},
    {765, 600, 1000}, {1916, 600, 650}, {1916, 180, 7},  {400, 600, 700}, {400, 300, 40},
};

// Where DrawCurve itself puts list entry `index`: a trace hidden everywhere
// but at that entry and its neighbour, drawn with a one-pixel pen. A steep
// segment ending at the entry has its last drawn pixel (one row above the
// end) in the entry's own column; entry 0 is the start pixel of a segment.
int DrawnColumn(const LiveCharts &charts, int index)
{
    // The live curve supplies only its window length and its entry count; its values are not
    // drawn.
    const TCurve &shown = charts.Curve(CurveX);
    TCurve probe(shown.WindowLength());
    // Rows 20 and 260 lie 240 pixels apart, so the segment into the entry is steep enough to reach
    // the entry's own column.
    const int high = 20;
    const int low = 260;
    for (int i = 0; i < shown.Count(); ++i) {
        TCurvePoint &p = probe.Append();
        const bool end = i == index;
        // Entry 0 has no entry before it, so entry 1 serves as its neighbour and the segment
        // starts at entry 0.
        const bool neighbour = index == 0 ? i == 1 : i == index - 1;
        // Hiding every other point leaves exactly one segment on the canvas.
        p.Hidden = !(end || neighbour);
        p.PixelY = end ? low : high;
    }
    ChartCanvas canvas;
    canvas.NewImage(charts.ImageWidth(), 300, White);
    DrawCurve(probe, canvas, charts.PlotLeft(), charts.PxPerSample(), 1, Black, PenStyle::Clear);
    // A segment ending at the entry draws its last pixel one row above the end, at 259; for entry
    // 0 the start pixel sits at row 260.
    const int row = index == 0 ? low : low - 1;
    for (int x = 0; x < canvas.Width(); ++x)
        if ((canvas.Image().pixel(x, row) & 0xFFFFFFu) == 0)
            return x;
    // Gives -1 when nothing black was found, which no column from TickColumn can equal.
    return -1;
}

// A loop state after `tick` ticks of a run, as Sample sees it inside the tick.
LoopState Moment(int tick, Real w, Real x, Real Z = 0)
{
    // Every other field keeps its default, so only the tick, w, x and Z differ from one moment to
    // the next.
    LoopState s;
    s.TickCount = tick;
    s.w = w;
    s.x = x;
    s.Z = Z;
    return s;
}

} // namespace

TEST(EvaluationColumns, TickColumnIsWhereDrawCurvePutsTheSample)
{
    for (const WindowRow &row : Windows) {
        EvaluatedLoop loop(row.width, 200, row.axis);
        loop.Tick(row.ticks);
        const int count = loop.charts.Curve(CurveX).Count();
        // The curve holds at most one axis length of samples: 400 ticks on a 180 axis leave 180.
        ASSERT_EQ(count, std::min(row.ticks, row.axis));
        const std::int32_t newest = loop.evaluation.NewestTick();
        ASSERT_EQ(newest, row.ticks);
        // The oldest tick shown; for 400 ticks on a 180 axis it is 400 - 180 + 1 = 221.
        const std::int32_t first = newest - count + 1;
        for (const int index : {0, 1, count / 3, count / 2, count - 2, count - 1}) {
            // Index 0 needs a neighbour to be drawn, so it is skipped when the curve has only one
            // entry.
            if (index < 0 || index >= count || (index == 0 && count < 2))
                continue;
            EXPECT_EQ(TickColumn(loop.charts, newest, first + index),
                      DrawnColumn(loop.charts, index))
                << row.width << " px, axis " << row.axis << ", " << row.ticks << " ticks, entry "
                << index;
        }
        // The newest sample sits at the plot's right edge.
        EXPECT_EQ(TickColumn(loop.charts, newest, newest), loop.charts.PlotRight());
        // Ticks outside the ones shown have no column, so an empty optional comes back.
        EXPECT_FALSE(TickColumn(loop.charts, newest, first - 1));
        EXPECT_FALSE(TickColumn(loop.charts, newest, newest + 1));
    }
}

TEST(EvaluationColumns, NearestTickInvertsTickColumn)
{
    for (const WindowRow &row : Windows) {
        EvaluatedLoop loop(row.width, 200, row.axis);
        loop.Tick(row.ticks);
        const std::int32_t newest = loop.evaluation.NewestTick();
        const std::int32_t first = newest - loop.charts.Curve(CurveX).Count() + 1;
        // With less than a pixel per sample several ticks share a column, and inverting is only
        // checked as far as it can work.
        const bool distinct = loop.charts.PxPerSample() >= 1;
        for (std::int32_t tick = first; tick <= newest; ++tick) {
            const int column = *TickColumn(loop.charts, newest, tick);
            const std::optional<std::int32_t> found = NearestTick(loop.charts, newest, column);
            ASSERT_TRUE(found);
            if (distinct) {
                ASSERT_EQ(*found, tick) << row.width << " px, axis " << row.axis;
            } else {
                // Samples share columns: the oldest of the column is taken.
                ASSERT_EQ(*TickColumn(loop.charts, newest, *found), column);
                // The tick found is the first one shown, or the tick before it lies in a column
                // further left.
                ASSERT_TRUE(*found == first
                            || *TickColumn(loop.charts, newest, *found - 1) < column);
            }
            if (tick < newest) {
                // Between two columns the nearer one wins, the older on a tie.
                const int next = *TickColumn(loop.charts, newest, tick + 1);
                for (int x = column + 1; x < next; ++x) {
                    // Columns 10 and 14 put x 12 at distance 2 from each side, so the older tick
                    // wins; x 13 goes to the newer one.
                    const std::int32_t expected = x - column <= next - x ? tick : tick + 1;
                    ASSERT_EQ(*NearestTick(loop.charts, newest, x), expected) << "x " << x;
                }
            }
        }
        // Clamped to the samples shown.
        EXPECT_EQ(*NearestTick(loop.charts, newest, 0), first);
        // A column beyond the image's right edge gives the newest tick.
        EXPECT_EQ(*NearestTick(loop.charts, newest, loop.charts.ImageWidth() + 50), newest);
    }
    EvaluatedLoop empty(765, 200, 600);
    // A loop that has never ticked has no samples, so no tick is found.
    EXPECT_FALSE(NearestTick(empty.charts, 0, 400));
}

TEST(EvaluationCursor, FollowsItsTickAndLeavesWithIt)
{
    for (const int axis : {180, 300, 600}) {
        EvaluatedLoop loop(765, 200, axis);
        loop.evaluation.CursorEnabled = true;
        // Half an axis of ticks, at least 90, so tick 40 is already on the chart.
        loop.Tick(axis / 2);
        // A click at the column of tick 40.
        const int column = *TickColumn(loop.charts, loop.evaluation.NewestTick(), 40);
        loop.evaluation.SetCursorAt(loop.charts, 0, column);
        ASSERT_EQ(loop.evaluation.CursorTick(loop.charts, 0), 40);
        int lastColumn = column;
        // The chart scrolls; the cursor stays on its sample until it leaves.
        for (int tick = axis / 2 + 1; tick <= 40 + axis + 5; ++tick) {
            loop.Tick();
            const std::optional<std::int32_t> shown = loop.evaluation.CursorTick(loop.charts, 0);
            // Tick 40 stays visible while the newest tick is at most 40 + axis - 1; on a 180 axis
            // that is up to tick 219.
            if (tick <= 40 + axis - 1) {
                ASSERT_EQ(shown, 40) << "axis " << axis << " tick " << tick;
                const int now = *TickColumn(loop.charts, tick, 40);
                // The chart scrolls left, so the cursor's column never moves right.
                ASSERT_LE(now, lastColumn);
                lastColumn = now;
            } else {
                ASSERT_FALSE(shown) << "axis " << axis << " tick " << tick;
                ASSERT_TRUE(loop.evaluation.CursorReadout(loop.charts, PlantChart).isEmpty());
            }
        }
        EXPECT_EQ(lastColumn, loop.charts.PlotLeft()) << "the oldest sample's column";
        // A restart removes the cursors for good.
        loop.evaluation.SetCursorAt(loop.charts, 1, 500);
        ASSERT_TRUE(loop.evaluation.CursorTick(loop.charts, 1));
        loop.Restart();
        loop.Tick(axis);
        EXPECT_FALSE(loop.evaluation.CursorTick(loop.charts, 0));
        EXPECT_FALSE(loop.evaluation.CursorTick(loop.charts, 1));
    }
}

TEST(EvaluationCursor, ReadsTheStoredSamplesInTheLocalesFormat)
{
    EvaluatedLoop loop(765, 200, 300);
    loop.s.HandMode = true;
    loop.Restart();
    loop.s.y = 20;
    loop.s.Z = -12.5L;
    loop.Tick(30);
    loop.s.y = 45.25L; // 452.5 tenths: ties to even give 45,2
    loop.Tick(30);
    Evaluation &e = loop.evaluation;
    e.CursorEnabled = true;
    const std::int32_t newest = e.NewestTick();
    e.SetCursorAt(loop.charts, 0, *TickColumn(loop.charts, newest, 10));
    // Tick t is entry t - 1, because the 60 ticks run are fewer than the axis of 300 and the curve
    // still starts at tick 1.
    const auto x = [&](int tick) { return loop.charts.Curve(CurveX)[tick - 1].Value; };
    const QLocale de = German();

    QStringList upper = e.CursorReadout(loop.charts, ControllerChart, de);
    // In hand mode the controller's parts have no values, so each of them shows a dash.
    EXPECT_EQ(upper, (QStringList{QStringLiteral("t = 10 s"), QStringLiteral("y = 20,0"),
                                  QStringLiteral("yp = \u2013"), QStringLiteral("yi = \u2013"),
                                  QStringLiteral("yd = \u2013")}));
    QStringList lower = e.CursorReadout(loop.charts, PlantChart, de);
    ASSERT_EQ(lower.size(), 4);
    EXPECT_EQ(lower[0], QStringLiteral("t = 10 s"));
    EXPECT_EQ(lower[1], QStringLiteral("w = 500,0"));
    ASSERT_TRUE(lower[2].startsWith(QStringLiteral("x = ")));
    bool ok = false;
    // The readout has one decimal, so it can differ from the stored value by up to 0.05.
    EXPECT_NEAR(de.toDouble(lower[2].mid(4), &ok), static_cast<double>(x(10)), 0.05);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lower[3], QStringLiteral("Z = -12,5"));

    // The second cursor adds the differences, second minus first.
    e.SetCursorAt(loop.charts, 1, *TickColumn(loop.charts, newest, 45));
    upper = e.CursorReadout(loop.charts, ControllerChart, de);
    ASSERT_EQ(upper.size(), 7);
    // 45 - 10 gives 35 s; y went from 20 to 45.25, a difference of 25.25, shown as 25,2.
    EXPECT_EQ(upper[5], QStringLiteral("\u0394t = 35 s"));
    EXPECT_EQ(upper[6], QStringLiteral("\u0394y = 25,2"));
    lower = e.CursorReadout(loop.charts, PlantChart, de);
    ASSERT_EQ(lower.size(), 6);
    EXPECT_EQ(lower[4], QStringLiteral("\u0394t = 35 s"));
    ASSERT_TRUE(lower[5].startsWith(QStringLiteral("\u0394x = ")));
    EXPECT_NEAR(de.toDouble(lower[5].mid(5), &ok), static_cast<double>(x(45) - x(10)), 0.05);
    EXPECT_TRUE(ok);

    // In the controller's mode a part switched off (Tv = 0) is hidden alone.
    loop.s.HandMode = false;
    loop.s.Tv = 0;
    // Five more ticks bring the newest tick to 65.
    loop.Tick(5);
    e.SetCursorAt(loop.charts, 0, loop.charts.PlotRight());
    // Column -1 is clamped to the oldest sample, tick 1, so Δt is 1 - 65 = -64.
    e.SetCursorAt(loop.charts, 1, -1); // the oldest sample shown
    upper = e.CursorReadout(loop.charts, ControllerChart, de);
    EXPECT_EQ(upper[0], QStringLiteral("t = 65 s"));
    EXPECT_NE(upper[2], QStringLiteral("yp = \u2013"));
    EXPECT_NE(upper[3], QStringLiteral("yi = \u2013"));
    // With Tv = 0 only yd shows a dash, while yp and yi keep their values.
    EXPECT_EQ(upper[4], QStringLiteral("yd = \u2013"));
    EXPECT_EQ(upper[5], QStringLiteral("\u0394t = -64 s"));

    // Off: nothing to read, whatever the cursors hold.
    e.CursorEnabled = false;
    // With the cursors off the readout is empty, even though both cursors still hold ticks.
    EXPECT_TRUE(e.CursorReadout(loop.charts, ControllerChart, de).isEmpty());
    EXPECT_TRUE(e.ShowsAnything() == e.HasReference());
}

// A hand-worked set-point step from rest, w = 100, band 2 % = ±2:
//   k    1   2   3    4    5      6
//   x   50  98  103  101  100.5  100
// Anregelzeit 2 s (|100 - 98| <= 2), Ausregelzeit 4 s (from x4 on inside),
// Überschwingweite 3 %, e max 50, bleibende Abweichung 0, IAE 56.5 -> 56.
TEST(EvaluationFigures, TheRunningSegmentThenTheLastCompletedOne)
{
    Evaluation e;
    e.FiguresEnabled = true;
    LoopState rest = Moment(0, 100, 0);
    // The segment starts from rest at tick 0; the box then has its seven lines, with a dash where
    // no value exists yet.
    e.StartFromRest(rest);
    const QLocale de = German();
    const QStringList before = e.FiguresBox(de);
    ASSERT_EQ(before.size(), 7);
    EXPECT_EQ(
        before[0],
        QStringLiteral("F\u00FChrungssprung t = 0 s, \u0394 = 100, Band \u00B12 (vorl\u00E4ufig)"));
    EXPECT_EQ(before[1], QStringLiteral("Anregelzeit \u2013"));

    // Sample gets tick counts 0 to 5 and NewestTick gives 6, so the sample taken at TickCount k
    // counts as tick k + 1, matching the table's k.
    const Real xs[] = {50, 98, 103, 101, 100.5L, 100};
    for (int k = 0; k < 6; ++k)
        e.Sample(Moment(k, 100, xs[k]));
    EXPECT_EQ(e.NewestTick(), 6);
    const QStringList running{
        QStringLiteral("F\u00FChrungssprung t = 0 s, \u0394 = 100, Band \u00B12 (vorl\u00E4ufig)"),
        QStringLiteral("Anregelzeit 2 s"),
        QStringLiteral("Ausregelzeit 4 s"),
        QStringLiteral("\u00DCberschwingweite 3,0 %"),
        QStringLiteral("e max 50,0"),
        QStringLiteral("bleibende Abw. 0,0"),
        QStringLiteral("IAE 56")};
    EXPECT_EQ(e.FiguresBox(de), running);
    EXPECT_EQ(
        e.FiguresLine(de),
        QStringLiteral("Kennwerte (F\u00FChrungssprung t = 0 s, \u0394 = 100, Band \u00B12, "
                       "vorl\u00E4ufig): Anregelzeit 2 s; Ausregelzeit 4 s; "
                       "\u00DCberschwingweite 3,0 %; e max 50,0; bleibende Abw. 0,0; IAE 56"));

    // Manual mode ends the segment and starts none: the last one, final.
    LoopState hand = Moment(6, 100, 100);
    hand.HandMode = true;
    // Manual mode ends the running segment; its figures stay the same, and the header loses its
    // "vorläufig".
    e.OperatorChanged(hand);
    QStringList final = running;
    final[0] = QStringLiteral("F\u00FChrungssprung t = 0 s, \u0394 = 100, Band \u00B12");
    EXPECT_EQ(e.FiguresBox(de), final);
    EXPECT_TRUE(e.FiguresLine(de).startsWith(
        QStringLiteral("Kennwerte (F\u00FChrungssprung t = 0 s, \u0394 = 100, Band \u00B12): ")));

    // Switching the figures off empties the box and the line; with no reference and no cursors
    // nothing else is shown.
    e.FiguresEnabled = false;
    EXPECT_TRUE(e.FiguresBox(de).isEmpty());
    EXPECT_TRUE(e.FiguresLine(de).isEmpty());
    EXPECT_FALSE(e.ShowsAnything());
}

TEST(EvaluationFigures, DisturbanceStepsHaveNoOvershootAndIaeIsGrouped)
{
    Evaluation e;
    e.FiguresEnabled = true;
    e.StartFromRest(Moment(0, 800, 0));
    // Two ticks far off the set point: IAE 1600.
    e.Sample(Moment(0, 800, 0));
    e.Sample(Moment(1, 800, 0));
    EXPECT_EQ(e.FiguresBox(German()).back(), QStringLiteral("IAE 1.600"));
    EXPECT_EQ(e.FiguresBox(QLocale(QLocale::English, QLocale::UnitedStates)).back(),
              QStringLiteral("IAE 1,600"));

    // Z from 0 to 50 at t = 2: a disturbance step with a band of 2 % of 50.
    e.OperatorChanged(Moment(2, 800, 0, 50));
    // x 790 against w 800 gives e max 10 and a remaining deviation of 10.
    e.Sample(Moment(2, 800, 790, 50));
    const QStringList box = e.FiguresBox(German());
    ASSERT_EQ(box.size(), 7);
    EXPECT_EQ(box[0], QStringLiteral(
                          "St\u00F6rsprung t = 2 s, \u0394 = 50, Band \u00B11 (vorl\u00E4ufig)"));
    EXPECT_EQ(box[1], QStringLiteral("Anregelzeit \u2013"));
    // A disturbance step has no rise time and no overshoot, so both show a dash.
    EXPECT_EQ(box[3], QStringLiteral("\u00DCberschwingweite \u2013"));
    EXPECT_EQ(box[4], QStringLiteral("e max 10,0"));
    EXPECT_EQ(box[5], QStringLiteral("bleibende Abw. 10,0"));

    // A step that is not whole shows one decimal: 2 % of 333 is 6.66.
    e.OperatorChanged(Moment(3, 467, 790, 50));
    EXPECT_EQ(e.FiguresBox(German())[0],
              QStringLiteral(
                  "F\u00FChrungssprung t = 3 s, \u0394 = -333, Band \u00B16,7 (vorl\u00E4ufig)"));
}

// The one history limit, kept for the window's figures table: twenty rows.
TEST(EvaluationFigures, KeepsTheNewestTwentySegments)
{
    Evaluation e;
    e.StartFromRest(Moment(0, 100, 0));
    Real w = 100, z = 0;
    for (int k = 0; k < 25; ++k) {
        e.Sample(Moment(k, w, 0, z));
        // Steps of w and Z by turns: neither continues the one before.
        (k % 2 == 0 ? z : w) += 10;
        e.OperatorChanged(Moment(k + 1, w, 0, z));
    }
    // All 25 segments count as completed, but only twenty are kept; the oldest one kept starts at
    // tick 5.
    EXPECT_EQ(e.Recorder().CompletedTotal(), 25u);
    ASSERT_EQ(e.Recorder().Completed().size(), 20u);
    EXPECT_EQ(e.Recorder().Completed().front().Start, 5);
}

TEST(EvaluationTick, ChartTickRecordsTheChartsThenTheEvaluation)
{
    // Charts fed only by ChartTick must draw the same images as charts ticked along with an
    // Evaluation, so sampling leaves the images as they are.
    EvaluatedLoop watched(765, 180, 300);
    LoopState s;
    LiveCharts plain;
    plain.SetImageSize(765, 180);
    plain.SetTimeAxisLength(300);
    ResetLoopState(s, false, false, false);
    plain.ResetCharts(s);
    for (int t = 0; t < 350; ++t) {
        // w changes on both loops with no OperatorChanged, so Sample alone has to notice the step.
        if (t == 120)
            watched.s.w = s.w = 250;
        watched.Tick();
        ChartTick(s, plain);
        ASSERT_EQ(watched.evaluation.NewestTick(), s.TickCount);
    }
    EXPECT_EQ(watched.charts.RegelstreckeImage(), plain.RegelstreckeImage());
    EXPECT_EQ(watched.charts.ReglerImage(), plain.ReglerImage());
    // The change of w went unannounced; Sample noticed it at tick 121.
    const std::optional<StepSegment> running = watched.evaluation.Recorder().Current();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->Start, 120);
    // The running segment ends at the newest tick, 350.
    EXPECT_EQ(running->End, 350);
}

TEST(EvaluationReference, KeepsTheVisibleWindowByTick)
{
    EvaluatedLoop loop(765, 180, 180);
    Evaluation &e = loop.evaluation;
    // One hundred ticks on a 180 axis keep all of them, starting at tick 1.
    loop.Tick(100);
    e.KeepReference(loop.charts);
    ASSERT_TRUE(e.HasReference());
    EXPECT_EQ(e.Reference().FirstTick, 1);
    ASSERT_EQ(e.Reference().X.size(), 100u);
    // The newest entry of the reference equals the loop's current x and y.
    EXPECT_EQ(e.Reference().X[99], loop.s.x);
    EXPECT_EQ(e.Reference().Y[99], loop.s.y);
    loop.Tick(150);
    e.KeepReference(loop.charts);
    // After 250 ticks the full window starts at 250 - 180 + 1 = 71.
    EXPECT_EQ(e.Reference().FirstTick, 250 - 180 + 1);
    ASSERT_EQ(e.Reference().X.size(), 180u);
    for (int i = 0; i < 180; ++i) {
        ASSERT_EQ(e.Reference().X[static_cast<std::size_t>(i)], loop.charts.Curve(CurveX)[i].Value);
        ASSERT_EQ(e.Reference().Y[static_cast<std::size_t>(i)], loop.charts.Curve(CurveY)[i].Value);
    }
    e.ClearReference();
    EXPECT_FALSE(e.HasReference());
    EXPECT_FALSE(e.ShowsAnything());
}

// Reading a previous run's CSV: the rows of its last run from rest.
TEST(ReferenceCsv, ReadsTheLastRunOrRefusesTheFile)
{
    struct Row {
        const char *name;
        std::string text;
        bool ok;
        std::int32_t firstTick;
        std::vector<Real> x;
        std::vector<Real> y;
        const char *error; // part of the message
    };
    // The kavlon-sim column order; the cases below cover shorter rows, other separators and other
    // orders.
    const std::string header = "t,w,x,y,yp,yi,yd,Z,CompSignal\n";
    // A tick that falls back to 1 starts a new run, so only the last run is kept; a run may also
    // start above 1, as in the cut-off case.
    const Row rows[] = {
        {"plain",
         header + "1,500,10.5,100,1,2,3,0,0\n2,500,20,99.25,1,2,3,0,0\n",
         true,
         1,
         {10.5L, 20},
         {100, 99.25L},
         ""},
        {"reset inside",
         header + "1,5,1,2\n2,5,3,4\n3,5,5,6\n1,5,7,8\n2,5,9,10\n",
         true,
         1,
         {7, 9},
         {8, 10},
         ""},
        {"crlf and blank tail",
         "t,w,x,y\r\n1,5,1,2\r\n2,5,3,4\r\n\r\n",
         true,
         1,
         {1, 3},
         {2, 4},
         ""},
        {"a cut-off run", header + "41,5,1,2\n42,5,3,4\n", true, 41, {1, 3}, {2, 4}, ""},
        {"semicolons", "t;w;x;y\n1;5;1;2\n", false, 0, {}, {}, "not a kavlon-sim CSV"},
        {"other columns", "t,x,w,y\n1,5,1,2\n", false, 0, {}, {}, "not a kavlon-sim CSV"},
        {"decimal comma", header + "1,500,\"10,5\",100\n", false, 0, {}, {}, "line 2"},
        {"not a number", header + "1,500,abc,100\n", false, 0, {}, {}, "not a number"},
        {"not finite", header + "1,500,nan,100\n", false, 0, {}, {}, "not a number"},
        {"gap",
         header + "1,5,1,2\n2,5,1,2\n4,5,1,2\n",
         false,
         0,
         {},
         {},
         "line 4: t 4 does not follow 2"},
        {"tick zero", header + "0,5,1,2\n", false, 0, {}, {}, "not a tick number"},
        {"few fields", header + "1,5,1\n", false, 0, {}, {}, "fewer than"},
        {"header only", header, false, 0, {}, {}, "no rows"},
        {"empty", "", false, 0, {}, {}, "is empty"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Row &row : rows) {
        const std::string path = dir.filePath(QStringLiteral("ref.csv")).toStdString();
        {
            // Binary mode writes the text byte for byte, so the CRLF case reaches the reader
            // unchanged.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << row.text;
        }
        ReferenceRun run;
        // A run already filled in lets a failed read be checked for leaving the run as it was.
        run.FirstTick = 77;
        run.X = {1};
        std::string error;
        const bool ok = ReadReferenceCsv(path, run, error);
        ASSERT_EQ(ok, row.ok) << row.name << ": " << error;
        if (ok) {
            EXPECT_EQ(run.FirstTick, row.firstTick) << row.name;
            EXPECT_EQ(run.X, row.x) << row.name;
            EXPECT_EQ(run.Y, row.y) << row.name;
        } else {
            // The message must contain the case's text and the path, all on one line.
            EXPECT_NE(error.find(row.error), std::string::npos) << row.name << ": " << error;
            EXPECT_NE(error.find(path), std::string::npos) << row.name << ": " << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
            EXPECT_EQ(run.FirstTick, 77) << "left as it was";
        }
    }
    std::string error;
    ReferenceRun run;
    // A file that does not exist fails with a message saying it cannot be read.
    EXPECT_FALSE(
        ReadReferenceCsv(dir.filePath(QStringLiteral("missing.csv")).toStdString(), run, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}
