// The evaluation's words (EvaluationWords.h) in the window's locale.
#include "charts/EvaluationText.h"

#include "charts/ChartFrame.h"
#include "charts/Evaluation.h"
#include "charts/EvaluationWords.h"
#include "charts/NumberText.h"

namespace kavlon {

namespace {

// Converts each UTF-8 line into a QString in order; the reserve sizes the list once for all lines.
QStringList Lines(const std::vector<std::string> &lines)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string &line : lines)
        out << QString::fromStdString(line);
    return out;
}

} // namespace

LocaleNumberWords::LocaleNumberWords(const QLocale &locale) : locale_(locale) {}

std::string LocaleNumberWords::Fixed(Real value, int decimals) const
{
    return FormatFixed(value, decimals, locale_).toStdString();
}

std::string LocaleNumberWords::Count(long long value) const
{
    return FormatCount(value, locale_).toStdString();
}

// Only the locale's decimal point reaches GeneralNumberText, unlike Fixed and Count, which get the
// whole locale.
std::string LocaleNumberWords::General(Real value) const
{
    return GeneralNumberText(value, locale_.decimalPoint()).toStdString();
}

QStringList FiguresBoxText(const StepSegment &segment, bool open, const QLocale &locale)
{
    return Lines(FiguresBoxWords(segment, open, LocaleNumberWords(locale)));
}

QString FiguresLineText(const StepSegment &segment, bool open, const QLocale &locale)
{
    return QString::fromStdString(FiguresLineWords(segment, open, LocaleNumberWords(locale)));
}

QStringList CursorReadoutText(const LiveCharts &charts, std::int32_t newestTick, int chart,
                              std::optional<std::int32_t> first, std::optional<std::int32_t> second,
                              const QLocale &locale)
{
    // Binds the charts and the newest tick so that the shared words only pass a curve and a tick,
    // which is the SampleAtTick shape.
    const auto sample = [&](CurveIndex curve, std::int32_t tick) {
        return SampleAt(charts.Curve(curve), newestTick, tick);
    };
    // Only PlantChart selects the plant traces; any other chart value reads the controller traces.
    return Lines(
        CursorReadoutWords(chart == PlantChart, first, second, sample, LocaleNumberWords(locale)));
}

} // namespace kavlon
