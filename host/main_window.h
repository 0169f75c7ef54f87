#pragma once

#include <QQuickView>

#include <atomic>
#include <memory>

#ifdef Q_OS_WIN
#include "win/splash_overlay.h"
#else
class SplashOverlay;
#endif

// The main window: the Qt Quick view titled "VELLORA", covered by the native splash until its first frame.
class MainWindow : public QQuickView {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // Shows the window with the splash on top; the splash leaves at the first drawn frame.
    void showWithSplash();

protected:
    void resizeEvent(QResizeEvent* event) override;
#ifdef Q_OS_WIN
    // The title bar follows the system's light or dark mode while the program runs.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#else
    void exposeEvent(QExposeEvent* event) override;
#endif

private:
    void onFirstFrame();

#ifdef Q_OS_WIN
    Win32::SplashOverlay m_splash;
#else
    std::unique_ptr<SplashOverlay> m_splash;
    // Set on the render thread once a frame has been swapped.
    std::atomic<bool> m_frameSwapped = false;
#endif
};
