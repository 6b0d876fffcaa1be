#pragma once

#include "analysis/ParameterSweep.h"
#include "charts/TuningMapLayout.h"

#include <QImage>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace kavlon {

// The tuning map drawn with Qt: the shapes, texts and layout come from
// charts/TuningMapLayout.h, which the browser page paints from too. The
// window and kavlon-sim draw it with this code.
struct TuningMapView {
    int width{tuning_map::DefaultWidth};             // the picture's width, in points
    int panelHeight{tuning_map::DefaultPanelHeight}; // the height of one Tv panel, in points
    // Device pixels per point: the window draws the map at its screen's
    // resolution, files at 1. Layout, cells and clicks stay in points.
    double pixelRatio{1};
    std::optional<Real> currentKr;
    std::optional<Real> currentTn;
    // The numbers' separators: the user's, as everywhere else.
    QLocale locale;
};

// Where one panel's parts lie in the picture.
struct TuningMapPanel {
    QRect panel;
    QRect plot;     // the cells
    QRect colorBar; // the scale
};

TuningMapPanel TuningMapPanelAt(const TuningMapView &view, std::int32_t tvIndex);

// The picture's size for a sweep, in points.
QSize TuningMapSize(const SweepPlan &plan, const TuningMapView &view);

// The rectangle of cell (kr index, tn index) within a panel's plot.
QRect TuningMapCell(const SweepPlan &plan, const QRect &plot, std::int32_t krIndex,
                    std::int32_t tnIndex);

// The point of the cell under a position in points, or empty off the cells.
std::optional<std::int64_t> TuningMapPointAt(const SweepPlan &plan, const TuningMapView &view,
                                             QPoint at);

// One labelled tick of an axis: its position in points (x on the Kr axis,
// y on the Tn axis) and its text.
struct TuningMapTick {
    int at;
    QString text;
};

// The labelled ticks of a panel's Kr axis (or Tn axis) below (or left of)
// `plot`: round values as far apart as their labels need, and the axis's
// first value. Needs a running QGuiApplication for the font's metrics.
std::vector<TuningMapTick> TuningMapTicks(const SweepPlan &plan, const TuningMapView &view,
                                          const QRect &plot, bool krAxis);

// The height of one line of the map's label font, in points. Needs a
// running QGuiApplication.
int TuningMapLineHeight();

// The map's German title and the metric's name with its unit.
QString SweepMetricTitle(SweepMetric metric);

// Draws the whole map: TuningMapSize times the view's pixel ratio (rounded
// up) in device pixels, carrying that ratio. Needs a running QGuiApplication
// for its texts.
QImage DrawTuningMap(const SweepPlan &plan, const std::vector<SweepCell> &cells, SweepMetric metric,
                     const TuningMapView &view);

} // namespace kavlon
