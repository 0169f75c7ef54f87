#pragma once

#include <QString>
#include <QStringList>

// Starting a program that outlives this one, and ending this one: what a restart needs. Tests
// record the calls instead of leaving the test.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;

    // Starts `program` with `arguments` (never through a shell) in `workingDirectory`, detached from
    // this process; false when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory)
        = 0;
    // Ends this program's event loop with `code`; the state is torn down on the way out.
    virtual void exit(int code) = 0;

    // The one that starts real programs and ends this one.
    static ProcessControl& forThisProcess();
};
