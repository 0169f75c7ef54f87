/*
 * Feeds new data to the list models behind the station, facet, chat and first-rows views and
 * checks both the rows and the signals that result. A view loses its place on a reset, so the
 * tests count resets, insertions and removals as well as contents. Small helpers build records
 * from bare ids, which lets a whole list be written and compared as a few numbers. In each test a
 * QAbstractItemModelTester stays attached to the model and reports any signal that breaks the
 * rules of Qt's item models.
 */
#include "screens/chat/chat_message_list_model.h"
#include "screens/home/first_rows_list_model.h"
#include "state/catalog/facet_list_model.h"
#include "state/catalog/station_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The name is derived from the id, so a test can tell from the text of a row which station it
// shows.
Station station(qint64 id)
{
    return Station(Station::Fields{.id = id, .name = QStringLiteral("Station %1").arg(id)});
}

// Both ends are included: stations(4, 6) gives three, and stations(9, 9) gives one. Each call
// makes new records, even for ids used before.
QList<Station> stations(qint64 first, qint64 last)
{
    QList<Station> list;
    for (qint64 id = first; id <= last; ++id)
        list.append(station(id));
    return list;
}

// Reads through the model's public roles. It is also used on FirstRowsListModel, which must
// therefore answer the station model's id role.
QList<qint64> idsOf(const QAbstractItemModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(StationListModel::IdRole).toLongLong());
    return ids;
}

// A message's text carries a version, so that the same id can come back changed.
LiveChatMessage message(qint64 id, int version = 0)
{
    return LiveChatMessage(LiveChatMessage::Fields{
        .id = id, .name = QStringLiteral("n%1").arg(id), .text = QStringLiteral("t%1.%2").arg(id).arg(version)});
}

// Every message gets version 0, so two lists with the same ids hold equal messages.
QList<LiveChatMessage> messages(const QList<qint64>& ids)
{
    QList<LiveChatMessage> list;
    for (qint64 id : ids)
        list.append(message(id));
    return list;
}

} // namespace

class TestListModels : public QObject {
    Q_OBJECT

private slots:
    void stationListResetsOnlyForAnotherList();
    void facetListResetsOnlyForOtherFacets();
    void chatMessagesMoveNoKeptRow_data();
    void chatMessagesMoveNoKeptRow();
    void chatMessageChangedInPlaceIsReplaced();
    void firstRowsFollowLimitAndSource();
};

// The reset count goes 1, 2, 3, 4 over the four lists that differ, while the count signal follows
// only the sizes 5, 3 and 0 and so ends at 3.
void TestListModels::stationListResetsOnlyForAnotherList()
{
    StationListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&model, &StationListModel::countChanged);

    const QList<Station> five = stations(1, 5);
    model.setStations(five);
    QCOMPARE(idsOf(model), (QList<qint64>{1, 2, 3, 4, 5}));
    QCOMPARE(model.index(2, 0).data(StationListModel::NameRole), QStringLiteral("Station 3"));
    QCOMPARE(model.index(2, 0).data(StationListModel::StationRole).value<Station>().id(), 3);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(counts.size(), 1);

    // This is the very list already shown, so the model must do nothing.
    model.setStations(five);
    QCOMPARE(resets.size(), 1);

    // Equal stations in other records are another list: a view must show the new records.
    model.setStations(stations(1, 5));
    QCOMPARE(resets.size(), 2);
    QCOMPARE(counts.size(), 1);

    model.setStations(stations(4, 6));
    QCOMPARE(idsOf(model), (QList<qint64>{4, 5, 6}));
    QCOMPARE(model.count(), 3);
    QCOMPARE(counts.size(), 2);
    // Three rows are left, so 3 is the first row past the end. Asking for it, or for -1, gives an
    // invalid value rather than a failure.
    QVERIFY(!model.get(3).isValid());
    QVERIFY(!model.get(-1).isValid());

    model.setStations({});
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.count(), 0);
    QCOMPARE(resets.size(), 4);
    QCOMPARE(counts.size(), 3);
}

// Unlike stations, facets are compared by value: an equal list built afresh causes no reset.
void TestListModels::facetListResetsOnlyForOtherFacets()
{
    FacetListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&model, &FacetListModel::countChanged);

    model.setFacets({{QStringLiteral("Jazz"), 4}, {QStringLiteral("Rock"), 2}});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 0).data(FacetListModel::LabelRole), QStringLiteral("Rock"));
    QCOMPARE(model.index(1, 0).data(FacetListModel::CountRole).toLongLong(), 2);

    model.setFacets({{QStringLiteral("Jazz"), 4}, {QStringLiteral("Rock"), 2}});
    QCOMPARE(resets.size(), 1);

    // One changed number is enough for a reset, but the list still has two rows, so countChanged
    // stays silent.
    model.setFacets({{QStringLiteral("Jazz"), 5}, {QStringLiteral("Rock"), 2}});
    QCOMPARE(resets.size(), 2);
    QCOMPARE(model.index(0, 0).data(FacetListModel::CountRole).toLongLong(), 5);
    QCOMPARE(counts.size(), 1);

    model.setFacets({});
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.count(), 0);
    QCOMPARE(counts.size(), 2);
}

// The last two columns count rows, not signals. For "oldest trimmed", 1 and 2 leave and 5 arrives,
// so two are removed and one inserted, while 3 and 4 stay in place.
void TestListModels::chatMessagesMoveNoKeptRow_data()
{
    QTest::addColumn<QList<qint64>>("before");
    QTest::addColumn<QList<qint64>>("after");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("inserted");

    QTest::newRow("first messages") << QList<qint64>{} << QList<qint64>{1, 2, 3} << 0 << 3;
    QTest::newRow("unchanged") << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3} << 0 << 0;
    QTest::newRow("new at the end") << QList<qint64>{1, 2} << QList<qint64>{1, 2, 3, 4} << 0 << 2;
    QTest::newRow("oldest trimmed") << QList<qint64>{1, 2, 3, 4} << QList<qint64>{3, 4, 5} << 2 << 1;
    QTest::newRow("deleted in the middle") << QList<qint64>{1, 2, 3, 4} << QList<qint64>{1, 4} << 2 << 0;
    QTest::newRow("all replaced") << QList<qint64>{1, 2} << QList<qint64>{7, 8, 9} << 2 << 3;
    QTest::newRow("cleared") << QList<qint64>{1, 2, 3} << QList<qint64>{} << 3 << 0;
}

// Replaces one list of messages with another and checks that only the difference is signalled, so
// that a view can keep its position on the rows that stay.
void TestListModels::chatMessagesMoveNoKeptRow()
{
    QFETCH(QList<qint64>, before);
    QFETCH(QList<qint64>, after);
    QFETCH(int, removed);
    QFETCH(int, inserted);

    ChatMessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.replace(messages(before));
    // The spies are attached after the first fill, so its insertions are not counted.
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);

    model.replace(messages(after));

    QCOMPARE(model.messages(), messages(after));
    QCOMPARE(model.rowCount(), after.size());
    for (int row = 0; row < after.size(); ++row) {
        const QModelIndex index = model.index(row, 0);
        QCOMPARE(index.data(ChatMessageListModel::IdRole).toLongLong(), after.at(row));
        QCOMPARE(index.data(ChatMessageListModel::TextRole), message(after.at(row)).text());
    }
    int removedRows = 0;
    // The signal's arguments are the parent, the first row and the last row, both included: rows 1
    // to 2 count as 2 - 1 + 1 = 2. Adding up the ranges leaves the model free to report
    // neighbouring rows together or one by one.
    for (const QList<QVariant>& args : removals)
        removedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
    int insertedRows = 0;
    for (const QList<QVariant>& args : insertions)
        insertedRows += args.at(2).toInt() - args.at(1).toInt() + 1;
    QCOMPARE(removedRows, removed);
    QCOMPARE(insertedRows, inserted);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(moves.size(), 0);
}

void TestListModels::chatMessageChangedInPlaceIsReplaced()
{
    ChatMessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.replace(messages({1, 2, 3}));

    // The ids stay the same and only the text of the second message changes, from t2.0 to t2.1.
    // Matching by id alone would leave the old text on screen.
    model.replace({message(1), message(2, 1), message(3)});

    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(1, 0).data(ChatMessageListModel::TextRole), QStringLiteral("t2.1"));
    QCOMPARE(model.index(2, 0).data(ChatMessageListModel::IdRole).toLongLong(), 3);
}

// The model shows the smaller of its limit and the source's row count, and has to follow a change
// of either, or of the source itself.
void TestListModels::firstRowsFollowLimitAndSource()
{
    StationListModel source;
    source.setStations(stations(1, 5));
    FirstRowsListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy counts(&model, &FirstRowsListModel::countChanged);

    // The limit is set before there is a source, and must still apply once one is given.
    model.setLimit(3);
    model.setSource(&source);
    QCOMPARE(idsOf(model), (QList<qint64>{1, 2, 3}));
    QCOMPARE(model.count(), 3);

    model.setLimit(8);
    QCOMPARE(idsOf(model), (QList<qint64>{1, 2, 3, 4, 5}));
    QCOMPARE(model.count(), 5);

    model.setLimit(2);
    QCOMPARE(idsOf(model), (QList<qint64>{1, 2}));

    // Only an increase is asked for, since the number of signals on the way from two rows to one
    // is left open.
    const qsizetype before = counts.size();
    source.setStations(stations(9, 9));
    QCOMPARE(idsOf(model), (QList<qint64>{9}));
    QCOMPARE(model.count(), 1);
    QVERIFY(counts.size() > before);

    // Eleven stations arrive where one was, and the limit of 2 still cuts the list.
    source.setStations(stations(10, 20));
    QCOMPARE(idsOf(model), (QList<qint64>{10, 11}));

    StationListModel other;
    other.setStations(stations(30, 31));
    model.setSource(&other);
    QCOMPARE(idsOf(model), (QList<qint64>{30, 31}));

    // Emptying the new source must empty this model too, which shows that it now listens to that
    // one.
    other.setStations({});
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.count(), 0);
}

QTEST_GUILESS_MAIN(TestListModels)
#include "tst_list_models.moc"
