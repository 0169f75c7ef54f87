/*
 * Converts JSON values and ordered maps to and from Qt's JSON types and writes them as compact
 * JSON text. Writing appends to one output string: a map writes its keys and calls each value, and
 * a nested object is turned into a map and written the same way. Lookup, replacement and
 * conversion agree that the last of several equal keys counts. Strings are copied in whole runs
 * between the characters that need an escape.
 */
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
        // The saturating subtraction gives 0 for every unit up to 0x1f: 0x0a gives 0, 0x20 gives
        // 1. SSE2 compares 16-bit units only as signed numbers, so a plain less-than would take
        // units from 0x8000 on for negative and thus for control characters.
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, lastControl), zero); // v <= 0x1f
        const __m128i hit
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, backslash)), control);
        // The mask has one bit a byte, so two for each unit. A first hit in unit 3 sets bits 6 and
        // 7; countr_zero gives 6, and half of that is the unit's index.
        const unsigned mask = unsigned(_mm_movemask_epi8(hit));
        if (mask != 0)
            return p + std::countr_zero(mask) / 2;
        p += 8;
    }
#endif
    // Handles the last units, fewer than eight, or the whole text where SSE2 is not there.
    while (p != end && *p != u'"' && *p != u'\\' && *p >= 0x20)
        ++p;
    return p;
}

const JsonValue& undefinedValue()
{
    // Lookups return references, so a missing key needs a value that outlives the call; all maps
    // share this one.
    static const JsonValue undefined;
    return undefined;
}

void appendInteger(QString& out, qint64 value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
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
        // Qt reports integers and fractions alike as Double. The variant tells them apart, which
        // keeps large integers exact: 9007199254740993 would lose its last digit as a double.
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
        // The scan stopped before the end, so this is a quote, a backslash or a control character.
        // Stepping past it here lets the next scan begin after it.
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
        // Without a precision, to_chars gives the shortest digits that read back as the same
        // double. So 3.0 comes out as "3" and gets ".0" below, while 2.5 and 1e+300 stay as they
        // are.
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
        // QJsonObject holds its keys sorted, so a nested object is written in key order, not in
        // the order it was read; only the outer map keeps that.
        JsonMap::fromJsonObject(std::get<QJsonObject>(m_value)).writeJson(out);
        break;
    }
}

JsonMap JsonMap::fromJsonObject(const QJsonObject& object)
{
    JsonMap map;
    map.reserve(object.size());
    // The keys of a QJsonObject are distinct, so append can skip the search that insert makes.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map.append(it.key(), JsonValue::fromQJsonValue(it.value()));
    return map;
}

QJsonObject JsonMap::toJsonObject() const
{
    QJsonObject object;
    // With equal keys the later insert replaces the earlier one, which matches value. An undefined
    // value leaves no key in the object, whereas writeJson writes it as null.
    for (const Field& field : m_fields)
        object.insert(field.first, field.second.toQJsonValue());
    return object;
}

const JsonValue& JsonMap::value(QLatin1StringView key) const
{
    // Searching from the end makes the last of several equal keys win. The reference points into
    // the field list, so it must not be used after the map is changed.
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
    // Searches from the end like value, so the field replaced is the one that lookups return. It
    // keeps its place in the written order.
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
    // Writes the fields as they stand, so a key appended twice appears twice.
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
