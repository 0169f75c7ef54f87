/*
 * Holds the interface language and the text size, read from the preference store by load(). The
 * setters change the member and emit its signal before they await the write, so readers see the
 * new value at once. setLocale() also announces an edit, after the write.
 */
#include "state/session/settings_state.h"

#include "services/prefs/preference_store.h"
#include "state/session/pref_keys.h"
#include "state/state_values.h"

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
    const qint64 stored = m_prefs->getInt(PrefKeys::textScale).value_or(100);
    // A stored size that is not offered falls back to 100: 110 gives 100, while 125 stays.
    if (StateValues::assign(m_textScale, textScales().contains(stored) ? int(stored) : 100))
        emit textScaleChanged();
}

QCoro::QmlTask SettingsState::setLocale(const QString& code)
{
    return changeLocale(code);
}

QCoro::Task<void> SettingsState::changeLocale(QString code)
{
    // The object may be gone when the write ends, so the signal needs this guard.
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

QCoro::QmlTask SettingsState::setTextScale(int percent)
{
    return changeTextScale(percent);
}

QCoro::Task<bool> SettingsState::changeTextScale(int percent)
{
    if (!textScales().contains(percent))
        co_return false;
    if (StateValues::assign(m_textScale, percent))
        emit textScaleChanged();
    co_await m_prefs->setInt(PrefKeys::textScale, percent);
    co_return true;
}
