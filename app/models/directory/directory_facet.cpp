/*
 * Reads a directory answer of one kind, a JSON array, into facets. The first malformed entry fails
 * the whole list, while a well-formed entry that ends up without a name or code is only left out.
 * The kind decides which JSON field is checked as the code and whether that field or the name
 * becomes the facet's code.
 */
#include "models/directory/directory_facet.h"

#include "models/json_coerce.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

const char* codeKey(DirectoryFacet::Kind kind)
{
    switch (kind) {
    case DirectoryFacet::Kind::Country:
        return "iso_3166_1";
    case DirectoryFacet::Kind::Language:
        return "iso_639";
    case DirectoryFacet::Kind::Tag:
        break;
    }
    return nullptr;
}

bool isTextOrNothing(const QJsonValue& value)
{
    return value.isString() || value.isNull() || value.isUndefined();
}

} // namespace

Result<QList<DirectoryFacet>> DirectoryFacet::listFromJson(Kind kind, const QByteArray& json)
{
    using Answer = Result<QList<DirectoryFacet>>;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Answer::failure(parseError.errorString());
    if (!document.isArray())
        return Answer::failure(QStringLiteral("the answer is not a list"));
    const QJsonArray array = document.array();
    const char* key = codeKey(kind);
    QList<DirectoryFacet> facets;
    facets.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return Answer::failure(QStringLiteral("an entry is not an object"));
        const QJsonObject object = element.toObject();
        const QJsonValue name = object.value(QLatin1String("name"));
        // A tag has no code field, so its code is a null value, which passes the type check below.
        const QJsonValue code = key ? object.value(QLatin1String(key)) : QJsonValue();
        if (!isTextOrNothing(name) || !isTextOrNothing(code))
            return Answer::failure(QStringLiteral("a name or a code is not a text"));
        DirectoryFacet facet;
        facet.name = name.toString().trimmed();
        // Only a country takes its code from the JSON: " de " becomes "DE". A language's code
        // field is checked for its type, but its facet is still filtered by name.
        facet.code = kind == Kind::Country ? code.toString().trimmed().toUpper() : facet.name;
        // A missing count reads as 0, and a negative one is raised to 0.
        facet.stationCount = std::max<qint64>(0, JsonCoerce::asInt(object.value(QLatin1String("stationcount"))));
        if (facet.name.isEmpty() || facet.code.isEmpty())
            continue;
        facets.append(std::move(facet));
    }
    return facets;
}
