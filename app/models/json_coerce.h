#pragma once

#include "models/json_map.h"
#include "models/timestamp.h"

#include <QJsonValue>
#include <QStringView>
#include <QVariant>

#include <optional>

// The value-coercion rules that every JSON reader of the program uses.
namespace JsonCoerce {

// An integer stays; any other number is truncated toward zero (and clamped to the 64-bit range); a
// text is parsed as a decimal integer (0 when it does not parse); anything else gives 0.
qint64 asInt(const JsonValue& value);
qint64 asInt(const QJsonValue& value);
qint64 asInt(const QVariant& value);

// Like asInt, but a text that does not parse and any value that is neither a number nor a text give
// absent instead of 0: for ids that may be missing.
std::optional<qint64> asOptionalInt(const JsonValue& value);
std::optional<qint64> asOptionalInt(const QJsonValue& value);

// A timestamp stays; a non-empty text is parsed as ISO-8601 (absent when it does not parse; without a
// zone designator it is local time); anything else gives absent.
std::optional<Timestamp> asDate(const JsonValue& value);
std::optional<Timestamp> asDate(const QJsonValue& value);
std::optional<Timestamp> asDate(const QVariant& value);

// Any value as text: a text as it is, a number in its shortest form, true/false, nothing for null or
// a missing key, lists and objects as compact JSON.
QString asText(const JsonValue& value);
QString asText(const QJsonValue& value);

// The text part of asInt: optional white space around an optional sign and decimal digits.
std::optional<qint64> parseInteger(QStringView text);
// The number part of asInt.
qint64 truncateToInt(double value);

} // namespace JsonCoerce
