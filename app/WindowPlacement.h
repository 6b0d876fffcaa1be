#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QScreen;
class QWidget;

namespace kavlon {

struct MainFormControls;

// Where the program's other windows open: on the screen of the window they
// belong to, with their frame inside its available area, and the text
// windows (help, task, figures table) clear of the charts' newest data.

// Narrower than this a text window is hard to read.
inline constexpr int MinimumReadableWidth = 360;

// Where a window of the preferred size opens on a screen's available area:
// level with the top of keepClear (the charts), to its right when there is
// room for a readable window, else at the left edge of the screen and no
// wider than leaves the right third of keepClear (the newest data)
// uncovered, as far as the smallest readable width allows. Always within the
// area, higher up where the screen is too low for a readable window.
QRect PlaceClearOf(const QRect &available, const QRect &keepClear, const QSize &preferred);

// The client geometry nearest to `geometry` whose frame (`frame` around it)
// lies inside `available`: first no larger than the area leaves room for,
// then moved the least distance.
QRect FitInside(const QRect &available, const QRect &geometry, const QMargins &frame);

// Both charts in screen coordinates, as far as they are shown.
QRect ChartsOnScreen(const MainFormControls &controls);

// The screen `window` belongs to: that of its parent or of the window it is
// transient for, else that of `fallback`, else its own.
QScreen *ScreenOf(const QWidget *window, const QWidget *fallback = nullptr);

// The window manager's frame around `window`: its own once it has one, else
// (before it was first mapped) the larger of that and the frame of the
// window it belongs to.
QMargins FrameOf(const QWidget *window, const QWidget *fallback = nullptr);

// Shrinks and (if `move`) moves `window` as far as needed to have its frame
// inside the available area of ScreenOf(window, fallback).
void FitOnScreen(QWidget *window, const QWidget *fallback = nullptr, bool move = true);

// Shows `window` in front. If it was not open, it opens clear of `charts`
// (screen coordinates) on their screen at its present size as far as the
// screen allows; an open window stays where the operator put it.
void ShowClearOf(QWidget *window, const QRect &charts);

// Esc closes `window` unless the control with the keyboard uses it.
void CloseOnEscape(QWidget *window);

// Fits every window of the program but `main` onto its screen as it opens
// (FitOnScreen with `main` as the fallback), whoever opens it: the menus'
// dialogs, messages and file and print dialogs alike. Once the window
// manager has framed the window and it shows, once more with its real
// frame. An application-wide event filter that lives as long as it is
// installed.
class ScreenFit : public QObject {
public:
    explicit ScreenFit(QWidget *main);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> main_;
    QList<QPointer<QWidget>> opening_; // shown, not yet on the screen
};

} // namespace kavlon
