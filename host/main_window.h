#pragma once

#include <QQuickView>

#include <memory>

class SplashOverlay;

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

private:
    void onFirstFrame();

    std::unique_ptr<SplashOverlay> m_splash;
};
