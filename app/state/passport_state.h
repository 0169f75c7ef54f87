#pragma once

#include "models/catalog/station.h"
#include "models/listener/passport_stamp.h"
#include "models/listener/radio_passport.h"
#include "services/api/passport_api.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class ApiClient;
class PreferenceStore;

// The radio passport: a stamp for every station played, kept on this computer, and for a signed-in
// listener the service's summary of them, which can be made public.
class PassportState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(int passportStamps READ stampCount NOTIFY passportChanged)
    Q_PROPERTY(QString passportRank READ passportRank NOTIFY passportChanged)
    // The service's passport when there is one, else the one made from the local stamps.
    Q_PROPERTY(RadioPassport displayPassport READ displayPassport NOTIFY passportChanged)

public:
    PassportState(ApiClient* api, PreferenceStore* prefs, QObject* parent = nullptr);

    // Reads the stored stamps; damaged ones leave the list empty and the stored text as it is.
    void load();
    // The listener's name names the local passport.
    void setListenerName(const std::optional<QString>& name);

    // A play of the station (0 seconds at its start, 60 for each listening minute).
    QCoro::Task<void> recordPassportStamp(Station station, qint64 seconds);
    // Uploads the stamps and keeps the service's summary; with `refreshCloud` a failed upload asks for
    // the summary instead. Silent on every failure; only for a signed-in listener.
    QCoro::Task<void> syncPassport(bool refreshCloud);
    // The passport page opens: signed in, a sync; signed out, back to the local passport.
    Q_INVOKABLE QCoro::QmlTask refreshPassport();
    // Makes the passport public or private; answers whether the service did it.
    Q_INVOKABLE QCoro::QmlTask setPassportShare(bool enabled);
    QCoro::Task<bool> changeShare(bool enabled);
    // Signed out: only the local passport remains.
    void clearServerPassport();

    const QList<PassportStamp>& passportStamps() const { return m_stamps; }
    const std::optional<RadioPassport>& passport() const { return m_passport; }
    RadioPassport localPassport() const;
    RadioPassport displayPassport() const;
    int stampCount() const { return int(m_stamps.size()); }
    QString passportRank() const { return displayPassport().rankTitle(); }

signals:
    void passportChanged();

private:
    QCoro::Task<void> refresh();
    void setServerPassport(std::optional<RadioPassport> passport);

    ApiClient* m_api;
    PassportApi m_passportApi;
    PreferenceStore* m_prefs;
    QList<PassportStamp> m_stamps;
    std::optional<RadioPassport> m_passport;
    std::optional<QString> m_listenerName;
};
