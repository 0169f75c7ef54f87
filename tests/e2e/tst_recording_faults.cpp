// Recording where the file cannot be written, in the real program: a recordings folder that cannot be
// written refuses the start, and a disk that fills up mid-recording stops it; either way the listener
// reads why, in the table's text, and the station goes on playing.
#include "l10n/l10n.h"
#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <linux/capability.h>

namespace {

// Where recordings go on a profile that chose no folder (HOME is the profile's).
QString recordingsFolder(const QTemporaryDir& profile)
{
    return profile.filePath(QStringLiteral("home/Documents/Vellora/RecordingFile"));
}

QString localeOf(AutomationClient& app)
{
    return app.state().value(QStringLiteral("locale")).toString();
}

} // namespace

class TestRecordingFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void folderNotWritable();
    void diskFillsUp();

private:
    std::unique_ptr<AutomationClient> startPlaying(const QTemporaryDir& profile, const std::function<void()>& inChild);

    std::unique_ptr<DevServiceProcess> m_service;
};

void TestRecordingFaults::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    QVERIFY(m_service->waitForPort());
}

std::unique_ptr<AutomationClient> TestRecordingFaults::startPlaying(
    const QTemporaryDir& profile, const std::function<void()>& inChild)
{
    auto app = std::make_unique<AutomationClient>(AutomationClient::profileEnvironment(profile, m_service->origin()));
    app->process().setChildProcessModifier(inChild);
    if (!app->start() || !app->waitForState(ShownState::catalogShown))
        return nullptr;
    if (!app->call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool()
        || !app->waitForState(ShownState::playing(4)))
        return nullptr;
    return app;
}

void TestRecordingFaults::folderNotWritable()
{
    QTemporaryDir profile;
    const QString folder = recordingsFolder(profile);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // An administrator writes anywhere: the program runs without that power, like a listener.
    auto app = startPlaying(profile, [] {
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    });
    QVERIFY(app);

    const QJsonObject refused = app->call(QStringLiteral("startRecording"));
    QVERIFY(!refused.value(QStringLiteral("ok")).toBool());
    const QString expected = L10n(localeOf(*app)).recordingFolderNotWritable(folder);
    QCOMPARE(refused.value(QStringLiteral("error")).toString(), expected);
    const QJsonObject state = app->state();
    QCOMPARE(state.value(QStringLiteral("recordingMessage")).toString(), expected);
    QVERIFY(!state.value(QStringLiteral("isRecording")).toBool());
    QVERIFY(state.value(QStringLiteral("playbackError")).isNull());
    QVERIFY(ShownState::playing(4)(state));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 0);
    QCOMPARE(app->quit(), 0);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestRecordingFaults::diskFillsUp()
{
    // No file of the program may grow past this: the recording reaches it within a few seconds of
    // sound, the preferences and the catalog cache never do. A process over it gets an error from
    // the write (SIGXFSZ ignored), as it would from a full disk.
    constexpr rlim_t fileLimit = 160 * 1024;
    QTemporaryDir profile;
    auto app = startPlaying(profile, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileLimit, fileLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QVERIFY(app);

    QVERIFY(app->call(QStringLiteral("startRecording")).value(QStringLiteral("ok")).toBool());
    const QString path = app->state().value(QStringLiteral("recordingPath")).toString();
    QVERIFY(!path.isEmpty());
    const QString expected = L10n(localeOf(*app)).recordingWriteFailed(QFileInfo(path).fileName());
    QVERIFY(app->waitForState(
        [&expected](const QJsonObject& s) {
            return !s.value(QStringLiteral("isRecording")).toBool()
                && s.value(QStringLiteral("recordingMessage")).toString() == expected;
        },
        90000));
    // What was written stays; the station plays on, with no playback error.
    QVERIFY(QFileInfo(path).size() > 0);
    const QJsonObject state = app->state();
    QVERIFY(state.value(QStringLiteral("playbackError")).isNull());
    QVERIFY(app->waitForState(ShownState::playing(4)));
    QCOMPARE(app->quit(), 0);
}

QTEST_GUILESS_MAIN(TestRecordingFaults)
#include "tst_recording_faults.moc"
