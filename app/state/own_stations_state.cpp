/*
 * Keeps the stations the listener enters by address, stored as one JSON text in the preferences.
 * Adding and editing take the same path: refusal() checks the input, tryStream() probes the
 * address, and only then is the list changed, announced and persisted. Stations from a playlist
 * skip the first two steps and are only checked for duplicates. Ids count downwards from m_lastId,
 * which is saved with the list. Progress and refusals reach QML through setActivity().
 */
#include "state/own_stations_state.h"

#include "l10n/l10n.h"
#include "models/catalog/station_ids.h"
#include "services/prefs/preference_store.h"
#include "state/session/pref_keys.h"
#include "state/session/settings_state.h"
#include "state/state_values.h"
#include "util/log_categories.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

namespace {

const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString addressKey = QStringLiteral("address");
const QString lastIdKey = QStringLiteral("lastId");
const QString stationsKey = QStringLiteral("stations");

// Compares parsed URLs, not text: surrounding spaces, dot segments and a trailing slash make no
// difference, so the paths /a/../live/ and /live on one host are the same address. A different
// query still makes a different address.
bool sameAddress(const QString& a, const QString& b)
{
    return QUrl(a.trimmed()).adjusted(QUrl::NormalizePathSegments | QUrl::StripTrailingSlash)
        == QUrl(b.trimmed()).adjusted(QUrl::NormalizePathSegments | QUrl::StripTrailingSlash);
}

} // namespace

// m_probe is built from a pointer to m_network, so m_network has to stay declared before it in the
// class.
OwnStationsState::OwnStationsState(PreferenceStore* prefs, SettingsState* settings, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_settings(settings)
    , m_probe(&m_network)
{
}

void OwnStationsState::load()
{
    const QString text = m_prefs->getString(PrefKeys::ownStations).value_or(QString());
    m_stations.clear();
    m_lastId = 0;
    // No stored text is the normal state before the first station is added, so it gives an empty
    // list without a warning.
    if (!text.isEmpty()) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        const QJsonObject stored = document.object();
        // The text is taken whole or not at all: one entry with a foreign id, or without a name or
        // address, rejects the full list. Missing or mistyped JSON values read as 0 or an empty
        // string, which lets these checks catch them.
        bool readable = document.isObject() && stored.value(stationsKey).isArray();
        QList<Station> stations;
        for (const QJsonValue& value : stored.value(stationsKey).toArray()) {
            const QJsonObject entry = value.toObject();
            const qint64 id = entry.value(idKey).toInteger();
            const QString name = entry.value(nameKey).toString();
            const QString address = entry.value(addressKey).toString();
            readable = readable && StationIds::isOwn(id) && !name.isEmpty() && !address.isEmpty();
            stations.append(makeStation(id, name, address));
        }
        if (readable) {
            m_stations = std::move(stations);
            m_lastId = stored.value(lastIdKey).toInteger();
            // Ids are negative, so the smallest is the latest. Should the stored counter lag
            // behind the list, say -3 with a station -5 present, it drops to -5 and the next
            // station gets -6.
            for (const Station& station : std::as_const(m_stations))
                m_lastId = std::min(m_lastId, station.id());
        } else {
            // Kept aside: the next change rewrites the list and would lose them for good.
            qCWarning(lcState).noquote() << "stored own stations unreadable, starting empty; kept under"
                                         << PrefKeys::unreadableOwnStations;
            m_prefs->setString(PrefKeys::unreadableOwnStations, text);
        }
    }
    emit stationsChanged();
}

bool OwnStationsState::isOwn(qint64 stationId)
{
    return StationIds::isOwn(stationId);
}

QCoro::QmlTask OwnStationsState::addStation(const QString& name, const QString& address)
{
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // parameters into its own frame. Captures would belong to the temporary lambda, which is gone
    // once this function returns, while the coroutine may still be waiting.
    return [](QPointer<OwnStationsState> self, QString name, QString address) -> QCoro::Task<QVariant> {
        const std::optional<qint64> id = co_await self->add(std::move(name), std::move(address));
        co_return StateValues::orNull(id);
    }(this, name, address);
}

QCoro::QmlTask OwnStationsState::editStation(qint64 stationId, const QString& name, const QString& address)
{
    return edit(stationId, name, address);
}

QCoro::QmlTask OwnStationsState::removeStation(qint64 stationId)
{
    return [](QPointer<OwnStationsState> self, qint64 stationId) -> QCoro::Task<bool> {
        // The list is changed before the first wait, while the object is surely alive; after
        // persist() nothing of it is touched, so no further check is needed.
        const qsizetype removed
            = self->m_stations.removeIf([stationId](const Station& s) { return s.id() == stationId; });
        if (removed == 0)
            co_return false;
        emit self->stationsChanged();
        co_await self->persist();
        co_return true;
    }(this, stationId);
}

void OwnStationsState::clearOwnStationMessage()
{
    // The busy flag is passed on unchanged, so clearing the message does not make a running probe
    // look finished.
    setActivity(m_busy, std::nullopt);
}

QCoro::Task<std::optional<qint64>> OwnStationsState::add(QString name, QString address)
{
    QPointer<OwnStationsState> self(this);
    // No own station has the id 0, so here a station that already has this address counts as a
    // duplicate, with no exception.
    if (std::optional<QString> refused = refusal(name, address, 0)) {
        setActivity(false, std::move(refused));
        co_return std::nullopt;
    }
    QUrl url(address.trimmed());
    const bool plays = co_await tryStream(std::move(url));
    // tryStream() has already set the message for a failed probe, so the empty answer needs none
    // of its own.
    if (!plays || !self)
        co_return std::nullopt;
    // The id is drawn only after the stream has answered, so a refused address uses up no number.
    // With m_lastId at -2 the new station gets -3.
    const qint64 id = --m_lastId;
    m_stations.append(makeStation(id, name, address));
    emit stationsChanged();
    co_await persist();
    co_return id;
}

QCoro::Task<bool> OwnStationsState::edit(qint64 stationId, QString name, QString address)
{
    QPointer<OwnStationsState> self(this);
    const std::optional<Station> current = findStation(stationId);
    if (!current)
        co_return false;
    if (std::optional<QString> refused = refusal(name, address, stationId)) {
        setActivity(false, std::move(refused));
        co_return false;
    }
    // A new name alone, or an address that differs only by something like a trailing slash, is
    // accepted without a probe, so such an edit also works while the stream is down.
    if (!sameAddress(current->playUrl(), address)) {
        QUrl url(address.trimmed());
        const bool plays = co_await tryStream(std::move(url));
        if (!plays || !self)
            co_return false;
    }
    // Needed for the path without a probe, where a message from an earlier refusal would otherwise
    // stay.
    setActivity(false, std::nullopt);
    // The station is looked up again by id because the list may have changed during the probe; a
    // reference or index taken before the wait might no longer be valid.
    for (Station& station : m_stations) {
        if (station.id() == stationId)
            station = makeStation(stationId, name, address);
    }
    emit stationsChanged();
    co_await persist();
    co_return true;
}

QCoro::Task<int> OwnStationsState::addFromPlaylist(QList<PlaylistEntry> entries)
{
    int added = 0;
    for (const PlaylistEntry& entry : std::as_const(entries)) {
        // The search includes the stations appended by earlier rounds of this loop, so an address
        // listed twice in the playlist is added once.
        if (findByAddress(entry.address))
            continue;
        // An entry with a blank title is named after the host of its address.
        const QString name = entry.title.trimmed().isEmpty() ? QUrl(entry.address).host() : entry.title;
        m_stations.append(makeStation(--m_lastId, name, entry.address));
        ++added;
    }
    // One signal and one write cover the whole playlist; when nothing was new, neither happens.
    if (added == 0)
        co_return 0;
    emit stationsChanged();
    co_await persist();
    co_return added;
}

std::optional<Station> OwnStationsState::findStation(qint64 stationId) const
{
    for (const Station& station : m_stations)
        if (station.id() == stationId)
            return station;
    return std::nullopt;
}

std::optional<Station> OwnStationsState::findByAddress(const QString& address) const
{
    for (const Station& station : m_stations)
        if (sameAddress(station.playUrl(), address))
            return station;
    return std::nullopt;
}

std::optional<QString> OwnStationsState::refusal(const QString& name, const QString& address, qint64 editedId) const
{
    const L10n texts(m_settings->locale());
    if (name.trimmed().isEmpty())
        return texts.ownStationNameMissing();
    // Strict mode makes QUrl reject malformed text, such as a space inside the path, where its
    // default mode would try to repair it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return texts.ownStationAddressInvalid();
    const std::optional<Station> same = findByAddress(address);
    // An edited station may keep its own address; only a match with another id is a duplicate.
    if (same && same->id() != editedId)
        return texts.ownStationDuplicate();
    return std::nullopt;
}

QCoro::Task<bool> OwnStationsState::tryStream(QUrl address)
{
    QPointer<OwnStationsState> self(this);
    // Starting a probe also removes the message of the previous attempt.
    setActivity(true, std::nullopt);
    const StreamProbe::Outcome outcome = co_await m_probe.probe(std::move(address));
    if (!self)
        co_return false;
    // The locale is read after the wait, so the message follows a language change made during the
    // probe.
    const L10n texts(m_settings->locale());
    switch (outcome.kind) {
    // An address that answers with a document is accepted just like one that plays directly.
    case StreamProbe::Outcome::Kind::Plays:
    case StreamProbe::Outcome::Kind::Document:
        setActivity(false, std::nullopt);
        co_return true;
    // Each failing outcome ends the busy state together with its message, so QML never sees a
    // finished probe without its reason.
    case StreamProbe::Outcome::Kind::NoAnswer:
        setActivity(false, texts.ownStationNoAnswer());
        break;
    case StreamProbe::Outcome::Kind::HttpError:
        setActivity(false,
            texts.ownStationHttpError().replace(QStringLiteral("{status}"), QString::number(outcome.httpStatus)));
        break;
    case StreamProbe::Outcome::Kind::NotAStream:
        setActivity(false, texts.ownStationNotAStream());
        break;
    }
    co_return false;
}

Station OwnStationsState::makeStation(qint64 id, const QString& name, const QString& address) const
{
    Station::Fields fields;
    fields.id = id;
    fields.name = name.trimmed();
    fields.playUrl = address.trimmed();
    // Derived from the address on each build and therefore not stored; the scheme may be in any
    // case, so HTTPS: counts too.
    fields.secure = fields.playUrl.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    return Station(std::move(fields));
}

QCoro::Task<void> OwnStationsState::persist()
{
    QJsonArray list;
    for (const Station& station : std::as_const(m_stations))
        list.append(QJsonObject{{idKey, station.id()}, {nameKey, station.name()}, {addressKey, station.playUrl()}});
    // The counter is saved beside the list so that removed ids are not handed out again: after -1
    // and -2 are added and -2 is removed, the next station is -3, also after a restart.
    const QJsonObject stored{{lastIdKey, m_lastId}, {stationsKey, list}};
    const QString text = QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact));
    co_await m_prefs->setString(PrefKeys::ownStations, text);
}

void OwnStationsState::setActivity(bool busy, std::optional<QString> message)
{
    // Both are assigned, whichever changed.
    const bool busyChanged = StateValues::assign(m_busy, busy);
    const bool messageChanged = StateValues::assign(m_message, std::move(message));
    const bool changed = busyChanged || messageChanged;
    if (changed)
        emit activityChanged();
}

QVariantList OwnStationsState::stationList() const
{
    QVariantList list;
    list.reserve(m_stations.size());
    for (const Station& station : m_stations)
        list.append(QVariant::fromValue(station));
    return list;
}

QVariant OwnStationsState::messageValue() const
{
    return StateValues::orNull(m_message);
}
