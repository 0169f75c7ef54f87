#include "support/automation_client.h"
#include "support/directory_stand_in.h"
#include "support/stream_server_thread.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The directory stand-in on a thread of its own: the test's thread blocks on the program's socket.
class DirectoryThread {
public:
    DirectoryThread()
    {
        m_thread.start();
        // Created here and then moved, the context does nothing but name the thread: functions
        // invoked on it run in m_thread's event loop.
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
    }
    ~DirectoryThread()
    {
        run([this](DirectoryStandIn&) { delete m_standIn; });
        QMetaObject::invokeMethod(
            m_context, [this] { delete m_context; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool start(int count, const QString& streamUrl)
    {
        bool started = false;
        QMetaObject::invokeMethod(
            m_context,
            [&] {
                // Built on the worker thread, so that it belongs to the thread whose event loop
                // serves it. Capturing locals by reference works because the caller stays blocked
                // until this has finished.
                m_standIn = new DirectoryStandIn;
                m_standIn->addGenerated(count, streamUrl);
                started = m_standIn->start();
                // Kept as a copy, so origin() can answer later without crossing threads.
                m_origin = m_standIn->origin();
            },
            Qt::BlockingQueuedConnection);
        return started;
    }
    QString origin() const { return m_origin; }
    void run(const std::function<void(DirectoryStandIn&)>& step)
    {
        QMetaObject::invokeMethod(
            m_context, [&] { step(*m_standIn); }, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    DirectoryStandIn* m_standIn = nullptr;
    QString m_origin;
};

// Port 0 makes the system pick a free port. The probe closes when the function returns, so the
// address it gives is valid but has no listener, and connections to it are refused.
QString deadOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
}

bool shown(const QJsonObject& s)
{
    return s.value(QStringLiteral("shellShown")).toBool() && s.value(QStringLiteral("stations")).toInt() > 0;
}

// Asks for a new state with each call, so the rows are those of that moment.
QJsonArray results(AutomationClient& app)
{
    return app.state().value(QStringLiteral("directoryResults")).toArray();
}

} // namespace

// The real program with no service to reach (the seed shows) and a directory stand-in: search with
// filters and order, a result played by libmpv with its click reaching the directory, and a favourite
// that outlives a restart with the directory gone.
class TestDirectory : public QObject {
    Q_OBJECT
private slots:
    void searchPlayKeepAcrossARestart();
};

void TestDirectory::searchPlayKeepAcrossARestart()
{
    StreamServerThread streams;
    QVERIFY(streams.start());
    streams.run([](StreamServer& server) {
        StreamServer::Station station;
        station.file = QStringLiteral("tone.mp3");
        station.titles = {QStringLiteral("Caff\xe8 sonoro")};
        station.titleEncoding = "ISO-8859-1";
        server.addStation(QStringLiteral("legacy"), station);
        // The directory's entries lead to this playlist rather than to the stream, so playing one
        // takes the program through the playlist to the station.
        server.addPlaylist(QStringLiteral("legacy"), {QStringLiteral("/station/legacy")});
    });
    DirectoryThread directory;
    QVERIFY(directory.start(60, streams.url(QStringLiteral("/list/legacy.pls"))));
    const QString service = deadOrigin();

    QTemporaryDir profile;
    // Declared outside the block because the second run looks for the same id.
    qint64 favourite = 0;
    QString favouriteUuid;
    {
        QProcessEnvironment env = AutomationClient::profileEnvironment(profile, service);
        env.insert(QStringLiteral("VELLORA_DIRECTORY_ORIGIN"), directory.origin());
        AutomationClient app(env);
        QVERIFY(app.start());
        QVERIFY(app.waitForState(shown));
        // Only the seed shows: the home page offers the directory, which opens the explore tab on it.
        QVERIFY(app.waitForState(
            [](const QJsonObject& s) { return s.value(QStringLiteral("usingSeedCatalog")).toBool(); }));
        // Pictures are kept only on request. The variable holds a path, to which this one and the
        // favourites picture add an ending, while the directory picture takes the path as it is.
        if (qEnvironmentVariableIsSet("VELLORA_KEEP_SCREENSHOT")) {
            app.send({{QStringLiteral("cmd"), AutomationCommand::screenshot},
                {QStringLiteral("path"),
                    qEnvironmentVariable("VELLORA_KEEP_SCREENSHOT") + QStringLiteral(".home.png")}});
        }
        QVERIFY(app.send({{QStringLiteral("cmd"), AutomationCommand::click},
                             {QStringLiteral("objectName"), QStringLiteral("homeDirectoryLine")}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        QVERIFY(app.waitForState([](const QJsonObject& s) {
            return s.value(QStringLiteral("tabIndex")).toInt() == 1
                && s.value(QStringLiteral("directoryChosen")).toBool();
        }));

        // No search text, only the country code, the tag and the order. The code IT comes back in
        // the rows as the name Italy.
        const QJsonObject searched = app.call(AutomationOp::searchDirectory,
            {QString(), QStringLiteral("IT"), QStringLiteral("jazz"), QStringLiteral("votes")});
        QVERIFY(searched.value(QStringLiteral("result")).toBool());
        const QJsonArray found = results(app);
        // Checked first, since the loop over the rows would pass on an empty list.
        QVERIFY(!found.isEmpty());
        for (const QJsonValue& row : found) {
            QCOMPARE(row[QStringLiteral("country")].toString(), QStringLiteral("Italy"));
            QVERIFY(row[QStringLiteral("genre")].toString().contains(QLatin1String("jazz")));
        }
        QStringList sent;
        directory.run([&sent](DirectoryStandIn& d) { sent = d.searches(); });
        // The filters can be judged by the rows, but the order is checked in the request itself:
        // sorted by votes and reversed, so the highest come first.
        QVERIFY(sent.last().contains(QLatin1String("order=votes")));
        QVERIFY(sent.last().contains(QLatin1String("reverse=true")));

        favourite = found.first()[QStringLiteral("id")].toInteger();
        favouriteUuid = found.first()[QStringLiteral("uuid")].toString();
        // An ok here is only the answer to the command; the wait that follows is what shows the
        // station playing.
        QVERIFY(app.call(AutomationOp::play, {double(favourite)}).value(QStringLiteral("ok")).toBool());
        QVERIFY(app.waitForState(ShownState::playing(favourite)));
        qint64 clicks = 0;
        directory.run([&](DirectoryStandIn& d) { clicks = d.clicks(favouriteUuid); });
        QVERIFY(clicks >= 1);
        // The result has to be true, meaning that the toggle switched the favourite on.
        QVERIFY(app.call(AutomationOp::toggleFavorite, {double(favourite)}).value(QStringLiteral("result")).toBool());

        // Waits until the directory is idle and its four countries are listed, so the picture is
        // not taken of a half-filled page.
        QVERIFY(app.waitForState([](const QJsonObject& s) {
            return !s.value(QStringLiteral("directoryBusy")).toBool()
                && s.value(QStringLiteral("directoryCountries")).toArray().size() == 4;
        }));
        const QString shot = QDir(profile.path()).filePath(QStringLiteral("directory.png"));
        QVERIFY(app.send({{QStringLiteral("cmd"), AutomationCommand::screenshot}, {QStringLiteral("path"), shot}})
                    .value(QStringLiteral("ok"))
                    .toBool());
        // A null image would mean that the file is missing or cannot be decoded.
        QVERIFY(!QImage(shot).isNull());
        if (qEnvironmentVariableIsSet("VELLORA_KEEP_SCREENSHOT"))
            QFile::copy(shot, qEnvironmentVariable("VELLORA_KEEP_SCREENSHOT"));
        QCOMPARE(app.quit(), 0);
    }

    // Next run: the directory is gone too; the favourite and the last results are still there and play.
    QProcessEnvironment env = AutomationClient::profileEnvironment(profile, service);
    env.insert(QStringLiteral("VELLORA_DIRECTORY_ORIGIN"), deadOrigin());
    AutomationClient app(env);
    QVERIFY(app.start());
    QVERIFY(app.waitForState(shown));
    const QJsonObject state = app.state();
    QVERIFY(state.value(QStringLiteral("directoryOffline")).toBool());
    QVERIFY(!results(app).isEmpty());
    const QJsonArray favourites = state.value(QStringLiteral("directoryFavorites")).toArray();
    // Exactly one, the station marked in the first run: nothing lost and nothing added.
    QCOMPARE(favourites.size(), 1);
    QCOMPARE(favourites.first().toInteger(), favourite);
    QVERIFY(app.call(AutomationOp::play, {double(favourite)}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(favourite)));
    // The favourites page lists it, marked as the directory's.
    QVERIFY(app.call(AutomationOp::selectTab, {2}).value(QStringLiteral("ok")).toBool());
    // The page may need a moment after the tab changes, so the question is repeated until the mark
    // can be found or the time runs out.
    QTRY_VERIFY(app.send({{QStringLiteral("cmd"), AutomationCommand::geometry},
                             {QStringLiteral("objectName"), QStringLiteral("directoryMark")}})
                    .value(QStringLiteral("ok"))
                    .toBool());
    if (qEnvironmentVariableIsSet("VELLORA_KEEP_SCREENSHOT")) {
        app.send({{QStringLiteral("cmd"), AutomationCommand::screenshot},
            {QStringLiteral("path"),
                qEnvironmentVariable("VELLORA_KEEP_SCREENSHOT") + QStringLiteral(".favorites.png")}});
    }
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestDirectory)
#include "tst_directory.moc"
