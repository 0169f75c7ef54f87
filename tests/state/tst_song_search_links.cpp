/*
 * Checks how a web search address is made from a pattern and a song title. The title is first
 * split into artist and song, then the parts are percent-encoded and put in place of {query},
 * {artist} and {title}. An empty expected address means that the pattern or the result is refused.
 * The last test covers the upkeep of the list of patterns: cleaning, defaults and labels.
 */
#include "state/songs/song_search_links.h"

#include <QtTest>

class TestSongSearchLinks : public QObject {
    Q_OBJECT
private slots:
    void address_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        // {query} is the artist and the song joined by one space; the dash between them is
        // dropped.
        QTest::newRow("query of a split title")
            << "https://musicbrainz.org/search?query={query}&type=recording"
            << "Mina - Se telefonando"
            << "https://musicbrainz.org/search?query=Mina%20Se%20telefonando&type=recording";
        // The slash in AC/DC becomes %2F. Left as it is, it would split the artist into two path
        // segments.
        QTest::newRow("artist and title apart") << "https://example.org/{artist}/{title}"
                                                << "AC/DC - Back in Black"
                                                << "https://example.org/AC%2FDC/Back%20in%20Black";
        QTest::newRow("whole title when not split") << "https://duckduckgo.com/?q={query}"
                                                    << "Yesterday by The Beatles"
                                                    << "https://duckduckgo.com/?q=Yesterday%20by%20The%20Beatles";
        QTest::newRow("no artist leaves it empty") << "https://example.org/?a={artist}&t={title}"
                                                   << "Untitled"
                                                   << "https://example.org/?a=&t=Untitled";
        QTest::newRow("characters that would change the address") << "https://example.org/?q={query}"
                                                                  << "A&B - C#D?e=f"
                                                                  << "https://example.org/?q=A%26B%20C%23D%3Fe%3Df";
        // A placeholder in the place of the host gives no address at all, whatever the title is.
        QTest::newRow("a title cannot change the host") << "https://{title}/x"
                                                        << "evil.example/@"
                                                        << "";
        QTest::newRow("accents") << "http://example.org/?q={query}"
                                 << "Björk - Jóga"
                                 << "http://example.org/?q=Bj%C3%B6rk%20J%C3%B3ga";
        QTest::newRow("a file address") << "file:///etc/{title}"
                                        << "passwd"
                                        << "";
        // Together with the rows above: http and https patterns give an address, while file and
        // javascript do not.
        QTest::newRow("another scheme") << "javascript:alert('{title}')"
                                        << "x"
                                        << "";
        QTest::newRow("no host") << "https:///?q={query}"
                                 << "x"
                                 << "";
        // The title alone would make a valid address here, but the pattern has to be one by
        // itself.
        QTest::newRow("not an address") << "{query}"
                                        << "https://example.org"
                                        << "";
    }
    void address()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, title);
        QFETCH(QString, address);
        const QUrl url = SongSearchLinks::address(pattern, SongTitleParts::split(title));
        // FullyEncoded keeps escapes such as %20 visible, which the default form of toString would
        // decode. An invalid QUrl gives an empty string, which matches the "" rows.
        QCOMPARE(url.toString(QUrl::FullyEncoded), address);
    }

    void cleanedKeepsUsableTemplatesOnce()
    {
        // Trimming has to come before the search for duplicates: only without its spaces does the
        // first pattern equal the fourth. The ftp and the empty one are dropped, so two of five
        // remain, in their old order.
        const QStringList edited{QStringLiteral(" https://example.org/?q={query} "), QStringLiteral("ftp://x/{query}"),
            QStringLiteral(""), QStringLiteral("https://example.org/?q={query}"),
            QStringLiteral("http://b.example/{title}")};
        QCOMPARE(SongSearchLinks::cleaned(edited),
            (QStringList{
                QStringLiteral("https://example.org/?q={query}"), QStringLiteral("http://b.example/{title}")}));
        // The built-in patterns have to pass the same check as edited ones; on failure the pattern
        // is printed.
        for (const QString& pattern : SongSearchLinks::defaults())
            QVERIFY2(SongSearchLinks::isUsable(pattern), qPrintable(pattern));
        // The label is a bare host name, without scheme or path.
        QCOMPARE(SongSearchLinks::label(SongSearchLinks::defaults().at(2)), QStringLiteral("youtube.com"));
    }
};

QTEST_GUILESS_MAIN(TestSongSearchLinks)
#include "tst_song_search_links.moc"
