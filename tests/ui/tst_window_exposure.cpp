/*
 * Takes one real window through shown, off the display, back on and let go, and checks after each
 * move that WindowExposure agrees and has signalled once. The data rows change only who unmaps the
 * window, so both ways must give the same three changes.
 */
#include "support/outside_window_manager.h"
#include "widgets/window/window_exposure.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>

// WindowExposure follows a real window on the display: shown, hidden by the program itself, and
// unmapped from outside as a window manager does on minimize.
class TestWindowExposure : public QObject {
    Q_OBJECT

private slots:
    void followsTheWindow_data()
    {
        QTest::addColumn<bool>("fromOutside");
        QTest::newRow("hidden by the program") << false;
        QTest::newRow("unmapped by another client") << true;
    }

    void followsTheWindow()
    {
        QFETCH(bool, fromOutside);
        QQuickWindow window;
        window.resize(200, 120);
        WindowExposure exposure;
        QSignalSpy changes(&exposure, &WindowExposure::exposedChanged);
        exposure.setWindow(&window);
        // Following a window that has not been shown yet must not count as exposed.
        QVERIFY(!exposure.exposed());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(exposure.exposed());
        QCOMPARE(changes.count(), 1);

        // Both rows share the checks below; only this step differs between them.
        const std::function<void(bool)> setMapped = [&window, fromOutside](bool mapped) {
            if (!fromOutside) {
                window.setVisible(mapped);
                return;
            }
            OutsideWindowManager other;
            QVERIFY(other.ok());
            other.setMapped({quint32(window.winId())}, mapped);
        };
        setMapped(false);
        // The message tells a window that the platform still exposes from a change that
        // WindowExposure missed.
        QTRY_VERIFY2(!exposure.exposed(), window.isExposed() ? "window exposed" : "window not exposed");
        // The count runs on from the first show: 1 shown, 2 gone, 3 back.
        QCOMPARE(changes.count(), 2);
        setMapped(true);
        QTRY_VERIFY(exposure.exposed());
        QCOMPARE(changes.count(), 3);

        // A window it no longer follows leaves it unexposed.
        exposure.setWindow(nullptr);
        QVERIFY(!exposure.exposed());
    }
};

QTEST_MAIN(TestWindowExposure)
#include "tst_window_exposure.moc"
