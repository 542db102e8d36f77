// Paragraph line layout: font metrics, script runs, Word and ODT line
// metrics, authored line starts, condense and authored tabs.
#include "doc/bxdocument.h"
#include "doc/bxdocumentmetadata.h"
#include "doc/bxparagraph.h"
#include "text/bxcellfit_p.h"
#include "text/bxconversioncontext.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "doc/bxparaformat.h"
#include "text/bxfontmetrics_p.h"
#include "text/bxlinerules.h"
#include "text/bxlistmarkbox_p.h"
#include "text/bxlistmarkers.h"
#include "text/bxparaborder_p.h"
#include "text/bxparagraphlines_p.h"
#include "text/bxscriptruns_p.h"
#include "text/bxtextlayouter.h"
#include "text/bxtextlayouter_p.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>

#include <functional>

#include "bxgrowth.h"

using namespace brixo::Doc;
using P = BxExtendedDocument;

namespace {

// The tests lean on the difference between the two families: the Korean one draws Hangul, the
// Latin one has none, so Hangul set in it must come from another face.
const QString KoreanFamily = QStringLiteral("Noto Sans CJK KR");
const QString LatinFamily = QStringLiteral("DejaVu Sans");

// The cast gives null for a document with another layout, and the callers use the result
// unchecked. The document must be a BxExtendedDocument or have had a BxTextLayouter set on it
// first.
BxTextLayouter *layouterOf(QTextDocument &doc)
{
    return qobject_cast<BxTextLayouter *>(doc.documentLayout());
}

// The font has a point size and no pixel size. Tests that want text at whole pixels call
// setPixelSize afterwards, which replaces the point size.
QFont fontOf(const QString &family, qreal points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

// One paragraph in one font; the caller sets the block format.
void fillDocument(QTextDocument &doc, const QString &text, const QFont &font,
                  const QTextBlockFormat &format = QTextBlockFormat())
{
    // The block's own character format is set besides that of the text, so that an empty paragraph
    // has the font too; the empty row of lineAdvanceRules needs that.
    QTextCursor cursor(&doc);
    cursor.setBlockFormat(format);
    QTextCharFormat cf;
    cf.setFont(font);
    cursor.setBlockCharFormat(cf);
    cursor.insertText(text, cf);
}

// The height line 0 adds: where line 1 starts.
qreal firstAdvance(QTextDocument &doc)
{
    // pageCount is called for its effect: the line positions are read once the document has been
    // laid out. A paragraph of one line gives -1, which matches no expected advance, so a missing
    // break fails the caller's comparison.
    layouterOf(doc)->pageCount();
    const QTextLayout *layout = doc.begin().layout();
    if (layout->lineCount() < 2)
        return -1;
    return layout->lineAt(1).y() - layout->lineAt(0).y();
}

// The starts are character positions within the paragraph, the same kind of number as the authored
// starts they are compared with.
QList<int> lineStarts(const QTextLayout *layout)
{
    QList<int> starts;
    for (int i = 0; i < layout->lineCount(); ++i)
        starts.append(layout->lineAt(i).textStart());
    return starts;
}

// A bullet paragraph whose kept list head has the given attributes.
void fillListParagraph(QTextDocument &doc, const QString &headAttributes, const QString &custom,
                       bool matchingKey = true, const QString &text = QStringLiteral("item"))
{
    // An empty custom text stands for bullet type 1 with its default mark; any other text becomes
    // the mark of type 5.
    QTextBlockFormat format;
    format.setProperty(P::HwpxBulletType, custom.isEmpty() ? 1 : 5);
    if (!custom.isEmpty())
        format.setProperty(P::HwpxBulletCustomChar, custom);
    // The key has to be computed from the same type and character as the block format above, since
    // it ties the kept head to this list. With matchingKey false a foreign key is stored, as if
    // the list had been changed after reading.
    BxParaFormat pf;
    pf.bulletType = custom.isEmpty() ? 1 : 5;
    pf.bulletCustomChar = custom;
    const QString key = matchingKey ? pf.listKey() : QStringLiteral("another list");
    // Both values go into one arg call, so a percent sign followed by a digit inside the key could
    // not be taken for the second placeholder.
    format.setProperty(P::BxParaListRaw, QStringLiteral("B|0|%1|<hh:bullet id=\"1\"><hh:paraHead %2/>"
                                                        "</hh:bullet>")
                                             .arg(key, headAttributes));
    QFont font(QStringLiteral("DejaVu Sans"));
    // An em of 10 keeps the expected boxes easy to check: an offset of 50 percent of the em is 5.
    font.setPixelSize(10);
    fillDocument(doc, text, font, format);
}

// The area is clipped to the image first, so a rectangle that reaches over the edge counts just
// its visible part and one wholly outside counts 0.
int inkIn(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &ink)
{
    int count = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (ink(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

// QColor's value is the largest of the three channels, so pure red and pure blue are not dark. No
// pixel can pass both tests: isRed asks for more than 150 in one channel, isDark for less than 128
// in all of them.
bool isDark(const QColor &c) { return c.value() < 128; }
bool isRed(const QColor &c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; }

// One pixel stands for one point, which lets the tests turn layout coordinates into pixel
// rectangles by plain truncation. The page starts opaque white, so whatever inkIn finds was
// painted by drawPage.
QImage paintedPage(QTextDocument &doc, int page = 0)
{
    auto *layouter = layouterOf(doc);
    QImage image(int(layouter->pageWidth()), int(layouter->pageHeight()), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    layouter->drawPage(&painter, page);
    painter.end();
    return image;
}

// The tests put this in a QVERIFY2, so a machine without the faces fails with the message and does
// not pass on measurements of substitute fonts.
bool haveFonts()
{
    return QFontDatabase::hasFamily(KoreanFamily) && QFontDatabase::hasFamily(LatinFamily);
}

} // namespace

// Slots with a _data partner run once per row. Each test builds its own documents; the authored
// line break switch set in initTestCase is the state that all of them share.
class TestLineLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void characterClasses_data();
    void characterClasses();
    void autoSpaceRuns_data();
    void autoSpaceRuns();
    void scriptFamilyRunsSplitByScript();
    void spaceBesideHangulTakesLetterSpacing_data();
    void spaceBesideHangulTakesLetterSpacing();
    void fontLineHeights_data();
    void fontLineHeights();
    void lineSpacingBetweenRules_data();
    void lineSpacingBetweenRules();
    void glyphHeightFallsBackToAFamilyWithTheGlyph();
    void wordAndOdtLineMetrics_data();
    void wordAndOdtLineMetrics();
    void missingFaceLineIsAsTallAsTheFaceThatDrawsIt_data();
    void missingFaceLineIsAsTallAsTheFaceThatDrawsIt();
    void modeSettersRelayOnlyOnChange();
    void bridgeSetsModesFromSource_data();
    void bridgeSetsModesFromSource();
    void lineAdvanceRules_data();
    void lineAdvanceRules();
    void authoredLineStarts_data();
    void authoredLineStarts();
    void authoredDocumentFlow_data();
    void authoredDocumentFlow();
    void textAnchorGroups_data();
    void textAnchorGroups();
    void fitHeightLeavesTrailingRoom();
    void condenseLetsOneMoreWordIn();
    void authoredSpacesAreHalfAnEm();
    void authoredTabWidths();
    void fixedPitchPlacesBaselines();
    void centredPictureLine();
    void numberedListsLayOutInLinearTime();
    void listMarkBoxes_data();
    void listMarkBoxes();
    void wordListMarkBoxes();
    void lineTabStops_data();
    void lineTabStops();
    void paragraphTabStopsPerLine();
    void listMarkIndentsLinesAndPaints();
    void paragraphBorderBoxes();
    void paragraphBorderTakesRoomAndPaints();
    void doubleBorderLineDrawsTwoLines();
    void shadowsAndEmphasisMarksPaint();
    void shadowFollowsAWrappedRun();
    void boldRunsKeepRegularWidths();
    void floatBandEndsAtPageBottom();
    void cellLinesScaleTheirOwnHeight();
    void floatMovesItsParagraph_data();
    void floatMovesItsParagraph();
    void fixedPitchLinesSplitByTheirPitch();
    void wordTextBelowAPictureSkipsTheAnchorLine_data();
    void wordTextBelowAPictureSkipsTheAnchorLine();
    void numberRule_data();
    void numberRule();
    void selectionsOverSelfDrawnRuns();
    void selectedBoldRunTakesTheSelectionColour();
};

void TestLineLayout::initTestCase()
{
    // Exact authored breaks are switched on once per process.
    qputenv("BX_AUTHORED_LINESEG", "1");
    // Qt Test runs this slot first and skips the others if it fails, so a switch that did not take
    // shows up here and not as wrong line starts in many tests.
    QVERIFY(authoredLineBreaksEnabled());
}

// The two answers are independent. An accented Latin letter counts as another script and still has
// the class 3 of ASCII letters, while Greek and Cyrillic have class 0. Digits are 2, and Hangul
// syllables, compatibility jamo and ideographs share 1; the conjoining jamo do not.
void TestLineLayout::characterClasses_data()
{
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("otherScript");
    QTest::addColumn<int>("spacingClass");
    QTest::newRow("ASCII letter") << QChar('A') << false << 3;
    QTest::newRow("digit") << QChar('7') << false << 2;
    QTest::newRow("space") << QChar(' ') << false << 0;
    QTest::newRow("accented Latin") << QChar(0x00E9) << true << 3;
    QTest::newRow("Greek") << QChar(0x03A9) << true << 0;
    QTest::newRow("Cyrillic") << QChar(0x0416) << true << 0;
    QTest::newRow("em dash") << QChar(0x2014) << true << 0;
    QTest::newRow("Hangul syllable") << QChar(0xAC00) << false << 1;
    QTest::newRow("compatibility jamo") << QChar(0x3131) << false << 1;
    QTest::newRow("conjoining jamo") << QChar(0x1100) << false << 0;
    QTest::newRow("ideograph") << QChar(0x4E00) << false << 1;
    QTest::newRow("ideographic space") << QChar(0x3000) << false << 0;
    QTest::newRow("full-width A") << QChar(0xFF21) << false << 0;
    QTest::newRow("private use") << QChar(0xE000) << false << 0;
}

void TestLineLayout::characterClasses()
{
    QFETCH(QChar, c);
    QFETCH(bool, otherScript);
    QFETCH(int, spacingClass);
    QCOMPARE(isOtherScriptChar(c), otherScript);
    QCOMPARE(autoSpaceClass(c), spacingClass);
}

// A position names the character before the boundary, the one that gets the extra width. In "ab",
// a syllable and "cd", the indices are 0 to 4 with the syllable at 2, so the boundaries lie behind
// 1 and behind 2.
void TestLineLayout::autoSpaceRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("digits");
    QTest::addColumn<qreal>("letterSpacingPercent");
    QTest::addColumn<QList<int>>("positions");
    const QString ga(QChar(0xAC00));
    QTest::newRow("Hangul then Latin") << ga + "A" << true << false << 0.0 << QList<int>{0};
    QTest::newRow("Latin needs the English switch") << ga + "A" << false << true << 0.0 << QList<int>{};
    QTest::newRow("Hangul then digit") << ga + "1" << false << true << 0.0 << QList<int>{0};
    QTest::newRow("digit needs the number switch") << ga + "1" << true << false << 0.0 << QList<int>{};
    QTest::newRow("Latin then Hangul") << "A" + ga << true << false << 0.0 << QList<int>{0};
    QTest::newRow("both sides of a word") << "ab" + ga + "cd" << true << false << 0.0
                                          << QList<int>{1, 2};
    QTest::newRow("a space between") << ga + " A" << true << true << 0.0 << QList<int>{};
    QTest::newRow("Latin beside Latin") << QStringLiteral("ab12") << true << true << 0.0
                                        << QList<int>{};
    QTest::newRow("100 percent spacing counts as none") << ga + "A" << true << false << 100.0
                                                        << QList<int>{0};
    QTest::newRow("other percentages skip the run") << ga + "A" << true << false << 50.0
                                                    << QList<int>{};
    QTest::newRow("switches off") << ga + "A1" << false << false << 0.0 << QList<int>{};
}

void TestLineLayout::autoSpaceRuns()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    QFETCH(QString, text);
    QFETCH(bool, english);
    QFETCH(bool, digits);
    QFETCH(qreal, letterSpacingPercent);
    QFETCH(QList<int>, positions);
    BxExtendedDocument doc;
    QTextBlockFormat format;
    // A switch that is off is left out of the format, so the test also covers a paragraph that has
    // no such property.
    if (english)
        format.setProperty(P::BxParaAutoSpaceEng, true);
    if (digits)
        format.setProperty(P::BxParaAutoSpaceNum, true);
    QFont font = fontOf(KoreanFamily, 10);
    // A spacing of 0 means that none is set. The 100 percent row sets it explicitly, since a font
    // that states normal spacing must still get its runs.
    if (letterSpacingPercent > 0)
        font.setLetterSpacing(QFont::PercentageSpacing, letterSpacingPercent);
    fillDocument(doc, text, font, format);
    // The full name is needed here: inside the class the plain name finds the test slot itself.
    const QList<QTextLayout::FormatRange> ranges = brixo::Doc::autoSpaceRuns(doc.begin());
    QList<int> found;
    // The expected gap is a quarter of a Hangul advance, measured in the font without letter
    // spacing, because the rows with a percentage must not change what a quarter is.
    const qreal quarter = 0.25 * hangulAdvance(pointFont(fontOf(KoreanFamily, 10))).first;
    QVERIFY(quarter > 0);
    // The gap is made by giving one character absolute letter spacing, so each range has length 1
    // and adds its width behind that character. The property marks the range as one the layouter
    // added.
    for (const QTextLayout::FormatRange &range : ranges) {
        found.append(range.start);
        QCOMPARE(range.length, 1);
        QVERIFY(range.format.boolProperty(WordScriptRangeProperty));
        QCOMPARE(range.format.fontLetterSpacingType(), QFont::AbsoluteSpacing);
        QVERIFY(qAbs(range.format.fontLetterSpacing() - quarter) < 0.01);
    }
    QCOMPARE(found, positions);
}

void TestLineLayout::spaceBesideHangulTakesLetterSpacing_data()
{
    QTest::addColumn<qreal>("spacing");
    QTest::newRow("none") << 0.0;
    QTest::newRow("2 pt") << 2.0;
    QTest::newRow("1.5 pt") << 1.5;
}

void TestLineLayout::spaceBesideHangulTakesLetterSpacing()
{
    // DOCX runs state letter spacing in points (w:spacing, twentieths of a
    // point): each character, the space too, is that much wider.
    QFETCH(qreal, spacing);
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    const QFont plain = fontOf(KoreanFamily, 10);
    QFont font = plain;
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    // The first check is on the space, the second on the spacing that hangulAdvance returns beside
    // its advance. Both must give the stated points once, with nothing scaled by the font size.
    QVERIFY(qAbs(spaceAdvance(pointFont(font)).advance
                 - (spaceAdvance(pointFont(plain)).advance + spacing)) < 0.001);
    QVERIFY(qAbs(hangulAdvance(pointFont(font)).second - spacing) < 0.001);

    // In a document that balances single- and double-byte widths the space
    // between two syllables is half a syllable, and as wide again as the
    // spacing adds to every character.
    BxExtendedDocument doc;
    // The flag is set before the text is filled in and laid out, so the one layout that is
    // measured already balances the widths.
    doc.balanceSingleByteDoubleByteWidth = true;
    fillDocument(doc, QStringLiteral("\uAC00 \uB098"), font);
    layouterOf(doc)->pageCount();
    const QTextLine line = doc.begin().layout()->lineAt(0);
    // The text is syllable, space, syllable, so the space is character 1 and its width is the
    // distance between cursor positions 1 and 2. In the 2 pt row, spacing counted twice or left
    // out would be off by 2, far beyond the 0.05 allowed.
    const qreal space = line.cursorToX(2) - line.cursorToX(1);
    const qreal syllable = QFontMetricsF(pointFont(plain)).horizontalAdvance(QString(QChar(0xAC00)));
    QVERIFY2(qAbs(space - (0.5 * syllable + spacing)) < 0.05,
             qPrintable(QStringLiteral("space %1, syllable %2").arg(space).arg(syllable)));
}

// The first string has "abc" at 0 to 2, two syllables at 3 and 4, a Greek letter at 5 and "d" at
// 6. Latin text gets the Latin families and Greek the other ones, while the syllables get no range
// and stay in the font of the run. That makes three ranges, with "d" separate from "abc".
void TestLineLayout::scriptFamilyRunsSplitByScript()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat cf;
    cf.setFont(fontOf(KoreanFamily, 10));
    const QStringList latin{QStringLiteral("DejaVu Serif")};
    const QStringList other{QStringLiteral("DejaVu Sans")};
    cf.setProperty(P::BxLatinFamilies, latin);
    cf.setProperty(P::BxOtherFamilies, other);
    cursor.insertText(QStringLiteral("abc") + QChar(0xAC00) + QChar(0xAC01) + QChar(0x03A9) + "d", cf);
    QTextCharFormat plain;
    cursor.insertText(QStringLiteral("xyz"), plain); // no families of its own: no runs
    const QList<QTextLayout::FormatRange> ranges = scriptFamilyRuns(doc.begin());
    QCOMPARE(ranges.size(), 3);
    const QList<QPair<int, int>> spans{{0, 3}, {5, 1}, {6, 1}};
    const QList<QStringList> families{latin, other, latin};
    // Order counts here: the ranges are expected by rising start, each with the families of its
    // script.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(qMakePair(ranges.at(i).start, ranges.at(i).length), spans.at(i));
        QCOMPARE(ranges.at(i).format.property(QTextFormat::FontFamilies).toStringList(),
                 families.at(i));
        QVERIFY(ranges.at(i).format.boolProperty(WordScriptRangeProperty));
    }
}

// A factor of 0 stands for the rule without an ODT gap; 1.0 and 1.268 are the plain and the roomy
// ODT factor that setOdtLineMetrics produces.
void TestLineLayout::fontLineHeights_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<bool>("cjk");
    QTest::newRow("Korean font") << KoreanFamily << 0.0 << true;
    QTest::newRow("Latin font") << LatinFamily << 0.0 << false;
    QTest::newRow("Korean font, roomy ODT") << KoreanFamily << 1.268 << true;
    QTest::newRow("Korean font, plain ODT") << KoreanFamily << 1.0 << true;
    QTest::newRow("Latin font, roomy ODT") << LatinFamily << 1.268 << false;
}

void TestLineLayout::fontLineHeights()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    QFETCH(QString, family);
    QFETCH(qreal, factor);
    QFETCH(bool, cjk);
    BxConversionScope scope;
    // The factor reaches naturalLineHeight and glyphLineHeight through the current conversion
    // context and not as an argument, so it has to be set before anything is measured.
    BxConversionContext::current().lineGapFactor = factor;
    QFont font = fontOf(family, 10);
    font.setPixelSize(10);
    const qreal win = winLineHeight(font);
    const qreal hhea = hheaLineHeight(font);
    QVERIFY(win > 0);
    QVERIFY(hhea > 0);
    qreal expected = 0;
    // The factor scales the Windows height of a CJK font; other fonts keep theirs, and whatever
    // hhea has beyond it is added once. For the Korean face both heights are 14.48 at size 10, so
    // the roomy row expects 1.268 x 14.48 = 18.36 and the plain one 14.48.
    if (factor > 0)
        expected = (cjk ? factor : 1.0) * win + qMax(hhea - win, 0.0);
    else
        expected = hhea; // LibreOffice puts 10 pt Word lines of Noto Sans CJK KR 14.5 pt apart
    QVERIFY2(qAbs(naturalLineHeight(font) - expected) < 1e-6,
             qPrintable(QStringLiteral("%1 vs %2").arg(naturalLineHeight(font)).arg(expected)));
    // The probe must be a character the family has; otherwise glyphLineHeight would measure
    // another face and the comparison would be between two fonts.
    const char32_t probe = cjk ? 0xAC00 : U'A';
    QVERIFY(qAbs(glyphLineHeight(font, probe) - expected) < 1e-6);
    // A point size alone measures like the same pixel size.
    QVERIFY(qAbs(naturalLineHeight(fontOf(family, 10)) - expected) < 1e-6);
}

// A row names the rule the text is drawn by, the rule it is converted to, the spacing in percent
// and the type size. The 16 pt row is there because large type gets a gap of its own under the
// HWPX rule, as lineAdvanceRules shows.
void TestLineLayout::lineSpacingBetweenRules_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<qreal>("percent");
    QTest::addColumn<qreal>("points");
    const QStringList korean{KoreanFamily};
    // The first face is not installed: the Hangul is drawn in the second.
    const QStringList missing{QStringLiteral("Bx Absent Face"), KoreanFamily};
    QTest::newRow("HWPX to DOCX, single") << korean << int(Hwpx) << int(Docx) << 100.0 << 10.0;
    QTest::newRow("HWPX to DOCX, 160 %") << korean << int(Hwpx) << int(Docx) << 160.0 << 10.0;
    QTest::newRow("HWPX to DOCX, a 16 pt heading") << korean << int(Hwpx) << int(Docx) << 100.0 << 16.0;
    QTest::newRow("HWPX to ODT, single") << korean << int(Hwpx) << int(Odt) << 100.0 << 10.0;
    QTest::newRow("HWPX to DOCX, a missing face, single") << missing << int(Hwpx) << int(Docx) << 100.0 << 10.0;
    QTest::newRow("HWPX to ODT, a missing face, 160 %") << missing << int(Hwpx) << int(Odt) << 160.0 << 10.0;
    QTest::newRow("DOCX to HWPX, 160 %") << korean << int(Docx) << int(Hwpx) << 160.0 << 10.0;
    QTest::newRow("DOCX to HWPX, a missing face, 160 %") << missing << int(Docx) << int(Hwpx) << 160.0 << 10.0;
    QTest::newRow("ODT to HWPX, 200 %") << korean << int(Odt) << int(Hwpx) << 200.0 << 10.0;
}

// A paragraph laid out by one format's line rule and given the factor the
// conversion finds for another's: laid out by that one, its lines are as
// far apart as they were.
void TestLineLayout::lineSpacingBetweenRules()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    QFETCH(QStringList, families);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(qreal, percent);
    QFETCH(qreal, points);
    QFont font = fontOf(families.constFirst(), points);
    // The list replaces the single family from fontOf, so the rows with an absent first face also
    // offer the face that really draws the Hangul.
    font.setFamilies(families);
    const QString words = QStringLiteral("가나다");
    // HWPX text is drawn at whole pixel sizes, as the window draws it.
    const auto pitch = [&](int format, qreal spacing) {
        // Every measurement gets a new document, so no line layout or mode of one format can leak
        // into the next. The two lines are joined by a line separator, which makes firstAdvance
        // the distance between lines of one paragraph.
        BxExtendedDocument doc;
        QFont drawn = font;
        if (format == Hwpx)
            drawn.setPixelSize(qRound(points));
        QTextBlockFormat block;
        block.setLineHeight(spacing, QTextBlockFormat::ProportionalHeight);
        fillDocument(doc, words + QChar::LineSeparator + words, drawn, block);
        // All three setters are called for each format, so exactly one rule is on, or none for
        // HWPX. The ODT case uses the plain factor, 1.0, not the roomy one.
        layouterOf(doc)->setDocxMode(format == Docx);
        layouterOf(doc)->setOdtMode(format == Odt);
        layouterOf(doc)->setOdtLineMetrics(format == Odt, false);
        return firstAdvance(doc);
    };
    QTextCharFormat format;
    format.setFont(font);
    // The line keeps a pointer to the character format, so the format has to stay alive until the
    // factor has been computed.
    BxRuleLine line;
    line.format = &format;
    line.text = words;
    // Spacings go in and come out as multiples, while the block format wants percent: 160 goes in
    // as 1.6, and the factor is multiplied by 100 before it is laid out.
    const qreal factor = convertedLineFactor(line, percent / 100, lineRuleOf(from), lineRuleOf(to));
    const qreal drawn = pitch(from, percent);
    const qreal converted = pitch(to, factor * 100);
    // The result is judged by the distance of the drawn lines and not by the factor, so the factor
    // may be any number as long as the lines land within 0.05 pt.
    QVERIFY2(qAbs(converted - drawn) < 0.05,
             qPrintable(QStringLiteral("%1 pt apart as drawn, %2 pt at %3 %").arg(drawn).arg(converted).arg(factor * 100)));
}

void TestLineLayout::glyphHeightFallsBackToAFamilyWithTheGlyph()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    // The Latin family stands first. A rule that simply took the first family, or the tallest one,
    // would fail one of the two checks: the syllable needs the second family's height and the
    // letter the first one's.
    QFont both = fontOf(LatinFamily, 10);
    both.setFamilies({LatinFamily, KoreanFamily});
    // DejaVu has no Hangul: the syllable is measured in the Korean family.
    QVERIFY(qAbs(glyphLineHeight(both, 0xAC00) - naturalLineHeight(fontOf(KoreanFamily, 10))) < 1e-6);
    QVERIFY(qAbs(glyphLineHeight(both, U'A') - naturalLineHeight(fontOf(LatinFamily, 10))) < 1e-6);
    // No installed family: the font itself.
    QFont missing = fontOf(QStringLiteral("No Such Family Here"), 10);
    missing.setFamilies({QStringLiteral("No Such Family Here")});
    // What replaces an unknown family depends on the machine, so the test can ask no more than a
    // usable height; a 0 here would put lines on top of each other.
    QVERIFY(glyphLineHeight(missing, U'A') > 0);
}

void TestLineLayout::wordAndOdtLineMetrics_data()
{
    QTest::addColumn<int>("source"); // 0 HWPX, 1 Word, 2 ODT, 3 ODT with roomy lines
    QTest::addColumn<QString>("family");
    QTest::newRow("HWPX, Korean") << 0 << KoreanFamily;
    QTest::newRow("Word, Korean") << 1 << KoreanFamily;
    QTest::newRow("Word, Latin") << 1 << LatinFamily;
    QTest::newRow("ODT, Korean") << 2 << KoreanFamily;
    QTest::newRow("ODT roomy, Korean") << 3 << KoreanFamily;
    QTest::newRow("ODT roomy, Latin") << 3 << LatinFamily;
}

void TestLineLayout::wordAndOdtLineMetrics()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    QFETCH(int, source);
    QFETCH(QString, family);
    BxExtendedDocument doc;
    const QFont font = fontOf(family, 10);
    // The text is in the script its family covers, so the line is as tall as the family under test
    // and not as a substitute face.
    const QString text = family == KoreanFamily ? QStringLiteral("가나다라") : QStringLiteral("Abcd");
    fillDocument(doc, text + QChar::LineSeparator + text, font);
    auto *layouter = layouterOf(doc);
    // The source number sets three switches: 1 turns on Word mode, 2 and 3 turn on ODT mode, and 3
    // alone asks for roomy lines.
    layouter->setDocxMode(source == 1);
    layouter->setOdtMode(source >= 2);
    layouter->setOdtLineMetrics(source >= 2, source == 3);
    const qreal factor = source == 3 ? 1.268 : source == 2 ? 1.0 : 0.0;
    // This checks what the layouter made of the switches. The same factor is put into the
    // conversion context below, so the expected height and the layout rest on the same number.
    QCOMPARE(layouter->odtLineGapFactor(), factor);

    const QFontMetricsF metrics(pointFont(font));
    const qreal content = metrics.ascent() + metrics.descent();
    layouter->pageCount();
    // Outside Word and ODT the line's own height.
    qreal expected = qMax(content, doc.begin().layout()->lineAt(0).height());
    // For Word and ODT the natural line height of the font counts, but never less than ascent plus
    // descent, so that a font with small line metrics does not make its lines overlap. Word uses
    // factor 0 here, which selects the hhea height.
    if (source > 0) {
        BxConversionScope scope;
        BxConversionContext::current().lineGapFactor = factor;
        const qreal glyph = naturalLineHeight(font);
        expected = glyph > content ? glyph : content;
    }
    const qreal advance = firstAdvance(doc);
    QVERIFY2(qAbs(advance - expected) < 0.05,
             qPrintable(QStringLiteral("%1 vs %2").arg(advance).arg(expected)));
}

void TestLineLayout::missingFaceLineIsAsTallAsTheFaceThatDrawsIt_data()
{
    QTest::addColumn<int>("source"); // 1 Word, 2 ODT
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("expected");
    // Single lines of 10 pt, spaced at 100 %. Hangul in a face that is not installed is drawn
    // in Noto Sans CJK KR: hhea 1160 + 288 of 1000 units, OS/2 the same, so
    // 14.48 pt; LibreOffice puts the lines of such a Word file 14.5 pt apart.
    // Latin letters of the missing face come from DejaVu Sans, 1901 + 483 of
    // 2048 units (LibreOffice 11.7 pt), and so does Hangul when DejaVu Sans
    // itself is named: an installed face sets the height of its lines.
    const QString missing = QStringLiteral("Malgun Gothic");
    // The expected values are the face's units scaled to 10 pt: 10 x 1448 / 1000 = 14.48 and 10 x
    // 2384 / 2048 = 11.641. They are 2.8 pt apart, so the 0.05 tolerance tells clearly which face
    // set the height.
    QTest::newRow("Word, Hangul of a missing face") << 1 << missing << QStringLiteral("가나다라") << 14.48;
    QTest::newRow("ODT, Hangul of a missing face") << 2 << missing << QStringLiteral("가나다라") << 14.48;
    QTest::newRow("Word, Latin of a missing face") << 1 << missing << QStringLiteral("Abcd") << 11.641;
    QTest::newRow("Word, Hangul in DejaVu Sans") << 1 << LatinFamily << QStringLiteral("가나다라") << 11.641;
}

void TestLineLayout::missingFaceLineIsAsTallAsTheFaceThatDrawsIt()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    QFETCH(int, source);
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(qreal, expected);
    // On a machine that has this face the Hangul would be drawn in it and the expected heights
    // would not hold, so the test stops here with a message that gives the cause.
    QVERIFY2(!QFontDatabase::hasFamily(QStringLiteral("Malgun Gothic")), "the missing face is installed");
    BxExtendedDocument doc;
    QFont font = fontOf(family, 10);
    font.setFamilies({family});
    // Word's w:line="240" w:lineRule="auto", ODF's fo:line-height="100%".
    QTextBlockFormat single;
    // Proportional 100 is not the same as no line height: it goes through the proportional rule,
    // which must leave a single line at the height of the face.
    single.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    fillDocument(doc, text + QChar::LineSeparator + text, font, single);
    auto *layouter = layouterOf(doc);
    layouter->setDocxMode(source == 1);
    layouter->setOdtMode(source == 2);
    layouter->setOdtLineMetrics(source == 2, false);
    const qreal advance = firstAdvance(doc);
    QVERIFY2(qAbs(advance - expected) < 0.05,
             qPrintable(QStringLiteral("%1 vs %2").arg(advance).arg(expected)));
}

void TestLineLayout::modeSettersRelayOnlyOnChange()
{
    BxExtendedDocument doc;
    // In large type (14 pt, at a whole pixel size as HWPX text is drawn)
    // Hancom's rule keeps a tenth of the line as a gap, which Word's does not.
    QFont font = fontOf(KoreanFamily, 14);
    font.setPixelSize(14);
    fillDocument(doc, QStringLiteral("가나다") + QChar::LineSeparator + QStringLiteral("라마바"), font);
    auto *layouter = layouterOf(doc);
    const qreal plain = firstAdvance(doc);
    // The counter is read after firstAdvance, which has already laid the document out. From here
    // on it can rise only if something is laid out again.
    int fresh = layouter->freshLayoutCount();
    // All three calls set what is already in force. The roomy flag in the last one has no effect
    // while its first argument is false, so the factor stays 0 and no line is laid out again.
    layouter->setDocxMode(false);
    layouter->setOdtMode(false);
    layouter->setOdtLineMetrics(false, true); // no ODT source: no factor
    layouter->pageCount();
    QCOMPARE(layouter->odtLineGapFactor(), 0.0);
    QCOMPARE(layouter->freshLayoutCount(), fresh);
    // Word mode throws the line layouts away: the same text gets Word's pitch.
    layouter->setDocxMode(true);
    QVERIFY(layouter->docxMode());
    const qreal word = firstAdvance(doc);
    QVERIFY(layouter->freshLayoutCount() > fresh);
    // Without a visible difference between the two rules, the return to the old advance below
    // would prove nothing.
    QVERIFY(qAbs(word - plain) > 1);
    layouter->setDocxMode(false);
    // The comparison is exact on purpose: going back must give the first layout again, with
    // nothing left over from Word mode.
    QCOMPARE(firstAdvance(doc), plain);
    fresh = layouter->freshLayoutCount();
    // The factor depends on this call alone; ODT mode is still off here. The lines must grow by
    // more than 1 pt, and that takes fresh layouts.
    layouter->setOdtLineMetrics(true, true);
    QCOMPARE(layouter->odtLineGapFactor(), 1.268);
    QVERIFY(firstAdvance(doc) > plain + 1);
    QVERIFY(layouter->freshLayoutCount() > fresh);
    fresh = layouter->freshLayoutCount();
    // The same arguments again: the setter must notice that nothing changed and keep the layouts.
    layouter->setOdtLineMetrics(true, true);
    layouter->pageCount();
    QCOMPARE(layouter->freshLayoutCount(), fresh);
}

void TestLineLayout::bridgeSetsModesFromSource_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("gridMetrics");
    QTest::addColumn<bool>("docx");
    QTest::addColumn<bool>("odt");
    QTest::addColumn<qreal>("factor");
    QTest::newRow("HWPX") << int(BxFileFormat::Hwpx) << true << false << false << 0.0;
    QTest::newRow("DOCX") << int(BxFileFormat::Docx) << false << true << false << 0.0;
    QTest::newRow("ODT") << int(BxFileFormat::Odt) << false << false << true << 1.0;
    QTest::newRow("ODT with grid metrics") << int(BxFileFormat::Odt) << true << false << true << 1.268;
}

void TestLineLayout::bridgeSetsModesFromSource()
{
    QFETCH(int, format);
    QFETCH(bool, gridMetrics);
    QFETCH(bool, docx);
    QFETCH(bool, odt);
    QFETCH(qreal, factor);
    // The smallest model that can be built: one section, one paragraph, one run. Nothing in the
    // text hints at a format, so the modes can come only from the source format and the metadata.
    BxDocument model;
    BxSection *section = model.addSection();
    auto paragraph = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("text");
    paragraph->runs.append(run);
    section->addBlock(std::move(paragraph));
    model.setSourceFormat(format);
    // The metadata is changed in a copy and has to be set again before the document is built,
    // because the builder takes the modes from the model it is given.
    BxDocumentMetadata metadata = model.metadata();
    metadata.wordCompGridMetrics = gridMetrics;
    model.setMetadata(metadata);
    auto doc = buildExtendedDocument(model);
    auto *layouter = layouterOf(*doc);
    QCOMPARE(layouter->docxMode(), docx);
    QCOMPARE(layouter->odtMode(), odt);
    QCOMPARE(layouter->odtLineGapFactor(), factor);
}

// A height type of 0 means that the paragraph states no line height. A fixed 5 is less than ascent
// plus descent of 10 pt type, so the content wins; a fixed 20 stands even when the paragraph is
// empty. The tenth extra appears at 14 and not at 10.
void TestLineLayout::lineAdvanceRules_data()
{
    QTest::addColumn<qreal>("points");
    QTest::addColumn<int>("heightType");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<bool>("empty");
    // natural (the line's own height), content (ascent + descent), roomy
    // (1.1 x content), fixed
    QTest::addColumn<QString>("rule");
    // The font at a whole pixel size, as HWPX text is drawn.
    QTest::addColumn<bool>("wholePixels");
    QTest::newRow("10 pt keeps its height") << 10.0 << 0 << 0.0 << false << "natural" << false;
    QTest::newRow("14 pt gets 1.1 times") << 14.0 << 0 << 0.0 << false << "roomy" << false;
    QTest::newRow("10 pixels keep their height") << 10.0 << 0 << 0.0 << false << "natural" << true;
    QTest::newRow("14 pixels get 1.1 times") << 14.0 << 0 << 0.0 << false << "roomy" << true;
    QTest::newRow("fixed 20 above the content") << 10.0 << int(QTextBlockFormat::FixedHeight)
                                                 << 20.0 << false << "fixed" << false;
    QTest::newRow("fixed 5 below the content") << 10.0 << int(QTextBlockFormat::FixedHeight)
                                                << 5.0 << false << "content" << false;
    QTest::newRow("fixed 20, empty") << 10.0 << int(QTextBlockFormat::FixedHeight) << 20.0 << true
                                     << "fixed" << false;
}

void TestLineLayout::lineAdvanceRules()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    QFETCH(qreal, points);
    QFETCH(int, heightType);
    QFETCH(qreal, value);
    QFETCH(bool, empty);
    QFETCH(QString, rule);
    QFETCH(bool, wholePixels);
    BxExtendedDocument doc;
    QTextBlockFormat format;
    if (heightType != 0)
        format.setLineHeight(value, heightType);
    // The size is given in points first and then, for the whole pixel rows, replaced by the same
    // number of pixels. Both ways must follow the same rule.
    QFont font = fontOf(LatinFamily, points);
    if (wholePixels)
        font.setPixelSize(int(points));
    // The conditional binds more loosely than the plus signs: an empty row gets no text at all,
    // every other row gets both lines with the separator.
    fillDocument(doc, empty ? QString() : QStringLiteral("Line") + QChar::LineSeparator + "line",
                 font, format);
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    end.insertBlock(); // a second paragraph shows the first one's height
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QFontMetricsF metrics(pointFont(font));
    const qreal content = metrics.ascent() + metrics.descent();
    const qreal natural = qMax(content, doc.begin().layout()->lineAt(0).height());
    // "roomy" multiplies ascent plus descent by 1.1, not the natural height; a font whose line
    // height is more than that sum would show the difference.
    const qreal expected = rule == QLatin1String("fixed")     ? value
                           : rule == QLatin1String("roomy")   ? 1.1 * content
                           : rule == QLatin1String("natural") ? natural
                                                              : content;
    // An empty paragraph has no second line to measure to, so its height is taken as the distance
    // from its top to the top of the paragraph inserted after it.
    const qreal advance = empty ? layouter->blockBoundingRect(doc.lastBlock()).y()
                                      - layouter->blockBoundingRect(doc.begin()).y()
                                : firstAdvance(doc);
    QVERIFY2(qAbs(advance - expected) < 0.01,
             qPrintable(QStringLiteral("%1 vs %2").arg(advance).arg(expected)));
}

// The starts must begin at 0, rise and stay inside the text, and there must be more than one to
// cause a break. One bad entry rejects the whole list, so the invalid rows fall back to ordinary
// wrapping, which gives one line. A recorded length must equal the text's: 35 holds, 40 means the
// text was edited.
void TestLineLayout::authoredLineStarts_data()
{
    QTest::addColumn<QVariantList>("starts");
    QTest::addColumn<int>("authoredLength"); // -1: not recorded
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("valid") << QVariantList{0, 12, 30} << -1 << QList<int>{0, 12, 30};
    QTest::newRow("valid for its text") << QVariantList{0, 12, 30} << 35 << QList<int>{0, 12, 30};
    QTest::newRow("text edited since") << QVariantList{0, 12, 30} << 40 << QList<int>{0};
    QTest::newRow("one entry") << QVariantList{0} << -1 << QList<int>{0};
    QTest::newRow("not from 0") << QVariantList{5, 12} << -1 << QList<int>{0};
    QTest::newRow("past the text") << QVariantList{0, 12, 99} << -1 << QList<int>{0};
    QTest::newRow("going back") << QVariantList{0, 20, 12} << -1 << QList<int>{0};
    QTest::newRow("negative") << QVariantList{0, -3} << -1 << QList<int>{0};
}

void TestLineLayout::authoredLineStarts()
{
    QFETCH(QVariantList, starts);
    QFETCH(int, authoredLength);
    QFETCH(QList<int>, lines);
    BxExtendedDocument doc;
    QTextBlockFormat format;
    format.setProperty(P::HwpxAuthoredLineStarts, starts);
    // With -1 the length is not stored at all. That differs from storing a wrong one: without a
    // record the starts are judged by their positions alone.
    if (authoredLength >= 0)
        format.setProperty(P::HwpxAuthoredTextLength, authoredLength);
    // 35 characters: one line of the page width unless the authored starts
    // break it.
    fillDocument(doc, QStringLiteral("abcdefghij klmnopqrst uvwxyz 012345"), fontOf(LatinFamily, 10),
                 format);
    layouterOf(doc)->pageCount();
    QCOMPARE(lineStarts(doc.begin().layout()), lines);
}

// Each row tests a difference between the two flows: an empty paragraph takes no height, a column
// set gets an extra gap, and space before is kept at the top of a page.
void TestLineLayout::authoredDocumentFlow_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("empty paragraph the author never had") << "empty";
    QTest::newRow("column set below the page top") << "columns";
    QTest::newRow("space before at a page top") << "pagetop";
}

void TestLineLayout::authoredDocumentFlow()
{
    QFETCH(QString, situation);
    // The same paragraphs with and without authored line starts; only the
    // marked paragraph differs in its flow.
    qreal tops[2] = {0, 0};
    for (const bool authored : {false, true}) {
        BxExtendedDocument doc;
        QTextCursor cursor(&doc);
        QTextBlockFormat line;
        line.setLineHeight(20, QTextBlockFormat::FixedHeight);
        if (authored)
            line.setProperty(P::HwpxAuthoredLineStarts, QVariantList{0});
        // For the page top row 34 lines of 20 pt fill 680 of the 698 pt body. The 18 pt left hold
        // neither the next line nor its space before, so the marked paragraph opens the second
        // page. In the other rows three lines keep everything on the first.
        const int count = situation == QLatin1String("pagetop") ? 34 : 3;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                cursor.insertBlock(line);
            else
                cursor.setBlockFormat(line);
            cursor.insertText(QStringLiteral("line"));
        }
        QTextBlockFormat marked = line;
        if (situation == QLatin1String("empty")) {
            // The paragraph is left without line starts while its neighbours have them; this is
            // what marks it as one the author's file did not lay out. In the pass without authored
            // starts there is nothing to clear.
            marked.clearProperty(P::HwpxAuthoredLineStarts);
            cursor.insertBlock(marked); // empty
        } else if (situation == QLatin1String("columns")) {
            marked.setProperty(P::BxColumnsFromHere, 2);
            cursor.insertBlock(marked);
            cursor.insertText(QStringLiteral("columns"));
        } else {
            marked.setTopMargin(30);
            cursor.insertBlock(marked);
            cursor.insertText(QStringLiteral("next page"));
        }
        cursor.insertBlock(line);
        cursor.insertText(QStringLiteral("last"));
        auto *layouter = layouterOf(doc);
        layouter->pageCount();
        // For the empty paragraph the effect shows in the one behind it. In the other two
        // situations the marked paragraph itself moves, and it is the last but one.
        const QTextBlock probe = situation == QLatin1String("empty") ? doc.lastBlock()
                                                                     : doc.lastBlock().previous();
        tops[authored ? 1 : 0] = layouter->blockBoundingRect(probe).top();
    }
    const qreal difference = tops[1] - tops[0];
    // The authored flow drops the empty 20 pt line, so the last paragraph stands 20 higher: -20.
    // At a page top it keeps the 30 pt before the paragraph that the plain flow drops: +30.
    if (situation == QLatin1String("empty"))
        QCOMPARE(difference, -20.0);
    else if (situation == QLatin1String("columns"))
        QVERIFY(qAbs(difference - AuthoredColumnSetGap) < 1e-6);
    else
        QCOMPARE(difference, 30.0);
    if (situation == QLatin1String("pagetop"))
        QCOMPARE(tops[0], 842.0);
}

// The group goes on only if the first paragraph ends in a line separator and what follows carries
// the same anchor and does not stand before the text. A structural spacer in between is looked
// past, and a table counts like a paragraph.
void TestLineLayout::textAnchorGroups_data()
{
    QTest::addColumn<QString>("next"); // what follows the anchored paragraph
    QTest::addColumn<bool>("finalSeparator");
    QTest::addColumn<bool>("continues");
    QTest::newRow("same anchor") << "same" << true << true;
    QTest::newRow("no final line separator") << "same" << false << false;
    QTest::newRow("other anchor") << "other" << true << false;
    QTest::newRow("before the text") << "before" << true << false;
    QTest::newRow("spacer, then the same anchor") << "spacer" << true << true;
    QTest::newRow("a table of the same anchor") << "table" << true << true;
    QTest::newRow("nothing after") << "none" << true << false;
}

void TestLineLayout::textAnchorGroups()
{
    QFETCH(QString, next);
    QFETCH(bool, finalSeparator);
    QFETCH(bool, continues);
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat anchored;
    // The anchor number ties pieces together by being equal: 3 is used for the group and 4 below
    // for a stranger. The value has no other meaning in this test.
    anchored.setProperty(P::BxTextAnchor, 3);
    cursor.setBlockFormat(anchored);
    // With the separator the paragraph has a second, empty line. That line is what the height
    // check below is about.
    cursor.insertText(finalSeparator ? QStringLiteral("text") + QChar::LineSeparator
                                     : QStringLiteral("text"));
    if (next == QLatin1String("spacer")) {
        QTextBlockFormat spacer;
        spacer.setProperty(P::BxStructuralSpacer, 1);
        cursor.insertBlock(spacer);
    }
    QTextTable *table = nullptr;
    if (next == QLatin1String("table")) {
        QTextTableFormat tf;
        tf.setProperty(P::BxTextAnchor, 3);
        table = cursor.insertTable(1, 1, tf);
    } else if (next != QLatin1String("none")) {
        // The next paragraph starts as a copy of the anchored format, so each row changes a single
        // property and the result can be put down to it.
        QTextBlockFormat after = anchored;
        if (next == QLatin1String("other"))
            after.setProperty(P::BxTextAnchor, 4);
        if (next == QLatin1String("before"))
            after.setProperty(P::BxBeforeText, true);
        cursor.insertBlock(after);
        cursor.insertText(QStringLiteral("after"));
    }
    const QTextBlock first = doc.begin();
    QCOMPARE(textAnchorContinues(first), continues);
    // The empty line after the separator takes no height when the group
    // goes on.
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QTextLayout *layout = first.layout();
    if (finalSeparator) {
        QCOMPARE(layout->lineCount(), 2);
        // What follows starts where its box starts: a table at its top
        // line (its records are in document y, the blocks in layout y),
        // which stands above the text of its first cell.
        const qreal nextTop = table ? layouter->tableLayout(table).bounds.top() - layouter->topMargin()
                                    : layouter->blockBoundingRect(first.next()).top();
        // The start of the empty line marks the end of the text. If the group goes on, the next
        // piece begins there, within 1 pt; if not, the empty line keeps its height and pushes the
        // next piece more than 5 pt further down. With nothing after it there is no position to
        // check.
        const qreal oneLine = layout->lineAt(1).y();
        if (continues)
            QVERIFY(nextTop < oneLine + 1);
        else if (next != QLatin1String("none"))
            QVERIFY(nextTop > oneLine + 5);
    }
}

void TestLineLayout::fitHeightLeavesTrailingRoom()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    // Word: a 200 % last line needs only its glyphs on the page.
    BxExtendedDocument doc;
    QTextBlockFormat roomy;
    roomy.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    fillDocument(doc, QStringLiteral("가나다"), fontOf(KoreanFamily, 10), roomy);
    auto *layouter = layouterOf(doc);
    layouter->setDocxMode(true);
    layouter->pageCount();
    const QTextBlock block = doc.begin();
    const QTextLayout *layout = block.layout();
    // At 200 percent the line is twice as tall as its glyphs. The half below the glyphs is the
    // trailing space that may hang over the end of the page.
    const qreal height = 2 * lineGlyphHeight(block, layout->lineAt(0));
    const qreal trailing = trailingProportionalSpace(block, layout, height);
    QVERIFY(trailing > 5);
    // The last argument decides whether the trailing space is taken off. With it the paragraph
    // needs its height less that space; without it, the full height. The larger of the layout's
    // and the stated height is used in both cases.
    QVERIFY(qAbs(paragraphFitHeight(block, layout, height, true)
                 - (qMax(layout->boundingRect().height(), height) - trailing)) < 1e-9);
    QCOMPARE(paragraphFitHeight(block, layout, height, false),
             qMax(layout->boundingRect().height(), height));

    // A picture paragraph's gap below the picture does not need the page.
    BxExtendedDocument pictures;
    QTextCursor cursor(&pictures);
    QTextBlockFormat gap;
    gap.setProperty(P::BxImageLineGap, 7.0);
    cursor.setBlockFormat(gap);
    QTextImageFormat image;
    // No image is stored under this name, and none is needed: the layout takes the size from the
    // width and height of the format.
    image.setName(QStringLiteral("nothing"));
    image.setWidth(40);
    image.setHeight(40);
    cursor.insertImage(image);
    layouterOf(pictures)->pageCount();
    const QTextBlock picture = pictures.begin();
    // Of the 60 pt given as height, the 7 pt gap below the picture may be lost at the end of the
    // page, so 53 have to fit.
    QCOMPARE(paragraphFitHeight(picture, picture.layout(), 60, false), 53.0);
}

void TestLineLayout::condenseLetsOneMoreWordIn()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    const QString text = QStringLiteral("alpha beta gamma delta epsilon zeta");
    const QFont font = fontOf(LatinFamily, 10);
    // In documents with authored line starts a space is half an em (5 pt).
    const QFontMetricsF metrics(pointFont(font));
    // The words are measured one by one and the three spaces added at 5 pt each, because the
    // layouter widens the spaces and the font's own space would give the wrong total.
    qreal words = 0;
    for (const char *w : {"alpha", "beta", "gamma", "delta"})
        words += metrics.horizontalAdvance(w);
    const qreal fourWords = words + 3 * 5.0;
    // The fourth word overflows by 2 pt: less than 30 % of its 15 pt of spaces.
    const qreal width = fourWords - 2 - 0.01 * (23 + 2);

    for (const int percent : {0, 30}) {
        BxExtendedDocument doc;
        auto *layouter = layouterOf(doc);
        // The two side margins add up to 144, so the text area is exactly the width computed
        // above.
        layouter->setPageGeometry(width + 144, 842, 72, 72, 72, 72);
        QTextBlockFormat format;
        // The list does not start at 0, so it breaks no line, but its presence makes this a
        // paragraph with authored line starts, whose spaces are half an em wide.
        format.setProperty(P::HwpxAuthoredLineStarts, QVariantList{7}); // not used: invalid
        format.setProperty(P::BxParaShapeRaw, QStringLiteral("align=LEFT|condense=%1").arg(percent));
        fillDocument(doc, text, font, format);
        layouter->pageCount();
        const QTextLayout *layout = doc.begin().layout();
        int condensed = 0;
        // The spaces were widened to half an em first; condensing takes
        // 2 pt over three spaces back off that.
        const qreal widened = 5.0 - spaceAdvance(pointFont(font)).advance;
        for (const QTextLayout::FormatRange &range : layout->formats()) {
            if (!range.format.boolProperty(CondenseSpacingProperty))
                continue;
            ++condensed;
            // Sharing 2.25 pt among three spaces takes 0.75 off each, which lies between the
            // bounds of 0.5 and 1.0. A space condensed by the full 30 percent would lose 1.5 and
            // fail, so the line shrinks by no more than it needs.
            QVERIFY(range.format.fontWordSpacing() < widened - 0.5);
            QVERIFY(range.format.fontWordSpacing() > widened - 1.0);
        }
        if (percent == 0) {
            // The trailing space belongs to the line: 5 + 1 + 4 + 1 + 5 + 1 = 17 characters, and
            // with "delta " 23.
            QCOMPARE(layout->lineAt(0).textLength(), 17); // "alpha beta gamma "
            QCOMPARE(condensed, 0);
        } else {
            QCOMPARE(layout->lineAt(0).textLength(), 23); // "... delta "
            // One range for each space between the four words. The space at the end of the line
            // needs no condensing, since it may hang over the edge.
            QCOMPARE(condensed, 3);
            QVERIFY(layout->lineAt(0).naturalTextWidth() <= width + 0.5);
        }
        // A second pass over the same text reproduces the same lines.
        const QList<int> before = lineStarts(layout);
        // Switching the mode there and back throws the line layouts away. The layout is then
        // fetched anew from the block, and spaces that had kept the first pass's spacing would
        // break the lines elsewhere.
        layouter->setDocxMode(true);
        layouter->setDocxMode(false);
        QCOMPARE(lineStarts(doc.begin().layout()), before);
    }
}

void TestLineLayout::authoredSpacesAreHalfAnEm()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    for (const bool authored : {false, true}) {
        BxExtendedDocument doc;
        QTextBlockFormat format;
        if (authored)
            format.setProperty(P::HwpxAuthoredLineStarts, QVariantList{0});
        fillDocument(doc, QStringLiteral("a b c"), fontOf(LatinFamily, 12), format);
        layouterOf(doc)->pageCount();
        const QTextLine line = doc.begin().layout()->lineAt(0);
        // The natural width is measured in the font at points, as the layout does, and serves as
        // the control: without authored line starts the space must stay as the font has it.
        const qreal natural = QFontMetricsF(pointFont(fontOf(LatinFamily, 12))).horizontalAdvance(' ');
        for (const int at : {1, 3}) {
            // In "a b c" the spaces are characters 1 and 3. Half an em of 12 pt type is 6 pt,
            // whatever the width of the space in the font.
            const qreal space = line.cursorToX(at + 1) - line.cursorToX(at);
            QVERIFY2(qAbs(space - (authored ? 6.0 : natural)) < 0.05, qPrintable(QString::number(space)));
        }
    }
}

void TestLineLayout::authoredTabWidths()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    struct Case
    {
        QString text;
        QVariantList widths;
        bool used;
    };
    // The list of widths is used only if it has one entry per tab. The second text has three tabs
    // for two widths, so none of them is used, not even for the first two tabs.
    const QList<Case> cases{{QStringLiteral("a\tb\tc"), {50.0, 30.0}, true},
                            {QStringLiteral("a\tb\tc\td"), {50.0, 30.0}, false}};
    for (const Case &c : cases) {
        BxExtendedDocument doc;
        QTextBlockFormat format;
        format.setProperty(P::BxAuthoredTabWidths, c.widths);
        fillDocument(doc, c.text, fontOf(LatinFamily, 10), format);
        layouterOf(doc)->pageCount();
        const QTextLayout *layout = doc.begin().layout();
        const QTextLine line = layout->lineAt(0);
        if (!c.used) {
            // Unused widths must leave no tab stops at all behind; a partly filled list would move
            // the first tabs and leave the rest to the default.
            QVERIFY(layout->textOption().tabs().isEmpty());
            continue;
        }
        QCOMPARE(layout->textOption().tabs().size(), 2);
        // Each tab is as wide as the author made it.
        QVERIFY(qAbs(line.cursorToX(2) - line.cursorToX(1) - 50) < 0.1);
        QVERIFY(qAbs(line.cursorToX(4) - line.cursorToX(3) - 30) < 0.1);
    }
}

void TestLineLayout::fixedPitchPlacesBaselines()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    BxExtendedDocument doc;
    QTextBlockFormat format;
    format.setLineHeight(20, QTextBlockFormat::FixedHeight);
    // The pitch is the distance between lines and the gap is the part of it below the text, so the
    // text height is 20 - 4 = 16 pt.
    format.setProperty(P::BxAuthoredLinePitch, 20.0);
    format.setProperty(P::BxAuthoredLineGap, 4.0);
    fillDocument(doc, QStringLiteral("first") + QChar::LineSeparator + "second",
                 fontOf(LatinFamily, 10), format);
    layouterOf(doc)->pageCount();
    QVERIFY(usesAuthoredFixedPitch(doc.begin()));
    const QTextLayout *layout = doc.begin().layout();
    QCOMPARE(layout->lineCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QTextLine line = layout->lineAt(i);
        // The baseline sits 85 % down the line's text height.
        QVERIFY(qAbs(line.y() + line.ascent() - (i * 20 + 16 * 0.85)) < 0.01);
    }
    // A run taller than the pitch leaves the fixed pitch.
    QTextCursor cursor(&doc);
    cursor.select(QTextCursor::Document);
    QTextCharFormat big;
    big.setFontPointSize(30);
    cursor.mergeCharFormat(big);
    QVERIFY(!usesAuthoredFixedPitch(doc.begin()));
}

void TestLineLayout::centredPictureLine()
{
    BxExtendedDocument doc;
    auto *layouter = layouterOf(doc);
    layouter->setPageGeometry(544, 842, 72, 72, 72, 72); // a 400 pt line
    QTextCursor cursor(&doc);
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(format);
    QTextImageFormat image;
    image.setName(QStringLiteral("nothing"));
    image.setWidth(100);
    image.setHeight(50);
    cursor.insertImage(image);
    layouter->pageCount();
    // The line is 544 - 144 = 400 pt wide and the picture 100, so (400 - 100) / 2 = 150 stays free
    // on its left.
    QCOMPARE(doc.begin().layout()->lineAt(0).x(), 150.0);
}

void TestLineLayout::listMarkBoxes_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<bool>("matchingKey");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qreal>("width");      // -1: the mark's advance
    QTest::addColumn<qreal>("textOffset");
    QTest::addColumn<qreal>("alignOffset"); // -1: centred in the box
    QTest::addColumn<bool>("autoIndent");
    // The offset is in hundredths of a point, so 500 is the 5 that the rows expect. It is shared
    // by the rows that do not test the offset itself.
    const QString base = QStringLiteral("textOffsetType=\"HWPUNIT\" textOffset=\"500\" ");
    QTest::newRow("instant width, exact offset")
        << base + "useInstWidth=\"1\"" << QString() << true << true << -1.0 << 5.0 << 0.0 << false;
    QTest::newRow("TRUE in capitals") << base + "useInstWidth=\"TRUE\"" << QString() << true << true
                                      << -1.0 << 5.0 << 0.0 << false;
    // "yes" is not accepted as true, so the width is estimated: 15 for a syllable and a point on
    // an em of 10. The adjusted rows start from the same 15: less 50 it would be -35 and is held
    // at 0, plus 5 it is 20.
    QTest::newRow("estimated width of 가.") << base + "useInstWidth=\"yes\"" << QStringLiteral("가.")
                                            << true << true << 15.0 << 5.0 << 0.0 << false;
    QTest::newRow("width adjusted below zero")
        << base + "useInstWidth=\"0\" widthAdjust=\"-5000\"" << QStringLiteral("가.") << true << true
        << 0.0 << 5.0 << 0.0 << false;
    QTest::newRow("width adjusted up") << base + "useInstWidth=\"0\" widthAdjust=\"500\""
                                       << QStringLiteral("가.") << true << true << 20.0 << 5.0 << 0.0
                                       << false;
    QTest::newRow("offset in percent of the em")
        << "useInstWidth=\"1\" textOffsetType=\"PERCENT\" textOffset=\"50\"" << QString() << true
        << true << -1.0 << 5.0 << 0.0 << false;
    // A bullet's estimated box is one em, 10 wide. The mark is narrower and is moved by half of
    // what is left over. The next row shows that the alignment word is matched in capitals only,
    // unlike the truth values above.
    QTest::newRow("centred mark") << base + "useInstWidth=\"0\" align=\"CENTER\"" << QString() << true
                                  << true << 10.0 << 5.0 << -1.0 << false;
    QTest::newRow("lower-case centre stays left")
        << base + "useInstWidth=\"0\" align=\"center\"" << QString() << true << true << 10.0 << 5.0
        << 0.0 << false;
    QTest::newRow("auto indent") << base + "useInstWidth=\"1\" autoIndent=\"true\"" << QString()
                                 << true << true << -1.0 << 5.0 << 0.0 << true;
    QTest::newRow("no text offset") << "useInstWidth=\"1\" textOffsetType=\"HWPUNIT\"" << QString()
                                    << true << false << 0.0 << 0.0 << 0.0 << false;
    // The kept head is complete here, but its key names another list, so it must not be used. The
    // box is invalid just as in the row without a text offset.
    QTest::newRow("list changed since reading") << base + "useInstWidth=\"1\"" << QString() << false
                                                << false << 0.0 << 0.0 << 0.0 << false;
}

void TestLineLayout::listMarkBoxes()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    QFETCH(QString, head);
    QFETCH(QString, custom);
    QFETCH(bool, matchingKey);
    QFETCH(bool, valid);
    QFETCH(qreal, width);
    QFETCH(qreal, textOffset);
    QFETCH(qreal, alignOffset);
    QFETCH(bool, autoIndent);
    BxExtendedDocument doc;
    fillListParagraph(doc, head, custom, matchingKey);
    const QTextBlock block = doc.begin();
    const BxListMarkBox box = listMarkBox(block);
    QCOMPARE(box.valid, valid);
    // An invalid box must not indent the text. The other members are not checked, since callers
    // are meant to look at valid first.
    if (!valid) {
        QCOMPARE(listMarkIndent(box), 0.0);
        return;
    }
    const QString mark = listMarkText(block);
    // The advance is measured in the font the mark is drawn in, which need not be the paragraph's
    // font. The rows with -1 get their expected width or centring from it.
    const qreal advance = QFontMetricsF(pointFont(listMarkFont(block, mark))).horizontalAdvance(mark);
    const qreal expectedWidth = width < 0 ? advance : width;
    QVERIFY2(qAbs(box.width - expectedWidth) < 0.01, qPrintable(QString::number(box.width)));
    QVERIFY(qAbs(box.textOffset - textOffset) < 0.01);
    const qreal expectedAlign = alignOffset < 0 ? (expectedWidth - advance) / 2 : alignOffset;
    QVERIFY(qAbs(box.alignOffset - expectedAlign) < 0.01);
    QCOMPARE(box.autoIndent, autoIndent);
    // The indent is the whole box plus the offset behind it. The alignment offset does not count,
    // because it moves the mark inside the box and not the text.
    QVERIFY(qAbs(listMarkIndent(box) - (box.width + box.textOffset)) < 1e-9);
}

void TestLineLayout::wordListMarkBoxes()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    for (const QString &suffix : {QStringLiteral("space"), QStringLiteral("tab")}) {
        BxExtendedDocument doc;
        QTextBlockFormat format;
        format.setProperty(P::HwpxBulletType, 1);
        // There is no kept list head here: the suffix alone is enough to make the box valid.
        format.setProperty(P::BxWordListSuffix, suffix);
        fillDocument(doc, QStringLiteral("item"), fontOf(LatinFamily, 10), format);
        const QTextBlock block = doc.begin();
        const BxListMarkBox box = listMarkBox(block);
        QVERIFY(box.valid);
        const QString mark = listMarkText(block);
        QFont font = pointFont(listMarkFont(block, mark));
        qreal expected = QFontMetricsF(font).horizontalAdvance(mark);
        // A space suffix is part of the box and is measured in Arial where that is installed,
        // whatever font the mark has. A tab suffix adds nothing, as its width depends on the tab
        // stops of the line.
        if (suffix == QLatin1String("space")) {
            if (QFontDatabase::hasFamily(QStringLiteral("Arial")))
                font.setFamilies({QStringLiteral("Arial")});
            expected += QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
        }
        QVERIFY(qAbs(box.width - expected) < 0.01);
        // The space is already in the width, so an offset on top of it would count it twice.
        QCOMPARE(box.textOffset, 0.0);
        QCOMPARE(box.autoIndent, false);
    }
}

void TestLineLayout::lineTabStops_data()
{
    QTest::addColumn<QList<int>>("alignments");
    QTest::addColumn<QList<qreal>>("positions");
    QTest::addColumn<qreal>("origin");
    QTest::addColumn<qreal>("hanging");
    QTest::addColumn<qreal>("lineWidth");
    QTest::addColumn<qreal>("interval");
    QTest::addColumn<QList<qreal>>("expected");
    // Stops are given from the paragraph's origin and come out relative to the line: 50 - 20 = 30
    // and 100 - 20 = 80, the hanging stop 30 - 20 = 10. The grid of 36 goes on behind the last
    // stop, 108 - 20 = 88, and so on up to the first position past the line width of 200, which is
    // 232.
    QTest::newRow("stops, hanging stop and default grid")
        << QList<int>{0, 0} << QList<qreal>{50, 100} << 20.0 << 30.0 << 200.0 << 36.0
        << QList<qreal>{10, 30, 80, 88, 124, 160, 196, 232};
    QTest::newRow("no interval gives 36") << QList<int>{} << QList<qreal>{} << 0.0 << 0.0 << 100.0
                                          << 0.0 << QList<qreal>{36, 72, 108};
    // The stop lies at 20 - 20 = 0, where the line begins, and gives no tab. The grid runs from
    // the origin and not from the line: 36 - 20 = 16, then 52, then 88 as the first one past 60.
    QTest::newRow("a stop at the origin still moves the grid")
        << QList<int>{0} << QList<qreal>{20} << 20.0 << 0.0 << 60.0 << 36.0 << QList<qreal>{16, 52, 88};
    // Alignment 4 gives no tab, but the grid still begins behind its position: 36 lies before 50
    // and is left out, so 72 comes first and, being past 60, last.
    QTest::newRow("an unknown alignment still moves the grid")
        << QList<int>{4} << QList<qreal>{50} << 0.0 << 0.0 << 60.0 << 36.0 << QList<qreal>{72};
    // The hanging stop at 40 is past the line width of 30 already, so no default stop follows it.
    QTest::newRow("hanging stop after every stop")
        << QList<int>{2} << QList<qreal>{10} << 0.0 << 40.0 << 30.0 << 36.0 << QList<qreal>{10, 40};
}

void TestLineLayout::lineTabStops()
{
    QFETCH(QList<int>, alignments);
    QFETCH(QList<qreal>, positions);
    QFETCH(qreal, origin);
    QFETCH(qreal, hanging);
    QFETCH(qreal, lineWidth);
    QFETCH(qreal, interval);
    QFETCH(QList<qreal>, expected);
    QList<BxTabStop> stops;
    for (int i = 0; i < positions.size(); ++i) {
        BxTabStop stop;
        stop.position = positions.at(i);
        stop.alignment = alignments.at(i);
        stops.append(stop);
    }
    QTextLayout layout(QStringLiteral("x"));
    // The call writes into the text option of the layout, so a bare layout with one letter is
    // enough and nothing has to be laid out.
    applyLineTabStops(&layout, stops, origin, hanging, lineWidth, interval);
    const QList<QTextOption::Tab> tabs = layout.textOption().tabs();
    QList<qreal> found;
    for (const QTextOption::Tab &tab : tabs)
        found.append(std::round(tab.position / tabPositionScale() * 1000) / 1000);
    // Qt is given tab positions multiplied by a scale, so they are divided by it again. Rounding
    // to thousandths makes the exact comparison of the lists possible.
    QCOMPARE(found, expected);
    // Alignment 2 has to be translated and not cast: in Qt's enumeration RightTab is 1 and 2 is
    // the centred tab.
    if (!alignments.isEmpty() && alignments.first() == 2)
        QCOMPARE(tabs.first().type, QTextOption::RightTab);
}

void TestLineLayout::paragraphTabStopsPerLine()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    BxExtendedDocument doc;
    QTextBlockFormat format;
    format.setLeftMargin(20);
    // The margin of 20 and the indent of -20 put the first line at the page margin and the hanging
    // position at 20. The stop at 100 is measured from the page margin as well, so seen from the
    // paragraph's edge it lies at 80.
    format.setTextIndent(-20);
    format.setProperty(P::BxParaTabStops, QStringLiteral("[{\"position\": 100, \"alignment\": \"left\"}]"));
    fillDocument(doc, QStringLiteral("a\tb\tc") + QChar::LineSeparator + QStringLiteral("d\te"),
                 fontOf(LatinFamily, 10), format);
    layouterOf(doc)->pageCount();
    const QTextLayout *layout = doc.begin().layout();
    QCOMPARE(layout->lineCount(), 2);
    // The first line hangs 20 pt left of the paragraph: its first tab goes
    // to the hanging position, the second to the stop at 100.
    const QTextLine first = layout->lineAt(0);
    QVERIFY2(qAbs(first.cursorToX(2) - 0) < 0.1, qPrintable(QString::number(first.cursorToX(2))));
    // Position 4 is behind the second tab. On the hanging position the first tab used up a stop
    // that the paragraph does not list; without it this tab would go past 100.
    QVERIFY(qAbs(first.cursorToX(4) - 80) < 0.1);
    // A paragraph without a hanging first line: the stop is 80 pt into
    // every line.
    BxExtendedDocument flush;
    format.setTextIndent(0);
    fillDocument(flush, QStringLiteral("a\tb") + QChar::LineSeparator + QStringLiteral("d\te"),
                 fontOf(LatinFamily, 10), format);
    layouterOf(flush)->pageCount();
    const QTextLayout *flushLayout = flush.begin().layout();
    for (int i = 0; i < 2; ++i) {
        const QTextLine line = flushLayout->lineAt(i);
        // Cursor positions count from the start of the paragraph, so the line's own start is added
        // to find the place behind its tab.
        QVERIFY(qAbs(line.cursorToX(line.textStart() + 2) - 80) < 0.1);
    }

    // Decimal stops line up the decimal point; without one they are right stops.
    bool present = false;
    // The second stop has a negative position and is dropped, which leaves one stop in the list.
    QTextBlockFormat decimal;
    decimal.setProperty(P::BxParaTabStops,
                        QStringLiteral("[{\"position\": 200, \"alignment\": \"decimal\"}, {\"position\": -5}]"));
    BxExtendedDocument numbers;
    fillDocument(numbers, QStringLiteral("x\t12"), fontOf(LatinFamily, 10), decimal);
    QList<BxTabStop> stops = paragraphTabStops(numbers.begin(), &present);
    QVERIFY(present);
    QCOMPARE(stops.size(), 1);
    // The text has no decimal point, so the stop comes back as alignment 2, a right stop, at its
    // stated 200. The next document has one and gets alignment 3.
    QCOMPARE(stops.first().alignment, 2);
    QCOMPARE(stops.first().position, 200.0);
    BxExtendedDocument points;
    fillDocument(points, QStringLiteral("x\t1.5"), fontOf(LatinFamily, 10), decimal);
    stops = paragraphTabStops(points.begin(), &present);
    QCOMPARE(stops.first().alignment, 3);
    const QFontMetricsF metrics(pointFont(fontOf(LatinFamily, 10)));
    // With a decimal point the stop itself is moved, by the width of the point less half a digit,
    // so the expected position is not the stated 200.
    QVERIFY(qAbs(stops.first().position - (200 + metrics.horizontalAdvance('.') - metrics.horizontalAdvance('5') / 2)) < 1e-6);
    // Authored tab widths win over the paragraph's stops.
    decimal.setProperty(P::BxAuthoredTabWidths, QVariantList{40.0});
    BxExtendedDocument authored;
    fillDocument(authored, QStringLiteral("x\t1.5"), fontOf(LatinFamily, 10), decimal);
    // The list is empty and present is reset to false, though the decimal stops are still in the
    // format. The caller can tell from this that the stops do not apply.
    QVERIFY(paragraphTabStops(authored.begin(), &present).isEmpty());
    QVERIFY(!present);
}

void TestLineLayout::listMarkIndentsLinesAndPaints()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    for (const bool autoIndent : {false, true}) {
        BxExtendedDocument doc;
        const QString head = QStringLiteral("useInstWidth=\"1\" textOffsetType=\"HWPUNIT\" "
                                            "textOffset=\"1000\" autoIndent=\"%1\"")
                                 .arg(autoIndent ? 1 : 0);
        // The text has a long first part and a second line behind a separator, so there are at
        // least two lines whether or not the long part wraps.
        fillListParagraph(doc, head, QString(), true,
                          QString(60, QLatin1Char('w')) + QChar::LineSeparator + "second line");
        const QTextBlock block = doc.begin();
        const qreal indent = listMarkIndent(listMarkBox(block));
        // The offset alone is 1000 hundredths, 10 pt, so a larger indent shows that the width of
        // the mark is in it as well.
        QVERIFY(indent > 10);
        auto *layouter = layouterOf(doc);
        layouter->pageCount();
        const QTextLayout *layout = block.layout();
        QVERIFY(layout->lineCount() >= 2);
        QVERIFY(qAbs(layout->lineAt(0).x() - indent) < 0.01);
        // The last line is looked at because the long first part may take several lines. With auto
        // indent it stands under the text of the first line, without it at the paragraph's edge.
        QVERIFY(qAbs(layout->lineAt(layout->lineCount() - 1).x() - (autoIndent ? indent : 0)) < 0.01);
        // The mark sits in its box at the paragraph's left edge, on the
        // first line's baseline.
        const QRectF r = layouter->blockBoundingRect(block).translated(0, layouter->topMargin());
        const QString mark = listMarkText(block);
        const qreal advance = QFontMetricsF(pointFont(listMarkFont(block, mark))).horizontalAdvance(mark);
        QCOMPARE(listMarkX(block, r.x(), advance, r.width()), r.x());
        const QImage page = paintedPage(doc);
        const QTextLine first = layout->lineAt(0);
        const QRect markArea(int(r.x()), int(r.y() + first.y()), int(advance) + 1, int(first.height()));
        QVERIFY(inkIn(page, markArea, isDark) > 0);
        // Nothing is painted left of the box.
        QCOMPARE(inkIn(page, QRect(int(r.x()) - 30, int(r.y()), 28, int(first.height())), isDark), 0);
    }
}

void TestLineLayout::paragraphBorderBoxes()
{
    QTextBlockFormat format;
    // A format without the property gives a box with no visible side, so callers need not ask for
    // the property first.
    QCOMPARE(hasVisibleSide(paragraphBorders(format)), false);
    // The sixteen values are four sides, top, bottom, left and right, with style, width, colour
    // and gap for each. Every side here has a different shape: complete, without a style, complete
    // with its own colour, and without a width.
    format.setProperty(P::BxParaBorder, QVariantList{1, 2.0, QString(), 3.0, 0, 1.0, "#ff0000", 0.0,
                                                     4, 1.5, "#00ff00", 2.0, 2, 0.0, "#0000ff", 1.0});
    const BxParaBorderBox box = paragraphBorders(format);
    QCOMPARE(box.top.style, 1);
    QCOMPARE(box.top.width, 2.0);
    QCOMPARE(box.top.color, QColor(Qt::black)); // empty colour text
    QCOMPARE(box.top.gap, 3.0);
    QCOMPARE(box.left.color, QColor(0, 255, 0));
    // The room is width plus gap, 2 + 3 = 5, and it is 0 as soon as the style or the width is 0.
    // The right side has a gap of 1 that therefore takes no room.
    QCOMPARE(borderSideRoom(box.top), 5.0);
    QCOMPARE(borderSideRoom(box.bottom), 0.0); // no style
    QCOMPARE(borderSideRoom(box.right), 0.0);  // no width
    QVERIFY(hasVisibleSide(box));
    // A list of the wrong length is ignored as a whole, even though its four values would do for
    // the top side.
    format.setProperty(P::BxParaBorder, QVariantList{1, 2.0, QString(), 3.0}); // not 16 values
    QCOMPARE(paragraphBorders(format).top.style, 0);
}

void TestLineLayout::paragraphBorderTakesRoomAndPaints()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("before"));
    QTextBlockFormat bordered;
    bordered.setProperty(P::BxParaBorder, QVariantList{1, 2.0, "#ff0000", 3.0, 1, 2.0, "#ff0000", 3.0,
                                                       1, 2.0, "#ff0000", 3.0, 1, 2.0, "#ff0000", 3.0});
    cursor.insertBlock(bordered);
    cursor.insertText(QStringLiteral("framed"));
    // The format is given explicitly, since insertBlock without one would carry the border over to
    // the third paragraph.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("after"));
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QRectF first = layouter->blockBoundingRect(doc.begin());
    const QRectF framed = layouter->blockBoundingRect(doc.begin().next());
    const QRectF last = layouter->blockBoundingRect(doc.lastBlock());
    // Width + gap above and below the framed paragraph: the three lines of
    // one font stand 5 pt further apart than without the frame.
    BxExtendedDocument plain;
    QTextCursor plainCursor(&plain);
    plainCursor.insertText(QStringLiteral("before"));
    plainCursor.insertBlock();
    plainCursor.insertText(QStringLiteral("framed"));
    layouterOf(plain)->pageCount();
    // The plain document supplies the distance between two paragraphs of the same font, so the
    // test needs no number for the line height.
    const qreal pitch = layouterOf(plain)->blockBoundingRect(plain.lastBlock()).top();
    // The top of the framed block is the top of its text, so the 5 pt above it show in its own
    // position and the 5 pt below in that of the next paragraph.
    QVERIFY(qAbs(framed.top() - first.top() - (pitch + 5)) < 0.01);
    QVERIFY(qAbs(last.top() - framed.top() - (pitch + 5)) < 0.01);
    const QImage page = paintedPage(doc);
    const qreal top = framed.top() + layouter->topMargin();
    // The top line runs 4 pt above the text (gap 3, then half its width).
    QVERIFY(inkIn(page, QRect(int(framed.left()) + 20, int(top - 4), 40, 1), isRed) > 30);
    // The left line stands 4 pt left of the text.
    QVERIFY(inkIn(page, QRect(int(framed.left() - 4), int(top) + 2, 1, 5), isRed) >= 4);
    // Inside the frame, between gap and text, nothing red.
    QCOMPARE(inkIn(page, QRect(int(framed.left()) + 20, int(top - 2), 40, 1), isRed), 0);
}

void TestLineLayout::doubleBorderLineDrawsTwoLines()
{
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A line of width 6 centred on 50 covers 47 to 53. The double style leaves the middle free, so
    // the samples at 48 and 52 are red and the one at 50 is not.
    drawBorderLine(&painter, QPointF(10, 50), QPointF(90, 50), 4, 6, Qt::red);
    // A style or a width of 0 must draw nothing. The width needs its own case, because a QPen of
    // width 0 still draws a line one pixel wide.
    drawBorderLine(&painter, QPointF(10, 20), QPointF(90, 20), 0, 6, Qt::red); // no style
    drawBorderLine(&painter, QPointF(10, 80), QPointF(90, 80), 1, 0, Qt::red); // no width
    painter.end();
    QVERIFY(isRed(image.pixelColor(50, 48)));
    QVERIFY(isRed(image.pixelColor(50, 52)));
    QVERIFY(!isRed(image.pixelColor(50, 50)));
    QCOMPARE(inkIn(image, QRect(0, 10, 100, 20), isRed), 0);
    QCOMPARE(inkIn(image, QRect(0, 70, 100, 20), isRed), 0);
}

void TestLineLayout::shadowsAndEmphasisMarksPaint()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    struct Case
    {
        const char *name;
        int property;
        QVariant value;
        bool red;   // the shadow's own colour
        bool above; // ink above the line
    };
    // Each row sets one property, and the first sets none as the control. The row with an empty
    // mark makes sure that the property being present is not enough to paint something.
    const QList<Case> cases{
        {"plain", 0, {}, false, false},
        {"shadow of the run", int(P::BxCharShadowColor), QColor(Qt::red), true, false},
        {"kept HWPX shadow", int(P::HwpxShadowOffset), QPointF(2, 2), false, false},
        {"emphasis mark", int(P::HwpxEmphasisMark), QStringLiteral("\u2022"), false, true},
        {"empty emphasis mark", int(P::HwpxEmphasisMark), QString(), false, false},
    };
    for (const Case &c : cases) {
        BxExtendedDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat cf;
        cf.setFont(fontOf(LatinFamily, 20));
        cf.setForeground(QColor(0, 0, 0));
        if (c.property != 0) {
            // The offsets are set in every row that has a property, so the mark rows also show
            // that offsets without a shadow colour paint no shadow.
            cf.setProperty(c.property, c.value);
            cf.setProperty(P::BxCharShadowOffsetX, 3.0);
            cf.setProperty(P::BxCharShadowOffsetY, 3.0);
        }
        cursor.insertText(QStringLiteral("HHHH"), cf);
        auto *layouter = layouterOf(doc);
        layouter->pageCount();
        const QRectF r = layouter->blockBoundingRect(doc.begin()).translated(0, layouter->topMargin());
        const QImage page = paintedPage(doc);
        const QTextLine line = doc.begin().layout()->lineAt(0);
        // The area reaches 6 pixels past the text, which leaves room for the 3 pt offset of the
        // shadow and its soft edge.
        const int right = int(r.x() + line.naturalTextWidth()) + 6;
        QCOMPARE(inkIn(page, QRect(int(r.x()), int(r.y()), right - int(r.x()), int(line.height()) + 4), isRed) > 20,
                 c.red);
        // This strip is 9 pixels high and ends one pixel above the line, so tall letters do not
        // reach into it and ink there can come only from the mark.
        QCOMPARE(inkIn(page, QRect(int(r.x()), int(r.y()) - 10, right - int(r.x()), 9), isDark) > 5, c.above);
        if (c.property == int(P::HwpxShadowOffset)) {
            // A translucent black copy, 2 pt right and down: grey beside the text.
            const auto grey = [](const QColor &k) { return k.value() > 60 && k.value() < 200; };
            QVERIFY(inkIn(page, QRect(int(r.x()), int(r.y()), right - int(r.x()), int(line.height()) + 4), grey) > 10);
        }
    }
}

void TestLineLayout::shadowFollowsAWrappedRun()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat cf;
    cf.setFont(fontOf(LatinFamily, 20));
    cf.setProperty(P::BxCharShadowColor, QColor(Qt::red));
    cf.setProperty(P::BxCharShadowOffsetX, 2.0);
    cf.setProperty(P::BxCharShadowOffsetY, 2.0);
    // A hundred characters at 20 pt are more than one line holds, yet they are a single run. The
    // red on the second line shows that each line's part of the run gets its shadow and not just
    // the first.
    cursor.insertText(QStringLiteral("HHHH ").repeated(20), cf);
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QTextLayout *layout = doc.begin().layout();
    QVERIFY(layout->lineCount() >= 2);
    const QRectF r = layouter->blockBoundingRect(doc.begin()).translated(0, layouter->topMargin());
    const QTextLine second = layout->lineAt(1);
    const QImage page = paintedPage(doc);
    QVERIFY(inkIn(page, QRect(int(r.x()), int(r.y() + second.y()), 200, int(second.height())), isRed) > 20);
}

void TestLineLayout::boldRunsKeepRegularWidths()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    QFont bold = fontOf(LatinFamily, 20);
    bold.setWeight(QFont::Bold);
    // The test needs a bold face that is really wider. With equal widths the comparisons below
    // would hold without any work by the layouter.
    QVERIFY2(hasWiderBoldFace(bold), "the Latin test face has no wider bold face");
    const QString text = QStringLiteral("ABCabc 0123");
    qreal widths[3] = {0, 0, 0};
    int ink[3] = {0, 0, 0};
    int beyond[3] = {0, 0, 0};
    for (int kind = 0; kind < 3; ++kind) { // regular, bold, bold in a Word document
        BxExtendedDocument doc;
        auto *layouter = layouterOf(doc);
        // The mode is set before the text goes in, so each of the three documents is laid out
        // under its own rule from the start.
        layouter->setDocxMode(kind == 2);
        fillDocument(doc, text, kind == 0 ? fontOf(LatinFamily, 20) : bold);
        layouter->pageCount();
        const QTextLayout *layout = doc.begin().layout();
        widths[kind] = layout->lineAt(0).naturalTextWidth();
        const QRectF r = layouter->blockBoundingRect(doc.begin()).translated(0, layouter->topMargin());
        const QImage page = paintedPage(doc);
        const int h = int(layout->lineAt(0).height()) + 2;
        ink[kind] = inkIn(page, QRect(int(r.x()), int(r.y()), int(widths[kind]) + 4, h), isDark);
        // This area begins 6 pixels behind the measured end of the line, so bold glyphs painted at
        // their own wider advances would leave ink in it.
        beyond[kind] = inkIn(page, QRect(int(r.x() + widths[kind]) + 6, int(r.y()), 200, h), isDark);
        if (kind == 1) {
            // The whole text is one bold run, so one range must be marked for repainting; more
            // would mean that the run had been split.
            int marked = 0;
            for (const QTextLayout::FormatRange &range : layout->formats())
                marked += range.format.boolProperty(GlyphRepaintProperty) ? 1 : 0;
            QCOMPARE(marked, 1);
        }
    }
    // Laid out at the regular advances, painted in bold.
    QVERIFY(qAbs(widths[1] - widths[0]) < 0.5);
    // Equal widths alone would also hold if the text were simply drawn in the regular face. At
    // least 15 percent more dark pixels show that the bold glyphs are used.
    QVERIFY(ink[1] > ink[0] * 1.15);
    QCOMPARE(beyond[1], 0);
    // Word documents lay bold out at its own width.
    QVERIFY(widths[2] > widths[0] + 2);
}

void TestLineLayout::floatBandEndsAtPageBottom()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat filler;
    filler.setLineHeight(20, QTextBlockFormat::FixedHeight);
    for (int i = 0; i < 33; ++i) { // 660 of the 698 pt body
        if (i > 0)
            cursor.insertBlock(filler);
        else
            cursor.setBlockFormat(filler);
        cursor.insertText(QStringLiteral("filler"));
    }
    cursor.insertBlock(QTextBlockFormat());
    for (int i = 0; i < 30; ++i)
        cursor.insertText(QStringLiteral("words beside a picture "));
    const int anchor = doc.blockCount() - 1;
    BxFloatingObject f;
    f.image = QImage(10, 10, QImage::Format_RGB32);
    f.width = 100;
    // The picture reaches from 660 to 760, past the 698 pt body but short of 698 + 72 = 770, the
    // lower edge of the paper. Outside Word that is allowed, as floatMovesItsParagraph shows.
    f.height = 100; // ends in the bottom margin: the paragraph stays
    f.anchorBlock = anchor;
    doc.floats.append(f);
    auto *layouter = layouterOf(doc);
    // With these margins the body is 595 - 144 = 451 pt wide and 842 - 144 = 698 high. The numbers
    // in this test rest on both.
    layouter->setPageGeometry(595, 842, 72, 72, 72, 72);
    const QTextBlock block = doc.findBlockByNumber(anchor);
    const QTextLayout *layout = block.layout();
    const qreal top = layouter->blockBoundingRect(block).top();
    QVERIFY(layout->lineCount() > 4);
    QVERIFY(layout->lineAt(0).x() >= 100); // beside the picture on the first page
    bool sawNextPage = false;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // Layout positions run on from page to page, 842 apart, so a line at 842 or beyond is on
        // the second page. The lines before that are not checked one by one, since some of them
        // stand beside the picture.
        if (top + line.y() < 842)
            continue;
        // Lines on the next page no longer share it with the picture.
        sawNextPage = true;
        QCOMPARE(line.x(), 0.0);
        // A full line is 451 pt wide and one beside the picture at most 351, so 400 separates the
        // two.
        QVERIFY(line.width() > 400);
    }
    // The loop checks nothing if every line stays on the first page; this makes sure that it did
    // see the second.
    QVERIFY(sawNextPage);
}

void TestLineLayout::cellLinesScaleTheirOwnHeight()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    // The type is smaller than the 10 pt default on purpose. At 10 pt or more, the body's lower
    // limit would not show and both cases would agree.
    const QFont small = fontOf(LatinFamily, 6);
    QTextCharFormat cf;
    cf.setFont(small);
    QTextBlockFormat doubled;
    doubled.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    const QString text = QStringLiteral("a") + QChar::LineSeparator + QStringLiteral("b");
    qreal advance[2] = {0, 0};
    qreal natural[2] = {0, 0};
    for (const bool inCell : {false, true}) {
        BxExtendedDocument doc;
        QTextCursor cursor(&doc);
        if (inCell) {
            QTextTable *table = cursor.insertTable(1, 1);
            // The cursor moves into the cell, so the same formatting and text go in by the same
            // two calls. A table is then the one thing in which the two passes differ.
            cursor = table->cellAt(0, 0).firstCursorPosition();
        }
        cursor.setBlockFormat(doubled);
        cursor.insertText(text, cf);
        layouterOf(doc)->pageCount();
        const QTextBlock block = cursor.block();
        const QTextLayout *layout = block.layout();
        QCOMPARE(layout->lineCount(), 2);
        advance[inCell] = layout->lineAt(1).y() - layout->lineAt(0).y();
        const QFontMetricsF metrics(pointFont(small));
        natural[inCell] = qMax(metrics.height(), layout->lineAt(0).height());
    }
    // Body text doubles at least the 10 pt default size (4/3 of it); a cell
    // doubles its line's own height.
    QVERIFY2(qAbs(advance[0] - 2 * 10 * 4 / 3.0) < 0.05, qPrintable(QStringLiteral("%1 %2 %3").arg(advance[0]).arg(advance[1]).arg(natural[1])));
    QVERIFY2(qAbs(advance[1] - 2 * natural[1]) < 0.05, qPrintable(QString::number(advance[1])));

}

void TestLineLayout::floatMovesItsParagraph_data()
{
    QTest::addColumn<bool>("docx");
    QTest::addColumn<int>("fillerLines"); // 20 pt each, before the paragraph
    QTest::addColumn<qreal>("floatHeight");
    QTest::addColumn<bool>("moves");
    // The paragraph starts 600 pt into a 698 pt body with a 72 pt bottom margin.
    QTest::newRow("fits in the body") << false << 30 << 90.0 << false;
    QTest::newRow("bottom margin counts outside Word") << false << 30 << 150.0 << false;
    QTest::newRow("Word keeps to the body") << true << 30 << 150.0 << true;
    QTest::newRow("beyond the margin too") << false << 30 << 200.0 << true;
    QTest::newRow("fits no page") << true << 30 << 750.0 << false;
    QTest::newRow("already at the page top") << true << 0 << 600.0 << false;
}

void TestLineLayout::floatMovesItsParagraph()
{
    QFETCH(bool, docx);
    QFETCH(int, fillerLines);
    QFETCH(qreal, floatHeight);
    QFETCH(bool, moves);
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat filler;
    filler.setLineHeight(20, QTextBlockFormat::FixedHeight);
    for (int i = 0; i < fillerLines; ++i) {
        if (i > 0)
            cursor.insertBlock(filler);
        else
            cursor.setBlockFormat(filler);
        cursor.insertText(QStringLiteral("filler"));
    }
    // Without filler lines the anchor text goes into the document's first block, so the paragraph
    // stands at the very top of the page and has nowhere better to go.
    if (fillerLines > 0)
        cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("anchor"));
    const int anchor = doc.blockCount() - 1;
    BxFloatingObject f;
    f.image = QImage(10, 10, QImage::Format_RGB32);
    f.width = 100;
    f.height = floatHeight;
    f.anchorBlock = anchor;
    doc.floats.append(f);
    auto *layouter = layouterOf(doc);
    layouter->setDocxMode(docx);
    layouter->setPageGeometry(595, 842, 72, 72, 72, 72);
    const qreal top = layouter->blockBoundingRect(doc.findBlockByNumber(anchor)).top();
    // A paragraph that moves lands at the top of page two, at 842; one that stays is found right
    // behind its filler, at 600 or 0.
    QCOMPARE(top, moves ? 842.0 : fillerLines * 20.0);
    // The float's rectangle includes the top margin of 72, the block's position above does not.
    // The float has to go along with its paragraph to 914 or beyond.
    QCOMPARE(layouter->floatRect(0).top() >= 842 + 72, moves);
}

void TestLineLayout::fixedPitchLinesSplitByTheirPitch()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat filler;
    filler.setLineHeight(20, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(filler);
    for (int i = 0; i < 34; ++i) { // 680 pt
        if (i > 0)
            cursor.insertBlock(filler);
        cursor.insertText(QStringLiteral("filler"));
    }
    QTextBlockFormat pitch;
    pitch.setTopMargin(8); // from 688 pt: 10 pt of body are left
    pitch.setLineHeight(20, QTextBlockFormat::FixedHeight);
    pitch.setProperty(P::BxAuthoredLinePitch, 20.0);
    // The pitch box of a line is its pitch less the gap, 20 - 10 = 10 pt, just as much as is left
    // of the body behind 34 x 20 + 8 = 688.
    pitch.setProperty(P::BxAuthoredLineGap, 10.0);
    cursor.insertBlock(pitch);
    QTextCharFormat cf;
    cf.setFont(fontOf(LatinFamily, 10));
    cursor.insertText(QStringLiteral("first") + QChar::LineSeparator + QStringLiteral("second"), cf);
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    const QTextBlock block = doc.lastBlock();
    QVERIFY(usesAuthoredFixedPitch(block));
    const qreal top = layouter->blockBoundingRect(block).top();
    const QTextLayout *layout = block.layout();
    QCOMPARE(layout->lineCount(), 2);
    // The first line's 10 pt pitch box fits the last 10 pt of the body,
    // though its glyph box would not; the second goes to the next page.
    const QTextLine first = layout->lineAt(0);
    const QTextLine second = layout->lineAt(1);
    QVERIFY2(top + first.y() < 698, qPrintable(QStringLiteral("%1 %2 %3 %4").arg(top).arg(first.y()).arg(first.ascent()).arg(second.y())));
    // The glyph box does cross the end of the body at 698. If this failed, the line would have
    // fitted by its glyphs too and the test would not tell the two rules apart.
    QVERIFY(top + first.y() + first.height() > 698);
    // The baseline lies 8.5 pt down the 10 pt box, and the line's y is the baseline less the
    // ascent. Taking that difference off again leaves the top of the pitch box, which must be the
    // page top at 842.
    QVERIFY(qAbs(top + second.y() - (10 * 0.85 - second.ascent()) - 842) < 0.01);
}

void TestLineLayout::wordTextBelowAPictureSkipsTheAnchorLine_data()
{
    QTest::addColumn<bool>("docx");
    QTest::addColumn<qreal>("lineHeight");
    QTest::addColumn<qreal>("offset");
    QTest::addColumn<qreal>("skipped");
    // The text below the picture also leaves out the height of the anchor's own line, 30 pt, when
    // the picture starts at offset 0. With an offset of 40 the line fits above the picture and
    // nothing is added. Outside Word the text follows the picture directly.
    QTest::newRow("Word, stated line height") << true << 30.0 << 0.0 << 30.0;
    QTest::newRow("Word, line within the picture's offset") << true << 30.0 << 40.0 << 0.0;
    QTest::newRow("not Word") << false << 30.0 << 0.0 << 0.0;
}

void TestLineLayout::wordTextBelowAPictureSkipsTheAnchorLine()
{
    QFETCH(bool, docx);
    QFETCH(qreal, lineHeight);
    QFETCH(qreal, offset);
    QFETCH(qreal, skipped);
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("anchor"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("below"));
    BxFloatingObject f;
    f.image = QImage(10, 10, QImage::Format_RGB32);
    f.width = 100;
    f.height = 100;
    f.y = offset;
    // With this kind of wrapping no text stands beside the picture, so the paragraph has to start
    // below it and its top shows the skipped height.
    f.wrapsTopAndBottom = true;
    f.anchorBlock = 0;
    f.hasAnchorParaFormat = true; // belongs to the paragraph after block 0
    f.anchorFont = fontOf(LatinFamily, 10);
    f.anchorLineHeight = lineHeight;
    doc.floats.append(f);
    auto *layouter = layouterOf(doc);
    layouter->setDocxMode(docx);
    layouter->setPageGeometry(595, 842, 72, 72, 72, 72);
    const qreal anchorBottom = layouter->blockBoundingRect(doc.begin().next()).top();
    // The float's rectangle counts from the top of the paper and the block's from the top of the
    // body; the margin is taken off so that the two can be compared.
    const qreal floatBottom = layouter->floatRect(0).bottom() - layouter->topMargin();
    QVERIFY2(qAbs(anchorBottom - (floatBottom + skipped)) < 0.01,
             qPrintable(QStringLiteral("%1 vs %2").arg(anchorBottom).arg(floatBottom)));
}

// Of "12345" a single digit would be left over after 4, so it is taken onto the line. The long
// number has too much left over for that and is cut one character earlier, at 2 in place of 3.
// Letters are left where Qt cut them.
void TestLineLayout::numberRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cutAfter"); // the plain line ends after this many characters
    QTest::addColumn<int>("end");      // where the line ends after the rule
    // Qt cuts inside a run only when the run alone is wider than the line.
    QTest::newRow("last digit joins the line") << QStringLiteral("12345") << 4 << 5;
    QTest::newRow("a long number is cut before the widened end")
        << QStringLiteral("123456789") << 3 << 2;
    QTest::newRow("not inside a number") << QStringLiteral("abcdefgh") << 4 << 4;
}

void TestLineLayout::numberRule()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    QFETCH(QString, text);
    QFETCH(int, cutAfter);
    QFETCH(int, end);
    QTextLayout layout(text, pointFont(fontOf(LatinFamily, 10)), pointPaintDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The line is first made exactly cutAfter characters long, just to find out how wide they are.
    // The 0.1 added to that width keeps rounding from dropping the last of them when the line is
    // set to the width.
    line.setNumColumns(cutAfter, 1000);
    const qreal width = line.cursorToX(cutAfter) + 0.1;
    line.setLineWidth(width);
    // This confirms that Qt cuts where the row says; otherwise the result below would be judged
    // from the wrong starting point.
    QCOMPARE(line.textStart() + line.textLength(), cutAfter);
    // The rule changes the line's geometry, so it has to run before endLayout, while the layout is
    // still being built.
    applyNumberRule(line, text, width, 10);
    layout.endLayout();
    QCOMPARE(line.textStart() + line.textLength(), end);
}

void TestLineLayout::selectionsOverSelfDrawnRuns()
{
    QTextLayout::FormatRange coloured;
    coloured.start = 0;
    coloured.length = 10;
    coloured.format.setForeground(Qt::red);
    coloured.format.setBackground(Qt::blue);
    // The second selection has a background but no text colour. There is no colour to take over
    // for it, so it must come back whole.
    QTextLayout::FormatRange plain = coloured;
    plain.format = QTextCharFormat();
    plain.format.setBackground(Qt::blue);

    QList<BxHiddenSelectionColour> hidden;
    // The runs drawn by the layouter are 3 to 6 and 12 to 13. The first cuts the coloured
    // selection 0 to 9 into 0-2, 3-6 and 7-9; the second lies outside it and cuts nothing. With
    // the uncut plain selection that makes four.
    const QList<QTextLayout::FormatRange> split =
        splitSelectionForSelfDrawnRuns({coloured, plain}, {{3, 4}, {12, 2}}, &hidden);
    QCOMPARE(split.size(), 4);
    const QList<QPair<int, int>> spans{{0, 3}, {3, 4}, {7, 3}, {0, 10}};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(qMakePair(split.at(i).start, split.at(i).length), spans.at(i));
    // Over the run the text colour is made transparent so that Qt paints the background alone. The
    // real colour goes into the hidden list for the layouter, which draws these glyphs itself.
    QCOMPARE(split.at(1).format.foreground().color(), QColor(Qt::transparent));
    QCOMPARE(split.at(1).format.background().color(), QColor(Qt::blue));
    QCOMPARE(split.at(2).format.foreground().color(), QColor(Qt::red));
    QCOMPARE(hidden.size(), 1);
    QCOMPARE(hidden.first().start, 3);
    QCOMPARE(hidden.first().length, 4);
    QCOMPARE(hidden.first().colour, QColor(Qt::red));
    // Nothing drawn by the layouter: the selections stand.
    QCOMPARE(splitSelectionForSelfDrawnRuns({coloured}, {}, &hidden).size(), 1);
}

void TestLineLayout::selectedBoldRunTakesTheSelectionColour()
{
    QVERIFY2(haveFonts(), "the test faces are missing: scripts/install-deps.sh installs them");
    QFont bold = fontOf(LatinFamily, 20);
    bold.setWeight(QFont::Bold);
    // A wider bold face is what makes the layouter draw the run itself; without one the ordinary
    // drawing would colour the selection and the test would pass for the wrong reason.
    QVERIFY2(hasWiderBoldFace(bold), "the Latin test face has no wider bold face");
    BxExtendedDocument doc;
    fillDocument(doc, QStringLiteral("HHHHHH"), bold);
    auto *layouter = layouterOf(doc);
    layouter->pageCount();
    QImage page(int(layouter->pageWidth()), int(layouter->pageHeight()), QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        // The painter lives in a block of its own so that it has ended before the image is read.
        QPainter painter(&page);
        QAbstractTextDocumentLayout::PaintContext context;
        QAbstractTextDocumentLayout::Selection selection;
        QTextCursor selected(&doc);
        selected.setPosition(0);
        // The selection covers all six letters, so every glyph in the measured area has to take
        // its colour.
        selected.setPosition(6, QTextCursor::KeepAnchor);
        selection.cursor = selected;
        selection.format.setBackground(QColor(0, 0, 255));
        selection.format.setForeground(QColor(255, 0, 0));
        context.selections.append(selection);
        layouter->drawPage(&painter, 0, context);
    }
    const QRectF r = layouter->blockBoundingRect(doc.begin()).translated(0, layouter->topMargin());
    const QTextLine line = doc.begin().layout()->lineAt(0);
    const QRect area(int(r.x()), int(r.y()), int(line.naturalTextWidth()), int(line.height()));
    // The selected glyphs are red on blue; none is left black.
    QVERIFY(inkIn(page, area, isRed) > 30);
    // Red and blue both have a full channel, and an edge pixel mixed from them still has a value
    // of about 128. A value below 60 can therefore come only from glyphs painted in black.
    const auto black = [](const QColor &c) { return c.value() < 60; };
    QCOMPARE(inkIn(page, area, black), 0);
}

// Every numbered paragraph walked back over its list to find its own number
// for the mark box: 16,000 numbered paragraphs took seconds. The pass has
// every mark from its one walk over the lists.
void TestLineLayout::numberedListsLayOutInLinearTime()
{
    // These values serve to compute the list key, so they have to agree with the numbering
    // properties set on the block format below; otherwise the kept head would not count as this
    // list's.
    BxParaFormat pf;
    pf.numberingType = 1;
    pf.numberingLevel = 0;
    QTextBlockFormat format;
    format.setProperty(P::HwpxNumberingType, 1);
    format.setProperty(P::HwpxNumberingLevel, 0);
    format.setProperty(P::BxParaListRaw,
                       QStringLiteral("N|0|%1|<hh:numbering id=\"1\"><hh:paraHead level=\"1\" "
                                      "align=\"LEFT\" useInstWidth=\"1\" textOffsetType=\"PERCENT\" "
                                      "textOffset=\"50\" autoIndent=\"1\"/></hh:numbering>")
                           .arg(pf.listKey()));
    // The box of a mark is the same whichever way its text is found.
    {
        QTextDocument doc;
        // This is a plain QTextDocument, so the layouter is installed by hand. The document owns
        // it and deletes it.
        doc.setDocumentLayout(new BxTextLayouter(&doc));
        QTextCursor cursor(&doc);
        cursor.setBlockFormat(format);
        cursor.insertText(QStringLiteral("하나"));
        cursor.insertBlock(format);
        cursor.insertText(QStringLiteral("둘"));
        const QTextBlock second = doc.lastBlock();
        QCOMPARE(listMarkText(second), QStringLiteral("2."));
        const BxListMarkBox box = listMarkBox(second);
        QVERIFY(box.valid);
        // One box finds the mark's text itself, the other is handed the text from a single walk
        // over the whole document. The fast way is sound only as long as both agree.
        QCOMPARE(listMarkBox(second, listMarkTexts(&doc).last()).width, box.width);
    }
    // The list is written before the layouter is set, so that the step
    // times one whole pass over it: a layouter set first lays the document
    // out again after every paragraph added, and has nothing left to time.
    bool laidOut = true;
    // The function returns just the time, so whether the work was done is collected in laidOut
    // over all of its calls.
    auto step = [&](int n) {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.setBlockFormat(format);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                cursor.insertBlock(format);
            cursor.insertText(QStringLiteral("항목"));
        }
        // Building the list lies outside the measured part; the time covers setting the layouter
        // and the full pass that pageCount asks for.
        const qint64 time = BxGrowth::nanoseconds([&] {
            doc.setDocumentLayout(new BxTextLayouter(&doc));
            layouterOf(doc)->pageCount();
        });
        // The pass numbered the whole list and laid out its last line.
        laidOut = laidOut && doc.lastBlock().layout()->lineCount() == 1
                  && listMarkText(doc.lastBlock()) == QStringLiteral("%1.").arg(n);
        return time;
    };
    const double ratio = BxGrowth::fourfoldRatio(step, 1000, 3);
    // Checked before the ratio, since a pass that had stopped early would look fast.
    QVERIFY(laidOut);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));
}

// Fonts and painting need a GUI application, which this macro sets up before it runs the slots.
QTEST_MAIN(TestLineLayout)
#include "tst_bxlinelayout.moc"
