/*
 * Checks that each window opened from the main window's menus lands inside the available area of
 * the screen the main window is maximised on. Each entry of the table opens one window. For every
 * screen the main window is rebuilt and maximised there, and then each entry runs in turn. A 20 ms
 * timer inspects a modal window while the opener blocks inside it. After the opener returns, every
 * new visible non-popup top-level window is inspected. Each inspection measures the frame, closes
 * the window and counts it, and each entry must yield exactly one window.
 */
#include "tests/app/AppTestSupport.h"

#include "app/About.h"
#include "app/HelpViewer.h"
#include "app/TuningMapDialog.h"
#include "app/TuningMenu.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>

#include <functional>

namespace kavlon::test {
namespace {

using Opener = std::function<void(TKavlonMain &)>;

// The pointer is captured, not the text, so `name` must outlive the opener; every caller passes a
// string literal.
Opener Command(const char *name)
{
    return [name](TKavlonMain &win) {
        win.findChild<QAction *>(QString::fromLatin1(name))->trigger();
    };
}

// Opened from the maximised main window on each screen, every window of the
// menus (modal or not, the tuning map once drawn) has its frame inside that
// screen's available area.
TEST_F(TempStoreTest, EveryWindowOpensInsideTheScreenOfTheMainWindow)
{
    TAboutBox about;
    // Both axes are parsed once here, and the Kennfeld opener captures the plan by reference, so
    // the map computation stays short.
    SweepPlan smallMap;
    ParseSweepAxis("1:2:1", SpinValue::Kr, smallMap.kr);
    ParseSweepAxis("20:40:20", SpinValue::Tn, smallMap.tn);
    // The first element only labels the trace. Each opener must bring up exactly one window, modal
    // or not.
    const std::pair<const char *, Opener> windows[] = {
        {"AboutIt", Command("AboutIt")},
        {"GeneralHelp", Command("GeneralHelp")},
        {"KennwerteTabelle", Command("KennwerteTabelle")},
        {"Sprungantwort", Command("Sprungantwort")},
        {"DruckerEinstellung", Command("DruckerEinstellung")},
        {"Print", Command("Print")},
        {"VersuchOeffnen", Command("VersuchOeffnen")},
        {"Versuch (Aufgabe)", [](TKavlonMain &win) {
             win.ExperimentCommands().Load(QStringLiteral(KAVLON_SOURCE_EXPERIMENTS_DIR)
                                           + QStringLiteral("/B_Totzeit.kversuch"));
         }},
        {"Versuch (Fehler)", [](TKavlonMain &win) {
             // The path does not exist, so loading it brings up the failure message, and that
             // message is the window checked.
             win.ExperimentCommands().Load(QStringLiteral("/nicht/da.kversuch"));
         }},
        {"Kennfeld", [&smallMap](TKavlonMain &win) {
             Command("Kennfeld")(win);
             TuningMapDialog *map = win.TuningCommands().MapDialog();
             // The test waits up to 10 s for the map. It then flushes pending layout requests so
             // the dialog takes its drawn size before its frame is measured.
             map->Compute(win.Loop(), 2, smallMap);
             ASSERT_TRUE(QTest::qWaitFor([map] { return map->HasMap(); }, 10000));
             QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
         }},
        {"Sprungantwort (Ergebnis)", [](TKavlonMain &win) {
             Command("Sprungantwort")(win);
             // The simulation timer is stopped after OK, so ticks run only through ActionOnTimer.
             // That happens at most 1300 times, until the result dialog exists.
             win.TuningCommands().InputValue()->setValue(60);
             win.TuningCommands().InputDialog()->findChild<QDialogButtonBox *>()->button(
                 QDialogButtonBox::Ok)->click();
             win.SimulationTimer().stop();
             for (int i = 0; i < 1300 && win.TuningCommands().ResultDialog() == nullptr; ++i)
                 win.ActionOnTimer();
         }},
    };
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        // Resetting the main window and quitting the help viewer makes each screen start without
        // windows left from the previous screen. A still visible help window would sit in
        // `before`, so GeneralHelp would find nothing new and `checked` would stay 0.
        window_.reset();
        HelpViewer::Call(nullptr, QString(), HelpCommand::Quit, 0);
        TKavlonMain &win = Window();
        win.setScreen(screen);
        // Moving to the area's top-left before maximising keeps the window on this screen.
        win.move(area.topLeft());
        win.showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
        for (const auto &[name, open] : windows) {
            SCOPED_TRACE(screen->name().toStdString() + " " + name);
            int checked = 0;
            const auto check = [&](QWidget *w) {
                // Under a window manager the frame exists once it took the window.
                static_cast<void>(QTest::qWaitFor(
                    [w] { return w->frameGeometry() != w->geometry(); }, 3000));
                EXPECT_TRUE(area.contains(w->frameGeometry()))
                    << w->windowTitle().toStdString() << " frame " << w->frameGeometry().x() << ","
                    << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x"
                    << w->frameGeometry().height();
                ++checked;
                // A dialog is rejected so that a running modal loop returns; close covers the
                // other windows.
                if (auto *dialog = qobject_cast<QDialog *>(w))
                    dialog->reject();
                w->close();
            };
            QWidgetList before;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    before << w;
            // The opener blocks inside a modal dialog's event loop, so only this timer can reach
            // that dialog while it is up.
            QTimer modal;
            modal.callOnTimeout([&] {
                if (QWidget *w = QApplication::activeModalWidget())
                    check(w);
            });
            modal.start(20);
            open(win);
            modal.stop();
            // Popups are skipped so that menus or tooltips do not count as opened windows.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && w->windowType() != Qt::Popup)
                    check(w);
            EXPECT_EQ(checked, 1);
        }
    }
}

} // namespace
} // namespace kavlon::test
