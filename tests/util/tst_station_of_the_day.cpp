/*
 * Checks that the station of the day depends only on the catalog's content, the locale and the
 * date. pickIndex() turns date and locale into a position through a hash, and pick() applies that
 * position to a narrowed candidate list ordered by id. The pick() table computes its expected
 * position with pickIndex(), so a wrong hash shows up in the pickIndex() table, and a wrong
 * candidate list in the pick() one. Later cases cover catalog order, variety over days, an empty
 * catalog and the default date.
 */
#include "util/station_of_the_day.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

namespace {

// Builds a station with only the fields these cases need. A null `country` leaves that field at
// its default, and the text is read as UTF-8 so accented names survive.
Station station(qint64 id, const char* country, qint64 playCount = 0)
{
    Station::Fields f;
    f.id = id;
    f.name = QStringLiteral("Station %1").arg(id);
    f.playUrl = QStringLiteral("/s/%1").arg(id);
    if (country)
        f.country = QString::fromUtf8(country);
    f.playCount = playCount;
    return Station(std::move(f));
}

// A fixed date keeps the hash-derived numbers below constant.
const QDate march5(2025, 3, 5);

} // namespace

class TestStationOfTheDay : public QObject {
    Q_OBJECT

private slots:
    void pickIndex_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("expected");
        // SHA-256("2025-03-05|it") begins with the bytes that read 3337311336 little-endian.
        QTest::newRow("it, 1000") << "it" << march5 << qint64(1000) << qint64(3337311336 % 1000);
        // 7 * 476758762 is 3337311334, which leaves 2.
        QTest::newRow("it, 7") << "it" << march5 << qint64(7) << qint64(2);
        // With a count of 2^32 the modulo changes nothing, so the raw hash value shows. It exceeds
        // 2147483647, so reading the four bytes as a signed number would fail here.
        QTest::newRow("full range") << "it" << march5 << qint64(4294967296) << qint64(3337311336);
        QTest::newRow("fr-CA uses fr") << "fr-CA" << march5 << qint64(1000) << qint64(362);
        QTest::newRow("en") << "en" << march5 << qint64(1000) << qint64(724);
        // Same result as the first row, 3337311336 % 1000 = 336, because the locale is reduced
        // before it is hashed.
        QTest::newRow("pt uses it") << "pt" << march5 << qint64(1000) << qint64(336);
        QTest::newRow("next day") << "it" << QDate(2025, 3, 6) << qint64(1000) << qint64(512);
        QTest::newRow("es") << "es" << QDate(2024, 12, 31) << qint64(1000) << qint64(281);
        // Zero and negative counts give 0 instead of a division by zero, so 0 alone does not prove
        // that there is a station to pick.
        QTest::newRow("count 0") << "it" << march5 << qint64(0) << qint64(0);
        QTest::newRow("count -3") << "it" << march5 << qint64(-3) << qint64(0);
        QTest::newRow("count 1") << "en" << march5 << qint64(1) << qint64(0);
    }
    void pickIndex()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, date);
        QFETCH(qint64, count);
        QFETCH(qint64, expected);
        QCOMPARE(StationOfTheDayPicker::pickIndex(locale, date, count), expected);
    }

    void pick_data()
    {
        QTest::addColumn<QList<Station>>("stations");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QList<qint64>>("candidateIds"); // sorted; the pick is the one at pickIndex

        // The ids are out of order on purpose, and the countries mix codes with full names.
        // Station 60 has the most plays but no country, so it only counts once no preferred
        // country matches.
        const QList<Station> mixed = {station(50, "Italia"), station(10, "France", 9), station(30, "SM"),
            station(20, "Deutschland", 4), station(40, "Città del Vaticano"), station(60, nullptr, 100)};
        QTest::newRow("preferred, none played: all of them") << mixed << "it" << QList<qint64>{30, 40, 50};
        QTest::newRow("French prefers France") << mixed << "fr-CA" << QList<qint64>{10};
        // No station here belongs to a country preferred for Spanish, so the whole catalog is
        // considered, reduced to the stations with plays: 10, 20 and 60.
        QTest::newRow("no preferred country: played ones of all") << mixed << "es" << QList<qint64>{10, 20, 60};

        // Plays filter rather than rank: station 5 is Italian but unplayed, so it drops out, while
        // 3 and 9 stay equal candidates. Station 7 has the most plays but the wrong country.
        const QList<Station> played
            = {station(5, "it", 0), station(3, "Italia", 2), station(9, "ITALY", 1), station(7, "France", 50)};
        QTest::newRow("played preferred ones") << played << "it-IT" << QList<qint64>{3, 9};

        // When neither filter matches anything, every station remains a candidate, so a non-empty
        // catalog still yields a pick.
        const QList<Station> unplayed = {station(8, "Narnia"), station(2, nullptr), station(4, "Mordor")};
        QTest::newRow("nothing preferred, nothing played") << unplayed << "en" << QList<qint64>{2, 4, 8};
    }
    void pick()
    {
        QFETCH(QList<Station>, stations);
        QFETCH(QString, locale);
        QFETCH(QList<qint64>, candidateIds);
        const qint64 index = StationOfTheDayPicker::pickIndex(locale, march5, candidateIds.size());
        const auto picked = StationOfTheDayPicker::pick(stations, locale, march5);
        QVERIFY(picked);
        QCOMPARE(picked->id(), candidateIds.at(index));
    }

    void sameCatalogInAnotherOrder()
    {
        QList<Station> catalog;
        // Codes and names are mixed, so "Italia" and "it" must land in the same group.
        const char* countries[] = {"Italia", "France", "United States", "it", "España", "SM"};
        // Ids run from 3 to 600 in steps of 3, and every seventh station has plays, for example id
        // 21 with 7.
        for (int i = 1; i <= 200; ++i)
            catalog.append(station(i * 3, countries[i % 6], i % 7 == 0 ? i : 0));
        for (const char* locale : {"it", "fr", "en-GB", "es", "de"}) {
            for (int day = 1; day <= 20; ++day) {
                const QDate date(2025, 1, day);
                const auto expected = StationOfTheDayPicker::pick(catalog, QString::fromLatin1(locale), date);
                QList<Station> shuffled = catalog;
                // The order differs on each run; the pick must not, which holds only if candidates
                // are sorted by something unique such as the id.
                std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
                const auto again = StationOfTheDayPicker::pick(shuffled, QString::fromLatin1(locale), date);
                QVERIFY(expected && again);
                QCOMPARE(again->id(), expected->id());
            }
        }
    }

    void changesWithTheDay()
    {
        QList<Station> catalog;
        // No station has plays, so all 50 stay candidates each day.
        for (int i = 1; i <= 50; ++i)
            catalog.append(station(i, "Italia"));
        QSet<qint64> picks;
        for (int day = 1; day <= 28; ++day)
            picks.insert(StationOfTheDayPicker::pick(catalog, u"it", QDate(2025, 2, day))->id());
        // Different days may hit the same station, so the bound sits well below 28. Dates and
        // catalog are fixed, so the number of distinct picks does not vary between runs.
        QVERIFY(picks.size() > 10);
    }

    void emptyCatalog()
    {
        QVERIFY(!StationOfTheDayPicker::pick({}, u"it", march5));
        QVERIFY(!StationOfTheDayPicker::pick({}, u"en"));
    }

    void todayIsUtc()
    {
        QList<Station> catalog;
        for (int i = 1; i <= 30; ++i)
            catalog.append(station(i, "Italia"));
        // Read before the pick and compared with the clock again afterwards: if both readings
        // agree, the date used inside pick() was the same one.
        const QDate today = QDateTime::currentDateTimeUtc().date();
        const auto now = StationOfTheDayPicker::pick(catalog, u"it");
        // Unless the test runs across midnight UTC, the pick is the one of today's UTC date.
        if (QDateTime::currentDateTimeUtc().date() == today)
            QCOMPARE(now->id(), StationOfTheDayPicker::pick(catalog, u"it", today)->id());
    }
};

QTEST_GUILESS_MAIN(TestStationOfTheDay)
#include "tst_station_of_the_day.moc"
