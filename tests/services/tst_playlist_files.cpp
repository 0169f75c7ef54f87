/*
 * Checks reading and writing of playlists in M3U, PLS, XSPF and ASX, and the rules that tell a
 * playlist from an audio stream. The reader turns bytes and a format into stations and a list of
 * skipped entries with reasons; a document of another kind is an error instead. Expected and
 * actual lists are compared as text made by describe(), so order counts as well as content. The
 * writer is tested through the reader, by reading back what it wrote. The last two tests feed
 * content type, address and first bytes to PlaylistDocumentRules, without any transfer.
 */
#include "services/playlists/playlist_document_rules.h"
#include "services/playlists/playlist_reader.h"
#include "services/playlists/playlist_writer.h"

#include <QFile>
#include <QtTest>

namespace {

using Reason = SkippedPlaylistEntry::Reason;
using Entries = QList<PlaylistEntry>;
using Skipped = QList<SkippedPlaylistEntry>;

// Reads a test file from the directory that the PLAYLIST_DATA macro names at build time. A file
// that cannot be opened gives an empty array.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(PLAYLIST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One line per entry, title before address, so that a failed comparison shows readable text. An
// entry without a title begins with " | ".
QString describe(const Entries& entries)
{
    QStringList lines;
    for (const PlaylistEntry& e : entries)
        lines.append(e.title + QStringLiteral(" | ") + e.address);
    return lines.join(QLatin1Char('\n'));
}

// The reason appears as its enum number, which is enough to tell two reasons apart in a
// comparison.
QString describe(const Skipped& skipped)
{
    QStringList lines;
    for (const SkippedPlaylistEntry& s : skipped)
        lines.append(s.text + QStringLiteral(" | ") + QString::number(int(s.reason)));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The format and both lists are used as column types, and Qt Test needs them known to the
// meta-type system.
Q_DECLARE_METATYPE(PlaylistFormat)
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(Skipped)

class TestPlaylistFiles : public QObject {
    Q_OBJECT
private slots:
    void readsStationsAndListsWhatItSkips_data();
    void readsStationsAndListsWhatItSkips();
    void refusesFilesOfAnotherKind_data();
    void refusesFilesOfAnotherKind();
    void writtenFilesReadBackAsWritten_data();
    void writtenFilesReadBackAsWritten();
    void formatsFollowTheFileName();
    void declaredCountIsBounded();
    void addressWithControlCharactersIsSkipped_data();
    void addressWithControlCharactersIsSkipped();
    void readsDocumentsFromBytes_data();
    void readsDocumentsFromBytes();
    void refusesBytesOfAnotherKind_data();
    void refusesBytesOfAnotherKind();
    void answerIsADocumentOrAStream_data();
    void answerIsADocumentOrAStream();
    void firstBytesTellWhetherToReadOn_data();
    void firstBytesTellWhetherToReadOn();
};

void TestPlaylistFiles::readsStationsAndListsWhatItSkips_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<PlaylistFormat>("format");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Skipped>("skipped");

    QTest::newRow("m3u with paths and other schemes")
        << "mixed.m3u" << PlaylistFormat::M3u
        << Entries{{"Radio Uno", "http://radio.example.org/uno"},
               {"Radio Due, con virgola", "https://radio.example.org:8443/due.aac"},
               {"", "http://radio.example.org/quattro"}}
        << Skipped{{"music/track01.mp3", Reason::LocalPath}, {"/home/ada/Music/song.ogg", Reason::LocalPath},
               {"rtsp://radio.example.org/tre", Reason::UnsupportedScheme},
               {"file:///srv/radio.mp3", Reason::UnsupportedScheme}};
    // Neither the mark at the start nor the carriage returns may end up in a title or an address.
    QTest::newRow("m3u8 with a byte order mark and CRLF")
        << "utf8.m3u8" << PlaylistFormat::M3u << Entries{{"Radio Città", "https://radio.example.org/citta"}}
        << Skipped{};
    // A skipped entry is shown by its address or, lacking that, by its title. With neither, its
    // number has to do, as in "#4".
    QTest::newRow("pls with missing File entries")
        << "missing-entries.pls" << PlaylistFormat::Pls
        << Entries{{"Radio Uno", "http://radio.example.org/uno"}, {"Radio Cinque", "https://radio.example.org/cinque"}}
        << Skipped{{"Radio senza indirizzo", Reason::MissingAddress}, {"../relative/stream.mp3", Reason::LocalPath},
               {"#4", Reason::MissingAddress}};
    QTest::newRow("xspf with a track without location")
        << "stations.xspf" << PlaylistFormat::Xspf << Entries{{"Radio Uno", "http://radio.example.org/uno"}}
        << Skipped{
               {"Senza indirizzo", Reason::MissingAddress}, {"mms://radio.example.org/due", Reason::UnsupportedScheme}};
}

void TestPlaylistFiles::readsStationsAndListsWhatItSkips()
{
    QFETCH(QString, file);
    QFETCH(PlaylistFormat, format);
    QFETCH(Entries, entries);
    QFETCH(Skipped, skipped);

    const QByteArray data = fixture(file);
    // Stops here if the test file is missing, so the failure is not mistaken for one of the
    // reader.
    QVERIFY(!data.isEmpty());
    const Result<Playlist> read = PlaylistReader::read(data, format);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(describe(read->entries), describe(entries));
    QCOMPARE(describe(read->skipped), describe(skipped));
}

void TestPlaylistFiles::refusesFilesOfAnotherKind_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<PlaylistFormat>("format");

    QTest::newRow("pls without its section") << "no-section.pls" << PlaylistFormat::Pls;
    // A document that breaks off is refused as a whole; the tracks before the break are not handed
    // out as a result.
    QTest::newRow("xspf cut short") << "broken.xspf" << PlaylistFormat::Xspf;
    QTest::newRow("m3u read as xspf") << "mixed.m3u" << PlaylistFormat::Xspf;
    QTest::newRow("xspf read as pls") << "stations.xspf" << PlaylistFormat::Pls;
}

void TestPlaylistFiles::refusesFilesOfAnotherKind()
{
    QFETCH(QString, file);
    QFETCH(PlaylistFormat, format);

    const Result<Playlist> read = PlaylistReader::read(fixture(file), format);
    QVERIFY(!read.ok());
    // A refusal has to come with a text that can be shown.
    QVERIFY(!read.error().isEmpty());
}

void TestPlaylistFiles::writtenFilesReadBackAsWritten_data()
{
    QTest::addColumn<PlaylistFormat>("format");
    // M3U and PLS are the formats written here; XSPF is not among the export formats, as
    // formatsFollowTheFileName checks.
    QTest::newRow("m3u") << PlaylistFormat::M3u;
    QTest::newRow("pls") << PlaylistFormat::Pls;
}

void TestPlaylistFiles::writtenFilesReadBackAsWritten()
{
    QFETCH(PlaylistFormat, format);
    // The names and addresses contain the characters the formats themselves use: a comma separates
    // fields in M3U, an equals sign ends a key in PLS.
    const Entries written{{"Radio Uno", "http://radio.example.org/uno"},
        {"Città, = e virgole", "https://radio.example.org/citta?fmt=aac&x=1"},
        // A name over two lines must not become an entry of its own.
        {"Due\nhttp://evil.example.org/injected", "http://radio.example.org/due"}};

    const Result<Playlist> read = PlaylistReader::read(PlaylistWriter::write(written, format), format);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->skipped.size(), 0);
    Entries expected = written;
    // The line break comes back as a space. It is the one difference allowed between what was
    // written and what is read.
    expected[2].title = QStringLiteral("Due http://evil.example.org/injected");
    QCOMPARE(describe(read->entries), describe(expected));
}

void TestPlaylistFiles::formatsFollowTheFileName()
{
    // The ending decides, whatever its case, and an unknown one gives no format instead of a
    // guess.
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("/x/a.M3U")), PlaylistFormat::M3u);
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("a.m3u8")), PlaylistFormat::M3u);
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("a.pls")), PlaylistFormat::Pls);
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("a.xspf")), PlaylistFormat::Xspf);
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("a.ASX")), PlaylistFormat::Asx);
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("a.txt")), std::nullopt);
    QCOMPARE(PlaylistFormats::exportFormatNamed(QStringLiteral("PLS")), PlaylistFormat::Pls);
    // XSPF can be read but not chosen for export, so the name is refused here although fromPath
    // knows the ending.
    QCOMPARE(PlaylistFormats::exportFormatNamed(QStringLiteral("xspf")), std::nullopt);
}

void TestPlaylistFiles::declaredCountIsBounded()
{
    // The file claims as many entries as a 32-bit signed integer can hold, but has one. The reader
    // must not trust that number, or it would list two thousand million missing entries.
    const Result<Playlist> read = PlaylistReader::read(
        QByteArrayLiteral("[playlist]\nNumberOfEntries=2147483647\nFile1=https://radio.example.org/uno\n"),
        PlaylistFormat::Pls);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(describe(read->entries), QStringLiteral(" | https://radio.example.org/uno"));
    // Entry 1 has an address; the numbers from 2 up to the bound are reported as missing, which
    // makes one less than the bound.
    QCOMPARE(read->skipped.size(), qsizetype(PlaylistReader::maxDeclaredEntries - 1));
    // The last one carries the bound as its number, so counting stops exactly there.
    QCOMPARE(describe(Skipped{read->skipped.last()}),
        QStringLiteral("#%1 | %2").arg(PlaylistReader::maxDeclaredEntries).arg(int(Reason::MissingAddress)));
}

void TestPlaylistFiles::addressWithControlCharactersIsSkipped_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<PlaylistFormat>("format");
    QTest::addColumn<QString>("skipped");

    // Written into an exported M3U or PLS file, the line break would make two entries of one.
    QTest::newRow("xspf location with a line break")
        << QByteArrayLiteral("<?xml version=\"1.0\"?><playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
                             "<trackList><track><location>http://radio.example.org/uno\nFile2=https://altro.example.org"
                             "</location></track><track><location>https://radio.example.org/due</location></track>"
                             "</trackList></playlist>")
        << PlaylistFormat::Xspf << QStringLiteral("http://radio.example.org/uno\nFile2=https://altro.example.org");
    // A tab does not split a line, yet it is a control character and makes the address malformed
    // as well.
    QTest::newRow("m3u address with a tab")
        << QByteArrayLiteral("#EXTM3U\nhttp://radio.example.org/\tuno\nhttps://radio.example.org/due\n")
        << PlaylistFormat::M3u << QStringLiteral("http://radio.example.org/\tuno");
}

void TestPlaylistFiles::addressWithControlCharactersIsSkipped()
{
    QFETCH(QByteArray, data);
    QFETCH(PlaylistFormat, format);
    QFETCH(QString, skipped);

    const Result<Playlist> read = PlaylistReader::read(data, format);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    // One bad entry does not spoil the list: the good station stays, and the other is reported as
    // Malformed with its address unchanged.
    QCOMPARE(read->entries.size(), qsizetype(1));
    QCOMPARE(read->entries.first().address, QStringLiteral("https://radio.example.org/due"));
    QCOMPARE(describe(read->skipped), describe(Skipped{{skipped, Reason::Malformed}}));
    // What was let through is written in both export formats and must come back as the same single
    // entry.
    for (const PlaylistFormat exported : {PlaylistFormat::M3u, PlaylistFormat::Pls}) {
        const Result<Playlist> again = PlaylistReader::read(PlaylistWriter::write(read->entries, exported), exported);
        QVERIFY(again.ok());
        QCOMPARE(describe(again->entries), describe(read->entries));
    }
}

void TestPlaylistFiles::readsDocumentsFromBytes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<PlaylistFormat>("format");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Skipped>("skipped");

    // Two refs in one entry count as one station, and the first address wins. The second entry
    // stays untitled; the title of the whole document is not lent to it.
    QTest::newRow("asx") << QByteArrayLiteral(
        "<asx version=\"3.0\"><title>Radio</title>\n<entry><title>Uno</title>"
        "<ref href=\"http://radio.example.org/uno\"/></entry>\n"
        "<entry><ref href=\"https://radio.example.org/due\"/><ref href=\"http://x.example/\"/>"
        "</entry></asx>") << PlaylistFormat::Asx
                         << Entries{{"Uno", "http://radio.example.org/uno"}, {"", "https://radio.example.org/due"}}
                         << Skipped{};
    // This is not well-formed XML: the case of the tags varies, one Ref is never closed and an
    // ampersand stands bare. The bare & and the escaped &amp; must both come out as a single &.
    QTest::newRow("asx as written in the wild: capitals, bare ampersands, single quotes, a prolog")
        << QByteArrayLiteral(
               "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<ASX VERSION=\"3.0\">\r\n<ENTRY>\r\n"
               "<TITLE>Radio &amp; Co</TITLE>\r\n<REF HREF='http://radio.example.org/a?x=1&y=2' />\r\n"
               "</ENTRY>\r\n<Entry><Ref Href=\"http://radio.example.org/b?x=1&amp;y=2\"></Entry>\r\n</ASX>")
        << PlaylistFormat::Asx
        << Entries{{"Radio & Co", "http://radio.example.org/a?x=1&y=2"}, {"", "http://radio.example.org/b?x=1&y=2"}}
        << Skipped{};
    // The reference becomes an ordinary entry; the reader only gets bytes and a format here and
    // does not follow it.
    QTest::newRow("asx naming another asx")
        << QByteArrayLiteral("<asx version=\"3.0\"><entryref href=\"http://radio.example.org/more.asx\"/></asx>")
        << PlaylistFormat::Asx << Entries{{"", "http://radio.example.org/more.asx"}} << Skipped{};
    // C:\Music\a.wma has to be taken for a local path, although its drive letter looks like a
    // scheme. The entry with nothing but a title is reported by that title.
    QTest::newRow("asx with local files, other schemes and an entry without address")
        << QByteArrayLiteral("<asx version=\"3.0\"><entry><ref href=\"file:///etc/passwd\"/></entry>"
                             "<entry><ref href=\"mms://radio.example.org/wma\"/></entry>"
                             "<entry><ref href=\"C:\\Music\\a.wma\"/></entry>"
                             "<entry><title>Vuota</title></entry>"
                             "<entry><ref href=\"http://radio.example.org/ok\"/></entry></asx>")
        << PlaylistFormat::Asx << Entries{{"", "http://radio.example.org/ok"}}
        << Skipped{{"file:///etc/passwd", Reason::UnsupportedScheme},
               {"mms://radio.example.org/wma", Reason::UnsupportedScheme}, {"C:\\Music\\a.wma", Reason::LocalPath},
               {"Vuota", Reason::MissingAddress}};
    // The address was complete, but its entry was not, so it is neither taken nor listed as
    // skipped. The document itself is still accepted.
    QTest::newRow("asx entry never closed")
        << QByteArrayLiteral("<asx version=\"3.0\"><entry><ref href=\"http://radio.example.org/uno\"/>")
        << PlaylistFormat::Asx << Entries{} << Skipped{};
    // The key for the count is in lower case, and Length1 and Version are no stations. Title1
    // belongs to File1 by its number; File3 has no title and gets an empty one, not the one of
    // another entry.
    QTest::newRow("pls from a station") << QByteArrayLiteral(
        "[playlist]\r\nnumberofentries=3\r\nFile1=http://relay1.example.org:8000/\r\n"
        "Title1=(#1 - 12/500) Radio\r\nLength1=-1\r\nFile2=file:///dev/zero\r\n"
        "File3=https://relay3.example.org/stream\r\nVersion=2\r\n")
                                        << PlaylistFormat::Pls
                                        << Entries{{"(#1 - 12/500) Radio", "http://relay1.example.org:8000/"},
                                               {"", "https://relay3.example.org/stream"}}
                                        << Skipped{{"file:///dev/zero", Reason::UnsupportedScheme}};
    // The #EXTM3U line is optional when the format is already known, and a blank line is no entry.
    QTest::newRow("m3u without its header")
        << QByteArrayLiteral("http://radio.example.org/uno\n\nhttp://radio.example.org/due\n") << PlaylistFormat::M3u
        << Entries{{"", "http://radio.example.org/uno"}, {"", "http://radio.example.org/due"}} << Skipped{};
    QTest::newRow("xspf with a local file")
        << QByteArrayLiteral("<?xml version=\"1.0\"?><playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
                             "<trackList><track><location>file:///home/ada/a.ogg</location></track>"
                             "<track><location>https://radio.example.org/due</location></track></trackList></playlist>")
        << PlaylistFormat::Xspf << Entries{{"", "https://radio.example.org/due"}}
        << Skipped{{"file:///home/ada/a.ogg", Reason::UnsupportedScheme}};
}

void TestPlaylistFiles::readsDocumentsFromBytes()
{
    QFETCH(QByteArray, data);
    QFETCH(PlaylistFormat, format);
    QFETCH(Entries, entries);
    QFETCH(Skipped, skipped);

    const Result<Playlist> read = PlaylistReader::read(data, format);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(describe(read->entries), describe(entries));
    QCOMPARE(describe(read->skipped), describe(skipped));
}

void TestPlaylistFiles::refusesBytesOfAnotherKind_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<PlaylistFormat>("format");

    // The word asx somewhere in a page is not enough when the document begins as HTML.
    QTest::newRow("web page read as asx") << QByteArrayLiteral("<!doctype html><html><asx>") << PlaylistFormat::Asx;
    QTest::newRow("xspf read as asx") << fixture(QStringLiteral("stations.xspf")) << PlaylistFormat::Asx;
    // QByteArrayLiteral takes the length from the literal, so the zero bytes inside are kept.
    QTest::newRow("mp3 bytes read as pls") << QByteArrayLiteral("ID3\x04\0\0\0\0\0\x10\xFF\xFB") << PlaylistFormat::Pls;
    // Well-formed XML, but with the wrong root element for XSPF.
    QTest::newRow("asx read as xspf") << QByteArrayLiteral("<asx version=\"3.0\"></asx>") << PlaylistFormat::Xspf;
}

void TestPlaylistFiles::refusesBytesOfAnotherKind()
{
    QFETCH(QByteArray, data);
    QFETCH(PlaylistFormat, format);
    QVERIFY(!PlaylistReader::read(data, format).ok());
}

void TestPlaylistFiles::answerIsADocumentOrAStream_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("firstBytes");
    // -1: a stream, for libmpv.
    QTest::addColumn<int>("format");

    // The column is an int, so "no format" needs a value outside the enum. The comparison in the
    // test uses the same -1.
    const int none = -1;
    const QByteArray pls = "[playlist]\nFile1=http://radio.example.org/\n";
    // Both HLS samples start with #EXTM3U, just like the station list below. The #EXT-X- tags make
    // the difference: such a playlist describes one stream and is left to the player.
    const QByteArray hls = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXTINF:6.0,\nseg1.ts\n";
    const QByteArray master = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=128000\nhttp://cdn.example.org/a.m3u8\n";
    const QByteArray list = "#EXTM3U\n#EXTINF:-1,Radio\nhttp://radio.example.org/\n";
    QTest::newRow("pls") << QByteArray("audio/x-scpls") << "http://a/listen.pls" << pls << int(PlaylistFormat::Pls);
    // The content outweighs the declared type: audio/mpeg would mean a stream, but the bytes begin
    // with a playlist section.
    QTest::newRow("pls under a stream's type")
        << QByteArray("audio/mpeg") << "http://a/;" << pls << int(PlaylistFormat::Pls);
    // The parameter after the semicolon must not disturb the type, nor the mark and blank lines
    // the signature.
    QTest::newRow("pls after a byte order mark and blank lines")
        << QByteArray("text/plain; charset=utf-8") << "http://a/x"
        << "\xEF\xBB\xBF\r\n\r\n" + pls << int(PlaylistFormat::Pls);
    QTest::newRow("m3u list") << QByteArray("audio/x-mpegurl") << "http://a/x.m3u" << list << int(PlaylistFormat::M3u);
    // The mirror case of the HLS rows: a type used for HLS, but no HLS tag in the content, so it
    // is a station list.
    QTest::newRow("m3u8 list under HLS's type")
        << QByteArray("application/vnd.apple.mpegurl") << "http://a/x.m3u8" << list << int(PlaylistFormat::M3u);
    QTest::newRow("hls media playlist") << QByteArray("application/vnd.apple.mpegurl") << "http://a/x.m3u8" << hls
                                        << none;
    QTest::newRow("hls master playlist") << QByteArray("audio/mpegurl") << "http://a/master.m3u8" << master << none;
    // The sample ends in the middle of the document, since the decision is made on its first
    // bytes.
    QTest::newRow("asx") << QByteArray("video/x-ms-asf") << "http://a/x.asx"
                         << QByteArray("<ASX version=\"3.0\"><Entry>") << int(PlaylistFormat::Asx);
    // Type and address are the same as in the row before; the bytes alone turn the answer into a
    // stream.
    QTest::newRow("asf media under the same type") << QByteArray("video/x-ms-asf") << "http://a/x.asx"
                                                   << QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c") << none;
    QTest::newRow("xspf") << QByteArray("application/xspf+xml") << "http://a/x"
                          << QByteArray("<?xml version=\"1.0\"?>\n<playlist version=\"1\">")
                          << int(PlaylistFormat::Xspf);
    // An XML prolog and a name ending in .xspf do not suffice; the root element has to fit.
    QTest::newRow("other xml") << QByteArray("application/xml") << "http://a/x.xspf"
                               << QByteArray("<?xml version=\"1.0\"?><rss>") << none;
    // Bare addresses carry no signature, so something else must vouch for them: the text/plain
    // type here, the .m3u name in the next row. With neither, as in the row after that, the answer
    // counts as a stream.
    QTest::newRow("addresses as plain text") << QByteArray("text/plain") << "http://a/listen"
                                             << QByteArray("http://radio.example.org/a\n") << int(PlaylistFormat::M3u);
    QTest::newRow("addresses of no type, named m3u")
        << QByteArray("application/octet-stream") << "http://a/x.m3u" << QByteArray("https://radio.example.org/a\n")
        << int(PlaylistFormat::M3u);
    QTest::newRow("addresses of no type, no name")
        << QByteArray() << "http://a/x" << QByteArray("https://radio.example.org/a\n") << none;
    QTest::newRow("mp3 named pls") << QByteArray("audio/mpeg") << "http://a/x.pls"
                                   << QByteArray("ID3\x04\0\0\0\0\0\x10\xFF\xFB") << none;
    // A name ending in .pls does not make a playlist of a web page.
    QTest::newRow("web page") << QByteArray("text/html") << "http://a/x.pls" << QByteArray("<!doctype html><html>")
                              << none;
}

void TestPlaylistFiles::answerIsADocumentOrAStream()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QString, address);
    QFETCH(QByteArray, firstBytes);
    QFETCH(int, format);

    // The address is only parsed for its name; nothing is fetched from it.
    const std::optional<PlaylistFormat> found = PlaylistDocumentRules::formatOf(contentType, QUrl(address), firstBytes);
    QCOMPARE(found ? int(*found) : -1, format);
}

void TestPlaylistFiles::firstBytesTellWhetherToReadOn_data()
{
    QTest::addColumn<QByteArray>("firstBytes");
    QTest::addColumn<bool>("readOn");

    // Nothing has been ruled out before the first byte, so reading must go on.
    QTest::newRow("nothing yet") << QByteArray() << true;
    // A signature may arrive in pieces: "[pla" can still become "[playlist]". Deciding on it now
    // would lose a playlist over a short first packet.
    QTest::newRow("a signature's start") << QByteArray("[pla") << true;
    // Leading line breaks are passed over, then "ht" can still grow into an address.
    QTest::newRow("an address's start") << QByteArray("\r\nht") << true;
    QTest::newRow("markup") << QByteArray("<?xml") << true;
    QTest::newRow("m3u header") << QByteArray("#EXTM3U\n") << true;
    QTest::newRow("mp3 with a tag") << QByteArray("ID3\x04\0") << false;
    QTest::newRow("mp3 frame") << QByteArray("\xFF\xFB\x90\x64") << false;
    QTest::newRow("ogg") << QByteArray("OggS\0\x02") << false;
    // Shares its first letter with http, but the second already differs, so no further bytes could
    // make it an address.
    QTest::newRow("words") << QByteArray("hello") << false;
}

// This asks a weaker question than formatOf: not what the document is, but whether the bytes so
// far could still begin one.
void TestPlaylistFiles::firstBytesTellWhetherToReadOn()
{
    QFETCH(QByteArray, firstBytes);
    QFETCH(bool, readOn);
    QCOMPARE(PlaylistDocumentRules::mayBeginDocument(firstBytes), readOn);
}

QTEST_GUILESS_MAIN(TestPlaylistFiles)
#include "tst_playlist_files.moc"
