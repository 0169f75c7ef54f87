/*
 * Keeps the journal of songs heard and the list of saved ones, in step with the playback. Signals
 * from playback and now-playing both lead to onNowPlayingChanged(), which finds the title on air,
 * passes on only a change of station or title, and lets keep() ask SongJournalRules what to do
 * with it. m_heard and m_saved serve the views, and m_store is told of new, forgotten, saved and
 * cleared songs. Nothing is journaled until load() has filled the lists and set m_loaded.
 * m_savedIds records which songs are saved and must be handed to both models after each change.
 */
#include "state/songs/songs_state.h"

#include "models/catalog/station.h"
#include "models/songs/song_title_split.h"
#include "services/desktop/web_browser.h"
#include "services/prefs/preference_store.h"
#include "services/songs/song_journal_store.h"
#include "state/catalog/catalog_state.h"
#include "state/playback/now_playing_state.h"
#include "state/playback/playback_state.h"
#include "state/session/pref_keys.h"
#include "state/songs/song_export.h"
#include "state/songs/song_journal_rules.h"
#include "state/songs/song_search_links.h"
#include "util/log_categories.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <QCoroFuture>

namespace {

QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

SongsState::SongsState(PlaybackState* playback, NowPlayingState* nowPlaying, CatalogState* catalog,
    PreferenceStore* prefs, QObject* parent)
    : QObject(parent)
    , m_playback(playback)
    , m_nowPlaying(nowPlaying)
    , m_catalog(catalog)
    , m_prefs(prefs)
    , m_storePath(SongJournalStore::defaultPath())
    , m_searchLinks(SongSearchLinks::defaults())
{
    connect(m_nowPlaying, &NowPlayingState::nowPlayingChanged, this, &SongsState::onNowPlayingChanged);
    connect(m_playback, &PlaybackState::isPlayingChanged, this, &SongsState::onNowPlayingChanged);
}

SongsState::~SongsState() = default;

QCoro::Task<void> SongsState::load()
{
    QPointer<SongsState> self(this);
    if (const std::optional<QStringList> links = m_prefs->getStringList(PrefKeys::songSearchLinks)) {
        const QStringList kept = SongSearchLinks::cleaned(*links);
        // If no stored link is usable, the defaults set in the constructor stay.
        if (!kept.isEmpty() && kept != m_searchLinks) {
            m_searchLinks = kept;
            emit searchLinksChanged();
        }
    }
    m_store = std::make_unique<SongJournalStore>(m_storePath);
    const SongJournalStore::Loaded loaded = co_await m_store->open(QDateTime::currentMSecsSinceEpoch());
    if (!self)
        co_return;
    // New ids are counted up from the highest in either list, since a saved song may no longer be
    // among the heard ones; a reused id would mark a new song as saved.
    for (const QList<SongEntry>* list : {&loaded.heard, &loaded.saved}) {
        for (const SongEntry& entry : *list)
            m_lastId = std::max(m_lastId, entry.id);
    }
    m_savedIds.clear();
    for (const SongEntry& entry : loaded.saved)
        m_savedIds.insert(entry.id);
    m_heard.setSavedIds(m_savedIds);
    m_saved.setSavedIds(m_savedIds);
    m_heard.setEntries(loaded.heard);
    m_saved.setEntries(loaded.saved);
    m_loaded = true;
    emit newestChanged();
    // A title that came on air while the store was opening was ignored, so it is checked now.
    onNowPlayingChanged();
}

QCoro::Task<void> SongsState::flush()
{
    if (m_store)
        co_await m_store->flush();
}

void SongsState::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    m_heard.setQuery(query);
    m_saved.setQuery(query);
    emit queryChanged();
}

// The labels keep the order of m_searchLinks, so a label's position is the linkIndex that
// searchAddress() takes.
QStringList SongsState::searchLinkLabels() const
{
    QStringList labels;
    for (const QString& pattern : m_searchLinks)
        labels.append(SongSearchLinks::label(pattern));
    return labels;
}

QVariantList SongsState::newest() const
{
    QVariantList list;
    const QList<SongEntry>& entries = m_heard.entries();
    for (qsizetype i = 0; i < std::min<qsizetype>(entries.size(), newestCount); ++i) {
        const SongEntry& e = entries.at(i);
        list.append(QVariantMap{{QStringLiteral("title"), e.title},
            {QStringLiteral("artist"), SongTitleParts::split(e.title).artist},
            {QStringLiteral("stationId"), e.stationId}, {QStringLiteral("stationName"), e.stationName},
            {QStringLiteral("heardAt"), isoTime(e.heardAtMs)}, {QStringLiteral("saved"), m_savedIds.contains(e.id)}});
    }
    return list;
}

std::optional<QString> SongsState::titleOnAir() const
{
    // The stream's own title wins; the now-playing answer serves only when that is missing or
    // blank.
    if (const std::optional<QString> stream = m_playback->mediaTitle(); stream && !stream->trimmed().isEmpty())
        return stream->trimmed();
    const std::optional<NowPlayingInfo> answer = m_nowPlaying->nowPlaying();
    if (!answer)
        return std::nullopt;
    const QString artist = answer->artist().value_or(QString()).trimmed();
    const QString title = answer->title().value_or(QString()).trimmed();
    // An artist equal to the title is not joined to it: "Radio" and "radio" would give "Radio -
    // radio". The track is tried next, and the title alone last.
    if (!artist.isEmpty() && !title.isEmpty() && artist.compare(title, Qt::CaseInsensitive) != 0)
        return artist + QStringLiteral(" - ") + title;
    if (const QString track = answer->track().value_or(QString()).trimmed(); !track.isEmpty())
        return track;
    return title.isEmpty() ? std::nullopt : std::optional<QString>(title);
}

void SongsState::onNowPlayingChanged()
{
    if (!m_loaded || !m_playback->isPlaying())
        return;
    const std::optional<Station> station = m_playback->currentStation();
    const std::optional<QString> title = titleOnAir();
    // A moment without a title (a reconnect) does not end the song on air.
    if (!station || !title)
        return;
    const OnAir now{station->id(), SongJournalRules::titleKey(*title)};
    // Signals can repeat for the same song; without this test each one would count as an onset and
    // soon make a jingle of it.
    if (now == m_onAir)
        return;
    m_onAir = now;
    keep(now, *title, QDateTime::currentMSecsSinceEpoch());
}

void SongsState::keep(const OnAir& onAir, const QString& title, qint64 nowMs)
{
    // onNowPlayingChanged() has already checked that a station is set, so it is dereferenced below
    // without a test.
    const std::optional<Station> station = m_playback->currentStation();
    QList<qint64>& onsets = m_onsets[onAir.stationId][onAir.title];
    // Judged before the present time is appended, as judge() takes only the earlier onsets and
    // counts the present one itself.
    const SongJournalRules::Verdict verdict = SongJournalRules::judge(title, station->name(), onsets, nowMs);
    onsets.append(nowMs);
    // Only the onsets that can still chain are worth keeping.
    while (onsets.size() > SongJournalRules::jingleOnsets)
        onsets.removeFirst();
    switch (verdict) {
    case SongJournalRules::Verdict::Skip:
    case SongJournalRules::Verdict::Merge:
        return;
    case SongJournalRules::Verdict::Jingle:
        // With onsets at minutes 0, 8 and 15 the first adds an entry, the second merges and the
        // third takes the entry out again. A fourth soon after finds id 0, meaning there is no
        // entry left. A saved song stays in the list.
        if (const auto id = m_entryOf[onAir.stationId].take(onAir.title); id && !m_savedIds.contains(id))
            forget(id);
        return;
    case SongJournalRules::Verdict::Keep:
        break;
    }
    const SongEntry entry{
        ++m_lastId, title, onAir.stationId, station->name(), station->logoUrl().value_or(QString()), nowMs};
    m_entryOf[onAir.stationId].insert(onAir.title, entry.id);
    m_heard.prepend(entry);
    m_store->addHeard(entry);
    const SongJournalStore::Bounds bounds;
    const QList<SongEntry>& entries = m_heard.entries();
    QList<qint64> past;
    // Entries run from newest to oldest, so the walk starts at the old end and stops at the first
    // one inside both limits. With maxEntries at 100 and 102 entries, at least indexes 101 and 100
    // go.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (i < bounds.maxEntries && entries.at(i).heardAtMs >= nowMs - bounds.maxAge.count())
            break;
        past.append(entries.at(i).id);
    }
    // Ids are collected first because remove() changes the list that the loop above walks.
    for (const qint64 id : past)
        m_heard.remove(id);
    emit newestChanged();
}

void SongsState::forget(qint64 id)
{
    m_heard.remove(id);
    if (m_store)
        m_store->removeHeard(id);
    emit newestChanged();
}

std::optional<SongEntry> SongsState::entry(qint64 id) const
{
    // A saved song can have left the heard list, so the saved list is the fallback.
    if (std::optional<SongEntry> found = m_heard.find(id))
        return found;
    return m_saved.find(id);
}

void SongsState::setSaved(qint64 id, bool saved)
{
    if (saved == m_savedIds.contains(id) || !m_store)
        return;
    if (saved) {
        const std::optional<SongEntry> found = m_heard.find(id);
        if (!found)
            return;
        m_savedIds.insert(id);
        m_saved.prepend(*found);
        m_store->addSaved(*found, QDateTime::currentMSecsSinceEpoch());
    } else {
        m_savedIds.remove(id);
        m_saved.remove(id);
        m_store->removeSaved(id);
    }
    // Each model holds its own copy of the ids, so both are renewed; newest() carries the saved
    // flag too, hence the signal.
    m_heard.setSavedIds(m_savedIds);
    m_saved.setSavedIds(m_savedIds);
    emit newestChanged();
}

void SongsState::clearHeard()
{
    if (!m_store)
        return;
    m_heard.setEntries({});
    m_entryOf.clear();
    m_store->clearHeard();
    emit newestChanged();
}

void SongsState::copyTitle(qint64 id) const
{
    if (const std::optional<SongEntry> found = entry(id); found && QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(found->title);
}

QUrl SongsState::searchAddress(qint64 id, int linkIndex) const
{
    const std::optional<SongEntry> found = entry(id);
    if (!found || linkIndex < 0 || linkIndex >= m_searchLinks.size())
        return {};
    return SongSearchLinks::address(m_searchLinks.at(linkIndex), SongTitleParts::split(found->title));
}

bool SongsState::openSearch(qint64 id, int linkIndex) const
{
    const QUrl address = searchAddress(id, linkIndex);
    return !address.isEmpty() && WebBrowser::open(address);
}

QCoro::QmlTask SongsState::playAgain(qint64 id)
{
    return playStationOf(id);
}

QCoro::Task<bool> SongsState::playStationOf(qint64 id)
{
    const std::optional<SongEntry> found = entry(id);
    const std::optional<Station> station = found ? m_catalog->findStation(found->stationId) : std::nullopt;
    if (!station)
        co_return false;
    co_return co_await m_playback->playStation(*station);
}

void SongsState::setSearchLinks(const QStringList& patterns)
{
    QStringList kept = SongSearchLinks::cleaned(patterns);
    // An empty result means back to the defaults. The preference is removed rather than written,
    // so a later load() leaves the constructor's defaults in place.
    if (kept.isEmpty()) {
        kept = SongSearchLinks::defaults();
        m_prefs->remove(PrefKeys::songSearchLinks);
    } else {
        m_prefs->setStringList(PrefKeys::songSearchLinks, kept);
    }
    if (kept == m_searchLinks)
        return;
    m_searchLinks = kept;
    emit searchLinksChanged();
}

bool SongsState::exportSongs(const QString& location, const QString& format) const
{
    const std::optional<SongExport::Format> chosen = SongExport::formatNamed(format);
    const QUrl url(location);
    // Takes a file URL or a plain path; a plain path has no scheme, so it is used as given.
    const QString path = url.isLocalFile() ? url.toLocalFile() : location;
    if (!chosen || path.isEmpty())
        return false;
    // entries() is the whole list, so songs hidden by the search are exported too.
    const bool written = SongExport::write(path, *chosen, m_heard.entries(), m_saved.entries());
    if (!written)
        qCWarning(lcSongs).noquote() << "cannot write the songs to" << path;
    return written;
}
