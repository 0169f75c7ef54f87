#include "app_entry.h"
#include "app_root.h"
#include "main_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    AppEntry::prepareProcess();
    // A widget application: the tray icon's menu is made of widgets.
    QApplication app(argc, argv);
    AppEntry::prepareToolkit();

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    AppEntry::Instance instance = AppEntry::claimInstance(args);
    if (instance.handedOver)
        return 0;

    auto window = std::make_unique<MainWindow>();
    window->showWithSplash();
    std::unique_ptr<AppRoot> root = AppEntry::start(*window, args, std::move(instance.links));
    const int code = app.exec();
    // The window and its QML engine go before the objects that the views show.
    window.reset();
    root.reset();
    return code;
}
