// The tuning map's worker core: the engine and the sweep alone, without the
// page's bindings, so that every worker loads a small module. The worker
// writes the job's bytes into SweepJobBytes, runs a range of points and
// reads their cells back from the returned address.
#include "web/core/SweepJob.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

namespace {

kavlon::SweepJob job;
std::vector<kavlon::SweepCell> cells;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t *SweepJobBytes()
{
    return reinterpret_cast<std::uint8_t *>(&job);
}
EMSCRIPTEN_KEEPALIVE int SweepJobSize() { return static_cast<int>(sizeof job); }
EMSCRIPTEN_KEEPALIVE int SweepCellSize() { return static_cast<int>(sizeof(kavlon::SweepCell)); }

// Runs points [begin, end) and returns their cells, in point order.
EMSCRIPTEN_KEEPALIVE std::uint8_t *SweepRun(int begin, int end)
{
    cells.assign(static_cast<std::size_t>(end > begin ? end - begin : 0), std::nullopt);
    for (int p = begin; p < end; ++p)
        cells[static_cast<std::size_t>(p - begin)] = kavlon::RunJobPoint(job, p);
    return reinterpret_cast<std::uint8_t *>(cells.data());
}

} // extern "C"
