#include "services/desktop/windows_startup.h"

#include "services/desktop/run_entry.h"
#include "services/desktop/system_programs.h"

#include <QProcess>

#include <QCoroProcess>

#include <windows.h>

namespace {

// The defaults describe a tool that never started: ran is false and both texts are empty.
struct RegOutcome {
    bool ran = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

QCoro::Task<RegOutcome> runReg(std::vector<std::string> arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list.append(QString::fromStdString(argument));
    QProcess process;
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
    process.setProgram(QString::fromStdWString(SystemPrograms::path(L"reg.exe")));
    process.setArguments(list);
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
    std::vector<std::string> arguments = RunEntry::queryArguments();
    const RegOutcome outcome = co_await runReg(std::move(arguments));
    co_return outcome.ran&& RunEntry::isRegistered(outcome.exitCode, outcome.output.toStdString());
}

QCoro::Task<Status> WindowsStartup::registerProgram(QString executable)
{
    std::vector<std::string> arguments = RunEntry::addArguments(executable.toStdString());
    const RegOutcome outcome = co_await runReg(std::move(arguments));
    if (outcome.ran && outcome.exitCode == 0)
        co_return statusOk();
    // The tool writes its messages in the local 8-bit encoding. When it could not start there is
    // no message, and the default text is used.
    const QString reason = QString::fromLocal8Bit(outcome.errors).trimmed();
    co_return Status::failure(reason.isEmpty() ? defaultFailure() : reason);
}

QCoro::Task<void> WindowsStartup::unregisterProgram()
{
    std::vector<std::string> arguments = RunEntry::deleteArguments();
    co_await runReg(std::move(arguments));
}
