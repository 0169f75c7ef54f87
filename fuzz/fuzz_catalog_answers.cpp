// The catalog side's answers: the catalog sync and its paged fallback, single stations, the schedule,
// now playing, the rankings, the id merges, and the charset rules that turn an answer into text.

#include "fuzz_support.h"

#include "models/catalog/now_playing.h"
#include "models/catalog/station.h"
#include "models/catalog/station_program.h"
#include "models/json_coerce.h"
#include "services/api/api_client.h"
#include "services/api/catalog_api.h"
#include "services/api/raw_json_object.h"
#include "state/playback/now_playing_state.h"
#include "state/playback/sleep_timer_state.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// A station read from an answer reads back the same from its stored form, as the catalog cache does.
void checkStation(const Station& station)
{
    // The comparison is between two JSON texts, so a field that the reading loses or alters on the
    // way shows up as a difference.
    const QString stored = station.toJson().toJsonText();
    const Result<Station> again = Station::fromJson(station.toJson());
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.value().toJson().toJsonText() == stored);
}

// An absent key and a value of another type both end here quietly; only an array goes on to the
// station reader.
void readStations(const QJsonObject& body, const QString& key)
{
    const QJsonValue value = body.value(key);
    if (!value.isArray())
        return;
    const Result<QList<Station>> stations = Station::listFromJson(value.toArray());
    if (!stations)
        return;
    // The list reads as a whole or not at all: an array of three elements has to give three
    // stations, and dropping one bad element would fail here.
    FUZZ_CHECK(stations.value().size() == value.toArray().size());
    for (const Station& station : stations.value())
        checkStation(station);
}

// Each pair must lead from one positive id to a different positive one: 5 to 5 or 0 to 7 fails.
// Pairs are judged singly, so a chain of 5 to 6 and 6 to 7 passes.
void checkMerges(const QHash<qint64, qint64>& merges)
{
    for (auto it = merges.cbegin(); it != merges.cend(); ++it)
        FUZZ_CHECK(it.key() > 0 && it.value() > 0 && it.key() != it.value());
}

// Wraps the bytes as a successful answer, with the raw body and its decoded text both filled in,
// and gives nothing when the client's decoding refuses them.
std::optional<QJsonObject> answer(const QByteArray& bytes)
{
    ApiResponse response;
    response.status = 200;
    response.body = bytes;
    response.text = Fuzz::answerText(bytes);
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(response);
    if (!decoded)
        return std::nullopt;
    return decoded.value();
}

// Goes over the same bytes twice: as a decoded object for the date and the stations, and as raw
// text for the id merges.
void catalogSync(const QByteArray& bytes)
{
    const std::optional<QJsonObject> body = answer(bytes);
    if (!body)
        return;
    // The result is dropped, since all that is asked of the call is that it returns on any value,
    // a missing one included.
    JsonCoerce::asDate(body->value(QStringLiteral("generatedAt")));
    // The members are views into the text, which must outlive them.
    const QString text = Fuzz::answerText(bytes);
    if (const std::optional<QList<RawJsonObject::Member>> members = RawJsonObject::parse(text)) {
        for (const RawJsonObject::Member& member : *members) {
            if (member.name == QLatin1String("idMerges"))
                checkMerges(CatalogApi::parseIdMerges(member.value));
        }
    }
    readStations(*body, QStringLiteral("items"));
}

void pagedAnswer(const QByteArray& bytes)
{
    const std::optional<QJsonObject> body = answer(bytes);
    if (!body)
        return;
    JsonCoerce::asInt(body->value(QStringLiteral("total")));
    readStations(*body, QStringLiteral("items"));
}

// Tries the body both as a station itself and as an object that holds one under "station"; the two
// attempts are independent, so one failing does not stop the other.
void singleStation(const QByteArray& bytes)
{
    const std::optional<QJsonObject> body = answer(bytes);
    if (!body)
        return;
    if (const Result<Station> station = Station::fromJson(*body))
        checkStation(station.value());
    const QJsonValue ofTheDay = body->value(QStringLiteral("station"));
    if (ofTheDay.isObject()) {
        if (const Result<Station> station = Station::fromJson(ofTheDay.toObject()))
            checkStation(station.value());
    }
}

void schedule(const QByteArray& bytes)
{
    const std::optional<QJsonObject> body = answer(bytes);
    if (!body)
        return;
    QList<StationProgram> programs;
    // Items are read one by one and those that fail are left out, unlike the station lists.
    // Without an "items" array the loop does nothing, and the choice below runs on an empty list.
    for (const QJsonValue& item : body->value(QStringLiteral("items")).toArray()) {
        if (Result<StationProgram> program = StationProgram::fromJson(item.toObject()))
            programs.append(std::move(program).value());
    }
    // The programme on air, and its end for the sleep timer, at a few moments of the week.
    for (const QDateTime& now : {QDateTime(QDate(2026, 3, 9), QTime(0, 0)),
             QDateTime(QDate(2026, 3, 11), QTime(13, 30)), QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59))}) {
        // The moments are a Monday at midnight, a Wednesday at 13:30 and a Sunday one second
        // before midnight, so both edges of the week are covered.
        const std::optional<StationProgram> current = NowPlayingState::pickCurrentProgram(programs, now);
        if (current) {
            if (const std::optional<QDateTime> end = SleepTimerState::programEnd(*current, now))
                FUZZ_CHECK(*end > now);
        }
    }
}

void nowPlaying(const QByteArray& bytes)
{
    if (const std::optional<QJsonObject> body = answer(bytes))
        NowPlayingInfo::fromJson(*body);
}

void rankings(const QByteArray& bytes)
{
    const std::optional<QJsonObject> body = answer(bytes);
    if (!body)
        return;
    for (const QJsonValue& element : body->value(QStringLiteral("trending")).toArray()) {
        const QJsonObject entry = element.toObject();
        const QJsonValue wrapped = entry.value(QStringLiteral("station"));
        // An entry may wrap its station or be the station itself. A "station" that is not an
        // object counts as absent, and the entry is read instead.
        if (const Result<Station> station = Station::fromJson(wrapped.isObject() ? wrapped.toObject() : entry))
            checkStation(station.value());
    }
    readStations(*body, QStringLiteral("popular"));
}

// Hands the parser the whole input as text, so it also meets text that is no JSON at all, which
// the sync reader filters out beforehand.
void idMerges(const QByteArray& bytes)
{
    checkMerges(CatalogApi::parseIdMerges(QString::fromUtf8(bytes)));
}

// The first line is the answer's Content-Type, the rest its body.
void answerCharset(const QByteArray& bytes)
{
    // Without a line break the whole input is the body and the Content-Type is empty, as for an
    // answer that names none.
    const qsizetype end = bytes.indexOf('\n');
    const QByteArray contentType = end < 0 ? QByteArray() : bytes.left(end);
    const QByteArray body = end < 0 ? bytes : bytes.mid(end + 1);
    const QString text = ApiClient::decodeText(body, contentType);
    ApiClient::messageFor503(text);
    const QString detail = ApiClient::shortDetail(text);
    FUZZ_CHECK(detail.size() <= 161);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Reader = void (*)(const QByteArray&);
    // The position in this table decides which inputs reach which reader: with eight entries, a
    // first byte of 10 picks 10 % 8 = 2, singleStation. With a ninth it would pick 1, so any
    // change here sends kept inputs elsewhere.
    static constexpr Reader readers[]
        = {catalogSync, pagedAnswer, singleStation, schedule, nowPlaying, rankings, idMerges, answerCharset};
    const Fuzz::Input input = Fuzz::split(data, size, int(std::size(readers)));
    readers[input.choice](input.bytes);
    return 0;
}
