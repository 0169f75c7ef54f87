/*
 * Checks the search over song entries at two levels. SongSearch answers a query with positions in
 * the list it was given, and SongsListModel shows the matching entries as rows while entries are
 * added, removed and marked as saved. Both start from the same four entries, and the model test is
 * one long sequence in which each step builds on the rows left by the one before.
 */
#include "state/songs/song_search.h"
#include "state/songs/songs_list_model.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

// Newest first, with ids falling from 4 to 1 while positions run from 0 to 3, so a mix-up of id
// and position shows up in most results.
QList<SongEntry> entries()
{
    return {{4, QStringLiteral("Mina - Se telefonando"), 1, QStringLiteral("Radio Due"), {}, 4000},
        {3, QStringLiteral("Björk – Jóga"), 2, QStringLiteral("Radio Città"), {}, 3000},
        {2, QStringLiteral("Lucio Dalla - Caruso"), 1, QStringLiteral("Radio Due"), {}, 2000},
        {1, QStringLiteral("Daft Punk — One More Time"), 3, QStringLiteral("Nova"), {}, 1000}};
}

// Reads through rowCount and data as a view does, so entries hidden by the query are left out.
QList<qint64> shownIds(const SongsListModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), SongsListModel::EntryIdRole).toLongLong());
    return ids;
}

} // namespace

class TestSongSearch : public QObject {
    Q_OBJECT
private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("query");
        // These are positions in entries(), not ids: 2 stands for the Caruso entry, whose id is
        // also 2, but 0 is the entry with id 4.
        QTest::addColumn<QList<qsizetype>>("found");
        QTest::newRow("empty shows all") << "" << QList<qsizetype>{0, 1, 2, 3};
        QTest::newRow("a word of the artist") << "dalla" << QList<qsizetype>{2};
        QTest::newRow("case and accents") << "BJORK joga" << QList<qsizetype>{1};
        QTest::newRow("accented query") << "città" << QList<qsizetype>{1};
        QTest::newRow("the station") << "radio due" << QList<qsizetype>{0, 2};
        // The words may be found in different fields: "caruso" is in the title and "due" in the
        // station's name.
        QTest::newRow("title and station together") << "caruso due" << QList<qsizetype>{2};
        QTest::newRow("every word must match") << "mina caruso" << QList<qsizetype>{};
        QTest::newRow("part of a word") << "tele" << QList<qsizetype>{0};
        QTest::newRow("spaces around") << "   nova  " << QList<qsizetype>{3};
        QTest::newRow("nothing") << "zzz" << QList<qsizetype>{};
    }
    void matches()
    {
        QFETCH(QString, query);
        QFETCH(QList<qsizetype>, found);
        SongSearch search;
        search.setEntries(entries());
        QCOMPARE(search.matches(query), found);
    }

    // Rows come and go as the journal and the query change, with the signals a view needs.
    void modelFollowsChangesUnderAQuery()
    {
        SongsListModel model;
        // Attached before the first change, because it follows the model's signals and fails the
        // test when they do not fit the rows.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(entries());
        model.setQuery(QStringLiteral("radio"));
        QCOMPARE(shownIds(model), (QList<qint64>{4, 3, 2}));
        // Neither title nor station contains "radio", so the entry is stored but no row appears.
        model.prepend({5, QStringLiteral("Nina Simone - Feeling Good"), 9, QStringLiteral("Jazz FM"), {}, 5000});
        QCOMPARE(shownIds(model), (QList<qint64>{4, 3, 2}));
        model.prepend({6, QStringLiteral("Queen - Radio Ga Ga"), 9, QStringLiteral("Jazz FM"), {}, 6000});
        QCOMPARE(shownIds(model), (QList<qint64>{6, 4, 3, 2}));
        model.remove(3);
        QCOMPARE(shownIds(model), (QList<qint64>{6, 4, 2}));
        // Entry 5 is hidden by the query and must still be removed. Four entries plus two added
        // less two removed leaves 4.
        model.remove(5);
        QCOMPARE(model.totalCount(), 4);
        model.setQuery(QString());
        QCOMPARE(shownIds(model), (QList<qint64>{6, 4, 2, 1}));
        // Created only now, so the earlier steps are not counted.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setSavedIds({2});
        QCOMPARE(changed.size(), 1);
        // The rows are 6, 4, 2, 1, so id 2 is at row 2, and only that row may be announced as
        // changed.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
        QVERIFY(model.data(model.index(2), SongsListModel::SavedRole).toBool());
        QCOMPARE(model.data(model.index(2), SongsListModel::ArtistRole).toString(), QStringLiteral("Lucio Dalla"));
        QCOMPARE(model.data(model.index(2), SongsListModel::SongRole).toString(), QStringLiteral("Caruso"));
    }
};

QTEST_GUILESS_MAIN(TestSongSearch)
#include "tst_song_search.moc"
