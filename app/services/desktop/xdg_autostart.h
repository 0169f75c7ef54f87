#pragma once

#include "services/desktop/login_startup.h"

// Start at sign-in on Linux desktops: an XDG autostart entry "vellora.desktop" in the user's
// configuration folder that runs the program.
class XdgAutostart final : public LoginStartup {
public:
    // Where the entry lives ($XDG_CONFIG_HOME/autostart/vellora.desktop).
    static QString entryPath();
    // The entry's text for `executable`; none when the path cannot be written in an entry.
    static std::optional<QString> entryText(const QString& executable);

private:
    QCoro::Task<bool> queryRegistered() override;
    QCoro::Task<Status> registerProgram(QString executable) override;
    QCoro::Task<void> unregisterProgram() override;
};
