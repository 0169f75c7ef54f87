#pragma once

#include "services/prefs/preference_store.h"

#include <QHash>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

// The preference store as one SQLite file (WAL, one `kv` table). A single writer thread owns the
// connection and applies queued writes in order, each batch in one transaction, so a killed process
// leaves every key either old or new.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    explicit SqlitePreferenceStore(QString path);
    ~SqlitePreferenceStore() override;

    // The store's file in the per-user data folder.
    static QString defaultPath();

    QCoro::Task<void> open() override;
    std::optional<Value> value(const QString& key) const override;
    QFuture<void> set(const QString& key, Value value) override;
    QFuture<void> remove(const QString& key) override;
    QFuture<void> flush() override;

    // Where an unreadable file was moved when the store was opened; empty when none was.
    QString movedAsidePath() const { return m_movedAside; }

private:
    struct Job {
        std::function<void(sqlite3*)> run;
        std::shared_ptr<QPromise<void>> done; // finished once the batch holding the job is committed
    };
    struct Loaded {
        QHash<QString, Value> values;
        QString movedAside;
    };

    QFuture<void> enqueue(std::function<void(sqlite3*)> run);
    void writerLoop();
    Loaded openOnWriter();

    QString m_path;
    QHash<QString, Value> m_values;
    QString m_movedAside;
    QFuture<Loaded> m_loaded;

    sqlite3* m_db = nullptr; // touched only by the writer thread
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_writer;
};
