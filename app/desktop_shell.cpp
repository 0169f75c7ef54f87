#include "desktop_shell.h"

#include "services/desktop/desktop_notifier.h"
#include "services/desktop/tray_icon.h"
#include "state/app_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QQuickWindow>

DesktopShell::DesktopShell(QQuickWindow* window, AppState* state, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_state(state)
    , m_notifier(std::make_unique<DesktopNotifier>())
{
    TrayState* tray = m_state->tray();
    // The tray's menu is made of widgets: only a widget application has one.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && TrayIcon::isAvailable()) {
        m_trayIcon = std::make_unique<TrayIcon>(m_window ? m_window->icon() : QIcon());
        connect(m_trayIcon.get(), &TrayIcon::chosen, tray, &TrayState::trigger);
        connect(m_trayIcon.get(), &TrayIcon::activated, this, &DesktopShell::showWindow);
        connect(tray, &TrayState::contentChanged, this, &DesktopShell::refreshTray);
        refreshTray();
    }
    // Also reports false, so it has to follow the attempt to create the icon.
    tray->setAvailable(m_trayIcon != nullptr);
    connect(tray, &TrayState::showWindowRequested, this, &DesktopShell::showWindow);
    // Queued, so the handler that emitted the request returns before the application quits.
    connect(tray, &TrayState::quitRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    if (m_window)
        m_window->installEventFilter(this);

    TitleNotifications* titles = m_state->titleNotifications();
    // The lambda copies the QPointer: once the window is destroyed, the answer is false.
    titles->setWindowInFront([window = m_window] { return window && window->isVisible() && window->isActive(); });
    connect(titles, &TitleNotifications::notice, this,
        [this](const QString& title, const QString& stationName, const QUrl& logo) {
            m_notifier->show(title, stationName, logo);
        });
}

// Defined here because unique_ptr needs the complete types that the header only forward-declares.
DesktopShell::~DesktopShell() = default;

void DesktopShell::refreshTray()
{
    m_trayIcon->show(m_state->tray()->toolTip(), m_state->tray()->menu());
}

void DesktopShell::showWindow()
{
    if (!m_window)
        return;
    // A minimised window comes back in the state it had, maximised or not.
    m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

bool DesktopShell::eventFilter(QObject* watched, QEvent* event)
{
    // Closed into the tray, the window only hides: the station plays on.
    if (watched == m_window && event->type() == QEvent::Close && m_state->tray()->keepsRunningOnClose()) {
        event->ignore();
        m_window->hide();
        return true;
    }
    // Hidden or minimised, the window shows no level: the meter need not be read.
    if (watched == m_window && event->type() == QEvent::Expose)
        m_state->sound()->setLevelShown(m_window->isExposed());
    return QObject::eventFilter(watched, event);
}
