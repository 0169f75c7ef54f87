#include "app_entry.h"
#include "app_root.h"
#include "main_window.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include "win/command_line.h"
#include "win/console.h"
#endif

namespace {

// The program's arguments after its name.
QStringList programArguments()
{
#ifdef Q_OS_WIN
    // Windows' own splitting and conversion: an argument that is not valid UTF-16 arrives empty.
    QStringList args;
    for (const std::string& argument : Win32::processArguments())
        args.append(QString::fromStdString(argument));
    return args;
#else
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return args;
#endif
}

} // namespace

int main(int argc, char** argv)
{
#ifdef Q_OS_WIN
    // A GUI program has no console: write to the one it was started from, if any.
    Win32::attachConsole();
#endif
    AppEntry::prepareProcess();
    // A widget application: the tray icon's menu is made of widgets.
    QApplication app(argc, argv);
    AppEntry::prepareToolkit();

    const QStringList args = programArguments();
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
