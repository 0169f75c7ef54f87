#pragma once

#include <QList>
#include <QString>

#include <chrono>

// What the journal of songs keeps of a title that comes on air.
namespace SongJournalRules {

// A title back on the same station within this time of its last onset is the same play.
inline constexpr std::chrono::milliseconds repeatWindow = std::chrono::minutes(10);
// This many onsets, each within the window of the one before, mark the station's own jingle.
inline constexpr int jingleOnsets = 3;

enum class Verdict {
    Keep, // a new entry
    Merge, // the entry of its last onset stands for it
    Jingle, // the station repeats it: it and its entry go
    Skip, // not a song's title
};

// What tells two titles apart: the same title written with other case, accents, quotes, dashes or
// spaces (a stream's title and the service's track differ so) gives the same key.
QString titleKey(const QString& title);

// Not a song: empty, no letter or digit, or the station's own name.
bool isSongTitle(const QString& title, const QString& stationName);

// `earlierOnsets` are the times (ms) this title came on air on this station before, oldest first.
Verdict judge(const QString& title, const QString& stationName, const QList<qint64>& earlierOnsets, qint64 nowMs);

} // namespace SongJournalRules
