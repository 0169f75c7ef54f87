#include "main_window.h"

#include "services/window/window_placement_rules.h"
#include "splash_rules.h"
#include "util/startup_trace.h"

#include <QIcon>

#ifdef Q_OS_WIN
#include "win/title_bar_theme.h"
#include "win/window_placement.h"
#else
#include "splash_overlay.h"
#endif

MainWindow::MainWindow()
{
    setTitle(QStringLiteral("VELLORA"));
    setIcon(QIcon(QStringLiteral(":/host/icon-256.png")));
    setColor(QColor::fromRgba(SplashRules::backgroundArgb));
#ifndef Q_OS_WIN
    setGeometry(WindowPlacementRules::firstStartFrame);
#endif
    // frameSwapped comes from the render thread; the splash is a GUI-thread window.
    connect(this, &QQuickWindow::frameSwapped, this, &MainWindow::onFirstFrame, Qt::QueuedConnection);
#ifndef Q_OS_WIN
    connect(
        this, &QQuickWindow::frameSwapped, this, [this] { m_frameSwapped = true; }, Qt::DirectConnection);
#endif
}

// Defined here because the header only forward-declares the non-Windows SplashOverlay, and
// unique_ptr needs the full type to delete it.
MainWindow::~MainWindow() = default;

#ifdef Q_OS_WIN

void MainWindow::showWithSplash()
{
    // The native handle must exist before it can be placed, themed and given a child window, all
    // ahead of show().
    create();
    const HWND window = reinterpret_cast<HWND>(winId());
    // The outer frame at (10, 10), 1280 x 720 logical pixels of the monitor it opens on.
    Win32::placeWindow(window, {10, 10}, {1280, 720});
    Win32::applyTitleBarTheme(window);
    m_splash.create(window);
    show();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QQuickView::resizeEvent(event);
    m_splash.bringToFront();
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    const auto* msg = static_cast<const MSG*>(message);
    if (eventType == "windows_generic_MSG" && Win32::isThemeChangeMessage(msg->message))
        Win32::applyTitleBarTheme(msg->hwnd);
    return QQuickView::nativeEvent(eventType, message, result);
}

void MainWindow::onFirstFrame()
{
    // Frames queued before this ran land here too.
    disconnect(this, &QQuickWindow::frameSwapped, this, &MainWindow::onFirstFrame);
    // A queued call that comes after the splash is gone stops here, so the trace gets one mark.
    if (!m_splash.window())
        return;
    StartupTrace::mark("first_frame");
    m_splash.destroyWindow();
}

#else

void MainWindow::showWithSplash()
{
    m_splash = std::make_unique<SplashOverlay>(this);
    show();
    m_splash->show();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QQuickView::resizeEvent(event);
    // Resizes can also come before the splash is made or after it has gone.
    if (m_splash)
        m_splash->bringToFront();
}

void MainWindow::exposeEvent(QExposeEvent* event)
{
    QQuickView::exposeEvent(event);
    // Qt Quick answers an exposure once its frame is on screen: the splash goes now, before it
    // paints over a window that is drawn already and before the queued notice arrives.
    if (m_frameSwapped)
        onFirstFrame();
}

void MainWindow::onFirstFrame()
{
    // Frames queued before this ran land here too.
    disconnect(this, &QQuickWindow::frameSwapped, this, &MainWindow::onFirstFrame);
    if (!m_splash)
        return;
    StartupTrace::mark("first_frame");
    m_splash.reset();
}

#endif
