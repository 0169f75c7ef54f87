/*
 * Starts the scripted server first, then builds the state on its origin, then hands both to views
 * made from QML text. One request handler reads the catalog, status, delay and scripted answers
 * when a request comes in, so a test can change them between calls. A view passes through
 * prepare() and showComponent() and only borrows the fixture's objects, so it has to be destroyed
 * before the fixture. The Ui helpers then work on visible items, with synthetic input and waits
 * for drawn frames.
 */
#include "ui_fixture.h"

#include "app_entry.h"
#include "engine/cached_network_access_factory.h"
#include "l10n/texts_source.h"
#include "screens/shell/shell_view_model.h"
#include "widgets/station/station_actions.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QtTest>

#include <QCoroTask>

// The play address is relative and holds the id: station 7 gets "/s/7", the prefix that the
// request handler looks for when playback is real.
QJsonObject UiFixture::stationJson(qint64 id, const QString& name, const QString& genre, const QString& country)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("playUrl"), QStringLiteral("/s/%1").arg(id)}, {QStringLiteral("genre"), genre},
        {QStringLiteral("country"), country}};
}

// The genres are joined in three ways (comma, semicolon, slash) and some countries have accented
// names, so a view has to cope with each of these.
QJsonArray UiFixture::defaultCatalog()
{
    return {
        stationJson(1, QStringLiteral("Radio Jazz Roma"), QStringLiteral("Jazz"), QStringLiteral("Italia")),
        stationJson(2, QStringLiteral("Blue Note Milano"), QStringLiteral("Blues, Jazz"), QStringLiteral("Italia")),
        stationJson(3, QStringLiteral("Rock Nation"), QStringLiteral("Rock"), QStringLiteral("United States")),
        stationJson(4, QStringLiteral("Rai Notizie"), QStringLiteral("News; Talk"), QStringLiteral("Italia")),
        stationJson(5, QStringLiteral("Paris Pop"), QStringLiteral("Pop"), QStringLiteral("France")),
        stationJson(6, QStringLiteral("Coastline"), QStringLiteral("Pop/Rock"), QStringLiteral("Australia")),
        stationJson(
            7, QStringLiteral("Classic Hits"), QStringLiteral("Classic Rock"), QStringLiteral("United Kingdom")),
        stationJson(8, QStringLiteral("Salsa Caliente"), QStringLiteral("Latin"), QStringLiteral("México")),
        stationJson(9, QStringLiteral("Berlin Techno"), QStringLiteral("Techno"), QStringLiteral("Deutschland")),
        stationJson(10, QStringLiteral("Madrid Jazz"), QStringLiteral("Jazz"), QStringLiteral("España")),
        stationJson(11, QStringLiteral("Jazz Radio Paris"), QStringLiteral("Jazz"), QStringLiteral("France")),
        stationJson(12, QStringLiteral("Texas Country"), QStringLiteral("Country"), QStringLiteral("United States")),
    };
}

UiFixture::UiFixture(QJsonArray catalog, Playback playback)
    : m_catalog(std::move(catalog))
{
    // Without real playback both pointers stay null, and the state below is built with a null
    // player.
    if (playback == Playback::Real) {
        m_streams = std::make_unique<StreamServer>();
        const QString tone = QStringLiteral(VELLORA_TEST_MEDIA_DIR "/tone.mp3");
        QVERIFY(m_streams->addFile(QStringLiteral("tone.mp3"), tone, "audio/mpeg") && m_streams->listen());
        m_player = std::make_unique<StationPlayer>();
    }
    // An empty list, so that this path does not fall through to the 404; a test replaces it with
    // answer().
    m_answers.insert(QStringLiteral("/api/stations/popular"), {200, R"({"items":[]})"});
    // The order of the checks decides: the catalog's path is taken first, so an entry in m_answers
    // for it is not reached, then the stream addresses, then the scripted answers, then 404.
    m_server.setHandler([this](const RecordedRequest& request) {
        if (request.path() == QLatin1String("/api/stations/catalog")) {
            const QJsonObject body{
                {QStringLiteral("revision"), QStringLiteral("r1")}, {QStringLiteral("items"), m_catalog}};
            // Any status but 200 sends an empty object instead of the catalog; the delay holds for
            // both.
            ScriptedResponse answer = m_catalogStatus == 200
                ? ScriptedResponse::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact))
                : ScriptedResponse::json(m_catalogStatus, "{}");
            answer.headDelay = m_catalogDelay;
            return answer;
        }
        // Catalog stations play through the service's "/s/<id>" address.
        if (m_streams && request.path().startsWith(QLatin1String("/s/"))) {
            // The id in the address is not read: every station is redirected to the same tone.
            ScriptedResponse redirect = ScriptedResponse::text(302, {});
            redirect.headers.append({"Location", m_streams->url(QStringLiteral("/live/tone.mp3")).toUtf8()});
            return redirect;
        }
        const auto scripted = m_answers.constFind(request.path());
        if (scripted != m_answers.cend())
            return ScriptedResponse::json(scripted->first, scripted->second);
        return ScriptedResponse::json(404, "{}");
    });
    m_server.start();
    if (m_streams)
        qputenv("VELLORA_SERVICE_ORIGIN", m_server.origin().toUtf8());
    m_imageCache = std::make_unique<CachedNetworkAccessFactory>(imageCacheFolder());
    m_prefs = std::make_unique<SqlitePreferenceStore>(m_profile.prefsPath());
    // The store is opened, and the wait for it is over, before the state receives it.
    QCoro::waitFor(m_prefs->open());
    m_api = std::make_unique<ApiClient>(m_server.origin(), QStringLiteral("key"));
    // The state holds plain pointers. The client, the store, the credentials and the player are
    // declared before it in the class, so they are destroyed after it.
    m_state = std::make_unique<AppState>(m_api.get(), m_prefs.get(), &m_credentials, m_player.get());
    m_actions = std::make_unique<StationActions>(m_state.get());
    m_texts = std::make_unique<TextsSource>(m_state->settings());
}

UiFixture::~UiFixture()
{
    // The player is stopped while the stream server and the state still exist; dispose() then runs
    // before any member is destroyed.
    if (m_player) {
        QCoro::waitFor(m_player->stop());
        qunsetenv("VELLORA_SERVICE_ORIGIN");
    }
    m_state->dispose();
}

void UiFixture::answer(const QString& path, const QByteArray& json, int status)
{
    m_answers.insert(path, {status, json});
}

void UiFixture::play(qint64 stationId)
{
    // Looks in the state's catalog, not in m_catalog, which is only what the server sends at the
    // next sync.
    const std::optional<Station> station = m_state->catalog()->findStation(stationId);
    QVERIFY(station);
    QCoro::waitFor(m_state->playback()->playStation(*station));
    QTRY_VERIFY_WITH_TIMEOUT(m_state->playback()->isPlaying(), 10000);
}

void UiFixture::sync()
{
    QCoro::waitFor(m_state->catalog()->refresh(true, true));
}

void UiFixture::setCatalogAnswer(int status, std::chrono::milliseconds delay)
{
    m_catalogStatus = status;
    m_catalogDelay = delay;
}

std::unique_ptr<QQuickView> UiFixture::prepare(QSize size)
{
    auto view = std::make_unique<QQuickView>();
    // The engine does not own the factory, and needs it before it loads anything, so all of this
    // comes before the first component.
    view->engine()->setNetworkAccessManagerFactory(m_imageCache.get());
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    StationActions::provide(view->engine(), m_actions.get());
    TextsSource::provide(view->engine(), m_texts.get());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    return view;
}

std::unique_ptr<QQuickView> UiFixture::show(const QString& type, QSize size)
{
    auto view = prepare(size);
    // For "HomeShell" the text is an import line and "HomeShell {}". The URL gives the text a base
    // for relative addresses and a name in error messages. The view is the parent, so it deletes
    // the component.
    auto* component = new QQmlComponent(view->engine(), view.get());
    component->setData(
        "import Vellora\n" + type.toUtf8() + " {}\n", QUrl(QStringLiteral("qrc:/Vellora/test/%1View.qml").arg(type)));
    return showComponent(std::move(view), component, {});
}

std::unique_ptr<QQuickView> UiFixture::showQml(const QByteArray& qml, const QVariantMap& properties, QSize size)
{
    auto view = prepare(size);
    auto* component = new QQmlComponent(view->engine(), view.get());
    component->setData("import QtQuick\nimport QtQuick.Controls\nimport Vellora\n" + qml,
        QUrl(QStringLiteral("qrc:/Vellora/test/View.qml")));
    return showComponent(std::move(view), component, properties);
}

// Creates the root in two steps, so that its properties have their values before bindings are
// first evaluated and required properties are checked. On an error the view comes back empty and
// not shown, with the errors in the log.
std::unique_ptr<QQuickView> UiFixture::showComponent(
    std::unique_ptr<QQuickView> view, QQmlComponent* component, QVariantMap properties)
{
    if (component->isError()) {
        qWarning() << component->errors();
        return view;
    }
    QObject* created = component->beginCreate(view->engine()->rootContext());
    auto* root = qobject_cast<QQuickItem*>(created);
    if (root) {
        // Only a root that declares the property gets the state, since setting an unknown one is
        // an error. The insert replaces a value of the caller under the same name.
        if (root->metaObject()->indexOfProperty("appState") >= 0)
            properties.insert(QStringLiteral("appState"), QVariant::fromValue(m_state.get()));
        component->setInitialProperties(root, properties);
    }
    // A creation that was begun has to be completed, even when the root turned out not to be an
    // item.
    component->completeCreate();
    if (!root) {
        qWarning() << component->errors();
        return view;
    }
    // The view owns the root as its own root object: sized with the window, destroyed before its engine.
    view->setContent(component->url(), component, root);
    view->show();
    view->requestActivate();
    // A window that the window system does not activate is still shown and can be tested.
    std::ignore = QTest::qWaitForWindowActive(view.get());
    return view;
}

namespace Ui {

ShellViewModel* shell(QQuickView& view)
{
    return view.findChild<ShellViewModel*>();
}

bool pushPage(QQuickView& view, const QString& page, const QString& objectName)
{
    settle(view);
    ShellViewModel* state = shell(view);
    if (!state || !state->openPage(page))
        return false;
    // The item can be found while it still slides, so its scene position decides. It has to be one
    // that rests at the left edge: with a margin of 16 it would stop at x 16 and the wait would
    // time out.
    const bool pushed = QTest::qWaitFor([&view, &objectName] {
        QQuickItem* item = find(view, objectName);
        return item && item->mapToScene(QPointF()).x() == 0;
    });
    settle(view);
    return pushed;
}

void prepareToolkit()
{
    AppEntry::prepareToolkit();
}

QQuickItem* find(QQuickItem* root, const QString& objectName)
{
    // A hidden item ends the search of its whole branch. Otherwise the search goes depth first, a
    // parent before its children, and the first match wins.
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = find(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem* find(QQuickView& view, const QString& objectName)
{
    return find(view.contentItem(), objectName);
}

QList<QQuickItem*> findAll(QQuickItem* root, const QString& objectName)
{
    QList<QQuickItem*> found;
    if (!root || !root->isVisible())
        return found;
    if (root->objectName() == objectName)
        found.append(root);
    // Goes on below a match too, so nested items of the same name are all listed, parents first.
    for (QQuickItem* child : root->childItems())
        found += findAll(child, objectName);
    return found;
}

void settle(QQuickWindow& window)
{
    // The spy is in place before the update is asked for, so the frame cannot be missed. Without
    // update() an idle window might draw nothing, and the wait would run out.
    QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
    window.update();
    QVERIFY(drawn.wait(2000));
}

void click(QQuickItem* item)
{
    QVERIFY(item);
    QQuickWindow* window = item->window();
    // An item of 100 by 40 is hit at its own (50, 20), mapped to the scene, whose coordinates are
    // those of the window.
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
}

void type(QQuickView& view, QQuickItem* field, const QString& text)
{
    QVERIFY(field);
    click(field);
    // The keys go to the window, which passes them to the item with the focus; typed too early,
    // the first ones would be lost.
    QTRY_VERIFY(field->hasActiveFocus());
    for (const QChar c : text)
        QTest::keyClick(&view, c.toLatin1());
}

} // namespace Ui
