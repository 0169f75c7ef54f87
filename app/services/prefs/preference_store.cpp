#include "services/prefs/preference_store.h"

#include <QCoroFuture>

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

QCoro::Task<std::optional<QString>> PreferenceStore::fetchString(QString key) const
{
    const std::optional<Value> v = co_await fetch(key);
    co_return as<QString>(v);
}
