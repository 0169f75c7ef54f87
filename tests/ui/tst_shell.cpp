/*
 * Drives the HomeShell view the way a user does, with clicks, typed keys and different window
 * sizes, and compares what the view shows with the ShellViewModel and the app state behind it. A
 * test builds a UiFixture, calls sync() first if it needs the catalog's stations, and then loads
 * the view. Input goes in through the view and results are read back both from QML properties,
 * found by object name, and from the state objects. The fixture is declared before the view, so
 * the view is destroyed first while the state it is bound to still exists.
 */
#include "l10n/l10n.h"
#include "screens/shell/shell_view_model.h"
#include "state/app_state.h"
#include "support/qml_task_wait.h"
#include "ui_fixture.h"

#include <QtTest>

#include <QCoroTask>

namespace {

// Every tab has a child named tabLabel, so the search for it starts inside the tab's own item. A
// label that is not found adds an empty string instead of being skipped. The list therefore keeps
// five entries, and a failed comparison points at the right tab.
QStringList tabLabels(QQuickView& view)
{
    QStringList labels;
    for (const char* name : {"tabHome", "tabCatalog", "tabFavorites", "tabCharts", "tabSettings"}) {
        QQuickItem* label = Ui::find(Ui::find(view, QLatin1String(name)), QStringLiteral("tabLabel"));
        labels.append(label ? label->property("text").toString() : QString());
    }
    return labels;
}

// Names the page through the item property of shellPage. If shellPage is missing or holds nothing,
// the result is an empty string, so a comparison fails with a readable message instead of
// following a null pointer.
QString pageName(QQuickView& view)
{
    QQuickItem* page = Ui::find(view, QStringLiteral("shellPage"));
    auto* item = page ? page->property("item").value<QQuickItem*>() : nullptr;
    return item ? item->objectName() : QString();
}

// A message that does not exist and one that is hidden both read as an empty string, so comparing
// with QString() means that the listener sees no message.
QString shownMessage(QQuickView& view)
{
    QQuickItem* message = Ui::find(view, QStringLiteral("transientMessage"));
    return message && message->isVisible() ? message->property("text").toString() : QString();
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is no
// test of its own: it supplies the rows for the slot it is named after.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void tabsShowTheirPages();
    void deviceFallbackIsAnnounced();
    void topBarSizesFrom720_data();
    void topBarSizesFrom720();
    void emptySearchSubmitShowsTheWholeCatalog();
    void searchSubmitCarriesTheQuery();
    void shortcutsOpenCatalogAndCharts();
    void languageChangeRelabels();
    void avatarOpensTheAccountPage();
    void updateDotFollowsPackaging();
};

void TestShell::tabsShowTheirPages()
{
    UiFixture f;
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    ShellViewModel* shell = Ui::shell(*view);
    QVERIFY(shell);
    QCOMPARE(shell->tabIndex(), 0);
    QCOMPARE(pageName(*view), QStringLiteral("homePage"));
    QCOMPARE(tabLabels(*view), (QStringList{"Home", "Esplora", "Preferiti", "Top Chart", "Impostazioni"}));

    const QList<std::pair<const char*, const char*>> tabs{{"tabCatalog", "catalogPage"},
        {"tabFavorites", "favoritesPage"}, {"tabCharts", "chartsPage"}, {"tabSettings", "settingsPage"},
        {"tabHome", "homePage"}};
    // Home is open at the start, so the clicks begin with the second tab and come back to Home
    // last. The expected index runs 1, 2, 3, 4, and the fifth click gives 5 % 5 = 0. The order of
    // the list above must therefore stay the order of the tabs.
    int index = 1;
    for (const auto& [tab, page] : tabs) {
        Ui::click(Ui::find(*view, QLatin1String(tab)));
        QCOMPARE(shell->tabIndex(), index++ % ShellViewModel::tabCount);
        QCOMPARE(pageName(*view), QLatin1String(page));
    }
    // One past the last tab and one before the first are both refused, and the index stays at 0,
    // where the last click left it.
    QVERIFY(!shell->selectTab(5));
    QVERIFY(!shell->selectTab(-1));
    QCOMPARE(shell->tabIndex(), 0);
}

// The two rows are one pixel apart, on either side of the width at which the top bar changes its
// sizes. At 719 the search field is 190 wide, at 720 it is 340.
void TestShell::topBarSizesFrom720_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("searchWidth");
    QTest::addColumn<double>("logoMaxWidth");
    QTest::newRow("719") << 719 << 190.0 << 200.0;
    QTest::newRow("720") << 720 << 340.0 << 320.0;
}

void TestShell::topBarSizesFrom720()
{
    QFETCH(int, width);
    QFETCH(double, searchWidth);
    QFETCH(double, logoMaxWidth);
    UiFixture f;
    auto view = f.show(QStringLiteral("HomeShell"), {width, 700});
    // The comparison is retried until the layout has given the field its width. The properties
    // read after it belong to the same layout, so they are compared once.
    QTRY_COMPARE(Ui::find(*view, QStringLiteral("topSearchField"))->width(), searchWidth);
    QCOMPARE(Ui::find(*view, QStringLiteral("topBar"))->property("logoMaxWidth").toDouble(), logoMaxWidth);
    // Both sizes leave room for the horizontal logo.
    QQuickItem* brand = Ui::find(*view, QStringLiteral("topBarBrand"));
    QVERIFY(brand->property("maxWidth").toDouble() >= 140);
    // The file chosen is checked through the image's source address, not through pixels, and a
    // failure prints that address.
    const QUrl logo = Ui::find(brand, QStringLiteral("brandLogoImage"))->property("source").toUrl();
    QVERIFY2(logo.path().endsWith(QLatin1String("horizontal-dark.png")), qPrintable(logo.toString()));
}

void TestShell::emptySearchSubmitShowsTheWholeCatalog()
{
    UiFixture f;
    f.sync();
    // A search made before the view exists gives the submit something to clear. Without it the
    // query would be empty from the start, and the check for an empty query below would prove
    // nothing.
    f.state().catalog()->search(QStringLiteral("rock"));
    auto view = f.show(QStringLiteral("HomeShell"));
    QQuickItem* field = Ui::find(*view, QStringLiteral("topSearchField"));
    Ui::click(field);
    // Key events go to the item that has the focus, so Return may be sent only once the click has
    // given it to the field.
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(view.get(), Qt::Key_Return);
    QCOMPARE(Ui::shell(*view)->tabIndex(), int(ShellViewModel::Catalog));
    QCOMPARE(f.state().catalog()->query(), QString());
    // An empty query alone does not tell the full list from the catalog's browsing state. The flag
    // rules browsing out, and the equal sizes show that no station was filtered away.
    QVERIFY(!f.state().catalog()->isCatalogBrowsing());
    QCOMPARE(f.state().catalog()->filteredStations().size(), f.state().catalog()->stations().size());
}

void TestShell::searchSubmitCarriesTheQuery()
{
    UiFixture f;
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    Ui::type(*view, Ui::find(*view, QStringLiteral("topSearchField")), QStringLiteral("jazz"));
    // Typing alone stays on the page; submitting searches.
    QCOMPARE(Ui::shell(*view)->tabIndex(), 0);
    QCOMPARE(f.state().catalog()->query(), QString());
    // Return is sent to the window, not to the field. It reaches the field because typing left the
    // focus there, so no other click may come between.
    QTest::keyClick(view.get(), Qt::Key_Return);
    QCOMPARE(Ui::shell(*view)->tabIndex(), int(ShellViewModel::Catalog));
    QCOMPARE(f.state().catalog()->query(), QStringLiteral("jazz"));
    // The number depends on the fixture's catalog, where four stations match "jazz". Changing
    // those stations means changing this number.
    QCOMPARE(f.state().catalog()->filteredStations().size(), 4);
    // The catalog page shows the search that started elsewhere, and the field keeps it on other tabs.
    QTRY_COMPARE(
        Ui::find(*view, QStringLiteral("catalogSearchField"))->property("text").toString(), QStringLiteral("jazz"));
    Ui::click(Ui::find(*view, QStringLiteral("tabCharts")));
    QCOMPARE(Ui::find(*view, QStringLiteral("topSearchField"))->property("text").toString(), QStringLiteral("jazz"));
}

void TestShell::shortcutsOpenCatalogAndCharts()
{
    UiFixture f;
    f.sync();
    // The query is set before the view opens, so that the last check can show that neither button
    // cleared or replaced it.
    f.state().catalog()->search(QStringLiteral("rai"));
    auto view = f.show(QStringLiteral("HomeShell"));
    // Going to the charts first makes the later step to the catalog a real change of tab.
    Ui::click(Ui::find(*view, QStringLiteral("sortButton")));
    QCOMPARE(Ui::shell(*view)->tabIndex(), int(ShellViewModel::Charts));
    // Filters opens the catalog without touching the search.
    Ui::click(Ui::find(*view, QStringLiteral("filtersButton")));
    QCOMPARE(Ui::shell(*view)->tabIndex(), int(ShellViewModel::Catalog));
    QCOMPARE(f.state().catalog()->query(), QStringLiteral("rai"));
}

void TestShell::languageChangeRelabels()
{
    UiFixture f;
    auto view = f.show(QStringLiteral("HomeShell"));
    QQuickItem* field = Ui::find(*view, QStringLiteral("topSearchField"));
    // No stations are synced here, since the labels do not depend on them. The texts before the
    // first change are the Italian ones, apart from this placeholder.
    QCOMPARE(field->property("placeholderText").toString(), QStringLiteral("Search..."));
    QCOMPARE(
        Ui::find(*view, QStringLiteral("filtersButton"))->property("tooltip").toString(), QStringLiteral("Filtri"));
    // Waiting for the task to finish lets the texts be compared at once. The view is the one
    // opened above, so its labels have to change in place, without a reload.
    waitForQml(f.state().settings()->setLocale(QStringLiteral("en")));
    QCOMPARE(tabLabels(*view), (QStringList{"Home", "Explore", "Favorites", "Top Chart", "Settings"}));
    QCOMPARE(
        Ui::find(*view, QStringLiteral("filtersButton"))->property("tooltip").toString(), QStringLiteral("Filters"));
    QCOMPARE(Ui::find(*view, QStringLiteral("sortButton"))->property("tooltip").toString(), QStringLiteral("Sort"));
    waitForQml(f.state().settings()->setLocale(QStringLiteral("es")));
    // "Home" reads the same in Italian and English, so the first label could not show those
    // changes. Spanish is where it has to differ.
    QCOMPARE(tabLabels(*view).value(0), QStringLiteral("Inicio"));
}

void TestShell::avatarOpensTheAccountPage()
{
    UiFixture f;
    auto view = f.show(QStringLiteral("HomeShell"));
    QCOMPARE(Ui::find(*view, QStringLiteral("avatarInitials"))->property("text").toString(), QStringLiteral("VL"));
    Ui::click(Ui::find(*view, QStringLiteral("avatarButton")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("accountPage")));
    // The account page takes the place of Home: while it is open, homePage cannot be found.
    // Waiting for that before Escape makes sure that the change of page is over.
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("homePage")));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("accountPage")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("homePage")));

    // The second round leaves by the back button of the page's bar, where the first one left by
    // the Escape key.
    Ui::click(Ui::find(*view, QStringLiteral("avatarButton")));
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("homePage")));
    Ui::click(Ui::find(*view, QStringLiteral("appBarBack")));
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("accountPage")));
}

// Run twice by CTest: as an own installation, and as a Flatpak that its store keeps up to date.
void TestShell::updateDotFollowsPackaging()
{
    // A variable that is unset, empty or made of blanks counts as not packaged.
    const bool packaged = !qEnvironmentVariable("FLATPAK_ID").trimmed().isEmpty();
    UiFixture f;
    auto view = f.show(QStringLiteral("HomeShell"));
    QVERIFY(!Ui::find(*view, QStringLiteral("updateDot")));
    f.state().updates()->setPendingUpdate(UpdateInfo({.version = QStringLiteral("1.4.0"), .build = 40}));
    // One line serves both runs. With an update pending, the dot must be there for an own
    // installation and must be missing in the Flatpak, so "found" has to be the opposite of
    // "packaged".
    QCOMPARE(Ui::find(*view, QStringLiteral("updateDot")) != nullptr, !packaged);
    f.state().updates()->setPendingUpdate(std::nullopt);
    QVERIFY(!Ui::find(*view, QStringLiteral("updateDot")));
}

// Wherever the listener is, the window says when the chosen output went and the default stands
// in, and when it is back; the listener's own choice is no news.
void TestShell::deviceFallbackIsAnnounced()
{
    UiFixture f;
    SoundState* sound = f.state().sound();
    // The device lister holds this list by reference and reads it anew at each refresh. Clearing
    // it therefore acts like unplugging the output, and appending to it like plugging it in again.
    QStringList offered{QStringLiteral("alsa/usb")};
    sound->setDeviceLister([&offered]() -> QCoro::Task<Result<QString>> {
        // The default entry is in the answer whatever the list holds. With "alsa/usb" offered the
        // answer has two entries, and with the list empty it has just "auto". The closing bracket
        // is added after the loop, so both are valid JSON.
        QString json = QStringLiteral(R"([{"name":"auto","description":"Autoselect device"})");
        for (const QString& name : offered)
            json += QStringLiteral(R"(,{"name":"%1","description":"USB DAC"})").arg(name);
        co_return json + QLatin1Char(']');
    });
    // The output has to be known before it can be chosen, so the first refresh comes before the
    // change below.
    QCoro::waitFor(sound->refreshAudioDevices());
    auto view = f.show(QStringLiteral("HomeShell"));
    QVERIFY(QCoro::waitFor(sound->changeAudioDevice(QStringLiteral("alsa/usb"))));
    QCOMPARE(shownMessage(*view), QString());

    offered.clear();
    QCoro::waitFor(sound->refreshAudioDevices());
    // The message names the output by its description, though the list just read no longer
    // contains it. The name must therefore have been kept from before the output went.
    QTRY_COMPARE(shownMessage(*view), L10n().withName(QStringLiteral("audioDeviceMissing"), QStringLiteral("USB DAC")));

    offered.append(QStringLiteral("alsa/usb"));
    QCoro::waitFor(sound->refreshAudioDevices());
    QTRY_COMPARE(shownMessage(*view), L10n().withName(QStringLiteral("audioDeviceBack"), QStringLiteral("USB DAC")));
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
