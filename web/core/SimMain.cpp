// kavlon-sim in WebAssembly (node web/dist/kavlon-sim.mjs ARGS, the host's
// files through NODERAWFS): the desktop tool's option table, run, step test
// and sweep, without the pictures, which need the toolkit that draws them.
#include "analysis/TuningCsv.h"
#include "cli/ErrorText.h"
#include "cli/SimOptions.h"
#include "cli/SimRun.h"
#include "cli/SimTuning.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kavlon::sim;

// The first picture option given, or null when the run draws nothing.
const char *PictureOption(const SimOptions &o)
{
    if (!o.charts.empty())
        return "--charts";
    if (!o.png.empty())
        return "--png";
    if (!o.pdf.empty())
        return "--pdf";
    if (!o.sweepPng.empty())
        return "--sweep-png";
    if (!o.reference.empty())
        return "--reference";
    if (!o.bodePng.empty())
        return "--bode-png";
    return nullptr;
}

// Opens `path` for writing, or standard output when it is empty; null after
// reporting the error.
std::FILE *OpenOutput(const char *option, const std::string &path)
{
    if (path.empty())
        return stdout;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        ReportError(std::string(option) + ": cannot write " + QuoteValue(path) + ": "
                    + std::strerror(errno));
    return f;
}

// Writes `text` and closes the file; false after reporting the error.
bool WriteAll(std::FILE *f, const std::string &text)
{
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (f == stdout ? std::fflush(f) == 0 : std::fclose(f) == 0) && ok;
    if (!ok)
        ReportError(std::string("writing the CSV failed: ") + std::strerror(errno));
    return ok;
}

void Discard(std::FILE *f, const std::string &path)
{
    if (f && f != stdout) {
        std::fclose(f);
        std::remove(path.c_str());
    }
}

int Identify(const SimOptions &o)
{
    std::FILE *out = OpenOutput("--output", o.output);
    if (!out)
        return 2;
    kavlon::StepIdentification id;
    std::string error;
    if (!RunStepTest(o, id, error)) {
        Discard(out, o.output);
        ReportError(error);
        return 2;
    }
    return WriteAll(out, kavlon::IdentificationCsv(id)) ? 0 : 1;
}

// The points one after the other: the page's core runs on one thread.
int Sweep(const SimOptions &o)
{
    std::FILE *out = nullptr;
    if (!o.sweepCsv.empty() && !(out = OpenOutput("--sweep-csv", o.sweepCsv)))
        return 2;
    const kavlon::SweepPlan &plan = *o.sweep;
    std::vector<kavlon::SweepCell> cells;
    cells.reserve(static_cast<std::size_t>(plan.Points()));
    for (std::int64_t p = 0; p < plan.Points(); ++p)
        cells.push_back(RunSweepPoint(o, plan.KrOf(p), plan.TnOf(p), plan.TvOf(p)));
    return !out || WriteAll(out, SweepCsv(plan, cells)) ? 0 : 1;
}

int Frequency(const SimOptions &o)
{
    std::FILE *bode = nullptr;
    if (!o.bode.empty() && !(bode = OpenOutput("--bode", o.bode)))
        return 2;
    std::FILE *out = o.margins ? OpenOutput("--output", o.output) : nullptr;
    if (o.margins && !out) {
        Discard(bode, o.bode);
        return 2;
    }
    kavlon::LoopSession session;
    const kavlon::LoopState &loop = RunUpTo(o, session).Loop();
    bool ok = !bode || WriteAll(bode, BodeCsvOf(loop, o.bodePoints));
    ok = (!out || WriteAll(out, MarginsCsvOf(loop))) && ok;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseArguments(args);
    if (const std::optional<int> status = AnswerWithoutRun(parsed))
        return *status;
    const SimOptions &o = parsed.options;
    if (const char *option = PictureOption(o)) {
        ReportError(std::string(option) + ": pictures need the desktop kavlon-sim");
        return 2;
    }
    if (o.identify)
        return Identify(o);
    if (o.sweep)
        return Sweep(o);
    if (WantsFrequency(o))
        return Frequency(o);

    std::FILE *metrics = nullptr;
    if (!o.metrics.empty() && !(metrics = OpenOutput("--metrics", o.metrics)))
        return 2;
    std::FILE *out = OpenOutput("--output", o.output);
    if (!out) {
        // Nothing is left behind when the arguments cannot be served.
        Discard(metrics, o.metrics);
        return 2;
    }
    const bool written = RunSimulation(o, out, nullptr, metrics);
    const bool closed = out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0;
    const bool metricsClosed = !metrics || std::fclose(metrics) == 0;
    if (!written || !closed || !metricsClosed) {
        ReportError(std::string("writing the CSV failed: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}
