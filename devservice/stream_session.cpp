#include "stream_session.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace dev {

namespace {

// A head start of a few seconds fills the player's buffer at once, as a real relay's burst does.
constexpr qint64 kBurstSeconds = 3;
// Past this much unsent data the client is not reading; wait instead of piling up memory.
constexpr qint64 kMaxBacklog = 512 * 1024;

} // namespace

void StreamSession::start(QTcpSocket* socket, const QByteArray& head, Options options)
{
    socket->write(head);
    auto* session = new StreamSession(socket, std::move(options));
    session->pump();
}

StreamSession::StreamSession(QTcpSocket* socket, Options options)
    : QObject(socket)
    , m_socket(socket)
    , m_options(std::move(options))
    , m_timer(new QTimer(this))
    , m_untilMeta(m_options.metaInterval)
{
    m_clock.start();
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &StreamSession::pump);
    connect(socket, &QTcpSocket::disconnected, m_timer, &QTimer::stop);
    m_timer->start();
}

void StreamSession::pump()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState || m_options.media.isEmpty())
        return;
    if (m_socket->bytesToWrite() > kMaxBacklog)
        return;
    const qint64 due = (kBurstSeconds * 1000 + m_clock.elapsed()) * m_options.bytesPerSecond / 1000;
    if (due > m_sent)
        writeMedia(due - m_sent);
}

void StreamSession::writeMedia(qint64 count)
{
    QByteArray out;
    out.reserve(count + 256);
    while (count > 0) {
        qint64 piece = std::min(count, m_options.media.size() - m_position);
        if (m_options.metaInterval > 0)
            piece = std::min(piece, m_untilMeta);
        out.append(m_options.media.constData() + m_position, piece);
        m_position = (m_position + piece) % m_options.media.size();
        m_sent += piece;
        count -= piece;
        if (m_options.metaInterval > 0) {
            m_untilMeta -= piece;
            if (m_untilMeta == 0) {
                out.append(metadataBlock());
                m_untilMeta = m_options.metaInterval;
            }
        }
    }
    m_socket->write(out);
}

// One length byte (in units of 16), then "StreamTitle='...';" padded with zeros. An unchanged title
// is sent as the empty block, as Icecast does.
QByteArray StreamSession::metadataBlock()
{
    const QString title = m_options.title ? m_options.title() : QString();
    if (title == m_lastTitle && m_sent > m_options.metaInterval)
        return QByteArray(1, '\0');
    m_lastTitle = title;
    QByteArray text = "StreamTitle='" + title.toUtf8().replace('\'', "\xE2\x80\x99").left(4000) + "';";
    const int units = static_cast<int>((text.size() + 15) / 16);
    text.append(QByteArray(units * 16 - text.size(), '\0'));
    return QByteArray(1, static_cast<char>(units)) + text;
}

} // namespace dev
