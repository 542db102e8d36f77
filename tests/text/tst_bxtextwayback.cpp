// What the editor changes in the text document reaches the saved file: the
// way back to the model, then HWPX and DOCX written and read again.

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtabstop.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxformatconversion.h"
#include "text/bxmodelfromtext.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxtextlayouter.h"

#include <QBuffer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextTable>

#include <functional>

using namespace brixo::Doc;
using P = BxExtendedDocument;

namespace {

using Edit = std::function<void(QTextCursor &)>;
using Check = std::function<bool(const BxParagraph &)>;

// Runs without text are passed over, so a run that only carries extras is not the one judged. The
// pointer leads into the paragraph's own run list and must not outlive it. With no text at all the
// result is null, which is why the checks below test it before they read the format.
const BxRun *firstTextRun(const BxParagraph &paragraph)
{
    for (const BxRun &run : paragraph.runs) {
        if (!run.text.isEmpty())
            return &run;
    }
    return nullptr;
}

// The bound sits just above one half, so a value rounded to the nearest half or whole number still
// counts as equal: 17 and 17.5 match, 17 and 18 do not. It suits points and percentages; for small
// factors such as 1.5 it is far too wide.
bool nearly(double a, double b) { return std::abs(a - b) < 0.51; }

// Searches the sections in order and takes the first top-level paragraph whose trimmed text is not
// empty; paragraphs inside tables or shapes are not entered. Empty paragraphs are skipped, so one
// standing before the text does not hide the edited one. The result points into the document,
// which has to stay alive as long as it is used.
const BxParagraph *firstParagraph(const BxDocument &doc)
{
    for (int s = 0; s < doc.sectionCount(); ++s) {
        for (const auto &block : doc.section(s)->blocks) {
            if (block && block->type() == BxBlockType::Paragraph
                && !static_cast<const BxParagraph &>(*block).plainText().trimmed().isEmpty())
                return static_cast<const BxParagraph *>(block.get());
        }
    }
    return nullptr;
}

// Merging sets just the properties present in the format and leaves the rest of each character's
// format as the builder made it, so a row tests its own property and nothing else. The cursor is
// left with the whole document selected.
void mergeChars(QTextCursor &cursor, const QTextCharFormat &format)
{
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
}

// The paragraph counterpart of mergeChars: keys that are not in the given format stay on the
// blocks. Replacing the block format instead would drop what the builder stored there.
void mergeBlock(QTextCursor &cursor, const QTextBlockFormat &format)
{
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
}

} // namespace

// The tests share one path: a model is filled by hand, buildExtendedDocument turns it into a text
// document, a cursor or a key changes that document, and modelFromExtendedDocument gives a new
// model to compare. Several tests go on to write the new model to a temporary file and read it
// again. Qt Test runs the private slots and pairs a slot with the one of the same name ending in
// _data, so both names have to change together.
class TestTextWayBack : public QObject
{
    Q_OBJECT
private slots:
    void editorFormatsReachSavedFiles_data();
    void editorFormatsReachSavedFiles();
    void rawAttributeTexts();
    void shapeKeysCarryEdits();
    void headerAreaMovesTheBody_data();
    void headerAreaMovesTheBody();
    void textBoxComesBeforeItsPictures();
    void objectsComeBackInOrder_data();
    void objectsComeBackInOrder();
    void pictureLineKeys_data();
    void pictureLineKeys();
    void mergedCellsComeBack_data();
    void mergedCellsComeBack();
    void gridHolesStayHoles();
    void runsComeBackAsRead_data();
    void runsComeBackAsRead();
    void floatsMadeInTheEditorGetAnchors_data();
    void floatsMadeInTheEditorGetAnchors();
    void textTypedBesideAnObjectComesBack_data();
    void textTypedBesideAnObjectComesBack();
    void objectRecordsKeepTheirFieldCodes_data();
    void objectRecordsKeepTheirFieldCodes();
    void textTypedBesideAFieldStaysOutOfIt_data();
    void textTypedBesideAFieldStaysOutOfIt();
    void textTypedBesideATrackedChangeIsNoPartOfIt_data();
    void textTypedBesideATrackedChangeIsNoPartOfIt();
};

// A row carries its edit and its check as functions, so one test body serves all formats. The same
// check runs on the model that comes back and on the reopened file, so it may ask only for what
// both file formats can hold.
void TestTextWayBack::editorFormatsReachSavedFiles_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Check>("check");

    const QStringList targets = {QStringLiteral("hwpx"), QStringLiteral("docx")};
    // Adds one row for each target, so "bold" becomes "bold hwpx" and "bold docx". The name string
    // lives only for one turn of the loop; newRow keeps a copy of it. A format that only one of
    // the two files could store needs a row added outside this helper.
    auto rows = [&](const char *name, const Edit &edit, const Check &check) {
        for (const QString &target : targets) {
            const QString row = QStringLiteral("%1 %2").arg(QLatin1String(name), target);
            QTest::newRow(qPrintable(row)) << target << edit << check;
        }
    };
    // Character formats: bold counts from weight 700.
    rows("bold", [](QTextCursor &c) { QTextCharFormat f; f.setFontWeight(700); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->bold; });
    rows("italic", [](QTextCursor &c) { QTextCharFormat f; f.setFontItalic(true); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->italic; });
    // The text itself is not changed to capitals: the capitalization of the font has to come back
    // as a flag of the run. Capitals and small capitals are two flags in the model, so each has
    // its own row.
    rows("all capitals",
         [](QTextCursor &c) { QTextCharFormat f; f.setFontCapitalization(QFont::AllUppercase); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->allCaps; });
    rows("small capitals",
         [](QTextCursor &c) { QTextCharFormat f; f.setFontCapitalization(QFont::SmallCaps); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->smallCaps; });
    // Qt's percentage spacing counts 100 as normal, while the model keeps the difference from
    // normal: 110 must come back as 10. The check takes values from about 9.5 to 10.5.
    rows("letter spacing",
         [](QTextCursor &c) { QTextCharFormat f; f.setFontLetterSpacingType(QFont::PercentageSpacing); f.setFontLetterSpacing(110); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && nearly(r->charFormat->letterSpacing, 10); });
    // The style is set along with the colour because a colour alone draws no line. The check wants
    // both back: a single line, which the model states as 1, and its colour.
    rows("underline colour",
         [](QTextCursor &c) { QTextCharFormat f; f.setUnderlineStyle(QTextCharFormat::SingleUnderline); f.setUnderlineColor(QColor(255, 0, 0)); mergeChars(c, f); },
         [](const BxParagraph &p) {
             const BxRun *r = firstTextRun(p);
             return r && r->charFormat->underline == 1 && r->charFormat->underlineColor == QColor(255, 0, 0);
         });
    // The check looks at the sign alone, so this row shows that a raised baseline stays raised,
    // not that the amount of 10 survives.
    rows("baseline offset",
         [](QTextCursor &c) { QTextCharFormat f; f.setProperty(P::HwpxCharOffset, 10.0); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->baselineOffset > 0; });
    // Paragraph formats.
    rows("shading",
         [](QTextCursor &c) { QTextBlockFormat f; f.setProperty(P::BxParaShadingColor, QStringLiteral("#ffff00")); mergeBlock(c, f); },
         [](const BxParagraph &p) { return QColor::fromString(p.paraFormat->shadingColor) == QColor(255, 255, 0); });
    // Tab stops travel in the block format as text: a JSON array with one object per stop. The
    // check asks for exactly one stop, so a default stop added on the way would fail the row as
    // surely as a lost one.
    rows("tab stops",
         [](QTextCursor &c) {
             BxTabStop stop;
             stop.position = 144;
             stop.alignment = 2;
             QTextBlockFormat f;
             // The array is written from BxTabStop's own toJson, so the key has the form the type
             // itself defines, and a change of its fields needs no change here.
             f.setProperty(P::BxParaTabStops, QString::fromUtf8(QJsonDocument(QJsonArray{stop.toJson()}).toJson(QJsonDocument::Compact)));
             mergeBlock(c, f);
         },
         [](const BxParagraph &p) {
             return p.paraFormat->tabStops.size() == 1 && nearly(p.paraFormat->tabStops.first().position, 144)
                    && p.paraFormat->tabStops.first().alignment == 2;
         });
    // The kind of drop cap and its height in lines are two keys. The height is set to 2 and
    // checked as well, so a drop cap that comes back with some other height fails.
    rows("drop cap",
         [](QTextCursor &c) { QTextBlockFormat f; f.setProperty(P::BxDropCap, 1); f.setProperty(P::BxDropCapLines, 2); mergeBlock(c, f); },
         [](const BxParagraph &p) { return p.paraFormat->dropCap == 1 && p.paraFormat->dropCapLines == 2; });
    rows("strike-out", [](QTextCursor &c) { QTextCharFormat f; f.setFontStrikeOut(true); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->strikethrough; });
    // The paragraph is built at 12 points, so 17 is far enough away that a lost edit cannot pass
    // within the tolerance of nearly.
    rows("font size", [](QTextCursor &c) { QTextCharFormat f; f.setFontPointSize(17); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && nearly(r->charFormat->fontSize, 17); });
    rows("text colour", [](QTextCursor &c) { QTextCharFormat f; f.setForeground(QColor(0, 0, 255)); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->color == QColor(0, 0, 255); });
    rows("highlight", [](QTextCursor &c) { QTextCharFormat f; f.setBackground(QColor(255, 255, 0)); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->bgColor == QColor(255, 255, 0); });
    // Qt's alignment value has to come back as the model's own number, where 1 stands for
    // superscript.
    rows("superscript",
         [](QTextCursor &c) { QTextCharFormat f; f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->verticalAlign == 1; });
    rows("character border", [](QTextCursor &c) { QTextCharFormat f; f.setProperty(P::BxCharBorder, 1); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->charBorder; });
    rows("centred", [](QTextCursor &c) { QTextBlockFormat f; f.setAlignment(Qt::AlignHCenter); mergeBlock(c, f); },
         [](const BxParagraph &p) { return p.paraFormat->alignment == 1; });
    // A hanging indent: the left margin widened by it comes back as the indent.
    rows("hanging indent",
         [](QTextCursor &c) { QTextBlockFormat f; f.setLeftMargin(36); f.setTextIndent(-18); mergeBlock(c, f); },
         [](const BxParagraph &p) { return nearly(p.paraFormat->firstLineIndent, -18) && nearly(p.paraFormat->leftIndent, 18); });
    // The two distances differ, 12 above and 6 below, so a way back that swapped them would fail.
    rows("space before and after",
         [](QTextCursor &c) { QTextBlockFormat f; f.setTopMargin(12); f.setBottomMargin(6); mergeBlock(c, f); },
         [](const BxParagraph &p) { return nearly(p.paraFormat->spaceBefore, 12) && nearly(p.paraFormat->spaceAfter, 6); });
    // The multiple is compared within 0.01 and not with nearly, whose tolerance would let plain
    // single spacing pass: 1.0 is only 0.5 away from 1.5. When the mode comes back as 1, the value
    // is not looked at.
    rows("line spacing",
         [](QTextCursor &c) { QTextBlockFormat f; f.setProperty(P::HwpxLineSpacingMode, 4); f.setProperty(P::HwpxLineSpacingValue, 1.5); mergeBlock(c, f); },
         [](const BxParagraph &p) {
             // One and a half lines, as a multiple or by its own name.
             return (p.paraFormat->lineSpacingMode == 4 && std::abs(p.paraFormat->lineSpacingValue - 1.5) < 0.01)
                    || p.paraFormat->lineSpacingMode == 1;
         });
    rows("numbering", [](QTextCursor &c) { QTextBlockFormat f; f.setProperty(P::HwpxNumberingType, 1); mergeBlock(c, f); },
         [](const BxParagraph &p) { return p.paraFormat->numberingType == 1; });
    // Qt takes a list of families while the model's run has one name, so the single entry of the
    // list must come back as that name.
    rows("font family",
         [](QTextCursor &c) { QTextCharFormat f; f.setFontFamilies({QStringLiteral("Noto Serif CJK KR")}); mergeChars(c, f); },
         [](const BxParagraph &p) {
             const BxRun *r = firstTextRun(p);
             return r && r->charFormat->fontFamily == QStringLiteral("Noto Serif CJK KR");
         });
    // Font stretch and the model's character width are both percentages with 100 as normal, so 80
    // must come back as exactly 80, with no tolerance.
    rows("character width", [](QTextCursor &c) { QTextCharFormat f; f.setFontStretch(80); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->charWidth == 80; });
    // The wave has its own number in the model, 5. A wave that came back as a plain single
    // underline would be 1 and fail.
    rows("wavy underline",
         [](QTextCursor &c) { QTextCharFormat f; f.setUnderlineStyle(QTextCharFormat::WaveUnderline); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->charFormat->underline == 5; });
    rows("page break before",
         [](QTextCursor &c) { QTextBlockFormat f; f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); mergeBlock(c, f); },
         [](const BxParagraph &p) { return p.paraFormat->pageBreakBefore; });
    // Either trace of the heading is enough: the style name or the outline level. Both name level
    // 2, so a heading that came back at another level fails on both.
    rows("heading", [](QTextCursor &c) { QTextBlockFormat f; f.setHeadingLevel(2); mergeBlock(c, f); },
         [](const BxParagraph &p) { return p.styleName == QStringLiteral("Heading 2") || p.paraFormat->outlineLevel == 2; });
    // A check box is a custom bullet, type 5, with one character for each state and a flag that
    // says which state holds. The check reads the type and the flag; the characters themselves are
    // covered only for the plain custom bullet in the last row.
    rows("checked box",
         [](QTextCursor &c) {
             QTextBlockFormat f;
             f.setProperty(P::HwpxBulletType, 5);
             f.setProperty(P::HwpxBulletCustomChar, QStringLiteral("☐"));
             f.setProperty(P::HwpxBulletCheckedChar, QStringLiteral("☑"));
             f.setProperty(P::HwpxBulletChecked, true);
             mergeBlock(c, f);
         },
         [](const BxParagraph &p) { return p.paraFormat->bulletType == 5 && p.paraFormat->bulletChecked; });
    // The name may come back on any run, even one without text, which firstTextRun would pass
    // over. So this check searches the whole run list.
    rows("bookmark", [](QTextCursor &c) { QTextCharFormat f; f.setProperty(P::BxBookmarkName, QStringLiteral("mark")); mergeChars(c, f); },
         [](const BxParagraph &p) {
             for (const BxRun &r : p.runs) {
                 if (r.extras->bookmarkName == QStringLiteral("mark"))
                     return true;
             }
             return false;
         });
    // Two properties make a link in Qt's character format, the anchor flag and the address. The
    // run in the model has just the address, which is compared in full.
    rows("link",
         [](QTextCursor &c) { QTextCharFormat f; f.setAnchor(true); f.setAnchorHref(QStringLiteral("https://example.com/")); mergeChars(c, f); },
         [](const BxParagraph &p) { const BxRun *r = firstTextRun(p); return r && r->extras->linkUrl == QStringLiteral("https://example.com/"); });
    rows("custom bullet",
         [](QTextCursor &c) { QTextBlockFormat f; f.setProperty(P::HwpxBulletType, 5); f.setProperty(P::HwpxBulletCustomChar, QStringLiteral("★")); mergeBlock(c, f); },
         [](const BxParagraph &p) { return p.paraFormat->bulletType == 5 && p.paraFormat->bulletCustomChar == QStringLiteral("★"); });
}

// The check runs twice so that a failure tells where the edit was lost: first on the model made
// from the text document, then on the model read from the saved file. The second message can only
// appear when the way back itself worked.
void TestTextWayBack::editorFormatsReachSavedFiles()
{
    QFETCH(QString, target);
    QFETCH(Edit, edit);
    QFETCH(Check, check);

    BxDocument model;
    BxSection *section = model.addSection();
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun run;
    // One run mixes Hangul and Latin letters. Should it come back in several runs, the character
    // checks look at the first one with text.
    run.text = QStringLiteral("글자 text");
    run.charFormat->fontSize = 12;
    paragraph->runs.append(run);
    section->addBlock(std::move(paragraph));

    auto doc = buildExtendedDocument(model);
    QTextCursor cursor(doc.get());
    edit(cursor);
    // The new model is kept in a variable because the paragraph examined next points into it, and
    // because the same model is written to the file further down.
    BxDocument back = modelFromExtendedDocument(*doc);
    const BxParagraph *edited = firstParagraph(back);
    QVERIFY(edited);
    QVERIFY2(check(*edited), "the way back lost the edit");

    // The directory and the saved file in it are removed when this object goes out of scope, so
    // the rows leave nothing behind and do not meet each other's files.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("edited.") + target);
    // Declared outside the branches so that the reopened model outlives the parser that made it.
    // It is still empty when no file could be read.
    std::optional<BxDocument> reopened;
    if (target == QLatin1String("hwpx")) {
        brixo::Hwpx::BxHwpxWriter writer;
        QVERIFY2(writer.write(back, path), qPrintable(writer.lastError()));
        brixo::Hwpx::BxHwpxParser parser;
        reopened = parser.open(path);
    } else {
        brixo::Docx::BxDocxWriter writer;
        QVERIFY2(writer.write(back, path), qPrintable(writer.lastError()));
        brixo::Docx::BxDocxParser parser;
        reopened = parser.open(path);
    }
    // QVERIFY leaves the function on failure, so the dereference in the next line is reached only
    // with a model in place.
    QVERIFY(reopened);
    const BxParagraph *saved = firstParagraph(*reopened);
    QVERIFY(saved);
    QVERIFY2(check(*saved), "the saved file lost the edit");
}

// The text is cut at each "|" and a piece at its first "=". Of the five pieces "a=1", "", "b=2=3",
// "=x" and "c", just the first and the third have both a key and an equals sign; the rest are
// dropped. The value of b keeps its second equals sign.
void TestTextWayBack::rawAttributeTexts()
{
    const QHash<QString, QString> items = parseRawAttributes(QStringLiteral("a=1||b=2=3|=x|c"));
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.value(QStringLiteral("a")), QStringLiteral("1"));
    QCOMPARE(items.value(QStringLiteral("b")), QStringLiteral("2=3"));
}

// A shape travels in its paragraph's keys: a text box floating against the
// paper gets its place there, and what the editor changes in the keys comes
// back into the model with everything else of the shape.
void TestTextWayBack::shapeKeysCarryEdits()
{
    BxDocument model;
    BxSection *section = model.addSection();
    auto box = std::make_unique<BxShape>(BxShapeKind::Rectangle);
    box->boxId = 2;
    // The fraction in vertOffset is there on purpose: it shows that the offset is cut to a whole
    // number before the conversion to points. The whole string is compared again at the end and
    // has to come back unchanged.
    box->posRaw = QStringLiteral("treatAsChar=0|vertRelTo=PAPER|horzRelTo=COLUMN|vertOffset=1000.9|horzOffset=2050");
    box->placementRaw = QStringLiteral("textWrap=IN_FRONT_OF_TEXT");
    box->fillColor = QColor(Qt::yellow);
    box->altText = QStringLiteral("상자");
    section->addBlock(std::move(box));
    // The curve has two lists of points with different contents. The text key shows the control
    // points, and the single point 9,9 must survive beside it without being mixed in.
    auto curve = std::make_unique<BxShape>(BxShapeKind::Curve);
    curve->curveControlPoints = {QPointF(1, 2), QPointF(3, 4)};
    curve->points = {QPointF(9, 9)};
    section->addBlock(std::move(curve));

    auto doc = buildExtendedDocument(model);
    // Each shape stands in a block of its own, in the order of the model: the box in the first
    // block, the curve in the next. Kind 7 marks a block that holds a shape.
    QTextBlock block = doc->firstBlock();
    QCOMPARE(block.blockFormat().intProperty(P::BxBlockKind), 7);
    // 1000.9 HWPUNIT count as 1000: 10 pt; 2050 are 20.5 pt.
    QCOMPARE(block.blockFormat().stringProperty(P::BxBoxPicturePlace), QStringLiteral("PAPER|COLUMN|10|20.5"));
    QCOMPARE(block.next().blockFormat().stringProperty(P::BxShapePoints), QStringLiteral("1,2;3,4"));

    // The editor moves the box and recolours it; the points of the curve
    // are edited as text.
    QTextCursor cursor(block);
    // This format has two keys only. As it is merged, the raw texts, the id and the alternative
    // text stay in the block, and the comparisons below rely on that.
    QTextBlockFormat moved;
    moved.setProperty(P::BxShapeX, 30.0);
    moved.setProperty(P::BxShapeFill, QColor(Qt::green));
    cursor.mergeBlockFormat(moved);
    QTextCursor curveCursor(block.next());
    QTextBlockFormat points;
    // An empty piece and a piece with one number stand among the good ones. Both must be passed
    // over when the text is read: "1,2;;3,4;5" gives the points 1,2 and 3,4 again.
    points.setProperty(P::BxShapePoints, QStringLiteral("1,2;;3,4;5"));
    curveCursor.mergeBlockFormat(points);

    const BxDocument back = modelFromExtendedDocument(*doc);
    QCOMPARE(back.section(0)->blockCount(), 2);
    QCOMPARE(back.section(0)->blockAt(0)->type(), BxBlockType::Shape);
    const auto &shape = static_cast<const BxShape &>(*back.section(0)->blockAt(0));
    // Position and colour come from the edited keys, while the id, the raw position and the
    // alternative text come back as they were. The raw position is compared with the one in the
    // first model, so moving the box by its x key must not rewrite it.
    QCOMPARE(shape.x, 30.0);
    QCOMPARE(shape.fillColor, QColor(Qt::green));
    QCOMPARE(shape.boxId, 2);
    QCOMPARE(shape.posRaw, model.section(0)->blockAt(0) ? static_cast<const BxShape &>(*model.section(0)->blockAt(0)).posRaw : QString());
    QCOMPARE(shape.altText, QStringLiteral("상자"));
    const auto &backCurve = static_cast<const BxShape &>(*back.section(0)->blockAt(1));
    QCOMPARE(backCurve.curveControlPoints, QList<QPointF>({QPointF(1, 2), QPointF(3, 4)}));
    // The edit of the point text reaches the control points only; the other list is the one the
    // curve was built with.
    QCOMPARE(backCurve.points, QList<QPointF>({QPointF(9, 9)}));
}

// The expected top is the 50 of the page margin plus the header area for HWPX, and the bare margin
// for DOCX. In HWPX the header area is the larger of the header distance and the height of the
// header's lines.
void TestTextWayBack::headerAreaMovesTheBody_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<double>("headerDistance");
    QTest::addColumn<double>("expectedTop");
    // Two header paragraphs of one 16 pt line with a gap of 4 and 2 after:
    // 44 in all, less the 6 below the last one.
    QTest::newRow("hwpx, lines taller than the distance") << int(BxFileFormat::Hwpx) << 36.0 << 50.0 + 38;
    // The lines need 38 as in the row above, but the distance is 40 and wins, so the body starts
    // at 90.
    QTest::newRow("hwpx, distance taller than the lines") << int(BxFileFormat::Hwpx) << 40.0 << 50.0 + 40;
    // Word's header that ends above the top margin leaves the body there
    // (two lines of the default font, some 30 pt, from 5 pt down).
    QTest::newRow("docx keeps its margin") << int(BxFileFormat::Docx) << 5.0 << 50.0;
}

void TestTextWayBack::headerAreaMovesTheBody()
{
    QFETCH(int, source);
    QFETCH(double, headerDistance);
    QFETCH(double, expectedTop);
    BxDocument model;
    // The source format picks the rule for the margins, so the same page setup gives different
    // tops for HWPX and DOCX. It has to be set before the margins are asked for.
    model.setSourceFormat(source);
    BxSection *section = model.addSection();
    section->pageSetup.margins.top = 50;
    section->pageSetup.margins.bottom = 40;
    section->pageSetup.margins.header = headerDistance;
    section->pageSetup.margins.footer = 20;
    for (int i = 0; i < 2; ++i) {
        auto header = std::make_unique<BxParagraph>();
        // The line height and the gap are stated in the model instead of measured from a font, so
        // the expected numbers for HWPX hold whatever fonts the machine has.
        header->paraFormat->lines.setAuthoredLineHeights({16});
        header->paraFormat->lines.authoredLineGap = 4;
        header->paraFormat->spaceAfter = 2;
        BxRun run;
        run.text = QStringLiteral("머리말");
        header->runs.append(run);
        section->header.push_back(std::move(header));
    }
    auto body = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("본문");
    body->runs.append(run);
    section->addBlock(std::move(body));

    const auto [top, bottom] = effectiveVerticalMargins(model, *section);
    QCOMPARE(top, expectedTop);
    // The section has no footer paragraphs. HWPX still adds the footer distance to the margin, 40
    // + 20 = 60, while DOCX keeps its 40.
    QCOMPARE(bottom, source == int(BxFileFormat::Docx) ? 40.0 : 60.0);
    auto doc = buildExtendedDocument(model);
    // The margin is checked a second time where it takes effect: the document built from the same
    // model must give its layouter the top that effectiveVerticalMargins computed.
    auto *layouter = qobject_cast<BxTextLayouter *>(doc->documentLayout());
    QCOMPARE(layouter->topMargin(), expectedTop);
}

// In the model the two pictures stand before the box they belong to; in the text document the box
// has to come first and its pictures after it, in their own order.
void TestTextWayBack::textBoxComesBeforeItsPictures()
{
    BxDocument model;
    BxSection *section = model.addSection();
    for (int i = 0; i < 2; ++i) {
        auto picture = std::make_unique<BxImage>();
        // The link between picture and box is this number, which matches the boxId of the shape
        // added last. The widths 10 and 11 serve to tell the pictures apart in the blocks.
        picture->inBoxOf = 3;
        picture->width = 10 + i;
        picture->height = 10;
        section->addBlock(std::move(picture));
    }
    auto box = std::make_unique<BxShape>(BxShapeKind::Rectangle);
    box->boxId = 3;
    section->addBlock(std::move(box));
    auto doc = buildExtendedDocument(model);
    QTextBlock block = doc->firstBlock();
    QCOMPARE(block.blockFormat().intProperty(P::BxBlockKind), 7);
    block = block.next();
    // The key begins with the id of the box, 3, so the block still says which box its picture
    // belongs to once it stands apart from it.
    QCOMPARE(block.blockFormat().stringProperty(P::BxImageInBox), QStringLiteral("3:0"));
    // A picture in the text is one character whose format is an image format, so its width is read
    // from the format of the block's first fragment.
    QCOMPARE(block.begin().fragment().charFormat().toImageFormat().width(), 10.0);
    block = block.next();
    QCOMPARE(block.begin().fragment().charFormat().toImageFormat().width(), 11.0);
}

// Each object comes back from the editor at its place in the file: a text
// box the editor draws before the pictures in it, and a floating picture
// that opens the document before the first paragraph, the one it anchors in.
void TestTextWayBack::objectsComeBackInOrder_data()
{
    // B: a text box, P: a picture in it, F: a floating picture, T: a paragraph
    QTest::addColumn<QString>("order");

    QTest::newRow("pictures then box") << QStringLiteral("TPPBT");
    QTest::newRow("box then pictures") << QStringLiteral("TBPPT");
    QTest::newRow("box between pictures") << QStringLiteral("PBP");
    // Traced through the loop below: the first picture names box 1, the first box takes id 1, the
    // second picture names box 2 and the second box takes id 2. So each picture belongs to the box
    // right after it.
    QTest::newRow("picture then box twice") << QStringLiteral("PBTPB");
    QTest::newRow("floating picture opens the document") << QStringLiteral("FT");
    QTest::newRow("floating picture before a box") << QStringLiteral("FB");
    QTest::newRow("floating picture between paragraphs") << QStringLiteral("TFT");
}

void TestTextWayBack::objectsComeBackInOrder()
{
    QFETCH(QString, order);
    BxDocument model;
    BxSection *section = model.addSection();
    // The counter holds the id the next box will get, and a picture is given that same number. It
    // goes up only when a box is added.
    int box = 1;
    int picture = 0;
    for (const QChar c : order) {
        if (c == QLatin1Char('B')) {
            auto shape = std::make_unique<BxShape>(BxShapeKind::Rectangle);
            shape->boxId = box++;
            shape->width = 50;
            shape->height = 20;
            section->addBlock(std::move(shape));
        } else if (c == QLatin1Char('P')) {
            auto image = std::make_unique<BxImage>();
            image->inBoxOf = box;
            // Growing widths of 10, 11 and so on make the pictures distinct. Two that changed
            // places would leave the order string the same but not the JSON.
            image->width = 10 + picture++;
            image->height = 10;
            section->addBlock(std::move(image));
        } else if (c == QLatin1Char('F')) {
            // A floating picture differs from a picture in a box by its placement, which is not 0,
            // and that is how the order string below recognises it. It also gets a paragraph
            // format for its anchor, which must come back with it.
            auto image = std::make_unique<BxImage>();
            image->placement = 1;
            image->wrapsTopAndBottom = true;
            image->extras.ref().anchorParaFormat = BxParaFormat();
            image->width = 30;
            image->height = 20;
            section->addBlock(std::move(image));
        } else {
            auto paragraph = std::make_unique<BxParagraph>();
            BxRun run;
            run.text = QStringLiteral("글");
            paragraph->runs.append(run);
            section->addBlock(std::move(paragraph));
        }
    }
    // The bytes are taken before the text document is built, so they record the model exactly as
    // it was put together here.
    const QByteArray asBuilt = model.toJsonBytes(QJsonDocument::Compact);
    auto doc = buildExtendedDocument(model);
    BxDocument back = modelFromExtendedDocument(*doc);
    QCOMPARE(back.section(0)->blockCount(), order.size());
    // The blocks that came back are spelled with the letters of the row, so a failure shows the
    // wrong order at a glance, such as "TBPPT" in place of "TPPBT".
    QString backOrder;
    for (int b = 0; b < back.section(0)->blockCount(); ++b) {
        const BxBlockType type = back.section(0)->blockAt(b)->type();
        const auto *image = type == BxBlockType::Image
                                ? static_cast<const BxImage *>(back.section(0)->blockAt(b))
                                : nullptr;
        backOrder += type == BxBlockType::Shape ? QLatin1Char('B')
                     : image && image->placement != 0 ? QLatin1Char('F')
                     : image                          ? QLatin1Char('P')
                                                      : QLatin1Char('T');
    }
    QCOMPARE(backOrder, order);
    // Equal bytes ask for more than the order: whatever the model writes to JSON, from ids and
    // sizes to the anchor format, must be the same after the round trip without an edit.
    QCOMPARE(back.toJsonBytes(QJsonDocument::Compact), asBuilt);
}

// The first row is a picture that stands in the line as a character, the second one that does not.
// Only the first takes its line measures from the anchor paragraph.
void TestTextWayBack::pictureLineKeys_data()
{
    QTest::addColumn<QString>("posRaw");
    QTest::addColumn<double>("lineGap");
    QTest::addColumn<double>("lineHeight");
    // A line pitch of 20 with a gap of 4 leaves 16 for the 10 pt picture.
    QTest::newRow("in the line") << QStringLiteral("treatAsChar=1") << 4.0 << 16.0;
    // The anchor paragraph has the same pitch and gap as in the other row, yet both numbers must
    // be 0 here. A key that is not set also reads as 0, so the row accepts its absence.
    QTest::newRow("not a character") << QStringLiteral("treatAsChar=0") << 0.0 << 0.0;
}

void TestTextWayBack::pictureLineKeys()
{
    QFETCH(QString, posRaw);
    QFETCH(double, lineGap);
    QFETCH(double, lineHeight);
    BxDocument model;
    BxSection *section = model.addSection();
    auto picture = std::make_unique<BxImage>();
    picture->width = 30;
    picture->height = 10;
    picture->posRaw = posRaw;
    // The line measures belong to the paragraph the picture is anchored in, so they are put into
    // its format and handed over with the picture, not set on the picture itself.
    BxParaFormat anchor;
    anchor.lines.authoredLinePitch = 20;
    anchor.lines.authoredLineGap = 4;
    picture->extras.ref().anchorParaFormat = anchor;
    section->addBlock(std::move(picture));
    auto doc = buildExtendedDocument(model);
    const QTextBlockFormat format = doc->firstBlock().blockFormat();
    QCOMPARE(format.doubleProperty(P::BxImageLineGap), lineGap);
    QCOMPARE(format.doubleProperty(P::BxImageLineHeight), lineHeight);
    // The placement and the anchor are stored as texts that hold more than these parts, so the
    // test looks for the part and does not compare the whole. The anchor text must have a member
    // named "pf".
    QVERIFY(format.stringProperty(P::BxImagePlacement).contains(posRaw));
    QVERIFY(format.stringProperty(P::BxObjectAnchor).contains(QLatin1String("\"pf\"")));
}

// Cells merged in the editor come back as the model states merges: the
// covered places take the look of the cell covering them, and the place
// below it keeps its width in columns (a Word continuation cell needs it).
void TestTextWayBack::mergedCellsComeBack_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rowSpan");
    QTest::addColumn<int>("columnSpan");
    QTest::addColumn<QList<int>>("coveredColumnSpans"); // per covered place, rows outer

    // The merge starts at row 0, column 1 and covers the places below it in rows 1 and 2. Both lie
    // in the merge's first column and keep its width of one column.
    QTest::newRow("three rows down column 1") << 0 << 1 << 3 << 1 << QList<int>{1, 1};
    // The merge starts at row 1, column 0. The covered places in order are (1,1), (2,0) and (2,1);
    // only (2,0) lies straight below the start and keeps the width of 2, the others have 0.
    QTest::newRow("two by two") << 1 << 0 << 2 << 2 << QList<int>{0, 2, 0};
}

void TestTextWayBack::mergedCellsComeBack()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, rowSpan);
    QFETCH(int, columnSpan);
    QFETCH(QList<int>, coveredColumnSpans);

    BxDocument model;
    BxSection *section = model.addSection();
    auto table = std::make_unique<BxTable>(3, 3);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            auto paragraph = std::make_unique<BxParagraph>();
            BxRun run;
            run.text = QStringLiteral("%1%2").arg(r).arg(c);
            paragraph->runs.append(run);
            table->cellAt(r, c)->blocks.push_back(std::move(paragraph));
        }
    }
    section->addBlock(std::move(table));
    auto doc = buildExtendedDocument(model);
    QTextTable *text = nullptr;
    // Takes the first table among the child frames and lets later ones pass; frames that are not
    // tables give null in the cast and are skipped.
    for (QTextFrame *frame : doc->rootFrame()->childFrames())
        text = text ? text : qobject_cast<QTextTable *>(frame);
    QVERIFY(text);
    // The editor merges the cells and shades the merged one.
    text->mergeCells(row, column, rowSpan, columnSpan);
    // The format is read after the merge and then changed, not made afresh: Qt keeps the spans of
    // a cell in this format, and setting a new one would undo the merge.
    QTextTableCellFormat shaded = text->cellAt(row, column).format().toTableCellFormat();
    shaded.setBackground(QColor(255, 0, 0));
    shaded.setTopPadding(9);
    text->cellAt(row, column).setFormat(shaded);

    const BxDocument back = modelFromExtendedDocument(*doc);
    QCOMPARE(back.section(0)->blockAt(0)->type(), BxBlockType::Table);
    const auto &result = static_cast<const BxTable &>(*back.section(0)->blockAt(0));
    const BxTableCell *anchor = result.cellAt(row, column);
    QCOMPARE(anchor->rowSpan, rowSpan);
    QCOMPARE(anchor->colSpan, columnSpan);
    // Counts the covered places only, row by row and without the anchor cell, so it runs in step
    // with the list of the row. For the two by two merge it goes from 0 to 2.
    int k = 0;
    for (int r = row; r < row + rowSpan; ++r) {
        for (int c = column; c < column + columnSpan; ++c) {
            if (r == row && c == column)
                continue;
            const BxTableCell *covered = result.cellAt(r, c);
            // A row span of 0 marks a place as covered. The colour and the padding are those set
            // on the merged cell after the merge, so they must have been copied from it and not
            // kept from before.
            QCOMPARE(covered->rowSpan, 0);
            QCOMPARE(covered->colSpan, coveredColumnSpans.at(k++));
            QCOMPARE(covered->bgColor, QColor(255, 0, 0));
            QCOMPARE(covered->paddingTop, 9.0);
            QVERIFY(covered->blocks.empty());
        }
    }

    // Saved as Word and read again, the merge is still one cell.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merged.docx"));
    brixo::Docx::BxDocxWriter writer;
    QVERIFY2(writer.write(back, path), qPrintable(writer.lastError()));
    brixo::Docx::BxDocxParser parser;
    const std::optional<BxDocument> reopened = parser.open(path);
    QVERIFY(reopened);
    const BxTable *saved = nullptr;
    for (const auto &block : reopened->section(0)->blocks)
        saved = saved ? saved : (block->type() == BxBlockType::Table ? static_cast<const BxTable *>(block.get()) : nullptr);
    QVERIFY(saved);
    QCOMPARE(saved->cellAt(row, column)->rowSpan, rowSpan);
    QCOMPARE(saved->cellAt(row, column)->colSpan, columnSpan);
    // Both rows merge at least two rows, so the place right below the anchor is covered in each of
    // them, and a span of 0 shows that the reader did not make a separate cell of it.
    QCOMPARE(saved->cellAt(row + 1, column)->rowSpan, 0);
}

// The runs are given as plain texts and get the same font and size in the test, so nothing but the
// stored run borders can keep them apart.
void TestTextWayBack::runsComeBackAsRead_data()
{
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<int>("typeAt"); // -1: no typing
    QTest::addColumn<QStringList>("expected");
    const QStringList split{QStringLiteral("Colored"), QStringLiteral(":"), QStringLiteral(" red")};
    QTest::newRow("runs of one format") << split << -1 << split;
    // "Colored" has seven letters, so position 7 is the border between it and the colon. The typed
    // letter has to join the run that ends there, not the one that starts there.
    QTest::newRow("typed at the end of a run") << split << 7 << QStringList{"ColoredX", ":", " red"};
    // Position 8 is where " red" begins, so 9 lies between its space and the "r". The letter lands
    // inside the run, which must stay in one piece.
    QTest::newRow("typed inside a run") << split << 9 << QStringList{"Colored", ":", " Xred"};
    QTest::newRow("line feeds in a run") << QStringList{"one\ntwo\n\nthree"} << -1
                                         << QStringList{"one\ntwo\n\nthree"};
    QTest::newRow("line feed ends a run") << QStringList{"a\n", "b"} << -1 << QStringList{"a\n", "b"};
}

// A paragraph comes back from the editor with the runs it was built from:
// neighbouring runs of one format stay apart, a line feed in a run stays in
// the run and the paragraph, and typed text joins the run it is typed into.
void TestTextWayBack::runsComeBackAsRead()
{
    QFETCH(QStringList, runs);
    QFETCH(int, typeAt);
    QFETCH(QStringList, expected);
    BxDocument model;
    auto paragraph = std::make_unique<BxParagraph>();
    for (const QString &text : runs) {
        BxRun run;
        run.text = text;
        run.charFormat->fontFamily = QStringLiteral("Aptos");
        run.charFormat->fontSize = 12;
        paragraph->runs.append(run);
    }
    model.addSection()->addBlock(std::move(paragraph));
    auto doc = buildExtendedDocument(model);
    // A line feed in a run must not start a new block, so even "one\ntwo\n\nthree" gives a single
    // one. If it did, the paragraph would come back as several.
    QCOMPARE(doc->blockCount(), 1);
    if (typeAt >= 0) {
        QTextCursor cursor(doc.get());
        cursor.setPosition(typeAt);
        // Typed without a format of its own, the letter takes that of the character before the
        // cursor, which is how it can be counted to the run it follows.
        cursor.insertText(QStringLiteral("X"));
    }
    const BxDocument back = modelFromExtendedDocument(*doc);
    QCOMPARE(back.section(0)->blockCount(), 1);
    const auto &result = static_cast<const BxParagraph &>(*back.section(0)->blockAt(0));
    QStringList texts;
    for (const BxRun &run : result.runs) {
        texts << run.text;
        // Font and text are checked on each run, so a run that was split off without its format
        // would be noticed as well.
        QCOMPARE(run.charFormat->fontFamily, QStringLiteral("Aptos"));
    }
    QCOMPARE(texts, expected);
}

// A grid place no cell stands on stays empty: no spans, no paragraph.
void TestTextWayBack::gridHolesStayHoles()
{
    BxDocument model;
    BxSection *section = model.addSection();
    auto table = std::make_unique<BxTable>(2, 2);
    // Zero spans usually mean that another cell covers the place. Here no cell reaches over it,
    // which makes it a hole, and the way back has to tell the two cases apart.
    table->cellAt(1, 1)->rowSpan = 0;
    table->cellAt(1, 1)->colSpan = 0;
    table->cellAt(1, 1)->bgColor = QColor(0, 0, 255);
    // The index runs through (0,0), (0,1) and (1,0), so each real cell gets its paragraph and the
    // hole at (1,1) gets none.
    for (int i = 0; i < 3; ++i)
        table->cellAt(i / 2, i % 2)->blocks.push_back(std::make_unique<BxParagraph>());
    section->addBlock(std::move(table));
    auto doc = buildExtendedDocument(model);
    const BxDocument back = modelFromExtendedDocument(*doc);
    const auto &result = static_cast<const BxTable &>(*back.section(0)->blockAt(0));
    const BxTableCell *hole = result.cellAt(1, 1);
    QCOMPARE(hole->rowSpan, 0);
    QCOMPARE(hole->colSpan, 0);
    QVERIFY(hole->blocks.empty());
    // The hole was given blue above. The colour is not expected to return: an empty place has
    // neither content nor look.
    QVERIFY(!hole->bgColor.isValid());
    // The cell beside the hole must not change because of it: it is still one row high and has its
    // one paragraph.
    QCOMPARE(result.cellAt(1, 0)->rowSpan, 1);
    QCOMPARE(result.cellAt(1, 0)->blocks.size(), size_t(1));
}

// A picture floated in the editor belongs to the paragraph it stands at:
// both get one anchor id, so the saved file keeps the picture in it.
void TestTextWayBack::floatsMadeInTheEditorGetAnchors_data()
{
    QTest::addColumn<int>("idOnFirst");  // BxTextAnchor of block 0, 0 for none
    QTest::addColumn<int>("idOnSecond"); // of block 1, where the float stands
    QTest::addColumn<int>("expected");

    // The ids handed out start at 0x100000 when the document has none there or above. The expected
    // numbers are exact, so changing the start or the step means changing these rows too.
    QTest::newRow("the first id") << 0 << 0 << 0x100000;
    // With 0x100005 already on the first paragraph, the next id is one more, 0x100006. Starting
    // again from 0x100000 could in time hand out an id twice.
    QTest::newRow("above every id in use") << 0x100005 << 0 << 0x100006;
    // The paragraph has an id already, so the picture takes that one, though 7 is far below the
    // range for new ids. A new id would cut off whatever else is tied to 7.
    QTest::newRow("the paragraph's own id") << 0 << 7 << 7;
}

void TestTextWayBack::floatsMadeInTheEditorGetAnchors()
{
    QFETCH(int, idOnFirst);
    QFETCH(int, idOnSecond);
    QFETCH(int, expected);

    BxDocument model;
    BxSection *section = model.addSection();
    for (const QString &text : {QStringLiteral("첫째"), QStringLiteral("둘째")}) {
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = text;
        paragraph->runs.append(run);
        section->addBlock(std::move(paragraph));
    }
    auto doc = buildExtendedDocument(model);
    for (int n = 0; n < 2; ++n) {
        // An id of 0 means none, so the key is not written at all in that case and the block looks
        // like one the builder left without an anchor.
        if (const int id = n == 0 ? idOnFirst : idOnSecond) {
            QTextCursor cursor(doc->findBlockByNumber(n));
            QTextBlockFormat f;
            f.setProperty(P::BxTextAnchor, id);
            cursor.mergeBlockFormat(f);
        }
    }
    BxFloatingObject picture;
    picture.image = QImage(20, 10, QImage::Format_RGB32);
    picture.image.fill(Qt::red);
    picture.width = 40;
    picture.height = 20;
    // The float names its paragraph by block number, counted from 0, so 1 is the second paragraph.
    // It is put straight into the list of floats and never enters the text.
    picture.anchorBlock = 1;
    picture.x = 100;
    picture.y = 5;
    doc->floats.append(picture);

    const BxDocument back = modelFromExtendedDocument(*doc);
    const BxSection *result = back.section(0);
    QCOMPARE(result->blockCount(), 3);
    // The first paragraph has no float and must keep exactly what it had: its own id, or 0 when
    // the row gave it none.
    QCOMPARE(result->blockAt(0)->extras->textAnchor, idOnFirst);
    QCOMPARE(result->blockAt(1)->type(), BxBlockType::Paragraph);
    QCOMPARE(result->blockAt(1)->extras->textAnchor, expected);
    QCOMPARE(result->blockAt(2)->type(), BxBlockType::Image);
    QCOMPARE(result->blockAt(2)->extras->textAnchor, expected);
    // In the list of blocks the picture follows its paragraph, yet it belongs before the
    // paragraph's text. This flag carries that, as the order of the blocks cannot.
    QVERIFY(result->blockAt(2)->extras->beforeText);

    // Saved as HWPX and read again, the picture is still the second paragraph's.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("float.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(back, path), qPrintable(writer.lastError()));
    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> reopened = parser.open(path);
    QVERIFY(reopened);
    const BxBlock *image = nullptr;
    const BxParagraph *owner = nullptr;
    for (const auto &block : reopened->section(0)->blocks)
        image = image ? image : (block->type() == BxBlockType::Image ? block.get() : nullptr);
    QVERIFY(image);
    // Zero is the value of a block without an anchor. Ruling it out first matters, since the
    // search below would otherwise match the picture with any paragraph that has none.
    QVERIFY(image->extras->textAnchor != 0);
    // The ids may be numbered anew when the file is read, so the test does not ask for the
    // expected one. It asks which paragraph shares the picture's id and then compares its text.
    for (const auto &block : reopened->section(0)->blocks) {
        if (block->type() == BxBlockType::Paragraph && block->extras->textAnchor == image->extras->textAnchor)
            owner = static_cast<const BxParagraph *>(block.get());
    }
    QVERIFY(owner);
    QCOMPARE(owner->plainText(), QStringLiteral("둘째"));
}

namespace {

// Makes a real image file in memory, so that the writer and the reader have proper picture data to
// handle. The same pixels give the same bytes on each call, and the test below relies on that when
// it compares the data.
QByteArray pngBytes()
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// One object of the kind named, in the wrap mode named for pictures.
std::unique_ptr<BxBlock> objectOfKind(const QString &kind, const QString &wrap)
{
    if (kind == QLatin1String("picture")) {
        auto image = std::make_unique<BxImage>();
        image->data = pngBytes();
        image->mimeType = QStringLiteral("image/png");
        image->width = 40;
        image->height = 30;
        image->altText = QStringLiteral("그림 설명");
        // The name "inline" matches none of the branches and leaves the picture's placement at its
        // defaults. Square and top-and-bottom share one placement and differ in the
        // wrapsTopAndBottom flag alone.
        if (wrap == QLatin1String("square")) {
            image->placement = int(BxImagePlacement::FloatLeft);
            image->hasPosition = true;
        } else if (wrap == QLatin1String("top and bottom")) {
            image->placement = int(BxImagePlacement::FloatLeft);
            image->wrapsTopAndBottom = true;
            image->hasPosition = true;
        } else if (wrap == QLatin1String("in front of text")) {
            image->placement = int(BxImagePlacement::Anchor);
            image->hasPosition = true;
            image->anchorRelation = 0;
            image->position = QPointF(90, 120);
        }
        return image;
    }
    // The wrap name is not used for a group; it is built from an ellipse and a rectangle with
    // their default values.
    if (kind == QLatin1String("group")) {
        auto group = std::make_unique<BxShapeGroup>();
        group->members.push_back(std::make_unique<BxShape>(BxShapeKind::Ellipse));
        group->members.push_back(std::make_unique<BxShape>(BxShapeKind::Rectangle));
        return group;
    }
    auto shape = std::make_unique<BxShape>(kind == QLatin1String("equation") ? BxShapeKind::Equation
                                                                             : BxShapeKind::Rectangle);
    if (kind == QLatin1String("equation"))
        shape->equationSource = QStringLiteral("a over b");
    // Shapes and equations take the wrap name as it is into their raw placement text, so the rows
    // give the file's own word, such as TOP_AND_BOTTOM, and the test can compare the text
    // afterwards.
    shape->placementRaw = QStringLiteral("textWrap=") + wrap;
    shape->posRaw = QStringLiteral("treatAsChar=0|vertRelTo=PARA|horzRelTo=PARA|vertOffset=0|horzOffset=0");
    return shape;
}

// Counts the blocks directly in the first section, each comparison adding 0 or 1. An object nested
// in a table or a shape is not counted, so one that slipped inside another block would show as
// missing.
int countOf(const BxDocument &doc, BxBlockType type)
{
    int n = 0;
    for (const auto &block : doc.section(0)->blocks)
        n += block->type() == type;
    return n;
}

// Finds the paragraph by a part of its text, since typed words may share a paragraph with others.
// The first match in the first section wins, and null means that the text is nowhere at the top
// level.
const BxParagraph *paragraphHolding(const BxDocument &doc, const QString &text)
{
    for (const auto &block : doc.section(0)->blocks) {
        if (block->type() == BxBlockType::Paragraph
            && static_cast<const BxParagraph &>(*block).plainText().contains(text))
            return static_cast<const BxParagraph *>(block.get());
    }
    return nullptr;
}

} // namespace

// The wrap column has two vocabularies: for pictures the names objectOfKind knows, for shapes the
// word that goes into the raw placement. Rows differ in the end at which the text is typed,
// because each end can be lost on its own.
void TestTextWayBack::textTypedBesideAnObjectComesBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("wrap");
    QTest::addColumn<bool>("typedBefore"); // typed at the start of the object's paragraph
    QTest::addColumn<int>("type");

    const int image = int(BxBlockType::Image);
    const int shape = int(BxBlockType::Shape);
    QTest::newRow("text before an inline picture") << "picture" << "inline" << true << image;
    QTest::newRow("text after an inline picture") << "picture" << "inline" << false << image;
    QTest::newRow("square picture") << "picture" << "square" << false << image;
    QTest::newRow("top-and-bottom picture") << "picture" << "top and bottom" << true << image;
    QTest::newRow("picture in front of text") << "picture" << "in front of text" << true << image;
    QTest::newRow("shape in front of text") << "shape" << "IN_FRONT_OF_TEXT" << true << shape;
    QTest::newRow("square shape") << "shape" << "SQUARE" << false << shape;
    QTest::newRow("top-and-bottom shape") << "shape" << "TOP_AND_BOTTOM" << true << shape;
    QTest::newRow("equation") << "equation" << "TOP_AND_BOTTOM" << true << shape;
    QTest::newRow("group") << "group" << "" << false << int(BxBlockType::ShapeGroup);
}

// Text typed into the paragraph that holds an object comes back to the model
// and into the saved file, and the object comes back with its own record.
void TestTextWayBack::textTypedBesideAnObjectComesBack()
{
    QFETCH(QString, kind);
    QFETCH(QString, wrap);
    QFETCH(bool, typedBefore);
    QFETCH(int, type);

    BxDocument model;
    BxSection *section = model.addSection();
    // The object is set between two plain paragraphs. They are there to show that the typed text
    // neither replaces nor swallows a neighbour.
    section->addBlock(std::make_unique<BxParagraph>());
    static_cast<BxParagraph *>(section->blockAt(0))->runs.append(BxRun());
    static_cast<BxParagraph *>(section->blockAt(0))->runs[0].text = QStringLiteral("첫 문단");
    section->addBlock(objectOfKind(kind, wrap));
    auto last = std::make_unique<BxParagraph>();
    last->runs.append(BxRun());
    last->runs[0].text = QStringLiteral("끝 문단");
    section->addBlock(std::move(last));

    auto doc = buildExtendedDocument(model);
    // The paragraph the object stands in: its own, or the one a float is
    // anchored to.
    int number = 1;
    // A floating picture has no block of its own, so the block number 1 would not fit in general.
    // The float itself says which paragraph it is anchored to.
    if (!doc->floats.isEmpty())
        number = doc->floats.first().anchorBlock;
    QTextCursor cursor(doc->findBlockByNumber(number));
    // The cursor begins at the start of the block, so without this move the text goes before
    // whatever stands there, the object included.
    if (!typedBefore)
        cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("새로 친 글"));

    const BxDocument back = modelFromExtendedDocument(*doc);
    // Exactly one object must come back: 0 would mean that typing destroyed it, 2 that it was made
    // once from the text and once from its record.
    QCOMPARE(countOf(back, BxBlockType(type)), 1);
    const BxParagraph *typed = paragraphHolding(back, QStringLiteral("새로 친 글"));
    QVERIFY2(typed, "the typed text is not in the model");
    // Qt holds the place of an object in the text with this character. It stands for the object,
    // which has its own block in the model, so it must not come back as a letter of the typed
    // paragraph.
    QVERIFY(!typed->plainText().contains(QChar::ObjectReplacementCharacter));
    QVERIFY(paragraphHolding(back, QStringLiteral("첫 문단")));
    QVERIFY(paragraphHolding(back, QStringLiteral("끝 문단")));
    for (const auto &block : back.section(0)->blocks) {
        if (block->type() != BxBlockType(type))
            continue;
        if (type == int(BxBlockType::Image)) {
            const auto &image = static_cast<const BxImage &>(*block);
            QCOMPARE(image.altText, QStringLiteral("그림 설명"));
            // The bytes must be those of the original file. A picture that was encoded again from
            // its pixels could look the same and still differ here.
            QCOMPARE(image.data, pngBytes());
            if (wrap == QLatin1String("inline")) {
                // The picture and the text share one paragraph.
                QVERIFY(image.extras->textAnchor != 0);
                QCOMPARE(image.extras->textAnchor, typed->extras->textAnchor);
                // The flag tells on which side of the text the picture stands. Text typed at the
                // start leaves the picture after it, so the flag is false; text typed at the end
                // makes it true.
                QCOMPARE(image.extras->beforeText, !typedBefore);
            }
        } else if (type == int(BxBlockType::Shape)) {
            QCOMPARE(static_cast<const BxShape &>(*block).placementRaw, QStringLiteral("textWrap=") + wrap);
        }
    }

    // Saved as HWPX and opened again, both are there.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typed.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(back, path), qPrintable(writer.lastError()));
    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> reopened = parser.open(path);
    QVERIFY(reopened);
    QCOMPARE(countOf(*reopened, BxBlockType(type)), 1);
    const BxParagraph *saved = paragraphHolding(*reopened, QStringLiteral("새로 친 글"));
    QVERIFY2(saved, "the saved file lost the typed text");
    if (kind == QLatin1String("picture") && wrap == QLatin1String("inline")) {
        for (const auto &block : reopened->section(0)->blocks) {
            if (block->type() == BxBlockType::Image) {
                QVERIFY(block->extras->textAnchor != 0);
                // In the reopened file, too, the two are tied by a shared id that is not 0, so the
                // inline picture did not end up in a paragraph of its own.
                QCOMPARE(block->extras->textAnchor, saved->extras->textAnchor);
            }
        }
    }
}

void TestTextWayBack::objectRecordsKeepTheirFieldCodes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("picture") << "picture";
    QTest::newRow("shape") << "shape";
    QTest::newRow("group") << "group";
}

// The field begin and end that stand in an object's paragraph travel in the
// object's record; an edit elsewhere must not drop them.
void TestTextWayBack::objectRecordsKeepTheirFieldCodes()
{
    QFETCH(QString, kind);
    // The two codes are a pair: the end names the begin by the id 7. If one were lost, the other
    // would refer to nothing, so the test follows both.
    const QByteArray begin("<hp:ctrl><hp:fieldBegin id=\"7\" type=\"HYPERLINK\"/></hp:ctrl>");
    const QByteArray end("<hp:ctrl><hp:fieldEnd beginIDRef=\"7\"/></hp:ctrl>");

    BxDocument model;
    BxSection *section = model.addSection();
    std::unique_ptr<BxBlock> object = objectOfKind(kind, QStringLiteral("inline"));
    BxRun opening;
    opening.extras.ref().fieldRaw = begin;
    BxRun closing;
    closing.extras.ref().fieldRaw = end;
    // The codes stand on either side of the object in its paragraph, so they go into two lists,
    // one for the runs before it and one for those after it.
    object->extras.ref().anchorRunsBefore.append(opening);
    object->extras.ref().anchorRunsAfter.append(closing);
    // A shape has text of its own, and a run in there can carry a field code as well. That is a
    // second place where the code could get lost, so it is filled and checked separately.
    if (kind == QLatin1String("shape")) {
        auto text = std::make_unique<BxParagraph>();
        BxRun shown;
        shown.text = QStringLiteral("상자 글");
        shown.extras.ref().fieldRaw = begin;
        text->runs.append(shown);
        static_cast<BxShape &>(*object).textBlocks.push_back(std::move(text));
    }
    section->addBlock(std::move(object));
    auto paragraph = std::make_unique<BxParagraph>();
    paragraph->runs.append(BxRun());
    paragraph->runs[0].text = QStringLiteral("글");
    section->addBlock(std::move(paragraph));

    auto doc = buildExtendedDocument(model);
    // The edit is made in the last paragraph, well away from the object, so the object must come
    // through a way back in which nothing of its own has changed.
    QTextCursor cursor(doc->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral(" 더"));
    const BxDocument back = modelFromExtendedDocument(*doc);
    const BxBlock *kept = back.section(0)->blockAt(0);
    // The object was added first and has to be first again. The check also rules out that its
    // paragraph came back as plain text in its stead.
    QVERIFY(kept->type() != BxBlockType::Paragraph);
    QCOMPARE(kept->extras->anchorRunsBefore.size(), 1);
    QCOMPARE(kept->extras->anchorRunsBefore.first().extras->fieldRaw, begin);
    QCOMPARE(kept->extras->anchorRunsAfter.size(), 1);
    QCOMPARE(kept->extras->anchorRunsAfter.first().extras->fieldRaw, end);
    if (kind == QLatin1String("shape")) {
        const auto &shape = static_cast<const BxShape &>(*kept);
        QCOMPARE(shape.textBlocks.size(), size_t(1));
        QCOMPARE(shape.textBlocks.front()->runs.first().extras->fieldRaw, begin);
    }
}

void TestTextWayBack::textTypedBesideAFieldStaysOutOfIt_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("runs");
    // The paragraph is the field "12", then " items".
    QTest::newRow("before the field") << 0 << "new|12 [field]| items";
    // Position 2 is right behind the "12". The word joins the plain run that follows, giving "new
    // items", and the field keeps its two digits.
    QTest::newRow("after the field") << 2 << "12 [field]|new items";
    // Position 1 lies between the two digits, where both neighbours belong to the field, so the
    // word becomes part of it and the field stays one run.
    QTest::newRow("inside the field") << 1 << "1new2 [field]| items";
}

// A word typed beside a field is a word of the paragraph, not the field's;
// typed between two of its characters it is the field's.
void TestTextWayBack::textTypedBesideAFieldStaysOutOfIt()
{
    QFETCH(int, at);
    QFETCH(QString, runs);
    BxDocument model;
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun field;
    field.text = QStringLiteral("12");
    field.extras.ref().fieldRaw =
        "<text:sequence xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" text:name=\"Table\">12</text:sequence>";
    BxRun after;
    after.text = QStringLiteral(" items");
    // The order matters for the offsets in the rows: the field takes positions 0 to 2 of the
    // paragraph, and the text after it starts at 2.
    paragraph->runs = {field, after};
    model.addSection()->addBlock(std::move(paragraph));

    auto doc = buildExtendedDocument(model);
    QTextCursor cursor(doc.get());
    cursor.setPosition(doc->firstBlock().position() + at);
    // The format is chosen by typedTextFormat. Left to itself, insertText would take the format of
    // the character before the cursor, which behind the field is the field's own, and the word
    // would become part of it.
    cursor.insertText(QStringLiteral("new"), typedTextFormat(cursor));
    const BxDocument back = modelFromExtendedDocument(*doc);
    const BxParagraph *edited = firstParagraph(back);
    QVERIFY(edited);
    QStringList found;
    // A run with a raw field code gets the mark " [field]". Since the runs are joined with "|",
    // the comparison sees the text, the borders between runs and the extent of the field in one
    // string.
    for (const BxRun &run : edited->runs)
        found << run.text + (run.extras->fieldRaw.isEmpty() ? QString() : QStringLiteral(" [field]"));
    QCOMPARE(found.join(u'|'), runs);
}

void TestTextWayBack::textTypedBesideATrackedChangeIsNoPartOfIt_data()
{
    QTest::addColumn<int>("changeType"); // 1 inserted, 2 deleted
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("runs");
    // The paragraph is "Kept ", then "words" as a change of another author.
    QTest::newRow("after an insertion") << 1 << 10 << "Kept |words [1 Other]|new";
    // "Kept " and "words" have five characters each, so 10 is the end of the paragraph, right
    // behind the change. The typed word has to stand in a run of its own with no mark.
    QTest::newRow("after a deletion") << 2 << 10 << "Kept |words [2 Other]|new";
    // Position 7 is two letters into "words". The deletion falls into "wo" and "rds", and both
    // parts must keep the type and the author, or half of the other author's change would be lost.
    QTest::newRow("inside a deletion") << 2 << 7 << "Kept |wo [2 Other]|new|rds [2 Other]";
}

// With changes not tracked, a word typed beside another author's insertion
// or deletion is the user's own: it is marked neither inserted nor deleted
// (a deleted mark would show it struck out, and rejecting the insertion
// would take it away).
void TestTextWayBack::textTypedBesideATrackedChangeIsNoPartOfIt()
{
    QFETCH(int, changeType);
    QFETCH(int, at);
    QFETCH(QString, runs);
    BxDocument model;
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun kept;
    kept.text = QStringLiteral("Kept ");
    BxRun changed;
    changed.text = QStringLiteral("words");
    // Type, author and date together describe the change. The author's name is shown in the
    // result, so a mark that passed to somebody else would be noticed; the date is not compared.
    changed.extras.ref().changeType = changeType;
    changed.extras.ref().changeAuthor = QStringLiteral("Other");
    changed.extras.ref().changeDate = QDateTime(QDate(2023, 2, 7), QTime(12, 0), Qt::UTC);
    paragraph->runs = {kept, changed};
    model.addSection()->addBlock(std::move(paragraph));

    auto doc = buildExtendedDocument(model);
    QTextCursor cursor(doc.get());
    cursor.setPosition(doc->firstBlock().position() + at);
    // As with the field, the format comes from typedTextFormat and not from the character before
    // the cursor. That character belongs to the change in all the rows, so its format would mark
    // the new word as well.
    cursor.insertText(QStringLiteral("new"), typedTextFormat(cursor));
    const BxDocument back = modelFromExtendedDocument(*doc);
    const BxParagraph *edited = firstParagraph(back);
    QVERIFY(edited);
    QStringList found;
    // An unmarked run shows only its text; a changed one adds its type and author, as in "words [1
    // Other]". One string thus tells text, run borders and marks.
    for (const BxRun &run : edited->runs)
        found << run.text
                     + (run.extras->changeType == 0
                            ? QString()
                            : QStringLiteral(" [%1 %2]").arg(run.extras->changeType).arg(run.extras->changeAuthor));
    QCOMPARE(found.join(u'|'), runs);
}

// Supplies main with the application object that fonts and text layout need, and runs the slots.
// The moc output is included below because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(TestTextWayBack)
#include "tst_bxtextwayback.moc"
