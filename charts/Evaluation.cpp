// The evaluation's state: cursors, reference, the segments through its run
// recorder, and the mapping between ticks and chart columns. Its texts are
// worded in EvaluationText.cpp, its overlays painted in EvaluationPaint.cpp.
#include "charts/Evaluation.h"

#include "charts/EvaluationText.h"
#include "engine/LoopTick.h"

#include <algorithm>

namespace kavlon {

SampleWindow WindowOf(const LiveCharts &charts, std::int32_t newestTick)
{
    // The x trace's list, plot edge and pixels per sample are read from the charts at each call,
    // so every column and tick below follows the charts as they are at that moment.
    return {charts.Curve(CurveX), charts.PlotLeft(), charts.PxPerSample(), newestTick};
}

std::optional<int> TickColumn(const LiveCharts &charts, std::int32_t newestTick, std::int32_t tick)
{
    return TickColumn(WindowOf(charts, newestTick), tick);
}

std::optional<std::int32_t> NearestTick(const LiveCharts &charts, std::int32_t newestTick,
                                        int pixelX)
{
    return NearestTick(WindowOf(charts, newestTick), pixelX);
}

void ChartTick(LoopState &s, LiveCharts &charts, Evaluation &evaluation)
{
    // Runs the template with an observer that does nothing, so only the charts and the evaluation
    // see the tick.
    ChartTick(s, charts, evaluation, [](const LoopState &) {});
}

// ownRecorder_ is declared before recorder_, so it is already constructed when recorder_ is bound
// to it.
Evaluation::Evaluation() : recorder_(ownRecorder_), feedsRecorder_(true)
{
    recorder_.SetHistoryLimit(EvaluationHistory);
}

// The history limit is set on the owner's recorder as well, which changes how many segments that
// owner keeps.
Evaluation::Evaluation(RunRecorder &shared) : recorder_(shared), feedsRecorder_(false)
{
    recorder_.SetHistoryLimit(EvaluationHistory);
}

void Evaluation::StartFromRest(const LoopState &s)
{
    if (feedsRecorder_)
        recorder_.StartFromRest(s);
    // A restart from rest leaves no sample of the new run on the charts, so the newest tick is
    // TickCount itself.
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
    // The observer sees the state before TickCount counts up, so this tick's sample is tick
    // TickCount + 1: the first sample after a restart at TickCount 0 is tick 1.
    newestTick_ = s.TickCount + 1;
}

void Evaluation::SetCursorAt(const LiveCharts &charts, int which, int pixelX)
{
    if (which < 0 || which > 1)
        return;
    // An empty result (no samples on the charts) overwrites and so removes the cursor.
    cursors_[static_cast<std::size_t>(which)] = NearestTick(charts, newestTick_, pixelX);
}

void Evaluation::ClearCursors() { cursors_ = {}; }

std::optional<std::int32_t> Evaluation::CursorTick(const LiveCharts &charts, int which) const
{
    if (which < 0 || which > 1)
        return std::nullopt;
    const std::optional<std::int32_t> tick = cursors_[static_cast<std::size_t>(which)];
    // A tick that has scrolled out stays stored and only reads as empty here, so ShowsAnything
    // still counts that cursor.
    if (!tick || !TickColumn(charts, newestTick_, *tick))
        return std::nullopt;
    return tick;
}

void Evaluation::KeepReference(const LiveCharts &charts)
{
    reference_ = ReferenceOf(charts.Curve(CurveX), charts.Curve(CurveY), newestTick_);
}

void Evaluation::SetReference(ReferenceRun run) { reference_ = std::move(run); }

void Evaluation::ClearReference() { reference_ = {}; }

bool Evaluation::ShowsAnything() const
{
    // ShownSegment requires the out flag, which this check does not use.
    bool open = false;
    return HasReference() || (CursorEnabled && (cursors_[0] || cursors_[1]))
           || (FiguresEnabled && ShownSegment(recorder_, open));
}

QStringList Evaluation::FiguresBox(const QLocale &locale) const
{
    bool open = false;
    const std::optional<StepSegment> shown =
        FiguresEnabled ? ShownSegment(recorder_, open) : std::nullopt;
    return shown ? FiguresBoxText(*shown, open, locale) : QStringList();
}

QString Evaluation::FiguresLine(const QLocale &locale) const
{
    bool open = false;
    const std::optional<StepSegment> shown =
        FiguresEnabled ? ShownSegment(recorder_, open) : std::nullopt;
    return shown ? FiguresLineText(*shown, open, locale) : QString();
}

QStringList Evaluation::CursorReadout(const LiveCharts &charts, int chart,
                                      const QLocale &locale) const
{
    if (!CursorEnabled)
        return {};
    // Both cursors go through CursorTick, so one outside the window reaches the text as empty.
    return CursorReadoutText(charts, newestTick_, chart, CursorTick(charts, 0),
                             CursorTick(charts, 1), locale);
}

} // namespace kavlon
