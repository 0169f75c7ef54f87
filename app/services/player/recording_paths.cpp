/*
 * Turns a station or stream title, a stream URL and a time into the path of a recording file, and
 * formats sizes and durations for display. A name is a timestamp, an optional label from slug() or
 * fileSafeTitle(), and an extension guessed from the URL; nextFreePath() then makes the folder and
 * steps past names already taken. Nothing is kept between calls, so two calls with the same input
 * differ only through the clock, the environment and the file system.
 */
#include "services/player/recording_paths.h"

#include "services/player/recording_folder_rule.h"
#include "util/process_environment.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QProcess>

#include <QCoroProcess>
#endif

namespace RecordingPaths {

namespace {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString foldAccents(const QString& text)
{
    static const struct {
        QChar from;
        QChar to;
    } table[]
        = {{QChar(0x00E0), QLatin1Char('a')}, {QChar(0x00E1), QLatin1Char('a')}, {QChar(0x00E8), QLatin1Char('e')},
            {QChar(0x00E9), QLatin1Char('e')}, {QChar(0x00EC), QLatin1Char('i')}, {QChar(0x00ED), QLatin1Char('i')},
            {QChar(0x00F2), QLatin1Char('o')}, {QChar(0x00F3), QLatin1Char('o')}, {QChar(0x00F9), QLatin1Char('u')},
            {QChar(0x00FA), QLatin1Char('u')}, {QChar(0x00E7), QLatin1Char('c')}, {QChar(0x00F1), QLatin1Char('n')}};
    QString out = text;
    for (QChar& c : out) {
        // Letters outside the table pass unchanged, and slug() later turns them into "_". So
        // "Città" gives "Citta", while "È" gives a small "e".
        for (const auto& entry : table) {
            // Both the lower-case letter and its upper-case form become the plain lower-case letter.
            if (c == entry.from || c == entry.from.toUpper()) {
                c = entry.to;
                break;
            }
        }
    }
    return out;
}

// Accepts ASCII letters and digits only; QChar::isLetterOrNumber would let letters of other
// scripts into the slug.
bool isSlugChar(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

QString timestamp(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    // The time is joined with "-" because Windows does not allow ":" in a file name.
    return twoDigits(d.day()) + QLatin1Char('-') + twoDigits(d.month()) + QLatin1Char('-') + QString::number(d.year())
        + QLatin1Char('_') + twoDigits(t.hour()) + QLatin1Char('-') + twoDigits(t.minute()) + QLatin1Char('-')
        + twoDigits(t.second());
}

QString nameWithLabel(const QDateTime& now, const QString& label, const QString& extension)
{
    if (label.isEmpty())
        return timestamp(now) + QLatin1Char('.') + extension;
    return timestamp(now) + QLatin1Char('_') + label + QLatin1Char('.') + extension;
}

bool isUnsafeInFileName(QChar c)
{
    static const QString reserved = QStringLiteral("<>:\"/\\|?*");
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format || reserved.contains(c);
}

bool isReservedDeviceName(const QString& name)
{
    static const QStringList plain
        = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
    // Windows reserves the device name before the first dot, whatever follows it.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    if (plain.contains(stem))
        return true;
    // COM1 to COM9 and LPT1 to LPT9 match in either case, so "com1.mp3" is reserved but "COM0" and
    // "COM10" are not.
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
        && stem.at(3) >= QLatin1Char('1') && stem.at(3) <= QLatin1Char('9');
}

// Windows drops dots and spaces at the end of a name, so one left there would make the file's real
// name differ from the one asked for.
QString trimDotsAndSpaces(QString text)
{
    const auto trimmable = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(' '); };
    qsizetype begin = 0;
    while (begin < text.size() && trimmable(text.at(begin)))
        ++begin;
    qsizetype end = text.size();
    while (end > begin && trimmable(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString defaultFolder()
{
    return QString::fromStdString(
        RecordingFolderRule::defaultFolder(ProcessEnvironment::lookup(), QDir::separator().toLatin1()));
}

QString extensionForStreamUrl(const QString& url)
{
    static const struct {
        const char* marker;
        const char* extension;
    } table[] = {{".mp3", "mp3"}, {".aac", "aac"}, {".ogg", "ogg"}, {".opus", "opus"}, {".flac", "flac"},
        {".wav", "wav"}, {".m3u8", "ts"}};
    const QString lower = url.toLower();
    // Table order decides when a URL holds several markers: "/live.mp3/list.m3u8" gives "mp3". The
    // marker may stand anywhere, so a query string after it does no harm.
    for (const auto& entry : table) {
        if (lower.contains(QLatin1String(entry.marker)))
            return QString::fromLatin1(entry.extension);
    }
    return QStringLiteral("mp3");
}

QString slug(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const QString folded = foldAccents(trimmed);
    QString out;
    out.reserve(folded.size());
    // A run of other characters adds one "_" because the last character written is checked first:
    // "Radio  1 - Città!" becomes "Radio_1_Citta_", and the trim below leaves "Radio_1_Citta".
    for (const QChar c : folded) {
        if (isSlugChar(c))
            out.append(c);
        else if (!out.endsWith(QLatin1Char('_')))
            out.append(QLatin1Char('_'));
    }
    // The source's own "_" runs collapse too.
    while (out.contains(QStringLiteral("__")))
        out.replace(QStringLiteral("__"), QStringLiteral("_"));
    if (out.startsWith(QLatin1Char('_')))
        out.remove(0, 1);
    if (out.endsWith(QLatin1Char('_')))
        out.chop(1);
    if (out.size() > 40)
        out.truncate(40);
    return out;
}

QString fileSafeTitle(const QString& title)
{
    constexpr qsizetype maxLength = 60;
    QString out;
    out.reserve(title.size());
    for (const QChar c : title) {
        // White space is tested before the unsafe characters, since tabs and line breaks are
        // control characters too and would otherwise become "_". Unsafe characters are not merged:
        // "AC/DC: Live" becomes "AC_DC_ Live".
        if (c.isSpace()) {
            if (!out.endsWith(QLatin1Char(' ')))
                out.append(QLatin1Char(' '));
        } else {
            out.append(isUnsafeInFileName(c) ? QLatin1Char('_') : c);
        }
    }
    out = trimDotsAndSpaces(out);
    // The mark goes in before the cut, so that the name stays within the length with it; the device
    // name is the part before the first dot, which the cut keeps.
    if (isReservedDeviceName(out)) {
        // "NUL.txt" becomes "NUL_.txt", and a bare "con" becomes "con_".
        const qsizetype dot = out.indexOf(QLatin1Char('.'));
        out.insert(dot < 0 ? out.size() : dot, QLatin1Char('_'));
    }
    if (out.size() > maxLength) {
        qsizetype cut = maxLength;
        // If the 60th unit opens a surrogate pair, its second half would be cut off, so 59 units
        // are kept. The second trim is needed because the cut can leave a dot or space at the end.
        if (out.at(cut - 1).isHighSurrogate())
            --cut;
        out = trimDotsAndSpaces(out.left(cut));
    }
    return out;
}

QString buildFilename(const QString& streamUrl, const QString& stationName, const QDateTime& now)
{
    return nameWithLabel(now, slug(stationName), extensionForStreamUrl(streamUrl));
}

QString buildTitledFilename(const QString& streamUrl, const QString& title, const QDateTime& now)
{
    return nameWithLabel(now, fileSafeTitle(title), extensionForStreamUrl(streamUrl));
}

Result<QString> nextFreePath(const QString& folder, const QString& fileName)
{
    if (!QDir().mkpath(folder))
        return Result<QString>::failure(QStringLiteral("Impossibile creare la cartella ") + folder);
    // A titled name can hold several dots, so only the last one starts the extension.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    QString stem = dot < 0 ? fileName : fileName.left(dot);
    for (int n = 1;; ++n) {
        const QString candidate = folder + QDir::separator() + stem + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
        // The number is added to the stem already tried, not to the first one, which gives
        // "a.mp3", "a_1.mp3", "a_1_2.mp3". Nothing is created at the path that is answered.
        stem += QLatin1Char('_') + QString::number(n);
    }
}

Result<QString> nextOutputFile(
    const QString& folder, const QString& streamUrl, const QString& stationName, const QDateTime& now)
{
    return nextFreePath(folder, buildFilename(streamUrl, stationName, now));
}

bool canWriteIn(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // QTemporaryFile deletes its file when it goes out of scope, so the probe leaves nothing
    // behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vellora-XXXXXX")));
    return probe.open();
}

QString formatBytes(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes >= 1048576)
        return QString::number(double(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
    return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

// Negative input counts as zero. 3725999 ms is cut to 3725 s: 1 hour, 62 % 60 = 2 minutes and 5
// seconds, shown as "1:02:05".
QString formatDuration(std::chrono::milliseconds duration)
{
    const qint64 total = std::max<qint64>(0, duration.count()) / 1000;
    const qint64 h = total / 3600;
    const qint64 m = (total / 60) % 60;
    const qint64 s = total % 60;
    const QString mm = twoDigits(int(m));
    const QString ss = twoDigits(int(s));
    if (h == 0)
        return mm + QLatin1Char(':') + ss;
    return QString::number(h) + QLatin1Char(':') + mm + QLatin1Char(':') + ss;
}

QCoro::Task<void> openFolder(QString path)
{
    QDir().mkpath(path);
#ifdef Q_OS_WIN
    QProcess explorer;
    explorer.start(QStringLiteral("explorer"), {QDir::toNativeSeparators(path)});
    // The process object lives in this coroutine, and destroying a running QProcess kills its
    // program, so the coroutine waits without a time limit (-1).
    co_await qCoro(explorer).waitForFinished(-1);
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    co_return;
#endif
}

} // namespace RecordingPaths
