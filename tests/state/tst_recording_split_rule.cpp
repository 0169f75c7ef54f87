/*
 * Replays titles and times through RecordingSplitRule and checks at which of them a recording
 * moves on to a new file, with no player or stream involved. A row's start title goes to start()
 * at time zero, then titleOnAir() is asked about the events in turn, and those it answers true to
 * must equal the row's splits. The rule remembers earlier titles between calls, so the order of
 * the events matters and each row gets a rule of its own.
 */
#include "state/recording/recording_split_rule.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

std::chrono::milliseconds seconds(const QString& text)
{
    // Fractions of a second are kept down to the millisecond, which the row at 70.001 needs. Text
    // that is no number gives 0.
    return std::chrono::milliseconds(qint64(text.toDouble() * 1000));
}

std::optional<QString> title(const QString& text)
{
    // Only empty text becomes no title at all. A lone space goes through as it is, so the rule
    // itself has to see that it is blank.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

class TestRecordingSplitRule : public QObject {
    Q_OBJECT
private slots:
    // Each event is "seconds|title" (an empty title is a blank one); the expected splits are the events
    // at which the file ends and one named for the title starts.
    void splits_data()
    {
        QTest::addColumn<int>("windowMs");
        QTest::addColumn<QString>("startTitle");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("splits");
        const QStringList none;
        QTest::newRow("a new title") << 10000 << "A" << QStringList{"60|B"} << QStringList{"60|B"};
        QTest::newRow("announced again") << 10000 << "A" << QStringList{"5|A", "50|A", "500|A"} << none;
        QTest::newRow("back within the window") << 10000 << "A" << QStringList{"60|B", "65|A"} << QStringList{"60|B"};
        // A left the air at 60 s, so 70 s is exactly 10 s later and still a return. The next row,
        // one millisecond on, is a split.
        QTest::newRow("back at the window's end") << 10000 << "A" << QStringList{"60|B", "70|A"} << QStringList{"60|B"};
        QTest::newRow("back after the window")
            << 10000 << "A" << QStringList{"60|B", "70.001|A"} << QStringList{"60|B", "70.001|A"};
        // B leaves at 62 s and is back at 66 s: 4 s away, inside the 10 s window, just as A was at
        // 62 s.
        QTest::newRow("a short interruption between two returns")
            << 10000 << "A" << QStringList{"60|B", "62|A", "66|B"} << QStringList{"60|B"};
        // B was last on air at 62 s, so at 240 s it has been gone 178 s and counts as new.
        QTest::newRow("a title long gone splits again")
            << 10000 << "A" << QStringList{"60|B", "62|A", "240|B"} << QStringList{"60|B", "240|B"};
        QTest::newRow("each new title, however soon")
            << 10000 << "A" << QStringList{"3|B", "5|C"} << QStringList{"3|B", "5|C"};
        // A blank title does not end the one before it: A returns at 200 s, 160 s after the blank,
        // and there is still no split.
        QTest::newRow("a blank title is no change")
            << 10000 << "A" << QStringList{"30|", "35|A", "40| ", "200|A"} << none;
        QTest::newRow("a blank title does not hide the next")
            << 10000 << "A" << QStringList{"30|", "40|B"} << QStringList{"40|B"};
        QTest::newRow("a start without a title takes the first")
            << 10000 << "" << QStringList{"5|A", "60|B"} << QStringList{"60|B"};
        // With 2 s, A returns after 1 s and does not split, while B returns after 4 s and does.
        QTest::newRow("the window given")
            << 2000 << "A" << QStringList{"60|B", "61|A", "65|B"} << QStringList{"60|B", "65|B"};
    }
    void splits()
    {
        QFETCH(int, windowMs);
        QFETCH(QString, startTitle);
        QFETCH(QStringList, events);
        QFETCH(QStringList, splits);
        RecordingSplitRule rule(std::chrono::milliseconds{windowMs});
        rule.start(title(startTitle), 0ms);
        QStringList actual;
        for (const QString& event : events) {
            const QString at = event.section(QLatin1Char('|'), 0, 0);
            // Takes all that follows the first bar, so a title with a bar in it stays whole.
            const QString name = event.section(QLatin1Char('|'), 1);
            if (rule.titleOnAir(title(name), seconds(at)))
                actual.append(event);
        }
        QCOMPARE(actual, splits);
    }

    void startForgetsTheRecordingBefore()
    {
        RecordingSplitRule rule;
        rule.start(QStringLiteral("A"), 0ms);
        QVERIFY(rule.titleOnAir(QStringLiteral("B"), 60s));
        // A was on air two seconds before its return, but in the earlier recording. The second
        // start() has to drop that memory, or A could pass for a short return.
        rule.start(QStringLiteral("B"), 61s);
        QVERIFY(rule.titleOnAir(QStringLiteral("A"), 62s));
    }
};

QTEST_GUILESS_MAIN(TestRecordingSplitRule)
#include "tst_recording_split_rule.moc"
