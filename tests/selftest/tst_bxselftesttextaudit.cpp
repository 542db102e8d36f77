// The untranslated-text audit: which texts read as English, which
// properties of which objects are read, and how places are reported.

#include "selftest/bxselftesttextaudit.h"
#include "selftest/bxselftestwalkers.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace brixo::Pennix;

// Checks the audit's functions on literal texts, row by row, and on small QML scenes compiled from
// strings in memory. The two data-driven tests take their cases from the _data slot of the same
// name. The other slots fill an UntranslatedTextAudit, through auditItemLabels() or by hand, and
// compare its map from text to place, its Korean count or the report made from it. Each test makes
// its own audit, so the QML engine is the only state they share.
class tst_BxSelftestTextAudit : public QObject
{
    Q_OBJECT

private:
    // A member, so that it outlives the scenes that create() hands to the test functions.
    QQmlEngine engine;

    // Puts the two imports in front, so callers write only the root element. On a QML error the
    // result is null and the engine's message goes to the log; callers check with QVERIFY.
    std::unique_ptr<QObject> create(const QByteArray &qml)
    {
        QQmlComponent component(&engine);
        // The URL only serves as base address and as the name in error messages; no such file has
        // to exist.
        component.setData("import QtQuick\nimport QtQuick.Controls\n" + qml, QUrl(QStringLiteral("file:///Scene.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object)
            qWarning("%s", qPrintable(component.errorString()));
        return object;
    }

private slots:
    void hangul_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hangul");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("latin") << QStringLiteral("Save") << false;
        QTest::newRow("syllable among English") << QStringLiteral("Save 저장 as") << true;
        // U+AC00 and U+D7A3 are the two ends of the Hangul syllables, so a range test that is off
        // by one shows in these two rows.
        QTest::newRow("first syllable") << QStringLiteral("\uAC00") << true;
        QTest::newRow("last syllable") << QStringLiteral("\uD7A3") << true;
        QTest::newRow("compatibility jamo") << QStringLiteral("\u3131") << true;
        QTest::newRow("last jamo") << QStringLiteral("\u318E") << true;
        // U+318F lies in the same Unicode block as the letter before it but is unassigned: the
        // range ends at the last letter, not at the end of the block.
        QTest::newRow("past the jamo") << QStringLiteral("\u318F") << false;
        QTest::newRow("Hanja") << QStringLiteral("漢字") << false;
    }

    void hangul()
    {
        QFETCH(QString, text);
        QFETCH(bool, hangul);
        QCOMPARE(hasHangul(text), hangul);
    }

    void looksUntranslated_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("untranslated");
        QTest::newRow("Korean beside English") << QStringLiteral("Close 창 닫기") << false;
        QTest::newRow("allowed word") << QStringLiteral("PDF") << false;
        QTest::newRow("plain English") << QStringLiteral("Close window") << true;
        // The plural passes and the singular in the next row does not, so a part of an allowed
        // word is not enough.
        QTest::newRow("windows is allowed") << QStringLiteral("windows") << false;
        QTest::newRow("window is not") << QStringLiteral("window") << true;
        QTest::newRow("two letters") << QStringLiteral("OK") << false;
        QTest::newRow("key names") << QStringLiteral("Ctrl+Shift+Z") << false;
        QTest::newRow("dotted identifier") << QStringLiteral("file.save") << false;
        // In file.save the dot stands between letters and marks an identifier; a dot followed by a
        // space belongs to a sentence.
        QTest::newRow("full stop and a space") << QStringLiteral("Save it. Now") << true;
        QTest::newRow("address") << QStringLiteral("see https://example.org now") << false;
        QTest::newRow("backslash") << QStringLiteral("C:\\Some Folder") << false;
        QTest::newRow("template") << QStringLiteral("Value {count} left") << false;
        QTest::newRow("colour") << QStringLiteral("#FF0000 red") << false;
        QTest::newRow("known whole text") << QStringLiteral("Letter (8.5 x 11 in)") << false;
        QTest::newRow("known word") << QStringLiteral("English") << false;
        QTest::newRow("API key prefix") << QStringLiteral("AIza...") << false;
        QTest::newRow("known family as a word") << QStringLiteral("Gulim Batang") << false;
        // Letter case counts in the lookup: the set holds Gulim, so gulim is taken for an English
        // word.
        QTest::newRow("family in other letter case") << QStringLiteral("gulim") << true;
    }

    void looksUntranslated()
    {
        QFETCH(QString, text);
        QFETCH(bool, untranslated);
        // The two families are added by hand, so the rows about them do not depend on the fonts of
        // the machine.
        QSet<QString> known = buildKnownNames(nullptr);
        known << QStringLiteral("Gulim") << QStringLiteral("Batang");
        // The qualified name is needed because this test function has the same name and hides the
        // audited one inside the class.
        QCOMPARE(brixo::Pennix::looksUntranslated(text, known), untranslated);
    }

    void auditReadsTextPropertiesOnce()
    {
        // Four values must stay out of the result: the var label, the number in message, the plain
        // name property and the text typed into the field. The title and the caption share one
        // text and so one map entry, which keeps the place met first, the root.
        auto scene = create(R"(
Item {
    objectName: "panel"
    property string title: "Page setup"
    property string tip: "저장"
    property var label: "Variant typed"
    property int message: 3
    Text { text: "저장" }
    Text { objectName: "caption"; text: "Page setup" }
    TextField { text: "Typed words"; placeholderText: "Find words" }
    Item {
        property string name: "Not accessible"
        Accessible.name: "Accessible name"
        Accessible.description: "설명"
    }
    Item { Item { property string message: "Deep message" } }
}
)");
        QVERIFY(scene);
        UntranslatedTextAudit audit;
        audit.knownNames = buildKnownNames(nullptr);
        QSet<QQuickItem *> walked;
        ObjectVisitor visitor = [&audit](QObject *object) { auditItemLabels(audit, object); };
        ItemWalker walk;
        // The walker keeps references and calls walk for the children, so it is given walk before
        // walk has a value. The set, the visitor and walk must all outlive the walk.
        walk = walkItemsOnce(walked, visitor, walk);
        walk(qobject_cast<QQuickItem *>(scene.get()));
        // The root is already in walked, so this second call adds nothing.
        walk(qobject_cast<QQuickItem *>(scene.get()));
        // This loop goes past walked and hands over objects a second time, so here the audit
        // itself has to recognise them.
        for (QObject *object : scene->findChildren<QObject *>())
            auditItemLabels(audit, object);

        // Two Korean texts on two objects count twice; each object once.
        QCOMPARE(audit.koreanCount, 3);
        // Objects that declare properties get a class of the QML engine's
        // making; the place names that class up to its first underscore.
        auto typeOf = [](const QObject *object) {
            return QString::fromLatin1(object->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
        };
        QObject *deep = nullptr;
        QObject *field = nullptr;
        for (QObject *object : scene->findChildren<QObject *>()) {
            if (object->property("message").toString() == QLatin1String("Deep message"))
                deep = object;
            if (object->property("placeholderText").toString() == QLatin1String("Find words"))
                field = object;
        }
        QVERIFY(deep && field);
        // An object without a name is placed under the nearest named one above it: the deep item
        // passes a nameless Item on its way up to panel.
        const QMap<QString, QString> expected {
            { "Page setup", typeOf(scene.get()) + "@panel.title" },
            { "Find words", typeOf(field) + "@panel.placeholderText" },
            { "Accessible name", "QQuickAccessibleAttached@panel.name" },
            { "Deep message", typeOf(deep) + "@panel.message" },
        };
        QCOMPARE(audit.untranslatedTexts, expected);
    }

    void placeWithoutAnyName()
    {
        auto scene = create("Item { property string title: \"Untitled thing\" }");
        QVERIFY(scene);
        UntranslatedTextAudit audit;
        auditItemLabels(audit, scene.get());
        // Null must be taken without a crash; the entry compared below comes from the call before.
        auditItemLabels(audit, nullptr);
        const QString type = QString::fromLatin1(scene->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
        QCOMPARE(audit.untranslatedTexts.value(QStringLiteral("Untitled thing")), type + QStringLiteral("@.title"));
    }

    void reportListsSixtyInKeyOrder()
    {
        UntranslatedTextAudit audit;
        // Zero padding makes key order equal number order, and 70 entries are ten more than the
        // report lists.
        for (int i = 0; i < 70; ++i)
            audit.untranslatedTexts.insert(QStringLiteral("Text %1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(QString(50, QLatin1Char('x'))),
                                           QStringLiteral("Item@p.text"));
        const QStringList entries = untranslatedReport(audit).split(QStringLiteral(" | "));
        QCOMPARE(entries.size(), 60);
        // A text is cut to 40 characters: "Text 00 " has 8, which leaves 32 of the 50 x.
        QCOMPARE(entries.first(), QStringLiteral("Item@p.text=[Text 00 %1]").arg(QString(32, QLatin1Char('x'))));
        // Number 59 is the sixtieth key, so 60 to 69 are the ones left out.
        QVERIFY(entries.last().startsWith(QLatin1String("Item@p.text=[Text 59 ")));
    }
};

QTEST_MAIN(tst_BxSelftestTextAudit)
#include "tst_bxselftesttextaudit.moc"
