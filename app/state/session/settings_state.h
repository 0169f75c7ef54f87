#pragma once

#include <QObject>
#include <QQmlEngine>

#include <QCoroQmlTask>
#include <QCoroTask>

class PreferenceStore;

// The listener's general preferences: the interface language and the size of the text.
class SettingsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    // The text's size in percent of the design's, one of textScales.
    Q_PROPERTY(int textScale READ textScale NOTIFY textScaleChanged)
    Q_PROPERTY(QList<int> textScales READ textScales CONSTANT)

public:
    explicit SettingsState(PreferenceStore* prefs, QObject* parent = nullptr);

    // Reads the stored preferences; the store is open.
    void load();

    QString locale() const { return m_locale; }
    // Stores the language; every text follows at once.
    Q_INVOKABLE QCoro::QmlTask setLocale(const QString& code);
    // The same without announcing an edit: for a copy from the listener's account.
    QCoro::Task<void> storeLocale(QString code);

    int textScale() const { return m_textScale; }
    static QList<int> textScales() { return {100, 125, 150}; }
    // Stores one of textScales and answers true; any other size changes nothing and answers false.
    Q_INVOKABLE QCoro::QmlTask setTextScale(int percent);

signals:
    void localeChanged();
    void textScaleChanged();
    // The listener chose a language, which the account's cloud settings carry.
    void cloudSettingsEdited();

private:
    QCoro::Task<void> changeLocale(QString code);
    QCoro::Task<bool> changeTextScale(int percent);

    PreferenceStore* m_prefs;
    QString m_locale = QStringLiteral("it");
    int m_textScale = 100;
};
