#include "tests/app/AppTestSupport.h"

#include "app/About.h"
#include "app/HelpViewer.h"
#include "app/TuningMapDialog.h"
#include "app/TuningMenu.h"

#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <vector>

namespace kavlon::test {
namespace {

bool X11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// What xprop or xdotool print for `arguments` (split at spaces).
QString Tool(const char *tool, const QString &arguments)
{
    QProcess process;
    process.start(QString::fromLatin1(tool), arguments.split(u' '));
    process.waitForFinished();
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The numbers of a property of a window, or of the root for 0.
QList<quint64> Property(WId window, const char *name)
{
    static const QRegularExpression number(QStringLiteral("(?<=[=#,] )(0x[0-9a-f]+|[0-9]+)"));
    const QString where = window ? QStringLiteral("-id %1").arg(window) : QStringLiteral("-root");
    QList<quint64> numbers;
    for (const auto &m : number.globalMatch(Tool("xprop", where + u' ' + QLatin1String(name))))
        numbers << m.captured(1).toULongLong(nullptr, 0);
    return numbers;
}

// The frame as the window manager states it (left, right, top, bottom).
QRect Frame(QWidget *w)
{
    if (!X11())
        return w->frameGeometry();
    const QList<quint64> e = Property(w->winId(), "_NET_FRAME_EXTENTS");
    return e.size() != 4 ? QRect()
                         : w->geometry().adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

// Opened from the maximised main window on each screen, every window of the
// menus (modal or not, the tuning map once drawn) has its frame inside that
// screen's available area; the windows that are no dialogs (help, task sheet,
// figures table) leave the charts' newest third uncovered; Esc closes each.
TEST_F(TempStoreTest, EveryWindowOpensOnTheScreenAndEscClosesIt)
{
    TAboutBox about;
    std::vector<std::function<void(TKavlonMain &)>> openers;
    for (const char *name : {"AboutIt", "GeneralHelp", "KennwerteTabelle", "Sprungantwort",
                             "DruckerEinstellung", "Print", "VersuchOeffnen", "Kennfeld",
                             "EigeneStrecke"})
        openers.push_back([name](TKavlonMain &win) {
            win.findChild<QAction *>(QLatin1String(name))->trigger();
            if (TuningMapDialog *map = win.TuningCommands().MapDialog(); map && map->Computing()) {
                SweepPlan plan; // a small map: the drawing has its full size all the same
                ParseSweepAxis("1:2:1", SpinValue::Kr, plan.kr);
                ParseSweepAxis("20:40:20", SpinValue::Tn, plan.tn);
                map->Compute(win.Loop(), 2, plan);
                ASSERT_TRUE(QTest::qWaitFor([map] { return map->HasMap(); }, 10000));
            }
        });
    // The task sheet, and a message.
    for (const char *path : {KAVLON_SOURCE_EXPERIMENTS_DIR "/B_Totzeit.kversuch", "/nicht/da"})
        openers.push_back(
            [path](TKavlonMain &win) { win.ExperimentCommands().Load(QString::fromUtf8(path)); });
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        window_.reset();
        TKavlonMain &win = Window();
        win.setScreen(screen);
        win.move(area.topLeft());
        win.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
        QRect newest;
        for (QWidget *chart : {Get<QWidget>("ReglerImage"), Get<QWidget>("RegelstreckeImage")}) {
            const QRect r(chart->mapToGlobal(QPoint(0, 0)), chart->size());
            newest |= r.adjusted(r.width() * 2 / 3, 0, 0, 0);
        }
        for (std::size_t i = 0; i < openers.size(); ++i) {
            SCOPED_TRACE(screen->name().toStdString() + ", window " + std::to_string(i));
            int checked = 0;
            const auto check = [&](QWidget *w) {
                const std::string title = w->windowTitle().toStdString();
                ++checked;
                EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(Frame(w)); }, 3000))
                    << title;
                EXPECT_TRUE(qobject_cast<QDialog *>(w) || !Frame(w).intersects(newest)) << title;
                QTest::keyClick(w, Qt::Key_Escape);
                EXPECT_FALSE(w->isVisible()) << title;
            };
            QWidgetList before;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    before << w;
            QTimer modal; // a modal window is looked at while it runs
            modal.callOnTimeout([&] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    modal.stop();
                    check(w);
                }
            });
            modal.start(20);
            openers[i](win);
            modal.stop();
            QList<QPointer<QWidget>> opened; // (closing one may delete another)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && w->windowType() != Qt::Popup)
                    opened << w;
            for (const QPointer<QWidget> &w : opened)
                if (w && w->isVisible())
                    check(w);
            EXPECT_EQ(checked, 1);
        }
    }
}

// Under a window manager: F1 opens the help in front of the maximised main
// window, which keeps the keyboard (space still starts and stops the loop);
// the information dialog's hints offer only its close button, and
// minimising it leaves the main window up.
TEST_F(TempStoreTest, HelpInFrontInfoOnlyClosesUnderTheWindowManager)
{
    if (!X11())
        GTEST_SKIP() << "needs an X server with a window manager";
    TAboutBox about;
    TKavlonMain &win = Window();
    win.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    Tool("xdotool", QStringLiteral("key F1"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<quint64> stack = Property(0, "_NET_CLIENT_LIST_STACKING"); // bottom first
            const HelpViewer *help = HelpViewer::Instance();
            return help && stack.contains(win.winId())
                   && stack.indexOf(help->winId()) > stack.indexOf(win.winId());
        },
        5000))
        << "the help above the main window";
    EXPECT_EQ(Property(0, "_NET_ACTIVE_WINDOW").value(0), win.winId());
    for (const bool running : {true, false}) {
        Tool("xdotool", QStringLiteral("key space"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return win.Running() == running; }, 3000));
    }
    QTimer::singleShot(0, &about, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        // Flags, functions, decorations: functions given, with close but
        // neither all, minimise nor maximise; no such buttons either.
        const QList<quint64> hints = Property(about.winId(), "_MOTIF_WM_HINTS");
        ASSERT_GE(hints.size(), 3);
        EXPECT_EQ(hints[0] & 1, 1u);
        EXPECT_EQ(hints[1] & (1 | 8 | 16 | 32), 32u);
        EXPECT_EQ(hints[2] & (1 | 32 | 64), 0u);
        // openbox minimises it all the same, xfwm4 refuses.
        Tool("xdotool", QStringLiteral("windowminimize %1").arg(about.winId()));
        static_cast<void>(QTest::qWaitFor([&] { return about.isMinimized(); }, 1500));
        EXPECT_TRUE(
            Tool("xprop", QStringLiteral("-id %1 WM_STATE").arg(win.winId())).contains(u"Normal"));
        about.reject();
    });
    Item("AboutIt")->trigger();
    EXPECT_FALSE(win.isMinimized());
    HelpViewer::Call(nullptr, QString(), HelpCommand::Quit, 0);
}

} // namespace
} // namespace kavlon::test
