// What the program reads back from its own storage, which another version, a crash or a hand may have
// changed: the timers, the passport's stamps, the cached catalog, the own stations, the other
// preference values, and the instants they hold.

#include "fuzz_support.h"
#include "memory_preference_store.h"

#include "models/catalog/schedule_item.h"
#include "models/catalog/station.h"
#include "models/catalog/station_ids.h"
#include "models/json_map.h"
#include "models/json_object_array.h"
#include "models/listener/passport_stamp.h"
#include "models/listener/radio_passport.h"
#include "models/timestamp.h"
#include "services/api/api_client.h"
#include "services/catalog/catalog_store.h"
#include "state/own_stations_state.h"
#include "state/passport_state.h"
#include "state/schedule/schedule_rules.h"
#include "state/session/pref_keys.h"
#include "state/session/settings_state.h"

#include <QCoroTask>
#include <QDateTime>

namespace {

// Checks the timers' stored form, then their order. The round trip starts from the text as
// written, not from the input, whose spacing or order of keys may differ.
void schedule(const QByteArray& bytes)
{
    const Result<QList<ScheduleItem>> items = ScheduleItem::listFromJsonText(QString::fromUtf8(bytes));
    if (!items)
        return;
    const QString stored = ScheduleItem::listToJsonText(items.value());
    const Result<QList<ScheduleItem>> again = ScheduleItem::listFromJsonText(stored);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(ScheduleItem::listToJsonText(again.value()) == stored);
    const QList<ScheduleItem> sorted = ScheduleRules::sortedByTime(items.value());
    // Sorting must neither lose nor double a timer, even when several share a time.
    FUZZ_CHECK(sorted.size() == items.value().size());
    for (const ScheduleItem& item : items.value())
        ScheduleRules::firstDue(sorted, item.time());
}

void stamps(const QByteArray& bytes)
{
    const Result<QList<PassportStamp>> read = PassportStamp::listFromJsonText(QString::fromUtf8(bytes));
    if (!read)
        return;
    for (const PassportStamp& stamp : read.value())
        FUZZ_CHECK(stamp.stationId() > 0);
    const QString stored = PassportStamp::listToJsonText(read.value());
    const Result<QList<PassportStamp>> again = PassportStamp::listFromJsonText(stored);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(PassportStamp::listToJsonText(again.value()) == stored);
    // The name, the moment and the address are fixed, so the stamps alone decide what happens; the
    // passport is built and dropped.
    RadioPassport::fromLocalStamps(read.value(), QStringLiteral("Ascoltatore"),
        QDateTime(QDate(2026, 3, 14), QTime(12, 0)), QStringLiteral("https://vellora.app/passaporto/x"));
}

// The stations' text, then after a NUL the popular list's, as the catalog cache keeps them.
void catalogCache(const QByteArray& bytes)
{
    // Without a NUL the whole input is the stations' text and no popular list gets stored. With a
    // NUL at the very end, the popular list is stored as an empty text, which is a different case.
    const qsizetype split = bytes.indexOf('\0');
    const QByteArray stationsBytes = split < 0 ? bytes : bytes.left(split);
    const QString stationsText = QString::fromUtf8(stationsBytes);
    const Result<QList<JsonMap>> maps = parseJsonMapArray(stationsBytes);
    if (maps) {
        // What the parser read, written again, reads the same.
        QString written(1, u'[');
        for (const JsonMap& map : maps.value()) {
            // A length above 1 means that a map already follows the opening bracket, so a comma is
            // due: two maps give "[{...},{...}]", none gives "[]".
            if (written.size() > 1)
                written.append(u',');
            map.writeJson(written);
        }
        written.append(u']');
        const Result<QList<JsonMap>> again = parseJsonMapArray(written.toUtf8());
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(again.value().size() == maps.value().size());
        for (qsizetype i = 0; i < maps.value().size(); ++i)
            FUZZ_CHECK(again.value().at(i).toJsonText() == maps.value().at(i).toJsonText());
    }

    // The cache is loaded even when the parser above refused the text, since the store has to cope
    // with damaged content as well.
    MemoryPreferenceStore prefs;
    prefs.setString(CatalogStore::stationsKey, stationsText);
    if (split >= 0)
        prefs.setString(CatalogStore::popularKey, QString::fromUtf8(bytes.mid(split + 1)));
    prefs.setString(CatalogStore::revisionKey, QStringLiteral("fuzz"));
    CatalogStore store(&prefs);
    // `loadCached` is a coroutine; `waitFor` runs an event loop until it ends, which needs the
    // application object made at start-up.
    const std::optional<LocalCatalog> cached = QCoro::waitFor(store.loadCached());
    if (cached) {
        for (const Station& station : cached->stations) {
            const Result<Station> again = Station::fromJson(station.toJson());
            FUZZ_CHECK(again.ok());
            FUZZ_CHECK(again.value().toJson().toJsonText() == station.toJson().toJsonText());
        }
    }
}

// One stored value for each key the parts read at start-up; the first byte picks its kind.
void preferences(const QByteArray& bytes)
{
    MemoryPreferenceStore prefs;
    const QString text = QString::fromUtf8(bytes.mid(1));
    // The byte chooses the type of the stored value: 5 % 4 = 1 gives a whole number. An empty
    // input gives an empty text.
    const uchar kind = bytes.isEmpty() ? 0 : uchar(bytes.front());
    PreferenceStore::Value value;
    switch (kind % 4) {
    case 0:
        value = text;
        break;
    case 1:
        // Text that is no number becomes 0 here and in the next case, where "nan" and "inf" are
        // also understood.
        value = text.toLongLong();
        break;
    case 2:
        value = text.toDouble();
        break;
    default:
        value = text.split(u'\n');
        break;
    }
    // All three keys get the same value, so each part may meet a type that it would not have
    // written itself.
    for (const QString& key : {PrefKeys::locale, PrefKeys::passportStamps, PrefKeys::ownStations})
        prefs.set(key, value);

    // Order matters: the parts below take pointers to the store, the settings and the client, and
    // locals are destroyed in reverse, so what is pointed to lives longer.
    SettingsState settings(&prefs);
    settings.load();
    // The address is the loopback one, so a request, if one were made, would not leave this
    // machine.
    ApiClient api(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("key"));
    PassportState passport(&api, &prefs);
    passport.load();
    FUZZ_CHECK(passport.stampCount() >= 0);
    OwnStationsState own(&prefs, &settings);
    own.load();
    for (const Station& station : own.stations())
        FUZZ_CHECK(StationIds::isOwn(station.id()));
}

void instants(const QByteArray& bytes)
{
    const std::optional<Timestamp> read = Timestamp::parseIso8601(QString::fromUtf8(bytes));
    if (!read)
        return;
    const std::optional<Timestamp> again = Timestamp::parseIso8601(read->toIso8601());
    FUZZ_CHECK(again.has_value());
    // Compares the instants, not the texts, because ISO 8601 can write one moment in several ways,
    // such as 12:00+02:00 and 10:00Z. Writing must keep the microseconds.
    FUZZ_CHECK(again->microsSinceEpoch() == read->microsSinceEpoch());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Reader = void (*)(const QByteArray&);
    // With five readers, a first byte of 8 picks 8 % 5 = 3, preferences, which then takes the
    // second byte for the value's type.
    static constexpr Reader readers[] = {schedule, stamps, catalogCache, preferences, instants};
    const Fuzz::Input input = Fuzz::split(data, size, int(std::size(readers)));
    readers[input.choice](input.bytes);
    return 0;
}
