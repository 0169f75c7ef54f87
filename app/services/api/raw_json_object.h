#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// A JSON object read as the source text of each member's value, for the readers that must see how a
// value was written: Qt's JSON values keep 7.0 as the integer 7.
class RawJsonObject {
public:
    struct Member {
        QString name;
        // The value's source text, a view into the text that was read.
        QStringView value;
    };

    // The members in their order; absent unless `text` is exactly one well-formed JSON object.
    static std::optional<QList<Member>> parse(QStringView text);

    // The source text of a value is a JSON number without a fraction or an exponent.
    static bool isIntegerLiteral(QStringView value);
    // The text of a JSON string's source, unescaped; absent for a value of any other kind.
    static std::optional<QString> stringValue(QStringView value);
};
