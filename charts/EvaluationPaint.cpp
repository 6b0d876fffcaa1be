// The painting of the evaluation's overlays (the Evaluation's Paint and
// PaintOver): the reference and the tolerance band behind the traces, the
// cursor lines, the figures box and the read-out box over them.
#include "charts/Evaluation.h"

#include "charts/ChartFrame.h"
#include "charts/EvaluationWords.h"
#include "charts/TraceDrawing.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace kavlon {

namespace {

QColor FromBgr(std::uint32_t bgr) { return QColor::fromRgb(BgrToRgb(bgr)); }

bool OnWhite(std::uint32_t backColor) { return NormalisedBackColor(backColor) == White; }

QColor ReferenceColor(int chart, std::uint32_t backColor, bool blackAndWhite)
{
    return QColor::fromRgb(ReferenceColour(chart == PlantChart, OnWhite(backColor), blackAndWhite));
}

QColor BandColor(std::uint32_t backColor, bool blackAndWhite)
{
    return QColor::fromRgb(BandColour(OnWhite(backColor), blackAndWhite));
}

// Lengths in chart points as pixels of the chart image the overlays go over.
struct Points {
    double ratio{1};
    int operator()(int points) const { return PointsToPixels(points, ratio); }
};

QFont OverlayFont(const Points &pt)
{
    QFont font(ChartFontFamily());
    font.setPixelSize(std::max(1, pt(ChartFontPixelSize)));
    // Crisp glyphs in exact colours, like the charts' own text.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The plot rectangle, frame lines excluded, within the image.
QRect PlotRect(const LiveCharts &charts, const QImage &under)
{
    return QRect(QPoint(charts.PlotLeft(), charts.PlotTop()),
                 QPoint(charts.PlotRight(), charts.PlotBottom()))
        .intersected(under.rect());
}

std::int32_t RowOf(const LiveCharts &charts, int chart, Real value)
{
    const ChartValueSpan range = ChartValueRange(chart);
    return ValueRow(value, charts.PlotHeight(), range.hi, range.lo, charts.PlotBottom());
}

// A box of text lines with a frame, `lines` from the top left inward.
struct TextBox {
    QRect rect;
    QStringList lines;
};

TextBox MeasureBox(const QStringList &lines, const QFontMetrics &metrics, const Points &pt)
{
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const auto count = static_cast<int>(lines.size());
    return {QRect(0, 0, width + pt(8), count * metrics.height() + pt(6)), lines};
}

// Moves the box inside the image as far as it fits.
QRect KeptInside(QRect box, const QRect &image)
{
    box.moveLeft(std::max(image.left(), std::min(box.left(), image.right() + 1 - box.width())));
    box.moveTop(std::max(image.top(), std::min(box.top(), image.bottom() + 1 - box.height())));
    return box;
}

void DrawBox(QPainter &painter, const TextBox &box, const QFontMetrics &metrics, QColor fore,
             QColor back, const Points &pt)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(back);
    painter.drawRect(box.rect);
    painter.setBrush(Qt::NoBrush);
    const int frame = pt(1);
    if (frame <= 1) {
        painter.setPen(QPen(fore, 1));
        painter.drawRect(box.rect.adjusted(0, 0, -1, -1));
    } else {
        // A wide pen would straddle the box's edge: the frame goes inside.
        const QRect &r = box.rect;
        painter.fillRect(QRect(r.left(), r.top(), r.width(), frame), fore);
        painter.fillRect(QRect(r.left(), r.bottom() + 1 - frame, r.width(), frame), fore);
        painter.fillRect(QRect(r.left(), r.top(), frame, r.height()), fore);
        painter.fillRect(QRect(r.right() + 1 - frame, r.top(), frame, r.height()), fore);
    }
    painter.setPen(fore);
    int y = box.rect.top() + pt(3) + metrics.ascent();
    for (const QString &line : box.lines) {
        painter.drawText(box.rect.left() + pt(4), y, line);
        y += metrics.height();
    }
}

// The reference's `values` as a polyline through the columns of their ticks.
QPolygon ReferencePolyline(const LiveCharts &charts, int chart, std::int32_t newestTick,
                           const ReferenceRun &run, const std::vector<Real> &values)
{
    QPolygon line;
    for (const auto &[x, y] : ReferencePoints(WindowOf(charts, newestTick), run, values,
                                              [&](Real v) { return RowOf(charts, chart, v); }))
        line << QPoint(x, y);
    return line;
}

// Collects the pixels of lines drawn behind the traces: only pixels inside
// the plot where the chart image shows its background are kept, so that no
// trace, grid or frame pixel changes. Plotting the few pixels a line covers
// is much cheaper than blending a plot-sized layer every paint.
class BehindTraces {
public:
    // Lines `width` pixels wide.
    BehindTraces(const QImage &under, const QRect &plot, QRgb background, int width)
        : under_(under), plot_(plot), background_(background & 0xFFFFFFu),
          walk_(width, [this](int x, int y) { Keep(x, y); })
    {
    }

    // A polyline with a pen twice the width; with on > 0 dashed, `on` pixels
    // drawn and `off` left out along the path.
    void Polyline(const QPolygon &line, int on, int off)
    {
        std::vector<std::pair<int, int>> points;
        points.reserve(static_cast<std::size_t>(line.size()));
        for (const QPoint &p : line)
            points.emplace_back(p.x(), p.y());
        walk_.Polyline(points, on, off);
    }

    // Row `y` (and the rows below it up to the width) from x0 to x1; with
    // on > 0 dotted or dashed as for Polyline.
    void Row(int y, int x0, int x1, int on, int off) { walk_.Row(y, x0, x1, on, off); }

    // Draws what was collected with the painter's pen, and starts afresh.
    void Flush(QPainter &painter)
    {
        if (!points_.empty())
            painter.drawPoints(points_.data(), static_cast<int>(points_.size()));
        points_.clear();
    }

    // Clears every pixel of `layer` (placed at `at`) where the chart is not bare.
    void KeepBare(QImage &layer, QPoint at) const
    {
        for (int y = 0; y < layer.height(); ++y) {
            auto *out = reinterpret_cast<QRgb *>(layer.scanLine(y));
            const auto *in =
                reinterpret_cast<const QRgb *>(under_.constScanLine(y + at.y())) + at.x();
            for (int x = 0; x < layer.width(); ++x)
                if (out[x] != 0 && (in[x] & 0xFFFFFFu) != background_)
                    out[x] = 0;
        }
    }

private:
    void Keep(int x, int y)
    {
        if (!plot_.contains(x, y))
            return;
        const auto *row = reinterpret_cast<const QRgb *>(under_.constScanLine(y));
        if ((row[x] & 0xFFFFFFu) == background_)
            points_.emplace_back(x, y);
    }

    const QImage &under_;
    QRect plot_;
    QRgb background_;
    BehindTracePixels walk_;
    std::vector<QPoint> points_;
};

} // namespace

void Evaluation::Paint(QPainter &painter, const LiveCharts &charts, int chart,
                       bool blackAndWhite) const
{
    const QImage &image = chart == PlantChart ? charts.RegelstreckeImage() : charts.ReglerImage();
    PaintOver(painter, charts, chart, image, blackAndWhite ? White : charts.BackColor(),
              blackAndWhite);
}

void Evaluation::PaintOver(QPainter &painter, const LiveCharts &charts, int chart,
                           const QImage &under, std::uint32_t backColor, bool blackAndWhite) const
{
    if (under.isNull())
        return;
    const bool plant = chart == PlantChart;
    const QRect plot = PlotRect(charts, under);
    const QColor fore =
        FromBgr(blackAndWhite ? Black : ForeColorFor(NormalisedBackColor(backColor)));
    const QColor back = FromBgr(blackAndWhite ? White : NormalisedBackColor(backColor));
    // Sizes in chart points, drawn at the ratio of the charts' pixels.
    const Points pt{charts.PixelRatio()};
    const QFont font = OverlayFont(pt);
    const QFontMetrics metrics(font);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font);

    // Behind the traces: drawn on a layer over the part of the plot they
    // reach, then kept only where the chart shows its background, so every
    // trace, grid and frame pixel stays as it is.
    const BandLines band = plant && FiguresEnabled
                               ? BandOf(WindowOf(charts, newestTick_), recorder_,
                                        [&](Real v) { return RowOf(charts, PlantChart, v); })
                               : BandLines{};
    const QPolygon line = HasReference() && !plot.isEmpty()
                              ? ReferencePolyline(charts, chart, newestTick_, reference_,
                                                  plant ? reference_.X : reference_.Y)
                              : QPolygon();
    // The legend only goes with a reference that shows.
    const bool reference = line.size() >= 2;
    const QString legend = QString::fromStdString(ReferenceLegendWords(plant));
    const QPoint legendAt(plot.right() - pt(4) - metrics.horizontalAdvance(legend),
                          plot.top() + pt(2) + metrics.ascent());
    if (reference || band.shown) {
        const QImage base =
            under.format() == QImage::Format_RGB32 || under.format() == QImage::Format_ARGB32
                ? under
                : under.convertToFormat(QImage::Format_RGB32);
        BehindTraces behind(base, plot, BgrToRgb(NormalisedBackColor(backColor)), pt(1));
        if (reference) {
            // A two-pixel pen; dashed for black and white (10 pixels on, 2 off
            // along the path, so that every tick's point stays within a pixel
            // of a drawn one).
            behind.Polyline(line, blackAndWhite ? pt(10) : 0, pt(2));
            painter.setPen(QPen(ReferenceColor(chart, backColor, blackAndWhite), 1));
            behind.Flush(painter);
            // The legend's glyphs go behind the traces as well: drawn on a
            // layer of the legend's own size and kept where the chart is bare.
            const QRect box(legendAt.x(), plot.top(), plot.right() - legendAt.x() + 1,
                            metrics.height() + pt(4));
            const QRect area = box.intersected(plot);
            if (!area.isEmpty()) {
                QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
                layer.fill(Qt::transparent);
                QPainter lp(&layer);
                lp.translate(-area.topLeft());
                lp.setFont(font);
                lp.setPen(ReferenceColor(chart, backColor, blackAndWhite));
                lp.drawText(legendAt, legend);
                lp.end();
                behind.KeepBare(layer, area.topLeft());
                painter.drawImage(area.topLeft(), layer);
            }
        }
        if (band.shown) {
            // One-pixel lines; dotted (1 on, 1 off) for black and white.
            for (const int row : {band.upper, band.lower})
                behind.Row(row, band.from, charts.PlotRight(), blackAndWhite ? pt(1) : 0, pt(1));
            painter.setPen(QPen(BandColor(backColor, blackAndWhite), 1));
            behind.Flush(painter);
        }
    }

    // Over the traces: the cursor lines, the figures box, the read-out box.
    std::optional<int> columns[2];
    if (CursorEnabled)
        for (int which = 0; which < 2; ++which)
            if (const std::optional<std::int32_t> tick = CursorTick(charts, which))
                columns[which] = TickColumn(charts, newestTick_, *tick);
    for (int which = 0; which < 2; ++which) {
        if (!columns[which])
            continue;
        QPen pen(fore, pt(1));
        pen.setStyle(which == 0 ? Qt::SolidLine : Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(*columns[which], plot.top(), *columns[which], plot.bottom());
    }

    QRect figuresRect;
    if (plant) {
        QStringList lines = FiguresBox();
        if (!lines.isEmpty()) {
            TextBox box = MeasureBox(lines, metrics, pt);
            // On a low chart (the window at its design size) the figures
            // would hide half the plot: below the heading they go two a line.
            if (box.rect.height() > plot.height() / 2) {
                QStringList paired{lines.front()};
                for (qsizetype i = 1; i < lines.size(); i += 2)
                    paired << (i + 1 < lines.size()
                                   ? lines[i] + QStringLiteral(";  ") + lines[i + 1]
                                   : lines[i]);
                lines = paired;
                box = MeasureBox(lines, metrics, pt);
            }
            box.rect = KeptInside(box.rect.translated(plot.left() + pt(4), plot.top() + pt(4)),
                                  under.rect());
            DrawBox(painter, box, metrics, fore, back, pt);
            figuresRect = box.rect;
        }
    }
    const QStringList readout = CursorReadout(charts, chart);
    if (!readout.isEmpty()) {
        const int x = columns[0] ? *columns[0] : *columns[1];
        TextBox box = MeasureBox(readout, metrics, pt);
        int left = x + pt(6);
        if (left + box.rect.width() > plot.right())
            left = x - pt(6) - box.rect.width();
        box.rect.moveTo(left, plot.top() + pt(4));
        if (!figuresRect.isNull() && box.rect.intersects(figuresRect))
            box.rect.moveTop(figuresRect.bottom() + pt(4));
        box.rect = KeptInside(box.rect, under.rect());
        DrawBox(painter, box, metrics, fore, back, pt);
    }
    painter.restore();
}

} // namespace kavlon
