#include "state/app_state.h"
#include "support/qml_task_wait.h"
#include "ui_fixture.h"

#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>

// The songs page in the home shell over real playback: reached from the bar's title, the shortcut and the
// tray, its rows, its search and its heart.
class TestSongsPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void songsHeardShowSearchAndSave();
};

void TestSongsPage::songsHeardShowSearchAndSave()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    SongsState& songs = *f.state().songs();
    // The fixture's state does not run the start-up; the songs open their own file here.
    QTemporaryDir dir;
    songs.setStorePath(dir.filePath(QStringLiteral("songs.sqlite")));
    QCoro::waitFor(songs.load());
    auto view = f.show(QStringLiteral("HomeShell"));
    QCOMPARE(Ui::find(*view, QStringLiteral("songsPage")), nullptr);
    f.play(2);
    QTRY_VERIFY_WITH_TIMEOUT(songs.heard()->totalCount() >= 2, 15000);

    // The title on air in the bar opens the page.
    QQuickItem* title = nullptr;
    QTRY_VERIFY((title = Ui::find(*view, QStringLiteral("barDetailSongs"))));
    Ui::click(title);
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("songsPage")));
    // The page takes the focus once it has slid in.
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("songsPushedPage"))->hasActiveFocus());
    Ui::settle(*view);
    QQuickItem* firstRow = nullptr;
    QTRY_VERIFY((firstRow = Ui::find(*view, QStringLiteral("songRow0"))));
    QCOMPARE(Ui::find(*view, QStringLiteral("songsDayHeading"))->property("text").toString(), QStringLiteral("Oggi"));
    QVERIFY(!Ui::find(*view, QStringLiteral("songsEmptyState")));

    // Search as you type: only the rows that match stay.
    const QString newest = songs.heard()->entries().first().title;
    Ui::type(*view, Ui::find(*view, QStringLiteral("songsSearchField")), newest);
    QTRY_COMPARE(songs.heard()->rowCount(), 1);
    Ui::type(*view, Ui::find(*view, QStringLiteral("songsSearchField")), QStringLiteral("zzz"));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("songsEmptyState")));
    QCOMPARE(Ui::find(*view, QStringLiteral("songsEmptyState"))->property("message").toString(),
        QStringLiteral("Nessun brano corrisponde alla ricerca."));
    songs.setQuery(QString());

    // The heart saves the song; the saved list shows it.
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("songHeart0")));
    Ui::click(Ui::find(*view, QStringLiteral("songHeart0")));
    QTRY_COMPARE(songs.saved()->rowCount(), 1);
    QCOMPARE(
        Ui::find(*view, QStringLiteral("songHeart0"))->property("iconName").toString(), QStringLiteral("favorite"));
    Ui::click(Ui::find(*view, QStringLiteral("songsSavedChip")));
    QTRY_COMPARE(Ui::findAll(view->rootObject(), QStringLiteral("songRow0")).size(), 1);

    // Back, then the shortcut and the tray bring it again.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("songsPage")));
    view->requestActivate();
    QTest::keyClick(view.get(), Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("songsPage")));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("songsPage")));
    for (const TrayMenuEntry& entry : f.state().tray()->menu()) {
        if (entry.kind == TrayMenuEntry::Kind::Songs)
            f.state().tray()->trigger(entry);
    }
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("songsPage")));
}

QTEST_MAIN(TestSongsPage)
#include "tst_songs_page.moc"
