/*
 * Reads the interface texts from JSON into rows with one slot per language, chooses a text from a
 * row, and checks the table against what the program uses. fromJson() never gives up: it notes
 * what it cannot read and returns a table that can still be asked. problems() adds the checks for
 * completeness and placeholders to those notes, and bundled() logs the lot once for the built-in
 * table. A null text means missing throughout, and a position in the languages list is the index
 * into rows and weekday lists alike.
 */
#include "l10n/l10n_table.h"

#include "l10n/l10n.h"
#include "util/log_categories.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

// The languages the settings page offers; the table may list more, never fewer.
const QStringList kInterfaceLanguages
    = {QStringLiteral("it"), QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es")};

// The formats `L10n` fills in, each with the placeholder it must carry (none for the fixed singular).
const QList<std::pair<QString, QString>> kFormats = {
    {QStringLiteral("radioCountOne"), QString()},
    {QStringLiteral("radioCountOther"), QStringLiteral("{count}")},
    {QStringLiteral("listenersCount"), QStringLiteral("{count}")},
    {QStringLiteral("chatComposeTo"), QStringLiteral("{name}")},
    {QStringLiteral("recordingNewFile"), QStringLiteral("{name}")},
    {QStringLiteral("recordingSplitFailed"), QStringLiteral("{name}")},
    {QStringLiteral("recordingFolderNotWritable"), QStringLiteral("{name}")},
    {QStringLiteral("recordingWriteFailed"), QStringLiteral("{name}")},
    {QStringLiteral("audioDeviceMissing"), QStringLiteral("{name}")},
    {QStringLiteral("audioDeviceBack"), QStringLiteral("{name}")},
    {QStringLiteral("equalizerBand"), QStringLiteral("{name}")},
    // The accessible names of controls that act on one thing.
    {QStringLiteral("playStation"), QStringLiteral("{name}")},
    {QStringLiteral("pauseStation"), QStringLiteral("{name}")},
    {QStringLiteral("addFavorite"), QStringLiteral("{name}")},
    {QStringLiteral("removeFavorite"), QStringLiteral("{name}")},
    {QStringLiteral("stationPlaylist"), QStringLiteral("{name}")},
    {QStringLiteral("stationInfo"), QStringLiteral("{name}")},
    {QStringLiteral("editStationNamed"), QStringLiteral("{name}")},
    {QStringLiteral("seeAllOf"), QStringLiteral("{name}")},
    {QStringLiteral("scrollOf"), QStringLiteral("{name}")},
    {QStringLiteral("stationOfTheDayPlay"), QStringLiteral("{name}")},
    {QStringLiteral("deleteTimerAt"), QStringLiteral("{name}")},
    {QStringLiteral("textSizeChoice"), QStringLiteral("{name}")},
    // A station in one of two lists that may both hold it.
    {QStringLiteral("inTrending"), QStringLiteral("{name}")},
    {QStringLiteral("inPopular"), QStringLiteral("{name}")},
    // A control of the settings page that the now-playing bar also shows.
    {QStringLiteral("inSettings"), QStringLiteral("{name}")},
    // What a screen reader is told of playback.
    {QStringLiteral("stationAnnounced"), QStringLiteral("{name}")},
    {QStringLiteral("titleAnnounced"), QStringLiteral("{name}")},
};

// Messages whose text takes a part from the program; "VL-A04" is also the text of unknown codes.
const QList<std::pair<QString, QString>> kMessagePlaceholders = {
    {QStringLiteral("VL-A04"), QString()},
    {QStringLiteral("VL-A05"), QStringLiteral("{status}")},
    {QStringLiteral("VL-A11"), QStringLiteral("{sender}")},
    {QStringLiteral("VL-C04"), QStringLiteral("{status}")},
};

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// An object of language → text; an empty text counts as missing, so that the choice falls back.
L10nTable::Row readRow(
    const QJsonValue& value, const QStringList& languages, const QString& where, QStringList& problems)
{
    // Starts with a null text for each language. A row that was read thus has one slot per
    // language even if its value is unusable, while an absent key later gets a row with no slots;
    // problems() tells the two apart by that.
    L10nTable::Row row(languages.size());
    if (!value.isObject()) {
        problems << where + QStringLiteral(": not an object of texts by language");
        return row;
    }
    const QJsonObject texts = value.toObject();
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        // With the languages it and en, {"it": "Ciao", "en": ""} gives "Ciao" and null. A faulty
        // entry is noted and skipped, and the rest of the object is still read.
        const int index = languages.indexOf(it.key());
        if (index < 0)
            problems << where + QStringLiteral(": text for a language not in \"languages\": ") + quoted(it.key());
        else if (!it->isString())
            problems << where + QStringLiteral(": the ") + quoted(it.key()) + QStringLiteral(" entry is not a text");
        else if (!it->toString().isEmpty())
            row[index] = it->toString();
    }
    return row;
}

QHash<QString, L10nTable::Row> readRows(
    const QJsonObject& root, const QString& section, const QStringList& languages, QStringList& problems)
{
    QHash<QString, L10nTable::Row> rows;
    const QJsonValue value = root.value(section);
    if (!value.isObject()) {
        problems << quoted(section) + QStringLiteral(" is not an object");
        return rows;
    }
    const QJsonObject object = value.toObject();
    // The path handed down, such as "keys.signIn", lets a noted problem name its place in the
    // file.
    for (auto it = object.begin(); it != object.end(); ++it)
        rows.insert(it.key(), readRow(*it, languages, section + QLatin1Char('.') + it.key(), problems));
    return rows;
}

QSet<QString> placeholders(const QString& text)
{
    // Only letters between braces count, so "{name}" is found and "{0}" is not. The result is a
    // set: order and repetition do not matter when two languages are compared.
    static const QRegularExpression pattern(QStringLiteral("\\{[A-Za-z]+\\}"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        found.insert(match.captured());
    return found;
}

QString joined(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    // A set has no fixed order; sorting gives the same message for the same texts.
    list.sort();
    return list.isEmpty() ? QStringLiteral("none") : list.join(QLatin1Char(' '));
}

// A row must have a text in every language, and every text the placeholders of the first one.
void checkRow(const QString& what, const L10nTable::Row& row, const QStringList& languages, const QString& required,
    QStringList& problems)
{
    // The first language that has a text becomes the reference, so a missing first text does not
    // stop the comparison of the others.
    std::optional<QSet<QString>> reference;
    QString referenceLanguage;
    for (int i = 0; i < languages.size(); ++i) {
        const QString text = i < row.size() ? row[i] : QString();
        if (text.isNull()) {
            problems << what + QStringLiteral(": no ") + quoted(languages[i]) + QStringLiteral(" text");
            continue;
        }
        // A text can be reported twice. With "{name}" required and present in the first text, a
        // second text with "{nome}" lacks the required one and also differs from the reference.
        if (!required.isEmpty() && !text.contains(required))
            problems << what + QStringLiteral(": the ") + quoted(languages[i]) + QStringLiteral(" text lacks ")
                    + required;
        const QSet<QString> found = placeholders(text);
        if (!reference) {
            reference = found;
            referenceLanguage = languages[i];
        } else if (found != *reference) {
            problems << what + QStringLiteral(": the ") + quoted(languages[i]) + QStringLiteral(" text has ")
                    + joined(found) + QStringLiteral(", the ") + quoted(referenceLanguage) + QStringLiteral(" text ")
                    + joined(*reference);
        }
    }
}

} // namespace

const L10nTable& L10nTable::bundled()
{
    // Read once, on the first call, and shared for the rest of the run. Problems are logged and do
    // not stop the program.
    static const L10nTable table = [] {
        QFile file(QStringLiteral(":/l10n/texts.json"));
        // After a failed open readAll() returns nothing, and fromJson() makes of it a table
        // without texts, in which a key shows its own name.
        if (!file.open(QIODevice::ReadOnly))
            qCCritical(lcL10n) << "cannot open the texts:" << file.errorString();
        L10nTable read = fromJson(file.readAll());
        for (const QString& problem : read.problems())
            qCWarning(lcL10n).noquote() << "texts.json:" << problem;
        return read;
    }();
    return table;
}

L10nTable L10nTable::fromJson(const QByteArray& json)
{
    L10nTable table;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject()) {
        table.m_readProblems << (error.error != QJsonParseError::NoError
                ? QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset)
                : QStringLiteral("not a JSON object"));
    }
    // A document that is not an object gives an empty object here, so the reading below still runs
    // and notes the absent sections too.
    const QJsonObject root = document.object();

    const QJsonValue languages = root.value(QStringLiteral("languages"));
    if (!languages.isArray())
        table.m_readProblems << QStringLiteral("\"languages\" is not a list");
    // The languages come first because the rows below are sized and indexed by them. A repeated
    // code is refused, since a code must have one index: "it", "en", "it" leaves two languages and
    // one problem.
    for (const QJsonValue& code : languages.toArray()) {
        if (code.isString() && !code.toString().isEmpty() && !table.languages.contains(code.toString()))
            table.languages << code.toString();
        else
            table.m_readProblems << QStringLiteral("\"languages\" holds an entry that is not a new language code");
    }

    const QHash<QString, Row> keys = readRows(root, QStringLiteral("keys"), table.languages, table.m_readProblems);
    // Adds one row per program key in the order of Key, an empty one where the file has none.
    // L10n::t() indexes this list by the key's number, so no key may be skipped.
    for (const QString& name : L10n::keyNames())
        table.keyRows << keys.value(name);
    // Keys that only the file has are not stored as rows; their names are kept for problems().
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (!L10n::keyNames().contains(it.key()))
            table.m_unknownKeys << it.key();
    }
    table.m_unknownKeys.sort();

    table.formats = readRows(root, QStringLiteral("formats"), table.languages, table.m_readProblems);
    table.messages = readRows(root, QStringLiteral("messages"), table.languages, table.m_readProblems);

    const QJsonValue weekdays = root.value(QStringLiteral("weekdayShort"));
    if (!weekdays.isObject())
        table.m_readProblems << QStringLiteral("\"weekdayShort\" is not an object");
    for (const QString& code : std::as_const(table.languages)) {
        QStringList names;
        for (const QJsonValue& name : weekdays[code].toArray())
            names << name.toString();
        // Qt compares a null text as equal to an empty one, so this refuses both an empty name and
        // an entry that is not a text, which toString() turned into null.
        const bool usable = names.size() == 7 && !names.contains(QString());
        // An unusable list is added as an empty one, not left out; otherwise the lists of later
        // languages would move to the wrong index.
        table.weekdays << (usable ? names : QStringList());
    }
    return table;
}

// Tries the wanted language, then English, then the first text in the table's order. An index of
// -1 or beyond the row goes straight on to English, and so does a null slot. For the texts "Ciao",
// null, "Salut" in it, en, fr, asking for en gives "Ciao". The result is null only when the row
// has no text at all.
QString L10nTable::choose(const Row& row, int language) const
{
    if (language >= 0 && language < row.size() && !row[language].isNull())
        return row[language];
    const int english = languageIndex(QStringLiteral("en"));
    if (english >= 0 && english < row.size() && !row[english].isNull())
        return row[english];
    for (const QString& text : row) {
        if (!text.isNull())
            return text;
    }
    return {};
}

// Works out the whole list anew on each call and goes through all the checks, so that one run
// shows everything there is to correct. The table itself is not changed.
QStringList L10nTable::problems() const
{
    QStringList problems = m_readProblems;
    for (const QString& code : kInterfaceLanguages) {
        if (!languages.contains(code))
            problems << QStringLiteral("the language ") + quoted(code) + QStringLiteral(" is missing");
    }

    const QStringList& names = L10n::keyNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString what = QStringLiteral("key ") + quoted(names[i]);
        // An empty row means the key is absent, which is reported once instead of once per
        // language.
        if (i >= keyRows.size() || keyRows[i].isEmpty())
            problems << what + QStringLiteral(" is missing");
        else
            checkRow(what, keyRows[i], languages, QString(), problems);
    }
    for (const QString& name : m_unknownKeys)
        problems << QStringLiteral("key ") + quoted(name) + QStringLiteral(" is not a key of the program");

    for (const auto& [name, required] : kFormats) {
        const QString what = QStringLiteral("format ") + quoted(name);
        if (!formats.contains(name))
            problems << what + QStringLiteral(" is missing");
        else
            checkRow(what, formats[name], languages, required, problems);
    }
    // Hash keys come in no fixed order; they are sorted so that the report reads the same each
    // time.
    QStringList formatNames = formats.keys();
    formatNames.sort();
    for (const QString& name : formatNames) {
        if (std::none_of(kFormats.begin(), kFormats.end(), [&](const auto& known) { return known.first == name; }))
            problems << QStringLiteral("format ") + quoted(name) + QStringLiteral(" is not used by the program");
    }

    QStringList codes = messages.keys();
    codes.sort();
    for (const QString& code : codes) {
        // Stays empty for a code that is not in the list above. Such a message is allowed, unlike
        // an unknown format, and is only checked for a text in each language and matching
        // placeholders.
        QString required;
        for (const auto& [known, placeholder] : kMessagePlaceholders) {
            if (known == code)
                required = placeholder;
        }
        checkRow(QStringLiteral("message ") + quoted(code), messages[code], languages, required, problems);
    }
    // The loop above sees only the codes the table has, so the ones the program relies on are
    // looked up separately.
    for (const auto& [code, placeholder] : kMessagePlaceholders) {
        if (!messages.contains(code))
            problems << QStringLiteral("message ") + quoted(code) + QStringLiteral(" is missing");
    }

    for (int i = 0; i < languages.size(); ++i) {
        // fromJson() left an empty list where the names were not usable; L10n::weekdayShort() uses
        // the Italian ones for such a language.
        if (i >= weekdays.size() || weekdays[i].isEmpty())
            problems << QStringLiteral("weekdayShort: the ") + quoted(languages[i])
                    + QStringLiteral(" list is not seven texts");
    }
    return problems;
}
