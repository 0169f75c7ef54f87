/*
 * Turns keys, formats and failure codes into texts of one language. An L10n object holds just its
 * locale and that locale's index; the texts sit in the one shared table, whose choose() applies
 * the language fallback. Lookups by name go through a hash of key names to the numeric key, and
 * the formats have their placeholders replaced after the choice.
 */
#include "l10n/l10n.h"

#include "build_config.h"
#include "l10n/l10n_table.h"
#include "util/log_categories.h"

#include <QHash>

namespace {

const L10nTable& table()
{
    return L10nTable::bundled();
}

// Built on first use and then kept. The value stored for a name is its position in keyNames(),
// which is also its number in Key.
const QHash<QString, int>& keyIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> byName;
        for (int i = 0; i < L10n::keyNames().size(); ++i)
            byName.insert(L10n::keyNames()[i], i);
        return byName;
    }();
    return index;
}

const QString kItalian = QStringLiteral("it");

} // namespace

// m_language is worked out from m_locale after the move, so m_locale must stay declared before it
// in the class.
L10n::L10n(QString locale)
    : m_locale(std::move(locale))
    , m_language(table().languageIndex(m_locale))
{
}

QString L10n::t(Key key) const
{
    const int index = static_cast<int>(key);
    const QString text = table().choose(table().keyRows.value(index), m_language);
    // The text is null only when the key has no text in any language; the key's name is then
    // shown, which makes the gap visible.
    return text.isNull() ? keyNames()[index] : text;
}

QString L10n::t(const QString& keyName) const
{
    const std::optional<Key> key = keyNamed(keyName);
    if (!key) {
        qCWarning(lcL10n) << "no text key" << keyName;
        return keyName;
    }
    return t(*key);
}

QString L10n::radioCount(qint64 count) const
{
    // 1 takes the singular format; 0, 2 and 21 take the other.
    const QString format = count == 1 ? QStringLiteral("radioCountOne") : QStringLiteral("radioCountOther");
    return table()
        .choose(table().formats.value(format), m_language)
        .replace(QStringLiteral("{count}"), QString::number(count));
}

QString L10n::listenersCount(qint64 count) const
{
    return table()
        .choose(table().formats.value(QStringLiteral("listenersCount")), m_language)
        .replace(QStringLiteral("{count}"), QString::number(count));
}

QString L10n::withName(const QString& format, const QString& name) const
{
    // A format the table does not have yields an empty text.
    return table().choose(table().formats.value(format), m_language).replace(QStringLiteral("{name}"), name);
}

QString L10n::chatComposeTo(const QString& name) const
{
    return withName(QStringLiteral("chatComposeTo"), name);
}

QString L10n::recordingNewFile(const QString& fileName) const
{
    return withName(QStringLiteral("recordingNewFile"), fileName);
}

QString L10n::recordingFolderNotWritable(const QString& folder) const
{
    return withName(QStringLiteral("recordingFolderNotWritable"), folder);
}

QString L10n::recordingWriteFailed(const QString& fileName) const
{
    return withName(QStringLiteral("recordingWriteFailed"), fileName);
}

QString L10n::recordingSplitFailed(const QString& fileName) const
{
    return withName(QStringLiteral("recordingSplitFailed"), fileName);
}

QString L10n::weekdayShort(int weekday) const
{
    const int day = weekday >= 0 && weekday <= 6 ? weekday : 0;
    const QList<QStringList>& lists = table().weekdays;
    int language = m_language;
    // A language whose list was not seven texts has an empty list here and falls back like an
    // unknown one. A list that passes has seven entries, so the day index fits.
    if (language < 0 || language >= lists.size() || lists[language].isEmpty())
        language = table().languageIndex(kItalian);
    if (language < 0 || language >= lists.size() || lists[language].isEmpty())
        return {};
    return lists[language][day];
}

QString L10n::listenerMsg(
    const QString& code, std::optional<int> httpStatus, const std::optional<QString>& detail) const
{
    const QHash<QString, L10nTable::Row>& messages = table().messages;
    const auto found = messages.constFind(code);
    // An unknown code borrows only the text of VL-A04; the brackets below still show the code that
    // was passed.
    const L10nTable::Row& row = found != messages.cend() ? *found : messages.value(QStringLiteral("VL-A04"));

    // The leading space belongs to the value, so a text without a status has no gap: 503 gives "
    // (HTTP 503)", while 0 or nothing gives an empty text.
    const QString status = httpStatus && *httpStatus >= 1 ? QStringLiteral(" (HTTP %1)").arg(*httpStatus) : QString();
    const QString text = table()
                             .choose(row, m_language)
                             .replace(QStringLiteral("{status}"), status)
                             .replace(QStringLiteral("{sender}"), QLatin1String(BuildConfig::noReplySender));

    QString message = QLatin1Char('[') + code + QStringLiteral("] ") + text;
    const QString trimmed = detail ? detail->trimmed() : QString();
    if (!trimmed.isEmpty() && !text.contains(trimmed))
        message += QStringLiteral("\n(") + trimmed + QLatin1Char(')');
    return message;
}

const QStringList& L10n::keyNames()
{
    // Expands the same key list as the Key enum, so position and enumerator agree. It must not
    // call table(): the table reads these names while it is itself being built.
    static const QStringList names = {
#define VELLORA_L10N_NAME(name) QStringLiteral(#name),
        VELLORA_L10N_KEYS(VELLORA_L10N_NAME)
#undef VELLORA_L10N_NAME
    };
    return names;
}

std::optional<L10n::Key> L10n::keyNamed(const QString& name)
{
    const auto found = keyIndex().constFind(name);
    if (found == keyIndex().cend())
        return std::nullopt;
    return static_cast<Key>(*found);
}

QStringList L10n::languages()
{
    return table().languages;
}
