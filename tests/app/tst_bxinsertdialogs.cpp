/*
 * Loads insert and page dialogs of a document editor from short QML snippets, drives them through
 * properties, functions and buttons, and checks what reaches the view model or the canvas. A test
 * builds its own Fixture, loads a snippet whose dialog is named "dialog", opens it, edits its
 * underscore properties, presses a button and waits for the close before it opens the dialog
 * again. A snippet binds either the real view model vm, so that the result is read back from the
 * document, or a small fake that records calls as text, so that exact arguments and the absence of
 * a call can be compared. The tests share one temporary folder for settings and picture files, and
 * nothing else.
 */
#include <QtTest>

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "bxshotsmain.h"
#include "bxcorpus.h"
#include "bxdialogfixture.h"
#include "canvas/bxwatermarkpicture.h"

using BxDialogFixture::Fixture;

namespace {

// An unknown key reads as 0, because an invalid QVariant converts to 0. Callers therefore compare
// a count taken before an action with one taken after it, where a misspelt key would show up as a
// missing increase.
int statOf(const Fixture &f, const char *key)
{
    return f.canvas->canvasDocumentStats().value(QLatin1String(key)).toInt();
}

// A null object gives an empty text, so a child that was not found fails the text comparison in
// the test instead of crashing the run.
QString textOf(QObject *object) { return object ? object->property("text").toString() : QString(); }

// Types ASCII text with key presses into the window's focused item.
void typeKeys(QWindow *window, const QString &text)
{
    // toLatin1() yields 0 for a character outside Latin-1, so Korean text must go through
    // Fixture::type() instead. Sending one key at a time lets an input field accept or refuse each
    // character separately, which setting its text property would not exercise.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// A fake view model records what a dialog sends: `calls` lists one text per
// call, so a test sees both what was sent and that nothing else was.
const QByteArray kRecorder = R"(
    QtObject {
        id: fake
        objectName: "fake"
        property var calls: []
        function record(text) { var c = calls.slice(); c.push(text); calls = c }
    }
)";

// The loaded snippet must contain kRecorder, since the result of the lookup is used without a null
// check. record() assigns a new array instead of pushing into the old one, because a QML var
// property signals a change only on assignment.
QStringList callsOf(const Fixture &f)
{
    return f.object(QStringLiteral("fake"))->property("calls").toStringList();
}

} // namespace

// The insert and page dialogs, each loaded from the module brixo.Pennix with
// the real view model and canvas (a recording fake where the Part's view-model
// member is the unit's only partner).
class TestBxInsertDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the first test. A slot ending in _data fills the table for the
    // test of the same name, which then runs once per row, so the two names must be kept in step.
    void initTestCase();

    void tableGridHitTest_data();
    void tableGridHitTest();
    void tableGridCommitInsertsTheTable();
    void tableGridIgnoresAnEmptyClickAndResetsOnClose();

    void linkDialogTrimsAndRefusesBlankAddress_data();
    void linkDialogTrimsAndRefusesBlankAddress();
    void linkDialogSeedsFromSelectionAndInsertsLink();

    void mathPaletteGroups();
    void mathSymbolGoesToTheTextCursor();
    void mathPreviewAndInsert();

    void chartParsesValuesAndNames();
    void chartInsertsPictureOrNothing();
    void chartPullFromTable();

    void shapeSizesFromTypedText_data();
    void shapeSizesFromTypedText();
    void shapeInsertsIntoTheDocument();

    void resizeShowsRoundedSizeAndSendsOnlyEdits();
    void resizeRefusesWithoutPicture();
    void pictureDialogsAskThePageView();
    void insertedPictureIsPickedForTheTools();
    void cropSendsOnlyEditedSides();
    void cropLimit_data();
    void cropLimit();
    void cropFieldsTakeWholePercents();
    void cropRefusesWithoutPicture();

    void watermarkCancelKeepsAndClearActsAtOnce();
    void watermarkPictureIsEmbedded();
    void watermarkPictureNeverReadsAPath();

    void pageBackgroundHexField_data();
    void pageBackgroundHexField();
    void pageBackgroundSwatchAndReset();
    void pageBorderOpensOnTheDocumentsBorder();
    void pageBorderFromBoxSetsGap();
    void pageBorderSendsOnlyChanges();
    void pageBorderShowsTheNearestWidth_data();
    void pageBorderShowsTheNearestWidth();

    void styleEditAddsAppliesAndDeletes();
    void gridSettingsFollowsAndReports();

    void untouchedOkChangesNothing_data();
    void untouchedOkChangesNothing();

    void screenshots_data();
    void screenshots();

private:
    // Lives as long as the test object and is deleted with it. Tests that save files here use
    // different file names, so that one test's picture is not picked up by another.
    QTemporaryDir m_dir;
};

void TestBxInsertDialogs::initTestCase()
{
    // QTemporaryDir can fail to create its folder, so this is checked before the path is used. The
    // settings are set up here, ahead of the first Fixture, so that dialogs and view models
    // already find them in place.
    QVERIFY(m_dir.isValid());
    BxQmlHarness::useSettingsIn(m_dir.path(), QStringLiteral("brixo Pennix InsertDialogs"));
}

// ---- table grid popup ------------------------------------------------------

void TestBxInsertDialogs::tableGridHitTest_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("label");
    // One step is 22 pixels: the gap after a cell belongs to that cell.
    QTest::newRow("origin") << 0.0 << 0.0 << 1 << 1 << QStringLiteral("1 × 1 표");
    QTest::newRow("gap after first") << 21.0 << 21.0 << 1 << 1 << QStringLiteral("1 × 1 표");
    // The column is the number of whole steps plus one: 21 / 22 is 0 steps and gives column 1,
    // while 22 / 22 is 1 step and gives column 2.
    QTest::newRow("second column") << 22.0 << 0.0 << 2 << 1 << QStringLiteral("2 × 1 표");
    // Here 66 / 22 is 3 whole steps and gives column 4, and 22 / 22 is 1 step and gives row 2. The
    // label names columns before rows.
    QTest::newRow("4 cols 2 rows") << 66.0 << 22.0 << 4 << 2 << QStringLiteral("4 × 2 표");
    // A point beyond the last cell is held at the grid's size of 10 columns and 8 rows, so
    // dragging past the edge still picks the largest table.
    QTest::newRow("past the grid") << 1000.0 << 1000.0 << 10 << 8 << QStringLiteral("10 × 8 표");
    // A negative point lies on no cell. Both counts fall to 0, and the label returns to the prompt
    // shown when nothing is picked.
    QTest::newRow("negative") << -30.0 << -30.0 << 0 << 0 << QStringLiteral("표 삽입");
}

// Calls the popup's own hit function with coordinates instead of moving a mouse, then checks the
// three things that must agree: the hover counts, the label and the number of highlighted cells.
void TestBxInsertDialogs::tableGridHitTest()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(QString, label);
    Fixture f;
    QVERIFY(f.load("BxTableInsertPopup { objectName: \"dialog\" }"));
    QVERIFY(f.open());
    f.call("_hoverAt", {x, y});
    QCOMPARE(f.prop("hoverCol").toInt(), cols);
    QCOMPARE(f.prop("hoverRow").toInt(), rows);
    QCOMPARE(textOf(f.child(QStringLiteral("tableInsertLabel"))), label);
    QObject *grid = f.child(QStringLiteral("tableInsertGrid"));
    QVERIFY(grid);
    // The highlighted cells must form the full rectangle from the first cell to the hovered one: 4
    // columns by 2 rows makes 8, and a negative point makes 0. Objects without a highlighted
    // property give an invalid QVariant and are passed over.
    int highlighted = 0;
    for (QObject *cell : BxQmlHarness::findAll(f.dialog, QString())) {
        if (cell->property("highlighted").isValid() && cell->property("highlighted").toBool())
            ++highlighted;
    }
    QCOMPARE(highlighted, cols * rows);
}

void TestBxInsertDialogs::tableGridCommitInsertsTheTable()
{
    Fixture f;
    QVERIFY(f.load("BxTableInsertPopup { objectName: \"dialog\"\n"
                   "    onTableInsertRequested: function(rows, cols) { vm.insertTable(rows, cols) } }"));
    QVERIFY(f.open());
    // The signal is declared in QML and has no C++ member to point at, so the spy needs the string
    // form of SIGNAL. It can be attached only after load(), when f.dialog exists.
    QSignalSpy requested(f.dialog, SIGNAL(tableInsertRequested(int,int)));
    // The point picks 4 columns and 2 rows, but the signal carries rows first, so its arguments
    // are 2 and then 4. Swapping them would still give a table, just of the wrong shape, which is
    // why both the signal and the finished table are checked.
    f.call("_hoverAt", {66.0, 22.0});
    QVERIFY(f.call("_commit").toBool());
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toInt(), 2);
    QCOMPARE(requested.at(0).at(1).toInt(), 4);
    QVERIFY(f.waitClosed());
    // The caret stands in the new table: 2 rows of 4 columns.
    QCOMPARE(f.canvas->tableRowCount(), 2);
    QCOMPARE(f.canvas->tableColumnCount(), 4);
}

void TestBxInsertDialogs::tableGridIgnoresAnEmptyClickAndResetsOnClose()
{
    Fixture f;
    QVERIFY(f.load("BxTableInsertPopup { objectName: \"dialog\" }"));
    QVERIFY(f.open());
    QSignalSpy requested(f.dialog, SIGNAL(tableInsertRequested(int,int)));
    // With no cell hovered _commit() returns false, sends no signal and leaves the popup open, so
    // a stray click does not insert a table of zero size.
    QVERIFY(!f.call("_commit").toBool());
    QCOMPARE(requested.count(), 0);
    QVERIFY(f.prop("visible").toBool());

    // 44 / 22 is 2 whole steps, so this hovers 3 columns and 3 rows. The popup is then closed
    // without a commit. The same popup object is opened again later, so a hover that survived the
    // close would show up as an old choice.
    f.call("_hoverAt", {44.0, 44.0});
    QMetaObject::invokeMethod(f.dialog, "close");
    QVERIFY(f.waitClosed());
    QCOMPARE(f.prop("hoverCol").toInt(), 0);
    QCOMPARE(f.prop("hoverRow").toInt(), 0);
    QVERIFY(f.open());
    QCOMPARE(textOf(f.child(QStringLiteral("tableInsertLabel"))), QStringLiteral("표 삽입"));
}

// ---- link dialog -------------------------------------------------------------

void TestBxInsertDialogs::linkDialogTrimsAndRefusesBlankAddress_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<QString>("sentDisplay");
    QTest::addColumn<QString>("sentUrl");
    // White space alone counts as no address. The two sent columns stay empty because the test
    // does not read them when nothing is emitted.
    QTest::newRow("blank address") << QStringLiteral("text") << QStringLiteral("  ") << false << QString() << QString();
    // Without a display text the address itself becomes the text of the link, so the link is
    // visible in the document.
    QTest::newRow("no display") << QString() << QStringLiteral("https://a.kr") << true
                                << QStringLiteral("https://a.kr") << QStringLiteral("https://a.kr");
    QTest::newRow("trimmed") << QStringLiteral("  홈  ") << QStringLiteral(" https://b.kr ") << true
                             << QStringLiteral("홈") << QStringLiteral("https://b.kr");
}

void TestBxInsertDialogs::linkDialogTrimsAndRefusesBlankAddress()
{
    QFETCH(QString, display);
    QFETCH(QString, url);
    QFETCH(bool, emitted);
    QFETCH(QString, sentDisplay);
    QFETCH(QString, sentUrl);
    Fixture f;
    QVERIFY(f.load("BxLinkDialog { objectName: \"dialog\" }"));
    QVERIFY(f.open());
    QSignalSpy spy(f.dialog, SIGNAL(linkInsertRequested(QString,QString)));
    f.dialog->setProperty("_displayText", display);
    f.dialog->setProperty("_urlText", url);
    // primary() returns true for the blank address as well, so its result says that the button was
    // pressed and not that the dialog accepted the input. Acceptance is judged by the signal and
    // by whether the dialog closes.
    QVERIFY(f.primary());
    QCOMPARE(spy.count(), emitted ? 1 : 0);
    if (emitted) {
        QCOMPARE(spy.at(0).at(0).toString(), sentDisplay);
        QCOMPARE(spy.at(0).at(1).toString(), sentUrl);
        QVERIFY(f.waitClosed());
        // Closing empties both fields for the next opening.
        QCOMPARE(f.prop("_urlText").toString(), QString());
        QCOMPARE(f.prop("_displayText").toString(), QString());
    } else {
        // A dialog that starts to close can still be visible for a moment. The pause gives a wrong
        // close time to finish; without it the next check could pass too early.
        QTest::qWait(50);
        QVERIFY(f.prop("visible").toBool());
    }
}

// Runs the link in both directions: a selection becomes the display text on opening, and a
// selected link gives back its address when the dialog is opened on it.
void TestBxInsertDialogs::linkDialogSeedsFromSelectionAndInsertsLink()
{
    Fixture f;
    QVERIFY(f.load("BxLinkDialog { objectName: \"dialog\"; editorViewModel: vm\n"
                   "    onLinkInsertRequested: function(d, u) { vm.insertLink(d, u) } }"));
    f.type(QStringLiteral("브릭소 누리집"));
    // The selection has to exist before open(), because the dialog takes its display text from the
    // selection at that point.
    f.vm->selectAll();
    QVERIFY(f.open());
    QCOMPARE(f.prop("_displayText").toString(), QStringLiteral("브릭소 누리집"));
    f.dialog->setProperty("_urlText", QStringLiteral("https://brixo.example"));
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    // The selection became the link's text, not the bare address.
    QCOMPARE(f.canvas->currentPlainText().trimmed(), QStringLiteral("브릭소 누리집"));
    // The caret position after the insertion is not relied on. Selecting everything puts the new
    // link into the selection, from which the reopened dialog reads the address.
    f.vm->selectAll();
    QVERIFY(f.open());
    QCOMPARE(f.prop("_urlText").toString(), QStringLiteral("https://brixo.example"));
}

// ---- equation dialog ---------------------------------------------------------

void TestBxInsertDialogs::mathPaletteGroups()
{
    Fixture f;
    QVERIFY(f.load("BxMathDialog { objectName: \"dialog\" }"));
    const QStringList order = f.prop("categoryOrder").toStringList();
    QCOMPARE(order, (QStringList { QStringLiteral("분수"), QStringLiteral("합·적분"), QStringLiteral("관계"),
                                   QStringLiteral("연산"), QStringLiteral("집합"), QStringLiteral("그리스"),
                                   QStringLiteral("화살표"), QStringLiteral("기타") }));
    // The sizes are matched to the category names by position: 6 + 7 + 8 + 8 + 12 + 16 + 6 + 5 =
    // 68. A symbol added to a group changes its entry here and every 68 below. The order is
    // compared first, so that the index into this list stays in range.
    const QList<int> sizes { 6, 7, 8, 8, 12, 16, 6, 5 };
    int total = 0;
    for (int i = 0; i < order.size(); ++i) {
        const QVariantList group = f.call("symbolsForGroup", {order.at(i)}).toList();
        QCOMPARE(group.size(), sizes.at(i));
        total += int(group.size());
    }
    QCOMPARE(total, 68);
    QCOMPARE(f.prop("presetSymbols").toList().size(), 68);
    QVERIFY(f.open());
    QCOMPARE(BxQmlHarness::findAll(f.dialog, QStringLiteral("mathSymbolButton")).size(), 68);
    // Without a view model there is no preview section.
    QVERIFY(!f.child(QStringLiteral("mathPreviewBox"))->property("visible").toBool());
}

void TestBxInsertDialogs::mathSymbolGoesToTheTextCursor()
{
    Fixture f;
    QVERIFY(f.load("BxMathDialog { objectName: \"dialog\" }"));
    QVERIFY(f.open());
    QObject *area = f.child(QStringLiteral("mathLatexArea"));
    area->setProperty("text", QStringLiteral("xy"));
    // The cursor stands between x and y, which tells an insertion at the cursor apart from one at
    // the end of the text.
    area->setProperty("cursorPosition", 1);
    // The symbol buttons share one object name, so the right one is found by the symbol in its
    // model data. The text it inserts is LaTeX and not the symbol that it shows.
    for (QObject *button : BxQmlHarness::findAll(f.dialog, QStringLiteral("mathSymbolButton"))) {
        if (button->property("modelData").toMap().value(QStringLiteral("symbol")).toString() == QStringLiteral("∑"))
            QMetaObject::invokeMethod(button, "clicked");
    }
    QCOMPARE(area->property("text").toString(), QStringLiteral("x\\sum_{i=1}^{n}y"));
    // The inserted text has 14 characters, so the cursor moves from 1 to 15, just before the y.
    // Typing can go on directly after the symbol.
    QCOMPARE(area->property("cursorPosition").toInt(), 1 + int(QStringLiteral("\\sum_{i=1}^{n}").size()));
}

void TestBxInsertDialogs::mathPreviewAndInsert()
{
    Fixture f;
    QVERIFY(f.load("BxMathDialog { objectName: \"dialog\"; editorViewModel: vm\n"
                   "    onMathInsertRequested: function(latex) { vm.insertMath(latex) } }"));
    QVERIFY(f.open());
    QObject *image = f.child(QStringLiteral("mathPreviewImage"));
    QCOMPARE(image->property("source").toUrl().toString(), QString());
    // The preview follows the text at once, with no wait needed, and arrives as a data URL, so no
    // picture file is involved. An empty text gives an empty source.
    f.dialog->setProperty("_latexText", QStringLiteral("x^{2} + y"));
    QVERIFY(image->property("source").toUrl().toString().startsWith(QStringLiteral("data:image/png;base64,")));

    QSignalSpy spy(f.dialog, SIGNAL(mathInsertRequested(QString)));
    // Spaces and line breaks alone count as no formula: OK sends nothing and the dialog stays open
    // for correction.
    f.dialog->setProperty("_latexText", QStringLiteral(" \n  "));
    QVERIFY(f.primary());
    QCOMPARE(spy.count(), 0);
    QVERIFY(f.prop("visible").toBool());

    // Counted after the refused attempt, so the increase of one below belongs to the accepted
    // formula alone.
    const int before = statOf(f, "mathBlocks");
    // The surrounding blanks are cut off before the formula is sent, and the real view model then
    // turns it into one math block in the document.
    f.dialog->setProperty("_latexText", QStringLiteral("  \\frac{a}{b} "));
    QVERIFY(f.primary());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("\\frac{a}{b}"));
    QVERIFY(f.waitClosed());
    QVERIFY(f.vm->isModified());
    QCOMPARE(statOf(f, "mathBlocks"), before + 1);
    QVERIFY(f.open());
    QCOMPARE(f.prop("_latexText").toString(), QString());
}

// ---- chart dialog --------------------------------------------------------------

void TestBxInsertDialogs::chartParsesValuesAndNames()
{
    Fixture f;
    QVERIFY(f.load(kRecorder + "BxChartDialog { objectName: \"dialog\"; editorViewModel: QtObject {\n"
                   "    function insertChart(t, v, l) { fake.record(t + '|' + v.join(';') + '|' + l.join(';')) } } }"));
    QVERIFY(f.open());
    f.dialog->setProperty("_chartTypeIndex", 1);
    // An entry counts by its leading number: 1 and 3 are kept, x has none and is dropped, 12abc
    // gives 12 and .5 gives 0.5. The sent list is therefore 1;3;12;0.5.
    f.dialog->setProperty("_valuesText", QStringLiteral("1, x, 3, 12abc, .5"));
    // Labels are trimmed and empty ones dropped, which leaves a and b. Values and labels are
    // filtered separately, so four values can go out with two labels, and dropping an entry moves
    // the later ones forward.
    f.dialog->setProperty("_labelsText", QStringLiteral("a,, b , "));
    f.call("_apply");
    QCOMPARE(callsOf(f), QStringList { QStringLiteral("pie|1;3;12;0.5|a;b") });
    // With no number left in the text _apply() makes no call at all, so the recorder still holds
    // just the first one.
    f.dialog->setProperty("_valuesText", QStringLiteral(" , ,, "));
    f.call("_apply");
    QCOMPARE(callsOf(f).size(), 1);
}

void TestBxInsertDialogs::chartInsertsPictureOrNothing()
{
    Fixture f;
    QVERIFY(f.load("BxChartDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    QVERIFY(f.open());
    const int before = statOf(f, "images");
    // Unlike the link and equation dialogs, this one closes on OK even when there is nothing to
    // insert. The document must then be left unmodified, with no empty chart in it.
    f.dialog->setProperty("_valuesText", QStringLiteral(" , ,"));
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(statOf(f, "images"), before);
    QVERIFY(!f.vm->isModified());

    QVERIFY(f.open());
    f.dialog->setProperty("_valuesText", QStringLiteral("10, 20, 30"));
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    // A chart enters the document as a picture, so it is the image counter that rises.
    QCOMPARE(statOf(f, "images"), before + 1);
    // Closing resets the fields and the type.
    QVERIFY(f.open());
    QCOMPARE(f.prop("_valuesText").toString(), QString());
    QCOMPARE(f.prop("_chartTypeIndex").toInt(), 0);
}

void TestBxInsertDialogs::chartPullFromTable()
{
    Fixture f;
    QVERIFY(f.load("BxChartDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    QVERIFY(f.open());
    // These values stand for something the user has typed. A failed pull must leave them alone and
    // explain itself in the status line, because the caret is not in a table here.
    f.dialog->setProperty("_valuesText", QStringLiteral("7, 8"));
    QVERIFY(!f.call("_pullFromTable").toBool());
    QCOMPARE(f.prop("_status").toString(),
             QStringLiteral("커서가 숫자 값이 든 표 안에 있어야 가져올 수 있습니다."));
    QCOMPARE(f.prop("_valuesText").toString(), QStringLiteral("7, 8"));
    QVERIFY(f.child(QStringLiteral("chartFromTableStatus"))->property("visible").toBool());

    // The successful case uses a fake that returns table data directly, so that it does not depend
    // on building a table and placing the caret in it.
    Fixture g;
    QVERIFY(g.load(QByteArray("BxChartDialog { objectName: \"dialog\"; editorViewModel: QtObject {\n"
                              "    function tableChartData() { return { values: [3, 4.5], labels: ['가', '나'] } } } }")));
    QVERIFY(g.open());
    // An old message is planted first. Only then does the empty status at the end show that a
    // successful pull clears it.
    g.dialog->setProperty("_status", QStringLiteral("old"));
    QVERIFY(g.call("_pullFromTable").toBool());
    QCOMPARE(g.prop("_valuesText").toString(), QStringLiteral("3, 4.5"));
    QCOMPARE(g.prop("_labelsText").toString(), QStringLiteral("가, 나"));
    QCOMPARE(g.prop("_status").toString(), QString());
}

// ---- shape dialog --------------------------------------------------------------

void TestBxInsertDialogs::shapeSizesFromTypedText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("sent");
    // An empty height falls back to a default that depends on the kind: 1 for a line and 60 for a
    // rectangle, as the next row shows.
    QTest::newRow("line, empty height") << 2 << QStringLiteral("100") << QString() << QStringLiteral("line|100|1");
    QTest::newRow("rectangle, empty height") << 0 << QStringLiteral("100") << QString() << QStringLiteral("rectangle|100|60");
    // A size must be greater than zero. A width of 0, like the -5 in the next row, is replaced by
    // the default of 100 instead of being sent or refused.
    QTest::newRow("zero width") << 1 << QStringLiteral("0") << QStringLiteral("40") << QStringLiteral("ellipse|100|40");
    QTest::newRow("negative width") << 0 << QStringLiteral("-5") << QStringLiteral("40") << QStringLiteral("rectangle|100|40");
    // Fractions are kept. 0.5 is above zero, so it is sent as typed and is neither rounded to a
    // whole number nor replaced by the default.
    QTest::newRow("half point height") << 0 << QStringLiteral("80") << QStringLiteral("0.5") << QStringLiteral("rectangle|80|0.5");
    // The leading number is used and the rest ignored, so 120mm gives 120 without any conversion
    // of the unit. abc has no number and gives the default height of 60.
    QTest::newRow("unit after number") << 0 << QStringLiteral("120mm") << QStringLiteral("abc") << QStringLiteral("rectangle|120|60");
}

void TestBxInsertDialogs::shapeSizesFromTypedText()
{
    QFETCH(int, kind);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, sent);
    Fixture f;
    QVERIFY(f.load(kRecorder + "BxShapeDialog { objectName: \"dialog\"; editorViewModel: QtObject {\n"
                   "    function insertShape(k, w, h) { fake.record(k + '|' + w + '|' + h) } } }"));
    QVERIFY(f.open());
    // The index selects the kind sent to the view model: 0 is rectangle, 1 is ellipse and 2 is
    // line.
    f.dialog->setProperty("_shapeTypeIndex", kind);
    f.dialog->setProperty("_widthText", width);
    f.dialog->setProperty("_heightText", height);
    QVERIFY(f.primary());
    QCOMPARE(callsOf(f), QStringList { sent });
    QVERIFY(f.waitClosed());
    // The fields keep what was typed.
    QCOMPARE(f.prop("_widthText").toString(), width);
}

void TestBxInsertDialogs::shapeInsertsIntoTheDocument()
{
    Fixture f;
    QVERIFY(f.load("BxShapeDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    QVERIFY(f.open());
    const int before = statOf(f, "shapes");
    // Nothing is typed here: OK on the dialog's own starting values is enough to insert one shape.
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(statOf(f, "shapes"), before + 1);
    QVERIFY(f.vm->isModified());
}

// ---- picture size and crop -------------------------------------------------------

static const QByteArray kPictureFake = R"(
    QtObject {
        id: pictureVm
        property var crop: [0.124, 0, 0.3, 0.05]
        function imageSizeAtCursor() { return { width: 321.46, height: 100 } }
        function resizeImageAtCursor(w, h) { fake.record('resize|' + w + '|' + h); return true }
        function imageCrop() { return crop }
        function cropImage(l, t, r, b) { fake.record('crop|' + l + '|' + t + '|' + r + '|' + b); return true }
    }
)";

// The width field shows one decimal, so the stored 321.46 appears as 321.5. Sending the shown text
// back would slowly change a picture each time the dialog is confirmed, so the dialog must tell an
// edited field from an untouched one.
void TestBxInsertDialogs::resizeShowsRoundedSizeAndSendsOnlyEdits()
{
    Fixture f;
    // kPictureFake calls fake.record(), so kRecorder has to be in the same snippet for the id fake
    // to be found.
    QVERIFY(f.load(kRecorder + kPictureFake
                   + "BxImageResizeDialog { objectName: \"dialog\"; editorViewModel: pictureVm; pictureSelected: true }"));
    QVERIFY(f.open());
    QCOMPARE(f.prop("_widthText").toString(), QStringLiteral("321.5"));
    QCOMPARE(f.prop("_heightText").toString(), QStringLiteral("100"));
    // An untouched OK leaves the stored 321.46 alone.
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(callsOf(f), QStringList());

    QVERIFY(f.open());
    f.dialog->setProperty("_heightText", QStringLiteral("80"));
    QVERIFY(f.primary());
    // Only the height was edited. The width goes out as the stored 321.46 and not as the shown
    // 321.5.
    QCOMPARE(callsOf(f), QStringList { QStringLiteral("resize|321.46|80") });

    QVERIFY(f.waitClosed());
    QVERIFY(f.open());
    // A height of 0 is no valid size: OK closes the dialog without a call, and the recorder keeps
    // the single entry from before.
    f.dialog->setProperty("_heightText", QStringLiteral("0"));
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(callsOf(f).size(), 1);
}

// pictureSelected is not set and no picture is picked on the canvas, so the dialog must refuse
// even though the fake would report a size.
void TestBxInsertDialogs::resizeRefusesWithoutPicture()
{
    Fixture f;
    QVERIFY(f.load(kRecorder + kPictureFake
                   + "BxImageResizeDialog { objectName: \"dialog\"; editorViewModel: pictureVm }"));
    QVERIFY(f.open());
    QVERIFY(f.child(QStringLiteral("imageNoPictureNote"))->property("visible").toBool());
    // The fields are not seeded from another picture of the document.
    QCOMPARE(f.prop("_widthText").toString(), QStringLiteral("200"));
    f.dialog->setProperty("_widthText", QStringLiteral("50"));
    QVERIFY(!f.call("_apply").toBool());
    QCOMPARE(callsOf(f), QStringList());
}

void TestBxInsertDialogs::pictureDialogsAskThePageView()
{
    QImage picture(30, 20, QImage::Format_RGB32);
    // The picture has to be saved as a file first, because the canvas inserts it by path.
    picture.fill(Qt::darkGreen);
    const QString path = m_dir.filePath(QStringLiteral("picked.png"));
    QVERIFY(picture.save(path));

    // Nothing bound: the dialogs ask the window's canvas whether a picture is picked.
    Fixture f;
    QVERIFY(f.load(kRecorder + kPictureFake
                   + "BxImageResizeDialog { objectName: \"dialog\"; editorViewModel: pictureVm }\n"
                     "BxImageCropDialog { objectName: \"cropDialog\"; editorViewModel: pictureVm }"));
    QObject *crop = f.object(QStringLiteral("cropDialog"));
    f.type(QStringLiteral("그림 앞 글\n"));
    // Inserted through the canvas itself, the picture is left unpicked. The view model's
    // insertImage() also picks it, as insertedPictureIsPickedForTheTools() checks, so the two are
    // not interchangeable here.
    QVERIFY(f.canvas->canvasInsertImageFile(path, 0, 0));
    // The caret is in the text, the picture not picked: both refuse.
    QVERIFY(!f.canvas->property("imageSelected").toBool());
    QVERIFY(f.open());
    QVERIFY(f.child(QStringLiteral("imageNoPictureNote"))->property("visible").toBool());
    QVERIFY(!f.call("_apply").toBool());
    QMetaObject::invokeMethod(f.dialog, "close");
    QVERIFY(f.waitClosed());
    // The Fixture's open() and waitClosed() work on the object named "dialog". The second dialog
    // is therefore opened, awaited and closed by hand.
    QMetaObject::invokeMethod(crop, "open");
    QTRY_VERIFY(crop->property("opened").toBool());
    QVERIFY(BxQmlHarness::find(crop, QStringLiteral("imageCropNoPictureNote"))->property("visible").toBool());
    QMetaObject::invokeMethod(crop, "close");
    QTRY_VERIFY(!crop->property("visible").toBool());

    QVERIFY(f.canvas->selectImageAtCursor());
    QVERIFY(f.canvas->property("imageSelected").toBool());
    QVERIFY(f.open());
    QVERIFY(!f.child(QStringLiteral("imageNoPictureNote"))->property("visible").toBool());
    // The size still comes from the fake and not from the 30 by 20 picture on the page. The real
    // canvas contributes just the answer to whether a picture is picked.
    QCOMPARE(f.prop("_widthText").toString(), QStringLiteral("321.5"));
    f.dialog->setProperty("_widthText", QStringLiteral("60"));
    QVERIFY(f.call("_apply").toBool());
    QCOMPARE(callsOf(f), QStringList { QStringLiteral("resize|60|100") });
}

void TestBxInsertDialogs::insertedPictureIsPickedForTheTools()
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const QString path = m_dir.filePath(QStringLiteral("inserted.png"));
    QVERIFY(picture.save(path));

    Fixture f;
    QVERIFY(f.load("BxImageResizeDialog { objectName: \"dialog\"; editorViewModel: vm }\n"
                   "BxImageCropDialog { objectName: \"cropDialog\"; editorViewModel: vm }"));
    QObject *crop = f.object(QStringLiteral("cropDialog"));
    f.type(QStringLiteral("그림 앞 글"));
    // Inserting a picture picks it, as a click on it would.
    f.vm->insertImage(QUrl::fromLocalFile(path));
    QVERIFY(f.canvas->property("imageSelected").toBool());

    // Applied without being opened, both dialogs act on the picked picture.
    f.dialog->setProperty("_widthText", QStringLiteral("80"));
    // 80 by 40 keeps the proportions of the 40 by 20 picture. The width read back below is the
    // real view model's answer, not a recorded call.
    f.dialog->setProperty("_heightText", QStringLiteral("40"));
    QVERIFY(f.call("_apply").toBool());
    QCOMPARE(f.vm->imageSizeAtCursor().value(QStringLiteral("width")).toDouble(), 80.0);
    // The dialog was not opened, so its fields were not filled from the picture. The test sets the
    // four sides itself, since an empty side is refused, as cropLimit() shows.
    crop->setProperty("_leftText", QStringLiteral("10"));
    crop->setProperty("_topText", QStringLiteral("0"));
    crop->setProperty("_rightText", QStringLiteral("0"));
    crop->setProperty("_bottomText", QStringLiteral("0"));
    QVERIFY(BxQmlHarness::call(crop, "_apply").toBool());
    // The field takes a percentage and the view model keeps a fraction, so 10 becomes 0.10.
    // QCOMPARE allows a tiny relative error between doubles, which makes this comparison usable.
    QCOMPARE(f.vm->imageCrop().value(0).toDouble(), 0.10);
    // Typing beside the picked picture writes the text and keeps the picture.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // The event goes straight to the canvas, so the test does not depend on which item has the
    // focus after the dialogs were used.
    QCoreApplication::sendEvent(f.canvas, &key);
    QVERIFY(f.canvas->currentPlainText().contains(QLatin1Char('x')));
    QCOMPARE(statOf(f, "images"), 1);

    // Opened on the picked picture, then applied once nothing is picked any
    // more: the dialog judges the state of the moment, not of its opening.
    QVERIFY(f.open());
    QMetaObject::invokeMethod(f.dialog, "close");
    QVERIFY(f.waitClosed());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(f.canvas, &escape);
    QVERIFY(!f.canvas->property("imageSelected").toBool());
    // Cropping 10 % off the left leaves 90 % of the 80 points shown.
    QCOMPARE(f.vm->imageSizeAtCursor().value(QStringLiteral("width")).toDouble(), 72.0);
    // A new valid width is entered on purpose, so the refusal can come only from the missing pick.
    // The width of 72 must still stand afterwards, and the crop is tested the same way below.
    f.dialog->setProperty("_widthText", QStringLiteral("90"));
    QVERIFY(!f.call("_apply").toBool());
    QCOMPARE(f.vm->imageSizeAtCursor().value(QStringLiteral("width")).toDouble(), 72.0);
    crop->setProperty("_leftText", QStringLiteral("30"));
    QVERIFY(!BxQmlHarness::call(crop, "_apply").toBool());
    QCOMPARE(f.vm->imageCrop().value(0).toDouble(), 0.10);
}

void TestBxInsertDialogs::cropSendsOnlyEditedSides()
{
    Fixture f;
    QVERIFY(f.load(kRecorder + kPictureFake
                   + "BxImageCropDialog { objectName: \"dialog\"; editorViewModel: pictureVm; pictureSelected: true }"));
    QVERIFY(f.open());
    // Stored fractions are shown as whole percentages: 0.124 becomes 12, 0 stays 0, 0.3 becomes 30
    // and 0.05 becomes 5.
    QCOMPARE(f.prop("_leftText").toString(), QStringLiteral("12"));
    QCOMPARE(f.prop("_topText").toString(), QStringLiteral("0"));
    QCOMPARE(f.prop("_rightText").toString(), QStringLiteral("30"));
    QCOMPARE(f.prop("_bottomText").toString(), QStringLiteral("5"));
    // Untouched: 12.4 % stays 12.4 %, nothing is sent.
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(callsOf(f), QStringList());

    QVERIFY(f.open());
    // The edited side is converted from 40 to 0.4. The left side was not touched, so it goes out
    // as the stored 0.124 and not as the shown 12 %.
    f.dialog->setProperty("_rightText", QStringLiteral("40"));
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(callsOf(f), QStringList { QStringLiteral("crop|0.124|0|0.4|0.05") });

    // An uncropped picture opens on four zeros.
    QObject *fakeVm = f.dialog->property("editorViewModel").value<QObject *>();
    // The fake's value is replaced while the dialog is closed. The next opening must read it again
    // instead of showing the sides of the earlier picture.
    fakeVm->setProperty("crop", QVariantList { 0, 0, 0, 0 });
    QVERIFY(f.open());
    for (const char *side : { "_leftText", "_topText", "_rightText", "_bottomText" })
        QCOMPARE(f.prop(side).toString(), QStringLiteral("0"));
}

void TestBxInsertDialogs::cropLimit_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("accepted");
    // The sum of the two opposite sides is limited: 50 + 46 = 96 is refused and 50 + 40 = 90
    // passes. Top and bottom keep their stored 0 and 5 % in these rows.
    QTest::newRow("96 percent") << QStringLiteral("50") << QStringLiteral("46") << false;
    QTest::newRow("90 percent") << QStringLiteral("50") << QStringLiteral("40") << true;
    // The kept 12.4 % and a typed 83 % make 95.4 %: refused, as the view model would.
    QTest::newRow("kept fraction counts unrounded") << QStringLiteral("12") << QStringLiteral("83") << false;
    // Typing the shown 12 again leaves the stored 12.4 % in force: 12.4 + 82 = 94.4 passes, while
    // 12.4 + 83 = 95.4 in the row above does not.
    QTest::newRow("kept fraction under the limit") << QStringLiteral("12") << QStringLiteral("82") << true;
    // An empty field is not read as zero. Zero and 10 would be well under the limit, yet the input
    // is refused.
    QTest::newRow("empty field") << QString() << QStringLiteral("10") << false;
    // 91 + 0 is below the limit for the sum, so this refusal comes from the separate maximum of 90
    // for a single side.
    QTest::newRow("past the field maximum") << QStringLiteral("91") << QStringLiteral("0") << false;
}

void TestBxInsertDialogs::cropLimit()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, accepted);
    Fixture f;
    QVERIFY(f.load(kRecorder + kPictureFake
                   + "BxImageCropDialog { objectName: \"dialog\"; editorViewModel: pictureVm; pictureSelected: true }"));
    QVERIFY(f.open());
    f.dialog->setProperty("_leftText", left);
    f.dialog->setProperty("_rightText", right);
    QVERIFY(f.primary());
    QCOMPARE(callsOf(f).size(), accepted ? 1 : 0);
    // The warning must show exactly when the input is refused, so the user is told why OK left the
    // dialog open.
    QCOMPARE(f.child(QStringLiteral("imageCropWarning"))->property("visible").toBool(), !accepted);
    if (accepted) {
        QVERIFY(f.waitClosed());
    } else {
        QTest::qWait(50);
        QVERIFY(f.prop("visible").toBool());
    }
}

void TestBxInsertDialogs::cropFieldsTakeWholePercents()
{
    Fixture f;
    QVERIFY(f.load(kRecorder + kPictureFake
                   + "BxImageCropDialog { objectName: \"dialog\"; editorViewModel: pictureVm; pictureSelected: true }"));
    QVERIFY(f.open());
    auto *field = qobject_cast<QQuickItem *>(f.child(QStringLiteral("imageCropLeftField")));
    QVERIFY(field);
    // Opening filled the field with the stored crop, so it is emptied first. Otherwise the typed
    // digits would be added to the ones already there.
    field->setProperty("text", QString());
    // typeKeys() sends its keys to the window, which passes them to the focused item. Without the
    // focus the field would receive nothing.
    field->forceActiveFocus();
    QVERIFY(field->hasActiveFocus());
    typeKeys(field->window(), QStringLiteral("9a1"));
    // "a" is refused, and 91 is past the field's maximum of 90.
    QCOMPARE(field->property("text").toString(), QStringLiteral("91"));
    // A letter is stopped at the key press, but a number above the maximum can stand in the field
    // while it is being typed. acceptableInput is what marks 91 as unusable and 90 as usable.
    QVERIFY(!field->property("acceptableInput").toBool());
    field->setProperty("text", QStringLiteral("90"));
    QVERIFY(field->property("acceptableInput").toBool());
}

void TestBxInsertDialogs::cropRefusesWithoutPicture()
{
    Fixture f;
    QVERIFY(f.load(kRecorder + kPictureFake
                   + "BxImageCropDialog { objectName: \"dialog\"; editorViewModel: pictureVm }"));
    QVERIFY(f.open());
    QVERIFY(f.child(QStringLiteral("imageCropNoPictureNote"))->property("visible").toBool());
    // 10 % on one side would be within the limits, so the refusal below is due to the missing
    // picture alone.
    f.dialog->setProperty("_leftText", QStringLiteral("10"));
    QVERIFY(!f.call("_apply").toBool());
    QCOMPARE(callsOf(f), QStringList());
}

// ---- watermark ---------------------------------------------------------------

static const QByteArray kWatermarkFake = R"(
    QtObject {
        id: markVm
        property string watermarkText: "초안"
        property string watermarkImagePath: "data:image/png;base64,AAAA"
    }
)";

void TestBxInsertDialogs::watermarkCancelKeepsAndClearActsAtOnce()
{
    Fixture f;
    QVERIFY(f.load(kWatermarkFake + "BxWatermarkDialog { objectName: \"dialog\"; editorViewModel: markVm }"));
    // The fake has no member in the Fixture, so it is reached through the dialog's own view model
    // property. It plays the document here: what it holds is what has really been applied.
    QObject *markVm = f.dialog->property("editorViewModel").value<QObject *>();
    QVERIFY(f.open());
    QCOMPARE(f.prop("_watermarkText").toString(), QStringLiteral("초안"));
    // The preset buttons share one object name and are told apart by their label. A preset fills
    // the dialog's pending text without writing to the view model.
    for (QObject *b : BxQmlHarness::findAll(f.dialog, QStringLiteral("watermarkPresetButton"))) {
        if (b->property("text").toString() == QLatin1String("COPY"))
            QMetaObject::invokeMethod(b, "clicked");
    }
    QCOMPARE(f.prop("_watermarkText").toString(), QStringLiteral("COPY"));
    QVERIFY(f.cancel());
    QVERIFY(f.waitClosed());
    QCOMPARE(markVm->property("watermarkText").toString(), QStringLiteral("초안"));

    QVERIFY(f.open());
    // Reopening reads the text from the view model again, so the cancelled COPY is gone.
    QCOMPARE(f.prop("_watermarkText").toString(), QStringLiteral("초안"));
    QVERIFY(f.secondary());
    // Clear acts at once; the picture stays.
    QCOMPARE(markVm->property("watermarkText").toString(), QString());
    QVERIFY(f.prop("visible").toBool());
    QVERIFY(f.cancel());
    QVERIFY(f.waitClosed());
    QCOMPARE(markVm->property("watermarkImagePath").toString(), QStringLiteral("data:image/png;base64,AAAA"));
}

void TestBxInsertDialogs::watermarkPictureIsEmbedded()
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(0x33, 0x66, 0xCC));
    const QString path = m_dir.filePath(QStringLiteral("mark.png"));
    QVERIFY(picture.save(path));
    const QString notPicture = m_dir.filePath(QStringLiteral("notes.png"));
    {
        // The file object lives in its own block, so that it is flushed and closed before the
        // dialog reads the file. Its name ends in .png although it holds text, which shows that
        // the content decides and not the suffix.
        QFile file(notPicture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is text, not a picture");
    }

    Fixture f;
    QVERIFY(f.load(kWatermarkFake + "BxWatermarkDialog { objectName: \"dialog\"; editorViewModel: markVm }"));
    QObject *markVm = f.dialog->property("editorViewModel").value<QObject *>();
    QVERIFY(f.open());
    f.call("_setImagePath", {QUrl::fromLocalFile(path).toString()});
    const QString pending = f.prop("_pendingImagePath").toString();
    QVERIFY(pending.startsWith(QStringLiteral("data:image/png;base64,")));
    // The pending value is a long data URL, so the label shows the name of the chosen file
    // instead.
    QCOMPARE(textOf(f.child(QStringLiteral("watermarkImageLabel"))), QStringLiteral("mark.png"));
    // The embedded text decodes to the picture chosen, without the file.
    QVERIFY(QFile::remove(path));
    const QImage back = brixo::Pennix::watermarkImageFromDataUrl(pending);
    QCOMPARE(back.size(), QSize(40, 20));
    // PNG stores pixels without loss, so the decoded colour must match the filled one exactly.
    QCOMPARE(back.pixelColor(5, 5), QColor(0x33, 0x66, 0xCC));

    // A file that is no picture keeps the previous choice and says why.
    f.call("_setImagePath", {QUrl::fromLocalFile(notPicture).toString()});
    // The bad file comes after a good choice on purpose: an error must not clear what had already
    // been picked, and OK then still applies the earlier picture.
    QCOMPARE(f.prop("_pendingImagePath").toString(), pending);
    QVERIFY(f.child(QStringLiteral("watermarkImageError"))->property("visible").toBool());

    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(markVm->property("watermarkImagePath").toString(), pending);

    QVERIFY(f.open());
    // Taking the picture away is confirmed with OK, and it leaves the watermark text as it was.
    // Text and picture are independent of each other.
    QVERIFY(f.click(QStringLiteral("watermarkImageClearButton")));
    QCOMPARE(textOf(f.child(QStringLiteral("watermarkImageLabel"))), QStringLiteral("(없음)"));
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(markVm->property("watermarkImagePath").toString(), QString());
    QCOMPARE(markVm->property("watermarkText").toString(), QStringLiteral("초안"));
}

void TestBxInsertDialogs::watermarkPictureNeverReadsAPath()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = m_dir.filePath(QStringLiteral("secret.png"));
    QVERIFY(picture.save(path));
    using brixo::Pennix::watermarkImageFromDataUrl;
    // The file exists and holds a valid picture, so a null result here means that the path was not
    // followed. The same holds for the file URL on the next line.
    QVERIFY(watermarkImageFromDataUrl(path).isNull());
    QVERIFY(watermarkImageFromDataUrl(QUrl::fromLocalFile(path).toString()).isNull());
    // The prefix alone is not enough: a payload that is not base64 gives a null image, and so does
    // a data URL of a type other than a picture.
    QVERIFY(watermarkImageFromDataUrl(QStringLiteral("data:image/png;base64,@@not base64@@")).isNull());
    QVERIFY(watermarkImageFromDataUrl(QStringLiteral("data:text/plain;base64,aGVsbG8=")).isNull());

    // The canvas draws from what the document carries: a path gives nothing.
    Fixture f;
    // No dialog is needed for this part. The plain Item satisfies the Fixture, and the test works
    // with its canvas.
    QVERIFY(f.load("Item { objectName: \"dialog\" }"));
    f.canvas->setWatermarkImagePath(path);
    // The setter keeps the path as it was given, so the check that nothing is painted has to look
    // at the rendered page and not at the property.
    QCOMPARE(f.canvas->watermarkImagePath(), path);
    // The watermark is drawn faintly: red shows as a pink tint on the page.
    auto tinted = [&f] {
        const QImage page = f.canvas->renderPageImage(0, 200);
        int count = 0;
        // White, grey and black have equal red and green and do not count. A faint red such as 255
        // red and 200 green differs by 55, which is over 20, and counts as one pixel.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                count += page.pixelColor(x, y).red() - page.pixelColor(x, y).green() > 20 ? 1 : 0;
        return count;
    };
    QCOMPARE(tinted(), 0);
    // The same picture embedded is drawn.
    f.canvas->setWatermarkImagePath(brixo::Pennix::watermarkDataUrlFromFile(path));
    // An empty rendering would also count 0 above. Finding more than 100 tinted pixels with the
    // embedded picture shows that the page is really drawn and that the count can see the mark.
    QVERIFY(tinted() > 100);
}

// ---- page background and border ---------------------------------------------------

void TestBxInsertDialogs::pageBackgroundHexField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("applies");
    QTest::newRow("six digits") << QStringLiteral("3366cc") << QStringLiteral("3366cc") << true;
    QTest::newRow("with hash") << QStringLiteral("#3366CC") << QStringLiteral("#3366CC") << true;
    QTest::newRow("five digits") << QStringLiteral("#3366c") << QStringLiteral("#3366c") << false;
    // The field is full after six digits, so the last key is dropped and the colour stays valid.
    QTest::newRow("seventh digit refused") << QStringLiteral("3366cc1") << QStringLiteral("3366cc") << true;
    // The g is dropped and typing goes on, which leaves 336cc. These are five digits, so the
    // button stays disabled even though six keys were pressed.
    QTest::newRow("letter after F refused") << QStringLiteral("33g6cc") << QStringLiteral("336cc") << false;
}

void TestBxInsertDialogs::pageBackgroundHexField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, applies);
    Fixture f;
    QVERIFY(f.load("BxPageBackgroundDialog { objectName: \"dialog\" }"));
    QVERIFY(f.open());
    auto *field = qobject_cast<QQuickItem *>(f.child(QStringLiteral("pageColorHexField")));
    field->forceActiveFocus();
    // Real key presses are needed, because what is tested is which characters the field lets in
    // one by one.
    typeKeys(field->window(), typed);
    QCOMPARE(field->property("text").toString(), shown);
    QObject *apply = f.child(QStringLiteral("pageColorApplyButton"));
    QCOMPARE(apply->property("enabled").toBool(), applies);
    if (applies) {
        QSignalSpy chosen(f.dialog, SIGNAL(pageColorChosen(QColor)));
        QVERIFY(QMetaObject::invokeMethod(apply, "clicked"));
        QCOMPARE(chosen.count(), 1);
        // The rows that apply are spellings of one and the same colour, with or without the hash
        // and in either case, so a single expected value serves them.
        QCOMPARE(chosen.at(0).at(0).value<QColor>(), QColor(0x33, 0x66, 0xCC));
        QVERIFY(f.waitClosed());
    }
}

void TestBxInsertDialogs::pageBackgroundSwatchAndReset()
{
    Fixture f;
    QVERIFY(f.load("BxPageBackgroundDialog { objectName: \"dialog\" }"));
    QCOMPARE(f.prop("swatches").toList().size(), 16);
    QVERIFY(f.open());
    // The spy stays attached over both openings, so the colour chosen by the reset is its second
    // entry, at index 1.
    QSignalSpy chosen(f.dialog, SIGNAL(pageColorChosen(QColor)));
    const QList<QObject *> swatches = BxQmlHarness::findAll(f.dialog, QStringLiteral("pageColorSwatch"));
    QCOMPARE(swatches.size(), 16);
    QVERIFY(QMetaObject::invokeMethod(swatches.at(5), "click"));
    // The expected colour ties the order of the swatches to the test: moving the sixth entry of
    // the list needs a change here.
    QCOMPARE(chosen.at(0).at(0).value<QColor>(), QColor(QStringLiteral("#FEF3C7")));
    QVERIFY(f.waitClosed());

    // Reset is white under the dark theme too, not the workspace colour.
    QVERIFY(f.open());
    QVERIFY(f.click(QStringLiteral("pageColorResetButton")));
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(1).at(0).value<QColor>(), QColor(Qt::white));
}

static const QByteArray kBorderFake = R"(
    QtObject {
        id: borderVm
        property var border: ({ style: "none", width: 0.5, color: "#000000", gap: 4, fromPaper: false })
        property bool accepts: true
        function pageBorder() { return border }
        function setPageBorder(b) {
            fake.record(b.style + '|' + b.width + '|' + b.color + '|' + b.gap + '|' + b.fromPaper)
            return accepts
        }
    }
)";

// Opens the dialog on two different borders. The first has the style none, for which just the
// style box may be used, because width, colour, origin and gap mean nothing without a line.
void TestBxInsertDialogs::pageBorderOpensOnTheDocumentsBorder()
{
    Fixture f;
    QVERIFY(f.load(kRecorder + kBorderFake + "BxPageBorderDialog { objectName: \"dialog\"; editorViewModel: borderVm }"));
    QVERIFY(f.open());
    QCOMPARE(f.prop("_styleIndex").toInt(), 0);
    QCOMPARE(f.prop("_widthIndex").toInt(), 0);
    QCOMPARE(f.prop("_color").value<QColor>(), QColor(Qt::black));
    QCOMPARE(f.prop("_fromIndex").toInt(), 0);
    QCOMPARE(f.prop("_gap").toInt(), 4);
    // The name is passed to QVERIFY2 so that a failure in the loop tells which control was left
    // enabled.
    for (const char *name : { "pageBorderWidthCombo", "pageBorderColorButton", "pageBorderFromCombo", "pageBorderGapBox" })
        QVERIFY2(!f.child(QLatin1String(name))->property("enabled").toBool(), name);
    QVERIFY(f.child(QStringLiteral("pageBorderStyleCombo"))->property("enabled").toBool());

    QObject *borderVm = f.dialog->property("editorViewModel").value<QObject *>();
    // The fake's border changes while the dialog is open, and the dialog is then closed and opened
    // to read it. The gap box holds whole numbers, so 23.6 is shown as 24.
    borderVm->setProperty("border", QVariantMap { { "style", "double" }, { "width", 2.25 }, { "color", "#ff0000" },
                                                  { "gap", 23.6 }, { "fromPaper", true } });
    QMetaObject::invokeMethod(f.dialog, "close");
    QVERIFY(f.waitClosed());
    QVERIFY(f.open());
    QCOMPARE(f.prop("_styleIndex").toInt(), 4);
    QCOMPARE(f.prop("_widthIndex").toInt(), 3);
    QCOMPARE(f.prop("_color").value<QColor>(), QColor(Qt::red));
    QCOMPARE(f.prop("_fromIndex").toInt(), 1);
    QCOMPARE(f.prop("_gap").toInt(), 24);
    QVERIFY(f.child(QStringLiteral("pageBorderGapBox"))->property("enabled").toBool());
}

void TestBxInsertDialogs::pageBorderFromBoxSetsGap()
{
    Fixture f;
    QVERIFY(f.load(kRecorder + kBorderFake + "BxPageBorderDialog { objectName: \"dialog\"; editorViewModel: borderVm }"));
    QVERIFY(f.open());
    QObject *from = f.child(QStringLiteral("pageBorderFromCombo"));
    // A real style is chosen first, because the origin box and the gap box are disabled while the
    // style is none.
    f.dialog->setProperty("_styleIndex", 1);
    from->setProperty("currentIndex", 1);
    // A combo box emits activated for a choice made by the user and not when currentIndex is set
    // from code, so the test sends the signal itself. Measured from the paper the gap becomes 24,
    // and measured from the text it returns to 4.
    QMetaObject::invokeMethod(from, "activated", Q_ARG(int, 1));
    QCOMPARE(f.prop("_gap").toInt(), 24);
    from->setProperty("currentIndex", 0);
    QMetaObject::invokeMethod(from, "activated", Q_ARG(int, 0));
    QCOMPARE(f.prop("_gap").toInt(), 4);
}

void TestBxInsertDialogs::pageBorderShowsTheNearestWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("index");
    // HWPX stores border widths in millimetres (0.12 mm, 0.4 mm, ...).
    QTest::newRow("0.12 mm") << 0.12 / 0.3528 << 0;
    // A point is about 0.3528 mm, so 0.4 mm is about 1.13 pt, 0.5 mm about 1.42 pt and 1 mm about
    // 2.83 pt. None needs to equal an entry of the box, which shows the closest one.
    QTest::newRow("0.4 mm") << 0.4 / 0.3528 << 1;
    QTest::newRow("0.5 mm") << 0.5 / 0.3528 << 2;
    QTest::newRow("1 mm") << 1.0 / 0.3528 << 4;
}

void TestBxInsertDialogs::pageBorderShowsTheNearestWidth()
{
    QFETCH(double, width);
    QFETCH(int, index);
    Fixture f;
    QVERIFY(f.load(kRecorder + kBorderFake + "BxPageBorderDialog { objectName: \"dialog\"; editorViewModel: borderVm }"));
    QObject *borderVm = f.dialog->property("editorViewModel").value<QObject *>();
    borderVm->setProperty("border", QVariantMap { { "style", "solid" }, { "width", width }, { "color", "#000000" },
                                                  { "gap", 4 }, { "fromPaper", false } });
    QVERIFY(f.open());
    QCOMPARE(f.prop("_widthIndex").toInt(), index);
    // Untouched, OK sends nothing: the stored width stays as it was.
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    // The box shows a rounded width, so an unconditional write on OK would replace the document's
    // width by the nearest entry. The empty list shows that this does not happen.
    QCOMPARE(callsOf(f), QStringList());
}

void TestBxInsertDialogs::pageBorderSendsOnlyChanges()
{
    Fixture f;
    QVERIFY(f.load(kRecorder + kBorderFake + "BxPageBorderDialog { objectName: \"dialog\"; editorViewModel: borderVm }"));
    QObject *borderVm = f.dialog->property("editorViewModel").value<QObject *>();
    // 2.2 pt is no entry of the width box: the box shows the nearest, 2.25 pt.
    borderVm->setProperty("border", QVariantMap { { "style", "solid" }, { "width", 2.2 }, { "color", "#000000" },
                                                  { "gap", 4 }, { "fromPaper", false } });
    // The spy covers the three openings below, so its count runs 1, 2, 3 and the refusal at the
    // end is found at index 2.
    QSignalSpy applied(f.dialog, SIGNAL(applied(bool)));
    QVERIFY(f.open());
    QCOMPARE(f.prop("_widthIndex").toInt(), 3);
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(callsOf(f), QStringList());
    // An untouched OK still reports success to the owner, although setPageBorder() was not called.
    // The owner must not take applied(true) as a sign that something changed.
    QCOMPARE(applied.count(), 1);
    QVERIFY(applied.at(0).at(0).toBool());

    // A colour change keeps the stored width.
    QVERIFY(f.open());
    f.dialog->setProperty("_color", QColor(0x33, 0x66, 0xCC));
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    // The width goes out as the stored 2.2 and not as the 2.25 shown in the box. The colour is
    // sent as lower-case hex text.
    QCOMPARE(callsOf(f), QStringList { QStringLiteral("solid|2.2|#3366cc|4|false") });

    // A refusal reaches the owner.
    borderVm->setProperty("accepts", false);
    QVERIFY(f.open());
    f.dialog->setProperty("_styleIndex", 2);
    QVERIFY(f.primary());
    QCOMPARE(applied.count(), 3);
    QVERIFY(!applied.at(2).at(0).toBool());
    // The colour is black again, because the fake records a border without storing it and the
    // dialog reads the stored one on each of these openings. The call was made and then refused,
    // so it is in the list.
    QCOMPARE(callsOf(f).last(), QStringLiteral("dashed|2.2|#000000|4|false"));
}

// ---- style edit and grid settings -----------------------------------------------

void TestBxInsertDialogs::styleEditAddsAppliesAndDeletes()
{
    Fixture f;
    QVERIFY(f.load("BxStyleEditDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    f.type(QStringLiteral("문단"));
    QVERIFY(f.open());
    QVERIFY(BxQmlHarness::find(f.dialog, QStringLiteral("styleEditRow_Normal")));
    // The built-in styles do have a delete button, but it must be disabled, since removing them is
    // not allowed.
    for (const char *builtIn : { "styleEditRow_Normal", "styleEditRow_Heading 1" }) {
        QObject *row = BxQmlHarness::find(f.dialog, QLatin1String(builtIn));
        QVERIFY2(row, builtIn);
        QVERIFY(!BxQmlHarness::find(row, QStringLiteral("styleDeleteButton"))->property("enabled").toBool());
    }

    // The name is trimmed before it is stored, the field is emptied for the next name, and the new
    // style goes to the end of the list.
    f.dialog->setProperty("_newName", QStringLiteral("  Letter head "));
    QVERIFY(f.click(QStringLiteral("styleAddButton")));
    QCOMPARE(f.prop("_newName").toString(), QString());
    const QStringList names = f.prop("_names").toStringList();
    QCOMPARE(names.last(), QStringLiteral("Letter head"));
    QVERIFY(f.vm->isModified());

    // The list may build its rows again after the names change, so the row is waited for and
    // looked up afresh instead of keeping a pointer from before the addition.
    QTRY_VERIFY(BxQmlHarness::find(f.dialog, QStringLiteral("styleEditRow_Heading 1")));
    QObject *heading = BxQmlHarness::find(f.dialog, QStringLiteral("styleEditRow_Heading 1"));
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::find(heading, QStringLiteral("styleApplyButton")), "clicked"));
    // Applying a style acts on the paragraph that holds the caret, which is the one typed at the
    // start.
    QCOMPARE(f.canvas->canvasCurrentBlockFormat().value(QStringLiteral("styleName")).toString(), QStringLiteral("Heading 1"));

    QTRY_VERIFY(BxQmlHarness::find(f.dialog, QStringLiteral("styleEditRow_Letter head")));
    QObject *custom = BxQmlHarness::find(f.dialog, QStringLiteral("styleEditRow_Letter head"));
    QObject *del = BxQmlHarness::find(custom, QStringLiteral("styleDeleteButton"));
    QVERIFY(del->property("enabled").toBool());
    QVERIFY(QMetaObject::invokeMethod(del, "clicked"));
    // The style must vanish from the dialog's list and from the view model as well. Checking one
    // alone would miss a list that no longer matches the document.
    QVERIFY(!f.prop("_names").toStringList().contains(QStringLiteral("Letter head")));
    QVERIFY(!f.vm->availableStyles().contains(QStringLiteral("Letter head")));
}

void TestBxInsertDialogs::gridSettingsFollowsAndReports()
{
    Fixture f;
    // The dialog does not write these settings itself. It takes the values through bindings and
    // reports changes by signal, and the handlers here close the circle by writing them to the
    // view model.
    QVERIFY(f.load(R"(
        BxGridSettingsDialog {
            objectName: "dialog"
            editorViewModel: vm
            gridVisible: vm.gridVisible
            gridSpacing: vm.gridSpacingPt
            lineNumbersVisible: vm.lineNumbersVisible
            formattingMarksVisible: vm.showFormattingMarks
            onGridToggled: function(v) { vm.gridVisible = v }
            onGridSpacingChosen: function(s) { vm.gridSpacingPt = s }
            onLineNumbersToggled: function(v) { vm.lineNumbersVisible = v }
            onFormattingMarksToggled: function(v) { vm.showFormattingMarks = v }
        })"));
    QVERIFY(f.open());
    QObject *row = f.child(QStringLiteral("gridSpacingRow"));
    QVERIFY(!row->property("enabled").toBool());
    QObject *gridCheck = f.child(QStringLiteral("gridVisibleCheck"));
    QVERIFY(QMetaObject::invokeMethod(gridCheck, "toggle"));
    // toggle() changes the check mark but does not emit toggled, which the control keeps for user
    // input. The test therefore sends the signal itself, here and for the other check boxes.
    QVERIFY(QMetaObject::invokeMethod(gridCheck, "toggled"));
    QVERIFY(f.vm->gridVisible());
    // The spacing row follows the view model's value through the binding, so it becomes usable
    // only after the change has made the full round trip.
    QVERIFY(row->property("enabled").toBool());

    QObject *spin = f.child(QStringLiteral("gridSpacingBox"));
    QCOMPARE(spin->property("value").toInt(), f.vm->gridSpacingPt());
    spin->setProperty("value", 100);
    QCOMPARE(f.vm->gridSpacingPt(), 100);
    // 100 is the upper end of the range and 5 the lower one, so a further step in either direction
    // must leave the value where it is.
    QMetaObject::invokeMethod(spin, "increase");
    QCOMPARE(spin->property("value").toInt(), 100);
    spin->setProperty("value", 5);
    QMetaObject::invokeMethod(spin, "decrease");
    QCOMPARE(spin->property("value").toInt(), 5);
    QCOMPARE(f.vm->gridSpacingPt(), 5);

    QSignalSpy rulers(f.dialog, SIGNAL(rulersToggled(bool)));
    QObject *rulerCheck = f.child(QStringLiteral("gridRulersCheck"));
    QVERIFY(QMetaObject::invokeMethod(rulerCheck, "toggle"));
    QVERIFY(QMetaObject::invokeMethod(rulerCheck, "toggled"));
    QCOMPARE(rulers.count(), 1);
    // The snippet binds nothing to the rulers, so the dialog starts from its own value, which is
    // on. The first toggle therefore reports false.
    QCOMPARE(rulers.at(0).at(0).toBool(), false);

    QObject *marks = f.child(QStringLiteral("gridFormattingMarksCheck"));
    QVERIFY(QMetaObject::invokeMethod(marks, "toggle"));
    QVERIFY(QMetaObject::invokeMethod(marks, "toggled"));
    QVERIFY(f.vm->showFormattingMarks());
}

void TestBxInsertDialogs::untouchedOkChangesNothing_data()
{
    QTest::addColumn<QByteArray>("declaration");
    // The name of the function that opens the dialog is part of the row, because the comment
    // dialog is opened through openForNew and not through open.
    QTest::addColumn<QByteArray>("opener");
    QTest::newRow("chart") << QByteArray("BxChartDialog { objectName: \"dialog\"; editorViewModel: vm }") << QByteArray("open");
    // pictureSelected is left out here and in the crop row, so both dialogs ask the canvas. The
    // picture picked by the test is what keeps them from refusing.
    QTest::newRow("image size") << QByteArray("BxImageResizeDialog { objectName: \"dialog\"; editorViewModel: vm }")
                                << QByteArray("open");
    QTest::newRow("image crop") << QByteArray("BxImageCropDialog { objectName: \"dialog\"; editorViewModel: vm }")
                                << QByteArray("open");
    QTest::newRow("watermark") << QByteArray("BxWatermarkDialog { objectName: \"dialog\"; editorViewModel: vm }")
                               << QByteArray("open");
    QTest::newRow("page border") << QByteArray("BxPageBorderDialog { objectName: \"dialog\"; editorViewModel: vm }")
                                 << QByteArray("open");
    QTest::newRow("comment") << QByteArray("BxCommentDialog { objectName: \"dialog\"; editorViewModel: vm }")
                             << QByteArray("openForNew");
    QTest::newRow("grid settings") << QByteArray("BxGridSettingsDialog { objectName: \"dialog\"; editorViewModel: vm\n"
                                                 "  gridSpacing: vm.gridSpacingPt\n"
                                                 "  onGridSpacingChosen: function(s) { vm.gridSpacingPt = s } }")
                                   << QByteArray("open");
}

// On a real document with a picture: opening a dialog and pressing OK
// without touching anything neither changes the document nor adds an undo step.
void TestBxInsertDialogs::untouchedOkChangesNothing()
{
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, opener);
    const QString path = QStringLiteral(BX_CORPUS_DIR "/docx/test_docx_golden_image.docx");
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("corpus document with a picture missing");
    Fixture f;
    QVERIFY(f.load(declaration));
    f.vm->openDocument(QUrl::fromLocalFile(path));
    QVERIFY(!f.vm->isModified());
    const QString before = f.canvas->currentPlainText();
    // The earlier undo state is stored instead of being assumed, because the check is that the
    // dialog adds nothing to whatever was there. It is taken before the picture is picked, so
    // picking must not add a step either.
    const bool couldUndo = f.vm->canUndo();
    QVERIFY(f.canvas->selectImageAtCursor());
    // Fixture::open() covers the ordinary case, and another opener is called by name. The wait
    // below serves both ways, so that OK is not pressed before the dialog is fully open.
    if (opener == "open")
        QVERIFY(f.open());
    else
        f.call(opener.constData());
    QTRY_VERIFY(f.prop("opened").toBool());
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    // The modified flag, the undo state and the text are compared separately, since a change to a
    // picture or a border would not show in the plain text.
    QVERIFY(!f.vm->isModified());
    QCOMPARE(f.vm->canUndo(), couldUndo);
    QCOMPARE(f.canvas->currentPlainText(), before);
}

// Not a check: with BX_DIALOG_SHOTS set to a folder, saves a picture of each
// dialog over a document (scripts/screenshots.d/40-dialogs.sh).
void TestBxInsertDialogs::screenshots_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("declaration");
    // The point (66, 44) highlights 4 columns by 3 rows, so that the saved picture shows the popup
    // in use.
    QTest::newRow("table") << "dialog-table-grid.png"
                           << QByteArray("BxTableInsertPopup { objectName: \"dialog\"; x: 120; y: 80\n"
                                         "  onOpened: _hoverAt(66, 44) }");
    QTest::newRow("link") << "dialog-link.png" << QByteArray("BxLinkDialog { objectName: \"dialog\"; editorViewModel: vm }");
    // The backslashes pass through two languages: four in this source become two in the QML text,
    // and these become the single one that LaTeX needs.
    QTest::newRow("math") << "dialog-math.png"
                          << QByteArray("BxMathDialog { objectName: \"dialog\"; editorViewModel: vm\n"
                                        "  onOpened: _latexText = '\\\\frac{a}{b} + \\\\sqrt{x}' }");
    QTest::newRow("chart") << "dialog-chart.png" << QByteArray("BxChartDialog { objectName: \"dialog\"; editorViewModel: vm }");
    QTest::newRow("shape") << "dialog-shape.png" << QByteArray("BxShapeDialog { objectName: \"dialog\"; editorViewModel: vm }");
    // The document typed for the pictures contains no image. pictureSelected is set by hand, here
    // and in the crop row, so that the dialog appears in its usable state and not as a refusal.
    QTest::newRow("resize") << "dialog-image-size.png"
                            << QByteArray("BxImageResizeDialog { objectName: \"dialog\"; editorViewModel: vm; pictureSelected: true }");
    QTest::newRow("crop") << "dialog-image-crop.png"
                          << QByteArray("BxImageCropDialog { objectName: \"dialog\"; editorViewModel: vm; pictureSelected: true }");
    QTest::newRow("watermark") << "dialog-watermark.png"
                               << QByteArray("BxWatermarkDialog { objectName: \"dialog\"; editorViewModel: vm }");
    QTest::newRow("background") << "dialog-page-background.png"
                                << QByteArray("BxPageBackgroundDialog { objectName: \"dialog\" }");
    QTest::newRow("border") << "dialog-page-border.png"
                            << QByteArray("BxPageBorderDialog { objectName: \"dialog\"; editorViewModel: vm }");
    QTest::newRow("style") << "dialog-style-edit.png"
                           << QByteArray("BxStyleEditDialog { objectName: \"dialog\"; editorViewModel: vm }");
    QTest::newRow("grid") << "dialog-grid-settings.png"
                          << QByteArray("BxGridSettingsDialog { objectName: \"dialog\"; editorViewModel: vm }");
}

void TestBxInsertDialogs::screenshots()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, declaration);
    // An unset and an empty variable are treated alike. The skip applies to each row separately
    // and comes before the Fixture is built, so an ordinary run spends no time on the dialogs.
    if (qEnvironmentVariableIsEmpty("BX_DIALOG_SHOTS"))
        QSKIP("set BX_DIALOG_SHOTS to a folder to save pictures of the dialogs");
    Fixture f;
    QVERIFY(f.load(declaration));
    // Some text is typed first, so that the page behind the dialog is not blank in the saved
    // picture.
    f.type(QStringLiteral("브릭소 펜닉스 문서\n대화 상자 화면"));
    QVERIFY(f.open());
    QVERIFY(f.grab(file));
}

// The test class carries Q_OBJECT inside a source file, so the generated .moc file has to be
// included after the class for the program to link.
BX_TEST_MAIN_WITH_SHOTS(TestBxInsertDialogs)
#include "tst_bxinsertdialogs.moc"
