#pragma once

#include "models/listener/passport_stamp.h"
#include "models/listener/radio_passport.h"
#include "services/api/api_client.h"

#include <QList>

// The listener's passport on the service: its summary, the upload of the stamps, and the public link.
// Each answers the service's summary; network failures reach the caller as they are.
class PassportApi {
public:
    explicit PassportApi(ApiClient* client);

    QCoro::Task<ApiResult<RadioPassport>> fetchListenerPassport();
    // Every stamp with its totals; the service keeps the latest of each.
    QCoro::Task<ApiResult<RadioPassport>> syncListenerPassport(QList<PassportStamp> stamps);
    QCoro::Task<ApiResult<RadioPassport>> setListenerPassportShare(bool enabled);

private:
    ApiClient* m_client;
};
