// Engine ticks per second for each plant: ControllerStep then PlantStep, with
// the loop driven over its whole range by a set-point and disturbance pattern.
#include "engine/LoopState.h"
#include "engine/PlantTable.h"
#include "engine/Plants.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EngineTicks(benchmark::State &state)
{
    kavlon::LoopState s;
    s.PlantIndex = static_cast<std::uint8_t>(state.range(0));
    s.Tv = 2;
    // The custom plant as a PT3 with 28 s dead time and its compensation on:
    // every block it has in use.
    s.Custom.Tt = s.Custom.ModelTt = 28;
    kavlon::ResetLoopState(s, true, true, false);
    std::int64_t ticks = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // A step in w every 300 ticks keeps the loop moving.
            if ((ticks++ % 300) == 0)
                s.w = s.w > 400 ? 200 : 600;
            kavlon::SimulationStep(s);
        }
        benchmark::DoNotOptimize(s.x);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel(std::string(1, kavlon::PlantInfoOf(static_cast<int>(state.range(0)))->letter));
}

} // namespace

BENCHMARK(BM_EngineTicks)->DenseRange(0, kavlon::CustomPlantIndex);
BENCHMARK_MAIN();
