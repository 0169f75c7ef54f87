/*
 * Decides what happens to a title that comes on air. judge() first drops what isSongTitle()
 * refuses, then counts how closely the title's earlier onsets follow each other. titleKey() gives
 * the key under which a caller can group those onsets.
 */
#include "state/songs/song_journal_rules.h"

#include "state/songs/song_search.h"

#include <algorithm>

QString SongJournalRules::titleKey(const QString& title)
{
    QString key = SongSearch::fold(title);
    for (QChar& c : key) {
        switch (c.unicode()) {
        case 0x2018:
        case 0x2019:
        case 0x02BC:
        case 0x0060:
        case 0x00B4:
            c = QLatin1Char('\'');
            break;
        case 0x201C:
        case 0x201D:
        case 0x00AB:
        case 0x00BB:
            c = QLatin1Char('"');
            break;
        case 0x2013:
        case 0x2014:
        case 0x2012:
            c = QLatin1Char('-');
            break;
        default:
            break;
        }
    }
    return key;
}

bool SongJournalRules::isSongTitle(const QString& title, const QString& stationName)
{
    const QString text = title.simplified();
    // An empty text has no letter either, so it is refused here.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
        return false;
    return text.compare(stationName.simplified(), Qt::CaseInsensitive) != 0;
}

SongJournalRules::Verdict SongJournalRules::judge(
    const QString& title, const QString& stationName, const QList<qint64>& earlierOnsets, qint64 nowMs)
{
    if (!isSongTitle(title, stationName))
        return Verdict::Skip;
    // The onsets that follow each other within the window, back from now.
    int chained = 0;
    qint64 later = nowMs;
    for (auto it = earlierOnsets.crbegin(); it != earlierOnsets.crend(); ++it) {
        // A gap of exactly ten minutes still chains. Onsets at minutes 0 and 8 and now 15 give
        // gaps of 7 and 8, so chained is 2 and the verdict is Jingle.
        if (later - *it > repeatWindow.count())
            break;
        ++chained;
        later = *it;
    }
    if (chained + 1 >= jingleOnsets)
        return Verdict::Jingle;
    return chained > 0 ? Verdict::Merge : Verdict::Keep;
}
