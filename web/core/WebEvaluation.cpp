/*
 * Computes the page's evaluation overlays (cursors, read-outs, figures, tolerance band, reference
 * line and figures table) and exposes them to JavaScript through embind. The constructor registers
 * the object as a session listener, so Ticked and Restarted keep newestTick_ current. Window()
 * combines newestTick_ with the geometry from SetGeometry and the X curve of lists_ to map ticks
 * to pixel columns, and every placement depends on it. ReferencePixels and BandPixels both refill
 * the single pixels_ buffer, so a returned reference or view holds only until the next call to
 * either one.
 */
#include "web/core/WebEvaluation.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>

namespace kavlon {

namespace {

// Puts `between` between parts, never after the last one; for example {"a", "b"} with '\n' gives
// "a\nb", and an empty vector gives an empty string.
std::string Joined(const std::vector<std::string> &parts, char between)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += between;
        out += parts[i];
    }
    return out;
}

} // namespace

WebEvaluation::WebEvaluation(LoopSession &session, const ChartLists &lists)
    : session_(session), lists_(lists)
{
    // Caps the recorder's kept history and turns on segment tracking, which give the figures and
    // the table their completed segments; then it listens for Ticked and Restarted.
    session_.Recorder().SetHistoryLimit(EvaluationHistory);
    session_.TrackSegments(true);
    session_.AddListener(*this);
}

// Unregisters, because the session keeps a reference to this listener.
WebEvaluation::~WebEvaluation() { session_.RemoveListener(*this); }

void WebEvaluation::SetGeometry(int plotLeft, int plotTop, int plotRight, int plotBottom,
                                double pxPerSample, double ratio, double ctrlLo, double ctrlHi,
                                double plantLo, double plantHi)
{
    // Nothing here is checked; until this is called the plot is all zeros and the pixel and row
    // results have no meaning.
    plotLeft_ = plotLeft;
    plotTop_ = plotTop;
    plotRight_ = plotRight;
    plotBottom_ = plotBottom;
    pxPerSample_ = static_cast<Real>(pxPerSample);
    ratio_ = ratio;
    // Stored as controller lo, controller hi, plant lo, plant hi, which is the order Row indexes.
    spans_ = {static_cast<Real>(ctrlLo), static_cast<Real>(ctrlHi), static_cast<Real>(plantLo),
              static_cast<Real>(plantHi)};
}

void WebEvaluation::SetCursorEnabled(bool on)
{
    cursorEnabled_ = on;
    // A cursor switched off is gone; switched on again it waits for a click.
    ClearCursors();
}

bool WebEvaluation::SetBand(double percent)
{
    // The recorder decides whether the value is accepted, and its answer is passed on unchanged.
    return session_.Recorder().SetBandPercent(static_cast<Real>(percent));
}

double WebEvaluation::Band() const
{
    return static_cast<double>(session_.Recorder().BandPercent());
}

void WebEvaluation::Restarted(const LoopState &s)
{
    // Ticked stores TickCount + 1, but a restart stores the state's own count.
    newestTick_ = s.TickCount;
    ClearCursors(); // their samples are gone
}

SampleWindow WebEvaluation::Window() const
{
    // Used when the X list is absent, so the window always has a curve; the function-local static
    // is built once.
    static const TCurve none(MinTimeAxisLength);
    const TCurve *x = lists_.Curves[CurveX].get();
    return {x ? *x : none, plotLeft_, pxPerSample_, newestTick_};
}

std::int32_t WebEvaluation::Row(bool plant, Real value) const
{
    // Plant selects spans 2 and 3 and the controller selects 0 and 1; the plot height, hi, lo and
    // bottom edge go to ValueRow.
    const Real lo = spans_[plant ? 2 : 0];
    const Real hi = spans_[plant ? 3 : 1];
    return ValueRow(value, plotBottom_ - plotTop_, hi, lo, plotBottom_);
}

void WebEvaluation::SetCursorAt(int which, int pixelX)
{
    // An index other than 0 or 1, or a disabled cursor, leaves the stored cursors unchanged.
    if (which < 0 || which > 1 || !cursorEnabled_)
        return;
    cursors_[static_cast<std::size_t>(which)] = NearestTick(Window(), pixelX);
}

std::optional<std::int32_t> WebEvaluation::ShownCursor(int which) const
{
    if (which < 0 || which > 1 || !cursorEnabled_)
        return std::nullopt;
    const std::optional<std::int32_t> tick = cursors_[static_cast<std::size_t>(which)];
    // A stored tick that no longer maps to a column in the current window is reported as absent,
    // but it stays stored.
    if (!tick || !TickColumn(Window(), *tick))
        return std::nullopt;
    return tick;
}

int WebEvaluation::CursorColumn(int which) const
{
    const std::optional<std::int32_t> tick = ShownCursor(which);
    // -1 both when the cursor is hidden and when it has no column.
    return tick ? TickColumn(Window(), *tick).value_or(-1) : -1;
}

int WebEvaluation::CursorTick(int which) const { return ShownCursor(which).value_or(-1); }

std::string WebEvaluation::Readout(bool plant) const
{
    // Samples a curve at a tick counted back from newestTick_; a missing list gives no value.
    const auto sample = [&](CurveIndex curve, std::int32_t tick) -> std::optional<Real> {
        const TCurve *list = lists_.Curves[static_cast<std::size_t>(curve)].get();
        return list ? SampleAt(*list, newestTick_, tick) : std::nullopt;
    };
    return Joined(CursorReadoutWords(plant, ShownCursor(0), ShownCursor(1), sample, numbers_),
                  '\n');
}

std::string WebEvaluation::FiguresBox() const
{
    bool open = false;
    // ShownSegment sets `open`, which the words use; with figures off the result is empty.
    const std::optional<StepSegment> shown =
        figuresEnabled_ ? ShownSegment(session_.Recorder(), open) : std::nullopt;
    return shown ? Joined(FiguresBoxWords(*shown, open, numbers_), '\n') : std::string();
}

std::string WebEvaluation::FiguresLine() const
{
    bool open = false;
    const std::optional<StepSegment> shown =
        figuresEnabled_ ? ShownSegment(session_.Recorder(), open) : std::nullopt;
    return shown ? FiguresLineWords(*shown, open, numbers_) : std::string();
}

bool WebEvaluation::InPlot(int x, int y) const
{
    // All four edges count as inside the plot.
    return x >= plotLeft_ && x <= plotRight_ && y >= plotTop_ && y <= plotBottom_;
}

const std::vector<std::int32_t> &WebEvaluation::ReferencePixels(bool plant, bool blackAndWhite)
{
    // Cleared first, so every early return hands back an empty list.
    pixels_.clear();
    if (!HasReference())
        return pixels_;
    // The plant chart takes the reference's X curve and the controller chart takes Y; rows come
    // from Row on the same chart.
    const auto line = ReferencePoints(Window(), reference_, plant ? reference_.X : reference_.Y,
                                      [&](Real v) { return Row(plant, v); });
    // A line needs at least two points.
    if (line.size() < 2)
        return pixels_;
    // Keeps only the walked pixels inside the plot and appends each one as an x, y pair.
    BehindTracePixels walk(PointsToPixels(1, ratio_), [&](int x, int y) {
        if (InPlot(x, y)) {
            pixels_.push_back(x);
            pixels_.push_back(y);
        }
    });
    // Dashed for black and white, as the window prints it.
    walk.Polyline(line, blackAndWhite ? PointsToPixels(10, ratio_) : 0, PointsToPixels(2, ratio_));
    return pixels_;
}

const std::vector<std::int32_t> &WebEvaluation::BandPixels(bool blackAndWhite)
{
    // Empty while figures are off, and also when BandOf reports that no band is shown.
    pixels_.clear();
    if (!figuresEnabled_)
        return pixels_;
    const BandLines band =
        BandOf(Window(), session_.Recorder(), [&](Real v) { return Row(true, v); });
    if (!band.shown)
        return pixels_;
    BehindTracePixels walk(PointsToPixels(1, ratio_), [&](int x, int y) {
        if (InPlot(x, y)) {
            pixels_.push_back(x);
            pixels_.push_back(y);
        }
    });
    // The upper row and then the lower row, each from band.from to the plot's right edge; only
    // black and white passes a non-zero second length.
    for (const int row : {band.upper, band.lower})
        walk.Row(row, band.from, plotRight_, blackAndWhite ? PointsToPixels(1, ratio_) : 0,
                 PointsToPixels(1, ratio_));
    return pixels_;
}

std::uint32_t WebEvaluation::ReferenceRgb(bool plant, bool onWhite, bool blackAndWhite) const
{
    return ReferenceColour(plant, onWhite, blackAndWhite);
}

std::uint32_t WebEvaluation::BandRgb(bool onWhite, bool blackAndWhite) const
{
    return BandColour(onWhite, blackAndWhite);
}

void WebEvaluation::KeepReference()
{
    const TCurve *x = lists_.Curves[CurveX].get();
    const TCurve *y = lists_.Curves[CurveY].get();
    // When either list is missing, the previous reference is kept.
    if (x && y)
        reference_ = ReferenceOf(*x, *y, newestTick_);
}

bool WebEvaluation::ShowsAnything() const
{
    bool open = false;
    // Counts stored cursors even when they have scrolled out of the window, unlike ShownCursor.
    return HasReference() || (cursorEnabled_ && (cursors_[0] || cursors_[1]))
           || (figuresEnabled_ && ShownSegment(session_.Recorder(), open));
}

std::string WebEvaluation::TableTitles() const { return Joined(FiguresTableTitles(), '\t'); }

std::string WebEvaluation::TableRows() const
{
    const RunRecorder &recorder = session_.Recorder();
    const auto &completed = recorder.Completed();
    std::vector<std::string> rows;
    // Numbered since the page started, so that a row keeps its number while
    // older ones drop out of the history.
    const std::uint64_t first = recorder.CompletedTotal() - completed.size() + 1;
    // For example, 12 completed in total with 5 kept gives first = 8, so the rows are numbered 8
    // to 12; the open segment follows under its own title.
    for (std::size_t i = 0; i < completed.size(); ++i)
        rows.push_back(std::to_string(first + i) + '\t'
                       + Joined(FiguresTableCells(completed[i], numbers_), '\t'));
    if (const std::optional<StepSegment> current = recorder.Current())
        rows.push_back(std::string(OpenSegmentRowTitle) + '\t'
                       + Joined(FiguresTableCells(*current, numbers_), '\t'));
    return Joined(rows, '\n');
}

} // namespace kavlon

namespace {

emscripten::val View(const std::vector<std::int32_t> &v)
{
    // typed_memory_view wraps the vector's storage without copying it, so the view holds only
    // until the vector changes.
    return emscripten::val(emscripten::typed_memory_view(v.size(), v.data()));
}

emscripten::val ReferencePixelsView(kavlon::WebEvaluation &e, bool plant, bool blackAndWhite)
{
    return View(e.ReferencePixels(plant, blackAndWhite));
}

emscripten::val BandPixelsView(kavlon::WebEvaluation &e, bool blackAndWhite)
{
    return View(e.BandPixels(blackAndWhite));
}

// A free function taking the object, so that embind can bind it as a method; the object itself is
// not used.
std::string TableTitle(const kavlon::WebEvaluation &) { return kavlon::FiguresTableTitle; }

std::string ReferenceLegend(const kavlon::WebEvaluation &, bool plant)
{
    return kavlon::ReferenceLegendWords(plant);
}

} // namespace

// Registers the class under JavaScript names; the two pixel methods go through the view wrappers.
// No constructor is bound here.
EMSCRIPTEN_BINDINGS(kavlon_web_evaluation)
{
    using kavlon::WebEvaluation;
    emscripten::class_<WebEvaluation>("WebEvaluation")
        .function("setGeometry", &WebEvaluation::SetGeometry)
        .function("setCursorEnabled", &WebEvaluation::SetCursorEnabled)
        .function("cursorEnabled", &WebEvaluation::CursorEnabled)
        .function("setFiguresEnabled", &WebEvaluation::SetFiguresEnabled)
        .function("figuresEnabled", &WebEvaluation::FiguresEnabled)
        .function("setBand", &WebEvaluation::SetBand)
        .function("band", &WebEvaluation::Band)
        .function("setCursorAt", &WebEvaluation::SetCursorAt)
        .function("clearCursors", &WebEvaluation::ClearCursors)
        .function("cursorColumn", &WebEvaluation::CursorColumn)
        .function("cursorTick", &WebEvaluation::CursorTick)
        .function("readout", &WebEvaluation::Readout)
        .function("figuresBox", &WebEvaluation::FiguresBox)
        .function("figuresLine", &WebEvaluation::FiguresLine)
        .function("referencePixels", &ReferencePixelsView)
        .function("bandPixels", &BandPixelsView)
        .function("referenceRgb", &WebEvaluation::ReferenceRgb)
        .function("bandRgb", &WebEvaluation::BandRgb)
        .function("keepReference", &WebEvaluation::KeepReference)
        .function("clearReference", &WebEvaluation::ClearReference)
        .function("hasReference", &WebEvaluation::HasReference)
        .function("showsAnything", &WebEvaluation::ShowsAnything)
        .function("tableTitle", &TableTitle)
        .function("tableTitles", &WebEvaluation::TableTitles)
        .function("referenceLegend", &ReferenceLegend)
        .function("tableRows", &WebEvaluation::TableRows)
        .function("newestTick", &WebEvaluation::NewestTick);
}
