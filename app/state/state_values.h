#pragma once

#include <QVariant>
#include <QVariantList>

#include <optional>

// How the state's parts hand optional values and id sets to QML: absent is null.
namespace StateValues {

template <typename T> QVariant orNull(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariantList idList(const auto& ids)
{
    QVariantList list;
    list.reserve(ids.size());
    for (qint64 id : ids)
        list.append(id);
    return list;
}

// Stores `value` in `field`; answers whether it differed, so that a part signals only real changes.
template <typename T, typename U> bool assign(T& field, U&& value)
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    return true;
}

} // namespace StateValues
