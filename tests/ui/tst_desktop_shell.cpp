#include "desktop_shell.h"
#include "state/app_state.h"
#include "ui_fixture.h"

#include <QQuickView>
#include <QtTest>

// The program's window on the desktop, beyond what its views show.
class TestDesktopShell : public QObject {
    Q_OBJECT
private slots:
    // The level meter is read while the window shows the level, not while it is hidden.
    void levelIsReadWhileTheWindowShows()
    {
        UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
        f.sync();
        SoundState* sound = f.state().sound();
        sound->setMetered(true);
        auto view = f.show(QStringLiteral("HomeShell"));
        DesktopShell shell(view.get(), &f.state());
        f.play(1);
        QTRY_VERIFY(sound->levelRead());

        view->hide();
        QTRY_VERIFY(!sound->levelRead());
        QCOMPARE(sound->outputLevel(), 0.0);
        QVERIFY(f.state().player()->isPlaying());

        view->show();
        QTRY_VERIFY(sound->levelRead());
    }
};

QTEST_MAIN(TestDesktopShell)
#include "tst_desktop_shell.moc"
