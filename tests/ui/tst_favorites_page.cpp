#include "l10n/l10n.h"
#include "screens/shell/shell_view_model.h"
#include "support/qml_task_wait.h"
#include "support/stream_server.h"
#include "ui_fixture.h"
#include "widgets/station/station_actions.h"

#include <QtTest>

namespace {

// Empties the field and types the text into it, as a listener would.
void retype(QQuickView& view, const QString& fieldName, const QString& text)
{
    QQuickItem* field = Ui::find(view, fieldName);
    // QVERIFY returns from this helper alone: the failure is recorded, but the calling test
    // carries on.
    QVERIFY(field);
    field->setProperty("text", QString());
    Ui::type(view, field, text);
}

// No message gives an empty string, so callers can poll until the expected text appears.
QString shownMessage(QQuickView& view)
{
    QQuickItem* message = Ui::find(view, QStringLiteral("ownStationMessage"));
    return message ? message->property("text").toString() : QString();
}

// The ids of the stations the favourites list shows, top to bottom.
QList<qint64> listedIds(QQuickView& view)
{
    QList<QQuickItem*> tiles
        = Ui::findAll(Ui::find(view, QStringLiteral("favoritesList")), QStringLiteral("favoriteTile"));
    std::sort(tiles.begin(), tiles.end(),
        [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    QList<qint64> ids;
    for (QQuickItem* tile : std::as_const(tiles))
        ids.append(tile->property("station").value<Station>().id());
    return ids;
}

} // namespace

class TestFavoritesPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }

    void theListKeepsTheFavouritesOrderAndFollowsEveryToggle();
    void theAddDialogSaysWhyAnAddressIsRefusedAndKeepsOneThatPlays();
    void theImportButtonOpensAChooserWhoseFileIsImported();
};

void TestFavoritesPage::theListKeepsTheFavouritesOrderAndFollowsEveryToggle()
{
    UiFixture f;
    f.sync();
    const auto known = [&f](qint64 id) { return f.state().catalog()->findStation(id).value_or(Station()); };
    Station::Fields gone;
    gone.id = 999;
    gone.name = QStringLiteral("Not in the catalog");
    for (const Station& station : {known(5), known(2), Station(gone), known(9)})
        waitForQml(f.state().session()->toggleFavorite(station));
    auto view = f.show(QStringLiteral("HomeShell"));
    Ui::shell(*view)->selectTab(ShellViewModel::Favorites);
    Ui::settle(*view);
    // In the order they were chosen, not the catalog's; a station the catalog does not know is left out.
    QTRY_COMPARE(listedIds(*view), (QList<qint64>{5, 2, 9}));
    QVERIFY(!Ui::find(*view, QStringLiteral("favoritesEmpty")));

    // Toggled elsewhere (a card, the bar): the list follows at once.
    waitForQml(f.state().session()->toggleFavorite(known(7)));
    QTRY_COMPARE(listedIds(*view), (QList<qint64>{5, 2, 9, 7}));
    waitForQml(f.state().session()->toggleFavorite(known(2)));
    QTRY_COMPARE(listedIds(*view), (QList<qint64>{5, 9, 7}));
}

void TestFavoritesPage::theAddDialogSaysWhyAnAddressIsRefusedAndKeepsOneThatPlays()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    const L10n texts(f.state().settings()->locale());
    auto view = f.show(QStringLiteral("HomeShell"));
    Ui::shell(*view)->selectTab(ShellViewModel::Favorites);
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("favoritesAddStation")));
    Ui::settle(*view);
    Ui::click(Ui::find(*view, QStringLiteral("favoritesAddStation")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("ownStationSave")));
    Ui::settle(*view);

    retype(*view, QStringLiteral("ownStationName"), QStringLiteral("Radio di casa"));
    retype(*view, QStringLiteral("ownStationAddress"), QStringLiteral("ftp://127.0.0.1/radio"));
    Ui::click(Ui::find(*view, QStringLiteral("ownStationSave")));
    QTRY_COMPARE_WITH_TIMEOUT(shownMessage(*view), texts.ownStationAddressInvalid(), 8000);
    QObject* dialog = view->rootObject()->findChild<QObject*>(QStringLiteral("ownStationDialog"));
    QVERIFY(dialog);
    // Still open once its entry transition is over.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 8000);

    retype(*view, QStringLiteral("ownStationAddress"), f.streams().url(QStringLiteral("/status/404")));
    Ui::click(Ui::find(*view, QStringLiteral("ownStationSave")));
    QTRY_COMPARE_WITH_TIMEOUT(shownMessage(*view),
        texts.ownStationHttpError().replace(QStringLiteral("{status}"), QStringLiteral("404")), 8000);
    QCOMPARE(f.state().ownStations()->count(), 0);
    // A refusal leaves the dialog open on what was typed.
    QVERIFY(dialog->property("opened").toBool());
    QCOMPARE(Ui::find(*view, QStringLiteral("ownStationName"))->property("text").toString(),
        QStringLiteral("Radio di casa"));

    // A stream that plays closes the dialog and shows among the favourites, marked, with its edit button.
    retype(*view, QStringLiteral("ownStationAddress"), f.streams().url(QStringLiteral("/live/tone.mp3")));
    Ui::click(Ui::find(*view, QStringLiteral("ownStationSave")));
    QTRY_VERIFY_WITH_TIMEOUT(!Ui::find(*view, QStringLiteral("ownStationSave")), 10000);
    QCOMPARE(f.state().ownStations()->count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Ui::find(*view, QStringLiteral("tileOwnMark")), 8000);
    Ui::settle(*view);

    // Its edit button opens the dialog on it, which can remove it.
    Ui::click(Ui::find(*view, QStringLiteral("tileEdit")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("ownStationRemove")));
    QCOMPARE(Ui::find(*view, QStringLiteral("ownStationName"))->property("text").toString(),
        QStringLiteral("Radio di casa"));
    Ui::settle(*view);
    Ui::click(Ui::find(*view, QStringLiteral("ownStationRemove")));
    QTRY_COMPARE_WITH_TIMEOUT(f.state().ownStations()->count(), 0, 8000);
    QTRY_VERIFY_WITH_TIMEOUT(!Ui::find(*view, QStringLiteral("tileOwnMark")), 8000);
}

void TestFavoritesPage::theImportButtonOpensAChooserWhoseFileIsImported()
{
    UiFixture f;
    auto view = f.show(QStringLiteral("HomeShell"));
    Ui::shell(*view)->selectTab(ShellViewModel::Favorites);
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("favoritesImport")));
    Ui::settle(*view);
    // The choosers are made on the first request only.
    QVERIFY(!view->rootObject()->findChild<QObject*>(QStringLiteral("playlistImportDialog")));

    Ui::click(Ui::find(*view, QStringLiteral("favoritesImport")));
    QObject* chooser = view->rootObject()->findChild<QObject*>(QStringLiteral("playlistImportDialog"));
    QVERIFY(chooser);
    QTRY_VERIFY(chooser->property("visible").toBool());
    const QTemporaryDir dir;
    chooser->setProperty("selectedFile", QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.m3u"))));
    QVERIFY(QMetaObject::invokeMethod(chooser, "accept"));
    // A file that cannot be read still reaches the import, which tells so.
    QTRY_VERIFY(f.state().playlists()->message().has_value());
    QVERIFY(!chooser->property("visible").toBool());

    // The same choosers serve the next request.
    Ui::click(Ui::find(*view, QStringLiteral("favoritesImport")));
    QCOMPARE(view->rootObject()->findChild<QObject*>(QStringLiteral("playlistImportDialog")), chooser);
    QTRY_VERIFY(chooser->property("visible").toBool());
}

QTEST_MAIN(TestFavoritesPage)
#include "tst_favorites_page.moc"
