/*
 * Serves the passport page from the bound state's passport and runs the change of its sharing. Two
 * signals divide the work: passportChanged covers what is derived from the passport, changed
 * covers the busy flag and status line kept here. That pair is written through setStatus alone. A
 * sharing change holds the busy flag during its wait, and further requests are ignored meanwhile.
 */
#include "screens/passport/passport_page_view_model.h"

#include "l10n/l10n.h"
#include "models/service_origin.h"
#include "state/app_state.h"

#include <QClipboard>
#include <QGuiApplication>

PassportPageViewModel::PassportPageViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
}

void PassportPageViewModel::bindState(AppState* state)
{
    if (state)
        follow(state->passport(), &PassportState::passportChanged, &PassportPageViewModel::passportChanged);
    // Also sent when the state is taken away, so that canShare and showsPublicLink are read again
    // and turn false.
    emit passportChanged();
}

bool PassportPageViewModel::canShare() const
{
    if (!state())
        return false;
    const RadioPassport passport = state()->passport()->displayPassport();
    // shareEnabled plays no part: 3 stamps are enough to share as text without a public link.
    return passport.stamps() > 0 || !passport.shareUrl().value_or(QString()).isEmpty();
}

bool PassportPageViewModel::showsPublicLink() const
{
    if (!state())
        return false;
    const RadioPassport passport = state()->passport()->displayPassport();
    return passport.shareEnabled() && !passport.shareUrl().value_or(QString()).isEmpty();
}

void PassportPageViewModel::opened()
{
    if (state())
        state()->passport()->refreshPassport();
}

QString PassportPageViewModel::shareText() const
{
    if (!state())
        return QString();
    const RadioPassport passport = state()->passport()->displayPassport();
    if (!passport.shareText().isEmpty())
        return passport.shareText();
    // A made-up text takes the form "Rank: 12 francobolli · 3 paesi · 5 generi", with the address
    // on the next line.
    return passport.rankTitle() + QStringLiteral(": ") + QString::number(passport.stamps())
        + QStringLiteral(" francobolli · ") + QString::number(passport.countries()) + QStringLiteral(" paesi · ")
        + QString::number(passport.genres()) + QStringLiteral(" generi\n")
        + ServiceOrigin::webAddress(QStringLiteral("/passaporto"));
}

void PassportPageViewModel::share()
{
    if (!state())
        return;
    // The desktop has no share sheet: the text goes to the clipboard, and the page says so.
    QGuiApplication::clipboard()->setText(shareText());
    // Passes the busy flag on unchanged: copying is possible during a sharing change and must not
    // mark it as finished.
    setStatus(m_busy, L10n(state()->settings()->locale()).passportCopied());
}

void PassportPageViewModel::setSharing(bool enabled)
{
    if (state() && !m_busy)
        changeSharing(enabled);
}

QCoro::Task<void> PassportPageViewModel::changeSharing(bool enabled)
{
    QPointer<PassportPageViewModel> self(this);
    // Set before the wait, so setSharing already turns away a second request; the empty text
    // clears the previous outcome.
    setStatus(true, QString());
    const bool done = co_await state()->passport()->changeShare(enabled);
    // self comes first, since state() may only be called on a page that still exists.
    if (!self || !state())
        co_return;
    const L10n texts(state()->settings()->locale());
    setStatus(false, !done ? texts.passportShareError() : enabled ? texts.passportShareOn() : texts.passportShareOff());
}

void PassportPageViewModel::setStatus(bool busy, QString message)
{
    // Repeating the same status sends no signal, as when the passport is copied twice in a row.
    if (busy == m_busy && message == m_statusMessage)
        return;
    m_busy = busy;
    m_statusMessage = std::move(message);
    emit changed();
}
