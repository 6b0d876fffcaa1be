#pragma once

#include "charts/EvaluationWords.h"
#include "charts/TuningMapLayout.h"
#include "session/LoopSession.h"
#include "web/core/SweepJob.h"

#include <emscripten/val.h>

#include <optional>
#include <string>
#include <vector>

namespace kavlon {

// The page's "Kennfeld…" in its core: the job its workers run (the loop as
// a reset would restart it now, as the window's map runs it), the cells
// they send back, and the map's shapes from the same code that paints the
// window's (charts/TuningMapLayout.h). The page paints what this hands it.
class WebTuningMap {
public:
    explicit WebTuningMap(LoopSession &session) : session_(session) {}

    // Starts a map of the loop as it stands: on the window's grid, or on
    // "LO:HI:STEP" ranges of Kr and Tn when both are given. Marks the
    // current Kr and Tn; returns the number of points (0: a range refused).
    int Begin(const std::string &krRange, const std::string &tnRange);
    // The job's bytes for the workers, and the size of one cell's bytes.
    emscripten::val Job() const;
    int JobSize() const { return static_cast<int>(sizeof(SweepJob)); }
    int CellSize() const { return static_cast<int>(sizeof(SweepCell)); }
    // The cells of points [begin, begin + count) from a worker.
    void Receive(int begin, const std::string &bytes);
    // All cells are in: the map shows.
    void Finish() { complete_ = true; }
    bool HasMap() const { return complete_; }
    int Points() const { return static_cast<int>(job_.plan.Points()); }
    int RunTicks() const { return job_.ticks; }
    // The sweep's CSV, as kavlon-sim --sweep-csv writes it.
    std::string Csv() const { return complete_ ? SweepCsv(job_.plan, cells_) : std::string(); }

    // The map's height in points for a panel height.
    int Height(int panelHeight) const { return panelHeight * job_.plan.TvCount(); }
    // The shapes of the map of metric `choice` (the dialog's list) at
    // width x panel height points, for a label font `lineHeight` high: a
    // flat list of operations (see WebTuningMap.cpp), their texts in
    // Texts() with '\x1f' between.
    emscripten::val Shapes(int choice, int width, int panelHeight, int lineHeight);
    std::string Texts() const { return texts_; }
    // The point under (x, y), or -1.
    int PointAt(int width, int panelHeight, int x, int y) const;
    // A click on a point: its Kr and Tn to the loop, through the session's
    // command as the window's map does, and marked on the map.
    void Pick(int point);

private:
    LoopSession &session_;
    SweepJob job_{};
    std::vector<SweepCell> cells_;
    bool complete_{false};
    std::optional<Real> currentKr_, currentTn_;
    std::vector<double> shapes_;
    std::string texts_;
    GermanNumberWords numbers_;
};

} // namespace kavlon
