/*
 * Lays out and paints the tuning map without any toolkit: one panel per Tv value stacked
 * downwards, each with a grid of cells coloured by a sweep metric, two axes, a colour bar and a
 * legend. Sweep points are numbered Tv first, then Tn, then Kr, so point (tv, tn, kr) is (tv ·
 * tnCount + tn) · krCount + kr. Paint and PointAt both rely on this order. PanelAt, CellAt and
 * AxisPixel give the geometry, and PointAt hit-tests with the same panel and plot boxes that Paint
 * draws in. All drawing goes through the abstract Painter, with numbers from a NumberWords.
 */
#include "charts/TuningMapLayout.h"

#include <algorithm>
#include <cmath>

namespace kavlon::tuning_map {

// Turns a choice list's index into a metric: 1 and 2 pick overshoot and settling time, and any
// other index, 0 or negative included, gives IAE.
SweepMetric MetricOfChoice(int index)
{
    switch (index) {
    case 1: return SweepMetric::Overshoot;
    case 2: return SweepMetric::Settling;
    default: return SweepMetric::IAE;
    }
}

std::string_view MetricTitle(SweepMetric metric)
{
    switch (metric) {
    case SweepMetric::IAE: return "IAE";
    case SweepMetric::Overshoot: return "Überschwingweite in %";
    case SweepMetric::Settling: return "Ausregelzeit in s";
    }
    // A metric value the switch does not name gives an empty title.
    return {};
}

std::string PanelTitle(SweepMetric metric, Real tv, const NumberWords &numbers)
{
    // Tv is written with one decimal in the caller's number style.
    return "Kennfeld: " + std::string(MetricTitle(metric)) + " bei Tv = " + numbers.Fixed(tv, 1)
           + " s";
}

SweepPlan WindowGrid()
{
    // Kr and Tn come from the window's fixed range strings; the Tv axis is not set here.
    SweepPlan plan;
    ParseSweepAxis(std::string(WindowKrRange), SpinValue::Kr, plan.kr);
    ParseSweepAxis(std::string(WindowTnRange), SpinValue::Tn, plan.tn);
    return plan;
}

Rgb ScaleColour(double t)
{
    // Five colour stops, spread evenly over 0 … 1.
    static constexpr std::array<std::array<int, 3>, 5> stops{
        {{20, 30, 140}, {0, 120, 230}, {40, 200, 170}, {250, 220, 40}, {200, 20, 20}}};
    // t is clamped and scaled to 0 … 4, and i is capped at 3 so that t = 1 uses the last pair with
    // f = 1 and returns the last stop exactly. E.g. t = 0.6 gives 2.4, i = 2, f = 0.4 and so (124,
    // 208, 118).
    t = std::clamp(t, 0.0, 1.0) * (stops.size() - 1);
    const auto i = std::min(static_cast<std::size_t>(t), stops.size() - 2);
    const double f = t - static_cast<double>(i);
    auto mix = [&](std::size_t c) {
        return static_cast<int>(std::lrint(stops[i][c] + f * (stops[i + 1][c] - stops[i][c])));
    };
    return {mix(0), mix(1), mix(2)};
}

Panel PanelAt(int width, int panelHeight, std::int32_t tvIndex)
{
    Panel p;
    // Panel tvIndex starts tvIndex panel heights down. Its plot is inset by the margins and kept
    // at least 1 point wide and high. The colour bar stands 24 points right of the plot, BarWidth
    // wide and two thirds of the plot's height.
    p.panel = {0, tvIndex * panelHeight, width, panelHeight};
    p.plot = {LeftMargin, p.panel.top + TopMargin, std::max(1, width - LeftMargin - RightMargin),
              std::max(1, panelHeight - TopMargin - BottomMargin)};
    p.colorBar = {p.plot.Right() + 24, p.plot.top, BarWidth, p.plot.height * 2 / 3};
    return p;
}

Box CellAt(const SweepPlan &plan, const Box &plot, std::int32_t krIndex, std::int32_t tnIndex)
{
    const auto edge = [](int from, int length, std::int32_t i, std::int32_t n) {
        // Edges come from length · i / n in 64 bits, so the product cannot overflow int, and
        // neighbouring cells share an edge with no gap or overlap. E.g. width 100 over three cells
        // gives edges 0, 33, 66, 100 and widths 33, 33, 34.
        return from + static_cast<int>(static_cast<std::int64_t>(length) * i / n);
    };
    const int left = edge(plot.left, plot.width, krIndex, plan.kr.count);
    const int right = edge(plot.left, plot.width, krIndex + 1, plan.kr.count);
    // Tn grows upwards: index 0 at the bottom.
    const int bottom = edge(plot.top, plot.height, plan.tn.count - tnIndex, plan.tn.count);
    // E.g. with four Tn values and a plot 100 high, index 0 spans top + 75 to top + 100, and index
    // 3 spans the top quarter.
    const int top = edge(plot.top, plot.height, plan.tn.count - tnIndex - 1, plan.tn.count);
    return {left, top, right - left, bottom - top};
}

std::optional<std::int64_t> PointAt(const SweepPlan &plan, int width, int panelHeight, int x, int y)
{
    // A non-positive panel height or a point above the picture is rejected before the division.
    if (panelHeight <= 0 || y < 0)
        return std::nullopt;
    // Integer division picks the panel; a y past the last panel gives a Tv index the plan does not
    // have, and so no point.
    const std::int32_t tv = y / panelHeight;
    if (tv >= plan.TvCount())
        return std::nullopt;
    const Box plot = PanelAt(width, panelHeight, tv).plot;
    // Positions on a panel's title, axes or bar lie outside its plot and give no point.
    if (!plot.Contains(x, y))
        return std::nullopt;
    // Offsets scale to cell indices in 64 bits. Tn counts from the plot's bottom because index 0
    // is drawn lowest. The clamps keep both indices within their axes' counts.
    const auto kr = static_cast<std::int32_t>(static_cast<std::int64_t>(x - plot.left)
                                              * plan.kr.count / plot.width);
    const auto fromBottom = static_cast<std::int32_t>(static_cast<std::int64_t>(plot.Bottom() - y)
                                                      * plan.tn.count / plot.height);
    const std::int32_t krIndex = std::clamp(kr, 0, plan.kr.count - 1);
    const std::int32_t tnIndex = std::clamp(fromBottom, 0, plan.tn.count - 1);
    return (static_cast<std::int64_t>(tv) * plan.tn.count + tnIndex) * plan.kr.count + krIndex;
}

double AxisPixel(const SweepAxis &axis, Real v, int from, int to, bool upwards)
{
    // Values map linearly onto fractional indices 0 … count - 1 and from there to cell centres.
    // E.g. from 0 to 100 with five values the cells are 20 wide, so Lo lands at 10 and Hi at 90. A
    // one-value axis puts every value at the centre.
    const double cell = double(to - from) / axis.count;
    double index = 0;
    if (axis.count > 1)
        index = static_cast<double>((v - axis.Lo()) / (axis.Hi() - axis.Lo())) * (axis.count - 1);
    // Clamped to half a cell beyond the first and last index, so values off the axis stop at the
    // plot's outer edges.
    index = std::clamp(index, -0.5, axis.count - 0.5);
    const double offset = (index + 0.5) * cell;
    // An upwards axis measures from `to`, so Tn grows towards the top.
    return upwards ? to - offset : from + offset;
}

std::vector<std::int64_t> AxisTicks(const SweepAxis &axis, int length, double minGap)
{
    // Ticks are chosen in whole step units, so round values stay exact; hi is the axis's last
    // value in those units.
    const std::int64_t lo = axis.loSteps;
    const std::int64_t hi = lo + static_cast<std::int64_t>(axis.count - 1) * axis.stepSteps;
    if (axis.count < 2)
        return {lo};
    // perUnit is the number of pixels one unit spans: a cell's length divided by the units per
    // step.
    const double perUnit = double(length) / axis.count / static_cast<double>(axis.stepSteps);
    const auto apart = [perUnit](std::int64_t units) {
        return static_cast<double>(units) * perUnit;
    };
    std::int64_t step = 1;
    // Tries steps 1, 2, 5, 10, 20, 50, … and keeps the first whose spacing reaches minGap, giving
    // up once the decade exceeds hi. E.g. length 200, count 11, stepSteps 1 and minGap 40 give
    // spacings of 18.2, 36.4 and 90.9 pixels, so the step is 5.
    for (std::int64_t decade = 1; apart(step) < minGap && decade <= hi; decade *= 10)
        for (const std::int64_t m : {1, 2, 5})
            if (apart(step) < minGap)
                step = m * decade;
    std::vector<std::int64_t> ticks;
    // firstRound is lo rounded up to a multiple of step. lo gets a tick of its own only when the
    // axis holds no round value or the first one is at least minGap away. In the example above, lo
    // 2 gives ticks 2, 5, 10, while lo 3 gives only 5 and 10.
    const std::int64_t firstRound = (lo + step - 1) / step * step;
    if (firstRound != lo && (firstRound > hi || apart(firstRound - lo) >= minGap))
        ticks.push_back(lo);
    for (std::int64_t v = firstRound; v <= hi; v += step)
        ticks.push_back(v);
    return ticks;
}

std::vector<Tick> TicksOf(const SweepPlan &plan, const Box &plot, bool krAxis, int lineHeight,
                          const NumberWords &numbers)
{
    const SweepAxis &axis = krAxis ? plan.kr : plan.tn;
    // Kr labels sit in boxes of their own width side by side; Tn labels are
    // one line high and read best a few lines apart.
    const double minGap = krAxis ? KrLabelWidth : 3.0 * lineHeight;
    std::vector<Tick> ticks;
    for (const std::int64_t units : AxisTicks(axis, krAxis ? plot.width : plot.height, minGap)) {
        // On a tenths axis the units are tenths; e.g. 35 units is 3.5.
        const Real v = axis.tenths ? static_cast<Real>(units) / 10 : static_cast<Real>(units);
        // Ticks use the same cell-centre mapping as the current-value cross in Paint, rounded to
        // whole points.
        const double at = krAxis ? AxisPixel(axis, v, plot.left, plot.Right() + 1, false)
                                 : AxisPixel(axis, v, plot.top, plot.Bottom() + 1, true);
        ticks.push_back({static_cast<int>(std::lrint(at)), numbers.General(v)});
    }
    return ticks;
}

namespace {

// The scale of one panel runs over its settled cells.
struct ScaleSpan {
    // Both stay empty when no settled cell in the panel has a value.
    std::optional<Real> lo, hi;
};

ScaleSpan SpanOf(const std::vector<SweepCell> &cells, SweepMetric metric, std::int64_t first,
                 std::int64_t layer)
{
    ScaleSpan s;
    // Scans the panel's points only as far as the cell vector reaches, so a sweep that has only
    // partly run is scaled over the cells it has.
    for (std::int64_t pt = first; pt < first + layer && pt < std::ssize(cells); ++pt) {
        const SweepCell &c = cells[static_cast<std::size_t>(pt)];
        const std::optional<Real> v = MetricOf(c, metric);
        // Unsettled cells and cells without the metric are left out, matching the cells Paint
        // hatches instead of colouring.
        if (!CellSettled(c) || !v)
            continue;
        s.lo = s.lo ? std::min(*s.lo, *v) : *v;
        s.hi = s.hi ? std::max(*s.hi, *v) : *v;
    }
    return s;
}

} // namespace

void Paint(const SweepPlan &plan, const std::vector<SweepCell> &cells, SweepMetric metric,
           const View &view, const NumberWords &numbers, Painter &p)
{
    const int line = p.LineHeight();
    // layer is the number of points in one Tv panel.
    const std::int64_t layer = static_cast<std::int64_t>(plan.kr.count) * plan.tn.count;
    static const SweepCell none;
    // Points past the end of cells read as one default-constructed SweepCell, so every grid
    // position is still painted.
    auto cellOf = [&](std::int64_t point) -> const SweepCell & {
        return point < std::ssize(cells) ? cells[static_cast<std::size_t>(point)] : none;
    };

    for (std::int32_t tv = 0; tv < plan.TvCount(); ++tv) {
        const Panel panel = PanelAt(view.width, view.panelHeight, tv);
        const Box &plot = panel.plot;
        const std::int64_t first = layer * tv;
        const ScaleSpan span = SpanOf(cells, metric, first, layer);
        // Only reached for cells that SpanOf counted, so lo and hi are set. E.g. lo 2, hi 6 and v
        // 5 give 0.75; a panel whose values are all equal maps to 0.
        auto fraction = [&](Real v) {
            return *span.hi > *span.lo ? static_cast<double>((v - *span.lo) / (*span.hi - *span.lo))
                                       : 0.0;
        };

        for (std::int32_t tn = 0; tn < plan.tn.count; ++tn) {
            for (std::int32_t kr = 0; kr < plan.kr.count; ++kr) {
                const std::int64_t pt = first + static_cast<std::int64_t>(tn) * plan.kr.count + kr;
                const SweepCell &c = cellOf(pt);
                const Box r = CellAt(plan, plot, kr, tn);
                const std::optional<Real> v = MetricOf(c, metric);
                // A falsy cell gets the NoSegment colour, a cell without a settled value gets the
                // hatch, and the rest get a colour from their place in the panel's span.
                if (!c)
                    p.Fill(r, NoSegment);
                else if (!CellSettled(c) || !v)
                    p.Hatched(r);
                else
                    p.Fill(r, ScaleColour(fraction(*v)));
            }
        }
        p.Frame(plot);

        // The best cell: a ring, white inside black so it shows on any colour.
        if (const std::int64_t best = BestPoint(plan, cells, metric, tv); best >= 0) {
            // BestPoint gives a sweep-wide index, negative when there is none. Its offset within
            // the panel splits into Kr (the remainder) and Tn (the quotient).
            const std::int64_t inLayer = best - first;
            const Box r = CellAt(plan, plot, static_cast<std::int32_t>(inLayer % plan.kr.count),
                                 static_cast<std::int32_t>(inLayer / plan.kr.count));
            // The radius is half the cell's smaller side plus 3, at least 6. The 2-wide white ring
            // drawn over the 4-wide black one leaves a black edge on each side.
            const int radius = std::max(6, std::min(r.width, r.height) / 2 + 3);
            p.Ring(r.CentreX(), r.CentreY(), radius, Black, 4);
            p.Ring(r.CentreX(), r.CentreY(), radius, White, 2);
        }
        // The operator's current Kr and Tn: a cross.
        if (view.currentKr && view.currentTn) {
            const int x = static_cast<int>(std::lrint(
                AxisPixel(plan.kr, *view.currentKr, plot.left, plot.Right() + 1, false)));
            const int y = static_cast<int>(
                std::lrint(AxisPixel(plan.tn, *view.currentTn, plot.top, plot.Bottom() + 1, true)));
            // White 5 wide under black 2 wide gives a black cross with a white border, reaching 9
            // points out from its centre in each direction.
            for (const auto &[colour, width] : {std::pair{White, 5}, std::pair{Black, 2}}) {
                p.Line(x - 9, y, x + 9, y, colour, width);
                p.Line(x, y - 9, x, y + 9, colour, width);
            }
        }

        // The title's Tv is looked up from the panel's first point index.
        p.Text({panel.panel.left, panel.panel.top + 6, view.width, 22}, Align::TopCentre,
               Font::Title, PanelTitle(metric, plan.TvOf(first), numbers));

        // Axes: tick labels at round values, as far apart as they need.
        for (const Tick &t : TicksOf(plan, plot, true, line, numbers)) {
            // Kr ticks hang 4 points below the plot, with labels centred in boxes KrLabelWidth
            // wide. Tn labels sit right-aligned in 44-point boxes that end 8 points left of the
            // plot, centred on their ticks.
            p.Line(t.at, plot.Bottom() + 1, t.at, plot.Bottom() + 5, Black, 1);
            p.Text({t.at - KrLabelWidth / 2, plot.Bottom() + 6, KrLabelWidth, line},
                   Align::TopCentre, Font::Label, t.text);
        }
        for (const Tick &t : TicksOf(plan, plot, false, line, numbers)) {
            p.Line(plot.left - 6, t.at, plot.left - 2, t.at, Black, 1);
            p.Text({plot.left - 52, t.at - line / 2, 44, line}, Align::MiddleRight, Font::Label,
                   t.text);
        }
        p.Text({plot.left, plot.Bottom() + 8 + line, plot.width, line + 4}, Align::TopCentre,
               Font::Label, KrCaption);
        // The Tn caption's box is in rotated coordinates centred on its anchor, 16 points in from
        // the panel's left, and is as long as the plot is high.
        p.TextUpwards(panel.panel.left + 16, plot.CentreY(),
                      {-plot.height / 2, -line / 2 - 2, plot.height, line + 4}, Font::Label,
                      TnCaption);

        // Colour bar with its scale, and what the other marks mean.
        const Box &bar = panel.colorBar;
        // One-point rows from the bottom up, so the bottom row gets colour 0 and the top row 1. A
        // bar one row high skips the division and uses 0.
        for (int y = 0; y < bar.height; ++y)
            p.Fill({bar.left, bar.Bottom() - y, bar.width, 1},
                   ScaleColour(bar.height > 1 ? double(y) / (bar.height - 1) : 0));
        p.Frame(bar);
        // The scale's title, kept inside the picture's right edge.
        p.Text({plot.Right() + 4, bar.top - line - 6, view.width - plot.Right() - 8, line},
               Align::TopRight, Font::Label, MetricTitle(metric));
        // Scale labels appear only when the panel has at least one settled value.
        if (span.lo && span.hi) {
            const Real width = *span.hi - *span.lo;
            // Decimals follow the span's width: none from 100 up, one from 1 up, three below 1.
            // E.g. lo 2 and hi 6 label 2.0, 3.0, 4.0, 5.0 and 6.0.
            const int decimals = width >= 100 ? 0 : (width >= 1 ? 1 : 3);
            for (int i = 0; i <= 4; ++i) {
                // Integer quarters of the bar, from its bottom row at i = 0 to height - 1 rows
                // above it at i = 4.
                const int y = bar.Bottom() - (bar.height - 1) * i / 4;
                p.Line(bar.Right() + 1, y, bar.Right() + 5, y, Black, 1);
                p.Text({bar.Right() + 8, y - line / 2, RightMargin, line}, Align::MiddleLeft,
                       Font::Label, numbers.Fixed(*span.lo + width * i / 4, decimals));
            }
        }
        // The legend stacks below the bar. First comes a 14-point hatched sample with room for
        // four text lines, then a ring sample 10 points lower. The cross sample follows only when
        // the cross is drawn in the plot.
        const int legendTop = bar.Bottom() + 16;
        const Box hatchBox{bar.left, legendTop, 14, 14};
        p.Hatched(hatchBox);
        p.Frame(hatchBox);
        p.Text({hatchBox.Right() + 6, legendTop - 2, RightMargin, 4 * line}, Align::TopLeft,
               Font::Label, UnsettledLegend);
        const int ringTop = legendTop + 4 * line + 10;
        p.Ring(hatchBox.CentreX(), ringTop + 7, 6, Black, 3);
        p.Text({hatchBox.Right() + 6, ringTop, RightMargin, line}, Align::TopLeft, Font::Label,
               BestLegend);
        if (view.currentKr && view.currentTn) {
            const int crossTop = ringTop + line + 8;
            const int cx = hatchBox.CentreX();
            p.Line(cx - 6, crossTop + 7, cx + 6, crossTop + 7, Black, 2);
            p.Line(cx, crossTop + 1, cx, crossTop + 13, Black, 2);
            p.Text({hatchBox.Right() + 6, crossTop, RightMargin, line}, Align::TopLeft, Font::Label,
                   CurrentLegend);
        }
    }
}

} // namespace kavlon::tuning_map
