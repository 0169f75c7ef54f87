#pragma once

#include <QObject>
#include <QQmlEngine>

#include <QCoroQmlTask>
#include <QCoroTask>

class PreferenceStore;

// The listener's general preferences: the interface language.
class SettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)

public:
    explicit SettingsState(PreferenceStore* prefs, QObject* parent = nullptr);

    // Reads the stored preferences; the store is open.
    void load();

    QString locale() const { return m_locale; }
    // Stores the language; every text follows at once.
    Q_INVOKABLE QCoro::QmlTask setLocale(const QString& code);
    // The same without announcing an edit: for a copy from the listener's account.
    QCoro::Task<void> storeLocale(QString code);

signals:
    void localeChanged();
    // The listener chose a language, which the account's cloud settings carry.
    void cloudSettingsEdited();

private:
    QCoro::Task<void> changeLocale(QString code);

    PreferenceStore* m_prefs;
    QString m_locale = QStringLiteral("it");
};
