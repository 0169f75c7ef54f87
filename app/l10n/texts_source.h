#pragma once

#include "l10n/l10n.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class SettingsState;

// The QML side of the texts: the language of the settings, and the functions of `L10n` for a language
// code. Views do not call it; they use the singleton `Texts` (Texts.qml), whose functions pass `locale`
// in, so that every binding that shows a text depends on the language. The composition root makes one
// per QML engine (`provide`).
class TextsSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(QStringList languages READ languages CONSTANT)

public:
    // Follows the language of `settings`; null keeps Italian until `setLocale`. Not default-constructible,
    // so that QML makes its singleton by `create`.
    explicit TextsSource(SettingsState* settings, QObject* parent = nullptr);

    // Makes `source` the singleton of `engine`'s views; an engine without one gets Italian texts.
    static void provide(QQmlEngine* engine, TextsSource* source);
    static TextsSource* create(QQmlEngine* engine, QJSEngine*);

    QString locale() const { return m_locale; }
    QStringList languages() const { return L10n::languages(); }
    L10n l10n() const { return L10n(m_locale); }

    // Sets the language directly, for an object that follows no settings (tests, previews).
    void setLocale(const QString& code);

    // The functions of `L10n` for the language `locale`, which Texts.qml passes in.
    Q_INVOKABLE QString t(const QString& locale, const QString& key);
    Q_INVOKABLE QString radioCount(const QString& locale, qint64 count);
    Q_INVOKABLE QString listenersCount(const QString& locale, qint64 count);
    Q_INVOKABLE QString chatComposeTo(const QString& locale, const QString& name);
    Q_INVOKABLE QString withName(const QString& locale, const QString& format, const QString& name);
    Q_INVOKABLE QString weekdayShort(const QString& locale, int weekday);
    // A status or detail that is undefined or null counts as absent.
    Q_INVOKABLE QString listenerMsg(
        const QString& locale, const QString& code, const QVariant& httpStatus = {}, const QVariant& detail = {});

signals:
    void localeChanged();

private:
    QString m_locale = QStringLiteral("it");
};
