// The probes and queries through which the self-test drives and reads the
// interface: what they find on a small scene, and their neutral values when
// what they look for is missing.

#include "selftest/bxselftestpanelprobes.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestqueries.h"

#include "ui/bxvmfixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTextTable>

#include <memory>

using namespace brixo::Pennix;

// An item whose class name holds the field's word only in other letter case.
class PlaintextfieldBox : public QQuickItem
{
    Q_OBJECT
};

namespace {

// Builds a small window from this scene before every test and runs the self-test's helper
// functions against it. The tests fetch objects by name through named() and item(), pass them to a
// helper, and compare its result or the state it leaves with what the scene was laid out to give.
// Order and nesting in the scene matter, because several tests tell a pre-order search from a
// breadth-first one, or an object search from an item search. The later tests build objects, a
// canvas or a document of their own.
const QByteArray scene = R"(
import QtQuick
import QtQuick.Controls
Window {
    width: 400; height: 300
    // A spin box declared as an inline component, as the dialogs do.
    component NarrowSpin: SpinBox { width: 44; to: 2000000000; value: 1234567890 }
    Rectangle { objectName: "hiddenRect"; visible: false; Rectangle { objectName: "innerRect" } }
    Rectangle { objectName: "shownRect" }
    Item {
        objectName: "twinHost"
        Timer { objectName: "twin" }
        Item { objectName: "twin" }
    }
    Item {
        id: toast
        objectName: "toastNotification"
        property string lastMessage: ""
        function show(text) { lastMessage = text }
    }
    Button { objectName: "refuseButton"; onClicked: toast.show("cannot") }
    Button { objectName: "quietButton" }
    Button { objectName: "twiceButton"; onClicked: { toast.show("first"); toast.show("second") } }
    Button { objectName: "disabledButton"; enabled: false; onClicked: toast.show("ran anyway") }
    Item { objectName: "noClickMethod" }
    Item {
        objectName: "fieldHost"
        Item { Item { TextField { objectName: "deepField" } } }
        Item { TextField { objectName: "nearField" } }
    }
    Row {
        objectName: "spinHost"
        SpinBox { objectName: "plainSpin"; width: 200; value: 5 }
        NarrowSpin { objectName: "narrowSpin" }
        NarrowSpin { objectName: "hiddenSpin"; visible: false }
    }
    Column {
        objectName: "editorHost"
        TextInput { id: editor; objectName: "editor"; width: 100; height: 20 }
        Button { objectName: "keepsFocus"; focusPolicy: Qt.NoFocus }
        Button { objectName: "takesKeysOnPress"; focusPolicy: Qt.StrongFocus }
        Button { objectName: "takesFocus"; focusPolicy: Qt.NoFocus; onClicked: other.forceActiveFocus() }
        Button { objectName: "dropsFocus"; focusPolicy: Qt.NoFocus; onClicked: { editor.focus = false; Window.window.contentItem.focus = false } }
        Button { objectName: "hiddenButton"; visible: false }
        Item { visible: false; Button { objectName: "underHiddenParent" } }
        TextInput { id: other; objectName: "other" }
    }
}
)";

} // namespace

class tst_BxSelftestProbes : public QObject
{
    Q_OBJECT

private:
    // Declared before the window because members are destroyed in reverse order: the window has to
    // go before the engine that made it.
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    // Items declared in a window hang off the window or its content item.
    QObject *named(const char *name)
    {
        const QString text = QString::fromLatin1(name);
        // findChild() follows QObject parents, which need not match the visual item tree; hence
        // the second try from the content item. The result is null when both fail.
        QObject *found = window->findChild<QObject *>(text);
        return found ? found : window->contentItem()->findChild<QObject *>(text);
    }
    // Unlike named(), this passes over objects that are no items: "twin" gives the Item here,
    // although the Timer of that name is declared before it.
    QQuickItem *item(const char *name)
    {
        const QString text = QString::fromLatin1(name);
        QQuickItem *found = window->findChild<QQuickItem *>(text);
        return found ? found : window->contentItem()->findChild<QQuickItem *>(text);
    }

private slots:
    // Runs before each test function and again before each data row, so a test may rename, show or
    // refocus items without disturbing the next.
    void init()
    {
        QQmlComponent component(&engine);
        // Nothing is read from the URL; it names the scene in error messages and is the base for
        // relative references.
        component.setData(scene, QUrl(QStringLiteral("file:///probescene.qml")));
        // Null when the scene has an error; the check below then prints what the component
        // reported.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() { window.reset(); }

    void quickItemLookupTakesTheFirstObjectOnly()
    {
        QCOMPARE(findQuickItemByName(window.get(), "refuseButton"), item("refuseButton"));
        // The first object named "twin" is a timer: no item, even though an
        // item of that name follows.
        QCOMPARE(findQuickItemByName(window.get(), "twin"), nullptr);
        QCOMPARE(findQuickItemByName(window.get(), "nothingNamedSo"), nullptr);
    }

    // Below fieldHost, deepField lies three levels down and nearField two. A pre-order search
    // would meet deepField first, as its branch is declared first; going level by level finds
    // nearField. The start item itself takes part, which is why deepField finds itself.
    void textFieldSearchIsBreadthFirst()
    {
        QCOMPARE(findTextField(item("fieldHost")), item("nearField"));
        QCOMPARE(findTextField(item("deepField")), item("deepField"));
        QCOMPARE(findTextField(item("shownRect")), nullptr);
        QCOMPARE(findTextField(nullptr), nullptr);

        // "Plaintextfield" contains the word in small letters only, so a match here would mean
        // that the search ignores case.
        PlaintextfieldBox lowerCase;
        QCOMPARE(findTextField(&lowerCase), nullptr);
    }

    void clickAndReadToast_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("refusal speaks") << QByteArray("refuseButton") << QStringLiteral("cannot");
        // The button shows no toast, so the empty result can only come from clearing the message
        // before the click.
        QTest::newRow("silence clears an earlier message") << QByteArray("quietButton") << QString();
        // Each show() overwrites lastMessage, so only the second text is left to read.
        QTest::newRow("the last of two toasts") << QByteArray("twiceButton") << QStringLiteral("second");
        // A mouse click would not reach a disabled control; the helper has to trigger the handler
        // in another way.
        QTest::newRow("disabled control still runs its handlers")
            << QByteArray("disabledButton") << QStringLiteral("ran anyway");
    }

    void clickAndReadToast()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, message);
        QObject *toast = named("toastNotification");
        // Seeded so that a stale message cannot pass for the answer to this click.
        toast->setProperty("lastMessage", QStringLiteral("an earlier toast"));
        // The full qualification is needed: inside this class the bare name finds the test slot,
        // which takes no arguments.
        QCOMPARE(brixo::Pennix::clickAndReadToast(toast, window.get(), name.constData()), message);
    }

    // The control has to be looked up before the message is cleared; in the other order "kept"
    // would be lost although nothing was clicked.
    void clickAndReadToastLeavesTheToastForAMissingControl()
    {
        QObject *toast = named("toastNotification");
        toast->setProperty("lastMessage", QStringLiteral("kept"));
        QCOMPARE(brixo::Pennix::clickAndReadToast(toast, window.get(), "noSuchButton"), QString());
        QCOMPARE(toast->property("lastMessage").toString(), QStringLiteral("kept"));
    }

    void classLookupsInPreOrder()
    {
        // Hidden or shown, the first match in pre-order wins.
        QCOMPARE(findFirstItemByClass(window.get(), "QQuickRectangle"), item("hiddenRect"));
        // The content item's class is QQuickRootItem, so the beginning of a class name is enough
        // and the search includes the content item. The next check shows that letter case counts.
        QCOMPARE(findFirstItemByClass(window.get(), "QQuickRoot"), window->contentItem());
        QCOMPARE(findFirstItemByClass(window.get(), "qquickrectangle"), nullptr);

        QList<QQuickItem *> found;
        // A null start adds nothing and is no error.
        collectItemsByClassPrefix(nullptr, QStringLiteral("QQuick"), found);
        QVERIFY(found.isEmpty());
        collectItemsByClassPrefix(item("hiddenRect"), QStringLiteral("QQuickRect"), found);
        // Appends to the list the call before it filled. The start item is collected before its
        // children, so hiddenRect precedes innerRect, and shownRect comes last.
        collectItemsByClassPrefix(item("shownRect"), QStringLiteral("QQuickRect"), found);
        QCOMPARE(found, QList<QQuickItem *>({ item("hiddenRect"), item("innerRect"), item("shownRect") }));
    }

    // Spin boxes are found by their class, whatever type declares them: the
    // inline component's is measured and its number found too wide; the
    // hidden one is counted apart, and a second measure counts nobody twice.
    void spinBoxMeasureFindsEverySpinBox()
    {
        SpinBoxTally tally;
        measureSpinBoxes(item("spinHost"), QStringLiteral("host"), tally);
        // plainSpin and narrowSpin are measured; hiddenSpin is met but not shown, which makes
        // neverShown() 1. Only narrowSpin, 44 wide with a ten-digit number, leaves a record.
        QCOMPARE(tally.measured, 2);
        QCOMPARE(tally.shown, QSet<QQuickItem *>({ item("plainSpin"), item("narrowSpin") }));
        QCOMPARE(tally.neverShown(), 1);
        QCOMPARE(tally.records.size(), 1);
        // Read from the control, because the digits may be grouped in the manner of the locale.
        const QString shown = item("narrowSpin")->property("displayText").toString();
        QVERIFY2(tally.records.first().startsWith(QStringLiteral("host#1 \"%1\" ").arg(shown)),
                 qPrintable(tally.records.first()));

        item("hiddenSpin")->setVisible(true);
        // Meets all three boxes again from higher up with the same tally. Only hiddenSpin is new:
        // measured goes from 2 to 3, neverShown() from 1 to 0, and its own narrow width adds the
        // second record.
        measureSpinBoxes(window->contentItem(), QStringLiteral("window"), tally);
        QCOMPARE(tally.measured, 3);
        QCOMPARE(tally.neverShown(), 0);
        QCOMPARE(tally.records.size(), 2);
    }

    void itemNameLookupStaysInTheItemTree()
    {
        QQuickItem *content = window->contentItem();
        // The start item can itself be the match.
        QCOMPARE(findItemByName(item("fieldHost"), QStringLiteral("fieldHost")), item("fieldHost"));
        QCOMPARE(findItemByName(content, QStringLiteral("nearField")), item("nearField"));
        // Of the two objects named "twin" only the item is in the item tree.
        QCOMPARE(findItemByName(content, QStringLiteral("twin")), item("twin"));
        // Differs from toastNotification in one letter's case, so nothing is found.
        QCOMPARE(findItemByName(content, QStringLiteral("toastnotification")), nullptr);
        QCOMPARE(findItemByName(nullptr, QStringLiteral("twin")), nullptr);
    }

    // The return value tells whether the control was found, not whether the click worked:
    // noClickMethod gives true although invoking "clicked" on it only raises a warning. Each
    // missing control appends "no <name>;" to the text passed in, and what was there before stays.
    void clickRibbonButtonNotesMissingControls()
    {
        QString detail = QStringLiteral("earlier;");
        QVERIFY(clickRibbonButton(window.get(), detail, "quietButton"));
        // Has to come before the call that warns; the test also fails if the announced warning
        // does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method.*clicked")));
        QVERIFY(clickRibbonButton(window.get(), detail, "noClickMethod"));
        QVERIFY(!clickRibbonButton(window.get(), detail, "ribbonIndentButton"));
        QVERIFY(!clickRibbonButton(window.get(), detail, "ribbonOutdentButton"));
        QCOMPARE(detail, QStringLiteral("earlier;no ribbonIndentButton;no ribbonOutdentButton;"));
    }

    void focusProbe_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QStringList>("lost");
        QTest::addColumn<int>("clicks");
        QTest::newRow("kept") << QByteArray("keepsFocus") << QStringList() << 1;
        // The click handler hands the focus to the TextInput named "other", and the entry names
        // the class of the item that now has it.
        QTest::newRow("taken") << QByteArray("takesFocus") << QStringList({ "x -> QQuickTextInput" }) << 1;
        // The handler takes the focus from the editor and from the window's content item, so no
        // item is left holding it.
        QTest::newRow("dropped") << QByteArray("dropsFocus") << QStringList({ "x -> none" }) << 1;
        // Only a real press shows it: a button's click function never moves
        // the focus.
        QTest::newRow("taken by the press") << QByteArray("takesKeysOnPress") << QStringList({ "x -> Button" }) << 1;
        QTest::newRow("null") << QByteArray("noSuchControl") << QStringList({ "x missing" }) << 0;
        QTest::newRow("invisible") << QByteArray("hiddenButton") << QStringList({ "x missing" }) << 0;
        // An item's visible property is also false when an ancestor is hidden, so this button
        // counts as missing without being hidden itself.
        QTest::newRow("under a hidden parent") << QByteArray("underHiddenParent") << QStringList({ "x missing" }) << 0;
    }

    void focusProbe()
    {
        QFETCH(QByteArray, control);
        QFETCH(QStringList, lost);
        QFETCH(int, clicks);
        // Keyboard focus needs an active window; without it the editor could not hold the focus
        // the probe watches.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QQuickItem *editor = item("editor");
        FocusProbeState state;
        checkFocusKept(state, editor, window.get(), item(control.constData()), QStringLiteral("x"));
        // A QML type's class name ends in a number of the engine's choice.
        static const QRegularExpression typeNumber(QStringLiteral("_QMLTYPE_\\d+$"));
        // Cut down to the declared type name so that rows can state it: "x -> Button_QMLTYPE_12"
        // becomes "x -> Button", while "x -> QQuickTextInput" stays as it is.
        QStringList found;
        for (const QString &line : std::as_const(state.lostFocus))
            found << QString(line).remove(typeNumber);
        QCOMPARE(found, lost);
        QCOMPARE(state.clickCount, clicks);
    }

    // The state is handed on from call to call, so the clicks add up to 5, and a control that
    // keeps the focus leaves no entry.
    void focusProbeCountsEveryVisibleClick()
    {
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        FocusProbeState state;
        for (int i = 0; i < 5; ++i)
            checkFocusKept(state, item("editor"), window.get(), item("keepsFocus"), QStringLiteral("keep"));
        QVERIFY(state.lostFocus.isEmpty());
        QCOMPARE(state.clickCount, 5);
    }

    void reopenPopupShowsAClosedPopup()
    {
        QQmlComponent component(&engine);
        // Counts aboutToShow, which tells a real reopening from a popup that merely stayed open.
        component.setData("import QtQuick\nimport QtQuick.Controls\nPopup { property int shows: 0\n"
                          "onAboutToShow: shows++ }\n",
                          QUrl(QStringLiteral("file:///popup.qml")));
        std::unique_ptr<QObject> popup(component.create());
        QVERIFY(popup);
        // A popup needs a parent item in a window before it can open.
        popup->setProperty("parent", QVariant::fromValue(window->contentItem()));
        reopenPopup(popup.get());
        QCOMPARE(popup->property("shows").toInt(), 1);
        QVERIFY(popup->property("visible").toBool());
        // The popup is open by now. Opening it again would change nothing; the count reaches 2
        // only if it is closed first.
        reopenPopup(popup.get());
        QCOMPARE(popup->property("shows").toInt(), 2);
    }

    void commentProbesAreNeutralWithoutTheirItems()
    {
        QCOMPARE(countComments(nullptr), 0);
        QCOMPARE(pressCommentDelete(nullptr), false);
        QCOMPARE(pressCommentDelete(window->contentItem()), false);

        // A dialog without a content item, and one whose content lacks the label.
        QObject noContent;
        QCOMPARE(readCommentCountLabel(&noContent), QString());
        QCOMPARE(readCommentCountLabel(nullptr), QString());
        QObject emptyContent;
        // A plain QObject has no such property, so this adds a dynamic one; the helper reads it by
        // name as it would on a dialog.
        emptyContent.setProperty("contentItem", QVariant::fromValue<QObject *>(item("fieldHost")));
        QCOMPARE(readCommentCountLabel(&emptyContent), QString());
        QObject labelled;
        labelled.setProperty("contentItem", QVariant::fromValue<QObject *>(item("fieldHost")));
        QQuickItem *label = item("nearField");
        // Turns an existing field into the label, below the same content that gave an empty result
        // a moment ago. The scene is rebuilt for the next test, so the new name does not last.
        label->setObjectName(QStringLiteral("commentCountLabel"));
        label->setProperty("text", QStringLiteral("총 3 개"));
        QCOMPARE(readCommentCountLabel(&labelled), QStringLiteral("총 3 개"));
    }

    void themeProbeNeedsAQmlContext()
    {
        // A root object the QML engine did not make has no context: nothing
        // is evaluated.
        QObject plain;
        // There is no result to compare: the test passes when the call returns without touching a
        // context.
        applyThemeMode(&plain, QStringLiteral("light"));
    }

    void refreshCommentListWithoutAWindow()
    {
        QQmlComponent component(&engine);
        // Stands in for the dialog and counts how often refreshModel() is called.
        component.setData("import QtQml\nQtObject { property int refreshed: 0\n"
                          "function refreshModel() { refreshed++ } }\n",
                          QUrl(QStringLiteral("file:///dialog.qml")));
        std::unique_ptr<QObject> dialog(component.create());
        QVERIFY(dialog);
        QObject notAWindow;
        // The second argument is no window here and a real one below; the list is refreshed once
        // per call in both cases.
        refreshCommentList(dialog.get(), &notAWindow);
        QCOMPARE(dialog->property("refreshed").toInt(), 1);
        refreshCommentList(dialog.get(), window.get());
        QCOMPARE(dialog->property("refreshed").toInt(), 2);
    }

    void canvasQueriesWithoutADocument()
    {
        QQuickWindow host;
        auto *canvas = new BxExtendedCanvas(host.contentItem());
        // Without a document the canvas still reports a page size. QCOMPARE allows doubles a small
        // relative tolerance, so the value need not agree to the last bit.
        QCOMPARE(queryPageSizeValue(canvas, "width"), 595.28);
        QCOMPARE(queryPageSizeValue(canvas, "height"), 841.89);
        // A key the page size does not hold gives 0, as does a null canvas.
        QCOMPARE(queryPageSizeValue(canvas, "depth"), 0.0);
        QCOMPARE(queryPageSizeValue(nullptr, "width"), 0.0);
        QVERIFY(queryBlockFormat(canvas).isEmpty());
        QVERIFY(queryCharFormat(canvas).isEmpty());
        QVERIFY(queryDocumentStats(canvas).isEmpty());
        QCOMPARE(queryPlainText(canvas), QString());
        QCOMPARE(queryTableRowCount(canvas), 0);
        QCOMPARE(queryTableColumnCount(canvas), 0);
    }

    void canvasQueriesOnAnObjectWithoutTheMembers()
    {
        QObject stranger;
        // Each announcement covers one warning, so it is repeated before every query that invokes
        // a method the object lacks.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
        QCOMPARE(queryPageSizeValue(&stranger, "width"), 0.0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
        QVERIFY(queryBlockFormat(&stranger).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
        QCOMPARE(queryPlainText(&stranger), QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
        QCOMPARE(queryTableRowCount(&stranger), 0);
        // No warning is announced here: the key is read from a property, and reading an absent one
        // is silent.
        QCOMPARE(queryPreviewSaveAsKey(&stranger), QString());
    }

    // Uses a document with one paragraph and a table of two rows and three columns. The table
    // queries depend on the caret: they give 0 while it stands outside the table and the table's
    // size once it is in a cell.
    void canvasQueriesReadTheDocument()
    {
        bxtest::VmFixture f;
        f.setBody(bxtest::paragraph(QStringLiteral("Hello")),
                  bxtest::table({ { "a", "b", "c" }, { "d", "e", "f" } }));
        f.attach();
        BxExtendedCanvas *canvas = f.canvas;
        QVERIFY(queryPlainText(canvas).contains(QLatin1String("Hello")));
        QCOMPARE(queryDocumentStats(canvas).value(QStringLiteral("tables")).toInt(), 1);
        QCOMPARE(queryBlockFormat(canvas).value(QStringLiteral("styleName")).toString(), QStringLiteral("Normal"));
        QCOMPARE(queryTableRowCount(canvas), 0);

        // A reference to the canvas's own cursor; with a copy, moving it below would not change
        // what the queries see.
        QTextCursor &caret = brixo::Pennix::BxExtendedCanvasTestAccess::cursor(canvas);
        QTextTable *table = nullptr;
        for (QTextFrame *frame : caret.document()->rootFrame()->childFrames())
            table = table ? table : qobject_cast<QTextTable *>(frame);
        QVERIFY(table);
        // Rows and columns count from 0, so this is the last cell, the one holding "f".
        caret.setPosition(table->cellAt(1, 2).firstCursorPosition().position());
        QCOMPARE(queryTableRowCount(canvas), 2);
        QCOMPARE(queryTableColumnCount(canvas), 3);
        QCOMPARE(countComments(&f.vm), 0);
    }

    void previewSaveAsKey()
    {
        QObject list;
        list.setProperty("previewKeys", QVariantMap { { QStringLiteral("file.saveAs"), QStringLiteral("Alt+V") } });
        QCOMPARE(queryPreviewSaveAsKey(&list), QStringLiteral("Alt+V"));
        // A value that is no map has to give an empty key, not an error.
        list.setProperty("previewKeys", QStringLiteral("no map"));
        QCOMPARE(queryPreviewSaveAsKey(&list), QString());

        // The settings dialog's preview is a JavaScript object.
        QQmlComponent component(&engine);
        // A script object in a var property reaches C++ as a QJSValue, not as the QVariantMap used
        // above, so the helper has to cope with both.
        component.setData("import QtQml\nQtObject { property var previewKeys: ({ \"file.saveAs\": \"Ctrl+Shift+S\" }) }\n",
                          QUrl(QStringLiteral("file:///preview.qml")));
        std::unique_ptr<QObject> preview(component.create());
        QVERIFY(preview);
        QCOMPARE(queryPreviewSaveAsKey(preview.get()), QStringLiteral("Ctrl+Shift+S"));
        QQmlComponent empty(&engine);
        empty.setData("import QtQml\nQtObject { property var previewKeys: ({}) }\n", QUrl(QStringLiteral("file:///empty.qml")));
        std::unique_ptr<QObject> none(empty.create());
        // Looking up an absent key in a script object gives undefined; it has to come back as an
        // empty string, not as the word "undefined".
        QCOMPARE(queryPreviewSaveAsKey(none.get()), QString());
    }
};

QTEST_MAIN(tst_BxSelftestProbes)
#include "tst_bxselftestprobes.moc"
