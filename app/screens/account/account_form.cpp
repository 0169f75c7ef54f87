/*
 * Holds the input of a form that either signs a listener in or registers one, and passes it to the
 * session on submit. Changes of text, mode or busy state each raise a signal, and the constructor
 * routes all three to one place that works out again whether submitting is allowed. The password
 * rules feed both that decision and the list given out for display.
 */
#include "screens/account/account_form.h"

#include "state/app_state.h"
#include "state/state_values.h"

#include <QVariantMap>

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

template <typename Test> bool any(const QString& text, Test test)
{
    return std::any_of(text.cbegin(), text.cend(), test);
}

} // namespace

// Letters and digits count only within ASCII, so an accented letter passes as a symbol, while a
// space does not. "Passw0rd" meets the first four rules and fails the last.
QList<AccountForm::Rule> AccountForm::passwordRules(const QString& password)
{
    return {
        {"passwordRuleLength", password.size() >= 8},
        {"passwordRuleLower", any(password, [](QChar c) { return c >= u'a' && c <= u'z'; })},
        {"passwordRuleUpper", any(password, [](QChar c) { return c >= u'A' && c <= u'Z'; })},
        {"passwordRuleDigit", any(password, isAsciiDigit)},
        {"passwordRuleSymbol",
            any(password, [](QChar c) { return !isAsciiLetter(c) && !isAsciiDigit(c) && !c.isSpace(); })},
    };
}

bool AccountForm::allRulesHold(const QString& password)
{
    const QList<Rule> rules = passwordRules(password);
    return std::all_of(rules.cbegin(), rules.cend(), [](const Rule& rule) { return rule.holds; });
}

AccountForm::AccountForm(QObject* parent)
    : StateBoundViewModel(parent)
{
    connect(this, &AccountForm::textsChanged, this, &AccountForm::syncSubmitEnabled);
    connect(this, &AccountForm::modeChanged, this, &AccountForm::syncSubmitEnabled);
    connect(this, &AccountForm::busyChanged, this, &AccountForm::syncSubmitEnabled);
}

void AccountForm::bindState(AppState* state)
{
    if (state)
        follow(state->session(), &ListenerSession::activityChanged, &AccountForm::busyChanged);
    // Emitted without a state too, as the busy value may differ from before; this also brings
    // submitEnabled up to date.
    emit busyChanged();
}

void AccountForm::setRegisterMode(bool on)
{
    if (StateValues::assign(m_registerMode, on))
        emit modeChanged();
}

void AccountForm::setText(QString& field, const QString& text)
{
    if (StateValues::assign(field, text))
        emit textsChanged();
}

void AccountForm::setEmail(const QString& text)
{
    setText(m_email, text);
}

void AccountForm::setPassword(const QString& text)
{
    setText(m_password, text);
}

void AccountForm::setConfirmation(const QString& text)
{
    setText(m_confirmation, text);
}

void AccountForm::setName(const QString& text)
{
    setText(m_name, text);
}

void AccountForm::setPasswordHidden(bool hidden)
{
    if (StateValues::assign(m_passwordHidden, hidden))
        emit hidingChanged();
}

void AccountForm::setConfirmationHidden(bool hidden)
{
    if (StateValues::assign(m_confirmationHidden, hidden))
        emit hidingChanged();
}

bool AccountForm::busy() const
{
    return state() && state()->session()->listenerBusy();
}

bool AccountForm::submitEnabled() const
{
    // An email of spaces alone counts as empty, but a password of spaces does not, since it is
    // used exactly as typed.
    if (busy() || m_email.trimmed().isEmpty() || m_password.isEmpty())
        return false;
    // Signing in skips the password rules and the confirmation; they bind only a new registration.
    return !m_registerMode || (allRulesHold(m_password) && passwordsMatch());
}

// Keeps the last result in m_submitEnabled, so that typing which does not alter the answer need
// not raise the signal.
void AccountForm::syncSubmitEnabled()
{
    if (StateValues::assign(m_submitEnabled, submitEnabled()))
        emit submitEnabledChanged();
}

// Does nothing while a request runs. Email, password and name carry over to the other mode; the
// confirmation is emptied and the session's last error cleared.
void AccountForm::switchForm()
{
    if (busy())
        return;
    setRegisterMode(!m_registerMode);
    setConfirmation(QString());
    if (state())
        state()->session()->clearListenerError();
}

void AccountForm::submit()
{
    // Works the condition out afresh instead of relying on the stored value, so a call that
    // bypasses a disabled button is stopped here.
    if (!state() || !submitEnabled())
        return;
    ListenerSession* session = state()->session();
    // Email and name go out trimmed, the password unchanged.
    if (m_registerMode)
        session->registerListener(trimmedEmail(), m_name.trimmed(), m_password);
    else
        session->signInListener(trimmedEmail(), m_password);
}

QVariantList AccountForm::passwordRuleList() const
{
    QVariantList list;
    for (const Rule& rule : passwordRules(m_password))
        list.append(
            QVariantMap{{QStringLiteral("key"), QString::fromLatin1(rule.key)}, {QStringLiteral("holds"), rule.holds}});
    return list;
}
