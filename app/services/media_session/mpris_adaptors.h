/*
 * Declares what a desktop shell can read and call over D-Bus. Qt exports the properties and public
 * slots under the names written here, so renaming one changes the protocol. Fixed answers are
 * given inline, while the rest is fetched from MprisBridge. Changed values are announced by the
 * bridge with its own PropertiesChanged signal, not by these classes.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

class MprisBridge;

// The MPRIS2 root interface: who the player is; the shell can bring its window back or end it.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    explicit MprisRootAdaptor(MprisBridge* bridge);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Vellora"); }
    QString desktopEntry() const { return QStringLiteral("vellora"); }
    // Empty lists go together with OpenUri, which ignores its argument.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    // Not owned: the bridge is the QObject parent and deletes the adaptor, so the pointer stays
    // valid for the adaptor's life.
    MprisBridge* m_bridge;
};

// The MPRIS2 player interface: a live stream, so no seeking and no position; next and previous move
// through the favourites.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canSkip)
    Q_PROPERTY(bool CanGoPrevious READ canSkip)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)

public:
    explicit MprisPlayerAdaptor(MprisBridge* bridge);

    QString playbackStatus() const;
    double rate() const { return 1.0; }
    // Writes are ignored, since MinimumRate and MaximumRate read the same 1.0 as Rate.
    void setRate(double) { }
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const { return 0; }
    // Serves both CanGoNext and CanGoPrevious, so the two cannot differ.
    bool canSkip() const;
    // Shared getters for the capability properties whose answer is constant.
    bool yes() const { return true; }
    bool no() const { return false; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // Does nothing, in line with CanSeek being false.
    void Seek(qlonglong) { }
    void SetPosition(const QDBusObjectPath&, qlonglong) { }
    void OpenUri(const QString&) { }

signals:
    void Seeked(qlonglong position);

private:
    MprisBridge* m_bridge;
};
