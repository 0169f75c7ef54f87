#include "state/settings_state.h"

#include "services/prefs/preference_store.h"
#include "state/pref_keys.h"

#include <QCoroFuture>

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
    return storeLocale(code);
}

QCoro::Task<void> SettingsState::storeLocale(QString code)
{
    if (code != m_locale) {
        m_locale = code;
        emit localeChanged();
    }
    co_await m_prefs->setString(PrefKeys::locale, code);
}
