/*
 * Checks the program's JSON layer from the text to typed values and back. Values are read both
 * through Qt's parser and through the project's own, and the coercions must give the same integer
 * or date for either. Further tests feed the project's parser well-formed and broken texts, and
 * compare reading all objects at once with reading them one by one, from several threads or in
 * pieces. The written form of maps and timestamps is read again to show that nothing changes on
 * the way.
 */
#include "models/json_coerce.h"
#include "models/json_map.h"
#include "models/json_object_array.h"
#include "models/timestamp.h"

#include <QJsonDocument>
#include <QTest>
#include <QtConcurrent/QtConcurrentMap>

namespace {

// A QJsonDocument holds an array or an object, so a bare value such as 42 is wrapped in a list and
// taken out again.
QJsonValue jsonValue(const QString& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(json).toUtf8());
    return doc.array().at(0);
}

// The same value through the project's parser, which wants a list of objects, so 42 becomes
// [{"v":42}]. A text it rejects ends the whole run, since that is a mistake in the row and not a
// result to compare.
JsonValue mapValue(const QString& json)
{
    const auto maps = parseJsonMapArray(QStringLiteral("[{\"v\":%1}]").arg(json).toUtf8());
    if (!maps)
        qFatal("parser rejected %s", qPrintable(json));
    return maps->first().value(QLatin1StringView("v"));
}

} // namespace

class TestJson : public QObject {
    Q_OBJECT

private slots:
    void asInt_data()
    {
        // The column holds JSON source, so a text value carries its own escaped quotes: "\"42\""
        // is the text 42, while "42" is the number.
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << "42" << qint64(42);
        QTest::newRow("negative integer") << "-42" << qint64(-42);
        // This is 2^53 + 1, which a double cannot hold: a detour through one would give
        // 9007199254740992.
        QTest::newRow("large integer") << "9007199254740993" << qint64(9007199254740993);
        QTest::newRow("fraction truncated") << "12.9" << qint64(12);
        // The fraction is cut toward zero; rounding down would give -13.
        QTest::newRow("negative fraction toward zero") << "-12.9" << qint64(-12);
        QTest::newRow("exponent") << "1.5e3" << qint64(1500);
        // A number too large for qint64 stops at the largest value. A text that is too large gives
        // 0 instead, as the "text overflow" row shows.
        QTest::newRow("huge clamps") << "1e30" << std::numeric_limits<qint64>::max();
        QTest::newRow("text") << "\"42\"" << qint64(42);
        QTest::newRow("text with spaces") << "\" -7 \"" << qint64(-7);
        QTest::newRow("text with plus") << "\"+7\"" << qint64(7);
        QTest::newRow("text not a number") << "\"abc\"" << qint64(0);
        // A text must be a whole number: "12.5" gives 0, although the number 12.9 gives 12.
        QTest::newRow("text fraction") << "\"12.5\"" << qint64(0);
        QTest::newRow("empty text") << "\"\"" << qint64(0);
        QTest::newRow("text overflow") << "\"99999999999999999999\"" << qint64(0);
        // A bool is not a number here, so true gives 0. A plain QVariant conversion would give 1,
        // so the variant path has to look at the type first.
        QTest::newRow("true") << "true" << qint64(0);
        QTest::newRow("false") << "false" << qint64(0);
        QTest::newRow("null") << "null" << qint64(0);
        QTest::newRow("list") << "[1]" << qint64(0);
        QTest::newRow("object") << "{\"a\":1}" << qint64(0);
    }
    void asInt()
    {
        QFETCH(QString, json);
        QFETCH(qint64, expected);
        // Three overloads take the same value, as Qt's JSON value, the project's own and a
        // QVariant, and must agree on each row.
        QCOMPARE(JsonCoerce::asInt(jsonValue(json)), expected);
        QCOMPARE(JsonCoerce::asInt(mapValue(json)), expected);
        QCOMPARE(JsonCoerce::asInt(jsonValue(json).toVariant()), expected);
    }

    // A value that is not there at all reads as 0 in each of the three forms, just like null.
    void asIntMissing()
    {
        QCOMPARE(JsonCoerce::asInt(JsonValue()), 0);
        QCOMPARE(JsonCoerce::asInt(QJsonValue(QJsonValue::Undefined)), 0);
        QCOMPARE(JsonCoerce::asInt(QVariant()), 0);
    }

    void asDate_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expectedUtc"); // empty: absent
        QTest::newRow("utc with ms") << "\"2024-03-05T12:34:56.789Z\""
                                     << "2024-03-05T12:34:56.789Z";
        QTest::newRow("utc with us") << "\"2024-03-05T12:34:56.789012Z\""
                                     << "2024-03-05T12:34:56.789012Z";
        // Digits past the sixth are cut, not rounded: .7890129 gives .789012 and not .789013.
        QTest::newRow("more digits truncated") << "\"2024-03-05T12:34:56.7890129Z\""
                                               << "2024-03-05T12:34:56.789012Z";
        // The offset is taken away to reach UTC: 12:34:56 at +01:30 is 11:04:56. The next row, at
        // -0500, goes the other way to 17:34:56.
        QTest::newRow("offset") << "\"2024-03-05T12:34:56+01:30\""
                                << "2024-03-05T11:04:56.000Z";
        QTest::newRow("offset without colon") << "\"2024-03-05T12:34:56-0500\""
                                              << "2024-03-05T17:34:56.000Z";
        QTest::newRow("compact") << "\"20240305T123456Z\""
                                 << "2024-03-05T12:34:56.000Z";
        // A space may stand for the T, and seconds that are left out count as 0.
        QTest::newRow("space separator") << "\"2024-03-05 12:34Z\""
                                         << "2024-03-05T12:34:00.000Z";
        QTest::newRow("lower z") << "\"2024-03-05T00:00:00z\""
                                 << "2024-03-05T00:00:00.000Z";
        // This moment is one microsecond before the epoch, so its count is -1 and the fraction
        // must still come out as .999999.
        QTest::newRow("before 1970") << "\"1969-12-31T23:59:59.999999Z\""
                                     << "1969-12-31T23:59:59.999999Z";
        QTest::newRow("leap day") << "\"2024-02-29T10:00:00Z\""
                                  << "2024-02-29T10:00:00.000Z";
        // Signed 64-bit microseconds reach about 292,000 years either side of 1970. The year
        // 275760 fits, while 999999 in the following rows does not and gives no date instead of an
        // overflowed one.
        QTest::newRow("six-digit year") << "\"+275760-09-13T00:00:00Z\""
                                        << "+275760-09-13T00:00:00.000Z";
        QTest::newRow("year past the microseconds' range") << "\"+999999-12-31T23:59:59Z\""
                                                           << "";
        QTest::newRow("year before the microseconds' range") << "\"-999999-01-01T00:00:00Z\""
                                                             << "";
        // Without a zone the text is read as local time, and that path must respect the range as
        // well.
        QTest::newRow("local time past the range") << "\"+999999-12-31T23:59:59\""
                                                   << "";
        // 2023 has no 29 February. The date is refused, not moved on to 1 March.
        QTest::newRow("no such day") << "\"2023-02-29T10:00:00Z\""
                                     << "";
        QTest::newRow("hour 25") << "\"2024-03-05T25:00:00Z\""
                                 << "";
        QTest::newRow("empty") << "\"\""
                               << "";
        QTest::newRow("words") << "\"last tuesday\""
                               << "";
        // The whole text must be a date; a valid beginning is not enough.
        QTest::newRow("trailing text") << "\"2024-03-05T12:00:00Z!\""
                                       << "";
        // Of the JSON kinds only a text can be a date, so a number is not taken as a count of
        // seconds.
        QTest::newRow("number") << "1709642096"
                                << "";
        QTest::newRow("bool") << "true"
                              << "";
        QTest::newRow("null") << "null"
                              << "";
    }
    void asDate()
    {
        QFETCH(QString, json);
        QFETCH(QString, expectedUtc);
        const auto fromQt = JsonCoerce::asDate(jsonValue(json));
        const auto fromMap = JsonCoerce::asDate(mapValue(json));
        // Both results are checked for presence before the block below, which tests fromQt alone
        // but dereferences fromMap too.
        QCOMPARE(fromQt.has_value(), !expectedUtc.isEmpty());
        QCOMPARE(fromMap.has_value(), !expectedUtc.isEmpty());
        if (fromQt) {
            QCOMPARE(fromQt->toUtc().toIso8601(), expectedUtc);
            QCOMPARE(*fromMap, *fromQt);
            // Each row that gives a date names a zone or an offset, and the result is then held as
            // UTC, even for +01:30.
            QVERIFY(fromQt->isUtc());
        }
    }

    // A text without a zone means the computer's local time. The expected value is built by
    // QDateTime in the same zone, so the test holds wherever it runs.
    void asDateLocalTime()
    {
        const auto local = Timestamp::parseIso8601(u"2024-07-01T09:15:30.250");
        QVERIFY(local);
        QVERIFY(!local->isUtc());
        const QDateTime expected(QDate(2024, 7, 1), QTime(9, 15, 30, 250), Qt::LocalTime);
        QCOMPARE(local->microsSinceEpoch(), expected.toMSecsSinceEpoch() * 1000);
        // Local times are written without a Z, so reading them again gives local time once more.
        QCOMPARE(local->toIso8601(), QStringLiteral("2024-07-01T09:15:30.250"));
        // A date alone stands for local midnight at its start.
        const auto dateOnly = Timestamp::parseIso8601(u"2024-07-01");
        QVERIFY(dateOnly);
        QCOMPARE(dateOnly->toDateTime(), QDateTime(QDate(2024, 7, 1), QTime(0, 0), Qt::LocalTime));
    }

    // A variant that already holds a QDateTime or a Timestamp is passed through with its value
    // kept, without the need for a text.
    void asDateKeepsTimestamps()
    {
        const QDateTime dt(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
        QCOMPARE(JsonCoerce::asDate(QVariant(dt))->toDateTime(), dt);
        const Timestamp t = Timestamp::fromMicrosSinceEpoch(123456789);
        QCOMPARE(*JsonCoerce::asDate(QVariant::fromValue(t)), t);
    }

    void timestampFormat_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("expected");
        // The fraction has three digits when the microseconds are whole milliseconds, and six
        // otherwise: 789000 gives .789 and 789012 gives .789012.
        QTest::newRow("epoch") << qint64(0) << "1970-01-01T00:00:00.000Z";
        QTest::newRow("ms") << qint64(1709642096789000) << "2024-03-05T12:34:56.789Z";
        QTest::newRow("us") << qint64(1709642096789012) << "2024-03-05T12:34:56.789012Z";
        QTest::newRow("us only") << qint64(1709642096000001) << "2024-03-05T12:34:56.000001Z";
        // Dividing toward zero would give second 0 with a negative fraction; the split has to
        // round down, to the last second of 1969 plus 999999 microseconds.
        QTest::newRow("negative") << qint64(-1) << "1969-12-31T23:59:59.999999Z";
        // Years below 1000 are padded to four digits.
        QTest::newRow("year 1") << qint64(-62135596800000000) << "0001-01-01T00:00:00.000Z";
    }
    void timestampFormat()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, expected);
        const Timestamp t = Timestamp::fromMicrosSinceEpoch(micros);
        QCOMPARE(t.toIso8601(), expected);
        // The expected text is read back as well, so each row checks writing and reading against
        // the same count.
        QCOMPARE(Timestamp::parseIso8601(expected)->microsSinceEpoch(), micros);
    }

    void parserAcceptsJson()
    {
        // One text with much of the grammar in it: blanks between tokens, the short escapes, a
        // surrogate pair, raw UTF-8 in a key and a value, nested lists and objects, and an empty
        // object at the end.
        const auto maps
            = parseJsonMapArray(" [ {\"a\" : \"x\\\"y\\\\z\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\", \"n\":-0.5e1,"
                                "\"i\":123,\"t\":true,\"f\":false,\"z\":null,\"l\":[1,\"two\",[3],{\"k\":4}],"
                                "\"o\":{\"p\":{\"q\":[]}},\"big\":18446744073709551615,\"dup\":1,\"dup\":2,"
                                "\"\xc3\xa8\":\"\xe2\x82\xac\"} , {} ]\n");
        QVERIFY2(maps.ok(), qPrintable(maps.error()));
        QCOMPARE(maps->size(), 2);
        const JsonMap& m = maps->first();
        QCOMPARE(
            m.value(QLatin1StringView("a")).text(), QString::fromUtf8("x\"y\\z/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80"));
        QCOMPARE(m.value(QLatin1StringView("n")).number(), -5.0);
        QVERIFY(m.value(QLatin1StringView("i")).isInteger());
        QCOMPARE(m.value(QLatin1StringView("i")).integer(), 123);
        QVERIFY(m.value(QLatin1StringView("t")).isTrue());
        QVERIFY(m.value(QLatin1StringView("f")).isFalse());
        QVERIFY(m.value(QLatin1StringView("z")).isNull());
        // A missing key gives undefined, which stays distinct from the null stored under "z".
        QVERIFY(m.value(QLatin1StringView("missing")).isUndefined());
        QCOMPARE(m.value(QLatin1StringView("l")).kind(), JsonValue::Kind::Array);
        QCOMPARE(m.value(QLatin1StringView("o")).kind(), JsonValue::Kind::Object);
        // This is 2^64 - 1, too large for a signed integer, so it is kept as a double. The much
        // longer integer in parserRejects_data() is refused instead.
        QCOMPARE(m.value(QLatin1StringView("big")).kind(), JsonValue::Kind::Double);
        // When a key comes twice, the lookup finds the last one.
        QCOMPARE(m.value(QLatin1StringView("dup")).integer(), 2);
        QCOMPARE(m.value(QString::fromUtf8("\xc3\xa8")).text(), QString::fromUtf8("\xe2\x82\xac"));
        QCOMPARE(QJsonDocument(m.toJsonObject()).object().value(QStringLiteral("l")).toArray().size(), 4);
        QVERIFY(maps->at(1).isEmpty());
    }

    void parserRejects_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not json") << QByteArray("catalog");
        // The top level must be a list, and each of its elements an object: one bad element fails
        // the whole text.
        QTest::newRow("top-level object") << QByteArray("{\"id\":1}");
        QTest::newRow("element not an object") << QByteArray("[{\"id\":1}, 2]");
        QTest::newRow("trailing comma") << QByteArray("[{\"id\":1},]");
        QTest::newRow("trailing text") << QByteArray("[{}] x");
        QTest::newRow("unterminated") << QByteArray("[{\"name\":\"abc}]");
        // The \n here is a real line break inside the JSON string, which JSON allows only as an
        // escape.
        QTest::newRow("control character") << QByteArray("[{\"name\":\"a\nb\"}]");
        QTest::newRow("bad escape") << QByteArray("[{\"name\":\"\\x\"}]");
        QTest::newRow("leading zero") << QByteArray("[{\"id\":01}]");
        QTest::newRow("bare minus") << QByteArray("[{\"id\":-}]");
        QTest::newRow("single quotes") << QByteArray("[{'id':1}]");
        QTest::newRow("missing colon") << QByteArray("[{\"id\" 1}]");
        QTest::newRow("unclosed") << QByteArray("[{\"id\":1}");
        // 300 lists inside one another go past the nesting the parser accepts, although the
        // brackets match.
        QTest::newRow("too deep") << "[{\"a\":" + QByteArray(300, '[') + QByteArray(300, ']') + "}]";
        QTest::newRow("integer beyond 64 bits") << QByteArray("[{\"id\":123456789012345678901234}]");
        // 1e400 is beyond the largest double, about 1.8e308, and is refused rather than read as
        // infinity.
        QTest::newRow("number out of range") << QByteArray("[{\"n\":1e400}]");
        QTest::newRow("lone surrogate") << QByteArray("[{\"name\":\"\\ud800\"}]");
        QTest::newRow("not UTF-8") << QByteArray("[{\"name\":\"\xff\"}]");
    }
    void parserRejects()
    {
        QFETCH(QByteArray, text);
        const auto maps = parseJsonMapArray(text);
        QVERIFY(!maps.ok());
        // Callers see the parser's errors with this prefix, whatever the cause.
        QVERIFY(maps.error().startsWith(QStringLiteral("JSON: ")));
    }

    // A map read again holds the new object only; reads from several threads at once agree with one
    // reader.
    void objectsReadIntoOneMap()
    {
        const QByteArray text = "[{\"a\":1,\"b\":\"x\\n\",\"l\":[1]},{},{\"c\":\"y\",\"c\":null}]";
        const auto all = parseJsonMapArray(text);
        QVERIFY(all.ok());
        const auto array = JsonObjectArray::parse(text);
        QVERIFY(array.ok());
        QCOMPARE(array->size(), 3);
        JsonMap map;
        // The same map serves all three objects. The second object is empty, so anything left over
        // from the first would show in its text.
        for (qsizetype i = 0; i < array->size(); ++i) {
            array->read(i, map);
            QCOMPARE(map.toJsonText(), all->at(i).toJsonText());
        }
        // Both fields named "c" stay in the map, in their order, although a lookup gives the last.
        QCOMPARE(all->at(2).toJsonText(), QStringLiteral("{\"c\":\"y\",\"c\":null}"));

        QByteArray many = "[";
        for (int i = 0; i < 4000; ++i)
            many += (i ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(i) + ",\"name\":\"n"
                + QByteArray::number(i) + "\"}";
        many += ']';
        // The threads share this one parsed array and each fills a map of its own.
        // blockingMapped() returns when all are done, so the captured reference stays valid.
        const auto big = JsonObjectArray::parse(many);
        QVERIFY(big.ok());
        // Each start covers 1000 objects, so the four together read all 4000 with no overlap.
        QList<int> starts{0, 1000, 2000, 3000};
        const QList<bool> agree = QtConcurrent::blockingMapped(starts, [&big](int start) {
            JsonMap m;
            for (int i = start; i < start + 1000; ++i) {
                big->read(i, m);
                if (m.value(QLatin1StringView("id")).integer() != i
                    || m.value(QLatin1StringView("name")).text() != QStringLiteral("n%1").arg(i))
                    return false;
            }
            return true;
        });
        QCOMPARE(agree, QList<bool>(4, true));
    }

    // One array reads pieces of a text in turn: a short one, a longer one, one that fails, then the
    // rest; each read holds its piece's objects only.
    void piecesReadIntoOneArray()
    {
        // The names run from 1 to 40 letters, so the objects differ in length and their places
        // cannot be worked out from the index.
        QByteArray text = "[";
        for (int i = 0; i < 600; ++i)
            text += (i ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(i) + ",\"name\":\""
                + QByteArray(1 + i % 40, 'a' + char(i % 26)) + "\"}";
        text += ']';
        // The "}" that ends element 9, and the one that ends element 299.
        const QList<qsizetype> cuts{text.indexOf("{\"id\":10,") - 2, text.indexOf("{\"id\":300,") - 2};
        JsonObjectArray array;
        JsonMap map;
        qint64 id = 0;
        // The two cuts make three pieces: ids 0 to 9, 10 to 299 and 300 to 599. The id counts on
        // from piece to piece and stands at 300 after this loop.
        for (const qsizetype piece : {0, 1}) {
            QVERIFY(array.readPiece(text, cuts, piece).ok());
            for (qsizetype i = 0; i < array.size(); ++i, ++id) {
                array.read(i, map);
                QCOMPARE(map.value(QLatin1StringView("id")).integer(), id);
            }
        }
        QByteArray broken = text;
        // From the closing brace at the cut, eight characters on is the 3 of "id":300. A brace in
        // its place leaves the member without a value.
        broken[cuts.last() + 8] = '}';
        QVERIFY(!array.readPiece(broken, cuts, 2).ok());
        // A failed reading leaves the array empty, with none of the 290 objects of the piece
        // before, and the next line shows it can be used again.
        QCOMPARE(array.size(), 0);
        QVERIFY(array.readPiece(text, cuts, 2).ok());
        for (qsizetype i = 0; i < array.size(); ++i, ++id) {
            array.read(i, map);
            QCOMPARE(map.value(QLatin1StringView("id")).integer(), id);
        }
        // Exactly 600 means that no object was lost or read twice at a cut.
        QCOMPARE(id, 600);
    }

    void writerEscapes()
    {
        JsonMap m;
        m.append(QStringLiteral("s"), QString::fromUtf8("a\"b\\c\n\x01\xc3\xa9"));
        // A double with a whole value is written as 1.0, so that it is read back as a double and
        // not as an integer, which the last line of this test checks.
        m.append(QStringLiteral("d"), 1.0);
        m.append(QStringLiteral("e"), 0.25);
        m.append(QStringLiteral("n"), nullptr);
        const QString text = m.toJsonText();
        QCOMPARE(text, QString::fromUtf8("{\"s\":\"a\\\"b\\\\c\\n\\u0001\xc3\xa9\",\"d\":1.0,\"e\":0.25,\"n\":null}"));
        // The parser takes lists only, so the written object is put in brackets first.
        const auto back = parseJsonMapArray((QLatin1Char('[') + text + QLatin1Char(']')).toUtf8());
        QVERIFY(back.ok());
        QCOMPARE(back->first().value(QLatin1StringView("s")).text(), m.value(QLatin1StringView("s")).text());
        QCOMPARE(back->first().value(QLatin1StringView("d")).kind(), JsonValue::Kind::Double);
    }

    void textsOutliveTheParsedText()
    {
        JsonValue copied;
        JsonMap mapCopy;
        {
            QByteArray text = "[{\"name\":\"Radio Uno\",\"genre\":\"Jazz\"}]";
            const auto maps = parseJsonMapArray(text);
            QVERIFY(maps.ok());
            // Overwriting the source would show up in the results if the values still pointed into
            // it. The copies are then used after both the text and the parsed maps are gone.
            text.fill('x');
            copied = maps->first().value(QLatin1StringView("name"));
            mapCopy = maps->first();
        }
        QCOMPARE(copied.text(), QStringLiteral("Radio Uno"));
        // Inserting a new key into the copied map puts it after the fields that were parsed.
        mapCopy.insert(QStringLiteral("id"), 7);
        QCOMPARE(mapCopy.toJsonText(), QStringLiteral("{\"name\":\"Radio Uno\",\"genre\":\"Jazz\",\"id\":7}"));
    }

    void insertKeepsOrder()
    {
        JsonMap m;
        m.insert(QStringLiteral("b"), 1);
        m.insert(QStringLiteral("a"), 2);
        // Inserting a key that exists replaces its value in place, so "b" stays first.
        m.insert(QStringLiteral("b"), 3);
        QCOMPARE(m.toJsonText(), QStringLiteral("{\"b\":3,\"a\":2}"));
    }
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
