/*
 * Holds the interface language: load() reads it, and a change reaches the member and its signal
 * first, then the preference store.
 */
#include "state/settings_state.h"

#include "services/prefs/preference_store.h"
#include "state/pref_keys.h"

#include <QCoroFuture>
#include <QPointer>

SettingsState::SettingsState(PreferenceStore* prefs, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
{
}

void SettingsState::load()
{
    m_locale = m_prefs->getString(PrefKeys::locale).value_or(QStringLiteral("it"));
    emit localeChanged();
}

QCoro::QmlTask SettingsState::setLocale(const QString& code)
{
    return changeLocale(code);
}

QCoro::Task<void> SettingsState::changeLocale(QString code)
{
    // The object may be destroyed during the awaited write; the guard turns null then and no
    // signal goes out.
    QPointer<SettingsState> self(this);
    co_await storeLocale(std::move(code));
    if (self)
        emit cloudSettingsEdited();
}

QCoro::Task<void> SettingsState::storeLocale(QString code)
{
    if (code != m_locale) {
        m_locale = code;
        emit localeChanged();
    }
    co_await m_prefs->setString(PrefKeys::locale, code);
}
