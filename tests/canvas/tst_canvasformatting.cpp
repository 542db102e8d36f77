// Character and paragraph formatting of the canvas and the format queries
// that read it back, driven by name as the view model drives them.

#include "bxcanvasfixture.h"

#include "doc/bxtrackchangesmanager.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>


// Sends formatting requests by name to a canvas, most of them through the view model's
// canvasFormatRequested, and reads the outcome back through call() or straight from the text
// document. Each test builds its own Fixture, so no text, undo history or selection passes from
// one test to the next. A request acts on the selection or caret of the moment, so selectRange has
// to come before it. Slots ending in _data fill a table of rows, and QtTest runs the slot of the
// same name once for each row. The canvas and the model hold formats separately, so tests about
// stored values first cause a write-back and then look at the model.
class TestCanvasFormatting : public QObject
{
    Q_OBJECT

private slots:
    void charRequestsWriteTheirProperty_data();
    void charRequestsWriteTheirProperty();
    void toggleFollowsTheFirstSelectedCharacter();
    void requestWithoutSelectionSetsTypingAndParagraphFormat();
    void paragraphRequests_data();
    void paragraphRequests();
    void styleSetsNameHeadingAndStyleFormat();
    void outlineLevelFromStyleName_data();
    void outlineLevelFromStyleName();
    void fontSizeSteps_data();
    void fontSizeSteps();
    void hwpxSizesShowWhatTheModelGets_data();
    void hwpxSizesShowWhatTheModelGets();
    void listsToggleAndSwitch();
    void everyBulletChoiceIsItsOwn_data();
    void everyBulletChoiceIsItsOwn();
    void pictureBulletsAndDropCaps();
    void caseCycles_data();
    void caseCycles();
    void clearStyleNameRemovesOnlyThatName();
    void trackedFormatChangeIsRecorded();
    void refusedWhenReadOnlyOrInFormMode();
    void formatRequestSkipsTheNextRebuildOnly();
    void queriesOfPlainText();
};

// Each row sends op with value and names the summary key to read afterwards. An invalid QVariant
// as the expected value means the request has to be refused; a row for a refused value must
// therefore use QVariant(), not false or 0, or the test would look for a change.
void TestCanvasFormatting::charRequestsWriteTheirProperty_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("italic") << "italic" << QVariant() << "italic" << QVariant(true);
    QTest::newRow("underline") << "underline" << QVariant() << "underline" << QVariant(true);
    QTest::newRow("strike") << "strikethrough" << QVariant() << "strikethrough" << QVariant(true);
    QTest::newRow("border") << "charBorder" << QVariant() << "charBorder" << QVariant(true);
    QTest::newRow("sub") << "subscript" << QVariant() << "subscript" << QVariant(true);
    QTest::newRow("super") << "superscript" << QVariant() << "superscript" << QVariant(true);
    QTest::newRow("colour") << "color" << QVariant("#ff0000") << "color" << QVariant("#ff0000");
    // A QColor is accepted as well as a colour name, and both read back as lower-case text:
    // Qt::blue gives "#0000ff".
    QTest::newRow("colour value") << "color" << QVariant(QColor(Qt::blue)) << "color"
                                  << QVariant("#0000ff");
    QTest::newRow("bad colour") << "color" << QVariant("no colour") << "color"
                                << QVariant();
    // The highlight reads back with its alpha first, as #AARRGGBB: opaque yellow is ff followed by
    // ffff00.
    QTest::newRow("highlight") << "highlight" << QVariant("yellow") << "highlight"
                               << QVariant("#ffffff00");
    // An unreadable highlight is no refusal, unlike an unreadable text colour: it writes a
    // transparent background. The expected value is therefore valid, and the test counts one
    // change and one undo step.
    QTest::newRow("no highlight") << "highlight" << QVariant("??") << "highlight"
                                  << QVariant("#00000000");
    QTest::newRow("family") << "fontFamily" << QVariant("Serif") << "fontFamily"
                            << QVariant("Serif");
    QTest::newRow("empty family") << "fontFamily" << QVariant("") << "fontFamily" << QVariant();
    QTest::newRow("size") << "fontSize" << QVariant(14.0) << "fontSize" << QVariant(14.0);
    QTest::newRow("bad size") << "fontSize" << QVariant(-2.0) << "fontSize" << QVariant();
    // The request gives the difference from normal spacing in percent and the summary the whole
    // percentage: 100 - 10 = 90.
    QTest::newRow("spacing") << "letterSpacing" << QVariant(-10.0) << "letterSpacing"
                             << QVariant(90.0);
    // Widths above 4000 are cut to 4000, the largest stretch a QFont takes.
    QTest::newRow("wide") << "charWidth" << QVariant(5000.0) << "charWidth" << QVariant(4000);
    // The fraction is dropped, not rounded: 1.9 becomes 1, where rounding would give 2.
    QTest::newRow("narrow") << "charWidth" << QVariant(1.9) << "charWidth" << QVariant(1);
    // Zero is refused outright; it is not raised to the smallest width of 1.
    QTest::newRow("no width") << "charWidth" << QVariant(0.0) << "charWidth" << QVariant();
    // The op has no summary key of its own, so "bold" serves as a witness that the format stayed
    // as it was.
    QTest::newRow("unknown") << "sparkle" << QVariant(1) << "bold" << QVariant();
}

// Applies one request to the first word and compares three places: both ends of the selection and
// the text after it. For a refused value the selected letters must equal the unselected ones, and
// neither contentModified nor the undo history may show a trace of the request.
void TestCanvasFormatting::charRequestsWriteTheirProperty()
{
    QFETCH(QString, op);
    QFETCH(QVariant, value);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    Fixture f({QStringLiteral("word rest")});
    selectRange(f.canvas, 0, 4);
    // The spy starts after the selection is set, so it counts what the request emits and nothing
    // from the setup.
    QSignalSpy modified(f.canvas, &BxExtendedCanvas::contentModified);
    f.vm.canvasFormatRequested(op, value);
    // An invalid expectation: the value is refused and nothing changes.
    const bool applied = expected.isValid();
    const QVariantMap inside = call(f.canvas, "charFormatSummaryAt", 0).toMap();
    // Index 8 is the last letter of "rest", outside the selected 0 to 4. It is read after the
    // request, so it gives the unformatted values of this very document without naming them in the
    // table.
    const QVariantMap plain = call(f.canvas, "charFormatSummaryAt", 8).toMap();
    QCOMPARE(inside.value(key), applied ? expected : plain.value(key));
    // Index 3 is the last selected letter; with index 0 it shows that the request reached both
    // ends of the selection.
    QCOMPARE(call(f.canvas, "charFormatSummaryAt", 3).toMap().value(key), inside.value(key));
    // Outside the selection nothing changed.
    QCOMPARE(call(f.canvas, "charFormatSummaryAt", 6).toMap(), plain);
    // An applied request reports exactly one change, however many letters it covers.
    QCOMPARE(modified.count(), applied ? 1 : 0);
    QCOMPARE(call(f.canvas, "canvasCanUndo").toBool(), applied);
}

// Bold is a toggle decided by the first selected character alone. The test makes mixed selections
// and checks that the whole range ends in one state, whatever the other letters were.
void TestCanvasFormatting::toggleFollowsTheFirstSelectedCharacter()
{
    Fixture f({QStringLiteral("abcdef")});
    QTextCursor c(f.canvas->textDocument());
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    QTextCharFormat semi;
    // Weight 600 lies below QFont::Bold, so "ab" counts as not bold although it is heavier than
    // normal. The first request therefore switches bold on for all six letters.
    semi.setFontWeight(600);
    c.mergeCharFormat(semi);
    selectRange(f.canvas, 0, 6);
    QCOMPARE(call(f.canvas, "canvasCurrentCharFormat").toMap().value("bold").toBool(), false);
    f.vm.canvasFormatRequested(QStringLiteral("bold"), {});
    for (int i = 0; i < 6; ++i)
        QVERIFY(call(f.canvas, "charFormatSummaryAt", i).toMap().value("bold").toBool());
    // Starting with a bold character, the whole selection becomes normal.
    selectRange(f.canvas, 2, 4);
    f.vm.canvasFormatRequested(QStringLiteral("bold"), {});
    // Now "c" and "d" are normal and the other four letters bold. The selection starts with the
    // bold "a", so the next request takes bold away from all six and does not fill in the two
    // normal ones.
    selectRange(f.canvas, 0, 6);
    f.vm.canvasFormatRequested(QStringLiteral("bold"), {});
    for (int i = 0; i < 6; ++i)
        QVERIFY(!call(f.canvas, "charFormatSummaryAt", i).toMap().value("bold").toBool());
}

// With a bare caret there are no letters to format, so the request goes to the paragraph's own
// character format, and the text typed next takes it up. The existing letters must stay as they
// are.
void TestCanvasFormatting::requestWithoutSelectionSetsTypingAndParagraphFormat()
{
    Fixture f({QStringLiteral("old")});
    selectRange(f.canvas, 3);
    f.vm.canvasFormatRequested(QStringLiteral("bold"), {});
    QVERIFY(!call(f.canvas, "charFormatSummaryAt", 0).toMap().value("bold").toBool());
    QCOMPARE(f.canvas->textDocument()->begin().charFormat().fontWeight(), int(QFont::Bold));
    // The "n" lands at index 3, right after "old", whose letters are still normal; its weight can
    // only come from the request.
    typeKey(f.canvas, Qt::Key_N, QStringLiteral("n"));
    QVERIFY(call(f.canvas, "charFormatSummaryAt", 3).toMap().value("bold").toBool());
}

// Alignment goes in as a small index and comes back as the Qt::Alignment flag: 0 and 4 give 1
// (left), 1 gives 4 (centre), 2 gives 2 (right) and 3 gives 8 (justify). Index and flag agree for
// right alignment alone, so mixing them up shows in the other rows.
void TestCanvasFormatting::paragraphRequests_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("left 0") << "align" << QVariant(0) << "alignment" << QVariant(1);
    QTest::newRow("left 4") << "align" << QVariant(4) << "alignment" << QVariant(1);
    QTest::newRow("centre") << "align" << QVariant(1) << "alignment" << QVariant(4);
    QTest::newRow("right") << "align" << QVariant(2) << "alignment" << QVariant(2);
    QTest::newRow("justify") << "align" << QVariant(3) << "alignment" << QVariant(8);
    // A negative left indent is held at 0, while a negative first-line indent further down is
    // kept, since that is what makes a hanging indent.
    QTest::newRow("left indent") << "leftIndent" << QVariant(-5.0) << "leftIndent" << QVariant(0.0);
    QTest::newRow("right indent") << "rightIndent" << QVariant(12.0) << "rightIndent"
                                  << QVariant(12.0);
    // The change counts from the margin of 20 that the test gives each paragraph: 20 - 50 would be
    // -30 and is held at 0, and in the next row 20 + 10 gives 30.
    QTest::newRow("delta floor") << "indentDelta" << QVariant(-50.0) << "leftIndent"
                                 << QVariant(0.0);
    QTest::newRow("delta") << "indentDelta" << QVariant(10.0) << "leftIndent" << QVariant(30.0);
    QTest::newRow("hanging") << "firstLineIndent" << QVariant(-12.0) << "firstLineIndent"
                             << QVariant(-12.0);
    QTest::newRow("before") << "spaceBefore" << QVariant(6.0) << "spaceBefore" << QVariant(6.0);
    QTest::newRow("after") << "spaceAfter" << QVariant(8.0) << "spaceAfter" << QVariant(8.0);
    // One request is read under two keys: 1.5 lines is a line height of 150 percent and a multiple
    // of 1.5.
    QTest::newRow("spacing") << "lineSpacing" << QVariant(1.5) << "lineHeight" << QVariant(150.0);
    QTest::newRow("multiple") << "lineSpacing" << QVariant(1.5) << "lineSpacingMultiple"
                              << QVariant(1.5);
}

// Sends the request with a selection that starts in the first paragraph and ends in the second.
// Both must take the value whole, though each is selected in part, and the third must not change
// in any key.
void TestCanvasFormatting::paragraphRequests()
{
    QFETCH(QString, op);
    QFETCH(QVariant, value);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    Fixture f({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    QTextCursor c(f.canvas->textDocument());
    // Gives the paragraphs a margin of 20, which the indentDelta rows count from and the last
    // check looks for in the third one.
    for (int i = 0; i < 3; ++i) {
        QTextBlockFormat indent;
        indent.setLeftMargin(20);
        c.mergeBlockFormat(indent);
        c.movePosition(QTextCursor::NextBlock);
    }
    // With "one" at 0, "two" at 4 and "three" at 8, position 10 lies in the third paragraph. Its
    // format is taken before the request as the reference for the final comparison.
    selectRange(f.canvas, 10);
    const QVariantMap before = call(f.canvas, "canvasCurrentBlockFormat").toMap();
    // The caret paragraph and the one the selection reaches into; not the last.
    selectRange(f.canvas, 1, 5);
    f.vm.canvasFormatRequested(op, value);
    QCOMPARE(call(f.canvas, "canvasCurrentBlockFormat").toMap().value(key), expected);
    selectRange(f.canvas, 1);
    QCOMPARE(call(f.canvas, "canvasCurrentBlockFormat").toMap().value(key), expected);
    // The query answers for the caret, so the lambda first moves the caret into the third
    // paragraph and then reads it.
    const QVariantMap untouched = [&] {
        selectRange(f.canvas, 10);
        return call(f.canvas, "canvasCurrentBlockFormat").toMap();
    }();
    QCOMPARE(untouched, before);
    QCOMPARE(untouched.value("leftIndent").toDouble(), 20.0);
    // Line spacing is stored twice: as Qt's proportional height, which the layout uses, and in the
    // canvas's own properties. A change to the request has to keep the two in step.
    if (op == QLatin1String("lineSpacing")) {
        const QTextBlockFormat bf = f.canvas->textDocument()->begin().blockFormat();
        QCOMPARE(bf.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        QCOMPARE(bf.intProperty(BxProperty::HwpxLineSpacingMode), 4);
        QCOMPARE(bf.doubleProperty(BxProperty::HwpxLineSpacingValue), 1.5);
        QVERIFY(bf.hasProperty(BxProperty::BxAuthoredLinePitch));
    }
}

// Applies a style the test defines itself and then heading styles by name. A style carries its
// name, its alignment and its character format together, and the heading level comes from the
// name, with capital letters mattering.
void TestCanvasFormatting::styleSetsNameHeadingAndStyleFormat()
{
    Fixture f({QStringLiteral("title"), QStringLiteral("body")});
    BxStyle quote;
    quote.name = QStringLiteral("Quote Box");
    quote.charFormat.bold = true;
    quote.charFormat.fontSize = 15;
    quote.charFormat.color = QColor(10, 20, 30);
    quote.paraFormat.alignment = 1;
    // The style list is read, extended and set again as a whole, so the styles that were there
    // before stay.
    QList<BxStyle> styles = f.model.styles();
    styles.append(quote);
    f.model.setStyles(styles);
    selectRange(f.canvas, 0);
    f.vm.canvasFormatRequested(QStringLiteral("style"), QStringLiteral("Quote Box"));
    QVariantMap block = call(f.canvas, "canvasCurrentBlockFormat").toMap();
    QCOMPARE(block.value("styleName").toString(), QStringLiteral("Quote Box"));
    // The style stores alignment as the request index, 1 for centre, and the block reads back as
    // the Qt flag 4.
    QCOMPARE(block.value("alignment").toInt(), 4);
    const QVariantMap chars = call(f.canvas, "charFormatSummaryAt", 2).toMap();
    QCOMPARE(chars.value("bold").toBool(), true);
    QCOMPARE(chars.value("fontSize").toDouble(), 15.0);
    // 10, 20 and 30 are 0a, 14 and 1e in hexadecimal.
    QCOMPARE(chars.value("color").toString(), QStringLiteral("#0a141e"));
    // The other paragraph is untouched.
    QVERIFY(!call(f.canvas, "charFormatSummaryAt", 7).toMap().value("bold").toBool());
    f.vm.canvasFormatRequested(QStringLiteral("style"), QStringLiteral("Heading 3"));
    QCOMPARE(f.canvas->textDocument()->begin().blockFormat().headingLevel(), 3);
    // The lower-case name is stored like any other but gives no heading level, and the level 3 of
    // the style before it has to be cleared.
    f.vm.canvasFormatRequested(QStringLiteral("style"), QStringLiteral("heading 3"));
    QCOMPARE(f.canvas->textDocument()->begin().blockFormat().headingLevel(), 0);
    // An empty style name is ignored; the paragraph keeps the name it had.
    f.vm.canvasFormatRequested(QStringLiteral("style"), QString());
    QCOMPARE(call(f.canvas, "canvasCurrentBlockFormat").toMap().value("styleName").toString(),
             QStringLiteral("heading 3"));
}

// The level is read from a name of the form "Heading" and a number. Extra spaces do no harm, and 7
// still counts, but 12, a lower-case "heading" or another name give 0, which means body text.
void TestCanvasFormatting::outlineLevelFromStyleName_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("level");
    QTest::newRow("two") << "Heading 2" << 2;
    QTest::newRow("seven") << "Heading 7" << 7;
    QTest::newRow("twelve") << "Heading 12" << 0;
    QTest::newRow("spaces") << "Heading  2 " << 2;
    QTest::newRow("lower") << "heading 2" << 0;
    QTest::newRow("body") << "Body" << 0;
}

void TestCanvasFormatting::outlineLevelFromStyleName()
{
    QFETCH(QString, style);
    QFETCH(int, level);
    Fixture f({QStringLiteral("text")});
    f.vm.canvasFormatRequested(QStringLiteral("style"), style);
    QCOMPARE(call(f.canvas, "caretOutlineLevel").toInt(), level);
}

// Going up, 12 jumps to 14, so steps follow a list of usual sizes. Beyond 72, and below 8, they
// are one point each. No step goes below 1: 1.5 - 1 would be 0.5 and becomes 1.
void TestCanvasFormatting::fontSizeSteps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("dir");
    QTest::addColumn<double>("expected");
    QTest::newRow("12 up") << 12.0 << 1 << 14.0;
    QTest::newRow("72 up") << 72.0 << 1 << 73.0;
    QTest::newRow("12.005 up") << 12.005 << 1 << 14.0;
    QTest::newRow("8 down") << 8.0 << -1 << 7.0;
    QTest::newRow("1.5 down") << 1.5 << -1 << 1.0;
    QTest::newRow("9 down") << 9.0 << -1 << 8.0;
    // Direction 0 is no step. The call answers 0.0 for "nothing done", and the test then skips the
    // check of the letters, since 0 is not a size they could have.
    QTest::newRow("still") << 9.0 << 0 << 0.0;
}

// The step call returns the size it has set, so the returned value and the size found on the last
// selected letter must agree.
void TestCanvasFormatting::fontSizeSteps()
{
    QFETCH(double, start);
    QFETCH(int, dir);
    QFETCH(double, expected);
    Fixture f({QStringLiteral("sized")});
    selectRange(f.canvas, 0, 5);
    f.vm.canvasFormatRequested(QStringLiteral("fontSize"), start);
    QCOMPARE(call(f.canvas, "canvasStepFontSize", dir).toDouble(), expected);
    if (expected > 0)
        QCOMPARE(call(f.canvas, "charFormatSummaryAt", 4).toMap().value("fontSize").toDouble(),
                 expected);
    // Through the view model's request too, on the typing format alone.
    selectRange(f.canvas, 5);
    f.vm.canvasFormatRequested(QStringLiteral("fontSizeStep"), 1);
    QVERIFY(call(f.canvas, "caretFontPointSize").toDouble() > 0);
}

void TestCanvasFormatting::hwpxSizesShowWhatTheModelGets_data()
{
    // HWPX text is drawn at the whole pixel size of its point size (10.5 pt
    // at 11 px); a new size must be drawn the same way.
    QTest::addColumn<QString>("op");
    // The points column is what the model has to store, and pixels what the canvas draws. They
    // differ for 15.5 points, drawn at 16 pixels, where storing the drawn size would change the
    // document.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("pixels");
    QTest::newRow("size") << "fontSize" << QVariant(20.0) << 20.0 << 20;
    QTest::newRow("half a point rounds up") << "fontSize" << QVariant(15.5) << 15.5 << 16;
    // Steps count from the 10 points the test gives the run, so they lead to 11 and 9.
    QTest::newRow("step up") << "fontSizeStep" << QVariant(1) << 11.0 << 11;
    QTest::newRow("step down") << "fontSizeStep" << QVariant(-1) << 9.0 << 9;
    QTest::newRow("style") << "style" << QVariant(QStringLiteral("Big")) << 24.0 << 24;
}

// Sets the run's size in the model, rebuilds the canvas from it, formats the first word and saves.
// This shows both directions: the drawn size after a request, and the size in points that the
// write-back stores.
void TestCanvasFormatting::hwpxSizesShowWhatTheModelGets()
{
    QFETCH(QString, op);
    QFETCH(QVariant, value);
    QFETCH(double, points);
    QFETCH(int, pixels);
    Fixture f({QStringLiteral("sized text")}, 0);
    auto *paragraph = static_cast<BxParagraph *>(f.model.section(0)->blocks.at(0).get());
    paragraph->runs[0].charFormat->fontSize = 10.0;
    BxStyle big;
    big.name = QStringLiteral("Big");
    big.charFormat.fontSize = 24.0;
    f.model.addStyle(big);
    // The size and the style were put straight into the model, so the canvas knows them only after
    // this rebuild.
    f.canvas->rebuildFromModelAuthoritative();
    // QTextCursor::charFormat() describes the character before the cursor, hence position + 1 for
    // the letter at position.
    const auto shown = [&f](int position) {
        QTextCursor c(f.canvas->textDocument());
        c.setPosition(position + 1);
        return c.charFormat().font().pixelSize();
    };
    QCOMPARE(shown(2), 10);
    selectRange(f.canvas, 0, 5);
    f.vm.canvasFormatRequested(op, value);
    QCOMPARE(shown(2), pixels);
    QCOMPARE(shown(7), 10); // outside the selection
    f.vm.aboutToSave();
    // The paragraph is looked up again after the write-back; the earlier pointer is not used for
    // the stored result, as it would dangle if the blocks had been replaced.
    paragraph = static_cast<BxParagraph *>(f.model.section(0)->blocks.at(0).get());
    // The request covered one word of a longer run, so the run has been split and "sized" is now a
    // run by itself.
    QCOMPARE(paragraph->runs.at(0).text, QStringLiteral("sized"));
    QCOMPARE(paragraph->runs.at(0).charFormat->fontSize, points);
}

// Choosing the active list again removes it, and choosing another switches over directly. A list
// is held in block properties, not in a native QTextList, so bulletKey, isInList and the indent
// have to agree with one another.
void TestCanvasFormatting::listsToggleAndSwitch()
{
    Fixture f({QStringLiteral("item")});
    QSignalSpy changed(f.canvas, &BxExtendedCanvas::contentChanged);
    auto block = [&] { return call(f.canvas, "canvasCurrentBlockFormat").toMap(); };
    call(f.canvas, "canvasApplyList", QStringLiteral("disc"));
    QCOMPARE(block().value("bulletKey").toString(), QStringLiteral("disc"));
    QCOMPARE(block().value("leftIndent").toDouble(), 24.0);
    QVERIFY(call(f.canvas, "isInList").toBool());
    QCOMPARE(block().value("inList").toBool(), false); // no native list
    call(f.canvas, "canvasApplyList", QStringLiteral("disc"));
    QCOMPARE(block().value("bulletKey").toString(), QStringLiteral("none"));
    // Taking the list away also takes back the indent of 24 that came with it.
    QCOMPARE(block().value("leftIndent").toDouble(), 0.0);
    call(f.canvas, "canvasApplyList", QStringLiteral("disc"));
    call(f.canvas, "canvasApplyList", QStringLiteral("num_dot"));
    // Switching from a bullet to numbering clears the bullet type, so a paragraph does not count
    // as both.
    QCOMPARE(call(f.canvas, "canvasCurrentBulletType").toInt(), 0);
    QCOMPARE(call(f.canvas, "canvasCurrentNumberingType").toInt(), 1);
    // Every key read back can be passed back unchanged.
    for (const char *key : {"circle", "square", "dash", "diamond", "num_kor", "num_paren",
                               "num_circle", "num_dot"}) {
        // Neighbouring keys differ, the first one from the num_dot set above too; a repeated key
        // would switch the list off instead of setting it.
        call(f.canvas, "canvasApplyList", QString::fromLatin1(key));
        QCOMPARE(block().value("bulletKey").toString(), QString::fromLatin1(key));
    }
    QVERIFY(changed.count() >= 10);
    // Here the properties are written directly. Type 5 with its own character reads as "custom",
    // even though no list request ever set it.
    QTextCursor c(f.canvas->textDocument());
    QTextBlockFormat custom;
    custom.setProperty(BxProperty::HwpxBulletType, 5);
    custom.setProperty(BxProperty::HwpxBulletCustomChar, QString(QChar(0x2022)));
    c.mergeBlockFormat(custom);
    QCOMPARE(block().value("bulletKey").toString(), QStringLiteral("custom"));
}

void TestCanvasFormatting::everyBulletChoiceIsItsOwn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("character");
    // The drop-down's symbols: each choice draws its own character, and a
    // switch between two of them keeps a list.
    QTest::newRow("diamond") << "none" << "diamond" << 0x25C6;
    QTest::newRow("triangle") << "none" << "triangle" << 0x25B6;
    QTest::newRow("square outline") << "none" << "square_outline" << 0x25A1;
    QTest::newRow("diamond outline") << "none" << "diamond_outline" << 0x25C7;
    QTest::newRow("triangle outline") << "none" << "triangle_outline" << 0x25B7;
    QTest::newRow("diamond to triangle") << "diamond" << "triangle" << 0x25B6;
    QTest::newRow("triangle to its outline") << "triangle" << "triangle_outline" << 0x25B7;
    QTest::newRow("disc to square outline") << "disc" << "square_outline" << 0x25A1;
}

// Applies one choice, or one over another, and follows the symbol from the block property into the
// saved paragraph. The bullet type is 5 in all rows, so it is the stored character that keeps the
// choices apart.
void TestCanvasFormatting::everyBulletChoiceIsItsOwn()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, character);
    Fixture f({QStringLiteral("item")});
    auto block = [&] { return call(f.canvas, "canvasCurrentBlockFormat").toMap(); };
    if (from != QLatin1String("none"))
        call(f.canvas, "canvasApplyList", from);
    call(f.canvas, "canvasApplyList", to);
    QCOMPARE(block().value("bulletKey").toString(), to);
    QCOMPARE(f.canvas->textDocument()->begin().blockFormat().stringProperty(BxProperty::HwpxBulletCustomChar),
             QString(QChar(char16_t(character))));
    // The model gets the same bullet.
    f.vm.aboutToSave();
    const auto *paragraph = static_cast<const BxParagraph *>(f.model.section(0)->blocks.at(0).get());
    QCOMPARE(paragraph->paraFormat->bulletType, 5);
    QCOMPARE(paragraph->paraFormat->bulletCustomChar, QString(QChar(char16_t(character))));
    // Choosing it again takes the list away.
    call(f.canvas, "canvasApplyList", to);
    QCOMPARE(block().value("bulletKey").toString(), QStringLiteral("none"));
}

void TestCanvasFormatting::pictureBulletsAndDropCaps()
{
    Fixture f({QStringLiteral("para")});
    // Bytes that decode to no picture are refused with false, and the paragraph must not be left
    // with half a bullet.
    QVERIFY(!call(f.canvas, "canvasApplyPictureBullet", QByteArray("not a picture"), QString())
                 .toBool());
    QCOMPARE(call(f.canvas, "canvasCurrentBulletType").toInt(), 0);
    // Encodes a small image as PNG in memory, so the test needs no picture file. The buffer writes
    // into png, which is then passed on.
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    dot.save(&buffer, "PNG");
    QVERIFY(call(f.canvas, "canvasApplyPictureBullet", png, QString()).toBool());
    const QTextBlockFormat bf = f.canvas->textDocument()->begin().blockFormat();
    QCOMPARE(bf.stringProperty(BxProperty::BxBulletImageMime), QStringLiteral("image/png"));
    QCOMPARE(call(f.canvas, "canvasCurrentBlockFormat").toMap().value("bulletKey").toString(),
             QStringLiteral("picture"));
    QCOMPARE(call(f.canvas, "canvasCurrentBulletType").toInt(), 6);

    QVERIFY(call(f.canvas, "canvasApplyDropCap", QStringLiteral("dropped"), 7).toBool());
    QCOMPARE(call(f.canvas, "canvasCurrentDropCap").toString(), QStringLiteral("dropped"));
    // Seven lines are stored as 3 while four, just below, stay 4; so a count that is not accepted
    // becomes 3 and is not cut to the nearest accepted one.
    QCOMPARE(f.canvas->textDocument()->begin().blockFormat().intProperty(BxProperty::BxDropCapLines), 3);
    QVERIFY(call(f.canvas, "canvasApplyDropCap", QStringLiteral("margin"), 4).toBool());
    QCOMPARE(f.canvas->textDocument()->begin().blockFormat().intProperty(BxProperty::BxDropCapLines), 4);
    QVERIFY(call(f.canvas, "canvasApplyDropCap", QStringLiteral("none"), 3).toBool());
    QCOMPARE(call(f.canvas, "canvasCurrentDropCap").toString(), QStringLiteral("none"));
    // "none" removes the property itself and does not store a zero, so hasProperty is the right
    // question for whether a drop cap is there.
    QVERIFY(!f.canvas->textDocument()->begin().blockFormat().hasProperty(BxProperty::BxDropCapLines));
}

// The cycle runs from lower case to title case, from title or mixed case to upper case, and from
// upper back to lower. A hyphen starts a new word for title case. The last row makes the text
// longer: the sharp s becomes SS, six letters turning into seven.
void TestCanvasFormatting::caseCycles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lower to title") << "hello world-wide" << "Hello World-Wide";
    QTest::newRow("mixed to upper") << "Hello" << "HELLO";
    QTest::newRow("upper to lower") << "HELLO" << "hello";
    QTest::newRow("digits") << "123" << "123";
    QTest::newRow("growing") << QString::fromUtf8("straße") << QString::fromUtf8("Straße");
    QTest::newRow("longer") << QString::fromUtf8("Straße") << QString::fromUtf8("STRASSE");
}

// Without a selection the call does nothing and answers false. With one, the selection must still
// cover the whole result, longer or not, so that a repeated call goes on with the same words; one
// undo brings the old text back.
void TestCanvasFormatting::caseCycles()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Fixture f({text + QStringLiteral(" tail")});
    QVERIFY(!call(f.canvas, "canvasToggleCaseSelection").toBool());
    selectRange(f.canvas, 0, text.size());
    QVERIFY(call(f.canvas, "canvasToggleCaseSelection").toBool());
    QCOMPARE(f.canvas->currentPlainText(), expected + QStringLiteral(" tail"));
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), expected);
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), text + QStringLiteral(" tail"));
}

// Clears a style name wherever it occurs. The margin of 7 is the witness that the rest of the
// paragraph format stays, and the paragraph named "Other" that different names do.
void TestCanvasFormatting::clearStyleNameRemovesOnlyThatName()
{
    Fixture f({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QTextCursor c(f.canvas->textDocument());
    const QStringList names{"Quote", "Other", "Quote"};
    for (const QString &name : names) {
        QTextBlockFormat bf;
        bf.setProperty(BxProperty::BxStyleName, name);
        bf.setLeftMargin(7);
        c.mergeBlockFormat(bf);
        c.movePosition(QTextCursor::NextBlock);
    }
    // Names are compared with their capitals: "quote" matches nothing, and the call says so with
    // false.
    QVERIFY(!call(f.canvas, "canvasClearStyleName", QStringLiteral("quote")).toBool());
    QVERIFY(call(f.canvas, "canvasClearStyleName", QStringLiteral("Quote")).toBool());
    QStringList left;
    for (QTextBlock b = f.canvas->textDocument()->begin(); b.isValid(); b = b.next()) {
        left << b.blockFormat().stringProperty(BxProperty::BxStyleName);
        QCOMPARE(b.blockFormat().leftMargin(), 7.0);
    }
    // A missing string property reads as an empty string, so the cleared paragraphs show up as "".
    QCOMPARE(left, (QStringList{"", "Other", ""}));
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->textDocument()->begin().blockFormat().stringProperty(BxProperty::BxStyleName),
             QStringLiteral("Quote"));
}

// With tracking on, a character request also leaves a record holding the author, the text and the
// formats before and after it. The selection stays in place throughout, so the later requests act
// on the same word.
void TestCanvasFormatting::trackedFormatChangeIsRecorded()
{
    Fixture f({QStringLiteral("tracked words")});
    BxTrackChangesManager manager;
    manager.setTrackingEnabled(true);
    manager.setCurrentAuthor(QStringLiteral("Kim"));
    f.canvas->setTrackChangesManager(&manager);
    selectRange(f.canvas, 0, 7);
    f.vm.canvasFormatRequested(QStringLiteral("bold"), {});
    QCOMPARE(manager.changeCount(), 1);
    const BxTrackedChange change = manager.changes().first();
    QCOMPARE(change.type, int(TrackedFormatChange));
    QCOMPARE(change.author, QStringLiteral("Kim"));
    QCOMPARE(change.oldText, QStringLiteral("tracked"));
    // The end offset is exclusive: "tracked" covers 0 to 7.
    QCOMPARE(change.end.offset, 7);
    QVERIFY(!change.previousFormat.bold);
    QVERIFY(change.newFormat.bold);
    // Type 3 marks letters with a tracked format change and 0 untouched ones; index 9 lies in
    // "words".
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 3).toInt(), 3);
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 9).toInt(), 0);
    QVERIFY(call(f.canvas, "charFormatSummaryAt", 3).toMap().value("bold").toBool());
    // A refused value still leaves a record; paragraph requests leave none.
    f.vm.canvasFormatRequested(QStringLiteral("color"), QStringLiteral("not a colour"));
    QCOMPARE(manager.changeCount(), 2);
    f.vm.canvasFormatRequested(QStringLiteral("align"), 1);
    QCOMPARE(manager.changeCount(), 2);
    f.vm.canvasFormatRequested(QStringLiteral("fontSizeStep"), 1);
    QCOMPARE(manager.changeCount(), 3);
    // Rejecting takes the old format back.
    call(f.canvas, "canvasRejectAllChanges");
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 3).toInt(), 0);
    // The manager is declared after the fixture and so is destroyed before it. The canvas must let
    // go of it first, or it would keep a dangling pointer.
    f.canvas->setTrackChangesManager(nullptr);
}

// Tries several ways into formatting while editing is locked, each with its own refusal value:
// false, 0.0 or no effect. The signal count and the undo history at the end cover them all at
// once.
void TestCanvasFormatting::refusedWhenReadOnlyOrInFormMode()
{
    Fixture f({QStringLiteral("locked")});
    selectRange(f.canvas, 0, 6);
    QSignalSpy modified(f.canvas, &BxExtendedCanvas::contentModified);
    f.vm.readOnly = true;
    f.vm.canvasFormatRequested(QStringLiteral("bold"), {});
    call(f.canvas, "canvasApplyList", QStringLiteral("disc"));
    QVERIFY(!call(f.canvas, "canvasApplyDropCap", QStringLiteral("dropped"), 3).toBool());
    QCOMPARE(call(f.canvas, "canvasStepFontSize", 1).toDouble(), 0.0);
    QVERIFY(!call(f.canvas, "canvasToggleCaseSelection").toBool());
    // The lock is lifted before form mode is switched on, so the refusals that follow are due to
    // form mode alone.
    f.vm.readOnly = false;
    f.vm.formModeEnabled = true;
    f.vm.canvasFormatRequested(QStringLiteral("italic"), {});
    QVERIFY(!call(f.canvas, "canvasClearStyleName", QStringLiteral("x")).toBool());
    QCOMPARE(modified.count(), 0);
    QVERIFY(!call(f.canvas, "canvasCanUndo").toBool());
    QCOMPARE(call(f.canvas, "canvasCurrentBulletType").toInt(), 0);
}

// Uses the undo history to tell a repaint from a rebuild: the first refresh keeps it, the second
// starts a new document and loses it. Bold survives both, because the edit has reached the model
// before the canvas is built from it again.
void TestCanvasFormatting::formatRequestSkipsTheNextRebuildOnly()
{
    Fixture f({QStringLiteral("bold me")});
    selectRange(f.canvas, 0, 4);
    f.vm.canvasFormatRequested(QStringLiteral("bold"), {});
    f.canvas->refreshLayout(); // the view model's own contentChanged: only a repaint
    QVERIFY(call(f.canvas, "canvasCanUndo").toBool());
    QVERIFY(call(f.canvas, "charFormatSummaryAt", 1).toMap().value("bold").toBool());
    f.canvas->refreshLayout(); // a real rebuild, after the write-back
    QVERIFY(!call(f.canvas, "canvasCanUndo").toBool());
    QVERIFY(call(f.canvas, "charFormatSummaryAt", 1).toMap().value("bold").toBool());
    auto *p = dynamic_cast<BxParagraph *>(f.model.section(0)->blocks.front().get());
    QVERIFY(p && p->runs.first().charFormat->bold);
}

// Checks what the queries answer where nothing is set, past the text and without a document. The
// summary fills in defaults such as "#000000" and 0.0, while the single queries report "not set"
// as an empty string, an invalid colour or -1; callers must not mix the two.
void TestCanvasFormatting::queriesOfPlainText()
{
    Fixture f({QStringLiteral("plain"), QStringLiteral("next")});
    QTextCursor fresh(f.canvas->textDocument());
    fresh.movePosition(QTextCursor::End);
    // The paragraph is added with empty formats, so the answers for it are true defaults. "plain"
    // starts at 0, "next" at 6 and "fresh" at 11, and 16 is the end of the document.
    fresh.insertBlock(QTextBlockFormat(), QTextCharFormat());
    fresh.insertText(QStringLiteral("fresh"), QTextCharFormat());
    selectRange(f.canvas, 11);
    const QVariantMap block = call(f.canvas, "canvasCurrentBlockFormat").toMap();
    QCOMPARE(block.value("alignment").toInt(), 1);
    QCOMPARE(block.value("leftIndent").toDouble(), 0.0);
    QCOMPARE(block.value("lineHeight").toDouble(), 0.0);
    QCOMPARE(block.value("lineSpacingMultiple").toDouble(), 1.0);
    QCOMPARE(block.value("bulletKey").toString(), QStringLiteral("none"));
    QCOMPARE(block.value("styleName").toString(), QStringLiteral("Normal"));
    const QVariantMap chars = call(f.canvas, "charFormatSummaryAt", 12).toMap();
    QCOMPARE(chars.value("color").toString(), QStringLiteral("#000000"));
    QCOMPARE(chars.value("letterSpacing").toDouble(), 0.0);
    QCOMPARE(call(f.canvas, "charForegroundColorAt", 12).toString(), QString());
    QCOMPARE(call(f.canvas, "charLetterSpacingAt", 12).toDouble(), -1.0);
    QCOMPARE(call(f.canvas, "charStretchAt", 12).toInt(), -1);
    QVERIFY(!call(f.canvas, "charBackgroundAt", 12).value<QColor>().isValid());
    QCOMPARE(call(f.canvas, "charVerticalAlignAt", 12).toInt(), 0);
    // A paragraph end has no character, but still a summary.
    QVERIFY(!call(f.canvas, "charFormatSummaryAt", 5).toMap().isEmpty());
    QCOMPARE(call(f.canvas, "charVerticalAlignAt", 5).toInt(), -1);
    QCOMPARE(call(f.canvas, "charVerticalAlignAt", 16).toInt(), -1);
    QCOMPARE(call(f.canvas, "charVerticalAlignAt", -1).toInt(), -1);
    QCOMPARE(call(f.canvas, "blockLeftMarginAt", -1).toDouble(), -1.0);
    QCOMPARE(call(f.canvas, "blockLeftMarginAt", 7).toDouble(), 0.0);
    // A removed highlight reads as transparent both ways.
    selectRange(f.canvas, 0, 5);
    f.vm.canvasFormatRequested(QStringLiteral("highlight"), QStringLiteral("bad"));
    QCOMPARE(call(f.canvas, "charFormatSummaryAt", 1).toMap().value("highlight").toString(),
             QStringLiteral("#00000000"));
    const QColor bg = call(f.canvas, "charBackgroundAt", 1).value<QColor>();
    QVERIFY(bg.isValid());
    QCOMPARE(bg.alpha(), 0);
    // The summary follows the first selected character, the point size the
    // character before the caret.
    selectRange(f.canvas, 0, 2);
    // Letters 0 and 1 get 20 points. With 1 to 3 selected the first letter has that size, but the
    // one before the caret, at 2, does not, so the two queries have to differ.
    f.vm.canvasFormatRequested(QStringLiteral("fontSize"), 20.0);
    selectRange(f.canvas, 1, 3);
    QCOMPARE(call(f.canvas, "canvasCurrentCharFormat").toMap().value("fontSize").toDouble(), 20.0);
    QVERIFY(call(f.canvas, "caretFontPointSize").toDouble() != 20.0);
    // Without a document every query answers its empty value.
    BxExtendedCanvas unbound;
    QVERIFY(call(&unbound, "canvasCurrentCharFormat").toMap().isEmpty());
    QCOMPARE(call(&unbound, "canvasCurrentDropCap").toString(), QStringLiteral("none"));
    QCOMPARE(call(&unbound, "caretFontPointSize").toDouble(), 0.0);
}

// The class has Q_OBJECT and lives in a .cpp file, so the generated .moc has to be included here,
// after the class, or its slots would not link.
QTEST_MAIN(TestCanvasFormatting)
#include "tst_canvasformatting.moc"
