/*
 * Drives the change manager through its public calls and checks both the stored records and the
 * signals it emits. Each test, or each data row, builds its own manager, so no state passes
 * between them. Spies are attached just before the calls under test, which keeps signals from the
 * setup out of the counts. The last two tests need no manager: they cover the type names and the
 * JSON form of a record.
 */
#include "doc/bxtrackchangesmanager.h"

#include <QSignalSpy>
#include <QTest>

using namespace brixo::Doc;

namespace {

// Flattens a spy's recorded indices into one list.
QList<int> indices(const QSignalSpy &spy)
{
    // Keeps the order of emission, so comparing the result with a list checks the sequence as well
    // as the set of indices.
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toInt());
    return out;
}

} // namespace

class TestBxTrackChangesManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void switchAndAuthorEmitOnChangeOnly();
    void addFillsMissingFields_data();
    void addFillsMissingFields();
    void singleDecisions_data();
    void singleDecisions();
    void decideAll_data();
    void decideAll();
    void receiverSeesEarlierRecordsMarked();
    void typeNames_data();
    void typeNames();
    void recordJsonRoundTrip();
};

void TestBxTrackChangesManager::switchAndAuthorEmitOnChangeOnly()
{
    BxTrackChangesManager m;
    QSignalSpy enabled(&m, &BxTrackChangesManager::trackingEnabledChanged);
    QSignalSpy author(&m, &BxTrackChangesManager::currentAuthorChanged);
    // Two identical calls give one signal, which also shows that tracking starts switched off.
    m.setTrackingEnabled(true);
    m.setTrackingEnabled(true);
    QCOMPARE(enabled.count(), 1);
    QCOMPARE(enabled.first().at(0).toBool(), true);
    QVERIFY(m.property("trackingEnabled").toBool());
    m.setTrackingEnabled(false);
    QCOMPARE(enabled.count(), 2);

    m.setCurrentAuthor(QStringLiteral("Park"));
    m.setCurrentAuthor(QStringLiteral("Park"));
    // Differs from the previous author by case alone and still counts as a change: three calls,
    // two signals.
    m.setCurrentAuthor(QStringLiteral("park"));
    QCOMPARE(author.count(), 2);
    QCOMPARE(author.last().at(0).toString(), QStringLiteral("park"));
    // setProperty() returns true only for a property declared on the class; an undeclared name
    // would merely create a dynamic one and return false.
    QVERIFY(m.setProperty("currentAuthor", QStringLiteral("Choi")));
    QCOMPARE(m.currentAuthor(), QStringLiteral("Choi"));
}

void TestBxTrackChangesManager::addFillsMissingFields_data()
{
    QTest::addColumn<QString>("currentAuthor");
    QTest::addColumn<QString>("givenAuthor");
    QTest::addColumn<QString>("expectedAuthor");
    // An empty author counts as missing and takes the current one.
    QTest::newRow("stamped with current author") << "Han" << "" << "Han";
    QTest::newRow("no current author") << "" << "" << "";
    QTest::newRow("given author kept") << "Han" << "Yoon" << "Yoon";
}

void TestBxTrackChangesManager::addFillsMissingFields()
{
    QFETCH(QString, currentAuthor);
    QFETCH(QString, givenAuthor);
    QFETCH(QString, expectedAuthor);
    BxTrackChangesManager m;
    m.setCurrentAuthor(currentAuthor);
    QSignalSpy updated(&m, &BxTrackChangesManager::changesUpdated);
    BxTrackedChange c;
    c.author = givenAuthor;
    c.type = TrackedDelete;
    c.oldText = QStringLiteral("gone");
    // Set beforehand to show that adding a record keeps a decision it already carries.
    c.rejected = true;
    // Tracking is off: the record is still taken.
    m.addChange(c);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(m.changeCount(), 1);
    const BxTrackedChange &stored = m.changes().first();
    QCOMPARE(stored.author, expectedAuthor);
    // The record came in without an id. The 36 characters fit a UUID written without braces: 32
    // hex digits and 4 hyphens.
    QCOMPARE(stored.id.size(), 36);
    QVERIFY(!stored.id.contains(QLatin1Char('{')));
    QVERIFY(stored.timestamp.isValid());
    QCOMPARE(stored.type, int(TrackedDelete));
    QCOMPARE(stored.oldText, QStringLiteral("gone"));
    QVERIFY(stored.rejected);
}

void TestBxTrackChangesManager::singleDecisions_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("ok");
    // Record 0 pending, 1 accepted, 2 rejected.
    QTest::newRow("accept pending") << true << 0 << true;
    QTest::newRow("reject pending") << false << 0 << true;
    // With three records the valid indices are 0 to 2, so -1 and 3 lie just outside.
    QTest::newRow("accept negative") << true << -1 << false;
    QTest::newRow("accept past end") << true << 3 << false;
    QTest::newRow("reject past end") << false << 3 << false;
    // A decision is final here: a resolved record can be neither accepted again nor switched to
    // the other outcome.
    QTest::newRow("accept accepted") << true << 1 << false;
    QTest::newRow("accept rejected") << true << 2 << false;
    QTest::newRow("reject accepted") << false << 1 << false;
}

void TestBxTrackChangesManager::singleDecisions()
{
    QFETCH(bool, accept);
    QFETCH(int, index);
    QFETCH(bool, ok);
    BxTrackChangesManager m;
    m.addChange(BxTrackedChange());
    m.addChange(BxTrackedChange());
    m.addChange(BxTrackedChange());
    QVERIFY(m.acceptChange(1));
    QVERIFY(m.rejectChange(2));
    // Held by value, so the later call cannot alter the copy it is compared with.
    const QList<BxTrackedChange> before = m.changes();

    QSignalSpy updated(&m, &BxTrackChangesManager::changesUpdated);
    QSignalSpy accepted(&m, &BxTrackChangesManager::changeAccepted);
    QSignalSpy rejected(&m, &BxTrackChangesManager::changeRejected);
    QCOMPARE(accept ? m.acceptChange(index) : m.rejectChange(index), ok);
    if (!ok) {
        // Counts cannot be negative, so a sum of 0 means that none of the three signals fired.
        QCOMPARE(updated.count() + accepted.count() + rejected.count(), 0);
        QCOMPARE(m.changes(), before);
        return;
    }
    QCOMPARE(updated.count(), 1);
    QCOMPARE(indices(accept ? accepted : rejected), QList<int>{index});
    QCOMPARE((accept ? rejected : accepted).count(), 0);
    // Checks both flags, since a decided record must carry exactly one of them.
    QCOMPARE(m.changes().at(index).accepted, accept);
    QCOMPARE(m.changes().at(index).rejected, !accept);
    QCOMPARE(m.changeCount(), 3);
}

void TestBxTrackChangesManager::decideAll_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("acceptedFirst");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QList<int>>("expected");
    // Record 1 is accepted beforehand, so rejecting the rest reports 0 and 2 and skips it.
    QTest::newRow("reject rest") << 3 << QList<int>{1} << false << QList<int>{0, 2};
    QTest::newRow("accept all") << 3 << QList<int>{} << true << QList<int>{0, 1, 2};
    // Nothing is pending, so the call must stay silent, just as for an empty list.
    QTest::newRow("all resolved") << 2 << QList<int>{0, 1} << true << QList<int>{};
    QTest::newRow("empty list") << 0 << QList<int>{} << false << QList<int>{};
}

void TestBxTrackChangesManager::decideAll()
{
    QFETCH(int, count);
    QFETCH(QList<int>, acceptedFirst);
    QFETCH(bool, accept);
    QFETCH(QList<int>, expected);
    BxTrackChangesManager m;
    for (int i = 0; i < count; ++i)
        m.addChange(BxTrackedChange());
    for (int i : acceptedFirst)
        QVERIFY(m.acceptChange(i));

    QSignalSpy updated(&m, &BxTrackChangesManager::changesUpdated);
    QSignalSpy accepted(&m, &BxTrackChangesManager::changeAccepted);
    QSignalSpy rejected(&m, &BxTrackChangesManager::changeRejected);
    accept ? m.acceptAllChanges() : m.rejectAllChanges();
    QCOMPARE(indices(accept ? accepted : rejected), expected);
    QCOMPARE((accept ? rejected : accepted).count(), 0);
    // A batch sends one general update however many records it decides, and none when it decides
    // nothing.
    QCOMPARE(updated.count(), expected.isEmpty() ? 0 : 1);
    // Matters most in the reject row, where record 1 must keep its earlier acceptance.
    for (int i : acceptedFirst) {
        QVERIFY(m.changes().at(i).accepted);
        QVERIFY(!m.changes().at(i).rejected);
    }
    for (const BxTrackedChange &c : m.changes())
        QVERIFY(!c.isPending());
    // Deciding marks records but does not remove them.
    QCOMPARE(m.changeCount(), count);
}

void TestBxTrackChangesManager::receiverSeesEarlierRecordsMarked()
{
    BxTrackChangesManager m;
    for (int i = 0; i < 3; ++i)
        m.addChange(BxTrackedChange());
    QList<QList<bool>> seen;
    // Sender and receiver live in one thread, so the lambda runs inside the emission and captures
    // the list as it stands at that moment.
    connect(&m, &BxTrackChangesManager::changeAccepted, this, [&](int) {
        QList<bool> row;
        for (const BxTrackedChange &c : m.changes())
            row.append(c.accepted);
        seen.append(row);
    });
    m.acceptAllChanges();
    // Each record is marked right before its own signal: the first row has only record 0 accepted.
    // Marking all of them before emitting would make every row {true, true, true}.
    const QList<QList<bool>> expected{{true, false, false}, {true, true, false}, {true, true, true}};
    QCOMPARE(seen, expected);
}

void TestBxTrackChangesManager::typeNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("insert") << 0 << "insert";
    QTest::newRow("delete") << 1 << "delete";
    QTest::newRow("format") << 2 << "formatChange";
    // Unknown type numbers on either side fall back to "insert" instead of an empty name.
    QTest::newRow("out of range") << 5 << "insert";
    QTest::newRow("negative") << -1 << "insert";
}

void TestBxTrackChangesManager::typeNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(trackedChangeTypeName(type), name);
}

void TestBxTrackChangesManager::recordJsonRoundTrip()
{
    // Fields at their default value are left out of the JSON, so an untouched record gives an
    // empty object, and reading an empty object must restore the same defaults.
    QVERIFY(BxTrackedChange().toJson().isEmpty());
    QCOMPARE(BxTrackedChange::fromJson(QJsonObject()), BxTrackedChange());

    BxTrackedChange c;
    c.id = QStringLiteral("tc-1");
    c.type = TrackedFormatChange;
    c.author = QStringLiteral("정");
    // The 11 milliseconds make the comparison fail if the time is written in whole seconds.
    c.timestamp = QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10, 11));
    c.start = {0, 1, 2, 3};
    // Differs from the start only in the last number, 9 against 3, so mixing up the two positions
    // would be noticed.
    c.end = {0, 1, 2, 9};
    c.oldText = QStringLiteral("a");
    c.newText = QStringLiteral("b");
    c.previousFormat.italic = true;
    c.newFormat.bold = true;
    // The alpha of 0x40 is not opaque, so a colour saved as plain red, green and blue would not
    // compare equal.
    c.newFormat.color = QColor(0x80, 0x10, 0x20, 0x40);
    c.accepted = true;
    QCOMPARE(BxTrackedChange::fromJson(c.toJson()), c);
}

// Runs with a QCoreApplication only, so the tests need no display.
QTEST_GUILESS_MAIN(TestBxTrackChangesManager)
#include "tst_bxtrackchangesmanager.moc"
