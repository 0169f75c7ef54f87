/*
 * Builds the tooltip and menu from the playback, catalog and settings states each time they are
 * read, holding only two flags and the recent ids itself. Changes in those states arrive as
 * signals and leave as contentChanged(), which says that toolTip() and menu() may now answer
 * differently. A chosen menu line comes back through trigger(), which calls the playback state or
 * emits a request. load() has to run before a station plays, because remembering a station writes
 * the whole recent list over the stored one.
 */
#include "state/desktop/tray_state.h"

#include "l10n/l10n.h"
#include "services/prefs/preference_store.h"
#include "state/catalog/catalog_state.h"
#include "state/playback/now_playing_state.h"
#include "state/playback/playback_state.h"
#include "state/session/pref_keys.h"
#include "state/session/settings_state.h"
#include "state/state_values.h"

#include <QPointer>

#include <QCoroFuture>

using StateValues::assign;

TrayState::TrayState(PlaybackState* playback, NowPlayingState* nowPlaying, CatalogState* catalog,
    SettingsState* settings, PreferenceStore* prefs, QObject* parent)
    : QObject(parent)
    , m_playback(playback)
    , m_nowPlaying(nowPlaying)
    , m_catalog(catalog)
    , m_settings(settings)
    , m_prefs(prefs)
{
    // Both signals lead to one slot, because a station counts as recent only when it is set and
    // playing, whichever of the two comes last.
    connect(m_playback, &PlaybackState::currentStationChanged, this, &TrayState::rememberPlayingStation);
    connect(m_playback, &PlaybackState::isPlayingChanged, this, &TrayState::rememberPlayingStation);
    connect(m_nowPlaying, &NowPlayingState::nowPlayingChanged, this, &TrayState::contentChanged);
    connect(m_catalog, &CatalogState::stationsReplaced, this, &TrayState::contentChanged);
    connect(m_settings, &SettingsState::localeChanged, this, &TrayState::contentChanged);
}

void TrayState::load()
{
    if (assign(m_closeToTray, m_prefs->getBool(PrefKeys::closeToTray).value_or(false)))
        emit closeToTrayChanged();
    QList<qint64> ids;
    // Text that is not a number, repeats and ids past the limit are dropped: "7", "x", "7", "3"
    // gives 7, 3.
    for (const QString& text : m_prefs->getStringList(PrefKeys::recentStationIds).value_or(QStringList())) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (ok && !ids.contains(id) && ids.size() < recentLimit)
            ids << id;
    }
    if (assign(m_recentIds, std::move(ids)))
        emit contentChanged();
}

void TrayState::setAvailable(bool available)
{
    if (assign(m_available, available))
        emit availableChanged();
}

QCoro::QmlTask TrayState::setCloseToTray(bool enabled)
{
    return storeCloseToTray(enabled);
}

QCoro::Task<void> TrayState::storeCloseToTray(bool enabled)
{
    // The flag changes before the write is awaited, so readers see the new choice at once.
    if (assign(m_closeToTray, enabled))
        emit closeToTrayChanged();
    co_await m_prefs->setBool(PrefKeys::closeToTray, enabled);
}

void TrayState::rememberPlayingStation()
{
    const std::optional<Station> station = m_playback->currentStation();
    if (station && m_playback->isPlaying()) {
        QList<qint64> ids = m_recentIds;
        // Removing the id first moves a station played again to the front instead of listing it
        // twice: 4, 9, 2 becomes 9, 4, 2 when 9 plays. With five others held, a new station pushes
        // out the last.
        ids.removeAll(station->id());
        ids.prepend(station->id());
        if (ids.size() > recentLimit)
            ids.resize(recentLimit);
        if (assign(m_recentIds, ids)) {
            QStringList stored;
            for (qint64 id : std::as_const(m_recentIds))
                stored << QString::number(id);
            m_prefs->setStringList(PrefKeys::recentStationIds, stored);
        }
    }
    // Sent even when the list stays as it was, since the tooltip and the play or pause line depend
    // on the playing state too.
    emit contentChanged();
}

QList<Station> TrayState::recentStations() const
{
    return m_catalog->findStations(m_recentIds);
}

QString TrayState::toolTip() const
{
    const L10n texts(m_settings->locale());
    const std::optional<Station> station = m_playback->currentStation();
    if (!station)
        return QStringLiteral("Vellora");
    QStringList lines{station->name()};
    // Paused wins over the track line; while playing without a known track the station's name
    // stands alone.
    if (!m_playback->isPlaying())
        lines << texts.trayPaused();
    else if (const std::optional<QString> track = m_nowPlaying->nowPlayingTrackLine())
        lines << *track;
    return lines.join(QLatin1Char('\n'));
}

QList<TrayMenuEntry> TrayState::menu() const
{
    using Kind = TrayMenuEntry::Kind;
    const L10n texts(m_settings->locale());
    const std::optional<Station> current = m_playback->currentStation();
    QList<TrayMenuEntry> entries{
        {Kind::ShowWindow, texts.trayShowWindow()},
        {Kind::PlayPause, m_playback->isPlaying() ? texts.trayPause() : texts.trayPlay(), current.has_value()},
        {Kind::Stop, texts.trayStop(), current.has_value()},
    };
    const QList<Station> recent = recentStations();
    if (!recent.isEmpty()) {
        entries.append({Kind::Heading, texts.trayRecent(), false});
        // The id travels in the entry, so trigger() plays this station even if the recent list has
        // changed since the menu was built.
        for (const Station& station : recent)
            entries.append(
                {Kind::Station, station.name(), true, station.id(), current && current->id() == station.id()});
    }
    entries.append({Kind::Songs, texts.songsHeard()});
    entries.append({Kind::Quit, texts.trayQuit()});
    return entries;
}

void TrayState::trigger(const TrayMenuEntry& entry)
{
    switch (entry.kind) {
    case TrayMenuEntry::Kind::ShowWindow:
        emit showWindowRequested();
        break;
    case TrayMenuEntry::Kind::PlayPause:
        m_playback->togglePlay();
        break;
    case TrayMenuEntry::Kind::Stop:
        m_playback->stopPlayback();
        break;
    case TrayMenuEntry::Kind::Station:
        m_playback->play(QVariant::fromValue(entry.stationId));
        break;
    case TrayMenuEntry::Kind::Songs:
        // The songs come up inside the window, so the window is asked for first.
        emit showWindowRequested();
        emit songsRequested();
        break;
    case TrayMenuEntry::Kind::Quit:
        emit quitRequested();
        break;
    case TrayMenuEntry::Kind::Heading:
        break;
    }
}
