#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// An optional text that takes one byte a character when it is ASCII, as addresses almost always are;
// any other text is kept as it is given.
class CompactText {
public:
    CompactText() = default;
    explicit CompactText(const std::optional<QString>& text);

    bool isPresent() const { return !std::holds_alternative<std::monostate>(m_text); }
    std::optional<QString> text() const;

private:
    std::variant<std::monostate, QByteArray, QString> m_text;
};
