// A directory answer of 500 stations: reading it, building the rows the list view reads, and the
// whole round trip of a search over loopback against the directory stand-in (request, answer,
// reading, results kept, rows).
#include "models/directory/directory_station.h"
#include "services/directory/directory_api.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/directory/directory_state.h"
#include "support/directory_stand_in.h"
#include "support/test_profile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int stationCount = 500;
constexpr int runs = 30;

// Sorts its own copy, so the caller's order stays. The list must not be empty; for 30 runs it
// takes index 15, the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void print(const char* name, double value, const char* unit)
{
    std::printf("bench: %s = %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    DirectoryStandIn standIn;
    if (!standIn.start())
        return 1;
    // These stations answer the searches further down; the array built next is separate and feeds
    // only the reading measurement.
    standIn.addGenerated(stationCount, QStringLiteral("http://127.0.0.1:9/stream"));
    QJsonArray array;
    DirectoryStandIn::Entry probe;
    for (int i = 0; i < stationCount; ++i) {
        // The index is padded to 12 digits, so 7 ends in 000000000007 and each uuid is distinct
        // and of full length.
        probe.uuid = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        probe.name = QStringLiteral("Radio %1").arg(i);
        probe.url = QStringLiteral("http://127.0.0.1:9/stream");
        probe.tags = {QStringLiteral("jazz"), QStringLiteral("news")};
        probe.favicon = QStringLiteral("https://logo.example/%1.png").arg(i);
        array.append(DirectoryStandIn::toJson(probe));
    }
    // Serialised once, ahead of the timers, so that building the JSON is not counted as reading
    // it.
    const QByteArray answer = QJsonDocument(array).toJson(QJsonDocument::Compact);
    std::printf("bench: directory.answer_bytes = %lld bytes\n", qint64(answer.size()));

    std::vector<double> reading;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const Result<QList<DirectoryStation>> stations = DirectoryStation::listFromJson(answer);
        // The time is taken before the check, which stays out of the figure. A short list ends the
        // run with its own exit code, as each failure here does.
        reading.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!stations || stations->size() != stationCount)
            return 2;
    }
    print("directory.read500_ms", median(reading), "ms");

    // Order matters: state gets pointers to api and prefs, and locals are destroyed in reverse, so
    // both outlive it.
    TestProfile profile;
    SqlitePreferenceStore prefs(profile.prefsPath());
    QCoro::waitFor(prefs.open());
    DirectoryApi api(DirectoryServers::listed({standIn.origin()}));
    DirectoryState state(&api, &prefs, nullptr);
    state.load();

    // The whole search over loopback: request, the stand-in's answer, reading, results, rows.
    std::vector<double> roundTrip;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        DirectoryQuery query;
        query.limit = stationCount;
        // waitFor runs an event loop until the search task ends, so the time includes the wait for
        // the answer.
        if (!QCoro::waitFor(state.runSearch(query)))
            return 3;
        // Read by name inside the timed span, so building the rows counts. An unknown property
        // would give an empty list, which the size check turns into exit code 4.
        const QVariantList rows = state.property("directoryRows").toList();
        roundTrip.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (rows.size() != stationCount)
            return 4;
    }
    print("directory.search500_roundtrip_ms", median(roundTrip), "ms");

    // No search runs here: both properties are read from the results the last round trip left, and
    // the figure is the time of the two reads together.
    std::vector<double> rowsOnly;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QVariantList rows = state.property("directoryRows").toList();
        const QVariantList listed = state.property("directoryResults").toList();
        rowsOnly.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (rows.size() != stationCount || listed.size() != stationCount)
            return 5;
    }
    print("directory.rows500_ms", median(rowsOnly), "ms");
    // Waits for pending preference writes while the store and its profile still exist, after the
    // last timed span.
    prefs.flush().waitForFinished();
    return 0;
}
