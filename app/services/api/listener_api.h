#pragma once

#include "models/catalog/station.h"
#include "models/listener/listener_account.h"
#include "models/listener/listener_auth_result.h"
#include "models/listener/listener_settings.h"
#include "services/api/api_client.h"

#include <QList>
#include <QString>

// The listener's account on the service: sign-in, registration, password reset, sign-out, the
// account itself, the cloud settings, the favourites and the listening history.
class ListenerApi {
public:
    struct Login {
        QString email;
        QString password;
        QList<qint64> favoriteIds;
        ListenerSettings settings;
    };
    struct Registration {
        QString email;
        QString name;
        QString password;
        QList<qint64> favoriteIds;
        ListenerSettings settings;
    };

    explicit ListenerApi(ApiClient* client);

    // These three turn every failure, network ones included, into a `ListenerApiException`.
    QCoro::Task<ApiResult<ListenerAccount>> loginListener(Login login);
    // Sent once more at once when the first attempt timed out.
    QCoro::Task<ApiResult<ListenerAuthResult>> registerListener(Registration registration);
    // The message code of the service's answer; "VL-A26" whether or not the address is known.
    QCoro::Task<ApiResult<QString>> forgotListenerPassword(QString email);

    // Only with a token; every failure is swallowed, and the token stays.
    QCoro::Task<void> logoutListener();

    // The account with the client's token, which the answer does not repeat.
    QCoro::Task<ApiResult<ListenerAccount>> fetchListenerMe();
    QCoro::Task<ApiResult<ListenerSettings>> fetchListenerSettings();
    // The copy that the service stored.
    QCoro::Task<ApiResult<ListenerSettings>> putListenerSettings(ListenerSettings settings);
    // The favourites that the service holds afterwards.
    QCoro::Task<ApiResult<QList<qint64>>> syncListenerFavorites(QList<qint64> stationIds);
    // Whether the station is a favourite on the service afterwards.
    QCoro::Task<ApiResult<bool>> toggleListenerFavorite(qint64 stationId);
    QCoro::Task<ApiResult<QList<Station>>> fetchListenerHistory();

private:
    ApiClient* m_client;
};
