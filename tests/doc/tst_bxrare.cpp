#include "doc/bxrare.h"
#include "doc/bxrun.h"

#include <QDateTime>
#include <QList>
#include <QTest>

using namespace brixo::Doc;

class tst_BxRare : public QObject
{
    Q_OBJECT

private slots:
    void nullAndEmptyStayApart();
    void copiesAreDeep();
    void runEqualityIgnoresWhereAValueLives();
    void runExtrasAreReadWithoutARecord();
    void runExtrasCopyDeeply();
    void listsEditInPlace();
    void recordMembersReadAndSetWithoutAllocating();
};

namespace {
struct Record
{
    int count = 0;
    QString name;
    bool operator==(const Record &other) const { return count == other.count && name == other.name; }
};
} // namespace

// A reader that states an empty attribute keeps it as empty, not as absent:
// writers tell the two apart.
void tst_BxRare::nullAndEmptyStayApart()
{
    BxRare<QString> text;
    QVERIFY(text.isNull());
    QVERIFY(text.value().isNull());
    QVERIFY(text.isEmpty());

    text = QStringLiteral("https://example.org");
    QVERIFY(!text.isNull());
    QCOMPARE(text.value(), QStringLiteral("https://example.org"));

    text = QString();
    QVERIFY(text.isNull());

    text = QLatin1String("");
    QVERIFY(!text.isNull());
    QVERIFY(text.isEmpty());
    QVERIFY(!text.value().isNull());

    BxRare<QByteArray> bytes = QByteArray("<x/>");
    QCOMPARE(bytes.size(), 4);
    bytes.clear();
    QVERIFY(bytes.isNull());
    bytes += QByteArray("<a/>");
    bytes.append("<b/>");
    QCOMPARE(bytes.value(), QByteArray("<a/><b/>"));
}

void tst_BxRare::copiesAreDeep()
{
    BxRare<QString> original = QStringLiteral("author");
    BxRare<QString> copy = original;
    copy.ref().append(QStringLiteral(" 2"));
    QCOMPARE(original.value(), QStringLiteral("author"));
    QCOMPARE(copy.value(), QStringLiteral("author 2"));

    BxRare<QString> assigned;
    assigned = copy;
    copy.edit([](QString &value) { value.clear(); });
    QVERIFY(copy.isNull());
    QCOMPARE(assigned.value(), QStringLiteral("author 2"));
}

// A value set and taken away again leaves a run equal to one that never had
// it, whether it was set by assignment or changed in place.
void tst_BxRare::runEqualityIgnoresWhereAValueLives()
{
    BxRun plain;
    plain.text = QStringLiteral("본문");
    BxRun linked = plain;
    linked.extras.ref().linkUrl = QStringLiteral("https://example.org");
    QVERIFY(linked != plain);
    QVERIFY(linked.extras->linkUrl == QStringLiteral("https://example.org"));
    QVERIFY(QStringLiteral("https://example.org") == linked.extras->linkUrl);
    linked.extras.ref().linkUrl = QString();
    QVERIFY(linked == plain);

    BxRun changed = plain;
    changed.extras.ref();
    QVERIFY(changed == plain);
    changed.extras.ref().changeType = 1;
    changed.extras.ref().changeAuthor = QStringLiteral("김");
    const BxRun copy = changed;
    QVERIFY(copy == changed);
    QCOMPARE(BxRun::fromJson(changed.toJson()), changed);
}

// Reading any member of a run's extras leaves a plain run without a record;
// a record changed back to its defaults, kept or not, is still a plain run.
void tst_BxRare::runExtrasAreReadWithoutARecord()
{
    BxRun plain;
    plain.text = QStringLiteral("본문");
    const BxRun &read = plain;
    QVERIFY(read.extras->linkUrl.isNull());
    QCOMPARE(read.extras->extraXmlAt, -1);
    QCOMPARE(read.extras->changeType, 0);
    QVERIFY(!read.extras->changeDate.isValid());
    QVERIFY(!read.extras->previousCharFormat);
    QVERIFY(plain.extras.isNull());

    BxRun kept = plain;
    kept.extras.ref().bookmarkName = QStringLiteral("mark");
    kept.extras.ref().extraXmlAt = 3;
    QVERIFY(kept != plain);
    kept.extras.ref().bookmarkName.clear();
    kept.extras.ref().extraXmlAt = -1;
    QVERIFY(!kept.extras.isNull());
    QVERIFY(kept == plain);
    QCOMPARE(kept.toJson(), plain.toJson());

    BxRun edited = plain;
    edited.extras.edit([](BxRunExtras &x) { x.crossRefTarget = QStringLiteral("fig1"); });
    QVERIFY(!edited.extras.isNull());
    edited.extras.edit([](BxRunExtras &x) { x.crossRefTarget.clear(); });
    QVERIFY(edited.extras.isNull());
    edited.extras = BxRunExtras();
    QVERIFY(edited.extras.isNull());
    QVERIFY(BxRun::fromJson(plain.toJson()).extras.isNull());
}

void tst_BxRare::runExtrasCopyDeeply()
{
    BxRun original;
    original.text = QStringLiteral("삽입");
    BxRunExtras &extras = original.extras.ref();
    extras.changeType = 1;
    extras.changeAuthor = QStringLiteral("김");
    extras.changeDate = QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC);
    extras.previousCharFormat = BxCharFormat();
    BxRun copy = original;
    copy.extras.ref().changeAuthor = QStringLiteral("이");
    copy.extras.ref().previousCharFormat.reset();
    QCOMPARE(original.extras->changeAuthor, QStringLiteral("김"));
    QVERIFY(original.extras->previousCharFormat);
    QVERIFY(copy != original);
    QCOMPARE(BxRun::fromJson(original.toJson()), original);

    BxRun assigned;
    assigned = original;
    original.extras.clear();
    QCOMPARE(assigned.extras->changeType, 1);
    QVERIFY(original.extras.isNull());
}

void tst_BxRare::listsEditInPlace()
{
    BxRare<QList<int>> list;
    QVERIFY(list.isEmpty());
    list = QList<int>{1, 2};
    list.ref()[1] = 5;
    QCOMPARE(list.value(), (QList<int>{1, 5}));
    QCOMPARE(list.first(), 1);
    QCOMPARE(list[1], 5);
    list = QList<int>();
    QVERIFY(list.isNull());
}

// A record left unset reads as its empty value and stays unset while readers
// set its members to their empty values; any other value gives it a record.
void tst_BxRare::recordMembersReadAndSetWithoutAllocating()
{
    BxRare<Record> record;
    QCOMPARE(record->count, 0);
    QVERIFY(record->name.isNull());
    record.set(&Record::count, 0);
    record.set(&Record::name, QString());
    QVERIFY(record.isNull());

    record.set(&Record::name, QStringLiteral("표"));
    QVERIFY(!record.isNull());
    QCOMPARE(record->name, QStringLiteral("표"));
    record.set(&Record::name, QString());
    QVERIFY(record->name.isEmpty());
    // Back at its empty value, it equals one never set.
    QVERIFY(record == BxRare<Record>());

    BxRare<Record> other;
    other.ref().count = 2;
    QVERIFY(other != record);
    record = Record();
    QVERIFY(record.isNull());
}

QTEST_APPLESS_MAIN(tst_BxRare)
#include "tst_bxrare.moc"
