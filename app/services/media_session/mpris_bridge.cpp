/*
 * Keeps the state of the media session and publishes it on D-Bus. The setters compare a new value
 * with the stored one, store it, and announce just what changed, while the adaptors read the same
 * fields when a client asks. The order in create matters: the adaptors exist first, then the
 * object is exported, then the name is taken. dispose undoes this and drops the controls.
 */
#include "services/media_session/mpris_bridge.h"

#include "services/media_session/mpris_adaptors.h"
#include "util/log_categories.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

const QString MprisBridge::serviceName = QStringLiteral("org.mpris.MediaPlayer2.vellora");
const QString MprisBridge::objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

namespace {

const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// One live stream: the track id never changes.
const QString liveTrackPath = QStringLiteral("/app/vellora/live");

} // namespace

std::unique_ptr<MprisBridge> MprisBridge::create(QDBusConnection bus)
{
    if (!bus.isConnected()) {
        qCInfo(lcMediaSession).noquote() << "no session bus, no media session:" << bus.lastError().message();
        return nullptr;
    }
    // Until m_registered is set, the destructor leaves the bus alone, so the early returns below
    // must undo their own steps.
    std::unique_ptr<MprisBridge> bridge(new MprisBridge(bus));
    if (!bus.registerObject(objectPath, bridge.get(), QDBusConnection::ExportAdaptors)) {
        qCWarning(lcMediaSession).noquote() << "cannot export the media session:" << bus.lastError().message();
        return nullptr;
    }
    // The name comes last, so a client that sees it appear finds the object already in place.
    if (!bus.registerService(serviceName)) {
        qCWarning(lcMediaSession).noquote() << "cannot own" << serviceName << ":" << bus.lastError().message();
        bus.unregisterObject(objectPath);
        return nullptr;
    }
    bridge->m_registered = true;
    return bridge;
}

MprisBridge::MprisBridge(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    // Held by no member: as children of the bridge they are found by ExportAdaptors and deleted
    // with it.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisBridge::~MprisBridge()
{
    dispose();
}

void MprisBridge::bindControls(Controls controls)
{
    m_controls = std::move(controls);
}

// Both browse calls are empty on purpose: MPRIS has no browsable station list (its optional TrackList
// and Playlists interfaces are queues and saved lists, which a shell does not offer as a station browser).
void MprisBridge::bindBrowse(QObject*) { }

void MprisBridge::notifyBrowseChanged() { }

void MprisBridge::setMetadata(
    const QString& artworkUrl, const QString& subtitle, const QString& title, const QString& stationName)
{
    // Shells show the album under the title: the station stays in view while its titles change.
    QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(liveTrackPath))},
        {QStringLiteral("xesam:title"), title},
        {QStringLiteral("xesam:artist"), QStringList{subtitle}},
        {QStringLiteral("xesam:album"), stationName},
    };
    if (!artworkUrl.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), artworkUrl);
    // Repeated calls with the same values cause no bus traffic.
    if (metadata == m_metadata)
        return;
    m_metadata = metadata;
    announce({{QStringLiteral("Metadata"), m_metadata}});
}

void MprisBridge::setPlayback(Status status, double volume)
{
    QVariantMap changed;
    if (status != m_status) {
        // Stored first, because playbackStatus() reads the field.
        m_status = status;
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
    }
    // qFuzzyCompare is relative and fails near zero: 0 and 1e-14 would count as different. Shifted
    // by 1.0 they count as equal.
    if (!qFuzzyCompare(1.0 + volume, 1.0 + m_volume)) {
        m_volume = volume;
        changed.insert(QStringLiteral("Volume"), m_volume);
    }
    if (!changed.isEmpty())
        announce(changed);
}

void MprisBridge::setCanSkip(bool canSkip)
{
    if (canSkip == m_canSkip)
        return;
    m_canSkip = canSkip;
    announce({{QStringLiteral("CanGoNext"), canSkip}, {QStringLiteral("CanGoPrevious"), canSkip}});
}

QString MprisBridge::playbackStatus() const
{
    switch (m_status) {
    case Status::playing:
        return QStringLiteral("Playing");
    case Status::paused:
        return QStringLiteral("Paused");
    case Status::stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

void MprisBridge::dispose()
{
    // Done even when nothing was registered, so no callback outlives this call.
    m_controls = {};
    // Makes a second call harmless; the destructor always makes one.
    if (!m_registered)
        return;
    m_registered = false;
    m_bus.unregisterService(serviceName);
    m_bus.unregisterObject(objectPath);
}

void MprisBridge::announce(const QVariantMap& changed)
{
    // Without a registration the setters still store their values, but nothing is sent.
    if (!m_registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The last argument lists properties without their new values; it is empty because the values
    // are sent along.
    signal << playerInterface << changed << QStringList();
    m_bus.send(signal);
}
