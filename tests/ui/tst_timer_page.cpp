/*
 * Walks through the timer page, its dialogs and the matching settings rows, and checks the
 * schedule that comes out. Adding a timer leads from the station picker to the time chooser and,
 * for a recording, on to the recording choices. The timer reaches the schedule after the last of
 * these is confirmed. The tests wait for a dialog to be fully open before they use it and let the
 * view settle before they click inside it. Results are read both from the page's texts and from
 * the ScheduleState.
 */
#include "screens/common/station_picker_view_model.h"
#include "screens/shell/shell_view_model.h"
#include "support/qml_task_wait.h"
#include "ui_fixture.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {

// An item that is not there reads as an empty text, so a retried comparison can also wait for the
// item to appear.
QString textOf(QQuickView& view, const QString& objectName)
{
    QQuickItem* item = Ui::find(view, objectName);
    return item ? item->property("text").toString() : QString();
}

// Writes each timer as its time and station id, for instance "07:30/1", in the order the schedule
// keeps them. One comparison thus covers number, order and content.
QStringList timerTimes(AppState& state)
{
    QStringList out;
    for (const ScheduleItem& item : state.schedule()->schedule())
        out.append(item.time() + u'/' + QString::number(item.stationId()));
    return out;
}

// A dialog of the page, once it has finished opening (or closing).
QObject* dialog(QQuickView& view, const char* name)
{
    // A Qt Quick popup is not an item itself, so it is looked up among the root's child objects
    // and not among its visual items.
    return view.rootObject()->findChild<QObject*>(QLatin1String(name));
}

// The opened property turns true when the opening transition is over and false as soon as closing
// begins. A dialog that is not found counts as not open.
bool isOpen(QQuickView& view, const char* name)
{
    QObject* d = dialog(view, name);
    return d && d->property("opened").toBool();
}

// Not even on its way out.
bool isGone(QQuickView& view, const char* name)
{
    // The visible property stays true until the closing transition has ended, which makes this
    // stricter than !isOpen. A dialog that is not found gives false here, so a misspelt name fails
    // instead of passing as closed.
    QObject* d = dialog(view, name);
    return d && !d->property("visible").toBool();
}

// The result of the lookup is used without a check, so the id has to be in the catalog. Callers
// run sync() first.
Station station(AppState& state, qint64 id)
{
    return *state.catalog()->findStation(id);
}

} // namespace

// The timer page and the station picker as a listener uses them.
class TestTimerPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void pickerFilter_data();
    void pickerFilter();
    void addingNeedsStationsToChooseFrom();
    void addingAsksForAStationThenATime();
    void aRecordingTimerAsksItsChoices_data();
    void aRecordingTimerAsksItsChoices();
    void cancellingAddsNothing_data();
    void cancellingAddsNothing();
    void rowsFollowTheSwitches();
    void settingsRowsSummariseTheTimersAndTheStartStation();
};

// The ids say which stations must be found, not in which order. The rows show that case and outer
// blanks do not matter, and that name, genre and short name are all searched.
void TestTimerPage::pickerFilter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("ids");

    QTest::newRow("everything") << "" << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("genre and name") << "rock" << QList<qint64>{3, 6, 7};
    QTest::newRow("capitals and blanks") << "  ROCK " << QList<qint64>{3, 6, 7};
    QTest::newRow("short name") << "bnm" << QList<qint64>{2};
    QTest::newRow("nothing") << "zzz" << QList<qint64>{};
}

void TestTimerPage::pickerFilter()
{
    QFETCH(QString, query);
    QFETCH(QList<qint64>, ids);
    UiFixture f;
    f.sync();
    // The test works on its own copy of the list, so the changed station below does not reach the
    // catalog.
    QList<Station> offered = f.state().catalog()->stations();
    // A short name that neither the name nor the genre contains.
    Station::Fields withShortName = offered.at(1).fields();
    withShortName.shortName = QStringLiteral("BNM");
    offered[1] = Station(withShortName);
    StationPickerViewModel model;
    // The tester is attached while the model is still empty, so it checks the model's signals and
    // rows through each change that follows and reports a mistake as a test failure.
    QAbstractItemModelTester tester(model.results(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setOffered(offered);
    model.setQuery(query);
    // In the order offered.
    QList<qint64> found, expected;
    for (const Station& s : model.results()->stations())
        found.append(s.id());
    for (const Station& s : offered) {
        if (ids.contains(s.id()))
            expected.append(s.id());
    }
    QCOMPARE(found, expected);
    // An expected id that is not among the offered stations would be missing from both lists and
    // go unnoticed. Comparing with the number of ids catches that.
    QCOMPARE(found.size(), ids.size());
    // A new opening starts with an empty search.
    model.setOffered(offered);
    QCOMPARE(model.query(), QString());
    QCOMPARE(model.results()->count(), offered.size());
}

void TestTimerPage::addingNeedsStationsToChooseFrom()
{
    UiFixture f;
    // The page is opened before the stations arrive. The button has to be off at first and turn on
    // later in the same view, without the page being opened again.
    auto view = f.show(QStringLiteral("TimerPage"));
    QQuickItem* add = Ui::find(*view, QStringLiteral("addTimer"));
    QVERIFY(!add->isEnabled());
    QCOMPARE(textOf(*view, QStringLiteral("emptyTimer")), QStringLiteral("Nessun timer"));
    f.sync();
    QTRY_VERIFY(add->isEnabled());
}

void TestTimerPage::addingAsksForAStationThenATime()
{
    UiFixture f;
    f.sync();
    // The two timers lie on either side of the one added later, so the result shows that a new
    // timer is sorted in by time and not put at the end.
    waitForQml(f.state().schedule()->addSchedule(station(f.state(), 1), QStringLiteral("07:30")));
    waitForQml(f.state().schedule()->addSchedule(station(f.state(), 2), QStringLiteral("20:00")));
    auto view = f.show(QStringLiteral("TimerPage"));

    Ui::click(Ui::find(*view, QStringLiteral("addTimer")));
    QTRY_VERIFY(isOpen(*view, "stationPicker"));
    QCOMPARE(dialog(*view, "stationPicker")->property("title").toString(), QStringLiteral("Scegli emittente"));
    // The picker's field has to ignore blanks and capitals too. Three stations match, the same
    // ones as in the filter test above.
    Ui::type(*view, Ui::find(*view, QStringLiteral("stationPickerSearch")), QStringLiteral(" ROCK "));
    QTRY_COMPARE(Ui::find(*view, QStringLiteral("stationPickerList"))->property("count").toInt(), 3);
    // The list has just become shorter and its rows have moved, so they must come to rest before
    // one of them is clicked.
    Ui::settle(*view);
    Ui::click(Ui::find(*view, QStringLiteral("stationChoice_3")));
    QTRY_VERIFY(isOpen(*view, "timeChooser"));
    QVERIFY(!isOpen(*view, "stationPicker"));
    // The chooser starts at the current time.
    const QTime now = QTime::currentTime();
    QVERIFY(
        qAbs(Ui::find(*view, QStringLiteral("timeChooserHours"))->property("currentIndex").toInt() - now.hour()) <= 1);

    // The index of each wheel equals its value, so 19 and 5 stand for 19:05. The indexes are set
    // directly, which keeps the test clear of scrolling.
    Ui::find(*view, QStringLiteral("timeChooserHours"))->setProperty("currentIndex", 19);
    Ui::find(*view, QStringLiteral("timeChooserMinutes"))->setProperty("currentIndex", 5);
    Ui::click(Ui::find(*view, QStringLiteral("timeChooserConfirm")));
    // Station 3 at 19:05 lands between the two earlier timers. Rows are numbered from zero in this
    // order, so it is row 1 that has to read as active.
    QTRY_COMPARE(timerTimes(f.state()), QStringList({"07:30/1", "19:05/3", "20:00/2"}));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("timerRow_2")));
    QCOMPARE(Ui::find(Ui::find(*view, QStringLiteral("timerRow_1")), QStringLiteral("timerState_1"))->property("text"),
        QStringLiteral("Attivo"));
}

// The length column has three forms. Empty keeps what the dialog proposes, a name without a colon
// is the choice to click, and a time such as "23:30" goes through the second time chooser. The
// switches are the rows to click, and the remaining columns are what the finished timer must hold
// and show.
void TestTimerPage::aRecordingTimerAsksItsChoices_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<double>("minutes");
    QTest::addColumn<bool>("switchStation");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<QString>("summary");
    QTest::newRow("an hour, as it comes") << "" << QStringList() << 60.0 << true << false << "· Registra per 1 h";
    QTest::newRow("half an hour, silenced") << "recordLength_30" << QStringList{"recordMutedRow"} << 30.0 << true
                                            << true << "· Registra per 30 min · Senza audio";
    // Recording on the side is silent already: the silence asked before does not stay.
    QTest::newRow("two hours on the side") << "recordLength_120" << QStringList{"recordMutedRow", "recordOnlyRow"}
                                           << 120.0 << false << false << "· Registra per 2 h · Solo registra";
    // Until a time of day: from the timer's 21:00, past midnight too.
    QTest::newRow("until 23:30") << "23:30" << QStringList() << 150.0 << true << false << "· Registra per 2 h 30 min";
    // From 21:00 to midnight are 180 minutes, and 15 more make 195. An end earlier on the clock
    // than the start therefore belongs to the next day.
    QTest::newRow("until 00:15") << "00:15" << QStringList() << 195.0 << true << false << "· Registra per 3 h 15 min";
}

void TestTimerPage::aRecordingTimerAsksItsChoices()
{
    QFETCH(QString, length);
    QFETCH(QStringList, switches);
    UiFixture f;
    f.sync();
    auto view = f.show(QStringLiteral("TimerPage"));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("addRecordingTimer"))->isEnabled());
    Ui::click(Ui::find(*view, QStringLiteral("addRecordingTimer")));
    QTRY_VERIFY(isOpen(*view, "stationPicker"));
    Ui::settle(*view);
    Ui::click(Ui::find(*view, QStringLiteral("stationChoice_9")));
    QTRY_VERIFY(isOpen(*view, "timeChooser"));
    // The start is 21:00 for all rows, and the lengths of the "until" rows are reckoned from it.
    Ui::find(*view, QStringLiteral("timeChooserHours"))->setProperty("currentIndex", 21);
    Ui::find(*view, QStringLiteral("timeChooserMinutes"))->setProperty("currentIndex", 0);
    Ui::click(Ui::find(*view, QStringLiteral("timeChooserConfirm")));
    QTRY_VERIFY(isOpen(*view, "recordingChoices"));
    // Nothing is added before the choices are confirmed.
    QVERIFY(f.state().schedule()->schedule().isEmpty());
    Ui::settle(*view);
    // A colon marks a time of day, which is split by position: "23:30" gives hour 23 and minute
    // 30.
    if (length.contains(u':')) {
        Ui::click(Ui::find(*view, QStringLiteral("recordUntil")));
        QTRY_VERIFY(isOpen(*view, "recordUntilChooser"));
        Ui::find(*view, QStringLiteral("timeChooserHours"))->setProperty("currentIndex", length.left(2).toInt());
        Ui::find(*view, QStringLiteral("timeChooserMinutes"))->setProperty("currentIndex", length.right(2).toInt());
        Ui::click(Ui::find(*view, QStringLiteral("timeChooserConfirm")));
        // The chooser opened on top of the recording choices. It has to be gone completely before
        // the rows and the button beneath it can be clicked, and closing it must not close them.
        QTRY_VERIFY(isGone(*view, "recordUntilChooser"));
        QVERIFY(isOpen(*view, "recordingChoices"));
        QTRY_COMPARE(textOf(*view, QStringLiteral("recordUntil")), QStringLiteral("Fino alle ") + length);
    } else if (!length.isEmpty()) {
        // A fixed length is a choice inside the dialog, so it is waited for before the click.
        QTRY_VERIFY(Ui::find(*view, length));
        Ui::click(Ui::find(*view, length));
    }
    // The order of the clicks matters: in the two-hour row the sound is silenced first and
    // recording on the side comes after, which has to undo the silence.
    for (const QString& row : switches)
        Ui::click(Ui::find(*view, row));
    Ui::click(Ui::find(*view, QStringLiteral("recordingChoicesConfirm")));

    QTRY_COMPARE(timerTimes(f.state()), QStringList({"21:00/9"}));
    const ScheduleItem item = f.state().schedule()->schedule().first();
    // QTEST compares with the current row's column of that name. The column's type has to be the
    // type of the value, which is why the minutes are given as double.
    QTEST(item.recordMinutes(), "minutes");
    QTEST(item.switchStation(), "switchStation");
    QTEST(item.muted(), "muted");
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("timerRecording_0")));
    QFETCH(QString, summary);
    QTRY_COMPARE(textOf(*view, QStringLiteral("timerRecording_0")), summary);
}

// The cancel column names the button to click or, for the Escape rows, the dialog to close. Its
// beginning also tells how far the test has to go before it cancels.
void TestTimerPage::cancellingAddsNothing_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<bool>("withKey");
    QTest::newRow("picker's button") << "stationPickerCancel" << false;
    QTest::newRow("picker by Escape") << "stationPicker" << true;
    QTest::newRow("time chooser's button") << "timeChooserCancel" << false;
    QTest::newRow("time chooser by Escape") << "timeChooser" << true;
}

void TestTimerPage::cancellingAddsNothing()
{
    QFETCH(QString, cancel);
    QFETCH(bool, withKey);
    UiFixture f;
    f.sync();
    auto view = f.show(QStringLiteral("TimerPage"));
    Ui::click(Ui::find(*view, QStringLiteral("addTimer")));
    QTRY_VERIFY(isOpen(*view, "stationPicker"));
    // Both time chooser rows start with this word. They have to choose a station first, since the
    // chooser opens only after the picker.
    if (cancel.startsWith(QLatin1String("timeChooser"))) {
        Ui::settle(*view);
        Ui::click(Ui::find(*view, QStringLiteral("stationChoice_9")));
        QTRY_VERIFY(isOpen(*view, "timeChooser"));
    }
    if (withKey)
        QTest::keyClick(view.get(), Qt::Key_Escape);
    else
        Ui::click(Ui::find(*view, cancel));
    // Both dialogs are checked in all rows, so cancelling the time chooser must not bring the
    // picker back either.
    QTRY_VERIFY(isGone(*view, "stationPicker") && isGone(*view, "timeChooser"));
    // Time enough for a late addition to land: none may.
    QTest::qWait(100);
    QVERIFY(f.state().schedule()->schedule().isEmpty());
}

void TestTimerPage::rowsFollowTheSwitches()
{
    UiFixture f;
    f.sync();
    ScheduleState* schedule = f.state().schedule();
    waitForQml(schedule->addSchedule(station(f.state(), 1), QStringLiteral("07:30")));
    waitForQml(schedule->addSchedule(station(f.state(), 2), QStringLiteral("08:00")));
    auto view = f.show(QStringLiteral("TimerPage"));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("timerRow_1")));
    QCOMPARE(textOf(*view, QStringLiteral("timerState_0")), QStringLiteral("Attivo"));

    Ui::click(Ui::find(*view, QStringLiteral("timerSwitch_0")));
    // The click changes the timer itself, and the row's text has to follow the schedule.
    QTRY_VERIFY(!schedule->schedule().at(0).enabled());
    QTRY_COMPARE(textOf(*view, QStringLiteral("timerState_0")), QStringLiteral("Disattivo"));

    // With the schedule off every row reads off and its switch is locked; deleting still works.
    Ui::click(Ui::find(*view, QStringLiteral("scheduleMaster")));
    QTRY_VERIFY(!schedule->scheduleEnabled());
    QTRY_COMPARE(textOf(*view, QStringLiteral("timerState_1")), QStringLiteral("Disattivo"));
    QVERIFY(!Ui::find(*view, QStringLiteral("timerSwitch_1"))->isEnabled());
    Ui::click(Ui::find(*view, QStringLiteral("timerSwitch_1")));
    // The locked switch may not change its timer, however soon.
    QTest::qWait(100);
    // The row reads off while the timer's own switch is still on. Turning the whole schedule off
    // leaves the single timers as they were, so they can come back unchanged.
    QVERIFY(schedule->schedule().at(1).enabled());
    Ui::click(Ui::find(*view, QStringLiteral("timerDelete_0")));
    QTRY_COMPARE(timerTimes(f.state()), QStringList({"08:00/2"}));
    // After the deletion the second timer has moved up to index 0, and it is still on.
    QVERIFY(schedule->schedule().at(0).enabled());
}

void TestTimerPage::settingsRowsSummariseTheTimersAndTheStartStation()
{
    UiFixture f;
    // The start station's row is below 720 px.
    auto view = f.show(QStringLiteral("HomeShell"), {1280, 1500});
    Ui::shell(*view)->selectTab(ShellViewModel::Settings);
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("settingsPage")));
    // Nothing to choose from: the picker does not open.
    Ui::click(Ui::find(*view, QStringLiteral("autoPlayStationRow")));
    // Time enough for the picker to start opening: it may not.
    QTest::qWait(200);
    QVERIFY(!isOpen(*view, "stationPicker"));
    QCOMPARE(
        textOf(*view, QStringLiteral("autoPlayStationRowSubtitle")), QStringLiteral("Nessuna emittente selezionata"));

    // The stations arrive while the settings page is open, so the picker has to become usable
    // without the page being loaded again.
    f.sync();
    ScheduleState* schedule = f.state().schedule();
    for (const char* time : {"07:30", "08:00", "09:00"})
        waitForQml(schedule->addSchedule(station(f.state(), 1), QString::fromLatin1(time)));
    // One of three timers is turned off, so the row has to read "2/3": timers that are on, out of
    // all there are.
    waitForQml(schedule->setScheduleItemEnabled(schedule->schedule().at(1).id(), false));
    QTRY_COMPARE(textOf(*view, QStringLiteral("timerRowSubtitle")), QStringLiteral("2/3"));
    // With the schedule off the count would mislead, since none of the timers can go off. The row
    // shows an invitation to turn the schedule on instead.
    waitForQml(schedule->setScheduleEnabled(false));
    QTRY_COMPARE(textOf(*view, QStringLiteral("timerRowSubtitle")), QStringLiteral("Attiva programmazione"));

    // The start station: chosen in the picker, with the current one marked.
    Ui::click(Ui::find(*view, QStringLiteral("autoPlayStationRow")));
    QTRY_VERIFY(isOpen(*view, "stationPicker"));
    Ui::settle(*view);
    Ui::click(Ui::find(*view, QStringLiteral("stationChoice_5")));
    // The choice is stored first and the row follows, so both are waited for, and then the
    // dialog's end, before the row is clicked again.
    QTRY_COMPARE(schedule->autoPlayStationId(), std::optional<qint64>(5));
    QTRY_COMPARE(textOf(*view, QStringLiteral("autoPlayStationRowSubtitle")), QStringLiteral("Paris Pop"));
    QTRY_VERIFY(isGone(*view, "stationPicker"));
    Ui::click(Ui::find(*view, QStringLiteral("autoPlayStationRow")));
    QTRY_VERIFY(isOpen(*view, "stationPicker"));
    // The chosen station must be marked and another must not be, which rules out a picker that
    // marks them all.
    QVERIFY(Ui::find(*view, QStringLiteral("stationChoice_5"))->property("selected").toBool());
    QVERIFY(!Ui::find(*view, QStringLiteral("stationChoice_9"))->property("selected").toBool());
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QTRY_VERIFY(isGone(*view, "stationPicker"));
    // Leaving the picker by Escape keeps the station chosen before and does not clear it.
    QCOMPARE(schedule->autoPlayStationId(), std::optional<qint64>(5));

    // Choosing a station and starting it automatically are separate settings, and the switch is
    // used last, once a station is there to start.
    Ui::click(Ui::find(*view, QStringLiteral("autoPlayRowSwitch")));
    QTRY_VERIFY(schedule->autoPlayEnabled());

    // The timer row opens the timer page.
    Ui::click(Ui::find(*view, QStringLiteral("timerRow")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("timerPage")));
}

// The test class is defined in this source file, so the code that moc makes for it has to be
// included here, after the class.
QTEST_MAIN(TestTimerPage)
#include "tst_timer_page.moc"
