// The frequency view: the figures kavlon-sim --margins writes (margins and
// critical gain) for plant A's defaults, and the frequency dialog's work
// after an operator change (recompute and draw the Bode diagram and the
// Ortskurve at the dialog's default size), each for plants A and F (F's dead
// times make the longest phase walk). Runs on the offscreen platform.
#include "analysis/FrequencyResponse.h"
#include "app/FrequencyDialog.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace kavlon;

LoopState PlantLoop(int plant)
{
    LoopState s;
    s.PlantIndex = static_cast<std::uint8_t>(plant);
    return s;
}

void BM_MarginsFigures(benchmark::State &state)
{
    const LoopState loop = PlantLoop(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FrequencyFiguresOf(loop));
}
BENCHMARK(BM_MarginsFigures)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// Kr goes up and down one step: every change is one that computes.
void BM_DialogAfterChange(benchmark::State &state)
{
    FrequencyDialog dialog(nullptr, {});
    dialog.show();
    // The picture at its default size, whatever the offscreen screen allows.
    for (int i = 0; i < 3 && dialog.Plot()->size() != dialog.Plot()->sizeHint(); ++i) {
        dialog.resize(dialog.size() + dialog.Plot()->sizeHint() - dialog.Plot()->size());
        QCoreApplication::processEvents();
    }
    LoopState loop = PlantLoop(static_cast<int>(state.range(0)));
    dialog.Show(loop);
    bool up = true;
    for (auto _ : state) {
        loop.Kr += up ? 0.1L : -0.1L;
        up = !up;
        if (!dialog.Show(loop))
            state.SkipWithError("the change did not compute");
    }
    const QSize size = dialog.Plot()->size();
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}
BENCHMARK(BM_DialogAfterChange)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
