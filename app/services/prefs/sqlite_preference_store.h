#pragma once

#include "services/prefs/preference_store.h"

#include <QHash>
#include <QPromise>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

// The preference store as one SQLite file (WAL, one `kv` table). A single writer thread owns the
// connection and applies queued writes in order, each batch in one transaction, so a killed process
// leaves every key either old or new. Long texts (the cached catalog) are not kept in memory once they
// are on disk: a read of one reads the file.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    // The values of the keys in readWhenAsked are read from the file only when asked for, never at open:
    // the cached catalog's text, which a start reads once.
    explicit SqlitePreferenceStore(QString path, QStringList readWhenAsked = {});
    ~SqlitePreferenceStore() override;

    // The store's file in the per-user data folder.
    static QString defaultPath();

    QCoro::Task<void> open() override;
    std::optional<Value> value(const QString& key) const override;
    QFuture<void> readUtf8(const QString& key, Utf8Reader read) const override;
    QFuture<void> set(const QString& key, Value value) override;
    QFuture<void> remove(const QString& key) override;
    QFuture<void> erase(const QString& key) override;
    QFuture<void> flush() override;

    // Where an unreadable file was moved when the store was opened; empty when none was.
    QString movedAsidePath() const { return m_movedAside; }

    // Texts longer than this many characters are read from the file when asked for.
    static constexpr qsizetype longText = 256 * 1024;

    // A value as memory holds it: the value itself, or a mark that it is a long text on disk.
    struct Held {
        std::optional<Value> value;
        // Tells a long text's writes apart, so that only the last one written lets memory go.
        quint64 generation = 0;
    };

private:
    struct Written {
        QString key;
        quint64 generation;
    };
    struct Job {
        std::function<bool(sqlite3*)> run;
        std::shared_ptr<QPromise<void>> done; // finished once the batch holding the job is committed
        std::optional<Written> longText; // a long text whose copy in memory may go once committed
        bool rewrite = false; // the file is rewritten once the batch is committed
    };
    struct Loaded {
        QHash<QString, Held> values;
        QString movedAside;
    };

    QFuture<void> enqueue(
        std::function<bool(sqlite3*)> run, std::optional<Written> longText = std::nullopt, bool rewrite = false);
    void writerLoop();
    Loaded openOnWriter();
    // Drops the copies of long texts that are now on disk.
    void releaseWritten() const;
    static std::optional<Value> readFromFile(const QString& path, const QString& key);

    QString m_path;
    QStringList m_readWhenAsked;
    mutable QHash<QString, Held> m_values;
    quint64 m_generation = 0;
    QString m_movedAside;
    QFuture<Loaded> m_loaded;

    sqlite3* m_db = nullptr; // touched only by the writer thread
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    mutable std::vector<Written> m_committed; // guarded by m_mutex
    bool m_stopping = false;
    std::thread m_writer;
};
