#pragma once

#include "analysis/TuningRules.h"
#include "charts/EvaluationWords.h"
#include "session/LoopSession.h"
#include "session/StepTestRun.h"
#include "web/core/WebEvaluation.h"

#include <emscripten/val.h>

#include <string>
#include <vector>

namespace kavlon {

// The page's side of "Auswertung → Sprungantwort auswerten…" in the core:
// the window's StepTestRun on the page's session, its texts worded by the
// same code as the window's (charts/StepTestWords.h) and its tangent
// construction placed by the window's own geometry over the page's plant
// chart (charts/StepTestGeometry.h). The page shows what this hands it.
class WebStepTest final : public LoopListener {
public:
    WebStepTest(LoopSession &session, const WebEvaluation &evaluation);
    ~WebStepTest() override;
    WebStepTest(const WebStepTest &) = delete;
    WebStepTest &operator=(const WebStepTest &) = delete;

    // The input dialog: its explanation, and y1 as it opens (ten up from the
    // output in force, or down near the top).
    std::string InputText() const;
    int ProposedY1() const;
    // The step to y1; the German refusal, or empty once the test runs.
    std::string Start(double y1);

    // After each of the page's ticks.
    void AfterTick();
    // Once after the test ended: the page then shows the result.
    bool TakeResult();
    // Once after a restart: the page closes the input dialog.
    bool TakeRestart();

    bool Made() const { return run_.Made(); }
    bool Recording() const { return run_.Recording(); }

    // The result as the test ended: its figures (rich text), and the rule
    // table's rows ('\n' between rows, '\t' between cells).
    std::string ResultText() const { return resultText_; }
    std::string ResultRows() const;
    // "Übernehmen" on row `index` of the result shown.
    void TakeRow(int index);
    // Ks, Tu and Tg of the test (NaN where absent or no test).
    emscripten::val Figures() const;

    // The tangent construction over the plant chart: {marks, note, colour,
    // noteFill}, marks as {kind, x1, y1, x2, y2, width, pen, text}; null
    // without a test.
    emscripten::val Construction(bool onBlack) const;

    void Restarted(const LoopState &s) override;
    void Changed(const LoopState &before, const LoopState &after) override;

private:
    void Finish();

    LoopSession &session_;
    const WebEvaluation &evaluation_;
    StepTestRun run_{session_};
    GermanNumberWords numbers_;
    bool resultDue_{false};
    bool restarted_{false};
    std::string resultText_;
    std::vector<TuningSuggestion> rows_;
};

} // namespace kavlon
