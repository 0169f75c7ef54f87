/*
 * Puts a scriptable layer over a real player behind the MediaPlayer interface, so that a test can
 * force an open to fail or make an error line appear when it wants one. Calls go straight to the
 * wrapped player except open, which looks at the scripted fields before and after it. The wrapped
 * player's signals are emitted again as this object's own, so a listener sees injected lines and
 * real ones on the same signal.
 */
#pragma once

#include "services/player/mpv_player.h"

#include <memory>

// Real libmpv underneath, with two hooks for what a loopback server cannot make libmpv do on cue:
// an open that fails with a given text, and an error line at a chosen moment.
class ScriptedPlayer final : public MediaPlayer {
public:
    explicit ScriptedPlayer(const Config& config)
        : m_real(std::make_unique<MpvPlayer>(config))
    {
        connect(m_real.get(), &MediaPlayer::playingChanged, this, &MediaPlayer::playingChanged);
        connect(m_real.get(), &MediaPlayer::bufferingChanged, this, &MediaPlayer::bufferingChanged);
        connect(m_real.get(), &MediaPlayer::errorLine, this, &MediaPlayer::errorLine);
        connect(m_real.get(), &MediaPlayer::playbackEnded, this, &MediaPlayer::playbackEnded);
    }

    // Stays in force until the test resets it: each open fails while it holds a value, and an
    // empty string counts as a value.
    std::optional<QString> failOpenWith;
    // Error lines told right after each open, before libmpv's own.
    QStringList linesAfterOpen;
    void injectErrorLine(const QString& text) { emit errorLine(text); }

    QCoro::Task<Status> open(QString url, QStringList headers) override
    {
        // Returns before the wrapped player is asked, so a scripted failure sends no request and
        // tells none of linesAfterOpen.
        if (failOpenWith)
            co_return Status::failure(*failOpenWith);
        const Status opened = co_await m_real->open(std::move(url), std::move(headers));
        // Runs whether the real open succeeded or not, and before the awaiting caller gets the
        // status, so a listener hears these lines first.
        for (const QString& line : linesAfterOpen)
            emit errorLine(line);
        co_return opened;
    }
    QCoro::Task<Status> play() override { return m_real->play(); }
    QCoro::Task<Status> pause() override { return m_real->pause(); }
    QCoro::Task<Status> stop() override { return m_real->stop(); }
    QCoro::Task<Status> seekTo(double seconds) override { return m_real->seekTo(seconds); }
    QCoro::Task<Status> setVolume(double volume) override { return m_real->setVolume(volume); }
    QCoro::Task<Status> setProperty(QString name, QString value) override
    {
        return m_real->setProperty(std::move(name), std::move(value));
    }
    QCoro::Task<Result<QString>> readProperty(QString name) override { return m_real->readProperty(std::move(name)); }
    Status observeMediaTitle(std::function<void(const QByteArray&)> callback) override
    {
        return m_real->observeMediaTitle(std::move(callback));
    }
    bool playing() const override { return m_real->playing(); }
    bool buffering() const override { return m_real->buffering(); }
    VideoController* videoController() const override { return m_real->videoController(); }
    Status dispose() override { return m_real->dispose(); }

private:
    std::unique_ptr<MpvPlayer> m_real;
};
