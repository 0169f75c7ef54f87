/*
 * Combines one station, set by the view, with the player's and the now-playing state to produce
 * the card's lines and pictures. Nothing derived is stored: the getters compute from the current
 * state when read, and a single signal tells the view to read them again. The one thing remembered
 * besides the station is the id whose programme was last requested, which keeps repeated updates
 * from asking again. Without a state the getters return empty or false values, apart from those
 * that depend on the station alone.
 */
#include "screens/station_sheet/now_playing_card_view_model.h"

#include "l10n/l10n.h"
#include "screens/station_sheet/now_playing_rules.h"
#include "state/app_state.h"
#include "widgets/station/station_view_rules.h"

NowPlayingCardViewModel::NowPlayingCardViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
}

NowPlayingCardViewModel::NowPlayingCardViewModel(AppState* state, QObject* parent)
    : StateBoundViewModel(parent)
{
    setState(state);
}

void NowPlayingCardViewModel::bindState(AppState* state)
{
    if (state) {
        // The properties share `changed`, so one handler serves these sources. The locale is among
        // them because the lines contain translated texts.
        const auto notify = [this] { emit changed(); };
        follow(state->playback(), &PlaybackState::currentStationChanged, notify);
        follow(state->playback(), &PlaybackState::audibleChanged, notify);
        follow(state->playback(), &PlaybackState::isPlayingChanged, notify);
        follow(state->nowPlaying(), &NowPlayingState::nowPlayingChanged, notify);
        follow(state->settings(), &SettingsState::localeChanged, notify);
    }
    emit changed();
    // The newly bound state has not been asked yet. Without this reset, ensureProgram would take
    // the station as already requested and skip it.
    m_requestedProgramFor.reset();
    ensureProgram();
}

QVariant NowPlayingCardViewModel::stationValue() const
{
    return m_station ? QVariant::fromValue(*m_station) : QVariant();
}

void NowPlayingCardViewModel::setStation(const QVariant& station)
{
    std::optional<Station> next;
    // The variant must hold exactly a Station; null, undefined or another type leaves `next` empty
    // and clears the card.
    if (station.metaType() == QMetaType::fromType<Station>())
        next = station.value<Station>();
    const bool sameStation = next && m_station && next->id() == m_station->id();
    m_station = next;
    // Sent even for the same id, since other details of the station, such as its genre, may
    // differ. The programme is requested again just for a different station.
    emit changed();
    if (sameStation)
        return;
    m_requestedProgramFor.reset();
    ensureProgram();
}

void NowPlayingCardViewModel::ensureProgram()
{
    // An empty m_requestedProgramFor differs from an id, so the request goes out after a reset.
    // Stations without a positive id are not asked for.
    if (m_station && m_station->id() > 0 && state() && m_requestedProgramFor != m_station->id()) {
        m_requestedProgramFor = m_station->id();
        state()->nowPlaying()->ensureCurrentProgram(m_station->id());
    }
}

bool NowPlayingCardViewModel::playingThis() const
{
    if (!state() || !m_station || !state()->playback()->isPlaying())
        return false;
    // Compared by id, so a separate copy of the same station still counts as playing.
    const std::optional<Station> current = state()->playback()->currentStation();
    return current && current->id() == m_station->id();
}

bool NowPlayingCardViewModel::audible() const
{
    // playingThis() is false without a state, so the state is not null on the right-hand side.
    return playingThis() && state()->playback()->audible();
}

std::optional<QString> NowPlayingCardViewModel::title() const
{
    if (!state())
        return std::nullopt;
    const std::optional<NowPlayingInfo> answer = state()->nowPlaying()->nowPlaying();
    // The programme in the now-playing answer comes before the scheduled one. One that is set but
    // empty still wins here, and NowPlayingRules then treats the title as missing.
    if (answer && answer->program())
        return answer->program();
    const std::optional<StationProgram> program = state()->nowPlaying()->currentProgram();
    return program ? std::optional<QString>(program->title()) : std::nullopt;
}

QString NowPlayingCardViewModel::onAirLine() const
{
    if (!state())
        return {};
    const L10n texts(state()->settings()->locale());
    const NowPlayingState* onAir = state()->nowPlaying();
    return NowPlayingRules::onAirLine(onAir->nowPlayingProgramLine(), title(), onAir->nowPlayingHost(),
        m_station ? m_station->genre().value_or(QString()) : QString(), texts.liveStream());
}

QString NowPlayingCardViewModel::secondLine() const
{
    if (!state())
        return {};
    const L10n texts(state()->settings()->locale());
    const NowPlayingState* onAir = state()->nowPlaying();
    // Passing the first line in lets the rule avoid showing the same text twice on the card.
    return NowPlayingRules::secondLine(onAir->nowPlayingTrackLine(), onAirLine(), title(), onAir->nowPlayingHost(),
        texts.withHost(), texts.liveStream());
}

QString NowPlayingCardViewModel::pictureUrl() const
{
    // No station means no picture, even when artwork is known.
    if (!m_station)
        return {};
    return StationViewRules::logoUrl(*m_station, artworkUrl());
}

QString NowPlayingCardViewModel::artworkUrl() const
{
    return state() ? state()->nowPlaying()->nowPlayingArtworkUrl().value_or(QString()) : QString();
}
