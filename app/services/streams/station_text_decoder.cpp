/*
 * Decodes the titles stations send without naming their encoding. decode lets choose pick one:
 * valid UTF-8 wins outright, otherwise each known encoding is tried and the reading with the
 * fewest oddities is taken. The encoding found is remembered per station and tried first next
 * time, which settles ties between readings that look equally good. toStored and restore carry
 * this memory through a list of texts.
 */
#include "services/streams/station_text_decoder.h"

#include <QStringDecoder>

#include <uchardet.h>

namespace {

bool isValidUtf8(const QByteArray& raw)
{
    // decode answers a lazy result, so the conversion to QString is what runs the decoder and sets
    // its error flag.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)QString(decoder.decode(raw));
    return !decoder.hasError();
}

QByteArray uchardetGuess(const QByteArray& raw)
{
    uchardet_t detector = uchardet_new();
    QByteArray guess;
    if (uchardet_handle_data(detector, raw.constData(), size_t(raw.size())) == 0) {
        uchardet_data_end(detector);
        // Copied before the detector is deleted, because the name belongs to it. If detection
        // fails the guess stays empty and is ignored later.
        guess = QByteArray(uchardet_get_charset(detector)).toLower();
    }
    uchardet_delete(detector);
    // Latin-1 as sent by stations is Windows-1252 (its C1 range holds quotes and dashes).
    if (guess == "iso-8859-1")
        guess = "windows-1252";
    return guess;
}

bool isCyrillic(QChar c)
{
    return c.script() == QChar::Script_Cyrillic;
}

// Punctuation and signs that titles carry in any encoding.
bool isUsualSign(QChar c)
{
    switch (c.category()) {
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Symbol_Currency:
    case QChar::Separator_Space:
        return true;
    default:
        return QStringView(u"…¡¿·•°™®©«»").contains(c);
    }
}

} // namespace

const QList<QByteArray>& StationTextDecoder::encodings()
{
    // The order matters: earlier names win ties, and the first stands in for an unknown encoding.
    static const QList<QByteArray> names{QByteArrayLiteral("windows-1252"), QByteArrayLiteral("windows-1251"),
        QByteArrayLiteral("iso-8859-2"), QByteArrayLiteral("windows-1250"), QByteArrayLiteral("koi8-r")};
    return names;
}

int StationTextDecoder::oddities(const QString& text)
{
    // Zero means a plausible text. "Привет" in windows-1251 bytes read as windows-1252 is
    // "Ïðèâåò", six accented letters in a row, which costs one point; read as windows-1251 it
    // costs none.
    int odd = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (!c.isLetter()) {
            // ASCII signs cost nothing, as they read the same in all these encodings.
            if (c.unicode() >= 0x80 && !isUsualSign(c) && !c.isDigit())
                ++odd;
            ++i;
            continue;
        }
        // One word: its letters' scripts, and how many of them in a row are accented Latin ones.
        bool latin = false;
        bool cyrillic = false;
        int accentedRun = 0;
        int longestAccentedRun = 0;
        for (; i < text.size() && text.at(i).isLetter(); ++i) {
            const QChar l = text.at(i);
            if (isCyrillic(l)) {
                cyrillic = true;
                accentedRun = 0;
                continue;
            }
            latin = true;
            accentedRun = l.unicode() >= 0x80 ? accentedRun + 1 : 0;
            longestAccentedRun = std::max(longestAccentedRun, accentedRun);
        }
        if (latin && cyrillic)
            ++odd;
        // Cyrillic read as Latin turns into runs of accented letters; Latin languages rarely have three.
        if (longestAccentedRun >= 3)
            ++odd;
    }
    return odd;
}

QString StationTextDecoder::decodeAs(const QByteArray& raw, const QByteArray& encoding)
{
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(encodings().constFirst().constData());
    QString text = decoder.decode(raw);
    // Bytes an encoding leaves undefined are dropped rather than shown as a sign.
    text.removeIf([](QChar c) { return c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control; });
    return text;
}

QByteArray StationTextDecoder::choose(const QByteArray& raw, const QByteArray& remembered)
{
    // Plain ASCII is valid UTF-8 too and ends here.
    if (isValidUtf8(raw))
        return utf8;
    // Ordered by trust: the station's remembered encoding, then the detector's guess, then the
    // rest.
    QList<QByteArray> candidates;
    if (encodings().contains(remembered))
        candidates.append(remembered);
    const QByteArray guess = uchardetGuess(raw);
    if (encodings().contains(guess) && !candidates.contains(guess))
        candidates.append(guess);
    for (const QByteArray& name : encodings()) {
        if (!candidates.contains(name))
            candidates.append(name);
    }
    QByteArray best;
    int bestOddities = std::numeric_limits<int>::max();
    for (const QByteArray& name : std::as_const(candidates)) {
        const int odd = oddities(decodeAs(raw, name));
        // Strictly fewer, so a tie keeps the earlier candidate. Without that, a title that reads
        // well in both Cyrillic encodings could flip the station's choice.
        if (odd < bestOddities) {
            best = name;
            bestOddities = odd;
        }
    }
    return best;
}

QString StationTextDecoder::decode(const QString& stationKey, const QByteArray& raw, bool* learnt)
{
    const QByteArray encoding = choose(raw, remembered(stationKey));
    bool changed = false;
    // A UTF-8 title (or plain ASCII) tells nothing of the encoding of the station's other titles.
    if (encoding != utf8 && !stationKey.isEmpty() && remembered(stationKey) != encoding) {
        remember(stationKey, encoding);
        changed = true;
    }
    // Tells the caller that the memory changed and is worth storing.
    if (learnt)
        *learnt = changed;
    return encoding == utf8 ? QString::fromUtf8(raw) : decodeAs(raw, encoding);
}

void StationTextDecoder::remember(const QString& stationKey, const QByteArray& encoding)
{
    // Moves a known station to the end without listing it twice; beyond the limit the front goes.
    // As decode calls this only for a changed encoding, the order is that of learning, not of use.
    m_order.removeOne(stationKey);
    m_order.append(stationKey);
    m_memory.insert(stationKey, encoding);
    while (m_order.size() > memoryLimit)
        m_memory.remove(m_order.takeFirst());
}

QStringList StationTextDecoder::toStored() const
{
    QStringList stored;
    stored.reserve(m_order.size());
    // Oldest first, so restoring in this order rebuilds the same order of removal.
    for (const QString& key : m_order)
        stored.append(key + QLatin1Char('=') + QString::fromLatin1(m_memory.value(key)));
    return stored;
}

void StationTextDecoder::restore(const QStringList& stored)
{
    m_memory.clear();
    m_order.clear();
    for (const QString& entry : stored) {
        // The last sign separates, since a key may hold "=" itself while no encoding name does:
        // "a=b=koi8-r" gives the key "a=b".
        const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QByteArray encoding = entry.mid(equals + 1).toLatin1();
        // Entries with an encoding not in the list are skipped.
        if (encodings().contains(encoding))
            remember(entry.left(equals), encoding);
    }
}
