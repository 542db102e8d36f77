/*
 * Pins down what the probe helpers answer for missing targets, how long the waits run, how notes
 * are worded, and how items, QML functions and key events are reached. Each test builds its own
 * targets, either QObjects or QML compiled from inline text, so the slots share no state and need
 * no order. Timers with a delay of zero serve as a sensor: whether one has fired tells whether a
 * wait ran the event loop. QTEST_MAIN supplies the application object that the timers and Qt Quick
 * items depend on.
 */
#include "selftest/bxcheckprobes.h"

#include <QColor>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QTimer>

using namespace brixo::Pennix::SelfTest;

class TestCheckProbes : public QObject
{
    Q_OBJECT

private slots:
    void neutralValuesForMissingTargets();
    void missingNamesAreNoted();
    void waitThatHoldsProcessesNothing();
    void waitRunsOutItsLimit();
    void popupWaitEndsWhenThePopupGoes();
    void settlePropertyAnswersTheLastReading();
    // Qt Test pairs this with contrast() by the _data suffix and runs contrast() once per row, so
    // the two must be renamed together.
    void contrast_data();
    void contrast();
    void transparentIsOneAgainstWhite();
    void notes();
    void findsItemsInTheVisualTree();
    void callsQmlFunctionsByName();
    void typesKeyByKey();
};

void TestCheckProbes::neutralValuesForMissingTargets()
{
    // A bare QObject stands for a target that exists but has no children, no properties and no QML
    // context. Together with nullptr it covers both ways a lookup can come to nothing.
    QObject root;
    QCOMPARE(findObject(nullptr, QStringLiteral("x")), nullptr);
    QCOMPARE(findQuickItem(&root, QStringLiteral("x")), nullptr);
    QCOMPARE(findItemInTree(nullptr, QStringLiteral("x")), nullptr);
    QCOMPARE(findTabDelegate(nullptr, 0), nullptr);
    QVERIFY(!clickByName(&root, QStringLiteral("missing")));
    QCOMPARE(childStringProperty(&root, QStringLiteral("missing"), "text"), QString());
    QCOMPARE(intPropertyOf(nullptr, "count"), -1);
    // The answer -1 keeps "could not be read" apart from a model that really has 0 rows.
    QCOMPARE(modelCountOf(nullptr), -1);
    QCOMPARE(modelCountOf(&root), -1);
    QVERIFY(!isShown(nullptr));
    QCOMPARE(editorViewModelOf(nullptr), nullptr);
    QCOMPARE(backgroundItemOf(nullptr), nullptr);
    QCOMPARE(themeModeOf(&root), QString()); // no QML context
    QCOMPARE(keymapEntryOrEmpty(nullptr, QStringLiteral("file.saveAs")), QString());
    QVERIFY(!activateShortcutIfSequence(&root, QStringLiteral("saveAsShortcut"), QStringLiteral("Ctrl+S")));
    QCOMPARE(readPlainText(nullptr), QString());
    QCOMPARE(readCursorOffset(nullptr), -1);
    QCOMPARE(readCursorOffset(&root), -1); // no such method: the initial value stays
    QVERIFY(readCaretRect(nullptr).isNull());
    QVERIFY(readCanvasStats(&root).isEmpty());
    QCOMPARE(documentStat(&root, QStringLiteral("tables")), -1);
    QVERIFY(!pageImageIsRedAt(&root, 10));
    QVERIFY(!caretInsideView(nullptr, nullptr));
    QVERIFY(readComments(nullptr).isEmpty());
    QCOMPARE(firstSectionPlainText(&root), QString());
    QVERIFY(!allowRowBreakRoundTrip(nullptr, true));
    QVERIFY(!firstPageHeaderRoundTrip(nullptr, nullptr, nullptr, false));
    QVERIFY(visiblePopupNames(nullptr).isEmpty());
    QCOMPARE(countItemsWithText(&root, QStringLiteral("x")), 0);
    QVERIFY(!waitForMaximizeButtonRect(nullptr, 0));
    // Input on nothing is not sent and does not crash.
    pressKey(nullptr, Qt::Key_A);
    sendMouseAt(nullptr, QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton);
    dragAcross(nullptr, nullptr, 0, 1, 0);
}

void TestCheckProbes::missingNamesAreNoted()
{
    QObject root;
    auto *child = new QObject(&root);
    child->setObjectName(QStringLiteral("present"));
    QString note;
    // The note is passed by reference and grows only on a miss. The hit leaves it empty, then the
    // two misses append "no gone;" and "no away;", so one string can collect the result of several
    // lookups.
    QCOMPARE(findChildNoting(&root, QStringLiteral("present"), note), child);
    QCOMPARE(note, QString());
    QCOMPARE(findChildNoting(&root, QStringLiteral("gone"), note), nullptr);
    QCOMPARE(findChildNoting(&root, QStringLiteral("away"), note), nullptr);
    QCOMPARE(note, QStringLiteral("no gone;no away;"));
}

void TestCheckProbes::waitThatHoldsProcessesNothing()
{
    QObject target;
    // QObject declares no "opened", so setProperty() creates a dynamic property, which is enough
    // for a wait that reads it by name.
    target.setProperty("opened", true);
    bool fired = false;
    // A zero timer fires on the next pass of the event loop. If it has not fired after the wait,
    // the wait saw its condition hold and returned without processing events.
    QTimer::singleShot(0, &target, [&fired]() { fired = true; });
    QVERIFY(waitUntilOpened(&target, 2000));
    QVERIFY(!fired);
}

void TestCheckProbes::waitRunsOutItsLimit()
{
    QObject target;
    target.setProperty("visible", false);
    bool fired = false;
    QTimer::singleShot(0, &target, [&fired]() { fired = true; });
    QVERIFY(!waitUntilVisible(&target, 60));
    QVERIFY(fired); // the wait ran the event loop
    // A null target is never opened, so the wait answers false instead of reading from it.
    QVERIFY(!waitUntilOpened(nullptr, 30));
    // It does not give up before its limit: a change that comes later than
    // the first rounds of the loop is still seen within a generous one.
    QTimer::singleShot(20, &target, [&target]() { target.setProperty("visible", true); });
    // The timer needs 20 ms and the limit is 10000, so even a slow machine has ample time to see
    // the change.
    QVERIFY(waitUntilVisible(&target, 10000));
}

void TestCheckProbes::popupWaitEndsWhenThePopupGoes()
{
    // The popup is on the heap and has no parent because deleteLater() destroys it during the
    // wait.
    auto *popup = new QObject;
    popup->setProperty("opened", false);
    popup->setProperty("visible", true);
    // The QPointer turns null when the popup is destroyed, which lets the test and the waits see
    // that it has gone without touching freed memory.
    QPointer<QObject> guard(popup);
    QTimer::singleShot(0, popup, [popup]() { popup->deleteLater(); });
    // "opened" stays false throughout, so the true answer comes from the popup's disappearance: a
    // popup that has gone counts as finished, not as a timeout.
    QVERIFY(waitUntilPopupOpened(guard, 10000));
    QVERIFY(guard.isNull());
    QVERIFY(waitUntilPopupHidden(guard, 0));
}

void TestCheckProbes::settlePropertyAnswersTheLastReading()
{
    QObject target;
    target.setProperty("zoom", 1.0);
    // The result is the value last read, not the wanted one and not a yes or no. Nothing changes
    // zoom here, so 1.0 comes back although 1.5 was asked for, and the caller has to compare.
    QCOMPARE(settleProperty(&target, "zoom", 1.5), 1.0); // never reached
    target.setProperty("zoom", 1.4);
    QCOMPARE(settleProperty(&target, "zoom", 2.0), 1.4); // within 0.6
}

void TestCheckProbes::contrast_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("ratio");
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21, the top of the WCAG scale; two equal
    // colours give its bottom, 1.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor("#336699") << QColor("#336699") << 1.0;
    // The same grey text lands on either side of the 4.5 that WCAG asks of normal text: 4.40 on
    // the page and 4.83 on the white surface.
    QTest::newRow("muted on the light page") << QColor("#71717A") << QColor("#F4F4F5") << 4.40;
    QTest::newRow("muted on the light surface") << QColor("#71717A") << QColor("#FFFFFF") << 4.83;
}

void TestCheckProbes::contrast()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(double, ratio);
    // The expected ratios are given to two decimals, so half of the last digit, 0.005, is the
    // tolerance.
    QVERIFY2(qAbs(contrastRatio(text, background) - ratio) < 0.005, qPrintable(QString::number(contrastRatio(text, background))));
    // Swapping text and background must not change the ratio.
    QVERIFY(qAbs(contrastRatio(background, text) - ratio) < 0.005);
}

void TestCheckProbes::transparentIsOneAgainstWhite()
{
    // The colour's components are black but its alpha is 0. Blended over white it becomes white,
    // giving 1; ignoring alpha would give 21.
    QCOMPARE(contrastAgainstWhite(QColor(0, 0, 0, 0)), 1.0);
    QVERIFY(qAbs(contrastAgainstWhite(QColor(Qt::black)) - 21.0) < 1e-9);
}

void TestCheckProbes::notes()
{
    QStringList notes;
    expectEqualInt(notes, QStringLiteral("rows"), 3, 3);
    // 10.9 against 10 is off by 0.9 and leaves no note, while 12.26 further down is off by 2.26
    // and does. The note rounds to one decimal, hence "12.3" and "10.0".
    expectNear(notes, QStringLiteral("top"), 10.9, 10);
    QVERIFY(notes.isEmpty());
    expectEqualInt(notes, QStringLiteral("rows"), 2, 3);
    expectNear(notes, QStringLiteral("top"), 12.26, 10);
    QCOMPARE(notes, (QStringList{ "rows 2!=3", "top 12.3 (want 10.0)" }));
    // The limit is strict: a difference of 0.49 still counts as equal, one of exactly 0.5 does
    // not.
    QVERIFY(nearlyEqual(1.0, 1.49));
    QVERIFY(!nearlyEqual(1.0, 1.5));
}

void TestCheckProbes::findsItemsInTheVisualTree()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // Only "deep" declares modelData, isActive and index. Its index is 2, so findTabDelegate()
    // finds it for 2 and answers null for 1.
    component.setData("import QtQuick\n"
                      "Item { Item { objectName: \"a\"; Item { objectName: \"deep\"; property var modelData: 1;"
                      " property bool isActive: false; property int index: 2 } } }",
                      QUrl());
    // Declared after the engine, so it is destroyed first; QML objects should not outlive their
    // engine.
    std::unique_ptr<QObject> object(component.create());
    auto *root = qobject_cast<QQuickItem *>(object.get());
    QVERIFY(root);
    // A visual child that is no object child is still found by the tree walk.
    auto *loose = new QQuickItem;
    loose->setObjectName(QStringLiteral("loose"));
    loose->setParentItem(root);
    QCOMPARE(findItemInTree(root, QStringLiteral("loose")), loose);
    QCOMPARE(findItemInTree(root, QStringLiteral("deep"))->objectName(), QStringLiteral("deep"));
    QCOMPARE(findTabDelegate(root, 2)->objectName(), QStringLiteral("deep"));
    QCOMPARE(findTabDelegate(root, 1), nullptr);
    // setParentItem() sets the visual parent but passes no ownership, so the item has to be
    // deleted by hand. Its destructor also takes it out of root's child items.
    delete loose;
}

void TestCheckProbes::callsQmlFunctionsByName()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // none() counts its calls, which lets the test tell a call that was refused from one whose
    // result got lost.
    component.setData("import QtQml\n"
                      "QtObject { property int calls: 0\n"
                      " function none() { calls += 1; return 7 }\n"
                      " function sum(a, b, c) { return a + b + c }\n"
                      " function list(a) { return [a, a + 1] } }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY(object);
    QCOMPARE(callQmlFunction(object.get(), "none").toInt(), 7);
    QCOMPARE(object->property("calls").toInt(), 1);
    QCOMPARE(callQmlFunction(object.get(), "sum", { 1, 2, 3 }).toInt(), 6);
    // A script array comes back as a list, not as a script value.
    QCOMPARE(callQmlFunction(object.get(), "list", { 4 }).toList(), QVariantList({ 4, 5 }));
    // A missing target, a missing function or too many arguments call nothing.
    QVERIFY(!callQmlFunction(nullptr, "none").isValid());
    QVERIFY(!callQmlFunction(object.get(), "absent").isValid());
    QVERIFY(!callQmlFunction(object.get(), "none", { 1, 2, 3, 4 }).isValid());
    // An invalid result alone would not show that none() stayed untouched. The counter still at 1
    // proves that the call with four arguments never reached it.
    QCOMPARE(object->property("calls").toInt(), 1);
}

// Records the key presses it is sent.
class KeyRecorder : public QObject
{
public:
    QList<int> keys;
    QString text;

protected:
    bool event(QEvent *event) override
    {
        // Other events, key releases among them, go to the base class, so each typed character is
        // recorded once. The type check is also what makes the cast to QKeyEvent valid.
        if (event->type() != QEvent::KeyPress)
            return QObject::event(event);
        auto *key = static_cast<QKeyEvent *>(event);
        keys.append(key->key());
        text += key->text();
        return true;
    }
};

void TestCheckProbes::typesKeyByKey()
{
    KeyRecorder recorder;
    typeKeys(&recorder, QStringLiteral("aZ 가"));
    // The key code is the character's own code: 'a' arrives as 0x61 and not as Qt::Key_A, which is
    // 0x41, and the Korean syllable arrives as 0xAC00.
    QCOMPARE(recorder.keys, QList<int>({ 'a', 'Z', ' ', 0xAC00 }));
    QCOMPARE(recorder.text, QStringLiteral("aZ 가"));
    typeKeys(nullptr, QStringLiteral("x")); // nothing to type into
}

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it or the link fails.
QTEST_MAIN(TestCheckProbes)
#include "tst_bxcheckprobes.moc"
