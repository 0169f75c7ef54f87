/*
 * Parses a UTF-8 JSON array of objects with simdjson and hands out its elements one at a time as
 * JsonMap records. A text can be read whole or in pieces: cuts picks the places, and readPiece
 * copies one piece into a padded buffer, adds the missing brackets and parses it. The parser,
 * buffer and element handles are reused from piece to piece, so read only sees the piece parsed
 * last. The maps it fills own their data and outlive the parser.
 */
#include "models/json_object_array.h"

#include <QJsonArray>
#include <QJsonObject>

#include <simdjson.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace {

namespace dom = simdjson::dom;

// The array, and 256 levels inside each element.
constexpr size_t maxDepth = 258;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Keys that catalog records repeat thousands of times; a key equal to one of them shares its static
// text instead of allocating a new one.
QString keyOf(std::string_view key)
{
    struct Known {
        std::string_view utf8;
        QString text;
    };
    static const Known known[] = {
        {"id", QStringLiteral("id")},
        {"name", QStringLiteral("name")},
        {"shortName", QStringLiteral("shortName")},
        {"playUrl", QStringLiteral("playUrl")},
        {"streamUrl", QStringLiteral("streamUrl")},
        {"logoUrl", QStringLiteral("logoUrl")},
        {"genre", QStringLiteral("genre")},
        {"country", QStringLiteral("country")},
        {"playCount", QStringLiteral("playCount")},
        {"createdAt", QStringLiteral("createdAt")},
        {"CreatedAt", QStringLiteral("CreatedAt")},
        {"hls", QStringLiteral("hls")},
        {"secure", QStringLiteral("secure")},
        {"hasVideo", QStringLiteral("hasVideo")},
        {"videoKind", QStringLiteral("videoKind")},
        {"videoPlayUrl", QStringLiteral("videoPlayUrl")},
        {"youtubeId", QStringLiteral("youtubeId")},
    };
    // The match is exact and with case, so "createdAt" and "CreatedAt" remain two keys. Any other
    // key gets a string of its own.
    for (const Known& k : known) {
        if (k.utf8 == key)
            return k.text;
    }
    return fromUtf8(key);
}

QJsonValue qtValueOf(dom::element e);

QJsonObject qtObjectOf(dom::object object)
{
    QJsonObject out;
    // Insert replaces an earlier value, so the last of several equal keys counts here too.
    for (dom::key_value_pair field : object)
        out.insert(fromUtf8(field.key), qtValueOf(field.value));
    return out;
}

JsonValue valueOf(dom::element e);

QJsonValue qtValueOf(dom::element e)
{
    // Arrays are built here and all other kinds go through valueOf. Since valueOf sends arrays
    // back to this function, dropping this test would make the two call each other without end.
    if (e.type() != dom::element_type::ARRAY)
        return valueOf(e).toQJsonValue();
    QJsonArray out;
    // The type has just been tested, which is what value_unsafe relies on; the same holds for each
    // case in valueOf.
    const dom::array array = e.get_array().value_unsafe();
    for (dom::element item : array)
        out.append(qtValueOf(item));
    return out;
}

JsonValue valueOf(dom::element e)
{
    switch (e.type()) {
    case dom::element_type::ARRAY:
        return qtValueOf(e).toArray();
    case dom::element_type::OBJECT:
        return qtObjectOf(e.get_object().value_unsafe());
    case dom::element_type::INT64:
        return qint64(e.get_int64().value_unsafe());
    case dom::element_type::UINT64:
        // Past qint64, as readers of JSON numbers usually take them.
        return double(e.get_uint64().value_unsafe());
    case dom::element_type::DOUBLE:
        return e.get_double().value_unsafe();
    case dom::element_type::STRING:
        return fromUtf8(e.get_string().value_unsafe());
    case dom::element_type::BOOL:
        return e.get_bool().value_unsafe();
    case dom::element_type::NULL_VALUE:
        break;
    }
    return nullptr;
}

} // namespace

// The element handles point into the parser's document, so they are valid only until the next
// parse. Holding everything behind one pointer keeps the parser in place when the JsonObjectArray
// is moved.
struct JsonObjectArray::Parsed {
    dom::parser parser;
    // The piece as the parser reads it: with room after its end, which the parser reads past.
    std::vector<char> text;
    std::vector<dom::object> objects;
};

JsonObjectArray::JsonObjectArray()
    : d(std::make_unique<Parsed>())
{
}
JsonObjectArray::JsonObjectArray(JsonObjectArray&&) noexcept = default;
JsonObjectArray& JsonObjectArray::operator=(JsonObjectArray&&) noexcept = default;
// The moves and the destructor are defined after Parsed is complete, as unique_ptr needs the full
// type to delete it. A moved-from array has no Parsed left and may only be assigned to or
// destroyed.
JsonObjectArray::~JsonObjectArray() = default;

Result<JsonObjectArray> JsonObjectArray::parse(QByteArrayView utf8)
{
    JsonObjectArray array;
    // With no cuts, piece 0 is the whole text and no bracket is added.
    if (const Status read = array.readPiece(utf8, {}, 0); !read)
        return Result<JsonObjectArray>::failure(read.error());
    return array;
}

// Looks for a match at or after each even share of the text and returns the positions of the
// closing braces in rising order. In [{"a":1},{"b":2},{"c":3}], 25 bytes in 2 pieces, the search
// starts at 12 and finds 15. There may be fewer cuts than asked for, and none when white space
// stands between the elements.
QList<qsizetype> JsonObjectArray::cuts(QByteArrayView utf8, int pieces)
{
    static constexpr QByteArrayView between("},{\"");
    QList<qsizetype> at;
    const qsizetype step = utf8.size() / std::max(1, pieces);
    qsizetype from = 0;
    for (int i = 1; i < pieces; ++i) {
        const qsizetype found = utf8.indexOf(between, std::max(from, i * step));
        if (found < 0)
            break;
        at.append(found);
        // Starting after the comma keeps a short step from finding the same place twice.
        from = found + 2;
    }
    return at;
}

// Expects the cuts of this same text and a piece from 0 to cuts.size(), which makes one piece more
// than there are cuts. On failure no objects are left to read.
Status JsonObjectArray::readPiece(QByteArrayView utf8, const QList<qsizetype>& cuts, qsizetype piece)
{
    d->objects.clear();
    const auto failure = [](const char* message) {
        return Status::failure(QStringLiteral("JSON: %1").arg(QLatin1StringView(message)));
    };
    const bool opens = piece > 0;
    const bool closes = piece < cuts.size();
    // A cut is the position of a closing brace: the piece before it ends with the brace, and the
    // next one starts after the comma. With the cut at 15 in the example above, the pieces become
    // [{"a":1},{"b":2}] and [{"c":3}].
    const qsizetype begin = opens ? cuts.at(piece - 1) + 2 : 0;
    const qsizetype end = closes ? cuts.at(piece) + 1 : utf8.size();
    const size_t length = size_t(end - begin) + opens + closes;
    // The buffer only grows, so later pieces of similar size need no new allocation.
    if (d->text.size() < length + simdjson::SIMDJSON_PADDING)
        d->text.resize(length + simdjson::SIMDJSON_PADDING);
    char* out = d->text.data();
    if (opens)
        *out++ = '[';
    // An empty view may have a null pointer, which memcpy must not be given even for zero bytes.
    if (end > begin)
        std::memcpy(out, utf8.data() + begin, size_t(end - begin));
    if (closes)
        out[end - begin] = ']';

    // Room for a slightly longer piece, as the pieces of one text differ by a few elements.
    if (length > d->parser.capacity()
        && d->parser.allocate(std::max<size_t>(length + length / 16, 1), maxDepth) != simdjson::SUCCESS)
        return failure("no memory to parse the text");
    dom::element root;
    // The false tells simdjson that the padding is already there, so it parses the buffer without
    // copying it again.
    if (const simdjson::error_code error = d->parser.parse(d->text.data(), length, false).get(root))
        return failure(simdjson::error_message(error));
    dom::array array;
    if (root.get_array().get(array) != simdjson::SUCCESS)
        return failure("the top-level value is not an array");
    d->objects.reserve(array.size());
    for (dom::element element : array) {
        dom::object object;
        if (element.get_object().get(object) != simdjson::SUCCESS) {
            // The elements before the bad one are dropped too, so a failed piece never looks like
            // a shorter one.
            d->objects.clear();
            return failure("an element of the array is not an object");
        }
        d->objects.push_back(object);
    }
    return statusOk();
}

qsizetype JsonObjectArray::size() const
{
    return qsizetype(d->objects.size());
}

// The index must be below size(), as it is not checked. The map's former fields are replaced, so
// one map can serve for many records.
void JsonObjectArray::read(qsizetype index, JsonMap& map) const
{
    const dom::object object = d->objects[size_t(index)];
    map.clearFields();
    map.reserve(qsizetype(object.size()));
    // Fields are added in text order without a search; of equal keys both are kept, and the map's
    // lookup returns the last.
    for (dom::key_value_pair field : object)
        map.append(keyOf(field.key), valueOf(field.value));
}

Result<QList<JsonMap>> parseJsonMapArray(QByteArrayView utf8)
{
    Result<JsonObjectArray> parsed = JsonObjectArray::parse(utf8);
    if (!parsed)
        return Result<QList<JsonMap>>::failure(parsed.error());
    // Creates one empty map for each element up front, so each is filled in place rather than
    // copied in.
    QList<JsonMap> all(parsed->size());
    for (qsizetype i = 0; i < all.size(); ++i)
        parsed->read(i, all[i]);
    return all;
}
