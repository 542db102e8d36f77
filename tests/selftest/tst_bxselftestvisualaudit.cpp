// The visual audit and the view capture on a small window with known
// faults: a cut text, an elided one, faint texts, an unnamed control, an
// indicator over its label and a list the keyboard cannot reach.

#include "selftest/bxselftestvisualaudit.h"

#include <QAccessible>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace brixo::Pennix;

// Class names as the QML engine makes them, and one without a suffix.
class LabelPanel_QMLTYPE_3 : public QObject
{
    Q_OBJECT
};
// objectLabel() must give this name back whole, where LabelPanel_QMLTYPE_3 is cut to LabelPanel.
class PlainLabel : public QObject
{
    Q_OBJECT
};

// init() loads the scene file into a new window for each test and cleanup() destroys it, so a test
// may move or delete items freely. The results gather in a VisualAuditContext that each test makes
// for itself; it keeps counters and finding lines from one auditItemTree() call to the next.
class tst_BxSelftestVisualAudit : public QObject
{
    Q_OBJECT

private:
    // Declared before window and therefore destroyed after it, since QML objects must not outlive
    // their engine.
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    // findChild() follows QObject ownership and not the visual tree, hence the two starting
    // points. The result is null when neither of them leads to the name.
    QQuickItem *item(const char *name)
    {
        // Items declared in a window hang off the window or its content item.
        const QString text = QString::fromLatin1(name);
        QQuickItem *found = window->findChild<QQuickItem *>(text);
        return found ? found : window->contentItem()->findChild<QQuickItem *>(text);
    }

    // Rounds to whole pixels as the finding lines do, 103.6 giving 104, so that expected lines can
    // be built from measured widths.
    static QString width0(qreal value) { return QString::number(value, 'f', 0); }

    // Loads the file at url when data is empty; otherwise compiles data and uses url only as its
    // base address. The result is null when creation fails, with the reason in the log.
    std::unique_ptr<QQuickWindow> load(const QUrl &url, const QByteArray &data = QByteArray())
    {
        QQmlComponent component(&engine);
        if (data.isEmpty())
            component.loadUrl(url);
        else
            component.setData(data, url);
        std::unique_ptr<QQuickWindow> loaded(qobject_cast<QQuickWindow *>(component.create()));
        if (!loaded)
            qWarning("%s", qPrintable(component.errorString()));
        return loaded;
    }

private slots:
    // Qt can leave accessibility inactive while no assistive client asks for it, so it is switched
    // on once before the first window is loaded.
    void initTestCase() { QAccessible::setActive(true); }

    void init()
    {
        window = load(QUrl::fromLocalFile(QStringLiteral(BX_TEST_DATA_DIR "/selftest/auditscene.qml")));
        QVERIFY(window);
        window->show();
        // Tests that grab the window need a scene that has really been shown.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() { window.reset(); }

    void findsTheKnownFaults()
    {
        VisualAuditContext context;
        // Contrast is judged from this picture; without one judgedCount stays 0, as
        // laterAuditsOfTheRunAddUp() checks.
        context.windowImage = window->grabWindow();
        QVERIFY(!context.windowImage.isNull());
        // The null third argument leaves out the check for texts beyond a view's edges, which
        // boundsMeasureTextsOutside() covers.
        auditItemTree(context, window->contentItem(), nullptr, QStringLiteral("scene"));

        QCOMPARE(context.unnamedControls, QStringList({ "scene:unnamedButton" }));
        QCOMPARE(context.unnamedCount, 1);
        // The one-pixel button is not examined.
        QCOMPARE(context.controlCount, 3);

        QQuickItem *check = item("crowdedCheck");
        QQuickItem *label = qobject_cast<QQuickItem *>(check->property("contentItem").value<QObject *>());
        // The finding line gives the label's range in the check box's own coordinates, the same in
        // which the indicator takes 0 to 20.
        const qreal labelLeft = label->mapRectToItem(check, QRectF(0, 0, 1, 1)).left();
        // Text widths depend on the fonts of the machine, so the expected lines read them from the
        // items; only the limit of 40 is fixed.
        const qreal cutWidth = item("cutText")->property("contentWidth").toReal();
        const qreal elidedWidth = item("elidedText")->property("contentWidth").toReal();
        // Siblings are audited from the last to the first.
        QCOMPARE(context.cutTexts,
                 QStringList({ QStringLiteral("scene:crowdedCheck[Overlap] overlap 0..20|%1..%2")
                                   .arg(width0(labelLeft), width0(labelLeft + label->property("contentWidth").toReal())),
                               QStringLiteral("scene:elidedText[Another long label] elided %1>40").arg(width0(elidedWidth)),
                               QStringLiteral("scene:cutText[A rather long label] over %1>40").arg(width0(cutWidth)) }));
        QCOMPARE(context.cutCount, 3);

        // #949494 on white is 3.03: enough for 24 pixels and for 14 bold
        // points (18.67 pixels), not for 14 pixels; #dddddd on white is 1.36.
        QCOMPARE(context.faintTexts, QStringList({ "scene:smallGrey[Small grey] #949494 on #ffffff 3.03",
                                                   "scene:faintText[Faint words] #dddddd on #ffffff 1.36" }));
        QCOMPARE(context.faintCount, 2);
        // A lower bound is enough to show that more texts were judged than the two reported as
        // faint.
        QVERIFY(context.judgedCount >= 8);

        QCOMPARE(context.mouseOnlyLists, QStringList({ "scene:mouseOnlyList" }));
        // Two lists are counted and one is reported, so the other passes as reachable by keyboard.
        QCOMPARE(context.listCount, 2);
    }

    // One context serves several audits here, and the label of the pass goes in front of each
    // finding.
    void laterAuditsOfTheRunAddUp()
    {
        VisualAuditContext context;
        auditItemTree(context, window->contentItem(), nullptr, QStringLiteral("first"));
        const int texts = context.textCount;
        auditItemTree(context, window->contentItem(), nullptr, QStringLiteral("second"));
        // Controls are examined once per run; everything else again.
        QCOMPARE(context.controlCount, 3);
        QCOMPARE(context.unnamedControls, QStringList({ "first:unnamedButton" }));
        QCOMPARE(context.textCount, 2 * texts);
        // Three cut texts in each of the two passes.
        QCOMPARE(context.cutCount, 6);
        QCOMPARE(context.mouseOnlyLists, QStringList({ "first:mouseOnlyList", "second:mouseOnlyList" }));
        // The line second:mouseOnlyList is already in the list, so auditing that list again under
        // the same label adds nothing.
        auditItemTree(context, item("mouseOnlyList"), nullptr, QStringLiteral("second"));
        QCOMPARE(context.mouseOnlyLists.size(), 2);
        // Without a picture nothing is judged for contrast.
        QCOMPARE(context.judgedCount, 0);
    }

    void aDeletedControlDoesNotHideANewOne()
    {
        // A control that an event pass deleted must not make a new control,
        // placed by the allocator at the same address, count as seen.
        QQmlComponent component(&engine);
        component.setData("import QtQuick.Controls\nButton { width: 40; height: 30 }",
                          QUrl(QStringLiteral("file:///button.qml")));
        VisualAuditContext context;
        bool reused = false;
        // Whether an address comes back is up to the allocator, so the loop ends with the first
        // round that reused one, or after 50. The new button must be counted in each round, reused
        // address or not.
        for (int attempt = 0; attempt < 50 && !reused; ++attempt) {
            auto *old = qobject_cast<QQuickItem *>(component.create());
            QVERIFY(old);
            old->setParentItem(window->contentItem());
            auditItemTree(context, old, nullptr, QStringLiteral("a"));
            // Kept as a number, because after the delete only the value may be compared.
            const quintptr address = quintptr(old);
            delete old;
            auto *fresh = qobject_cast<QQuickItem *>(component.create());
            fresh->setParentItem(window->contentItem());
            reused = quintptr(fresh) == address;
            // The old button has already raised the count, so the increase is measured from here.
            const int before = context.unnamedCount;
            auditItemTree(context, fresh, nullptr, QStringLiteral("b"));
            QCOMPARE(context.unnamedCount, before + 1);
            delete fresh;
        }
        // Without a reused address the comparisons above would pass and prove nothing, so that
        // outcome fails the test.
        QVERIFY2(reused, "the allocator never reused an address; the case was not exercised");
    }

    void hiddenAndFaintSubtreesAreSkipped()
    {
        VisualAuditContext context;
        context.windowImage = window->grabWindow();
        // Starting right at the item does not get round the skip: it is passed over as the root
        // too.
        auditItemTree(context, item("hiddenFaint"), nullptr, QStringLiteral("x"));
        QCOMPARE(context.textCount, 0);
        // The root itself is audited.
        auditItemTree(context, item("faintText"), nullptr, QStringLiteral("x"));
        QCOMPARE(context.textCount, 1);
        QCOMPARE(context.faintCount, 1);
    }

    void findingListsAreCapped()
    {
        VisualAuditContext context;
        // Each pass has its own label and so a new line. The counter goes on to 70 while the list
        // stops after 60 lines, pass0 to pass59.
        for (int i = 0; i < 70; ++i)
            auditItemTree(context, item("cutText"), nullptr, QStringLiteral("pass%1").arg(i));
        QCOMPARE(context.cutCount, 70);
        QCOMPARE(context.cutTexts.size(), 60);
        QVERIFY(context.cutTexts.last().startsWith(QLatin1String("pass59:")));
    }

    // The view is 100 wide and the text 20, so the right edge meets the limit at x = 80. Half a
    // pixel beyond either side is tolerated: 80.5 ends at 100.5 and passes, 81 ends at 101 and is
    // reported.
    void boundsMeasureTextsOutside_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<bool>("outside");
        QTest::newRow("right edge at width + 0.5") << 80.5 << false;
        QTest::newRow("right edge beyond") << 81.0 << true;
        QTest::newRow("left edge at -0.5") << -0.5 << false;
        QTest::newRow("left edge below") << -1.0 << true;
    }

    void boundsMeasureTextsOutside()
    {
        QFETCH(qreal, x);
        QFETCH(bool, outside);
        // The view stands at x = 50 in the window, so positions measured from the window instead
        // of the view would give other results.
        auto scene = load(QUrl(QStringLiteral("file:///bounds.qml")),
                          "import QtQuick\nWindow { width: 200; height: 100\n"
                          "Item { objectName: \"view\"; x: 50; width: 100; height: 40\n"
                          "Text { objectName: \"t\"; width: 20; text: \"ab\" } } }\n");
        QVERIFY(scene);
        QQuickItem *view = scene->findChild<QQuickItem *>(QStringLiteral("view"));
        QQuickItem *text = view->findChild<QQuickItem *>(QStringLiteral("t"));
        text->setX(x);
        VisualAuditContext context;
        // With no view to measure against, the same position is no finding.
        auditItemTree(context, view, nullptr, QStringLiteral("v"));
        QCOMPARE(context.cutCount, 0);
        auditItemTree(context, view, view, QStringLiteral("v"));
        QCOMPARE(context.cutCount, outside ? 1 : 0);
        // The line states the content width and the item's own width of 20, not how far the text
        // sticks out.
        if (outside)
            QCOMPARE(context.cutTexts.first(),
                     QStringLiteral("v:t[ab] outside %1>20").arg(width0(text->property("contentWidth").toReal())));
    }

    // An object name comes first; without one the class name is used, cut before the suffix that
    // the QML engine adds.
    void objectLabels()
    {
        QObject named;
        named.setObjectName(QStringLiteral("okButton"));
        QCOMPARE(objectLabel(&named), QStringLiteral("okButton"));
        LabelPanel_QMLTYPE_3 generated;
        QCOMPARE(objectLabel(&generated), QStringLiteral("LabelPanel"));
        PlainLabel plain;
        QCOMPARE(objectLabel(&plain), QStringLiteral("PlainLabel"));
    }

    // Of the four captures two count as views: a null item and a hidden one are passed over.
    void viewCapture()
    {
        QTemporaryDir shots;
        QVERIFY(shots.isValid());
        VisualAuditContext context;
        int views = 0;
        // The label itself looks like a placeholder of QString::arg(); in chained arg() calls the
        // next value would land in it.
        const QString pass = QStringLiteral("ko%1");
        qputenv("BX_SELFTEST_SHOTS", shots.path().toLocal8Bit());
        captureAndAuditView(context, views, window.get(), pass, item("texts"), QStringLiteral("texts"));
        captureAndAuditView(context, views, window.get(), pass, nullptr, QStringLiteral("missing"));
        captureAndAuditView(context, views, window.get(), pass, item("hiddenFaint"), QStringLiteral("hidden"));
        // The last capture runs without a picture folder: it still counts and is still audited,
        // but adds no file.
        qunsetenv("BX_SELFTEST_SHOTS");
        captureAndAuditView(context, views, window.get(), QStringLiteral("en"), item("controls"),
                            QStringLiteral("controls"));
        QCOMPARE(views, 2);
        // No test code sets this picture here, so the capture has taken it.
        QVERIFY(!context.windowImage.isNull());
        // The pass label's placeholder sign is not expanded again.
        QCOMPARE(QDir(shots.path()).entryList(QDir::Files), QStringList({ "text-ko%1-texts.png" }));
        // Nor is it expanded in the finding lines.
        QVERIFY(context.cutTexts.contains(
            QStringLiteral("ko%1:texts:cutText[A rather long label] over ")
            + width0(item("cutText")->property("contentWidth").toReal()) + QStringLiteral(">40")));
        QCOMPARE(context.unnamedControls, QStringList({ "en:controls:unnamedButton" }));
    }
};

// The tests need a GUI application for their window and texts, so the guiless form of this macro
// would not do.
QTEST_MAIN(tst_BxSelftestVisualAudit)
#include "tst_bxselftestvisualaudit.moc"
