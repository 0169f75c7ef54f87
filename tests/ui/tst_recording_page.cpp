/*
 * Drives the recording page through its controls and compares what it shows with the state and
 * with the files on disk. The streaming tests ask for real playback, sync the catalog, open the
 * page over a temporary folder and only then play a station, because a recording can start only
 * while one plays. Texts are looked up anew by object name at each read, since parts of the page
 * come and go with the recording. The folder test puts its own handler in place of the desktop's
 * for file URLs.
 */
#include "screens/recording/recording_page_view_model.h"
#include "screens/shell/shell_view_model.h"
#include "state/session/pref_keys.h"
#include "support/qml_task_wait.h"
#include "ui_fixture.h"

#include <QDesktopServices>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Takes the folders the program hands to the desktop's file manager.
class FileManagerStandIn : public QObject {
    Q_OBJECT
public:
    // In order of arrival; the test reads both the count and the first entry.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name through the meta-object, so it has to stay a slot
    // named "open" that takes one QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

// The recording page over a real state whose stations stream through libmpv.
class TestRecordingPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void fileName_data();
    void fileName();
    void startNeedsAPlayingStation();
    void aRecordingAdvancesPausesAndIsSaved();
    void stopSaysWhenThereIsNoFileToShow_data();
    void stopSaysWhenThereIsNoFileToShow();
    void folderButtonMakesAndOpensTheFolder();
};

namespace {

// An item that is not there reads as empty text, so a comparison can be polled before the item
// appears.
QString textOf(QQuickView& view, const QString& objectName)
{
    QQuickItem* item = Ui::find(view, objectName);
    return item ? item->property("text").toString() : QString();
}

// The recording page over recordings kept in `folder`.
std::unique_ptr<QQuickView> showRecording(UiFixture& f, const QTemporaryDir& folder)
{
    // The write is waited for before load(), so that the state finds this folder and not an
    // earlier value.
    f.prefs().setString(PrefKeys::recordingFolder, folder.path()).waitForFinished();
    f.state().recording()->load();
    auto view = f.show(QStringLiteral("HomeShell"));
    // Null when the page does not open; callers check the view before they use it.
    return Ui::pushPage(*view, QStringLiteral("recording"), QStringLiteral("recordingPage")) ? std::move(view)
                                                                                             : nullptr;
}

} // namespace

void TestRecordingPage::fileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("this system") << "/home/ada/Music/Vellora/Jazz_2026.mp3"
                                 << "Jazz_2026.mp3";
    // The backslash has to end a folder too, whatever system the test runs on. The raw string
    // keeps the backslashes as they are written.
    QTest::newRow("windows") << R"(C:\Users\Ada\Music\Jazz.aac)"
                             << "Jazz.aac";
    // With no separator the whole path is the name.
    QTest::newRow("no folder") << "Jazz.mp3"
                               << "Jazz.mp3";
}

void TestRecordingPage::fileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(RecordingPageViewModel::fileNameOf(path), name);
}

void TestRecordingPage::startNeedsAPlayingStation()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    QTemporaryDir folder;
    auto view = showRecording(f, folder);
    QVERIFY(view);
    // The same item is kept through play and pause, as only its enabled state changes in this
    // test.
    QQuickItem* start = Ui::find(*view, QStringLiteral("recordingStart"));
    QVERIFY(!start->isEnabled());
    QVERIFY(Ui::find(*view, QStringLiteral("recordingNeedPlayback")));
    QCOMPARE(textOf(*view, QStringLiteral("recordingFolderPath")), folder.path());

    f.play(2);
    // Playback begins some time after play() is called, so the button is polled. Once it is
    // enabled the hint must be gone as well.
    QTRY_VERIFY(start->isEnabled());
    QVERIFY(!Ui::find(*view, QStringLiteral("recordingNeedPlayback")));
    QCOMPARE(textOf(*view, QStringLiteral("recordingStationName")), f.state().playback()->currentStation()->name());
    QVERIFY(Ui::find(*view, QStringLiteral("recordingStationPlaying")));

    // Paused: the station stays, the start does not.
    waitForQml(f.state().playback()->togglePlay());
    QTRY_VERIFY(!start->isEnabled());
    QVERIFY(Ui::find(*view, QStringLiteral("recordingStationPaused")));
    // Playing and pausing alone must not have begun a recording.
    QVERIFY(!Ui::find(*view, QStringLiteral("recordingCard")));
}

void TestRecordingPage::aRecordingAdvancesPausesAndIsSaved()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    QTemporaryDir folder;
    auto view = showRecording(f, folder);
    QVERIFY(view);
    f.play(3);
    QQuickItem* start = Ui::find(*view, QStringLiteral("recordingStart"));
    QTRY_VERIFY(start->isEnabled());
    Ui::click(start);

    QTRY_VERIFY(Ui::find(*view, QStringLiteral("recordingCard")));
    QVERIFY(!Ui::find(*view, QStringLiteral("recordingStart")));
    // Kept for the check after the stop. If there is no path, the empty string fails the
    // comparison with the folder.
    const QString path = f.state().recording()->recordingPath().value_or(QString());
    QVERIFY(path.startsWith(folder.path()));
    QCOMPARE(textOf(*view, QStringLiteral("recordingFileName")), QFileInfo(path).fileName());
    // Waits eight seconds in place of QTRY's usual five, as the clock must first reach two. The
    // text stands for about a second, long enough for the polling to see it.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(*view, QStringLiteral("recordingDurationValue")), QStringLiteral("00:02"), 8000);
    QCOMPARE(textOf(*view, QStringLiteral("recordingPauseResume")), QStringLiteral("Pausa"));

    // Paused time is not recorded.
    Ui::click(Ui::find(*view, QStringLiteral("recordingPauseResume")));
    QTRY_COMPARE(textOf(*view, QStringLiteral("recordingPauseResume")), QStringLiteral("Riprendi"));
    // Read only after the label has turned to "Riprendi", so that a value from before the pause is
    // not taken for the paused one.
    const QString paused = textOf(*view, QStringLiteral("recordingDurationValue"));
    // Over two of the shown seconds: a clock still counting would show.
    QTest::qWait(2200);
    QCOMPARE(textOf(*view, QStringLiteral("recordingDurationValue")), paused);
    // Resumed before the stop, so the file saved at the end comes from a recording that went
    // through a pause.
    Ui::click(Ui::find(*view, QStringLiteral("recordingPauseResume")));
    QTRY_COMPARE(textOf(*view, QStringLiteral("recordingPauseResume")), QStringLiteral("Pausa"));

    Ui::click(Ui::find(*view, QStringLiteral("recordingStop")));
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("recordingCard")));
    // Only the beginning is compared, because what follows the bracket depends on what was
    // recorded.
    QTRY_VERIFY(
        textOf(*view, QStringLiteral("recordingMessage")).startsWith(QStringLiteral("Registrazione salvata (")));
    QVERIFY(QFileInfo(path).size() > 0);
    QVERIFY(Ui::find(*view, QStringLiteral("recordingStart"))->isEnabled());
}

void TestRecordingPage::stopSaysWhenThereIsNoFileToShow_data()
{
    QTest::addColumn<bool>("recordFirst");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing was recorded") << false << QStringLiteral("Registrazione terminata");
    // The file went away while it was written: there is no size to report.
    QTest::newRow("the file is gone") << true
                                      << QStringLiteral("Registrazione terminata (verifica il file nella cartella)");
}

void TestRecordingPage::stopSaysWhenThereIsNoFileToShow()
{
    QFETCH(bool, recordFirst);
    QFETCH(QString, message);
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    QTemporaryDir folder;
    auto view = showRecording(f, folder);
    QVERIFY(view);
    f.play(3);
    // Without this branch the stop comes when no recording was ever started, and the page must
    // still report an end.
    if (recordFirst) {
        QQuickItem* start = Ui::find(*view, QStringLiteral("recordingStart"));
        QTRY_VERIFY(start->isEnabled());
        Ui::click(start);
        QTRY_VERIFY(Ui::find(*view, QStringLiteral("recordingCard")));
        const QString path = f.state().recording()->recordingPath().value_or(QString());
        // The path can be known before the file exists, and removing a file that is not there yet
        // would fail the test.
        QTRY_VERIFY(QFileInfo::exists(path));
        // On Unix an open file can be removed while it is being written: the writer goes on, but
        // nothing is left at the path when the recording stops.
        QVERIFY(QFile::remove(path));
    }
    // Called on the state, which serves both rows, also the one where no recording was shown.
    // waitFor() runs the event loop until the coroutine ends.
    QCoro::waitFor(f.state().recording()->stopRecording());
    QTRY_COMPARE(textOf(*view, QStringLiteral("recordingMessage")), message);
    QVERIFY(!Ui::find(*view, QStringLiteral("recordingCard")));
}

void TestRecordingPage::folderButtonMakesAndOpensTheFolder()
{
    FileManagerStandIn fileManager;
    // From here on, a file URL given to QDesktopServices::openUrl() lands in fileManager and no
    // real file manager starts.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &fileManager, "open");
    // The handler belongs to the whole process and points to a local object. The guard takes it
    // back on every way out, also when a failed check returns early, and before fileManager is
    // destroyed, since it is declared after it.
    const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });
    UiFixture f;
    QTemporaryDir parent;
    // Neither "not yet" nor the folder inside it exists, so the button has to make the parent as
    // well.
    const QString folder = parent.filePath(QStringLiteral("not yet/Vellora"));
    f.prefs().setString(PrefKeys::recordingFolder, folder).waitForFinished();
    f.state().recording()->load();
    auto view = f.show(QStringLiteral("HomeShell"));
    QVERIFY(Ui::pushPage(*view, QStringLiteral("recording"), QStringLiteral("recordingPage")));
    QCOMPARE(textOf(*view, QStringLiteral("recordingFolderPath")), folder);
    // Loading the preference and showing the path must not create the folder; that is left to the
    // click.
    QVERIFY(!QFileInfo::exists(folder));

    Ui::click(Ui::find(*view, QStringLiteral("openRecordingFolder")));
    QTRY_COMPARE(fileManager.opened.size(), 1);
    QCOMPARE(fileManager.opened.first(), QUrl::fromLocalFile(folder));
    QVERIFY(QFileInfo(folder).isDir());
}

QTEST_MAIN(TestRecordingPage)
#include "tst_recording_page.moc"
