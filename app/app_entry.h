#pragma once

#include <QStringList>

#include <memory>

class AppRoot;
class QQuickView;

// The application library's entry point: the host hands it the window it created and the program's
// arguments (without the program name); it runs the root view `VelloraApp` in that window.
class AppEntry {
public:
    // Call before the application object is created.
    static void prepareProcess();
    // Call before the first QML view is created.
    static void prepareToolkit();
    // Loads the root view into `view` and starts its bootstrap. The result lives as long as the view.
    static std::unique_ptr<AppRoot> start(QQuickView& view, const QStringList& args);
};
