/*
 * Runs the development service as a child process for a test, with a temporary folder as its data.
 * The constructor fills the folder if a catalog is given and starts the process at once; the port
 * is known only after waitForPort() has read it from the output, so origin() is of use only after
 * that.
 */
#include "support/dev_service_process.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>

DevServiceProcess::DevServiceProcess(QStringList extraArgs)
    : DevServiceProcess(std::move(extraArgs), nullptr)
{
}

std::unique_ptr<DevServiceProcess> DevServiceProcess::withCatalog(const QJsonObject& catalog)
{
    // The constructor is private, so std::make_unique could not reach it. The catalog is read only
    // during construction.
    return std::unique_ptr<DevServiceProcess>(new DevServiceProcess({}, &catalog));
}

DevServiceProcess::DevServiceProcess(QStringList extraArgs, const QJsonObject* catalog)
{
    if (catalog) {
        // The file closes at the end of this block, so its content is on disk before the service
        // starts.
        QFile file(m_dir.filePath(QStringLiteral("catalog.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(*catalog).toJson(QJsonDocument::Compact));
    }
    m_process.setProgram(QStringLiteral(VELLORA_DEVSERVICE_BIN));
    // Port 0 lets the system choose a free port, so tests can run side by side.
    m_process.setArguments(
        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_dir.path()} + extraArgs);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies (a crash, a sanitizer report) must not leave the service holding the test's
    // output open: CTest would wait for it until its time limit.
    m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start();
}

DevServiceProcess::~DevServiceProcess()
{
    stop();
}

void DevServiceProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Gives the service three seconds to end by itself before killing it.
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(3000);
}

quint16 DevServiceProcess::waitForPort()
{
    if (m_port)
        return m_port;
    QByteArray line;
    // At most 100 waits of 100 ms, about ten seconds; output is collected because a line may come
    // in pieces.
    for (int i = 0; i < 100 && !line.contains('\n'); ++i) {
        m_process.waitForReadyRead(100);
        line += m_process.readAllStandardOutput();
    }
    // The line break is part of the pattern, so a half-read "listening on 41" is not taken for
    // port 41.
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^listening on (\\d+)\\n")).match(QString::fromLatin1(line));
    m_port = match.hasMatch() ? static_cast<quint16>(match.captured(1).toUInt()) : 0;
    return m_port;
}
