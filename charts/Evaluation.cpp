// The evaluation's state: cursors, reference, the segments through its run
// recorder, and the mapping between ticks and chart columns. Its texts are
// worded in EvaluationText.cpp, its overlays painted in EvaluationPaint.cpp.
#include "charts/Evaluation.h"

#include "charts/EvaluationText.h"
#include "charts/TraceDrawing.h"
#include "engine/LoopTick.h"

#include <algorithm>

namespace kavlon {

std::optional<int> TickColumn(const LiveCharts &charts, std::int32_t newestTick, std::int32_t tick)
{
    const TCurve &list = charts.Curve(CurveX);
    const int count = list.Count();
    const std::int64_t index = tick - FirstTickShown(newestTick, count);
    if (index < 0 || index >= count)
        return std::nullopt;
    return EntryX(charts.PlotLeft(), charts.PxPerSample(), list.WindowLength(), count,
                  static_cast<int>(index));
}

std::optional<std::int32_t> NearestTick(const LiveCharts &charts, std::int32_t newestTick,
                                        int pixelX)
{
    const TCurve &list = charts.Curve(CurveX);
    const int count = list.Count();
    if (count == 0)
        return std::nullopt;
    const auto column = [&](int index) {
        return EntryX(charts.PlotLeft(), charts.PxPerSample(), list.WindowLength(), count, index);
    };
    // The columns never decrease with the index: the first at or right of
    // pixelX, or the one left of it, is the nearest.
    int lo = 0;
    int hi = count - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (column(mid) < pixelX)
            lo = mid + 1;
        else
            hi = mid;
    }
    int index = lo;
    if (index > 0 && pixelX - column(index - 1) <= column(index) - pixelX)
        index = index - 1;
    // The leftmost sample of that column, so that a tie takes the older one.
    while (index > 0 && column(index - 1) == column(index))
        --index;
    return static_cast<std::int32_t>(FirstTickShown(newestTick, count) + index);
}

void ChartTick(LoopState &s, LiveCharts &charts, Evaluation &evaluation)
{
    ChartTick(s, charts, evaluation, [](const LoopState &) {});
}

Evaluation::Evaluation() : recorder_(ownRecorder_), feedsRecorder_(true)
{
    recorder_.SetHistoryLimit(EvaluationHistory);
}

Evaluation::Evaluation(RunRecorder &shared) : recorder_(shared), feedsRecorder_(false)
{
    recorder_.SetHistoryLimit(EvaluationHistory);
}

void Evaluation::StartFromRest(const LoopState &s)
{
    if (feedsRecorder_)
        recorder_.StartFromRest(s);
    newestTick_ = s.TickCount;
    ClearCursors();
}

void Evaluation::OperatorChanged(const LoopState &afterChange)
{
    if (feedsRecorder_)
        recorder_.OperatorChanged(afterChange);
}

void Evaluation::Sample(const LoopState &s)
{
    if (feedsRecorder_)
        recorder_.Sample(s);
    newestTick_ = s.TickCount + 1;
}

void Evaluation::SetCursorAt(const LiveCharts &charts, int which, int pixelX)
{
    if (which < 0 || which > 1)
        return;
    cursors_[static_cast<std::size_t>(which)] = NearestTick(charts, newestTick_, pixelX);
}

void Evaluation::ClearCursors() { cursors_ = {}; }

std::optional<std::int32_t> Evaluation::CursorTick(const LiveCharts &charts, int which) const
{
    if (which < 0 || which > 1)
        return std::nullopt;
    const std::optional<std::int32_t> tick = cursors_[static_cast<std::size_t>(which)];
    if (!tick || !TickColumn(charts, newestTick_, *tick))
        return std::nullopt;
    return tick;
}

void Evaluation::KeepReference(const LiveCharts &charts)
{
    const TCurve &x = charts.Curve(CurveX);
    const TCurve &y = charts.Curve(CurveY);
    ReferenceRun run;
    const std::int64_t first = FirstTickShown(newestTick_, x.Count());
    run.FirstTick = static_cast<std::int32_t>(std::max<std::int64_t>(first, 1));
    for (int i = 0; i < x.Count(); ++i) {
        if (first + i < 1)
            continue; // samples the charts hold from before this run's start
        run.X.push_back(x[i].Value);
        run.Y.push_back(y[i].Value);
    }
    reference_ = std::move(run);
}

void Evaluation::SetReference(ReferenceRun run) { reference_ = std::move(run); }

void Evaluation::ClearReference() { reference_ = {}; }

bool Evaluation::ShowsAnything() const
{
    bool open = false;
    return HasReference() || (CursorEnabled && (cursors_[0] || cursors_[1]))
           || (FiguresEnabled && ShownSegment(open));
}

std::optional<StepSegment> Evaluation::ShownSegment(bool &open) const
{
    if (std::optional<StepSegment> current = recorder_.Current()) {
        open = true;
        return current;
    }
    open = false;
    // A segment of an earlier run (before a reset or another experiment) is
    // no figure of this one.
    if (recorder_.Completed().empty() || recorder_.Completed().back().Run != recorder_.CurrentRun())
        return std::nullopt;
    return recorder_.Completed().back();
}

QStringList Evaluation::FiguresBox(const QLocale &locale) const
{
    bool open = false;
    const std::optional<StepSegment> shown = FiguresEnabled ? ShownSegment(open) : std::nullopt;
    return shown ? FiguresBoxText(*shown, open, locale) : QStringList();
}

QString Evaluation::FiguresLine(const QLocale &locale) const
{
    bool open = false;
    const std::optional<StepSegment> shown = FiguresEnabled ? ShownSegment(open) : std::nullopt;
    return shown ? FiguresLineText(*shown, open, locale) : QString();
}

QStringList Evaluation::CursorReadout(const LiveCharts &charts, int chart,
                                      const QLocale &locale) const
{
    if (!CursorEnabled)
        return {};
    return CursorReadoutText(charts, newestTick_, chart, CursorTick(charts, 0),
                             CursorTick(charts, 1), locale);
}

} // namespace kavlon
