/*
 * Drives the song journal store against SQLite files in temporary directories, with a fixed time
 * in place of the clock. The tests write through one store, wait on flush, then open another store
 * on the same path, so the lists compared were read from disk. In every test open comes before the
 * first write, and the future it returns is waited for.
 */
#include "services/songs/song_journal_store.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr qint64 day = 24LL * 3600 * 1000;
// 20000 days after the epoch, 1,728,000,000,000 ms. Ages are counted back from this value and it
// is also what open receives, so the results do not depend on the day of the run.
constexpr qint64 now = 20000 * day;

// Derives the fields from the id, so two calls with the same arguments give equal entries and a
// reloaded one can be compared whole. Id 2 gives "Titolo 2", 102 and "Radio 2"; an empty title
// counts as none given.
SongEntry entry(qint64 id, qint64 heardAtMs, const QString& title = {})
{
    return {id, title.isEmpty() ? QStringLiteral("Titolo %1").arg(id) : title, 100 + id,
        QStringLiteral("Radio %1").arg(id), QStringLiteral("https://logo.example/%1.png").arg(id), heardAtMs};
}

// Keeps the order of the list, so comparing ids checks the sorting as well as the contents.
QList<qint64> ids(const QList<SongEntry>& entries)
{
    QList<qint64> out;
    for (const SongEntry& e : entries)
        out.append(e.id);
    return out;
}

} // namespace

// The songs' own SQLite file: what it keeps across opens, its bounds, and a file that is no database.
class TestSongJournalStore : public QObject {
    Q_OBJECT
private slots:
    void keepsBothListsAcrossOpens()
    {
        QTemporaryDir dir;
        // Nothing here creates data/, so the store has to make the parent directory itself.
        const QString path = dir.filePath(QStringLiteral("data/songs.sqlite"));
        {
            SongJournalStore store(path);
            QVERIFY(store.open(now).result().heard.isEmpty());
            // The accents, the dash, the apostrophe and the double quotes must all survive storage
            // unchanged.
            store.addHeard(entry(1, now - 3000, QStringLiteral("Caffè – l'ora \"blu\"")));
            store.addHeard(entry(2, now - 2000));
            store.addHeard(entry(3, now - 1000));
            // Entry 2 is heard later than entry 1 but saved earlier. The expected orders, 2, 1 for
            // heard and 1, 2 for saved, are newest first, each by its own time.
            store.addSaved(entry(2, now - 2000), now - 500);
            store.addSaved(entry(1, now - 3000, QStringLiteral("Caffè – l'ora \"blu\"")), now - 100);
            store.removeHeard(3);
            store.flush().waitForFinished();
        }
        SongJournalStore again(path);
        const SongJournalStore::Loaded loaded = again.open(now).result();
        QCOMPARE(ids(loaded.heard), (QList<qint64>{2, 1}));
        QCOMPARE(loaded.heard.last(), entry(1, now - 3000, QStringLiteral("Caffè – l'ora \"blu\"")));
        QCOMPARE(ids(loaded.saved), (QList<qint64>{1, 2}));
        QVERIFY(loaded.movedAside.isEmpty());
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        // Clearing the songs heard leaves the saved ones.
        again.clearHeard();
        again.removeSaved(2);
        again.flush().waitForFinished();
        SongJournalStore third(path);
        const SongJournalStore::Loaded cleared = third.open(now).result();
        QVERIFY(cleared.heard.isEmpty());
        QCOMPARE(ids(cleared.saved), QList<qint64>{1});
    }

    void dropsWhatIsPastTheBounds_data()
    {
        QTest::addColumn<QList<qint64>>("ages");
        // Holds ids, newest first, not ages. In "both", entry 1 falls to its 400 days and entry 2,
        // at 10 days, to the limit of three.
        QTest::addColumn<QList<qint64>>("kept");
        // Ages in days of entries 1, 2, ...; three entries at most, 180 days at most.
        QTest::newRow("within both") << QList<qint64>{3, 2, 1} << QList<qint64>{3, 2, 1};
        QTest::newRow("too many") << QList<qint64>{5, 4, 3, 2, 1} << QList<qint64>{5, 4, 3};
        QTest::newRow("too old") << QList<qint64>{200, 181, 179, 1} << QList<qint64>{4, 3};
        QTest::newRow("both") << QList<qint64>{400, 10, 9, 8, 7} << QList<qint64>{5, 4, 3};
    }
    void dropsWhatIsPastTheBounds()
    {
        QFETCH(QList<qint64>, ages);
        QFETCH(QList<qint64>, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("songs.sqlite"));
        const SongJournalStore::Bounds bounds{3, std::chrono::hours(24 * 180)};
        {
            SongJournalStore store(path, bounds);
            store.open(now).waitForFinished();
            for (qsizetype i = 0; i < ages.size(); ++i)
                store.addHeard(entry(i + 1, now - ages.at(i) * day));
            store.flush().waitForFinished();
        }
        SongJournalStore again(path, bounds);
        QCOMPARE(ids(again.open(now).result().heard), kept);
    }

    void aFileThatIsNoDatabaseIsMovedAside()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("songs.sqlite"));
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // A SQLite file starts with a fixed header, which these bytes lack. An empty file would
        // not do, since SQLite takes one as a new database.
        junk.write(QByteArray(8192, 'x'));
        junk.close();
        SongJournalStore store(path);
        const SongJournalStore::Loaded loaded = store.open(now).result();
        QVERIFY(loaded.heard.isEmpty());
        QVERIFY(loaded.movedAside.startsWith(path + QStringLiteral(".corrupt-")));
        // The full size shows that the old contents were kept under the new name.
        QCOMPARE(QFile(loaded.movedAside).size(), 8192);
        // The new file works.
        store.addHeard(entry(1, now));
        store.flush().waitForFinished();
        SongJournalStore again(path);
        QCOMPARE(ids(again.open(now).result().heard), QList<qint64>{1});
    }
};

QTEST_GUILESS_MAIN(TestSongJournalStore)
#include "tst_song_journal_store.moc"
