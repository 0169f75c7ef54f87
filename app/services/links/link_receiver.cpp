#include "services/links/link_receiver.h"

#include "util/log_categories.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include "services/links/pipe_peer.h"
#endif

namespace {

// A link is one line of text; anything longer is not one.
constexpr qint64 maxLinkBytes = 8192;
// Applies to each wait separately: a hand-off has three of them and can block for about 9 seconds
// in all.
constexpr int handOffLimitMs = 3000;

// The socket lives in a folder only this user can enter (on Windows: the pipe only this user may open);
// the peer's user is checked as well.
bool peerIsThisUser(QLocalSocket* socket)
{
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
#elif defined(Q_OS_WIN)
    return PipePeer::clientIsCurrentUser(reinterpret_cast<void*>(socket->socketDescriptor()));
#else
    Q_UNUSED(socket);
    return true;
#endif
}

// Whether the program that answers is this user's: on Windows another user may have made the pipe first.
bool serverIsThisUser([[maybe_unused]] QLocalSocket* socket)
{
#ifdef Q_OS_WIN
    return PipePeer::serverIsCurrentUser(reinterpret_cast<void*>(socket->socketDescriptor()));
#else
    return true;
#endif
}

} // namespace

QString LinkReceiver::defaultName()
{
#ifdef Q_OS_WIN
    // Pipe names are shared by every user of the machine: the SID tells the users apart, a user name
    // (from the environment, and the same for two accounts of two domains) does not.
    const std::optional<std::wstring> sid = PipePeer::currentUserSid();
    return QStringLiteral("vellora-links-") + (sid ? QString::fromStdWString(*sid) : qEnvironmentVariable("USERNAME"));
#else
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("vellora-links"));
#endif
}

std::unique_ptr<LinkReceiver> LinkReceiver::listen(const QString& name)
{
    auto* server = new QLocalServer;
    // Must be set before listen, which creates the socket with these access rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        // A socket left by a program that ended without closing it: nobody answers there.
        if (server->serverError() == QAbstractSocket::AddressInUseError) {
            // The probe tells a live receiver from a leftover socket. If it connects, another
            // program is listening, its socket stays in place and this call returns null.
            QLocalSocket probe;
            probe.connectToServer(name);
            if (!probe.waitForConnected(handOffLimitMs) && QLocalServer::removeServer(name) && server->listen(name))
                return std::unique_ptr<LinkReceiver>(new LinkReceiver(server));
        }
        qCWarning(lcLinks).noquote() << "cannot listen for links on" << name << ":" << server->errorString();
        delete server;
        return nullptr;
    }
    return std::unique_ptr<LinkReceiver>(new LinkReceiver(server));
}

LinkReceiver::LinkReceiver(QLocalServer* server)
    : m_server(server)
{
    // The receiver becomes the server's parent and deletes it with itself.
    m_server->setParent(this);
    connect(m_server, &QLocalServer::newConnection, this, &LinkReceiver::onConnection);
}

LinkReceiver::~LinkReceiver() = default;

void LinkReceiver::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Connected before the peer check, so that a refused socket is freed as well once abort
        // disconnects it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            qCWarning(lcLinks) << "refused a link from another user";
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // Data may have arrived before readyRead was connected, and that signal would not come
        // again for it.
        read(socket);
    }
}

void LinkReceiver::read(QLocalSocket* socket)
{
    // An incomplete line waits for the next readyRead, unless more than 8192 bytes have piled up
    // without a line break.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxLinkBytes)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(maxLinkBytes);
    // One link a connection: the sender waits for this to close.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->disconnectFromServer();
    // A line cut off at the size limit has no line break at its end and is dropped, not emitted in
    // part.
    if (!line.endsWith('\n'))
        return;
    emit linkReceived(QString::fromUtf8(line).trimmed());
}

bool handLinkToRunningInstance(const QString& name, const QString& text)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(handOffLimitMs))
        return false;
    if (!serverIsThisUser(&socket)) {
        qCWarning(lcLinks) << "the link socket is served by another user; the link is not handed over";
        return false;
    }
    QString line = text;
    line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    socket.write(line.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(handOffLimitMs))
        return false;
    // The running program closes once it has the line.
    if (socket.state() == QLocalSocket::ConnectedState)
        socket.waitForDisconnected(handOffLimitMs);
    return true;
}
