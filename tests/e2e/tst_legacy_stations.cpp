/*
 * Plays three misbehaving stations through the real program and checks what a listener would
 * notice. The stations are set up once on a stream server that both tests share, while each test
 * run starts its own service, profile and program. A station enters the program through
 * addOwnStation, whose negative id is then used to play it and to recognise it in the state. The
 * title test follows one title into the window, the media session and the name of a recording. The
 * stall test compares the program's state with the server's own record of bytes and requests.
 */
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/stream_server_thread.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

// The title the program's MPRIS service shows; empty when it cannot be read.
QString mprisTitle()
{
    // Reads the property over the session bus as a desktop would, so this checks what other
    // programs get to see.
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.vellora"),
        QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Metadata");
    const QDBusMessage answer = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    // The property arrives as a variant inside the reply, and its map is still in D-Bus form, so
    // it has to be unpacked in two steps.
    const QVariant value = answer.arguments().constFirst().value<QDBusVariant>().variant();
    QVariantMap metadata;
    value.value<QDBusArgument>() >> metadata;
    return metadata.value(QStringLiteral("xesam:title")).toString();
}

} // namespace

// The real program playing own stations from servers that behave as real stations do: titles in
// legacy encodings, a Shoutcast answer, a stream that stalls with its connection open.
class TestLegacyStations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void legacyTitlesShowEverywhere_data();
    void legacyTitlesShowEverywhere();
    void aStallIsNoticedAndReconnected();

private:
    qint64 addOwnStation(AutomationClient& app, const QString& name, const QString& path);

    StreamServerThread m_streams;
};

void TestLegacyStations::initTestCase()
{
    QVERIFY(m_streams.start());
    m_streams.run([](StreamServer& server) {
        server.titlePeriodMs = 4000;
        StreamServer::Station latin;
        latin.file = QStringLiteral("tone.mp3");
        latin.titles = {QStringLiteral("Café del Mar - Señorita"), QStringLiteral("Beyoncé - Déjà Vu")};
        // In this encoding `é` is the single byte 0xE9, which followed by a space or a plain
        // letter is not valid UTF-8. The title comes out right only if the program recognises the
        // encoding.
        latin.titleEncoding = "windows-1252";
        server.addStation(QStringLiteral("latin"), latin);
        // Starts as a copy to keep the same audio file; titles, encoding and kind of answer are
        // then replaced.
        StreamServer::Station cyrillic = latin;
        cyrillic.titles = {QStringLiteral("Кино - Группа крови"), QStringLiteral("ДДТ - Осень")};
        // Here `К` is the byte 0xCA, which windows-1252 would read as `Ê`. A program that took
        // every old title for Western European would fail this row.
        cyrillic.titleEncoding = "windows-1251";
        cyrillic.shoutcast = true;
        server.addStation(QStringLiteral("cyrillic"), cyrillic);
        StreamServer::Station stalling;
        stalling.file = QStringLiteral("tone.mp3");
        // Long enough for playback to begin before the data stops.
        stalling.stallAfter = std::chrono::seconds(4);
        server.addStation(QStringLiteral("stalls"), stalling);
    });
}

// Returns the new station's id, which is negative for an own station. If the answer holds no id
// the result is 0, so the callers' check for a negative id also catches a refusal, and the warning
// gives the reason.
qint64 TestLegacyStations::addOwnStation(AutomationClient& app, const QString& name, const QString& path)
{
    const QJsonObject added = app.call(QStringLiteral("addOwnStation"), {name, m_streams.url(path)});
    const QJsonObject result = added.value(QStringLiteral("result")).toObject();
    if (!result.value(QStringLiteral("error")).toString().isEmpty())
        qWarning().noquote() << "addOwnStation:" << result.value(QStringLiteral("error")).toString();
    return result.value(QStringLiteral("id")).toInteger();
}

void TestLegacyStations::legacyTitlesShowEverywhere_data()
{
    // Both rows go through the same steps; `second` is the title that has to follow `first` while
    // the recording runs.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("windows-1252") << QStringLiteral("/station/latin") << QStringLiteral("Café del Mar - Señorita")
                                  << QStringLiteral("Beyoncé - Déjà Vu");
    QTest::newRow("windows-1251 over shoutcast")
        << QStringLiteral("/station/cyrillic") << QStringLiteral("Кино - Группа крови")
        << QStringLiteral("ДДТ - Осень");
}

void TestLegacyStations::legacyTitlesShowEverywhere()
{
    QFETCH(QString, path);
    QFETCH(QString, first);
    QFETCH(QString, second);
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    const qint64 id = addOwnStation(app, QStringLiteral("Radio Legacy"), path);
    QVERIFY(id < 0);
    // Switched on before the recording starts, since the test depends on the file changing with
    // the title.
    QVERIFY(app.call(QStringLiteral("setRecordingSplitByTitle"), {true}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.call(QStringLiteral("play"), {id}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(id)));

    // The bar and the card show the title as it was written, and so does the media session.
    QVERIFY(app.waitForState(
        [&](const QJsonObject& s) { return s.value(QStringLiteral("mediaTitle")).toString() == first; }, 15000));
    const QJsonObject shown = app.state();
    QCOMPARE(shown.value(QStringLiteral("nowPlayingTrackLine")).toString(), first);
    // The session bus is polled because the media session may be updated slightly later than the
    // window. An unreadable title comes back empty and is simply tried again.
    QVERIFY(QTest::qWaitFor([&] { return mprisTitle() == first; }, 5000));

    // A recording split at the next title is named after it.
    QVERIFY(app.call(QStringLiteral("startRecording")).value(QStringLiteral("ok")).toBool());
    const QString firstFile = app.state().value(QStringLiteral("recordingPath")).toString();
    QString secondFile;
    // The path may be empty for a moment, so only a path that is both set and different counts as
    // the second file. The lambda keeps the last path seen for the checks below.
    QVERIFY(app.waitForState(
        [&](const QJsonObject& s) {
            secondFile = s.value(QStringLiteral("recordingPath")).toString();
            return !secondFile.isEmpty() && secondFile != firstFile;
        },
        20000));
    QCOMPARE(app.state().value(QStringLiteral("nowPlayingTrackLine")).toString(), second);
    // The base name has to end with an underscore and the title, as in `_ДДТ - Осень`, with its
    // letters intact.
    QVERIFY2(QFileInfo(secondFile).completeBaseName().endsWith(QLatin1Char('_') + second), qPrintable(secondFile));
    // libmpv makes the file with its first packet.
    QVERIFY(QTest::qWaitFor([&secondFile] { return QFileInfo::exists(secondFile); }, 10000));
    QVERIFY(app.call(QStringLiteral("stopRecording")).value(QStringLiteral("ok")).toBool());
    // A byte that could not be decoded would turn into U+FFFD. The whole folder is searched, which
    // takes in the first recording too.
    for (const QString& name : QDir(QFileInfo(secondFile).absolutePath()).entryList(QDir::Files))
        QVERIFY2(!name.contains(QChar::ReplacementCharacter), qPrintable(name));
    QCOMPARE(app.quit(), 0);
}

// A stream that goes silent with its connection open shows "Riconnessione…" within 20 s of its
// last byte, under the program's real limits, and plays again.
void TestLegacyStations::aStallIsNoticedAndReconnected()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    const qint64 id = addOwnStation(app, QStringLiteral("Radio Muta"), QStringLiteral("/station/stalls"));
    QVERIFY(id < 0);
    QVERIFY(app.call(QStringLiteral("play"), {id}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(id)));
    // Taken while the first connection is in use, so that a higher count later proves a new
    // request.
    const int requests = m_streams.requestCount(QStringLiteral("/station/stalls"));
    // More than a second without a byte shows that the server has really gone silent before the
    // wait for the reconnection begins.
    QVERIFY(QTest::qWaitFor([&] { return m_streams.msSinceLastByte(QStringLiteral("stalls")) > 1000; }, 10000));

    // Waits longer than the 20 s allowed, so a slow reaction can still be measured and reported
    // with its real length.
    QVERIFY(
        app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("reconnecting")).toBool(); }, 25000));
    // Measured on the server's side, from the last byte it sent, and so independent of when the
    // program thinks the silence began.
    const qint64 silentFor = m_streams.msSinceLastByte(QStringLiteral("stalls"));
    qInfo() << "reconnecting after" << silentFor << "ms without data";
    QVERIFY2(silentFor < 20000, qPrintable(QString::number(silentFor)));
    QCOMPARE(app.state().value(QStringLiteral("currentStationId")).toInteger(), id);
    // The key has to be there and hold null; a missing key would not pass. The stall is to appear
    // as a reconnection and not as an error.
    QVERIFY(app.state().value(QStringLiteral("playbackError")).isNull());

    QVERIFY(app.waitForState(ShownState::playing(id), 15000));
    // Playing again has to come from a fresh request, not from sound left over from the old
    // connection.
    QVERIFY(m_streams.requestCount(QStringLiteral("/station/stalls")) > requests);
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestLegacyStations)
#include "tst_legacy_stations.moc"
