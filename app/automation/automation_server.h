#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include "automation/ui_driver.h"
#include "models/result.h"

#include <QCoroTask>

class AppRoot;
class AppState;
class QQmlEngine;
class ShellViewModel;
namespace QCoro {
struct QmlTask;
}
class QLocalServer;
class QLocalSocket;

// Test automation hook: listens on the local socket named by VELLORA_AUTOMATION_SOCKET (readable only
// by this user) for one JSON command per line and answers one JSON object per line. The window is
// driven by a UiDriver; the operations of `call` come from their families (operations.h).
class AutomationServer : public QObject {
    Q_OBJECT
public:
    // Runs one operation; the answer is sent once the task has finished, `ok:false` with the reason
    // when the operation cannot run.
    using Operation = QCoro::Task<Result<QJsonValue>> (*)(AutomationServer* server, QJsonArray args);

    AutomationServer(QQuickWindow* window, QQmlEngine* engine, AppRoot* root);

    // The longest command line, without its newline. A peer that sends more is disconnected, before
    // its line fills the memory.
    static constexpr qint64 maxLineBytes = 64 * 1024;

    // Starts a server owned by `root` when the environment asks for one.
    static void startIfRequested(QQuickWindow& window, QQmlEngine& engine, AppRoot& root);

    bool listen(const QString& path);
    void addOperation(const QString& name, Operation operation);

    AppState* state() const;
    QQuickWindow* window() const { return m_window; }
    // The shell shown in the window, or null before it exists.
    ShellViewModel* shell() const;
    // Awaits an operation that the state hands to views.
    QCoro::Task<QVariant> await(QCoro::QmlTask task);

private:
    void onConnection();
    QCoro::Task<void> serve(QLocalSocket* socket);
    QCoro::Task<QJsonObject> handle(QJsonObject command);
    QJsonObject stateSnapshot() const;
    // The ids and texts that the live chat over the bar shows.
    QJsonArray chatMessages() const;

    QPointer<QQuickWindow> m_window;
    QPointer<QQmlEngine> m_engine;
    QPointer<AppRoot> m_root;
    QLocalServer* m_server;
    UiDriver m_ui;
    QHash<QString, Operation> m_operations;
    quint64 m_framesSwapped = 0;
};
