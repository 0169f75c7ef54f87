/*
 * Converts loosely typed values into integers, timestamps and text without ever reporting an
 * error: what does not fit becomes 0, absent or an empty text. Each rule exists for several value
 * types, JsonValue, QJsonValue and partly QVariant, and the overloads must stay in step. They
 * share parseInteger for texts, truncateToInt for fractions and Timestamp::parseIso8601 for dates,
 * so a change to one of those reaches all of them.
 */
#include "models/json_coerce.h"

#include <QLocale>

#include <QCborValue>
#include <QDateTime>

#include <cmath>
#include <limits>

namespace JsonCoerce {

// Accepts the whole text or nothing: "+7" and " -12 " parse, while "12.5", "1 000", a lone sign
// and a blank text give absent.
std::optional<qint64> parseInteger(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.front() == u'+' || text.front() == u'-') {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, which reaches the most negative 64-bit value.
    qint64 value = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tests before multiplying, since signed overflow is undefined. Division rounds toward
        // zero, which makes the limit exact: with -922337203685477580 accumulated, a digit 8 still
        // fits and gives the minimum, while for a digit 9 the limit is -922337203685477579 and the
        // text is refused.
        if (value < (min + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "9223372036854775808" is refused while the
        // same digits after a minus sign are accepted.
        if (value == min)
            return std::nullopt;
        value = -value;
    }
    return value;
}

qint64 truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // The range checks must come before the cast, which is undefined for a value outside the
    // range. As a double this literal is 2 to the power 63, one above the largest integer, hence
    // the >=. Inside the range 3.9 gives 3 and -3.9 gives -3.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

qint64 asInt(const JsonValue& value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Integer:
        return value.integer();
    case JsonValue::Kind::Double:
        return truncateToInt(value.number());
    case JsonValue::Kind::String:
        return parseInteger(value.textView()).value_or(0);
    default:
        return 0;
    }
}

qint64 asInt(const QJsonValue& value)
{
    if (value.isDouble()) {
        // Qt keeps whole numbers that fit in 64 bits as integers.
        const QCborValue cbor = QCborValue::fromJsonValue(value);
        // Reading the integer directly keeps ids above 2 to the power 53 exact, which a detour
        // through double could round.
        if (cbor.isInteger())
            return cbor.toInteger();
        return truncateToInt(value.toDouble());
    }
    if (value.isString())
        return parseInteger(value.toString()).value_or(0);
    return 0;
}

qint64 asInt(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // An unsigned value above the signed maximum is clamped rather than wrapped to a negative
        // number.
        return u > qulonglong(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return truncateToInt(value.toDouble());
    case QMetaType::QString:
        return parseInteger(value.toString()).value_or(0);
    case QMetaType::QJsonValue:
        return asInt(value.value<QJsonValue>());
    default:
        return 0;
    }
}

// Keeps "0" apart from a text such as "abc": the first gives 0, the second absent, where asInt
// gives 0 for both.
std::optional<qint64> asOptionalInt(const JsonValue& value)
{
    if (value.isNumber())
        return asInt(value);
    if (value.isString())
        return parseInteger(value.textView());
    return std::nullopt;
}

std::optional<qint64> asOptionalInt(const QJsonValue& value)
{
    if (value.isDouble())
        return asInt(value);
    if (value.isString())
        return parseInteger(value.toString());
    return std::nullopt;
}

std::optional<Timestamp> asDate(const JsonValue& value)
{
    if (!value.isString() || value.textView().isEmpty())
        return std::nullopt;
    return Timestamp::parseIso8601(value.textView());
}

std::optional<Timestamp> asDate(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    return Timestamp::parseIso8601(text);
}

std::optional<Timestamp> asDate(const QVariant& value)
{
    // The id of a custom type is not a compile-time constant here, so it cannot be a case label of
    // the switch below.
    if (value.typeId() == qMetaTypeId<Timestamp>())
        return value.value<Timestamp>();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return Timestamp::fromDateTime(value.toDateTime());
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.isEmpty())
            return std::nullopt;
        return Timestamp::parseIso8601(text);
    }
    case QMetaType::QJsonValue:
        return asDate(value.value<QJsonValue>());
    default:
        return std::nullopt;
    }
}

QString asText(const JsonValue& value)
{
    switch (value.kind()) {
    case JsonValue::Kind::String:
        return value.text();
    case JsonValue::Kind::Integer:
        return QString::number(value.integer());
    case JsonValue::Kind::Double:
        // Here 1.0 becomes "1", without the ".0" that JsonValue::writeJson adds to keep such a
        // number a floating-point one.
        return QString::number(value.number(), 'g', QLocale::FloatingPointShortest);
    case JsonValue::Kind::Bool:
        return value.isTrue() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Kind::Undefined:
    case JsonValue::Kind::Null:
        return QString();
    case JsonValue::Kind::Array:
    case JsonValue::Kind::Object:
        break;
    }
    QString out;
    value.writeJson(out);
    return out;
}

QString asText(const QJsonValue& value)
{
    return asText(JsonValue::fromQJsonValue(value));
}

} // namespace JsonCoerce
