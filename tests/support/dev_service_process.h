#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The real vellora-devservice binary, running on a free port with its own data folder for as long as
// this object lives.
class DevServiceProcess {
public:
    explicit DevServiceProcess(QStringList extraArgs = {});
    ~DevServiceProcess();
    DevServiceProcess(const DevServiceProcess&) = delete;
    DevServiceProcess& operator=(const DevServiceProcess&) = delete;

    // Waits for "listening on PORT"; 0 when it did not come.
    quint16 waitForPort();
    // "http://127.0.0.1:PORT" once the port is known.
    QString origin() const;
    QString dataPath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
