/*
 * Draws the controller and plant charts onto two canvases, one sample per loop tick: regler_ holds
 * the controller chart and strecke_ the plant chart. The setters only store the axis length, image
 * size and pixel ratio. ResetCharts takes these over, draws the frame and legend, keeps that image
 * as each canvas's backdrop and rebuilds the nine lists. Record then erases the traces by drawing
 * them again, appends a sample, draws them, and adds a scale entry. UnscaledCopy rebuilds the same
 * charts at one pixel per point.
 */
#include "charts/LiveCharts.h"

#include "charts/TraceDrawing.h"
#include "engine/LoopTick.h"

#include <algorithm>
#include <cmath>

namespace kavlon {

namespace {

// The chart each trace is drawn on, by CurveIndex.
constexpr std::array<int, CurveCount> TraceChart{ControllerChart, ControllerChart, ControllerChart,
                                                 PlantChart,      PlantChart,      ControllerChart,
                                                 PlantChart};

// Yp, Yi, Yd and Y go on the controller chart; W, X and Z go on the plant chart.
constexpr int ChartOf(CurveIndex curve) { return TraceChart[static_cast<std::size_t>(curve)]; }

} // namespace

LiveCharts::LiveCharts() : traceColors_(TraceColorsFor(White))
{
    CreateCurves(lists_, activeLength_);
    CreateScales(lists_, activeLength_, LoopState{});
    NewChartBitmap(regler_, 0, 0, backColor_);
    NewChartBitmap(strecke_, 0, 0, backColor_);
}

// A length outside MinTimeAxisLength..MaxTimeAxisLength is ignored. A valid one takes effect only
// at the next ResetCharts, as do the image size and the ratio.
void LiveCharts::SetTimeAxisLength(int n)
{
    if (n >= MinTimeAxisLength && n <= MaxTimeAxisLength)
        timeAxisLength_ = n;
}

// Fore and trace colours follow the normalised colour, not the raw bgr. The frame already drawn
// keeps its colours until ResetCharts.
void LiveCharts::SetBackColor(std::uint32_t bgr)
{
    backColor_ = NormalisedBackColor(bgr);
    foreColor_ = ForeColorFor(backColor_);
    traceColors_ = TraceColorsFor(backColor_);
}

void LiveCharts::SetImageSize(int width, int height)
{
    imageWidth_ = width < 0 ? 0 : width;
    imageHeight_ = height < 0 ? 0 : height;
}

void LiveCharts::SetPixelRatio(double ratio) { pixelRatio_ = ratio; }

int LiveCharts::PixelsFor(int points, double ratio)
{
    // Up, so that a view of `points` is covered whole; the slack keeps a
    // product such as 11.000000000000002 from gaining a pixel.
    const double pixels = std::ceil(static_cast<double>(points) * ratio - 1e-6);
    // Example: 7 points at ratio 1.25 give 8.75, so 9 pixels.
    return static_cast<int>(std::clamp(pixels, 0.0, 1.0e6));
}

void LiveCharts::ResetCharts(const LoopState &s)
{
    activeLength_ = timeAxisLength_;
    activeWidth_ = imageWidth_;
    activeHeight_ = imageHeight_;
    for (ChartCanvas *canvas : {&regler_, &strecke_}) {
        canvas->SetPixelRatio(pixelRatio_);
        NewChartBitmap(*canvas, PixelsFor(imageWidth_, canvas->PixelRatio()),
                       PixelsFor(imageHeight_, canvas->PixelRatio()), backColor_);
    }
    for (auto [canvas, chart] :
         {std::pair{&regler_, ControllerChart}, std::pair{&strecke_, PlantChart}}) {
        // Both images have one size, so both frames give the same geometry
        // (apart from each chart's own zero line).
        const ChartValueSpan range = ChartValueRange(chart);
        DrawChartFrame(*canvas, geometry_, chart, foreColor_, backColor_, range.lo, range.hi,
                       activeLength_);
        DrawLegend(*canvas, geometry_, chart, traceColors_);
        // Erased scale labels give back this frame, grid lines included.
        canvas->SetBackdrop(canvas->Image().copy());
        // NotXor applied twice gives back the backdrop, so DrawAllCurves called a second time
        // erases the traces it drew.
        canvas->SetPenMode(PenMode::NotXor);
        // The running scale's labels are placed by their left edge.
        canvas->SetTextAlign(TextAlign::Left);
    }
    FreeCurves(lists_);
    FreeScales(lists_);
    // The scales take their mode flags from s, so their first entry marks only the changes made
    // after this reset.
    CreateCurves(lists_, activeLength_);
    CreateScales(lists_, activeLength_, s);
    scalesErased_ = false;
}

void LiveCharts::DrawAllCurves()
{
    // Each list goes onto its chart's canvas, 2 pixels wide, in the colour at its own index.
    for (int list = 0; list < CurveCount; ++list) {
        const auto slot = static_cast<std::size_t>(list);
        ChartCanvas &canvas =
            ChartOf(static_cast<CurveIndex>(list)) == PlantChart ? strecke_ : regler_;
        DrawCurve(*lists_.Curves[slot], canvas, geometry_.PlotLeft, geometry_.PxPerSample, 2,
                  traceColors_[slot], PenStyle::Clear);
    }
}

void LiveCharts::DrawScales(bool erase)
{
    DrawScale(*lists_.ControllerScale, regler_, backColor_, geometry_.PlotLeft,
              geometry_.PxPerSample, false, erase);
    DrawScale(*lists_.PlantScale, strecke_, backColor_, geometry_.PlotLeft, geometry_.PxPerSample,
              false, erase);
}

void LiveCharts::SampleCurves(const LoopState &s)
{
    // All nine lists hold the same count, so a non-empty Yp means the last tick's traces are on
    // the chart and must be erased.
    if (!lists_.Curves[CurveYp]->Empty())
        DrawAllCurves();
    // The label boxes are wiped while no trace is on the chart: a box painted
    // over a trace would otherwise leave debris at the trace's next erase.
    if (!scalesErased_ && !lists_.ControllerScale->Empty()) {
        DrawScales(true);
        scalesErased_ = true;
    }
    const int h = geometry_.PlotHeight;
    const int b = geometry_.PlotBottom;
    SampleTraces(lists_, s, h, b, [](CurveIndex curve) {
        const ChartValueSpan range = ChartValueRange(ChartOf(curve));
        return std::pair<Real, Real>{static_cast<Real>(range.lo), static_cast<Real>(range.hi)};
    });
    DrawAllCurves();
}

void LiveCharts::Record(const LoopState &s)
{
    // Order matters: SampleCurves wipes the scale labels while no trace is drawn and sets
    // scalesErased_. AdvanceScales then adds its entry and draws the scales without erasing them
    // again.
    SampleCurves(s);
    AdvanceScales(s);
}

void ChartTick(LoopState &s, LiveCharts &charts)
{
    LoopTick(s, [&charts](const LoopState &t) { charts.Record(t); });
}

void LiveCharts::MarkNextTick(const std::string &text)
{
    // Empty text is ignored. Texts given before the next tick are joined by spaces on both scales:
    // "w=300" then "Kr=2" gives "w=300 Kr=2".
    if (text.empty())
        return;
    for (TRunningScale *scale : {lists_.ControllerScale.get(), lists_.PlantScale.get()}) {
        if (!scale)
            continue;
        if (!scale->PendingMark.empty())
            scale->PendingMark += ' ';
        scale->PendingMark += text;
    }
}

void LiveCharts::AdvanceScales(const LoopState &s)
{
    if (!scalesErased_ && !lists_.ControllerScale->Empty())
        DrawScales(true);
    scalesErased_ = false;
    // The tick count serves as the mark's seconds, and each scale's marks sit on its own chart's
    // zero line.
    AddScaleMark(*lists_.ControllerScale, s, s.TickCount, geometry_.ZeroLineOf(ControllerChart),
                 PixelRatio());
    AddScaleMark(*lists_.PlantScale, s, s.TickCount, geometry_.ZeroLineOf(PlantChart),
                 PixelRatio());
    DrawScales(false);
}

LiveCharts LiveCharts::UnscaledCopy() const
{
    // The copy takes the active settings, not the pending ones, so it matches what is drawn. Its
    // reset computes its own geometry at ratio 1.
    LiveCharts copy;
    copy.SetBackColor(backColor_);
    copy.SetTimeAxisLength(activeLength_);
    copy.SetImageSize(activeWidth_, activeHeight_);
    copy.SetPixelRatio(1);
    copy.ResetCharts(LoopState{});
    const ChartGeometry &g = copy.geometry_;
    for (int list = 0; list < CurveCount; ++list) {
        const TCurve &from = *lists_.Curves[static_cast<std::size_t>(list)];
        TCurve &to = *copy.lists_.Curves[static_cast<std::size_t>(list)];
        const ChartValueSpan range = ChartValueRange(ChartOf(static_cast<CurveIndex>(list)));
        for (int i = 0; i < from.Count(); ++i) {
            TCurvePoint &p = to.Append();
            // Values are copied as they are; only the row depends on the geometry, so it is
            // computed again for the copy's plot.
            p = from[i];
            // A point that holds no sample keeps the row of a new point.
            p.PixelY =
                p.Sampled ? ValueRow(p.Value, g.PlotHeight, range.hi, range.lo, g.PlotBottom) : 0;
        }
    }
    const std::pair<const TRunningScale *, TRunningScale *> scales[] = {
        {lists_.ControllerScale.get(), copy.lists_.ControllerScale.get()},
        {lists_.PlantScale.get(), copy.lists_.PlantScale.get()}};
    for (const auto &[from, to] : scales) {
        const int base =
            g.ZeroLineOf(from == lists_.PlantScale.get() ? PlantChart : ControllerChart);
        to->LastARWUOn = from->LastARWUOn;
        to->LastTotKOn = from->LastTotKOn;
        to->LastStrKOn = from->LastStrKOn;
        to->LastHandMode = from->LastHandMode;
        to->PendingMark = from->PendingMark;
        for (int i = 0; i < from->Count(); ++i) {
            TCurvePoint &e = to->Append();
            e = (*from)[i];
            // A visible entry gets its reach in pixels again from MarkReach, its length in points,
            // at ratio 1. Hidden entries keep their copied rows.
            if (!e.Hidden)
                SetMark(e, base, e.MarkReach, 1);
        }
    }
    return copy;
}

} // namespace kavlon
