#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <unistd.h>

namespace PlayerTest {

// Files of this machine that a stream's documents name, in a folder watched for every open and
// read. Their names carry extensions that FFmpeg's HLS reader accepts for a local file, so only
// the player's options stand between a document and them.
class LocalFiles {
public:
    LocalFiles()
        : m_watch(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const QString media = QStringLiteral(VELLORA_TEST_MEDIA_DIR);
        m_ready = m_dir.isValid() && m_watch >= 0
            && QFile::copy(media + QStringLiteral("/tone.mp3"), m_dir.filePath(QStringLiteral("secret.mp3")))
            && QFile::copy(media + QStringLiteral("/video.ts"), m_dir.filePath(QStringLiteral("secret.ts")))
            && QFile::copy(media + QStringLiteral("/tone.mp3"), m_dir.filePath(QStringLiteral("key.ts")))
            && inotify_add_watch(m_watch, m_dir.path().toLocal8Bit().constData(), IN_OPEN | IN_ACCESS) >= 0;
        // The watch must see this helper's own read, so that a read by libmpv cannot go unseen.
        QFile own(m_dir.filePath(QStringLiteral("secret.mp3")));
        m_ready = m_ready && own.open(QIODevice::ReadOnly) && !own.read(16).isEmpty() && accesses() >= 2;
    }
    ~LocalFiles()
    {
        if (m_watch >= 0)
            ::close(m_watch);
    }

    // The files are in place and the watch works.
    bool ready() const { return m_ready; }
    QString path() const { return m_dir.path(); }
    // The opens and reads of the folder or its files so far.
    int accesses()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_watch, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;
                 p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                ++m_accesses;
        }
        return m_accesses;
    }

private:
    QTemporaryDir m_dir;
    int m_watch;
    bool m_ready = false;
    int m_accesses = 0;
};

} // namespace PlayerTest
