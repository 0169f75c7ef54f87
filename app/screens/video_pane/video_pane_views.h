#pragma once

#include "models/catalog/station.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// The QML face of the video pane's rules, texts and outside services: VideoPaneViews.embedUrl(station), ...
class VideoPaneViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Built with the embedded web view; without it the YouTube pane only offers the browser.
    Q_PROPERTY(bool webViewAvailable READ webViewAvailable CONSTANT)
    // The file that holds the web view; loaded only when the web view is available.
    Q_PROPERTY(QUrl webViewSource READ webViewSource CONSTANT)
    Q_PROPERTY(QString returnToRadioText READ returnToRadioText CONSTANT)
    Q_PROPERTY(QString openOnYoutubeText READ openOnYoutubeText CONSTANT)

public:
    enum Content { YouTube, Surface, Nothing };
    Q_ENUM(Content)

    using QObject::QObject;

    static bool webViewAvailable();
    static QUrl webViewSource();
    static QString returnToRadioText();
    static QString openOnYoutubeText();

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
