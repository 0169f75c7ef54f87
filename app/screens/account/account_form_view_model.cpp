/*
 * Holds what is typed into a form that either signs a listener in or registers one, and works out
 * from it whether the form can be sent. The setters store through StateValues::assign and signal
 * only when it returns true. Text, mode and busy signals all lead to syncSubmitEnabled, which
 * keeps the last answer so that submitEnabledChanged is tied to a change of it. submit asks
 * submitEnabled again before it hands the texts to the session, whose activity comes back as
 * busyChanged.
 */
#include "screens/account/account_form_view_model.h"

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

QList<AccountFormViewModel::Rule> AccountFormViewModel::passwordRules(const QString& password)
{
    // size() counts UTF-16 units, so most emoji add two. "Abcdef1é" passes all five rules: it has
    // eight units, and é, being no ASCII letter, digit or space, is its symbol. With a space
    // instead of é the symbol rule fails.
    return {
        {"passwordRuleLength", password.size() >= 8},
        {"passwordRuleLower", any(password, [](QChar c) { return c >= u'a' && c <= u'z'; })},
        {"passwordRuleUpper", any(password, [](QChar c) { return c >= u'A' && c <= u'Z'; })},
        {"passwordRuleDigit", any(password, isAsciiDigit)},
        {"passwordRuleSymbol",
            any(password, [](QChar c) { return !isAsciiLetter(c) && !isAsciiDigit(c) && !c.isSpace(); })},
    };
}

bool AccountFormViewModel::allRulesHold(const QString& password)
{
    const QList<Rule> rules = passwordRules(password);
    return std::all_of(rules.cbegin(), rules.cend(), [](const Rule& rule) { return rule.holds; });
}

AccountFormViewModel::AccountFormViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
    // These three signals cover every input of submitEnabled; hidingChanged is left out because
    // hiding a password does not affect sending. A new input needs its own connection here.
    connect(this, &AccountFormViewModel::textsChanged, this, &AccountFormViewModel::syncSubmitEnabled);
    connect(this, &AccountFormViewModel::modeChanged, this, &AccountFormViewModel::syncSubmitEnabled);
    connect(this, &AccountFormViewModel::busyChanged, this, &AccountFormViewModel::syncSubmitEnabled);
}

void AccountFormViewModel::bindState(AppState* state)
{
    if (state)
        follow(state->session(), &ListenerSession::activityChanged, &AccountFormViewModel::busyChanged);
    // Sent without a state too: busy() then reads false, and the stored submit flag is worked out
    // again for the new binding.
    emit busyChanged();
}

void AccountFormViewModel::setRegisterMode(bool on)
{
    if (StateValues::assign(m_registerMode, on))
        emit modeChanged();
}

void AccountFormViewModel::setText(QString& field, const QString& text)
{
    if (StateValues::assign(field, text))
        emit textsChanged();
}

void AccountFormViewModel::setEmail(const QString& text)
{
    setText(m_email, text);
}

void AccountFormViewModel::setPassword(const QString& text)
{
    setText(m_password, text);
}

void AccountFormViewModel::setConfirmation(const QString& text)
{
    setText(m_confirmation, text);
}

void AccountFormViewModel::setName(const QString& text)
{
    setText(m_name, text);
}

void AccountFormViewModel::setPasswordHidden(bool hidden)
{
    if (StateValues::assign(m_passwordHidden, hidden))
        emit hidingChanged();
}

void AccountFormViewModel::setConfirmationHidden(bool hidden)
{
    if (StateValues::assign(m_confirmationHidden, hidden))
        emit hidingChanged();
}

bool AccountFormViewModel::busy() const
{
    return state() && state()->session()->listenerBusy();
}

bool AccountFormViewModel::submitEnabled() const
{
    // The e-mail is trimmed before the test but the password is not, so a password of spaces
    // counts as typed.
    if (busy() || m_email.trimmed().isEmpty() || m_password.isEmpty())
        return false;
    // Signing in needs no more than a non-empty password; the rules and the confirmation count
    // only when registering.
    return !m_registerMode || (allRulesHold(m_password) && passwordsMatch());
}

void AccountFormViewModel::syncSubmitEnabled()
{
    if (StateValues::assign(m_submitEnabled, submitEnabled()))
        emit submitEnabledChanged();
}

void AccountFormViewModel::switchForm()
{
    if (busy())
        return;
    // E-mail, password and name stay for the other form; only the confirmation is dropped.
    setRegisterMode(!m_registerMode);
    setConfirmation(QString());
    if (state())
        state()->session()->clearListenerError();
}

void AccountFormViewModel::submit()
{
    if (!state() || !submitEnabled())
        return;
    ListenerSession* session = state()->session();
    // The name may be empty here, since submitEnabled does not look at it. The password goes out
    // untrimmed, exactly as the rules judged it.
    if (m_registerMode)
        session->registerListener(trimmedEmail(), m_name.trimmed(), m_password);
    else
        session->signInListener(trimmedEmail(), m_password);
}

QVariantList AccountFormViewModel::passwordRuleList() const
{
    QVariantList list;
    for (const Rule& rule : passwordRules(m_password))
        list.append(
            QVariantMap{{QStringLiteral("key"), QString::fromLatin1(rule.key)}, {QStringLiteral("holds"), rule.holds}});
    return list;
}
