#pragma once

#include "services/links/link_receiver.h"

#include "state/app_state.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>

#include <QCoroTask>

#include <memory>

class ApiClient;
class CredentialStore;
class DesktopShell;
class MediaSessionBridge;
class PreferenceStore;
class QQmlEngine;
class QQuickWindow;
class StationActions;
class StationPlayer;
class TextsSource;
class WindowMemory;

// The composition root and the logic of the root view `VelloraApp`: builds the long-lived services,
// the state and what the views act through, shows the start-up splash with progress while the state
// starts, and reveals the home shell.
class AppRoot : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the application entry")

    Q_PROPERTY(AppState* state READ state CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool showSplash READ showSplash NOTIFY changed)
    Q_PROPERTY(double splashProgress READ splashProgress NOTIFY changed)
    Q_PROPERTY(QString splashLabel READ splashLabel NOTIFY changed)

public:
    // The services the root creates when it has no state to adopt.
    struct Services {
        std::unique_ptr<PreferenceStore> prefs;
        std::unique_ptr<CredentialStore> credentials;
    };

    // `links` brings the links of later starts of the program; it may be null.
    AppRoot(QQuickWindow* window, QStringList args, Services services, std::unique_ptr<LinkReceiver> links = {},
        QObject* parent = nullptr);
    ~AppRoot() override;

    // Hands the station actions and the texts to `engine`'s views; before it loads any.
    void provideTo(QQmlEngine* engine);

    // Runs once; the splash shows its progress meanwhile.
    QCoro::Task<void> bootstrap();

    AppState* state() const { return m_state.get(); }
    bool ready() const { return m_ready; }
    bool showSplash() const { return m_showSplash; }
    double splashProgress() const { return m_splashProgress; }
    QString splashLabel() const { return m_splashLabel; }
    QStringList args() const { return m_args; }

signals:
    void changed();

private:
    void reportSplash(double fraction, const QString& label);
    void onApplicationStateChanged(Qt::ApplicationState state);
    void bindDeepLinks();
    void onLinkReceived(const QString& text);

    QPointer<QQuickWindow> m_window;
    QStringList m_args;
    Services m_services;
    std::unique_ptr<StationPlayer> m_player;
    std::unique_ptr<MediaSessionBridge> m_mediaSession;
    std::unique_ptr<ApiClient> m_api;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<StationActions> m_stationActions;
    std::unique_ptr<TextsSource> m_texts;
    std::unique_ptr<DesktopShell> m_desktopShell;
    std::unique_ptr<WindowMemory> m_windowMemory;
    bool m_bootstrapStarted = false;
    std::unique_ptr<LinkReceiver> m_links;
    // Links that came before the shell was shown; carried out once it is.
    QStringList m_pendingLinks;
    bool m_linksBound = false;

    bool m_ready = false;
    bool m_showSplash = true;
    double m_splashProgress = 0;
    QString m_splashLabel = QStringLiteral("Avvio…");
};
