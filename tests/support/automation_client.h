#pragma once

#include "automation/automation_names.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

// Starts the real `vellora` program with an automation socket and talks to it, one JSON line each way.
class AutomationClient {
public:
    // `program` is this build's by default; a test of an installed tree names the installed one.
    explicit AutomationClient(
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment(), QString program = programPath());

    // The environment of one listener's profile in `profile` (kept across starts), with the service at `origin`.
    static QProcessEnvironment profileEnvironment(const QTemporaryDir& profile, const QString& origin);
    ~AutomationClient();
    // The program's file, for tests that start it themselves.
    static QString programPath();

    // Starts the program and connects; false when it did not answer within the time limit.
    bool start(const QStringList& args = {});
    QJsonObject send(const QJsonObject& command, int timeoutMs = 10000);
    // Runs an operation of the state; the answer is {ok, result} or {ok: false, error}.
    QJsonObject call(const QString& op, const QJsonArray& args = {}, int timeoutMs = 30000);
    QJsonObject state()
    {
        return send({{QStringLiteral("cmd"), AutomationCommand::state}}).value(QStringLiteral("result")).toObject();
    }
    // Polls the state until `predicate` holds.
    bool waitForState(const std::function<bool(const QJsonObject&)>& predicate, int timeoutMs = 20000);
    // Asks the program to quit and answers its exit code, or -1 when it did not end in time.
    int quit(int timeoutMs = 15000);

    QProcess& process() { return m_process; }
    QString tempPath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QString m_program;
    QProcess m_process;
    QLocalSocket m_socket;
};

// Conditions on the program's state that tests wait for.
namespace ShownState {

// The shell shows and a catalog is in place.
bool catalogShown(const QJsonObject& state);
// The station plays.
std::function<bool(const QJsonObject&)> playing(qint64 stationId);

} // namespace ShownState
