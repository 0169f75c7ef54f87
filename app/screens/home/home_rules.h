#pragma once

#include "l10n/l10n.h"
#include "models/catalog/station.h"
#include "models/update_info.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include <optional>

class StationListModel;

// The decisions of the home page; HomeRules.popularColumns(width) in QML.
class HomeRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Popular stations: 4 columns of 8 from 1200 logical pixels, 2 columns of 6 from 900, else 1 of 6.
    Q_INVOKABLE static int popularColumns(double windowWidth);
    Q_INVOKABLE static int popularLimit(double windowWidth);
    // The action cards stack their parts with one column, or when a column is narrower than 380.
    Q_INVOKABLE static bool compactCards(double windowWidth);

    // The station of the day's detail: the trimmed genre and the trimmed country, those not empty,
    // joined by " · ".
    Q_INVOKABLE static QString stationOfTheDayLine(const Station& station);

    struct UpdateBanner {
        enum class Action { None, Relaunch, Apply };
        bool visible = false;
        QString text;
        QString icon; // a Material icon name
        Action action = Action::None;
        QString actionLabel;
    };

    struct UpdateFacts {
        bool packagedInstall = false;
        bool updateReady = false;
        UpdatePhase phase = UpdatePhase::Idle;
        double progress = 0;
        std::optional<UpdateInfo> pendingUpdate;
        std::optional<QString> updateMessage;
    };

    // The update banner: shown outside store installs while an update is ready, pending or reported;
    // the first condition that holds picks its text and button.
    static UpdateBanner updateBanner(const UpdateFacts& facts, const L10n& texts);

    // The player's station, else the first popular station, else null.
    Q_INVOKABLE static QVariant featuredStation(const QVariant& current, StationListModel* popular);
    // {visible, text, icon, action ("", "relaunch", "apply"), actionLabel} from the update part's fields;
    // the arguments are there so that bindings follow them.
    Q_INVOKABLE static QVariantMap updateBanner(bool updateReady, int phase, double progress,
        const QVariant& pendingUpdate, const QVariant& updateMessage, const QString& locale);
};
