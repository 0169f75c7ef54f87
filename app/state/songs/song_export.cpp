/*
 * Turns the heard and saved songs into CSV or JSON bytes and writes them to disk. write() picks
 * csv() or json() by its format, which formatNamed() can read from a name. Both split each title
 * into artist and song and give times in UTC, so the two formats carry the same fields. Nothing is
 * kept between calls.
 */
#include "state/songs/song_export.h"

#include "models/songs/song_title_split.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonArray jsonList(const QList<SongEntry>& entries)
{
    QJsonArray list;
    for (const SongEntry& entry : entries) {
        const SongTitleParts parts = SongTitleParts::split(entry.title);
        list.append(QJsonObject{{QStringLiteral("title"), entry.title}, {QStringLiteral("artist"), parts.artist},
            {QStringLiteral("song"), parts.title}, {QStringLiteral("stationId"), entry.stationId},
            {QStringLiteral("stationName"), entry.stationName}, {QStringLiteral("heardAt"), isoTime(entry.heardAtMs)}});
    }
    return list;
}

} // namespace

// Names match exactly, in lower case: "CSV" gives no format.
std::optional<SongExport::Format> SongExport::formatNamed(const QString& name)
{
    if (name == QLatin1String("csv"))
        return Format::Csv;
    if (name == QLatin1String("json"))
        return Format::Json;
    return std::nullopt;
}

QString SongExport::csvField(const QString& text)
{
    QString field = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // The apostrophe goes in before the quoting check, so it lands inside the quotes: =1,2 becomes
    // '=1,2 and then "'=1,2".
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n'))
        || field.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair is added; the other order would double
        // the outer pair too.
        field.replace(QLatin1String("\""), QLatin1String("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

QByteArray SongExport::csv(const QList<SongEntry>& heard, const QList<SongEntry>& saved)
{
    QString out = QStringLiteral("list,title,artist,song,stationId,stationName,heardAt\r\n");
    const auto rows = [&out](const QList<SongEntry>& entries, const QString& list) {
        for (const SongEntry& entry : entries) {
            const SongTitleParts parts = SongTitleParts::split(entry.title);
            // The list's name, the station's id and the time skip csvField(): a fixed word, a
            // number and an ISO time hold nothing to quote.
            out += QStringList{list, csvField(entry.title), csvField(parts.artist), csvField(parts.title),
                       QString::number(entry.stationId), csvField(entry.stationName), isoTime(entry.heardAtMs)}
                       .join(QLatin1Char(','))
                + QStringLiteral("\r\n");
        }
    };
    rows(heard, QStringLiteral("heard"));
    rows(saved, QStringLiteral("saved"));
    return out.toUtf8();
}

QByteArray SongExport::json(const QList<SongEntry>& heard, const QList<SongEntry>& saved)
{
    return QJsonDocument(
        QJsonObject{{QStringLiteral("heard"), jsonList(heard)}, {QStringLiteral("saved"), jsonList(saved)}})
        .toJson(QJsonDocument::Indented);
}

bool SongExport::write(const QString& path, Format format, const QList<SongEntry>& heard, const QList<SongEntry>& saved)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = format == Format::Csv ? csv(heard, saved) : json(heard, saved);
    // commit() puts the file in place, and only after a full write; without it QSaveFile drops the
    // temporary file and an earlier file at the path stays.
    return file.write(bytes) == bytes.size() && file.commit();
}
