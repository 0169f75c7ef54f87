/*
 * Splits one JSON object into its members without converting the values, so a caller can still
 * tell 7 from 7.0. RawJsonObject::parse drives a Scanner over the text: members reads the name and
 * value pairs, and skipValue recurses through nested objects and arrays just to find where a value
 * ends. The scan position is the shared state; it moves forward only, and the first failure ends
 * the whole parse. The values handed out are views into the caller's text, which must outlive
 * them.
 */
#include "services/api/raw_json_object.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Qt's own JSON reader refuses deeper nesting; so does this one.
constexpr int maxDepth = 1024;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Walks JSON source text, keeping no values, only where each one lies.
class Scanner {
public:
    explicit Scanner(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this gives a null character, which matches no token, so callers may peek
    // without checking first.
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }

    void skipSpace()
    {
        while (!atEnd() && (peek() == u' ' || peek() == u'\t' || peek() == u'\n' || peek() == u'\r'))
            ++m_pos;
    }

    // Moves past one value, choosing by its first character. The depth grows by one for each
    // object or array entered, so overly nested text fails instead of exhausting the stack.
    bool skipValue(int depth)
    {
        if (depth > maxDepth || atEnd())
            return false;
        switch (peek().unicode()) {
        case u'"':
            return skipString();
        case u'{':
            // Nested members are checked but not collected, which keeps the list to the outermost
            // object.
            return members(depth, nullptr);
        case u'[':
            return skipArray(depth);
        case u't':
            return skipWord(u"true");
        case u'f':
            return skipWord(u"false");
        case u'n':
            return skipWord(u"null");
        default:
            return skipNumber();
        }
    }

    // Ends just after the closing quote. In "a\"b" the first run stops at the backslash, the
    // escape step takes the quote behind it, and the second run stops at the real end.
    bool skipString()
    {
        if (!take(u'"'))
            return false;
        const char16_t* const begin = m_text.utf16();
        const char16_t* const end = begin + m_text.size();
        for (;;) {
            // Plain characters in one tight run: a catalog answer is megabytes of them.
            const char16_t* p = begin + m_pos;
            while (p != end && *p != u'"' && *p != u'\\')
                ++p;
            m_pos = p - begin;
            if (p == end)
                return false;
            ++m_pos;
            if (*p == u'"')
                return true;
            if (atEnd())
                return false;
            const QChar escape = m_text[m_pos++];
            if (escape == u'u') {
                for (int i = 0; i < 4; ++i) {
                    if (atEnd() || !isHexDigit(m_text[m_pos++]))
                        return false;
                }
            } else if (!QStringView(u"\"\\/bfnrt").contains(escape)) {
                return false;
            }
        }
    }

    // As lenient as Qt's reader, which also takes forms like "1." and ".5": the spans of an answer
    // that Qt accepted must be found.
    bool skipNumber()
    {
        const qsizetype start = m_pos;
        bool digits = false;
        while (
            isDigit(peek()) || peek() == u'-' || peek() == u'+' || peek() == u'.' || peek() == u'e' || peek() == u'E') {
            digits = digits || isDigit(peek());
            ++m_pos;
        }
        // A sign or exponent letter alone is no number. A stray character such as x also lands
        // here from skipValue, consumes nothing and is refused.
        return m_pos > start && digits;
    }

    // An object at the current position; its members go to `out` when it is given.
    bool members(int depth, QList<RawJsonObject::Member>* out)
    {
        if (depth > maxDepth || !take(u'{'))
            return false;
        skipSpace();
        if (take(u'}'))
            return true;
        for (;;) {
            skipSpace();
            const qsizetype nameStart = m_pos;
            if (!skipString())
                return false;
            const QStringView name = m_text.sliced(nameStart, m_pos - nameStart);
            skipSpace();
            if (!take(u':'))
                return false;
            skipSpace();
            const qsizetype valueStart = m_pos;
            if (!skipValue(depth + 1))
                return false;
            // The name has just passed skipString, so stringValue has a result to dereference. A
            // repeated name is appended again, in source order.
            if (out)
                out->append({*RawJsonObject::stringValue(name), m_text.sliced(valueStart, m_pos - valueStart)});
            skipSpace();
            // After a comma another name is required, so {"a":1,} is refused.
            if (take(u','))
                continue;
            return take(u'}');
        }
    }

private:
    bool take(QChar c)
    {
        if (atEnd() || peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    bool skipWord(QStringView word)
    {
        if (!m_text.sliced(m_pos).startsWith(word))
            return false;
        m_pos += word.size();
        return true;
    }

    bool skipArray(int depth)
    {
        take(u'[');
        skipSpace();
        if (take(u']'))
            return true;
        for (;;) {
            skipSpace();
            if (!skipValue(depth + 1))
                return false;
            skipSpace();
            if (take(u','))
                continue;
            return take(u']');
        }
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<QList<RawJsonObject::Member>> RawJsonObject::parse(QStringView text)
{
    // Qt's reader allows a byte-order mark before the text.
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    Scanner scanner(text);
    QList<Member> members;
    scanner.skipSpace();
    if (!scanner.members(0, &members))
        return std::nullopt;
    scanner.skipSpace();
    if (!scanner.atEnd())
        return std::nullopt;
    return members;
}

// Judges the form alone: "-7" and "0" pass, while "007", "+7", "-" and "7.0" do not. Length is not
// limited, so a passing literal may still overflow an integer type.
bool RawJsonObject::isIntegerLiteral(QStringView value)
{
    if (value.startsWith(u'-'))
        value = value.sliced(1);
    if (value.isEmpty() || (value.size() > 1 && value.front() == u'0'))
        return false;
    return std::all_of(value.begin(), value.end(), isDigit);
}

std::optional<QString> RawJsonObject::stringValue(QStringView value)
{
    Scanner scanner(value);
    if (!scanner.skipString() || !scanner.atEnd())
        return std::nullopt;
    // The scan has proved both quotes present, so the size is at least 2 here.
    const QStringView inner = value.sliced(1, value.size() - 2);
    if (!inner.contains(u'\\'))
        return inner.toString();
    // Escapes are rare in names and ids; Qt's reader turns them into text.
    const QByteArray wrapped = '[' + value.toUtf8() + ']';
    return QJsonDocument::fromJson(wrapped).array().at(0).toString();
}
