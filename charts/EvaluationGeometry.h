#pragma once

#include "analysis/ReferenceCsv.h"
#include "analysis/RunRecorder.h"
#include "analysis/StepMetrics.h"
#include "charts/OCurve.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kavlon {

// Where the evaluation's overlays go on a live chart, free of any toolkit:
// the window's Evaluation and the browser page's core place cursors,
// reference runs and the tolerance band with these same functions.
//
// Ticks are numbered as the run recorder numbers them: the sample taken in
// the tick that TickCount then counts up to k is "tick k" (1, 2, ...).

// The sample window of the charts: the x trace's list (its count and window
// length stand for all nine), the plot's left edge, the pixels per sample
// and the tick of the newest sample (0 before the first tick of a run).
struct SampleWindow {
    const TCurve &list;
    int plotLeft{0};
    Real pxPerSample{1};
    std::int32_t newestTick{0};
};

// The tick of the oldest of `count` samples on charts whose newest sample is
// tick `newestTick` (0 or less for samples from before the run's start); as
// a 64-bit number, so that index arithmetic near the int range cannot
// overflow.
inline std::int64_t FirstTickShown(std::int32_t newestTick, int count)
{
    return static_cast<std::int64_t>(newestTick) - count + 1;
}

// The pixel column of `tick`, exactly where the traces put that sample
// (EntryX); empty when the tick is not in the window.
std::optional<int> TickColumn(const SampleWindow &window, std::int32_t tick);

// The tick whose sample column is nearest to `pixelX` (clamped to the
// samples shown; the older one on a tie); empty when the charts hold no
// sample.
std::optional<std::int32_t> NearestTick(const SampleWindow &window, int pixelX);

// The stored sample of `list` at `tick`, empty when hidden or not shown.
std::optional<Real> SampleAt(const TCurve &list, std::int32_t newestTick, std::int32_t tick);

// The visible window of x and y as a reference run, without the samples the
// charts hold from before this run's start.
ReferenceRun ReferenceOf(const TCurve &x, const TCurve &y, std::int32_t newestTick);

// The segment the figures show: the one that runs (open), else the last one
// completed in this run (never one of an earlier run); empty when none.
std::optional<StepSegment> ShownSegment(const RunRecorder &recorder, bool &open);

// The image row of a value on the chart, as its traces place it.
using RowOfValue = std::function<std::int32_t(Real)>;

// The reference's `values` (tick run.FirstTick at index 0) as polyline points
// (column, row) through the columns of their ticks, for the ticks now shown.
std::vector<std::pair<int, int>> ReferencePoints(const SampleWindow &window,
                                                 const ReferenceRun &run,
                                                 const std::vector<Real> &values,
                                                 const RowOfValue &rowOf);

// The tolerance band of the running segment on the plant chart: from the
// segment's start column (or the left edge once it scrolled out) to the right
// edge, at the rows of Target + Band and Target - Band.
struct BandLines {
    bool shown{false};
    int from{0};
    int upper{0};
    int lower{0};
};
BandLines BandOf(const SampleWindow &window, const RunRecorder &recorder, const RowOfValue &rowOf);

// The pixels of the lines the evaluation draws behind the traces (the
// reference and the band), `width` pixels wide, walked as the window draws
// them; keep(x, y) decides for each whether it is drawn (the window keeps
// those inside the plot where the chart shows its background).
class BehindTracePixels {
public:
    using Keep = std::function<void(int, int)>;
    BehindTracePixels(int width, Keep keep) : width_(width), keep_(std::move(keep)) {}

    // A polyline with a pen twice the width; with on > 0 dashed, `on` pixels
    // drawn and `off` left out along the path.
    void Polyline(const std::vector<std::pair<int, int>> &line, int on, int off);

    // Row `y` (and the rows below it up to the width) from x0 to x1; with
    // on > 0 dotted or dashed as for Polyline.
    void Row(int y, int x0, int x1, int on, int off);

private:
    bool Dash(int on, int off);
    void Segment(std::pair<int, int> a, std::pair<int, int> b, int on, int off);

    int width_;
    Keep keep_;
    int phase_{0};
};

// The overlays' colours (0xRRGGBB): the pale reference (light on white, dark
// and muted on any other background, grey for black and white) and the band.
std::uint32_t ReferenceColour(bool plant, bool onWhite, bool blackAndWhite);
std::uint32_t BandColour(bool onWhite, bool blackAndWhite);

} // namespace kavlon
