#pragma once

#include "models/songs/song_entry.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The songs heard and the songs saved, in an SQLite file of their own (two tables, indexed by time).
// One worker thread owns the connection and runs the writes in the order they were asked for, so the UI
// thread never waits on the disk. A saved song keeps the id of the heard entry it was saved from.
class SongJournalStore final {
public:
    struct Bounds {
        int maxEntries = 10000;
        std::chrono::milliseconds maxAge = std::chrono::hours(24 * 180);
    };
    struct Loaded {
        QList<SongEntry> heard; // newest first
        QList<SongEntry> saved; // newest saved first
        QString movedAside; // where an unreadable file went; empty when none did
    };

    explicit SongJournalStore(QString path);
    SongJournalStore(QString path, Bounds bounds);
    ~SongJournalStore();
    SongJournalStore(const SongJournalStore&) = delete;
    SongJournalStore& operator=(const SongJournalStore&) = delete;

    // The file in the per-user data folder, beside the preferences.
    static QString defaultPath();

    // Opens (or creates) the file, drops what is past the bounds at `nowMs` and reads both lists.
    QFuture<Loaded> open(qint64 nowMs);
    // Adds a heard entry and drops the oldest past the bounds.
    QFuture<void> addHeard(const SongEntry& entry);
    QFuture<void> removeHeard(qint64 id);
    QFuture<void> clearHeard();
    QFuture<void> addSaved(const SongEntry& entry, qint64 savedAtMs);
    QFuture<void> removeSaved(qint64 id);
    // Finishes once every write asked for before it is on disk.
    QFuture<void> flush();

private:
    QFuture<void> write(const char* sql, std::function<void(sqlite3_stmt*)> bind);

    QString m_path;
    Bounds m_bounds;
    std::shared_ptr<sqlite3*> m_db;
    QThreadPool m_worker;
};
