#pragma once

#include "services/links/link_receiver.h"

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
    // One program a user: a start while another runs hands that one its link and should end at once.
    struct Instance {
        bool handedOver = false;
        // The links of later starts; null when handed over, or when this user's socket cannot be had.
        std::unique_ptr<LinkReceiver> links;
    };
    // Call after the application object exists and before any window.
    static Instance claimInstance(const QStringList& args);
    // Loads the root view into `view` and starts its bootstrap. The result lives as long as the view.
    static std::unique_ptr<AppRoot> start(
        QQuickView& view, const QStringList& args, std::unique_ptr<LinkReceiver> links = {});
};
