/*
 * Finds songs by the words of a query in folded text. m_folded runs parallel to the caller's list,
 * so each insertion or removal there must be repeated here, or matches() returns indexes of other
 * songs.
 */
#include "state/songs/song_search.h"

QString SongSearch::fold(const QString& text)
{
    // Decomposition splits é into e and a combining accent, which the loop then drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c.toCaseFolded());
    }
    return out.simplified();
}

QString SongSearch::haystack(const SongEntry& entry)
{
    return fold(entry.title + QLatin1Char('\n') + entry.stationName);
}

void SongSearch::setEntries(const QList<SongEntry>& entries)
{
    m_folded.clear();
    m_folded.reserve(entries.size());
    for (const SongEntry& entry : entries)
        m_folded.append(haystack(entry));
}

void SongSearch::prepend(const SongEntry& entry)
{
    m_folded.prepend(haystack(entry));
}

void SongSearch::removeAt(qsizetype index)
{
    if (index >= 0 && index < m_folded.size())
        m_folded.removeAt(index);
}

QList<qsizetype> SongSearch::matches(const QString& query) const
{
    const QStringList words = fold(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<qsizetype> found;
    found.reserve(m_folded.size());
    for (qsizetype i = 0; i < m_folded.size(); ++i) {
        const QString& text = m_folded.at(i);
        // An empty query has no words, and all_of over none is true, so every entry matches.
        if (std::all_of(words.cbegin(), words.cend(), [&text](const QString& w) { return text.contains(w); }))
            found.append(i);
    }
    return found;
}
