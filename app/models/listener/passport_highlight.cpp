/*
 * Builds one passport figure from a JSON map, refusing a key, label or hint that is present but no
 * text.
 */
#include "models/listener/passport_highlight.h"

#include "models/json_coerce.h"

Result<PassportHighlight> PassportHighlight::fromJson(const JsonMap& map)
{
    using HighlightResult = Result<PassportHighlight>;
    const JsonValue& key = map.value(QLatin1StringView("key"));
    const JsonValue& label = map.value(QLatin1StringView("label"));
    const JsonValue& hint = map.value(QLatin1StringView("hint"));
    for (const auto& [name, value] : {std::pair{"key", &key}, std::pair{"label", &label}, std::pair{"hint", &hint}}) {
        if (!value->isString() && !value->isAbsent())
            return HighlightResult::failure(QStringLiteral("passport highlight: \"%1\" is a %2, not a text")
                                                .arg(QLatin1StringView(name), QLatin1StringView(value->kindName())));
    }
    // After the loop each of the three is a text or absent. Only the hint needs a test, because it
    // keeps an absent value apart from an empty text.
    return PassportHighlight(key.toString(), label.toString(),
        JsonCoerce::asText(map.value(QLatin1StringView("value"))),
        hint.isString() ? std::optional<QString>(hint.text()) : std::nullopt);
}
