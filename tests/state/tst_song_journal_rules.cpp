/*
 * Checks what happens to a title a station has just sent: a new entry, a merge with an earlier
 * play, or none because it is blank, the station's own name or a jingle. A second table checks
 * which spellings of a title share one key. Times are plain numbers handed in with the title, so
 * no row depends on the clock.
 */
#include "state/songs/song_journal_rules.h"

#include <QtTest>

using Verdict = SongJournalRules::Verdict;
// addColumn and QFETCH store and fetch values through the metatype system, so the enum has to be
// known there.
Q_DECLARE_METATYPE(SongJournalRules::Verdict)

namespace {
constexpr qint64 minute = 60 * 1000;
// Far enough from zero that the largest step back used below, 60 minutes, still gives a positive
// time.
constexpr qint64 now = 1000 * minute;
} // namespace

class TestSongJournalRules : public QObject {
    Q_OBJECT
private slots:
    void judge_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<qint64>>("earlier");
        QTest::addColumn<Verdict>("verdict");
        const QList<qint64> none;
        QTest::newRow("a new song") << "Mina - Se telefonando" << none << Verdict::Keep;
        QTest::newRow("empty") << "" << none << Verdict::Skip;
        QTest::newRow("only spaces") << "   " << none << Verdict::Skip;
        QTest::newRow("only punctuation") << " - " << none << Verdict::Skip;
        QTest::newRow("the station's name") << "Radio Prova" << none << Verdict::Skip;
        QTest::newRow("the station's name in other case and spaces") << "  radio   PROVA " << none << Verdict::Skip;
        // Only a title that is the station's name as a whole is skipped; one that merely contains
        // it is a song.
        QTest::newRow("the station's name within a title") << "Radio Prova Hits - Estate" << none << Verdict::Keep;
        QTest::newRow("back within minutes") << "Song" << QList<qint64>{now - 4 * minute} << Verdict::Merge;
        QTest::newRow("back after the window") << "Song" << QList<qint64>{now - 11 * minute} << Verdict::Keep;
        // The limit belongs to the window: a gap of exactly 10 minutes merges, while 11 minutes in
        // the row above makes a new entry.
        QTest::newRow("back just at the window") << "Song" << QList<qint64>{now - 10 * minute} << Verdict::Merge;
        // The plays are at minutes 992, 996 and 1000, so both gaps are 4 minutes. Two short gaps
        // in a row make the third play a jingle.
        QTest::newRow("third time every few minutes")
            << "Radio Prova: la tua musica" << QList<qint64>{now - 8 * minute, now - 4 * minute} << Verdict::Jingle;
        // The gaps are 56 and 4 minutes. Only the last is short, so this is an ordinary return.
        QTest::newRow("third time, first long ago")
            << "Song" << QList<qint64>{now - 60 * minute, now - 4 * minute} << Verdict::Merge;
        // Both gaps are 15 minutes, beyond the window, so two earlier plays alone do not make a
        // jingle.
        QTest::newRow("third time, a long gap between")
            << "Song" << QList<qint64>{now - 30 * minute, now - 15 * minute} << Verdict::Keep;
        // The times are those of the jingle row, so the check for an empty title has to win over
        // the one for repeats.
        QTest::newRow("empty is skipped whatever came before")
            << "" << QList<qint64>{now - 8 * minute, now - 4 * minute} << Verdict::Skip;
    }
    void titleKey_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("typographic apostrophe") << "Marco Onda - Mare d\u2019inverno"
                                                << "Marco Onda - Mare d'inverno" << true;
        QTest::newRow("dash and case") << "MINA \u2013 Se telefonando"
                                       << "Mina - Se telefonando" << true;
        QTest::newRow("quotes and spaces") << "Il \u201Cblu\u201D  dipinto"
                                           << " il \"blu\" dipinto" << true;
        QTest::newRow("accents") << "Perché"
                                 << "Perche" << true;
        QTest::newRow("another song") << "Mina - Se telefonando"
                                      << "Mina - Parole parole" << false;
        QTest::newRow("another artist") << "Mina - Caruso"
                                        << "Dalla - Caruso" << false;
    }
    void titleKey()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        // Only equality of the keys is compared, so the form of a key may change without touching
        // the table.
        QCOMPARE(SongJournalRules::titleKey(first) == SongJournalRules::titleKey(second), same);
    }

    void judge()
    {
        QFETCH(QString, title);
        QFETCH(QList<qint64>, earlier);
        QFETCH(Verdict, verdict);
        // Each row with two earlier plays lists the older one first.
        QCOMPARE(SongJournalRules::judge(title, QStringLiteral("Radio Prova"), earlier, now), verdict);
    }
};

QTEST_GUILESS_MAIN(TestSongJournalRules)
#include "tst_song_journal_rules.moc"
