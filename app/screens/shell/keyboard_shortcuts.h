#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

// The keys that work anywhere in the shell, and what each does. `KeyboardShortcuts.table()` in QML
// gives the shell its shortcuts and the help sheet its lines, so both come from here.
class KeyboardShortcuts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    struct Entry {
        // "togglePlay", "search", "selectTab", "toggleMute", "volumeUp", "volumeDown", "songs", "help".
        QString action;
        // The tab for "selectTab", else 0.
        int argument = 0;
        // Portable text, as QKeySequence reads it ("Ctrl+F").
        QString sequence;
        // The text key of what it does.
        QString textKey;
        // Only when no control takes the key itself: a button takes Space, a text field takes letters.
        bool unclaimed = false;
    };

    static const QList<Entry>& entries();

    // Every entry as a map of the fields above, plus "keys": the sequence as this platform writes it.
    Q_INVOKABLE static QVariantList table();
    // The action of an unclaimed key press that reached the shell, or "" for a key that does nothing.
    Q_INVOKABLE static QString unclaimedAction(int key, int modifiers);
    // The volume after one step up (`direction` > 0) or down: the next multiple of `volumeStep` that way,
    // within 0..1.
    Q_INVOKABLE static double steppedVolume(double volume, int direction);

    static constexpr double volumeStep = 0.05;
};
