#include "support/dev_service_process.h"

#include <QRegularExpression>

DevServiceProcess::DevServiceProcess(QStringList extraArgs)
{
    m_process.setProgram(QStringLiteral(VELLORA_DEVSERVICE_BIN));
    m_process.setArguments(
        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_dir.path()} + extraArgs);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(3000);
}

quint16 DevServiceProcess::waitForPort()
{
    if (m_port)
        return m_port;
    QByteArray line;
    for (int i = 0; i < 100 && !line.contains('\n'); ++i) {
        m_process.waitForReadyRead(100);
        line += m_process.readAllStandardOutput();
    }
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^listening on (\\d+)\\n")).match(QString::fromLatin1(line));
    m_port = match.hasMatch() ? static_cast<quint16>(match.captured(1).toUInt()) : 0;
    return m_port;
}
