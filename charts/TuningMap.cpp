/*
 * Draws the toolkit-free tuning map of tuning_map with Qt. ViewNumbers implements NumberWords with
 * a QLocale, and QtMapPainter implements tm::Painter on a QPainter. The free functions convert
 * between QRect and tm::Box and hand their work to the layout code, so geometry, hit testing and
 * ticks follow that code's rules. DrawTuningMap sets up a white image at the view's pixel ratio,
 * wraps its painter and lets tm::Paint draw every panel.
 */
#include "charts/TuningMap.h"

#include "charts/ChartCanvas.h"
#include "charts/NumberText.h"
#include "charts/TuningMapLayout.h"

#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavlon {

namespace tm = tuning_map;

namespace {

// Both map fonts use the chart font family and differ only in pixel size and weight.
QFont MapFont(int pixels, bool bold = false)
{
    QFont font(ChartFontFamily());
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// tm::Box holds left, top, width and height, the same four values QRect's constructor takes, so
// the two convert both ways.
QRect ToQRect(const tm::Box &b) { return QRect(b.left, b.top, b.width, b.height); }
tm::Box ToBox(const QRect &r) { return {r.left(), r.top(), r.width(), r.height()}; }
QColor ToQColor(tm::Rgb c) { return QColor(c.r, c.g, c.b); }

// The numbers as the window writes them, in the view's locale.
class ViewNumbers final : public NumberWords {
public:
    // Keeps its own copy of the locale, so it does not depend on the view it came from.
    explicit ViewNumbers(const QLocale &locale) : locale_(locale) {}
    std::string Fixed(Real value, int decimals) const override
    {
        return FormatFixed(value, decimals, locale_).toStdString();
    }
    std::string Count(long long value) const override
    {
        return FormatCount(value, locale_).toStdString();
    }
    std::string General(Real value) const override
    {
        return FormatNumber(value, locale_).toStdString();
    }

private:
    QLocale locale_;
};

// The map's shapes with QPainter.
class QtMapPainter final : public tm::Painter {
public:
    // line_ is declared after label_, so label_ is already built when its metrics give the line
    // height; the member order has to stay.
    explicit QtMapPainter(QPainter &p)
        : p_(p), label_(MapFont(tm::LabelPixels)), title_(MapFont(tm::TitlePixels, true)),
          line_(QFontMetrics(label_).height())
    {
    }
    void Fill(const tm::Box &box, tm::Rgb colour) override
    {
        p_.fillRect(ToQRect(box), ToQColor(colour));
    }
    void Hatched(const tm::Box &box) override
    {
        // Fills the cell with the unsettled colour, then draws diagonals HatchSpacing apart,
        // clipped to the box. d starts at minus the height so that lines entering through the
        // bottom edge left of the box still cover its lower-left corner; e.g. a 20 × 10 box with
        // spacing 5 gets d = -10, -5, 0, 5, 10, 15.
        const QRect r = ToQRect(box);
        p_.fillRect(r, ToQColor(tm::Unsettled));
        p_.save();
        p_.setClipRect(r);
        p_.setPen(QPen(ToQColor(tm::Hatch), 1));
        for (int d = -r.height(); d < r.width(); d += tm::HatchSpacing)
            p_.drawLine(r.left() + d, r.bottom(), r.left() + d + r.height(), r.top());
        p_.restore();
    }
    void Frame(const tm::Box &box) override
    {
        p_.setPen(Qt::black);
        // With a one-wide pen, Qt strokes a rectangle one larger than its size. Moving the
        // top-left out by one therefore puts the outline one point outside the box all round,
        // leaving the cells' own pixels uncovered.
        p_.drawRect(ToQRect(box).adjusted(-1, -1, 0, 0));
    }
    void Line(int x0, int y0, int x1, int y1, tm::Rgb colour, int width) override
    {
        p_.setPen(QPen(ToQColor(colour), width));
        p_.drawLine(x0, y0, x1, y1);
    }
    void Ring(int cx, int cy, int radius, tm::Rgb colour, int width) override
    {
        // Only the rings are antialiased, and the setting goes off again so cells and lines stay
        // sharp. Without a brush the ring leaves the cell's colour inside it.
        p_.setRenderHint(QPainter::Antialiasing, true);
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(ToQColor(colour), width));
        p_.drawEllipse(QPoint(cx, cy), radius, radius);
        p_.setRenderHint(QPainter::Antialiasing, false);
    }
    void Text(const tm::Box &box, tm::Align align, tm::Font font, std::string_view text) override
    {
        p_.setPen(Qt::black);
        // Pen and font are set on every call, because other shapes change the pen.
        p_.setFont(font == tm::Font::Title ? title_ : label_);
        p_.drawText(ToQRect(box), Flags(align), QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    void TextUpwards(int cx, int cy, const tm::Box &box, tm::Font font,
                     std::string_view text) override
    {
        p_.setPen(Qt::black);
        p_.setFont(font == tm::Font::Title ? title_ : label_);
        p_.save();
        // The box is given in the rotated system around (cx, cy). After turning by -90 degrees its
        // width runs up the screen and the text reads from bottom to top. restore drops the
        // transform again.
        p_.translate(cx, cy);
        p_.rotate(-90);
        p_.drawText(ToQRect(box), Qt::AlignHCenter,
                    QString::fromUtf8(text.data(), qsizetype(text.size())));
        p_.restore();
    }
    int LineHeight() const override { return line_; }

private:
    static int Flags(tm::Align align)
    {
        switch (align) {
        case tm::Align::TopLeft: return Qt::AlignLeft;
        case tm::Align::TopCentre: return Qt::AlignHCenter | Qt::AlignTop;
        case tm::Align::TopRight: return Qt::AlignRight;
        case tm::Align::MiddleLeft: return Qt::AlignLeft | Qt::AlignVCenter;
        case tm::Align::MiddleRight: return Qt::AlignRight | Qt::AlignVCenter;
        }
        // A value the switch does not name falls back to plain AlignLeft.
        return Qt::AlignLeft;
    }

    QPainter &p_;
    QFont label_;
    QFont title_;
    int line_;
};

} // namespace

// Measured with the same label font QtMapPainter uses, so ticks laid out before painting match the
// painted map.
int TuningMapLineHeight() { return QFontMetrics(MapFont(tm::LabelPixels)).height(); }

std::vector<TuningMapTick> TuningMapTicks(const SweepPlan &plan, const TuningMapView &view,
                                          const QRect &plot, bool krAxis)
{
    std::vector<TuningMapTick> ticks;
    // The locale's numbers and the label font's line height go into the layout's tick search; only
    // each tick's position and text are kept.
    for (const tm::Tick &t :
         tm::TicksOf(plan, ToBox(plot), krAxis, TuningMapLineHeight(), ViewNumbers(view.locale)))
        ticks.push_back({t.at, QString::fromStdString(t.text)});
    return ticks;
}

QString SweepMetricTitle(SweepMetric metric)
{
    // Converted from UTF-8 because some titles hold non-ASCII letters.
    const std::string_view title = tm::MetricTitle(metric);
    return QString::fromUtf8(title.data(), qsizetype(title.size()));
}

TuningMapPanel TuningMapPanelAt(const TuningMapView &view, std::int32_t tvIndex)
{
    const tm::Panel p = tm::PanelAt(view.width, view.panelHeight, tvIndex);
    return {ToQRect(p.panel), ToQRect(p.plot), ToQRect(p.colorBar)};
}

QSize TuningMapSize(const SweepPlan &plan, const TuningMapView &view)
{
    // Panels are stacked; e.g. three Tv values with panels 300 points high give a height of 900.
    return QSize(view.width, view.panelHeight * plan.TvCount());
}

QRect TuningMapCell(const SweepPlan &plan, const QRect &plot, std::int32_t krIndex,
                    std::int32_t tnIndex)
{
    return ToQRect(tm::CellAt(plan, ToBox(plot), krIndex, tnIndex));
}

std::optional<std::int64_t> TuningMapPointAt(const SweepPlan &plan, const TuningMapView &view,
                                             QPoint at)
{
    return tm::PointAt(plan, view.width, view.panelHeight, at.x(), at.y());
}

QImage DrawTuningMap(const SweepPlan &plan, const std::vector<SweepCell> &cells, SweepMetric metric,
                     const TuningMapView &view)
{
    // Drawn in points: the painter scales by the image's ratio, so that text
    // and lines get the device's own pixels instead of enlarged ones.
    const double ratio = UsablePixelRatio(view.pixelRatio);
    const QSize points = TuningMapSize(plan, view);
    // Device pixels are the size in points times the ratio, rounded up; e.g. 641 points at 1.25
    // give 801.25 and so 802 pixels.
    QImage image(static_cast<int>(std::ceil(points.width() * ratio)),
                 static_cast<int>(std::ceil(points.height() * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // The RGB32 image has no alpha, so it starts white, and anything the layout leaves unpainted
    // shows as white.
    image.fill(Qt::white);
    QPainter p(&image);
    // Shapes are drawn aliased for sharp cell edges, while text keeps its antialiasing.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QtMapPainter painter(p);
    // tm::View gets only the size and the current Kr and Tn; the locale reaches the layout through
    // ViewNumbers instead.
    tm::View shape;
    shape.width = view.width;
    shape.panelHeight = view.panelHeight;
    shape.currentKr = view.currentKr;
    shape.currentTn = view.currentTn;
    tm::Paint(plan, cells, metric, shape, ViewNumbers(view.locale), painter);
    return image;
}

} // namespace kavlon
