#pragma once

#include "services/api/api_client.h"
#include "services/player/station_player.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "support/stream_server.h"
#include "support/test_http_server.h"
#include "support/test_profile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>

#include <memory>

class CachedNetworkAccessFactory;
class QQmlComponent;
class ShellViewModel;
class StationActions;
class TextsSource;

// A real application state whose client talks to a scripted loopback server, handed to the views it
// shows (as their `appState`, and through the engine's station actions and texts); and the views loaded
// from the application's QML module under the Material style.
class UiFixture {
public:
    // The catalog that the server answers: a dozen stations over several genres and countries.
    static QJsonArray defaultCatalog();
    static QJsonObject stationJson(qint64 id, const QString& name, const QString& genre, const QString& country);

    enum class Playback { None, Real };

    // With real playback every station streams an endless tone from a loopback server through libmpv.
    explicit UiFixture(QJsonArray catalog = defaultCatalog(), Playback playback = Playback::None);
    ~UiFixture();

    // The server's answer for `path` from now on (the catalog's path excepted).
    void answer(const QString& path, const QByteArray& json, int status = 200);
    // Plays the catalog station and waits until it plays.
    void play(qint64 stationId);

    // Applies the server's catalog (a forced sync with the loading bar).
    void sync();
    // How the server answers the catalog from now on: the status (200 sends the catalog) and a delay.
    void setCatalogAnswer(int status, std::chrono::milliseconds delay = {});
    AppState& state() { return *m_state; }
    StationActions& actions() { return *m_actions; }
    TestHttpServer& server() { return m_server; }
    SqlitePreferenceStore& prefs() { return *m_prefs; }
    // With real playback: the server of the stations' stream and its titles.
    StreamServer& streams() { return *m_streams; }
    QJsonArray& catalog() { return m_catalog; }

    // A view of the module's QML type `type` ("HomeShell"), shown at the given size; a root that takes
    // the state gets it.
    std::unique_ptr<QQuickView> show(const QString& type, QSize size = {1280, 720});
    // A view whose root is the given QML text (it imports QtQuick and Vellora itself), created with
    // the given values of its properties; a root that takes the state (`appState`) gets it.
    std::unique_ptr<QQuickView> showQml(
        const QByteArray& qml, const QVariantMap& properties = {}, QSize size = {800, 600});

    // The folder of the views' image cache; each fixture has its own, shared by its views.
    QString imageCacheFolder() const { return m_profile.path(QStringLiteral("image-cache")); }

private:
    std::unique_ptr<QQuickView> prepare(QSize size);
    std::unique_ptr<QQuickView> showComponent(
        std::unique_ptr<QQuickView> view, QQmlComponent* component, QVariantMap properties);

    TestProfile m_profile;
    TestHttpServer m_server;
    MemoryCredentialStore m_credentials;
    QJsonArray m_catalog;
    int m_catalogStatus = 200;
    std::chrono::milliseconds m_catalogDelay{0};
    QHash<QString, std::pair<int, QByteArray>> m_answers;
    std::unique_ptr<StreamServer> m_streams;
    std::unique_ptr<StationPlayer> m_player;
    std::unique_ptr<SqlitePreferenceStore> m_prefs;
    std::unique_ptr<ApiClient> m_api;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<StationActions> m_actions;
    std::unique_ptr<TextsSource> m_texts;
    std::unique_ptr<CachedNetworkAccessFactory> m_imageCache;
};

namespace Ui {

// Sets the style and fonts of the application; call before the first view.
void prepareToolkit();
// The visible item of that name below `root` (the root itself included), or null.
QQuickItem* find(QQuickItem* root, const QString& objectName);
QQuickItem* find(QQuickView& view, const QString& objectName);
// The shell state of the home shell that `view` shows, or null.
ShellViewModel* shell(QQuickView& view);
// Pushes `page` over the home shell that `view` shows and waits until the item named `objectName` has
// slid into its place; false when it did not come.
bool pushPage(QQuickView& view, const QString& page, const QString& objectName);
// Every visible item of that name below `root`.
QList<QQuickItem*> findAll(QQuickItem* root, const QString& objectName);
// Returns once the window has drawn a frame, so that every item has its place.
void settle(QQuickWindow& window);
// A left click in the middle of the item.
void click(QQuickItem* item);
// Clicks into a text field and types the ASCII `text`, key by key, as a listener would.
void type(QQuickView& view, QQuickItem* field, const QString& text);

} // namespace Ui
