/*
 * Registers operations for the desktop side of the program: start with the system, the tray and
 * its menu, title notifications, and the main window's place and mode. Handlers check their
 * arguments first and refuse bad ones before touching any state. Settings are changed through a
 * task that is awaited, so the answer follows the finished change. Placing the window also waits
 * until the window system has reported the new frame.
 */
#include "automation/automation_names.h"
#include "automation/automation_server.h"
#include "automation/operation_answers.h"
#include "automation/operations.h"

#include "state/app_state.h"

#include <QCoroQmlTask>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickWindow>

using namespace OperationAnswers;

namespace {

// Turns a menu entry's kind into the text that trayMenu answers. The switch has no default label,
// so a compiler that warns about unhandled enum values can point here when a kind is added. A
// value outside the listed kinds gives a null string.
QString trayEntryKind(TrayMenuEntry::Kind kind)
{
    switch (kind) {
    case TrayMenuEntry::Kind::ShowWindow:
        return QStringLiteral("showWindow");
    case TrayMenuEntry::Kind::PlayPause:
        return QStringLiteral("playPause");
    case TrayMenuEntry::Kind::Stop:
        return QStringLiteral("stop");
    case TrayMenuEntry::Kind::Heading:
        return QStringLiteral("heading");
    case TrayMenuEntry::Kind::Station:
        return QStringLiteral("station");
    case TrayMenuEntry::Kind::Songs:
        return QStringLiteral("songs");
    case TrayMenuEntry::Kind::Quit:
        return QStringLiteral("quit");
    }
    return {};
}

// A frame just set is the window's at once, and a late answer of the display to an earlier move can
// still take it back: a place counts once the display reports it, as after a drag.
QCoro::Task<void> displayReports(QPointer<QQuickWindow> window, QRect frame)
{
    // Shared with the lambdas below, which hold their own copies of the pointer; a change signal
    // sets the flag and the loop reads it.
    auto reported = std::make_shared<bool>(false);
    // Context object of the four connections. It lives as long as this coroutine, and its
    // destruction disconnects them, so no lambda runs after the wait has ended.
    QObject watch;
    for (const auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        QObject::connect(window, changed, &watch, [window, frame, reported] {
            // A frame change can arrive as up to four signals, one for each number that differs. A
            // half-changed frame does not match; the wait ends once all four numbers agree.
            if (window && window->geometry() == frame)
                *reported = true;
        });
    // Five seconds at most. With a pause of 20 ms for each round that is about 250 rounds; the
    // loop ends sooner when the frame is reported or the window is destroyed, which clears the
    // QPointer. The pause lets the event loop run, without which no report could come in.
    const QDeadlineTimer deadline(5000);
    while (window && !*reported && !deadline.hasExpired())
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
}

} // namespace

void registerDesktopOperations(AutomationServer& server)
{
    // The lambda captures nothing and takes the server and the arguments as parameters. Parameters
    // are kept in the coroutine's frame across each co_await, whereas captures would belong to the
    // lambda object.
    server.addOperation(AutomationOp::setStartWithWindows, [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isBool())
            co_return refused(QStringLiteral("the switch is not a boolean"));
        QCoro::QmlTask task = server->state()->desktop()->setStartWithWindows(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::setCloseToTray, [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isBool())
            co_return refused(QStringLiteral("the switch is not a boolean"));
        QCoro::QmlTask task = server->state()->tray()->setCloseToTray(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    server.addOperation(AutomationOp::setTitleNotifications, [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isBool())
            co_return refused(QStringLiteral("the switch is not a boolean"));
        QCoro::QmlTask task = server->state()->titleNotifications()->setEnabled(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    // The tray menu as the icon shows it: kind, label, enabled, station id, current.
    server.addOperation(AutomationOp::trayMenu, [](AutomationServer* server, QJsonArray) -> Answer {
        QJsonArray entries;
        for (const TrayMenuEntry& entry : server->state()->tray()->menu()) {
            entries.append(QJsonObject{{QStringLiteral("kind"), trayEntryKind(entry.kind)},
                {QStringLiteral("label"), entry.label}, {QStringLiteral("enabled"), entry.enabled},
                {QStringLiteral("stationId"), entry.stationId}, {QStringLiteral("current"), entry.current}});
        }
        co_return done(entries);
    });
    server.addOperation(AutomationOp::chooseTrayEntry, [](AutomationServer* server, QJsonArray args) -> Answer {
        // A copy of the menu, so the check of the index and the entry that is triggered refer to
        // the same list.
        const QList<TrayMenuEntry> menu = server->state()->tray()->menu();
        // Anything but a whole number becomes -1 and is refused below with the places past the
        // end. For a menu of 5 lines, 0 to 4 are accepted, provided the line is enabled.
        const qsizetype index = args.at(0).toInteger(-1);
        if (index < 0 || index >= menu.size() || !menu.at(index).enabled)
            co_return refused(QStringLiteral("no enabled tray menu line %1").arg(index));
        server->state()->tray()->trigger(menu.at(index));
        co_return done();
    });
    // As the window manager's close button.
    server.addOperation(AutomationOp::closeWindow, [](AutomationServer* server, QJsonArray) -> Answer {
        if (QQuickWindow* window = server->window())
            window->close();
        co_return done();
    });
    // As the listener drags and resizes the window: [x, y, width, height].
    server.addOperation(AutomationOp::placeWindow, [](AutomationServer* server, QJsonArray args) -> Answer {
        // Missing or non-numeric entries read as 0, so [10, 20] gives a width and height of 0 and
        // is refused. The position may be negative, as on a screen left of the primary one.
        const QRect frame(args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt());
        QQuickWindow* window = server->window();
        if (!window || frame.width() <= 0 || frame.height() <= 0)
            co_return refused(QStringLiteral("placeWindow takes x, y, width and height"));
        // A window already at this frame would send no change signal, and the wait would run to
        // its full five seconds.
        if (window->geometry() != frame) {
            window->setGeometry(frame);
            co_await displayReports(window, frame);
        }
        co_return done();
    });
    // "normal", "maximized" or "fullScreen", as the window manager's buttons.
    server.addOperation(AutomationOp::setWindowMode, [](AutomationServer* server, QJsonArray args) -> Answer {
        const QString mode = args.at(0).toString();
        QQuickWindow* window = server->window();
        if (!window)
            co_return refused(QStringLiteral("no window"));
        if (mode == QLatin1String("normal"))
            window->showNormal();
        else if (mode == QLatin1String("maximized"))
            window->showMaximized();
        else if (mode == QLatin1String("fullScreen"))
            window->showFullScreen();
        else
            co_return refused(QStringLiteral("no window mode %1").arg(mode));
        co_return done();
    });
}
