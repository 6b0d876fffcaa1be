/*
 * Renders the loop's frequency view into one QImage: the amplitude and phase plots of a Bode
 * diagram on the left and the Ortskurve on the right. DrawFrequencyPlot gets the rectangles from
 * FrequencyPlotAreasOf and passes them to DrawBode and DrawNyquist. Both draw from the same
 * FrequencyPlotData: the response points, the margins and an optional cursor. Each scales its axes
 * from that data through AmplitudeAxis, PhaseAxis or NyquistView. BodeX and BodeOmegaAt map
 * between ω and x in opposite directions on one logarithmic axis, from 10^LowestLog to π, and
 * recompute the areas from the view, so mouse readings match the drawing only for the same view.
 * DrawClipped cuts every curve to its plot before painting.
 */
#include "charts/FrequencyPlot.h"

#include "charts/ChartCanvas.h"
#include "charts/FrequencyTexts.h"
#include "charts/NumberText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kavlon {

namespace {

namespace texts = frequency_texts;

// Builds the QString from the view's explicit length, so the texts need no terminating null.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr double PiD = std::numbers::pi;
constexpr double LowestLog = -4; // log10 of LowestOmega
// The axis therefore runs from −4 to about 0.497 in log10 ω, roughly 4.5 decades.
const double HighestLog = std::log10(PiD);

// The Bode diagram's margins and the Ortskurve's, in points.
constexpr int BodeLeft = texts::Layout.bodeLeft;
constexpr int BodeRight = texts::Layout.bodeRight;
constexpr int TitleHeight = texts::Layout.titleHeight;
constexpr int BetweenPlots = texts::Layout.betweenPlots;
constexpr int BodeBottom = texts::Layout.bodeBottom;
constexpr int NyquistLeft = texts::Layout.nyquistLeft;
constexpr int NyquistRight = texts::Layout.nyquistRight;
constexpr int NyquistBottom = texts::Layout.nyquistBottom;

// QColor::fromRgb(QRgb) ignores the alpha byte, so every colour here is opaque.
QColor Rgb(unsigned rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }
const QColor Grid = Rgb(texts::Colours.grid);
const QColor Decade = Rgb(texts::Colours.decade);
const QColor Curve = Rgb(texts::Colours.curve);
const QColor CrossoverD = Rgb(texts::Colours.crossoverD);
const QColor CrossoverPi = Rgb(texts::Colours.crossoverPi);
const QColor CursorColour = Rgb(texts::Colours.cursor);
const QColor Critical = Rgb(texts::Colours.critical);
const QColor UnitCircle = Rgb(texts::Colours.unitCircle);
const QColor Axis = Rgb(texts::Colours.axis);

// Pixel sizes are in the painter's points, because DrawFrequencyPlot gives the image a device
// pixel ratio. A fractional size is truncated.
QFont PlotFont(double pixels, bool bold = false)
{
    QFont font(ChartFontFamily());
    font.setPixelSize(static_cast<int>(pixels));
    font.setBold(bold);
    return font;
}

// Converts Real to double for Qt's and <cmath>'s double-only interfaces.
double D(Real v) { return static_cast<double>(v); }

// A text with subscripts: "ω_D" writes D below the line, up to the next
// space; everything else as it stands.
void DrawRich(QPainter &p, QPointF baseline, const QString &text)
{
    // The subscript font is three quarters of the normal pixel size, but at least 1, and sits a
    // quarter of it lower. A 12 px label gets 9 px subscripts dropped 3 px. The '_' itself is
    // never drawn.
    const QFont normal = p.font();
    QFont small = normal;
    small.setPixelSize(std::max(1, normal.pixelSize() * 3 / 4));
    const double drop = normal.pixelSize() * 0.25;
    double x = baseline.x();
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype mark = text.indexOf(QLatin1Char('_'), i);
        // A negative count makes mid take the rest of the string when no '_' follows.
        const QString plain = text.mid(i, mark < 0 ? -1 : mark - i);
        p.setFont(normal);
        p.drawText(QPointF(x, baseline.y()), plain);
        x += QFontMetricsF(normal).horizontalAdvance(plain);
        if (mark < 0)
            break;
        // The search starts at the '_' itself, which cannot be a space, so the subscript is the
        // text between '_' and the next space or the end.
        qsizetype end = text.indexOf(QLatin1Char(' '), mark);
        end = end < 0 ? text.size() : end;
        const QString sub = text.mid(mark + 1, end - mark - 1);
        p.setFont(small);
        p.drawText(QPointF(x, baseline.y() + drop), sub);
        x += QFontMetricsF(small).horizontalAdvance(sub);
        // i stops on the space, so the space is drawn as plain text in the next round.
        i = end;
    }
    p.setFont(normal);
}

// Must split the text exactly as DrawRich does, because Tag sizes its white box and DrawBode
// places the A_R label from this width.
double RichWidth(const QFont &font, const QString &text)
{
    QFont small = font;
    small.setPixelSize(std::max(1, font.pixelSize() * 3 / 4));
    double w = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype mark = text.indexOf(QLatin1Char('_'), i);
        w += QFontMetricsF(font).horizontalAdvance(text.mid(i, mark < 0 ? -1 : mark - i));
        if (mark < 0)
            break;
        qsizetype end = text.indexOf(QLatin1Char(' '), mark);
        end = end < 0 ? text.size() : end;
        w += QFontMetricsF(small).horizontalAdvance(text.mid(mark + 1, end - mark - 1));
        i = end;
    }
    return w;
}

// The part of the segment a-b inside `r` (Liang and Barsky); false when none
// is. Keeps far-away points of the curves out of the painter's arithmetic.
bool ClipSegment(QPointF &a, QPointF &b, const QRectF &r)
{
    // Liang–Barsky keeps the parameter range [t0, t1] of a + t(b − a) that lies inside r. Each
    // edge either raises t0 (p < 0, entering) or lowers t1 (p > 0, leaving). Example: a = (−10,
    // 5), b = (10, 5), r = (0, 0, 10×10) gives t0 = 0.5 and t1 = 1, so the segment becomes (0,
    // 5)–(10, 5).
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge lies wholly outside it when q < 0, and is otherwise
        // unaffected by it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Copies the start point because a is overwritten before b is computed from it.
    const QPointF from = a;
    a = from + t0 * QPointF(dx, dy);
    b = from + t1 * QPointF(dx, dy);
    return true;
}

// A segment with a NaN or infinite endpoint is skipped, leaving a gap instead of a stray line.
// Fewer than two points draw nothing.
void DrawClipped(QPainter &p, const std::vector<QPointF> &points, const QRectF &clip)
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        QPointF a = points[i - 1], b = points[i];
        if (std::isfinite(a.x()) && std::isfinite(a.y()) && std::isfinite(b.x())
            && std::isfinite(b.y()) && ClipSegment(a, b, clip))
            p.drawLine(a, b);
    }
}

// A round step (1, 2 or 5 times a power of ten, at least `least`) that cuts
// `span` into at most `most` parts.
double RoundStep(double span, int most, double least)
{
    // Tries 1, 2 and 5 times each decade upward from `least` until the span fits. Example: span
    // 140, most 8, least 10. Step 10 gives 14 parts, so 20 is chosen, giving 7 parts. The result
    // is a 1-2-5 value only when `least` is a power of ten; the callers pass 10 and 0.1.
    double step = least;
    for (double decade = least; span / step > most; decade *= 10)
        for (const double m : {1.0, 2.0, 5.0})
            if (span / step > most)
                step = m * decade;
    return step;
}

// A value axis of a plot: the values at its bottom and top, and its grid step.
struct ValueAxis {
    // lo maps to the plot's bottom, hi to its top.
    double lo, hi, step;
    double Y(const QRect &plot, double v) const
    {
        // QRect::bottom() is top + height − 1, so lo lands on bottom() + 1 and hi on top(). With
        // top 26 and height 168, lo maps to 194 and hi to 26.
        return plot.bottom() + 1 - (v - lo) / (hi - lo) * plot.height();
    }
};

// The amplitude axis: whole steps around the curve, 0 dB always in view, and
// no more than ±100 dB (the integrators' far ends are cut off).
ValueAxis AmplitudeAxis(const FrequencyPlotData &data)
{
    // Starting at ±20 keeps 0 dB inside even for a flat or empty response. Non-finite amplitudes
    // are skipped. Example: a curve from −60 to 35 dB gives step 20 and the axis −60 … 40.
    double lo = -20, hi = 20;
    for (const FrequencyPoint &pt : data.response)
        if (std::isfinite(pt.amplitudeDb)) {
            lo = std::min(lo, D(pt.amplitudeDb));
            hi = std::max(hi, D(pt.amplitudeDb));
        }
    lo = std::max(lo, -100.0);
    hi = std::min(hi, 100.0);
    const double step = RoundStep(hi - lo, 8, 10);
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

// The phase axis: steps of 45° or multiples of 90°, −180° always in view,
// down to the phase at ω_D at least, but not beyond −720° below that where
// the dead times turn the phase on and on towards π.
ValueAxis PhaseAxis(const FrequencyPlotData &data)
{
    // lo starts at −180 and hi at 0, so both lines are always in range. NaN and infinite phases
    // are ignored.
    double lo = -180, hi = 0;
    for (const FrequencyPoint &pt : data.response)
        if (std::isfinite(pt.phaseDeg)) {
            lo = std::min(lo, D(pt.phaseDeg));
            hi = std::max(hi, D(pt.phaseDeg));
        }
    // The floor is 720° below the phase at ω_D (φ_R − 180) or −900°, whichever is lower. It only
    // moves below −900 for a negative φ_R.
    double floorAt = -900;
    if (data.margins.phaseMarginDeg)
        floorAt = std::min(floorAt, D(*data.margins.phaseMarginDeg) - 180 - 720);
    lo = std::max(lo, floorAt);
    // The step goes 45, 90, 180, 360 … until at most 8 parts remain. Example: −400 … 0 needs 90,
    // which gives the axis −450 … 0.
    double step = 45;
    while ((hi - lo) / step > 8)
        step = step < 90 ? 90 : step * 2;
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

QString Figure(Real v, int decimals, const QLocale &locale)
{
    return FormatFixed(v, decimals, locale);
}

// A small frame of text on white, so it reads over grid and curves.
void Tag(QPainter &p, QPointF baseline, const QString &text, const QColor &colour)
{
    // The box runs from 2 points before the text to 2 past it. It starts 1 point above the ascent
    // and includes the subscript drop. The caller's current font is used, and the pen stays set to
    // `colour` afterwards.
    const QFontMetricsF fm(p.font());
    // Tall enough for the subscripts, which sit a quarter of the font lower.
    const QRectF box(baseline.x() - 2, baseline.y() - fm.ascent() - 1,
                     RichWidth(p.font(), text) + 4, fm.height() + p.font().pixelSize() * 0.25 + 2);
    p.fillRect(box, Qt::white);
    p.setPen(colour);
    DrawRich(p, baseline, text);
}

void DrawBode(QPainter &p, const FrequencyPlotData &data, const FrequencyPlotView &view,
              const FrequencyPlotAreas &areas)
{
    const QFont label = PlotFont(12);
    const QFont title = PlotFont(13, true);
    const QFontMetricsF fm(label);
    const ValueAxis amplitude = AmplitudeAxis(data);
    const ValueAxis phase = PhaseAxis(data);
    // BodeX recomputes the areas from the view on every call. The curves line up only because
    // DrawFrequencyPlot passes the areas of the same view.
    const auto x = [&](Real omega) { return BodeX(view, omega); };

    // Both plots share the same vertical ω grid; each gets its own horizontal value grid.
    for (const auto &[plot, axis] :
         {std::pair{areas.amplitude, amplitude}, std::pair{areas.phase, phase}}) {
        p.setPen(QPen(Grid, 0));
        // Decades and their steps 2..9.
        for (int decade = -4; decade <= 0; ++decade)
            for (int m = 1; m <= 9; ++m) {
                const double omega = m * std::pow(10.0, decade);
                // Only the last decade breaks, after 1, 2 and 3, since 4 > π.
                if (omega > PiD)
                    break;
                const double at = x(static_cast<Real>(omega));
                p.setPen(QPen(m == 1 ? Decade : Grid, 0));
                p.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom() + 1));
            }
        p.setFont(label);
        // The half step of slack absorbs rounding from repeated additions, so the line at hi is
        // still drawn. Labels are right-aligned in a band ending 6 points left of the plot.
        for (double v = axis.lo; v <= axis.hi + axis.step / 2; v += axis.step) {
            const double y = axis.Y(plot, v);
            p.setPen(QPen(Decade, 0));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right() + 1, y));
            p.setPen(Qt::black);
            p.drawText(QRectF(0, y - fm.height() / 2, plot.left() - 6, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter,
                       FormatNumber(static_cast<Real>(v), view.locale));
        }
    }
    // The lines the crossovers are read at: 0 dB and −180°.
    p.setPen(QPen(Qt::black, 2));
    // AmplitudeAxis always keeps 0 dB between lo and hi, so this line lies inside the amplitude
    // plot.
    const double zeroDb = amplitude.Y(areas.amplitude, 0);
    p.drawLine(QPointF(areas.amplitude.left(), zeroDb),
               QPointF(areas.amplitude.right() + 1, zeroDb));
    const double minus180 = phase.Y(areas.phase, -180);
    if (minus180 >= areas.phase.top() && minus180 <= areas.phase.bottom() + 1)
        p.drawLine(QPointF(areas.phase.left(), minus180),
                   QPointF(areas.phase.right() + 1, minus180));

    // The decades' labels and the axis caption under the phase plot.
    p.setPen(Qt::black);
    // Labels 10⁻⁴ … 1 under their decade lines, centred in 80-point bands.
    for (int decade = -4; decade <= 0; ++decade) {
        const double at = x(static_cast<Real>(std::pow(10.0, decade)));
        p.drawText(QRectF(at - 40, areas.phase.bottom() + 4, 80, fm.height()), Qt::AlignHCenter,
                   FormatNumber(static_cast<Real>(std::pow(10.0, decade)), view.locale));
    }
    // x(π) is one point past the plot's right(), so the π label sits at the axis's right end.
    p.drawText(QRectF(areas.phase.right() - 20, areas.phase.bottom() + 4, 40, fm.height()),
               Qt::AlignHCenter, Text(texts::Pi));
    p.drawText(QRectF(areas.phase.left(), areas.phase.bottom() + 6 + fm.height(),
                      areas.phase.width(), fm.height()),
               Qt::AlignHCenter, Text(texts::OmegaAxis));
    p.setFont(title);
    // Titles sit bottom-aligned in the TitleHeight band above each plot, 6 points clear of it.
    p.drawText(
        QRectF(areas.amplitude.left(), areas.amplitude.top() - TitleHeight, 400, TitleHeight - 6),
        Qt::AlignLeft | Qt::AlignBottom, Text(texts::AmplitudeCaption));
    p.drawText(QRectF(areas.phase.left(), areas.phase.top() - TitleHeight, 400, TitleHeight - 6),
               Qt::AlignLeft | Qt::AlignBottom, Text(texts::PhaseCaption));
    p.setFont(label);

    // The curves.
    p.setRenderHint(QPainter::Antialiasing, true);
    // Every point goes in, including non-finite ones and amplitudes beyond the ±100 dB axis.
    // DrawClipped skips or trims these.
    std::vector<QPointF> dB, deg;
    for (const FrequencyPoint &pt : data.response) {
        dB.emplace_back(x(pt.omega), amplitude.Y(areas.amplitude, D(pt.amplitudeDb)));
        deg.emplace_back(x(pt.omega), phase.Y(areas.phase, D(pt.phaseDeg)));
    }
    p.setPen(QPen(Curve, 1.6));
    // Widened by one point so the clip includes the bottom() + 1 row that ValueAxis::Y maps lo to.
    DrawClipped(p, dB, QRectF(areas.amplitude).adjusted(0, 0, 1, 1));
    DrawClipped(p, deg, QRectF(areas.phase).adjusted(0, 0, 1, 1));

    // ω_D with φ_R, ω_π with A_R.
    const StabilityMargins &m = data.margins;
    // The names stand in two rows at the top, as the crossovers may lie close.
    const auto mark = [&](Real omega, const QColor &colour, const QString &name, int row) {
        const double at = x(omega);
        p.setRenderHint(QPainter::Antialiasing, false); // crisp, not two pale columns
        p.setPen(QPen(colour, 1, Qt::DashLine));
        for (const QRect &plot : {areas.amplitude, areas.phase})
            p.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom() + 1));
        p.setRenderHint(QPainter::Antialiasing, true);
        Tag(p, QPointF(at + 4, areas.amplitude.top() + fm.ascent() + 3 + row * (fm.height() + 5)),
            name, colour);
        return at;
    };
    if (m.omegaD && m.phaseMarginDeg) {
        const double at = mark(*m.omegaD, CrossoverD, Text(texts::OmegaD), 0);
        // The phase at ω_D is φ_R − 180. The bar rises from the −180° line to it, both ends kept
        // inside the plot. Example: φ_R = 45 gives a bar from −180° to −135°.
        const double to = std::clamp(phase.Y(areas.phase, D(*m.phaseMarginDeg) - 180),
                                     double(areas.phase.top()), areas.phase.bottom() + 1.0);
        const double from =
            std::clamp(minus180, double(areas.phase.top()), areas.phase.bottom() + 1.0);
        p.setPen(QPen(CrossoverD, 3));
        p.drawLine(QPointF(at, from), QPointF(at, to));
        p.setFont(label);
        Tag(p, QPointF(at + 5, (from + to) / 2 + fm.ascent() / 2),
            Text(texts::PhaseMargin) + QStringLiteral(" = ")
                + Figure(*m.phaseMarginDeg, 1, view.locale) + QStringLiteral("°"),
            CrossoverD);
    }
    // |L(ω_π)| is −A_R in dB, so the bar runs from 0 dB down to it. Example: A_R = 2 (about 6.0
    // dB) reaches −6 dB.
    if (m.omegaPi && m.gainMarginDb && m.gainMargin) {
        const double at = mark(*m.omegaPi, CrossoverPi, Text(texts::OmegaPi), 1);
        const double to = std::clamp(amplitude.Y(areas.amplitude, -D(*m.gainMarginDb)),
                                     double(areas.amplitude.top()), areas.amplitude.bottom() + 1.0);
        p.setPen(QPen(CrossoverPi, 3));
        p.drawLine(QPointF(at, zeroDb), QPointF(at, to));
        const QString text = Text(texts::GainMargin) + QStringLiteral(" = ")
                             + FormatSignificant(*m.gainMargin, texts::Significant, view.locale)
                             + QStringLiteral(" (") + Figure(*m.gainMarginDb, 1, view.locale)
                             + QStringLiteral(" dB)");
        // Left of the line where the right would leave the plot.
        double left = at + 5;
        if (left + RichWidth(label, text) > areas.amplitude.right())
            left = at - 5 - RichWidth(label, text);
        Tag(p, QPointF(left, (zeroDb + to) / 2 + fm.ascent() / 2), text, CrossoverPi);
    }
    // The cursor line is drawn without antialiasing in its own colour through both plots.
    if (data.cursor) {
        const double at = x(data.cursor->omega);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(CursorColour, 1));
        for (const QRect &plot : {areas.amplitude, areas.phase})
            p.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom() + 1));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    for (const QRect &plot : {areas.amplitude, areas.phase})
        p.drawRect(plot.adjusted(-1, -1, 0, 0));
}

// The Ortskurve's view: the unit circle and what of the curve lies within a
// few units of it, at one scale on both axes. Farther parts (the integrators'
// way in from infinity) are cut off at the plot's edge, so that the region
// around −1, which decides stability, keeps its size.
struct PlaneView {
    // cx and cy are the complex value at the plot's centre; scale is in points per unit on both
    // axes.
    double cx, cy, scale; // centre and points per unit
    QRect plot;
    QPointF At(Complex L) const { return At(D(L.real()), D(L.imag())); }
    QPointF At(double re, double im) const
    {
        // Im is negated because screen y grows downward.
        return {plot.center().x() + 0.5 + (re - cx) * scale,
                plot.center().y() + 0.5 - (im - cy) * scale};
    }
};

PlaneView NyquistView(const FrequencyPlotData &data, const QRect &plot)
{
    // |L| up to Reach decides the view; where the whole curve lies farther
    // out, the view grows until its nearest part shows.
    double nearest = std::numeric_limits<double>::infinity();
    for (const FrequencyPoint &pt : data.response)
        nearest = std::min(nearest, D(pt.amplitude));
    // Example: when |L| never drops below 4, Reach is 6, and the curve points within |L| ≤ 6 fix
    // the view. An empty response keeps 2.5.
    const double Reach = std::isfinite(nearest) ? std::max(2.5, 1.5 * nearest) : 2.5;
    // Starting at ±1.2 keeps the unit circle and −1 always in view.
    double left = -1.2, right = 1.2, bottom = -1.2, top = 1.2;
    for (const FrequencyPoint &pt : data.response)
        if (pt.amplitude <= Reach) {
            left = std::min(left, D(pt.L.real()));
            right = std::max(right, D(pt.L.real()));
            bottom = std::min(bottom, D(pt.L.imag()));
            top = std::max(top, D(pt.L.imag()));
        }
    // Pads each side by 6% of the longer span. The smaller ratio is then taken so both axes share
    // one scale, and the other axis gets extra room around the centre. Example: ±1.2 padded to
    // ±1.344 in a 306×384 plot gives a scale of about 113.8.
    const double pad = 0.06 * std::max(right - left, top - bottom);
    left -= pad;
    right += pad;
    bottom -= pad;
    top += pad;
    const double scale = std::min(plot.width() / (right - left), plot.height() / (top - bottom));
    return {(left + right) / 2, (bottom + top) / 2, scale, plot};
}

void DrawNyquist(QPainter &p, const FrequencyPlotData &data, const FrequencyPlotView &view,
                 const QRect &plot)
{
    const QFont label = PlotFont(12);
    const QFontMetricsF fm(label);
    const PlaneView v = NyquistView(data, plot);
    const QRectF clip = QRectF(plot).adjusted(0, 0, 1, 1);
    p.setFont(PlotFont(13, true));
    p.setPen(Qt::black);
    p.drawText(QRectF(plot.left(), plot.top() - TitleHeight, plot.width(), TitleHeight - 6),
               Qt::AlignLeft | Qt::AlignBottom, Text(texts::NyquistCaption));
    p.setFont(label);

    // Grid at round values of Re and Im, labelled on the left and below.
    const double units = plot.width() / v.scale;
    const double step = RoundStep(units, 8, 0.1);
    const double reLo = v.cx - plot.width() / 2.0 / v.scale;
    const double imLo = v.cy - plot.height() / 2.0 / v.scale;
    for (double re = std::ceil(reLo / step) * step; re <= reLo + units; re += step) {
        const double at = v.At(re, 0).x();
        // A value within half a step of zero is the axis: it gets the axis colour and an exact 0
        // label instead of an accumulated rounding residue.
        p.setPen(QPen(std::abs(re) < step / 2 ? Axis : Grid, 0));
        p.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom() + 1));
        p.setPen(Qt::black);
        p.drawText(QRectF(at - 30, plot.bottom() + 4, 60, fm.height()), Qt::AlignHCenter,
                   FormatNumber(static_cast<Real>(std::abs(re) < step / 2 ? 0 : re), view.locale));
    }
    const double imUnits = plot.height() / v.scale;
    for (double im = std::ceil(imLo / step) * step; im <= imLo + imUnits; im += step) {
        const double at = v.At(0, im).y();
        p.setPen(QPen(std::abs(im) < step / 2 ? Axis : Grid, 0));
        p.drawLine(QPointF(plot.left(), at), QPointF(plot.right() + 1, at));
        p.setPen(Qt::black);
        p.drawText(
            QRectF(plot.left() - NyquistLeft, at - fm.height() / 2, NyquistLeft - 5, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter,
            FormatNumber(static_cast<Real>(std::abs(im) < step / 2 ? 0 : im), view.locale));
    }
    p.drawText(QRectF(plot.right() - 30, plot.bottom() - fm.height() - 2, 28, fm.height()),
               Qt::AlignRight, Text(texts::RealAxis));
    p.drawText(QRectF(plot.left() + 4, plot.top() + 2, 30, fm.height()), Qt::AlignLeft,
               Text(texts::ImaginaryAxis));

    // The painter clip keeps the circle, curve and marks inside the plot. restore() later also
    // drops the antialiasing and brush set here, before the frame is drawn.
    p.save();
    p.setClipRect(clip);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(UnitCircle, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // A radius of scale points is one unit.
    p.drawEllipse(v.At(0, 0), v.scale, v.scale);

    std::vector<QPointF> curve;
    for (const FrequencyPoint &pt : data.response)
        curve.push_back(v.At(pt.L));
    p.setPen(QPen(Curve, 1.6));
    // DrawClipped's 2-point wider bound only keeps far-off coordinates manageable. The painter
    // clip then trims exactly, so no gap shows at the edge.
    DrawClipped(p, curve, clip.adjusted(-2, -2, 2, 2));

    // The critical point −1.
    const QPointF minusOne = v.At(-1, 0);
    p.setPen(QPen(Critical, 2));
    // Marks −1 with an X 10 points across.
    p.drawLine(minusOne + QPointF(-5, -5), minusOne + QPointF(5, 5));
    p.drawLine(minusOne + QPointF(-5, 5), minusOne + QPointF(5, -5));
    p.setPen(Critical);
    p.drawText(minusOne + QPointF(-14, -8), Text(texts::CriticalPoint));

    const StabilityMargins &m = data.margins;
    if (m.omegaD && m.phaseMarginDeg) {
        // L(ω_D) lies on the unit circle, φ_R above the negative real axis.
        const double angle = (D(*m.phaseMarginDeg) - 180) * PiD / 180;
        const QPointF at = v.At(std::cos(angle), std::sin(angle));
        p.setPen(QPen(CrossoverD, 1.4));
        p.drawLine(v.At(0, 0), at);
        // The arc has a radius of 0.45 units around the origin.
        const double r = v.scale * 0.45;
        const QRectF arc(v.At(0, 0) - QPointF(r, r), QSizeF(2 * r, 2 * r));
        p.setPen(QPen(CrossoverD, 2));
        const double phaseMargin = std::remainder(D(*m.phaseMarginDeg), 360.0);
        // drawArc counts in sixteenths of a degree, counterclockwise on screen, starting here at
        // 180°. std::remainder reduces φ_R to −180 … 180 (400 becomes 40, 200 becomes −160), so
        // the arc never wraps.
        p.drawArc(arc, 180 * 16, static_cast<int>(std::lrint(phaseMargin * 16)));
        p.setBrush(CrossoverD);
        p.drawEllipse(at, 3.5, 3.5);
        p.setBrush(Qt::NoBrush);
        // The name left of the arc's middle, clear of the arc itself.
        const double mid = (180 + phaseMargin / 2) * PiD / 180;
        const QString name = Text(texts::PhaseMargin);
        Tag(p,
            v.At(0.45 * std::cos(mid), 0.45 * std::sin(mid))
                + QPointF(-RichWidth(label, name) - 4, fm.ascent() / 2),
            name, CrossoverD);
        Tag(p, at + QPointF(6, -6), Text(texts::OmegaD), CrossoverD);
    }
    if (m.omegaPi && m.gainMargin) {
        // L(ω_π) lies on the negative real axis at −1/A_R; A_R = 2 puts it at −0.5.
        const QPointF at = v.At(-1 / D(*m.gainMargin), 0);
        p.setPen(CrossoverPi);
        p.setBrush(CrossoverPi);
        p.drawEllipse(at, 3.5, 3.5);
        p.setBrush(Qt::NoBrush);
        Tag(p, at + QPointF(4, fm.ascent() + 4), Text(texts::OmegaPi), CrossoverPi);
    }
    if (data.cursor) {
        p.setPen(QPen(CursorColour, 2));
        // The cursor is a 5-point ring at L of the cursor's point.
        p.drawEllipse(v.At(data.cursor->L), 5, 5);
    }
    p.restore();
    p.setPen(Qt::black);
    p.drawRect(plot.adjusted(-1, -1, 0, 0));
}

} // namespace

FrequencyPlotData FrequencyPlotDataOf(const OpenLoop &loop)
{
    // Samples FrequencyPlotPoints points of the loop's response and adds its margins; no cursor is
    // set.
    return {FrequencyResponse(loop, FrequencyPlotPoints), MarginsOf(loop), std::nullopt};
}

FrequencyPlotAreas FrequencyPlotAreasOf(const FrequencyPlotView &view)
{
    const int w = view.size.width(), h = view.size.height();
    // The Ortskurve takes a square on the right as far as the width allows.
    const int nyquistWidth = std::max(
        120, std::min(h - TitleHeight - NyquistBottom + NyquistLeft + NyquistRight, w * 2 / 5));
    const int bodeWidth = std::max(120, w - nyquistWidth);
    // Example: at 900×440 each Bode plot is (440 − 26 − 34 − 44)/2 = 168 high and 464 wide. The
    // phase plot starts at y 228. The floors of 20 and 120 keep the rects non-empty in tiny views.
    const int plotHeight = std::max(20, (h - TitleHeight - BetweenPlots - BodeBottom) / 2);
    FrequencyPlotAreas a;
    a.amplitude =
        QRect(BodeLeft, TitleHeight, std::max(20, bodeWidth - BodeLeft - BodeRight), plotHeight);
    a.phase =
        QRect(BodeLeft, a.amplitude.bottom() + 1 + BetweenPlots, a.amplitude.width(), plotHeight);
    a.nyquist = QRect(bodeWidth + NyquistLeft, TitleHeight,
                      std::max(20, nyquistWidth - NyquistLeft - NyquistRight),
                      std::max(20, h - TitleHeight - NyquistBottom));
    return a;
}

double BodeX(const FrequencyPlotView &view, Real omega)
{
    // Both Bode plots share left and width, so the amplitude rect serves for either.
    const QRect plot = FrequencyPlotAreasOf(view).amplitude;
    // ω = 10⁻⁴ maps to left, π to one past right(), and 1 to about 0.889 of the width. ω ≤ 0 gives
    // a non-finite x, which DrawClipped skips.
    const double at = (std::log10(D(omega)) - LowestLog) / (HighestLog - LowestLog);
    return plot.left() + at * plot.width();
}

std::optional<Real> BodeOmegaAt(const FrequencyPlotView &view, QPoint at)
{
    const FrequencyPlotAreas a = FrequencyPlotAreasOf(view);
    // The gap between the two plots and the margins around them give no ω.
    if (!a.amplitude.contains(at) && !a.phase.contains(at))
        return std::nullopt;
    // The inverse of BodeX at the pixel's centre. t is clamped and the result bounded to
    // LowestOmega … π, so the rightmost pixel cannot exceed π.
    const double t = (at.x() + 0.5 - a.amplitude.left()) / a.amplitude.width();
    const double log = LowestLog + std::clamp(t, 0.0, 1.0) * (HighestLog - LowestLog);
    return std::clamp(static_cast<Real>(std::pow(10.0, log)), LowestOmega,
                      std::numbers::pi_v<Real>);
}

QImage DrawFrequencyPlot(const FrequencyPlotData &data, const FrequencyPlotView &view)
{
    // Drawn in points: the painter scales by the image's ratio, so that text
    // and lines get the device's own pixels instead of enlarged ones.
    const double ratio = UsablePixelRatio(view.pixelRatio);
    // Example: 900×440 at ratio 1.5 gives a 1350×660 image; sizes are rounded up. RGB32 has no
    // alpha, so the white fill is the background.
    QImage image(static_cast<int>(std::ceil(view.size.width() * ratio)),
                 static_cast<int>(std::ceil(view.size.height() * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The Bode diagram is drawn first and the Ortskurve second, each in its own area.
    const FrequencyPlotAreas areas = FrequencyPlotAreasOf(view);
    DrawBode(p, data, view, areas);
    DrawNyquist(p, data, view, areas.nyquist);
    return image;
}

} // namespace kavlon
