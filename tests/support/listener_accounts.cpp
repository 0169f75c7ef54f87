/*
 * Drives the account endpoints of a service over HTTP, blocking on each coroutine until its answer
 * arrives. signedInToken chains the other steps: it registers, takes the confirmation link from
 * the newest mail, follows it and logs in, so each step needs the one before to have succeeded.
 * Failures come back as empty or zero values, not as errors.
 */
#include "support/listener_accounts.h"

#include "services/api/listener_api.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QCoroTask>

using namespace std::chrono_literals;

namespace ListenerAccounts {

QJsonArray mails(const QString& origin)
{
    ApiClient client(origin, QString());
    const ApiResult<ApiResponse> answer = QCoro::waitFor(client.get(QStringLiteral("/admin/mail"), std::nullopt, 10s));
    return answer.ok() ? QJsonDocument::fromJson(answer.value().body).array() : QJsonArray();
}

int follow(const QString& link)
{
    ApiClient client{QString(), QString()};
    const ApiResult<ApiResponse> answer
        = QCoro::waitFor(client.send(QByteArrayLiteral("GET"), QUrl(link), std::nullopt, {}, 10s));
    return answer.ok() ? answer.value().status : 0;
}

QString signedInToken(const QString& origin, const QString& email, const QString& name)
{
    ApiClient client(origin, QStringLiteral("vd-test"));
    ListenerApi api(&client);
    const ListenerApi::Registration registration{email, name, QLatin1String(password), {}, ListenerSettings()};
    const ApiResult<ListenerAuthResult> registered = QCoro::waitFor(api.registerListener(registration));
    if (!registered.ok())
        return {};
    // The newest mail has to be addressed to this listener: if another account's mail arrives in
    // between, the call gives up with an empty token.
    const QJsonArray sent = mails(origin);
    if (sent.isEmpty() || sent.last().toObject().value(QLatin1String("to")).toString() != email
        || follow(sent.last().toObject().value(QLatin1String("link")).toString()) != 200)
        return {};
    const ListenerApi::Login login{email, QLatin1String(password), {}, ListenerSettings()};
    const ApiResult<ListenerAccount> account = QCoro::waitFor(api.loginListener(login));
    return account.ok() ? account.value().token() : QString();
}

} // namespace ListenerAccounts
