/*
 * Loads station rankings for a chosen number of days and feeds them into two list models. The
 * first load waits for the page's first frame, later ones start when another period is picked.
 * Each load raises the loading flag, awaits the client and fills both models before it lowers the
 * flag.
 */
#include "screens/charts/charts_view_model.h"

#include "services/api/catalog_api.h"
#include "state/app_state.h"
#include "util/frame_waiter.h"

#include <QPointer>

namespace {

struct Period {
    int days;
    const char* labelKey;
};

constexpr Period periodList[] = {{0, "chartsAll"}, {1, "chartsDay"}, {7, "chartsWeek"}, {30, "chartsMonth"}};

} // namespace

ChartsViewModel::ChartsViewModel(QObject* parent)
    : ChartsViewModel(nullptr, parent)
{
}

void ChartsViewModel::bindState(AppState* state)
{
    // Without a client load still finishes, with both lists empty.
    m_api = state ? &state->catalogApi() : nullptr;
}

ChartsViewModel::ChartsViewModel(CatalogApi* api, QObject* parent)
    : StateBoundViewModel(parent)
    , m_api(api)
{
}

QVariantList ChartsViewModel::periods() const
{
    QVariantList list;
    for (const Period& period : periodList)
        list.append(QVariantMap{
            {QStringLiteral("days"), period.days}, {QStringLiteral("labelKey"), QLatin1String(period.labelKey)}});
    return list;
}

void ChartsViewModel::startAfterFirstFrame(QQuickItem* page)
{
    loadAfterFirstFrame(page);
}

QCoro::Task<void> ChartsViewModel::loadAfterFirstFrame(QQuickItem* page)
{
    QPointer<ChartsViewModel> self(this);
    const bool shown = co_await firstFrameOf(page);
    // Ends without loading if this model is gone or the wait reports that no frame was shown.
    if (!self || !shown)
        co_return;
    co_await load();
}

void ChartsViewModel::selectDays(int days)
{
    if (days == m_days)
        return;
    // Set before load(), which reads m_days for its request.
    m_days = days;
    load();
}

QCoro::Task<void> ChartsViewModel::load()
{
    QPointer<ChartsViewModel> self(this);
    m_loading = true;
    emit changed();

    RankingsPayload payload;
    if (m_api) {
        ApiResult<RankingsPayload> answer = co_await m_api->fetchRankings(m_days);
        if (!self)
            co_return;
        // A failure shows like an empty answer: the empty-state card, no error text.
        if (answer)
            payload = std::move(answer).value();
    }
    QList<Station> trending;
    for (const TrendingEntry& entry : payload.trending)
        trending.append(entry.station);
    // Both models are filled before changed goes out, because the visibility properties read their
    // counts and have no other notification.
    m_popular.setStations(std::move(payload.popular));
    m_trending.setStations(std::move(trending));
    m_loading = false;
    emit changed();
}
