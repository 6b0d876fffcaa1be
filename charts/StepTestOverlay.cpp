/*
 * Paints the step test's tangent construction and its recording note over the plant chart with
 * QPainter. PaintStepTest finds the newest sample's column and packs the plot's edges and a
 * value-to-row mapping into a ConstructionPlace. StepTestConstruction then works out every mark
 * and where the note goes. The code here only turns those marks into lines and texts, all in one
 * colour chosen by the chart's background. The painter is saved before and restored after, so the
 * caller's clip, pen and font come back unchanged.
 */
#include "charts/StepTestOverlay.h"

#include "charts/ChartCanvas.h"
#include "charts/ChartFrame.h"
#include "charts/Evaluation.h"
#include "charts/EvaluationText.h"
#include "charts/NumberText.h"
#include "charts/OCurve.h"
#include "charts/StepTestGeometry.h"
#include "charts/StepTestWords.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <cmath>
#include <optional>

namespace kavlon {

namespace {

// Unpacks a 0xRRGGBB value into its three channels and ignores the top byte; e.g. 0x336699 gives
// (51, 102, 153).
QColor Rgb(std::uint32_t rgb)
{
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// Maps a value to a pixel row through the plant chart's value span. ValueRow gets the span's hi
// and lo together with the plot's height and bottom, so the construction lines up with the plotted
// trace.
double RowOf(const LiveCharts &charts, Real value)
{
    const ChartValueSpan range = ChartValueRange(PlantChart);
    return ValueRow(value, charts.PlotHeight(), range.hi, range.lo, charts.PlotBottom());
}

// Dash and Dot map to Qt's styles; Solid, and any value the switch does not name, fall through to
// a solid line.
Qt::PenStyle PenStyleOf(ConstructionPen pen)
{
    switch (pen) {
    case ConstructionPen::Dash: return Qt::DashLine;
    case ConstructionPen::Dot: return Qt::DotLine;
    case ConstructionPen::Solid: break;
    }
    return Qt::SolidLine;
}

} // namespace

// The seconds are written in the style of a default-constructed QLocale.
QString StepTestNote(std::int32_t seconds)
{
    return QString::fromStdString(StepRecordingWords(seconds, LocaleNumberWords(QLocale())));
}

void PaintStepTest(QPainter &p, const LiveCharts &charts, std::int32_t newestTick,
                   const StepIdentification &id, bool recording)
{
    // Without a column for the newest tick there is nothing to anchor the construction to, so
    // nothing is drawn.
    const std::optional<int> newestColumn = TickColumn(charts, newestTick, newestTick);
    if (!newestColumn)
        return;
    // The row lambda captures the chart by reference and is used only by StepTestConstruction
    // below, while the chart is still in scope.
    ConstructionPlace place{charts.PlotLeft(),
                            charts.PlotTop(),
                            charts.PlotRight(),
                            charts.PlotBottom(),
                            *newestColumn,
                            newestTick,
                            charts.PxPerSample(),
                            charts.PixelRatio(),
                            [&charts](Real value) { return RowOf(charts, value); }};
    const StepConstruction construction = StepTestConstruction(id, recording, place);

    const QRect plot(QPoint(charts.PlotLeft(), charts.PlotTop()),
                     QPoint(charts.PlotRight(), charts.PlotBottom()));
    p.save();
    p.setClipRect(plot);
    p.setRenderHint(QPainter::Antialiasing, false);
    const bool onBlack = charts.BackColor() == Black;
    const QColor color = Rgb(ConstructionRgb(onBlack));
    QFont font(ChartFontFamily());
    // The font size is converted with the chart's pixel ratio and kept at 1 pixel or more.
    font.setPixelSize(std::max(1, PointsToPixels(ChartFontPixelSize, charts.PixelRatio())));
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    const QFontMetrics fm(font);

    for (const ConstructionMark &m : construction.marks) {
        const QString text = QString::fromStdString(m.text);
        switch (m.kind) {
        case ConstructionMark::Kind::Line:
            p.setPen(QPen(color, m.width, PenStyleOf(m.pen)));
            p.drawLine(QPointF(m.x1, m.y1), QPointF(m.x2, m.y2));
            break;
        case ConstructionMark::Kind::Text:
            p.setPen(color);
            p.drawText(QPointF(m.x1, m.y1), text);
            break;
        case ConstructionMark::Kind::CentredText:
            p.setPen(color);
            // Centred text moves left by half its measured width, so x1 is the text's middle and
            // y1 its baseline.
            p.drawText(QPointF(m.x1 - fm.horizontalAdvance(text) / 2.0, m.y1), text);
            break;
        }
    }

    if (const ConstructionNote &n = construction.note; n.shown) {
        const QString note = StepTestNote(id.seconds);
        // The box is the note's measured width and the font's line height, each grown by the
        // padding the construction asks for.
        const QRect box(n.left, n.top, fm.horizontalAdvance(note) + n.padWidth,
                        fm.height() + n.padHeight);
        p.fillRect(box, Rgb(ConstructionNoteRgb(onBlack)));
        p.setPen(QPen(color, n.frame));
        // The frame inside the box, whatever the pen's width.
        const int inset = n.frame / 2;
        // The right and bottom edges pull in by one pixel plus the pen's share on that side; e.g.
        // frame 3 gives inset 1 and adjusted(1, 1, -2, -2), and frame 1 gives adjusted(0, 0, -1,
        // -1).
        p.drawRect(box.adjusted(inset, inset, -1 - (n.frame - 1 - inset), -1 - (n.frame - 1 - inset)));
        p.setPen(color);
        p.drawText(box, Qt::AlignCenter, note);
    }
    p.restore();
}

} // namespace kavlon
