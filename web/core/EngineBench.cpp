// Engine ticks per second in WebAssembly, the same loop as bench/bench_engine
// (ControllerStep then PlantStep, a step in w every 300 ticks), for README's
// figures beside the native ones. Run by hand: node build/web/web/kavlon-engine-bench.js
#include "engine/LoopState.h"
#include "engine/Plants.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

int main()
{
    constexpr std::int64_t Ticks = 5'000'000;
    for (int plant = 0; plant < 7; ++plant) {
        kavlon::LoopState s;
        s.PlantIndex = static_cast<std::uint8_t>(plant);
        s.Tv = 2;
        kavlon::ResetLoopState(s, true, true, false);
        const auto t0 = std::chrono::steady_clock::now();
        for (std::int64_t i = 0; i < Ticks; ++i) {
            if (i % 300 == 0)
                s.w = s.w > 400 ? 200 : 600;
            kavlon::SimulationStep(s);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        std::printf("plant %c: %.2f M ticks/s (x = %.3Lf)\n", 'A' + plant,
                    static_cast<double>(Ticks) / took.count() / 1e6, s.x);
    }
    return 0;
}
