/*
 * Drives DesktopNotifier against a notification service that the test itself puts on the session
 * bus, and checks what arrives there: the escaped body, the scaled picture, the replaced id, and
 * no picture when the address yields none. initTestCase() builds one PNG, serves it over a local
 * HTTP server and registers the service under the name and path the notifier uses. The tests share
 * that setup. Each clears the recorded calls first, because counts and ids both follow from the
 * length of that list.
 */
#include "services/desktop/desktop_notifier.h"
#include "support/test_http_server.h"

#include <QBuffer>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QImage>
#include <QtTest>

#include <QCoroTask>

// A notification service on the private session bus, as a desktop has one: it keeps what it is asked
// to show and answers each notification's id.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // What one Notify() call delivered. The image stays null unless usable pixels came with it.
    struct Shown {
        quint32 replaces = 0;
        QString summary;
        QString body;
        QImage image;
    };

    QList<Shown> shown;

public slots:
    // The parameter types make up the D-Bus signature susssasa{sv}i of the desktop notification
    // interface. Change one and calls made with that signature no longer reach this slot.
    quint32 Notify(const QString& appName, quint32 replacesId, const QString& appIcon, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout)
    {
        Q_UNUSED(appName);
        Q_UNUSED(appIcon);
        Q_UNUSED(actions);
        Q_UNUSED(expireTimeout);
        Shown one{replacesId, summary, body, {}};
        if (hints.contains(QStringLiteral("image-data"))) {
            // A structure inside the hints map arrives still packed, so it is taken apart field by
            // field below.
            const QDBusArgument argument = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
            int width = 0;
            int height = 0;
            int stride = 0;
            bool alpha = false;
            int bits = 0;
            int channels = 0;
            QByteArray pixels;
            argument.beginStructure();
            // The order is the wire order of the structure (iiibiiay) and cannot be rearranged.
            argument >> width >> height >> stride >> alpha >> bits >> channels >> pixels;
            argument.endStructure();
            // Rows must be covered in full: 128x85 with 512-byte rows needs 43520 bytes. QImage
            // only wraps the buffer it is given, so the copy is needed before pixels goes out of
            // scope.
            if (bits == 8 && channels == 4 && pixels.size() >= stride * height)
                one.image = QImage(
                    reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride, QImage::Format_RGBA8888)
                                .copy();
        }
        shown << one;
        // The size is read after the append, so the first call gets 1 + 40 = 41. Zero would not do
        // as an id, since in this protocol it stands for "replaces nothing".
        return quint32(shown.size() + 40);
    }
};

class TestDesktopNotifier : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void showsTitlesWithTheLogoReplacingTheLastOne();
    void pictureThatCannotBeUsedIsLeftOut_data();
    void pictureThatCannotBeUsedIsLeftOut();

private:
    QByteArray m_png;
    TestHttpServer m_pictures;
    FakeNotificationService m_service;
    // A placeholder until initTestCase() assigns the real connection, as QDBusConnection has no
    // default constructor.
    QDBusConnection m_serviceBus{QString()};
};

void TestDesktopNotifier::initTestCase()
{
    // Larger than the expected result and not square, so both the scaling and the kept proportions
    // show.
    QImage logo(300, 200, QImage::Format_RGB32);
    logo.fill(QColor(0x12, 0x80, 0xE0));
    QBuffer buffer(&m_png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(logo.save(&buffer, "PNG"));
    // The oversized body still claims to be a PNG, so its declared type gives no hint that it must
    // be dropped.
    m_pictures.setHandler([this](const RecordedRequest& request) {
        if (request.path() == QLatin1String("/logo.png"))
            return ScriptedResponse::text(200, m_png, "image/png");
        if (request.path() == QLatin1String("/huge.png"))
            return ScriptedResponse::text(200, QByteArray(DesktopNotifier::pictureByteLimit + 4096, 'x'), "image/png");
        return ScriptedResponse::text(200, "not a picture", "text/html");
    });
    QVERIFY(m_pictures.start());

    // The service owns its name on a connection of its own, as another process would.
    m_serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-service"));
    QVERIFY2(m_serviceBus.isConnected(), "the test needs a private session bus");
    // The object goes up before the name, so whoever finds the name also finds something behind
    // it.
    QVERIFY(m_serviceBus.registerObject(DesktopNotifier::objectPath, &m_service, QDBusConnection::ExportAllSlots));
    QVERIFY(m_serviceBus.registerService(DesktopNotifier::serviceName));
}

void TestDesktopNotifier::showsTitlesWithTheLogoReplacingTheLastOne()
{
    m_service.shown.clear();
    DesktopNotifier notifier;
    QCoro::waitFor(notifier.show(QStringLiteral("Titolo <1>"), QStringLiteral("Radio <b>Aurora</b> & co"),
        QUrl(m_pictures.origin() + QStringLiteral("/logo.png"))));
    // The service lives on this thread and its slot runs only while events are processed, which
    // QTRY_COMPARE keeps doing.
    QTRY_COMPARE(m_service.shown.size(), 1);
    const FakeNotificationService::Shown first = m_service.shown.first();
    QCOMPARE(first.replaces, 0u);
    QCOMPARE(first.summary, QStringLiteral("Titolo <1>"));
    // The body may be read as markup: the station's text shows as it is.
    QCOMPARE(first.body, QStringLiteral("Radio &lt;b&gt;Aurora&lt;/b&gt; &amp; co"));
    // The longer side becomes 128 and the other follows: 200 * 128 / 300 = 85.3, so 85.
    QCOMPARE(first.image.size(), QSize(128, 85));
    // Also proves the channel order: with red and blue swapped this would read E0 80 12.
    QCOMPARE(first.image.pixelColor(64, 40), QColor(0x12, 0x80, 0xE0));

    // The next one takes the place of the first.
    QCoro::waitFor(notifier.show(QStringLiteral("Titolo 2"), QStringLiteral("Radio Aurora"), QUrl()));
    QTRY_COMPARE(m_service.shown.size(), 2);
    // 41 is the id answered to the first call, so the notifier has kept that reply.
    QCOMPARE(m_service.shown.at(1).replaces, 41u);
    QVERIFY(m_service.shown.at(1).image.isNull());
}

void TestDesktopNotifier::pictureThatCannotBeUsedIsLeftOut_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("too large") << "/huge.png";
    // Falls through to the handler's last answer, a 200 with text, so a successful request alone
    // is not enough.
    QTest::newRow("not a picture") << "/page";
    QTest::newRow("local file") << "file:///etc/hostname";
    QTest::newRow("unreachable") << "http://127.0.0.1:9/logo.png";
}

void TestDesktopNotifier::pictureThatCannotBeUsedIsLeftOut()
{
    QFETCH(QString, address);
    m_service.shown.clear();
    DesktopNotifier notifier;
    // Rows that start with a slash are completed with the test server's origin; the others are
    // used as written.
    const QUrl picture(address.startsWith(QLatin1Char('/')) ? m_pictures.origin() + address : address);
    QCoro::waitFor(notifier.show(QStringLiteral("Titolo"), QStringLiteral("Radio"), picture));
    // The notification itself must still arrive; only its picture is dropped.
    QTRY_COMPARE(m_service.shown.size(), 1);
    QVERIFY(m_service.shown.first().image.isNull());
    QCOMPARE(m_service.shown.first().summary, QStringLiteral("Titolo"));
}

QTEST_GUILESS_MAIN(TestDesktopNotifier)
#include "tst_desktop_notifier.moc"
