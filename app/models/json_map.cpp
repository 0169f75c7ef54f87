#include "models/json_map.h"

#include <QJsonDocument>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define VELLORA_JSON_SSE2 1
#endif

namespace {

// The first character from p on that ends a plain run of text: a quote, a backslash or a control
// character (end when there is none). Eight UTF-16 units at a time where SSE2 is there.
const char16_t* scanPlain(const char16_t* p, const char16_t* end)
{
#ifdef VELLORA_JSON_SSE2
    const __m128i quote = _mm_set1_epi16(u'"');
    const __m128i backslash = _mm_set1_epi16(u'\\');
    const __m128i lastControl = _mm_set1_epi16(0x1f);
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, lastControl), zero); // v <= 0x1f
        const __m128i hit
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, backslash)), control);
        const unsigned mask = unsigned(_mm_movemask_epi8(hit));
        if (mask != 0)
            return p + std::countr_zero(mask) / 2;
        p += 8;
    }
#endif
    while (p != end && *p != u'"' && *p != u'\\' && *p >= 0x20)
        ++p;
    return p;
}

const JsonValue& undefinedValue()
{
    static const JsonValue undefined;
    return undefined;
}

// Keys that catalog records repeat thousands of times; a parsed key equal to one of them shares its
// static text instead of allocating a new one.
const QString& internedKey(const char16_t* p, qsizetype n, bool& found)
{
    static const QString keys[] = {
        QStringLiteral("id"),
        QStringLiteral("name"),
        QStringLiteral("shortName"),
        QStringLiteral("playUrl"),
        QStringLiteral("streamUrl"),
        QStringLiteral("logoUrl"),
        QStringLiteral("genre"),
        QStringLiteral("country"),
        QStringLiteral("playCount"),
        QStringLiteral("createdAt"),
        QStringLiteral("CreatedAt"),
        QStringLiteral("hls"),
        QStringLiteral("secure"),
        QStringLiteral("hasVideo"),
        QStringLiteral("videoKind"),
        QStringLiteral("videoPlayUrl"),
        QStringLiteral("youtubeId"),
    };
    for (const QString& key : keys) {
        if (key.size() == n
            && std::char_traits<char16_t>::compare(reinterpret_cast<const char16_t*>(key.constData()), p, size_t(n))
                == 0) {
            found = true;
            return key;
        }
    }
    found = false;
    return keys[0];
}

class Parser {
public:
    explicit Parser(const QString& text)
        : m_source(text)
        , m_begin(reinterpret_cast<const char16_t*>(text.constData()))
        , m_p(m_begin)
        , m_end(m_begin + text.size())
    {
    }

    // Reads the array, appending each object to `all`.
    Status parseMapArray(QList<JsonMap>& all)
    {
        return parseObjects([&all](JsonMap& map) {
            all.append(std::exchange(map, {}));
            return true;
        });
    }

    // Reads the array into one map that every object reuses.
    Status parseEachObject(const std::function<bool(const JsonMap&)>& onObject)
    {
        return parseObjects([&onObject](JsonMap& map) {
            const bool go = onObject(map);
            map.clearFields();
            return go;
        });
    }

private:
    static constexpr int maxDepth = 256;

    // Reads the array, handing each object to onObject (which may take the map or leave it emptied
    // for the next object); onObject returns false to stop.
    template <typename OnObject> Status parseObjects(OnObject onObject)
    {
        JsonMap map;
        skipSpace();
        if (!take(u'['))
            return fail("the top-level value is not an array");
        skipSpace();
        if (!take(u']')) {
            for (;;) {
                skipSpace();
                if (peek() != u'{')
                    return fail("an element of the array is not an object");
                map.holdText(m_source);
                if (!parseObject(map, 1))
                    return fail();
                if (!onObject(map))
                    return fail("stopped");
                skipSpace();
                if (take(u','))
                    continue;
                if (take(u']'))
                    break;
                return fail("expected , or ] in the array");
            }
        }
        skipSpace();
        if (m_p != m_end)
            return fail("text after the end of the array");
        return statusOk();
    }

    Status fail(const char* message = nullptr)
    {
        if (message && m_error.isEmpty())
            m_error = QString::fromLatin1(message);
        return Status::failure(QStringLiteral("JSON: %1 at offset %2")
                                   .arg(m_error.isEmpty() ? QStringLiteral("syntax error") : m_error)
                                   .arg(m_p - m_begin));
    }
    bool error(const char* message)
    {
        if (m_error.isEmpty())
            m_error = QString::fromLatin1(message);
        return false;
    }

    char16_t peek() const { return m_p == m_end ? 0 : *m_p; }
    bool take(char16_t c)
    {
        if (m_p != m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    void skipSpace()
    {
        while (m_p != m_end && (*m_p == u' ' || *m_p == u'\n' || *m_p == u'\r' || *m_p == u'\t'))
            ++m_p;
    }
    bool takeWord(const char16_t* word, qsizetype n)
    {
        if (m_end - m_p < n || std::char_traits<char16_t>::compare(m_p, word, size_t(n)) != 0)
            return false;
        m_p += n;
        return true;
    }

    bool parseObject(JsonMap& map, int depth)
    {
        if (depth > maxDepth)
            return error("nesting too deep");
        ++m_p; // '{'
        // Catalog objects have the same keys one after the other: size each like the one before.
        map.reserve(m_fieldHint);
        skipSpace();
        if (take(u'}'))
            return true;
        for (;;) {
            skipSpace();
            if (peek() != u'"')
                return error("expected a key");
            QString key;
            if (!parseKey(key))
                return false;
            skipSpace();
            if (!take(u':'))
                return error("expected :");
            skipSpace();
            JsonValue value;
            if (!parseValue(value, depth))
                return false;
            map.append(std::move(key), std::move(value));
            skipSpace();
            if (take(u','))
                continue;
            if (take(u'}')) {
                if (depth == 1)
                    m_fieldHint = std::max<qsizetype>(4, map.size());
                return true;
            }
            return error("expected , or } in an object");
        }
    }

    bool parseValue(JsonValue& out, int depth)
    {
        switch (peek()) {
        case u'"':
            return parseStringValue(out);
        case u't':
            if (!takeWord(u"true", 4))
                return error("unknown literal");
            out = JsonValue(true);
            return true;
        case u'f':
            if (!takeWord(u"false", 5))
                return error("unknown literal");
            out = JsonValue(false);
            return true;
        case u'n':
            if (!takeWord(u"null", 4))
                return error("unknown literal");
            out = JsonValue(nullptr);
            return true;
        case u'{': {
            JsonMap nested;
            if (!parseObject(nested, depth + 1))
                return false;
            out = JsonValue(nested.toJsonObject());
            return true;
        }
        case u'[': {
            QJsonArray array;
            if (!parseArray(array, depth + 1))
                return false;
            out = JsonValue(std::move(array));
            return true;
        }
        default:
            return parseNumber(out);
        }
    }

    bool parseArray(QJsonArray& array, int depth)
    {
        if (depth > maxDepth)
            return error("nesting too deep");
        ++m_p; // '['
        skipSpace();
        if (take(u']'))
            return true;
        for (;;) {
            skipSpace();
            JsonValue value;
            if (!parseValue(value, depth))
                return false;
            array.append(value.toQJsonValue());
            skipSpace();
            if (take(u','))
                continue;
            if (take(u']'))
                return true;
            return error("expected , or ] in an array");
        }
    }

    bool parseNumber(JsonValue& out)
    {
        const char16_t* start = m_p;
        bool negative = take(u'-');
        const char16_t* digits = m_p;
        if (peek() == u'0') {
            ++m_p;
        } else if (peek() >= u'1' && peek() <= u'9') {
            while (peek() >= u'0' && peek() <= u'9')
                ++m_p;
        } else {
            return error("expected a value");
        }
        const qsizetype intDigits = m_p - digits;
        bool isInteger = true;
        if (take(u'.')) {
            isInteger = false;
            if (!(peek() >= u'0' && peek() <= u'9'))
                return error("expected a digit after the decimal point");
            while (peek() >= u'0' && peek() <= u'9')
                ++m_p;
        }
        if (peek() == u'e' || peek() == u'E') {
            isInteger = false;
            ++m_p;
            if (peek() == u'+' || peek() == u'-')
                ++m_p;
            if (!(peek() >= u'0' && peek() <= u'9'))
                return error("expected a digit in the exponent");
            while (peek() >= u'0' && peek() <= u'9')
                ++m_p;
        }
        if (isInteger && intDigits <= 18) {
            qint64 v = 0;
            for (const char16_t* q = digits; q != m_p; ++q)
                v = v * 10 + (*q - u'0');
            out = JsonValue(negative ? -v : v);
            return true;
        }
        char buffer[64];
        const qsizetype n = m_p - start;
        std::string ascii;
        char* text = buffer;
        if (n >= qsizetype(sizeof buffer)) {
            ascii.resize(size_t(n));
            text = ascii.data();
        }
        for (qsizetype i = 0; i < n; ++i)
            text[i] = char(start[i]);
        if (isInteger) {
            qint64 v = 0;
            const auto r = std::from_chars(text, text + n, v);
            if (r.ec == std::errc() && r.ptr == text + n) {
                out = JsonValue(v);
                return true;
            }
        }
        double d = 0;
        const auto r = std::from_chars(text, text + n, d);
        if (r.ec == std::errc::result_out_of_range)
            d = std::copysign(HUGE_VAL, negative ? -1.0 : 1.0);
        else if (r.ec != std::errc() || r.ptr != text + n)
            return error("bad number");
        if (!std::isfinite(d))
            return error("number out of range");
        out = JsonValue(d);
        return true;
    }

    // Reads a text value: a view into the source when it has no escapes, its own string otherwise.
    bool parseStringValue(JsonValue& out)
    {
        const char16_t* start = m_p + 1;
        const char16_t* q = scanPlain(start, m_end);
        if (q != m_end && *q == u'"') {
            out = JsonValue::viewOf(QStringView(start, q - start));
            m_p = q + 1;
            return true;
        }
        QString s;
        if (!parseString(s))
            return false;
        out = JsonValue(std::move(s));
        return true;
    }

    // Reads a key, sharing the text of a well-known key.
    bool parseKey(QString& out)
    {
        const char16_t* start = m_p + 1;
        const char16_t* q = scanPlain(start, m_end);
        if (q != m_end && *q == u'"') {
            bool found = false;
            const QString& known = internedKey(start, q - start, found);
            if (found) {
                out = known;
                m_p = q + 1;
                return true;
            }
        }
        return parseString(out);
    }

    bool parseString(QString& out)
    {
        ++m_p; // opening quote
        const char16_t* start = m_p;
        m_p = scanPlain(m_p, m_end);
        if (m_p == m_end)
            return error("unterminated text");
        if (*m_p == u'"') {
            out = QString(reinterpret_cast<const QChar*>(start), m_p - start);
            ++m_p;
            return true;
        }
        if (*m_p < 0x20)
            return error("control character in text");
        // Escapes: build the text piece by piece.
        out = QString(reinterpret_cast<const QChar*>(start), m_p - start);
        while (m_p != m_end) {
            const char16_t c = *m_p;
            if (c == u'"') {
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return error("control character in text");
            if (c != u'\\') {
                const char16_t* run = m_p;
                m_p = scanPlain(m_p, m_end);
                out.append(reinterpret_cast<const QChar*>(run), m_p - run);
                continue;
            }
            ++m_p;
            if (m_p == m_end)
                return error("unterminated escape");
            switch (*m_p++) {
            case u'"':
                out.append(u'"');
                break;
            case u'\\':
                out.append(u'\\');
                break;
            case u'/':
                out.append(u'/');
                break;
            case u'b':
                out.append(u'\b');
                break;
            case u'f':
                out.append(u'\f');
                break;
            case u'n':
                out.append(u'\n');
                break;
            case u'r':
                out.append(u'\r');
                break;
            case u't':
                out.append(u'\t');
                break;
            case u'u': {
                if (m_end - m_p < 4)
                    return error("short \\u escape");
                char16_t code = 0;
                for (int i = 0; i < 4; ++i) {
                    const char16_t h = *m_p++;
                    int v;
                    if (h >= u'0' && h <= u'9')
                        v = h - u'0';
                    else if (h >= u'a' && h <= u'f')
                        v = h - u'a' + 10;
                    else if (h >= u'A' && h <= u'F')
                        v = h - u'A' + 10;
                    else
                        return error("bad \\u escape");
                    code = char16_t(code * 16 + v);
                }
                out.append(QChar(code));
                break;
            }
            default:
                return error("unknown escape");
            }
        }
        return error("unterminated text");
    }

    const QString& m_source;
    qsizetype m_fieldHint = 16;
    const char16_t* m_begin;
    const char16_t* m_p;
    const char16_t* m_end;
    QString m_error;
};

void appendInteger(QString& out, qint64 value)
{
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(QLatin1StringView(buffer, r.ptr - buffer));
}

} // namespace

JsonValue JsonValue::fromQJsonValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return JsonValue(nullptr);
    case QJsonValue::Bool:
        return JsonValue(value.toBool());
    case QJsonValue::Double: {
        const QVariant v = value.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return JsonValue(v.toLongLong());
        return JsonValue(value.toDouble());
    }
    case QJsonValue::String:
        return JsonValue(value.toString());
    case QJsonValue::Array:
        return JsonValue(value.toArray());
    case QJsonValue::Object:
        return JsonValue(value.toObject());
    case QJsonValue::Undefined:
        break;
    }
    return JsonValue();
}

QJsonValue JsonValue::toQJsonValue() const
{
    switch (kind()) {
    case Kind::Undefined:
        return QJsonValue(QJsonValue::Undefined);
    case Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Kind::Bool:
        return QJsonValue(std::get<bool>(m_value));
    case Kind::Integer:
        return QJsonValue(integer());
    case Kind::Double:
        return QJsonValue(std::get<double>(m_value));
    case Kind::String:
        return QJsonValue(text());
    case Kind::Array:
        return QJsonValue(std::get<QJsonArray>(m_value));
    case Kind::Object:
        return QJsonValue(std::get<QJsonObject>(m_value));
    }
    return {};
}

const char* JsonValue::kindName() const
{
    switch (kind()) {
    case Kind::Undefined:
        return "missing";
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return "bool";
    case Kind::Integer:
    case Kind::Double:
        return "number";
    case Kind::String:
        return "text";
    case Kind::Array:
        return "list";
    case Kind::Object:
        return "object";
    }
    return "?";
}

void appendJsonString(QString& out, QStringView text)
{
    out.append(u'"');
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    while (p != end) {
        const char16_t* run = p;
        p = scanPlain(p, end);
        if (p != run)
            out.append(reinterpret_cast<const QChar*>(run), p - run);
        if (p == end)
            break;
        const char16_t c = *p++;
        switch (c) {
        case u'"':
            out.append(QLatin1StringView("\\\""));
            break;
        case u'\\':
            out.append(QLatin1StringView("\\\\"));
            break;
        case u'\b':
            out.append(QLatin1StringView("\\b"));
            break;
        case u'\f':
            out.append(QLatin1StringView("\\f"));
            break;
        case u'\n':
            out.append(QLatin1StringView("\\n"));
            break;
        case u'\r':
            out.append(QLatin1StringView("\\r"));
            break;
        case u'\t':
            out.append(QLatin1StringView("\\t"));
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xf], hex[c & 0xf]};
            out.append(QLatin1StringView(escape, 6));
        }
        }
    }
    out.append(u'"');
}

void JsonValue::writeJson(QString& out) const
{
    switch (kind()) {
    case Kind::Undefined:
    case Kind::Null:
        out.append(QLatin1StringView("null"));
        break;
    case Kind::Bool:
        out.append(std::get<bool>(m_value) ? QLatin1StringView("true") : QLatin1StringView("false"));
        break;
    case Kind::Integer:
        appendInteger(out, integer());
        break;
    case Kind::Double: {
        const double d = std::get<double>(m_value);
        char buffer[32];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, d);
        QLatin1StringView digits(buffer, r.ptr - buffer);
        out.append(digits);
        // Keep the value a floating-point number when read back, as other writers do ("1.0").
        if (std::isfinite(d) && !digits.contains(u'.') && !digits.contains(u'e'))
            out.append(QLatin1StringView(".0"));
        break;
    }
    case Kind::String:
        appendJsonString(out, textView());
        break;
    case Kind::Array:
        out.append(QString::fromUtf8(QJsonDocument(std::get<QJsonArray>(m_value)).toJson(QJsonDocument::Compact)));
        break;
    case Kind::Object:
        JsonMap::fromJsonObject(std::get<QJsonObject>(m_value)).writeJson(out);
        break;
    }
}

JsonMap JsonMap::fromJsonObject(const QJsonObject& object)
{
    JsonMap map;
    map.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map.append(it.key(), JsonValue::fromQJsonValue(it.value()));
    return map;
}

QJsonObject JsonMap::toJsonObject() const
{
    QJsonObject object;
    for (const Field& field : m_fields)
        object.insert(field.first, field.second.toQJsonValue());
    return object;
}

const JsonValue& JsonMap::value(QLatin1StringView key) const
{
    for (auto it = m_fields.crbegin(); it != m_fields.crend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    return undefinedValue();
}

const JsonValue& JsonMap::value(const QString& key) const
{
    for (auto it = m_fields.crbegin(); it != m_fields.crend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    return undefinedValue();
}

void JsonMap::insert(const QString& key, JsonValue value)
{
    for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it) {
        if (it->first == key) {
            it->second = std::move(value);
            return;
        }
    }
    m_fields.append({key, std::move(value)});
}

void JsonMap::writeJson(QString& out) const
{
    out.append(u'{');
    bool first = true;
    for (const Field& field : m_fields) {
        if (!first)
            out.append(u',');
        first = false;
        appendJsonString(out, field.first);
        out.append(u':');
        field.second.writeJson(out);
    }
    out.append(u'}');
}

QString JsonMap::toJsonText() const
{
    QString out;
    writeJson(out);
    return out;
}

Result<QList<JsonMap>> parseJsonMapArray(const QString& text)
{
    QList<JsonMap> all;
    const Status status = Parser(text).parseMapArray(all);
    if (!status)
        return Result<QList<JsonMap>>::failure(status.error());
    return all;
}

Status parseEachJsonMap(const QString& text, const std::function<bool(const JsonMap&)>& onObject)
{
    return Parser(text).parseEachObject(onObject);
}
