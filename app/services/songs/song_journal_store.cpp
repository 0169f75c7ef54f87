/*
 * Keeps the two song lists in SQLite by queuing each operation as a task on a one-thread pool; the
 * helpers at the top run inside those tasks. open() has to be queued first: until it has stored a
 * connection, the other operations find a null handle and do nothing. Tasks capture the shared
 * handle and copies of their arguments, not the store itself. A database error goes to the log or
 * to a second try with a new file, so a finished write future doesn't tell whether the row was
 * written.
 */
#include "services/songs/song_journal_store.h"

#include "util/log_categories.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent>

#include <sqlite3.h>

namespace {

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void bindText(sqlite3_stmt* stmt, int column, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since `utf8` is gone before the statement is
    // stepped. A null QString is bound as empty text, which the NOT NULL columns accept.
    sqlite3_bind_text(stmt, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form.
    // SQLite owns the bytes only until the next step or finalize, hence the copy into a QString.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(stmt, column));
}

// The titles heard are the listener's own: the file is theirs alone, as the preferences are.
void makePrivate(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Creating the empty file here gives it owner-only access from its first moment. SQLite takes
    // an empty file for a new database and gives the -wal and -shm files the same permissions.
    if (!QFile::exists(path)) {
        QFile created(path);
        created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString file = path + QLatin1String(suffix);
        if (QFile::exists(file))
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
}

sqlite3* openSchema(const QString& path)
{
    makePrivate(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // A failed open can still hand out a handle, which has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    // Opening doesn't read the file yet, so one that is no database first fails in this chain,
    // which stops at the first error. IF NOT EXISTS leaves a table already there as it is: a
    // column added to this text won't reach existing files.
    const bool ok = exec(db, "PRAGMA journal_mode=WAL") && exec(db, "PRAGMA synchronous=NORMAL")
        && exec(db,
            "CREATE TABLE IF NOT EXISTS heard (id INTEGER PRIMARY KEY, title TEXT NOT NULL, "
            "station_id INTEGER NOT NULL, station_name TEXT NOT NULL, logo_url TEXT NOT NULL, "
            "heard_at INTEGER NOT NULL)")
        && exec(db, "CREATE INDEX IF NOT EXISTS heard_by_time ON heard (heard_at)")
        && exec(db,
            "CREATE TABLE IF NOT EXISTS saved (id INTEGER PRIMARY KEY, title TEXT NOT NULL, "
            "station_id INTEGER NOT NULL, station_name TEXT NOT NULL, logo_url TEXT NOT NULL, "
            "heard_at INTEGER NOT NULL, saved_at INTEGER NOT NULL)")
        && exec(db, "CREATE INDEX IF NOT EXISTS saved_by_time ON saved (saved_at)");
    if (!ok) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Deletes heard rows older than the age bound and those past the newest maxEntries. With 10003
// rows and a bound of 10000, the subquery skips the newest 10000 and yields the 3 oldest; id
// settles equal times. LIMIT -1 means no limit and is there because SQLite takes OFFSET only after
// a LIMIT. A row exactly maxAge old stays.
bool prune(sqlite3* db, const SongJournalStore::Bounds& bounds, qint64 nowMs)
{
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db,
                  "DELETE FROM heard WHERE heard_at < ?1 OR id IN "
                  "(SELECT id FROM heard ORDER BY heard_at DESC, id DESC LIMIT -1 OFFSET ?2)",
                  -1, &stmt, nullptr)
        == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int64(stmt, 1, nowMs - bounds.maxAge.count());
        sqlite3_bind_int(stmt, 2, bounds.maxEntries);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    return ok;
}

// An empty table gives an empty list, an error gives nullopt. The query must select the six
// columns in the order of SongEntry's fields, as they are read by position.
std::optional<QList<SongEntry>> readList(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    QList<SongEntry> list;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        list.append({sqlite3_column_int64(stmt, 0), columnText(stmt, 1), sqlite3_column_int64(stmt, 2),
            columnText(stmt, 3), columnText(stmt, 4), sqlite3_column_int64(stmt, 5)});
    }
    sqlite3_finalize(stmt);
    // The loop also ends on an error; the rows read so far are then dropped rather than passed off
    // as the whole list.
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return list;
}

// Prunes before reading, so the heard list returned is already within the bounds; the saved list
// has none.
std::optional<SongJournalStore::Loaded> load(sqlite3* db, const SongJournalStore::Bounds& bounds, qint64 nowMs)
{
    if (!prune(db, bounds, nowMs))
        return std::nullopt;
    auto heard = readList(db,
        "SELECT id, title, station_id, station_name, logo_url, heard_at FROM heard "
        "ORDER BY heard_at DESC, id DESC");
    auto saved = readList(db,
        "SELECT id, title, station_id, station_name, logo_url, heard_at FROM saved "
        "ORDER BY saved_at DESC, id DESC");
    if (!heard || !saved)
        return std::nullopt;
    return SongJournalStore::Loaded{std::move(*heard), std::move(*saved), {}};
}

QString moveAside(const QString& path)
{
    const QString target = path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QFile::rename(path, target);
    // SQLite finds these files by the database's name, so they move with it under the matching
    // name. Left behind, they would sit beside the new database made at `path`.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (QFile::exists(path + QLatin1String(suffix)))
            QFile::rename(path + QLatin1String(suffix), target + QLatin1String(suffix));
    }
    return target;
}

// Fills ?1 to ?6, the numbering both INSERT statements share; addSaved binds ?7 itself.
void bindEntry(sqlite3_stmt* stmt, const SongEntry& entry)
{
    sqlite3_bind_int64(stmt, 1, entry.id);
    bindText(stmt, 2, entry.title);
    sqlite3_bind_int64(stmt, 3, entry.stationId);
    bindText(stmt, 4, entry.stationName);
    bindText(stmt, 5, entry.logoUrl);
    sqlite3_bind_int64(stmt, 6, entry.heardAtMs);
}

} // namespace

SongJournalStore::SongJournalStore(QString path)
    : SongJournalStore(std::move(path), Bounds())
{
}

// Tasks share the cell holding the handle, not the handle itself, so a write queued right after
// open() sees the connection that open() has stored by then.
SongJournalStore::SongJournalStore(QString path, Bounds bounds)
    : m_path(std::move(path))
    , m_bounds(bounds)
    , m_db(std::make_shared<sqlite3*>(nullptr))
{
    // One thread that stays: the writes keep their order and the connection its thread.
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

SongJournalStore::~SongJournalStore()
{
    // Queued writes still run here; closing first would take the connection from under them.
    m_worker.waitForDone();
    sqlite3_close(*m_db);
}

QString SongJournalStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/songs.sqlite");
}

// Makes two tries: if the schema, the pruning or a read fails, the connection is closed, the file
// moved aside and a new one created, and the lists come back empty. If that fails too, the handle
// stays null and later writes are skipped.
QFuture<SongJournalStore::Loaded> SongJournalStore::open(qint64 nowMs)
{
    return QtConcurrent::run(&m_worker, [db = m_db, path = m_path, bounds = m_bounds, nowMs] {
        *db = openSchema(path);
        if (*db) {
            if (auto loaded = load(*db, bounds, nowMs))
                return *loaded;
            sqlite3_close(*db);
            *db = nullptr;
        }
        Loaded fresh;
        fresh.movedAside = moveAside(path);
        qCWarning(lcSongs).noquote() << "the songs file" << path << "is not a readable database; moved to"
                                     << fresh.movedAside;
        *db = openSchema(path);
        if (!*db)
            qCWarning(lcSongs).noquote() << "cannot create" << path << "- songs are kept for this run only";
        return fresh;
    });
}

// `sql` is kept as a bare pointer until the worker runs, so pass a string literal. `bind` runs on
// the worker too and must capture by value; an empty one is skipped.
QFuture<void> SongJournalStore::write(const char* sql, std::function<void(sqlite3_stmt*)> bind)
{
    return QtConcurrent::run(&m_worker, [db = m_db, sql, bind = std::move(bind)] {
        if (!*db)
            return;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(*db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            qCWarning(lcSongs) << "cannot prepare a write:" << sqlite3_errmsg(*db);
            return;
        }
        if (bind)
            bind(stmt);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            qCWarning(lcSongs) << "a write failed:" << sqlite3_errmsg(*db);
        sqlite3_finalize(stmt);
    });
}

// Insert and pruning share one transaction: in a full table of 10000 the new row makes 10001, the
// oldest goes, and both changes commit or neither does. The entry's own time serves as now for the
// age bound.
QFuture<void> SongJournalStore::addHeard(const SongEntry& entry)
{
    return QtConcurrent::run(&m_worker, [db = m_db, bounds = m_bounds, entry] {
        if (!*db)
            return;
        exec(*db, "BEGIN");
        sqlite3_stmt* stmt = nullptr;
        bool ok = sqlite3_prepare_v2(*db,
                      "INSERT OR REPLACE INTO heard (id, title, station_id, station_name, logo_url, heard_at) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                      -1, &stmt, nullptr)
            == SQLITE_OK;
        if (ok) {
            bindEntry(stmt, entry);
            ok = sqlite3_step(stmt) == SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
        ok = ok && prune(*db, bounds, entry.heardAtMs);
        // Logged before ROLLBACK, which would replace the error message.
        if (!ok)
            qCWarning(lcSongs) << "cannot keep a title:" << sqlite3_errmsg(*db);
        exec(*db, ok ? "COMMIT" : "ROLLBACK");
    });
}

QFuture<void> SongJournalStore::removeHeard(qint64 id)
{
    return write("DELETE FROM heard WHERE id = ?1", [id](sqlite3_stmt* stmt) { sqlite3_bind_int64(stmt, 1, id); });
}

QFuture<void> SongJournalStore::clearHeard()
{
    return write("DELETE FROM heard", {});
}

// The entry's id is the key, so saving it again replaces the row, and the new savedAtMs moves it
// up the list.
QFuture<void> SongJournalStore::addSaved(const SongEntry& entry, qint64 savedAtMs)
{
    return write("INSERT OR REPLACE INTO saved (id, title, station_id, station_name, logo_url, heard_at, saved_at) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        [entry, savedAtMs](sqlite3_stmt* stmt) {
            bindEntry(stmt, entry);
            sqlite3_bind_int64(stmt, 7, savedAtMs);
        });
}

QFuture<void> SongJournalStore::removeSaved(qint64 id)
{
    return write("DELETE FROM saved WHERE id = ?1", [id](sqlite3_stmt* stmt) { sqlite3_bind_int64(stmt, 1, id); });
}

QFuture<void> SongJournalStore::flush()
{
    // An empty task is enough: with one thread it runs after the tasks queued before it.
    return QtConcurrent::run(&m_worker, [] {});
}
