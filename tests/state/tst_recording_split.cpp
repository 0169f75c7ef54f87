#include "l10n/l10n.h"
#include "player/player_test_support.h"
#include "screens/recording/recording_page_view_model.h"
#include "state/session/pref_keys.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/media_probe.h"
#include "support/qml_task_wait.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString firstTitle = QStringLiteral("Primo brano");
// Characters a file name cannot hold, made safe in the new file's name.
const QString secondTitle = QStringLiteral("Secondo brano: lato B/2");
const QString secondTitleInName = QStringLiteral("Secondo brano_ lato B_2");

bool isReadableMp3(const QString& path)
{
    const std::optional<ProbedAudio> audio = ProbedAudio::of(path);
    return audio && audio->codec == QStringLiteral("mp3") && audio->frames > 0 && audio->durationSeconds > 0;
}

} // namespace

// Recordings that follow the title on air, over real libmpv and a loopback stream whose ICY title the
// test changes; the catalog side is the dev service.
class TestRecordingSplit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_service = std::make_unique<DevServiceProcess>();
        QVERIFY(m_service->waitForPort());
        qputenv("VELLORA_SERVICE_ORIGIN", m_service->origin().toUtf8());
        // The stream comes in real time: libmpv tells a title when playback reaches it, while it records
        // what it reads, so a stream read far ahead would tell its titles late.
        QVERIFY(PlayerTest::startServer(m_server));
    }
    void cleanupTestCase() { m_service.reset(); }
    // The title stays until the test changes it.
    void init()
    {
        m_server.titlePeriodMs = 3600 * 1000;
        m_server.titles = {firstTitle};
    }

    void aNewTitleStartsANewFile_data()
    {
        QTest::addColumn<bool>("split");
        QTest::newRow("split by title") << true;
        QTest::newRow("one file") << false;
    }
    void aNewTitleStartsANewFile()
    {
        QFETCH(bool, split);
        QTemporaryDir folder;
        StateFixture f(m_service->origin(), {},
            {{PrefKeys::recordingFolder, folder.path()}, {PrefKeys::recordingSplitByTitle, split}});
        RecordingState& recording = *f.state.recording();
        QCOMPARE(recording.recordingSplitByTitle(), split);
        RecordingPageViewModel page;
        page.setState(&f.state);
        QString first;
        startRecording(f, first);
        if (QTest::currentTestFailed())
            return;
        QSignalSpy splits(&recording, &RecordingState::recordingSplit);

        m_server.titles = {secondTitle};
        QTRY_COMPARE_WITH_TIMEOUT(f.player.mediaTitle(), std::optional<QString>(secondTitle), 10000);
        QString second;
        if (!split) {
            // A split asks libmpv first: once a later request has its answer, a split would have
            // moved the recording on.
            waitForQml(f.state.playback()->setVolume(0.7));
            QCOMPARE(recording.recordingPath(), std::optional<QString>(first));
            QVERIFY(splits.isEmpty());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(recording.recordingPath() != std::optional<QString>(first), 10000);
            second = recording.recordingPath().value_or(QString());
            QCOMPARE(QFileInfo(second).absolutePath(), QFileInfo(first).absolutePath());
            const QString name = QFileInfo(second).fileName();
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}_\\d\\d-\\d\\d-\\d\\d_")
                         + QRegularExpression::escape(secondTitleInName) + QStringLiteral("\\.mp3$"))
                         .match(name)
                         .hasMatch(),
                qPrintable(name));
            QCOMPARE(page.fileName(), name);
            const QString told = L10n(QStringLiteral("it")).recordingNewFile(name);
            QCOMPARE(recording.recordingMessage(), std::optional<QString>(told));
            QVERIFY(!splits.isEmpty());
            QCOMPARE(splits.last().at(0).toString(), told);
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(second), 10000);
        }
        QVERIFY(recording.isRecording());
        QCoro::waitFor(recording.stopRecording());
        QVERIFY(!recording.isRecording());

        QStringList expected{QFileInfo(first).fileName()};
        if (split)
            expected.append(QFileInfo(second).fileName());
        expected.sort();
        QCOMPARE(QDir(QFileInfo(first).absolutePath()).entryList(QDir::Files, QDir::Name), expected);
        for (const QString& name : expected)
            QVERIFY2(isReadableMp3(QFileInfo(first).absoluteDir().filePath(name)), qPrintable(name));
    }

    void aFolderThatCannotTakeTheNewFileKeepsTheCurrentOne()
    {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Recordings"));
        StateFixture f(
            m_service->origin(), {}, {{PrefKeys::recordingFolder, folder}, {PrefKeys::recordingSplitByTitle, true}});
        RecordingState& recording = *f.state.recording();
        QString first;
        startRecording(f, first);
        if (QTest::currentTestFailed())
            return;

        // The folder moves away while its file is written, and a file takes its name.
        const QString moved = root.filePath(QStringLiteral("Moved"));
        QVERIFY(QDir().rename(folder, moved));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        m_server.titles = {secondTitle};
        const QString told = L10n(QStringLiteral("it")).recordingSplitFailed(QFileInfo(first).fileName());
        QTRY_COMPARE_WITH_TIMEOUT(recording.recordingMessage(), std::optional<QString>(told), 10000);
        QVERIFY(recording.isRecording());
        QCOMPARE(recording.recordingPath(), std::optional<QString>(first));

        // The current file goes on where it now is, and ends with the recording.
        const QString current = QDir(moved).filePath(QFileInfo(first).fileName());
        QCoro::waitFor(recording.stopRecording());
        QCOMPARE(QDir(moved).entryList(QDir::Files), QStringList{QFileInfo(first).fileName()});
        QVERIFY(isReadableMp3(current));
    }

private:
    // Plays the loopback stream until its first title is on air, then starts recording into `path`.
    void startRecording(StateFixture& f, QString& path)
    {
        const Station radio
            = PlayerTest::station(9001, QStringLiteral("Radio Prova"), m_server.url(QStringLiteral("/live/tone.mp3")));
        QVERIFY(QCoro::waitFor(f.state.playback()->playStation(radio)));
        QTRY_VERIFY2_WITH_TIMEOUT(f.player.mediaTitle() == std::optional<QString>(firstTitle),
            qPrintable(f.player.mediaTitle().value_or(QStringLiteral("no title"))), 10000);
        const std::optional<QString> refused = QCoro::waitFor(f.state.recording()->startRecording());
        QVERIFY2(!refused, qPrintable(refused.value_or(QString())));
        path = f.state.recording()->recordingPath().value_or(QString());
        // libmpv opens the file with the first packet it records.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 10000);
    }

    std::unique_ptr<DevServiceProcess> m_service;
    StreamServer m_server;
};

QTEST_GUILESS_MAIN(TestRecordingSplit)
#include "tst_recording_split.moc"
