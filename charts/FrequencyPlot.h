#pragma once

#include "analysis/FrequencyResponse.h"

#include <QImage>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

namespace kavlon {

// The frequency view of the loop as one picture: on the left the Bode
// diagram (|L| in dB above, the phase φ in degrees below, over ω on a
// logarithmic axis from 10⁻⁴ to π 1/s), on the right the Ortskurve (L in the
// complex plane with the unit circle and the point −1). ω_D and ω_π are
// marked in both, φ_R and A_R drawn where they are read. The window's
// frequency dialog and kavlon-sim --bode-png draw it with this code.
struct FrequencyPlotView {
    QSize size{900, 440}; // the picture, in points
    // Device pixels per point: the window draws at its screen's resolution,
    // files at 1. Layout and mouse positions stay in points.
    double pixelRatio{1};
    // The numbers' separators: the user's, as everywhere else.
    QLocale locale;
};

// What the picture shows: the response on its grid (FrequencyResponse), the
// margins of the same loop and, where a cursor stands, L there.
struct FrequencyPlotData {
    std::vector<FrequencyPoint> response;
    StabilityMargins margins;
    std::optional<FrequencyPoint> cursor;
};

// The grid the picture draws its curves on: fine enough that the Ortskurve
// of the plants' dead times stays smooth near π.
inline constexpr int FrequencyPlotPoints = 1500;

// The response, margins and no cursor for the loop `loop` shows.
FrequencyPlotData FrequencyPlotDataOf(const OpenLoop &loop);

// Where the three plots lie in the picture, in points.
struct FrequencyPlotAreas {
    QRect amplitude;
    QRect phase;
    QRect nyquist;
};
FrequencyPlotAreas FrequencyPlotAreasOf(const FrequencyPlotView &view);

// The ω under a point of either Bode plot (in points), or empty elsewhere.
std::optional<Real> BodeOmegaAt(const FrequencyPlotView &view, QPoint at);
// The x position of ω on the Bode diagram's axis, in points.
double BodeX(const FrequencyPlotView &view, Real omega);

// Draws the picture: view.size times the view's pixel ratio (rounded up) in
// device pixels, carrying that ratio. Needs a running QGuiApplication for its
// texts.
QImage DrawFrequencyPlot(const FrequencyPlotData &data, const FrequencyPlotView &view);

} // namespace kavlon
