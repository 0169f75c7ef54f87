/*
 * Serves the automation protocol on a local socket from the program's own event loop. Each
 * connection gets its own serve coroutine, which cuts the bytes into lines, parses each, awaits
 * handle and writes the answer before taking the next line, so answers on one connection keep the
 * order of the commands. handle passes a command to the state snapshot, to an operation in
 * m_operations or to m_ui. The window, the engine and the root are held as QPointers because they
 * can go away while a coroutine is suspended.
 */
#include "automation/automation_server.h"

#include "automation/automation_names.h"
#include "automation/operations.h"

#include "app_root.h"
#include "screens/chat/live_chat_feed_view_model.h"
#include "screens/shell/shell_view_model.h"
#include "state/app_state.h"
#include "util/log_categories.h"
#include "util/qml_task_awaiter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlEngine>
#include <QQuickWindow>

#include <QCoroLocalSocket>

namespace {

QJsonObject failure(const QString& message)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}};
}

QJsonObject success(const QJsonValue& result)
{
    QJsonObject answer{{QStringLiteral("ok"), true}};
    // An operation with nothing to report answers a bare {"ok":true}; values such as false or 0
    // are still sent.
    if (!result.isUndefined() && !result.isNull())
        answer.insert(QStringLiteral("result"), result);
    return answer;
}

QJsonObject answer(const Result<QJsonValue>& result)
{
    return result ? success(result.value()) : failure(result.error());
}

void dropOverlong(QLocalSocket* socket)
{
    qCWarning(lcAutomation) << "a command line passed" << AutomationServer::maxLineBytes
                            << "bytes; closing its connection";
    // abort closes at once and discards unsent data, so the peer sees the connection end with no
    // error line.
    socket->abort();
}

} // namespace

AutomationServer::AutomationServer(QQuickWindow* window, QQmlEngine* engine, AppRoot* root)
    : QObject(root)
    , m_window(window)
    , m_engine(engine)
    , m_root(root)
    , m_server(new QLocalServer(this))
    , m_ui(window)
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &AutomationServer::onConnection);
    // Emitted on the render thread; the count tells whether the window draws at all.
    connect(
        window, &QQuickWindow::frameSwapped, this, [this] { ++m_framesSwapped; }, Qt::QueuedConnection);
    // Fills the table before listen is called, so the first connection already finds the
    // operations.
    registerOperations(*this);
}

void AutomationServer::startIfRequested(QQuickWindow& window, QQmlEngine& engine, AppRoot& root)
{
    const QString path = qEnvironmentVariable("VELLORA_AUTOMATION_SOCKET");
    if (path.isEmpty())
        return;
    auto* server = new AutomationServer(&window, &engine, &root);
    // On success `root` owns the server as its QObject parent. On failure it is deleted here and
    // the program runs on without automation.
    if (!server->listen(path))
        delete server;
}

bool AutomationServer::listen(const QString& path)
{
    // A socket file left by a run that crashed would make listen fail because the address is in
    // use.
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
    // A name registered twice keeps the later operation.
    m_operations.insert(name, std::move(operation));
}

void AutomationServer::onConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle.
        serve(socket);
    }
}

QCoro::Task<void> AutomationServer::serve(QLocalSocket* socket)
{
    // The socket deletes itself after disconnecting, which turns this guard null while the
    // coroutine waits.
    QPointer<QLocalSocket> guard(socket);
    QPointer<AutomationServer> self(this);
    auto reader = qCoro(socket);
    // The start of a line whose newline has not come yet. The socket's own buffer is emptied at each
    // read: a wait for more data ends at once while that buffer holds any.
    QByteArray pending;
    while (guard && self && guard->state() == QLocalSocket::ConnectedState) {
        const qsizetype end = pending.indexOf('\n');
        // The limit is 65536 bytes without the newline. A newline at index 65536 ends a line of
        // exactly that length and passes; at 65537 the connection is dropped. The second test
        // catches a line that grows past the limit with no newline at all.
        if (end > maxLineBytes || (end < 0 && pending.size() > maxLineBytes)) {
            dropOverlong(guard);
            co_return;
        }
        if (end < 0) {
            // -1 sets no time limit. Whatever ends the wait, the loop condition checks the
            // connection again.
            co_await reader.waitForReadyRead(-1);
            if (guard)
                pending += guard->readAll();
            continue;
        }
        // One read may bring several lines or part of one. With "a\nb" pending, end is 1: "a" is
        // taken, two bytes are removed and "b" stays for the next round. Trimming also drops a
        // carriage return, and blank lines get no answer.
        const QByteArray line = pending.left(end).trimmed();
        pending.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        // Stands for malformed JSON and for valid JSON that is not an object; the connection stays
        // open after it.
        QJsonObject answer = failure(QStringLiteral("not a JSON object"));
        if (doc.isObject()) {
            QJsonObject command = doc.object();
            answer = co_await handle(std::move(command));
        }
        if (!guard || !self)
            co_return;
        // Compact JSON escapes newlines inside strings, so the one added here marks the end of the
        // answer.
        guard->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        guard->flush();
    }
}

// Takes the command by value so that it lives in the coroutine's frame across the awaits.
QCoro::Task<QJsonObject> AutomationServer::handle(QJsonObject command)
{
    // A missing or non-string `cmd` becomes an empty string and ends at the unknown command
    // answer.
    const QString cmd = command.value(QStringLiteral("cmd")).toString();
    if (cmd == AutomationCommand::state)
        co_return success(stateSnapshot());
    if (cmd == AutomationCommand::call) {
        const QString op = command.value(QStringLiteral("op")).toString();
        const auto it = m_operations.constFind(op);
        if (it == m_operations.cend())
            co_return failure(QStringLiteral("unknown operation ") + op);
        // Operations such as those of the catalog use state() without testing it, so they rely on
        // this check.
        if (!state())
            co_return failure(QStringLiteral("the state does not exist yet"));
        // Missing arguments, or ones that are not an array, become an empty array.
        QJsonArray args = command.value(QStringLiteral("args")).toArray();
        const Result<QJsonValue> result = co_await it.value()(this, std::move(args));
        co_return answer(result);
    }
    if (cmd == AutomationCommand::click)
        co_return answer(m_ui.click(command.value(QStringLiteral("objectName")).toString()));
    if (cmd == AutomationCommand::geometry)
        co_return answer(m_ui.geometry(command.value(QStringLiteral("objectName")).toString()));
    if (cmd == AutomationCommand::resize)
        co_return answer(m_ui.resize(command.value(QStringLiteral("width")), command.value(QStringLiteral("height"))));
    if (cmd == AutomationCommand::hover)
        co_return answer(m_ui.hover(command.value(QStringLiteral("objectName")).toString()));
    if (cmd == AutomationCommand::key)
        co_return answer(m_ui.key(command.value(QStringLiteral("key")).toString()));
    if (cmd == AutomationCommand::screenshot)
        co_return answer(m_ui.screenshot(command.value(QStringLiteral("path")).toString()));
    if (cmd == AutomationCommand::quit)
        co_return answer(m_ui.closeSoon());
    co_return failure(QStringLiteral("unknown command ") + cmd);
}

QJsonObject AutomationServer::stateSnapshot() const
{
    QJsonObject snapshot;
    if (m_root && m_root->state())
        snapshot = m_root->state()->snapshot();
    // Inserted after the state's own snapshot, so these keys replace equal ones in it.
    snapshot.insert(QStringLiteral("ready"), m_root && m_root->ready());
    // False during the last stretch of bootstrap, when ready is already true but the splash still
    // covers the shell.
    snapshot.insert(QStringLiteral("shellShown"), m_root && m_root->ready() && !m_root->showSplash());
    snapshot.insert(QStringLiteral("splashLabel"), m_root ? m_root->splashLabel() : QString());
    const ShellViewModel* shown = shell();
    // Null, not 0, while there is no shell, so a client can tell that from the first tab.
    snapshot.insert(QStringLiteral("tabIndex"), shown ? QJsonValue(shown->tabIndex()) : QJsonValue());
    snapshot.insert(QStringLiteral("windowExposed"), m_window && m_window->isExposed());
    snapshot.insert(QStringLiteral("windowVisible"), m_window && m_window->isVisible());
    const QRect frame = m_window ? m_window->geometry() : QRect();
    snapshot.insert(QStringLiteral("windowFrame"), QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()});
    snapshot.insert(QStringLiteral("windowMaximized"), m_window && (m_window->windowStates() & Qt::WindowMaximized));
    snapshot.insert(QStringLiteral("windowFullScreen"), m_window && (m_window->windowStates() & Qt::WindowFullScreen));
    // JSON numbers are doubles, exact for counts up to 2^53.
    snapshot.insert(QStringLiteral("framesSwapped"), double(m_framesSwapped));
    snapshot.insert(QStringLiteral("renderer"),
        m_window && m_window->rendererInterface()
                && m_window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
            ? QStringLiteral("software")
            : QStringLiteral("opengl"));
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
    // Searches the window's QObject tree by type. No feed, no state or a hidden chat all give an
    // empty array.
    const LiveChatFeedViewModel* feed = m_window ? m_window->findChild<LiveChatFeedViewModel*>() : nullptr;
    if (!feed || !feed->state() || !feed->state()->chat()->liveChatVisible())
        return shown;
    for (const LiveChatMessage& message : feed->visibleMessages())
        shown.append(QJsonObject{{QStringLiteral("id"), message.id()}, {QStringLiteral("text"), message.text()}});
    return shown;
}

ShellViewModel* AutomationServer::shell() const
{
    return m_window ? m_window->findChild<ShellViewModel*>() : nullptr;
}

QCoro::Task<QVariant> AutomationServer::await(QCoro::QmlTask task)
{
    QVariant result = co_await awaitQmlTask(m_engine, std::move(task));
    co_return result;
}
