/*
 * Works the settings tab as a listener would and checks that the page, the state and the stored
 * preferences agree. Most of the page tests prepare a fixture, let showSettings() open the tab,
 * then click rows found by object name and poll for the outcome, since answers and writes arrive
 * later. Server answers are scripted before the step that asks for them. The remaining tests need
 * no window: they check the message built from a verification's result and the login texts of each
 * platform in each language.
 */
#include "build_config.h"
#include "l10n/l10n.h"
#include "screens/settings/settings_page_view_model.h"
#include "screens/shell/shell_view_model.h"
#include "state/session/pref_keys.h"
#include "support/qml_task_wait.h"
#include "support/update_signing.h"
#include "ui_fixture.h"

#include <QtTest>

// The settings tab over a real state on a scripted service, and the text a verification leaves.
class TestSettingsPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void verifyMessage_data();
    void verifyMessage();
    void theLiveChatSwitchIsForSignedInListeners();
    void theVolumeRowMutesAndRestores();
    void theListeningRows();
    void verifyingReportsAndOffersTheUpdate_data();
    void verifyingReportsAndOffersTheUpdate();
    void theRecordingRowOpensTheRecordingPage();
    void theSplitByTitleSwitchIsStoredAndANewFileIsTold();
    void theStartAtLoginRowSpeaksOfTheSession_data();
    void theStartAtLoginRowSpeaksOfTheSession();
    void eachPlatformHasItsOwnLoginWords_data();
    void eachPlatformHasItsOwnLoginWords();
};

namespace {

// Both served and signed, so the two uses must share the same bytes: a single different space
// would break the signature. Its version and build come back in the messages as 1.4.0+40.
const QByteArray manifest = R"({"version":"1.4.0","build":40,"items":[]})";

// An absent item reads as empty text, so a check can be polled until the item is there.
QString textOf(QQuickView& view, const QString& objectName)
{
    QQuickItem* item = Ui::find(view, objectName);
    return item ? item->property("text").toString() : QString();
}

// Opens the shell, selects the settings tab and waits for the page to be there and at rest. Null
// when the page does not come in time, so callers check the view first.
std::unique_ptr<QQuickView> showSettings(UiFixture& f)
{
    // Tall enough for every row without scrolling.
    auto view = f.show(QStringLiteral("HomeShell"), {1280, 1500});
    Ui::shell(*view)->selectTab(ShellViewModel::Settings);
    // qWaitFor() and not QTRY_VERIFY, because that macro leaves with a bare return, which a
    // function with a result cannot have.
    if (!QTest::qWaitFor([&view] { return Ui::find(*view, QStringLiteral("settingsPage")) != nullptr; }))
        return nullptr;
    Ui::settle(*view);
    return view;
}

// Every text the items under `root` show or tell assistive technology.
QStringList shownTexts(QQuickItem* root)
{
    QStringList texts;
    // A property the item does not have reads as an empty string and is skipped, so any kind of
    // item can be asked for all three.
    for (const char* name : {"text", "title", "subtitle"}) {
        const QString text = root->property(name).toString();
        if (!text.isEmpty())
            texts << text;
    }
    // Goes down the tree of visual children, a parent before its children. Visibility is not
    // asked, so the texts of hidden items are collected too.
    for (QQuickItem* child : root->childItems())
        texts << shownTexts(child);
    return texts;
}

// Sets only the two fields the message shows, as in 1.4.0+40; the others keep their defaults.
UpdateInfo update(const QString& version, qint64 build)
{
    UpdateInfo::Fields fields;
    fields.version = version;
    fields.build = build;
    return UpdateInfo(std::move(fields));
}

} // namespace

void TestSettingsPage::verifyMessage_data()
{
    QTest::addColumn<VerifyUpdatesResult>("result");
    QTest::addColumn<QString>("expected");
    using R = VerifyUpdatesResult;
    // The first line comes from the catalog's outcome and the second from the updater's. Here the
    // catalog answered with 60 stations and there is no newer version.
    QTest::newRow("synced, up to date") << R({.catalogOk = true, .stationCount = 60, .upToDate = true})
                                        << "Catalogo aggiornato: 60\nSei già aggiornato";
    // The count of 60 is given but must not show: the line for the local catalog has no number.
    QTest::newRow("offline with an update")
        << R({.catalogOk = false, .stationCount = 60, .update = update(QStringLiteral("1.4.0"), 40)})
        << "Catalogo locale: Vellora non raggiungibile\nNuova versione disponibile: 1.4.0+40";
    // An update outranks the other findings.
    QTest::newRow("update and up to date")
        << R({.catalogOk = true, .stationCount = 3, .update = update(QStringLiteral("2.0"), 1), .upToDate = true})
        << "Catalogo aggiornato: 3\nNuova versione disponibile: 2.0+1";
    // With neither an update nor upToDate set, the updater's own words take the second line.
    QTest::newRow("the updater's message")
        << R({.catalogOk = true, .stationCount = 3, .message = QStringLiteral("Manifest non valido")})
        << "Catalogo aggiornato: 3\nManifest non valido";
    // With nothing to say about updates, the text must end after the first line, without a line
    // break.
    QTest::newRow("nothing more to say") << R({.catalogOk = true, .stationCount = 3, .message = QString()})
                                         << "Catalogo aggiornato: 3";
    // An update is set here as well, and packaged must still keep it out of the message.
    QTest::newRow("packaged: only the catalog")
        << R({.catalogOk = false, .update = update(QStringLiteral("1.4.0"), 40), .packaged = true})
        << "Catalogo locale: Vellora non raggiungibile";
}

void TestSettingsPage::verifyMessage()
{
    QFETCH(VerifyUpdatesResult, result);
    QFETCH(QString, expected);
    // The expected texts are Italian, the language of an L10n made without a locale.
    QCOMPARE(SettingsPageViewModel::verifyUpdatesMessage(L10n(), result), expected);
}

void TestSettingsPage::theLiveChatSwitchIsForSignedInListeners()
{
    UiFixture f;
    auto view = showSettings(f);
    QVERIFY(view);
    // For a guest the row is missing altogether, not merely disabled.
    QVERIFY(!Ui::find(*view, QStringLiteral("liveChatRow")));

    // Scripted before the sign-in, which is the request that needs this answer.
    f.answer(QStringLiteral("/api/listener/login"),
        R"({"token":"t-1","user":{"id":5,"email":"ada@example.org","name":"Ada"},"favoriteIds":[]})");
    waitForQml(f.state().session()->signInListener(QStringLiteral("ada@example.org"), QStringLiteral("secret")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("liveChatRow")));
    // The starting value is read instead of assumed, so the test holds whichever way the setting
    // begins. The click must then turn it round.
    const bool shown = f.state().chat()->liveChatVisible();
    QCOMPARE(Ui::find(*view, QStringLiteral("liveChatRowSwitch"))->property("on").toBool(), shown);
    Ui::click(Ui::find(*view, QStringLiteral("liveChatRowSwitch")));
    QTRY_COMPARE(f.state().chat()->liveChatVisible(), !shown);
}

void TestSettingsPage::theVolumeRowMutesAndRestores()
{
    UiFixture f;
    // Set before the page opens, so the label's first text is already the 60 that stands for 0.6.
    waitForQml(f.state().playback()->setVolume(0.6));
    auto view = showSettings(f);
    QVERIFY(view);
    QQuickItem* volume = Ui::find(*view, QStringLiteral("settingsVolume"));
    QCOMPARE(textOf(*view, QStringLiteral("volumeLabel")), QStringLiteral("60"));
    // The search starts from the volume row, so a button of the same name elsewhere in the shell
    // is not picked by mistake.
    Ui::click(Ui::find(volume, QStringLiteral("volumeMute")));
    QTRY_COMPARE(f.state().playback()->volume(), 0.0);
    QTRY_COMPARE(textOf(*view, QStringLiteral("volumeLabel")), QStringLiteral("Mute"));
    // The volume is 0.0 by now, so the 0.6 has to come back from a remembered value, not from the
    // current one.
    Ui::click(Ui::find(volume, QStringLiteral("volumeMute")));
    QTRY_COMPARE(f.state().playback()->volume(), 0.6);
}

void TestSettingsPage::theListeningRows()
{
    UiFixture f;
    auto view = showSettings(f);
    QVERIFY(view);
    // The click below turns the setting round, so the test needs it to be on at the start.
    QVERIFY(f.state().reconnect()->autoReconnect());
    Ui::click(Ui::find(*view, QStringLiteral("autoReconnectRow")));
    QTRY_VERIFY(!f.state().reconnect()->autoReconnect());
    // The optional tells a stored false from no stored value, which proves that the click reached
    // the preferences.
    QTRY_COMPARE(f.prefs().getBool(PrefKeys::autoReconnect), std::optional<bool>(false));

    // Nothing plays, so the sleep timer has nothing to stop.
    QQuickItem* sleep = Ui::find(*view, QStringLiteral("sleepTimerRow"));
    QVERIFY(sleep);
    QVERIFY(!sleep->isEnabled());
    QCOMPARE(sleep->property("subtitle").toString(), QStringLiteral("Spento"));
}

void TestSettingsPage::verifyingReportsAndOffersTheUpdate_data()
{
    QTest::addColumn<int>("catalogStatus");
    QTest::addColumn<QString>("firstLine");
    // The 12 is the number of stations the verification must report after its sync.
    QTest::newRow("online") << 200 << L10n().catalogUpdated() + QStringLiteral(": 12");
    QTest::newRow("offline") << 503 << L10n().offlineCatalog();
}

void TestSettingsPage::verifyingReportsAndOffersTheUpdate()
{
    QFETCH(int, catalogStatus);
    QFETCH(QString, firstLine);
    UiFixture f;
    // The first sync gets a good answer, so the offline row has a local catalog to fall back on.
    f.sync();
    // The origin is in place before load(), so that the updater asks the fixture's server.
    qputenv("VELLORA_SERVICE_ORIGIN", f.server().origin().toUtf8());
    f.state().updates()->load();
    f.answer(QString::fromLatin1(BuildConfig::updatePath) + QStringLiteral("/latest.json"), manifest);
    // The signature is served next to the manifest and made over the very bytes served above.
    f.answer(QString::fromLatin1(BuildConfig::updatePath) + QStringLiteral("/latest.json.sig"),
        UpdateSigning::byThisBuildsKey(manifest));
    auto view = showSettings(f);
    QVERIFY(view);
    QCOMPARE(textOf(*view, QStringLiteral("versionRowSubtitle")), QString::fromLatin1(BuildConfig::version));
    QVERIFY(Ui::find(*view, QStringLiteral("autoUpdateRow")));
    // This run is not a store's package, so the page has the ordinary login row and not the
    // store's one.
    QVERIFY(Ui::find(*view, QStringLiteral("startWithWindowsRow")));
    QVERIFY(!Ui::find(*view, QStringLiteral("startWithWindowsStoreRow")));
    QCOMPARE(Ui::find(*view, QStringLiteral("verifyRow"))->property("title").toString(),
        QStringLiteral("Verifica aggiornamenti"));
    // Loading the updates and showing the page must not offer anything yet; the offer belongs to
    // the verification.
    QVERIFY(!Ui::find(*view, QStringLiteral("applyUpdate")));

    // Changed only now, after the first sync. A 503 fails the catalog alone while the manifest
    // still answers, so both rows expect the same second line.
    f.setCatalogAnswer(catalogStatus);
    Ui::click(Ui::find(*view, QStringLiteral("verifyRow")));
    QTRY_COMPARE(textOf(*view, QStringLiteral("transientMessage")),
        firstLine + QStringLiteral("\nNuova versione disponibile: 1.4.0+40"));
    // The spinner must be gone once the message is shown.
    QVERIFY(!Ui::find(*view, QStringLiteral("verifyRowSpinner")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("applyUpdate")));
}

void TestSettingsPage::theRecordingRowOpensTheRecordingPage()
{
    UiFixture f;
    auto view = showSettings(f);
    QVERIFY(view);
    Ui::click(Ui::find(*view, QStringLiteral("recordingRow")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("recordingPage")));
    // The title belongs to the frame the page is pushed in, which is a separate item from the page
    // itself.
    QTRY_COMPARE(Ui::find(*view, QStringLiteral("recordingPushedPage"))->property("title").toString(),
        QStringLiteral("Registrazione"));
}

void TestSettingsPage::theSplitByTitleSwitchIsStoredAndANewFileIsTold()
{
    UiFixture f;
    auto view = showSettings(f);
    QVERIFY(view);
    QQuickItem* row = Ui::find(*view, QStringLiteral("recordingSplitRow"));
    QVERIFY(row);
    QCOMPARE(row->property("title").toString(), L10n().recordingSplitByTitle());
    QQuickItem* toggle = Ui::find(*view, QStringLiteral("recordingSplitRowSwitch"));
    // Off at the start, so the one click below must store true.
    QVERIFY(!toggle->property("on").toBool());
    Ui::click(toggle);
    QTRY_VERIFY(f.state().recording()->recordingSplitByTitle());
    // The state, the preference and the switch are polled one by one, as they need not change in
    // the same step.
    QTRY_COMPARE(f.prefs().getBool(PrefKeys::recordingSplitByTitle), std::optional<bool>(true));
    QTRY_VERIFY(toggle->property("on").toBool());

    // Wherever the listener is, the shell tells of the new file.
    const QString told = L10n().recordingNewFile(QStringLiteral("15-12-2026_00-10-00_Primo brano.mp3"));
    // Sent by hand, so neither a stream nor a recording is needed. The shell has to show the text
    // unchanged, here while the settings tab is open.
    emit f.state().recording()->recordingSplit(told);
    QTRY_COMPARE(textOf(*view, QStringLiteral("transientMessage")), told);
}

void TestSettingsPage::theStartAtLoginRowSpeaksOfTheSession_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    // A piece of the subtitle, enough to tell its language and subject without fixing the whole
    // sentence.
    QTest::addColumn<QString>("word");
    // The apostrophe is the typographic one; a title written with the plain one would not match.
    QTest::newRow("it") << "it" << QString::fromUtf8("Avvia all’accesso") << "accedi";
    QTest::newRow("en") << "en"
                        << "Start at login"
                        << "log in";
    QTest::newRow("fr") << "fr" << QString::fromUtf8("Lancer à l’ouverture de session") << "session";
    QTest::newRow("es") << "es" << QString::fromUtf8("Iniciar al abrir sesión") << QString::fromUtf8("sesión");
}

void TestSettingsPage::theStartAtLoginRowSpeaksOfTheSession()
{
    QFETCH(QString, locale);
    QFETCH(QString, title);
    QFETCH(QString, word);
    UiFixture f;
    // The language is set before the page opens, so its rows are made with the right texts.
    waitForQml(f.state().settings()->setLocale(locale));
    auto view = showSettings(f);
    QVERIFY(view);
    // The object name keeps "Windows" on this system too; only the texts shown are held to the
    // rule below.
    QQuickItem* row = Ui::find(*view, QStringLiteral("startWithWindowsRow"));
    QVERIFY(row);
    QTRY_COMPARE(row->property("title").toString(), title);
    QVERIFY2(row->property("subtitle").toString().contains(word), qPrintable(row->property("subtitle").toString()));
    // Nothing on the page speaks of another system.
    const QStringList texts = shownTexts(Ui::find(*view, QStringLiteral("settingsPage")));
    // Guards the loop: over an empty or nearly empty list it would pass without having looked at
    // the page.
    QVERIFY(texts.size() > 10);
    for (const QString& text : texts)
        QVERIFY2(!text.contains(QLatin1String("Windows")) && !text.contains(QLatin1String(".exe")), qPrintable(text));
}

void TestSettingsPage::eachPlatformHasItsOwnLoginWords_data()
{
    QTest::addColumn<QString>("locale");
    // One row for each language the program knows, so a language added later is checked without a
    // change here.
    for (const QString& language : L10n::languages())
        QTest::newRow(qPrintable(language)) << language;
}

// The Windows texts stay for Windows; the others never name it.
void TestSettingsPage::eachPlatformHasItsOwnLoginWords()
{
    QFETCH(QString, locale);
    const L10n texts(locale);
    using Platform = SettingsPageViewModel::Platform;
    // The platform is an argument, so the keys of both can be checked on one machine.
    const auto windows = SettingsPageViewModel::startAtLoginKeys(Platform::windows);
    const auto onLinux = SettingsPageViewModel::startAtLoginKeys(Platform::linuxDesktop);
    for (const QString& key : {windows.title, windows.hint, windows.storeHint})
        QVERIFY2(texts.t(key).contains(QLatin1String("Windows")), qPrintable(key));
    for (const QString& key : {onLinux.title, onLinux.hint, onLinux.storeHint}) {
        // The key must be a known one first, since a key without a text would say nothing about
        // the wording checked next.
        QVERIFY2(L10n::keyNamed(key), qPrintable(key));
        QVERIFY2(!texts.t(key).contains(QLatin1String("Windows")), qPrintable(texts.t(key)));
    }
}

// Makes the main() that runs each private slot as a test. The moc output is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
