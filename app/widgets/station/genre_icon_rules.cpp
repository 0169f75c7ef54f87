#include "widgets/station/genre_icon_rules.h"

#include <array>
#include <initializer_list>

namespace {

struct KeywordGroup {
    std::initializer_list<const char*> keywords;
    const char* icon;
};

// The order decides: "classic rock" is a classic before it is a rock station. The spaces of " rap"
// and "rap " are part of the keywords, so that "rap" alone and words like "trapani" do not match.
const std::array<KeywordGroup, 15> groups{{
    {{"notizie", "news", "talk", "information"}, "newspaper"},
    {{"classic", "classica", "orchestra", "opera", "symphony", "baroque"}, "piano"},
    {{"dance", "edm", "techno", "house", "trance", "disco", "electro"}, "auto_awesome"},
    {{"metal", "punk", "rock", "grunge", "alternative"}, "electric_bolt"},
    {{"hip hop", "hiphop", "hip-hop", " rap", "rap ", "r&b", "rnb", "urban"}, "headphones"},
    {{"jazz", "blues", "swing", "soul"}, "nightlife"},
    {{"country", "folk", "americana", "bluegrass"}, "landscape"},
    {{"latin", "latino", "salsa", "reggaeton", "bachata", "cumbia"}, "local_fire_department"},
    {{"reggae", "ska", "dancehall"}, "wb_sunny"},
    {{"sport", "sports"}, "sports_soccer"},
    {{"christian", "gospel", "religious", "religion", "worship", "church"}, "church"},
    {{"kids", "children", "bambini", "family"}, "child_care"},
    {{"oldies", "60s", "70s", "80s", "90s", "2000s", "gold"}, "album"},
    {{"hits", "top 40", "top40", "chart", "hot adult"}, "star"},
    {{"pop"}, "mic"},
}};

const QString globe = QStringLiteral("public");
const QString musicNote = QStringLiteral("music_note");

} // namespace

QString GenreIconRules::iconFor(const QString& label, GenreIconKind::Kind kind)
{
    if (kind == GenreIconKind::Country)
        return globe;
    const QString lowered = label.trimmed().toLower();
    if (lowered.isEmpty())
        return musicNote;
    for (const KeywordGroup& group : groups) {
        for (const char* keyword : group.keywords) {
            if (lowered.contains(QLatin1String(keyword)))
                return QLatin1String(group.icon);
        }
    }
    return musicNote;
}
