/*
 * Holds a station's id and name for the widget snapshot and turns them into an ordered JSON map.
 */
#pragma once

#include "models/json_map.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One favourite in the home-screen widget snapshot. Immutable.
class HomeWidgetFavorite {
    Q_GADGET
    QML_VALUE_TYPE(homeWidgetFavorite)

    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)

public:
    // A default-made value has id 0 and a null name; QML value types and QVariant need this
    // constructor.
    HomeWidgetFavorite() = default;
    HomeWidgetFavorite(qint64 id, QString name)
        : m_id(id)
        , m_name(std::move(name))
    {
    }

    qint64 id() const { return m_id; }
    const QString& name() const { return m_name; }

    // {"id": integer, "name": text}, in that order.
    JsonMap toJson() const
    {
        // The order of the `append` calls sets the key order.
        JsonMap map;
        map.append(QStringLiteral("id"), m_id);
        map.append(QStringLiteral("name"), m_name);
        return map;
    }

    // Renaming a favourite makes it unequal even though its id stays the same.
    friend bool operator==(const HomeWidgetFavorite& a, const HomeWidgetFavorite& b)
    {
        return a.m_id == b.m_id && a.m_name == b.m_name;
    }

private:
    qint64 m_id = 0;
    QString m_name;
};

Q_DECLARE_METATYPE(HomeWidgetFavorite)
