#include "charts/EvaluationText.h"

#include "charts/ChartFrame.h"
#include "charts/Evaluation.h"
#include "charts/NumberText.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kavlon {

namespace {

const QString NoValue = QStringLiteral("\u2013"); // "–"

// Whole numbers and one decimal in the one format of displayed numbers.
QString Whole(const QLocale &locale, Real v) { return FormatFixed(v, 0, locale); }

QString OneDecimal(const QLocale &locale, Real v) { return FormatFixed(v, 1, locale); }

// One decimal where it says something, none for whole values (a step of 500).
QString Compact(const QLocale &locale, Real v)
{
    const Real tenths = std::nearbyint(Clamp(v, -1.0e15L, 1.0e15L) * 10);
    return std::fmod(tenths, 10.0L) == 0 ? Whole(locale, tenths / 10) : OneDecimal(locale, v);
}

QString Seconds(const QLocale &locale, const std::optional<Real> &v)
{
    return v ? Whole(locale, *v) + QStringLiteral(" s") : NoValue;
}

QString Fixed(const QLocale &locale, const std::optional<Real> &v)
{
    return v ? OneDecimal(locale, *v) : NoValue;
}

// The traces a cursor reads on each chart, in read-out order. The second
// cursor adds the difference of the chart's main trace: y above, x below.
struct ReadoutTrace {
    CurveIndex curve;
    const char *name;
};
constexpr ReadoutTrace ControllerReadout[] = {
    {CurveY, "y"}, {CurveYp, "yp"}, {CurveYi, "yi"}, {CurveYd, "yd"}};
constexpr ReadoutTrace PlantReadout[] = {{CurveW, "w"}, {CurveX, "x"}, {CurveZ, "Z"}};

// The stored sample of `curve` at `tick`, empty when hidden or not shown.
std::optional<Real> SampleAt(const LiveCharts &charts, std::int32_t newestTick, CurveIndex curve,
                             std::int32_t tick)
{
    const TCurve &list = charts.Curve(curve);
    const std::int64_t index = tick - FirstTickShown(newestTick, list.Count());
    if (index < 0 || index >= list.Count())
        return std::nullopt;
    const TCurvePoint &p = list[static_cast<int>(index)];
    if (p.Hidden)
        return std::nullopt;
    return p.Value;
}

QString StepHead(const QLocale &locale, const StepSegment &s)
{
    return (s.Kind == StepKind::SetPoint ? QStringLiteral("F\u00FChrungssprung")
                                         : QStringLiteral("St\u00F6rsprung"))
           + QStringLiteral(" t = ") + Whole(locale, s.Start) + QStringLiteral(" s, \u0394 = ")
           + Compact(locale, s.Delta) + QStringLiteral(", Band \u00B1") + Compact(locale, s.Band);
}

QStringList FigureItems(const QLocale &locale, const StepSegment &s)
{
    const QString overshoot =
        s.Overshoot ? OneDecimal(locale, *s.Overshoot) + QStringLiteral(" %") : NoValue;
    return {QStringLiteral("Anregelzeit ") + Seconds(locale, s.Rise),
            QStringLiteral("Ausregelzeit ") + Seconds(locale, s.Settling),
            QStringLiteral("\u00DCberschwingweite ") + overshoot,
            QStringLiteral("e max ") + Fixed(locale, s.MaxError),
            QStringLiteral("bleibende Abw. ") + Fixed(locale, s.SteadyError),
            QStringLiteral("IAE ") + (s.IAE ? Whole(locale, *s.IAE) : NoValue)};
}

} // namespace

QStringList FiguresBoxText(const StepSegment &segment, bool open, const QLocale &locale)
{
    QString head = StepHead(locale, segment);
    if (open)
        head += QStringLiteral(" (vorl\u00E4ufig)");
    return QStringList{head} + FigureItems(locale, segment);
}

QString FiguresLineText(const StepSegment &segment, bool open, const QLocale &locale)
{
    QString head = StepHead(locale, segment);
    if (open)
        head += QStringLiteral(", vorl\u00E4ufig");
    return QStringLiteral("Kennwerte (") + head + QStringLiteral("): ")
           + FigureItems(locale, segment).join(QStringLiteral("; "));
}

QStringList CursorReadoutText(const LiveCharts &charts, std::int32_t newestTick, int chart,
                              std::optional<std::int32_t> first, std::optional<std::int32_t> second,
                              const QLocale &locale)
{
    const std::optional<std::int32_t> shown = first ? first : second;
    if (!shown)
        return {};
    const bool controller = chart == ControllerChart;
    const auto sample = [&](CurveIndex curve, std::int32_t tick) {
        return SampleAt(charts, newestTick, curve, tick);
    };
    QStringList lines{QStringLiteral("t = ") + Whole(locale, *shown) + QStringLiteral(" s")};
    const auto add = [&](const ReadoutTrace &t) {
        lines << QString::fromLatin1(t.name) + QStringLiteral(" = ")
                     + Fixed(locale, sample(t.curve, *shown));
    };
    if (controller)
        std::for_each(std::begin(ControllerReadout), std::end(ControllerReadout), add);
    else
        std::for_each(std::begin(PlantReadout), std::end(PlantReadout), add);
    if (first && second) {
        const ReadoutTrace main = controller ? ControllerReadout[0] : PlantReadout[1];
        const std::optional<Real> a = sample(main.curve, *first);
        const std::optional<Real> b = sample(main.curve, *second);
        lines << QStringLiteral("\u0394t = ") + Whole(locale, *second - *first)
                     + QStringLiteral(" s");
        lines << QStringLiteral("\u0394") + QString::fromLatin1(main.name) + QStringLiteral(" = ")
                     + (a && b ? OneDecimal(locale, *b - *a) : NoValue);
    }
    return lines;
}

} // namespace kavlon
