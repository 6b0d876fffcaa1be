#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>

// Without KAVLON_TEST_WM: offscreen, with four screens as a class meets them.
// With KAVLON_TEST_WM=openbox or xfwm4: an X server of its own at 1366 x 768
// under that window manager; exit status 77 (skipped) where one is missing.
int main(int argc, char **argv)
{
    const QString wm = qEnvironmentVariable("KAVLON_TEST_WM");
    const QString session = wm == QLatin1String("xfwm4") ? QStringLiteral("dbus-run-session") : wm;
    QProcess xvfb, manager;
    // A test that dies takes its server along, and the window manager with it.
    xvfb.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    QTemporaryDir home; // what the window manager stores
    if (wm.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KAVLON_SCREENS_FILE);
        qputenv("QT_SCREEN_SCALE_FACTORS", "S1366=1;S1920=1;S3840=2;S1024=1");
    } else {
        for (const char *tool : {"Xvfb", "xprop", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return 77;
        if (QStandardPaths::findExecutable(wm).isEmpty()
            || QStandardPaths::findExecutable(session).isEmpty())
            return 77;
        // -displayfd picks a free display: runs side by side never meet.
        xvfb.start(QStringLiteral("Xvfb"),
                   QStringLiteral("-displayfd 1 -screen 0 1366x768x24 -nolisten tcp").split(u' '));
        if (!xvfb.waitForReadyRead(10000))
            return 1;
        qputenv("DISPLAY", ":" + xvfb.readLine().trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        manager.setProcessEnvironment(env);
        const auto managing = [] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"),
                        QStringLiteral("-root _NET_SUPPORTING_WM_CHECK").split(u' '));
            return xprop.waitForFinished() && xprop.readAll().contains("window id");
        };
        // Now and then the window manager cannot open the brand-new display
        // and ends at once: it gets two more tries.
        bool up = false;
        for (int attempt = 0; attempt < 3 && !up; ++attempt) {
            manager.start(session, session == wm ? QStringList()
                                                 : QStringList{QStringLiteral("--"), wm,
                                                               QStringLiteral("--compositor=off")});
            static_cast<void>(QTest::qWaitFor(
                [&] { return (up = managing()) || manager.waitForFinished(0); }, 10000));
        }
        if (!up) {
            std::fprintf(stderr, "%s did not start: %s\n", qPrintable(wm),
                         manager.readAllStandardError().constData());
            return 1;
        }
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // The window manager, and its session bus, end with the server.
    xvfb.terminate();
    xvfb.waitForFinished();
    if (!manager.waitForFinished(5000))
        manager.kill();
    return result;
}
