/*
 * Moves stations between the listener's lists and playlist files. An export joins favourites and
 * own stations into one list and writes it in a single step. An import reads the whole file first,
 * then sorts each entry by its address into already present, a catalog station to make a
 * favourite, or a new own station. Import suspends while stations are stored, so it checks after
 * each wait that the object still exists. Both directions leave their outcome through report(),
 * failures included.
 */
#include "state/playlists_state.h"

#include "l10n/l10n.h"
#include "services/playlists/playlist_reader.h"
#include "services/playlists/playlist_writer.h"
#include "state/catalog/catalog_state.h"
#include "state/own_stations_state.h"
#include "state/session/listener_session.h"
#include "state/session/settings_state.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QUrl>
#include <QVariantMap>

namespace {

// Larger files are no playlist of stations.
constexpr qint64 maxPlaylistBytes = 4 * 1024 * 1024;

QString pathOf(const QString& location)
{
    const QUrl url(location);
    return url.isLocalFile() ? url.toLocalFile() : location;
}

QString addressKey(const QString& address)
{
    return QUrl(address.trimmed()).adjusted(QUrl::NormalizePathSegments | QUrl::StripTrailingSlash).toString();
}

QString reasonText(SkippedPlaylistEntry::Reason reason, const L10n& texts)
{
    switch (reason) {
    case SkippedPlaylistEntry::Reason::LocalPath:
        return texts.playlistSkippedLocalPath();
    case SkippedPlaylistEntry::Reason::UnsupportedScheme:
        return texts.playlistSkippedScheme();
    case SkippedPlaylistEntry::Reason::MissingAddress:
        return texts.playlistSkippedMissing();
    case SkippedPlaylistEntry::Reason::Malformed:
        return texts.playlistSkippedMalformed();
    }
    // Reached only by a value outside the cases above.
    return QString();
}

} // namespace

PlaylistsState::PlaylistsState(
    CatalogState* catalog, ListenerSession* session, OwnStationsState* own, SettingsState* settings, QObject* parent)
    : QObject(parent)
    , m_catalog(catalog)
    , m_session(session)
    , m_own(own)
    , m_settings(settings)
{
}

QCoro::QmlTask PlaylistsState::importPlaylist(const QString& location)
{
    // The lambda takes parameters instead of captures because it is a coroutine: parameters are
    // copied into its frame, while captures would vanish with the temporary lambda at the first
    // suspension.
    return [](QPointer<PlaylistsState> self, QString location) -> QCoro::Task<QVariant> {
        const std::optional<ImportCounts> counts = co_await self->import(std::move(location));
        if (!counts)
            co_return QVariant();
        co_return QVariantMap{{QStringLiteral("added"), counts->added}, {QStringLiteral("present"), counts->present},
            {QStringLiteral("skipped"), counts->skipped}};
    }(this, location);
}

bool PlaylistsState::exportFavorites(const QString& location, const QString& format)
{
    const L10n texts(m_settings->locale());
    const std::optional<PlaylistFormat> chosen = PlaylistFormats::exportFormatNamed(format);
    const QString path = pathOf(location);
    // An unknown format name or an empty location ends here, before any file is opened.
    if (!chosen || path.isEmpty()) {
        report(texts.playlistWriteFailed());
        return false;
    }
    QList<PlaylistEntry> entries;
    for (const Station& station : m_session->favorites())
        entries.append({station.name(), station.resolvedStreamUrl()});
    for (const Station& station : m_own->stations())
        entries.append({station.name(), station.playUrl()});
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an earlier file of that name intact.
    QSaveFile file(path);
    const bool written
        = file.open(QIODevice::WriteOnly) && file.write(PlaylistWriter::write(entries, *chosen)) >= 0 && file.commit();
    report(written ? QString(texts.playlistExported() + QLatin1Char(' ') + QFileInfo(path).fileName())
                   : texts.playlistWriteFailed());
    return written;
}

QCoro::Task<std::optional<PlaylistsState::ImportCounts>> PlaylistsState::import(QString location)
{
    QPointer<PlaylistsState> self(this);
    const L10n texts(m_settings->locale());
    const QString path = pathOf(location);
    const std::optional<PlaylistFormat> format = PlaylistFormats::fromPath(path);
    QFile file(path);
    // The format comes from the path alone, and the size is checked before readAll(), so an
    // oversized file is never loaded into memory.
    if (!format || !file.open(QIODevice::ReadOnly) || file.size() > maxPlaylistBytes) {
        report(texts.playlistUnreadable());
        co_return std::nullopt;
    }
    const Result<Playlist> playlist = PlaylistReader::read(file.readAll(), *format);
    if (!playlist) {
        report(texts.playlistUnreadable());
        co_return std::nullopt;
    }

    // Catalog stations are known by their relay address, which is also what an export writes.
    QHash<QString, qint64> catalogByAddress;
    for (const Station& station : m_catalog->stations())
        catalogByAddress.insert(addressKey(station.resolvedStreamUrl()), station.id());

    ImportCounts counts;
    QList<PlaylistEntry> newOwn;
    QSet<QString> seen;
    for (const PlaylistEntry& entry : playlist->entries) {
        const QString key = addressKey(entry.address);
        const auto catalogId = catalogByAddress.constFind(key);
        // The test for present comes first, so that nothing is added twice. Repeats within the
        // file count too: a new address listed three times gives one entry to add and two present.
        if (seen.contains(key) || m_own->findByAddress(entry.address)
            || (catalogId != catalogByAddress.cend() && m_session->isFavorite(*catalogId))) {
            ++counts.present;
        } else if (catalogId != catalogByAddress.cend()) {
            // The favourites are stored one at a time, so those already added stay if the import
            // ends early.
            co_await m_session->addFavorite(*catalogId);
            if (!self)
                co_return std::nullopt;
            ++counts.added;
        } else {
            // Unknown to the catalog: collected here and handed over in one call after the loop.
            newOwn.append(entry);
        }
        seen.insert(key);
    }
    // The count comes from what addFromPlaylist() answers, not from the length of the list passed
    // to it.
    counts.added += co_await m_own->addFromPlaylist(std::move(newOwn));
    if (!self)
        co_return std::nullopt;

    QStringList skipped;
    for (const SkippedPlaylistEntry& entry : playlist->skipped)
        skipped.append(entry.text + QStringLiteral(" — ") + reasonText(entry.reason, texts));
    // Only entries the reader could not use are counted as skipped; stations the listener already
    // has are counted as present.
    counts.skipped = int(skipped.size());
    report(texts.playlistImportSummary()
               .replace(QStringLiteral("{added}"), QString::number(counts.added))
               .replace(QStringLiteral("{present}"), QString::number(counts.present))
               .replace(QStringLiteral("{skipped}"), QString::number(counts.skipped)),
        std::move(skipped));
    co_return counts;
}

void PlaylistsState::report(std::optional<QString> message, QStringList skipped)
{
    // Message and list are replaced together before the one signal, so the skipped entries of an
    // earlier import never stand beside a newer message.
    m_message = std::move(message);
    m_skipped = std::move(skipped);
    emit playlistResultChanged();
}

QVariant PlaylistsState::messageValue() const
{
    return m_message ? QVariant(*m_message) : QVariant();
}
