// The real program keeps its window's place, size and mode across starts, and leaves a place that
// is on no screen any more for its first one.
#include "services/window/window_placement_rules.h"
#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// The order is that of windowFrame in the state and of the arguments of placeWindow: QRect(120,
// 90, 900, 600) becomes [120, 90, 900, 600].
QJsonArray frameOf(const QRect& frame)
{
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

// The frame is captured by value, because the predicate is used after this call has returned. The
// arrays are compared whole, so a difference of one pixel in place or size keeps the wait going.
std::function<bool(const QJsonObject&)> framed(const QRect& frame)
{
    return [frame](const QJsonObject& s) { return s.value(QStringLiteral("windowFrame")).toArray() == frameOf(frame); };
}

} // namespace

// One service serves all the tests, while each test and data row has a profile folder of its own.
// A remembered frame therefore passes between the two starts within a test and not from one test
// to the next.
class TestWindowMemory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aRestartRestoresTheWindow_data();
    void aRestartRestoresTheWindow();
    void maximisedComesBackMaximised();

private:
    std::unique_ptr<DevServiceProcess> m_service;
};

void TestWindowMemory::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    // When initTestCase fails, Qt Test runs none of the test functions, so they can use m_service
    // without checking it.
    QVERIFY(m_service->waitForPort());
}

void TestWindowMemory::aRestartRestoresTheWindow_data()
{
    QTest::addColumn<QRect>("placed");
    QTest::addColumn<QRect>("restored");
    // This frame lies wholly on the 1280 x 800 screen: 120 + 900 = 1020 and 90 + 600 = 690.
    QTest::newRow("moved and resized") << QRect(120, 90, 900, 600) << QRect(120, 90, 900, 600);
    // Xvfb's one screen is 1280 x 800: a place right of it is on no screen.
    QTest::newRow("off every screen") << QRect(3000, 2000, 900, 600) << WindowPlacementRules::firstStartFrame;
}

void TestWindowMemory::aRestartRestoresTheWindow()
{
    QFETCH(QRect, placed);
    QFETCH(QRect, restored);
    // Declared outside the inner block, so that the folder outlives the first program and the
    // second one finds what was remembered in it.
    QTemporaryDir profile;
    {
        AutomationClient app(AutomationClient::profileEnvironment(profile, m_service->origin()));
        QVERIFY(app.start());
        QVERIFY(app.waitForState(ShownState::catalogShown));
        // A new profile starts at the default frame, which shows that nothing was remembered yet.
        QVERIFY(app.waitForState(framed(WindowPlacementRules::firstStartFrame)));
        QVERIFY(app.call(QStringLiteral("placeWindow"), frameOf(placed)).value(QStringLiteral("ok")).toBool());
        // This matters most for the row off every screen: its expected frame is the default one,
        // so without this wait the row could pass with the window never having moved.
        QVERIFY(app.waitForState(framed(placed)));
        // The first program has to end before the second starts on the same profile.
        QCOMPARE(app.quit(), 0);
    }
    AutomationClient again(AutomationClient::profileEnvironment(profile, m_service->origin()));
    QVERIFY(again.start());
    QVERIFY(again.waitForState(ShownState::catalogShown));
    QVERIFY2(again.waitForState(framed(restored)),
        qPrintable(QJsonDocument(again.state().value(QStringLiteral("windowFrame")).toArray()).toJson()));
    QVERIFY(!again.state().value(QStringLiteral("windowMaximized")).toBool());
    QCOMPARE(again.quit(), 0);
}

void TestWindowMemory::maximisedComesBackMaximised()
{
    QTemporaryDir profile;
    const QRect placed(60, 40, 1000, 640);
    {
        AutomationClient app(AutomationClient::profileEnvironment(profile, m_service->origin()));
        QVERIFY(app.start());
        QVERIFY(app.waitForState(ShownState::catalogShown));
        QVERIFY(app.call(QStringLiteral("placeWindow"), frameOf(placed)).value(QStringLiteral("ok")).toBool());
        // The window must have reached this frame before it is maximised, since this is the normal
        // frame expected after the restart.
        QVERIFY(app.waitForState(framed(placed)));
        QVERIFY(app.call(QStringLiteral("setWindowMode"), {QStringLiteral("maximized")}).value("ok").toBool());
        QVERIFY(
            app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("windowMaximized")).toBool(); }));
        QCOMPARE(app.quit(), 0);
    }
    AutomationClient again(AutomationClient::profileEnvironment(profile, m_service->origin()));
    QVERIFY(again.start());
    QVERIFY(again.waitForState(ShownState::catalogShown));
    QVERIFY(
        again.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("windowMaximized")).toBool(); }));
    // Back to normal, it returns to the frame it had before it was maximised.
    QVERIFY(again.call(QStringLiteral("setWindowMode"), {QStringLiteral("normal")}).value("ok").toBool());
    // Mode and normal frame have to be remembered separately. A program that kept just the
    // maximised size would pass the check above and fail here.
    QVERIFY2(again.waitForState(framed(placed)),
        qPrintable(QJsonDocument(again.state().value(QStringLiteral("windowFrame")).toArray()).toJson()));
    QCOMPARE(again.quit(), 0);
}

QTEST_GUILESS_MAIN(TestWindowMemory)
#include "tst_window_memory.moc"
