#include "services/prefs/sqlite_preference_store.h"

#include "services/prefs/sqlite_large_blocks.h"
#include "util/log_categories.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QtConcurrent>

#include <algorithm>

#include <QCoroFuture>

#include <sqlite3.h>

namespace {

// These numbers are stored in the type column, so changing one would make existing files read
// wrongly.
enum class StoredType { String = 0, Int = 1, Double = 2, Bool = 3, StringList = 4 };

QString toText(const QStringList& list)
{
    // JSON keeps the items apart even when they contain commas or line breaks.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

std::optional<QStringList> listFromText(const QByteArray& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& v : doc.array()) {
        // One item that is not a string rejects the whole list instead of returning it shortened.
        if (!v.isString())
            return std::nullopt;
        list.append(v.toString());
    }
    return list;
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    // The text is fetched before its size, because fetching may convert the value and so change
    // the byte count. An SQL NULL gives a null pointer with size 0, hence an empty string.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(stmt, column));
}

std::optional<PreferenceStore::Value> readValue(sqlite3_stmt* stmt)
{
    // Expects the columns key, type, value, the order both SELECT statements use. An unknown type
    // number falls through to none.
    switch (static_cast<StoredType>(sqlite3_column_int(stmt, 1))) {
    case StoredType::String:
        return columnText(stmt, 2);
    case StoredType::Int:
        return static_cast<qint64>(sqlite3_column_int64(stmt, 2));
    case StoredType::Double:
        return sqlite3_column_double(stmt, 2);
    case StoredType::Bool:
        return sqlite3_column_int(stmt, 2) != 0;
    case StoredType::StringList: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        if (auto list = listFromText(QByteArray(bytes, sqlite3_column_bytes(stmt, 2))))
            return *list;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The statement that reads every row at open. The value of a key read when asked for is not read
// (SQLite would gather a long text only for it to be dropped); the fourth column tells those rows.
sqlite3_stmt* prepareLoad(sqlite3* db, const QStringList& readWhenAsked)
{
    QByteArray list;
    for (qsizetype i = 1; i <= readWhenAsked.size(); ++i)
        list += (i > 1 ? ",?" : "?") + QByteArray::number(i);
    const QByteArray select = readWhenAsked.isEmpty()
        ? QByteArray("SELECT key, type, value, 0 FROM kv")
        : "SELECT key, type, CASE WHEN key IN (" + list + ") THEN NULL ELSE value END, key IN (" + list + ") FROM kv";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, select.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    for (qsizetype i = 0; i < readWhenAsked.size(); ++i) {
        const QByteArray key = readWhenAsked.at(i).toUtf8();
        sqlite3_bind_text(stmt, int(i + 1), key.constData(), int(key.size()), SQLITE_TRANSIENT);
    }
    return stmt;
}

// Opens the file and reads every row; false when the file is not a usable database.
bool openAndLoad(const QString& path, const QStringList& readWhenAsked, sqlite3** out,
    QHash<QString, SqlitePreferenceStore::Held>& values)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, 5000);
    const bool schemaOk = exec(db, "PRAGMA journal_mode=WAL") && exec(db, "PRAGMA synchronous=NORMAL")
        && exec(db,
            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) "
            "WITHOUT ROWID");
    if (!schemaOk) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* stmt = prepareLoad(db, readWhenAsked);
    if (!stmt) {
        sqlite3_close(db);
        return false;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // A key read when asked for, and a long text, stay on disk until asked for (a text's length in UTF-8
        // bounds its length in characters).
        if (sqlite3_column_int(stmt, 3) != 0
            || (static_cast<StoredType>(sqlite3_column_int(stmt, 1)) == StoredType::String
                && sqlite3_column_bytes(stmt, 2) > SqlitePreferenceStore::longText))
            values.insert(columnText(stmt, 0), {});
        else if (auto v = readValue(stmt))
            values.insert(columnText(stmt, 0), {*v});
        else
            qCWarning(lcPrefs) << "ignoring unreadable value of" << columnText(stmt, 0);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        values.clear();
        sqlite3_close(db);
        return false;
    }
    *out = db;
    return true;
}

// The file holds the listener's email, name and favourites: it and its folder are the user's alone, also
// when an earlier version or a permissive umask left them wider. SQLite gives its -wal and -shm files the
// database's mode, so the database is created private before SQLite opens it.
void makePrivate(const QString& path)
{
    constexpr QFile::Permissions folderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr QFile::Permissions fileMode = QFile::ReadOwner | QFile::WriteOwner;
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    if (!QFile::setPermissions(folder, folderMode))
        qCWarning(lcPrefs).noquote() << "cannot make" << folder << "private to the user";
    if (!QFile::exists(path)) {
        QFile created(path);
        created.open(QIODevice::WriteOnly | QIODevice::NewOnly, fileMode);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString file = path + QLatin1String(suffix);
        if (QFile::exists(file) && !QFile::setPermissions(file, fileMode))
            qCWarning(lcPrefs).noquote() << "cannot make" << file << "private to the user";
    }
}

QString moveAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString target = path + QStringLiteral(".corrupt-") + stamp;
    QFile::rename(path, target);
    // The side files belong to the old database; left in place, they would lie beside the new one
    // under the names SQLite looks for.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        if (QFile::exists(side))
            QFile::rename(side, target + QLatin1String(suffix));
    }
    return target;
}

void bindValue(sqlite3_stmt* stmt, const PreferenceStore::Value& value)
{
    // Binds the type to ?2 and the value to ?3, as the INSERT in set() expects; runStatement()
    // binds the key to ?1.
    std::visit(
        [stmt](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) {
                sqlite3_bind_int(stmt, 2, int(StoredType::String));
                const QByteArray utf8 = v.toUtf8();
                // The bytes are gone when this branch ends, before the statement runs, so
                // SQLITE_TRANSIENT has SQLite make its own copy.
                sqlite3_bind_text(stmt, 3, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else if constexpr (std::is_same_v<T, qint64>) {
                sqlite3_bind_int(stmt, 2, int(StoredType::Int));
                sqlite3_bind_int64(stmt, 3, v);
            } else if constexpr (std::is_same_v<T, double>) {
                sqlite3_bind_int(stmt, 2, int(StoredType::Double));
                sqlite3_bind_double(stmt, 3, v);
            } else if constexpr (std::is_same_v<T, bool>) {
                sqlite3_bind_int(stmt, 2, int(StoredType::Bool));
                sqlite3_bind_int(stmt, 3, v ? 1 : 0);
            } else {
                sqlite3_bind_int(stmt, 2, int(StoredType::StringList));
                const QByteArray utf8 = toText(v).toUtf8();
                sqlite3_bind_text(stmt, 3, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
        },
        value);
}

// Whether the statement ran.
bool runStatement(sqlite3* db, const char* sql, const QString& key, const PreferenceStore::Value* value)
{
    // There is no connection when the file could not be opened or created; the value then lives
    // only in memory.
    if (!db)
        return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        qCWarning(lcPrefs) << "cannot prepare a write:" << sqlite3_errmsg(db);
        return false;
    }
    const QByteArray keyUtf8 = key.toUtf8();
    sqlite3_bind_text(stmt, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_TRANSIENT);
    // The DELETE has no value, so only its key is bound.
    if (value)
        bindValue(stmt, *value);
    const bool done = sqlite3_step(stmt) == SQLITE_DONE;
    if (!done)
        qCWarning(lcPrefs) << "write of" << key << "failed:" << sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return done;
}

// Reads the row of key (select takes it as ?1) with a connection of its own: the writer's belongs to its thread, and
// WAL lets a reader in beside it. Gives nothing when the row cannot be read.
template <typename Read>
auto readRow(const QString& path, const QString& key, const char* select, Read read) -> decltype(read(nullptr))
{
    sqlite3* db = nullptr;
    decltype(read(nullptr)) value{};
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        // A long text's overflow pages are then copied from the mapped file, not read one call each.
        exec(db, "PRAGMA mmap_size=268435456");
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, select, -1, &stmt, nullptr) == SQLITE_OK) {
            const QByteArray keyUtf8 = key.toUtf8();
            sqlite3_bind_text(stmt, 1, keyUtf8.constData(), int(keyUtf8.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                value = read(stmt);
            sqlite3_finalize(stmt);
        }
    }
    if (!value)
        qCWarning(lcPrefs) << "cannot read" << key << "back from the file:" << sqlite3_errmsg(db);
    sqlite3_close(db);
    return value;
}

} // namespace

SqlitePreferenceStore::SqlitePreferenceStore(QString path, QStringList readWhenAsked)
    : m_path(std::move(path))
    , m_readWhenAsked(std::move(readWhenAsked))
    , m_writer([this] { writerLoop(); })
{
    useHugePagesForLargeSqliteBlocks();
    // The connection is opened first, so every later write finds it.
    auto promise = std::make_shared<QPromise<Loaded>>();
    m_loaded = promise->future();
    promise->start();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({[this, promise](sqlite3*) {
                              promise->addResult(openOnWriter());
                              promise->finish();
                              return true;
                          },
            nullptr, std::nullopt, false});
    }
    m_wake.notify_one();
}

SqlitePreferenceStore::~SqlitePreferenceStore()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // The loop ends only when its queue is empty, so writes queued before destruction are still
    // carried out before this returns.
    m_writer.join();
}

QString SqlitePreferenceStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.sqlite");
}

QCoro::Task<void> SqlitePreferenceStore::open()
{
    const Loaded result = co_await m_loaded;
    // Values written before the load finished are newer than what the file held.
    QHash<QString, Held> merged = result.values;
    // If the file holds 50 for a key and 70 was set before loading finished, 70 replaces it here.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        merged.insert(it.key(), it.value());
    m_values = std::move(merged);
    m_movedAside = result.movedAside;
}

SqlitePreferenceStore::Loaded SqlitePreferenceStore::openOnWriter()
{
    Loaded loaded;
    makePrivate(m_path);
    if (openAndLoad(m_path, m_readWhenAsked, &m_db, loaded.values))
        return loaded;
    loaded.movedAside = moveAside(m_path);
    qCWarning(lcPrefs).noquote() << "the preference file" << m_path << "is not a readable database; moved to"
                                 << loaded.movedAside << "and starting with defaults";
    loaded.values.clear();
    makePrivate(m_path);
    if (!openAndLoad(m_path, m_readWhenAsked, &m_db, loaded.values))
        qCWarning(lcPrefs).noquote() << "cannot create" << m_path << "- settings are kept for this run only";
    return loaded;
}

std::optional<PreferenceStore::Value> SqlitePreferenceStore::value(const QString& key) const
{
    releaseWritten();
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    // An entry without a value is a long text that is now only in the file; reading it here blocks
    // the caller, which fetch() avoids.
    if (it->value)
        return it->value;
    return readFromFile(m_path, key);
}

QFuture<void> SqlitePreferenceStore::readUtf8(const QString& key, Utf8Reader read) const
{
    releaseWritten();
    const auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->value)
        return readUtf8Of(it == m_values.cend() ? std::nullopt : it->value, std::move(read));
    return QtConcurrent::run([path = m_path, key, read = std::move(read)] {
        bool handed = false;
        readRow(path, key, "SELECT type, value FROM kv WHERE key = ?1", [&](sqlite3_stmt* stmt) {
            handed = true;
            if (static_cast<StoredType>(sqlite3_column_int(stmt, 0)) != StoredType::String) {
                read(std::nullopt);
                return false;
            }
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            read(QByteArrayView(bytes, sqlite3_column_bytes(stmt, 1)));
            return true;
        });
        if (!handed)
            read(std::nullopt);
    });
}

QFuture<void> SqlitePreferenceStore::set(const QString& key, Value value)
{
    releaseWritten();
    std::optional<Written> written;
    // Each long text gets a new generation number. If a key is set twice, as generations 7 and 8,
    // the commit of 7 finds 8 in the hash and leaves the newer copy in place.
    if (const QString* text = std::get_if<QString>(&value); text && text->size() > longText)
        written = Written{key, ++m_generation};
    // The hash changes before the job is queued, so a read straight after set() sees the new
    // value. This also has to copy the value before the job below moves it away.
    m_values.insert(key, {value, written ? written->generation : 0});
    return enqueue(
        [key, value = std::move(value)](sqlite3* db) {
            return runStatement(db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", key, &value);
        },
        written);
}

QFuture<void> SqlitePreferenceStore::remove(const QString& key)
{
    m_values.remove(key);
    return enqueue([key](sqlite3* db) { return runStatement(db, "DELETE FROM kv WHERE key = ?1", key, nullptr); });
}

QFuture<void> SqlitePreferenceStore::erase(const QString& key)
{
    m_values.remove(key);
    return enqueue(
        [key](sqlite3* db) {
            if (!db)
                return false;
            // The page written to the log holds zeros where the row was, should the rewrite not get through.
            exec(db, "PRAGMA secure_delete=ON");
            const bool deleted = runStatement(db, "DELETE FROM kv WHERE key = ?1", key, nullptr);
            exec(db, "PRAGMA secure_delete=OFF");
            return deleted;
        },
        std::nullopt, true);
}

QFuture<void> SqlitePreferenceStore::flush()
{
    // Does nothing itself; its future finishes with its batch, and the writes queued earlier are
    // in that batch or in a previous one.
    return enqueue([](sqlite3*) { return true; });
}

QFuture<void> SqlitePreferenceStore::enqueue(
    std::function<bool(sqlite3*)> run, std::optional<Written> longText, bool rewrite)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({std::move(run), promise, std::move(longText), rewrite});
    }
    m_wake.notify_one();
    return future;
}

void SqlitePreferenceStore::releaseWritten() const
{
    std::vector<Written> committed;
    {
        std::lock_guard lock(m_mutex);
        // Swapping keeps the lock short. The writer only reports what it has committed; the copies
        // are dropped here, on the calling thread, because m_values has no lock.
        committed.swap(m_committed);
    }
    for (const Written& written : committed) {
        // A later write of the key, not yet on disk, keeps its copy.
        const auto it = m_values.find(written.key);
        if (it != m_values.end() && it->generation == written.generation)
            it->value.reset();
    }
}

std::optional<PreferenceStore::Value> SqlitePreferenceStore::readFromFile(const QString& path, const QString& key)
{
    return readRow(path, key, "SELECT key, type, value FROM kv WHERE key = ?1", readValue);
}

void SqlitePreferenceStore::writerLoop()
{
    for (;;) {
        std::deque<Job> batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty() && m_stopping)
                break;
            batch.swap(m_jobs);
        }
        // The open job runs before any write can be batched with it, since it creates the connection.
        const bool transaction = m_db && exec(m_db, "BEGIN IMMEDIATE");
        std::vector<Written> written;
        std::vector<bool> ran;
        ran.reserve(batch.size());
        for (Job& job : batch) {
            ran.push_back(job.run(m_db));
            if (ran.back() && job.longText)
                written.push_back(*job.longText);
        }
        const bool committed = transaction && exec(m_db, "COMMIT");
        if (transaction && !committed) {
            qCWarning(lcPrefs) << "commit failed:" << sqlite3_errmsg(m_db);
            exec(m_db, "ROLLBACK");
        }
        // Without a transaction each statement stood alone, and its own outcome is the job's.
        const bool batchLanded = !transaction || committed;
        // A deleted row's bytes stay in the page's free space, the write-ahead log and the old pages until
        // they are overwritten: the rewrite copies only live rows into fresh pages, and the checkpoint
        // writes them over the old file and empties the log.
        const bool rewrite = std::any_of(batch.begin(), batch.end(), [](const Job& job) { return job.rewrite; });
        if (committed && rewrite && !(exec(m_db, "VACUUM") && exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)")))
            qCWarning(lcPrefs) << "rewriting the file failed:" << sqlite3_errmsg(m_db);
        if (committed && !written.empty()) {
            std::lock_guard lock(m_mutex);
            m_committed.insert(m_committed.end(), written.begin(), written.end());
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (!batch[i].done)
                continue;
            // A write that is not on disk is cancelled, so that whoever waits on it sees the failure.
            if (!(ran[i] && batchLanded))
                batch[i].done->future().cancel();
            batch[i].done->finish();
        }
    }
    sqlite3_close(m_db);
    m_db = nullptr;
}
