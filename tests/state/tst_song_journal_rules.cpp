#include "state/songs/song_journal_rules.h"

#include <QtTest>

using Verdict = SongJournalRules::Verdict;
Q_DECLARE_METATYPE(SongJournalRules::Verdict)

namespace {
constexpr qint64 minute = 60 * 1000;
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
        QTest::newRow("the station's name within a title") << "Radio Prova Hits - Estate" << none << Verdict::Keep;
        QTest::newRow("back within minutes") << "Song" << QList<qint64>{now - 4 * minute} << Verdict::Merge;
        QTest::newRow("back after the window") << "Song" << QList<qint64>{now - 11 * minute} << Verdict::Keep;
        QTest::newRow("back just at the window") << "Song" << QList<qint64>{now - 10 * minute} << Verdict::Merge;
        QTest::newRow("third time every few minutes")
            << "Radio Prova: la tua musica" << QList<qint64>{now - 8 * minute, now - 4 * minute} << Verdict::Jingle;
        QTest::newRow("third time, first long ago")
            << "Song" << QList<qint64>{now - 60 * minute, now - 4 * minute} << Verdict::Merge;
        QTest::newRow("third time, a long gap between")
            << "Song" << QList<qint64>{now - 30 * minute, now - 15 * minute} << Verdict::Keep;
        QTest::newRow("empty is skipped whatever came before")
            << "" << QList<qint64>{now - 8 * minute, now - 4 * minute} << Verdict::Skip;
    }
    void judge()
    {
        QFETCH(QString, title);
        QFETCH(QList<qint64>, earlier);
        QFETCH(Verdict, verdict);
        QCOMPARE(SongJournalRules::judge(title, QStringLiteral("Radio Prova"), earlier, now), verdict);
    }
};

QTEST_GUILESS_MAIN(TestSongJournalRules)
#include "tst_song_journal_rules.moc"
