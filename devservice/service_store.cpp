/*
 * Holds the stations, their schedules and the service's counters in memory, backed by JSON files
 * in one folder. open() has to come first: it creates the folder, writes the demo files if there
 * is no catalogue, reads the catalogue and schedules, and then restores modes and counters.
 * Station lookups go through an index from id to array position built during that read. The
 * catalogue is not changed afterwards, whereas a change to a mode or counter rewrites state.json
 * at once, so a restart picks up where the service stopped.
 */
#include "service_store.h"

#include "demo_catalog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace dev {

namespace {

// Bounds both the memory and the state file, which is written out whole after each recorded play.
constexpr qsizetype kMaxPlaysKept = 20000;

bool writeJson(const QString& path, const QJsonObject& object)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the previous file whole. commit() also reports errors from the write before it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    return file.commit();
}

// A missing file, an unreadable one and one whose top level is no object all give no value. The
// raw bytes, when asked for, are handed over before parsing; readCatalog needs them for its
// digest.
std::optional<QJsonObject> readJson(const QString& path, QByteArray* raw = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (raw)
        *raw = bytes;
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

ServiceStore::ServiceStore(QString dir)
    : m_dir(std::move(dir))
{
}

QString ServiceStore::logPath() const
{
    return QDir(m_dir).filePath(QStringLiteral("requests.log"));
}

bool ServiceStore::open(QString* error)
{
    QDir dir(m_dir);
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create %1").arg(m_dir);
        return false;
    }
    const QString catalogPath = dir.filePath(QStringLiteral("catalog.json"));
    const QString schedulesPath = dir.filePath(QStringLiteral("schedules.json"));
    // Only the catalogue decides. An edited one is never overwritten, but when it is missing,
    // schedules.json is written anew as well, since the two belong together.
    if (!QFileInfo::exists(catalogPath)) {
        const DemoCatalog demo = buildDemoCatalog();
        if (!writeJson(
                catalogPath, {{QStringLiteral("stations"), demo.stations}, {QStringLiteral("idMerges"), demo.idMerges}})
            || !writeJson(schedulesPath, demo.schedules)) {
            *error = QStringLiteral("cannot write the demo catalog into %1").arg(m_dir);
            return false;
        }
    }
    if (!readCatalog(error))
        return false;
    loadState();
    return true;
}

bool ServiceStore::readCatalog(QString* error)
{
    QDir dir(m_dir);
    const QString catalogPath = dir.filePath(QStringLiteral("catalog.json"));
    QByteArray raw;
    const std::optional<QJsonObject> catalog = readJson(catalogPath, &raw);
    if (!catalog) {
        *error = QStringLiteral("%1 is not a JSON object").arg(catalogPath);
        return false;
    }
    m_stations = catalog->value(QStringLiteral("stations")).toArray();
    m_idMerges = catalog->value(QStringLiteral("idMerges")).toObject();
    m_index.clear();
    // Maps each id to its position in the array. If an id occurs twice, the later entry replaces
    // the earlier one in the index.
    for (qsizetype i = 0; i < m_stations.size(); ++i)
        m_index.insert(m_stations[i].toObject().value(QStringLiteral("id")).toInteger(), i);
    // Schedules are optional: a missing or broken file leaves every station without programmes,
    // where a broken catalogue stops the start.
    m_schedules = readJson(dir.filePath(QStringLiteral("schedules.json"))).value_or(QJsonObject());
    // Twelve hex digits of the digest are enough to tell versions apart. It covers the bytes of
    // the file, so even a change of spacing gives a new revision.
    m_revision = QStringLiteral("dev-")
        + QString::fromLatin1(QCryptographicHash::hash(raw, QCryptographicHash::Sha256).toHex().left(12));
    m_generatedAt = QFileInfo(catalogPath).lastModified().toUTC();
    return true;
}

// An id present in the catalogue wins over a merge entry. Otherwise one merge step is followed:
// with 12 merged into 7, asking for 12 returns station 7, whose "id" field says 7. A target that
// is itself missing gives no value.
std::optional<QJsonObject> ServiceStore::station(qint64 id) const
{
    auto it = m_index.constFind(id);
    if (it == m_index.cend()) {
        const QJsonValue merged = m_idMerges.value(QString::number(id));
        if (!merged.isDouble())
            return std::nullopt;
        it = m_index.constFind(merged.toInteger());
        if (it == m_index.cend())
            return std::nullopt;
    }
    return m_stations[*it].toObject();
}

QJsonArray ServiceStore::schedule(qint64 id) const
{
    // The id is used as given, without following merges; an unknown one gives an empty array.
    return m_schedules.value(QString::number(id)).toArray();
}

void ServiceStore::setModes(std::optional<bool> maintenance, std::optional<bool> catalogEndpoint)
{
    // An absent value means "leave as it is", so one mode can be changed without knowing the
    // other.
    if (maintenance)
        m_maintenance = *maintenance;
    if (catalogEndpoint)
        m_catalogEndpoint = *catalogEndpoint;
    saveState();
}

qint64 ServiceStore::playCount(const QJsonObject& station) const
{
    const qint64 id = station.value(QStringLiteral("id")).toInteger();
    // The catalogue's own figure plus the plays recorded here: 1200 and 3 give 1203. value()
    // yields 0 for a station not played yet, without adding an entry.
    return station.value(QStringLiteral("playCount")).toInteger() + m_extraPlays.value(id);
}

// Records the play twice: in a total per station, which is never trimmed, and in a dated list that
// serves playsBetween and is cut to its newest entries.
void ServiceStore::recordPlay(qint64 stationId)
{
    m_extraPlays[stationId] += 1;
    m_plays.append({stationId, QDateTime::currentSecsSinceEpoch()});
    if (m_plays.size() > kMaxPlaysKept)
        m_plays.remove(0, m_plays.size() - kMaxPlaysKept);
    saveState();
}

void ServiceStore::recordListen(qint64 stationId, qint64 seconds)
{
    m_listenSeconds[stationId] += seconds;
    saveState();
}

void ServiceStore::recordListenerPlay(qint64 stationId, qint64 seconds)
{
    Q_UNUSED(stationId);
    Q_UNUSED(seconds);
    ++m_listenerPlays;
    saveState();
}

void ServiceStore::recordLaunch()
{
    ++m_launches;
    saveState();
}

// The end is left out so that adjoining periods count a play once: one at 200 belongs to [200,
// 300) and not to [100, 200). Periods reaching back beyond the kept list find only what remains in
// it.
qint64 ServiceStore::playsBetween(qint64 stationId, qint64 from, qint64 to) const
{
    qint64 count = 0;
    for (const Play& play : m_plays) {
        if (play.stationId == stationId && play.at >= from && play.at < to)
            ++count;
    }
    return count;
}

QJsonObject ServiceStore::counters() const
{
    qint64 listened = 0;
    for (qint64 seconds : m_listenSeconds)
        listened += seconds;
    // "plays" is the length of the kept list, so it stops growing at 20000, while the other
    // figures are running totals.
    return {
        {QStringLiteral("plays"), static_cast<qint64>(m_plays.size())},
        {QStringLiteral("listenSeconds"), listened},
        {QStringLiteral("listenerPlays"), m_listenerPlays},
        {QStringLiteral("launches"), m_launches},
    };
}

void ServiceStore::loadState()
{
    // Without a usable file each value falls back to its default: maintenance off, catalogue
    // endpoint on, counters at zero.
    const QJsonObject state = readJson(QDir(m_dir).filePath(QStringLiteral("state.json"))).value_or(QJsonObject());
    m_maintenance = state.value(QStringLiteral("maintenance")).toBool(false);
    m_catalogEndpoint = state.value(QStringLiteral("catalogEndpoint")).toBool(true);
    const QJsonObject extra = state.value(QStringLiteral("extraPlays")).toObject();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m_extraPlays.insert(it.key().toLongLong(), it.value().toInteger());
    // Each play is a pair of station id and time. They are appended in file order, oldest first,
    // which the trimming in recordPlay relies on.
    for (const QJsonValue& value : state.value(QStringLiteral("plays")).toArray()) {
        const QJsonArray pair = value.toArray();
        m_plays.append({pair.at(0).toInteger(), pair.at(1).toInteger()});
    }
    const QJsonObject listens = state.value(QStringLiteral("listenSeconds")).toObject();
    for (auto it = listens.begin(); it != listens.end(); ++it)
        m_listenSeconds.insert(it.key().toLongLong(), it.value().toInteger());
    m_listenerPlays = state.value(QStringLiteral("listenerPlays")).toInteger();
    m_launches = state.value(QStringLiteral("launches")).toInteger();
}

// The field names and the order within each play pair must match loadState, which would read a
// renamed field as its default. Ids become text because JSON object keys are strings.
void ServiceStore::saveState() const
{
    QJsonObject extra;
    for (auto it = m_extraPlays.begin(); it != m_extraPlays.end(); ++it)
        extra.insert(QString::number(it.key()), it.value());
    QJsonArray plays;
    for (const Play& play : m_plays)
        plays.append(QJsonArray{play.stationId, play.at});
    QJsonObject listens;
    for (auto it = m_listenSeconds.begin(); it != m_listenSeconds.end(); ++it)
        listens.insert(QString::number(it.key()), it.value());
    writeJson(QDir(m_dir).filePath(QStringLiteral("state.json")),
        {
            {QStringLiteral("maintenance"), m_maintenance},
            {QStringLiteral("catalogEndpoint"), m_catalogEndpoint},
            {QStringLiteral("extraPlays"), extra},
            {QStringLiteral("plays"), plays},
            {QStringLiteral("listenSeconds"), listens},
            {QStringLiteral("listenerPlays"), m_listenerPlays},
            {QStringLiteral("launches"), m_launches},
        });
}

} // namespace dev
