#include "services/playlists/playlist_reader.h"
#include "services/playlists/playlist_writer.h"

#include <QFile>
#include <QtTest>

namespace {

using Reason = SkippedPlaylistEntry::Reason;
using Entries = QList<PlaylistEntry>;
using Skipped = QList<SkippedPlaylistEntry>;

QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(PLAYLIST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString describe(const Entries& entries)
{
    QStringList lines;
    for (const PlaylistEntry& e : entries)
        lines.append(e.title + QStringLiteral(" | ") + e.address);
    return lines.join(QLatin1Char('\n'));
}

QString describe(const Skipped& skipped)
{
    QStringList lines;
    for (const SkippedPlaylistEntry& s : skipped)
        lines.append(s.text + QStringLiteral(" | ") + QString::number(int(s.reason)));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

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
    QTest::newRow("m3u8 with a byte order mark and CRLF")
        << "utf8.m3u8" << PlaylistFormat::M3u << Entries{{"Radio Città", "https://radio.example.org/citta"}}
        << Skipped{};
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
    QVERIFY(!read.error().isEmpty());
}

void TestPlaylistFiles::writtenFilesReadBackAsWritten_data()
{
    QTest::addColumn<PlaylistFormat>("format");
    QTest::newRow("m3u") << PlaylistFormat::M3u;
    QTest::newRow("pls") << PlaylistFormat::Pls;
}

void TestPlaylistFiles::writtenFilesReadBackAsWritten()
{
    QFETCH(PlaylistFormat, format);
    const Entries written{{"Radio Uno", "http://radio.example.org/uno"},
        {"Città, = e virgole", "https://radio.example.org/citta?fmt=aac&x=1"},
        // A name over two lines must not become an entry of its own.
        {"Due\nhttp://evil.example.org/injected", "http://radio.example.org/due"}};

    const Result<Playlist> read = PlaylistReader::read(PlaylistWriter::write(written, format), format);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(read->skipped.size(), 0);
    Entries expected = written;
    expected[2].title = QStringLiteral("Due http://evil.example.org/injected");
    QCOMPARE(describe(read->entries), describe(expected));
}

void TestPlaylistFiles::formatsFollowTheFileName()
{
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("/x/a.M3U")), PlaylistFormat::M3u);
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("a.m3u8")), PlaylistFormat::M3u);
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("a.pls")), PlaylistFormat::Pls);
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("a.xspf")), PlaylistFormat::Xspf);
    QCOMPARE(PlaylistFormats::fromPath(QStringLiteral("a.txt")), std::nullopt);
    QCOMPARE(PlaylistFormats::exportFormatNamed(QStringLiteral("PLS")), PlaylistFormat::Pls);
    QCOMPARE(PlaylistFormats::exportFormatNamed(QStringLiteral("xspf")), std::nullopt);
}

void TestPlaylistFiles::declaredCountIsBounded()
{
    const Result<Playlist> read = PlaylistReader::read(
        QByteArrayLiteral("[playlist]\nNumberOfEntries=2147483647\nFile1=https://radio.example.org/uno\n"),
        PlaylistFormat::Pls);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(describe(read->entries), QStringLiteral(" | https://radio.example.org/uno"));
    QCOMPARE(read->skipped.size(), qsizetype(PlaylistReader::maxDeclaredEntries - 1));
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
    QCOMPARE(read->entries.size(), qsizetype(1));
    QCOMPARE(read->entries.first().address, QStringLiteral("https://radio.example.org/due"));
    QCOMPARE(describe(read->skipped), describe(Skipped{{skipped, Reason::Malformed}}));
    for (const PlaylistFormat exported : {PlaylistFormat::M3u, PlaylistFormat::Pls}) {
        const Result<Playlist> again = PlaylistReader::read(PlaylistWriter::write(read->entries, exported), exported);
        QVERIFY(again.ok());
        QCOMPARE(describe(again->entries), describe(read->entries));
    }
}

QTEST_GUILESS_MAIN(TestPlaylistFiles)
#include "tst_playlist_files.moc"
