/*
 * Works out the now-playing bar's values on demand from the bound app state and keeps no copies of
 * them. The signals of several parts of the state are folded into the one changed signal, on which
 * QML reads the properties again. Without a state or a station the getters fall back to empty or
 * false values. The recording button runs a coroutine that can outlast the bar, so it holds
 * guarded pointers.
 */
#include "screens/now_playing_bar/now_playing_bar_view_model.h"

#include "l10n/l10n.h"
#include "screens/station_sheet/now_playing_rules.h"
#include "state/app_state.h"

NowPlayingBarViewModel::NowPlayingBarViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
}

NowPlayingBarViewModel::NowPlayingBarViewModel(AppState* state, QObject* parent)
    : StateBoundViewModel(parent)
{
    setState(state);
}

void NowPlayingBarViewModel::bindState(AppState* state)
{
    if (state) {
        // One notification serves the whole bar. A getter that comes to read another part of the
        // state needs its own follow below, or QML keeps showing the old value.
        const auto notify = [this] { emit changed(); };
        follow(state->playback(), &PlaybackState::currentStationChanged, notify);
        follow(state->playback(), &PlaybackState::isPlayingChanged, notify);
        follow(state->playback(), &PlaybackState::watchStationIdsChanged, notify);
        follow(state->nowPlaying(), &NowPlayingState::nowPlayingChanged, notify);
        follow(state->chat(), &ChatState::presenceChanged, notify);
        follow(state->session(), &ListenerSession::favoritesChanged, notify);
        follow(state->settings(), &SettingsState::localeChanged, notify);
        follow(state->reconnect(), &StreamReconnect::reconnectingChanged, notify);
    }
    // Sent for a null state as well, so the bar drops what it showed of the previous one.
    emit changed();
}

std::optional<Station> NowPlayingBarViewModel::station() const
{
    return state() ? state()->playback()->currentStation() : std::nullopt;
}

QVariant NowPlayingBarViewModel::stationValue() const
{
    const std::optional<Station> current = station();
    return current ? QVariant::fromValue(*current) : QVariant();
}

QString NowPlayingBarViewModel::statusLine() const
{
    if (!state())
        return {};
    // Tested before isPlaying, so the reconnection text wins when both hold.
    if (state()->reconnect()->reconnecting())
        return L10n(state()->settings()->locale()).reconnecting();
    return state()->playback()->isPlaying() ? L10n(state()->settings()->locale()).onAirPrefix()
                                            : QStringLiteral("In pausa");
}

bool NowPlayingBarViewModel::pauseOffered() const
{
    // True in exactly the cases where statusLine gives the reconnecting or the on-air text.
    return state() && (state()->playback()->isPlaying() || state()->reconnect()->reconnecting());
}

QString NowPlayingBarViewModel::detailLine() const
{
    const std::optional<Station> current = station();
    if (!current)
        return {};
    // A station is found only through a state, so state() needs no check of its own past this
    // point; watching and favorite rely on the same.
    return NowPlayingRules::barDetailLine(
        current->name(), state()->nowPlaying()->nowPlayingProgramLine(), state()->nowPlaying()->nowPlayingTrackLine());
}

QString NowPlayingBarViewModel::listenersLine() const
{
    // hasStation must come first: it is false without a state and keeps the calls after it from a
    // null pointer.
    if (!hasStation() || !NowPlayingRules::showsListenerCount(state()->chat()->presenceCount()))
        return {};
    return L10n(state()->settings()->locale()).listenersCount(state()->chat()->presenceCount());
}

bool NowPlayingBarViewModel::watching() const
{
    const std::optional<Station> current = station();
    return current && state()->playback()->wantsWatch(*current);
}

bool NowPlayingBarViewModel::favorite() const
{
    const std::optional<Station> current = station();
    return current && state()->session()->isFavorite(current->id());
}

QCoro::QmlTask NowPlayingBarViewModel::toggleRecording()
{
    return startOrStopRecording();
}

QCoro::Task<void> NowPlayingBarViewModel::startOrStopRecording()
{
    // Both pointers are taken before the first co_await, because the bar or the state may be
    // destroyed during the wait; a QPointer then reads as null.
    QPointer<NowPlayingBarViewModel> self(this);
    QPointer<AppState> bound = state();
    if (!bound)
        co_return;
    if (bound->recording()->isRecording()) {
        co_await bound->recording()->stopRecording();
        co_return;
    }
    const std::optional<QString> refusal = co_await bound->recording()->startRecording();
    // Emitting needs a living bar, hence the test of self; an empty refusal leaves nothing to
    // report.
    if (self && refusal)
        emit message(*refusal);
}
