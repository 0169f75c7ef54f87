#pragma once

#include <QByteArrayView>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <variant>

// Typed key-value store for every persistent setting. Reads come from memory; writes are applied in
// order off the UI thread and the returned future finishes once the value is on disk.
class PreferenceStore {
public:
    using Value = std::variant<QString, qint64, double, bool, QStringList>;

    virtual ~PreferenceStore() = default;

    // Loads the stored values; until it finishes, reads see only what this run wrote.
    virtual QCoro::Task<void> open() = 0;

    virtual std::optional<Value> value(const QString& key) const = 0;
    // The bytes of a text value in UTF-8, for readers that parse them as such: read runs on a worker
    // thread with the bytes, which are valid during the call (absent when the key holds no text). A
    // store that keeps long texts on disk hands over the bytes it read, without a copy.
    using Utf8Reader = std::function<void(std::optional<QByteArrayView>)>;
    virtual QFuture<void> readUtf8(const QString& key, Utf8Reader read) const;
    // Each write's future finishes once the write is on disk, or is cancelled when it could not land.
    virtual QFuture<void> set(const QString& key, Value value) = 0;
    virtual QFuture<void> remove(const QString& key) = 0;
    // Removes a key that held a secret so that none of its bytes stay behind in the file's free space or
    // its log: slower than remove, for the rare secret an older version stored.
    virtual QFuture<void> erase(const QString& key) = 0;
    // Finishes when every write queued before it is on disk.
    virtual QFuture<void> flush() = 0;

    bool contains(const QString& key) const { return value(key).has_value(); }

    std::optional<QString> getString(const QString& key) const { return typed<QString>(key); }
    std::optional<qint64> getInt(const QString& key) const { return typed<qint64>(key); }
    std::optional<double> getDouble(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const { return typed<bool>(key); }
    std::optional<QStringList> getStringList(const QString& key) const { return typed<QStringList>(key); }

    QFuture<void> setString(const QString& key, const QString& v) { return set(key, v); }
    QFuture<void> setInt(const QString& key, qint64 v) { return set(key, v); }
    QFuture<void> setDouble(const QString& key, double v) { return set(key, v); }
    QFuture<void> setBool(const QString& key, bool v) { return set(key, v); }
    QFuture<void> setStringList(const QString& key, const QStringList& v) { return set(key, v); }

protected:
    // Hands a value kept in memory to read, off the calling thread.
    static QFuture<void> readUtf8Of(std::optional<Value> v, Utf8Reader read);

private:
    template <typename T> std::optional<T> typed(const QString& key) const { return as<T>(value(key)); }
    template <typename T> static std::optional<T> as(const std::optional<Value>& v)
    {
        if (!v)
            return std::nullopt;
        if (const T* held = std::get_if<T>(&*v))
            return *held;
        return std::nullopt;
    }
};
