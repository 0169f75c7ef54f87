// The titles a stream sends in its ICY metadata, as the player, the recording's file names and the
// split of a recording by title take them: bytes in any encoding, one title a line.

#include "fuzz_support.h"

#include "services/player/recording_paths.h"
#include "services/player/station_player.h"
#include "services/streams/station_text_decoder.h"
#include "state/recording/recording_split_rule.h"

#include <QDateTime>

namespace {

// Windows keeps these device names for itself, in any case and with any extension, so only the
// part before the first dot counts: "con.txt" is reserved. COM1 to COM9 and LPT1 to LPT9 are too,
// while COM0 and COM10 are not.
bool isReservedName(const QString& name)
{
    static const QStringList reserved{
        QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
    const QString stem = name.section(u'.', 0, 0).toUpper();
    if (reserved.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
        && stem.at(3) >= u'1' && stem.at(3) <= u'9';
}

void checkFileSafe(const QString& title)
{
    const QString safe = RecordingPaths::fileSafeTitle(title);
    // The length is in UTF-16 units, so a character outside the basic plane counts as two.
    FUZZ_CHECK(safe.size() <= 60);
    if (safe.isEmpty())
        return;
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe.at(i);
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() != 0x7f);
        FUZZ_CHECK(!QStringView(u"<>:\"/\\|?*").contains(c));
        // Shortening a title can cut such a character in half; each half must therefore still have
        // its partner beside it.
        if (c.isHighSurrogate())
            FUZZ_CHECK(i + 1 < safe.size() && safe.at(i + 1).isLowSurrogate());
        if (c.isLowSurrogate())
            FUZZ_CHECK(i > 0 && safe.at(i - 1).isHighSurrogate());
    }
    // Windows drops dots and spaces at the end of a name, and a leading dot hides the file on Unix
    // systems.
    FUZZ_CHECK(!safe.startsWith(u'.') && !safe.startsWith(u' ') && !safe.endsWith(u'.') && !safe.endsWith(u' '));
    FUZZ_CHECK(!isReservedName(safe));
    // Cleaning a clean title changes nothing, so it does no harm to apply it twice.
    FUZZ_CHECK(RecordingPaths::fileSafeTitle(safe) == safe);
    const QString file = RecordingPaths::buildTitledFilename(
        QStringLiteral("https://relay.example/s/4"), title, QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    FUZZ_CHECK(file.contains(safe));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // One decoder takes all the lines under the same key, so whatever it keeps from earlier lines
    // is at work on the later ones.
    StationTextDecoder decoder;
    QStringList titles;
    for (const QByteArray& line : bytes.split('\n')) {
        const QString decoded = decoder.decode(QStringLiteral("1"), line);
        // A line judged to be UTF-8 must come out as plain UTF-8 whatever came before it; any
        // other must decode without replacement characters.
        if (StationTextDecoder::choose(line) == StationTextDecoder::utf8)
            FUZZ_CHECK(decoded == QString::fromUtf8(line));
        else
            FUZZ_CHECK(!decoded.contains(QChar::ReplacementCharacter));
        titles.append(decoded);
    }
    StationTextDecoder restored;
    restored.restore(decoder.toStored());
    FUZZ_CHECK(restored.toStored() == decoder.toStored());
    // The first line serves both as the station's name and as the first title. Splitting gives at
    // least one line, even for an empty input.
    const std::optional<QString> stationName = titles.value(0);
    RecordingSplitRule split(std::chrono::milliseconds(10000));
    split.start(std::nullopt, std::chrono::milliseconds(0));
    std::chrono::milliseconds at(0);
    for (const QString& raw : titles) {
        const std::optional<QString> title = StationPlayer::cleanMediaTitle(raw, stationName);
        if (title) {
            FUZZ_CHECK(!title->isEmpty() && *title == title->trimmed());
            checkFileSafe(*title);
        }
        // Titles four seconds apart: a split never happens for a blank title.
        at += std::chrono::milliseconds(4000);
        // Blank titles are passed on as well, so the rule sees the gaps. The calls come at 4000,
        // 8000, 12000 ms and so on, against its 10000 ms.
        const bool splits = split.titleOnAir(title, at);
        if (!title || title->trimmed().isEmpty())
            FUZZ_CHECK(!splits);
    }
    return 0;
}
