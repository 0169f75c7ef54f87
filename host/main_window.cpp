#include "main_window.h"

#include "splash_overlay.h"
#include "splash_rules.h"
#include "util/startup_trace.h"

#include <QIcon>

MainWindow::MainWindow()
{
    setTitle(QStringLiteral("VELLORA"));
    setIcon(QIcon(QStringLiteral(":/host/icon-256.png")));
    setColor(QColor::fromRgba(SplashRules::backgroundArgb));
    setGeometry(10, 10, 1280, 720);
    // frameSwapped comes from the render thread; the splash is a GUI-thread window.
    connect(this, &QQuickWindow::frameSwapped, this, &MainWindow::onFirstFrame, Qt::QueuedConnection);
}

MainWindow::~MainWindow() = default;

void MainWindow::showWithSplash()
{
    m_splash = std::make_unique<SplashOverlay>(this);
    show();
    m_splash->show();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QQuickView::resizeEvent(event);
    if (m_splash)
        m_splash->bringToFront();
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
