#include "screens/now_playing_bar_model.h"

#include "l10n/l10n.h"
#include "screens/now_playing_rules.h"
#include "state/app_state.h"

NowPlayingBarModel::NowPlayingBarModel(QObject* parent)
    : NowPlayingBarModel(AppState::shared(), parent)
{
}

NowPlayingBarModel::NowPlayingBarModel(AppState* state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
    if (m_state)
        connect(m_state, &AppState::changed, this, &NowPlayingBarModel::changed);
}

std::optional<Station> NowPlayingBarModel::station() const
{
    return m_state ? m_state->currentStation() : std::nullopt;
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
    return m_state->isPlaying() ? L10n(m_state->locale()).onAirPrefix() : QStringLiteral("In pausa");
}

QString NowPlayingBarModel::detailLine() const
{
    const std::optional<Station> current = station();
    if (!current)
        return {};
    return NowPlayingRules::barDetailLine(
        current->name(), m_state->nowPlayingProgramLine(), m_state->nowPlayingTrackLine());
}

QString NowPlayingBarModel::listenersLine() const
{
    if (!hasStation() || !NowPlayingRules::showsListenerCount(m_state->presenceCount()))
        return {};
    return L10n(m_state->locale()).listenersCount(m_state->presenceCount());
}

bool NowPlayingBarModel::watching() const
{
    const std::optional<Station> current = station();
    return current && m_state->wantsWatch(*current);
}

bool NowPlayingBarModel::favorite() const
{
    const std::optional<Station> current = station();
    return current && m_state->isFavorite(current->id());
}

void NowPlayingBarModel::toggleRecording()
{
    toggleRecordingAsync();
}

QCoro::Task<void> NowPlayingBarModel::toggleRecordingAsync()
{
    QPointer<NowPlayingBarModel> self(this);
    QPointer<AppState> state = m_state;
    if (!state)
        co_return;
    if (state->isRecording()) {
        co_await state->stopRecording();
        co_return;
    }
    const std::optional<QString> refusal = co_await state->startRecording();
    if (self && refusal)
        emit message(*refusal);
}
