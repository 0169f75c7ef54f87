/*
 * Mirrors in one flag whether m_startup has the program registered to start at login. load and the
 * switch both run coroutines that end in setRegistered, which signals only a real change. After
 * each wait they check a QPointer, as the object may be gone by then.
 */
#include "state/desktop/desktop_state.h"

#include "services/desktop/login_startup.h"
#include "state/catalog/catalog_state.h"
#include "state/state_values.h"

#include <QPointer>

DesktopState::DesktopState(std::unique_ptr<LoginStartup> startup, CatalogState* catalog, QObject* parent)
    : QObject(parent)
    , m_startup(std::move(startup))
    , m_catalog(catalog)
{
}

// Defined here because unique_ptr needs the complete LoginStartup to delete it, and the header
// only declares that type.
DesktopState::~DesktopState() = default;

void DesktopState::load()
{
    if (m_startup->isSupported())
        readRegistration();
}

void DesktopState::setRegistered(bool registered)
{
    if (StateValues::assign(m_startWithWindows, registered))
        emit startWithWindowsChanged();
}

QCoro::Task<void> DesktopState::readRegistration()
{
    QPointer<DesktopState> self(this);
    const bool registered = co_await m_startup->isEnabled();
    if (self)
        setRegistered(registered);
}

QCoro::QmlTask DesktopState::setStartWithWindows(bool enabled)
{
    return applyStartWithWindows(enabled);
}

QCoro::Task<void> DesktopState::applyStartWithWindows(bool enabled)
{
    if (!m_startup->isSupported())
        co_return;
    QPointer<DesktopState> self(this);
    const Status done = co_await m_startup->setEnabled(enabled);
    if (!self)
        co_return;
    if (done) {
        setRegistered(enabled);
        m_catalog->setError(std::nullopt);
        co_return;
    }
    // After a failure the requested value cannot be assumed, so the registration is read again
    // before the error is shown.
    const bool registered = co_await m_startup->isEnabled();
    if (!self)
        co_return;
    setRegistered(registered);
    m_catalog->setError(done.error());
}
