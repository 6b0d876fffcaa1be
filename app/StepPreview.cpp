/*
 * Draws a fixed-scale preview of a step response x over time. Horizontal grid lines run every
 * XGrid up to XTop and vertical ones every TGrid seconds, then the samples are drawn as a curve.
 * SetSamples copies the samples and requests a repaint. paintEvent takes one sample per second, so
 * the time span is the sample count.
 */
#include "app/StepPreview.h"

#include "charts/ChartFrame.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kavlon {

namespace {

constexpr int XTop = StepPreviewXTop;
constexpr int XGrid = StepPreviewXGrid;
constexpr int TGrid = StepPreviewTGrid;

// The colour of x on the plant chart, from its legend.
QColor XColour()
{
    // Finds the legend letter "x"; fixedColour is in BGR order, with red in the low byte. Without
    // such an entry the curve is red.
    for (const LegendLetter &letter : PlantLegend)
        if (std::string_view(letter.text) == "x") {
            const std::uint32_t bgr = letter.fixedColour;
            return {static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                    static_cast<int>((bgr >> 16) & 0xFF)};
        }
    return Qt::red;
}

} // namespace

StepPreview::StepPreview(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(300, 180);
}

void StepPreview::SetSamples(std::span<const Real> x)
{
    x_.assign(x.begin(), x.end());
    update();
}

void StepPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    // One second per sample; the floor of 1 keeps px from dividing by zero when there are no
    // samples.
    const int seconds = std::max(static_cast<int>(x_.size()), 1);
    // The last label is rounded down to the grid: with a TGrid of 10, 47 samples give "40 s".
    const QString lastLabel = QString::number(seconds - seconds % TGrid) + QStringLiteral(" s");
    // Margins leave room for the widest y label (XTop's digits) on the left, half a text height at
    // the top, half the last label on the right, and a label row below.
    const QRect plot(fm.horizontalAdvance(QString::number(XTop)) + 8, fm.height() / 2 + 2,
                     width() - fm.horizontalAdvance(QString::number(XTop)) - 8
                         - fm.horizontalAdvance(lastLabel) / 2 - 4,
                     height() - fm.height() / 2 - fm.height() - 8);
    // A plot too small to draw leaves just the white background.
    if (plot.width() < 10 || plot.height() < 10)
        return;
    auto px = [&](qreal t) { return plot.left() + t * plot.width() / seconds; };
    // x grows upward: 0 sits on the bottom edge and XTop on the top edge.
    auto py = [&](qreal x) { return plot.bottom() - x * plot.height() / XTop; };

    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    for (int x = 0; x <= XTop; x += XGrid) {
        p.drawLine(QPointF(plot.left(), py(x)), QPointF(plot.right(), py(x)));
        const QRect label(0, static_cast<int>(py(x)) - fm.height() / 2, plot.left() - 4,
                          fm.height());
        p.setPen(Qt::black);
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(x));
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
    }
    for (int t = 0; t <= seconds; t += TGrid) {
        p.drawLine(QPointF(px(t), plot.top()), QPointF(px(t), plot.bottom()));
        // The unit goes only on the last grid line, the one after which no further TGrid step
        // fits.
        const QString text =
            t + TGrid > seconds ? lastLabel : QString::number(t);
        const int w = fm.horizontalAdvance(text);
        p.setPen(Qt::black);
        p.drawText(QRect(static_cast<int>(px(t)) - w / 2, plot.bottom() + 4, w, fm.height()),
                   Qt::AlignCenter, text);
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
    }
    p.setPen(Qt::black);
    p.drawRect(plot);

    if (x_.empty())
        return;
    // The curve starts at rest at (0, 0), and sample i sits at t = i + 1, so the first sample lies
    // one second in.
    QPainterPath curve(QPointF(px(0), py(0))); // from rest
    for (std::size_t i = 0; i < x_.size(); ++i)
        curve.lineTo(px(static_cast<qreal>(i + 1)), py(static_cast<qreal>(x_[i])));
    p.setRenderHint(QPainter::Antialiasing);
    // The clip extends slightly past the plot so the 2-pixel pen is not cut at the edges, while
    // values above XTop are still clipped.
    p.setClipRect(plot.adjusted(0, -2, 1, 2));
    p.setPen(QPen(XColour(), 2));
    p.drawPath(curve);
}

} // namespace kavlon
