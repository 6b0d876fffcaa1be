#include "app/FrequencyDialog.h"

#include "app/WindowPlacement.h"
#include "charts/NumberText.h"
#include "engine/OperatorValues.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavlon {

namespace {

const QString Absent = QStringLiteral("–");

// The table's columns: the figure's name (with its unit) and how it is written.
struct FigureColumn {
    const char *title; // rich text
    int decimals; // -1: three significant digits (ω spans decades)
    const char *unit; // after the number
};

QString Figure(Real v, int decimals)
{
    if (decimals < 0)
        decimals = v > 0 ? std::clamp(2 - static_cast<int>(std::floor(std::log10(v))), 0, 6) : 3;
    return FormatFixed(v, decimals);
}
constexpr std::array<FigureColumn, FrequencyFigureCount> FigureColumns{{
    {"ω<sub>D</sub> in 1/s", -1, ""},
    {"φ<sub>R</sub>", 1, "°"},
    {"ω<sub>π</sub> in 1/s", -1, ""},
    {"A<sub>R</sub>", 2, ""},
    {"A<sub>R</sub> in dB", 1, ""},
    {"Kr<sub>krit</sub>", 3, ""},
    {"T<sub>krit</sub> in s", 1, ""},
}};

// The default size of the picture, in points.
constexpr QSize PictureSize{900, 440};

} // namespace

FrequencyPlotWidget::FrequencyPlotWidget(QWidget *parent) : ChartView(parent)
{
    setMouseTracking(true);
    setMinimumSize(560, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FrequencyPlotWidget::SetPicture(QImage image)
{
    picture_ = std::move(image);
    SetImage(&picture_);
}

void FrequencyPlotWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit PointerAt(event->position().toPoint());
    ChartView::mousePressEvent(event);
}

void FrequencyPlotWidget::mouseMoveEvent(QMouseEvent *event)
{
    emit PointerAt(event->position().toPoint());
    ChartView::mouseMoveEvent(event);
}

void FrequencyPlotWidget::resizeEvent(QResizeEvent *event)
{
    ChartView::resizeEvent(event);
    emit Resized();
}

FrequencyDialog::FrequencyDialog(QWidget *owner, Oscillate oscillate)
    : QDialog(owner), oscillate_(std::move(oscillate))
{
    setWindowTitle(QStringLiteral("Frequenzgang und Stabilität"));
    auto *layout = new QVBoxLayout(this);
    modeNote_ = new QLabel(
        QStringLiteral("Handbetrieb: gezeigt wird der Regelkreis, wie er im Reglerbetrieb wäre."),
        this);
    modeNote_->hide();
    layout->addWidget(modeNote_);
    plot_ = new FrequencyPlotWidget(this);
    plot_->resize(PictureSize);
    layout->addWidget(plot_, 1);
    cursorText_ = new QLabel(this);
    cursorText_->setTextFormat(Qt::RichText);
    layout->addWidget(cursorText_);

    auto *table = new QGridLayout;
    for (int c = 0; c < FrequencyFigureCount; ++c) {
        auto *title = new QLabel(QString::fromUtf8(FigureColumns[static_cast<std::size_t>(c)].title), this);
        title->setTextFormat(Qt::RichText);
        title->setAlignment(Qt::AlignCenter);
        auto *value = new QLabel(Absent, this);
        value->setAlignment(Qt::AlignCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setFrameShape(QFrame::StyledPanel);
        table->addWidget(title, 0, c);
        table->addWidget(value, 1, c);
        figureTexts_[static_cast<std::size_t>(c)] = value;
    }
    layout->addLayout(table);

    auto *buttons = new QHBoxLayout;
    oscillation_ = new QPushButton(QStringLiteral("Schwingversuch"), this);
    auto *close = new QPushButton(QStringLiteral("Schließen"), this);
    buttons->addWidget(oscillation_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(oscillation_, &QPushButton::clicked, this, [this] {
        if (figures_.critical.krKrit && oscillate_)
            oscillate_(*figures_.critical.krKrit);
    });
    connect(plot_, &FrequencyPlotWidget::Resized, this, [this] { Redraw(); });
    connect(plot_, &ChartView::DisplayRatioChanged, this, [this] { Redraw(); });
    connect(plot_, &FrequencyPlotWidget::PointerAt, this, [this](QPoint at) {
        if (const std::optional<Real> omega = BodeOmegaAt(PlotView(), at))
            SetCursor(omega);
    });
    CloseOnEscape(this);
    ShowCursor();
}

FrequencyDialog::~FrequencyDialog() = default;

FrequencyPlotView FrequencyDialog::PlotView() const
{
    FrequencyPlotView view;
    view.size = plot_->size();
    view.pixelRatio = plot_->DisplayRatio();
    return view;
}

bool FrequencyDialog::Show(const LoopState &loop)
{
    modeNote_->setVisible(loop.HandMode);
    if (shown_ && SameFrequencyView(*shown_, loop))
        return false;
    Compute(loop);
    return true;
}

void FrequencyDialog::Compute(const LoopState &loop)
{
    shown_ = loop;
    ++computations_;
    open_ = std::make_unique<OpenLoop>(loop);
    data_ = FrequencyPlotDataOf(*open_);
    figures_ = {data_.margins, CriticalGainOf(loop)};
    if (cursorOmega_)
        data_.cursor = FrequencyPointAt(*open_, data_.response, *cursorOmega_);
    ShowFigures();
    ShowCursor();
    Redraw();
}

void FrequencyDialog::SetCursor(std::optional<Real> omega)
{
    cursorOmega_ = omega;
    data_.cursor.reset();
    if (omega && open_)
        data_.cursor = FrequencyPointAt(*open_, data_.response, *omega);
    ShowCursor();
    Redraw();
}

void FrequencyDialog::Redraw()
{
    if (!open_)
        return;
    plot_->SetPicture(DrawFrequencyPlot(data_, PlotView()));
}

void FrequencyDialog::ShowFigures()
{
    const StabilityMargins &m = figures_.margins;
    const CriticalGain &c = figures_.critical;
    const std::array<std::optional<Real>, FrequencyFigureCount> values{
        m.omegaD, m.phaseMarginDeg, m.omegaPi, m.gainMargin, m.gainMarginDb, c.krKrit, c.tKrit};
    for (std::size_t i = 0; i < values.size(); ++i)
        figureTexts_[i]->setText(values[i] ? Figure(*values[i], FigureColumns[i].decimals)
                                                 + QString::fromUtf8(FigureColumns[i].unit)
                                           : Absent);

    // The oscillation needs a critical gain the operator can set.
    const SpinRange kr = RangeOf(SpinValue::Kr);
    QString refusal;
    if (!c.krKrit)
        refusal = QStringLiteral("Dieser Regelkreis hat keine kritische Verstärkung: "
                                 "mit einem P-Regler wird er bei keinem Kr instabil.");
    else if (*c.krKrit <= kr.lo || *c.krKrit > kr.hi)
        refusal = QStringLiteral("Kr_krit = %1 liegt außerhalb des Bereichs von Kr (%2 … %3).")
                      .arg(FormatFixed(*c.krKrit, 3), FormatNumber(kr.lo), FormatNumber(kr.hi));
    oscillation_->setEnabled(refusal.isEmpty());
    oscillation_->setToolTip(
        refusal.isEmpty()
            ? QStringLiteral("Stellt einen P-Regler mit Kr = Kr_krit = %1 ein (Tn = 0, Tv = 0): "
                             "x schwingt dann mit der Periode T_krit.")
                  .arg(FormatFixed(*c.krKrit, 3))
            : refusal);
}

void FrequencyDialog::ShowCursor()
{
    if (!data_.cursor) {
        cursorText_->setText(QStringLiteral(
            "Cursor: die Maus über das Bode-Diagramm bewegen, um ω, |L| und φ abzulesen."));
        return;
    }
    const FrequencyPoint &p = *data_.cursor;
    cursorText_->setText(QStringLiteral("Cursor: ω = %1 1/s &nbsp; |L| = %2 dB &nbsp; φ = %3°")
                             .arg(Figure(p.omega, -1), FormatFixed(p.amplitudeDb, 1),
                                  FormatFixed(p.phaseDeg, 1)));
}

} // namespace kavlon
