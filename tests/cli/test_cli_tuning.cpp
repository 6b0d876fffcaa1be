// kavlon-sim --identify and --sweep as a user runs them: the figures against
// single runs of the same scenario, the thread count's (non-)effect, and the
// refusals of wrong arguments.
#include "charts/FrequencyPlot.h"
#include "cli/SimTuning.h"
#include "tests/cli/CliPictures.h"
#include "tests/cli/CliRunner.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The "quantity,value" block of --identify.
std::map<std::string, std::string> Quantities(const std::string &csv)
{
    // Reading stops at the first empty line, which ends the quantity block before the rule table.
    // A line without a comma becomes its own key and value, because find gives npos and npos + 1
    // wraps to 0. A repeated key keeps the later value.
    std::map<std::string, std::string> q;
    for (const std::string &line : Lines(csv)) {
        if (line.empty())
            break;
        const auto comma = line.find(',');
        q[line.substr(0, comma)] = line.substr(comma + 1);
    }
    return q;
}

// std::stold throws on text that is not a number, so an empty quantity read through Number fails
// the test with an exception.
long double Number(const std::string &text) { return std::stold(text); }

} // namespace

TEST(CliIdentify, DeadTimeMovesTheTangentOnly)
{
    const CliResult a = RunSim("--identify 60 --mode hand --y 20 --ticks 600 --plant A");
    const CliResult b = RunSim("--identify 60 --mode hand --y 20 --ticks 600 --plant B");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const auto qa = Quantities(a.out), qb = Quantities(b.out);
    // t0 equals --ticks, so the step is applied after the 600 simulated seconds. y0 is the hand
    // value set with --y.
    EXPECT_EQ(qa.at("t0"), "600");
    EXPECT_EQ(qa.at("y0"), "20");
    EXPECT_EQ(qa.at("settled"), "1");
    // After 600 s at y = 20, x stands at 160 to within the settling of A.
    EXPECT_NEAR(static_cast<double>(Number(qa.at("x0"))), 160, 1e-6);
    // Per the test's claim, B moves only the tangent: tu must lie exactly 28 later than for A, to
    // within 1e-9.
    EXPECT_NEAR(static_cast<double>(Number(qb.at("tu")) - Number(qa.at("tu"))), 28, 1e-9);
    EXPECT_NEAR(static_cast<double>(Number(qa.at("ks"))), 1, 0.006);
    EXPECT_EQ(qa.at("at_rest"), "1");
    // The expected count is built as 16 + 2 + 15, so any quantity or rule row added or dropped
    // changes it.
    EXPECT_EQ(Lines(a.out).size(), 16u + 2 + 15);
    EXPECT_EQ(a.err, "");
}

TEST(CliIdentify, FromControllerModeStepsFromTheLastOutput)
{
    // The mode switch keeps y at the controller's last output, as in the window.
    const CliResult r =
        RunSim("--identify 80 --plant D --ticks 300 --output " + (TempDir() / "id.csv").string());
    ASSERT_EQ(r.status, 0) << r.err;
    // With --output the whole answer goes to the file, and standard output stays empty.
    EXPECT_EQ(r.out, "");
    const auto q = Quantities(ReadAll(TempDir() / "id.csv"));
    EXPECT_EQ(q.at("t0"), "300");
    // y0 differs from the requested 80, because the step starts from the controller's last output.
    EXPECT_NE(q.at("y0"), "80");
    EXPECT_EQ(q.at("settled"), "1");
}

// A step test from a loop still moving (20 s after the start from rest in
// controller mode) is flagged; one from a loop that came to rest is not,
// though it was never at rest for 30 s after a restart more than 29 s back.
TEST(CliIdentify, SaysWhenThePlantWasNotAtRest)
{
    const struct {
        const char *args;
        const char *atRest;
    } rows[] = {
        {"--identify 60 --plant A --ticks 20", "0"},
        {"--identify 60 --plant A --ticks 1000", "1"},
        {"--identify 60 --plant A --mode hand --ticks 5", "1"}, // y = 0: x stays at rest
    };
    for (const auto &row : rows) {
        const CliResult r = RunSim(row.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto q = Quantities(r.out);
        EXPECT_EQ(q.at("at_rest"), row.atRest) << row.args;
        // q.count guards at(), which would throw on a missing key. The note with that phrase must
        // be present exactly when at_rest is "0".
        EXPECT_EQ(q.count("note") && q.at("note").find("nicht in Ruhe") != std::string::npos,
                  row.atRest[0] == '0')
            << row.args;
    }
}

TEST(CliIdentify, IntegratingPlantHasNoRuleTable)
{
    const CliResult r = RunSim("--identify 10 --mode hand --plant E");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto q = Quantities(r.out);
    // The plant never settles, so tg and ks stay empty while tu is still reported.
    EXPECT_EQ(q.at("settled"), "0");
    EXPECT_EQ(q.at("seconds"), "1200");
    EXPECT_NE(q.at("tu"), "");
    EXPECT_EQ(q.at("tg"), "");
    EXPECT_EQ(q.at("ks"), "");
    EXPECT_NE(q.at("note").find("Einstellregeln gelten nicht"), std::string::npos);
    // The rule table keeps its header but has no rows, so the output ends with that header line.
    EXPECT_TRUE(r.out.ends_with("\nrule,controller,kr,tn,tv,kr_set,tn_set,tv_set\n"));
}

TEST(CliSweep, SameFiguresAsSingleRuns)
{
    // A scenario with a disturbance step: the first segment ends at 400.
    const std::string scenario = "--plant B --ticks 700 --at 400:z=80 --band 5";
    const fs::path csv = TempDir() / "sweep.csv";
    const CliResult r =
        RunSim(scenario + " --sweep kr=0.5:2.5:1,tn=20:60:40 --sweep-csv " + csv.string());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = Lines(ReadAll(csv));
    // kr=0.5:2.5:1 gives 0.5, 1.5 and 2.5, and tn=20:60:40 gives 20 and 60. That makes 3 × 2 = 6
    // rows plus the header.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], "kr,tn,tv,rise,settling,overshoot,emax,steady_error,iae");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string &row = rows[i];
        // The first three commas separate kr, tn and tv. Everything after the third comma is the
        // six figures compared below.
        const auto c1 = row.find(','), c2 = row.find(',', c1 + 1), c3 = row.find(',', c2 + 1);
        const std::string kr = row.substr(0, c1), tn = row.substr(c1 + 1, c2 - c1 - 1);
        const fs::path metrics = TempDir() / "single.csv";
        // Tv is not passed, so each sweep row must match a single run at its default Tv.
        const CliResult single = RunSim(scenario + " --kr " + kr + " --tn " + tn
                                        + " --output /dev/null --metrics " + metrics.string());
        ASSERT_EQ(single.status, 0) << single.err;
        const std::vector<std::string> segments = Lines(ReadAll(metrics));
        ASSERT_GE(segments.size(), 2u);
        // start,end,kind,delta,band, then the same six figures.
        std::string figures = segments[1];
        // Each erase removes text up to and including the next comma. Five of them leave the six
        // figures.
        for (int skip = 0; skip < 5; ++skip)
            figures.erase(0, figures.find(',') + 1);
        // Only the first segment, from 0 to the disturbance at 400, is compared with the sweep's
        // figures.
        EXPECT_TRUE(segments[1].starts_with("0,400,w,")) << segments[1];
        EXPECT_EQ(row.substr(c3 + 1), figures) << "kr " << kr << " tn " << tn;
    }
}

TEST(CliSweep, ThreadCountChangesNoByte)
{
    const std::string sweep = "--plant A --ticks 400 --sweep kr=0.5:6:0.5,tn=10:100:10,tv=0:2:1 ";
    std::string csv[2], png[2];
    for (int t = 1; t <= 2; ++t) {
        const fs::path c = TempDir() / (t == 1 ? "t1.csv" : "t2.csv");
        const fs::path p = TempDir() / (t == 1 ? "t1.png" : "t2.png");
        const CliResult r = RunSim(sweep + "--threads " + std::to_string(t) + " --sweep-csv "
                                   + c.string() + " --sweep-png " + p.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "") << "no progress when standard error is no terminal";
        csv[t - 1] = ReadAll(c);
        png[t - 1] = ReadAll(p);
    }
    // CSV and PNG must be byte-identical between one and two threads.
    EXPECT_EQ(csv[0], csv[1]);
    EXPECT_EQ(png[0], png[1]);
    EXPECT_EQ(Lines(csv[0]).size(), 1u + 12 * 10 * 3);
    // One map per Tv value, stacked.
    QImage map;
    ASSERT_TRUE(map.loadFromData(reinterpret_cast<const uchar *>(png[0].data()),
                                 static_cast<int>(png[0].size()), "PNG"));
    EXPECT_EQ(map.width(), 800);
    // Each of the three Tv values gets an 800x560 map, stacked vertically into 1680 rows.
    EXPECT_EQ(map.height(), 3 * 560);
}

TEST(CliSweep, WrongArgumentsAreOneLineAndStatus2)
{
    const fs::path out = TempDir() / "never.csv";
    std::string file = " --sweep-csv ";
    file += out.string();
    // One string appended to another (GCC 12 misreads some + of literals).
    auto withFile = [&file](const char *args) {
        std::string text = args;
        text.append(file);
        return text;
    };
    for (const std::string &args : {
             withFile("--sweep kr=1:2:1"),
             withFile("--sweep kr=1:2:1,tn=5:10:1,kr=2:3:1"),
             withFile("--sweep kr=0.05:2:0.1,tn=5:10:1"),
             withFile("--sweep kr=1:2:1,tn=5:300:1"),
             withFile("--sweep kr=1:2:1,tn=5:10:1,td=1:2:1"),
             std::string("--sweep kr=1:2:1,tn=5:10:1"),
             withFile("--sweep kr=0:100:0.1,tn=0:200:1,tv=0:100:0.1"),
             withFile("--sweep kr=1:2:1,tn=5:10:1 --sweep-metric iqe"),
             withFile("--sweep kr=1:2:1,tn=5:10:1 --threads 0"),
             withFile("--sweep kr=1:2:1,tn=5:10:1 --metrics m.csv"),
             withFile(""),
             std::string("--threads 2"),
             std::string("--identify 101 --mode hand"),
             std::string("--identify x --mode hand"),
             std::string("--identify 5 --mode hand --y 5"),
             withFile("--identify 5 --sweep kr=1:2:1,tn=5:10:1"),
             std::string("--identify 5 --png p.png"),
             std::string("--identify 5 --format de"),
             withFile("--sweep kr=1:2:1,tn=5:10:1 --format de"),
             std::string("--margins --identify 50"),
             withFile("--margins --sweep kr=1:2:1,tn=5:10:1"),
             std::string("--margins --metrics m.csv"),
             std::string("--margins --format de"),
             std::string("--bode-points 10"),
             std::string("--margins --bode-points 10"),
             std::string("--bode b.csv --bode-points 1"),
             std::string("--bode b.csv --output o.csv"),
             std::string("--bode-png b.png --png p.png"),
         }) {
        const CliResult r = RunSim(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.err.starts_with("kavlon-sim: ")) << args << ": " << r.err;
        // One newline only: every refusal is a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_FALSE(fs::exists(out)) << args;
    }
}

// --bode-png draws the loop the options set up, as the window's frequency
// dialog draws it: the same picture in-process, with ω_D and ω_π marked at
// the places the margins put them.
TEST(CliFrequency, BodePngIsTheDialogsPictureOfThatLoop)
{
    NeedGuiApplication();
    for (const std::string args : {"--plant A", "--plant F --option on --kr 1.5 --tn 20",
                                   "--plant B --kr 1.2 --tn 0"}) {
        const fs::path png = TempDir() / "bode.png";
        const CliResult r = RunSim(args + " --bode-png " + png.string());
        ASSERT_EQ(r.status, 0) << args << ": " << r.err;
        const QImage picture = LoadPicture(png);
        // A default view carries the size the picture must have.
        const kavlon::FrequencyPlotView view;
        ASSERT_EQ(picture.size(), view.size) << args;

        const kavlon::sim::ParseResult parsed = kavlon::sim::ParseArguments(Words(args));
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        kavlon::LoopSession session;
        // The loop is built by running the parsed options in a session, and its open loop feeds
        // the same plot data the dialog would draw.
        const kavlon::OpenLoop open(kavlon::sim::RunUpTo(parsed.options, session).Loop());
        const kavlon::FrequencyPlotData data = kavlon::FrequencyPlotDataOf(open);
        EXPECT_EQ(picture, kavlon::DrawFrequencyPlot(data, view).convertToFormat(QImage::Format_RGB32))
            << args;
        const QRect plot = kavlon::FrequencyPlotAreasOf(view).amplitude;
        const auto columnHas = [&](std::optional<long double> omega, QRgb colour) {
            const int x = static_cast<int>(std::lrint(kavlon::BodeX(view, *omega)));
            for (int y = plot.top(); y <= plot.bottom(); ++y)
                for (int dx = -1; dx <= 1; ++dx)
                    if (picture.pixel(x + dx, y) == colour)
                        return true;
            return false;
        };
        ASSERT_TRUE(data.margins.omegaD && data.margins.omegaPi) << args;
        // ω_D must be marked in green and ω_π in red.
        EXPECT_TRUE(columnHas(data.margins.omegaD, qRgb(0, 125, 0))) << args;
        EXPECT_TRUE(columnHas(data.margins.omegaPi, qRgb(200, 0, 0))) << args;
    }
}

TEST(CliFrequency, BodePngRefusesOtherWork)
{
    const fs::path png = TempDir() / "never.png";
    for (const std::string other :
         {"--identify 5 --mode hand", "--sweep kr=1:2:1,tn=5:10:1 --sweep-csv s.csv",
          "--png p.png", "--format de"}) {
        // Each other kind of work combined with --bode-png must be refused under that option's
        // name, and no PNG may be written.
        const CliResult r = RunSim("--bode-png " + png.string() + " " + other);
        EXPECT_EQ(r.status, 2) << other;
        EXPECT_TRUE(r.err.starts_with("kavlon-sim: --bode-png")) << other << ": " << r.err;
        EXPECT_FALSE(fs::exists(png)) << other;
    }
}
