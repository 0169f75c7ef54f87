#pragma once

#include "models/result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <utility>
#include <variant>

// One JSON value as the record readers see it. Arrays and objects inside a record are kept as Qt JSON
// values.
class JsonValue {
public:
    enum class Kind : quint8 { Undefined, Null, Bool, Integer, Double, String, Array, Object };

    JsonValue() = default; // undefined: the key is missing
    JsonValue(std::nullptr_t)
        : m_value(nullptr)
    {
    }
    JsonValue(bool b)
        : m_value(b)
    {
    }
    JsonValue(qint64 i)
        : m_value(i)
    {
    }
    JsonValue(int i)
        : m_value(qint64(i))
    {
    }
    JsonValue(double d)
        : m_value(d)
    {
    }
    JsonValue(QString s)
        : m_value(std::move(s))
    {
    }
    JsonValue(const char*) = delete; // say QStringLiteral
    JsonValue(QJsonArray a)
        : m_value(std::move(a))
    {
    }
    JsonValue(QJsonObject o)
        : m_value(std::move(o))
    {
    }

    static JsonValue fromQJsonValue(const QJsonValue& value);
    QJsonValue toQJsonValue() const;

    Kind kind() const { return Kind(m_value.index()); }
    bool isUndefined() const { return kind() == Kind::Undefined; }
    bool isNull() const { return kind() == Kind::Null; }
    // Missing or null: the readers treat both as "not given".
    bool isAbsent() const { return isUndefined() || isNull(); }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Double; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isString() const { return kind() == Kind::String; }
    // Only the literal true (and false) count; nothing is coerced.
    bool isTrue() const { return isBool() && std::get<bool>(m_value); }
    bool isFalse() const { return isBool() && !std::get<bool>(m_value); }

    qint64 integer() const { return std::get<qint64>(m_value); }
    double number() const { return isInteger() ? double(integer()) : std::get<double>(m_value); }
    // The characters of a text value, valid while the value (or the map holding it) lives.
    QStringView textView() const { return std::get<QString>(m_value); }
    QString text() const { return std::get<QString>(m_value); }
    // The text, or an empty text for any other kind.
    QString toString() const { return isString() ? text() : QString(); }

    // The JSON form of the value, appended to out (compact, keys in their order).
    void writeJson(QString& out) const;

    // The name of the kind, for error texts ("number", "text", ...).
    const char* kindName() const;

private:
    std::variant<std::monostate, std::nullptr_t, bool, qint64, double, QString, QJsonArray, QJsonObject> m_value;
};

// A JSON object with string keys that keeps its keys in the order they were read or added, so that
// writers produce a fixed key order. A key given twice reads as its last value, as in the usual parsers.
class JsonMap {
public:
    using Field = std::pair<QString, JsonValue>;

    JsonMap() = default;
    static JsonMap fromJsonObject(const QJsonObject& object);
    QJsonObject toJsonObject() const;

    // The value of the key; undefined when the key is missing.
    const JsonValue& value(QLatin1StringView key) const;
    const JsonValue& value(const QString& key) const;
    const JsonValue& operator[](QLatin1StringView key) const { return value(key); }
    bool contains(QLatin1StringView key) const { return !value(key).isUndefined(); }

    // Replaces the value of an existing key in place, or adds the key at the end.
    void insert(const QString& key, JsonValue value);
    // Adds the key at the end without looking for it; for writers that know their keys are distinct.
    void append(QString key, JsonValue value) { m_fields.append({std::move(key), std::move(value)}); }
    void reserve(qsizetype n) { m_fields.reserve(n); }
    // Drops the fields and keeps their room, for a map that is read again.
    void clearFields() { m_fields.clear(); }

    qsizetype size() const { return m_fields.size(); }
    bool isEmpty() const { return m_fields.isEmpty(); }
    const QList<Field>& fields() const { return m_fields; }

    void writeJson(QString& out) const;
    QString toJsonText() const;

private:
    QList<Field> m_fields;
};

// Appends a JSON string literal (quotes and escapes) of the text.
void appendJsonString(QString& out, QStringView text);
