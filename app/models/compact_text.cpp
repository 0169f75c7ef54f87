/*
 * Keeps an optional text as Latin-1 bytes when it is all ASCII and as a QString otherwise, and
 * rebuilds the same text on request.
 */
#include "models/compact_text.h"

namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

CompactText::CompactText(const std::optional<QString>& text)
{
    if (!text)
        return;
    // An empty text passes the ASCII test and is stored as an empty byte array, so it stays
    // distinct from an absent one.
    if (isAscii(*text))
        m_text = text->toLatin1();
    else
        m_text = *text;
}

std::optional<QString> CompactText::text() const
{
    if (const QByteArray* ascii = std::get_if<QByteArray>(&m_text))
        return QString::fromLatin1(*ascii);
    if (const QString* text = std::get_if<QString>(&m_text))
        return *text;
    return std::nullopt;
}
