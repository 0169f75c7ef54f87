#pragma once

#include "l10n/l10n_keys.h"

#include <QString>
#include <QStringList>

#include <optional>

// The interface texts in one language: one accessor per key, the texts that take a number
// or a name, and the user messages of account and chat failures. A cheap immutable value: create one
// from a language code whenever texts are needed (`L10n(state.locale()).signIn()`); the texts
// themselves are read once from texts.json.
class L10n {
public:
    // Any text is accepted: a code that is not a language of the table shows English.
    explicit L10n(QString locale = QStringLiteral("it"));

    const QString& locale() const { return m_locale; }

    // The keys, their count and one accessor per key, from the keys of texts.json (l10n_keys.h is
    // generated from it at build time).
    // clang-format off
    enum class Key : int {
#define VELLORA_L10N_ENUMERATOR(name) name,
        VELLORA_L10N_KEYS(VELLORA_L10N_ENUMERATOR)
#undef VELLORA_L10N_ENUMERATOR
    };
#define VELLORA_L10N_ONE(name) +1
    static constexpr int keyCount = 0 VELLORA_L10N_KEYS(VELLORA_L10N_ONE);
#undef VELLORA_L10N_ONE

#define VELLORA_L10N_ACCESSOR(name) QString name() const { return t(Key::name); }
    VELLORA_L10N_KEYS(VELLORA_L10N_ACCESSOR)
#undef VELLORA_L10N_ACCESSOR
    // clang-format on

    // The text of a key in this language, by the choice rule: this language, else English, else the first.
    QString t(Key key) const;
    // The same by the key's name, for views that name keys; an unknown name is logged and shown as it is.
    QString t(const QString& keyName) const;

    // "1 station", "2 stations", "0 stations" (only exactly 1 is singular).
    QString radioCount(qint64 count) const;
    // "1 listening": the same form for every count.
    QString listenersCount(qint64 count) const;
    // "Write on the console of " and the name.
    QString chatComposeTo(const QString& name) const;
    // What a recording split by title tells: the new file's name, or the name of the file that goes on.
    QString recordingNewFile(const QString& fileName) const;
    QString recordingFolderNotWritable(const QString& folder) const;
    QString recordingWriteFailed(const QString& fileName) const;
    QString recordingSplitFailed(const QString& fileName) const;
    // The abbreviation of a weekday, 0 = Sunday to 6 = Saturday; any other value is Sunday. Unlike the
    // texts, a code that is not a language of the table falls back to Italian.
    QString weekdayShort(int weekday) const;
    // "[code] " and the message of a client failure code ("VL-A04"'s text for an unknown code). An HTTP
    // status of 1 or more shows in the messages that carry one; a detail, trimmed, goes on a line of
    // its own in parentheses unless it is empty or already part of the text.
    QString listenerMsg(const QString& code, std::optional<int> httpStatus = std::nullopt,
        const std::optional<QString>& detail = std::nullopt) const;

    // The names of all keys, in the order of `Key`.
    static const QStringList& keyNames();
    static std::optional<Key> keyNamed(const QString& name);
    // The language codes of the table, in its order.
    static QStringList languages();

    // A format of the table with "{name}" filled in ("playStation": "Play Radio Aurora"); views name
    // their controls with it, so that each says what it does and to what.
    QString withName(const QString& format, const QString& name) const;

private:
    QString m_locale;
    int m_language; // index of m_locale in the table's languages, -1 when it is not one
};
