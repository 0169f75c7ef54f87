#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

// The running program's end of the per-user link socket: each later start of the program writes the
// text of its link (possibly empty) and nothing else; that text is handed on as it came, to be parsed
// here like any other link.
class LinkReceiver : public QObject {
    Q_OBJECT
public:
    // The socket of this user: in the user's private runtime folder (a named pipe with the user's
    // name on Windows).
    static QString defaultName();

    // Listens on `name`, replacing a socket that no program answers on any more; null when it cannot.
    static std::unique_ptr<LinkReceiver> listen(const QString& name);
    ~LinkReceiver() override;

signals:
    void linkReceived(const QString& text);

private:
    explicit LinkReceiver(QLocalServer* server);
    void onConnection();
    void read(QLocalSocket* socket);

    QLocalServer* m_server;
};

// A later start's side: hands `text` to the program that listens on `name`; false when none answers.
bool handLinkToRunningInstance(const QString& name, const QString& text);
