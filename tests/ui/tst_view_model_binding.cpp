#include "screens/catalog/catalog_page_view_model.h"
#include "screens/now_playing_bar/now_playing_bar_view_model.h"
#include "screens/settings/settings_page_view_model.h"
#include "screens/shell/shell_view_model.h"
#include "screens/station_sheet/now_playing_card_view_model.h"
#include "ui_fixture.h"

#include <QSignalSpy>
#include <QtTest>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace {

// A view model kind: how one is made, the signal that tells its view of a change, and a value of one
// part that it reads, set (`on`) or cleared.
struct Kind {
    std::function<std::unique_ptr<QObject>()> make;
    const char* signal;
    std::function<QObject*(AppState&)> part;
    std::function<void(AppState&, bool on)> set;
};

void setLocale(AppState& state, bool on)
{
    QCoro::waitFor(state.settings()->storeLocale(on ? QStringLiteral("en") : QStringLiteral("it")));
}

void setPendingUpdate(AppState& state, bool on)
{
    state.updates()->setPendingUpdate(
        on ? std::optional(UpdateInfo({.version = QStringLiteral("9.0.0"), .build = 90})) : std::nullopt);
}

Kind kind(const QString& name)
{
    const auto settings = [](AppState& state) -> QObject* { return state.settings(); };
    const auto updates = [](AppState& state) -> QObject* { return state.updates(); };
    if (name == u"shell")
        return {[] { return std::make_unique<ShellViewModel>(); }, SIGNAL(avatarChanged()), updates, setPendingUpdate};
    if (name == u"nowPlayingBar")
        return {[] { return std::make_unique<NowPlayingBarViewModel>(); }, SIGNAL(changed()), settings, setLocale};
    if (name == u"nowPlayingCard")
        return {[] { return std::make_unique<NowPlayingCardViewModel>(); }, SIGNAL(changed()), settings, setLocale};
    if (name == u"catalogPage")
        return {[] { return std::make_unique<CatalogPageViewModel>(); }, SIGNAL(changed()), settings, setLocale};
    if (name == u"settingsPage")
        return {[] { return std::make_unique<SettingsPageViewModel>(); }, SIGNAL(updatesChanged()), updates,
            setPendingUpdate};
    qFatal("no such view model kind");
}

// As a view binds it: through the model's `state` property.
void bind(QObject& model, AppState* state)
{
    QVERIFY(model.setProperty("state", QVariant::fromValue(state)));
}

} // namespace

class TestViewModelBinding : public QObject {
    Q_OBJECT

private slots:
    void secondStateReplacesTheFirst_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* name : {"shell", "nowPlayingBar", "nowPlayingCard", "catalogPage", "settingsPage"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void secondStateReplacesTheFirst()
    {
        QFETCH(QString, kind);
        const Kind k = ::kind(kind);
        UiFixture first;
        UiFixture second;
        const std::unique_ptr<QObject> model = k.make();
        bind(*model, &first.state());
        QSignalSpy rebound(model.get(), SIGNAL(stateChanged()));
        bind(*model, &second.state());
        QCOMPARE(rebound.count(), 1);
        QCOMPARE(model->property("state").value<AppState*>(), &second.state());

        // The new state's value changes unannounced: a model that still heard the old state would
        // pick it up, and tell its view, on the old state's change.
        {
            const QSignalBlocker quiet(k.part(second.state()));
            k.set(second.state(), true);
        }
        QSignalSpy told(model.get(), k.signal);
        k.set(first.state(), true);
        QCOMPARE(told.count(), 0);

        {
            const QSignalBlocker quiet(k.part(second.state()));
            k.set(second.state(), false);
        }
        k.set(second.state(), true);
        QVERIFY(told.count() > 0);
    }

    // The kinds that tell their view of every change of the part, whether or not it changes what they show.
    void noStateDropsTheOldOne_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* name : {"nowPlayingBar", "nowPlayingCard", "settingsPage"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void noStateDropsTheOldOne()
    {
        QFETCH(QString, kind);
        const Kind k = ::kind(kind);
        UiFixture fixture;
        const std::unique_ptr<QObject> model = k.make();
        bind(*model, &fixture.state());
        bind(*model, nullptr);
        QSignalSpy told(model.get(), k.signal);
        k.set(fixture.state(), true);
        QCOMPARE(told.count(), 0);
    }
};

QTEST_MAIN(TestViewModelBinding)
#include "tst_view_model_binding.moc"
