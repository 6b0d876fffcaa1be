#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Without KAVLON_TEST_WM: the offscreen platform with three screens as a
// class meets them (1366 x 768, 1920 x 1080, 3840 x 2160 at scale 2, and a
// netbook's 1024 x 600). With
// KAVLON_TEST_WM=openbox or xfwm4: an X server of its own at 1366 x 768 with
// that window manager; exit status 77 (skipped) where either is missing.
int main(int argc, char **argv)
{
    const QString wm = qEnvironmentVariable("KAVLON_TEST_WM");
    const bool dbus = wm == QLatin1String("xfwm4"); // it needs a session bus
    QProcess xvfb, manager;
    QTemporaryDir home; // the window manager's settings stay in here
    if (wm.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KAVLON_SCREENS_FILE);
        qputenv("QT_SCREEN_SCALE_FACTORS", "S1366=1;S1920=1;S3840=2;S1024=1");
    } else {
        for (const QString &tool : {QStringLiteral("Xvfb"), QStringLiteral("xprop"),
                                    QStringLiteral("xdotool"), wm,
                                    dbus ? QStringLiteral("dbus-run-session") : wm})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                return 77;
        // -displayfd picks a free display, so that runs side by side never meet.
        xvfb.start(QStringLiteral("Xvfb"),
                   QStringLiteral("-displayfd 1 -screen 0 1366x768x24 -nolisten tcp").split(u' '));
        if (!xvfb.waitForReadyRead(10000))
            return 77;
        qputenv("DISPLAY", ":" + xvfb.readLine().trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            env.insert(QString::fromLatin1(name), home.path());
        env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        manager.setProcessEnvironment(env);
        manager.start(dbus ? QStringLiteral("dbus-run-session") : wm,
                      dbus ? QStringList{QStringLiteral("--"), wm, QStringLiteral("--compositor=off")}
                           : QStringList{});
        const bool up = QTest::qWaitFor([] {
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"),
                                                  QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            return xprop.waitForFinished() && xprop.readAll().contains("window id");
        }, 10000);
        if (!up)
            return 1;
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // The window manager (and the session bus with it) ends with its server.
    xvfb.terminate();
    xvfb.waitForFinished();
    if (!manager.waitForFinished(5000))
        manager.kill();
    return result;
}
