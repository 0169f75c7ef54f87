// Browsing a 50,000-station catalog: one search keystroke (filter and model update), opening a genre,
// the genre and country facets and the newest stations, each as the median of repeated runs.
#include "generated_catalog.h"
#include "services/api/api_client.h"
#include "services/credentials/credential_store.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "state/catalog/catalog_index.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class NoCredentials final : public CredentialStore {
public:
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{CredentialStore::Status::NotFound, {}}; }
    QCoro::Task<CredentialStore::Status> write(QString, QString) override
    {
        co_return CredentialStore::Status::Unavailable;
    }
    QCoro::Task<CredentialStore::Status> remove(QString) override { co_return CredentialStore::Status::Ok; }
};

template <typename F> double medianMs(int rounds, F&& run)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        run(i);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void print(const char* name, double ms)
{
    std::printf("bench: %s = %.2f ms\n", name, ms);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    SqlitePreferenceStore prefs(dir.filePath(QStringLiteral("prefs.sqlite")));
    QCoro::waitFor(prefs.open());
    NoCredentials credentials;
    ApiClient api(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("key"));
    AppState state(&api, &prefs, &credentials, nullptr);

    const QList<Station> catalog = generate(50000, 20261214u);
    QElapsedTimer applyClock;
    applyClock.start();
    // The cache holds it: the state shows it as its local catalog.
    if (!QCoro::waitFor(state.catalogStore().save(catalog, {}, QStringLiteral("bench"), Timestamp::nowUtc()))) {
        std::fprintf(stderr, "bench: cannot cache the catalog\n");
        return 1;
    }
    QCoro::waitFor(state.catalog()->loadLocalCatalog());
    std::printf("catalog of %lld stations loaded and applied in %.0f ms\n",
        static_cast<long long>(state.catalog()->stations().size()), double(applyClock.nsecsElapsed()) / 1e6);

    // Typing "radio", one letter at a time, then clearing it: each step is one keystroke.
    const QStringList keystrokes{QStringLiteral("r"), QStringLiteral("ra"), QStringLiteral("rad"),
        QStringLiteral("radi"), QStringLiteral("radio"), QString()};
    print("filter.keystroke50k_ms",
        medianMs(60, [&](int i) { state.catalog()->search(keystrokes.at(i % keystrokes.size())); }));
    const QStringList genres{QStringLiteral("Jazz"), QStringLiteral("Pop"), QStringLiteral("News")};
    print("filter.genre50k_ms", medianMs(30, [&](int i) { state.catalog()->openGenre(genres.at(i % genres.size())); }));
    state.catalog()->clearCatalogBrowse();

    // The facets and the newest list as the state computes them when a catalog arrives.
    const CatalogIndex index(state.catalog()->stations());
    print("facets.genre50k_ms", medianMs(15, [&](int) { (void)index.genreFacets(); }));
    print("facets.country50k_ms", medianMs(15, [&](int) { (void)index.countryFacets(); }));
    print("newest50k_ms", medianMs(15, [&](int) { (void)index.newest(); }));
    print("index.build50k_ms", medianMs(5, [&](int) { (void)CatalogIndex(state.catalog()->stations()); }));
    state.dispose();
    return 0;
}
