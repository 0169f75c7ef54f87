#pragma once

#include "services/playlists/playlist.h"

#include <QString>

#include <deque>
#include <optional>

// The addresses a station's address leads to, in the order they are tried: the address itself; when
// it answers with a playlist document, that document's entries, and a nested document's entries in
// its place, within PlaylistDocumentRules' bounds.
class PlaylistWalk {
public:
    struct Step {
        // As the station or the document wrote it.
        QString address;
        // 0 for the station's own address, 1 for a document's entry, 2 for a nested document's.
        int depth = 0;
    };

    explicit PlaylistWalk(QString address);

    // The next address to try; none once all were tried.
    std::optional<Step> next();
    // `step` answered with a document holding `playlist`: its entries come next. The entries of a
    // document nested deeper than the rules allow are not followed.
    void expand(const Step& step, const Playlist& playlist);
    // Whether an address at this depth that answers with a document may be followed.
    static bool mayExpand(const Step& step);

private:
    std::deque<Step> m_pending;
    int m_entriesTaken = 0;
};
