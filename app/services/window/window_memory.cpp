#include "services/window/window_memory.h"

#include "services/prefs/preference_store.h"
#include "services/window/window_placement_rules.h"
#include "util/log_categories.h"

#include <QGuiApplication>
#include <QScreen>

const QString WindowMemory::prefKey = QStringLiteral("windowPlacement");

namespace {

// A drag or a resize sends many changes: one write once it has settled.
constexpr int settleMs = 400;

WindowPlacement::Mode modeOf(Qt::WindowStates states)
{
    if (states & Qt::WindowFullScreen)
        return WindowPlacement::Mode::fullScreen;
    if (states & Qt::WindowMaximized)
        return WindowPlacement::Mode::maximized;
    return WindowPlacement::Mode::normal;
}

} // namespace

WindowMemory::WindowMemory(QWindow* window, PreferenceStore* prefs, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_prefs(prefs)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &WindowMemory::store);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowMemory::store);
}

WindowMemory::~WindowMemory() = default;

void WindowMemory::restore()
{
    if (!m_window || m_restored)
        return;
    m_restored = true;
    const std::optional<QString> text = m_prefs->getString(prefKey);
    const std::optional<WindowPlacement> saved = text ? WindowPlacement::fromJson(*text) : std::nullopt;
    if (text && !saved)
        qCWarning(lcDesktop) << "the stored window placement is unreadable; the window stays in its first place";
    m_normalFrame = m_window->geometry();
    if (saved) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        const WindowPlacement placement = WindowPlacementRules::choose(*saved, screens);
        m_normalFrame = placement.frame;
        m_window->setGeometry(placement.frame);
        if (placement.mode == WindowPlacement::Mode::maximized)
            m_window->setWindowStates(Qt::WindowMaximized);
        else if (placement.mode == WindowPlacement::Mode::fullScreen)
            m_window->setWindowStates(Qt::WindowFullScreen);
    }

    for (const auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(m_window, changed, this, &WindowMemory::rememberSoon);
    m_mode = modeOf(m_window->windowStates());
    connect(m_window, &QWindow::windowStateChanged, this, &WindowMemory::onStateChanged);
}

void WindowMemory::onStateChanged()
{
    const WindowPlacement::Mode mode = modeOf(m_window->windowStates());
    // Leaving normal mode, the window still has its normal frame, while the signals of its last move
    // may not have come yet.
    if (m_mode == WindowPlacement::Mode::normal && mode != WindowPlacement::Mode::normal)
        m_normalFrame = m_window->geometry();
    // Back from maximised or full screen, the window returns to the frame it had; without a window
    // manager that keeps it, nothing else would put it there.
    if (shownNormally() && m_mode != WindowPlacement::Mode::normal)
        m_window->setGeometry(m_normalFrame);
    m_mode = mode;
    m_settle.start();
}

void WindowMemory::rememberSoon()
{
    if (m_window && shownNormally())
        m_normalFrame = m_window->geometry();
    m_settle.start();
}

bool WindowMemory::shownNormally() const
{
    return modeOf(m_window->windowStates()) == WindowPlacement::Mode::normal
        && !(m_window->windowStates() & Qt::WindowMinimized);
}

std::optional<WindowPlacement> WindowMemory::current() const
{
    if (!m_window || !m_restored)
        return std::nullopt;
    // A frame just set is the window's at once; its move signals come when the display answers.
    return WindowPlacement{shownNormally() ? m_window->geometry() : m_normalFrame, modeOf(m_window->windowStates())};
}

void WindowMemory::store()
{
    m_settle.stop();
    const std::optional<WindowPlacement> placement = current();
    if (!placement)
        return;
    const QString text = placement->toJson();
    if (m_prefs->getString(prefKey) != text)
        m_prefs->setString(prefKey, text);
}
