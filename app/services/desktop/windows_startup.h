#pragma once

#include "services/desktop/login_startup.h"

#include <QStringList>

// Start with Windows: the Run entry (`RunEntry`), written and read with the
// system's "reg" tool, run with an argument list and without a console window.
class WindowsStartup final : public LoginStartup {
private:
    QCoro::Task<bool> queryRegistered() override;
    QCoro::Task<Status> registerProgram(QString executable) override;
    QCoro::Task<void> unregisterProgram() override;
};
