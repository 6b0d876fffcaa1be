#pragma once

#include "analysis/ParameterSweep.h"
#include "engine/LoopState.h"

#include <cstdint>
#include <type_traits>

namespace kavlon {

// A tuning map as the page hands it to its workers: the loop from rest, the
// grid, the run length and the tolerance band. The page's core and the
// workers' core are built by the same compiler from the same headers, so
// the job and the cells travel between them as their bytes.
struct SweepJob {
    LoopState start;
    SweepPlan plan;
    Real bandPercent{2};
    std::int32_t ticks{0};
};
static_assert(std::is_trivially_copyable_v<SweepJob>);
static_assert(std::is_trivially_copyable_v<SweepCell>);

// One point of the job, by the code the window's map runs.
inline SweepCell RunJobPoint(const SweepJob &job, std::int64_t point)
{
    return RunFromRest(job.start, job.plan.KrOf(point), job.plan.TnOf(point), job.plan.TvOf(point),
                       job.ticks, job.bandPercent);
}

} // namespace kavlon
