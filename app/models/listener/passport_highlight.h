#pragma once

#include "models/json_map.h"
#include "models/result.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One figure of a passport ("Francobolli", 12, "radio nella collezione"). Immutable.
class PassportHighlight {
    Q_GADGET
    QML_VALUE_TYPE(passportHighlight)

    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString value READ value CONSTANT)
    Q_PROPERTY(QString hint READ hintText CONSTANT)

public:
    PassportHighlight() = default;
    PassportHighlight(QString key, QString label, QString value, std::optional<QString> hint)
        : m_key(std::move(key))
        , m_label(std::move(label))
        , m_value(std::move(value))
        , m_hint(std::move(hint))
    {
    }

    // "key" and "label" texts (empty when missing), "value" of any kind as its text, "hint" optional.
    static Result<PassportHighlight> fromJson(const JsonMap& map);

    const QString& key() const { return m_key; }
    const QString& label() const { return m_label; }
    const QString& value() const { return m_value; }
    const std::optional<QString>& hint() const { return m_hint; }

private:
    QString hintText() const { return m_hint.value_or(QString()); }

    QString m_key;
    QString m_label;
    QString m_value;
    std::optional<QString> m_hint;
};

Q_DECLARE_METATYPE(PassportHighlight)
