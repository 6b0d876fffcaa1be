/*
 * Carries out kavlon-sim's analysis commands: the step test, the frequency response with its
 * margins, and the sweep. Each command first opens its output files as QSaveFiles, so a bad path
 * ends with status 2 before any computation. It then runs the analysis, writes each result and
 * commits it. A failed write or commit is reported and yields status 1, while the remaining
 * outputs are still attempted. Without a file, CSV goes to standard output, where both the write
 * and the flush are checked.
 */
#include "cli/TuningCommands.h"

#include "analysis/TuningCsv.h"
#include "charts/FrequencyPlot.h"
#include "charts/TuningMap.h"
#include "cli/ErrorText.h"
#include "cli/SimCharts.h"
#include "cli/SimTuning.h"

#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace kavlon::sim {

namespace {

// A file written whole at the end or not at all, opened before the work so a
// wrong name is reported before anything runs.
bool OpenOutput(std::unique_ptr<QSaveFile> &file, const char *option, const std::string &path)
{
    // An empty path means the output is not wanted; `file` stays null, and callers test it.
    if (path.empty())
        return true;
    file = std::make_unique<QSaveFile>(QString::fromStdString(path));
    if (!file->open(QIODevice::WriteOnly)) {
        ReportError(std::string(option) + ": cannot write " + QuoteValue(path) + ": "
                    + file->errorString().toStdString());
        return false;
    }
    return true;
}

// QSaveFile writes to a temporary file and only replaces the target on a successful commit, so a
// failed run leaves any earlier file untouched.
bool Commit(QSaveFile &file, const char *option, const std::string &path)
{
    if (file.commit())
        return true;
    ReportError(std::string(option) + ": writing " + QuoteValue(path)
                + " failed: " + file.errorString().toStdString());
    return false;
}

} // namespace

int RunIdentifyCommand(const SimOptions &o)
{
    std::unique_ptr<QSaveFile> file;
    // Status 2 is for arguments or files that cannot be served, 1 for failed writing, and 0 for
    // success.
    if (!OpenOutput(file, "--output", o.output))
        return 2;
    StepIdentification id;
    std::string error;
    if (!RunStepTest(o, id, error)) {
        ReportError(error);
        return 2;
    }
    const std::string csv = IdentificationCsv(id);
    if (file) {
        // The write's result is not tested here; QSaveFile remembers write errors and makes the
        // commit fail.
        file->write(csv.data(), static_cast<qint64>(csv.size()));
        return Commit(*file, "--output", o.output) ? 0 : 1;
    }
    // Checks both the byte count and the flush, so a full disk or a closed pipe is noticed; errno
    // comes from the failing call.
    if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() || std::fflush(stdout) != 0) {
        ReportError(std::string("writing the CSV failed: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}

int RunFrequencyCommand(const SimOptions &o)
{
    std::unique_ptr<QSaveFile> bodeFile, pngFile, marginsFile;
    // Set up before any file is opened and before any picture is drawn.
    if (!o.bodePng.empty())
        EnsureGuiApplication();
    // On the first failure the files already opened are dropped uncommitted, and their temporaries
    // are discarded.
    if (!OpenOutput(bodeFile, "--bode", o.bode) || !OpenOutput(pngFile, "--bode-png", o.bodePng)
        || !OpenOutput(marginsFile, "--output", o.output))
        return 2;
    LoopSession session;
    const LoopState &loop = RunUpTo(o, session).Loop();
    bool ok = true;
    if (bodeFile) {
        const std::string csv = BodeCsvOf(loop, o.bodePoints);
        bodeFile->write(csv.data(), static_cast<qint64>(csv.size()));
        // The `&& ok` comes after Commit, so every output is committed even when an earlier one
        // failed.
        ok = Commit(*bodeFile, "--bode", o.bode) && ok;
    }
    if (pngFile) {
        const QImage picture =
            DrawFrequencyPlot(FrequencyPlotDataOf(OpenLoop(loop)), FrequencyPlotView{});
        // Writes through the QSaveFile device. When saving fails, the commit is skipped and the
        // destructor discards the partial file.
        if (!picture.save(pngFile.get(), "PNG")) {
            ReportError("--bode-png: writing " + QuoteValue(o.bodePng) + " failed");
            ok = false;
        } else {
            ok = Commit(*pngFile, "--bode-png", o.bodePng) && ok;
        }
    }
    if (o.margins) {
        const std::string csv = MarginsCsvOf(loop);
        // marginsFile exists only when --output was given; otherwise the margins go to standard
        // output.
        if (marginsFile) {
            marginsFile->write(csv.data(), static_cast<qint64>(csv.size()));
            ok = Commit(*marginsFile, "--output", o.output) && ok;
        } else if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size()
                   || std::fflush(stdout) != 0) {
            ReportError(std::string("writing the CSV failed: ") + std::strerror(errno));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

int RunSweepCommand(const SimOptions &o)
{
    std::unique_ptr<QSaveFile> csvFile, pngFile;
    if (!o.sweepPng.empty())
        EnsureGuiApplication();
    if (!OpenOutput(csvFile, "--sweep-csv", o.sweepCsv)
        || !OpenOutput(pngFile, "--sweep-png", o.sweepPng))
        return 2;

    const SweepPlan &plan = *o.sweep;
    const std::int64_t total = plan.Points();
    // Progress is shown only on a terminal, so redirected standard error does not fill with
    // carriage-return lines.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    // The "\r" rewrites the same line each time, for example "sweep 12 of 400 points".
    auto progress = [&](std::int64_t done) {
        std::fprintf(stderr, "\rkavlon-sim: sweep %lld of %lld points",
                     static_cast<long long>(done), static_cast<long long>(total));
        std::fflush(stderr);
    };
    const std::vector<SweepCell> cells =
        RunSweepOf(o, static_cast<unsigned>(o.threads),
                   terminal ? std::function<void(std::int64_t)>(progress)
                            : std::function<void(std::int64_t)>());
    // Ends the progress line so later messages start on a fresh line.
    if (terminal)
        std::fputs("\n", stderr);

    bool ok = true;
    if (csvFile) {
        const std::string csv = SweepCsv(plan, cells);
        csvFile->write(csv.data(), static_cast<qint64>(csv.size()));
        ok = Commit(*csvFile, "--sweep-csv", o.sweepCsv) && ok;
    }
    if (pngFile) {
        const QImage map = DrawTuningMap(plan, cells, o.sweepMetric, TuningMapView{});
        if (!map.save(pngFile.get(), "PNG")) {
            ReportError("--sweep-png: writing " + QuoteValue(o.sweepPng) + " failed");
            ok = false;
        } else {
            ok = Commit(*pngFile, "--sweep-png", o.sweepPng) && ok;
        }
    }
    return ok ? 0 : 1;
}

} // namespace kavlon::sim
