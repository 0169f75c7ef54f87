#pragma once

#include "services/api/api_client.h"
#include "services/player/mpv_player.h"
#include "services/player/station_player.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "support/test_profile.h"

#include <QCoroTask>
#include <QTest>

#include <functional>

// The application state over a fresh profile, the real dev service and real libmpv, started as the
// program starts it.
struct StateFixture {
    using Stored = QList<QPair<QString, PreferenceStore::Value>>;

    explicit StateFixture(const QString& origin, AppState::PlaybackTiming timing = {}, const Stored& stored = {},
        const std::function<void(AppState&)>& beforeStart = {})
        : seeded(seed(profile.prefsPath(), stored))
        , prefs(profile.prefsPath())
        , api(origin, QStringLiteral("key"))
        , player(&MpvPlayer::create, playerTiming())
        , state(&api, &prefs, &credentials, &player)
    {
        state.setPlaybackTiming(timing);
        if (beforeStart)
            beforeStart(state);
        QCoro::waitFor(state.init(AppState::Progress()));
        // The start goes on after init (listener, auto-play, the timer of the minute); a test that
        // raced it would see its plays superseded.
        if (!QTest::qWaitFor([this] { return state.launchTracked(); }, 20000))
            qFatal("the start-up did not finish");
        QCoro::waitFor(state.catalog()->refresh(true, false));
    }
    ~StateFixture()
    {
        QCoro::waitFor(player.stop());
        state.dispose();
    }

    // Before the state's own store opens the file, which it starts doing at once.
    static bool seed(const QString& path, const Stored& stored)
    {
        if (stored.isEmpty())
            return false;
        SqlitePreferenceStore store(path);
        QCoro::waitFor(store.open());
        for (const auto& [key, value] : stored)
            store.set(key, value).waitForFinished();
        return true;
    }

    static StationPlayer::Timing playerTiming()
    {
        using namespace std::chrono_literals;
        StationPlayer::Timing t;
        t.startLimit = 8000ms;
        t.errorDebounce = 600ms;
        return t;
    }

    Station station(qint64 id) const
    {
        const std::optional<Station> found = state.catalog()->findStation(id);
        return found ? *found : Station();
    }

    void play(qint64 id, std::optional<bool> video = std::nullopt)
    {
        QCoro::waitFor(state.playback()->playStation(station(id), video));
    }

    TestProfile profile;
    bool seeded;
    SqlitePreferenceStore prefs;
    MemoryCredentialStore credentials;
    ApiClient api;
    StationPlayer player;
    AppState state;
};
