// Reading the directory's station records: the project's coercion rules for numbers, strict texts,
// the checks on uuids and addresses, and the station record the rest of the program takes.
#include "models/directory/directory_station.h"

#include <QJsonDocument>
#include <QTest>

// A slot whose name ends in _data fills the table that the slot of the same name reads, one run
// for each row. The remaining two slots have no table and run once.
class TestDirectoryStation : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void storedFormReadsBack();
    void becomesAStation();
};

namespace {

// Text that does not parse gives an empty object without any report. A row with a typing error
// would therefore be refused for its missing uuid, so the rows of refuses_data must be valid JSON
// to test what they name.
QJsonObject objectOf(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// Takes raw members without braces or a leading comma: "votes":7 becomes the third member after
// the uuid and the url. The comma is added only for non-empty fields, because a trailing one would
// make the JSON invalid. The uuid is in upper case so that reads() can check that it comes back in
// lower case.
QByteArray withBase(const QByteArray& fields)
{
    return R"({"stationuuid":"9617A958-0601-11E8-AE97-52543BE04C81","url":"http://a.example/s")"
        + (fields.isEmpty() ? QByteArray() : "," + fields) + "}";
}

} // namespace

void TestDirectoryStation::reads_data()
{
    // The values of a row must follow this order and these types, which is why numbers are wrapped
    // in qint64() and absent lists are written as QStringList().
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("votes");
    QTest::addColumn<qint64>("bitrate");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("play");
    QTest::addColumn<QString>("favicon");

    const QString base = QStringLiteral("http://a.example/s");
    QTest::newRow("plain") << withBase(R"("name":"Radio","votes":12,"bitrate":128,"tags":"jazz,rock")") << "Radio"
                           << qint64(12) << qint64(128) << QStringList{"jazz", "rock"} << base << QString();
    QTest::newRow("numbers as texts") << withBase(R"("name":"R","votes":"7","bitrate":"64")") << "R" << qint64(7)
                                      << qint64(64) << QStringList() << base << QString();
    QTest::newRow("a number text that does not parse is 0")
        << withBase(R"("name":"R","votes":"many")") << "R" << qint64(0) << qint64(0) << QStringList() << base
        << QString();
    // 127.9 gives 127, not the rounded 128, and -4 gives 0 rather than its absolute value.
    QTest::newRow("fractions are cut, negatives are 0")
        << withBase(R"("name":"R","votes":-4,"bitrate":127.9)") << "R" << qint64(0) << qint64(127) << QStringList()
        << base << QString();
    QTest::newRow("null texts are empty; a nameless station is named after its host")
        << withBase(R"("name":null,"tags":null)") << "a.example" << qint64(0) << qint64(0) << QStringList() << base
        << QString();
    // The commas cut the text into "jazz", a blank, "jazz" and "news". The first of each tag
    // stays, in the order of the text.
    QTest::newRow("tags trimmed, repeats and blanks dropped")
        << withBase(R"("name":"R","tags":" jazz , ,jazz,news ")") << "R" << qint64(0) << qint64(0)
        << QStringList{"jazz", "news"} << base << QString();
    QTest::newRow("the resolved address plays")
        << withBase(R"("name":"R","url_resolved":"https://b.example/live.mp3")") << "R" << qint64(0) << qint64(0)
        << QStringList() << "https://b.example/live.mp3" << QString();
    // The raw string needs its own delimiter x, because the address holds a bracket followed by a
    // quote, which would end a plain raw string. The record itself is still read, and playing
    // falls back to the url.
    QTest::newRow("a resolved address that is no web address is dropped")
        << withBase(R"x("name":"R","url_resolved":"javascript:alert(1)")x") << "R" << qint64(0) << qint64(0)
        << QStringList() << base << QString();
    QTest::newRow("a favicon that is no web address is dropped")
        << withBase(R"("name":"R","favicon":"file:///etc/passwd")") << "R" << qint64(0) << qint64(0) << QStringList()
        << base << QString();
    QTest::newRow("a web favicon stays") << withBase(R"("name":"R","favicon":"https://a.example/i.png")") << "R"
                                         << qint64(0) << qint64(0) << QStringList() << base
                                         << "https://a.example/i.png";
    QTest::newRow("markup stays text") << withBase(R"("name":"<b>Bold</b> & co")") << "<b>Bold</b> & co" << qint64(0)
                                       << qint64(0) << QStringList() << base << QString();
}

void TestDirectoryStation::reads()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    QFETCH(qint64, votes);
    QFETCH(qint64, bitrate);
    QFETCH(QStringList, tags);
    QFETCH(QString, play);
    QFETCH(QString, favicon);
    const Result<DirectoryStation> station = DirectoryStation::fromJson(objectOf(json));
    QVERIFY2(station.ok(), qPrintable(station.error()));
    // Each row's uuid comes from withBase() in upper case, so this checks the change to lower
    // case.
    QCOMPARE(station->uuid, QStringLiteral("9617a958-0601-11e8-ae97-52543be04c81"));
    QCOMPARE(station->name, name);
    QCOMPARE(station->votes, votes);
    QCOMPARE(station->bitrate, bitrate);
    QCOMPARE(station->tags, tags);
    QCOMPARE(station->playAddress(), play);
    QCOMPARE(station->favicon, favicon);
}

void TestDirectoryStation::refuses_data()
{
    QTest::addColumn<QByteArray>("json");
    // Numbers may come as texts, but a text may not come as a number, an object or a bool. Null is
    // the exception: reads_data() has it read as empty.
    QTest::newRow("a name that is a number") << withBase(R"("name":3)");
    QTest::newRow("a country that is an object") << withBase(R"("country":{})");
    QTest::newRow("a codec that is true") << withBase(R"("codec":true)");
    // From here the rows write their whole record, as withBase() would supply the very member that
    // is missing or wrong.
    QTest::newRow("no uuid") << QByteArray(R"({"url":"http://a.example/s"})");
    QTest::newRow("a uuid with more after it")
        << QByteArray(R"({"stationuuid":"9617a958-0601-11e8-ae97-52543be04c81/../x","url":"http://a.example/"})");
    QTest::newRow("a uuid that is a number") << QByteArray(R"({"stationuuid":5,"url":"http://a.example/"})");
    QTest::newRow("no address") << QByteArray(R"({"stationuuid":"9617a958-0601-11e8-ae97-52543be04c81"})");
    // The scheme and the path are there but the host between the slashes is empty, so the address
    // is refused.
    QTest::newRow("an address without a host")
        << QByteArray(R"({"stationuuid":"9617a958-0601-11e8-ae97-52543be04c81","url":"http:///x"})");
}

void TestDirectoryStation::refuses()
{
    QFETCH(QByteArray, json);
    QVERIFY(!DirectoryStation::fromJson(objectOf(json)).ok());
    // One station that cannot be read fails its whole answer.
    const QByteArray list = "[" + withBase(R"("name":"fine")") + "," + json + "]";
    // The first record of the list is a readable one, so the failure comes from the row's record
    // in second place.
    QVERIFY(!DirectoryStation::listFromJson(list).ok());
}

void TestDirectoryStation::storedFormReadsBack()
{
    const Result<DirectoryStation> first = DirectoryStation::fromJson(objectOf(withBase(
        R"("name":"R","url_resolved":"https://b.example/x","favicon":"https://a.example/i.png","tags":"a,b","country":"Italy","countrycode":"it","language":"italian","codec":"AAC","bitrate":"96","votes":3,"clickcount":9,"clicktrend":-2,"hls":1,"lastcheckok":0)")));
    QVERIFY(first.ok());
    QCOMPARE(first->countryCode, QStringLiteral("IT"));
    QVERIFY(first->hls);
    QVERIFY(!first->lastCheckOk);
    // The values compared have already been normalised once, such as "it" to "IT" and "96" to 96.
    // A second reading must leave them as they are, and toJson() must write forms that fromJson()
    // accepts.
    const Result<DirectoryStation> again = DirectoryStation::fromJson(first->toJson());
    QVERIFY(again.ok());
    QCOMPARE(again->toJson(), first->toJson());
}

void TestDirectoryStation::becomesAStation()
{
    const Result<DirectoryStation> entry = DirectoryStation::fromJson(objectOf(withBase(
        R"("name":"R","favicon":"https://a.example/i.png","tags":"a,b,c,d","country":"Italy","clickcount":9)")));
    QVERIFY(entry.ok());
    // The id is the caller's choice, as the record itself has only a uuid, and a negative one must
    // come through unchanged.
    const Station station = entry->toStation(-4503599627370497);
    QCOMPARE(station.id(), qint64(-4503599627370497));
    QCOMPARE(station.name(), QStringLiteral("R"));
    // The address is the station's own: no relay path of the service.
    QCOMPARE(station.playUrl(), QStringLiteral("http://a.example/s"));
    QCOMPARE(station.resolvedStreamUrl(), QStringLiteral("http://a.example/s"));
    QCOMPARE(station.logoUrl().value_or(QString()), QStringLiteral("https://a.example/i.png"));
    // Of the four tags a, b, c and d, the first three make the genre, joined by a comma and a
    // space.
    QCOMPARE(station.genre().value_or(QString()), QStringLiteral("a, b, c"));
    QCOMPARE(station.country().value_or(QString()), QStringLiteral("Italy"));
    // The stream address is http, so the https logo does not make the station secure.
    QVERIFY(!station.secure());
}

QTEST_GUILESS_MAIN(TestDirectoryStation)
#include "tst_directory_station.moc"
