/*
 * Feeds short RTF strings to the parser and checks the document model that comes back: paragraph
 * text, run and paragraph formats, page setup, tables, pictures and the program's own starred
 * destinations. Most cases go through one helper that parses with a fresh parser, then through two
 * helpers that pick out or flatten the blocks of a section. The other cases guard limits: very
 * deep groups, randomly damaged files, oversized files, huge table grids and parsing time. One
 * case also runs the writer, to show that default font and size survive a save and a second read.
 */
#include "bxbudget.h"
#include "bxgrowth.h"

#include "doc/bxcodeblock.h"
#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bximage.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;
using brixo::Rtf::BxRtfParser;

// Qt Test finds the private slots by name and runs them. A slot ending in _data is not a test
// itself: it fills the rows for the slot of the same name without the ending, which then runs once
// per row. Renaming one of a pair means renaming both.
class TestBxRtfParser : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void paragraphTexts_data();
    void paragraphTexts();
    void cp949DecoderIsReal();
    void hyperlinkField();
    void characterWords();
    void paragraphWords();
    void lineSpacing_data();
    void lineSpacing();
    void sectionsAndPageSetup();
    void sectionStartsFromTheDocumentPage();
    void headerTables();
    void tables();
    void mergedCells();
    void nestedTable();
    void pictures();
    void ownObjects();
    void ownTextDestinations();
    void headerFooterDestinations();
    void numberingTypesAboveEightAreRead();
    void letterSpacingFollowsTheFontSize();
    void argumentTextKeepsEscapedBackslashes();
    void deepGroupsAreBounded();
    void mutatedFilesNeverCrash();
    void oversizedFileIsRefused();
    void tableGridStaysWithinTheBudget();
    void infoEntriesKeepInnerBraces_data();
    void infoEntriesKeepInnerBraces();
    void fontTableIsReadInLinearTime();
    void textThatSetsNothingTakesTheDefaults_data();
    void textThatSetsNothingTakesTheDefaults();
    void defaultsSurviveASave();
};

// Each call uses a new parser, so no state passes between two parses. The parser is gone on return
// and its lastError() with it, so tests that check the message make their own parser.
static std::optional<BxDocument> read(const QString &rtf)
{
    BxRtfParser parser;
    return parser.parse(rtf);
}

// Flattens a section into one string per block, so that a single comparison checks number, order
// and text. A block that is not a paragraph appears as its type number in angle brackets, for
// example "<1>" for a table and "<2>" for an image. The expected strings therefore depend on the
// numeric values of BxBlockType.
static QStringList texts(const BxSection &section)
{
    QStringList out;
    for (const auto &block : section.blocks) {
        if (block->type() == BxBlockType::Paragraph)
            out << static_cast<const BxParagraph *>(block.get())->plainText();
        else
            out << QStringLiteral("<%1>").arg(int(block->type()));
    }
    return out;
}

// Gives nullptr when blockAt() finds nothing or the block is of another type, which lets a test
// check for a paragraph with a plain QVERIFY. The section itself is not checked and must exist.
static const BxParagraph *paragraph(const BxDocument &doc, int index, int section = 0)
{
    const BxBlock *block = doc.section(section)->blockAt(index);
    return block && block->type() == BxBlockType::Paragraph ? static_cast<const BxParagraph *>(block) : nullptr;
}

void TestBxRtfParser::refusals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QString() << "Empty source";
    // The signature has to stand at the very first character and is compared with case, so neither
    // this row nor the next gets past the start.
    QTest::newRow("leading space") << " {\\rtf1 x}" << "Not a valid RTF document";
    QTest::newRow("upper case") << "{\\RTF1 x}" << "Not a valid RTF document";
}

void TestBxRtfParser::refusals()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    BxRtfParser parser;
    // The same parser is used for both failures, so the check after open() also shows that the
    // second message replaces the first.
    QVERIFY(!parser.parse(text));
    QCOMPARE(parser.lastError(), error);
    QVERIFY(!parser.open(QStringLiteral("/nonexistent/file.rtf")));
    QCOMPARE(parser.lastError(), QStringLiteral("Cannot open file: /nonexistent/file.rtf"));
}

void TestBxRtfParser::paragraphTexts_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("hello") << "{\\rtf1 Hello}" << QStringList{"Hello"};
    QTest::newRow("empty paragraph kept") << "{\\rtf1 a\\par\\par b}" << QStringList{"a", "", "b"};
    QTest::newRow("ignorable destination") << "{\\rtf1 a{\\*\\unknown hidden {inner} text}b}" << QStringList{"ab"};
    QTest::newRow("unknown group shown") << "{\\rtf1 a{\\unknown shown}b}" << QStringList{"ashownb"};
    QTest::newRow("unicode") << "{\\rtf1 \\u54620?\\u44544?}" << QStringList{QStringLiteral("한글")};
    QTest::newRow("negative unicode") << "{\\rtf1 \\u-10916?\\u-20992?}" << QStringList{QStringLiteral("한글")};
    QTest::newRow("uc0 keeps fallback") << "{\\rtf1 \\uc0\\u54620?\\u44544?}"
                                        << QStringList{QStringLiteral("한?글?")};
    QTest::newRow("uc2 skips escape and word") << "{\\rtf1 \\uc2\\u54620\\'b0\\'a1x}"
                                               << QStringList{QStringLiteral("한x")};
    QTest::newRow("uc ends with its group") << "{\\rtf1 {\\uc2\\u54620\\'b0\\'a1}\\u44544?x}"
                                            << QStringList{QStringLiteral("한글x")};
    // These are the same two bytes that the CP949 test reads as one Korean character; under code
    // page 1252 each byte is a letter of its own.
    QTest::newRow("latin-1 hex") << "{\\rtf1\\ansicpg1252 \\'c7\\'d1}" << QStringList{QStringLiteral("ÇÑ")};
    // Windows-1252 gives 0x80-0x9f letters and marks of their own (the
    // code page \\ansi names when no \\ansicpg is given).
    QTest::newRow("windows-1252 quotes") << "{\\rtf1\\ansi \\'93hi\\'94 \\'91a\\'92}"
                                         << QStringList{QStringLiteral("\u201chi\u201d \u2018a\u2019")};
    QTest::newRow("windows-1252 dashes and euro") << "{\\rtf1\\ansi\\ansicpg1252 \\'96\\'97\\'80\\'85\\'99\\'9f}"
                                                  << QStringList{QStringLiteral("\u2013\u2014\u20ac\u2026\u2122\u0178")};
    // When no two hex digits follow, the escape yields no byte and the characters after it are
    // read as ordinary text.
    QTest::newRow("bad hex") << "{\\rtf1 \\'zz}" << QStringList{"zz"};
    QTest::newRow("control symbols") << "{\\rtf1 a\\~b\\-c}" << QStringList{"a~bc"};
    QTest::newRow("escapes") << "{\\rtf1 \\\\\\{\\}}" << QStringList{"\\{}"};
    QTest::newRow("stray braces") << "{\\rtf1 x}}}" << QStringList{"x"};
    QTest::newRow("unclosed") << "{\\rtf1 x" << QStringList{"x"};
    // The end of the input arrives inside the instruction, and its text must still not reach the
    // page. The \par before it also leaves no empty second paragraph.
    QTest::newRow("unclosed field instruction") << "{\\rtf1 a\\par{\\fldinst hidden" << QStringList{"a"};
    QTest::newRow("line and tab") << "{\\rtf1 a\\line b\\tab c}" << QStringList{"a\nb\tc"};
    // Line ends in the source are only layout of the file; a break in the text takes \par or
    // \line, as in the row above.
    QTest::newRow("plain line breaks dropped") << "{\\rtf1 a\r\nb}" << QStringList{"ab"};
}

void TestBxRtfParser::paragraphTexts()
{
    QFETCH(QString, rtf);
    QFETCH(QStringList, paragraphs);
    const auto doc = read(rtf);
    // QVERIFY leaves the function on failure, so the dereference below is reached only with a
    // document.
    QVERIFY(doc);
    QCOMPARE(texts(*doc->section(0)), paragraphs);
}

void TestBxRtfParser::cp949DecoderIsReal()
{
    // The decoder is checked on its own first, because the codecs QStringDecoder offers depend on
    // how Qt was built. If this part fails, the parser is not the cause.
    QStringDecoder decoder("CP949");
    QVERIFY(decoder.isValid());
    QCOMPARE(decoder.decode(QByteArray("\xc7\xd1\xb1\xdb")), QStringLiteral("한글"));
    // Here one character is spread over two hex escapes, \'c7 and \'d1. The bytes have to be
    // joined before decoding, since neither is a character alone.
    const auto doc = read(QStringLiteral("{\\rtf1\\ansicpg949 \\'c7\\'d1\\'b1\\'db}"));
    QCOMPARE(paragraph(*doc, 0)->plainText(), QStringLiteral("한글"));
}

void TestBxRtfParser::hyperlinkField()
{
    // Covers both ways of giving the address: quoted in a starred \fldinst, and bare in a plain
    // one, where the space before the brace must not become part of the link.
    const auto doc = read(QStringLiteral(
        "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"https://a.example/x\"}{\\fldrslt text}} "
        "{\\field{\\fldinst HYPERLINK https://b.example }{\\fldrslt b}}}"));
    const BxParagraph *p = paragraph(*doc, 0);
    QVERIFY(p);
    QCOMPARE(p->runs.first().text, QStringLiteral("text"));
    QCOMPARE(p->runs.first().extras->linkUrl, QStringLiteral("https://a.example/x"));
    // The source sets neither underline nor colour, so both values come from the parser's own look
    // for links.
    QCOMPARE(p->runs.first().charFormat->underline, 1);
    QCOMPARE(p->runs.first().charFormat->color, QColor(0x33, 0x66, 0xCC));
    QCOMPARE(p->runs.last().extras->linkUrl, QStringLiteral("https://b.example"));
}

void TestBxRtfParser::characterWords()
{
    const auto doc = read(QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f5 {\\*\\panose 0}\\u48148?\\u53461? Batang;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}"
        "{\\b bold}{\\b0 plain}{\\ul0 x}{\\fs21\\up6 up}{\\dn6 dn}{\\f5\\cf1 font}{\\f3 gap}{\\cf0 auto}"
        "{\\chbrdr\\brdrs\\brdrw10\\brdrcf1 box}}"));
    const BxParagraph *p = paragraph(*doc, 0);
    // One run for each formatted group, from "bold" to "box"; the indexes below rely on that
    // order.
    QCOMPARE(p->runs.size(), 9);
    QVERIFY(p->runs.at(0).charFormat->bold);
    QVERIFY(!p->runs.at(1).charFormat->bold);
    QCOMPARE(p->runs.at(2).charFormat->underline, 0);
    QCOMPARE(p->runs.at(3).charFormat->fontSize, 10.5);
    QCOMPARE(p->runs.at(3).charFormat->baselineOffset, 3.0);
    QCOMPARE(p->runs.at(4).charFormat->baselineOffset, -3.0);
    QCOMPARE(p->runs.at(5).charFormat->fontFamily, QStringLiteral("바탕 Batang"));
    // The colour table opens with an empty entry that ends at its first semicolon. That entry is
    // number 0, the automatic colour, so red is number 1 and \cf0 further down gives an invalid
    // QColor.
    QCOMPARE(p->runs.at(5).charFormat->color, QColor(255, 0, 0));
    // A font number the table does not hold leaves the face as it stood:
    // here the default font, \f0 since the file gives no \deff.
    QCOMPARE(p->runs.at(6).charFormat->fontFamily, QStringLiteral("Arial"));
    QVERIFY(!p->runs.at(7).charFormat->color.isValid());
    QVERIFY(p->runs.at(8).charFormat->charBorder);
    // \brdrcf1 colours the character border because \chbrdr came before it; the border words apply
    // to whichever border was named last.
    QCOMPARE(p->runs.at(8).charFormat->charBorderColor, QColor(255, 0, 0));
}

void TestBxRtfParser::paragraphWords()
{
    const auto doc = read(QStringLiteral(
        "{\\rtf1 \\li720\\fi-360\\qc\\keepn0\\s2 a\\par\\pard\\li720\\tqr\\tldot\\tx4320\\tx5000\\tqc\\tx0"
        "\\outlinelevel1 b\\par\\pard\\s7\\outlinelevel9 c\\par}"));
    const BxParagraph *a = paragraph(*doc, 0);
    // Twips are twentieths of a point, so \li720 is 36 and \fi-360 is -18. With a hanging first
    // line the model's left indent is the sum, 36 - 18 = 18; the second paragraph has no \fi and
    // keeps the full 36.
    QCOMPARE(a->paraFormat->leftIndent, 18.0);
    QCOMPARE(a->paraFormat->firstLineIndent, -18.0);
    QCOMPARE(a->paraFormat->alignment, 1);
    // The 0 in \keepn0 does not switch the setting off.
    QVERIFY(a->paraFormat->keepWithNext);
    QCOMPARE(a->paraFormat->outlineLevel, 2);
    const BxParagraph *b = paragraph(*doc, 1);
    QCOMPARE(b->paraFormat->leftIndent, 36.0);
    // \tx0 adds no stop, so only those at 4320 and 5000 twips remain. The words \tqr and \tldot
    // apply just to the next \tx, which is why the second stop is left aligned and has no leader.
    QCOMPARE(b->paraFormat->tabStops.size(), 2);
    QCOMPARE(b->paraFormat->tabStops.at(0).position, 216.0);
    QCOMPARE(b->paraFormat->tabStops.at(0).alignment, 2);
    QCOMPARE(b->paraFormat->tabStops.at(0).leader, QLatin1Char('.'));
    QCOMPARE(b->paraFormat->tabStops.at(1).alignment, 0);
    QVERIFY(b->paraFormat->tabStops.at(1).leader.isNull());
    // \outlinelevel counts from 0 and the model from 1, so 1 becomes 2. In the first paragraph \s2
    // gives level 2 directly. The last paragraph's \s7 and \outlinelevel9 name no heading level
    // and give -1.
    QCOMPARE(b->paraFormat->outlineLevel, 2);
    QCOMPARE(paragraph(*doc, 2)->paraFormat->outlineLevel, -1);
}

void TestBxRtfParser::lineSpacing_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    // With \slmult1 the value is in 240ths of a line: 360 / 240 = 1.5.
    QTest::newRow("multiple") << "\\sl360\\slmult1" << 4 << 1.5;
    // With \slmult0 the value is in twips and its sign picks the mode: -240 is exactly 12 points,
    // while 240 in the next row is at least 12.
    QTest::newRow("exact") << "\\sl-240\\slmult0" << 3 << 12.0;
    QTest::newRow("at least") << "\\sl240\\slmult0" << 5 << 12.0;
    QTest::newRow("zero") << "\\sl0\\slmult0" << 0 << 1.0;
    // Without \slmult after it, \sl leaves the paragraph at its default spacing.
    QTest::newRow("sl alone") << "\\sl480" << 0 << 1.0;
}

void TestBxRtfParser::lineSpacing()
{
    QFETCH(QString, words);
    QFETCH(int, mode);
    QFETCH(double, value);
    const auto doc = read(QStringLiteral("{\\rtf1 %1 x\\par}").arg(words));
    QCOMPARE(paragraph(*doc, 0)->paraFormat->lineSpacingMode, mode);
    QCOMPARE(paragraph(*doc, 0)->paraFormat->lineSpacingValue, value);
}

void TestBxRtfParser::sectionsAndPageSetup()
{
    const auto doc = read(QStringLiteral(
        "{\\rtf1\\deftab720\\paperw11906\\paperh16838\\margl2000\\landscape\\cols2\\colsx720 text\\sect more"
        "\\page after}"));
    QCOMPARE(doc->sectionCount(), 2);
    const BxPageSetup &first = doc->section(0)->pageSetup;
    QCOMPARE(first.paperSize, int(PaperCustom));
    // 11906 / 20 = 595.3 and 16838 / 20 = 841.9. The size stays as the file states it; \landscape
    // is recorded in the orientation and does not swap width and height.
    QCOMPARE(first.customSize, QSizeF(595.3, 841.9));
    QCOMPARE(first.margins.left, 100.0);
    QCOMPARE(first.orientation, 1);
    QCOMPARE(first.columns, 2);
    QCOMPARE(first.columnSpacing, 36.0);
    QCOMPARE(first.defaultTabStop, 36.0);
    // RTF's side margin where none is stated: 1800 twips.
    QCOMPARE(doc->section(1)->pageSetup.margins.left, 90.0);
    // The default tab stop belongs to the whole document, so it reaches the second section, unlike
    // the left margin of 100 that was set in the first.
    QCOMPARE(doc->section(1)->pageSetup.defaultTabStop, 36.0);
    // "<6>" is the page break, a block of its own. \page ends the paragraph "more", and the text
    // after it starts a new one.
    QCOMPARE(texts(*doc->section(1)), QStringList({"more", "<6>", "after"}));
}

// \sectd resets a section to the page the document's words gave (Word
// writes \paperw and the margins before it), a later section included.
void TestBxRtfParser::sectionStartsFromTheDocumentPage()
{
    // In the second section only \margl720 is new, 720 / 20 = 36. Its paper size and right margin
    // must come from the words before the first \sectd: 12240 / 20 = 612, 15840 / 20 = 792 and
    // 1440 / 20 = 72.
    const auto doc = read(QStringLiteral(
        "{\\rtf1\\paperw12240\\paperh15840\\margl1800\\margr1440 \\sectd \\pard one\\par"
        "\\sect\\sectd\\margl720 \\pard two\\par}"));
    QVERIFY(doc);
    QCOMPARE(doc->sectionCount(), 2);
    for (int s = 0; s < 2; ++s) {
        const BxPageSetup &setup = doc->section(s)->pageSetup;
        QCOMPARE(setup.customSize, QSizeF(612.0, 792.0));
        QCOMPARE(setup.margins.right, 72.0);
    }
    QCOMPARE(doc->section(0)->pageSetup.margins.left, 90.0);
    QCOMPARE(doc->section(1)->pageSetup.margins.left, 36.0);
}

void TestBxRtfParser::headerTables()
{
    const auto doc = read(QStringLiteral(
        "{\\rtf1{\\info{\\title T\\u54620?}{\\author A \\{x\\}}{\\doccomm D}{\\bxlang ko-KR}"
        "{\\creatim\\yr2024\\mo3\\dy5\\hr6\\min7\\sec8}{\\operator ignored}}{\\stylesheet{\\s1 Heading 1;}}body}"));
    QCOMPARE(doc->metadata().title, QStringLiteral("T한"));
    QCOMPARE(doc->title(), QStringLiteral("T한"));
    QCOMPARE(doc->metadata().author, QStringLiteral("A {x}"));
    QCOMPARE(doc->metadata().description, QStringLiteral("D"));
    QCOMPARE(doc->metadata().language, QStringLiteral("ko-KR"));
    QCOMPARE(doc->metadata().created, QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8)));
    QCOMPARE(texts(*doc->section(0)), QStringList{"body"});
}

void TestBxRtfParser::tables()
{
    // Words for a cell gather until \cellx closes its definition, so the border, fill and padding
    // belong to the first cell and \bxih1 to the second. The second row starts again at \trowd and
    // repeats none of them.
    const auto doc = read(QStringLiteral(
        "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}before\\par"
        "\\trowd\\trqc\\trrh400\\clbrdrt\\brdrs\\brdrw20\\brdrcf1\\clcbpat1\\clpadt60\\cellx2000\\bxih1\\cellx3000"
        "\\pard\\intbl a\\par b\\cell c\\cell\\row"
        "\\trowd\\cellx2000\\cellx3000\\pard\\intbl d\\cell e\\cell\\row"
        "\\pard after\\par}"));
    QCOMPARE(texts(*doc->section(0)), QStringList({"before", "<1>", "after"}));
    const auto *table = static_cast<const BxTable *>(doc->section(0)->blockAt(1));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->columnCount(), 2);
    // \cellx gives the right edge of a cell, not its width: 2000 twips make 100 points, and 3000 -
    // 2000 = 1000 make 50.
    QCOMPARE(table->columnWidths, QList<double>({100.0, 50.0}));
    QCOMPARE(table->properties.alignment, 1);
    // \trrh400 is 20 points. The second row states no height and adds no entry, so this list may
    // be shorter than the number of rows.
    QCOMPARE(table->rowHeights, QList<double>({20.0}));
    const BxTableCell *cell = table->cellAt(0, 0);
    // \par inside the cell ends "a", and \cell ends "b" as the second paragraph.
    QCOMPARE(cell->blocks.size(), size_t(2));
    QCOMPARE(cell->borderTop.style, int(BorderSolid));
    QCOMPARE(cell->borderTop.width, 1.0);
    QCOMPARE(cell->borderTop.color, QColor(0, 0, 255));
    QCOMPARE(cell->bgColor, QColor(0, 0, 255));
    QCOMPARE(cell->paddingTop, 3.0);
    QVERIFY(table->cellAt(0, 1)->isHeader);
    QCOMPARE(static_cast<const BxParagraph *>(table->cellAt(1, 1)->blocks.front().get())->plainText(),
             QStringLiteral("e"));
}

void TestBxRtfParser::mergedCells()
{
    // \clmgf and \clvmgf open a merge to the right and downwards; \clmrg and \clvmrg continue one.
    // Covered cells still have a \cellx and a \cell, which keeps text and definitions in step. The
    // top left cell thus takes two columns and two rows, and the third column stays apart.
    const auto doc = read(QStringLiteral(
        "{\\rtf1\\trowd\\clmgf\\clvmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl a\\cell\\cell c\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\clmrg\\clvmrg\\cellx2000\\cellx3000\\pard\\intbl\\cell\\cell f\\cell\\row\\pard\\par}"));
    const auto *table = static_cast<const BxTable *>(doc->section(0)->blockAt(0));
    QCOMPARE(table->cellAt(0, 0)->colSpan, 2);
    QCOMPARE(table->cellAt(0, 0)->rowSpan, 2);
}

void TestBxRtfParser::nestedTable()
{
    // The inner cells come before the words that describe their row: \nesttableprops follows them
    // and \nestrow closes the row. Their content has to be held until then, with \itap2 marking it
    // as one level deeper.
    const auto doc = read(QStringLiteral(
        "{\\rtf1\\trowd\\cellx3000\\pard\\intbl\\itap1 outer\\par"
        "\\pard\\intbl\\itap2 x\\nestcell\n\\pard\\intbl\\itap2 y\\nestcell\n"
        "{\\*\\nesttableprops\\trowd\\trgaph108\\itap2\\cellx1000\\cellx3000\\nestrow}{\\nonesttables \\par}\n"
        "\\pard\\intbl\\itap1 \\cell\\row\\pard\\par}"));
    const auto *table = static_cast<const BxTable *>(doc->section(0)->blockAt(0));
    QVERIFY(table);
    const BxTableCell *cell = table->cellAt(0, 0);
    // The two blocks are the paragraph "outer" and the inner table. The \par in \nonesttables is
    // meant for readers without nested tables, and taking it here would add a block.
    QCOMPARE(cell->blocks.size(), size_t(2));
    QCOMPARE(cell->blocks.at(1)->type(), BxBlockType::Table);
    const auto *inner = static_cast<const BxTable *>(cell->blocks.at(1).get());
    QCOMPARE(inner->columnCount(), 2);
    QCOMPARE(inner->columnWidths, QList<double>({50.0, 100.0}));
    QCOMPARE(static_cast<const BxParagraph *>(inner->cellAt(0, 1)->blocks.front().get())->plainText(),
             QStringLiteral("y"));
}

void TestBxRtfParser::pictures()
{
    // The digits in the \blipuid group must not run into the picture data. The metafile picture
    // gives no block. The \pict after \bximg repeats the same image for other readers and must not
    // appear a second time.
    const auto doc = read(QStringLiteral(
        "{\\rtf1{\\pict\\pngblip\\picwgoal2000\\pichgoal1000{\\*\\blipuid ffff}89504e47}"
        "{\\pict\\wmetafile8 0102}"
        "{\\*\\bximg\\bxmime image/png \\bxw10000 \\bxh5000 \\bxdata 0a0b }\n\\pard{\\pict\\pngblip 0a0b}\\par\n}"));
    QCOMPARE(texts(*doc->section(0)), QStringList({"<2>", "<2>"}));
    const auto *first = static_cast<const BxImage *>(doc->section(0)->blockAt(0));
    QCOMPARE(first->mimeType, QStringLiteral("image/png"));
    QCOMPARE(first->width, 100.0);
    QCOMPARE(first->height, 50.0);
    QCOMPARE(first->data, QByteArray("\x89\x50\x4e\x47"));
    const auto *own = static_cast<const BxImage *>(doc->section(0)->blockAt(1));
    QCOMPARE(own->data, QByteArray("\x0a\x0b"));
    // \bxw counts hundredths of a point, 10000 / 100 = 100, whereas \picwgoal above counts twips,
    // 2000 / 20 = 100.
    QCOMPARE(own->width, 100.0);
}

void TestBxRtfParser::ownObjects()
{
    // The code block and the rule are each followed by an ordinary paragraph that shows them in
    // other readers; the parser has to drop it. An unknown starred word that begins with bx, such
    // as \bxfoo, shows its text, although other unknown starred groups are hidden.
    const auto doc = read(QStringLiteral(
        "{\\rtf1{\\*\\bxcb\\bxshowln1\\bxlang sql select 1}\n\\pard{\\f0\\fs20 select 1}\\par\n"
        "{\\*\\bxhr\\bxthick40\\bxcolr255\\bxcolg0}\n\\pard\\brdrb\\brdrs\\brdrw40\\brsp20 \\par\n"
        "{\\*\\bxshape\\bxkind1\\bxx1050\\bxy0\\bxw20000\\bxh10000\\bxsw150}\n"
        "{\\*\\bxpagecolor16777216}\n{\\*\\bxalt5}\n"
        "text{\\*\\bxins\\bxauth reviewer \\bxtext added}\\par{\\*\\bxfoo shown}\\par}"));
    QCOMPARE(texts(*doc->section(0)), QStringList({"<3>", "<5>", "<7>", "textadded", "shown"}));
    const auto *code = static_cast<const BxCodeBlock *>(doc->section(0)->blockAt(0));
    QCOMPARE(code->code, QStringLiteral("select 1"));
    QCOMPARE(code->language, QStringLiteral("sql"));
    QVERIFY(code->showLineNumbers);
    const auto *rule = static_cast<const BxHorizontalRule *>(doc->section(0)->blockAt(1));
    QCOMPARE(rule->thickness, 2.0);
    // Red and green are given but blue is not, and an incomplete colour counts as none.
    QVERIFY(!rule->color.isValid());
    const auto *shape = static_cast<const BxShape *>(doc->section(0)->blockAt(2));
    QCOMPARE(shape->kind, BxShapeKind::Ellipse);
    QCOMPARE(shape->x, 10.5);
    QCOMPARE(shape->width, 200.0);
    QCOMPARE(shape->strokeWidth, 1.5);
    QVERIFY(!shape->fillColor.isValid());
    const BxPageSetup &setup = doc->section(0)->pageSetup;
    // The page colour is stored one higher than its RGB value: 16777216 - 1 = 0xFFFFFF, which is
    // white.
    QCOMPARE(setup.pageColor, QColor(255, 255, 255));
    // \bxalt is a set of bits. 5 = 4 + 1 switches on the two header flags and leaves the bit worth
    // 2 unset, so the first page footer stays the same.
    QVERIFY(setup.firstPageHeaderDifferent && setup.evenPageHeaderDifferent);
    QVERIFY(!setup.firstPageFooterDifferent);
    const BxRun &added = paragraph(*doc, 3)->runs.last();
    QCOMPARE(added.extras->changeType, 1);
    QCOMPARE(added.extras->changeAuthor, QStringLiteral("reviewer"));
}

void TestBxRtfParser::ownTextDestinations()
{
    // The bookmark group has no text of its own and marks the run that follows it. \bxbimg holds
    // the type and the base64 data, split at the semicolon.
    const auto doc = read(QStringLiteral(
        "{\\rtf1{\\*\\bxdocstyles [{\"name\":\"Quote\"}]}{\\*\\bxwatermark DRAFT}"
        "\\pard{\\*\\bxpstyle Heading}{\\*\\bxbkmk mark}{x}\\par"
        "\\pard{\\*\\bxbimg image/png;iVBO}\\bxbt6 y\\par}"));
    QVERIFY(doc->findStyle(QStringLiteral("Quote")));
    QCOMPARE(doc->section(0)->pageSetup.watermarkText, QStringLiteral("DRAFT"));
    QCOMPARE(paragraph(*doc, 0)->styleName, QStringLiteral("Heading"));
    QCOMPARE(paragraph(*doc, 0)->runs.first().extras->bookmarkName, QStringLiteral("mark"));
    QCOMPARE(paragraph(*doc, 1)->paraFormat->bulletImageMimeType, QStringLiteral("image/png"));
    QCOMPARE(paragraph(*doc, 1)->paraFormat->bulletImageData, QByteArray::fromBase64("iVBO"));
}

void TestBxRtfParser::headerFooterDestinations()
{
    // Paragraphs inside \bxhdr and \bxftr go to the section in which the group stands, not into
    // its body. The footer comes after \sect, so only the second section has it.
    const auto doc = read(QStringLiteral(
        "{\\rtf1{\\*\\bxhdr\n\\pard{\\fs20 h1}\\par\n\\pard{\\*\\bxbimg image/png;iVBO}{h2}\\par\n}\n"
        "body\\par\\sect\\sectd{\\*\\bxftr\n\\pard{f2}\\par\n}\nsecond\\par}"));
    QCOMPARE(doc->section(0)->header.size(), size_t(2));
    QCOMPARE(static_cast<const BxParagraph *>(doc->section(0)->header.at(1).get())->paraFormat->bulletImageMimeType,
             QStringLiteral("image/png"));
    QCOMPARE(texts(*doc->section(0)), QStringList{"body"});
    QVERIFY(doc->section(0)->footer.empty());
    QCOMPARE(doc->section(1)->footer.size(), size_t(1));
    QCOMPARE(texts(*doc->section(1)), QStringList{"second"});
}

// regression: the model's numbering kinds 9 and 10 survive reading.
void TestBxRtfParser::numberingTypesAboveEightAreRead()
{
    // 10 is the highest kind accepted; \bxnt11 is out of range and leaves the paragraph without
    // numbering.
    const auto doc = read(QStringLiteral("{\\rtf1\\pard\\bxnt9 a\\par\\pard\\bxnt10\\bxns3 b\\par\\pard\\bxnt11 c\\par}"));
    QCOMPARE(paragraph(*doc, 0)->paraFormat->numberingType, 9);
    QCOMPARE(paragraph(*doc, 1)->paraFormat->numberingType, 10);
    QCOMPARE(paragraph(*doc, 1)->paraFormat->numberingStart, 3);
    QCOMPARE(paragraph(*doc, 2)->paraFormat->numberingType, 0);
}

// regression: letter spacing is a percentage of the run's own font size,
// as the writer measures it.
void TestBxRtfParser::letterSpacingFollowsTheFontSize()
{
    // 24 twips are 1.2 points, which is 10 percent of 12 points. The second run states no size, so
    // the default of 12 has to be used as the base and gives the same result.
    const auto doc = read(QStringLiteral("{\\rtf1{\\fs24\\expndtw24 a}{\\expndtw24 b}}"));
    QCOMPARE(paragraph(*doc, 0)->runs.at(0).charFormat->letterSpacing, 10.0);
    QCOMPARE(paragraph(*doc, 0)->runs.at(1).charFormat->letterSpacing, 10.0);
}

// regression: an escaped backslash or brace does not end an argument text.
void TestBxRtfParser::argumentTextKeepsEscapedBackslashes()
{
    // After C++ unescaping the path holds doubled backslashes, each pair standing for one. Only a
    // single backslash that starts a new word, here \bxalt, ends the argument.
    const auto doc = read(QStringLiteral("{\\rtf1{\\*\\bximg\\bxsrc C:\\\\pics\\\\a\\{1\\}.png \\bxalt \\u54620?x }\n"
                                         "\\pard [Image: x]\\par\n}"));
    const auto *image = static_cast<const BxImage *>(doc->section(0)->blockAt(0));
    QCOMPARE(image->sourcePath, QStringLiteral("C:\\pics\\a{1}.png"));
    QCOMPARE(image->altText, QStringLiteral("한x"));
    QCOMPARE(doc->section(0)->blockCount(), 1);
}

// regression: the group stack stays bounded however deep the groups go.
void TestBxRtfParser::deepGroupsAreBounded()
{
    // Bold is set in the innermost group and " after" lies outside all of them. However the parser
    // limits its stack, it must still pair every closing brace with its opening one, or the bold
    // would reach the last run.
    const int depth = 200000;
    const QString rtf = QStringLiteral("{\\rtf1 ") + QString(depth, QLatin1Char('{')) + QStringLiteral("\\b deep")
                        + QString(depth, QLatin1Char('}')) + QStringLiteral(" after}");
    const auto doc = read(rtf);
    QVERIFY(doc);
    const BxParagraph *p = paragraph(*doc, 0);
    QCOMPARE(p->plainText(), QStringLiteral("deep after"));
    QVERIFY(p->runs.first().charFormat->bold);
    QVERIFY(!p->runs.last().charFormat->bold);
}

void TestBxRtfParser::mutatedFilesNeverCrash()
{
    QStringList sources;
    for (const char *name : {"paragraphs", "objects"}) {
        QFile file(QStringLiteral(BX_TEST_DATA_DIR "/formats/rtf/golden/%1.rtf").arg(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        sources << QString::fromUtf8(file.readAll());
    }
    static const char alphabet[] = "{}\\'*0123456789-abuxcpqrt ;\n";
    // The fixed seed gives the same changes in every run, so a failure can be repeated.
    QRandomGenerator random(1214);
    for (int round = 0; round < 1500; ++round) {
        QString text = sources.at(round % 2);
        const int flips = 1 + int(random.bounded(10));
        for (int i = 0; i < flips; ++i) {
            // The first five characters, "{\rtf", are left alone. Without them the parser would
            // refuse the text at once and the damaged part would never be read.
            const int at = 5 + int(random.bounded(quint32(text.size() - 5)));
            // The subtraction keeps the terminating zero of the array out of the choice.
            text[at] = QLatin1Char(alphabet[random.bounded(int(sizeof alphabet) - 1)]);
        }
        // Some rounds also cut the text off at a random place, which leaves groups and words
        // unfinished. As 7 is odd, both source files get their turn.
        if (round % 7 == 0)
            text.truncate(5 + int(random.bounded(quint32(text.size() - 5))));
        // Damage may change the content, but a document must still come back.
        QVERIFY(read(text));
    }
}

void TestBxRtfParser::oversizedFileIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A valid start makes sure that the file is refused for its size and not for its signature.
    file.write("{\\rtf1 ");
    QVERIFY(file.resize(513LL * 1048576)); // sparse
    file.close();
    BxRtfParser parser;
    QVERIFY(!parser.open(path));
    QVERIFY(parser.lastError().startsWith(QStringLiteral("File too large: ")));
}

void TestBxRtfParser::tableGridStaysWithinTheBudget()
{
    // Some twenty kilobytes: one row of two thousand cells, then a thousand
    // rows of one cell each widen the grid to two million positions.
    const QString text = QStringLiteral("{\\rtf1\\trowd\\cellx100\\pard\\intbl ")
                         + QStringLiteral("x\\cell ").repeated(2000) + QStringLiteral("\\row ")
                         + QStringLiteral("\\pard\\intbl y\\cell\\row ").repeated(1000) + QStringLiteral("}");
    // The parser is kept here because its message is needed after a successful parse.
    BxRtfParser parser;
    const std::optional<BxDocument> doc = parser.parse(text);
    QVERIFY(doc);
    // Reaching the budget does not fail the parse: the document built so far is returned and
    // lastError() says that reading stopped. A returned document alone does not mean that the
    // whole file was read.
    QCOMPARE(parser.lastError(), BxBudget::StoppedText);
    const BxBudget::Counts counts = BxBudget::count(*doc);
    QVERIFY(counts.cells > 0);
    QVERIFY(counts.cells <= BxDocumentBudget::MaxCells);
}

void TestBxRtfParser::infoEntriesKeepInnerBraces_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("title");
    // Braces of inner groups stay in the title as characters, while the control word \b and the
    // space that ends it are removed.
    QTest::newRow("group inside") << QStringLiteral("{\\title A {\\b B} C}") << QStringLiteral("A {B} C");
    QTest::newRow("escaped braces") << QStringLiteral("{\\title a\\{b\\}}") << QStringLiteral("a{b}");
    QTest::newRow("nested twice") << QStringLiteral("{\\title {x{y}}z}") << QStringLiteral("{x{y}}z");
}

void TestBxRtfParser::infoEntriesKeepInnerBraces()
{
    QFETCH(QString, info);
    QFETCH(QString, title);
    BxRtfParser parser;
    const std::optional<BxDocument> doc =
        parser.parse(QStringLiteral("{\\rtf1{\\info") + info + QStringLiteral("}x}"));
    QVERIFY(doc);
    QCOMPARE(doc->metadata().title, title);
}

void TestBxRtfParser::fontTableIsReadInLinearTime()
{
    // Font entries with no ";" after them: each one runs to the end of the
    // table, which must not make the table cost its size squared.
    const auto step = [](int n) {
        // The text is built before the clock starts, so only parsing is measured.
        QString table;
        for (int i = 0; i < n; ++i)
            table += QStringLiteral("\\f%1 Font%1 ").arg(i % 60000);
        const QString text = QStringLiteral("{\\rtf1{\\fonttbl") + table + QStringLiteral("}\\f7 x}");
        return BxGrowth::nanoseconds([&] {
            BxRtfParser parser;
            parser.parse(text);
        });
    };
    // For four times the entries, linear work takes about four times as long and squared work
    // about sixteen times. The limit has to lie between the two, with room for noise in the
    // timing.
    const double ratio = BxGrowth::fourfoldRatio(step, 5000, 3);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));
}


// Text that sets no size is 12 pt (\fs24 is RTF's default), and text that
// names no font is in the \deff font (font 0 when the file gives no \deff);
// \plain goes back to both.
void TestBxRtfParser::textThatSetsNothingTakesTheDefaults_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("size");
    const QString fonts = QStringLiteral("{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1\\fmodern Courier;}}");
    QTest::newRow("nothing set") << QStringLiteral("{\\rtf1\\ansi%1 last}").arg(fonts)
                                 << QStringLiteral("Helvetica") << 12.0;
    // \deff comes before the font table, so the number must be kept until the table has given it a
    // name.
    QTest::newRow("deff names font 1") << QStringLiteral("{\\rtf1\\ansi\\deff1%1 last}").arg(fonts)
                                       << QStringLiteral("Courier") << 12.0;
    // \plain must return to font 1 from \deff, not to \f0, which was in force just before.
    QTest::newRow("after plain") << QStringLiteral("{\\rtf1\\ansi\\deff1%1\\f0\\fs40 big\\plain last}").arg(fonts)
                                 << QStringLiteral("Courier") << 12.0;
    QTest::newRow("in a group") << QStringLiteral("{\\rtf1\\ansi\\deff1%1{\\b last}}").arg(fonts)
                                << QStringLiteral("Courier") << 12.0;
    QTest::newRow("size given") << QStringLiteral("{\\rtf1\\ansi\\deff1%1\\fs20 last}").arg(fonts)
                                << QStringLiteral("Courier") << 10.0;
    QTest::newRow("no font table") << QStringLiteral("{\\rtf1\\ansi last}") << QString() << 12.0;
}

void TestBxRtfParser::textThatSetsNothingTakesTheDefaults()
{
    QFETCH(QString, rtf);
    QFETCH(QString, face);
    QFETCH(double, size);
    const auto doc = read(rtf);
    QVERIFY(doc);
    const BxParagraph *p = paragraph(*doc, 0);
    QVERIFY(p && !p->runs.isEmpty());
    // The last run is the one to check, since the "after plain" row has an earlier run in another
    // font and size.
    const BxRun &last = p->runs.constLast();
    QCOMPARE(last.text.trimmed(), QStringLiteral("last"));
    QCOMPARE(last.charFormat->fontFamily, face);
    QCOMPARE(last.charFormat->fontSize, size);
}

// A file that gives neither size nor font is saved in its own face at 12 pt,
// also where a word is typed into the paragraph.
void TestBxRtfParser::defaultsSurviveASave()
{
    // This font table lists its font directly, without a group around the entry.
    auto doc = read(QStringLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\\pard Words.\\par}"));
    QVERIFY(doc);
    BxParagraph *typed = static_cast<BxParagraph *>(doc->section(0)->blocks.front().get());
    QVERIFY(typed && !typed->runs.isEmpty());
    // The word is added to the existing run, so it takes that run's format and must not cause any
    // format words in the saved text.
    typed->runs.first().text.prepend(QStringLiteral("Typed "));
    const QString saved = brixo::Rtf::BxRtfWriter().toRtf(*doc);
    QVERIFY2(saved.contains(QLatin1String("Helvetica;")), qPrintable(saved));
    // The paragraph states neither, as the file did: RTF's plain format
    // gives both.
    QVERIFY2(saved.contains(QLatin1String("\\pard Typed Words.\\par")), qPrintable(saved));
    // Since the saved paragraph names no font or size, the second read can find Helvetica only
    // through the default font that the writer put in the header.
    const auto again = read(saved);
    QVERIFY(again);
    const BxParagraph *p = paragraph(*again, 0);
    QVERIFY(p && !p->runs.isEmpty());
    QCOMPARE(p->runs.constFirst().charFormat->fontFamily, QStringLiteral("Helvetica"));
    QCOMPARE(p->runs.constFirst().charFormat->fontSize, 12.0);
}

// Starts the tests with a QCoreApplication, so no display is needed. The include below must stay
// after the class, because it holds the moc code for a Q_OBJECT class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestBxRtfParser)
#include "tst_bxrtfparser.moc"
