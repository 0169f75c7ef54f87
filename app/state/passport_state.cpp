/*
 * Keeps one stamp for each played catalogue station in the preferences and, for a signed-in
 * listener, the passport returned by the service. The local stamps are the source:
 * recordPassportStamp() changes and stores them, and syncPassport() uploads them and takes over
 * the answer. What is displayed is the service's passport if one is held, else one computed from
 * the stamps on request. A single signal, passportChanged, covers the stamps, the name and the
 * service's passport.
 */
#include "state/passport_state.h"

#include "models/service_origin.h"
#include "services/api/api_client.h"
#include "services/prefs/preference_store.h"
#include "state/session/pref_keys.h"
#include "util/log_categories.h"

#include <QCoroFuture>
#include <QPointer>

PassportState::PassportState(ApiClient* api, PreferenceStore* prefs, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_passportApi(api)
    , m_prefs(prefs)
{
}

void PassportState::load()
{
    const QString text = m_prefs->getString(PrefKeys::passportStamps).value_or(QString());
    Result<QList<PassportStamp>> stored = PassportStamp::listFromJsonText(text);
    if (!stored) {
        // Kept aside: the next stamp rewrites the list and would lose them for good.
        qCWarning(lcState).noquote() << "stored passport stamps unreadable, starting empty; kept under"
                                     << PrefKeys::unreadablePassportStamps << ":" << stored.error();
        m_prefs->setString(PrefKeys::unreadablePassportStamps, text);
    }
    // Assigned in both cases, so a reload that fails does not leave stamps from an earlier load in
    // the list.
    m_stamps = stored ? std::move(stored).value() : QList<PassportStamp>();
    emit passportChanged();
}

void PassportState::setListenerName(const std::optional<QString>& name)
{
    if (name == m_listenerName)
        return;
    m_listenerName = name;
    emit passportChanged();
}

QCoro::Task<void> PassportState::recordPassportStamp(Station station, qint64 seconds)
{
    // Own stations have negative ids and earn no stamps.
    if (station.id() <= 0)
        co_return;
    const Timestamp now = Timestamp::nowUtc();
    const auto stamp = std::find_if(
        m_stamps.begin(), m_stamps.end(), [&station](const PassportStamp& s) { return s.stationId() == station.id(); });
    // A station has a single stamp: the first play appends it, later ones replace it in place with
    // the updated copy from played().
    if (stamp == m_stamps.end())
        m_stamps.append(PassportStamp::firstPlay(station, seconds, now));
    else
        *stamp = stamp->played(station, seconds, now);
    emit passportChanged();
    co_await m_prefs->setString(PrefKeys::passportStamps, PassportStamp::listToJsonText(m_stamps));
}

RadioPassport PassportState::localPassport() const
{
    // A name of nothing but spaces is trimmed to empty and gets the default title, like a missing
    // one.
    const QString name = m_listenerName.value_or(QString()).trimmed();
    return RadioPassport::fromLocalStamps(m_stamps, name.isEmpty() ? QStringLiteral("Il tuo passaporto") : name,
        QDateTime::currentDateTime(), ServiceOrigin::webAddress(QStringLiteral("/passaporto")));
}

RadioPassport PassportState::displayPassport() const
{
    return m_passport ? *m_passport : localPassport();
}

void PassportState::setServerPassport(std::optional<RadioPassport> passport)
{
    m_passport = std::move(passport);
    emit passportChanged();
}

void PassportState::clearServerPassport()
{
    // setServerPassport() announces a change without comparing, so the check here avoids a signal
    // when there was nothing to clear.
    if (m_passport)
        setServerPassport(std::nullopt);
}

QCoro::Task<void> PassportState::syncPassport(bool refreshCloud)
{
    QPointer<PassportState> self(this);
    if (!m_api->hasListenerToken())
        co_return;
    // The upload works on its own copy, because plays may be recorded in m_stamps while it is
    // under way.
    QList<PassportStamp> stamps = m_stamps;
    const ApiResult<RadioPassport> synced = co_await m_passportApi.syncListenerPassport(std::move(stamps));
    if (!self)
        co_return;
    if (synced) {
        setServerPassport(synced.value());
        co_return;
    }
    qCDebug(lcState).noquote() << "passport upload failed:" << synced.error().toString();
    // Without refreshCloud a failed upload ends here and the passport held so far stays. With it,
    // the service's last summary is fetched, and if that fails too, the held passport again
    // remains.
    if (!refreshCloud)
        co_return;
    const ApiResult<RadioPassport> fetched = co_await m_passportApi.fetchListenerPassport();
    if (self && fetched)
        setServerPassport(fetched.value());
}

QCoro::QmlTask PassportState::refreshPassport()
{
    return refresh();
}

QCoro::Task<void> PassportState::refresh()
{
    if (m_api->hasListenerToken())
        co_await syncPassport(true);
    else
        setServerPassport(std::nullopt);
}

QCoro::QmlTask PassportState::setPassportShare(bool enabled)
{
    return changeShare(enabled);
}

QCoro::Task<bool> PassportState::changeShare(bool enabled)
{
    QPointer<PassportState> self(this);
    if (!m_api->hasListenerToken())
        co_return false;
    const ApiResult<RadioPassport> answer = co_await m_passportApi.setListenerPassportShare(enabled);
    // On failure the held passport keeps its old sharing state; on success it is replaced whole by
    // the one in the answer.
    if (!self || !answer)
        co_return false;
    setServerPassport(answer.value());
    co_return true;
}
