#include "services/desktop/windows_startup.h"

#include <QProcess>

#include <QCoroProcess>

#include <windows.h>

namespace {

const QString runKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString valueName = QStringLiteral("Vellora");

struct RegOutcome {
    bool ran = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

QCoro::Task<RegOutcome> runReg(QStringList arguments)
{
    QProcess process;
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
    process.setProgram(QStringLiteral("reg"));
    process.setArguments(arguments);
    auto coro = qCoro(process);
    const bool started = co_await coro.start();
    if (!started)
        co_return RegOutcome{};
    co_await coro.waitForFinished(-1);
    RegOutcome outcome;
    outcome.ran = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.output = process.readAllStandardOutput();
    outcome.errors = process.readAllStandardError();
    co_return outcome;
}

} // namespace

QCoro::Task<bool> WindowsStartup::queryRegistered()
{
    QStringList arguments{QStringLiteral("query"), runKey, QStringLiteral("/v"), valueName};
    const RegOutcome outcome = co_await runReg(std::move(arguments));
    co_return outcome.ran&& outcome.exitCode == 0
        && QString::fromLocal8Bit(outcome.output).toLower().contains(QLatin1String("vellora"));
}

QCoro::Task<Status> WindowsStartup::registerProgram(QString executable)
{
    QStringList arguments{QStringLiteral("add"), runKey, QStringLiteral("/v"), valueName, QStringLiteral("/t"),
        QStringLiteral("REG_SZ"), QStringLiteral("/d"), executable, QStringLiteral("/f")};
    const RegOutcome outcome = co_await runReg(std::move(arguments));
    if (outcome.ran && outcome.exitCode == 0)
        co_return statusOk();
    const QString reason = QString::fromLocal8Bit(outcome.errors).trimmed();
    co_return Status::failure(reason.isEmpty() ? defaultFailure() : reason);
}

QCoro::Task<void> WindowsStartup::unregisterProgram()
{
    QStringList arguments{QStringLiteral("delete"), runKey, QStringLiteral("/v"), valueName, QStringLiteral("/f")};
    co_await runReg(std::move(arguments));
}
