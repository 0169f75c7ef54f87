#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A running vellora-devservice on a free port with its own data folder; stopped when destroyed.
class DevServiceProcess {
public:
    explicit DevServiceProcess(QStringList extraArgs = {});
    // A service whose catalog file is `catalog` ({"stations": [...]}) in place of the demo one.
    static std::unique_ptr<DevServiceProcess> withCatalog(const QJsonObject& catalog);
    ~DevServiceProcess();
    DevServiceProcess(const DevServiceProcess&) = delete;
    DevServiceProcess& operator=(const DevServiceProcess&) = delete;

    // Waits for "listening on PORT"; 0 when it did not come.
    quint16 waitForPort();
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString dataPath(const QString& name) const { return m_dir.filePath(name); }
    void stop();

private:
    DevServiceProcess(QStringList extraArgs, const QJsonObject* catalog);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
