/*
 * Combines one station, set from outside, with what is on air in the application state into the
 * card's texts and pictures. Station and state may arrive in either order: both setters lead to
 * ensureProgram(), which does nothing until both are there. The lines are computed on each read,
 * and secondLine() builds on onAirLine() so that the card doesn't say the same thing twice.
 */
#include "screens/now_playing_card_model.h"

#include "l10n/l10n.h"
#include "screens/now_playing_rules.h"
#include "state/app_state.h"
#include "widgets/station_view_rules.h"

NowPlayingCardModel::NowPlayingCardModel(QObject* parent)
    : QObject(parent)
{
}

NowPlayingCardModel::NowPlayingCardModel(AppState* state, QObject* parent)
    : QObject(parent)
{
    setState(state);
}

void NowPlayingCardModel::setState(AppState* state)
{
    if (state == m_state)
        return;
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (state) {
        const auto notify = [this] { emit changed(); };
        connect(state->playback(), &PlaybackState::currentStationChanged, this, notify);
        connect(state->playback(), &PlaybackState::audibleChanged, this, notify);
        connect(state->playback(), &PlaybackState::isPlayingChanged, this, notify);
        connect(state->nowPlaying(), &NowPlayingState::nowPlayingChanged, this, notify);
        connect(state->settings(), &SettingsState::localeChanged, this, notify);
    }
    emit stateChanged();
    emit changed();
    // The new state has not yet been asked for this station's programme. If the remembered id
    // stayed, it would still match and ensureProgram() would skip the request.
    m_requestedProgramFor.reset();
    ensureProgram();
}

QVariant NowPlayingCardModel::stationValue() const
{
    return m_station ? QVariant::fromValue(*m_station) : QVariant();
}

void NowPlayingCardModel::setStation(const QVariant& station)
{
    std::optional<Station> next;
    // An exact type test: null or a value of another type leaves `next` empty and so clears the
    // card, where value<Station>() alone would yield a default-constructed Station.
    if (station.metaType() == QMetaType::fromType<Station>())
        next = station.value<Station>();
    // Compared before m_station is replaced. Fresh data under the same id is still stored and
    // announced, but doesn't ask for the programme again.
    const bool sameStation = next && m_station && next->id() == m_station->id();
    m_station = next;
    emit changed();
    if (sameStation)
        return;
    m_requestedProgramFor.reset();
    ensureProgram();
}

void NowPlayingCardModel::ensureProgram()
{
    // Ids of zero or less are not asked for. An empty optional differs from any id, so the first
    // call after a reset passes: for id 7 it stores 7 and asks, and the next call finds 7 equal to
    // 7 and does nothing.
    if (m_station && m_station->id() > 0 && m_state && m_requestedProgramFor != m_station->id()) {
        m_requestedProgramFor = m_station->id();
        m_state->nowPlaying()->ensureCurrentProgram(m_station->id());
    }
}

bool NowPlayingCardModel::playingThis() const
{
    if (!m_state || !m_station || !m_state->playback()->isPlaying())
        return false;
    // The player's station is matched by id alone, so two copies of a station with differing
    // details still count as the same one.
    const std::optional<Station> current = m_state->playback()->currentStation();
    return current && current->id() == m_station->id();
}

bool NowPlayingCardModel::audible() const
{
    // playingThis() comes first because it is false without a state, which guards the dereference
    // after it.
    return playingThis() && m_state->playback()->audible();
}

std::optional<QString> NowPlayingCardModel::title() const
{
    if (!m_state)
        return std::nullopt;
    // The programme named in the now-playing answer wins; currentProgram() is used only when there
    // is no answer or it names none.
    const std::optional<NowPlayingInfo> answer = m_state->nowPlaying()->nowPlaying();
    if (answer && answer->program())
        return answer->program();
    const std::optional<StationProgram> program = m_state->nowPlaying()->currentProgram();
    return program ? std::optional<QString>(program->title()) : std::nullopt;
}

QString NowPlayingCardModel::onAirLine() const
{
    if (!m_state)
        return {};
    const L10n texts(m_state->settings()->locale());
    const NowPlayingState* onAir = m_state->nowPlaying();
    return NowPlayingRules::onAirLine(onAir->nowPlayingProgramLine(), title(), onAir->nowPlayingHost(),
        m_station ? m_station->genre().value_or(QString()) : QString(), texts.liveStream());
}

QString NowPlayingCardModel::secondLine() const
{
    if (!m_state)
        return {};
    const L10n texts(m_state->settings()->locale());
    const NowPlayingState* onAir = m_state->nowPlaying();
    return NowPlayingRules::secondLine(onAir->nowPlayingTrackLine(), onAirLine(), title(), onAir->nowPlayingHost(),
        texts.withHost(), texts.liveStream());
}

QString NowPlayingCardModel::pictureUrl() const
{
    if (!m_station)
        return {};
    return StationViewRules::logoUrl(*m_station, artworkUrl());
}

QString NowPlayingCardModel::artworkUrl() const
{
    return m_state ? m_state->nowPlaying()->nowPlayingArtworkUrl().value_or(QString()) : QString();
}
