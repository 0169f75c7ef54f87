/*
 * Checks how the catalog store turns preferences and seed files into a catalog, and how it names
 * and ranks stations. Tests of the cache plant text under the store's keys with put, or call save,
 * then load it through a CatalogStore built on the shared m_prefs. Several reopen the preferences
 * in between, so that the answer comes from disk and not from memory. The seed tests pass a file
 * path to the store or let it use its default seed. The ranking and id tests call static functions
 * and need no stored data.
 */
#include "services/catalog/catalog_store.h"
#include "services/prefs/sqlite_preference_store.h"
#include "support/test_profile.h"

#include <QCoroTask>
#include <QFile>
#include <QTest>

namespace {

// Builds a station with only the fields that ranking and caching tests look at. With no playUrl
// given it gets the relay form, so id 7 plays from /s/7.
Station station(qint64 id, const QString& name, qint64 playCount, const QString& playUrl = QString())
{
    Station::Fields f;
    f.id = id;
    f.name = name;
    f.playCount = playCount;
    f.playUrl = playUrl.isEmpty() ? QStringLiteral("/s/%1").arg(id) : playUrl;
    return Station(std::move(f));
}

// Keeps the order and any duplicates, so comparing two name lists checks order and count together.
QStringList names(const QList<Station>& stations)
{
    QStringList out;
    for (const Station& s : stations)
        out.append(s.name());
    return out;
}

// Encodes with the store's own encoder, so a test can plant readable stations under stationsKey
// without save, leaving popular, revision or sync time absent.
QString textOf(const QList<Station>& stations)
{
    return CatalogStore::encodeStations(stations);
}

} // namespace

class TestCatalogStore : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestProfile> m_profile;
    std::unique_ptr<SqlitePreferenceStore> m_prefs;

    // Opens the profile's preferences, or reopens them from the same file. The previous object is
    // destroyed here, so a pointer taken earlier from m_prefs.get() is dead afterwards, and a test
    // that loads again builds a new CatalogStore.
    void openPrefs()
    {
        // Without this reset the new object would be built while the old one still had the file
        // open, because assignment destroys the old one last.
        m_prefs.reset();
        m_prefs = std::make_unique<SqlitePreferenceStore>(m_profile->prefsPath());
        QCoro::waitFor(m_prefs->open());
    }
    // Waits for the write to finish, so that the load that follows in a test cannot run ahead of
    // it.
    void put(const QString& key, const QString& value) { m_prefs->setString(key, value).waitForFinished(); }

private slots:
    // Qt Test runs this before each test function and each data row, so no row sees the keys
    // another one stored.
    void init()
    {
        m_profile = std::make_unique<TestProfile>();
        openPrefs();
    }
    void cleanup()
    {
        // The preferences go before the profile, since they work on a file whose path the profile
        // supplied.
        m_prefs.reset();
        m_profile.reset();
    }

    void stableId_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("abc") << "abc" << qint64(88168267);
        QTest::newRow("empty name: the offset basis") << "" << qint64(-3750763034362895579LL);
        // An empty name feeds nothing into the hash, so the 64-bit starting value comes back
        // unreduced and, read as signed, is negative. Named stations get a positive 31-bit id
        // instead.
        QTest::newRow("not trimmed") << "Radio Italia" << qint64(2122266498);
        // Two UTF-16 units here, but six bytes in UTF-8: hashing the encoded bytes would be a
        // different computation.
        QTest::newRow("UTF-16 code units") << QString::fromUtf8("日本") << qint64(469509252);
    }
    void stableId()
    {
        QFETCH(QString, name);
        QFETCH(qint64, expected);
        QCOMPARE(CatalogStore::stableId(name), expected);
        if (!name.isEmpty()) {
            QVERIFY(expected >= 1 && expected <= 2147483647);
            // A trailing space must change the id. Trimming inside stableId would give both
            // spellings the same one.
            QVERIFY(CatalogStore::stableId(name + QLatin1Char(' ')) != expected);
        }
    }

    void derivePopular()
    {
        // C leads by its count of 5. The other two tie at 0, and a comes before B only because
        // case is ignored: by raw code units B (66) would precede a (97).
        QList<Station> small = {
            station(1, QStringLiteral("B"), 0), station(2, QStringLiteral("a"), 0), station(3, QStringLiteral("C"), 5)};
        QCOMPARE(names(CatalogStore::derivePopular(small)),
            QStringList({QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("B")}));
        QVERIFY(CatalogStore::derivePopular({}).isEmpty());

        QList<Station> many;
        // Counts run 0 to 9 three times, so the 15 kept are the counts 9 down to 5, three of each.
        // Last letters run backwards from z: the three with count 9 are i = 9, 19 and 29, ending
        // in q, g and w, and must come out as g, q, w.
        for (int i = 0; i < 30; ++i)
            many.append(station(100 + i, QStringLiteral("Station %1").arg(char('z' - i % 26)), i % 10));
        const QList<Station> popular = CatalogStore::derivePopular(many);
        QCOMPARE(popular.size(), 15);
        for (qsizetype i = 1; i < popular.size(); ++i) {
            const Station& a = popular.at(i - 1);
            const Station& b = popular.at(i);
            QVERIFY(a.playCount() > b.playCount()
                || (a.playCount() == b.playCount() && a.name().toLower() <= b.name().toLower()));
        }
        QCOMPARE(popular.first().playCount(), 9);
        // Every station left out has a lower count than the last one in, or the same count and a later name.
        const Station& last = popular.last();
        for (const Station& s : many) {
            if (popular.contains(s))
                continue;
            QVERIFY(s.playCount() < last.playCount()
                || (s.playCount() == last.playCount() && s.name().toLower() >= last.name().toLower()));
        }
        // Ties by lower-cased name in UTF-16 order.
        QList<Station> ties = {station(1, QStringLiteral("beta"), 1), station(2, QStringLiteral("Alpha"), 1),
            station(3, QString::fromUtf8("Ärger"), 1), station(4, QStringLiteral("zeta"), 1)};
        // Lower-cased Ä is code unit 228, above z at 122, so it comes last. A locale-aware
        // comparison would commonly place it beside Alpha and fail here.
        QCOMPARE(names(CatalogStore::derivePopular(ties)),
            QStringList(
                {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta"), QString::fromUtf8("Ärger")}));
    }

    void loadCachedAbsent_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("stored");
        QTest::newRow("missing") << false << QString();
        // A null and an empty QString compare equal, so the later comparisons hold whichever of
        // the two is read back.
        QTest::newRow("empty text") << true << QString();
        QTest::newRow("empty array") << true << QStringLiteral("[]");
        QTest::newRow("not JSON") << true << QStringLiteral("{{ not json");
        QTest::newRow("not an array") << true << QStringLiteral("{\"id\":1}");
        // One unreadable element makes the whole cache absent; the load does not return the
        // remaining stations as a shorter list.
        QTest::newRow("element not an object") << true << QStringLiteral("[{\"id\":1},\"x\"]");
        QTest::newRow("station with a wrong type") << true << QStringLiteral("[{\"id\":1},{\"id\":2,\"name\":7}]");
    }
    void loadCachedAbsent()
    {
        QFETCH(bool, present);
        QFETCH(QString, stored);
        if (present)
            put(CatalogStore::stationsKey, stored);
        // A revision stands beside the missing or unreadable stations, to show that a failed load
        // leaves it alone too.
        put(CatalogStore::revisionKey, QStringLiteral("r1"));
        CatalogStore store(m_prefs.get());
        QVERIFY(!QCoro::waitFor(store.loadCached()).has_value());
        // Nothing is deleted, in memory or on disk.
        QCOMPARE(m_prefs->getString(CatalogStore::stationsKey).has_value(), present);
        if (present)
            QCOMPARE(*m_prefs->getString(CatalogStore::stationsKey), stored);
        // The checks above could be answered from memory; after reopening, the same values have to
        // come from the file.
        openPrefs();
        if (present)
            QCOMPARE(*m_prefs->getString(CatalogStore::stationsKey), stored);
        QCOMPARE(*m_prefs->getString(CatalogStore::revisionKey), QStringLiteral("r1"));
    }

    void unreadablePopularMakesTheCacheAbsent()
    {
        put(CatalogStore::stationsKey, textOf({station(1, QStringLiteral("A"), 0)}));
        // Valid JSON, but the elements are numbers and not station objects. Popular text that is
        // present yet unreadable fails the load even though the stations are good, while a missing
        // popular key is simply derived.
        put(CatalogStore::popularKey, QStringLiteral("[1,2]"));
        CatalogStore store(m_prefs.get());
        QVERIFY(!QCoro::waitFor(store.loadCached()).has_value());
        QCOMPARE(*m_prefs->getString(CatalogStore::popularKey), QStringLiteral("[1,2]"));
    }

    void missingPopularIsDerived()
    {
        QList<Station> stations;
        // Counts cycle through 1, 2, 3, 0, five stations each, so 15 popular ones are exactly
        // those with a count above 0. Padding to two digits makes S02 sort before S10.
        for (int i = 1; i <= 20; ++i)
            stations.append(station(i, QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), i % 4));
        put(CatalogStore::stationsKey, textOf(stations));
        CatalogStore store(m_prefs.get());
        const auto catalog = QCoro::waitFor(store.loadCached());
        QVERIFY(catalog);
        QCOMPARE(catalog->stations.size(), 20);
        QCOMPARE(names(catalog->popular), names(CatalogStore::derivePopular(catalog->stations)));
        QCOMPARE(catalog->popular.size(), 15);
        // Only stations were stored: a missing revision or sync time is reported as absent and
        // does not fail the load.
        QVERIFY(!catalog->revision);
        QVERIFY(!catalog->syncedAt);
    }

    void saveThenLoad()
    {
        QList<Station> stations;
        for (int i = 0; i < 300; ++i) {
            Station::Fields f;
            // Ids fall from 1000 to 701, so a load that sorted by id would break the
            // index-by-index comparison below.
            f.id = 1000 - i;
            // Cyrillic, an umlaut and double quotes make the name depend on both text encoding and
            // JSON escaping.
            f.name = QString::fromUtf8("Радио %1 \"ü\"").arg(i);
            // Odd stations carry a direct address and even ones the relay path. Both must read
            // back as the relay path, so the station at i = 1 returns as /s/999.
            f.playUrl
                = i % 2 ? QStringLiteral("https://origin.example/live/%1").arg(i) : QStringLiteral("/s/%1").arg(f.id);
            f.genre = QStringLiteral("Pop, Rock");
            f.country = QStringLiteral("Deutschland");
            f.playCount = i * 7 % 13;
            f.createdAt = Timestamp::fromMicrosSinceEpoch(1709642096789012 + i);
            f.hasVideo = i % 5 == 0;
            if (f.hasVideo)
                f.videoPlayUrl = QStringLiteral("/v/%1").arg(f.id);
            stations.append(Station(std::move(f)));
        }
        // Two stations in a chosen order, where deriving would give 15: the load must return the
        // saved list and not compute its own.
        const QList<Station> popular = {stations.at(3), stations.at(1)};
        const Timestamp syncedAt = Timestamp::fromMicrosSinceEpoch(1735689600123456);

        CatalogStore store(m_prefs.get());
        const Status saved = QCoro::waitFor(store.save(stations, popular, QStringLiteral("paged:300:17"), syncedAt));
        QVERIFY2(saved.ok(), qPrintable(saved.error()));
        // The time is stored as UTC text with all six decimals; cutting it to milliseconds would
        // lose the 456 at the end.
        QCOMPARE(*m_prefs->getString(CatalogStore::syncedAtKey), QStringLiteral("2025-01-01T00:00:00.123456Z"));

        // A fresh store on the same file: what was saved is on disk.
        openPrefs();
        CatalogStore reopened(m_prefs.get());
        const auto catalog = QCoro::waitFor(reopened.loadCached());
        QVERIFY(catalog);
        QCOMPARE(catalog->stations.size(), stations.size());
        for (qsizetype i = 0; i < stations.size(); ++i) {
            const Station& a = stations.at(i);
            const Station& b = catalog->stations.at(i);
            QCOMPARE(b.id(), a.id());
            QCOMPARE(b.name(), a.name());
            QCOMPARE(b.createdAt(), a.createdAt());
            QCOMPARE(b.hasVideo(), a.hasVideo());
            // Cached stations play through the relay path.
            QCOMPARE(b.playUrl(), QStringLiteral("/s/%1").arg(a.id()));
        }
        QCOMPARE(names(catalog->popular), names(popular));
        QCOMPARE(*catalog->revision, QStringLiteral("paged:300:17"));
        QCOMPARE(catalog->syncedAt->microsSinceEpoch(), syncedAt.microsSinceEpoch());
        QVERIFY(catalog->isNotEmpty());
    }

    // A long cache is read in pieces on several threads: names that look like a place to cut, and a
    // fault far into the text, read as they do in one piece.
    void longCacheReadsAsOne_data()
    {
        QTest::addColumn<QString>("nameEnd");
        QTest::addColumn<QString>("lastElement");
        QTest::addColumn<bool>("readable");
        QTest::newRow("plain") << QString() << QString() << true;
        // The end of each name looks like the boundary between two objects but lies inside a
        // string, so splitting there would break the JSON.
        QTest::newRow("names ending like a cut") << QStringLiteral("},{") << QString() << true;
        QTest::newRow("a wrong type at the end") << QString() << QStringLiteral("{\"id\":999999,\"name\":7}") << false;
        // The comma before the closing brace is not valid JSON, and it sits in the last element,
        // so a reader that accepted the good pieces before it would wrongly succeed.
        QTest::newRow("a syntax fault at the end")
            << QString() << QStringLiteral("{\"id\":999999,\"name\":\"x\",}") << false;
    }
    void longCacheReadsAsOne()
    {
        QFETCH(QString, nameEnd);
        QFETCH(QString, lastElement);
        QFETCH(bool, readable);
        QList<Station> stations;
        for (int i = 1; i <= 12000; ++i)
            stations.append(station(i, QStringLiteral("Radio numero %1 della lista").arg(i) + nameEnd, i % 97));
        QString text = textOf(stations);
        // Guards the premise of the test: a leaner encoding would fail here and not quietly turn
        // this into a test of a short text.
        QVERIFY(text.size() > 2 * 1024 * 1024);
        // Inserts just before the closing bracket. The leading comma is right because the array
        // already holds 12000 stations.
        if (!lastElement.isEmpty())
            text.insert(text.size() - 1, QLatin1Char(',') + lastElement);
        put(CatalogStore::stationsKey, text);
        openPrefs();
        CatalogStore store(m_prefs.get());
        const auto catalog = QCoro::waitFor(store.loadCached());
        QCOMPARE(catalog.has_value(), readable);
        if (!readable)
            return;
        QCOMPARE(catalog->stations.size(), stations.size());
        // Comparing by index shows that pieces read on different threads are joined in text order,
        // with none lost or repeated.
        for (qsizetype i = 0; i < stations.size(); ++i) {
            QCOMPARE(catalog->stations.at(i).id(), stations.at(i).id());
            QCOMPARE(catalog->stations.at(i).name(), stations.at(i).name());
        }
    }

    void seedLoads()
    {
        CatalogStore store(m_prefs.get());
        const auto seed = QCoro::waitFor(store.loadSeedFallback());
        QVERIFY2(seed.ok(), qPrintable(seed.error()));
        QVERIFY(seed->stations.size() > 600);
        QVERIFY(!seed->revision);
        QVERIFY(!seed->syncedAt);
        QCOMPARE(seed->popular.size(), 15);
        QSet<qint64> ids;
        for (qsizetype i = 0; i < seed->stations.size(); ++i) {
            const Station& s = seed->stations.at(i);
            QVERIFY(!s.name().isEmpty());
            QCOMPARE(s.id(), CatalogStore::stableId(s.name()));
            // Rules out the negative id that an empty name would get.
            QVERIFY(s.id() >= 1);
            ids.insert(s.id());
            QVERIFY2(
                s.playUrl().startsWith(QStringLiteral("http://")) || s.playUrl().startsWith(QStringLiteral("https://")),
                qPrintable(s.playUrl()));
            QVERIFY(s.createdAt());
            // Neighbours may be equal once lower-cased, hence less-or-equal.
            if (i > 0)
                QVERIFY(seed->stations.at(i - 1).name().toLower() <= s.name().toLower());
        }
        // The set drops duplicates, so equal sizes mean that no two seed names hash to the same
        // id.
        QCOMPARE(ids.size(), seed->stations.size());

        // Countries read as their display names: "Mexico" was written as "MX".
        QSet<QString> countries;
        for (const Station& s : seed->stations)
            countries.insert(s.country().value_or(QString()));
        QVERIFY(countries.contains(QString::fromUtf8("México")));
        QVERIFY(countries.contains(QStringLiteral("Italia")));
        QVERIFY(countries.contains(QStringLiteral("United States")));
        QVERIFY(!countries.contains(QStringLiteral("USA")));
        QVERIFY(!countries.contains(QStringLiteral("MX")));
        // Some seed streams are HLS playlists.
        QVERIFY(std::any_of(seed->stations.cbegin(), seed->stations.cend(), [](const Station& s) { return s.hls(); }));
    }

    void seedIds()
    {
        const QString path = m_profile->path(QStringLiteral("seed.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Six entries: a repeated name, a null id, an id of 0, a given id and an entry with no
        // name. They are written out of order, so the list below also shows the sort by
        // lower-cased name.
        file.write("[{\"name\":\"abc\",\"playUrl\":\"https://a.example/1\"},{\"name\":\"abc\",\"playUrl\":\"https://"
                   "a.example/2\"},{\"id\":null,\"name\":\"Zed\",\"playUrl\":\"https://z.example/"
                   "live\"},{\"id\":0,\"name\":\"Null\",\"playUrl\":\"https://n.example/"
                   "live\"},{\"id\":77,\"name\":\"Given\",\"playUrl\":\"https://g.example/"
                   "live\"},{\"playUrl\":\"https://nameless.example/live\"}]");
        // Closing flushes QFile's buffer; the store opens the path itself and could otherwise read
        // an incomplete file.
        file.close();
        CatalogStore store(m_prefs.get(), path);
        const auto seed = QCoro::waitFor(store.loadSeedFallback());
        QVERIFY2(seed.ok(), qPrintable(seed.error()));
        QCOMPARE(names(seed->stations),
            QStringList({QString(), QStringLiteral("abc"), QStringLiteral("abc"), QStringLiteral("Given"),
                QStringLiteral("Null"), QStringLiteral("Zed")}));
        const auto& st = seed->stations;
        // A missing name counts as an empty one: it sorts first and takes the id of the empty
        // string.
        QCOMPARE(st.at(0).id(), -3750763034362895579LL);
        QCOMPARE(st.at(0).playUrl(), QStringLiteral("https://nameless.example/live"));
        QCOMPARE(st.at(1).id(), 88168267);
        // Equal names give equal ids, and both entries stay; the loader neither merges nor
        // renumbers them.
        QCOMPARE(st.at(2).id(), 88168267);
        QCOMPARE(st.at(1).playUrl(), QStringLiteral("https://a.example/1")); // not masked
        QCOMPARE(st.at(3).id(), 77);
        QCOMPARE(st.at(3).playUrl(), QStringLiteral("https://g.example/live"));
        // A given 0 is kept as an id, whereas the null id of Zed is replaced by the hash of its
        // name.
        QCOMPARE(st.at(4).id(), 0);
        QCOMPARE(st.at(5).id(), CatalogStore::stableId(u"Zed"));
    }

    void seedFailures()
    {
        // A seed file that does not exist must give an error, not an empty catalog.
        CatalogStore missing(m_prefs.get(), m_profile->path(QStringLiteral("nothing.json")));
        QVERIFY(!QCoro::waitFor(missing.loadSeedFallback()).ok());

        const QString path = m_profile->path(QStringLiteral("bad.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The array is cut off after its first element. That element alone must not be returned as
        // a catalog, and the error must carry a text.
        file.write("[{\"name\":\"x\"},");
        file.close();
        CatalogStore bad(m_prefs.get(), path);
        const auto result = QCoro::waitFor(bad.loadSeedFallback());
        QVERIFY(!result.ok());
        QVERIFY(!result.error().isEmpty());
    }
};

// Supplies an application object without a GUI, whose event loop the waiting calls can use. The
// include below is needed because a Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCatalogStore)
#include "tst_catalog_store.moc"
