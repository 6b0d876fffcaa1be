#pragma once

#include "analysis/StepMetrics.h"
#include "charts/EvaluationWords.h"
#include "charts/LiveCharts.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kavlon {

// The German texts of the evaluation (EvaluationWords.h, shared with the
// browser page) with numbers in a locale's format (rounded half to even
// like every displayed number, never "-0"), a figure or sample that does not
// exist as "–". The Evaluation picks what they show; these only word it, so
// they need no painter.

// The numbers of the words in `locale`'s format (charts/NumberText.h).
class LocaleNumberWords final : public NumberWords {
public:
    explicit LocaleNumberWords(const QLocale &locale);
    std::string Fixed(Real value, int decimals) const override;
    std::string Count(long long value) const override;
    std::string General(Real value) const override;

private:
    QLocale locale_;
};

// The lines of the figures box for a step segment: the heading
// ("Führungssprung t = 0 s, Δ = 500, Band ±10", with
// " (vorläufig)" while the segment runs), then one line per figure.
QStringList FiguresBoxText(const StepSegment &segment, bool open, const QLocale &locale);

// The same in one line for the printed page and the clipboard picture:
// "Kennwerte (Führungssprung t = 0 s, Δ = 500, Band ±10): Anregelzeit
// 30 s; ...", the heading with ", vorläufig" while the segment runs.
QString FiguresLineText(const StepSegment &segment, bool open, const QLocale &locale);

// The cursor read-out of one chart (ControllerChart or PlantChart) whose
// newest sample is tick `newestTick`, for the cursors at the ticks `first`
// and `second` (each empty when that cursor is not shown): t and the chart's
// traces at the first cursor, else at the second; with both, Δt and the
// difference of the chart's main trace (y above, x below). Empty without a
// cursor.
QStringList CursorReadoutText(const LiveCharts &charts, std::int32_t newestTick, int chart,
                              std::optional<std::int32_t> first, std::optional<std::int32_t> second,
                              const QLocale &locale);

} // namespace kavlon
