#include "services/catalog/catalog_store.h"

#include "models/json_object_array.h"
#include "services/prefs/preference_store.h"
#include "util/heap_release.h"
#include "util/log_categories.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <coroutine>
#include <deque>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

// One run of stations built on the worker, handed to the UI thread.
struct StationBatch {
    enum class List { Stations, Popular };
    List list = List::Stations;
    QList<Station> stations;
    bool last = false;
    QString error; // set on the last batch when the text could not be read
};

// Hands built batches from the worker to the coroutine on the UI thread, and wakes that coroutine
// (through a posted event) as soon as a batch arrives. Each side touches the queue only under the lock.
class BatchChannel {
public:
    explicit BatchChannel(QObject* uiContext)
        : m_uiContext(uiContext)
    {
    }

    // Worker side; false once the reader has given up.
    bool push(StationBatch batch)
    {
        std::coroutine_handle<> waiter;
        {
            std::lock_guard lock(m_mutex);
            m_batches.push_back(std::move(batch));
            waiter = std::exchange(m_waiter, {});
        }
        if (waiter)
            QMetaObject::invokeMethod(
                m_uiContext, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        return !m_abandoned.load();
    }

    // UI side.
    std::optional<StationBatch> take()
    {
        std::lock_guard lock(m_mutex);
        if (m_batches.empty())
            return std::nullopt;
        StationBatch batch = std::move(m_batches.front());
        m_batches.pop_front();
        return batch;
    }
    void abandon() { m_abandoned = true; }

    // Awaits the next batch; resumes at once when one is already queued.
    struct NextBatch {
        BatchChannel& channel;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> continuation)
        {
            std::lock_guard lock(channel.m_mutex);
            if (!channel.m_batches.empty())
                return false;
            channel.m_waiter = continuation;
            return true;
        }
        void await_resume() const noexcept { }
    };
    NextBatch nextBatch() { return NextBatch{*this}; }

private:
    QObject* m_uiContext;
    std::mutex m_mutex;
    std::deque<StationBatch> m_batches;
    std::coroutine_handle<> m_waiter;
    std::atomic<bool> m_abandoned = false;
};

// The stations of one piece of the text, or why it could not be read. failedAt counts within the piece.
struct BuiltPiece {
    std::optional<QString> unparsed;
    QList<Station> stations;
    qsizetype elements = 0;
    qsizetype failedAt = -1;
    QString failure;
};

// Builds the stations of one piece of the text (see JsonObjectArray::cuts), parsed into array. seedIds
// gives entries without an id the stable id of their name.
BuiltPiece buildStations(JsonObjectArray& array, QByteArrayView utf8, const QList<qsizetype>& cuts, qsizetype index,
    bool maskOriginals, bool seedIds)
{
    BuiltPiece piece;
    if (const Status parsed = array.readPiece(utf8, cuts, index); !parsed) {
        piece.unparsed = parsed.error();
        return piece;
    }
    piece.elements = array.size();
    piece.stations.reserve(array.size());
    JsonMap map;
    for (qsizetype i = 0; i < array.size(); ++i) {
        array.read(i, map);
        if (seedIds && map.value(QLatin1StringView("id")).isAbsent()) {
            const JsonValue& name = map.value(QLatin1StringView("name"));
            map.insert(QStringLiteral("id"), CatalogStore::stableId(name.isString() ? name.textView() : QStringView()));
        }
        Result<Station> station = Station::fromJson(map, maskOriginals);
        if (!station) {
            piece.failedAt = i;
            piece.failure = station.error();
            break;
        }
        piece.stations.append(std::move(station).value());
    }
    return piece;
}

// Builds every piece of the text on several threads. Each thread takes the next piece not yet taken
// and parses it into its one array, so a thread allocates the parser's memory once, whatever the
// number of pieces.
std::vector<BuiltPiece> buildPieces(QByteArrayView utf8, const QList<qsizetype>& cuts, bool maskOriginals, bool seedIds)
{
    std::vector<BuiltPiece> built(size_t(cuts.size()) + 1);
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        JsonObjectArray array;
        for (size_t i = next++; i < built.size(); i = next++)
            built[i] = buildStations(array, utf8, cuts, qsizetype(i), maskOriginals, seedIds);
    };
    const int threads = int(std::min<size_t>(built.size(), size_t(QThread::idealThreadCount())));
    std::vector<QFuture<void>> helpers;
    for (int i = 1; i < threads; ++i)
        helpers.push_back(QtConcurrent::run(work));
    // This thread works too; a helper the pool has not started yet finds nothing left to take.
    work();
    for (QFuture<void>& helper : helpers)
        helper.waitForFinished();
    return built;
}

// Less text than this is not worth a piece of its own.
constexpr qsizetype minPieceBytes = 256 * 1024;
// Pieces per thread: with more pieces than threads, a thread that the system holds back delays only a
// small piece.
constexpr int piecesPerThread = 3;

// Reads the stations of a JSON text and hands them over in their order, in runs; onRun returns false to
// stop. A long text is cut into pieces that parse and build on several threads at once. Any thread may
// read the stations, as the records are immutable.
Status readStations(
    QByteArrayView utf8, bool maskOriginals, bool seedIds, const std::function<bool(QList<Station>&&)>& onRun)
{
    const int pieces
        = int(std::clamp<qsizetype>(utf8.size() / minPieceBytes, 1, piecesPerThread * QThread::idealThreadCount()));
    std::vector<BuiltPiece> built;
    if (pieces > 1)
        built = buildPieces(utf8, JsonObjectArray::cuts(utf8, pieces), maskOriginals, seedIds);
    // A cut that fell inside a text or a nested value shows as a piece that does not parse: then the
    // whole text is read at once, which also tells a text that is not valid.
    const bool cutWell = !built.empty()
        && std::none_of(built.begin(), built.end(), [](const BuiltPiece& p) { return p.unparsed.has_value(); });
    if (!cutWell) {
        built.clear();
        JsonObjectArray whole;
        built.push_back(buildStations(whole, utf8, {}, 0, maskOriginals, seedIds));
        if (built.front().unparsed)
            return Status::failure(*built.front().unparsed);
    }
    qsizetype before = 0;
    for (BuiltPiece& piece : built) {
        if (piece.failedAt >= 0)
            return Status::failure(QStringLiteral("element %1: %2").arg(before + piece.failedAt).arg(piece.failure));
        if (!onRun(std::move(piece.stations)))
            return Status::failure(QStringLiteral("stopped"));
        before += piece.elements;
    }
    return statusOk();
}

// All the stations of a JSON text.
Result<QList<Station>> readAllStations(QByteArrayView utf8, bool maskOriginals, bool seedIds)
{
    QList<Station> all;
    const Status read = readStations(utf8, maskOriginals, seedIds, [&all](QList<Station>&& run) {
        all.append(std::move(run));
        return true;
    });
    if (!read)
        return Result<QList<Station>>::failure(read.error());
    return all;
}

// The worker's part of loadCached: reads the stored stations, then the popular list, batch by batch.
void readCache(
    BatchChannel& channel, std::optional<QByteArrayView> stationsText, const std::optional<QByteArray>& popularText)
{
    const auto send = [&channel](StationBatch::List list, QList<Station>&& stations, bool last) {
        StationBatch batch;
        batch.list = list;
        batch.stations = std::move(stations);
        batch.last = last;
        return channel.push(std::move(batch));
    };
    const auto fail = [&channel](const QString& error) {
        StationBatch batch;
        batch.last = true;
        batch.error = error;
        channel.push(std::move(batch));
    };
    if (!stationsText || stationsText->isEmpty()) {
        send(StationBatch::List::Stations, {}, true);
        return;
    }
    const Status stations = readStations(*stationsText, true, false,
        [&send](QList<Station>&& run) { return send(StationBatch::List::Stations, std::move(run), false); });
    if (!stations) {
        fail(stations.error());
        return;
    }
    if (popularText) {
        Result<QList<Station>> popular = readAllStations(*popularText, true, false);
        if (!popular) {
            fail(QStringLiteral("popular list: ") + popular.error());
            return;
        }
        send(StationBatch::List::Popular, std::move(popular).value(), true);
        return;
    }
    send(StationBatch::List::Stations, {}, true);
}

// Lets the event loop run, so that a long job on the UI thread never holds it for a frame. The
// continuation is a 1 ms timer: Qt serves due timers, input and posted events before it, whereas a
// posted event or a zero timer would keep timers waiting (the GLib dispatcher runs them at idle
// priority while events keep arriving).
struct YieldToEventLoop {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> continuation) const
    {
        QTimer::singleShot(
            1, Qt::PreciseTimer, QCoreApplication::instance(), [continuation] { continuation.resume(); });
    }
    void await_resume() const noexcept { }
};

QCoro::Task<QString> encodeInSlices(QList<Station> stations)
{
    QString out;
    // Roughly what a station takes, so the text grows without copying.
    out.reserve(stations.size() * 320 + 2);
    out.append(u'[');
    QElapsedTimer slice;
    slice.start();
    for (qsizetype i = 0; i < stations.size(); ++i) {
        if (i % 32 == 0 && slice.elapsed() >= CatalogStore::sliceBudgetMs) {
            co_await YieldToEventLoop{};
            slice.restart();
        }
        if (i > 0)
            out.append(u',');
        stations.at(i).writeJson(out);
    }
    out.append(u']');
    co_return out;
}

} // namespace

CatalogStore::CatalogStore(PreferenceStore* prefs, QString seedPath)
    : m_prefs(prefs)
    , m_seedPath(std::move(seedPath))
{
}

QString CatalogStore::encodeStations(const QList<Station>& stations)
{
    QString out;
    out.reserve(stations.size() * 320 + 2);
    out.append(u'[');
    for (qsizetype i = 0; i < stations.size(); ++i) {
        if (i > 0)
            out.append(u',');
        stations.at(i).writeJson(out);
    }
    out.append(u']');
    return out;
}

QCoro::Task<std::optional<LocalCatalog>> CatalogStore::loadCached()
{
    // The long texts come from the file off this thread; nothing writes the catalog before it is loaded.
    const std::optional<QString> revision = m_prefs->getString(revisionKey);
    const std::optional<QString> syncedAtText = m_prefs->getString(syncedAtKey);
    auto popularText = std::make_shared<std::optional<QByteArray>>();
    QFuture<void> popularRead = m_prefs->readUtf8(popularKey, [popularText](std::optional<QByteArrayView> text) {
        if (text && !text->isEmpty())
            *popularText = text->toByteArray();
    });

    // The worker reads and builds, from the bytes the store read; this thread only collects the batches.
    // The short popular list is read beside the stations and long done when they are.
    auto channel = std::make_shared<BatchChannel>(QCoreApplication::instance());
    QFuture<void> reading
        = m_prefs
              ->readUtf8(stationsKey,
                  [channel, popularText, popularRead](std::optional<QByteArrayView> stations) mutable {
                      popularRead.waitForFinished();
                      readCache(*channel, stations, *popularText);
                  })
              // The texts and the parsed pieces are gone by now.
              .then([] { trimFreedHeap(); });
    Q_UNUSED(reading);

    LocalCatalog catalog;
    bool popularStored = false;
    for (;;) {
        std::optional<StationBatch> next = channel->take();
        if (!next) {
            co_await channel->nextBatch();
            continue;
        }
        StationBatch batch = std::move(*next);
        if (!batch.error.isEmpty()) {
            channel->abandon();
            qCInfo(lcCatalog).noquote() << "cached catalog unreadable:" << batch.error;
            co_return std::nullopt;
        }
        if (batch.list == StationBatch::List::Popular) {
            popularStored = true;
            catalog.popular = std::move(batch.stations);
        } else if (catalog.stations.isEmpty()) {
            catalog.stations = std::move(batch.stations);
        } else {
            catalog.stations.append(std::move(batch.stations));
        }
        if (batch.last)
            break;
    }
    if (catalog.stations.isEmpty())
        co_return std::nullopt;
    if (!popularStored)
        catalog.popular = derivePopular(catalog.stations);
    if (syncedAtText)
        catalog.syncedAt = Timestamp::parseIso8601(*syncedAtText);
    catalog.revision = revision;
    co_return catalog;
}

QCoro::Task<Status> CatalogStore::save(
    QList<Station> stations, QList<Station> popular, QString revision, Timestamp syncedAt)
{
    PreferenceStore* prefs = m_prefs;
    // The store may be gone by the time the encoding is done; then nothing is written.
    const std::weak_ptr<const bool> alive = m_alive;
    const QString stationsText = co_await encodeInSlices(std::move(stations));
    const QString popularText = co_await encodeInSlices(std::move(popular));
    const QString syncedAtText = syncedAt.toIso8601();

    const std::pair<const QString*, const QString*> writes[] = {
        {&stationsKey, &stationsText},
        {&popularKey, &popularText},
        {&revisionKey, &revision},
        {&syncedAtKey, &syncedAtText},
    };
    for (const auto& [key, value] : writes) {
        if (alive.expired())
            co_return Status::failure(QStringLiteral("the catalog store was closed"));
        QFuture<void> written = prefs->setString(*key, *value);
        co_await written;
        if (written.isCanceled())
            co_return Status::failure(QStringLiteral("writing %1 failed").arg(*key));
    }
    co_return statusOk();
}

QCoro::Task<Result<LocalCatalog>> CatalogStore::loadSeedFallback()
{
    QFuture<Result<QList<Station>>> reading = QtConcurrent::run([path = m_seedPath] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Result<QList<Station>>::failure(QStringLiteral("seed catalog %1: %2").arg(path, file.errorString()));
        Result<QList<Station>> built = readAllStations(file.readAll(), false, true);
        if (!built)
            return Result<QList<Station>>::failure(QStringLiteral("seed catalog: %1").arg(built.error()));
        return built;
    });
    Result<QList<Station>> built = co_await reading;
    if (!built)
        co_return Result<LocalCatalog>::failure(built.error());

    QList<Station> stations = std::move(built).value();
    QList<QString> lowerNames;
    lowerNames.reserve(stations.size());
    for (const Station& s : std::as_const(stations))
        lowerNames.append(s.name().toLower());
    QList<qsizetype> order(stations.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&lowerNames](qsizetype a, qsizetype b) { return lowerNames.at(a) < lowerNames.at(b); });

    LocalCatalog catalog;
    catalog.stations.reserve(stations.size());
    for (qsizetype i : std::as_const(order))
        catalog.stations.append(stations.at(i));
    catalog.popular = derivePopular(catalog.stations);
    co_return catalog;
}

QList<Station> CatalogStore::derivePopular(const QList<Station>& stations)
{
    const qsizetype n = std::min<qsizetype>(popularSize, stations.size());
    if (n == 0)
        return {};
    // Only stations whose count reaches the n-th highest can be in the list, so the names of the
    // others are never lower-cased.
    QList<qint64> counts;
    counts.reserve(stations.size());
    for (const Station& s : stations)
        counts.append(s.playCount());
    std::nth_element(counts.begin(), counts.begin() + (n - 1), counts.end(), std::greater<qint64>());
    const qint64 threshold = counts.at(n - 1);

    struct Candidate {
        qint64 count;
        QString lowerName;
        qsizetype index;
    };
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < stations.size(); ++i) {
        const Station& s = stations.at(i);
        if (s.playCount() >= threshold)
            candidates.push_back({s.playCount(), s.name().toLower(), i});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.count != b.count)
            return a.count > b.count;
        return a.lowerName < b.lowerName;
    });
    QList<Station> popular;
    popular.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        popular.append(stations.at(candidates[size_t(i)].index));
    return popular;
}

qint64 CatalogStore::stableId(QStringView name)
{
    quint64 h = 0xcbf29ce484222325ULL;
    for (QChar c : name)
        h = ((h ^ c.unicode()) * 435ULL) & 0x7fffffffULL;
    return h == 0 ? 1 : qint64(h);
}
