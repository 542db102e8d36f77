// Clipboard, find and replace, shapes, connectors and special blocks of the
// view model: on the model path and through the real canvas.

#include "bxvmfixture.h"

#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxmathblock.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using namespace bxtest;

namespace {

// The defaults give a 100 by 50 rectangle at the origin. Tests with several shapes pass a
// different x to each and use it later to tell them apart.
std::unique_ptr<BxShape> shape(double x = 0, double y = 0, double w = 100, double h = 50,
                               BxShapeKind kind = BxShapeKind::Rectangle)
{
    auto s = std::make_unique<BxShape>(kind);
    s->x = x;
    s->y = y;
    s->width = w;
    s->height = h;
    return s;
}

// The ids are block indexes within the section: connectors() passes 2 for the shape that is block
// 2. -1 means that the end is attached to nothing.
std::unique_ptr<BxConnector> connector(int startId, int endId)
{
    auto c = std::make_unique<BxConnector>();
    c->startShapeId = startId;
    c->endShapeId = endId;
    return c;
}

// A null string leaves its format off the clipboard, so a test can offer HTML, text, both or
// neither; an empty but non-null string would still set the format. setMimeData() takes ownership
// of mime, so it must not be deleted here.
void putOnClipboard(const QString &html, const QString &text)
{
    auto *mime = new QMimeData;
    if (!html.isNull())
        mime->setHtml(html);
    if (!text.isNull())
        mime->setText(text);
    QGuiApplication::clipboard()->setMimeData(mime);
}

// Blocks for which paragraphAt() gives null are left out, so a position in the list equals the
// block index just as long as nothing was skipped.
QStringList bodyTexts(const VmFixture &f)
{
    QStringList texts;
    for (int i = 0; i < f.body().blockCount(); ++i) {
        if (const BxParagraph *p = f.paragraphAt(i))
            texts << p->plainText();
    }
    return texts;
}

} // namespace

// Without f.attach() the tests edit the model directly. After it, typing, pasting and body
// replacement land in the canvas text and its own undo history, and f.writeBack() is needed before
// the model shows them.
class TestVmEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyPasteRoundTripKeepsLinksAndFormats();
    void distributionModeBlocksCopy();
    void pasteHtmlOnModelPath();
    void pasteHtmlThroughCanvasSurvivesWriteBack();
    void plainPasteTakesTextOnly();
    void pasteSpecialUnknownFormats();
    void findOnModelPath_data();
    void findOnModelPath();
    void findFormattedIgnoresCase();
    void replaceOnModelPath();
    void replaceAllOnModelPathIsOneUndoStep();
    void replaceRefusedWhileReadOnly();
    void replaceThroughCanvasInBodyCellsAndHeaders();
    void headerReplaceUsesBodyMatcher_data();
    void headerReplaceUsesBodyMatcher();
    void insertShapeOnModelPath();
    void insertShapeRefusedInFormMode();
    void shapeProperties();
    void zOrder();
    void groupAndUngroup();
    void connectors();
    void moveLineEnd();
    void routingKeepsCanvasText();
    void connectorUpdatesRefusedWhileReadOnly();
    void specialBlocksOnModelPath();
    void specialBlocksRefusedInFormMode();
    void equationProperties();
    void equationPreview();
    void controlNavigation();
};

void TestVmEdit::copyPasteRoundTripKeepsLinksAndFormats()
{
    VmFixture f;
    BxRun link = run("link", true);
    link.extras.ref().linkUrl = QStringLiteral("https://example.org");
    BxRun note = run("1");
    note.extras.ref().linkUrl = QStringLiteral("#fn-1");
    note.charFormat->verticalAlign = VerticalSuperscript;
    f.setBody(paragraph({run("x "), link, note}), paragraph("end"));
    f.attach();
    QTextCursor &c = f.canvasCaret();
    // "x " covers 0 to 2, "link" 2 to 6 and the note "1" 6 to 7, so the selection from 2 to 7
    // holds both marked runs and leaves the plain one out.
    c.setPosition(2);
    c.setPosition(7, QTextCursor::KeepAnchor);
    QVERIFY(f.vm.canCopy());
    f.vm.copy();
    // Moving without KeepAnchor also drops the selection; otherwise the paste would replace the
    // copied text instead of adding to "end".
    c.movePosition(QTextCursor::End);
    f.vm.paste();
    f.writeBack();
    const BxParagraph *last = f.paragraphAt(f.body().blockCount() - 1);
    QVERIFY(last->plainText().startsWith(QLatin1String("end")));
    int links = 0;
    int notes = 0;
    for (const BxRun &r : last->runs) {
        if (r.extras->linkUrl == QLatin1String("https://example.org")) {
            QCOMPARE(r.text, QStringLiteral("link"));
            QVERIFY(r.charFormat->bold);
            ++links;
        }
        // Just the prefix is compared, so the pasted note may carry another number than the copied
        // one.
        if (r.extras->linkUrl.startsWith(QLatin1String("#fn-"))) {
            QCOMPARE(r.charFormat->verticalAlign, int(VerticalSuperscript));
            ++notes;
        }
    }
    QCOMPARE(links, 1);
    QCOMPARE(notes, 1);
}

void TestVmEdit::distributionModeBlocksCopy()
{
    VmFixture f;
    f.setBody(paragraph("secret"));
    f.vm.cursor()->setSelection(BxPosition{0, 0, 0, 0}, BxPosition{0, 0, 0, 6});
    QVERIFY(f.vm.canCopy());
    // A marker text: if the refused copy touched the clipboard in any way, "before" would be gone.
    putOnClipboard(QString(), QStringLiteral("before"));
    f.vm.setDistributionMode(true);
    QVERIFY(!f.vm.canCopy());
    QVERIFY(!f.vm.canCut());
    f.vm.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    f.vm.setDistributionMode(false);
    f.vm.setReadOnly(true);
    f.vm.copy(); // read-only still copies
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("secret"));
}

void TestVmEdit::pasteHtmlOnModelPath()
{
    VmFixture f;
    f.setBody(paragraph("first"), paragraph("last"));
    f.caret(0);
    // The two formats differ on purpose: two paragraphs, one of them bold, against one line of
    // text. The result below therefore tells that format 2 took the HTML, and that its paragraphs
    // go in as blocks of their own after the caret's block.
    putOnClipboard(QStringLiteral("<p>one</p><p><b>two</b></p>"), QStringLiteral("one two"));
    const QByteArray before = f.json();
    QSignalSpy mutated(&f.vm, &BxEditorViewModel::modelMutated);
    f.vm.pasteSpecial(2);
    QCOMPARE(bodyTexts(f), QStringList({"first", "one", "two", "last"}));
    QVERIFY(f.paragraphAt(2)->runs.at(0).charFormat->bold);
    QVERIFY(f.vm.isModified());
    QVERIFY(mutated.count() > 0);
    f.vm.undo();
    QCOMPARE(f.json(), before);
}

void TestVmEdit::pasteHtmlThroughCanvasSurvivesWriteBack()
{
    VmFixture f;
    f.setBody(paragraph("first"), paragraph("last"));
    f.attach();
    f.canvasCaret().setPosition(0);
    putOnClipboard(QStringLiteral("<p>one</p><p>two</p>"), QStringLiteral("one two"));
    f.vm.pasteSpecial(2);
    QVERIFY(f.vm.isModified());
    QVERIFY(f.text()->toPlainText().contains(QLatin1String("two")));
    f.writeBack();
    const QStringList texts = bodyTexts(f);
    QVERIFY(texts.contains(QStringLiteral("one")));
    QVERIFY(texts.contains(QStringLiteral("two")));
    f.vm.undo(); // one step in the canvas history
    QVERIFY(!f.text()->toPlainText().contains(QLatin1String("two")));
}

void TestVmEdit::plainPasteTakesTextOnly()
{
    VmFixture f;
    f.setBody(paragraph("ab"));
    f.caret(0, 0, 1);
    // Both formats hold the same "X" and differ in bold alone, so the check that no run is bold is
    // what shows that the HTML was ignored. The caret at offset 1 gives "aXb".
    putOnClipboard(QStringLiteral("<b>X</b>"), QStringLiteral("X"));
    f.vm.pasteAsPlainText();
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("aXb"));
    QCOMPARE(f.body().blockCount(), 1);
    for (const BxRun &r : f.paragraphAt(0)->runs)
        QVERIFY(!r.charFormat->bold);
    f.vm.undo();
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("ab"));

    // Neither format is set now, and pasting nothing must not send modifiedChanged.
    putOnClipboard(QString(), QString());
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    f.vm.pasteAsPlainText();
    QCOMPARE(modified.count(), 0);
}

void TestVmEdit::pasteSpecialUnknownFormats()
{
    VmFixture f;
    f.setBody(paragraph("ab"));
    putOnClipboard(QStringLiteral("<p>x</p>"), QStringLiteral("x"));
    const QByteArray before = f.json();
    f.vm.pasteSpecial(3);
    f.vm.pasteSpecial(-1);
    QCOMPARE(f.json(), before);
    QVERIFY(!f.vm.hasInternalClipboard());
    QCOMPARE(f.vm.exportSelectionHtml(), QString());
}

void TestVmEdit::findOnModelPath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("expected");
    // The counts come from "Cat catalog 12" and "concat cat 7". Ignoring case, "cat" is in Cat,
    // catalog, concat and cat, which makes 4; as a whole word it is Cat and cat, which makes 2.
    // The digits give 12 and 7, again 2. An invalid pattern or an empty text counts as no hit.
    QTest::newRow("plain, any case") << "cat" << false << false << false << 4;
    QTest::newRow("case") << "Cat" << true << false << false << 1;
    QTest::newRow("whole word") << "cat" << false << false << true << 2;
    QTest::newRow("regex") << "\\d+" << false << true << false << 2;
    QTest::newRow("invalid regex") << "(" << false << true << false << 0;
    QTest::newRow("empty") << "" << false << false << false << 0;
}

void TestVmEdit::findOnModelPath()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, regex);
    QFETCH(bool, wholeWord);
    QFETCH(int, expected);
    VmFixture f;
    f.setBody(paragraph("Cat catalog 12"), paragraph("concat cat 7"));
    QCOMPARE(f.vm.findAll(text, matchCase, regex, wholeWord), expected);
    QCOMPARE(f.vm.findNext(), expected > 0);
    if (expected > 0)
        QVERIFY(f.vm.cursor()->hasSelection());
}

void TestVmEdit::findFormattedIgnoresCase()
{
    VmFixture f;
    // The bold run holds "ab" and "Ab", the plain one "AB". Ignoring case gives 3 hits, and asking
    // for bold leaves 2.
    f.setBody(paragraph({run("ab Ab", true), run("AB")}));
    QCOMPARE(f.vm.findFormattedText(QStringLiteral("AB"), false, false), 3);
    QCOMPARE(f.vm.findFormattedText(QStringLiteral("AB"), true, false), 2);
    // With no text but a format to look for, the formatted stretch itself is the hit: one bold
    // run, one result. With neither text nor format the search is refused and returns 0.
    QCOMPARE(f.vm.findFormattedText(QString(), true, false), 1);
    f.vm.findAll(QStringLiteral("ab"), true, false);
    QCOMPARE(f.vm.findFormattedText(QString(), false, false), 0);
    QVERIFY(f.vm.findNext()); // the refused call kept the last search
    f.vm.findFormattedText(QString(), true, false);
    QVERIFY(!f.vm.findNext()); // an empty search text steps nowhere
}

void TestVmEdit::replaceOnModelPath()
{
    VmFixture f;
    f.setBody(paragraph("one two one"), paragraph("one"));
    f.vm.findAll(QStringLiteral("one"), true, false);
    // Each call replaces one hit and the next goes on from there, so two calls finish the first
    // paragraph and leave the "one" of the second untouched.
    QVERIFY(f.vm.replaceNext(QStringLiteral("one"), QStringLiteral("1")));
    QVERIFY(f.vm.replaceNext(QStringLiteral("one"), QStringLiteral("1")));
    QCOMPARE(bodyTexts(f), QStringList({"1 two 1", "one"}));
    // A formatted search does not arm the replace functions: both are refused afterwards, although
    // the second paragraph still holds "one".
    f.vm.findFormattedText(QStringLiteral("one"), true, false);
    QVERIFY(!f.vm.replaceNext(QStringLiteral("one"), QStringLiteral("1")));
    QCOMPARE(f.vm.replaceAll(QStringLiteral("one"), QStringLiteral("1")), 0);
}

void TestVmEdit::replaceAllOnModelPathIsOneUndoStep()
{
    VmFixture f;
    BxRun bold = run("cat", true);
    f.setBody(paragraph({run("a "), bold, run(" b cat")}), paragraph("category cat"));
    const QByteArray before = f.json();
    // Whole word is on. "a cat b cat" gives two hits and "category cat" one, since the start of
    // "category" does not count, which makes the 3 below.
    f.vm.findAll(QStringLiteral("cat"), false, false, true);
    QSignalSpy mutated(&f.vm, &BxEditorViewModel::modelMutated);
    QCOMPARE(f.vm.replaceAll(QStringLiteral("cat"), QStringLiteral("dog")), 3);
    QCOMPARE(bodyTexts(f), QStringList({"a dog b dog", "category dog"}));
    QVERIFY(f.paragraphAt(0)->runs.at(1).charFormat->bold); // the replacement keeps its run
    // Three replacements in two paragraphs send one modelMutated and form one undo step.
    QCOMPARE(mutated.count(), 1);
    QCOMPARE(f.vm.undoDescriptions().size(), 1);
    f.vm.undo();
    QCOMPARE(f.json(), before);
}

void TestVmEdit::replaceRefusedWhileReadOnly()
{
    VmFixture f;
    f.setBody(paragraph("cat cat"));
    // The search runs before read-only mode is set, so the refusals below cannot be blamed on a
    // missing search.
    f.vm.findAll(QStringLiteral("cat"), false, false);
    f.vm.setReadOnly(true);
    const QByteArray before = f.json();
    QVERIFY(!f.vm.replaceNext(QStringLiteral("cat"), QStringLiteral("dog")));
    QCOMPARE(f.vm.replaceAll(QStringLiteral("cat"), QStringLiteral("dog")), 0);
    QCOMPARE(f.json(), before);
    QVERIFY(!f.vm.isModified());
}

void TestVmEdit::replaceThroughCanvasInBodyCellsAndHeaders()
{
    VmFixture f;
    f.setBody(paragraph("cat and cat"), table({{"cat", "dog"}}), paragraph("end"));
    f.body().header.push_back(paragraph("cat heads cat"));
    f.body().footer.push_back(paragraph("no match"));
    f.attach();
    const QByteArray before = f.json();
    f.vm.findAll(QStringLiteral("cat"), true, false);
    // 5 is two hits in the first paragraph, one in the table cell and two in the header; the
    // footer has none.
    QCOMPARE(f.vm.replaceAll(QStringLiteral("cat"), QStringLiteral("cow")), 5);
    QVERIFY(f.vm.isModified());
    QCOMPARE(f.canvas->headerTextForTest(), QStringLiteral("cow heads cow"));
    f.writeBack();
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("cow and cow"));
    QCOMPARE(cellText(*f.tableAt(1), 0, 0), QStringLiteral("cow"));
    QCOMPARE(static_cast<BxParagraph *>(f.body().header.at(0).get())->plainText(),
             QStringLiteral("cow heads cow"));
    // The body replacement is one step of the canvas history.
    f.vm.undo();
    f.writeBack();
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("cat and cat"));
    QCOMPARE(cellText(*f.tableAt(1), 0, 0), QStringLiteral("cat"));
    // The headers are one step of the model history.
    f.detach();
    // With the canvas detached, undo() works on the model history instead of the canvas history.
    // It takes both undos to get back to the document recorded before the replacement.
    f.vm.undo();
    QCOMPARE(f.json(), before);
}

void TestVmEdit::headerReplaceUsesBodyMatcher_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("after");
    // The test cuts the header text after two characters into two runs, here "ca" and "t cat". The
    // first hit therefore crosses a run boundary, and the second lies in the same run as the end
    // of the first.
    QTest::newRow("two in one run") << "cat" << false << false << "cat cat" << 2 << "X X";
    QTest::newRow("whole word") << "cat" << false << true << "cat catalog" << 1 << "X catalog";
    // The pattern takes one digit, so in "p22" it matches "p2" and the last "2" stays behind the
    // X.
    QTest::newRow("regex") << "p\\d" << true << false << "p1 and p22" << 2 << "X and X2";
}

void TestVmEdit::headerReplaceUsesBodyMatcher()
{
    QFETCH(QString, find);
    QFETCH(bool, regex);
    QFETCH(bool, wholeWord);
    QFETCH(QString, header);
    QFETCH(int, count);
    QFETCH(QString, after);
    VmFixture f;
    f.setBody(paragraph("body without it"));
    f.body().evenPageHeader.push_back(paragraph({run(header.left(2)), run(header.mid(2))}));
    f.attach();
    f.vm.findAll(find, false, regex, wholeWord);
    QCOMPARE(f.vm.replaceAll(find, QStringLiteral("X")), count);
    // The model is read without writeBack(): unlike body text, a header replacement is made in the
    // model itself.
    const auto *p = static_cast<BxParagraph *>(f.body().evenPageHeader.at(0).get());
    QCOMPARE(p->plainText(), after);
}

void TestVmEdit::insertShapeOnModelPath()
{
    VmFixture f;
    f.setBody(paragraph("a"), paragraph("b"));
    f.caret(0);
    f.vm.insertShape(QStringLiteral("line"), 200, 0);
    auto *line = static_cast<BxShape *>(f.body().blockAt(1));
    QCOMPARE(line->type(), BxBlockType::Shape);
    QCOMPARE(line->kind, BxShapeKind::Line);
    QCOMPARE(line->width, 200.0);
    // The height was passed as 0 and is stored as 1.
    QCOMPARE(line->height, 1.0);
    QCOMPARE(line->strokeColor, QColor(0, 0, 0, 255));
    // A name that is not known falls back to a rectangle, here with the default 100 by 50. The
    // caret is still on block 0, so the new shape goes to index 1 and pushes the line to 2.
    f.vm.insertShape(QStringLiteral("star"));
    auto *rect = static_cast<BxShape *>(f.body().blockAt(1));
    QCOMPARE(rect->kind, BxShapeKind::Rectangle);
    QCOMPARE(rect->width, 100.0);
    QCOMPARE(rect->height, 50.0);
    QVERIFY(f.vm.createShapeControl(QStringLiteral("ellipse"), 10, 10));
    f.vm.setReadOnly(true);
    QVERIFY(!f.vm.createShapeControl(QStringLiteral("ellipse"), 10, 10));
}

void TestVmEdit::insertShapeRefusedInFormMode()
{
    VmFixture f;
    f.setBody(paragraph("form"));
    f.attach();
    f.vm.insertShape(QStringLiteral("ellipse"));
    QVERIFY(f.vm.isModified());
    f.writeBack();
    int shapes = 0;
    for (int i = 0; i < f.body().blockCount(); ++i)
        shapes += f.body().blockAt(i)->type() == BxBlockType::Shape ? 1 : 0;
    QCOMPARE(shapes, 1);

    // The insertion above has set the modified state. Without this reset the last check could not
    // show that form mode keeps the document unmodified.
    f.vm.clearModified();
    f.vm.setFormModeEnabled(true);
    const QByteArray before = f.json();
    QVERIFY(f.vm.createShapeControl(QStringLiteral("rectangle"), 50, 50));
    QCOMPARE(f.json(), before);
    QVERIFY(!f.vm.isModified());
}

void TestVmEdit::shapeProperties()
{
    VmFixture f;
    auto s = shape(1, 2, 30, 40);
    s->fillColor = Qt::green;
    auto group = std::make_unique<BxShapeGroup>();
    f.setBody(std::move(s), std::move(group));
    QVariantMap p = f.vm.getShapeProperties(0, 0);
    QCOMPARE(p.value("valid").toBool(), true);
    QCOMPARE(p.value("kind").toString(), QStringLiteral("rectangle"));
    QCOMPARE(p.value("fillColor").toString(), QStringLiteral("#00ff00"));
    QCOMPARE(p.value("strokeColor").toString(), QString());
    QCOMPARE(f.vm.getShapeProperties(0, 1), QVariantMap({{"valid", false}}));

    const QByteArray before = f.json();
    // The three keys go in as one undo step. An empty string clears the fill, leaving an invalid
    // QColor, and the negative width is stored as given: moveLineEnd() shows that lines use signed
    // extents.
    f.vm.setShapeProperties(0, 0, {{"fillColor", ""}, {"width", -5.0}, {"zOrder", 3}});
    auto *shape0 = static_cast<BxShape *>(f.body().blockAt(0));
    QVERIFY(!shape0->fillColor.isValid());
    QCOMPARE(shape0->width, -5.0);
    QCOMPARE(shape0->zOrder, 3);
    f.vm.undo();
    QCOMPARE(f.json(), before);
    QVERIFY(!f.vm.deleteShapeControl(0, 1)); // a group is not a shape
    QVERIFY(f.vm.deleteShapeControl(0, 0));
    QCOMPARE(f.body().blockCount(), 1);
}

void TestVmEdit::zOrder()
{
    VmFixture f;
    auto s = shape();
    s->zOrder = 1000;
    f.setBody(std::move(s));
    auto *shape0 = static_cast<BxShape *>(f.body().blockAt(0));
    // The last argument picks the move, starting from 1000: 1 adds one (1001), 0 sends the shape
    // to -1000, 3 takes one off (-1001) and 2 brings it to 1000. Another value, such as 4, is
    // refused and changes nothing.
    QVERIFY(f.vm.changeShapeZOrder(0, 0, 1));
    QCOMPARE(shape0->zOrder, 1001);
    QVERIFY(f.vm.changeShapeZOrder(0, 0, 0));
    QCOMPARE(shape0->zOrder, -1000);
    QVERIFY(f.vm.changeShapeZOrder(0, 0, 3));
    QCOMPARE(shape0->zOrder, -1001);
    QVERIFY(f.vm.changeShapeZOrder(0, 0, 2));
    QCOMPARE(shape0->zOrder, 1000);
    QVERIFY(!f.vm.changeShapeZOrder(0, 0, 4));
    QCOMPARE(shape0->zOrder, 1000);
}

void TestVmEdit::groupAndUngroup()
{
    VmFixture f;
    f.setBody(paragraph("p0"), shape(1), paragraph("p2"), shape(3));
    // The indexes come unsorted and with a duplicate. The group takes each shape once and in
    // document order, x 1 before x 3, and stands where the first one was, so "p2" stays at index 2
    // and four blocks become three.
    QVERIFY(f.vm.groupShapes({3, 1, 1}));
    QCOMPARE(f.body().blockCount(), 3);
    QCOMPARE(f.body().blockAt(1)->type(), BxBlockType::ShapeGroup);
    auto *group = static_cast<BxShapeGroup *>(f.body().blockAt(1));
    QCOMPARE(int(group->members.size()), 2);
    QCOMPARE(group->members.at(0)->x, 1.0);
    QCOMPARE(group->members.at(1)->x, 3.0);
    QCOMPARE(f.paragraphAt(2)->plainText(), QStringLiteral("p2"));

    VmFixture g;
    g.setBody(paragraph("a"), paragraph("b"), shape(2));
    // An entry that names no shape is passed over, so the shape at block 2 is grouped by itself. A
    // list with no shape in it is refused.
    QVERIFY(g.vm.groupShapes({QStringLiteral("x"), 2}));
    QCOMPARE(g.body().blockAt(2)->type(), BxBlockType::ShapeGroup);
    QVERIFY(!g.vm.groupShapes({0}));

    VmFixture u;
    auto three = std::make_unique<BxShapeGroup>();
    for (int i = 0; i < 3; ++i)
        three->members.push_back(shape(10 * i));
    u.setBody(paragraph("0"), paragraph("1"), paragraph("2"), paragraph("3"), std::move(three),
              paragraph("5"));
    const QByteArray before = u.json();
    // The members take the place of the group in their old order: 6 blocks - 1 group + 3 shapes =
    // 8, and the paragraph behind it moves from 5 to 7. Block 4 is then a plain shape, so a second
    // call is refused.
    QVERIFY(u.vm.ungroupShape(0, 4));
    QCOMPARE(u.body().blockCount(), 8);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(static_cast<BxShape *>(u.body().blockAt(4 + i))->x, 10.0 * i);
    QCOMPARE(u.paragraphAt(7)->plainText(), QStringLiteral("5"));
    QVERIFY(!u.vm.ungroupShape(0, 4));
    u.vm.undo();
    QCOMPARE(u.json(), before);
}

void TestVmEdit::connectors()
{
    VmFixture f;
    f.setBody(paragraph("p"), paragraph("q"), shape(10, 20, 40, 60), paragraph("r"), paragraph("s"),
              paragraph("t"), connector(2, 5), connector(-1, -1));
    f.caret(0);
    // Kind names are compared with case: "Elbow" is not recognised and becomes a straight
    // connector, while "elbow" works. Both are appended at the end of the body although the caret
    // is on block 0.
    QVERIFY(f.vm.insertConnector(QStringLiteral("Elbow"), 0, 0, 50, 50));
    auto *added = static_cast<BxConnector *>(f.body().blockAt(f.body().blockCount() - 1));
    QCOMPARE(added->type(), BxBlockType::Connector);
    QCOMPARE(added->kind, BxConnectorKind::Straight);
    QVERIFY(f.vm.insertConnector(QStringLiteral("elbow"), 0, 0, 50, 50));
    QCOMPARE(static_cast<BxConnector *>(f.body().blockAt(f.body().blockCount() - 1))->kind,
             BxConnectorKind::Elbow);

    auto *attached = static_cast<BxConnector *>(f.body().blockAt(6));
    auto *free = static_cast<BxConnector *>(f.body().blockAt(7));
    QSignalSpy mutated(&f.vm, &BxEditorViewModel::modelMutated);
    // An attached end goes to the centre of its shape: x 10 + 40 / 2 = 30, y 20 + 60 / 2 = 50.
    // Block 5 is a paragraph and offers no shape to attach to.
    f.vm.recalculateConnectorRouting();
    QCOMPARE(QPointF(attached->startX, attached->startY), QPointF(30, 50));
    QCOMPARE(QPointF(attached->endX, attached->endY), QPointF(100, 0));
    QCOMPARE(QPointF(free->startX, free->startY), QPointF(0, 0));
    QCOMPARE(mutated.count(), 1);
    f.vm.updateConnectorsInSection(0); // already in place: still a change
    QCOMPARE(mutated.count(), 2);
    // Clears ids that do not name a shape: 2 is kept, while 5 is a paragraph and becomes -1.
    f.vm.updateConnectorSubjectIds();
    QCOMPARE(attached->startShapeId, 2);
    QCOMPARE(attached->endShapeId, -1);
}

void TestVmEdit::moveLineEnd()
{
    VmFixture f;
    f.setBody(shape(10, 10, 100, 0, BxShapeKind::Line), shape(), connector(-1, -1));
    auto *line = static_cast<BxShape *>(f.body().blockAt(0));
    // The line runs from (10, 10) to (110, 10). Moving its start to (50, 30) leaves the other end
    // in place, so the width is 110 - 50 = 60 and the height 10 - 30 = -20. Extents are signed and
    // are not normalised.
    QVERIFY(f.vm.moveLineEndpoint(0, 0, true, 50, 30));
    QCOMPARE(QRectF(line->x, line->y, line->width, line->height), QRectF(50, 30, 60, -20));
    line->x = 10;
    line->y = 10;
    line->width = 100;
    line->height = 0;
    // Now the start (10, 10) stays, and an end at (0, 0) gives -10 for both extents.
    QVERIFY(f.vm.moveLineEndpoint(0, 0, false, 0, 0));
    QCOMPARE(QRectF(line->x, line->y, line->width, line->height), QRectF(10, 10, -10, -10));
    QVERIFY(!f.vm.moveLineEndpoint(0, 1, true, 0, 0));
    QVERIFY(!f.vm.moveLineEndpoint(0, 2, true, 0, 0));
}

void TestVmEdit::routingKeepsCanvasText()
{
    VmFixture f;
    f.setBody(paragraph("typed: "), shape(0, 0, 20, 20), connector(1, 1));
    f.attach();
    f.canvasCaret().setPosition(7);
    f.canvas->canvasInsertText(QStringLiteral("kept")); // typed, not yet written back
    // Routing changes the model while the canvas holds newer text. The model has "kept" afterwards
    // without a writeBack() in the test, so the call takes the canvas text over itself; otherwise
    // the typing could be lost when the canvas follows the model.
    f.vm.recalculateConnectorRouting();
    QVERIFY(f.text()->toPlainText().contains(QLatin1String("typed: kept")));
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("typed: kept"));
    const auto *c = static_cast<BxConnector *>(f.body().blockAt(2));
    QCOMPARE(QPointF(c->endX, c->endY), QPointF(10, 10));
}

void TestVmEdit::connectorUpdatesRefusedWhileReadOnly()
{
    VmFixture f;
    // Each of the update calls would have work to do here: the start would move to the centre (10,
    // 10), and the id 7, which names no block, would be cleared. Unchanged JSON therefore shows a
    // refusal.
    f.setBody(shape(0, 0, 20, 20), connector(0, 7));
    f.vm.setReadOnly(true);
    const QByteArray before = f.json();
    QSignalSpy mutated(&f.vm, &BxEditorViewModel::modelMutated);
    f.vm.recalculateConnectorRouting();
    f.vm.updateConnectorsInSection(0);
    f.vm.updateConnectorSubjectIds();
    QVERIFY(!f.vm.insertConnector(QStringLiteral("straight"), 0, 0, 1, 1));
    QCOMPARE(f.json(), before);
    QCOMPARE(mutated.count(), 0);
}

void TestVmEdit::specialBlocksOnModelPath()
{
    VmFixture f;
    f.setBody(paragraph("a"), paragraph("b"));
    f.caret(0, 0, 1);
    QSignalSpy documentChanged(&f.vm, &BxEditorViewModel::documentChanged);
    QSignalSpy mutated(&f.vm, &BxEditorViewModel::modelMutated);
    f.vm.insertMath(QString());
    QCOMPARE(f.body().blockCount(), 2);
    f.vm.insertCodeBlock(QStringLiteral("python"));
    auto *code = static_cast<BxCodeBlock *>(f.body().blockAt(1));
    QCOMPARE(code->type(), BxBlockType::CodeBlock);
    QCOMPARE(code->language, QStringLiteral("python"));
    QVERIFY(code->code.isEmpty());
    QVERIFY(code->showLineNumbers);
    QCOMPARE(documentChanged.count(), 1);
    QCOMPARE(mutated.count(), 1);
    // Each new block goes right behind the caret's block 0 and pushes the earlier ones on, so
    // index 1 holds the newest. At the end the order is "a", rule, math, code, "b".
    f.vm.insertMath(QStringLiteral("x^2"));
    QCOMPARE(f.body().blockAt(1)->type(), BxBlockType::MathBlock);
    f.vm.insertHorizontalRule();
    QCOMPARE(f.body().blockAt(1)->type(), BxBlockType::HorizontalRule);
    QCOMPARE(f.body().blockCount(), 5);
    f.vm.undo();
    QCOMPARE(f.body().blockCount(), 4);
}

void TestVmEdit::specialBlocksRefusedInFormMode()
{
    VmFixture f;
    f.setBody(paragraph("a"));
    f.attach();
    f.vm.insertCodeBlock(QString());
    f.vm.insertMath(QStringLiteral("x^2"));
    QVERIFY(f.vm.isModified());
    f.writeBack();
    bool math = false;
    bool code = false;
    for (int i = 0; i < f.body().blockCount(); ++i) {
        const BxBlock *b = f.body().blockAt(i);
        math = math
               || (b->type() == BxBlockType::MathBlock
                   && static_cast<const BxMathBlock *>(b)->latex == QLatin1String("x^2"));
        code = code || b->type() == BxBlockType::CodeBlock;
    }
    QVERIFY(math);
    QVERIFY(code);
    f.vm.clearModified();
    f.vm.setFormModeEnabled(true);
    const QByteArray before = f.json();
    f.vm.insertMath(QStringLiteral("x"));
    f.vm.insertCodeBlock(QString());
    f.vm.insertHorizontalRule();
    QCOMPARE(f.json(), before);
    QVERIFY(!f.vm.isModified());
}

void TestVmEdit::equationProperties()
{
    VmFixture f;
    auto math = std::make_unique<BxMathBlock>();
    math->latex = QStringLiteral("a+b");
    f.setBody(std::move(math), std::make_unique<BxCodeBlock>());
    QSignalSpy mutated(&f.vm, &BxEditorViewModel::modelMutated);
    // These are the values the block already has, so nothing is reported. The next call passes one
    // key and leaves latex as it was.
    f.vm.setEquationProperties(0, 0, {{"latex", "a+b"}, {"isInline", false}});
    QCOMPARE(mutated.count(), 0);
    f.vm.setEquationProperties(0, 0, {{"isInline", true}});
    QCOMPARE(mutated.count(), 1);
    QVariantMap p = f.vm.getEquationProperties(0, 0);
    QCOMPARE(p.value("isInline").toBool(), true);
    QCOMPARE(p.value("latex").toString(), QStringLiteral("a+b"));
    // A block of another kind still gives all three keys, with valid false, whereas
    // getShapeProperties() returns valid alone.
    QCOMPARE(f.vm.getEquationProperties(0, 1),
             QVariantMap({{"valid", false}, {"latex", QString()}, {"isInline", false}}));
}

void TestVmEdit::equationPreview()
{
    VmFixture f;
    QCOMPARE(f.vm.renderEquationDataUri(QStringLiteral("   "), 400, 64), QString());
    const QString uri = f.vm.renderEquationDataUri(QStringLiteral("x^2"), 400, 64);
    const QString prefix = QStringLiteral("data:image/png;base64,");
    QVERIFY(uri.startsWith(prefix));
    const QByteArray png = QByteArray::fromBase64(uri.mid(prefix.size()).toLatin1());
    QCOMPARE(png, f.vm.renderEquationPreview(QStringLiteral("x^2"), 400, 64));
    QVERIFY(png.startsWith("\x89PNG"));
    // Padded Base64 has a length divisible by 4, so it must not change the remainder of the
    // prefix: 22 characters, remainder 2, for the whole string as well.
    QCOMPARE(uri.size() % 4, (prefix.size()) % 4); // padded Base64
}

void TestVmEdit::controlNavigation()
{
    VmFixture f;
    f.setBody(paragraph("a < b"), table({{"box"}}), paragraph("c"), std::make_unique<BxMathBlock>(),
              table({{"1"}, {"2"}}));
    // The search starts behind the given block, so from 1 it finds the math block at 3 and not the
    // table it stands on. A negative start finds the first control; -1 means that there is none.
    QCOMPARE(f.vm.findNearestControlForward(0, 0), 1);
    QCOMPARE(f.vm.findNearestControlForward(0, 1), 3);
    QCOMPARE(f.vm.findNearestControlForward(0, -5), 1);
    QCOMPARE(f.vm.findNearestControlBackward(0, 3), 1);
    QCOMPARE(f.vm.findNearestControlBackward(0, 1), -1);
    QCOMPARE(f.vm.findNearestControlForward(5, 0), -1);
    // A table with a single cell counts as a text box and gives its own index; the one with two
    // rows gives -1.
    QCOMPARE(f.vm.getTextboxControlIndex(0, 1), 1);
    QCOMPARE(f.vm.getTextboxControlIndex(0, 4), -1);
    QCOMPARE(f.vm.exportControlHtml(0, 0), QStringLiteral("<p>a &lt; b</p>"));
    QCOMPARE(f.vm.exportControlHtml(0, 1), QString());
    QCOMPARE(f.vm.exportSelectionInCellHtml(0, 1, 0, 0), QString());
}

QTEST_MAIN(TestVmEdit)
#include "tst_vmedit.moc"
