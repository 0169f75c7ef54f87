#include "app_entry.h"

#include "app_root.h"
#include "automation/automation_server.h"
#include "engine/cached_network_access_factory.h"
#include "engine/renderer_choice.h"
#include "models/origins.h"
#include "services/catalog/catalog_store.h"
#include "services/credentials/keychain_credential_store.h"
#include "services/links/deep_links.h"
#include "services/links/link_receiver.h"
#include "services/prefs/sqlite_preference_store.h"
#include "theme/app_fonts.h"
#include "util/heap_release.h"
#include "util/log_categories.h"

#include <QCoreApplication>
#include <QCoroQml>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>

#include <clocale>

void AppEntry::prepareProcess()
{
    limitRetainedHeap();
    // The YouTube pane's web view renders through a context shared with the window's, which the application
    // object makes only when asked before it exists. The web engine itself loads with the pane's view, so a
    // listener who never opens it pays nothing for it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt Quick sizes its texture atlas after the window (2048 x 1024 for 1280 x 720: 8 MiB, all of it
    // resident under a software renderer), while the views' small pictures fill a fraction of it.
    // A bigger picture gets a texture of its own and looks the same.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", QByteArrayLiteral("512"));
        qputenv("QSG_ATLAS_HEIGHT", QByteArrayLiteral("512"));
    }
    // The small raster windows of the level indicator repaint every 35 ms. Over X11 shared memory,
    // each repaint would first wait for a round trip to the server (it may still be reading the
    // previous pixels); their few kilobytes cost less sent over the connection.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

void AppEntry::prepareToolkit()
{
    QCoreApplication::setApplicationName(QStringLiteral("vellora"));
    RendererChoice::applyAtStart();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    AppFonts::install();
    // Lets views chain on the operations that hand them a task.
    QCoro::Qml::registerTypes();
    // The toolkit's own texts stay in US English; every application text comes from the text tables.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // libmpv parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
}

AppEntry::Instance AppEntry::claimInstance(const QStringList& args)
{
    const std::optional<QUrl> link = DeepLinks::firstLink(args);
    const QString text = link ? link->toString(QUrl::FullyEncoded) : QString();
    const QString name = LinkReceiver::defaultName();
    if (handLinkToRunningInstance(name, text))
        return {true, nullptr};
    std::unique_ptr<LinkReceiver> links = LinkReceiver::listen(name);
    // Another start may have taken the socket a moment earlier.
    if (!links && handLinkToRunningInstance(name, text))
        return {true, nullptr};
    return {false, std::move(links)};
}

std::unique_ptr<AppRoot> AppEntry::start(QQuickView& view, const QStringList& args, std::unique_ptr<LinkReceiver> links)
{
    Origins::logAtStart();

    AppRoot::Services services;
    services.prefs = std::make_unique<SqlitePreferenceStore>(
        SqlitePreferenceStore::defaultPath(), QStringList{CatalogStore::stationsKey});
    services.credentials = std::make_unique<KeychainCredentialStore>();
    auto root = std::make_unique<AppRoot>(&view, args, std::move(services), std::move(links));

    static CachedNetworkAccessFactory imageCache(CachedNetworkAccessFactory::defaultFolder());
    view.engine()->setNetworkAccessManagerFactory(&imageCache);
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    root->provideTo(view.engine());
    view.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(root.get())}});
    view.setSource(QUrl(QStringLiteral("qrc:/Vellora/VelloraApp.qml")));
    if (view.status() == QQuickView::Error)
        qCCritical(lcEntry) << "the root view failed to load";

    AutomationServer::startIfRequested(view, *view.engine(), *root);
    root->bootstrap();
    return root;
}
