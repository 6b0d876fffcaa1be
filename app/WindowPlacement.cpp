#include "app/WindowPlacement.h"

#include "app/ChartView.h"
#include "app/MainFormControls.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kavlon {

QRect PlaceClearOf(const QRect &available, const QRect &keepClear, const QSize &preferred)
{
    // Between the window and the charts' data: room for the window manager's
    // frame, which is not known before the window first shows.
    constexpr int gap = 24;
    // Level with the charts' top, below the main window's menu and tool bar.
    const int top = keepClear.isEmpty() ? 40 : std::max(40, keepClear.top() - available.top());
    const int readable = std::clamp(preferred.height(), 1, 240);
    const int height =
        std::clamp(available.height() - top, readable,
                   std::max(readable, std::min(preferred.height(), available.height())));
    const int y = available.top() + std::min(top, std::max(0, available.height() - height));
    const int maxWidth = std::max(1, std::min(preferred.width(), available.width()));
    if (keepClear.isEmpty())
        return {available.left(), y, maxWidth, height};

    const int roomRight = available.right() - keepClear.right() - gap;
    if (roomRight >= std::min(MinimumReadableWidth, maxWidth))
        return {keepClear.right() + 1 + gap, y, std::min(maxWidth, roomRight), height};

    // At the left edge, ending before the newest third of the charts.
    const int uncoveredFrom = keepClear.right() - keepClear.width() / 3 - gap;
    const int width = std::clamp(uncoveredFrom - available.left(),
                                 std::min(MinimumReadableWidth, maxWidth), maxWidth);
    return {available.left(), y, width, height};
}

QRect FitInside(const QRect &available, const QRect &geometry, const QMargins &frame)
{
    const QRect room = available.marginsRemoved(frame);
    const QSize size(std::clamp(geometry.width(), 1, std::max(1, room.width())),
                     std::clamp(geometry.height(), 1, std::max(1, room.height())));
    // The top left corner wins where even the smallest window cannot fit.
    const int left =
        std::max(room.left(), std::min(geometry.left(), room.right() + 1 - size.width()));
    const int top =
        std::max(room.top(), std::min(geometry.top(), room.bottom() + 1 - size.height()));
    return {QPoint(left, top), size};
}

QRect ChartsOnScreen(const MainFormControls &controls)
{
    QRect charts;
    for (const QWidget *chart : {static_cast<const QWidget *>(controls.ReglerImage),
                                 static_cast<const QWidget *>(controls.RegelstreckeImage)})
        if (chart != nullptr && chart->isVisible())
            charts |= QRect(chart->mapToGlobal(QPoint(0, 0)), chart->size());
    return charts;
}

namespace {

// The window `window` belongs to, if it is a window of its own.
const QWindow *TransientParentOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle != nullptr ? handle->transientParent() : nullptr;
}

} // namespace

QScreen *ScreenOf(const QWidget *window, const QWidget *fallback)
{
    if (const QWidget *parent = window->parentWidget())
        return parent->screen();
    if (const QWindow *owner = TransientParentOf(window))
        return owner->screen();
    return (fallback != nullptr ? fallback : window)->screen();
}

QMargins FrameOf(const QWidget *window, const QWidget *fallback)
{
    QMargins own;
    if (const QWindow *handle = window->windowHandle())
        own = handle->frameMargins();
    if (!own.isNull())
        return own;
    const QWidget *owner =
        window->parentWidget() != nullptr ? window->parentWidget()->window() : fallback;
    const QWindow *ownerHandle = TransientParentOf(window);
    if (ownerHandle == nullptr && owner != nullptr)
        ownerHandle = owner->windowHandle();
    return ownerHandle != nullptr ? ownerHandle->frameMargins() : own;
}

void FitOnScreen(QWidget *window, const QWidget *fallback, bool move)
{
    const QScreen *screen = ScreenOf(window, fallback);
    if (screen == nullptr)
        return;
    const QMargins frame = FrameOf(window, fallback);
    const QRect fitted = FitInside(screen->availableGeometry(), window->geometry(), frame);
    if (fitted.size() != window->size())
        window->resize(fitted.size());
    // A window's position is that of its frame, which the window manager
    // puts there whatever the frame's size.
    if (move && fitted.topLeft() != window->geometry().topLeft())
        window->move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

void ShowClearOf(QWidget *window, const QRect &charts)
{
    if (!window->isVisible()) {
        const QScreen *screen =
            charts.isEmpty() ? nullptr : QGuiApplication::screenAt(charts.center());
        if (screen == nullptr)
            screen = ScreenOf(window);
        if (screen != nullptr)
            window->setGeometry(PlaceClearOf(screen->availableGeometry(), charts, window->size()));
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
}

namespace {

class EscapeCloses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress
            || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        static_cast<QWidget *>(watched)->close();
        return true;
    }
};

} // namespace

void CloseOnEscape(QWidget *window) { window->installEventFilter(new EscapeCloses(window)); }

ScreenFit::ScreenFit(QWidget *main) : main_(main) {}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && !opening_.isEmpty() && watched->isWindowType()) {
        for (qsizetype i = 0; i < opening_.size(); ++i)
            if (opening_[i] == nullptr || opening_[i]->windowHandle() == watched) {
                if (QWidget *window = opening_.takeAt(i--))
                    FitOnScreen(window, main_);
            }
        return false;
    }
    // Sent before the window is mapped, so that it maps where it fits.
    if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType()
        || main_ == nullptr)
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow() || window == main_ || qobject_cast<QMainWindow *>(window) != nullptr)
        return false;
    switch (window->windowType()) {
    case Qt::Popup: // menus and lists place themselves at what opened them
    case Qt::ToolTip:
    case Qt::SplashScreen: // above everything, centred by itself
    case Qt::Desktop: return false;
    default: break;
    }
    // Where the program did not put it, the toolkit (a dialog is centred over
    // its parent) or the window manager does so next: its size is bounded now,
    // its place once it shows.
    FitOnScreen(window, main_, window->testAttribute(Qt::WA_Moved));
    opening_ << window;
    return false;
}

} // namespace kavlon
