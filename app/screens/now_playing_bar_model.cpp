/*
 * Derives the bar's values afresh from the application state on each read and caches none of them.
 * setState() ties signals of the state's parts to one shared changed(), on which QML reads the
 * values again. The getters that need a station go through station(), which is empty without a
 * state, so a present station also proves that m_state can be dereferenced. Recording is started
 * or stopped in a coroutine that reports a refusal through message().
 */
#include "screens/now_playing_bar_model.h"

#include "l10n/l10n.h"
#include "screens/now_playing_rules.h"
#include "state/app_state.h"

NowPlayingBarModel::NowPlayingBarModel(QObject* parent)
    : QObject(parent)
{
}

NowPlayingBarModel::NowPlayingBarModel(AppState* state, QObject* parent)
    : QObject(parent)
{
    // Goes through the setter so that the connections are made on this path too.
    setState(state);
}

void NowPlayingBarModel::setState(AppState* state)
{
    if (state == m_state)
        return;
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (state) {
        // One handler serves all these sources, since every property but `state` notifies through
        // changed(). A getter that comes to read a further source needs that source's signal
        // connected here, or QML keeps showing the old value.
        const auto notify = [this] { emit changed(); };
        connect(state->playback(), &PlaybackState::currentStationChanged, this, notify);
        connect(state->playback(), &PlaybackState::isPlayingChanged, this, notify);
        connect(state->playback(), &PlaybackState::watchStationIdsChanged, this, notify);
        connect(state->nowPlaying(), &NowPlayingState::nowPlayingChanged, this, notify);
        connect(state->chat(), &ChatState::presenceChanged, this, notify);
        connect(state->session(), &ListenerSession::favoritesChanged, this, notify);
        connect(state->settings(), &SettingsState::localeChanged, this, notify);
        connect(state->reconnect(), &StreamReconnect::reconnectingChanged, this, notify);
    }
    emit stateChanged();
    emit changed();
}

std::optional<Station> NowPlayingBarModel::station() const
{
    return m_state ? m_state->playback()->currentStation() : std::nullopt;
}

QVariant NowPlayingBarModel::stationValue() const
{
    const std::optional<Station> current = station();
    return current ? QVariant::fromValue(*current) : QVariant();
}

QString NowPlayingBarModel::statusLine() const
{
    if (!m_state)
        return {};
    // Tested before isPlaying(), so a player that counts as playing while its stream is being
    // brought back still gets the reconnecting text.
    if (m_state->reconnect()->reconnecting())
        return L10n(m_state->settings()->locale()).reconnecting();
    return m_state->playback()->isPlaying() ? L10n(m_state->settings()->locale()).onAirPrefix()
                                            : QStringLiteral("In pausa");
}

bool NowPlayingBarModel::pauseOffered() const
{
    return m_state && (m_state->playback()->isPlaying() || m_state->reconnect()->reconnecting());
}

QString NowPlayingBarModel::detailLine() const
{
    const std::optional<Station> current = station();
    if (!current)
        return {};
    return NowPlayingRules::barDetailLine(
        current->name(), m_state->nowPlaying()->nowPlayingProgramLine(), m_state->nowPlaying()->nowPlayingTrackLine());
}

QString NowPlayingBarModel::listenersLine() const
{
    // The order matters: hasStation() is false without a state, which keeps the presence count
    // from being read through a null pointer. With a station, a count of 10 gives an empty line
    // and 11 gives the text.
    if (!hasStation() || !NowPlayingRules::showsListenerCount(m_state->chat()->presenceCount()))
        return {};
    return L10n(m_state->settings()->locale()).listenersCount(m_state->chat()->presenceCount());
}

bool NowPlayingBarModel::watching() const
{
    const std::optional<Station> current = station();
    return current && m_state->playback()->wantsWatch(*current);
}

bool NowPlayingBarModel::favorite() const
{
    const std::optional<Station> current = station();
    return current && m_state->session()->isFavorite(current->id());
}

QCoro::QmlTask NowPlayingBarModel::toggleRecording()
{
    return startOrStopRecording();
}

QCoro::Task<void> NowPlayingBarModel::startOrStopRecording()
{
    QPointer<NowPlayingBarModel> self(this);
    QPointer<AppState> state = m_state;
    if (!state)
        co_return;
    if (state->recording()->isRecording()) {
        co_await state->recording()->stopRecording();
        co_return;
    }
    const std::optional<QString> refusal = co_await state->recording()->startRecording();
    // The model may have been destroyed during the wait, and `self` is then null; emitting without
    // that test would touch a dead object.
    if (self && refusal)
        emit message(*refusal);
}
