#pragma once

#include "models/result.h"

#include <QString>

#include <QCoroTask>

#include <memory>

// Registers the program to start when the user signs in, the platform's way; a store's installation
// leaves that to its store and registers nothing. A system package's does register: nothing else would.
class LoginStartup {
public:
    virtual ~LoginStartup() = default;

    // The registration on this platform: the Run list on Windows, XDG autostart elsewhere.
    static std::unique_ptr<LoginStartup> forThisPlatform();

    // The launcher in VELLORA_HOME when there is one, so that sign-in starts the program through it;
    // otherwise the running executable.
    static QString resolveStartupExecutable();

    bool isSupported() const;
    // Whether the program is registered; false in a store's installation or when the query fails.
    QCoro::Task<bool> isEnabled();
    // Registers or removes the program; a failed registration answers the reason.
    QCoro::Task<Status> setEnabled(bool enabled);

protected:
    // The text of a registration failure that gave no reason of its own.
    static QString defaultFailure();

private:
    virtual QCoro::Task<bool> queryRegistered() = 0;
    virtual QCoro::Task<Status> registerProgram(QString executable) = 0;
    // Removing what is not registered is not a failure; the outcome is not checked.
    virtual QCoro::Task<void> unregisterProgram() = 0;
};
