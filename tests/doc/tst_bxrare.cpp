#include "doc/bxrare.h"
#include "doc/bxrun.h"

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
    void listsEditInPlace();
};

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
    linked.linkUrl = QStringLiteral("https://example.org");
    QVERIFY(linked != plain);
    QVERIFY(linked.linkUrl == QStringLiteral("https://example.org"));
    QVERIFY(QStringLiteral("https://example.org") == linked.linkUrl);
    linked.linkUrl = QString();
    QVERIFY(linked == plain);

    BxRun changed = plain;
    changed.extraXml.ref();
    QVERIFY(changed == plain);
    changed.changeType = 1;
    changed.changeAuthor = QStringLiteral("김");
    const BxRun copy = changed;
    QVERIFY(copy == changed);
    QCOMPARE(BxRun::fromJson(changed.toJson()), changed);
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

QTEST_APPLESS_MAIN(tst_BxRare)
#include "tst_bxrare.moc"
