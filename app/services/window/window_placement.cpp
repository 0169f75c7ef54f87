/*
 * Writes a window placement as compact JSON and reads it back. Reading is all or nothing: one
 * missing, mistyped or out-of-range field rejects the whole text, so a caller never gets a
 * half-filled placement. Both directions take the mode's spelling from one function.
 */
#include "services/window/window_placement.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString modeName(WindowPlacement::Mode mode)
{
    switch (mode) {
    case WindowPlacement::Mode::maximized:
        return QStringLiteral("maximized");
    case WindowPlacement::Mode::fullScreen:
        return QStringLiteral("fullScreen");
    case WindowPlacement::Mode::normal:
        break;
    }
    return QStringLiteral("normal");
}

// Compares against what modeName writes, case included. A new mode must join this list as well, or
// its stored name is refused.
std::optional<WindowPlacement::Mode> modeNamed(const QString& name)
{
    for (const auto mode :
        {WindowPlacement::Mode::normal, WindowPlacement::Mode::maximized, WindowPlacement::Mode::fullScreen}) {
        if (modeName(mode) == name)
            return mode;
    }
    return std::nullopt;
}

std::optional<int> intOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // A missing key yields an undefined value, which stops here just as text or null does.
    if (!value.isDouble())
        return std::nullopt;
    // JSON numbers arrive as doubles: 12.0 gives 12, while 12.5 is refused because it differs from
    // its truncated 12.
    const double number = value.toDouble();
    // The range comes first: converting a number beyond it to an integer is undefined.
    if (!(number >= -1e6 && number <= 1e6) || number != double(qint64(number)))
        return std::nullopt;
    return int(number);
}

} // namespace

QString WindowPlacement::toJson() const
{
    const QJsonObject object{{QStringLiteral("x"), frame.x()}, {QStringLiteral("y"), frame.y()},
        {QStringLiteral("width"), frame.width()}, {QStringLiteral("height"), frame.height()},
        {QStringLiteral("mode"), modeName(mode)}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<WindowPlacement> WindowPlacement::fromJson(const QString& text)
{
    // Malformed text gives a null document, which is not an object.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const auto x = intOf(object, QStringLiteral("x"));
    const auto y = intOf(object, QStringLiteral("y"));
    const auto width = intOf(object, QStringLiteral("width"));
    const auto height = intOf(object, QStringLiteral("height"));
    // A mode that is missing or not text becomes an empty string, which matches no name.
    const auto mode = modeNamed(object.value(QStringLiteral("mode")).toString());
    // Negative x and y are accepted, since a screen may lie left of or above the primary one; only
    // the size must be positive.
    if (!x || !y || !width || !height || !mode || *width <= 0 || *height <= 0)
        return std::nullopt;
    return WindowPlacement{QRect(*x, *y, *width, *height), *mode};
}
