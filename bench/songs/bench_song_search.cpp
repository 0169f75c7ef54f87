// Search as you type over a full journal (10,000 songs): the time of one keystroke's filtering, by
// the search alone and through the list model the page shows, and the fold of the whole list at open.
#include "state/songs/song_search.h"
#include "state/songs/songs_list_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds the same list for a given count, so runs can be compared. The first value falls from
// count to 1 while the last steps back by 180000 per entry, so both run downwards through the
// list.
QList<SongEntry> journal(int count)
{
    const QStringList artists{QStringLiteral("Lucio Dalla"), QStringLiteral("Mina"), QStringLiteral("Björk"),
        QStringLiteral("Daft Punk"), QStringLiteral("Camille Roux"), QStringLiteral("Los Faroles"),
        QStringLiteral("Quartetto Nove"), QStringLiteral("Nina Simone")};
    const QStringList words{QStringLiteral("notte"), QStringLiteral("città"), QStringLiteral("amore"),
        QStringLiteral("lights"), QStringLiteral("pluie"), QStringLiteral("verano"), QStringLiteral("mare"),
        QStringLiteral("blue"), QStringLiteral("time"), QStringLiteral("papel")};
    QList<SongEntry> out;
    for (int i = 0; i < count; ++i) {
        // Different moduli mix the parts, and the trailing number keeps titles distinct. For i =
        // 75 the picks are artist 3, word 5 and word 0 (75 / 7 = 10, 10 % 10 = 0): "Daft Punk -
        // verano notte 75".
        const QString title = artists.at(i % artists.size()) + QStringLiteral(" - ") + words.at(i % words.size())
            + QLatin1Char(' ') + words.at((i / 7) % words.size()) + QStringLiteral(" %1").arg(i);
        // The qint64 cast matters for longer lists: from i = 11931 on, the product would no longer
        // fit a 32-bit int.
        out.append({count - i, title, i % 60, QStringLiteral("Radio Stazione %1").arg(i % 60), {},
            1767225600000 - qint64(i) * 180000});
    }
    return out;
}

// Sorts its own copy, so the caller's samples keep their order. The vector must not be empty; with
// an even count it takes the upper middle value, so 50 samples give index 25.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void report(const char* name, double ms)
{
    std::printf("bench: songs.%s = %.3f ms\n", name, ms);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<SongEntry> entries = journal(10000);
    // What a listener types, one keystroke at a time.
    const QStringList typed{QStringLiteral("d"), QStringLiteral("da"), QStringLiteral("dal"), QStringLiteral("dall"),
        QStringLiteral("dalla"), QStringLiteral("dalla m"), QStringLiteral("dalla ma"), QStringLiteral("dalla mare"),
        QStringLiteral("citta"), QStringLiteral("zzz")};

    std::vector<double> fold;
    SongSearch search;
    for (int run = 0; run < 9; ++run) {
        QElapsedTimer t;
        t.start();
        // The same object is refilled on each run, and the last filling is the one the keystroke
        // loop below searches.
        search.setEntries(entries);
        fold.push_back(t.nsecsElapsed() / 1e6);
    }
    report("fold10k_ms", median(fold));

    std::vector<double> keystrokes;
    for (int run = 0; run < 5; ++run) {
        for (const QString& query : typed) {
            QElapsedTimer t;
            t.start();
            const QList<qsizetype> found = search.matches(query);
            keystrokes.push_back(t.nsecsElapsed() / 1e6);
            // There can be no more matches than songs, so a longer result ends the bench with
            // status 1.
            if (found.size() > entries.size())
                return 1;
        }
    }
    report("search10k_ms", median(keystrokes));
    report("search10k_worst_ms", *std::max_element(keystrokes.begin(), keystrokes.end()));

    SongsListModel model;
    model.setEntries(entries);
    std::vector<double> viaModel;
    for (int run = 0; run < 5; ++run) {
        for (const QString& query : typed) {
            QElapsedTimer t;
            t.start();
            model.setQuery(query);
            viaModel.push_back(t.nsecsElapsed() / 1e6);
        }
        // Puts an empty query between runs, outside the timer, so that the next "d" does not
        // follow "zzz".
        model.setQuery(QString());
    }
    report("modelQuery10k_ms", median(viaModel));
    report("modelQuery10k_worst_ms", *std::max_element(viaModel.begin(), viaModel.end()));
    return 0;
}
