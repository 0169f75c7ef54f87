/*
 * Checks over a real socket what the stream server answers for playlists and for its web page, and
 * how it encodes titles. One server is started in initTestCase and shared by the tests, with a
 * two-entry playlist registered as "radio". fetch returns head and body as one byte array, which
 * the tests search as text. The title test calls a static function and needs no connection.
 */
#include "support/stream_server_thread.h"

#include <QTcpSocket>
#include <QtTest>

namespace {

// The whole answer of a request that the server ends itself.
QByteArray fetch(const StreamServerThread& server, const QString& path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(QUrl(server.url(path)).port()));
    // An empty answer stands for a failed connection; the callers' startsWith checks then fail.
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET " + path.toUtf8() + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    // Reads until the server closes the connection; five seconds without data end the loop too.
    // The readAll after it picks up bytes that arrived together with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer + socket.readAll();
}

} // namespace

// The documents the stream server answers besides streams, as stations' own servers write them.
class TestStreamServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.run([](StreamServer& server) {
            server.addPlaylist(
                QStringLiteral("radio"), {QStringLiteral("/status/404/a"), QStringLiteral("/station/b")});
        });
    }

    void playlistDocumentsNameTheServersEntries_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("entryPattern");
        QTest::newRow("pls") << QStringLiteral("pls") << QByteArray("audio/x-scpls") << QByteArray("File{n}={url}\n");
        QTest::newRow("m3u") << QStringLiteral("m3u") << QByteArray("audio/x-mpegurl") << QByteArray("{url}\n");
        QTest::newRow("asx") << QStringLiteral("asx") << QByteArray("video/x-ms-asf")
                             << QByteArray("<ref href=\"{url}\"/>");
        QTest::newRow("xspf") << QStringLiteral("xspf") << QByteArray("application/xspf+xml")
                              << QByteArray("<location>{url}</location>");
    }
    void playlistDocumentsNameTheServersEntries()
    {
        QFETCH(QString, ext);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, entryPattern);
        const QByteArray answer = fetch(m_server, QStringLiteral("/list/radio.") + ext);
        QVERIFY2(answer.startsWith("HTTP/1.0 200 OK\r\n"), answer.constData());
        QVERIFY(answer.contains("Content-Type: " + type + "\r\n"));
        const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
        const QStringList paths{QStringLiteral("/status/404/a"), QStringLiteral("/station/b")};
        // Each entry must start after the one before it. Starting at -1 lets a match at offset 0
        // pass, while a missing entry, which indexOf reports as -1, fails.
        qsizetype previous = -1;
        for (int i = 0; i < paths.size(); ++i) {
            QByteArray entry = entryPattern;
            // The pattern's numbers count from 1: in the pls row the second path becomes "File2=",
            // its full URL and a line end. Patterns without {n} are left as they are by the first
            // replace.
            entry.replace("{n}", QByteArray::number(i + 1)).replace("{url}", m_server.url(paths[i]).toUtf8());
            const qsizetype at = body.indexOf(entry);
            QVERIFY2(at > previous, entry.constData());
            previous = at;
        }
        // A name that was not registered gets 404, whatever the extension.
        QVERIFY(fetch(m_server, QStringLiteral("/list/other.") + ext).startsWith("HTTP/1.0 404"));
    }

    void aWebPageAnswersHtml()
    {
        const QByteArray answer = fetch(m_server, QStringLiteral("/page"));
        QVERIFY(answer.startsWith("HTTP/1.1 200 OK\r\n"));
        QVERIFY(answer.contains("Content-Type: text/html"));
        QVERIFY(answer.contains("<html>"));
    }

    void titlesGoOutInTheirEncoding()
    {
        // The same é is one byte, E9, in windows-1252 and two, C3 A9, in UTF-8, so a title sent in
        // the wrong encoding cannot match.
        QCOMPARE(
            StreamServer::titleMetadata(QStringLiteral("Café"), "windows-1252"), QByteArray("StreamTitle='Caf\xe9';"));
        QCOMPARE(StreamServer::titleMetadata(QStringLiteral("Кино"), "windows-1251"),
            QByteArray("StreamTitle='\xca\xe8\xed\xee';"));
        QCOMPARE(
            StreamServer::titleMetadata(QStringLiteral("Café"), "UTF-8"), QByteArray("StreamTitle='Caf\xc3\xa9';"));
    }

private:
    StreamServerThread m_server;
};

QTEST_GUILESS_MAIN(TestStreamServer)
#include "tst_stream_server.moc"
