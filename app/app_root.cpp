/*
 * Builds the long-lived services, then brings the state up behind a splash. The constructor links
 * the objects by raw pointer, provideTo hands two of them to the QML engine, and bootstrap runs as
 * a coroutine that moves the splash and readiness fields forward, announcing them through the one
 * signal changed. Links are held until bindDeepLinks runs at the end of bootstrap; later ones go
 * straight to playback.
 */
#include "app_root.h"

#include "build_config.h"
#include "desktop_shell.h"
#include "l10n/texts_source.h"
#include "models/service_origin.h"
#include "services/api/api_client.h"
#include "services/credentials/credential_store.h"
#include "services/links/deep_links.h"
#include "services/links/link_receiver.h"
#include "services/media_session/media_session_bridge.h"
#include "services/media_session/radio_audio_service.h"
#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "services/window/window_memory.h"
#include "state/app_state.h"
#include "util/frame_waiter.h"
#include "util/startup_trace.h"
#include "widgets/station/station_actions.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <QCoroTimer>

// Members are initialized in the order the header declares them, whatever the order of this list.
// m_state takes raw pointers into m_services, m_player and m_api, so those must stay declared
// before it; destruction runs in reverse, so they also outlive it.
AppRoot::AppRoot(
    QQuickWindow* window, QStringList args, Services services, std::unique_ptr<LinkReceiver> links, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_args(std::move(args))
    , m_services(std::move(services))
    , m_player(std::make_unique<StationPlayer>())
    , m_mediaSession(initRadioAudioService())
    , m_api(std::make_unique<ApiClient>(ServiceOrigin::current(), QString::fromUtf8(BuildConfig::apiKey)))
    , m_state(
          std::make_unique<AppState>(m_api.get(), m_services.prefs.get(), m_services.credentials.get(), m_player.get()))
    , m_stationActions(std::make_unique<StationActions>(m_state.get()))
    , m_texts(std::make_unique<TextsSource>(m_state->settings()))
    , m_desktopShell(std::make_unique<DesktopShell>(window, m_state.get()))
    , m_windowMemory(std::make_unique<WindowMemory>(window, m_services.prefs.get()))
    , m_links(std::move(links))
{
    m_state->setMediaSession(m_mediaSession.get());
    if (m_links)
        connect(m_links.get(), &LinkReceiver::linkReceived, this, &AppRoot::onLinkReceived);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AppRoot::onApplicationStateChanged);
}

AppRoot::~AppRoot()
{
    // Runs while the members are all still alive, before their reverse-order destruction begins.
    m_state->dispose();
}

void AppRoot::provideTo(QQmlEngine* engine)
{
    StationActions::provide(engine, m_stationActions.get());
    TextsSource::provide(engine, m_texts.get());
}

void AppRoot::reportSplash(double fraction, const QString& label)
{
    m_splashProgress = fraction;
    m_splashLabel = label;
    emit changed();
}

QCoro::Task<void> AppRoot::bootstrap()
{
    if (m_bootstrapStarted)
        co_return;
    // Set before the first suspension, so a second call returns at once even while the first is
    // still waiting.
    m_bootstrapStarted = true;
    // The coroutine can resume after this object is gone, so each co_await is followed by a check
    // of self before a member is touched.
    QPointer<AppRoot> self(this);

    reportSplash(0.05, QStringLiteral("Avvio…"));

    // Named, not a temporary: g++ 12 destroys a temporary argument of a co_await call twice.
    AppState::Progress progress = [self](double fraction, const QString& label) {
        if (self)
            self->reportSplash(fraction, label);
    };
    co_await m_state->init(std::move(progress));
    if (!self)
        co_return;
    // The store is open now; the splash still covers the window while it moves.
    m_windowMemory->restore();

    reportSplash(0.95, QStringLiteral("Interfaccia…"));
    // From here until m_showSplash falls, ready and showSplash are both true: the views get one
    // frame and a further 120 ms under the splash.
    m_ready = true;
    emit changed();

    co_await nextFrame(m_window);
    if (!self)
        co_return;
    StartupTrace::mark("shell");
    co_await QCoro::sleepFor(std::chrono::milliseconds(120));
    if (!self)
        co_return;
    m_showSplash = false;
    emit changed();
    bindDeepLinks();
}

void AppRoot::bindDeepLinks()
{
    // Links arriving from now on skip the queue. With link A in the arguments and B, then C
    // received during the splash, the order is A, B, C.
    m_linksBound = true;
    if (const std::optional<QUrl> link = DeepLinks::firstLink(m_args))
        m_state->playback()->openFromDeepLink(*link);
    const QStringList pending = std::exchange(m_pendingLinks, {});
    for (const QString& text : pending)
        m_state->playback()->openFromDeepLink(QUrl(text));
}

// A later start of the program: it wants this window, and what its link asks, if anything.
void AppRoot::onLinkReceived(const QString& text)
{
    // Done for an empty text too: a later start without a link sends one just to bring this window
    // forward.
    if (m_window) {
        m_window->raise();
        m_window->requestActivate();
    }
    if (text.isEmpty())
        return;
    if (m_linksBound)
        m_state->playback()->openFromDeepLink(QUrl(text));
    else
        m_pendingLinks.append(text);
}

void AppRoot::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    m_player->noteAppResumed();
    m_state->playback()->clearTransientPlaybackError();
}
