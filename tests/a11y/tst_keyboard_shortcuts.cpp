/*
 * Checks the shell's shortcut table and the two functions beside it without opening a window. The
 * table is read twice: entries() gives the portable key texts with their actions, and table()
 * gives the rows for display. unclaimedAction() and steppedVolume() are instead called with rows
 * from the _data functions, which Qt Test runs before the test of the same name. The tests share
 * no state, so their order does not matter.
 */
#include "l10n/l10n.h"
#include "screens/shell/keyboard_shortcuts.h"

#include <QKeySequence>
#include <QSet>
#include <QtTest>

// The table of keys that work anywhere in the shell.
class TestKeyboardShortcuts : public QObject {
    Q_OBJECT
private slots:
    void everyEntryHasOneKeyAndATextInEveryLanguage();
    void tabsFollowTheirNumbers();
    void unclaimedKeysAreOnlyUnmodifiedOnes_data();
    void unclaimedKeysAreOnlyUnmodifiedOnes();
    void volumeStepsStayOnTheGridWithinRange_data();
    void volumeStepsStayOnTheGridWithinRange();
};

void TestKeyboardShortcuts::everyEntryHasOneKeyAndATextInEveryLanguage()
{
    // Parsed sequences are compared, not texts, so two spellings of the same key combination count
    // as a duplicate.
    QSet<QKeySequence> seen;
    for (const KeyboardShortcuts::Entry& entry : KeyboardShortcuts::entries()) {
        const QKeySequence keys(entry.sequence, QKeySequence::PortableText);
        // An empty text gives a count of 0 and a chord such as "Ctrl+K, Ctrl+C" gives 2. The count
        // is checked first, so keys[0] is read only when it exists.
        QVERIFY2(keys.count() == 1 && keys[0].key() != Qt::Key_unknown, qPrintable(entry.sequence));
        QVERIFY2(!seen.contains(keys), qPrintable(entry.sequence + QStringLiteral(" twice")));
        seen.insert(keys);
        for (const QString& language : L10n::languages()) {
            const QString text = L10n(language).t(entry.textKey);
            // A text equal to its own key counts as a missing translation.
            QVERIFY2(!text.isEmpty() && text != entry.textKey, qPrintable(language + QLatin1Char(' ') + entry.textKey));
        }
    }
    // The help sheet shows what the platform calls the keys.
    const QVariantList table = KeyboardShortcuts::table();
    QCOMPARE(table.size(), KeyboardShortcuts::entries().size());
    for (const QVariant& row : table)
        QVERIFY(!row.toMap().value(QStringLiteral("keys")).toString().isEmpty());
}

void TestKeyboardShortcuts::tabsFollowTheirNumbers()
{
    QMap<QString, int> tabs;
    for (const KeyboardShortcuts::Entry& entry : KeyboardShortcuts::entries()) {
        if (entry.action == QLatin1String("selectTab"))
            tabs.insert(entry.sequence, entry.argument);
    }
    // Comparing whole maps also catches a missing or a sixth tab key. Arguments count from zero:
    // Ctrl+1 selects tab 0.
    QCOMPARE(tabs,
        (QMap<QString, int>{{QStringLiteral("Ctrl+1"), 0}, {QStringLiteral("Ctrl+2"), 1}, {QStringLiteral("Ctrl+3"), 2},
            {QStringLiteral("Ctrl+4"), 3}, {QStringLiteral("Ctrl+5"), 4}}));
}

void TestKeyboardShortcuts::unclaimedKeysAreOnlyUnmodifiedOnes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // An empty action means that the shell leaves the key alone.
    QTest::addColumn<QString>("action");
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << QStringLiteral("togglePlay");
    QTest::newRow("m") << int(Qt::Key_M) << int(Qt::NoModifier) << QStringLiteral("toggleMute");
    // The keypad flag only says where a key sits, so it does not count as a modifier here.
    QTest::newRow("m on the keypad's side")
        << int(Qt::Key_M) << int(Qt::KeypadModifier) << QStringLiteral("toggleMute");
    QTest::newRow("shift m") << int(Qt::Key_M) << int(Qt::ShiftModifier) << QString();
    QTest::newRow("ctrl space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << QString();
    // Shortcuts with Ctrl work even where a control takes keys, so they are not among the unclaimed.
    QTest::newRow("ctrl f") << int(Qt::Key_F) << int(Qt::ControlModifier) << QString();
    QTest::newRow("f1") << int(Qt::Key_F1) << int(Qt::NoModifier) << QString();
    QTest::newRow("a letter") << int(Qt::Key_K) << int(Qt::NoModifier) << QString();
    QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier) << QStringLiteral("timeshiftBack");
    QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::NoModifier) << QStringLiteral("timeshiftForward");
    QTest::newRow("alt left") << int(Qt::Key_Left) << int(Qt::AltModifier) << QString();
}

void TestKeyboardShortcuts::unclaimedKeysAreOnlyUnmodifiedOnes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, action);
    QCOMPARE(KeyboardShortcuts::unclaimedAction(key, modifiers), action);
}

void TestKeyboardShortcuts::volumeStepsStayOnTheGridWithinRange_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("expected");
    QTest::newRow("up from a step") << 0.8 << 1 << 0.85;
    QTest::newRow("down from a step") << 0.8 << -1 << 0.75;
    // The grid is 0.05 wide: from 0.83 a step up lands on 0.85, not on 0.88.
    QTest::newRow("up between steps") << 0.83 << 1 << 0.85;
    QTest::newRow("down between steps") << 0.83 << -1 << 0.8;
    QTest::newRow("up at the top") << 1.0 << 1 << 1.0;
    QTest::newRow("down at silence") << 0.0 << -1 << 0.0;
    QTest::newRow("up from silence") << 0.0 << 1 << 0.05;
    // A hair above 0.15 still counts as the third step, so up gives the fourth, 0.2.
    QTest::newRow("a step's rounding error") << 0.15000000000000002 << 1 << 0.2;
}

void TestKeyboardShortcuts::volumeStepsStayOnTheGridWithinRange()
{
    QFETCH(double, volume);
    QFETCH(int, direction);
    QFETCH(double, expected);
    // qFuzzyCompare is relative and useless against zero. Adding 1 to both sides makes the rows
    // that expect 0.0 work.
    QVERIFY2(qFuzzyCompare(1 + KeyboardShortcuts::steppedVolume(volume, direction), 1 + expected),
        qPrintable(QString::number(KeyboardShortcuts::steppedVolume(volume, direction))));
}

QTEST_GUILESS_MAIN(TestKeyboardShortcuts)
#include "tst_keyboard_shortcuts.moc"
