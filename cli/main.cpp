// kavlon-sim: the control loop without a window, for teachers, scripts and tests.
#include "cli/ErrorText.h"
#include "cli/SimCharts.h"
#include "cli/SimOptions.h"
#include "cli/SimRun.h"
#include "cli/TuningCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    using namespace kavlon::sim;
    // Skips the program name.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseArguments(args);
    // When the parse leaves an exit status, the program ends with it and runs nothing.
    if (const std::optional<int> status = AnswerWithoutRun(parsed))
        return *status;
    const SimOptions &o = parsed.options;

    // The first matching command decides; the plain run below follows only when none applies.
    if (o.identify)
        return RunIdentifyCommand(o);
    if (o.sweep)
        return RunSweepCommand(o);
    if (WantsFrequency(o))
        return RunFrequencyCommand(o);

    // The picture files are checked before anything is written.
    std::unique_ptr<ChartRecorder> charts;
    // The chart recorder is made before any file is opened, so a bad picture path ends with status
    // 2 before anything is written.
    if (WantsPictures(o)) {
        std::string error;
        charts = MakeChartRecorder(o, error);
        if (!charts) {
            ReportError(error);
            return 2;
        }
    }
    TickObserver *observer = charts.get();

    std::FILE *metrics = nullptr;
    if (!o.metrics.empty()) {
        // Binary mode, so line ends are written exactly as produced.
        metrics = std::fopen(o.metrics.c_str(), "wb");
        if (!metrics) {
            ReportError("--metrics: cannot write " + QuoteValue(o.metrics) + ": "
                        + std::strerror(errno));
            return 2;
        }
    }
    std::FILE *out = stdout;
    if (!o.output.empty()) {
        out = std::fopen(o.output.c_str(), "wb");
        if (!out) {
            ReportError("--output: cannot write " + QuoteValue(o.output) + ": "
                        + std::strerror(errno));
            if (metrics) {
                // Nothing is left behind when the arguments cannot be served.
                std::fclose(metrics);
                // Removes the metrics file this run just created, because the run will not take
                // place.
                std::remove(o.metrics.c_str());
            }
            return 2;
        }
    }
    const bool written = RunSimulation(o, out, observer, metrics);
    // Standard output is left open. Closing a file flushes its buffer, so a failed close counts as
    // failed writing.
    const bool closed = out == stdout || std::fclose(out) == 0;
    const bool metricsClosed = !metrics || std::fclose(metrics) == 0;
    if (!written || !closed || !metricsClosed) {
        ReportError(std::string("writing the CSV failed: ") + std::strerror(errno));
        return 1;
    }
    // The pictures are finished only after the CSV has been written successfully.
    if (charts) {
        std::string error;
        if (!charts->Finish(error)) {
            ReportError(error);
            return 1;
        }
    }
    return 0;
}
