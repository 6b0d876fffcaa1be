#pragma once

#include "analysis/FrequencyResponse.h"
#include "app/ChartView.h"
#include "charts/FrequencyPlot.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace kavlon {

// Shows the frequency picture at its own size and the screen's resolution;
// tells where the pointer moves or clicks, in points.
class FrequencyPlotWidget : public ChartView {
    Q_OBJECT
public:
    explicit FrequencyPlotWidget(QWidget *parent = nullptr);
    void SetPicture(QImage image);
    const QImage &Picture() const { return picture_; }
    QSize sizeHint() const override; // the picture's default size

signals:
    void PointerAt(QPoint point);
    void Resized();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage picture_;
};

// The figures of the table, in their order.
enum class FrequencyFigure { OmegaD, PhaseMargin, OmegaPi, GainMargin, GainMarginDb, KrKrit, TKrit };
inline constexpr int FrequencyFigureCount = 7;

// "Frequenzgang und Stabilität": the Bode diagram and the Ortskurve of the
// loop (the same drawing as kavlon-sim --bode-png), the table of ω_D, φ_R,
// ω_π, A_R, Kr_krit and T_krit, a cursor on the Bode diagram that reads ω,
// |L| and φ, and "Schwingversuch", which hands Kr_krit to `oscillate`. Not
// modal; whoever owns it brings it each change of the loop through Show.
class FrequencyDialog : public QDialog {
    Q_OBJECT
public:
    using Oscillate = std::function<void(Real krKrit)>;
    FrequencyDialog(QWidget *owner, Oscillate oscillate);
    ~FrequencyDialog() override;

    // The loop as it now is: computed afresh only when the loop the view
    // shows differs (SameFrequencyView) or nothing was computed yet; the
    // manual-mode line follows the mode either way. Returns whether it
    // computed.
    bool Show(const LoopState &loop);

    // The cursor at ω (empty: none), as a pointer on the diagram sets it.
    void SetCursor(std::optional<Real> omega);

    const FrequencyFigures &Figures() const { return figures_; }
    // How often the view was computed since the dialog was made.
    int Computations() const { return computations_; }
    QLabel *FigureText(FrequencyFigure which) const
    {
        return figureTexts_[static_cast<std::size_t>(which)];
    }
    QLabel *CursorText() const { return cursorText_; }
    QLabel *ModeNote() const { return modeNote_; }
    QPushButton *OscillationButton() const { return oscillation_; }
    FrequencyPlotWidget *Plot() const { return plot_; }
    // The picture's layout as last drawn, for the pointer's positions.
    FrequencyPlotView PlotView() const;

private:
    void Compute(const LoopState &loop);
    void Redraw();
    void ShowFigures();
    void ShowCursor();

    Oscillate oscillate_;
    std::optional<LoopState> shown_; // the loop the view was computed for
    std::unique_ptr<OpenLoop> open_;
    FrequencyPlotData data_;
    FrequencyFigures figures_;
    std::optional<Real> cursorOmega_;
    int computations_ = 0;
    QLabel *modeNote_ = nullptr;
    FrequencyPlotWidget *plot_ = nullptr;
    QLabel *cursorText_ = nullptr;
    std::array<QLabel *, FrequencyFigureCount> figureTexts_{};
    QPushButton *oscillation_ = nullptr;
};

} // namespace kavlon
