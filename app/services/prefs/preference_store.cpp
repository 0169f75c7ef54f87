#include "services/prefs/preference_store.h"

#include <QtConcurrent/QtConcurrentRun>

std::optional<double> PreferenceStore::getDouble(const QString& key) const
{
    const auto v = value(key);
    if (!v)
        return std::nullopt;
    // A whole number written as an integer still reads as a double, as settings synced from elsewhere may be.
    if (const double* d = std::get_if<double>(&*v))
        return *d;
    if (const qint64* i = std::get_if<qint64>(&*v))
        return static_cast<double>(*i);
    return std::nullopt;
}

QFuture<void> PreferenceStore::readUtf8(const QString& key, Utf8Reader read) const
{
    return readUtf8Of(value(key), std::move(read));
}

QFuture<void> PreferenceStore::readUtf8Of(std::optional<Value> v, Utf8Reader read)
{
    return QtConcurrent::run([text = as<QString>(v), read = std::move(read)] {
        if (!text) {
            read(std::nullopt);
            return;
        }
        const QByteArray utf8 = text->toUtf8();
        read(QByteArrayView(utf8));
    });
}
