/*
 * Draws a chart's running traces and time scales onto a ChartCanvas. Entries are shifted right by
 * the window's unfilled part, n - count entries of px each, so a short curve ends at the same
 * place as a full one. DrawCurve walks the entries once, in a single canvas stroke, and jumps
 * ahead with DashStep when the pen is not solid. DrawScale makes two passes, mark lines first and
 * labels second, and places each label through DrawScaleLabel and ScaleLabelTop. Both functions
 * move the curve's Current pointer along as they go.
 */
#include "charts/TraceDrawing.h"

#include "charts/ChartFrame.h"

#include <QString>

#include <cmath>

namespace kavlon {

// Take px 2 on a flat trace: the distance grows 2, 4, … and is 24 at j - i = 12 and 26 at 13, so
// 13 is returned. Past the curve's end the distance counts as 0. Once j reaches count - 2 the loop
// stops whatever the distance, so from i = count - 3 onwards the step is 1.
int DashStep(const TCurve &curve, int i, Real px)
{
    const int count = curve.Count();
    int j = i + 1;
    for (;;) {
        Real dist = 0;
        if (j < count) {
            const Real h = static_cast<Real>(j - i) * px;
            const Real v = static_cast<Real>(curve[j].PixelY) - static_cast<Real>(curve[i].PixelY);
            dist = static_cast<Real>(RoundPixel(std::sqrt(h * h + v * v)));
        }
        if (dist >= 25 || j + 1 >= count - 1)
            return j - i;
        ++j;
    }
}

void DrawCurve(const TCurve &curve, ChartCanvas &canvas, int left, Real px, int width,
               std::uint32_t colour, PenStyle style)
{
    const int count = curve.Count();
    // An empty curve returns before the pen is touched.
    if (count == 0)
        return;
    canvas.SetPenWidth(width);
    if (style == PenStyle::Clear) {
        canvas.SetPenColor(colour);
        canvas.SetPenStyle(PenStyle::Solid);
    } else {
        canvas.SetPenColor(Black);
        canvas.SetPenStyle(style);
    }
    // Read back from the canvas rather than from `style`, because Clear has just become Solid.
    const bool solid = canvas.GetPenStyle() == PenStyle::Solid;
    const int n = curve.WindowLength();

    canvas.BeginStroke();
    const TCurvePoint *prev = &curve[0];
    curve.Current = prev;
    // EntryX term by term: the offset of the window's fill is the same for
    // every entry, and each segment starts where the one before ended.
    const int shift = left + RoundPixel(static_cast<Real>(n - count) * px);
    int prevX = shift + RoundPixel(0);
    int i = 1;
    // step stays 1 for a solid pen, so every neighbouring pair of entries is joined.
    int step = 1;
    while (i < count) {
        const TCurvePoint &p = curve[i];
        const int x = shift + RoundPixel(static_cast<Real>(i) * px);
        // A segment is dropped when either end is hidden. prevX and prev still move on, so the
        // next segment starts at this entry.
        if (!p.Hidden && !prev->Hidden) {
            canvas.MoveTo(prevX, prev->PixelY);
            canvas.LineTo(x, p.PixelY);
        }
        prevX = x;
        prev = &p;
        curve.Current = prev;
        // With a dashed or dotted pen the walk jumps to the first entry about 25 pixels away, so
        // each chord spans at least that much until near the curve's end.
        if (!solid)
            step = DashStep(curve, i, px);
        i += step;
    }
    canvas.EndStroke();
}

int ScaleLabelTop(const ChartCanvas &canvas)
{
    const ChartBounds r = BoundsOnCanvas(canvas);
    return (r.bottom - canvas.Px(ScaleLabelRise)) + canvas.FontHeight();
}

void DrawScaleLabel(ChartCanvas &canvas, const std::string &text, int x, bool rightAligned,
                    bool erase)
{
    const ChartBounds r = BoundsOnCanvas(canvas);
    // The label's bytes are read as Latin-1, one character per byte.
    const QString label = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const int w = canvas.TextWidth(label);
    // The label is centred on x; e.g. x 200 and width 31 give l 185 and rr 215. Both ends must lie
    // strictly inside the side margins, or the label is skipped.
    const int l = x - w / 2;
    const int rr = x + w / 2;
    if (!(rr < r.right - canvas.Px(PlotSideMargin) && l > r.left + canvas.Px(PlotSideMargin)))
        return;
    // The anchor passed is the label's right edge when the canvas aligns text right and its left
    // edge otherwise, so the text lands in the same place either way.
    if (erase)
        canvas.EraseText(rightAligned ? rr : l, ScaleLabelTop(canvas), label);
    else
        canvas.TextOut(rightAligned ? rr : l, ScaleLabelTop(canvas), label);
}

void DrawScale(const TRunningScale &scale, ChartCanvas &canvas, std::uint32_t backColour, int left,
               Real px, bool rightAligned, bool erase)
{
    const int count = scale.Count();
    if (count == 0)
        return;
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPenColor(Black);
    canvas.SetTextBackColor(backColour);
    // Labels show black on white and white on any other background; erasing
    // leaves the font in the background colour, as glyphs drawn then vanish.
    if (erase)
        canvas.SetFontColor(backColour);
    else
        canvas.SetFontColor(backColour == White ? Black : White);
    const int n = scale.WindowLength();

    canvas.BeginStroke();
    // First pass: one vertical mark from MarkTop to MarkBottom for each visible entry.
    for (int i = 0; i < count; ++i) {
        const TCurvePoint &e = scale[i];
        scale.Current = &e;
        if (e.Hidden)
            continue;
        const int x = EntryX(left, px, n, count, i);
        canvas.MoveTo(x, e.MarkTop);
        canvas.LineTo(x, e.MarkBottom);
    }
    canvas.EndStroke();

    // Second pass: an entry with both a seconds label and a mode text gets both at the same x, in
    // that order.
    for (int i = 0; i < count; ++i) {
        const TCurvePoint &e = scale[i];
        scale.Current = &e;
        if (e.Hidden || (e.SecondsLabel.empty() && e.ModeText.empty()))
            continue;
        const int x = EntryX(left, px, n, count, i);
        if (!e.SecondsLabel.empty())
            DrawScaleLabel(canvas, e.SecondsLabel, x, rightAligned, erase);
        if (!e.ModeText.empty())
            DrawScaleLabel(canvas, e.ModeText, x, rightAligned, erase);
    }
}

} // namespace kavlon
