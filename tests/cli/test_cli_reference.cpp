// kavlon-sim --reference: a previous run drawn under the pictures' traces.
#include "analysis/ReferenceCsv.h"
#include "charts/Evaluation.h"
#include "charts/LiveCharts.h"
#include "cli/SimOptions.h"
#include "cli/SimRun.h"
#include "tests/cli/CliPictures.h"
#include "tests/cli/CliRunner.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using namespace kavlon;

namespace {

// A previous run at Kr = 2, written as kavlon-sim writes its CSV.
fs::path SlowRun()
{
    // The run happens only when the file is absent, so every test calling this in the same temp
    // directory reuses one 300-tick simulation instead of repeating it.
    const fs::path csv = TempDir() / "slow-run.csv";
    if (!fs::exists(csv)) {
        const CliResult r = RunSim("--kr 2 --ticks 300 --output " + csv.string());
        EXPECT_EQ(r.status, 0) << r.err;
    }
    return csv;
}

fs::path WriteFile(const std::string &name, const std::string &text)
{
    const fs::path p = TempDir() / name;
    // The temporary stream is flushed and closed at the end of the full expression, so the file is
    // complete before the path is returned. Binary mode keeps "\n" line ends as given, and trunc
    // replaces a file left by an earlier run.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    return p;
}

} // namespace

TEST(KavlonSimReference, ChartsDifferFromThePlainOnesOnlyWhereTheReferenceGoes)
{
    const fs::path reference = SlowRun();
    // The 300-second axis equals the 300 ticks of SlowRun, while the current run covers only 250
    // of them.
    const std::string args = "--ticks 250 --chart-size 700x200 --time-axis 300";
    for (const char *background : {"white", "black"}) {
        SCOPED_TRACE(background);
        const std::string look = args + " --background " + background;
        const fs::path plainPng = TempDir() / "plain.png";
        const fs::path referencePng = TempDir() / "reference.png";
        // The plain picture uses the same options without --reference, so any pixel difference can
        // come only from the reference overlay. --output /dev/null discards the run's CSV.
        ASSERT_EQ(RunSim(look + " --charts " + plainPng.string() + " --output /dev/null").status,
                  0);
        const CliResult r = RunSim(look + " --reference " + reference.string() + " --charts "
                                   + referencePng.string() + " --output /dev/null");
        ASSERT_EQ(r.status, 0) << r.err;
        // A successful run with a valid reference must also print no warning at all.
        EXPECT_TRUE(r.err.empty()) << r.err;
        const QImage plain = LoadPicture(plainPng);
        const QImage drawn = LoadPicture(referencePng);
        // The two 700x200 charts are stacked to give 700x400. The loop below and the in-process
        // check both take the controller chart at top 0 and the plant chart at top 200.
        ASSERT_EQ(drawn.size(), QSize(700, 400));
        // Alpha is masked off both pixels below, so the background is compared as 24-bit RGB:
        // 0xFFFFFF for white, 0 for black.
        const QRgb back = std::string(background) == "white" ? 0xFFFFFFu : 0u;
        // Per chart: only background pixels change, all to one pale colour.
        std::set<QRgb> pale;
        for (const int top : {0, 200}) {
            std::set<QRgb> colours;
            int changed = 0;
            for (int y = top; y < top + 200; ++y)
                for (int x = 0; x < 700; ++x) {
                    const QRgb a = plain.pixel(x, y) & 0xFFFFFFu;
                    const QRgb b = drawn.pixel(x, y) & 0xFFFFFFu;
                    if (a == b)
                        continue;
                    ++changed;
                    // A changed pixel that was not background would mean the overlay covered a
                    // trace or a grid line instead of lying under it.
                    ASSERT_EQ(a, back) << x << "," << y;
                    colours.insert(b);
                }
            // More than 200 changed pixels per chart rules out an overlay that draws almost
            // nothing.
            EXPECT_GT(changed, 200);
            ASSERT_EQ(colours.size(), 1u);
            pale.insert(*colours.begin());
        }
        // pale holds one colour per chart, so a size of 2 requires the two charts to use different
        // overlay colours.
        EXPECT_EQ(pale.size(), 2u) << "one colour for y, another for x";

        // Exactly what the window shows: its charts with the overlays on top.
        NeedGuiApplication();
        // --reference is left out of the parsed words. The reference reaches the in-process charts
        // through Evaluation::SetReference instead.
        const sim::ParseResult parsed =
            sim::ParseArguments(Words(look + " --charts " + referencePng.string()));
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ReferenceRun run;
        std::string error;
        ASSERT_TRUE(ReadReferenceCsv(reference.string(), run, error)) << error;
        LiveCharts charts;
        // Size, time axis and background repeat --chart-size, --time-axis and --background, so
        // both renderings can be compared pixel for pixel.
        charts.SetImageSize(700, 200);
        charts.SetTimeAxisLength(300);
        charts.SetBackColor(back == 0 ? Black : White);
        Evaluation evaluation;
        evaluation.SetReference(run);
        sim::SwitchPositions switches;
        LoopState s = sim::StartState(parsed.options, switches);
        // Charts and evaluation start from the same state before ticking, and the 250 ticks match
        // --ticks 250.
        charts.ResetCharts(s);
        evaluation.StartFromRest(s);
        for (int tick = 0; tick < 250; ++tick)
            ChartTick(s, charts, evaluation);
        for (const int chart : {ControllerChart, PlantChart}) {
            // copy() gives an independent image to paint the overlay on. The result must equal the
            // matching 700x200 band of the CLI picture exactly.
            QImage expected =
                (chart == PlantChart ? charts.RegelstreckeImage() : charts.ReglerImage()).copy();
            QPainter painter(&expected);
            evaluation.Paint(painter, charts, chart);
            // Ending the painter finishes all drawing on expected before it is compared.
            painter.end();
            EXPECT_EQ(drawn.copy(0, chart == PlantChart ? 200 : 0, 700, 200), expected);
        }
    }
}

TEST(KavlonSimReference, PictureAndPageCarryTheReference)
{
    const fs::path reference = SlowRun();
    const fs::path plain = TempDir() / "plain-picture.png";
    const fs::path drawn = TempDir() / "reference-picture.png";
    const fs::path pdf = TempDir() / "reference-page.pdf";
    // The plain picture is drawn without a reference so the two PNGs can be compared pixel by
    // pixel.
    ASSERT_EQ(RunSim("--ticks 250 --png " + plain.string() + " --output /dev/null").status, 0);
    const CliResult r = RunSim("--ticks 250 --reference " + reference.string() + " --png "
                               + drawn.string() + " --pdf " + pdf.string() + " --output /dev/null");
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage a = LoadPicture(plain);
    const QImage b = LoadPicture(drawn);
    ASSERT_EQ(a.size(), b.size());
    // Changes inside the two chart rectangles only (rows 120..356, 417..653).
    int inside = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            const bool chart = (y >= 120 && y < 357) || (y >= 417 && y < 654);
            ASSERT_TRUE(chart) << x << "," << y;
            ++inside;
        }
    // At least 400 differing pixels shows that the reference was actually drawn and not just
    // tolerated.
    EXPECT_GT(inside, 400);
    // Only the PDF's leading signature is checked here, not whether the page shows the reference.
    EXPECT_EQ(ReadAll(pdf).rfind("%PDF", 0), 0u);
}

TEST(KavlonSimReference, BadReferenceFilesWriteNothing)
{
    struct Case {
        const char *name;
        std::string text;
        const char *message;
    };
    const Case cases[] = {
        {"header.csv", "time,w,x,y\n1,500,0,100\n", "not a kavlon-sim CSV"},
        {"number.csv", "t,w,x,y\n1,500,zero,100\n", "line 2"},
        {"gap.csv", "t,w,x,y\n1,500,0,100\n3,500,0,100\n", "line 3"},
        {"rows.csv", "t,w,x,y,yp,yi,yd,Z,CompSignal\n", "no rows"},
    };
    const fs::path csv = TempDir() / "never.csv";
    const fs::path png = TempDir() / "never.png";
    const fs::path metrics = TempDir() / "never-metrics.csv";
    std::vector<std::pair<std::string, std::string>> runs;
    for (const Case &c : cases)
        runs.emplace_back(WriteFile(c.name, c.text).string(), c.message);
    // A path that no case wrote must be reported as unreadable.
    runs.emplace_back((TempDir() / "missing.csv").string(), "cannot read");
    for (const auto &[file, message] : runs) {
        SCOPED_TRACE(file);
        // Outputs are removed before each case, so a file left by an earlier case cannot hide one
        // written now.
        fs::remove(csv);
        fs::remove(png);
        fs::remove(metrics);
        const CliResult r =
            RunSim("--ticks 20 --reference " + file + " --charts " + png.string() + " --metrics "
                   + metrics.string() + " --output " + csv.string());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("kavlon-sim: --reference ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        // Exactly one newline: the refusal is a single line on standard error.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
        // Neither the CSV, the chart PNG nor the metrics file may appear, so the reference must be
        // rejected before any output is written.
        EXPECT_FALSE(fs::exists(csv));
        EXPECT_FALSE(fs::exists(png));
        EXPECT_FALSE(fs::exists(metrics));
    }
}

TEST(KavlonSimReference, OnlyWithAPicture)
{
    const std::string reference = SlowRun().string();
    // With no picture option, --reference is refused with status 2.
    const CliResult r = RunSim("--ticks 20 --reference " + reference);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kavlon-sim: --reference: only with --charts, --png or --pdf\n");
    EXPECT_TRUE(r.out.empty());

    for (const char *picture : {"--charts", "--png", "--pdf"}) {
        // At parse level, any one of the three picture options makes --reference acceptable, and
        // the file name is stored as given.
        const sim::ParseResult parsed =
            sim::ParseArguments({"--reference", reference, picture, "out"});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.options.reference, reference);
    }
    // The "=" form with an empty value is parsed as well and refused.
    EXPECT_EQ(sim::ParseArguments({"--reference=", "--png", "out"}).error,
              "--reference needs a file name");
    EXPECT_NE(std::string(sim::UsageText()).find("--reference FILE.csv"), std::string::npos);
}
