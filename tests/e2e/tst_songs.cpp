/*
 * One test follows a list of heard songs through two runs of the program on one profile. The first
 * run plays station 4 until three songs are listed, stops, and keeps that snapshot as the
 * reference for searching, building a search address and saving one song. The second run must show
 * the same list with the same song saved, and exports it as JSON and CSV, which are read back and
 * counted. Playback has to stop before the reference is taken, and the first run has to quit
 * before the second starts.
 */
#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

QJsonArray songsOf(const QJsonObject& state)
{
    return state.value(QStringLiteral("songs")).toArray();
}

// An answer without the field counts as refused.
bool ok(const QJsonObject& answer)
{
    return answer.value(QStringLiteral("ok")).toBool();
}

} // namespace

// The songs heard in the real program against the dev service, whose titles change every two seconds:
// kept with station and time, found by a word, saved across a restart, searched for and written out.
class TestSongs : public QObject {
    Q_OBJECT
private slots:
    void titlesPlayedAreKeptSavedAndExported();
};

void TestSongs::titlesPlayedAreKeptSavedAndExported()
{
    DevServiceProcess service({QStringLiteral("--title-period"), QStringLiteral("2")});
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    // The second of slack keeps a song valid even if its time was cut to whole seconds.
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-1);
    // Declared outside the block because the second run is compared with it after the first client
    // is gone.
    QJsonArray heard;
    {
        AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
        QVERIFY(app.start());
        QVERIFY(app.waitForState(ShownState::catalogShown));
        QVERIFY(songsOf(app.state()).isEmpty());
        QVERIFY(ok(app.call(QStringLiteral("play"), {4})));
        // Position 1 is used from here on, so the list needs at least two songs; three also show
        // that it keeps growing.
        QVERIFY(app.waitForState([](const QJsonObject& s) { return songsOf(s).size() >= 3; }, 40000));
        // With playback stopped no further title should arrive, so positions and counts in the
        // snapshot below stay valid for the calls that follow.
        QVERIFY(ok(app.call(QStringLiteral("stopPlayback"))));
        heard = songsOf(app.state());
        const QString stationName = heard.at(0)[QStringLiteral("stationName")].toString();
        QVERIFY(!stationName.isEmpty());
        for (const QJsonValue& song : heard) {
            QCOMPARE(song[QStringLiteral("stationId")].toInteger(), 4);
            QCOMPARE(song[QStringLiteral("stationName")].toString(), stationName);
            QVERIFY(!song[QStringLiteral("title")].toString().isEmpty());
            const QDateTime at = QDateTime::fromString(song[QStringLiteral("heardAt")].toString(), Qt::ISODateWithMs);
            QVERIFY2(at >= started && at <= QDateTime::currentDateTimeUtc(), qPrintable(at.toString(Qt::ISODate)));
            QVERIFY(!song[QStringLiteral("saved")].toBool());
        }

        // A word of one song's artist finds it.
        const QString artist = heard.at(1)[QStringLiteral("artist")].toString();
        QVERIFY2(!artist.isEmpty(), qPrintable(heard.at(1)[QStringLiteral("title")].toString()));
        QStringList words = artist.split(QLatin1Char(' '));
        // The longest word is the most telling one; a short word such as "the" could match many
        // songs and prove little.
        std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        // In lower case the word matches a capitalised name only if the search ignores case.
        const QString word = words.first().toLower();
        qsizetype expected = 0;
        for (const QJsonValue& song : heard) {
            // The expected count repeats the search rule by hand: the word may stand in the title
            // or in the station name. The word holds no space, so the joining space prevents a
            // match that runs from one into the other.
            const QString text = song[QStringLiteral("title")].toString() + QLatin1Char(' ') + stationName;
            expected += text.contains(word, Qt::CaseInsensitive) ? 1 : 0;
        }
        const QJsonObject found = app.call(QStringLiteral("searchSongs"), {word});
        QVERIFY(ok(found));
        QCOMPARE(found.value(QStringLiteral("result")).toInteger(), expected);
        // Without this, a search that finds nothing would pass whenever the count above was zero
        // too.
        QVERIFY(expected >= 1);
        QVERIFY(ok(app.call(QStringLiteral("searchSongs"), {QString()})));

        // "Cerca" asks MusicBrainz for the song.
        const QJsonObject address = app.call(QStringLiteral("songSearchAddress"), {1, 1});
        QVERIFY(ok(address));
        const QUrl url(address.value(QStringLiteral("result")).toString());
        QCOMPARE(url.host(), QStringLiteral("musicbrainz.org"));
        // The query is compared decoded, since spaces and accents in the artist's name may be
        // percent-encoded in the address.
        QVERIFY(url.query(QUrl::FullyDecoded).contains(artist));

        QVERIFY(ok(app.call(QStringLiteral("saveSong"), {1})));
        // Five past the length is beyond the end: with three songs it asks for position 8.
        QVERIFY(!ok(app.call(QStringLiteral("saveSong"), {heard.size() + 5})));
        QVERIFY(songsOf(app.state()).at(1)[QStringLiteral("saved")].toBool());
        QCOMPARE(app.quit(), 0);
    }

    AutomationClient again(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(again.start());
    QVERIFY(again.waitForState(ShownState::catalogShown));
    const QJsonArray kept = songsOf(again.state());
    // Nothing is played in this run, so the list must have exactly the length it was left with.
    QCOMPARE(kept.size(), heard.size());
    QCOMPARE(kept.at(1)[QStringLiteral("title")], heard.at(1)[QStringLiteral("title")]);
    QVERIFY(kept.at(1)[QStringLiteral("saved")].toBool());
    // One, not two: the refused position must not have been counted.
    QCOMPARE(again.state().value(QStringLiteral("songsSaved")).toInt(), 1);

    const QString json = profile.filePath(QStringLiteral("songs.json"));
    const QString csv = profile.filePath(QStringLiteral("songs.csv"));
    QVERIFY(ok(again.call(QStringLiteral("exportSongs"), {json, QStringLiteral("json")})));
    QVERIFY(ok(again.call(QStringLiteral("exportSongs"), {csv, QStringLiteral("csv")})));
    // The refused format is given the path of the finished CSV, so the line count below also shows
    // that the refusal left that file as it was.
    QVERIFY(!ok(again.call(QStringLiteral("exportSongs"), {csv, QStringLiteral("xml")})));
    QFile jsonFile(json);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(jsonFile.readAll()).object();
    // Text that is no valid JSON gives an empty object here and fails on the count.
    QCOMPARE(doc.value(QStringLiteral("heard")).toArray().size(), heard.size());
    QCOMPARE(doc.value(QStringLiteral("saved")).toArray().at(0)[QStringLiteral("title")],
        heard.at(1)[QStringLiteral("title")]);
    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csvFile.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header, a line for each heard song and one for the saved song: three songs make five
    // lines. The saved song appears twice, once among the heard and once in the last line.
    QCOMPARE(lines.size(), 1 + heard.size() + 1);
    QVERIFY(lines.last().startsWith(QStringLiteral("saved,")));
    QCOMPARE(again.quit(), 0);
}

QTEST_GUILESS_MAIN(TestSongs)
#include "tst_songs.moc"
