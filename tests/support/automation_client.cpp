/*
 * Runs the program as a child process and drives it over a local socket. start() hands the socket
 * path over in the environment, launches the program and retries until it can connect; after that
 * the other calls build on send(), which writes one line and blocks for one line back. Answers are
 * paired with commands by order alone, so one command must be finished before the next is sent.
 */
#include "support/automation_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

AutomationClient::AutomationClient(QProcessEnvironment env, QString program)
    : m_env(std::move(env))
    , m_program(std::move(program))
{
    // The program's output and errors appear directly in the test's own output.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
}

QProcessEnvironment AutomationClient::profileEnvironment(const QTemporaryDir& profile, const QString& origin)
{
    // Begins with the full system environment and replaces only the folders and the service
    // address, so other settings still reach the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), profile.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), profile.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), profile.filePath(QStringLiteral("cache")));
    // The per-user runtime folder holds the program's link socket: one profile, one running program.
    const QString runtime = profile.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The XDG rules ask for a runtime folder that only its owner can enter. The folder must exist
    // before its permissions can be set.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("VELLORA_SERVICE_ORIGIN"), origin);
    return env;
}

QString AutomationClient::programPath()
{
    return QStringLiteral(VELLORA_BINARY);
}

QJsonObject AutomationClient::call(const QString& op, const QJsonArray& args, int timeoutMs)
{
    return send(
        {{QStringLiteral("cmd"), AutomationCommand::call}, {QStringLiteral("op"), op}, {QStringLiteral("args"), args}},
        timeoutMs);
}

AutomationClient::~AutomationClient()
{
    // Kills without asking; quit() is the orderly way. The wait lets the process end before m_dir,
    // declared earlier and so destroyed later, removes its files.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool AutomationClient::start(const QStringList& args)
{
    const QString socketPath = m_dir.filePath(QStringLiteral("automation.sock"));
    // Has to come before setProcessEnvironment(), which takes the environment as it is at that
    // moment.
    m_env.insert(QStringLiteral("VELLORA_AUTOMATION_SOCKET"), socketPath);
    m_process.setProcessEnvironment(m_env);
    m_process.start(m_program, args);
    if (!m_process.waitForStarted(10000))
        return false;
    const QDeadlineTimer deadline(30000);
    // A started process is not listening yet, so early attempts fail and are repeated. The loop
    // also stops when the program exits, so an early crash need not use up the 30 seconds.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_socket.connectToServer(socketPath);
        if (m_socket.waitForConnected(500))
            return true;
        QThread::msleep(50);
    }
    return false;
}

QJsonObject AutomationClient::send(const QJsonObject& command, int timeoutMs)
{
    // Compact JSON holds no raw line break, so the added one marks the end of the command.
    m_socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    m_socket.flush();
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_socket.canReadLine() && !deadline.hasExpired()) {
        // One line may arrive in several pieces, so each pass waits only for the time left, and at
        // least 1 ms.
        if (!m_socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
    }
    if (!m_socket.canReadLine())
        return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("no answer")}};
    // A line that is not a JSON object gives an empty object.
    return QJsonDocument::fromJson(m_socket.readLine()).object();
}

bool AutomationClient::waitForState(const std::function<bool(const QJsonObject&)>& predicate, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Without an answer state() is empty, so the predicate must cope with missing keys. One
        // slow answer can also stretch the wait past timeoutMs, as the deadline is checked only
        // between polls.
        if (predicate(state()))
            return true;
        QThread::msleep(50);
    }
    return false;
}

int AutomationClient::quit(int timeoutMs)
{
    send({{QStringLiteral("cmd"), AutomationCommand::quit}});
    if (!m_process.waitForFinished(timeoutMs))
        return -1;
    // A crash also gives -1, since its exit code would mean nothing.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

namespace ShownState {

bool catalogShown(const QJsonObject& state)
{
    return state.value(QStringLiteral("shellShown")).toBool()
        && !state.value(QStringLiteral("catalogRevision")).isNull();
}

std::function<bool(const QJsonObject&)> playing(qint64 stationId)
{
    return [stationId](const QJsonObject& state) {
        return state.value(QStringLiteral("isPlaying")).toBool()
            && state.value(QStringLiteral("currentStationId")).toInteger() == stationId;
    };
}

} // namespace ShownState
