#pragma once

#include "engine/LoopState.h"

#include <QWidget>

#include <span>
#include <vector>

namespace kavlon {

// The preview's scales: x from 0 to StepPreviewXTop with a grid line every
// StepPreviewXGrid, and one every StepPreviewTGrid seconds.
inline constexpr int StepPreviewXTop = 800; // x's range, as on the plant chart
inline constexpr int StepPreviewXGrid = 200;
inline constexpr int StepPreviewTGrid = 100;

// A small chart of one step response: x (0 … 800) over the seconds of its
// samples, from rest at t = 0, with a grid every 200 of x and every 100 s.
// Drawn with the painter on each paint: it is a picture in a dialog, not a
// live chart.
class StepPreview : public QWidget {
public:
    explicit StepPreview(QWidget *parent = nullptr);

    // Sample i is x after second i + 1.
    void SetSamples(std::span<const Real> x);

    QSize sizeHint() const override { return {360, 220}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Real> x_;
};

} // namespace kavlon
