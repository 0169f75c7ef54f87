#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The texts of texts.json, the one file a translator edits: every text is a row with one entry per
// language, in the order of `languages`, and a null text where the file has none. `problems()` names
// every gap, so that a test (and the log at start) catches a missing translation.
class L10nTable {
public:
    using Row = QList<QString>;

    // The table compiled into the program (":/l10n/texts.json"), read once on first use.
    static const L10nTable& bundled();
    // A table read from the text of a texts.json; what cannot be read is left out and named in `problems()`.
    static L10nTable fromJson(const QByteArray& json);

    // Index of a language code in `languages`, or -1.
    int languageIndex(const QString& code) const { return languages.indexOf(code); }
    // The choice rule: the entry of `language` when there is one, else the "en" entry, else the
    // first entry of the row; null when the row has none.
    QString choose(const Row& row, int language) const;

    // One line per missing or unusable entry: the four languages of the interface, every key of `L10n`
    // and no other, the formats the program fills in, the "VL-A04" message, seven weekdays, a non-empty
    // entry in every language of every row, and the same {placeholders} in every language of a row.
    QStringList problems() const;

    QStringList languages;
    // Rows of the keys in the order of `L10n::keyNames()`; an empty row for a key the file lacks.
    QList<Row> keyRows;
    QHash<QString, Row> formats;
    QHash<QString, Row> messages;
    // Per language: the seven abbreviations from Sunday; empty when the file has no usable list.
    QList<QStringList> weekdays;

private:
    QStringList m_readProblems;
    QStringList m_unknownKeys;
};
