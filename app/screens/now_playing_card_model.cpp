#include "screens/now_playing_card_model.h"

#include "l10n/l10n.h"
#include "screens/now_playing_rules.h"
#include "state/app_state.h"
#include "widgets/station_view_rules.h"

NowPlayingCardModel::NowPlayingCardModel(QObject* parent)
    : NowPlayingCardModel(AppState::shared(), parent)
{
}

NowPlayingCardModel::NowPlayingCardModel(AppState* state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
    if (m_state)
        connect(m_state, &AppState::changed, this, &NowPlayingCardModel::changed);
}

QVariant NowPlayingCardModel::stationValue() const
{
    return m_station ? QVariant::fromValue(*m_station) : QVariant();
}

void NowPlayingCardModel::setStation(const QVariant& station)
{
    std::optional<Station> next;
    if (station.metaType() == QMetaType::fromType<Station>())
        next = station.value<Station>();
    const bool sameStation = next && m_station && next->id() == m_station->id();
    m_station = next;
    emit changed();
    if (sameStation)
        return;
    m_requestedProgramFor.reset();
    if (m_station && m_station->id() > 0 && m_state) {
        m_requestedProgramFor = m_station->id();
        m_state->ensureCurrentProgram(m_station->id());
    }
}

bool NowPlayingCardModel::playingThis() const
{
    if (!m_state || !m_station || !m_state->isPlaying())
        return false;
    const std::optional<Station> current = m_state->currentStation();
    return current && current->id() == m_station->id();
}

bool NowPlayingCardModel::audible() const
{
    return playingThis() && m_state->volume() > 0.001;
}

std::optional<QString> NowPlayingCardModel::title() const
{
    if (!m_state)
        return std::nullopt;
    const std::optional<NowPlayingInfo> answer = m_state->nowPlaying();
    if (answer && answer->program())
        return answer->program();
    const std::optional<StationProgram> program = m_state->currentProgram();
    return program ? std::optional<QString>(program->title()) : std::nullopt;
}

QString NowPlayingCardModel::onAirLine() const
{
    if (!m_state)
        return {};
    const L10n texts(m_state->locale());
    return NowPlayingRules::onAirLine(m_state->nowPlayingProgramLine(), title(), m_state->nowPlayingHost(),
        m_station ? m_station->genre().value_or(QString()) : QString(), texts.liveStream());
}

QString NowPlayingCardModel::secondLine() const
{
    if (!m_state)
        return {};
    const L10n texts(m_state->locale());
    return NowPlayingRules::secondLine(m_state->nowPlayingTrackLine(), onAirLine(), title(), m_state->nowPlayingHost(),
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
    return m_state ? m_state->nowPlayingArtworkUrl().value_or(QString()) : QString();
}
