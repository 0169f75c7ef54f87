/*
 * Sends a bare HTTP request over a TCP socket and checks whether the reply starts with "ICY 200".
 * Addresses that are not plain http or have no host are answered with false before connecting.
 */
#include "services/streams/shoutcast_status_probe.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <QCoroAbstractSocket>

QCoro::Task<bool> ShoutcastStatusProbe::answersIcy(QUrl address, std::chrono::milliseconds limit)
{
    if (address.scheme() != QLatin1String("http") || address.host().isEmpty())
        co_return false;
    // One deadline covers connecting and reading together; each wait gets what is left of it, at
    // least 1 ms.
    const QDeadlineTimer deadline(limit);
    QTcpSocket socket;
    socket.connectToHost(address.host(), quint16(address.port(80)));
    if (!co_await qCoro(socket).waitForConnected(int(std::max<qint64>(1, deadline.remainingTime()))))
        co_return false;
    const QByteArray target = address.path(QUrl::FullyEncoded).isEmpty()
        ? QByteArray("/")
        : address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    socket.write("GET " + target + " HTTP/1.0\r\nHost: " + address.host(QUrl::FullyEncoded).toUtf8()
        + "\r\nIcy-MetaData: 0\r\nUser-Agent: Vellora\r\n\r\n");
    QByteArray head;
    // A stream has no end to wait for, so reading stops at the first line break or 256 bytes.
    while (!head.contains('\n') && head.size() < 256 && !deadline.hasExpired()) {
        if (!co_await qCoro(socket).waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
        head += socket.read(256 - head.size());
    }
    socket.abort();
    co_return head.startsWith("ICY 200");
}
