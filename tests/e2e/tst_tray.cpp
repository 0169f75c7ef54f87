// The real program's tray icon as a desktop's tray host sees it over D-Bus (StatusNotifierItem and its
// dbusmenu): the tooltip follows playback, the menu's lines act, and closing into the tray keeps the
// station playing until the icon brings the window back.
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/tray_host.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QtTest>

// The helpers ask the program over D-Bus at each call and keep nothing, so polling them with QTRY
// macros sees every change as it arrives.
class TestTray : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void trayHostSeesPlaybackAndDrivesIt();

private:
    // The part of a menu entry the test needs; id is what an Event call must name to click it.
    struct MenuLine {
        int id = 0;
        QString label;
        bool enabled = true;
    };

    // The D-Bus service name that the calls below are addressed to. It may be empty at first, so
    // the test waits for it before using the helpers.
    QString item() const { return m_host.item(); }
    QVariant itemProperty(const QString& name) const;
    QString toolTip() const;
    QList<MenuLine> menu() const;
    bool click(const QString& label) const;

    // Built with the test object, so the host is in place before the program starts and looks for
    // one.
    TrayHost m_host;
};

void TestTray::initTestCase()
{
    // A failure here makes Qt Test skip the test function, which could not work without a tray
    // host.
    QVERIFY(m_host.registered());
}

QVariant TestTray::itemProperty(const QString& name) const
{
    QDBusMessage get = QDBusMessage::createMethodCall(item(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage answer = QDBusConnection::sessionBus().call(get, QDBus::Block, 10000);
    // An error reply or a timeout gives an invalid QVariant, which the callers turn into an empty
    // title or path.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    // Get returns its value wrapped in a D-Bus variant, hence the two steps of unwrapping.
    return answer.arguments().constFirst().value<QDBusVariant>().variant();
}

// The tooltip is (icon name, icon pictures, title, text); the program's tooltip is its title.
QString TestTray::toolTip() const
{
    const QVariant value = itemProperty(QStringLiteral("ToolTip"));
    // Without a usable property the title is empty, so a polling caller simply tries again.
    if (!value.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = value.value<QDBusArgument>();
    QString iconName;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> iconName;
    argument.beginArray();
    // The argument is read as a stream: the pictures must be consumed field by field, though
    // unused, to reach the title behind them.
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
    }
    argument.endArray();
    argument >> title >> text;
    argument.endStructure();
    return title;
}

// The menu's actionable lines, in order (a layout item is (id, properties, children)).
QList<TestTray::MenuLine> TestTray::menu() const
{
    const QDBusObjectPath path = itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>();
    QDBusMessage getLayout = QDBusMessage::createMethodCall(
        item(), path.path(), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    // Starts at the root entry 0, with depth -1 for all levels and an empty list for all
    // properties.
    getLayout << 0 << -1 << QStringList();
    const QDBusMessage answer = QDBusConnection::sessionBus().call(getLayout, QDBus::Block, 10000);
    // The reply holds a revision and then the layout, so the layout is argument 1 and two
    // arguments are required.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() < 2)
        return {};
    QList<MenuLine> lines;
    // A std::function because the reader calls itself for children. It goes depth first, so
    // submenu lines follow their parent in one flat list.
    const std::function<void(const QDBusArgument&)> read = [&](const QDBusArgument& argument) {
        int id = 0;
        QVariantMap properties;
        argument.beginStructure();
        argument >> id >> properties;
        // Separators and entries without a label are left out, but their children are still read
        // below. Underscores mark access keys, so "_Esci" becomes "Esci"; an absent enabled
        // property counts as true.
        if (properties.value(QStringLiteral("type")).toString() != QStringLiteral("separator")
            && properties.contains(QStringLiteral("label")))
            lines << MenuLine{id, properties.value(QStringLiteral("label")).toString().remove(QLatin1Char('_')),
                properties.value(QStringLiteral("enabled"), true).toBool()};
        argument.beginArray();
        while (!argument.atEnd()) {
            // Each child comes wrapped in a variant that holds another (id, properties, children)
            // structure.
            QDBusVariant child;
            argument >> child;
            read(child.variant().value<QDBusArgument>());
        }
        argument.endArray();
        argument.endStructure();
    };
    read(answer.arguments().at(1).value<QDBusArgument>());
    return lines;
}

// Clicks the menu line with this label, as the tray host does.
bool TestTray::click(const QString& label) const
{
    // The menu is fetched again for each click, so the id is current. The first line with the
    // label is used; no such line gives false.
    const QDBusObjectPath path = itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>();
    for (const MenuLine& line : menu()) {
        if (line.label != label)
            continue;
        QDBusMessage event = QDBusMessage::createMethodCall(
            item(), path.path(), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
        // The arguments are id, event name, data and timestamp. The timestamp must be unsigned to
        // match the method's signature, hence 0u.
        event << line.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        // A reply shows that the event was received, not that its effect is complete, so callers
        // wait for the state afterwards.
        return QDBusConnection::sessionBus().call(event, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
    }
    return false;
}

void TestTray::trayHostSeesPlaybackAndDrivesIt()
{
    // Declared before the program's client, so it is destroyed after it and the service outlives
    // the program.
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    QVERIFY(app.state().value(QStringLiteral("trayAvailable")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!item().isEmpty(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(toolTip(), QStringLiteral("Vellora"), 10000);

    QVERIFY(app.call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(4)));
    // The host shows what the program's tray part says: the station, then its title on air.
    QVERIFY(app.waitForState(
        [](const QJsonObject& s) { return s.value(QStringLiteral("trayToolTip")).toString().contains(u'\n'); }));
    // The first line is the station's name: "A\nB" gives "A". It is kept to find the station in
    // the menu and to predict the paused tooltip.
    const QString shown = app.state().value(QStringLiteral("trayToolTip")).toString();
    const QString name = shown.section(u'\n', 0, 0);
    QVERIFY(name != QStringLiteral("Vellora"));
    // Polled because the host's view over D-Bus may lag behind the program's own snapshot.
    QTRY_COMPARE_WITH_TIMEOUT(toolTip(), shown, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!menu().isEmpty() && menu().constLast().label == QStringLiteral("Esci"), 10000);
    QStringList labels;
    for (const MenuLine& line : menu())
        labels << line.label;
    QVERIFY2(labels.contains(QStringLiteral("Pausa")) && labels.contains(name), qPrintable(labels.join(u'|')));

    QVERIFY(click(QStringLiteral("Pausa")));
    QVERIFY(app.waitForState([](const QJsonObject& s) { return !s.value(QStringLiteral("isPlaying")).toBool(); }));
    QTRY_COMPARE_WITH_TIMEOUT(toolTip(), name + QStringLiteral("\nIn pausa"), 10000);

    // Closed into the tray, the window goes and the station plays on; the icon brings the window back.
    QVERIFY(click(QStringLiteral("Riproduci")));
    // Playback must be running again before the window closes, or the isPlaying check after it
    // could not show that closing left the station alone.
    QVERIFY(app.waitForState(ShownState::playing(4)));
    // Set before closeWindow, so that the close already finds the setting on.
    QVERIFY(app.call(QStringLiteral("setCloseToTray"), {true}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.call(QStringLiteral("closeWindow")).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState([](const QJsonObject& s) { return !s.value(QStringLiteral("windowVisible")).toBool(); }));
    QVERIFY(app.state().value(QStringLiteral("isPlaying")).toBool());
    QDBusMessage activate = QDBusMessage::createMethodCall(item(), QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    // Activate takes a screen position as two integers, x and y.
    activate << 0 << 0;
    QCOMPARE(QDBusConnection::sessionBus().call(activate, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);
    QVERIFY(app.waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("windowVisible")).toBool(); }));

    // Quitting from the menu ends the program cleanly.
    QVERIFY(click(QStringLiteral("Esci")));
    // The menu ends the program, so the test waits for the process itself instead of calling
    // quit(). The exit status is checked as well as the code, to tell a crash from a normal end.
    QVERIFY(app.process().waitForFinished(15000));
    QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestTray)
#include "tst_tray.moc"
