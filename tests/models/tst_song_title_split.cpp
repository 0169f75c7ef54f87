/*
 * Checks how one line of song text is split into artist, title and search query. A single table
 * feeds split(), which compares the three parts of the result with the row. Text that cannot be
 * split keeps an empty artist and goes whole into both title and query.
 */
#include "models/songs/song_title_split.h"

#include <QtTest>

class TestSongTitleSplit : public QObject {
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("query");
        // The query is artist and title joined by one space, without the separator.
        QTest::newRow("hyphen") << "Mina - Se telefonando"
                                << "Mina"
                                << "Se telefonando"
                                << "Mina Se telefonando";
        QTest::newRow("en dash") << "Björk \u2013 Jóga"
                                 << "Björk"
                                 << "Jóga"
                                 << "Björk Jóga";
        QTest::newRow("em dash") << "Daft Punk \u2014 One More Time"
                                 << "Daft Punk"
                                 << "One More Time"
                                 << "Daft Punk One More Time";
        // Only the first separator counts. "AC - DC - Live - Wire" gives the artist "AC", and the
        // later hyphens stay in the title and in the query.
        QTest::newRow("first separator wins") << "AC - DC - Live - Wire"
                                              << "AC"
                                              << "DC - Live - Wire"
                                              << "AC DC - Live - Wire";
        // Both parts are trimmed, so extra spaces around the separator or at the ends do not reach
        // the query.
        QTest::newRow("spaces around are dropped") << "  Lucio Dalla  -   Caruso "
                                                   << "Lucio Dalla"
                                                   << "Caruso"
                                                   << "Lucio Dalla Caruso";
        // A hyphen separates only with spaces around it. Without that rule "Jay-Z" would become
        // the artist "Jay" with the title "Z".
        QTest::newRow("hyphen inside a word") << "Jay-Z"
                                              << ""
                                              << "Jay-Z"
                                              << "Jay-Z";
        QTest::newRow("hyphen without spaces") << "Artist-Title"
                                               << ""
                                               << "Artist-Title"
                                               << "Artist-Title";
        QTest::newRow("by is not split") << "Yesterday by The Beatles"
                                         << ""
                                         << "Yesterday by The Beatles"
                                         << "Yesterday by The Beatles";
        // A separator with nothing on one side does not split. The text is then kept with its
        // hyphen, not shortened to the half that is there.
        QTest::newRow("nothing before") << "- Title"
                                        << ""
                                        << "- Title"
                                        << "- Title";
        QTest::newRow("nothing after") << "Artist -"
                                       << ""
                                       << "Artist -"
                                       << "Artist -";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(QString, query);
        const SongTitleParts parts = SongTitleParts::split(text);
        QCOMPARE(parts.artist, artist);
        QCOMPARE(parts.title, title);
        QCOMPARE(parts.query, query);
    }
};

QTEST_GUILESS_MAIN(TestSongTitleSplit)
#include "tst_song_title_split.moc"
