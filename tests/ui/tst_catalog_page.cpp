/*
 * Tests the catalog tab, which shows either a hub of genre and country cards or a list of results.
 * The query and the two filters live in the catalog state, so a test can set them there before the
 * view exists or reach them by typing and clicking. Each test has its own UiFixture and checks
 * both sides: what the state holds and what the page shows. Texts are compared in Italian, as the
 * page displays them.
 */
#include "screens/shell/shell_view_model.h"
#include "ui_fixture.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The shell on its catalog tab.
std::unique_ptr<QQuickView> showCatalog(UiFixture& f, QSize size = {1280, 720})
{
    auto view = f.show(QStringLiteral("HomeShell"), size);
    Ui::shell(*view)->selectTab(ShellViewModel::Catalog);
    // Lets the tab change finish before a test looks for the page's items.
    Ui::settle(*view);
    return view;
}

QString textOf(QQuickView& view, const char* name)
{
    QQuickItem* item = Ui::find(view, QLatin1String(name));
    // The marker tells a missing item from one whose text is empty.
    return item ? item->property("text").toString() : QStringLiteral("<hidden>");
}

QQuickItem* field(QQuickView& view)
{
    return Ui::find(view, QStringLiteral("catalogSearchField"));
}

bool chipSelected(QQuickView& view, const QString& name)
{
    QQuickItem* chip = Ui::find(view, name);
    // False for a missing chip as well as for an unselected one, so a negated check does not prove
    // that the chip is there.
    return chip && chip->property("selected").toBool();
}

} // namespace

class TestCatalogPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void facetColumnsFollowTheWindow_data();
    void facetColumnsFollowTheWindow();
    void emptyCatalogShowsOnlyTheLead();
    void typingFiltersAndBlanksStayInTheHub();
    void genreCardOpensResultsWithCountryChips();
    void selectedCountryChipClearsOnlyTheCountry();
    void searchWithAGenreHidesTheChipRows();
    void backEmptiesTheFieldAfterAGenreCard();
    void emptySelectionSaysSo();
    void offlineBanner_data();
    void offlineBanner();
};

void TestCatalogPage::facetColumnsFollowTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // One pixel takes the grids from two columns to three: 639 is still narrow and 640 already
    // counts as the next step. The other rows give the widths at which four and five columns are
    // expected.
    QTest::newRow("639") << 639 << 2;
    QTest::newRow("640") << 640 << 3;
    QTest::newRow("900") << 900 << 4;
    QTest::newRow("1200") << 1200 << 5;
}

void TestCatalogPage::facetColumnsFollowTheWindow()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    UiFixture f;
    f.sync();
    auto view = showCatalog(f, {width, 800});
    for (const char* grid : {"genreGrid", "countryGrid"}) {
        QQuickItem* item = Ui::find(*view, QLatin1String(grid));
        QVERIFY(item);
        QCOMPARE(item->property("columns").toInt(), columns);
    }
    QQuickItem* card = Ui::find(*view, QStringLiteral("genreFacet0"));
    QCOMPARE(card->height(), 64.0);
    // The gap between neighbours: the second card's left edge less the first card's right edge.
    // Even the narrowest case has two columns, so cards 0 and 1 share a row.
    QCOMPARE(Ui::find(*view, QStringLiteral("genreFacet1"))->x() - card->x() - card->width(), 8.0);
}

void TestCatalogPage::emptyCatalogShowsOnlyTheLead()
{
    // An empty catalog and no sync: the hub still opens, but without either grid.
    UiFixture f(QJsonArray{});
    auto view = showCatalog(f);
    QVERIFY(Ui::find(*view, QStringLiteral("catalogHub")));
    QVERIFY(!Ui::find(*view, QStringLiteral("genreGrid")));
    QVERIFY(!Ui::find(*view, QStringLiteral("countryGrid")));
}

void TestCatalogPage::typingFiltersAndBlanksStayInTheHub()
{
    UiFixture f;
    f.sync();
    auto view = showCatalog(f);
    Ui::type(*view, field(*view), QStringLiteral("   "));
    // The query keeps the blanks as typed, yet they do not count as a search, so the hub stays.
    QCOMPARE(f.state().catalog()->query(), QStringLiteral("   "));
    QVERIFY(Ui::find(*view, QStringLiteral("catalogHub")));
    // Three presses remove the three blanks, so the query ends as exactly "rai".
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    for (const QChar c : QStringLiteral("rai")) {
        QTest::keyClick(view.get(), c.toLatin1());
        // Checked after each key without waiting: the first letter already has to bring up the
        // results.
        QVERIFY(Ui::find(*view, QStringLiteral("catalogResults")));
    }
    QCOMPARE(f.state().catalog()->query(), QStringLiteral("rai"));
    // With no genre or country chosen the results carry a general title, and neither chip row
    // shows.
    QCOMPARE(textOf(*view, "resultsTitle"), QStringLiteral("Esplora"));
    QCOMPARE(textOf(*view, "resultsCount"), QStringLiteral("1 radio"));
    QCOMPARE(Ui::find(*view, QStringLiteral("catalogList"))->property("count").toInt(), 1);
    QVERIFY(!Ui::find(*view, QStringLiteral("countryChips")));
    QVERIFY(!Ui::find(*view, QStringLiteral("genreChips")));
}

void TestCatalogPage::genreCardOpensResultsWithCountryChips()
{
    UiFixture f;
    f.sync();
    auto view = showCatalog(f);
    QQuickItem* first = Ui::find(*view, QStringLiteral("genreFacet0"));
    QCOMPARE(first->property("label").toString(), QStringLiteral("Jazz"));
    Ui::click(first);
    QCOMPARE(f.state().catalog()->genreFilter(), QStringLiteral("Jazz"));
    QVERIFY(Ui::find(*view, QStringLiteral("catalogResults")));
    Ui::settle(*view);
    QCOMPARE(textOf(*view, "resultsTitle"), QStringLiteral("Jazz"));
    // The four Jazz stations are the whole genre; choosing Italia in the next test narrows them to
    // two.
    QCOMPARE(textOf(*view, "resultsCount"), QStringLiteral("4 radio"));
    QCOMPARE(
        Ui::find(*view, QStringLiteral("resultsBadge"))->property("iconName").toString(), QStringLiteral("nightlife"));
    // One filter brings up the chips of the other kind: a genre alone offers countries, with the
    // "all" chip selected while none is chosen.
    QVERIFY(Ui::find(*view, QStringLiteral("countryChips")));
    QVERIFY(!Ui::find(*view, QStringLiteral("genreChips")));
    QVERIFY(chipSelected(*view, QStringLiteral("countryChipAll")));
    QCOMPARE(textOf(*view, "countryChipAll"), QStringLiteral("Tutti i paesi"));
}

void TestCatalogPage::selectedCountryChipClearsOnlyTheCountry()
{
    UiFixture f;
    f.sync();
    f.state().catalog()->openGenre(QStringLiteral("Jazz"));
    auto view = showCatalog(f);
    Ui::click(Ui::find(*view, QStringLiteral("countryChip_Italia")));
    QCOMPARE(f.state().catalog()->countryFilter(), QStringLiteral("Italia"));
    Ui::settle(*view);
    QCOMPARE(textOf(*view, "resultsTitle"), QStringLiteral("Jazz · Italia"));
    QCOMPARE(textOf(*view, "resultsCount"), QStringLiteral("2 radio"));
    QVERIFY(chipSelected(*view, QStringLiteral("countryChip_Italia")));
    QVERIFY(!chipSelected(*view, QStringLiteral("countryChipAll")));
    // Both rows while both filters are set, the countries first.
    QQuickItem* countries = Ui::find(*view, QStringLiteral("countryChips"));
    QQuickItem* genres = Ui::find(*view, QStringLiteral("genreChips"));
    QVERIFY(countries && genres);
    // The rows are placed when the layout next polishes.
    QTRY_VERIFY(countries->y() < genres->y());
    QVERIFY(chipSelected(*view, QStringLiteral("genreChip_Jazz")));

    // A second click on the selected chip takes the country back. The genre stays, and with one
    // filter left its own chip row goes away.
    Ui::click(Ui::find(*view, QStringLiteral("countryChip_Italia")));
    QCOMPARE(f.state().catalog()->countryFilter(), std::nullopt);
    QCOMPARE(f.state().catalog()->genreFilter(), QStringLiteral("Jazz"));
    QVERIFY(chipSelected(*view, QStringLiteral("countryChipAll")));
    QVERIFY(!Ui::find(*view, QStringLiteral("genreChips")));
}

void TestCatalogPage::searchWithAGenreHidesTheChipRows()
{
    UiFixture f;
    f.sync();
    f.state().catalog()->openGenre(QStringLiteral("Jazz"));
    // Both filters are set, which would show both chip rows; the typed query has to hide them.
    f.state().catalog()->setCountryFilter(QStringLiteral("Italia"));
    auto view = showCatalog(f);
    QVERIFY(Ui::find(*view, QStringLiteral("countryChips")));
    Ui::type(*view, field(*view), QStringLiteral("roma"));
    QCOMPARE(f.state().catalog()->query(), QStringLiteral("roma"));
    QVERIFY(!Ui::find(*view, QStringLiteral("countryChips")));
    QVERIFY(!Ui::find(*view, QStringLiteral("genreChips")));
    QCOMPARE(textOf(*view, "resultsCount"), QStringLiteral("1 radio"));
}

void TestCatalogPage::backEmptiesTheFieldAfterAGenreCard()
{
    UiFixture f;
    f.sync();
    auto view = showCatalog(f);
    Ui::type(*view, field(*view), QStringLiteral("rock"));
    // A genre opened from the hub clears the query but not the text the listener left in the field.
    f.state().catalog()->openGenre(QStringLiteral("Jazz"));
    // The field and the query are separate: the query is cleared by now, but the field still reads
    // "rock".
    QCOMPARE(field(*view)->property("text").toString(), QStringLiteral("rock"));
    // Going back must reset both sides: the text in the field, which is checked at once, and the
    // genre filter in the state.
    Ui::click(Ui::find(*view, QStringLiteral("catalogBack")));
    QCOMPARE(field(*view)->property("text").toString(), QString());
    QVERIFY(!f.state().catalog()->isCatalogBrowsing());
    QCOMPARE(f.state().catalog()->genreFilter(), std::nullopt);
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("catalogHub")));
}

void TestCatalogPage::emptySelectionSaysSo()
{
    UiFixture f;
    f.sync();
    f.state().catalog()->openGenre(QStringLiteral("Jazz"));
    auto view = showCatalog(f);
    // The chips offer the countries of the whole catalog, so one can lead nowhere.
    Ui::click(Ui::find(*view, QStringLiteral("countryChip_Australia")));
    // The notice takes the place of the list, and the count still shows, as zero.
    QCOMPARE(textOf(*view, "emptySelection"), QStringLiteral("Nessuna emittente in questa selezione"));
    QVERIFY(!Ui::find(*view, QStringLiteral("catalogList")));
    QCOMPARE(textOf(*view, "resultsCount"), QStringLiteral("0 radio"));
}

void TestCatalogPage::offlineBanner_data()
{
    QTest::addColumn<bool>("seed");
    QTest::addColumn<QString>("text");
    // The banner tells two cases apart: a built-in catalog that has never been synced, and a
    // stored one whose latest sync failed.
    QTest::newRow("seed") << true << "Catalogo incorporato (in attesa del primo sync)";
    QTest::newRow("cache") << false << "Catalogo locale: Vellora non raggiungibile";
}

void TestCatalogPage::offlineBanner()
{
    QFETCH(bool, seed);
    QFETCH(QString, text);
    UiFixture f;
    // The seed case loads the local catalog before any sync has succeeded; the other case syncs
    // once so that there is a stored catalog to fall back on. The 503 then puts both offline.
    if (seed)
        QCoro::waitFor(f.state().catalog()->loadLocalCatalog());
    else
        f.sync();
    f.setCatalogAnswer(503);
    f.sync();
    QVERIFY(f.state().catalog()->offline());
    QCOMPARE(f.state().catalog()->usingSeedCatalog(), seed);
    auto view = showCatalog(f);
    QCOMPARE(textOf(*view, "offlineBannerText"), text);
    QVERIFY(!Ui::find(*view, QStringLiteral("catalogLoading")));

    // The 400 ms delay keeps the answer away long enough for the loading sign to be seen right
    // after the click.
    f.setCatalogAnswer(200, 400ms);
    // Forgets the earlier syncs, so the last check can only be met by requests made from here on.
    f.server().clearRequests();
    Ui::click(Ui::find(*view, QStringLiteral("syncCatalogButton")));
    QVERIFY(Ui::find(*view, QStringLiteral("catalogLoading")));
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("catalogOfflineBanner")));
    QVERIFY(!Ui::find(*view, QStringLiteral("catalogLoading")));
    // The retry replaces whatever was shown offline with the server's full catalog.
    QCOMPARE(f.state().catalog()->stations().size(), f.catalog().size());
    QVERIFY(!f.server().requests().isEmpty());
}

QTEST_MAIN(TestCatalogPage)
#include "tst_catalog_page.moc"
