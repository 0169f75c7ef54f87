#pragma once

#include "support/stream_server.h"

#include <QObject>
#include <QThread>

#include <functional>

// A StreamServer on a thread of its own, for tests whose own thread blocks (the end-to-end tests
// wait on the program's automation socket): the server goes on answering meanwhile.
class StreamServerThread {
public:
    StreamServerThread();
    ~StreamServerThread();
    StreamServerThread(const StreamServerThread&) = delete;
    StreamServerThread& operator=(const StreamServerThread&) = delete;

    // Registers the test media (tone.mp3, tone-24k.mp3) and listens.
    bool start();
    QString url(const QString& path) const { return m_url.arg(path); }

    // Runs `step` on the server in its thread and waits for it.
    void run(const std::function<void(StreamServer&)>& step);
    qint64 msSinceLastByte(const QString& station);
    int requestCount(const QString& path);

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    StreamServer* m_server = nullptr;
    QString m_url;
};
