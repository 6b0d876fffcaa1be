/*
 * Chooses the charts' colour schemes, then builds each chart's frame: DrawChartFrame derives the
 * plot rectangle and the pixels per sample into the shared geometry and draws the borders, the
 * grid and the value labels. DrawLegend places its letters from that geometry and relies on the
 * right alignment DrawChartFrame leaves. DrawChartFrame must therefore run first on each canvas.
 */
#include "charts/ChartFrame.h"

#include "charts/TraceDrawing.h"

#include <QString>

namespace kavlon {

TraceColorTable TraceColorsFor(std::uint32_t backColor)
{
    // Slots: pens of yp, yi, yd, w, x, y, Z; legend letters yp, yd, w, Z.
    constexpr TraceColorTable onWhite{0xFFFF00, 0x0000FF, 0x008080, 0xFFFF00, 0x0000FF, 0x800000,
                                      0x008080, 0xFFFF00, 0x008080, 0xFFFF00, 0x008080};
    constexpr TraceColorTable onBlack{0x0000FF, 0xFFFF00, 0xFF0000, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                      0xFF0000, 0xFFFF00, 0x00FFFF, 0xFFFF00, 0x00FFFF};
    // Only an exact match with White picks the white scheme.
    return backColor == White ? onWhite : onBlack;
}

ChartBounds BoundsOnCanvas(const ChartCanvas &canvas)
{
    return BoundsInPanel(canvas.Width(), canvas.Height(), canvas.Px(ImageInset));
}

void NewChartBitmap(ChartCanvas &canvas, int width, int height, std::uint32_t colour)
{
    canvas.NewImage(width, height, colour);
}

void DrawChartFrame(ChartCanvas &canvas, ChartGeometry &geometry, int chart,
                    std::uint32_t foreColour, std::uint32_t backColour, int lo, int hi,
                    int timeAxisLength)
{
    canvas.SetPenColor(foreColour);
    canvas.SetTextBackColor(backColour);
    canvas.SetFontColor(foreColour);
    canvas.SetTextAlign(TextAlign::Right);

    const ChartBounds r = BoundsOnCanvas(canvas);
    // Too short an axis is taken as the minimum length. PxPerSample spreads the n samples over the
    // plot, first sample on PlotLeft and last on PlotRight; for example, 600 pixels for 601
    // samples gives 1 pixel per sample.
    const int n = timeAxisLength < MinTimeAxisLength ? MinTimeAxisLength : timeAxisLength;
    geometry.PlotLeft = r.left + canvas.Px(PlotSideMargin);
    geometry.PlotRight = r.right - canvas.Px(PlotSideMargin);
    geometry.PxPerSample =
        static_cast<Real>(geometry.PlotRight - geometry.PlotLeft) / static_cast<Real>(n - 1);
    geometry.PlotTop = r.top + canvas.Px(PlotEndMargin);
    geometry.PlotBottom = r.bottom - canvas.Px(PlotEndMargin);
    geometry.PlotHeight = geometry.PlotBottom - geometry.PlotTop;
    const ChartGeometry &g = geometry;

    // The borders stand one pixel outside the plot, so traces on PlotLeft or PlotRight do not
    // overwrite them.
    canvas.MoveTo(g.PlotLeft - 1, g.PlotTop);
    canvas.LineTo(g.PlotLeft - 1, g.PlotBottom);
    canvas.MoveTo(g.PlotRight + 1, g.PlotTop);
    canvas.LineTo(g.PlotRight + 1, g.PlotBottom);

    const Real stepPx = static_cast<Real>(g.PlotHeight) / 5;
    // The plant chart's -200..800 gives steps of 200, so its second line from the bottom is 0 and
    // drawn solid. The controller chart's -100..150 gives steps of 50, with 0 on the third line.
    const Real stepVal = static_cast<Real>(hi - lo) / 5;
    for (int i = 0; i <= 5; ++i) {
        const int d = RoundPixel(stepPx * i);
        const bool zero = static_cast<Real>(lo) + i * stepVal == 0;
        canvas.SetPenStyle(zero ? PenStyle::Solid : PenStyle::Dot);
        canvas.MoveTo(g.PlotLeft - 1, g.PlotBottom - d);
        canvas.LineTo(g.PlotRight + 1, g.PlotBottom - d);
    }

    for (int i = 0; i <= 5; ++i) {
        const int d = RoundPixel(stepPx * i);
        // This loop runs from the top, so line i carries the value lo + (5 - i) * step. For the
        // plant chart i = 4 gives 0, and its row becomes ZeroLineY.
        const int v = RoundPixel(static_cast<Real>(lo) + (5 - i) * stepVal);
        if (v == 0)
            geometry.ZeroLineY[chart == PlantChart ? 1 : 0] = d + g.PlotTop;
        canvas.TextOut(g.PlotLeft - canvas.Px(ValueLabelGap), d + canvas.Px(ValueLabelDrop),
                       QString::number(v));
    }
}

void DrawLegend(ChartCanvas &canvas, const ChartGeometry &geometry, int chart,
                const TraceColorTable &colors)
{
    canvas.SetFontBold(true);
    const int x = geometry.PlotRight + canvas.Px(LegendGap);
    const int top = geometry.PlotTop;
    const auto draw = [&](const LegendLetter &letter) {
        // Slot -1 takes the letter's fixed colour; any other slot takes its colour from the
        // scheme. Bold stays set after the legend is drawn.
        canvas.SetFontColor(letter.colourSlot < 0
                                ? letter.fixedColour
                                : colors[static_cast<std::size_t>(letter.colourSlot)]);
        canvas.TextOut(x, top + canvas.Px(letter.below), QString::fromLatin1(letter.text));
    };
    if (chart == ControllerChart) {
        for (const LegendLetter &l : ControllerLegend)
            draw(l);
    } else {
        for (const LegendLetter &l : PlantLegend)
            draw(l);
    }
}

} // namespace kavlon
