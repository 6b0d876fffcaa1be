/*
 * Maps tick numbers to the pixel columns of the live charts' sample window and back, and builds
 * the overlays' geometry from it. Every tick-to-index step goes through FirstTickShown, so index 0
 * of the x trace's list is its oldest sample and index Count - 1 is newestTick. ReferencePoints
 * and BandOf take columns from TickColumn and rows from a caller's RowOfValue, so they need no
 * toolkit. ShownSegment picks the segment for the figures from a run recorder. BehindTracePixels
 * carries a dash phase along a walked line and hands each pixel to the caller's keep function.
 */
#include "charts/EvaluationGeometry.h"

#include "charts/LineWalk.h"

#include <algorithm>
#include <cstdlib>

namespace kavlon {

namespace {

int ColumnOfIndex(const SampleWindow &w, int index)
{
    // EntryX gets the window length and the count, so the column is exactly where the trace drew
    // that index.
    return EntryX(w.plotLeft, w.pxPerSample, w.list.WindowLength(), w.list.Count(), index);
}

} // namespace

std::optional<int> TickColumn(const SampleWindow &window, std::int32_t tick)
{
    const int count = window.list.Count();
    // With newestTick 100 and 50 samples the first tick shown is 51, so tick 60 is index 9; 64-bit
    // keeps the subtraction from overflowing.
    const std::int64_t index = tick - FirstTickShown(window.newestTick, count);
    if (index < 0 || index >= count)
        return std::nullopt;
    return ColumnOfIndex(window, static_cast<int>(index));
}

std::optional<std::int32_t> NearestTick(const SampleWindow &window, int pixelX)
{
    const int count = window.list.Count();
    if (count == 0)
        return std::nullopt;
    const auto column = [&](int index) { return ColumnOfIndex(window, index); };
    // The columns never decrease with the index: the first at or right of
    // pixelX, or the one left of it, is the nearest.
    int lo = 0;
    int hi = count - 1;
    // Binary search for the first index whose column is at or right of pixelX; when every column
    // lies left of it, lo stops at count - 1, which clamps to the newest sample.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (column(mid) < pixelX)
            lo = mid + 1;
        else
            hi = mid;
    }
    int index = lo;
    // The <= takes the left neighbour on a tie: with columns 10 and 14 and pixelX 12, both
    // distances are 2 and the older index wins.
    if (index > 0 && pixelX - column(index - 1) <= column(index) - pixelX)
        index = index - 1;
    // The leftmost sample of that column, so that a tie takes the older one.
    while (index > 0 && column(index - 1) == column(index))
        --index;
    // Turns the index back into a tick; the window's first tick plus index 9 gives 60 in the
    // example above.
    return static_cast<std::int32_t>(FirstTickShown(window.newestTick, count) + index);
}

std::optional<Real> SampleAt(const TCurve &list, std::int32_t newestTick, std::int32_t tick)
{
    const std::int64_t index = tick - FirstTickShown(newestTick, list.Count());
    if (index < 0 || index >= list.Count())
        return std::nullopt;
    const TCurvePoint &p = list[static_cast<int>(index)];
    // A hidden point counts as no sample, just like a tick outside the window.
    if (p.Hidden)
        return std::nullopt;
    return p.Value;
}

ReferenceRun ReferenceOf(const TCurve &x, const TCurve &y, std::int32_t newestTick)
{
    ReferenceRun run;
    const std::int64_t first = FirstTickShown(newestTick, x.Count());
    // FirstTick is at least 1: with newestTick 20 and 50 samples the first shown is -29, so the
    // loop skips 30 entries and X[0] holds tick 1.
    run.FirstTick = static_cast<std::int32_t>(std::max<std::int64_t>(first, 1));
    for (int i = 0; i < x.Count(); ++i) {
        if (first + i < 1)
            continue; // samples the charts hold from before this run's start
        // x and y are read at the same index, so y must hold at least as many samples as x.
        run.X.push_back(x[i].Value);
        run.Y.push_back(y[i].Value);
    }
    return run;
}

std::optional<StepSegment> ShownSegment(const RunRecorder &recorder, bool &open)
{
    // A running segment always wins over completed ones and is reported as open.
    if (std::optional<StepSegment> current = recorder.Current()) {
        open = true;
        return current;
    }
    open = false;
    // A segment of an earlier run (before a reset or another experiment) is
    // no figure of this one.
    if (recorder.Completed().empty() || recorder.Completed().back().Run != recorder.CurrentRun())
        return std::nullopt;
    return recorder.Completed().back();
}

std::vector<std::pair<int, int>> ReferencePoints(const SampleWindow &window,
                                                 const ReferenceRun &run,
                                                 const std::vector<Real> &values,
                                                 const RowOfValue &rowOf)
{
    std::vector<std::pair<int, int>> line;
    const int count = window.list.Count();
    if (count == 0 || values.empty())
        return line;
    // The drawn ticks are where the window and the reference overlap: window 51..100 and a
    // reference from tick 80 with 40 values give 80..100.
    const std::int64_t lo =
        std::max<std::int64_t>(FirstTickShown(window.newestTick, count), run.FirstTick);
    const std::int64_t hi = std::min<std::int64_t>(
        window.newestTick,
        static_cast<std::int64_t>(run.FirstTick) + static_cast<std::int64_t>(values.size()) - 1);
    for (std::int64_t tick = lo; tick <= hi; ++tick) {
        const std::optional<int> x = TickColumn(window, static_cast<std::int32_t>(tick));
        if (!x)
            continue;
        // Index 0 of values is run.FirstTick, so tick 85 reads values[5] when FirstTick is 80.
        line.emplace_back(*x, rowOf(values[static_cast<std::size_t>(tick - run.FirstTick)]));
    }
    return line;
}

BandLines BandOf(const SampleWindow &window, const RunRecorder &recorder, const RowOfValue &rowOf)
{
    BandLines band;
    // Only a running segment has a band; once it completes the band disappears.
    const std::optional<StepSegment> segment = recorder.Current();
    if (!segment)
        return band;
    const std::int64_t firstShown = FirstTickShown(window.newestTick, window.list.Count());
    // A start that scrolled out (start 30, first shown 51) moves to the left edge; a start beyond
    // the newest tick moves to it.
    const std::int64_t from =
        std::clamp<std::int64_t>(segment->Start, firstShown, window.newestTick);
    const std::optional<int> column = TickColumn(window, static_cast<std::int32_t>(from));
    // No column means the window holds no sample, so no band is drawn.
    if (!column)
        return band;
    band.shown = true;
    band.from = *column;
    band.upper = rowOf(segment->Target + segment->Band);
    band.lower = rowOf(segment->Target - segment->Band);
    return band;
}

void BehindTracePixels::Polyline(const std::vector<std::pair<int, int>> &line, int on, int off)
{
    // The phase restarts for each polyline but runs on across its segments, so the dashes continue
    // through the vertices.
    phase_ = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        Segment(line[i - 1], line[i], on, off);
}

void BehindTracePixels::Row(int y, int x0, int x1, int on, int off)
{
    // Each of the width rows restarts the phase, so dots and dashes line up vertically.
    for (int row = y; row < y + width_; ++row) {
        phase_ = 0;
        for (int x = x0; x <= x1; ++x)
            if (Dash(on, off))
                keep_(x, row);
    }
}

bool BehindTracePixels::Dash(int on, int off)
{
    // on <= 0 means a solid line: every pixel is drawn and the phase stays untouched.
    if (on <= 0)
        return true;
    const bool drawn = phase_ < on;
    // With on 10 and off 2 the phase cycles through 12 values; 0 to 9 are drawn and 10 and 11 are
    // left out.
    phase_ = (phase_ + 1) % (on + off);
    return drawn;
}

void BehindTracePixels::Segment(std::pair<int, int> a, std::pair<int, int> b, int on, int off)
{
    // Both ends drawn, a tie stepping diagonally; the pen's further pixels
    // sit below a flat step and to the right of a steep one.
    const bool flat = std::abs(b.first - a.first) >= std::abs(b.second - a.second);
    WalkLine(a.first, a.second, b.first, b.second, LineEnd::Included, LineTies::Diagonal,
             [&](int x, int y, int, int) {
                 // Each drawn pixel of the path is widened to 2 * width pixels across the line's
                 // main direction.
                 if (Dash(on, off))
                     for (int k = 0; k < 2 * width_; ++k)
                         keep_(flat ? x : x + k, flat ? y + k : y);
             });
}

std::uint32_t ReferenceColour(bool plant, bool onWhite, bool blackAndWhite)
{
    // These colours are 0xRRGGBB, unlike the 0x00BBGGRR constants of ChartStyle.h; black and white
    // uses one grey for both charts.
    if (blackAndWhite)
        return 0x969696;
    if (onWhite)
        return plant ? 0xFFB0B0 : 0xB0C4FF;
    return plant ? 0x702C2C : 0x2C3878;
}

std::uint32_t BandColour(bool onWhite, bool blackAndWhite)
{
    if (blackAndWhite)
        return 0x606060;
    // The band has no per-chart variant, since only the plant chart shows it.
    return onWhite ? 0x009600 : 0x00B000;
}

} // namespace kavlon
