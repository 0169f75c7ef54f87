/*
 * Carries out both calls through Qt, from one shared instance that holds no state.
 */
#include "services/desktop/process_control.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

class RealProcessControl final : public ProcessControl {
public:
    bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory) override
    {
        return QProcess::startDetached(program, arguments, workingDirectory);
    }
    // This only tells the event loop to stop: the call returns, and the caller's following lines
    // still run.
    void exit(int code) override { QCoreApplication::exit(code); }
};

} // namespace

ProcessControl& ProcessControl::forThisProcess()
{
    static RealProcessControl control;
    return control;
}
