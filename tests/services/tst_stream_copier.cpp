/*
 * Runs real copies over HTTP on the loopback interface and judges them by the file left on disk.
 * The stations are set up once in initTestCase and shared by all rows, while each row gets its own
 * copier and temporary directory. Both tests go through copyFor, which blocks until the copy has
 * ended, so the file and the copier can be inspected straight after it. One test expects a full
 * copy, the other an error and no file.
 */
#include "services/api/network_access.h"
#include "services/player/station_player.h"
#include "services/stream_copy/stream_copier.h"
#include "support/media_probe.h"
#include "support/stream_server.h"

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace std::chrono_literals;

// Turns the asynchronous copy into a plain call: QCoro::waitFor spins an event loop until the task
// ends, so network events are still handled meanwhile.
Result<StreamCopier::Copied> copyFor(
    StreamCopier& copier, const QString& address, const QString& path, std::chrono::milliseconds length)
{
    Result<StreamCopier::Copied> result;
    // The lambda captures nothing and takes all it needs as parameters, because a coroutine copies
    // its parameters into its own frame but not the captures. The two pointers stay valid since
    // waitFor does not return before the task is done.
    auto run = [](StreamCopier* c, QString a, QString p, std::chrono::milliseconds l,
                   Result<StreamCopier::Copied>* out) -> QCoro::Task<void> {
        *out = co_await c->copy(std::move(a), std::move(p), l);
    };
    QCoro::waitFor(run(&copier, address, path, length, &result));
    return result;
}

// Short limits keep the failing rows quick. They must stay above the 800 ms that the station
// "late" waits before its first byte, or that row would be given up as silent.
StreamCopier::Timing quickTiming()
{
    StreamCopier::Timing t;
    t.stallLimit = 1500ms;
    t.documentLimit = 2000ms;
    return t;
}

} // namespace

// The record-only engine against a loopback stream server: the file holds the length asked, read back
// by ffprobe, whatever address the station gives and however its server behaves.
class TestStreamCopier : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copiesTheLengthAsked_data();
    void copiesTheLengthAsked();
    void leavesNoFileWhenNothingComes_data();
    void leavesNoFileWhenNothingComes();

private:
    StreamServer m_server;
};

void TestStreamCopier::initTestCase()
{
    const QString dir = QStringLiteral(VELLORA_TEST_MEDIA_DIR);
    QVERIFY(m_server.addFile(QStringLiteral("tone.mp3"), dir + QStringLiteral("/tone.mp3"), "audio/mpeg", 24000));
    QVERIFY(m_server.addFile(QStringLiteral("tone.aac"), dir + QStringLiteral("/tone.aac"), "audio/aac", 16000));
    QVERIFY(m_server.addFile(QStringLiteral("tone.opus"), dir + QStringLiteral("/tone.opus"), "audio/ogg", 12000));
    StreamServer::Station plain;
    plain.file = QStringLiteral("tone.mp3");
    plain.titles = {QStringLiteral("Titolo")};
    m_server.addStation(QStringLiteral("plain"), plain);
    StreamServer::Station aac;
    aac.file = QStringLiteral("tone.aac");
    m_server.addStation(QStringLiteral("aac"), aac);
    StreamServer::Station opus;
    opus.file = QStringLiteral("tone.opus");
    m_server.addStation(QStringLiteral("opus"), opus);
    // Each connection goes silent after a while with the connection left open.
    StreamServer::Station stalling = plain;
    // A connection goes quiet after 3 s while the copies ask for 5 s of audio, so the rest has to
    // come over a new connection.
    stalling.stallAfter = 3000ms;
    m_server.addStation(QStringLiteral("stalling"), stalling);
    StreamServer::Station late = plain;
    late.firstByteDelay = 800ms;
    m_server.addStation(QStringLiteral("late"), late);
    // The first entry answers 404, so the copier must go on to the second. The pls and m3u rows
    // both read this list.
    m_server.addPlaylist(QStringLiteral("list"), {QStringLiteral("/status/404"), QStringLiteral("/station/plain")});
    QVERIFY(m_server.listen());
}

void TestStreamCopier::copiesTheLengthAsked_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("codec");
    // Seconds allowed either way. 0.1 s is about four frames of MP3 or AAC at 44.1 kHz.
    QTest::addColumn<double>("tolerance");
    QTest::newRow("mp3 stream") << "/station/plain"
                                << "mp3" << 0.1;
    QTest::newRow("aac stream") << "/station/aac"
                                << "aac" << 0.1;
    QTest::newRow("first bytes late") << "/station/late"
                                      << "mp3" << 0.1;
    QTest::newRow("pls whose first entry fails") << "/list/list.pls"
                                                 << "mp3" << 0.1;
    QTest::newRow("m3u") << "/list/list.m3u"
                         << "mp3" << 0.1;
    QTest::newRow("stalls and is opened again") << "/station/stalling"
                                                << "mp3" << 0.1;
    // Timed by the wall clock, which the server's first burst runs ahead of.
    QTest::newRow("opus, not framed") << "/station/opus"
                                      << "opus" << 2.5;
}

void TestStreamCopier::copiesTheLengthAsked()
{
    QFETCH(QString, path);
    QFETCH(QString, codec);
    QFETCH(double, tolerance);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copy.") + codec);
    StreamCopier copier(sharedNetworkAccess(), StationPlayer::requestHeaders(), quickTiming());
    const Result<StreamCopier::Copied> copied = copyFor(copier, m_server.url(path), file, 5000ms);
    QVERIFY2(copied, qPrintable(copied.error()));
    QVERIFY2(!copied->cutShort, qPrintable(copied->cutShort.value_or(QString())));
    // The length may run slightly over, as audio comes in whole frames, but not under.
    QVERIFY(copied->length >= 5000ms);
    // Equal sizes show that the bytes reported had all reached the file when the copy returned.
    QCOMPARE(copied->bytes, QFileInfo(file).size());
    // No ICY blocks among the bytes: the server sends them only to a client that asks.
    QCOMPARE(m_server.lastHeaders(path.startsWith(QStringLiteral("/list")) ? QStringLiteral("/station/plain") : path)
                 .value("icy-metadata"),
        QByteArray("0"));

    const std::optional<ProbedAudio> probed = ProbedAudio::of(file);
    QVERIFY(probed);
    QCOMPARE(probed->codec, codec);
    // MP3 and AAC files here carry no exact duration, so it is worked out as frames times samples
    // per frame over the rate: 192 MP3 frames of 1152, or 216 AAC frames of 1024, both give 5.016
    // s. Opus comes in Ogg, whose own duration is used.
    const double seconds = codec == QStringLiteral("mp3") ? probed->frames * 1152.0 / 44100
        : codec == QStringLiteral("aac")                  ? probed->frames * 1024.0 / 44100
                                                          : probed->durationSeconds;
    QVERIFY2(std::abs(seconds - 5.0) <= tolerance,
        qPrintable(QStringLiteral("%1 s in %2 bytes, %3 ms counted")
                       .arg(seconds)
                       .arg(copied->bytes)
                       .arg(copied->length.count())));
}

void TestStreamCopier::leavesNoFileWhenNothingComes_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("404") << "/status/404";
    QTest::newRow("a web page") << "/page";
    QTest::newRow("silent") << "/stall";
    // An empty path and "file" are markers that the test turns into addresses outside the server.
    QTest::newRow("refused") << "";
    QTest::newRow("a local file") << "file";
}

void TestStreamCopier::leavesNoFileWhenNothingComes()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copy.mp3"));
    StreamCopier::Timing timing = quickTiming();
    // A single reconnect bounds the time spent on rows that cannot succeed.
    timing.reconnects = 1;
    StreamCopier copier(sharedNetworkAccess(), StationPlayer::requestHeaders(), timing);
    // Nothing is expected to listen on port 1, so the connection is refused at once. The local
    // file is real audio, so that row must fail because of its address and not its contents.
    const QString address = path.isEmpty() ? QStringLiteral("http://127.0.0.1:1/live.mp3")
        : path == QStringLiteral("file")
        ? QUrl::fromLocalFile(QStringLiteral(VELLORA_TEST_MEDIA_DIR "/tone.mp3")).toString()
        : m_server.url(path);
    const Result<StreamCopier::Copied> copied = copyFor(copier, address, file, 5000ms);
    QVERIFY(!copied);
    QVERIFY(!copied.error().isEmpty());
    // A failed copy must leave neither an empty nor a partial file, and the copier must no longer
    // report itself as busy.
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(!copier.isCopying());
}

QTEST_GUILESS_MAIN(TestStreamCopier)
#include "tst_stream_copier.moc"
