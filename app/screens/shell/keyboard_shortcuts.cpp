/*
 * Holds the shell's key bindings in one list and answers from it in two ways: as maps for QML, and
 * as the action for a single key press. The list is built on first use and shared, so both answers
 * agree. The volume step is separate arithmetic on a 0..1 level and keeps no state.
 */
#include "screens/shell/keyboard_shortcuts.h"

#include <QKeySequence>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

const QList<KeyboardShortcuts::Entry>& KeyboardShortcuts::entries()
{
    // Initialised on the first call; later calls return a reference to the same list.
    static const QList<Entry> list = [] {
        QList<Entry> out{
            {QStringLiteral("togglePlay"), 0, QStringLiteral("Space"), QStringLiteral("shortcutPlayPause"), true},
            {QStringLiteral("toggleMute"), 0, QStringLiteral("M"), QStringLiteral("shortcutMute"), true},
            {QStringLiteral("timeshiftBack"), 0, QStringLiteral("Left"), QStringLiteral("timeshiftBack"), true},
            {QStringLiteral("timeshiftForward"), 0, QStringLiteral("Right"), QStringLiteral("timeshiftForward"), true},
            {QStringLiteral("volumeUp"), 0, QStringLiteral("Ctrl+Up"), QStringLiteral("shortcutVolumeUp"), false},
            {QStringLiteral("volumeDown"), 0, QStringLiteral("Ctrl+Down"), QStringLiteral("shortcutVolumeDown"), false},
            {QStringLiteral("search"), 0, QStringLiteral("Ctrl+F"), QStringLiteral("shortcutSearch"), false},
        };
        const QStringList tabs{QStringLiteral("home"), QStringLiteral("catalog"), QStringLiteral("favorites"),
            QStringLiteral("topChart"), QStringLiteral("settings")};
        // The index serves twice: as the argument for "selectTab" and, one higher, as the digit.
        // "settings" at index 4 gets Ctrl+5. The names must therefore stay in the order of
        // ShellViewModel::Tab.
        for (int i = 0; i < tabs.size(); ++i)
            out.append({QStringLiteral("selectTab"), i, QStringLiteral("Ctrl+%1").arg(i + 1), tabs.at(i), false});
        out.append({QStringLiteral("songs"), 0, QStringLiteral("Ctrl+H"), QStringLiteral("songsHeard"), false});
        out.append({QStringLiteral("help"), 0, QStringLiteral("F1"), QStringLiteral("shortcutHelp"), false});
        return out;
    }();
    return list;
}

QVariantList KeyboardShortcuts::table()
{
    QVariantList out;
    for (const Entry& entry : entries()) {
        out.append(QVariantMap{{QStringLiteral("action"), entry.action}, {QStringLiteral("argument"), entry.argument},
            {QStringLiteral("sequence"), entry.sequence}, {QStringLiteral("textKey"), entry.textKey},
            {QStringLiteral("unclaimed"), entry.unclaimed},
            {QStringLiteral("keys"),
                QKeySequence(entry.sequence, QKeySequence::PortableText).toString(QKeySequence::NativeText)}});
    }
    return out;
}

QString KeyboardShortcuts::unclaimedAction(int key, int modifiers)
{
    // The keypad's flag says where the key is, not what it is.
    const QKeySequence pressed(QKeyCombination(Qt::KeyboardModifiers(modifiers & ~Qt::KeypadModifier), Qt::Key(key)));
    for (const Entry& entry : entries()) {
        // The whole combination must match, so Shift+M does not mute. Entries that are not
        // unclaimed are passed over: Ctrl+F gives "" here although it is in the list.
        if (entry.unclaimed && QKeySequence(entry.sequence, QKeySequence::PortableText) == pressed)
            return entry.action;
    }
    return {};
}

double KeyboardShortcuts::steppedVolume(double volume, int direction)
{
    // A level between two steps goes to the nearer step in the direction asked.
    constexpr double slack = 1e-6;
    // Counts the level in steps: 0.52 is 10.4 steps, so up gives 11 steps (0.55) and down gives 10
    // (0.50). Direction 0 rounds to the nearest step.
    const double position = volume / volumeStep;
    // Without the slack, a level of 3 steps that division leaves just under 3 would floor to 2,
    // add 1 and stay where it was.
    const double steps = direction > 0 ? std::floor(position + slack) + 1
        : direction < 0                ? std::ceil(position - slack) - 1
                                       : std::round(position);
    // At full volume, up would give 21 steps or 1.05, which is cut back to 1.
    return std::clamp(steps * volumeStep, 0.0, 1.0);
}
