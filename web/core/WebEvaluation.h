#pragma once

#include "analysis/ReferenceCsv.h"
#include "charts/EvaluationGeometry.h"
#include "charts/EvaluationWords.h"
#include "charts/OCurve.h"
#include "session/LoopSession.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavlon {

// The page's side of the menu "Auswertung" in the core: cursors, figures,
// tolerance band and reference over the page's sample window, placed and
// worded by the same code as the window's (charts/EvaluationGeometry.h,
// charts/EvaluationWords.h), with the segments of the session's own
// recorder. The page draws what this hands it; it computes none of it.
class WebEvaluation final : public LoopListener {
public:
    // Listens to `session` until destroyed; `lists` are the page's sample
    // window, which the session's other listener fills each tick.
    WebEvaluation(LoopSession &session, const ChartLists &lists);
    ~WebEvaluation() override;
    WebEvaluation(const WebEvaluation &) = delete;
    WebEvaluation &operator=(const WebEvaluation &) = delete;

    // The plot within the chart images (device pixels), the pixels per
    // sample, and the value spans of the controller and plant charts.
    void SetGeometry(int plotLeft, int plotTop, int plotRight, int plotBottom, double pxPerSample,
                     double ratio, double ctrlLo, double ctrlHi, double plantLo, double plantHi);

    void SetCursorEnabled(bool on);
    bool CursorEnabled() const { return cursorEnabled_; }
    void SetFiguresEnabled(bool on) { figuresEnabled_ = on; }
    bool FiguresEnabled() const { return figuresEnabled_; }
    // For segments that start from now on; false when refused.
    bool SetBand(double percent);
    double Band() const;

    // Cursor 0 (click, drag) or 1 (Shift+click, long press) at the sample
    // nearest to pixel column `pixelX`.
    void SetCursorAt(int which, int pixelX);
    void ClearCursors() { cursors_ = {}; }
    // The cursor's column while it shows, else -1; its tick, else -1.
    int CursorColumn(int which) const;
    int CursorTick(int which) const;
    // The read-out lines of the controller (plant false) or plant chart,
    // '\n' between lines; empty without a cursor.
    std::string Readout(bool plant) const;

    // The figures box's lines ('\n' between), and the one-line summary.
    std::string FiguresBox() const;
    std::string FiguresLine() const;

    // The pixels (x, y pairs) of what goes behind the traces: the
    // reference's line and the tolerance band, inside the plot; the page
    // draws those where its chart shows the background.
    // Black and white: dashed and dotted, as the printed page shows them.
    const std::vector<std::int32_t> &ReferencePixels(bool plant, bool blackAndWhite);
    const std::vector<std::int32_t> &BandPixels(bool blackAndWhite);
    // The overlays' colours (0xRRGGBB) on a white or another background.
    std::uint32_t ReferenceRgb(bool plant, bool onWhite, bool blackAndWhite) const;
    std::uint32_t BandRgb(bool onWhite, bool blackAndWhite) const;

    void KeepReference();
    void ClearReference() { reference_ = {}; }
    bool HasReference() const { return !reference_.Empty(); }

    // Whether any overlay shows; false leaves the charts as they are.
    bool ShowsAnything() const;

    // The figures table: column titles ('\t' between), and its rows ('\n'
    // between; '\t' between the row title and the cells).
    std::string TableTitles() const;
    std::string TableRows() const;

    int NewestTick() const { return newestTick_; }

    // Where the charts' samples and plot are, for other overlays over them:
    // the sample window, a value's row on the controller or plant chart, the
    // plot's edges (left, top, right, bottom) and the pixels per point.
    SampleWindow Window() const;
    std::int32_t Row(bool plant, Real value) const;
    std::array<int, 4> Plot() const { return {plotLeft_, plotTop_, plotRight_, plotBottom_}; }
    double Ratio() const { return ratio_; }

    void Restarted(const LoopState &s) override;
    void Ticked(const LoopState &s) override { newestTick_ = s.TickCount + 1; }

private:
    std::optional<std::int32_t> ShownCursor(int which) const;
    bool InPlot(int x, int y) const;

    LoopSession &session_;
    const ChartLists &lists_;
    GermanNumberWords numbers_;
    int plotLeft_{0};
    int plotTop_{0};
    int plotRight_{0};
    int plotBottom_{0};
    Real pxPerSample_{1};
    double ratio_{1};
    std::array<Real, 4> spans_{};
    bool cursorEnabled_{false};
    bool figuresEnabled_{false};
    std::int32_t newestTick_{0};
    std::array<std::optional<std::int32_t>, 2> cursors_{};
    ReferenceRun reference_;
    std::vector<std::int32_t> pixels_;
};

} // namespace kavlon
