#include "automation_server.h"

#include "services/links/deep_links.h"

#include "app_root.h"
#include "l10n/l10n.h"
#include "screens/shell_state.h"
#include "state/app_state.h"
#include "state/schedule_rules.h"
#include "util/qml_task_awaiter.h"
#include "widgets/chat_message_field_model.h"
#include "widgets/live_chat_feed.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <QCoroLocalSocket>

Q_LOGGING_CATEGORY(lcAutomation, "vellora.automation")

namespace {

QJsonObject failure(const QString& message)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}};
}

QJsonObject success(const QJsonValue& result = QJsonValue())
{
    QJsonObject answer{{QStringLiteral("ok"), true}};
    if (!result.isUndefined() && !result.isNull())
        answer.insert(QStringLiteral("result"), result);
    return answer;
}

QQuickItem* findVisibleItem(QQuickItem* item, const QString& objectName)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findVisibleItem(child, objectName))
            return found;
    }
    return nullptr;
}

void dropOverlong(QLocalSocket* socket)
{
    qCWarning(lcAutomation) << "a command line passed" << AutomationServer::maxLineBytes
                            << "bytes; closing its connection";
    socket->abort();
}

} // namespace

AutomationServer::AutomationServer(QQuickWindow* window, QQmlEngine* engine, AppRoot* root)
    : QObject(root)
    , m_window(window)
    , m_engine(engine)
    , m_root(root)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &AutomationServer::onConnection);
    // Emitted on the render thread; the count tells whether the window draws at all.
    connect(
        window, &QQuickWindow::frameSwapped, this, [this] { ++m_framesSwapped; }, Qt::QueuedConnection);
    registerStateOperations();
}

void AutomationServer::startIfRequested(QQuickWindow& window, QQmlEngine& engine, AppRoot& root)
{
    const QString path = qEnvironmentVariable("VELLORA_AUTOMATION_SOCKET");
    if (path.isEmpty())
        return;
    auto* server = new AutomationServer(&window, &engine, &root);
    if (!server->listen(path))
        delete server;
}

bool AutomationServer::listen(const QString& path)
{
    QLocalServer::removeServer(path);
    // Whoever can connect drives the program, the account included: its user alone.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        qCWarning(lcAutomation).noquote() << "cannot listen on" << path << ":" << m_server->errorString();
        return false;
    }
    qCInfo(lcAutomation).noquote() << "automation listening on" << path;
    return true;
}

void AutomationServer::addOperation(const QString& name, Operation operation)
{
    m_operations.insert(name, std::move(operation));
}

void AutomationServer::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        serve(socket);
    }
}

QCoro::Task<void> AutomationServer::serve(QLocalSocket* socket)
{
    QPointer<QLocalSocket> guard(socket);
    QPointer<AutomationServer> self(this);
    auto reader = qCoro(socket);
    // The start of a line whose newline has not come yet. The socket's own buffer is emptied at each
    // read: a wait for more data ends at once while that buffer holds any.
    QByteArray pending;
    while (guard && self && guard->state() == QLocalSocket::ConnectedState) {
        const qsizetype end = pending.indexOf('\n');
        if (end > maxLineBytes || (end < 0 && pending.size() > maxLineBytes)) {
            dropOverlong(guard);
            co_return;
        }
        if (end < 0) {
            co_await reader.waitForReadyRead(-1);
            if (guard)
                pending += guard->readAll();
            continue;
        }
        const QByteArray line = pending.left(end).trimmed();
        pending.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        QJsonObject answer = failure(QStringLiteral("not a JSON object"));
        if (doc.isObject()) {
            QJsonObject command = doc.object();
            answer = co_await handle(std::move(command));
        }
        if (!guard || !self)
            co_return;
        guard->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        guard->flush();
    }
}

QCoro::Task<QJsonObject> AutomationServer::handle(QJsonObject command)
{
    const QString cmd = command.value(QStringLiteral("cmd")).toString();
    if (cmd == QLatin1String("state"))
        co_return success(stateSnapshot());
    if (cmd == QLatin1String("call")) {
        const QString op = command.value(QStringLiteral("op")).toString();
        const auto it = m_operations.constFind(op);
        if (it == m_operations.cend())
            co_return failure(QStringLiteral("unknown operation ") + op);
        if (!state())
            co_return failure(QStringLiteral("the state does not exist yet"));
        QJsonArray args = command.value(QStringLiteral("args")).toArray();
        const Result<QJsonValue> result = co_await it.value()(this, std::move(args));
        co_return result ? success(result.value()) : failure(result.error());
    }
    if (cmd == QLatin1String("click"))
        co_return click(command.value(QStringLiteral("objectName")).toString());
    if (cmd == QLatin1String("geometry"))
        co_return geometry(command.value(QStringLiteral("objectName")).toString());
    if (cmd == QLatin1String("resize")) {
        if (!m_window)
            co_return failure(QStringLiteral("no window"));
        m_window->resize(command.value(QStringLiteral("width")).toInt(m_window->width()),
            command.value(QStringLiteral("height")).toInt(m_window->height()));
        co_return success();
    }
    if (cmd == QLatin1String("screenshot"))
        co_return screenshot(command.value(QStringLiteral("path")).toString());
    if (cmd == QLatin1String("quit")) {
        // Answer first; the window closes once the answer is on its way.
        QTimer::singleShot(0, m_window, [window = m_window] {
            if (window)
                window->close();
        });
        co_return success();
    }
    co_return failure(QStringLiteral("unknown command ") + cmd);
}

QJsonObject AutomationServer::stateSnapshot() const
{
    QJsonObject snapshot;
    if (m_root && m_root->state())
        snapshot = m_root->state()->snapshot();
    snapshot.insert(QStringLiteral("ready"), m_root && m_root->ready());
    snapshot.insert(QStringLiteral("shellShown"), m_root && m_root->ready() && !m_root->showSplash());
    snapshot.insert(QStringLiteral("splashLabel"), m_root ? m_root->splashLabel() : QString());
    const ShellState* shown = shell();
    snapshot.insert(QStringLiteral("tabIndex"), shown ? QJsonValue(shown->tabIndex()) : QJsonValue());
    snapshot.insert(QStringLiteral("windowExposed"), m_window && m_window->isExposed());
    snapshot.insert(QStringLiteral("windowVisible"), m_window && m_window->isVisible());
    snapshot.insert(QStringLiteral("framesSwapped"), double(m_framesSwapped));
    snapshot.insert(QStringLiteral("chatMessages"), chatMessages());
    return snapshot;
}

AppState* AutomationServer::state() const
{
    return m_root ? m_root->state() : nullptr;
}

QJsonArray AutomationServer::chatMessages() const
{
    QJsonArray shown;
    const LiveChatFeed* feed = m_window ? m_window->findChild<LiveChatFeed*>() : nullptr;
    if (!feed || !feed->state() || !feed->state()->chat()->liveChatVisible())
        return shown;
    for (const LiveChatMessage& message : feed->visibleMessages())
        shown.append(QJsonObject{{QStringLiteral("id"), message.id()}, {QStringLiteral("text"), message.text()}});
    return shown;
}

ShellState* AutomationServer::shell() const
{
    return m_window ? m_window->findChild<ShellState*>() : nullptr;
}

QCoro::Task<QVariant> AutomationServer::await(QCoro::QmlTask task)
{
    QVariant result = co_await awaitQmlTask(m_engine, std::move(task));
    co_return result;
}

QJsonObject AutomationServer::click(const QString& objectName)
{
    if (!m_window)
        return failure(QStringLiteral("no window"));
    QQuickItem* item = findVisibleItem(m_window->contentItem(), objectName);
    if (!item)
        return failure(QStringLiteral("no visible item named ") + objectName);
    const QPointF scenePos = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF globalPos = m_window->mapToGlobal(scenePos);
    QMouseEvent press(
        QEvent::MouseButtonPress, scenePos, scenePos, globalPos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(m_window, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, scenePos, scenePos, globalPos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QGuiApplication::sendEvent(m_window, &release);
    return success();
}

QJsonObject AutomationServer::geometry(const QString& objectName)
{
    if (!m_window)
        return failure(QStringLiteral("no window"));
    QQuickItem* item = findVisibleItem(m_window->contentItem(), objectName);
    if (!item)
        return failure(QStringLiteral("no visible item named ") + objectName);
    const qreal scale = m_window->effectiveDevicePixelRatio();
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return success(QJsonObject{{QStringLiteral("x"), rect.x() * scale}, {QStringLiteral("y"), rect.y() * scale},
        {QStringLiteral("width"), rect.width() * scale}, {QStringLiteral("height"), rect.height() * scale}});
}

QJsonObject AutomationServer::screenshot(const QString& path)
{
    if (!m_window)
        return failure(QStringLiteral("no window"));
    if (!m_window->grabWindow().save(path, "PNG"))
        return failure(QStringLiteral("cannot write ") + path);
    return success();
}

namespace {

using Answer = QCoro::Task<Result<QJsonValue>>;

Result<QJsonValue> done(QJsonValue value = QJsonValue())
{
    return Result<QJsonValue>(std::move(value));
}

Result<QJsonValue> refused(const QString& reason)
{
    return Result<QJsonValue>::failure(reason);
}

QString noStation(qint64 id)
{
    return QStringLiteral("no station ") + QString::number(id);
}

} // namespace

void AutomationServer::registerStateOperations()
{
    addOperation(QStringLiteral("setLocale"), [](AutomationServer* server, QJsonArray args) -> Answer {
        const QString code = args.at(0).toString();
        if (!L10n::languages().contains(code))
            co_return refused(QStringLiteral("no language ") + code);
        QCoro::QmlTask task = server->state()->settings()->setLocale(code);
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("setTextScale"), [](AutomationServer* server, QJsonArray args) -> Answer {
        const int percent = args.at(0).toInt(0);
        QCoro::QmlTask task = server->state()->settings()->setTextScale(percent);
        const QVariant taken = co_await server->await(std::move(task));
        if (!taken.toBool())
            co_return refused(QStringLiteral("no text size ") + QString::number(percent));
        co_return done();
    });
    addOperation(QStringLiteral("search"), [](AutomationServer* server, QJsonArray args) -> Answer {
        server->state()->catalog()->search(args.at(0).toString());
        co_return done();
    });
    addOperation(QStringLiteral("openGenre"), [](AutomationServer* server, QJsonArray args) -> Answer {
        server->state()->catalog()->openGenre(args.at(0).toString());
        co_return done();
    });
    addOperation(QStringLiteral("openCountry"), [](AutomationServer* server, QJsonArray args) -> Answer {
        server->state()->catalog()->openCountry(args.at(0).toString());
        co_return done();
    });
    addOperation(QStringLiteral("clearCatalogBrowse"), [](AutomationServer* server, QJsonArray) -> Answer {
        server->state()->catalog()->clearCatalogBrowse();
        co_return done();
    });
    addOperation(QStringLiteral("refresh"), [](AutomationServer* server, QJsonArray args) -> Answer {
        const bool force = args.at(0).toBool(false);
        co_await server->state()->catalog()->refresh(force, true);
        co_return done();
    });
    addOperation(QStringLiteral("selectTab"), [](AutomationServer* server, QJsonArray args) -> Answer {
        ShellState* shell = server->shell();
        if (!shell)
            co_return refused(QStringLiteral("the shell is not shown"));
        const int index = args.at(0).toInt(-1);
        if (!shell->selectTab(index))
            co_return refused(QStringLiteral("no tab ") + QString::number(index));
        co_return done(true);
    });
    addOperation(QStringLiteral("setVolume"), [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isDouble())
            co_return refused(QStringLiteral("the volume is not a number"));
        QCoro::QmlTask task = server->state()->playback()->setVolume(args.at(0).toDouble());
        co_await server->await(std::move(task));
        co_return done();
    });
    // Minutes until playback stops; 0 cancels.
    addOperation(QStringLiteral("setSleepTimer"), [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isDouble() || args.at(0).toInteger(-1) < 0)
            co_return refused(QStringLiteral("the minutes are not a whole number of 0 or more"));
        if (!server->state()->sleepTimer()->start(int(args.at(0).toInteger())))
            co_return refused(QStringLiteral("nothing plays"));
        co_return done();
    });
    addOperation(QStringLiteral("play"), [](AutomationServer* server, QJsonArray args) -> Answer {
        const qint64 id = args.at(0).toInteger();
        // An own station is not in the catalog: it is handed over as the record itself.
        const std::optional<Station> own = server->state()->ownStations()->findStation(id);
        if (!own && !server->state()->catalog()->findStation(id))
            co_return refused(noStation(id));
        QCoro::QmlTask task = server->state()->playback()->play(own ? QVariant::fromValue(*own) : QVariant(id));
        co_await server->await(std::move(task));
        co_return done();
    });
    // Carries out a link as a later start of the program would hand it over; answers the kind of command
    // it asked for, or nothing.
    addOperation(QStringLiteral("openLink"), [](AutomationServer* server, QJsonArray args) -> Answer {
        QUrl link(args.at(0).toString());
        const std::optional<DeepLinkCommand> command = DeepLinks::parseCommand(link);
        co_await server->state()->playback()->openFromDeepLink(std::move(link));
        co_return done(command ? QJsonValue(DeepLinks::kindName(command->kind)) : QJsonValue());
    });
    addOperation(QStringLiteral("toggleWatch"), [](AutomationServer* server, QJsonArray args) -> Answer {
        const qint64 id = args.at(0).toInteger();
        const std::optional<Station> station = server->state()->catalog()->findStation(id);
        if (!station)
            co_return refused(noStation(id));
        if (!station->hasVideo())
            co_return refused(QStringLiteral("station ") + QString::number(id) + QStringLiteral(" has no video"));
        QCoro::QmlTask task = server->state()->playback()->toggleWatch(id);
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("stopPlayback"), [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->playback()->stopPlayback();
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("togglePlay"), [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->playback()->togglePlay();
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("startRecording"), [](AutomationServer* server, QJsonArray) -> Answer {
        const std::optional<QString> failure = co_await server->state()->recording()->startRecording();
        if (failure)
            co_return refused(*failure);
        co_return done();
    });
    addOperation(QStringLiteral("stopRecording"), [](AutomationServer* server, QJsonArray) -> Answer {
        co_await server->state()->recording()->stopRecording();
        co_return done();
    });
    addOperation(QStringLiteral("setRecordingSplitByTitle"), [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isBool())
            co_return refused(QStringLiteral("the switch is not a boolean"));
        QCoro::QmlTask task = server->state()->recording()->setRecordingSplitByTitle(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("checkForUpdates"), [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->updates()->checkForUpdates();
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("applyPendingUpdate"), [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->updates()->applyPendingUpdate();
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("setStartWithWindows"), [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isBool())
            co_return refused(QStringLiteral("the switch is not a boolean"));
        QCoro::QmlTask task = server->state()->desktop()->setStartWithWindows(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    registerScheduleOperations();
    registerListenerOperations();
    registerDesktopOperations();
    registerOwnStationOperations();
}

namespace {

// A timer by its place in the list, as the timer page shows it.
std::optional<ScheduleItem> timerAt(AutomationServer* server, const QJsonValue& index)
{
    const QList<ScheduleItem>& items = server->state()->schedule()->schedule();
    const qint64 i = index.toInteger(-1);
    return i >= 0 && i < items.size() ? std::optional<ScheduleItem>(items.at(i)) : std::nullopt;
}

QString noTimer(const QJsonValue& index)
{
    return QStringLiteral("no timer ") + QString::number(index.toInteger(-1));
}

} // namespace

void AutomationServer::registerScheduleOperations()
{
    addOperation(QStringLiteral("addSchedule"), [](AutomationServer* server, QJsonArray args) -> Answer {
        const qint64 id = args.at(0).toInteger();
        const QString time = args.at(1).toString();
        const std::optional<Station> station = server->state()->catalog()->findStation(id);
        if (!station)
            co_return refused(noStation(id));
        if (!ScheduleRules::isTimeOfDay(time))
            co_return refused(QStringLiteral("not a time of day: ") + time);
        QCoro::QmlTask task = server->state()->schedule()->addSchedule(*station, time);
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("removeSchedule"), [](AutomationServer* server, QJsonArray args) -> Answer {
        const std::optional<ScheduleItem> item = timerAt(server, args.at(0));
        if (!item)
            co_return refused(noTimer(args.at(0)));
        QCoro::QmlTask task = server->state()->schedule()->removeSchedule(item->id());
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("setScheduleItemEnabled"), [](AutomationServer* server, QJsonArray args) -> Answer {
        const std::optional<ScheduleItem> item = timerAt(server, args.at(0));
        if (!item)
            co_return refused(noTimer(args.at(0)));
        QCoro::QmlTask task = server->state()->schedule()->setScheduleItemEnabled(item->id(), args.at(1).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("setScheduleEnabled"), [](AutomationServer* server, QJsonArray args) -> Answer {
        QCoro::QmlTask task = server->state()->schedule()->setScheduleEnabled(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    // Enabled, and the station id unless it stays as it is (null or missing).
    addOperation(QStringLiteral("setAutoPlay"), [](AutomationServer* server, QJsonArray args) -> Answer {
        ScheduleState* schedule = server->state()->schedule();
        if (!args.at(1).isNull() && !args.at(1).isUndefined()) {
            const qint64 id = args.at(1).toInteger();
            const std::optional<Station> station = server->state()->catalog()->findStation(id);
            if (!station)
                co_return refused(noStation(id));
            QCoro::QmlTask choose = schedule->setAutoPlayStation(*station);
            co_await server->await(std::move(choose));
        }
        QCoro::QmlTask task = schedule->setAutoPlayEnabled(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("openPage"), [](AutomationServer* server, QJsonArray args) -> Answer {
        ShellState* shell = server->shell();
        if (!shell)
            co_return refused(QStringLiteral("the shell is not shown"));
        const QString page = args.at(0).toString();
        if (!shell->openPage(page))
            co_return refused(QStringLiteral("no page ") + page);
        co_return done();
    });
}

namespace {

// What an account operation reported: its error text, or null.
QJsonValue listenerOutcome(AutomationServer* server)
{
    const std::optional<QString> error = server->state()->session()->listenerError();
    return error ? QJsonValue(*error) : QJsonValue();
}

} // namespace

namespace {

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
    case TrayMenuEntry::Kind::Quit:
        return QStringLiteral("quit");
    }
    return {};
}

} // namespace

void AutomationServer::registerDesktopOperations()
{
    addOperation(QStringLiteral("setCloseToTray"), [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isBool())
            co_return refused(QStringLiteral("the switch is not a boolean"));
        QCoro::QmlTask task = server->state()->tray()->setCloseToTray(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("setTitleNotifications"), [](AutomationServer* server, QJsonArray args) -> Answer {
        if (!args.at(0).isBool())
            co_return refused(QStringLiteral("the switch is not a boolean"));
        QCoro::QmlTask task = server->state()->titleNotifications()->setEnabled(args.at(0).toBool());
        co_await server->await(std::move(task));
        co_return done();
    });
    // The tray menu as the icon shows it: kind, label, enabled, station id, current.
    addOperation(QStringLiteral("trayMenu"), [](AutomationServer* server, QJsonArray) -> Answer {
        QJsonArray entries;
        for (const TrayMenuEntry& entry : server->state()->tray()->menu()) {
            entries.append(QJsonObject{{QStringLiteral("kind"), trayEntryKind(entry.kind)},
                {QStringLiteral("label"), entry.label}, {QStringLiteral("enabled"), entry.enabled},
                {QStringLiteral("stationId"), entry.stationId}, {QStringLiteral("current"), entry.current}});
        }
        co_return done(entries);
    });
    addOperation(QStringLiteral("chooseTrayEntry"), [](AutomationServer* server, QJsonArray args) -> Answer {
        const QList<TrayMenuEntry> menu = server->state()->tray()->menu();
        const qsizetype index = args.at(0).toInteger(-1);
        if (index < 0 || index >= menu.size() || !menu.at(index).enabled)
            co_return refused(QStringLiteral("no enabled tray menu line %1").arg(index));
        server->state()->tray()->trigger(menu.at(index));
        co_return done();
    });
    // As the window manager's close button.
    addOperation(QStringLiteral("closeWindow"), [](AutomationServer* server, QJsonArray) -> Answer {
        if (QQuickWindow* window = server->window())
            window->close();
        co_return done();
    });
}

void AutomationServer::registerListenerOperations()
{
    addOperation(QStringLiteral("signIn"), [](AutomationServer* server, QJsonArray args) -> Answer {
        QCoro::QmlTask task = server->state()->session()->signInListener(args.at(0).toString(), args.at(1).toString());
        co_await server->await(std::move(task));
        co_return done(listenerOutcome(server));
    });
    addOperation(QStringLiteral("register"), [](AutomationServer* server, QJsonArray args) -> Answer {
        QCoro::QmlTask task = server->state()->session()->registerListener(
            args.at(1).toString(), args.at(0).toString(), args.at(2).toString());
        co_await server->await(std::move(task));
        co_return done(listenerOutcome(server));
    });
    addOperation(QStringLiteral("signOut"), [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->session()->signOutListener(true);
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("requestPasswordReset"), [](AutomationServer* server, QJsonArray args) -> Answer {
        QCoro::QmlTask task = server->state()->session()->requestPasswordReset(args.at(0).toString());
        const QVariant notice = co_await server->await(std::move(task));
        co_return done(QJsonValue::fromVariant(notice));
    });
    addOperation(QStringLiteral("refreshPassport"), [](AutomationServer* server, QJsonArray) -> Answer {
        QCoro::QmlTask task = server->state()->passport()->refreshPassport();
        co_await server->await(std::move(task));
        co_return done();
    });
    addOperation(QStringLiteral("toggleFavorite"), [](AutomationServer* server, QJsonArray args) -> Answer {
        const qint64 id = args.at(0).toInteger();
        const std::optional<Station> station = server->state()->catalog()->findStation(id);
        if (!station)
            co_return refused(noStation(id));
        QCoro::QmlTask task = server->state()->session()->toggleFavorite(*station);
        co_await server->await(std::move(task));
        co_return done(server->state()->session()->isFavorite(id));
    });
    // To the playing station: the message as sent ("id", "text"), or the text the field would show ("error").
    addOperation(QStringLiteral("sendChat"), [](AutomationServer* server, QJsonArray args) -> Answer {
        AppState* state = server->state();
        const std::optional<Station> station = state->playback()->currentStation();
        if (!station)
            co_return refused(QStringLiteral("no station plays"));
        QString text = args.at(0).toString();
        const ApiResult<LiveChatMessage> sent = co_await state->chat()->sendMessage(station->id(), std::move(text));
        if (!sent) {
            const L10n texts(state->settings()->locale());
            co_return done(
                QJsonObject{{QStringLiteral("error"), ChatMessageFieldModel::failureText(sent.error(), texts)}});
        }
        co_return done(
            QJsonObject{{QStringLiteral("id"), sent.value().id()}, {QStringLiteral("text"), sent.value().text()}});
    });
}

void AutomationServer::registerOwnStationOperations()
{
    // The new station's id ("id"), or the text the add dialog would show ("error").
    addOperation(QStringLiteral("addOwnStation"), [](AutomationServer* server, QJsonArray args) -> Answer {
        OwnStationsState* own = server->state()->ownStations();
        QString name = args.at(0).toString();
        QString address = args.at(1).toString();
        const std::optional<qint64> id = co_await own->add(std::move(name), std::move(address));
        if (!id)
            co_return done(QJsonObject{{QStringLiteral("error"), own->message().value_or(QString())}});
        co_return done(QJsonObject{{QStringLiteral("id"), *id}});
    });
    addOperation(QStringLiteral("exportFavorites"), [](AutomationServer* server, QJsonArray args) -> Answer {
        PlaylistsState* playlists = server->state()->playlists();
        if (!playlists->exportFavorites(args.at(0).toString(), args.at(1).toString()))
            co_return refused(playlists->message().value_or(QString()));
        co_return done(playlists->message().value_or(QString()));
    });
    // The counts ("added", "present", "skipped") and the skipped entries ("skippedEntries").
    addOperation(QStringLiteral("importPlaylist"), [](AutomationServer* server, QJsonArray args) -> Answer {
        PlaylistsState* playlists = server->state()->playlists();
        QString path = args.at(0).toString();
        const std::optional<PlaylistsState::ImportCounts> counts = co_await playlists->import(std::move(path));
        if (!counts)
            co_return refused(playlists->message().value_or(QString()));
        co_return done(QJsonObject{{QStringLiteral("added"), counts->added},
            {QStringLiteral("present"), counts->present}, {QStringLiteral("skipped"), counts->skipped},
            {QStringLiteral("skippedEntries"), QJsonArray::fromStringList(playlists->skipped())}});
    });
}
