/*
 * Checks the station record and the small catalog records around it: what they accept from JSON,
 * what they write, and how addresses are masked, derived and made absolute. Most station cases go
 * through read(), which parses the same text with Qt's JSON classes and with the catalog parser
 * and stops the run if the two differ. The text from toJson() serves as the yardstick in many
 * cases, because comparing two stations with == looks only at the id. The service origin is set
 * once, before the first case, and the cases on resolved addresses depend on it.
 */
#include "models/catalog/catalog_facet.h"
#include "models/catalog/home_widget_favorite.h"
#include "models/catalog/now_playing.h"
#include "models/catalog/station.h"
#include "models/catalog/station_program.h"
#include "models/json_object_array.h"

#include <QJsonDocument>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QTest>

namespace {

// Used twice: initTestCase() puts it in the environment, and the resolved addresses are expected
// to start with it. It has no trailing slash because the expected paths bring their own.
const QString origin = QStringLiteral("https://radio.example");

// A broken fixture is an error in the test itself, so it ends the run. qFatal() also works in a
// function that returns a value, where the bare return inside QVERIFY would not compile.
QJsonObject object(const char* json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    if (!doc.isObject())
        qFatal("bad fixture %s: %s", json, qPrintable(error.errorString()));
    return doc.object();
}

// Reads through both JSON paths (Qt's objects and the catalog parser) and checks that they agree.
Result<Station> read(const char* json, bool mask)
{
    Result<Station> viaQt = Station::fromJson(object(json), mask);
    // The catalog parser takes an array, so the single object is wrapped in brackets and picked
    // out again with first().
    const auto maps = parseJsonMapArray(QByteArray("[") + json + ']');
    if (!maps)
        qFatal("catalog parser rejected %s: %s", json, qPrintable(maps.error()));
    Result<Station> viaMap = Station::fromJson(maps->first(), mask);
    // Success has to agree before the contents are compared, since a failed Result has no station
    // to write. The error texts themselves may differ between the two paths.
    if (viaQt.ok() != viaMap.ok())
        qFatal("the two JSON paths disagree on %s", json);
    // Comparing the written text covers all keys that toJson() writes, while == would accept two
    // stations that share nothing but the id.
    if (viaQt.ok() && viaQt->toJson().toJsonText() != viaMap->toJson().toJsonText())
        qFatal("the two JSON paths read %s differently", json);
    return viaQt;
}

} // namespace

class TestStation : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the first case. resolvedUrls() and exposedToQmlAsValueType()
    // expect service paths to be completed with this origin.
    void initTestCase() { qputenv("VELLORA_SERVICE_ORIGIN", origin.toUtf8()); }

    // With mask on, a foreign address is replaced by the relay path of the id: id 42 gives
    // "/s/42". With mask off the address is kept. The rows go on to the cases where masking does
    // not apply and to the way loose types are read.
    void fromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("mask");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("playUrl");
        QTest::addColumn<bool>("hls");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("hasVideo");

        // The values go in by position, so their order here must match the addColumn() calls
        // above.
        const auto row = [](const char* tag, const char* json, bool mask, qint64 id, const char* playUrl, bool hls,
                             bool secure, bool hasVideo) {
            QTest::newRow(tag) << QString::fromUtf8(json) << mask << id << QString::fromUtf8(playUrl) << hls << secure
                               << hasVideo;
        };
        row("id as text, masked", "{\"id\":\"42\",\"playUrl\":\"https://a.example/live.mp3\"}", true, 42, "/s/42",
            false, true, false);
        row("id as text, unmasked", "{\"id\":\"42\",\"playUrl\":\"https://a.example/live.mp3\"}", false, 42,
            "https://a.example/live.mp3", false, true, false);
        // Id 0 names no station, so no relay path is made up and the address stays empty.
        row("no id, empty address", "{\"id\":0,\"playUrl\":\"\"}", true, 0, "", false, true, false);
        // A missing address is filled with the relay path of the id even when masking is off.
        row("only an id, unmasked", "{\"id\":7}", false, 7, "/s/7", false, true, false);
        row("only an id, masked", "{\"id\":7}", true, 7, "/s/7", false, true, false);
        // An address that is already a path is trimmed and kept, even with masking on.
        row("path stays", "{\"id\":9,\"playUrl\":\" /live/9 \"}", true, 9, "/live/9", false, true, false);
        // An address that already has the relay form is not masked again. Neither its host nor its
        // number has to belong to this station: id 5 keeps a path ending in 12.
        row("relay address stays", "{\"id\":5,\"playUrl\":\"https://b.example/s/12\"}", true, 5,
            "https://b.example/s/12", false, true, false);
        // Masking needs a positive id to point to. Without one the original address stays, as it
        // does for -4 in the next row. The plain http address also shows that "secure" is not
        // worked out from the scheme.
        row("masked without id keeps the address", "{\"playUrl\":\"http://c.example/x\"}", true, 0,
            "http://c.example/x", false, true, false);
        row("negative id keeps the address", "{\"id\":-4,\"playUrl\":\"http://c.example/x\"}", true, -4,
            "http://c.example/x", false, true, false);
        // A blank playUrl counts as missing, so streamUrl is used instead. It is trimmed but keeps
        // its case, and the ending marks the stream as HLS whether it is written in capitals or
        // not.
        row("streamUrl with upper-case .M3U8", "{\"playUrl\":\"  \",\"streamUrl\":\" HTTP://h.example/LIVE.M3U8 \"}",
            false, 0, "HTTP://h.example/LIVE.M3U8", true, true, false);
        // Only the JSON literal true switches HLS on by key. The text "true" is ignored without
        // failing the record.
        row("hls literal true", "{\"id\":1,\"hls\":true}", true, 1, "/s/1", true, true, false);
        row("hls text is not true", "{\"id\":1,\"hls\":\"true\"}", true, 1, "/s/1", false, true, false);
        // "secure" works the other way round from "hls": it stays true unless the literal false is
        // given. Null, 0, a missing key and the text "false" all leave it on.
        row("secure null", "{\"id\":1,\"secure\":null}", true, 1, "/s/1", false, true, false);
        row("secure 0", "{\"id\":1,\"secure\":0}", true, 1, "/s/1", false, true, false);
        row("secure missing", "{\"id\":1}", true, 1, "/s/1", false, true, false);
        row("secure text false", "{\"id\":1,\"secure\":\"false\"}", true, 1, "/s/1", false, true, false);
        row("secure false", "{\"id\":1,\"secure\":false}", true, 1, "/s/1", false, false, false);
        // Fractions are cut toward zero: 12.9 gives 12, and -3.7 gives -3 where rounding down
        // would give -4.
        row("id 12.9", "{\"id\":12.9}", true, 12, "/s/12", false, true, false);
        row("id -3.7", "{\"id\":-3.7,\"playUrl\":\"http://x.example\"}", true, -3, "http://x.example", false, true,
            false);
        // An id that cannot be read becomes 0 and does not fail the record. With no address
        // either, playUrl ends up empty.
        row("id abc", "{\"id\":\"abc\"}", true, 0, "", false, true, false);
        row("id true", "{\"id\":true}", true, 0, "", false, true, false);
        row("id with spaces", "{\"id\":\" 8 \"}", true, 8, "/s/8", false, true, false);
        // A station has video if "hasVideo" is the literal true, or if a video address or YouTube
        // id holds more than spaces. The number 1 does not count as true.
        row("hasVideo literal", "{\"id\":1,\"hasVideo\":true}", true, 1, "/s/1", false, true, true);
        row("hasVideo 1 is not true", "{\"id\":1,\"hasVideo\":1}", true, 1, "/s/1", false, true, false);
        row("blank video address", "{\"id\":1,\"videoPlayUrl\":\"   \"}", true, 1, "/s/1", false, true, false);
        row("video address", "{\"id\":1,\"videoPlayUrl\":\"/v/1\"}", true, 1, "/s/1", false, true, true);
        row("youtube id", "{\"id\":1,\"youtubeId\":\"dQw4w9WgXcQ\"}", true, 1, "/s/1", false, true, true);
        row("blank youtube id", "{\"id\":1,\"youtubeId\":\" \"}", true, 1, "/s/1", false, true, false);
    }
    void fromJson()
    {
        QFETCH(QString, json);
        QFETCH(bool, mask);
        const Result<Station> s = read(json.toUtf8().constData(), mask);
        QFETCH(qint64, id);
        QFETCH(QString, playUrl);
        QFETCH(bool, hls);
        QFETCH(bool, secure);
        QFETCH(bool, hasVideo);
        // Success is checked first because the lines below reach into the station, which a failed
        // Result does not have.
        QVERIFY2(s.ok(), qPrintable(s.error()));
        QCOMPARE(s->id(), id);
        QCOMPARE(s->playUrl(), playUrl);
        QCOMPARE(s->hls(), hls);
        QCOMPARE(s->secure(), secure);
        QCOMPARE(s->hasVideo(), hasVideo);
    }

    // Text keys are strict where ids and switches are lenient: a number, list, object or boolean
    // in their place fails the whole station.
    void wrongTypesFail_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("name number") << "{\"id\":1,\"name\":5}";
        // The type is checked even though masking with id 1 would have replaced this address by
        // "/s/1" anyway.
        QTest::newRow("playUrl number") << "{\"id\":1,\"playUrl\":3}";
        // There is no playUrl in this row, so streamUrl is the address that gets read and its
        // wrong type counts.
        QTest::newRow("streamUrl bool when used") << "{\"id\":1,\"streamUrl\":true}";
        QTest::newRow("shortName list") << "{\"id\":1,\"shortName\":[]}";
        QTest::newRow("logoUrl bool") << "{\"id\":1,\"logoUrl\":true}";
        QTest::newRow("genre number") << "{\"id\":1,\"genre\":1}";
        QTest::newRow("country object") << "{\"id\":1,\"country\":{}}";
        QTest::newRow("videoKind number") << "{\"id\":1,\"videoKind\":2}";
        QTest::newRow("videoPlayUrl list") << "{\"id\":1,\"videoPlayUrl\":[\"/v\"]}";
        QTest::newRow("youtubeId number") << "{\"id\":1,\"youtubeId\":7}";
    }
    void wrongTypesFail()
    {
        QFETCH(QString, json);
        const Result<Station> s = read(json.toUtf8().constData(), true);
        QVERIFY(!s.ok());
        QVERIFY(!s.error().isEmpty());
    }

    // A null is no wrong type. The optional texts become absent, the name, which is not optional,
    // becomes empty, and the null address falls back to the relay path.
    void nullTextsAreAbsent()
    {
        const auto s = read("{\"id\":1,\"name\":null,\"shortName\":null,\"logoUrl\":null,\"genre\":null,\"country\":"
                            "null,\"videoKind\":null,\"videoPlayUrl\":null,\"youtubeId\":null,\"playUrl\":null}",
            true);
        QVERIFY(s.ok());
        QCOMPARE(s->name(), QString());
        QVERIFY(!s->shortName() && !s->logoUrl() && !s->genre() && !s->country());
        QVERIFY(!s->videoKind() && !s->videoPlayUrl() && !s->youtubeId());
        QCOMPARE(s->playUrl(), QStringLiteral("/s/1"));
    }

    // One bad record fails the list, whether it is an object with a wrong type or no object at
    // all. The last step reads the same list without it, which shows that the first element was
    // not the cause.
    void wrongTypeFailsTheList()
    {
        QJsonArray list;
        list.append(object("{\"id\":1,\"name\":\"A\"}"));
        list.append(object("{\"id\":2,\"name\":2}"));
        QVERIFY(!Station::listFromJson(list).ok());
        list.removeLast();
        list.append(QJsonValue(3));
        QVERIFY(!Station::listFromJson(list).ok());
        list.removeLast();
        const auto ok = Station::listFromJson(list);
        QVERIFY(ok.ok());
        QCOMPARE(ok->size(), 1);
    }

    // Names, genre and logo address keep their outer spaces. The country is the exception: " it "
    // is trimmed and turned from a code into the name "Italia". A play count given as text is read
    // as a number.
    void textsAsTheyCome()
    {
        const auto s = read("{\"id\":3,\"name\":\" Radio \",\"shortName\":\" R \",\"genre\":\"Pop; "
                            "Rock\",\"country\":\" it \",\"playCount\":\"17\",\"logoUrl\":\" l.png \"}",
            true);
        QVERIFY(s.ok());
        QCOMPARE(s->name(), QStringLiteral(" Radio "));
        QCOMPARE(*s->shortName(), QStringLiteral(" R "));
        QCOMPARE(*s->logoUrl(), QStringLiteral(" l.png "));
        QCOMPARE(*s->genre(), QStringLiteral("Pop; Rock"));
        QCOMPARE(*s->country(), QStringLiteral("Italia"));
        QCOMPARE(s->playCount(), 17);
    }

    void createdAt_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected"); // UTC ISO text, empty for absent
        QTest::newRow("createdAt") << "{\"createdAt\":\"2024-03-05T12:34:56.789Z\"}"
                                   << "2024-03-05T12:34:56.789Z";
        QTest::newRow("CreatedAt when createdAt missing") << "{\"CreatedAt\":\"2023-01-02T03:04:05Z\"}"
                                                          << "2023-01-02T03:04:05.000Z";
        // The second spelling is used only when the first key is missing or null. The next row
        // shows the limit: an empty "createdAt" is a given value, so it blocks the fallback and
        // leaves the time absent.
        QTest::newRow("CreatedAt when createdAt null") << "{\"createdAt\":null,\"CreatedAt\":\"2023-01-02T03:04:05Z\"}"
                                                       << "2023-01-02T03:04:05.000Z";
        QTest::newRow("empty createdAt is absent") << "{\"createdAt\":\"\",\"CreatedAt\":\"2023-01-02T03:04:05Z\"}"
                                                   << "";
        // A number is not taken as seconds since the epoch. It gives an absent time, as unreadable
        // text does, and the station itself still reads.
        QTest::newRow("number createdAt is absent") << "{\"createdAt\":1700000000}"
                                                    << "";
        QTest::newRow("unparseable createdAt") << "{\"createdAt\":\"yesterday\"}"
                                               << "";
        // Times are moved to UTC: 12:00 at +02:00 becomes 10:00.
        QTest::newRow("offset") << "{\"createdAt\":\"2024-03-05T12:00:00+02:00\"}"
                                << "2024-03-05T10:00:00.000Z";
        // Six decimals are written only if the time has microseconds below the millisecond.
        // Otherwise there are three, as in the rows above.
        QTest::newRow("microseconds") << "{\"createdAt\":\"2024-03-05T12:34:56.789012Z\"}"
                                      << "2024-03-05T12:34:56.789012Z";
    }
    void createdAt()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        const auto s = read(json.toUtf8().constData(), true);
        QVERIFY(s.ok());
        if (expected.isEmpty()) {
            QVERIFY(!s->createdAt());
        } else {
            QVERIFY(s->createdAt());
            QCOMPARE(s->createdAt()->toUtc().toIso8601(), expected);
        }
    }

    // Absent short name, logo, genre and country are written as null, while absent video keys and
    // the creation time are left out altogether. The exact text also fixes the key order.
    void toJsonKeyOrderAndNulls()
    {
        const auto s = read("{\"id\":4,\"name\":\"Quattro\",\"playUrl\":\"https://q.example/live\"}", true);
        QVERIFY(s.ok());
        QString written;
        // writeJson() fills a string directly and toJson() builds a value first. Both must give
        // the same text, so a new key has to be added to both.
        s->writeJson(written);
        QCOMPARE(written, s->toJson().toJsonText());
        QCOMPARE(s->toJson().toJsonText(),
            QStringLiteral("{\"id\":4,\"name\":\"Quattro\",\"shortName\":null,\"playUrl\":\"/s/4\",\"logoUrl\":null,"
                           "\"genre\":null,\"country\":null,\"playCount\":0,\"hls\":false,\"secure\":true,\"hasVideo\":"
                           "false}"));
    }

    void toJsonWithOptionalKeys()
    {
        Station::Fields f;
        f.id = 9;
        f.name = QStringLiteral("Nove \"TV\"");
        f.shortName = QStringLiteral("9");
        f.playUrl = QStringLiteral("/s/9");
        f.logoUrl = QStringLiteral("https://l/9.png");
        f.genre = QStringLiteral("News");
        f.country = QStringLiteral("Italia");
        f.playCount = 12;
        f.createdAt = Timestamp::fromMicrosSinceEpoch(1709642096789012); // 2024-03-05T12:34:56.789012Z
        f.hls = true;
        f.secure = false;
        f.hasVideo = true;
        f.videoKind = QStringLiteral("youtube");
        f.videoPlayUrl = QStringLiteral("/v/9");
        f.youtubeId = QStringLiteral("abc");
        // With everything set, the video keys follow "hasVideo" and "createdAt" comes last. The
        // quotes in the name cover escaping.
        QCOMPARE(Station(f).toJson().toJsonText(),
            QStringLiteral("{\"id\":9,\"name\":\"Nove "
                           "\\\"TV\\\"\",\"shortName\":\"9\",\"playUrl\":\"/s/9\",\"logoUrl\":\"https://l/9.png\","
                           "\"genre\":\"News\",\"country\":\"Italia\",\"playCount\":12,\"hls\":true,\"secure\":"
                           "false,\"hasVideo\":true,"
                           "\"videoKind\":\"youtube\",\"videoPlayUrl\":\"/v/9\",\"youtubeId\":\"abc\","
                           "\"createdAt\":\"2024-03-05T12:34:56.789012Z\"}"));
        // The same moment without its fraction still gets three decimals, ".000", and not a bare
        // second.
        f.createdAt = Timestamp::fromMicrosSinceEpoch(1709642096000000);
        QString written;
        Station(f).writeJson(written);
        QCOMPARE(written, Station(f).toJson().toJsonText());
        QVERIFY(
            Station(f).toJson().toJsonText().endsWith(QStringLiteral("\"createdAt\":\"2024-03-05T12:34:56.000Z\"}")));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("mask");
        QTest::newRow("catalog") << "{\"id\":\"42\",\"name\":\"Radio\",\"playUrl\":\"https://x/"
                                    "live\",\"genre\":\"Pop\",\"country\":\"de\",\"playCount\":3,"
                                    "\"createdAt\":\"2024-03-05T12:34:56.789012Z\",\"secure\":false}"
                                 << true;
        // The ending of this unmasked address turns HLS on although no "hls" key is given. The
        // written text then carries the key, and the second reading must agree with it.
        QTest::newRow("seed")
            << "{\"id\":88168267,\"name\":\"abc\",\"playUrl\":\"https://x/live.m3u8\",\"logoUrl\":\"l\"}" << false;
        QTest::newRow("video") << "{\"id\":5,\"videoKind\":\"YouTube\",\"youtubeId\":\"\",\"videoPlayUrl\":\" /v/5 \"}"
                               << true;
    }
    void roundTrip()
    {
        QFETCH(QString, json);
        QFETCH(bool, mask);
        const auto first = read(json.toUtf8().constData(), mask);
        QVERIFY(first.ok());
        const QString text = first->toJson().toJsonText();
        QString written;
        first->writeJson(written);
        QCOMPARE(written, text);
        // Read back as it was read: a cached (masked) address is a relay path and stays one.
        const auto second = read(text.toUtf8().constData(), mask);
        QVERIFY(second.ok());
        // The second text is compared with the first output and not with the fixture. The first
        // reading already changes the form, for example id text "42" to a number, and from then on
        // nothing may change.
        QCOMPARE(second->toJson().toJsonText(), text);
        QCOMPARE(second->playUrl(), first->playUrl());
        QCOMPARE(second->createdAt(), first->createdAt());
    }

    // The relay path of the station's own id is not stored but derived; every other address is kept.
    void playUrlAsGiven_data()
    {
        // Most rows are near misses of the derived path. For id 12, "/s/13", "/s/123" and "/s/12/"
        // must come back as given and not be taken for "/s/12".
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("playUrl");
        QTest::newRow("relay path of the id") << qint64(12) << "/s/12";
        QTest::newRow("relay path of another id") << qint64(12) << "/s/13";
        QTest::newRow("longer id") << qint64(12) << "/s/123";
        QTest::newRow("shorter id") << qint64(123) << "/s/12";
        // "012" equals 12 as a number, so the check for the station's own path has to compare the
        // text, or the zero would be lost.
        QTest::newRow("leading zero") << qint64(12) << "/s/012";
        QTest::newRow("trailing slash") << qint64(12) << "/s/12/";
        QTest::newRow("largest id") << std::numeric_limits<qint64>::max() << "/s/9223372036854775807";
        QTest::newRow("id 0") << qint64(0) << "/s/0";
        QTest::newRow("own station") << qint64(-3) << "/s/-3";
        QTest::newRow("absolute relay address") << qint64(12) << "https://radio.example/s/12";
        // Given through Fields, an empty address stays empty. Only reading from JSON fills it with
        // the relay path.
        QTest::newRow("empty") << qint64(12) << "";
    }
    void playUrlAsGiven()
    {
        QFETCH(qint64, id);
        QFETCH(QString, playUrl);
        Station::Fields f;
        f.id = id;
        f.playUrl = playUrl;
        const Station s(f);
        QCOMPARE(s.playUrl(), playUrl);
        // The address has to come back the same from the getter, from fields() and from both JSON
        // writers, whether it is stored or derived.
        QCOMPARE(s.fields().playUrl, playUrl);
        QCOMPARE(s.toJson().value(QLatin1StringView("playUrl")).text(), playUrl);
        QString written;
        s.writeJson(written);
        QCOMPARE(written, s.toJson().toJsonText());
    }

    // Fields given come back as given, whichever of the rarely present ones a station has.
    void fieldsAsGiven_data()
    {
        QTest::addColumn<bool>("shortName");
        QTest::addColumn<bool>("video");
        QTest::newRow("none") << false << false;
        QTest::newRow("short name") << true << false;
        QTest::newRow("video") << false << true;
        QTest::newRow("both") << true << true;
    }
    void fieldsAsGiven()
    {
        QFETCH(bool, shortName);
        QFETCH(bool, video);
        Station::Fields f;
        f.id = 9;
        f.name = QStringLiteral("Nove");
        f.playUrl = QStringLiteral("/s/9");
        f.logoUrl = QStringLiteral("l");
        f.genre = QStringLiteral("Jazz");
        f.country = QStringLiteral("Italia");
        f.playCount = 4;
        f.createdAt = Timestamp::fromMicrosSinceEpoch(1709642096789012);
        f.hls = true;
        f.secure = false;
        if (shortName)
            f.shortName = QString();
        if (video) {
            f.hasVideo = true;
            f.videoKind = QStringLiteral("hls");
            f.videoPlayUrl = QStringLiteral("/v/9");
            f.youtubeId = QString();
        }
        const Station s(f);
        QCOMPARE(s.shortName(), f.shortName);
        QCOMPARE(s.videoKind(), f.videoKind);
        QCOMPARE(s.videoPlayUrl(), f.videoPlayUrl);
        QCOMPARE(s.youtubeId(), f.youtubeId);
        // A station rebuilt from its own fields() must write the same text, so no field may get
        // lost on the way out or in.
        QCOMPARE(Station(s.fields()).toJson().toJsonText(), s.toJson().toJsonText());
        QCOMPARE(s.toJson().contains(QLatin1StringView("videoKind")), video);
        // The short name is null in JSON only when absent. When given as empty text it is written
        // as text.
        QCOMPARE(s.toJson().value(QLatin1StringView("shortName")).isNull(), !shortName);
    }

    // Only an address starting with a slash is joined to the base. Others are trimmed and
    // returned, whatever their scheme.
    void absolute_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("path with spaces") << "  /s/42 \n"
                                          << "https://o.example"
                                          << "https://o.example/s/42";
        QTest::newRow("origin with trailing slash") << "/s/1"
                                                    << "https://o.example/"
                                                    << "https://o.example/s/1";
        // One trailing slash of the base is dropped, so that the slash of the path does not double
        // it. A base with two keeps the other, which leaves two slashes before "s/1".
        QTest::newRow("only one slash removed") << "/s/1"
                                                << "https://o.example//"
                                                << "https://o.example//s/1";
        QTest::newRow("absolute of any scheme") << " rtmp://live.example/a "
                                                << "https://o"
                                                << "rtmp://live.example/a";
        QTest::newRow("relative without slash") << "live.mp3"
                                                << "https://o"
                                                << "live.mp3";
        QTest::newRow("empty") << "   "
                               << "https://o"
                               << "";
        // A service path without a base cannot be reached, so the result is empty and not the bare
        // path.
        QTest::newRow("service path without a service") << "/s/1"
                                                        << ""
                                                        << "";
        QTest::newRow("absolute without a service") << "https://live.example/a"
                                                    << ""
                                                    << "https://live.example/a";
    }
    void absolute()
    {
        QFETCH(QString, address);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(Station::absolute(address, base), expected);
    }

    void resolvedUrls()
    {
        const auto s = read("{\"id\":6,\"videoPlayUrl\":\"  /v/6 \"}", true);
        QVERIFY(s.ok());
        QCOMPARE(s->resolvedStreamUrl(), origin + QStringLiteral("/s/6"));
        QCOMPARE(*s->resolvedVideoPlayUrl(), origin + QStringLiteral("/v/6"));
        // withResolvedUrl() returns a new station with both addresses made absolute and the id
        // kept. The record it was called on keeps its relay path, as the last check of this block
        // shows.
        const Station resolved = s->withResolvedUrl();
        QCOMPARE(resolved.playUrl(), origin + QStringLiteral("/s/6"));
        QCOMPARE(*resolved.videoPlayUrl(), origin + QStringLiteral("/v/6"));
        QCOMPARE(resolved.id(), 6);
        QCOMPARE(s->playUrl(), QStringLiteral("/s/6")); // the original record is unchanged

        // A video address of spaces counts as none. Resolving must give an absent value and not
        // the bare origin.
        const auto blank = read("{\"id\":6,\"videoPlayUrl\":\"   \"}", true);
        QVERIFY(!blank->resolvedVideoPlayUrl());
        QVERIFY(!blank->withResolvedUrl().videoPlayUrl());
        QVERIFY(!read("{\"id\":6}", true)->resolvedVideoPlayUrl());
    }

    // Either the kind or a non-empty YouTube id is enough. The kind is compared without regard to
    // case but is not trimmed, so " youtube " does not match.
    void isYouTubeVideo_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("kind YouTube, no id") << "{\"videoKind\":\"YouTube\"}" << true;
        QTest::newRow("kind YOUTUBE") << "{\"videoKind\":\"YOUTUBE\"}" << true;
        QTest::newRow("empty youtube id, no kind") << "{\"youtubeId\":\"\"}" << false;
        // A single space counts as an id here, although fromJson_data() expects the same blank id
        // to give no video. The two questions use different rules.
        QTest::newRow("blank youtube id counts") << "{\"youtubeId\":\" \"}" << true;
        QTest::newRow("youtube id") << "{\"youtubeId\":\"x1\"}" << true;
        QTest::newRow("other kind") << "{\"videoKind\":\"hls\",\"videoPlayUrl\":\"/v\"}" << false;
        QTest::newRow("kind with spaces") << "{\"videoKind\":\" youtube \"}" << false;
        QTest::newRow("nothing") << "{}" << false;
    }
    void isYouTubeVideo()
    {
        QFETCH(QString, json);
        QFETCH(bool, expected);
        QCOMPARE(read(json.toUtf8().constData(), true)->isYouTubeVideo(), expected);
    }

    // A station made without fields has the defaults that reading gives for missing keys: id 0,
    // secure on, HLS and video off.
    void standByStation()
    {
        const Station s;
        QCOMPARE(s.id(), 0);
        QVERIFY(s.secure());
        QVERIFY(!s.hls() && !s.hasVideo());
        QVERIFY(!s.shortName() && !s.createdAt());
    }

    // Equality looks at the id alone, so renaming a station leaves it equal. Code that has to
    // notice changed contents must compare more than ==, for instance the JSON text.
    void comparesById()
    {
        Station::Fields a;
        a.id = 3;
        a.name = QStringLiteral("A");
        Station::Fields b = a;
        b.name = QStringLiteral("B");
        QVERIFY(Station(a) == Station(b));
        b.id = 4;
        QVERIFY(!(Station(a) == Station(b)));
    }

    // A copy points to the same record and does not duplicate its texts.
    void sharedByReference()
    {
        const auto s = read("{\"id\":1,\"name\":\"Shared\"}", true);
        const Station copy = *s;
        QVERIFY(copy.sharesRecordWith(*s));
    }

    void exposedToQmlAsValueType()
    {
        const auto s = read("{\"id\":11,\"name\":\"Undici\",\"country\":\"fr\",\"videoKind\":\"youtube\","
                            "\"createdAt\":\"2024-03-05T12:34:56.789Z\"}",
            true);
        const QMetaObject& mo = Station::staticMetaObject;
        // Reads a property by name through the meta-object, as QML would. An unknown name gives
        // the index -1 and ends the run, so renaming a property that is used here shows up at
        // once.
        const auto prop = [&](const char* name) {
            const int i = mo.indexOfProperty(name);
            if (i < 0)
                qFatal("no property %s", name);
            return mo.property(i).readOnGadget(&s.value());
        };
        QCOMPARE(prop("id").toLongLong(), 11);
        QCOMPARE(prop("name").toString(), QStringLiteral("Undici"));
        QCOMPARE(prop("country").toString(), QStringLiteral("France"));
        // An absent optional text reaches QML as an empty string.
        QCOMPARE(prop("logoUrl").toString(), QString());
        QCOMPARE(prop("isYouTubeVideo").toBool(), true);
        QCOMPARE(prop("resolvedStreamUrl").toString(), origin + QStringLiteral("/s/11"));
        QCOMPARE(prop("createdAt").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(12, 34, 56, 789), Qt::UTC));
        // The station must also pass through a QVariant and come out with its id.
        const QVariant v = QVariant::fromValue(*s);
        QCOMPARE(v.value<Station>().id(), 11);
    }

    // This record is more lenient than a station: texts are trimmed, and blank, null and wrongly
    // typed values are all absent. The artist given as 5 does not stop the title from being read.
    void nowPlaying()
    {
        const NowPlayingInfo info
            = NowPlayingInfo::fromJson(object("{\"program\":\" Morning \",\"host\":\"\",\"track\":\"   "
                                              "\",\"artist\":5,\"title\":\"Song\",\"artworkUrl\":null,\"raw\":\"x\"}"));
        QCOMPARE(*info.program(), QStringLiteral("Morning"));
        QVERIFY(!info.host());
        QVERIFY(!info.track());
        QVERIFY(!info.artist());
        QCOMPARE(*info.title(), QStringLiteral("Song"));
        QVERIFY(!info.artworkUrl());
    }

    // The weekday may be text or a number and is cut to a whole one: "3" gives 3 and 6.5 gives 6.
    // Missing title and start time become empty, a missing host is absent, and a number in place
    // of a text fails the record.
    void stationProgram()
    {
        const auto p = StationProgram::fromJson(object("{\"title\":\"News\",\"host\":\"Ada\",\"weekday\":\"3\","
                                                       "\"startTime\":\"07:30\",\"endTime\":\"08:00\"}"));
        QVERIFY(p.ok());
        QCOMPARE(p->title(), QStringLiteral("News"));
        QCOMPARE(*p->host(), QStringLiteral("Ada"));
        QCOMPARE(p->weekday(), 3);
        QCOMPARE(p->startTime(), QStringLiteral("07:30"));

        const auto empty = StationProgram::fromJson(object("{\"weekday\":6.5}"));
        QVERIFY(empty.ok());
        QCOMPARE(empty->title(), QString());
        QCOMPARE(empty->startTime(), QString());
        QCOMPARE(empty->weekday(), 6);
        QVERIFY(!empty->host());

        QVERIFY(!StationProgram::fromJson(object("{\"title\":\"x\",\"endTime\":800}")).ok());
        QVERIFY(!StationProgram::fromJson(object("{\"title\":1}")).ok());
    }

    // The favorite is compared as exact text, so its two keys must keep their order, id before
    // name.
    void smallRecords()
    {
        QCOMPARE(HomeWidgetFavorite(7, QStringLiteral("Sette")).toJson().toJsonText(),
            QStringLiteral("{\"id\":7,\"name\":\"Sette\"}"));
        const CatalogFacet facet(QStringLiteral("Jazz"), 12);
        QCOMPARE(facet.label(), QStringLiteral("Jazz"));
        QCOMPARE(facet.count(), 12);
    }
};

// No window system is needed: even the QML case only reads the meta-object and starts no engine.
QTEST_GUILESS_MAIN(TestStation)
#include "tst_station.moc"
