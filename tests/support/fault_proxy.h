#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QThread>

#include <memory>

// What the proxy does with a request instead of forwarding it.
struct Fault {
    enum class Kind { Forward, Answer, Reset, Delay, Huge, Flap };
    Kind kind = Kind::Forward;
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    // Delay: how long before the request is forwarded. Huge: how many bytes of body.
    qint64 amount = 0;
    // Huge: send the length in Content-Length (else the body ends with the connection).
    bool withLength = true;

    static Fault answer(int status, QByteArray body = "{}", QByteArray contentType = "application/json");
    static Fault html();
    static Fault garbage();
    static Fault reset();
    // Forwards after `ms`: slower than the program waits.
    static Fault delay(qint64 ms);
    static Fault huge(qint64 bytes, bool withLength);
    // Every other request is reset; the others are forwarded.
    static Fault flap();
};

// A loopback HTTP proxy in front of a service (the dev service) that answers chosen faults per path.
// It runs in a thread of its own, so that it keeps answering while a test blocks on the program.
// Every answer closes its connection; forwarded answers (endless streams too) are piped as they come.
class FaultProxy {
public:
    explicit FaultProxy(QString upstreamOrigin);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    // Listens on 127.0.0.1 on a free port; 0 when it could not.
    quint16 start();
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    // Requests whose path (without the query) matches `pathPattern` meet `fault`; the first rule set
    // that matches wins.
    void setFault(const QString& pathPattern, const Fault& fault);
    void clearFaults();
    // The upstream is gone: every request is refused at once, as by a service that is down.
    void setDown(bool down);
    // Ends every forwarded transfer whose path matches (a stream that dies mid-play).
    void cutTransfers(const QString& pathPattern);
    // How many requests whose path matches arrived since the proxy started.
    int requestsFor(const QString& pathPattern) const;

    class Worker;

private:
    friend class Worker;
    struct Rule {
        QRegularExpression pattern;
        Fault fault;
        int seen = 0;
    };
    // The fault for a request to `path` (Forward when none), counting the request.
    Fault faultFor(const QString& path);

    QString m_upstream;
    QThread m_thread;
    Worker* m_worker = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<Rule> m_rules;
    QList<QString> m_paths;
};
