/*
 * Starts the application root on a temporary preference file and an in-memory credential store,
 * loads the main QML and records what is shown while the bootstrap runs. The recorder is connected
 * before bootstrap() so that the first step is not missed. The frames are then checked for the
 * order of the labels and for a shell built too early.
 */
#include "app_root.h"
#include "services/prefs/sqlite_preference_store.h"
#include "support/test_profile.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

namespace {

// What the root showed at one notification.
struct Frame {
    QString label;
    // The value when the frame was taken; a change of progress alone adds no frame.
    double progress;
    bool ready;
    bool shellBuilt;
    bool splashShown;
};

// Null means that no such item exists, not that it is hidden, so the result also tells whether a
// part has been built.
QQuickItem* findItem(QQuickView& view, const char* name)
{
    return view.rootObject() ? view.rootObject()->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

} // namespace

class TestAppRoot : public QObject {
    Q_OBJECT
private slots:
    void bootstrapShowsEveryStepBeforeTheShell();
};

void TestAppRoot::bootstrapShowsEveryStepBeforeTheShell()
{
    TestProfile profile;
    AppRoot::Services services;
    services.prefs = std::make_unique<SqlitePreferenceStore>(profile.prefsPath());
    services.credentials = std::make_unique<MemoryCredentialStore>();

    auto view = std::make_unique<QQuickView>();
    view->resize(1280, 720);
    AppRoot root(view.get(), {}, std::move(services));
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    // This and the initial property must precede setSource, which creates the root object.
    root.provideTo(view->engine());
    view->setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&root)}});
    view->setSource(QUrl(QStringLiteral("qrc:/Vellora/VelloraApp.qml")));
    QCOMPARE(view->status(), QQuickView::Ready);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));

    // Before the first report the bar runs indeterminate.
    QQuickItem* splash = findItem(*view, "appSplash");
    QVERIFY(splash);
    QCOMPARE(splash->property("progress").toDouble(), 0.0);
    QVERIFY(findItem(*view, "splashIndeterminate")->isVisible());

    QList<Frame> frames;
    connect(&root, &AppRoot::changed, this, [&] {
        if (frames.isEmpty() || frames.last().label != root.splashLabel() || frames.last().ready != root.ready()
            || frames.last().splashShown != root.showSplash())
            frames.append({root.splashLabel(), root.splashProgress(), root.ready(),
                findItem(*view, "homeShell") != nullptr, root.showSplash()});
    });
    root.bootstrap();
    QTRY_VERIFY_WITH_TIMEOUT(!root.showSplash(), 15000);

    QStringList labels;
    for (const Frame& f : frames) {
        // Merges neighbours only: frames that differ just in ready or splash give one label, while
        // the later return to "Avvio…" is kept.
        if (labels.isEmpty() || labels.last() != f.label)
            labels.append(f.label);
    }
    QCOMPARE(labels,
        (QStringList{QStringLiteral("Avvio…"), QStringLiteral("Impostazioni…"), QStringLiteral("Avvio…"),
            QStringLiteral("Catalogo…"), QStringLiteral("Pronto"), QStringLiteral("Interfaccia…")}));
    QCOMPARE(frames.first().progress, 0.05);
    for (const Frame& f : frames) {
        if (!f.ready)
            QVERIFY2(!f.shellBuilt, qPrintable(QStringLiteral("shell built at ") + f.label));
    }
    QVERIFY(findItem(*view, "homeShell"));
    QVERIFY(!findItem(*view, "appSplash"));
    QVERIFY(root.state());
    // The shell shows the root's own state, handed to it, not looked up.
    QCOMPARE(findItem(*view, "homeShell")->property("appState").value<AppState*>(), root.state());
    // Destroys the window while the root its QML refers to is still alive; by declaration order
    // the root would go first.
    view.reset();
}

QTEST_MAIN(TestAppRoot)
#include "tst_app_root.moc"
