/*
 * Prepares a tuning-map sweep for the page's workers, collects their cells and paints the finished
 * map as a numeric shape list. Begin builds the plan, snapshots the reset loop into job_ and
 * empties cells_. Job exposes job_'s bytes to the workers, and Receive copies their cell bytes
 * back by index. Shapes, PointAt and Pick act only while complete_ is set, and Begin clears it.
 */
#include "web/core/WebTuningMap.h"

#include "engine/PlantTable.h"

#include <emscripten/bind.h>

#include <cstring>

namespace kavlon {

namespace tm = tuning_map;

int WebTuningMap::Begin(const std::string &krRange, const std::string &tnRange)
{
    complete_ = false;
    SweepPlan plan = tm::WindowGrid();
    // Once either range is given, both are parsed; a non-empty message from either one makes Begin
    // return 0, leaving complete_ false and job_ and cells_ as they were.
    if (!krRange.empty() || !tnRange.empty()) {
        if (!ParseSweepAxis(krRange, SpinValue::Kr, plan.kr).empty()
            || !ParseSweepAxis(tnRange, SpinValue::Tn, plan.tn).empty())
            return 0;
    }
    const LoopState &s = session_.Loop();
    // The current controller values are kept so the painted map can mark them.
    currentKr_ = s.Kr;
    currentTn_ = s.Tn;
    // The loop as a reset would restart it now, in controller mode.
    LoopState restarted = s;
    ResetLoopState(restarted, session_.Switches().arwu, session_.Switches().option, false);
    job_.start = restarted;
    // Every point runs with the restarted loop's Tv.
    plan.fixedTv = restarted.Tv;
    job_.plan = plan;
    job_.bandPercent = session_.Recorder().BandPercent();
    job_.ticks = tm::WindowRunTicks;
    // Each point starts empty, so cells that are never received stay empty.
    cells_.assign(static_cast<std::size_t>(plan.Points()), std::nullopt);
    return Points();
}

emscripten::val WebTuningMap::Job() const
{
    // A view of job_'s own bytes, without a copy; this relies on SweepJob being trivially
    // copyable.
    return emscripten::val(
        emscripten::typed_memory_view(sizeof job_, reinterpret_cast<const std::uint8_t *>(&job_)));
}

void WebTuningMap::Receive(int begin, const std::string &bytes)
{
    // Trailing bytes that do not fill a whole cell are ignored; for example, 40 bytes with 16-byte
    // cells give 2 cells.
    const std::size_t count = bytes.size() / sizeof(SweepCell);
    // A chunk that would run past the grid is dropped whole.
    if (begin < 0 || static_cast<std::size_t>(begin) + count > cells_.size())
        return;
    std::memcpy(static_cast<void *>(cells_.data() + begin), bytes.data(),
                count * sizeof(SweepCell));
}

namespace {

// The shapes as numbers: each operation's code, then its arguments.
//   0 fill        left top width height rgb
//   1 hatched     left top width height
//   2 frame       left top width height
//   3 line        x0 y0 x1 y1 rgb width
//   4 ring        cx cy radius rgb width
//   5 text        left top width height align font
//   6 upwards     cx cy left top width height font
// Texts take the next entry of the text list in order; align and font count
// as tuning_map::Align and tuning_map::Font do.
class ShapeList final : public tm::Painter {
public:
    ShapeList(std::vector<double> &out, std::string &texts, int lineHeight)
        : out_(out), texts_(texts), line_(lineHeight)
    {
    }
    void Fill(const tm::Box &b, tm::Rgb c) override { Put(0, b, {Rgb(c)}); }
    void Hatched(const tm::Box &b) override { Put(1, b, {}); }
    void Frame(const tm::Box &b) override { Put(2, b, {}); }
    void Line(int x0, int y0, int x1, int y1, tm::Rgb c, int width) override
    {
        out_.insert(out_.end(),
                    {3, double(x0), double(y0), double(x1), double(y1), Rgb(c), double(width)});
    }
    void Ring(int cx, int cy, int radius, tm::Rgb c, int width) override
    {
        out_.insert(out_.end(), {4, double(cx), double(cy), double(radius), Rgb(c), double(width)});
    }
    void Text(const tm::Box &b, tm::Align align, tm::Font font, std::string_view text) override
    {
        Put(5, b, {double(align), double(font)});
        AddText(text);
    }
    void TextUpwards(int cx, int cy, const tm::Box &b, tm::Font font,
                     std::string_view text) override
    {
        out_.insert(out_.end(), {6, double(cx), double(cy)});
        // Code -1 writes only the box and font, because the code and centre were written just
        // above.
        Put(-1, b, {double(font)});
        AddText(text);
    }
    int LineHeight() const override { return line_; }

private:
    // For example, (1, 2, 3) packs to 65536 + 512 + 3 = 66051.
    static double Rgb(tm::Rgb c) { return c.r * 65536 + c.g * 256 + c.b; }
    void Put(int code, const tm::Box &b, std::initializer_list<double> more)
    {
        if (code >= 0)
            out_.push_back(code);
        out_.insert(out_.end(), {double(b.left), double(b.top), double(b.width), double(b.height)});
        out_.insert(out_.end(), more);
    }
    void AddText(std::string_view text)
    {
        // The \x1f separator comes before every text but the first; any_ makes sure an empty first
        // text still counts, so "" followed by "a" gives "\x1fa".
        if (!texts_.empty() || any_)
            texts_ += '\x1f';
        any_ = true;
        texts_ += text;
    }

    std::vector<double> &out_;
    std::string &texts_;
    int line_;
    bool any_{false};
};

} // namespace

emscripten::val WebTuningMap::Shapes(int choice, int width, int panelHeight, int lineHeight)
{
    // Cleared first, so an incomplete map returns an empty view; the view holds only until the
    // next call.
    shapes_.clear();
    texts_.clear();
    if (complete_) {
        ShapeList list(shapes_, texts_, lineHeight);
        tm::View view;
        view.width = width;
        view.panelHeight = panelHeight;
        view.currentKr = currentKr_;
        view.currentTn = currentTn_;
        tm::Paint(job_.plan, cells_, tm::MetricOfChoice(choice), view, numbers_, list);
    }
    return emscripten::val(emscripten::typed_memory_view(shapes_.size(), shapes_.data()));
}

int WebTuningMap::PointAt(int width, int panelHeight, int x, int y) const
{
    // -1 both before completion and where the painter finds no point.
    if (!complete_)
        return -1;
    const std::optional<std::int64_t> p = tm::PointAt(job_.plan, width, panelHeight, x, y);
    return p ? static_cast<int>(*p) : -1;
}

void WebTuningMap::Pick(int point)
{
    // Ignored unless the map is complete and the point lies in the grid.
    if (!complete_ || point < 0 || point >= Points())
        return;
    const Real kr = job_.plan.KrOf(point);
    const Real tn = job_.plan.TnOf(point);
    // Only Kr and Tn change, and the loop's Tv is kept.
    session_.SetControllerValues(kr, tn, session_.Loop().Tv);
    currentKr_ = kr;
    // The next Shapes call marks the picked point as the current one.
    currentTn_ = tn;
}

} // namespace kavlon

// Registers WebTuningMap's methods for JavaScript; no constructor is bound here.
EMSCRIPTEN_BINDINGS(kavlon_web_tuning_map)
{
    using kavlon::WebTuningMap;
    emscripten::class_<WebTuningMap>("WebTuningMap")
        .function("begin", &WebTuningMap::Begin)
        .function("job", &WebTuningMap::Job)
        .function("jobSize", &WebTuningMap::JobSize)
        .function("cellSize", &WebTuningMap::CellSize)
        .function("receive", &WebTuningMap::Receive)
        .function("finish", &WebTuningMap::Finish)
        .function("hasMap", &WebTuningMap::HasMap)
        .function("points", &WebTuningMap::Points)
        .function("runTicks", &WebTuningMap::RunTicks)
        .function("csv", &WebTuningMap::Csv)
        .function("height", &WebTuningMap::Height)
        .function("shapes", &WebTuningMap::Shapes)
        .function("texts", &WebTuningMap::Texts)
        .function("pointAt", &WebTuningMap::PointAt)
        .function("pick", &WebTuningMap::Pick);
}
