// The real program as a desktop's media keys and its shell's media panel drive it over MPRIS: pausing
// keeps the station for the next play, and the panel brings back a window closed into the tray.
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/tray_host.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QtTest>

namespace {

// MPRIS players own a bus name under org.mpris.MediaPlayer2 and serve one fixed object path.
// Application-wide members (Identity, Raise, Quit) sit on the root interface, transport ones
// (PlayPause, Play, Stop) on Player.
const QString service = QStringLiteral("org.mpris.MediaPlayer2.vellora");
const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Sends a method call as a media key does; true once the program answered it.
bool press(const QString& method, const QString& interface = playerInterface)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    // A timeout after 10 s comes back as an error message too, so it counts as unanswered just
    // like a refusal. A true result proves the answer only; the test waits for the effect through
    // the automation socket.
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (answer.type() != QDBusMessage::ReplyMessage)
        qWarning().noquote() << method << "was not answered:" << answer.errorMessage();
    return answer.type() == QDBusMessage::ReplyMessage;
}

// A failed or empty answer gives an invalid QVariant, which reads as an empty string or false, so
// callers can compare or poll without a separate error path.
QVariant mprisProperty(const QString& interface, const QString& name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage answer = QDBusConnection::sessionBus().call(get, QDBus::Block, 10000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    // Get wraps the value in a D-Bus variant, hence the second unwrapping.
    return answer.arguments().constFirst().value<QDBusVariant>().variant();
}

// Tells a stop from a pause: both have isPlaying false, but a pause keeps currentStationId.
// isNull() is false for a missing key, so the snapshot must carry the id as an explicit null.
bool stopped(const QJsonObject& state)
{
    return !state.value(QStringLiteral("isPlaying")).toBool()
        && state.value(QStringLiteral("currentStationId")).isNull();
}

} // namespace

class TestMediaKeys : public QObject {
    Q_OBJECT
private slots:
    void pauseAndPlayResumeTheStationAndRaiseBringsTheWindowBack();
};

void TestMediaKeys::pauseAndPlayResumeTheStationAndRaiseBringsTheWindowBack()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test needs a private session bus");
    // Set up before the program starts, so the tray is there for it to find; trayAvailable below
    // confirms that it did.
    TrayHost tray;
    QVERIFY(tray.registered());
    DevServiceProcess devService;
    QVERIFY(devService.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, devService.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    QVERIFY(app.state().value(QStringLiteral("trayAvailable")).toBool());
    // press() tries only once, so the first key has to wait until the program answers on the bus;
    // until then the property reads as an empty string and the comparison is retried.
    QTRY_COMPARE_WITH_TIMEOUT(mprisProperty(rootInterface, QStringLiteral("Identity")).toString(), "Vellora", 10000);

    // A fresh profile has no favourites: a play that fell back to them would play nothing.
    QVERIFY(app.call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(4)));
    QVERIFY(press(QStringLiteral("PlayPause")));
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return !s.value(QStringLiteral("isPlaying")).toBool()
            && s.value(QStringLiteral("currentStationId")).toInteger() == 4;
    }));
    QVERIFY(press(QStringLiteral("Play")));
    QVERIFY(app.waitForState(ShownState::playing(4)));

    QVERIFY(press(QStringLiteral("Stop")));
    QVERIFY(app.waitForState(stopped));
    // currentStationId is null by now, so the program has to remember station 4 elsewhere for this
    // key to bring it back.
    QVERIFY(press(QStringLiteral("PlayPause")));
    QVERIFY(app.waitForState(ShownState::playing(4)));

    // Closed into the tray, the window comes back from the shell's media panel.
    QCOMPARE(mprisProperty(rootInterface, QStringLiteral("CanRaise")).toBool(), true);
    QVERIFY(app.call(QStringLiteral("setCloseToTray"), {true}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.call(QStringLiteral("closeWindow")).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState([](const QJsonObject& s) { return !s.value(QStringLiteral("windowVisible")).toBool(); }));
    QVERIFY(press(QStringLiteral("Raise"), rootInterface));
    QVERIFY(app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("windowVisible")).toBool(); }));
    QVERIFY(app.state().value(QStringLiteral("isPlaying")).toBool());

    QCOMPARE(mprisProperty(rootInterface, QStringLiteral("CanQuit")).toBool(), true);
    // Quit over the bus takes the place of app.quit(): the program has to answer the call first,
    // then end by itself with code 0.
    QVERIFY(press(QStringLiteral("Quit"), rootInterface));
    QVERIFY(app.process().waitForFinished(15000));
    QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestMediaKeys)
#include "tst_media_keys.moc"
