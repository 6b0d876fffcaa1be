/*
 * Runs a step-response test on the page's session through StepTestRun and turns its outcome into
 * texts, rule rows, figures and tangent-construction marks for JavaScript. The object listens to
 * the session. Either Changed or the page's AfterTick can end the run, and then Finish caches the
 * result text and rows and raises resultDue_. Restarted raises restarted_. The page polls
 * TakeResult and TakeRestart, each of which returns true once per event. Construction reads its
 * placement from the WebEvaluation, so that object's geometry has to be current.
 */
#include "web/core/WebStepTest.h"

#include "charts/StepTestGeometry.h"
#include "charts/StepTestWords.h"

#include <emscripten/bind.h>

#include <cmath>
#include <optional>

namespace kavlon {

WebStepTest::WebStepTest(LoopSession &session, const WebEvaluation &evaluation)
    : session_(session), evaluation_(evaluation)
{
    // Registered so that Changed and Restarted reach the run; the destructor unregisters.
    session_.AddListener(*this);
}

WebStepTest::~WebStepTest() { session_.RemoveListener(*this); }

std::string WebStepTest::InputText() const { return StepInputWords(numbers_); }

int WebStepTest::ProposedY1() const
{
    const Real y = session_.Loop().y;
    // For example, y = 50 proposes 60, y = 90 proposes 100 and y = 95 proposes 85; lrint rounds
    // the result.
    return static_cast<int>(std::lrint(y <= 90 ? y + 10 : y - 10));
}

std::string WebStepTest::Start(double y1)
{
    // A non-finite y1 falls back to the current output y.
    if (!std::isfinite(y1))
        y1 = static_cast<double>(session_.Loop().y);
    Real y0 = 0;
    // On refusal the run fills y0, which the refusal text quotes; an empty return means the test
    // runs.
    if (!run_.Start(static_cast<Real>(y1), y0))
        return StepRefusalWords(y0, numbers_);
    return {};
}

void WebStepTest::AfterTick()
{
    // Finishes only when the run reports that this tick ended it.
    if (run_.AfterTick())
        Finish();
}

void WebStepTest::Changed(const LoopState &, const LoopState &)
{
    // Some loop changes end the run, as the run decides.
    if (run_.LoopChanged())
        Finish();
}

void WebStepTest::Restarted(const LoopState &)
{
    run_.Restarted();
    // Sets the flag that TakeRestart reports.
    restarted_ = true;
}

void WebStepTest::Finish()
{
    const std::optional<StepIdentification> id = run_.Identification();
    // Without an identification nothing is cached, and resultDue_ stays as it was.
    if (!id)
        return;
    resultText_ = StepResultWords(*id, run_.Critical(), numbers_);
    // Caching the rows keeps TakeRow's indices tied to the result shown.
    rows_ = StepResultRows(*id, run_.Critical());
    resultDue_ = true;
}

bool WebStepTest::TakeResult()
{
    // Read and clear, so a second call returns false until the next Finish.
    const bool due = resultDue_;
    resultDue_ = false;
    return due;
}

bool WebStepTest::TakeRestart()
{
    const bool due = restarted_;
    restarted_ = false;
    return due;
}

std::string WebStepTest::ResultRows() const
{
    std::string out;
    for (const TuningSuggestion &row : rows_) {
        bool first = true;
        for (const std::string &cell : StepRuleCells(row, numbers_)) {
            // Tabs go between cells, and every row, the last one included, ends with '\n'.
            out += first ? "" : "\t";
            out += cell;
            first = false;
        }
        out += '\n';
    }
    return out;
}

void WebStepTest::TakeRow(int index)
{
    // An out-of-range index is ignored.
    if (index >= 0 && static_cast<std::size_t>(index) < rows_.size())
        run_.Take(rows_[static_cast<std::size_t>(index)]);
}

emscripten::val WebStepTest::Figures() const
{
    const std::optional<StepIdentification> id = run_.Identification();
    const auto number = [](const std::optional<Real> &v) {
        // Each missing value becomes NaN, and with no test all three are NaN.
        return v ? static_cast<double>(*v) : std::nan("");
    };
    emscripten::val out = emscripten::val::object();
    out.set("ks", id ? number(id->Ks) : std::nan(""));
    out.set("tu", id ? number(id->Tu) : std::nan(""));
    out.set("tg", id ? number(id->Tg) : std::nan(""));
    return out;
}

emscripten::val WebStepTest::Construction(bool onBlack) const
{
    const std::optional<StepIdentification> id = run_.Identification();
    const SampleWindow window = evaluation_.Window();
    // Null when there is no identification or the newest tick has no column in the window.
    const std::optional<int> newestColumn =
        id ? TickColumn(window, window.newestTick) : std::nullopt;
    if (!newestColumn)
        return emscripten::val::null();
    const std::array<int, 4> plot = evaluation_.Plot();
    const ConstructionPlace place{
        plot[0], plot[1], plot[2], plot[3], *newestColumn, window.newestTick, window.pxPerSample,
        evaluation_.Ratio(),
        [this](Real value) { return static_cast<double>(evaluation_.Row(true, value)); }};
    const StepConstruction c = StepTestConstruction(*id, run_.Recording(), place);
    emscripten::val marks = emscripten::val::array();
    for (const ConstructionMark &m : c.marks) {
        emscripten::val mark = emscripten::val::object();
        // Any kind other than Line or Text maps to "centred", and any pen other than Dash or Dot
        // maps to "solid".
        mark.set("kind", m.kind == ConstructionMark::Kind::Line   ? "line"
                         : m.kind == ConstructionMark::Kind::Text ? "text"
                                                                  : "centred");
        mark.set("x1", m.x1);
        mark.set("y1", m.y1);
        mark.set("x2", m.x2);
        mark.set("y2", m.y2);
        mark.set("width", m.width);
        mark.set("pen", m.pen == ConstructionPen::Dash  ? "dash"
                        : m.pen == ConstructionPen::Dot ? "dot"
                                                        : "solid");
        mark.set("text", m.text);
        marks.call<void>("push", mark);
    }
    emscripten::val out = emscripten::val::object();
    out.set("marks", marks);
    if (c.note.shown) {
        emscripten::val note = emscripten::val::object();
        note.set("left", c.note.left);
        note.set("top", c.note.top);
        note.set("padWidth", c.note.padWidth);
        note.set("padHeight", c.note.padHeight);
        note.set("frame", c.note.frame);
        // The note's text is worded from the identification's seconds.
        note.set("text", StepRecordingWords(id->seconds, numbers_));
        out.set("note", note);
    } else {
        out.set("note", emscripten::val::null());
    }
    out.set("colour", ConstructionRgb(onBlack));
    out.set("noteFill", ConstructionNoteRgb(onBlack));
    return out;
}

} // namespace kavlon

// Registers WebStepTest's methods for JavaScript; no constructor is bound here.
EMSCRIPTEN_BINDINGS(kavlon_web_step_test)
{
    using kavlon::WebStepTest;
    emscripten::class_<WebStepTest>("WebStepTest")
        .function("inputText", &WebStepTest::InputText)
        .function("proposedY1", &WebStepTest::ProposedY1)
        .function("start", &WebStepTest::Start)
        .function("takeResult", &WebStepTest::TakeResult)
        .function("takeRestart", &WebStepTest::TakeRestart)
        .function("made", &WebStepTest::Made)
        .function("recording", &WebStepTest::Recording)
        .function("resultText", &WebStepTest::ResultText)
        .function("resultRows", &WebStepTest::ResultRows)
        .function("takeRow", &WebStepTest::TakeRow)
        .function("figures", &WebStepTest::Figures)
        .function("construction", &WebStepTest::Construction);
}
