/*
 * Checks how listening stamps are built, updated, stored as JSON and summed up into a passport,
 * and how a passport sent by the service is read. Stamps made by the helpers go through
 * fromLocalStamps together with a fixed moment, so ranks, monthly discoveries and share text do
 * not depend on the day of the run. The JSON tests pin which wrong kinds are tolerated with a
 * default and which reject the whole value. The table-driven slots get their rows from their _data
 * partners, and those that may expect failure stop before touching the value.
 */
#include "models/listener/radio_passport.h"

#include <QJsonDocument>
#include <QtTest>

// The passport's stamps, the passport made from them on this computer, and the service's passport.
class TestPassport : public QObject {
    Q_OBJECT
private slots:
    void ranksAndCounts_data();
    void ranksAndCounts();
    void hoursText_data();
    void hoursText();
    void discoveriesAndShareText();
    void topListsAndRecentStamps();
    void stampPlays();
    void stampJson_data();
    void stampJson();
    void storedList_data();
    void storedList();
    void serverPassport_data();
    void serverPassport();
};

namespace {

const QString address = QStringLiteral("https://vellora.example/passaporto");

// The result is dereferenced at once, so the text must be a valid ISO 8601 instant.
Timestamp at(const QString& iso)
{
    return *Timestamp::parseIso8601(iso);
}

// Country and genre are set even when empty, whereas logoUrl is left unset; storedList() relies on
// that difference in the JSON it expects.
PassportStamp stamp(qint64 id, const QString& country, const QString& genre, qint64 seconds = 0,
    std::optional<Timestamp> first = std::nullopt, std::optional<Timestamp> last = std::nullopt)
{
    PassportStamp::Fields f;
    f.stationId = id;
    f.name = QStringLiteral("Radio ") + QString::number(id);
    f.country = country;
    f.genre = genre;
    f.seconds = seconds;
    f.firstPlayedAt = first;
    f.lastPlayedAt = last;
    return PassportStamp(std::move(f));
}

// One stamp per country, in countries "C0".."C<n-1>", each with its own genre "G<i>" when `genres`.
QList<PassportStamp> stampsIn(int countries, int genres, qint64 secondsEach)
{
    QList<PassportStamp> stamps;
    // The longer of the two counts decides the number of stamps, and those beyond the countries
    // fall back to C0. For example stampsIn(2, 20, 3600) gives 20 stamps: one in C1, nineteen in
    // C0, with genres G00 to G19.
    for (int i = 0; i < std::max(countries, genres); ++i) {
        stamps.append(stamp(i + 1, i < countries ? QStringLiteral("C%1").arg(i) : QStringLiteral("C0"),
            i < genres ? QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')) : QString(), secondsEach));
    }
    return stamps;
}

// A local time in mid-December: stamps first played in December count as this month's discoveries.
const QDateTime now(QDate(2026, 12, 14), QTime(18, 0));

JsonMap mapOf(const QByteArray& json)
{
    return JsonMap::fromJsonObject(QJsonDocument::fromJson(json).object());
}

// The fallback text cannot be mistaken for a real value such as "0", so a missing highlight shows
// up as a mismatch.
QString highlightValue(const RadioPassport& passport, const QString& key)
{
    for (const PassportHighlight& h : passport.highlights()) {
        if (h.key() == key)
            return h.value();
    }
    return QStringLiteral("(none)");
}

} // namespace

void TestPassport::ranksAndCounts_data()
{
    QTest::addColumn<QList<PassportStamp>>("stamps");
    QTest::addColumn<QString>("rank");
    QTest::addColumn<qint64>("countries");
    QTest::addColumn<qint64>("genres");

    QTest::newRow("empty") << QList<PassportStamp>() << "Passaporto vuoto" << qint64(0) << qint64(0);
    // The country is trimmed before it is counted, and the genre text splits at both the slash and
    // the semicolon, giving Pop, Dance and Rock.
    QTest::newRow("one stamp, three genres, a padded country")
        << QList<PassportStamp>{stamp(1, QStringLiteral(" Italia "), QStringLiteral("Pop / Dance;Rock"))}
        << "Principiante" << qint64(1) << qint64(3);
    QTest::newRow("three countries") << stampsIn(3, 0, 0) << "Viaggiatore" << qint64(3) << qint64(0);
    // Thirty stamps of 60 seconds make only half an hour, so this rank is reached through
    // countries without many hours.
    QTest::newRow("thirty countries, few hours")
        << stampsIn(30, 0, 60) << "Leggenda radiofonica" << qint64(30) << qint64(0);
    // 20 stamps of one hour each: 20 genres and exactly 20 hours.
    QTest::newRow("20 genres, 20 hours") << stampsIn(2, 20, 3600) << "Ambasciatore" << qint64(2) << qint64(20);
    // 20 times 3582 seconds is 71640, or 19.9 hours. Falling just short of 20 hours lowers the
    // rank although the genres are unchanged.
    QTest::newRow("20 genres, 19.9 hours") << stampsIn(2, 20, 3582) << "Esploratore" << qint64(2) << qint64(20);
    // Names are compared with their case, so Italia and italia are two countries. The bar also
    // separates genres, and the empty pieces after "pop" are not counted.
    QTest::newRow("case makes two genres")
        << QList<PassportStamp>{stamp(1, QStringLiteral("Italia"), QStringLiteral("Pop")),
               stamp(2, QStringLiteral("italia"), QStringLiteral("pop | |"))}
        << "Principiante" << qint64(2) << qint64(2);
}

void TestPassport::ranksAndCounts()
{
    QFETCH(QList<PassportStamp>, stamps);
    QFETCH(QString, rank);
    QFETCH(qint64, countries);
    QFETCH(qint64, genres);
    const RadioPassport passport = RadioPassport::fromLocalStamps(stamps, QStringLiteral("Ada"), now, address);
    QCOMPARE(passport.rankTitle(), rank);
    QVERIFY(!passport.rankBlurb().isEmpty());
    QCOMPARE(passport.stamps(), qint64(stamps.size()));
    QCOMPARE(passport.countries(), countries);
    QCOMPARE(passport.genres(), genres);
    // The highlight is made as text, so it is compared with the printed count to keep the two in
    // step.
    QCOMPARE(highlightValue(passport, QStringLiteral("genres")), QString::number(genres));
    // A passport made from local stamps is not shared: it has no share link of its own, even
    // though an address was passed in for the share text.
    QVERIFY(!passport.shareEnabled());
    QCOMPARE(passport.shareUrl(), std::nullopt);
}

// Below ten the hours keep one decimal; from ten on they are whole. The 10.5 row fixes the
// direction of rounding, since rounding halves to the even number would give 10.
void TestPassport::hoursText_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0.0 << "0.0";
    QTest::newRow("five and a half") << 5.5 << "5.5";
    QTest::newRow("just under ten") << 9.94 << "9.9";
    QTest::newRow("ten point four") << 10.4 << "10";
    QTest::newRow("ten and a half rounds up") << 10.5 << "11";
}

void TestPassport::hoursText()
{
    QFETCH(double, hours);
    QFETCH(QString, text);
    QCOMPARE(RadioPassport::hoursText(hours), text);
}

void TestPassport::discoveriesAndShareText()
{
    // These instants are built from local dates because the month is judged in local time. A UTC
    // text near midnight could fall in another month, depending on the machine's time zone.
    const auto local
        = [](const QDate& date, const QTime& time) { return *Timestamp::fromDateTime(QDateTime(date, time)); };
    // The two first plays lie one minute apart on either side of the start of December, so only
    // the second is a discovery for the fixed moment.
    const QList<PassportStamp> stamps{
        stamp(1, QStringLiteral("Italia"), QStringLiteral("Jazz"), 3600, local(QDate(2026, 11, 30), QTime(23, 59))),
        stamp(2, QStringLiteral("Francia"), QStringLiteral("Pop"), 5400, local(QDate(2026, 12, 1), QTime(0, 0))),
    };
    RadioPassport passport = RadioPassport::fromLocalStamps(stamps, QStringLiteral("Ada"), now, address);
    QCOMPARE(highlightValue(passport, QStringLiteral("discoveries")), QStringLiteral("1"));
    // 3600 and 5400 seconds add up to 9000, which is 2.5 hours.
    QCOMPARE(highlightValue(passport, QStringLiteral("hours")), QStringLiteral("2.5"));
    QCOMPARE(passport.shareText(),
        QStringLiteral("Ada · Passaporto radiofonico Vellora\nPrincipiante: 2 francobolli · 2 paesi · 2 generi · 1 "
                       "scoperte questo mese\nhttps://vellora.example/passaporto"));

    // A month later nothing is a discovery, and the share text says nothing of them.
    passport = RadioPassport::fromLocalStamps(stamps, QStringLiteral("Ada"), now.addMonths(1), address);
    // Adding a month moves to January 2027, so the year changes too. The highlight stays with the
    // value 0, while the share text drops its part about discoveries.
    QCOMPARE(highlightValue(passport, QStringLiteral("discoveries")), QStringLiteral("0"));
    QCOMPARE(passport.shareText(),
        QStringLiteral("Ada · Passaporto radiofonico Vellora\nPrincipiante: 2 francobolli · 2 paesi · 2 generi\n"
                       "https://vellora.example/passaporto"));
    QStringList keys;
    for (const PassportHighlight& h : passport.highlights())
        keys.append(h.key());
    // The order of the highlights is part of what is checked, not just their presence.
    QCOMPARE(keys, (QStringList{"stamps", "countries", "genres", "discoveries", "hours"}));
}

void TestPassport::topListsAndRecentStamps()
{
    QList<PassportStamp> stamps;
    // Countries: B three times, A and C twice, D to F once; the last-played order runs backwards.
    const QStringList countries{"B", "A", "C", "B", "A", "C", "B", "D", "E", "F", "G", "H", "I", "J"};
    // Counted in microseconds, so each step of 1000000 in the loop puts a stamp one second
    // earlier: station 1 was played last at the start of February, station 14 thirteen seconds
    // before.
    const qint64 february = at(QStringLiteral("2026-02-01T00:00:00Z")).microsSinceEpoch();
    for (int i = 0; i < countries.size(); ++i) {
        stamps.append(stamp(i + 1, countries.at(i), QStringLiteral("Rock, Pop"), 0,
            at(QStringLiteral("2026-01-01T00:00:00Z")), Timestamp::fromMicrosSinceEpoch(february - i * 1000000LL)));
    }
    // One never played since: it sorts by its first play.
    stamps.append(stamp(99, QString(), QString(), 0, at(QStringLiteral("2026-03-01T00:00:00Z"))));
    const RadioPassport passport = RadioPassport::fromLocalStamps(stamps, QStringLiteral("Ada"), now, address);
    // Ten countries are cut to five. A and C tie at two and the rest at one, and the stamp with no
    // country adds no entry.
    QCOMPARE(passport.topCountries(), (QStringList{"B", "A", "C", "D", "E"}));
    // Both genres occur 14 times, and Pop leads although each stamp names Rock first, so the tie
    // is not settled by order of appearance.
    QCOMPARE(passport.topGenres(), (QStringList{"Pop", "Rock"}));
    // There are 15 stamps, and the list stops at 12.
    QCOMPARE(passport.recentStamps().size(), 12);
    // Station 99 has no last play, but its first play in March is later than the February plays of
    // the others. It takes the first place and shifts stations 1 to 11 to positions 1 to 11.
    QCOMPARE(passport.recentStamps().at(0).stationId(), 99);
    QCOMPARE(passport.recentStamps().at(1).stationId(), 1);
    QCOMPARE(passport.recentStamps().at(11).stationId(), 11);
}

void TestPassport::stampPlays()
{
    Station::Fields s;
    s.id = 7;
    s.name = QStringLiteral("Nuovo nome");
    s.logoUrl = QStringLiteral("https://logo.example/7.png");
    s.country = QStringLiteral("Italia");
    s.genre = QStringLiteral("Jazz");
    const Station station(std::move(s));
    const Timestamp monday = at(QStringLiteral("2026-12-07T09:00:00Z"));
    const Timestamp tuesday = at(QStringLiteral("2026-12-08T21:00:00Z"));

    const PassportStamp first = PassportStamp::firstPlay(station, 900, monday);
    // A single play counts for at most 600 seconds, so the 900 passed in are cut. The first play
    // also sets both instants to the same moment.
    QCOMPARE(first.seconds(), 600);
    QCOMPARE(first.firstPlayedAt(), monday);
    QCOMPARE(first.lastPlayedAt(), monday);

    // This stamp sits just below the total limit and has no logo, so one replay can show the cap
    // and the logo being filled in.
    PassportStamp::Fields old;
    old.stationId = 7;
    old.name = QStringLiteral("Nome di allora");
    old.firstPlayedAt = monday;
    old.seconds = 863990;
    // The fields are copied, not moved, because the last check builds another stamp from them.
    const PassportStamp replayed = PassportStamp(old).played(station, 60, tuesday);
    // 863990 plus 60 would pass the limit, so the total stops at maxSeconds.
    QCOMPARE(replayed.seconds(), PassportStamp::maxSeconds);
    QCOMPARE(replayed.firstPlayedAt(), monday);
    QCOMPARE(replayed.lastPlayedAt(), tuesday);
    // The stamp keeps the name it was first given, although the station now has another, while the
    // logo it lacked is taken from the station.
    QCOMPARE(replayed.name(), QStringLiteral("Nome di allora"));
    QCOMPARE(replayed.logoUrl(), QStringLiteral("https://logo.example/7.png"));
    // A negative duration adds nothing and takes nothing away from the total.
    QCOMPARE(PassportStamp(old).played(station, -5, tuesday).seconds(), 863990);
}

void TestPassport::stampJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("stationId");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("name");

    QTest::newRow("as written") << QByteArray("{\"stationId\":3,\"name\":\"Tre\",\"seconds\":60}") << true << qint64(3)
                                << qint64(60) << "Tre";
    // Integers may arrive as text or with a fraction: "4" reads as 4, and 12.9 is cut to 12.
    QTest::newRow("capitalised keys") << QByteArray("{\"StationId\":\"4\",\"Name\":\"Quattro\",\"Seconds\":12.9}")
                                      << true << qint64(4) << qint64(12) << "Quattro";
    QTest::newRow("lower case wins, null falls back")
        << QByteArray("{\"stationId\":5,\"StationId\":6,\"name\":null,\"Name\":\"Cinque\"}") << true << qint64(5)
        << qint64(0) << "Cinque";
    // Integers are lenient: text that is no number, or a boolean, gives 0 and the stamp still
    // reads.
    QTest::newRow("unreadable integers give 0")
        << QByteArray("{\"stationId\":\"x\",\"seconds\":true}") << true << qint64(0) << qint64(0) << "";
    // The largest 64-bit integer is brought down to maxSeconds on reading, so the limit holds for
    // stored stamps as well as for plays.
    QTest::newRow("seconds past the limit are the limit")
        << QByteArray("{\"stationId\":3,\"seconds\":9223372036854775807}") << true << qint64(3)
        << PassportStamp::maxSeconds << "";
    QTest::newRow("negative seconds are none")
        << QByteArray("{\"stationId\":3,\"seconds\":-50}") << true << qint64(3) << qint64(0) << "";
    // Text fields are strict, unlike the integers: a number under country rejects the whole stamp.
    QTest::newRow("a text key holding a number")
        << QByteArray("{\"stationId\":3,\"country\":7}") << false << qint64(0) << qint64(0) << "";
}

void TestPassport::stampJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(qint64, stationId);
    QFETCH(qint64, seconds);
    QFETCH(QString, name);
    const Result<PassportStamp> read = PassportStamp::fromJson(mapOf(json));
    QCOMPARE(bool(read), ok);
    if (!ok)
        return;
    QCOMPARE(read.value().stationId(), stationId);
    QCOMPARE(read.value().seconds(), seconds);
    // The name is optional, so a missing one is compared as empty text here.
    QCOMPARE(read.value().name().value_or(QString()), name);
}

void TestPassport::storedList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<qint64>>("ids");
    // Empty text is not an error; it reads as a list with no stamps.
    QTest::newRow("nothing stored") << "" << true << QList<qint64>{};
    // The 3 is no object and is skipped, while ids 0 and -1 are dropped after reading, which
    // leaves 2 and 9.
    QTest::newRow("other elements skipped, stations without an id dropped")
        << "[{\"stationId\":2},3,{\"stationId\":0},{\"stationId\":-1},{\"stationId\":9}]" << true
        << QList<qint64>{2, 9};
    QTest::newRow("not a list") << "{\"stationId\":2}" << false << QList<qint64>{};
    QTest::newRow("damaged") << "[{\"stationId\":2" << false << QList<qint64>{};
    // An object that cannot be read as a stamp fails the whole list, unlike an element that is no
    // object at all.
    QTest::newRow("one unreadable stamp")
        << "[{\"stationId\":2},{\"stationId\":3,\"name\":[]}]" << false << QList<qint64>{};
}

void TestPassport::storedList()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QList<qint64>, ids);
    const Result<QList<PassportStamp>> read = PassportStamp::listFromJsonText(text);
    QCOMPARE(bool(read), ok);
    if (!ok)
        return;
    QList<qint64> got;
    for (const PassportStamp& s : read.value())
        got.append(s.stationId());
    // The order of the stored list must be kept, as the lists are compared element by element.
    QCOMPARE(got, ids);

    // What is written reads back the same, instants in UTC and absent values left out.
    const PassportStamp written
        = stamp(4, QStringLiteral("Italia"), QString(), 30, at(QStringLiteral("2026-12-07T09:00:00.000001Z")));
    const QString json = PassportStamp::listToJsonText({written});
    // The exact text fixes the key order and the microseconds. The empty genre is written because
    // it was set, while logoUrl and lastPlayedAt are absent and leave no key.
    QCOMPARE(json,
        QStringLiteral("[{\"stationId\":4,\"name\":\"Radio 4\",\"country\":\"Italia\",\"genre\":\"\","
                       "\"firstPlayedAt\":\"2026-12-07T09:00:00.000001Z\",\"seconds\":30}]"));
    QCOMPARE(PassportStamp::listFromJsonText(json).value().first().firstPlayedAt(), written.firstPlayedAt());
}

// Rows that should succeed all meet the same default checks in serverPassport(), so they must not
// set displayName, a rank or shareEnabled.
void TestPassport::serverPassport_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty") << QByteArray("{}") << true;
    // These keys do not make the answer unreadable, even where the kind looks odd, such as text
    // for a count or a number for an instant.
    QTest::newRow("accepted keys") << QByteArray("{\"cities\":[1],\"discoveriesThisMonth\":\"x\",\"listenHours\":2.5,"
                                                 "\"firstStampAt\":4,\"shareSlug\":\"ab\",\"isGuest\":true}")
                                   << true;
    // Hours must be a number, although the stamps count further down is accepted as text.
    QTest::newRow("hours as text") << QByteArray("{\"listenHours\":\"2\"}") << false;
    QTest::newRow("slug as number") << QByteArray("{\"shareSlug\":2}") << false;
    QTest::newRow("name as number") << QByteArray("{\"displayName\":2}") << false;
    QTest::newRow("top countries not a list") << QByteArray("{\"topCountries\":\"Italia\"}") << false;
    // A wrong kind inside one highlight rejects the whole passport, not just that highlight.
    QTest::newRow("a highlight with a numeric label") << QByteArray("{\"highlights\":[{\"label\":1}]}") << false;
}

void TestPassport::serverPassport()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    const Result<RadioPassport> read = RadioPassport::fromJson(mapOf(json));
    QCOMPARE(bool(read), ok);
    if (!ok)
        return;
    QCOMPARE(read.value().displayName(), QStringLiteral("Ascoltatore"));
    QCOMPARE(read.value().rankTitle(), QString());
    QVERIFY(!read.value().shareEnabled());

    // One fuller answer mixes good entries with wrong kinds, to show what is converted, what is
    // skipped and what gets a default.
    const Result<RadioPassport> full = RadioPassport::fromJson(
        mapOf("{\"displayName\":\"Ada\",\"stamps\":\"3\",\"topCountries\":[\"Italia\",7],\"shareEnabled\":\"true\","
              "\"shareUrl\":\"https://x/p/1\",\"highlights\":[{\"key\":\"stamps\",\"label\":\"F\",\"value\":3},"
              "{\"key\":\"hours\",\"value\":2.5,\"hint\":\"h\"},5],\"recentStamps\":[{\"StationId\":8},\"x\"]}"));
    QVERIFY(full);
    const RadioPassport& p = full.value();
    QCOMPARE(p.stamps(), 3);
    // A number in the list of countries is turned into text instead of being skipped.
    QCOMPARE(p.topCountries(), (QStringList{"Italia", "7"}));
    QVERIFY(!p.shareEnabled()); // only the literal true
    // The link is kept even though sharing reads as off, so the two must be looked at separately.
    QCOMPARE(p.shareUrl(), QStringLiteral("https://x/p/1"));
    // The bare 5 is skipped, leaving the two objects.
    QCOMPARE(p.highlights().size(), 2);
    // A highlight's value may be a number and becomes text, unlike its label, which must already
    // be text.
    QCOMPARE(p.highlights().at(0).value(), QStringLiteral("3"));
    // A missing hint stays absent, while the missing label checked below becomes empty text.
    QCOMPARE(p.highlights().at(0).hint(), std::nullopt);
    QCOMPARE(p.highlights().at(1).value(), QStringLiteral("2.5"));
    QCOMPARE(p.highlights().at(1).label(), QString());
    // The "x" is skipped, and the remaining stamp is found through its capitalised key.
    QCOMPARE(p.recentStamps().size(), 1);
    QCOMPARE(p.recentStamps().first().stationId(), 8);
}

// The tests need only a core application, so no display is required. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPassport)
#include "tst_passport.moc"
