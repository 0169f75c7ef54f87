#include "app_root.h"

#include "build_config.h"
#include "frame_waiter.h"
#include "models/service_origin.h"
#include "services/api/api_client.h"
#include "services/credentials/credential_store.h"
#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "state/app_state.h"
#include "util/startup_trace.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <QCoroTimer>

AppRoot::AppRoot(QQuickWindow* window, QStringList args, Services services, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_args(std::move(args))
    , m_services(std::move(services))
{
}

AppRoot::~AppRoot()
{
    if (m_state) {
        if (AppState::shared() == m_state)
            AppState::setShared(nullptr);
        m_state->dispose();
        delete m_state;
    }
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
    m_bootstrapStarted = true;
    QPointer<AppRoot> self(this);

    reportSplash(0.05, QStringLiteral("Avvio…"));
    co_await ensureState();
    if (!self || !m_state)
        co_return;

    // Named, not a temporary: g++ 12 destroys a temporary argument of a co_await call twice.
    AppState::Progress progress = [self](double fraction, const QString& label) {
        if (self)
            self->reportSplash(fraction, label);
    };
    co_await m_state->init(std::move(progress));
    if (!self)
        co_return;

    reportSplash(0.95, QStringLiteral("Interfaccia…"));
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
}

QCoro::Task<void> AppRoot::ensureState()
{
    if (m_state)
        co_return;
    QPointer<AppRoot> self(this);
    reportSplash(0.08, QStringLiteral("Motore audio…"));
    // The splash is on screen before the slow native initialisation.
    co_await nextFrame(m_window);
    if (!self)
        co_return;

    m_player = std::make_unique<StationPlayer>();
    m_api = std::make_unique<ApiClient>(ServiceOrigin::current(), QString::fromUtf8(BuildConfig::apiKey));
    m_state = new AppState(m_api.get(), m_services.prefs.get(), m_services.credentials.get(), m_player.get());
    AppState::setShared(m_state);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AppRoot::onApplicationStateChanged);
    emit changed();
}

void AppRoot::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive || !m_state)
        return;
    m_player->noteAppResumed();
    m_state->clearTransientPlaybackError();
}
