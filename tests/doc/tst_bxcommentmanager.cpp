/*
 * Exercises the comment list and its JSON form without a document or a GUI. Comments are added to
 * a manager, then found, resolved, edited and deleted by id, with signal spies counting what each
 * call reports. The id lookup sees top-level comments only; replies live inside their parent and
 * go with it. The JSON tests need no manager: they convert comments and positions directly and
 * check how absent or ill-typed values are read.
 */
#include "doc/bxcommentmanager.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace brixo::Doc;

// Needed for the column of expected positions in positionJson_data().
Q_DECLARE_METATYPE(brixo::Doc::BxPosition)

class TestBxCommentManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addFillsIdAndTimes();
    void addKeepsGivenTimes();
    void duplicateIdsAppendAndDeleteFirst();
    void lookupMisses_data();
    void lookupMisses();
    void resolveSignals_data();
    void resolveSignals();
    void deleteTakesReplies();
    void editStampsModified();
    void jsonInvalidTimes();
    void jsonEmptyObject();
    void jsonNestedRepliesRoundTrip();
    void positionJson_data();
    void positionJson();
};

void TestBxCommentManager::addFillsIdAndTimes()
{
    BxCommentManager m;
    QSignalSpy updated(&m, &BxCommentManager::commentsUpdated);
    m.addComment(BxComment());
    m.addComment(BxComment());
    QCOMPARE(updated.count(), 2);
    QCOMPARE(m.commentCount(), 2);
    // Read by name through the meta-object system, which checks that the count is also exposed as
    // a property.
    QCOMPARE(m.property("commentCount").toInt(), 2);
    // The references are taken after both additions, because appending to the list may move its
    // elements.
    const BxComment &a = m.comments().at(0);
    const BxComment &b = m.comments().at(1);
    // The generated id has the length of a UUID without braces: 32 hex digits and 4 hyphens, in
    // lower case.
    QCOMPARE(a.id.size(), 36);
    QVERIFY(!a.id.startsWith(QLatin1Char('{')));
    QCOMPARE(a.id, a.id.toLower());
    QVERIFY(a.id != b.id);
    QVERIFY(a.created.isValid());
    // The modification time must equal the creation time exactly, which two separate readings of
    // the clock would not guarantee.
    QCOMPARE(a.modified, a.created);
}

void TestBxCommentManager::addKeepsGivenTimes()
{
    BxCommentManager m;
    BxComment c;
    c.id = QStringLiteral("c1");
    // Only the creation time is given. The missing modification time is filled from it and not
    // from the clock.
    c.created = QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9, 123));
    BxComment reply;
    c.replies.append(reply);
    m.addComment(c);
    const BxComment &stored = m.comments().first();
    QCOMPARE(stored.id, QStringLiteral("c1"));
    QCOMPARE(stored.created, c.created);
    QCOMPARE(stored.modified, c.created);
    // Replies are taken over untouched.
    QVERIFY(stored.replies.first().id.isEmpty());
    QVERIFY(!stored.replies.first().created.isValid());
}

void TestBxCommentManager::duplicateIdsAppendAndDeleteFirst()
{
    BxCommentManager m;
    BxComment first;
    first.id = QStringLiteral("dup");
    first.text = QStringLiteral("first");
    BxComment second = first;
    second.text = QStringLiteral("second");
    m.addComment(first);
    m.addComment(second);
    QCOMPARE(m.commentCount(), 2);
    // Equal ids are accepted, and lookup returns the comment added first.
    QCOMPARE(m.findComment(QStringLiteral("dup"))->text, QStringLiteral("first"));
    // Deletes one match only, so the second comment then answers to the same id.
    QVERIFY(m.deleteComment(QStringLiteral("dup")));
    QCOMPARE(m.commentCount(), 1);
    QCOMPARE(m.findComment(QStringLiteral("dup"))->text, QStringLiteral("second"));
}

void TestBxCommentManager::lookupMisses_data()
{
    QTest::addColumn<QString>("id");
    // The remaining rows differ by case, by an unknown name and by being empty; this one names an
    // id that does exist, but only on a reply.
    QTest::newRow("reply id") << QStringLiteral("reply");
    QTest::newRow("other case") << QStringLiteral("TOP");
    QTest::newRow("unknown") << QStringLiteral("none");
    QTest::newRow("empty") << QString();
}

void TestBxCommentManager::lookupMisses()
{
    QFETCH(QString, id);
    BxCommentManager m;
    BxComment top;
    top.id = QStringLiteral("top");
    BxComment reply;
    reply.id = QStringLiteral("reply");
    top.replies.append(reply);
    m.addComment(top);

    // The spies are created after addComment(), so the signal of that call is not counted.
    QSignalSpy updated(&m, &BxCommentManager::commentsUpdated);
    QSignalSpy resolved(&m, &BxCommentManager::commentResolved);
    // Each call reports the miss through its return value, raises no signal and leaves the stored
    // comment as it was, including its empty text.
    QVERIFY(!m.findComment(id));
    QVERIFY(!m.resolveComment(id));
    QVERIFY(!m.unresolveComment(id));
    QVERIFY(!m.editComment(id, QStringLiteral("x")));
    QVERIFY(!m.deleteComment(id));
    QCOMPARE(updated.count(), 0);
    QCOMPARE(resolved.count(), 0);
    QCOMPARE(m.commentCount(), 1);
    QVERIFY(m.comments().first().text.isEmpty());
}

void TestBxCommentManager::resolveSignals_data()
{
    QTest::addColumn<bool>("initially");
    QTest::addColumn<bool>("resolve");
    QTest::newRow("open -> resolved") << false << true;
    // Setting the state a comment already has still succeeds and signals like a real change, so
    // receivers must cope with repeats.
    QTest::newRow("resolved -> resolved again") << true << true;
    QTest::newRow("resolved -> open") << true << false;
    QTest::newRow("open -> open again") << false << false;
}

void TestBxCommentManager::resolveSignals()
{
    QFETCH(bool, initially);
    QFETCH(bool, resolve);
    BxCommentManager m;
    BxComment c;
    c.id = QStringLiteral("c");
    c.resolved = initially;
    m.addComment(c);

    QSignalSpy updated(&m, &BxCommentManager::commentsUpdated);
    QSignalSpy resolved(&m, &BxCommentManager::commentResolved);
    QSignalSpy replies(&m, &BxCommentManager::replyAdded);
    QVERIFY(resolve ? m.resolveComment(QStringLiteral("c")) : m.unresolveComment(QStringLiteral("c")));
    // The signal carries the id and the new state, and commentsUpdated comes once alongside it.
    QCOMPARE(resolved.count(), 1);
    QCOMPARE(resolved.first().at(0).toString(), QStringLiteral("c"));
    QCOMPARE(resolved.first().at(1).toBool(), resolve);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(replies.count(), 0);
    QCOMPARE(m.findComment(QStringLiteral("c"))->resolved, resolve);
}

void TestBxCommentManager::deleteTakesReplies()
{
    BxCommentManager m;
    BxComment a;
    a.id = QStringLiteral("a");
    // The replies have no ids of their own; they disappear because they are stored inside the
    // comment, and the whole removal is reported by one signal.
    a.replies.append(BxComment());
    a.replies.append(BxComment());
    BxComment b;
    b.id = QStringLiteral("b");
    m.addComment(a);
    m.addComment(b);
    QSignalSpy updated(&m, &BxCommentManager::commentsUpdated);
    QVERIFY(m.deleteComment(QStringLiteral("a")));
    QCOMPARE(updated.count(), 1);
    QCOMPARE(m.commentCount(), 1);
    QCOMPARE(m.comments().first().id, QStringLiteral("b"));
}

void TestBxCommentManager::editStampsModified()
{
    BxCommentManager m;
    BxComment c;
    c.id = QStringLiteral("c");
    c.text = QStringLiteral("same");
    // An old creation time also becomes the modification time on adding, so a later value after
    // the edit can only come from the edit itself.
    c.created = QDateTime(QDate(2001, 1, 1), QTime(0, 0));
    c.resolved = true;
    m.addComment(c);
    QSignalSpy updated(&m, &BxCommentManager::commentsUpdated);
    // Writing the same text counts as an edit: it returns true, signals and renews the
    // modification time, while the creation time and the resolved flag stay.
    QVERIFY(m.editComment(QStringLiteral("c"), QStringLiteral("same")));
    const BxComment *e = m.findComment(QStringLiteral("c"));
    QCOMPARE(updated.count(), 1);
    QCOMPARE(e->created, c.created);
    QVERIFY(e->modified > c.created);
    QVERIFY(e->resolved);
    QVERIFY(m.editComment(QStringLiteral("c"), QStringLiteral("other")));
    QCOMPARE(m.findComment(QStringLiteral("c"))->text, QStringLiteral("other"));
}

void TestBxCommentManager::jsonInvalidTimes()
{
    const QJsonObject o = BxComment().toJson();
    // A default comment writes its full set of nine keys, so readers find the same shape whatever
    // is filled in.
    QCOMPARE(o.size(), 9);
    // An invalid time is written as an empty string, not as null, and reads back as invalid again.
    QCOMPARE(o.value(QStringLiteral("created")), QJsonValue(QString()));
    QCOMPARE(o.value(QStringLiteral("modified")), QJsonValue(QString()));
    QCOMPARE(o.value(QStringLiteral("replies")), QJsonValue(QJsonArray()));
    QCOMPARE(o.value(QStringLiteral("resolved")), QJsonValue(false));
    const BxComment back = BxComment::fromJson(o);
    QVERIFY(!back.created.isValid());
    QVERIFY(!back.modified.isValid());
}

void TestBxCommentManager::jsonEmptyObject()
{
    QCOMPARE(BxComment::fromJson(QJsonObject()), BxComment());
    // Values of the wrong type fall back to defaults.
    QJsonObject odd;
    // A number is not converted to text, so the id stays empty.
    odd.insert(QStringLiteral("id"), 5);
    odd.insert(QStringLiteral("start"), QStringLiteral("x"));
    // Entries that are not objects turn into default replies instead of being skipped, so the
    // array's length is kept.
    odd.insert(QStringLiteral("replies"), QJsonArray{1, QStringLiteral("a")});
    // The string "true" is not a JSON boolean and reads as false.
    odd.insert(QStringLiteral("resolved"), QStringLiteral("true"));
    const BxComment c = BxComment::fromJson(odd);
    QVERIFY(c.id.isEmpty());
    QCOMPARE(c.start, BxPosition());
    QCOMPARE(c.replies.size(), 2);
    QCOMPARE(c.replies.at(0), BxComment());
    QVERIFY(!c.resolved);
}

void TestBxCommentManager::jsonNestedRepliesRoundTrip()
{
    BxComment inner;
    inner.id = QStringLiteral("r2");
    inner.text = QStringLiteral("깊은 답글");
    // The times carry milliseconds such as 7 and 999, which would be lost if they were written in
    // whole seconds.
    inner.created = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7));
    BxComment reply;
    reply.id = QStringLiteral("r1");
    reply.author = QStringLiteral("Kim");
    // This reply has a modification time but no creation time. Reading must leave the gap, unlike
    // addComment(), which fills in missing times.
    reply.modified = QDateTime(QDate(2024, 3, 1), QTime(1, 2, 3, 999));
    reply.replies.append(inner);
    BxComment c;
    c.id = QStringLiteral("c");
    c.author = QStringLiteral("Lee");
    c.text = QStringLiteral("본문");
    c.created = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678));
    // One millisecond apart, so a mix-up of the two times would make the comparison fail.
    c.modified = c.created.addMSecs(1);
    c.start = {1, 2, 3, 4};
    c.end = {1, 5, 0, 9};
    c.replies.append(reply);
    c.replies.append(BxComment());
    c.resolved = true;
    QCOMPARE(BxComment::fromJson(c.toJson()), c);
}

void TestBxCommentManager::positionJson_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<BxPosition>("expected");
    QTest::newRow("full") << QJsonObject{{"section", 1}, {"block", 2}, {"run", 3}, {"offset", 4}}
                          << BxPosition{1, 2, 3, 4};
    // Missing keys read as 0, so only the block is set.
    QTest::newRow("missing") << QJsonObject{{"block", 7}} << BxPosition{0, 7, 0, 0};
    // 1.5 is not cut to 1 and the string "2" is not parsed; both fall back to 0.
    QTest::newRow("not whole") << QJsonObject{{"section", 1.5}, {"run", QStringLiteral("2")}}
                               << BxPosition{0, 0, 0, 0};
}

void TestBxCommentManager::positionJson()
{
    QFETCH(QJsonObject, json);
    QFETCH(BxPosition, expected);
    const BxPosition p = positionFromJson(json);
    QCOMPARE(p, expected);
    const QJsonObject back = positionToJson(p);
    // Writing gives the four keys even where the values are 0.
    QCOMPARE(back.size(), 4);
    QCOMPARE(positionFromJson(back), expected);
}

QTEST_GUILESS_MAIN(TestBxCommentManager)
#include "tst_bxcommentmanager.moc"
