// Character and paragraph formatting, the format painter, styles, links,
// lists, drop caps and outline levels of the view model: on the model path
// and through the real canvas.

#include "bxhwpxfixture.h"
#include "bxvmfixture.h"
#include "package/bxzip.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace bxtest;

namespace {

// A run from the fixture with only its font size replaced, so that a row of the size ladder can
// start from a size of its own.
BxRun sized(const QString &text, double size)
{
    BxRun r = run(text);
    r.charFormat->fontSize = size;
    return r;
}

// Asks the canvas by method name for the character format at its caret. The direct connection
// makes the call synchronous, so the map is filled on return. If the name did not resolve, the map
// would stay empty and its values would read as 0 or false.
QVariantMap canvasChar(BxExtendedCanvas *canvas)
{
    QVariantMap map;
    QMetaObject::invokeMethod(canvas, "canvasCurrentCharFormat", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariantMap, map));
    return map;
}

} // namespace

// Qt Test runs the private slots in turn, and a slot ending in _data supplies the rows for the
// slot it is named after. Each test builds its own VmFixture, so no document state passes between
// them. Without attach() a command changes the model directly. After attach() it works on the
// canvas text, and the tests call writeBack() before they look at the model's paragraphs.
class TestVmFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void styleNamesTheFilesDefinition();
    void refusedWhileLocked_data();
    void refusedWhileLocked();
    void boldOnModelSelectionIsOneUndoStep();
    void toggleWithoutSelectionChangesTypingFormat();
    void subscriptAndSuperscriptExclude();
    void fontSizeLadder_data();
    void fontSizeLadder();
    void letterSpacingAndWidthReachCanvas();
    void canvasBoldIsOneUndoStep();
    void alignmentOverSelection();
    void indentSteps();
    void rulerMarkers_data();
    void rulerMarkers();
    void rulerMarginUnchangedEmitsNothing();
    void indentDeltaOnCanvas();
    void painterOnModelPath();
    void clearFormattingOnModelPath();
    void toggleCaseCycle_data();
    void toggleCaseCycle();
    void builtInAndCustomStyles();
    void canvasStyleCaseAndClear();
    void applyHeadingOnModelPath();
    void linkOnModelPath();
    void linkThroughCanvas();
    void linkRefusedInFormMode();
    void pictureBulletLimits();
    void dropCapLines();
    void outlineLevels();
};

// A paragraph given a style of the file's takes the style's paragraph
// property as the file defines it: its condensing and other shape settings
// too, so that the save names the style's own property and adds none, where
// it made a look-alike of its own without them.
void TestVmFormat::styleNamesTheFilesDefinition()
{
    // QByteArray::replace() changes nothing when the text is not found, so these patterns must
    // match the fixture's header exactly. Each itemCnt is raised together with the entry added,
    // which keeps the lists consistent.
    QByteArray header = BxHwpxFixture::fixtureHeader(1);
    header.replace("<hh:paraProperties itemCnt=\"1\">", "<hh:paraProperties itemCnt=\"2\">");
    header.replace("</hh:paraProperties>",
                   "<hh:paraPr id=\"1\" tabPrIDRef=\"0\" condense=\"20\" fontLineHeight=\"0\" snapToGrid=\"1\">"
                   "<hh:align horizontal=\"CENTER\" vertical=\"BASELINE\"/></hh:paraPr></hh:paraProperties>");
    header.replace("<hh:styles itemCnt=\"1\">", "<hh:styles itemCnt=\"2\">");
    // The style has the id 1 and points at paragraph property 1, the condensed one added above.
    // Both numbers are looked for in the saved paragraph tag.
    header.replace("</hh:styles>", "<hh:style id=\"1\" type=\"PARA\" name=\"개요 2\" engName=\"Outline 2\" "
                                   "paraPrIDRef=\"1\" charPrIDRef=\"0\" nextStyleIDRef=\"1\" langID=\"1042\"/>"
                                   "</hh:styles>");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("styled.hwpx"));
    QVERIFY(BxHwpxFixture::packFixture(
        path,
        {BxHwpxFixture::fixtureSection(BxHwpxFixture::fixtureParagraph(
            "<hp:run charPrIDRef=\"0\"><hp:t>Words</hp:t></hp:run>", 1))},
        {}, header));
    {
        // The inner block ends the view model's life before the saved file is opened again, so the
        // checks below read only what reached the disk.
        VmFixture f;
        f.vm.openDocument(QUrl::fromLocalFile(path));
        QVERIFY(f.doc());
        f.attach();
        // With the caret at the end of the text, the style goes to the last paragraph, the one
        // holding "Words".
        f.canvasCaret().movePosition(QTextCursor::End);
        f.vm.applyStyle(QStringLiteral("개요 2"));
        f.vm.saveDocumentAs(QUrl::fromLocalFile(path));
        // A document that is no longer modified shows that the save went through. Otherwise the
        // checks below would read the file as it was packed.
        QVERIFY(!f.doc()->isModified());
    }
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
    // Cuts out the opening tag of the paragraph with id 1, from its "<" up to but not including
    // the next ">". A missing paragraph would give -1, which the check on the next line catches.
    const qsizetype words = section.indexOf("<hp:p id=\"1\"");
    QVERIFY(words > 0);
    const QByteArray tag = section.mid(words, section.indexOf('>', words) - words);
    QVERIFY2(tag.contains("paraPrIDRef=\"1\"") && tag.contains("styleIDRef=\"1\""), tag.constData());
    // The header went in with two paragraph properties. A look-alike added by the save would raise
    // the count to 3.
    QVERIFY2(parts.value(QStringLiteral("Contents/header.xml")).contains("<hh:paraProperties itemCnt=\"2\">"),
             "a paragraph property was added");
}

// Both ways of locking a document must refuse the same commands, so they share one test body.
void TestVmFormat::refusedWhileLocked_data()
{
    QTest::addColumn<bool>("formMode");
    QTest::newRow("read-only") << false;
    QTest::newRow("form mode") << true;
}

void TestVmFormat::refusedWhileLocked()
{
    QFETCH(bool, formMode);
    VmFixture f;
    f.setBody(paragraph({run("abc")}));
    // The whole text is selected, so every character command below would have something to change
    // if it were let through.
    f.vm.cursor()->setSelection(BxPosition{0, 0, 0, 0}, BxPosition{0, 0, 0, 3});
    if (formMode)
        f.vm.setFormModeEnabled(true);
    else
        f.vm.setReadOnly(true);
    // The snapshot and the spies come after the lock is set, so that nothing the lock itself
    // changes or emits is counted against the commands.
    const QByteArray before = f.json();
    QSignalSpy format(&f.vm, &BxEditorViewModel::canvasFormatRequested);
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    f.vm.toggleBold();
    f.vm.toggleItalic();
    f.vm.setFontFamily(QStringLiteral("Serif"));
    f.vm.setFontSize(30);
    f.vm.setFontColor(Qt::red);
    f.vm.toggleSubscript();
    f.vm.toggleCharBorder();
    f.vm.increaseFontSize();
    f.vm.setCharWidth(120);
    f.vm.setAlignment(2);
    f.vm.setLineSpacing(2.0);
    f.vm.increaseIndent();
    f.vm.moveRulerMarker(QStringLiteral("leftMargin"), 100);
    f.vm.clearFormatting();
    f.vm.applyStyle(QStringLiteral("Quote"));
    f.vm.insertLink(QStringLiteral("x"), QStringLiteral("https://example.org"));
    f.vm.applyOutlineLevel(2);
    QCOMPARE(format.count(), 0);
    QCOMPARE(modified.count(), 0);
    QCOMPARE(f.json(), before);
    // With no change to the text, the typing format could still have been switched. This shows
    // that it was not.
    QVERIFY(!f.vm.isBold());
}

// A position is written here with the paragraph index second, the run index third and the offset
// within the run last. The selection therefore runs from offset 1 of "ab" to offset 1 of "cd" and
// holds just "b" and "c".
void TestVmFormat::boldOnModelSelectionIsOneUndoStep()
{
    VmFixture f;
    f.setBody(paragraph({run("ab"), run("cd"), run("ef")}));
    f.vm.cursor()->setSelection(BxPosition{0, 0, 0, 1}, BxPosition{0, 0, 1, 1});
    const QByteArray before = f.json();
    f.vm.toggleBold();
    const BxParagraph *p = f.paragraphAt(0);
    // Only the selected characters change: the runs are cut at its ends.
    QString bold;
    // One sign is written for each character rather than each run, so the check does not depend on
    // how the runs are cut. "a" gives "-", "b" and "c" give "++", and "d", "e" and "f" give "---".
    for (const BxRun &r : p->runs)
        bold += QString(r.text.size(), r.charFormat->bold ? QLatin1Char('+') : QLatin1Char('-'));
    QCOMPARE(bold, QStringLiteral("-++---"));
    QCOMPARE(p->plainText(), QStringLiteral("abcdef"));
    QVERIFY(f.vm.isBold());
    // A single undo must bring back the formatting and also the original cutting of the runs,
    // since the whole JSON is compared.
    f.vm.undo();
    QCOMPARE(f.json(), before);
}

// With nothing selected there is no text to format. The toggle changes the format held by the
// cursor for what is typed next, leaves the document's JSON alone, and still marks the document as
// modified and sends one request to the canvas.
void TestVmFormat::toggleWithoutSelectionChangesTypingFormat()
{
    VmFixture f;
    f.setBody(paragraph({run("abc")}));
    f.caret(0, 0, 1);
    const QByteArray before = f.json();
    QSignalSpy format(&f.vm, &BxEditorViewModel::canvasFormatRequested);
    f.vm.toggleBold();
    QCOMPARE(f.json(), before);
    QVERIFY(f.vm.cursor()->charFormat().bold);
    QVERIFY(f.vm.isModified());
    QCOMPARE(format.count(), 1);
    QCOMPARE(format.at(0).at(0).toString(), QStringLiteral("bold"));

    f.vm.setFontSize(12);
    QCOMPARE(format.count(), 2);
    // Setting the size already in force sends no second request, and neither does an empty font
    // family or an invalid font color. The count therefore stays at 2.
    f.vm.setFontSize(12);
    f.vm.setFontFamily(QString());
    f.vm.setFontColor(QColor());
    QCOMPARE(format.count(), 2);
    // An invalid color is refused for the font but accepted for the highlight, where it means no
    // highlight at all.
    f.vm.setHighlightColor(QColor());
    QCOMPARE(format.count(), 3);
    QVERIFY(!f.vm.currentHighlightColor().isValid());
}

// Both toggles write the one verticalAlign field, so switching superscript on replaces subscript.
// Switching the active one off goes back to the baseline and does not restore the earlier one.
void TestVmFormat::subscriptAndSuperscriptExclude()
{
    VmFixture f;
    f.setBody(paragraph("abc"));
    f.vm.toggleSubscript();
    QVERIFY(f.vm.isSubscript());
    f.vm.toggleSuperscript();
    QVERIFY(f.vm.isSuperscript());
    QVERIFY(!f.vm.isSubscript());
    QCOMPARE(f.vm.cursor()->charFormat().verticalAlign, int(VerticalSuperscript));
    f.vm.toggleSuperscript();
    QVERIFY(!f.vm.isSuperscript());
    QCOMPARE(f.vm.cursor()->charFormat().verticalAlign, int(VerticalBaseline));
}

// Between the fixed sizes a step goes to the next one in its direction, as from 13 up to 14. Past
// either end it moves by one point: 72 becomes 73, and 8 becomes 7. The row for 1.5 shows the
// floor, as one point less would be 0.5 but the result is held at 1.
void TestVmFormat::fontSizeLadder_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("expected");
    QTest::newRow("11 up") << 11.0 << 1 << 12.0;
    QTest::newRow("12 up") << 12.0 << 1 << 14.0;
    QTest::newRow("28 up") << 28.0 << 1 << 36.0;
    QTest::newRow("72 up") << 72.0 << 1 << 73.0;
    QTest::newRow("100 up") << 100.0 << 1 << 101.0;
    QTest::newRow("13 up") << 13.0 << 1 << 14.0;
    QTest::newRow("14 down") << 14.0 << -1 << 12.0;
    QTest::newRow("8 down") << 8.0 << -1 << 7.0;
    QTest::newRow("1.5 down") << 1.5 << -1 << 1.0;
    QTest::newRow("73 down") << 73.0 << -1 << 72.0;
}

void TestVmFormat::fontSizeLadder()
{
    QFETCH(double, size);
    QFETCH(int, step);
    QFETCH(double, expected);
    VmFixture f;
    f.setBody(paragraph({sized("abc", size)}));
    f.attach();
    // The whole text is selected so that the step changes the existing characters and not just the
    // format for typing.
    f.canvasCaret().select(QTextCursor::Document);
    if (step > 0)
        f.vm.increaseFontSize();
    else
        f.vm.decreaseFontSize();
    QCOMPARE(canvasChar(f.canvas).value("fontSize").toDouble(), expected);
    // The size is checked twice, first in the canvas and then in the model, so that a value lost
    // on the way back would show up.
    f.writeBack();
    QCOMPARE(f.paragraphAt(0)->runs.at(0).charFormat->fontSize, expected);
}

void TestVmFormat::letterSpacingAndWidthReachCanvas()
{
    VmFixture f;
    f.setBody(paragraph("abcdef"));
    f.attach();
    f.canvasCaret().select(QTextCursor::Document);
    // The view model takes the spacing as a difference from normal, while the canvas reports a
    // percentage: 100 - 20 gives 80.
    f.vm.setLetterSpacing(-20);
    // The fraction is dropped, not rounded, so 150.7 arrives as 150.
    f.vm.setCharWidth(150.7);
    const QVariantMap c = canvasChar(f.canvas);
    QCOMPARE(c.value("letterSpacing").toDouble(), 80.0);
    QCOMPARE(c.value("charWidth").toInt(), 150);
    f.vm.setCharWidth(0); // refused
    QCOMPARE(canvasChar(f.canvas).value("charWidth").toInt(), 150);
}

void TestVmFormat::canvasBoldIsOneUndoStep()
{
    VmFixture f;
    f.setBody(paragraph("abc"), paragraph("def"));
    f.attach();
    const QByteArray before = f.json();
    // The selection spans both paragraphs. The second one is checked in the model, and one undo
    // must then take the bold off both.
    f.canvasCaret().select(QTextCursor::Document);
    f.vm.toggleBold();
    QVERIFY(canvasChar(f.canvas).value("bold").toBool());
    f.writeBack();
    QVERIFY(f.paragraphAt(1)->runs.at(0).charFormat->bold);
    f.vm.undo();
    QCOMPARE(f.json(), before);
}

void TestVmFormat::alignmentOverSelection()
{
    VmFixture f;
    f.setBody(paragraph("a"), paragraph("b"), paragraph("c"));
    f.vm.cursor()->setSelection(BxPosition{0, 0, 0, 0}, BxPosition{0, 1, 0, 1});
    // 4 and -1 lie outside the accepted alignments and must leave the paragraph at 0, while 3 is
    // taken. The selection ends in the second paragraph, so the third keeps 0 throughout.
    f.vm.setAlignment(4);
    f.vm.setAlignment(-1);
    QCOMPARE(f.paragraphAt(0)->paraFormat->alignment, 0);
    f.vm.setAlignment(3);
    QCOMPARE(f.paragraphAt(0)->paraFormat->alignment, 3);
    QCOMPARE(f.paragraphAt(1)->paraFormat->alignment, 3);
    QCOMPARE(f.paragraphAt(2)->paraFormat->alignment, 0);

    QSignalSpy format(&f.vm, &BxEditorViewModel::canvasFormatRequested);
    // A line spacing of 0 is refused without a request to the canvas. The accepted value travels
    // as the signal's second argument.
    f.vm.setLineSpacing(0);
    QCOMPARE(format.count(), 0);
    f.vm.setLineSpacing(1.5);
    QCOMPARE(format.count(), 1);
    QCOMPARE(format.at(0).at(1).toDouble(), 1.5);
    QVERIFY(f.vm.canUndo());
}

// One step is 36 points, so three steps give 108.
void TestVmFormat::indentSteps()
{
    VmFixture f;
    f.setBody(paragraph("a"));
    f.caret(0);
    f.vm.increaseIndent();
    f.vm.increaseIndent();
    f.vm.increaseIndent();
    QCOMPARE(f.paragraphAt(0)->paraFormat->leftIndent, 108.0);
    // Written straight into the model to get an indent that is not a multiple of the step. Taking
    // 36 from 20 would give -16, which is held at 0.
    f.paragraphAt(0)->paraFormat->leftIndent = 20;
    f.vm.decreaseIndent();
    QCOMPARE(f.paragraphAt(0)->paraFormat->leftIndent, 0.0);
    f.vm.setLeftIndent(-5);
    QCOMPARE(f.paragraphAt(0)->paraFormat->leftIndent, 0.0);
    // Unlike the left indent, the first line indent may be negative, which makes a hanging indent.
    f.vm.setFirstLineIndent(-18);
    QCOMPARE(f.paragraphAt(0)->paraFormat->firstLineIndent, -18.0);
}

// Positions are in points from the page edge, on a page 595.28 wide with side margins of 72. A
// left indent at 100 gives 100 - 72 = 28, and a right indent at 500 gives 595.28 - 72 - 500 =
// 23.28. A marker dragged too far stops where 36 points of width remain: 595.28 - 72 - 72 - 36 =
// 415.28.
void TestVmFormat::rulerMarkers_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<double>("pagePt");
    QTest::addColumn<double>("boxLeft");
    QTest::addColumn<double>("boxRight");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected");
    QTest::newRow("left indent") << "leftIndent" << 100.0 << -1.0 << -1.0 << "left" << 28.0;
    QTest::newRow("left indent held") << "leftIndent" << 1000.0 << -1.0 << -1.0 << "left" << 415.28;
    QTest::newRow("left indent at 0") << "leftIndent" << 10.0 << -1.0 << -1.0 << "left" << 0.0;
    // A box whose right edge is not beyond its left edge is ignored and the page's text area is
    // used, so the result is the same as without a box.
    QTest::newRow("box not ordered") << "leftIndent" << 100.0 << 200.0 << 150.0 << "left" << 28.0;
    // Inside a cell the indent counts from the box's left edge: 250 - 200 = 50. At 290 the limit
    // applies to the box's width of 100, and 100 - 36 leaves 64.
    QTest::newRow("cell box") << "leftIndent" << 250.0 << 200.0 << 300.0 << "left" << 50.0;
    QTest::newRow("cell box held") << "leftIndent" << 290.0 << 200.0 << 300.0 << "left" << 64.0;
    QTest::newRow("right indent") << "rightIndent" << 500.0 << -1.0 << -1.0 << "right" << 23.28;
    // The first line indent is relative to the left indent, which is 0 here, so 50 - 72 gives -22.
    QTest::newRow("first line") << "firstLine" << 50.0 << -1.0 << -1.0 << "first" << -22.0;
    QTest::newRow("right margin") << "rightMargin" << 500.0 << -1.0 << -1.0 << "marginRight" << 95.28;
    // The page margin keeps the same 36 points free of the opposite margin: 595.28 - 72 - 36 =
    // 487.28.
    QTest::newRow("left margin held")
        << "leftMargin" << 600.0 << -1.0 << -1.0 << "marginLeft" << 487.28;
    QTest::newRow("bottom margin")
        << "bottomMargin" << 800.0 << -1.0 << -1.0 << "marginBottom" << 41.89;
    QTest::newRow("unknown marker") << "gutter" << 50.0 << -1.0 << -1.0 << "left" << 0.0;
}

void TestVmFormat::rulerMarkers()
{
    QFETCH(QString, marker);
    QFETCH(double, pagePt);
    QFETCH(double, boxLeft);
    QFETCH(double, boxRight);
    QFETCH(QString, field);
    QFETCH(double, expected);
    VmFixture f;
    f.setBody(paragraph("a"));
    f.caret(0);
    // The expected values in the rows all rest on this page width, so a changed default fails here
    // first.
    QCOMPARE(f.body().pageSetup.effectivePageWidth(), 595.28);
    f.vm.moveRulerMarker(marker, pagePt, boxLeft, boxRight);
    const BxParaFormat &pf = f.paragraphAt(0)->paraFormat;
    const BxPageMargins &m = f.body().pageSetup.margins;
    const QHash<QString, double> actual{{"left", pf.leftIndent},
                                        {"right", pf.rightIndent},
                                        {"first", pf.firstLineIndent},
                                        {"marginRight", m.right},
                                        {"marginLeft", m.left},
                                        {"marginBottom", m.bottom}};
    // The expected values come from subtractions of decimals, so a small absolute tolerance is
    // used. A field name missing from the hash would read as 0.
    QVERIFY(qAbs(actual.value(field) - expected) < 1e-9);
}

void TestVmFormat::rulerMarginUnchangedEmitsNothing()
{
    VmFixture f;
    f.setBody(paragraph("a"));
    QSignalSpy page(&f.vm, &BxEditorViewModel::pageSetupChanged);
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    // 72 is the top margin the page already has, so this move changes nothing and must stay
    // silent, as must the unknown marker. The move to 90 then gives exactly one signal.
    f.vm.moveRulerMarker(QStringLiteral("topMargin"), 72);
    f.vm.moveRulerMarker(QStringLiteral("gutter"), 50);
    QCOMPARE(page.count(), 0);
    QCOMPARE(modified.count(), 0);
    f.vm.moveRulerMarker(QStringLiteral("topMargin"), 90);
    QCOMPARE(page.count(), 1);
    QCOMPARE(f.body().pageSetup.margins.top, 90.0);
}

void TestVmFormat::indentDeltaOnCanvas()
{
    VmFixture f;
    f.setBody(paragraph("a"));
    f.attach();
    f.vm.increaseIndent();
    f.vm.increaseIndent();
    f.vm.decreaseIndent();
    // Two steps up and one down leave 36. The two further steps down meet the edge at 0, and the
    // second must not push the margin below it.
    QCOMPARE(f.text()->firstBlock().blockFormat().leftMargin(), 36.0);
    f.vm.decreaseIndent();
    f.vm.decreaseIndent();
    QCOMPARE(f.text()->firstBlock().blockFormat().leftMargin(), 0.0);
    f.vm.increaseIndent();
    f.writeBack();
    QCOMPARE(f.paragraphAt(0)->paraFormat->leftIndent, 36.0);
}

// The painter picks up both the character format at the caret and the paragraph's alignment, and
// puts them on the whole selection. Applying switches it off again, so one activation serves one
// use.
void TestVmFormat::painterOnModelPath()
{
    VmFixture f;
    BxRun red = run("red", true);
    red.charFormat->fontSize = 14;
    red.charFormat->color = Qt::red;
    auto source = paragraph({red});
    source->paraFormat->alignment = 2;
    f.setBody(std::move(source), paragraph({run("plain"), run("text")}));
    f.caret(0, 0, 1);
    f.vm.cursor()->setCharFormat(f.paragraphAt(0)->runs.at(0).charFormat); // the format at the caret
    QSignalSpy active(&f.vm, &BxEditorViewModel::formatPainterActiveChanged);
    f.vm.applyStoredFormat(); // inactive: nothing
    QCOMPARE(active.count(), 0);
    f.vm.activateFormatPainter();
    QVERIFY(f.vm.formatPainterActive());
    f.vm.cursor()->setSelection(BxPosition{0, 1, 0, 0}, BxPosition{0, 1, 1, 4});
    // Taken after the painter is armed and the target selected, so that the undo is compared with
    // the state just before the format was applied.
    const QByteArray before = f.json();
    f.vm.applyStoredFormat();
    QVERIFY(!f.vm.formatPainterActive());
    for (const BxRun &r : f.paragraphAt(1)->runs) {
        QVERIFY(r.charFormat->bold);
        QCOMPARE(r.charFormat->fontSize, 14.0);
        QCOMPARE(r.charFormat->color, QColor(Qt::red));
    }
    QCOMPARE(f.paragraphAt(1)->paraFormat->alignment, 2);
    f.vm.undo();
    QCOMPARE(f.json(), before);
    f.vm.deactivateFormatPainter();
    // One signal came from activating and one from applying. Deactivating a painter that is
    // already off adds none.
    QCOMPARE(active.count(), 2);
}

// Clearing gives the text the font family and size of the document's default style, besides
// removing the marks set directly on the run.
void TestVmFormat::clearFormattingOnModelPath()
{
    VmFixture f;
    BxRun marked = run("marked", true);
    marked.charFormat->italic = true;
    marked.charFormat->bgColor = Qt::yellow;
    marked.charFormat->fontFamily = QStringLiteral("Serif");
    f.setBody(paragraph({marked}));
    f.vm.cursor()->setSelection(BxPosition{0, 0, 0, 0}, BxPosition{0, 0, 0, 6});
    f.vm.clearFormatting();
    const BxCharFormat &cf = f.paragraphAt(0)->runs.at(0).charFormat;
    QVERIFY(!cf.bold);
    QVERIFY(!cf.italic);
    QVERIFY(!cf.bgColor.isValid()); // no highlight, rather than a transparent one
    QCOMPARE(cf.fontFamily, f.doc()->defaultStyle().charFormat.fontFamily);
    QCOMPARE(cf.fontSize, f.doc()->defaultStyle().charFormat.fontSize);
}

// Lower case goes to capitalized words, then to upper case, then back to lower. Text that is
// already capitalized goes on to upper case. A hyphen starts a new word, but the border between
// two runs does not: "hel" and "lo" become "Hello", not "HelLo".
void TestVmFormat::toggleCaseCycle_data()
{
    QTest::addColumn<QList<BxRun>>("runs");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("cycle") << QList<BxRun>{run("hello world")}
                           << QStringList{"Hello World", "HELLO WORLD", "hello world"};
    QTest::newRow("mixed") << QList<BxRun>{run("Hello")} << QStringList{"HELLO"};
    QTest::newRow("hyphen") << QList<BxRun>{run("re-use it")} << QStringList{"Re-Use It"};
    QTest::newRow("split word") << QList<BxRun>{run("hel"), run("lo")} << QStringList{"Hello"};
    QTest::newRow("digits") << QList<BxRun>{run("123")} << QStringList{"123"};
}

void TestVmFormat::toggleCaseCycle()
{
    QFETCH(QList<BxRun>, runs);
    QFETCH(QStringList, steps);
    VmFixture f;
    f.setBody(paragraph(runs));
    const int length = f.paragraphAt(0)->plainText().size();
    for (const QString &expected : steps) {
        // The selection is set again before each step, from the start of the first run to the end
        // of the last. The number of runs must stay the same, so the case change may neither merge
        // nor split them.
        f.vm.cursor()->setSelection(BxPosition{0, 0, 0, 0},
                                    BxPosition{0, 0, int(runs.size()) - 1, int(runs.last().text.size())});
        f.vm.toggleCase();
        QCOMPARE(f.paragraphAt(0)->plainText(), expected);
        QCOMPARE(f.paragraphAt(0)->runs.size(), runs.size());
        QCOMPARE(f.paragraphAt(0)->plainText().size(), length);
    }
    // This holds for the row of digits as well, although its text comes out unchanged.
    QVERIFY(f.vm.isModified());
}

void TestVmFormat::builtInAndCustomStyles()
{
    VmFixture f;
    f.setBody(paragraph("a"));
    const QStringList builtIn{"Normal", "Heading 1", "Heading 2", "Heading 3", "Quote", "Code"};
    QCOMPARE(f.vm.availableStyles(), builtIn);
    QSignalSpy styles(&f.vm, &BxEditorViewModel::stylesChanged);
    // The name of a built-in style is refused without a signal. The comparison is case-sensitive,
    // so "normal" is accepted further down as a style of its own.
    f.vm.addCustomStyle(QStringLiteral("Normal"));
    f.vm.addCustomStyle(QStringLiteral("Heading 2"));
    QCOMPARE(styles.count(), 0);
    f.vm.addCustomStyle(QStringLiteral("Memo"));
    f.vm.addCustomStyle(QStringLiteral("normal"));
    QCOMPARE(styles.count(), 2);
    QCOMPARE(f.vm.availableStyles(), builtIn + QStringList({"Memo", "normal"}));

    // Removing a custom style must also clear its name from the paragraphs that use it, or they
    // would refer to a style that is gone. Built-in and unknown names are refused with false.
    f.paragraphAt(0)->styleName = QStringLiteral("Memo");
    QVERIFY(!f.vm.removeCustomStyle(QStringLiteral("Code")));
    QVERIFY(!f.vm.removeCustomStyle(QStringLiteral("Nothing")));
    QVERIFY(f.vm.removeCustomStyle(QStringLiteral("Memo")));
    QVERIFY(f.paragraphAt(0)->styleName.isEmpty());

    // A style held by the document is listed under its display name, here at the end of the list,
    // even though its internal name equals that of a built-in style.
    BxStyle heading;
    heading.name = QStringLiteral("Heading 1");
    heading.displayName = QStringLiteral("제목 1");
    f.doc()->addStyle(heading);
    QCOMPARE(f.vm.availableStyles().last(), QStringLiteral("제목 1"));
}

void TestVmFormat::canvasStyleCaseAndClear()
{
    VmFixture f;
    f.setBody(paragraph("hello world"), paragraph({run("bold", true)}));
    f.attach();
    f.canvasCaret().setPosition(0);
    f.vm.applyStyle(QStringLiteral("Heading 1"));
    f.vm.setAlignment(1);
    // A reference to the canvas's own caret, not a copy, so each setPosition() below changes the
    // selection the commands work on.
    QTextCursor &c = f.canvasCaret();
    c.setPosition(0);
    c.setPosition(11, QTextCursor::KeepAnchor);
    f.vm.toggleCase();
    QVERIFY(f.text()->toPlainText().startsWith(QLatin1String("Hello World")));
    // "hello world" fills positions 0 to 10 and the paragraph break takes 11, so the second
    // paragraph starts at 12 and "bold" ends at 16.
    c.setPosition(12);
    c.setPosition(16, QTextCursor::KeepAnchor);
    f.vm.clearFormatting();
    QVERIFY(!canvasChar(f.canvas).value("bold").toBool());
    f.writeBack();
    const BxParagraph *heading = f.paragraphAt(0);
    QCOMPARE(heading->styleName, QStringLiteral("Heading 1"));
    QCOMPARE(heading->paraFormat->alignment, 1);
    // The heading's bold and its size of 20 must survive both the case change in the same
    // paragraph and the clearing of the next one.
    QVERIFY(heading->runs.at(0).charFormat->bold);
    QCOMPARE(heading->runs.at(0).charFormat->fontSize, 20.0);
    QVERIFY(!f.paragraphAt(1)->runs.at(0).charFormat->bold);
    QVERIFY(f.vm.isModified());
}

void TestVmFormat::applyHeadingOnModelPath()
{
    VmFixture f;
    f.setBody(paragraph("title"), table({{"cell"}}));
    f.caret(0);
    const QByteArray before = f.json();
    f.vm.applyStyle(QStringLiteral("Heading 2"));
    const BxParagraph *p = f.paragraphAt(0);
    QCOMPARE(p->styleName, QStringLiteral("Heading 2"));
    QCOMPARE(p->paraFormat->outlineLevel, 2);
    QVERIFY(p->runs.at(0).charFormat->bold);
    QCOMPARE(p->runs.at(0).charFormat->fontSize, 16.0);
    QCOMPARE(p->paraFormat->spaceBefore, 10.0);
    QVERIFY(f.doc()->findStyle(QStringLiteral("Heading 2")));
    f.vm.undo();
    QCOMPARE(f.json(), before);

    // Here the caret stands on a table and not on a paragraph. Applying a style finds nothing to
    // act on and must not mark the document as modified.
    VmFixture g;
    g.setBody(table({{"cell"}}));
    g.caret(0);
    g.vm.applyStyle(QStringLiteral("Quote"));
    QVERIFY(!g.vm.isModified());
}

void TestVmFormat::linkOnModelPath()
{
    VmFixture f;
    f.setBody(paragraph({run("abcd"), run("ef")}));
    f.caret(0, 0, 2);
    // A link without an address is refused, so the two runs stay as they are.
    f.vm.insertLink(QStringLiteral("x"), QString());
    QCOMPARE(f.paragraphAt(0)->runs.size(), 2);
    const QByteArray before = f.json();
    // Without a text the address itself becomes the visible text. The caret stands at offset 2 of
    // "abcd", which is cut there, giving "ab", the link, "cd" and "ef".
    f.vm.insertLink(QString(), QStringLiteral("https://example.org"));
    const QList<BxRun> &runs = f.paragraphAt(0)->runs;
    // The link goes in at the caret, as the editor puts it there.
    QCOMPARE(runs.size(), 4);
    QCOMPARE(runs.at(0).text, QStringLiteral("ab"));
    QCOMPARE(runs.at(1).text, QStringLiteral("https://example.org"));
    QCOMPARE(runs.at(1).extras->linkUrl, QStringLiteral("https://example.org"));
    QCOMPARE(runs.at(1).charFormat->color, QColor(51, 109, 240));
    QCOMPARE(runs.at(1).charFormat->underline, int(UnderlineSingle));
    QCOMPARE(runs.at(2).text, QStringLiteral("cd"));
    // The part after the cut comes from the same run as the part before it and must not take over
    // the link.
    QVERIFY(runs.at(2).extras->linkUrl.isEmpty());
    f.vm.undo();
    QCOMPARE(f.json(), before);
}

void TestVmFormat::linkThroughCanvas()
{
    VmFixture f;
    f.setBody(paragraph("see here"));
    f.attach();
    // An address with only a fragment, pointing inside the document, is accepted as it stands.
    f.vm.insertLink(QStringLiteral("docs"), QStringLiteral("#intro"));
    QVERIFY(f.vm.isModified());
    QCOMPARE(f.vm.linkAtCursor(), QStringLiteral("#intro"));
    f.writeBack();
    // The linked run is found by its text because its index depends on where the caret was. The
    // flag is needed since a loop without a match would pass without checking anything.
    bool found = false;
    for (const BxRun &r : f.paragraphAt(0)->runs) {
        if (r.text == QLatin1String("docs")) {
            QCOMPARE(r.charFormat->color, QColor(51, 109, 240));
            QCOMPARE(r.charFormat->underline, int(UnderlineSingle));
            found = true;
        }
    }
    QVERIFY(found);
}

// The same refusal as on the model path, but with a canvas attached, where the link would
// otherwise go into the canvas text.
void TestVmFormat::linkRefusedInFormMode()
{
    VmFixture f;
    f.setBody(paragraph("locked"));
    f.attach();
    f.vm.setFormModeEnabled(true);
    const QByteArray before = f.json();
    f.vm.insertLink(QStringLiteral("x"), QStringLiteral("https://example.org"));
    QCOMPARE(f.json(), before);
    QVERIFY(!f.vm.isModified());
}

void TestVmFormat::pictureBulletLimits()
{
    QTemporaryDir dir;
    // The QFile closes when the lambda returns, so the bytes are on disk before the view model
    // reads the picture.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(Qt::blue);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        dot.save(&buffer, "PNG");
    }
    // The file still begins with the complete PNG but is 2097153 bytes long, one more than 2 MiB,
    // so its size is what sets it apart from the accepted one.
    QByteArray padded = png;
    padded.resize(2 * 1024 * 1024 + 1);
    write(QStringLiteral("dot.png"), png);
    write(QStringLiteral("big.png"), padded);
    write(QStringLiteral("empty.png"), QByteArray());
    write(QStringLiteral("text.png"), "not a picture");

    VmFixture f;
    f.setBody(paragraph("item"));
    QVERIFY(!f.vm.applyPictureBullet(QUrl::fromLocalFile(dir.filePath("dot.png")))); // no canvas
    f.attach();
    QVERIFY(!f.vm.applyPictureBullet(QUrl::fromLocalFile(dir.filePath("big.png"))));
    QVERIFY(!f.vm.applyPictureBullet(QUrl::fromLocalFile(dir.filePath("empty.png"))));
    QVERIFY(!f.vm.applyPictureBullet(QUrl::fromLocalFile(dir.filePath("text.png"))));
    QVERIFY(!f.vm.isModified());
    QVERIFY(f.vm.applyPictureBullet(QUrl(dir.filePath("dot.png")))); // a plain path works too
    QVERIFY(f.vm.isModified());
    f.writeBack();
    // 6 is the bullet type the model holds for a picture. The paragraph also gets a left indent of
    // at least 24 points.
    QCOMPARE(f.paragraphAt(0)->paraFormat->bulletType, 6);
    QVERIFY(f.paragraphAt(0)->paraFormat->leftIndent >= 24.0);
}

void TestVmFormat::dropCapLines()
{
    VmFixture f;
    f.setBody(paragraph("Once upon a time"));
    // Without a canvas a drop cap is refused and the current state reads as "none".
    QVERIFY(!f.vm.applyDropCap(QStringLiteral("dropped")));
    QCOMPARE(f.vm.currentDropCap(), QStringLiteral("none"));
    f.attach();
    // The line count is limited: asking for 7 lines here ends up as 3, while the 5 asked for below
    // is kept.
    QVERIFY(f.vm.applyDropCap(QStringLiteral("dropped"), 7));
    QCOMPARE(f.vm.currentDropCap(), QStringLiteral("dropped"));
    QVERIFY(f.vm.isModified());
    const QTextBlockFormat dropped = f.text()->firstBlock().blockFormat();
    QCOMPARE(dropped.intProperty(BxExtendedDocument::BxDropCapLines), 3);
    QVERIFY(f.vm.applyDropCap(QStringLiteral("margin"), 5));
    QCOMPARE(f.vm.currentDropCap(), QStringLiteral("margin"));
    QCOMPARE(f.text()->firstBlock().blockFormat().intProperty(BxExtendedDocument::BxDropCapLines), 5);
    QVERIFY(f.vm.applyDropCap(QStringLiteral("none")));
    QCOMPARE(f.vm.currentDropCap(), QStringLiteral("none"));
}

void TestVmFormat::outlineLevels()
{
    VmFixture f;
    f.setBody(paragraph("text"));
    f.caret(0);
    QSignalSpy format(&f.vm, &BxEditorViewModel::canvasFormatRequested);
    // 10 and -1 lie outside the levels 0 to 9 and are refused without a request to the canvas.
    f.vm.applyOutlineLevel(10);
    f.vm.applyOutlineLevel(-1);
    QCOMPARE(format.count(), 0);
    f.vm.applyOutlineLevel(2);
    QCOMPARE(f.paragraphAt(0)->styleName, QStringLiteral("Heading 2"));
    QCOMPARE(f.paragraphAt(0)->paraFormat->outlineLevel, 2);
    QCOMPARE(f.vm.currentOutlineLevel(), 2);
    f.vm.decreaseOutlineLevel();
    QCOMPARE(f.vm.currentOutlineLevel(), 1);
    // Level 0 means body text. It brings back the Normal style, and the model stores it as -1, not
    // 0.
    f.vm.applyOutlineLevel(0);
    QCOMPARE(f.paragraphAt(0)->styleName, QStringLiteral("Normal"));
    QCOMPARE(f.paragraphAt(0)->paraFormat->outlineLevel, -1);
    f.vm.applyOutlineLevel(9);
    // The calls above have already sent requests, so the spy is emptied first. At level 9 there is
    // no higher one, and the increase must stay silent.
    format.clear();
    f.vm.increaseOutlineLevel();
    QCOMPARE(format.count(), 0);

    // The same steps through the canvas, where the level is read back from the canvas text without
    // a writeBack().
    VmFixture g;
    g.setBody(paragraph("heading"));
    g.attach();
    g.vm.applyOutlineLevel(2);
    QCOMPARE(g.vm.currentOutlineLevel(), 2);
    g.vm.increaseOutlineLevel();
    QCOMPARE(g.vm.currentOutlineLevel(), 3);
}

// The test class is declared in a .cpp file and carries Q_OBJECT, so the code moc makes for it has
// to be included here at the end.
QTEST_MAIN(TestVmFormat)
#include "tst_vmformat.moc"
