/*
 * Builds the frequency dialog: a chart view that reports pointer moves, left clicks and resizes, a
 * two-row grid of seven figures, a cursor reading and the oscillation button. Show recomputes only
 * when the loop differs from the one last computed; Compute builds the open loop, runs the
 * critical gain and the margins on worker threads while the response is sampled on the calling
 * thread, then refreshes figures, cursor and picture. Pointer positions become ω through the plot
 * view and feed SetCursor, which reads the point from the kept response and redraws.
 */
#include "app/FrequencyDialog.h"

#include "app/WindowPlacement.h"
#include "charts/FrequencyTexts.h"
#include "charts/NumberText.h"
#include "engine/OperatorValues.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <future>

namespace kavlon {

namespace {

namespace texts = frequency_texts;

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Columns whose decimals equal SignificantDigits get a fixed count of significant digits; the
// others get that many decimals.
QString Figure(Real v, int decimals)
{
    return decimals == texts::SignificantDigits ? FormatSignificant(v, texts::Significant)
                                                : FormatFixed(v, decimals);
}
using texts::FigureColumns;

// The default size of the picture, in points.
constexpr QSize PictureSize{900, 440};

} // namespace

FrequencyPlotWidget::FrequencyPlotWidget(QWidget *parent) : ChartView(parent)
{
    setMouseTracking(true);
    setMinimumSize(560, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize FrequencyPlotWidget::sizeHint() const { return PictureSize; }

// The image is kept in the member and the view is given that member's address, not the argument's.
void FrequencyPlotWidget::SetPicture(QImage image)
{
    picture_ = std::move(image);
    SetImage(&picture_);
}

void FrequencyPlotWidget::mousePressEvent(QMouseEvent *event)
{
    // Only a left click is reported; other buttons pass straight to the chart view.
    if (event->button() == Qt::LeftButton)
        emit PointerAt(event->position().toPoint());
    ChartView::mousePressEvent(event);
}

void FrequencyPlotWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Each move is reported, button pressed or not, because mouse tracking is on.
    emit PointerAt(event->position().toPoint());
    ChartView::mouseMoveEvent(event);
}

void FrequencyPlotWidget::resizeEvent(QResizeEvent *event)
{
    ChartView::resizeEvent(event);
    // Emitted after the base class has taken the new size, so the redraw reads it through
    // PlotView.
    emit Resized();
}

FrequencyDialog::FrequencyDialog(QWidget *owner, Oscillate oscillate)
    : QDialog(owner), oscillate_(std::move(oscillate))
{
    setWindowTitle(Text(texts::Title));
    auto *layout = new QVBoxLayout(this);
    modeNote_ = new QLabel(Text(texts::HandModeNote), this);
    modeNote_->hide();
    layout->addWidget(modeNote_);
    plot_ = new FrequencyPlotWidget(this);
    layout->addWidget(plot_, 1);
    cursorText_ = new QLabel(this);
    cursorText_->setTextFormat(Qt::RichText);
    layout->addWidget(cursorText_);

    auto *table = new QGridLayout;
    for (int c = 0; c < FrequencyFigureCount; ++c) {
        auto *title = new QLabel(Text(FigureColumns[static_cast<std::size_t>(c)].title), this);
        title->setTextFormat(Qt::RichText);
        title->setAlignment(Qt::AlignCenter);
        auto *value = new QLabel(Text(texts::Absent), this);
        value->setAlignment(Qt::AlignCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setFrameShape(QFrame::StyledPanel);
        table->addWidget(title, 0, c);
        table->addWidget(value, 1, c);
        // The value labels are stored in figure order, so ShowFigures writes each by index.
        figureTexts_[static_cast<std::size_t>(c)] = value;
    }
    layout->addLayout(table);

    auto *buttons = new QHBoxLayout;
    oscillation_ = new QPushButton(Text(texts::Oscillation), this);
    auto *close = new QPushButton(Text(texts::Close), this);
    buttons->addWidget(oscillation_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(oscillation_, &QPushButton::clicked, this, [this] {
        // Nothing happens when no critical gain was computed or no callback was given.
        if (figures_.critical.krKrit && oscillate_)
            oscillate_(*figures_.critical.krKrit);
    });
    connect(plot_, &FrequencyPlotWidget::Resized, this, [this] { Redraw(); });
    connect(plot_, &ChartView::DisplayRatioChanged, this, [this] { Redraw(); });
    connect(plot_, &FrequencyPlotWidget::PointerAt, this, [this](QPoint at) {
        // A pointer off the Bode diagram gives no ω and leaves the cursor as it was.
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
    // The three walks over ω are independent: on two cores the view follows
    // a click on the arrows in about half the time.
    const OpenLoop *open = open_.get();
    // Both lambdas use the loop by reference and the open loop by pointer; both results are
    // fetched with get before Compute returns, so those objects outlive the threads' work.
    auto critical = std::async(std::launch::async, [&loop] { return CriticalGainOf(loop); });
    auto margins = std::async(std::launch::async, [open] { return MarginsOf(*open); });
    data_.response = FrequencyResponse(*open_, FrequencyPlotPoints);
    data_.margins = margins.get();
    // The old cursor point belongs to the previous response; it is read again from the new one
    // when a cursor ω is set.
    data_.cursor.reset();
    figures_ = {data_.margins, critical.get()};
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
    // A present figure shows with its column's decimals and unit; an empty one shows the absent
    // mark.
    for (std::size_t i = 0; i < values.size(); ++i)
        figureTexts_[i]->setText(values[i] ? Figure(*values[i], FigureColumns[i].decimals)
                                                 + Text(FigureColumns[i].unit)
                                           : Text(texts::Absent));

    // The oscillation needs a critical gain the operator can set.
    const SpinRange kr = RangeOf(SpinValue::Kr);
    QString refusal;
    if (!c.krKrit)
        refusal = Text(texts::NoCriticalGain);
    else if (*c.krKrit <= kr.lo || *c.krKrit > kr.hi)
        refusal = Text(texts::CriticalGainOutOfRange)
                      .arg(FormatFixed(*c.krKrit, 3), FormatNumber(kr.lo), FormatNumber(kr.hi));
    oscillation_->setEnabled(refusal.isEmpty());
    oscillation_->setToolTip(
        refusal.isEmpty() ? Text(texts::OscillationHint).arg(FormatFixed(*c.krKrit, 3)) : refusal);
}

void FrequencyDialog::ShowCursor()
{
    if (!data_.cursor) {
        cursorText_->setText(Text(texts::CursorPrompt));
        return;
    }
    const FrequencyPoint &p = *data_.cursor;
    // Amplitude and phase get one decimal each; ω goes through Figure.
    cursorText_->setText(
        Text(texts::CursorReading)
            .arg(Figure(p.omega, -1), FormatFixed(p.amplitudeDb, 1), FormatFixed(p.phaseDeg, 1)));
}

} // namespace kavlon
