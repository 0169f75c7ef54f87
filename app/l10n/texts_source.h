#pragma once

#include "l10n/l10n.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class AppState;

// The QML side of the texts: the language of the application state, and the functions of `L10n` for
// a language code. Views do not call it; they use the singleton `Texts` (Texts.qml), whose functions
// pass `locale` in, so that every binding that shows a text depends on the language.
class TextsSource : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(QStringList languages READ languages CONSTANT)

public:
    // Follows `state` (see `follow`). Not default-constructible, so that QML makes its singleton by `create`.
    explicit TextsSource(AppState* state, QObject* parent = nullptr);

    // The singleton of an engine: it follows the shared application state, also one shared later.
    static TextsSource* create(QQmlEngine*, QJSEngine*);

    QString locale() const { return m_locale; }
    QStringList languages() const { return L10n::languages(); }
    L10n l10n() const { return L10n(m_locale); }

    // Takes the language of `state` now and after each of its changes; null follows nothing.
    void follow(AppState* state);
    // Sets the language directly, for an object that follows no state (tests, previews).
    void setLocale(const QString& code);

    // The functions of `L10n` for the language `locale`, which Texts.qml passes in.
    Q_INVOKABLE QString t(const QString& locale, const QString& key);
    Q_INVOKABLE QString radioCount(const QString& locale, qint64 count);
    Q_INVOKABLE QString listenersCount(const QString& locale, qint64 count);
    Q_INVOKABLE QString chatComposeTo(const QString& locale, const QString& name);
    Q_INVOKABLE QString weekdayShort(const QString& locale, int weekday);
    // A status or detail that is undefined or null counts as absent.
    Q_INVOKABLE QString listenerMsg(
        const QString& locale, const QString& code, const QVariant& httpStatus = {}, const QVariant& detail = {});

signals:
    void localeChanged();

private:
    L10n textsFor(const QString& locale);
    void followSharedStateLater();

    QString m_locale = QStringLiteral("it");
    QPointer<AppState> m_state;
    QMetaObject::Connection m_stateConnection;
    bool m_followShared = false;
    bool m_followScheduled = false;
};
