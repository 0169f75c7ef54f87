#pragma once

#include "models/catalog/station.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

// What the station video pane shows, where its YouTube player lives and what it follows; the QML face
// (VideoPaneRules.embedUrl(station), ...) applies the rules with this run's origins and services.
class VideoPaneRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Built with the embedded web view; without it the YouTube pane only offers the browser.
    Q_PROPERTY(bool webViewAvailable READ webViewAvailable CONSTANT)
    // The file that holds the web view; loaded only when the web view is available.
    Q_PROPERTY(QUrl webViewSource READ webViewSource CONSTANT)
    Q_PROPERTY(QString returnToRadioText READ returnToRadioText CONSTANT)
    Q_PROPERTY(QString openOnYoutubeText READ openOnYoutubeText CONSTANT)
    // How long the engine's video keeps its controls after the pointer last moved over it.
    Q_PROPERTY(int controlsHideMs READ controlsHideMs CONSTANT)

public:
    enum Content {
        YouTube, // the embedded YouTube player
        Surface, // the player engine's video
        Nothing, // only the return-to-radio pill
    };
    Q_ENUM(Content)

    // What a key pressed over the engine's video does.
    enum KeyAction {
        NoAction,
        TogglePlay, // Space
        ToggleFullScreen, // F
        LeaveFullScreen, // Escape, in full screen only
    };
    Q_ENUM(KeyAction)

    // What the YouTube pane does with a navigation or a new window its page asks for.
    enum class Navigation {
        Follow, // the pane loads it
        OpenInBrowser, // the default browser opens it, the pane stays
        Drop, // nothing opens it
    };

    using QObject::QObject;

    // A YouTube video shows the YouTube pane; any other video needs the engine's video output.
    static Content contentFor(const Station& station, bool hasVideoOutput);

    // The station's YouTube id, percent-encoded as one path segment after the embed origin's "/embed/",
    // with autoplay; without an id (blank counts as none) or an embed origin (refused), its resolved
    // video address when that is a web address; otherwise YouTube's main origin.
    static QString youtubeEmbedUrl(const Station& station, const QString& embedOrigin, const QString& mainOrigin);

    // The pane stays on the embed origin (scheme, host and port; an address with user info is none) and on
    // the address it was given; a main-frame navigation anywhere else goes to the browser when it is a web
    // address, else nowhere. A frame inside the page may load what the page asks for: it cannot move the pane.
    static Navigation navigationFor(
        const QUrl& target, bool mainFrame, const QUrl& paneAddress, const QString& embedOrigin);
    // A new window never opens inside the program: a web address goes to the browser, anything else nowhere.
    static Navigation newWindowFor(const QUrl& target);

    static bool webViewAvailable();
    static QUrl webViewSource();
    static QString returnToRadioText();
    static QString openOnYoutubeText();
    static int controlsHideMs() { return 3000; }

    Q_INVOKABLE static KeyAction keyAction(int key, bool fullScreen);
    // The Material icon of the video's play/pause and full-screen buttons.
    Q_INVOKABLE static QString playPauseIcon(bool playing);
    Q_INVOKABLE static QString fullScreenIcon(bool fullScreen);
    // The controls show while the pointer moved over the video lately or the keyboard is in them.
    Q_INVOKABLE static bool controlsShown(bool pointerRecent, bool keyboardInside);

    // A station that is not known yet (null) shows the engine's video when there is some.
    Q_INVOKABLE Content content(const QVariant& station, bool hasVideoOutput) const;
    // The YouTube player's address for the station, with this run's origins.
    Q_INVOKABLE QString embedUrl(const Station& station) const;
    // Opens a web address in the default browser; false when it was refused or could not open.
    Q_INVOKABLE bool openInBrowser(const QString& address) const;
    // Whether the YouTube pane showing paneAddress follows a navigation its page asks for; what it does
    // not follow goes to the browser, or nowhere.
    Q_INVOKABLE bool followInPane(const QUrl& target, bool mainFrame, const QUrl& paneAddress) const;
    // A window the pane's page asks for: the browser opens it, or nothing does.
    Q_INVOKABLE void openNewWindow(const QUrl& target) const;
};
