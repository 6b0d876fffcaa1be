/*
 * Runs a parameter sweep on a background std::thread and shows the finished result as an image.
 * Compute stops any earlier run, clears the old cells and starts the worker, which fills computed_
 * and then sets finished_. A 100 ms timer calls Poll on the GUI thread, which moves the progress
 * bar from control_->done and, once finished_ is set, joins the worker and moves computed_ into
 * cells_. Redraw renders plan_, cells_, the chosen metric and MapView, and the same MapView maps
 * clicks back to sweep points. Cancel only raises flags, and Stop cancels and joins for the
 * destructor and for a new Compute.
 */
#include "app/TuningMapDialog.h"

#include "app/WindowPlacement.h"
#include "charts/NumberText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavlon {

TuningMapWidget::TuningMapWidget(QWidget *parent) : ChartView(parent) {}

void TuningMapWidget::SetMap(QImage image)
{
    map_ = std::move(image);
    // The size is in points, the image's pixels divided by its device pixel ratio, e.g. 1600×1200
    // pixels at ratio 2 give an 800×600 widget.
    setFixedSize((QSizeF(map_.size()) / map_.devicePixelRatio()).toSize());
    SetImage(&map_);
}

void TuningMapWidget::mousePressEvent(QMouseEvent *event)
{
    // Only the left button emits, and every press still reaches ChartView.
    if (event->button() == Qt::LeftButton)
        emit ClickedAt(event->position().toPoint());
    ChartView::mousePressEvent(event);
}

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

SweepPlan TuningMapDialog::WindowGrid() { return tuning_map::WindowGrid(); }

TuningMapDialog::TuningMapDialog(QWidget *owner, Pick pick) : QDialog(owner), pick_(std::move(pick))
{
    namespace tm = tuning_map;
    setWindowTitle(Text(tm::DialogTitle));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    status_ = new QLabel(this);
    top->addWidget(status_, 1);
    top->addWidget(new QLabel(Text(tm::MetricLabel), this));
    metric_ = new QComboBox(this);
    for (const std::string_view choice : tm::MetricChoices)
        metric_->addItem(Text(choice));
    top->addWidget(metric_);
    layout->addLayout(top);
    progress_ = new QProgressBar(this);
    layout->addWidget(progress_);
    view_ = new TuningMapWidget(this);
    layout->addWidget(view_, 0, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(Text(tm::Cancel), this);
    auto *close = new QPushButton(Text(tm::Close), this);
    buttons->addWidget(cancel_);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &TuningMapDialog::Cancel);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // A new metric, or a new display ratio after moving to a screen of another scale, redraws the
    // map.
    connect(metric_, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    connect(view_, &ChartView::DisplayRatioChanged, this, [this] { Redraw(); });
    connect(view_, &TuningMapWidget::ClickedAt, this, [this](QPoint at) {
        // Clicks do nothing while computing, before the first map, or after a cancelled run.
        if (!HasMap())
            return;
        // The point is found with the same plan and MapView that drew the map, so a click lands on
        // the drawn cell, and it is empty outside the cells.
        const std::optional<std::int64_t> point = TuningMapPointAt(plan_, MapView(), at);
        if (point && pick_)
            pick_(plan_.KrOf(*point), plan_.TnOf(*point));
    });
    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, &TuningMapDialog::Poll);
}

// Joins the worker before the members go, because the worker writes computed_ through this, and
// destroying a joinable std::thread terminates the program.
TuningMapDialog::~TuningMapDialog() { Stop(); }

void TuningMapDialog::Stop()
{
    poll_.stop();
    if (worker_.joinable()) {
        // The cancel flag in control_, which the sweep was given, goes up before the join waits
        // for the worker.
        control_->cancel = true;
        worker_.join();
    }
}

void TuningMapDialog::Compute(const LoopState &start, Real bandPercent, const SweepPlan &plan)
{
    Stop();
    plan_ = plan;
    // The start's Tv overrides the plan's, so the map spans Kr and Tn only.
    plan_.fixedTv = start.Tv;
    // Empty cells_ makes HasMap false, so clicks and redraws are ignored until Poll delivers the
    // new result.
    cells_.clear();
    computed_.clear();
    cancelled_ = false;
    finished_ = false;
    // A fresh control starts with done at zero and cancel clear, and the old one is replaced only
    // after Stop joined the worker that used it.
    control_ = std::make_unique<SweepControl>();
    const auto total = plan_.Points();
    progress_->setRange(0, static_cast<int>(total));
    progress_->setValue(0);
    progress_->show();
    cancel_->setEnabled(true);
    status_->setText(
        Text(tuning_map::Computing).arg(FormatCount(total), FormatCount(RunTicks)));
    // hardware_concurrency may report 0, hence at least one thread.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    // The worker gets copies of everything it reads.
    worker_ = std::thread([this, start, bandPercent, plan = plan_, threads] {
        // The inner lambda refers to the thread lambda's own copy of start, which lives as long as
        // the thread. control_ is read through this but is not replaced while the thread runs.
        computed_ = RunSweep(
            plan,
            [&start, bandPercent](Real kr, Real tn, Real tv) {
                return RunFromRest(start, kr, tn, tv, RunTicks, bandPercent);
            },
            threads, control_.get());
        // finished_ is atomic and set after computed_ is assigned, so Poll, once it sees true,
        // reads a complete vector.
        finished_ = true;
    });
    poll_.start();
    show();
    raise();
}

void TuningMapDialog::Poll()
{
    // Without a Compute there is nothing to poll.
    if (!control_)
        return;
    progress_->setValue(static_cast<int>(control_->done.load()));
    if (!finished_)
        return;
    poll_.stop();
    worker_.join();
    cancel_->setEnabled(false);
    progress_->hide();
    // After a cancel, computed_ is not used, and cells_ stays empty from Compute, so no map shows.
    if (cancelled_) {
        status_->setText(Text(tuning_map::Cancelled));
        return;
    }
    cells_ = std::move(computed_);
    status_->setText(Text(tuning_map::ClickHint));
    Redraw();
}

void TuningMapDialog::Cancel()
{
    // Cancel is a no-op when no worker is left to stop, such as after Poll has joined it.
    if (!control_ || !worker_.joinable())
        return;
    // cancelled_ is only touched on the GUI thread, while the worker only sees control_->cancel.
    cancelled_ = true;
    control_->cancel = true;
}

void TuningMapDialog::SetCurrent(Real kr, Real tn)
{
    // Stored even without a map, so the marks appear on the next drawing.
    currentKr_ = kr;
    currentTn_ = tn;
    Redraw();
}

void TuningMapDialog::Redraw()
{
    if (!HasMap())
        return;
    view_->SetMap(DrawTuningMap(plan_, cells_, Metric(), MapView()));
    // Grown by its map, the dialog stays within the screen.
    layout()->activate();
    // After the layout is recomputed for the new map size, the dialog is shrunk and moved as
    // needed to keep its frame on screen.
    FitOnScreen(this);
}

SweepMetric TuningMapDialog::Metric() const
{
    // The combo index is turned into a metric by tuning_map's table of choices.
    return tuning_map::MetricOfChoice(metric_->currentIndex());
}

TuningMapView TuningMapDialog::MapView() const
{
    TuningMapView view;
    view.currentKr = currentKr_;
    view.currentTn = currentTn_;
    // Drawn at the widget's display ratio, so the image is sharp on high-resolution screens.
    view.pixelRatio = view_->DisplayRatio();
    // No larger than the screen leaves room for beside the dialog's other
    // parts (above and below it), down to a size that still reads.
    if (const QScreen *screen = ScreenOf(this)) {
        // The screen's available area less the window manager's frame.
        const QSize area = screen->availableGeometry().size().shrunkBy(FrameOf(this));
        const QMargins margins = layout()->contentsMargins();
        // The height of everything but the map: the layout's minimum less the map widget's.
        const int others = layout()->totalMinimumSize().height() - view_->minimumHeight();
        // The width is the area's width less the side margins, at least MinWidth and at most the
        // view's default width.
        view.width = std::clamp(area.width() - margins.left() - margins.right(),
                                tuning_map::MinWidth, view.width);
        // The height left for the map is shared among the Tv panels. E.g. an area 1000 high with
        // others 200 and two Tv values gives 400 per panel, then bounded by MinPanelHeight and the
        // default.
        view.panelHeight = std::clamp((area.height() - others) / plan_.TvCount(),
                                      tuning_map::MinPanelHeight, view.panelHeight);
    }
    return view;
}

} // namespace kavlon
