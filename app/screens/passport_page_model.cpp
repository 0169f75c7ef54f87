/*
 * Answers the page from the passport state and itself keeps only the busy flag and the status
 * message. Two signals divide the properties: passportChanged() is passed on from the state for
 * the derived ones, while changed() comes from setStatus() for the page's own pair. A sharing
 * change runs as a coroutine that raises the busy flag before its wait.
 */
#include "screens/passport_page_model.h"

#include "l10n/l10n.h"
#include "models/service_origin.h"
#include "state/app_state.h"

#include <QClipboard>
#include <QGuiApplication>

PassportPageModel::PassportPageModel(QObject* parent)
    : QObject(parent)
{
}

void PassportPageModel::setState(AppState* state)
{
    if (m_state == state)
        return;
    // Without this, the former state's passport would go on triggering the page's signal.
    if (m_state)
        disconnect(m_state->passport(), nullptr, this, nullptr);
    m_state = state;
    if (m_state)
        connect(m_state->passport(), &PassportState::passportChanged, this, &PassportPageModel::passportChanged);
    emit stateChanged();
    emit passportChanged();
}

bool PassportPageModel::canShare() const
{
    if (!m_state)
        return false;
    const RadioPassport passport = m_state->passport()->displayPassport();
    return passport.stamps() > 0 || !passport.shareUrl().value_or(QString()).isEmpty();
}

bool PassportPageModel::showsPublicLink() const
{
    if (!m_state)
        return false;
    const RadioPassport passport = m_state->passport()->displayPassport();
    // Stricter than canShare(): a link alone is not enough while sharing is off, and stamps don't
    // count.
    return passport.shareEnabled() && !passport.shareUrl().value_or(QString()).isEmpty();
}

void PassportPageModel::opened()
{
    if (m_state)
        m_state->passport()->refreshPassport();
}

QString PassportPageModel::shareText() const
{
    if (!m_state)
        return QString();
    const RadioPassport passport = m_state->passport()->displayPassport();
    if (!passport.shareText().isEmpty())
        return passport.shareText();
    // With 12 stamps, 3 countries and 5 genres this reads as the rank, then ": 12 francobolli · 3
    // paesi · 5 generi", with the address on a line of its own.
    return passport.rankTitle() + QStringLiteral(": ") + QString::number(passport.stamps())
        + QStringLiteral(" francobolli · ") + QString::number(passport.countries()) + QStringLiteral(" paesi · ")
        + QString::number(passport.genres()) + QStringLiteral(" generi\n")
        + ServiceOrigin::webAddress(QStringLiteral("/passaporto"));
}

void PassportPageModel::share()
{
    if (!m_state)
        return;
    // The desktop has no share sheet: the text goes to the clipboard, and the page says so.
    QGuiApplication::clipboard()->setText(shareText());
    // The busy flag is passed through unchanged, so copying during a sharing change doesn't let a
    // second change start.
    setStatus(m_busy, L10n(m_state->settings()->locale()).passportCopied());
}

void PassportPageModel::setSharing(bool enabled)
{
    // changeSharing() sets the flag before it waits, so a call made meanwhile is dropped, not
    // queued.
    if (m_state && !m_busy)
        changeSharing(enabled);
}

QCoro::Task<void> PassportPageModel::changeSharing(bool enabled)
{
    QPointer<PassportPageModel> self(this);
    setStatus(true, QString());
    const bool done = co_await m_state->passport()->changeShare(enabled);
    if (!self || !m_state)
        co_return;
    const L10n texts(m_state->settings()->locale());
    setStatus(false, !done ? texts.passportShareError() : enabled ? texts.passportShareOn() : texts.passportShareOff());
}

void PassportPageModel::setStatus(bool busy, QString message)
{
    // An unchanged pair emits nothing, which spares QML a needless reread.
    if (busy == m_busy && message == m_statusMessage)
        return;
    m_busy = busy;
    m_statusMessage = std::move(message);
    emit changed();
}
