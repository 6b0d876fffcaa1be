/*
 * Turns LO:HI:STEP texts into axes counted in whole grid steps, maps a flat point index onto one
 * Kr, Tn and Tv, and runs every point on worker threads that take batches from one shared counter.
 * It then reduces the cells to a best point per Tv layer, or to CSV rows. Axis values are always
 * rebuilt from integer step counts, so a point's value does not depend on when or where it was
 * run. RunSweep writes each result into the slot of its index, so BestPoint and SweepCsv read the
 * vector in point order.
 */
#include "analysis/ParameterSweep.h"

#include "engine/RealText.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kavlon {

Real SweepAxis::At(std::int32_t i) const
{
    // The product is taken in 64 bits before the cast: loSteps 5, stepSteps 3 and i 2 give 11
    // steps, returned as 1.1 on a tenths grid or 11 on a whole grid.
    const Real steps = static_cast<Real>(loSteps + static_cast<std::int64_t>(i) * stepSteps);
    return tenths ? steps / 10 : steps;
}

namespace {

// A value on the grid (tenths or whole numbers) as a whole number of grid
// steps; false when it is not a number or lies off the grid.
bool GridSteps(const std::string &text, bool tenths, std::int64_t &steps)
{
    if (text.empty())
        return false;
    Real v = 0;
    const char *first = text.data();
    const char *last = first + text.size();
    // Fixed format only, so exponents such as 1e3 are refused. The 1e9 bound keeps the scaled
    // value well inside int64 for the cast below.
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != last || !std::isfinite(v) || std::fabs(v) > 1e9L)
        return false;
    const Real scaled = tenths ? v * 10 : v;
    // On tenths, 0.3 scales to almost exactly 3 and passes; 0.35 scales to 3.5, lies 0.5 off its
    // rounding and fails.
    const Real whole = std::nearbyint(scaled);
    // Typed tenths such as 0.3 are not exact in binary: allow for that.
    if (std::fabs(scaled - whole) > 1e-9L)
        return false;
    steps = static_cast<std::int64_t>(whole);
    return true;
}

} // namespace

std::string ParseSweepAxis(const std::string &text, SpinValue which, SweepAxis &axis)
{
    const SpinRange r = RangeOf(which);
    const std::string grid = r.tenths ? "tenths" : "whole numbers";
    const auto c1 = text.find(':');
    // Exactly two colons are needed: c2 stays npos when the first colon is missing, and a third
    // colon after c2 is refused.
    const auto c2 = c1 == std::string::npos ? c1 : text.find(':', c1 + 1);
    if (c2 == std::string::npos || text.find(':', c2 + 1) != std::string::npos)
        return "is not LO:HI:STEP";
    std::int64_t lo = 0, hi = 0, step = 0;
    if (!GridSteps(text.substr(0, c1), r.tenths, lo)
        || !GridSteps(text.substr(c1 + 1, c2 - c1 - 1), r.tenths, hi)
        || !GridSteps(text.substr(c2 + 1), r.tenths, step))
        return "LO, HI and STEP must be numbers in " + grid;
    const std::int64_t scale = r.tenths ? 10 : 1;
    // The spin range's bounds in grid steps, so all the range checks are exact integer
    // comparisons.
    const auto loLimit = static_cast<std::int64_t>(r.lo) * scale;
    const auto hiLimit = static_cast<std::int64_t>(r.hi) * scale;
    if (lo < loLimit || hi > hiLimit || lo > hi)
        return "needs LO <= HI within the value's range";
    if (step <= 0)
        return "STEP must be above 0";
    // Written only after every check passed, so a failed parse leaves axis unchanged.
    axis.loSteps = lo;
    axis.stepSteps = step;
    // HI need not lie on LO's grid: 1:2:0.3 on tenths is 10, 20 and 3 steps, giving (20-10)/3+1 =
    // 4 points, the last 1.9.
    axis.count = static_cast<std::int32_t>((hi - lo) / step + 1);
    axis.tenths = r.tenths;
    return {};
}

std::int64_t SweepPlan::Points() const
{
    return static_cast<std::int64_t>(kr.count) * tn.count * TvCount();
}

// Kr varies fastest: with kr.count 3 and tn.count 4, point 17 is Kr index 17%3 = 2, Tn index
// 17/3%4 = 1 and Tv index 17/3/4 = 1.
Real SweepPlan::KrOf(std::int64_t point) const
{
    return kr.At(static_cast<std::int32_t>(point % kr.count));
}

Real SweepPlan::TnOf(std::int64_t point) const
{
    return tn.At(static_cast<std::int32_t>(point / kr.count % tn.count));
}

Real SweepPlan::TvOf(std::int64_t point) const
{
    if (!tv)
        return fixedTv;
    return tv->At(static_cast<std::int32_t>(point / kr.count / tn.count));
}

std::optional<Real> MetricOf(const SweepCell &cell, SweepMetric metric)
{
    if (!cell)
        return std::nullopt;
    switch (metric) {
    case SweepMetric::IAE: return cell->IAE;
    case SweepMetric::Overshoot: return cell->Overshoot;
    case SweepMetric::Settling: return cell->Settling;
    }
    return std::nullopt;
}

bool CellSettled(const SweepCell &cell)
{
    if (!cell || !cell->Settling)
        return false;
    // 10 * settling <= 9 * length: exact in whole seconds, no 0.9 to round.
    const Real length = static_cast<Real>(cell->End) - static_cast<Real>(cell->Start);
    return 10 * *cell->Settling <= 9 * length;
}

std::int64_t BestPoint(const SweepPlan &plan, const std::vector<SweepCell> &cells,
                       SweepMetric metric, std::int32_t tvIndex)
{
    // The cells of Tv layer tvIndex form one contiguous range of kr.count * tn.count points,
    // starting at layer * tvIndex.
    const std::int64_t layer = static_cast<std::int64_t>(plan.kr.count) * plan.tn.count;
    const std::int64_t first = layer * tvIndex;
    std::int64_t best = -1;
    Real bestValue = 0;
    Real bestIae = 0;
    // Also bounded by cells.size(), so a shorter vector is only read as far as it goes.
    for (std::int64_t p = first; p < first + layer && p < static_cast<std::int64_t>(cells.size());
         ++p) {
        const SweepCell &cell = cells[static_cast<std::size_t>(p)];
        const std::optional<Real> v = MetricOf(cell, metric);
        if (!CellSettled(cell) || !v)
            continue;
        // A missing IAE counts as 0 in the tie-break.
        const Real iae = cell->IAE.value_or(0);
        // Strict comparisons keep the earlier point on a full tie; bestValue and bestIae are only
        // compared once best is set.
        if (best < 0 || *v < bestValue || (*v == bestValue && iae < bestIae)) {
            best = p;
            bestValue = *v;
            bestIae = iae;
        }
    }
    return best;
}

std::vector<SweepCell> RunSweep(const SweepPlan &plan, const SweepRunner &run, unsigned threads,
                                SweepControl *control,
                                const std::function<void(std::int64_t)> &progress)
{
    const std::int64_t total = plan.Points();
    std::vector<SweepCell> cells(static_cast<std::size_t>(total));
    SweepControl own;
    // Without a caller's control a local one serves, so the workers need no null checks; done is
    // reset so progress counts only this sweep.
    SweepControl &ctl = control ? *control : own;
    ctl.done = 0;

    // Points are handed out in small batches from one counter; each result
    // goes to its point's own place.
    constexpr std::int64_t Batch = 16;
    std::atomic<std::int64_t> next{0};
    std::mutex m;
    std::condition_variable finished;
    // Workers still running, guarded by m; the last one to leave wakes the waiting caller.
    unsigned running = std::max(1u, threads);
    auto work = [&] {
        for (;;) {
            // Each worker claims the next 16 indices; the counter may run past total, which only
            // ends the loop. Cancel is checked before each batch, so a batch already begun is
            // finished.
            const std::int64_t begin = next.fetch_add(Batch);
            if (begin >= total || ctl.cancel.load(std::memory_order_relaxed))
                break;
            const std::int64_t end = std::min(total, begin + Batch);
            for (std::int64_t p = begin; p < end; ++p)
                cells[static_cast<std::size_t>(p)] = run(plan.KrOf(p), plan.TnOf(p), plan.TvOf(p));
            ctl.done.fetch_add(end - begin);
        }
        std::lock_guard lock(m);
        if (--running == 0)
            finished.notify_all();
    };

    std::vector<std::thread> workers;
    const unsigned count = std::max(1u, threads);
    workers.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        workers.emplace_back(work);
    {
        std::unique_lock lock(m);
        while (running > 0) {
            // Wakes at least every 100 ms so progress is reported while workers run; the loop
            // tests running again after every wakeup.
            finished.wait_for(lock, std::chrono::milliseconds(100));
            if (progress) {
                // The lock is released around the callback, so a finishing worker is not held up
                // by it.
                lock.unlock();
                progress(ctl.done.load());
                lock.lock();
            }
        }
    }
    for (std::thread &t : workers)
        t.join();
    if (progress)
        progress(ctl.done.load());
    return cells;
}

SweepCell RunFromRest(const LoopState &start, Real kr, Real tn, Real tv, std::int32_t ticks,
                      Real bandPercent)
{
    LoopState s = start;
    s.Kr = kr;
    s.Tn = tn;
    s.Tv = tv;
    // The between callback does nothing: no operator change acts during the run.
    return FirstSegmentOfRun(s, ticks, bandPercent, [](LoopState &, std::int32_t, auto &&) {});
}

std::string SweepCsv(const SweepPlan &plan, const std::vector<SweepCell> &cells)
{
    std::string out = SweepCsvHeader();
    for (std::size_t p = 0; p < cells.size(); ++p)
        out += SweepCsvRow(plan, static_cast<std::int64_t>(p), cells[p]);
    return out;
}

std::string SweepCsvHeader() { return "kr,tn,tv,rise,settling,overshoot,emax,steady_error,iae\n"; }

std::string SweepCsvRow(const SweepPlan &plan, std::int64_t point, const SweepCell &cell)
{
    std::string line;
    char text[RealTextCapacity];
    for (Real v : {plan.KrOf(point), plan.TnOf(point), plan.TvOf(point)}) {
        line.append(text, WriteRealText(text, v));
        line.push_back(',');
    }
    // A cell without a segment still gets a row: the three parameters, then empty figure fields.
    if (cell)
        line += MetricsCsvFigures(*cell);
    else
        line += ",,,,,";
    line.push_back('\n');
    return line;
}

} // namespace kavlon
