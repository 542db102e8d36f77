// Line-breaking tables, list labels, page numbers, the equation renderer,
// the code highlighter and the bookmarks a selection typed over takes.

#include "text/bxcellfills.h"
#include "text/bxcodehighlighter.h"
#include "text/bxequationrenderer.h"
#include "text/bxextendeddocument.h"
#include "text/bxfontfamilies.h"
#include "text/bxformatconversion.h"
#include "text/bxlinebreaking.h"
#include "text/bxlistmarkers.h"

#include "bxgrowth.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrameFormat>

using namespace brixo::Doc;

namespace {

// A text document of the paragraphs given, each "{Name:words}" in them the
// words the bookmark Name marks.
void writeMarkedParagraphs(QTextDocument &document, const QStringList &paragraphs)
{
    // The name is made of word characters and the words run to the next closing brace, so the
    // marked words cannot contain a "}" themselves.
    static const QRegularExpression marked(QStringLiteral("\\{(\\w+):([^}]*)\\}"));
    QTextCursor cursor(&document);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // A new document already has one empty block. The first paragraph goes into it; inserting
        // one there too would shift all positions by one.
        if (i > 0)
            cursor.insertBlock();
        const QString &text = paragraphs.at(i);
        qsizetype at = 0;
        for (auto it = marked.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The plain format is passed on purpose. Without it the text would take the format at
            // the cursor, and a bookmark just written would run on over the words after it.
            cursor.insertText(text.mid(at, m.capturedStart() - at), QTextCharFormat());
            QTextCharFormat mark;
            mark.setProperty(BxExtendedDocument::BxBookmarkName, m.captured(1));
            cursor.insertText(m.captured(2), mark);
            at = m.capturedEnd();
        }
        // The rest after the last mark, or the whole paragraph when it has none, since at is then
        // still 0.
        cursor.insertText(text.mid(at), QTextCharFormat());
    }
}

} // namespace

// The tests call the helpers directly, on strings, formats or small documents made on the spot,
// and share no state. A slot ending in _data supplies the rows for the slot of the same name.
class TestTextHelpers : public QObject
{
    Q_OBJECT
private slots:
    void breakOpportunities_data();
    void breakOpportunities();
    void forbiddenCharacters();
    void listLabels_data();
    void listLabels();
    void listCountersFollowLevels();
    void skippedLevelsCountAsBegun_data();
    void skippedLevelsCountAsBegun();
    void pageNumbers_data();
    void pageNumbers();
    void equationSizes();
    void equationDepthAndSizeAreCapped();
    void equationImageCacheIsBounded();
    void highlighterRanges_data();
    void highlighterRanges();
    void fontFallbacks();
    void cellDiagonals_data();
    void cellDiagonals();
    void gradationBands();
    void keptXmlAttributes();
    void selectionTakesTheBookmarksOnlyItHolds_data();
    void selectionTakesTheBookmarksOnlyItHolds();
    void selectionBookmarksTakeOnePass();
};

void TestTextHelpers::breakOpportunities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    // The position is the index of the character that would start the new line, so 1 asks about
    // the gap between the first two characters.
    QTest::addColumn<bool>("allowed");
    QTest::newRow("latin word stays whole") << QStringLiteral("ab") << 1 << false;
    QTest::newRow("between hangul syllables") << QStringLiteral("가나") << 1 << true;
    QTest::newRow("before ideographic comma") << QStringLiteral("가\u3001") << 1 << false;
    QTest::newRow("after corner bracket") << QStringLiteral("\u300C가") << 1 << false;
    // An opening bracket may start a line but not end one. That is why the gap before it is
    // allowed while the gap after it, in the row above, is not.
    QTest::newRow("before opening mark") << QStringLiteral("가\u300C") << 1 << true;
    QTest::newRow("next to a space") << QStringLiteral("a b") << 1 << false;
    QTest::newRow("digits stay whole") << QStringLiteral("12") << 1 << false;
    // There is nothing before position 0, so no line could end there, even between characters that
    // otherwise allow a break.
    QTest::newRow("at the start") << QStringLiteral("가나") << 0 << false;
}

void TestTextHelpers::breakOpportunities()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(bool, allowed);
    QCOMPARE(canBreakBetween(text, position), allowed);
}

void TestTextHelpers::forbiddenCharacters()
{
    for (char16_t c : {u'!', u')', u',', u'.', u'\u3002', u'\uFF09', u'\uFF5E', u'\u2026'})
        QVERIFY(isLineStartForbidden(QChar(c)));
    for (char16_t c : {u'(', u'[', u'\u300C', u'\uFF08', u'\u201C'})
        QVERIFY(isLineEndForbidden(QChar(c)));
    // The two sets must not spill over: a syllable may start a line, and a closing bracket may end
    // one.
    QVERIFY(!isLineStartForbidden(QChar(u'가')));
    QVERIFY(!isLineEndForbidden(QChar(u')')));
    // The same quotation mark gives two answers, so the neighbours decide. At 3 it follows the
    // letter "c" directly and closes a word; at 4 it stands after a space and does not hang.
    QVERIFY(isHangingPunctuationAt(QStringLiteral("abc\u2019 d"), 3));
    QVERIFY(!isHangingPunctuationAt(QStringLiteral("abc \u2019"), 4));
}

void TestTextHelpers::listLabels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("label");
    QTest::newRow("decimal") << 1 << 3 << QStringLiteral("3.");
    // The letters start over: (27 - 1) mod 26 = 0 gives "a" again. Page numbers behave
    // differently, where 27 becomes "aa".
    QTest::newRow("lower alpha wraps after z") << 2 << 27 << QStringLiteral("a.");
    QTest::newRow("upper alpha") << 3 << 2 << QStringLiteral("B.");
    QTest::newRow("lower roman") << 4 << 4 << QStringLiteral("iv.");
    QTest::newRow("upper roman") << 5 << 14 << QStringLiteral("XIV.");
    // There are 14 syllables in this series, so the 15th item is back at the first: (15 - 1) mod
    // 14 = 0.
    QTest::newRow("korean syllables wrap") << 6 << 15 << QStringLiteral("가.");
    QTest::newRow("korean jamo") << 7 << 3 << QStringLiteral("ㄷ.");
    QTest::newRow("circled 20") << 8 << 20 << QStringLiteral("⑳");
    // The circled numbers end at 20 here. From 21 on the plain number is used, without the full
    // stop that the other numbered types add.
    QTest::newRow("circled 21 is plain") << 8 << 21 << QStringLiteral("21");
    QTest::newRow("parenthesised") << 9 << 7 << QStringLiteral("(7)");
    QTest::newRow("custom without pattern") << 10 << 2 << QStringLiteral("2.");
}

void TestTextHelpers::listLabels()
{
    QFETCH(int, type);
    QFETCH(int, count);
    QFETCH(QString, label);
    QCOMPARE(listNumberLabel(type, count), label);
    // In a pattern, "^1" stands for the number and the rest is kept, so 3 gives "3)". Only the
    // custom type 10 is asked here; without a pattern it falls back to the decimal form, as its
    // row shows.
    QCOMPARE(listNumberLabel(10, 3, QStringLiteral("^1)")), QStringLiteral("3)"));
}

void TestTextHelpers::listCountersFollowLevels()
{
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    // A value of 0 leaves the property unset, which is how a paragraph without numbering looks in
    // a real document. The first call formats the block the new document already has, so no empty
    // paragraph precedes the list.
    auto paragraph = [&](int type, int level, int bullet, bool first = false) {
        QTextBlockFormat f;
        if (type)
            f.setProperty(BxExtendedDocument::HwpxNumberingType, type);
        if (level)
            f.setProperty(BxExtendedDocument::HwpxNumberingLevel, level);
        if (bullet)
            f.setProperty(BxExtendedDocument::HwpxBulletType, bullet);
        if (first)
            cursor.setBlockFormat(f);
        else
            cursor.insertBlock(f);
        cursor.insertText(QStringLiteral("item"));
    };
    paragraph(1, 0, 0, true); // 1.
    paragraph(1, 0, 0);       // 2.
    paragraph(1, 1, 0);       // nested 1.
    paragraph(1, 0, 0);       // 3.
    paragraph(0, 0, 0);       // no numbering: the list ends
    paragraph(1, 0, 0);       // 1.
    paragraph(2, 0, 0);       // other type at the same level: a.
    paragraph(1, 0, 1);       // bullet wins
    const QList<QString> marks = listMarkTexts(&doc);
    const QStringList expected{QStringLiteral("1."), QStringLiteral("2."), QStringLiteral("1."),
                               QStringLiteral("3."), QString(), QStringLiteral("1."),
                               QStringLiteral("a."), QStringLiteral("\u2022")};
    // The nested item has its own counter and leaves the outer one running, hence 1, 2, nested 1,
    // 3. The plain paragraph gets an empty mark and resets the count, so the next item is 1 again.
    QCOMPARE(QStringList(marks), expected);
    // The single-block answer agrees with the one-pass answer.
    int i = 0;
    // Block and index move together, which needs one entry per block in listMarkTexts, the
    // unnumbered paragraph's empty string included.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++i)
        QCOMPARE(listMarkText(b), expected.at(i));
}

void TestTextHelpers::skippedLevelsCountAsBegun_data()
{
    QTest::addColumn<QList<int>>("levels");
    // Levels count from 0. In the first row the jump from 0 to 3 begins levels 1 and 2 at 1,
    // giving "1.1.1.1.". The later item on level 2 therefore continues at 2, "1.1.2.", and level 3
    // starts over below it, "1.1.2.1.".
    QTest::addColumn<QStringList>("expected");
    // Numbers as LibreOffice draws the same list in a Word file, and as
    // Hancom's preview of an outline list with a skipped level shows them.
    QTest::newRow("deeper, then the skipped level")
        << QList<int>{0, 3, 3, 2, 3}
        << QStringList{"1.", "1.1.1.1.", "1.1.1.2.", "1.1.2.", "1.1.2.1."};
    // After "2." the deeper counters start afresh: level 2 gives "2.1.1.", and as that began level
    // 1 at 1, the next items there are "2.2." and "2.3.". The jump to level 3 then gives
    // "2.3.1.1.", and level 2 goes on with "2.3.2.".
    QTest::newRow("skipped level after a new top item")
        << QList<int>{0, 2, 1, 0, 2, 1, 1, 3, 2}
        << QStringList{"1.", "1.1.1.", "1.2.", "2.", "2.1.1.", "2.2.", "2.3.", "2.3.1.1.", "2.3.2."};
    QTest::newRow("no level skipped") << QList<int>{0, 1, 1, 0, 1}
                                      << QStringList{"1.", "1.1.", "1.2.", "2.", "2.1."};
}

void TestTextHelpers::skippedLevelsCountAsBegun()
{
    QFETCH(QList<int>, levels);
    QFETCH(QStringList, expected);
    BxExtendedDocument doc;
    QTextCursor cursor(&doc);
    for (int i = 0; i < levels.size(); ++i) {
        QString levelText;
        // Builds the pattern that shows all levels down to the item's own: level 2 gives
        // "%1.%2.%3.". In "%%1." the first percent sign is kept and "%1" is replaced by k.
        for (int k = 1; k <= levels.at(i) + 1; ++k)
            levelText += QStringLiteral("%%1.").arg(k);
        QTextBlockFormat f;
        f.setProperty(BxExtendedDocument::HwpxNumberingType, 1);
        f.setProperty(BxExtendedDocument::HwpxNumberingLevel, levels.at(i));
        // All items share one list id, so they count as one list although each level has its own
        // pattern text.
        f.setProperty(BxExtendedDocument::BxParaListId, QStringLiteral("3"));
        f.setProperty(BxExtendedDocument::BxParaListLevelText, levelText);
        if (i == 0)
            cursor.setBlockFormat(f);
        else
            cursor.insertBlock(f);
        cursor.insertText(QStringLiteral("item"));
    }
    // The whole list and the single block are asked separately, as in the test above. Both must
    // treat skipped levels alike, or a mark could change depending on which of them is used.
    QCOMPARE(QStringList(listMarkTexts(&doc)), expected);
    int i = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++i)
        QCOMPARE(listMarkText(b), expected.at(i));
}

void TestTextHelpers::pageNumbers_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("arabic") << 3 << QStringLiteral("arabic") << QStringLiteral("3");
    QTest::newRow("roman 99") << 99 << QStringLiteral("roman") << QStringLiteral("xcix");
    QTest::newRow("roman 150 is not capped at 99") << 150 << QStringLiteral("roman") << QStringLiteral("cl");
    QTest::newRow("roman 400") << 400 << QStringLiteral("roman") << QStringLiteral("cd");
    // Counts like spreadsheet columns: 27 = 1 * 26 + 1 is "aa" and 52 = 1 * 26 + 26 is "az".
    QTest::newRow("alpha 27") << 27 << QStringLiteral("alpha") << QStringLiteral("aa");
    QTest::newRow("alpha 52") << 52 << QStringLiteral("alpha") << QStringLiteral("az");
    // Page numbers are switched off with an empty text, not with a number the caller would have to
    // hide.
    QTest::newRow("none") << 5 << QStringLiteral("none") << QString();
}

void TestTextHelpers::pageNumbers()
{
    QFETCH(int, page);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(pageNumberText(page, format), text);
}

void TestTextHelpers::equationSizes()
{
    // A formula of blanks only has nothing to draw and gives a null image, which callers have to
    // expect.
    QVERIFY(BxEquationRenderer::render(QStringLiteral("   "), 18).isNull());
    const BxEquationBox plain = BxEquationRenderer::layout(QStringLiteral("x"), 18);
    const BxEquationBox super = BxEquationRenderer::layout(QStringLiteral("x^2"), 18);
    // The comparisons are relative to the plain "x", because the exact sizes depend on the fonts
    // installed. A superscript adds height above the base line, a subscript below it.
    QVERIFY(super.ascent > plain.ascent);
    QVERIFY(super.image.width() > plain.image.width());
    const BxEquationBox sub = BxEquationRenderer::layout(QStringLiteral("x_i"), 18);
    QVERIFY(sub.descent > plain.descent);
    const BxEquationBox fraction = BxEquationRenderer::layout(QStringLiteral("\\frac{a}{b}"), 18);
    QVERIFY(fraction.image.height() > plain.image.height());
    QCOMPARE(BxEquationRenderer::symbolFor(QStringLiteral("alpha")), QStringLiteral("\u03B1"));
    // Names are case sensitive, and LaTeX has no \Alpha, since the capital looks like a Latin A.
    // An unknown name gives an empty string.
    QVERIFY(BxEquationRenderer::symbolFor(QStringLiteral("Alpha")).isEmpty());
    // Sizes for the preview heights: 40 px asks for 22, 0 for 20, 10 for 10.
    const QByteArray png = BxEquationRenderer::renderPng(QStringLiteral("x"), 400, 40);
    QImage image;
    QVERIFY(image.loadFromData(png));
    QVERIFY(image.height() <= 40);
    // Nothing to draw gives empty bytes, not a PNG of an empty picture.
    QVERIFY(BxEquationRenderer::renderPng(QString(), 10, 10).isEmpty());
    QVERIFY(!BxEquationRenderer::render(QStringLiteral("x"), 3).isNull());
}

void TestTextHelpers::equationDepthAndSizeAreCapped()
{
    // None of these braces is closed, so each fraction lies in the denominator of the one before,
    // 2000 deep. Parsing and layout have to stop going deeper at some point, or the recursion
    // could use up the stack.
    QString deep;
    for (int i = 0; i < 2000; ++i)
        deep += QStringLiteral("\\frac{1}{");
    const QImage nested = BxEquationRenderer::render(deep, 18);
    QVERIFY(nested.width() <= BxEquationRenderer::MaxImageSide);
    QVERIFY(nested.height() <= BxEquationRenderer::MaxImageSide);
    // Here nothing is nested and the length alone is the problem: 20000 letters side by side would
    // make an image far wider than the limit.
    const QImage wide = BxEquationRenderer::render(QString(20000, QLatin1Char('x')), 18);
    QVERIFY(wide.width() <= BxEquationRenderer::MaxImageSide);
    QString scripts;
    for (int i = 0; i < 3000; ++i)
        scripts += QStringLiteral("x^{");
    // Superscripts nest through another path than fractions and need their own bound. Here it is
    // enough that a picture comes back.
    QVERIFY(!BxEquationRenderer::render(scripts, 18).isNull());
}

void TestTextHelpers::highlighterRanges_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // start:length:class, joined by spaces
    // The language name is matched without regard to case. The text splits into "int" at 0, "5" at
    // 8 and the comment from 11 to the end; "x" and the signs get no range.
    QTest::newRow("cpp in capitals") << "CPP" << "int x = 5; // n" << "0:3:k 8:1:n 11:4:c";
    QTest::newRow("sql is lower case only") << "sql" << "select SELECT" << "0:6:k";
    // In Python "//" is a division, so the comment starts only at the "#" at position 7.
    QTest::newRow("python hash comment") << "py" << "a // b # c" << "7:3:c";
    QTest::newRow("shell slash comment") << "sh" << "# x // y" << "4:4:c";
    // Keys are coloured as strings like any other quoted text, and the range includes both
    // quotation marks: "a" with its quotes starts at 1 and has length 3.
    QTest::newRow("json") << "json" << "{\"a\": 12.5, \"b\": true}" << "1:3:s 6:4:n 12:3:s 17:4:k";
    QTest::newRow("unterminated string") << "js" << "'abc" << "0:4:s";
    // An open comment runs to the end of the text, and the "if" inside it gets no keyword range of
    // its own.
    QTest::newRow("open block comment") << "c" << "/* if" << "0:5:c";
    // A number ends at a sign, so "1e-5" comes out as two ranges, "1e" at 10 and "5" at 13, with
    // the minus between them left plain.
    QTest::newRow("numbers") << "go" << "0x1F 3.14 1e-5" << "0:4:n 5:4:n 10:2:n 13:1:n";
    QTest::newRow("unknown language") << "cobol" << "if x" << "";
}

void TestTextHelpers::highlighterRanges()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QStringList got;
    for (const QTextLayout::FormatRange &r : codeHighlightRanges(text, language)) {
        // The class is read back from the text colour. Keyword, comment and string colours are
        // fixed here; any other colour counts as a number, so that one may change without failing
        // the test.
        const QColor c = r.format.foreground().color();
        const QString cls = c == QColor(0, 0, 204)     ? QStringLiteral("k")
                            : c == QColor(0, 128, 0)   ? QStringLiteral("c")
                            : c == QColor(163, 21, 21) ? QStringLiteral("s")
                                                       : QStringLiteral("n");
        QVERIFY(r.format.boolProperty(BxExtendedDocument::BxLinkTarget));
        got << QStringLiteral("%1:%2:%3").arg(r.start).arg(r.length).arg(cls);
    }
    // The ranges are compared in the order returned, so they have to come sorted by position.
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void TestTextHelpers::fontFallbacks()
{
    // The family asked for always stays first, so an installed font is used before any substitute.
    // The substitutes keep its kind: sans serif here, serif in the next check.
    QCOMPARE(fontFallbackFamilies(QStringLiteral("Malgun Gothic")),
             QStringList({QStringLiteral("Malgun Gothic"), QStringLiteral("HCR Dotum"),
                          QStringLiteral("Noto Sans KR")}));
    QCOMPARE(fontFallbackFamilies(QStringLiteral("함초롬바탕")),
             QStringList({QStringLiteral("함초롬바탕"), QStringLiteral("HCR Batang"),
                          QStringLiteral("Batang"), QStringLiteral("Noto Serif KR")}));
    // No name gives an empty list, not a default family.
    QVERIFY(fontFallbackFamilies(QString()).isEmpty());
}

void TestTextHelpers::cellDiagonals_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("slash");
    QTest::addColumn<bool>("backslash");
    // The same two lines follow each diagonal. The slash is marked as crooked and the backslash is
    // not, and the rows with a line expect only the backslash to be drawn.
    const QString tail = QStringLiteral("<hh:slash type=\"CENTER\" Crooked=\"1\"/><hh:backSlash type=\"CENTER\"/>");
    // "DASH_DOT" is recognised by its beginning. The width is 0.12 mm times 2.8346 = 0.340152
    // points; the longer factor 72 / 25.4 would give 0.340157 and miss the tolerance of the test.
    QTest::newRow("dash prefix") << QStringLiteral("<hh:diagonal type=\"DASH_DOT\" width=\"0.12 mm\"/>") + tail
                                 << true << int(QTextFrameFormat::BorderStyle_Dashed) << 0.340152 << false << true;
    // A width that is not a number counts as 0, and so does a missing one in the next row; the
    // line is present all the same.
    QTest::newRow("double") << QStringLiteral("<hh:diagonal type=\"DOUBLE_SLIM\" width=\"abc\"/>") + tail
                            << true << int(QTextFrameFormat::BorderStyle_Double) << 0.0 << false << true;
    QTest::newRow("wave is solid") << QStringLiteral("<hh:diagonal type=\"WAVE\"/>") + tail
                                   << true << int(QTextFrameFormat::BorderStyle_Solid) << 0.0 << false << true;
    // Type NONE switches the line off even though the backslash follows. The test returns before
    // it reads the style and width of this row.
    QTest::newRow("none") << QStringLiteral("<hh:diagonal type=\"NONE\"/>") + tail << false << 1 << 0.0 << false << false;
}

void TestTextHelpers::cellDiagonals()
{
    QFETCH(QString, raw);
    QFETCH(bool, present);
    QFETCH(int, style);
    QFETCH(double, width);
    QFETCH(bool, slash);
    QFETCH(bool, backslash);
    QTextTableCellFormat format;
    format.setProperty(BxExtendedDocument::BxCellDiagonalRaw, raw);
    BxCellBorder border;
    cellDiagonal(format, border);
    QCOMPARE(border.diagonal.present, present);
    if (!present)
        return;
    QCOMPARE(border.diagonal.style, style);
    // An absolute tolerance, because QCOMPARE compares doubles relative to their size, which
    // leaves no room when the expected width is 0.
    QVERIFY(qAbs(border.diagonal.width - width) < 1e-9);
    QCOMPARE(border.diagonalSlash, slash);
    QCOMPARE(border.diagonalBackslash, backslash);
}

void TestTextHelpers::gradationBands()
{
    // Makes the first colour red and any further ones blue, so a band's colour tells which end of
    // the gradation it belongs to.
    auto raw = [](const QString &attributes, int colours) {
        QString text = QStringLiteral("<hc:gradation type=\"LINEAR\" %1>").arg(attributes);
        for (int i = 0; i < colours; ++i)
            text += i == 0 ? QStringLiteral("<hc:color value=\"#FF0000\"/>") : QStringLiteral("<hc:color value=\"#0000FF\"/>");
        return text + QStringLiteral("</hc:gradation>");
    };
    auto fillOf = [](const QString &text, BxCellFill &fill) {
        QTextTableCellFormat format;
        format.setProperty(BxExtendedDocument::BxCellFillRaw, text);
        return gradationFill(format, fill);
    };
    // One fill is used for all calls on purpose. A successful call has to replace what the one
    // before left: horizontalBands goes from true back to false further down, and the last count
    // is 4 and not a growing number.
    BxCellFill fill;
    QVERIFY(fillOf(raw(QStringLiteral("angle=\"0\" centerY=\"50\" stepCenter=\"50\" step=\"2\""), 2), fill));
    QVERIFY(fill.horizontalBands);
    // Two steps on each side of the centre. The centre is at 0.5 and each half is 0.5 long, so a
    // band is 0.25 high. They come in pairs from the centre outwards: 0.5 to 0.75, its mirror from
    // 0.25, then the outer one from 0.75.
    QCOMPARE(fill.bands.size(), 4);
    QCOMPARE(fill.bands.at(0).from, 0.5);
    QCOMPARE(fill.bands.at(0).to, 0.75);
    QCOMPARE(fill.bands.at(1).from, 0.25);
    QCOMPARE(fill.bands.at(0).color, QColor(Qt::red));
    QCOMPARE(fill.bands.at(2).from, 0.75);
    QCOMPARE(fill.bands.at(2).color, QColor(Qt::blue));
    // A slanted gradation cannot be drawn as straight bands, so the helper answers false. The same
    // goes for the partly transparent one and the one with three colours below.
    QVERIFY(!fillOf(raw(QStringLiteral("angle=\"45\""), 2), fill));
    QVERIFY(fillOf(raw(QStringLiteral("angle=\"-90\""), 2), fill));
    QVERIFY(!fill.horizontalBands);
    QVERIFY(!fillOf(raw(QStringLiteral("angle=\"0\" alpha=\"50\""), 2), fill));
    QVERIFY(!fillOf(raw(QStringLiteral("angle=\"0\""), 3), fill));
    // Centre 0: the mirrored half falls outside the cell and is dropped.
    QVERIFY(fillOf(raw(QStringLiteral("angle=\"0\" centerY=\"0\" step=\"4\""), 2), fill));
    // Four steps give four bands. With the mirrored half kept there would be eight.
    QCOMPARE(fill.bands.size(), 4);
    QCOMPARE(fill.bands.first().from, 0.0);
}

void TestTextHelpers::keptXmlAttributes()
{
    const QString tag = QStringLiteral("<hh:diagonal widthRel=\"1\" width=\"2\" textOffsetType=\"a\"/>");
    // The name must match as a whole: "widthRel" stands earlier in the tag and starts the same
    // way, yet its value 1 must not be returned.
    QCOMPARE(xmlElementAttribute(tag, QStringLiteral("hh:diagonal"), QStringLiteral("width")), QStringLiteral("2"));
    // The start of a longer name is not a match either, and an attribute that is not there gives
    // an empty string.
    QVERIFY(xmlElementAttribute(tag, QStringLiteral("hh:diagonal"), QStringLiteral("textOffset")).isEmpty());
    QVERIFY(!imageAttributeIs(QStringLiteral("<hc:img bright=\"-20\"/>"), QStringLiteral("bright"), QStringLiteral("0")));
    // A missing attribute passes the test against "0", so a picture that says nothing about
    // brightness is treated like one that says it is unchanged.
    QVERIFY(imageAttributeIs(QStringLiteral("<hc:img/>"), QStringLiteral("bright"), QStringLiteral("0")));
}

// The layouter kept every formula picture it ever drew: a document of many
// large formulas grew without end.
void TestTextHelpers::equationImageCacheIsBounded()
{
    BxEquationImageCache cache;
    const QImage first = cache.image(QStringLiteral("\\frac{a}{b}"), 18);
    QVERIFY(!first.isNull());
    // A second look finds the same picture.
    QCOMPARE(cache.image(QStringLiteral("\\frac{a}{b}"), 18).cacheKey(), first.cacheKey());
    // Long formulas at a large size: each picture is several hundred
    // kilobytes, far more of them than the budget holds.
    const QString body = QString(60, QLatin1Char('x'));
    // The number i in the numerator makes each formula different, so none of the 300 calls can be
    // answered from an earlier one.
    for (int i = 0; i < 300; ++i)
        cache.image(QStringLiteral("\\frac{%1 %2}{%1}").arg(body).arg(i), 120);
    QVERIFY(cache.kilobytes() <= BxEquationImageCache::MaxKilobytes);
    // Fewer than were asked for, so the limit is kept by giving pictures up and not because they
    // happened to fit.
    QVERIFY(cache.count() < 300);
}

// Typing over a selection takes the bookmarks whose every mark it holds, in
// the order of the text; a bookmark marked outside it too stays.
void TestTextHelpers::selectionTakesTheBookmarksOnlyItHolds_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("taken");
    // "marked" covers 5 to 11. A selection of 0 to 12 holds all of it, while 0 to 7 in the next
    // row ends after "ma" and must leave the bookmark alone.
    QTest::newRow("a bookmark's words and more selected")
        << QStringList{QStringLiteral("Some {M:marked} words.")} << 0 << 12 << QStringList{QStringLiteral("M")};
    QTest::newRow("a bookmark's words partly selected")
        << QStringList{QStringLiteral("Some {M:marked} words.")} << 0 << 7 << QStringList();
    QTest::newRow("a bookmark across two paragraphs, the first selected")
        << QStringList{QStringLiteral("{M:first} one"), QStringLiteral("{M:second} two")} << 0 << 9 << QStringList();
    // The second mark is two paragraphs further on, so looking only at the paragraphs the
    // selection touches would wrongly take M.
    QTest::newRow("the name marked again in a paragraph the selection does not reach")
        << QStringList{QStringLiteral("{M:one}"), QStringLiteral("middle"), QStringLiteral("{M:two}")} << 0 << 3
        << QStringList();
    QTest::newRow("two bookmarks selected, one marked after the selection too")
        << QStringList{QStringLiteral("{A:one} {B:two}"), QStringLiteral("{B:again}")} << 0 << 7
        << QStringList{QStringLiteral("A")};
    // "again" fills 0 to 5 and the paragraph break takes one position, so the second paragraph
    // starts at 6 and "one two" ends at 13. What lies before the selection counts as much as what
    // follows it.
    QTest::newRow("two bookmarks selected, one marked before the selection too")
        << QStringList{QStringLiteral("{B:again}"), QStringLiteral("{A:one} {B:two}")} << 6 << 13
        << QStringList{QStringLiteral("A")};
    // B comes before A, so the result follows the text and is not sorted by name.
    QTest::newRow("two bookmarks selected, in the order of the text")
        << QStringList{QStringLiteral("{B:one} {A:two}")} << 0 << 7
        << QStringList{QStringLiteral("B"), QStringLiteral("A")};
}

void TestTextHelpers::selectionTakesTheBookmarksOnlyItHolds()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, taken);
    QTextDocument document;
    writeMarkedParagraphs(document, paragraphs);
    QTextCursor cursor(&document);
    // The first call sets both ends of the selection, the second moves only the position and
    // leaves the anchor at from.
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QCOMPARE(bookmarksOnlyInSelection(cursor), taken);
}

// A selection holding n bookmarks of a document of n more paragraphs is
// looked through in work that grows as n does, not as n times the document.
void TestTextHelpers::selectionBookmarksTakeOnePass()
{
    const auto step = [](int n) {
        QStringList paragraphs;
        for (int i = 0; i < n; ++i)
            paragraphs << QStringLiteral("{m%1:word}").arg(i);
        for (int i = 0; i < n; ++i)
            paragraphs << QStringLiteral("{o%1:other}").arg(i);
        QTextDocument document;
        writeMarkedParagraphs(document, paragraphs);
        QTextCursor cursor(&document);
        // The anchor stays at 0, where a new cursor starts. Adding 4, the length of "word", ends
        // the selection right after the last m paragraph, so the n paragraphs with "other" lie
        // outside it.
        cursor.setPosition(document.findBlockByNumber(n - 1).position() + 4, QTextCursor::KeepAnchor);
        // Only the search is timed. Building the document grows with n too and would blur the
        // result.
        return BxGrowth::nanoseconds([&] { bookmarksOnlyInSelection(cursor); });
    };
    // With four times the paragraphs, one pass takes about four times as long, while a search of
    // the whole document for each bookmark would take about sixteen times. The limit lies on a
    // ratio and not on a time, so a slow machine does not fail it.
    const double ratio = BxGrowth::fourfoldRatio(step, 100);
    QVERIFY2(ratio < BxGrowth::MaxLinearRatio, qPrintable(QString::number(ratio)));
}

QTEST_MAIN(TestTextHelpers)
#include "tst_bxtexthelpers.moc"
