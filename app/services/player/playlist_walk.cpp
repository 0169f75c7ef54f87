/*
 * Walks a queue of addresses depth first: next() takes from the front, and expand() puts a
 * document's entries there, ahead of whatever was still waiting.
 */
#include "services/player/playlist_walk.h"

#include "services/playlists/playlist_document_rules.h"

PlaylistWalk::PlaylistWalk(QString address)
    : m_pending{Step{std::move(address), 0}}
{
}

std::optional<PlaylistWalk::Step> PlaylistWalk::next()
{
    if (m_pending.empty())
        return std::nullopt;
    Step step = std::move(m_pending.front());
    m_pending.pop_front();
    return step;
}

bool PlaylistWalk::mayExpand(const Step& step)
{
    return step.depth < PlaylistDocumentRules::maxDepth;
}

void PlaylistWalk::expand(const Step& step, const Playlist& playlist)
{
    if (!mayExpand(step))
        return;
    auto at = m_pending.begin();
    for (const PlaylistEntry& entry : playlist.entries) {
        if (m_entriesTaken >= PlaylistDocumentRules::maxEntries)
            break;
        // Counted over the whole walk, not per document.
        ++m_entriesTaken;
        // Stepping past each insertion keeps document order: with c pending, entries a and b give
        // a, b, c.
        at = m_pending.insert(at, Step{entry.address, step.depth + 1}) + 1;
    }
}
