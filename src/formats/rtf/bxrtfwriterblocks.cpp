/*
 * Builds the RTF body text of paragraphs, runs, tables, pictures and shapes from the document
 * model. A top-level table pulls the other writers in: its cells call paragraphPropertyWords,
 * runsToRtf, writePicture and writeNestedTable, and that last one calls itself for deeper tables.
 * Fonts and colours are written as numbers from BxRtfTables, so those tables must be filled before
 * a call here. Though passed as const, they also collect results: mutable fields record which
 * heading styles the paragraphs took. What RTF has no word for goes into words and groups
 * beginning with \bx, beside the standard ones.
 */
#include "formats/rtf/bxrtfwriter_p.h"
#include "formats/rtf/bxrtfasread.h"
#include "formats/rtf/bxrtfbookmarks.h"

#include "doc/bxpageplaceholder.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "formats/rtf/bxrtflists.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "doc/bxwordplace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

// The tolerance is relative: the difference may be at most 1e-12 of the smaller magnitude. Against
// 1.0, a value off by 5e-13 passes and 1.001 does not. When one side is 0 the tolerance is 0 too,
// so only exact equality passes.
bool nearlyEqual(double value, double expected)
{
    return std::abs(value - expected) * 1e12 <= std::min(std::abs(value), std::abs(expected));
}

// The style words of a paragraph of a file whose stylesheet is written
// back: the style it was read with while its heading level is that style's,
// else the file's style for its heading level (or the one added for it).
QString keptStyleWords(const BxParaFormat &f, const BxRtfTables &tables)
{
    // Levels outside 1 to 6 become -1, the same value the lookups below give for a style without a
    // level. A body paragraph read with such a style therefore matches and keeps it.
    const int level = f.outlineLevel >= 1 && f.outlineLevel <= 6 ? f.outlineLevel : -1;
    bool ok = false;
    const int readStyle = keptAttributeMap(f.keptAttributes).value(QStringLiteral("rtf:s")).toInt(&ok);
    int style = -1;
    // With style 3 at level 2, a paragraph read as \s3 and still at level 2 is written
    // \s3\outlinelevel1. Once its level is changed to 1, the style no longer fits and the number
    // comes from headingStyles or the added ones.
    if (ok && tables.styleLevels.value(readStyle, -1) == level) {
        style = readStyle;
    } else if (level > 0) {
        style = tables.headingStyles.value(level, -1);
        if (style < 0) {
            style = tables.addedHeadingStyles.value(level, -1);
            if (style < 0) {
                // The number is taken once per level and remembered, so later headings of that
                // level share one style. The entry in addedHeadingStyles is also the only record
                // made here that this number needs a definition.
                style = tables.nextStyleNumber++;
                tables.addedHeadingStyles.insert(level, style);
            }
        }
    }
    QString out;
    // Style 0 is a real style number and is written; only -1 means that no style applies.
    if (style >= 0)
        out += QStringLiteral("\\s%1").arg(style);
    // RTF counts outline levels from 0, the model from 1, so level 1 becomes \outlinelevel0.
    if (level > 0)
        out += QStringLiteral("\\outlinelevel%1").arg(level - 1);
    return out;
}

} // namespace

// A missing rtf:ls attribute yields an empty string, which toInt rejects, so the answer is -1. A
// paragraph whose list kind was changed after reading no longer equals its rtf:list value and also
// gets -1, which keeps it from being tied to a list of another kind.
int listOverrideOf(const BxParaFormat &f, const BxRtfTables &tables)
{
    if (!tables.keptLists || (f.bulletType == 0 && f.numberingType == 0))
        return -1;
    const QHash<QString, QString> kept = keptAttributeMap(f.keptAttributes);
    const QString ls = kept.value(QStringLiteral("rtf:ls"));
    bool ok = false;
    const int number = ls.toInt(&ok);
    return ok && number >= 0 && kept.value(QStringLiteral("rtf:list")) == rtfListKind(f) ? number : -1;
}

QString paragraphPropertyWords(const BxParaFormat &f, const BxRtfTables &tables)
{
    // \pard clears the properties of the paragraph before, so the code below needs to state only
    // what differs from RTF's defaults. It has to stay first, as it would wipe out words written
    // ahead of it.
    QString out = QStringLiteral("\\pard");
    // The semicolon parts the type from the data; it cannot occur in Base64, so the data's start
    // stays clear.
    if (f.bulletType == 6 && !f.bulletImageData.isEmpty())
        out += QStringLiteral("{\\*\\bxbimg ") + f.bulletImageMimeType + QLatin1Char(';')
               + QString::fromLatin1(f.bulletImageData.toBase64()) + QLatin1Char('}');
    if (tables.keptStyles)
        out += keptStyleWords(f, tables);
    else if (f.outlineLevel >= 1 && f.outlineLevel <= 6) {
        out += QStringLiteral("\\s%1\\outlinelevel%2").arg(f.outlineLevel).arg(f.outlineLevel - 1);
        // Marks that the numbers \s1 to \s6 were used, which have a meaning only beside the
        // program's own stylesheet.
        tables.ownStylesUsed = true;
    }
    static const char *const alignments[4] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    if (f.alignment >= 0 && f.alignment <= 3)
        out += QLatin1String(alignments[f.alignment]);
    // RTF measures \fi from \li, while the model's left indent is where a hanging first line
    // starts. With a left indent of 10 and a first line of -18, this gives \li560 and \fi-360, so
    // the first line begins at 200 twips, which is 10 points again.
    const double left = f.leftIndent + (f.firstLineIndent < 0 ? std::abs(f.firstLineIndent) : 0.0);
    if (left > 0)
        out += QStringLiteral("\\li%1").arg(rtfRound(left * 20));
    if (f.rightIndent > 0)
        out += QStringLiteral("\\ri%1").arg(rtfRound(f.rightIndent * 20));
    if (f.firstLineIndent != 0)
        out += QStringLiteral("\\fi%1").arg(rtfRound(f.firstLineIndent * 20));
    if (f.spaceBefore > 0)
        out += QStringLiteral("\\sb%1").arg(rtfRound(f.spaceBefore * 20));
    if (f.spaceAfter > 0)
        out += QStringLiteral("\\sa%1").arg(rtfRound(f.spaceAfter * 20));
    const double v = f.lineSpacingValue;
    if (v > 0) {
        // The sign and \slmult carry the mode. Mode 3 is an exact height, written negative: 14
        // points give \sl-280. Mode 5 is a least height, written positive. The others are
        // multiples of a single line's 240, so 1.5 gives \sl360\slmult1; in mode 0 a factor of 1.0
        // is the default and is left out.
        if (f.lineSpacingMode == 3)
            out += QStringLiteral("\\sl%1\\slmult0").arg(-rtfRound(v * 20));
        else if (f.lineSpacingMode == 5)
            out += QStringLiteral("\\sl%1\\slmult0").arg(rtfRound(v * 20));
        else if (!(f.lineSpacingMode == 0 && nearlyEqual(v, 1.0)))
            out += QStringLiteral("\\sl%1\\slmult1").arg(rtfRound(v * 240));
    }
    // RTF applies the kind and leader words to the next \tx, so both must come before the
    // position. A left tab has no kind word, and a leader with no word of its own here falls back
    // to dots.
    for (const BxTabStop &tab : f.tabStops) {
        if (tab.position <= 0)
            continue;
        if (tab.alignment == 1)
            out += QStringLiteral("\\tqc");
        else if (tab.alignment == 2)
            out += QStringLiteral("\\tqr");
        else if (tab.alignment == 3)
            out += QStringLiteral("\\tqdec");
        if (!tab.leader.isNull()) {
            if (tab.leader == QLatin1Char('-'))
                out += QStringLiteral("\\tlhyph");
            else if (tab.leader == QChar(0x00B7))
                out += QStringLiteral("\\tlmdot");
            else if (tab.leader == QLatin1Char('_'))
                out += QStringLiteral("\\tlul");
            else
                out += QStringLiteral("\\tldot");
        }
        out += QStringLiteral("\\tx%1").arg(rtfRound(tab.position * 20));
    }
    if (f.autoSpaceEAsianEng)
        out += QStringLiteral("\\aspalpha");
    if (f.autoSpaceEAsianNum)
        out += QStringLiteral("\\aspnum");
    if (const int ls = listOverrideOf(f, tables); ls >= 0)
        out += QStringLiteral("\\ls%1").arg(ls);
    if (f.numberingLevel > 0)
        out += QStringLiteral("\\ilvl%1").arg(f.numberingLevel);
    if (f.bulletType != 0) {
        out += QStringLiteral("\\bxbt%1").arg(f.bulletType);
        if (f.bulletType == 5 && !f.bulletCustomChar.isEmpty())
            out += QStringLiteral("\\bxbc%1").arg(f.bulletCustomChar.at(0).unicode());
    }
    // A start of 1 is left unstated, so \bxns appears only for lists that begin elsewhere.
    if (f.numberingType != 0) {
        out += QStringLiteral("\\bxnt%1").arg(f.numberingType);
        if (f.numberingStart != 1)
            out += QStringLiteral("\\bxns%1").arg(f.numberingStart);
    }
    if (f.dropCap != 0)
        out += QStringLiteral("\\bxdc%1\\bxdcl%2").arg(f.dropCap).arg(f.dropCapLines);
    if (f.bulletChecked)
        out += QStringLiteral("\\bxbck1");
    // The character is written as one decimal code point. toUcs4 joins a surrogate pair into a
    // single number, so a character beyond U+FFFF is not cut in half.
    if (!f.bulletCheckedChar.isEmpty())
        out += QStringLiteral("\\bxbcc%1").arg(f.bulletCheckedChar.toUcs4().value(0));
    if (f.pageBreakBefore)
        out += QStringLiteral("\\pagebb");
    if (f.keepWithNext)
        out += QStringLiteral("\\keepn");
    if (f.keepLinesTogether)
        out += QStringLiteral("\\keep");
    if (!f.shadingColor.isEmpty()) {
        const QColor shading(f.shadingColor);
        // Index 0 is the automatic colour and means no shading here, so a string that QColor
        // cannot parse ends up writing nothing.
        const int index = shading.isValid() ? rtfColorIndex(tables.colours, shading) : 0;
        if (index >= 1)
            out += QStringLiteral("\\cbpat%1").arg(index);
    }
    // The space ends the last control word and is not text. Without it, a letter or digit that
    // followed would be read as part of that word.
    out += QLatin1Char(' ');
    return out;
}

QString characterPropertyWords(const BxCharFormat &f, const BxRtfTables &tables)
{
    QString out;
    // The associated face goes first: a reader that takes a bare \af for
    // the run's own face (LibreOffice does) then still ends on \f, as Word
    // writes them. What the file left to the plain format stays unstated
    // while the run has the plain value.
    if (!f.latinFontFamily.isEmpty())
        out += QStringLiteral("\\af%1").arg(rtfFontIndex(tables, f.latinFontFamily));
    const int face = rtfFontIndex(tables, f.fontFamily);
    // The font is left out only when both hold: it is the plain face, and the file had not stated
    // it. A run changed to another font fails the first test and gets its \f. The size below
    // follows the same rule.
    if (!f.fontFamily.isEmpty() && !(face == tables.plainFont && rtfLeftUnstated(f, QLatin1String("f"))))
        out += QStringLiteral("\\f%1").arg(face);
    // \fs counts half points, so 10.5 points become \fs21.
    if (f.fontSize > 0 && !(f.fontSize == kRtfPlainFontSize && rtfLeftUnstated(f, QLatin1String("fs"))))
        out += QStringLiteral("\\fs%1").arg(rtfRound(f.fontSize * 2));
    if (f.bold)
        out += QStringLiteral("\\b");
    if (f.italic)
        out += QStringLiteral("\\i");
    // The index is the model's underline value; entry 0 only fills the place of "none", which the
    // range check skips.
    static const char *const underlines[7] = {"", "\\ul", "\\uldb", "\\uld", "\\uldash", "\\ulwave", "\\ulth"};
    if (f.underline >= 1 && f.underline <= 6)
        out += QLatin1String(underlines[f.underline]);
    if (f.strikethrough)
        out += QStringLiteral("\\strike");
    if (f.verticalAlign == 1)
        out += QStringLiteral("\\super");
    else if (f.verticalAlign == 2)
        out += QStringLiteral("\\sub");
    if (f.color.isValid())
        out += QStringLiteral("\\cf%1").arg(rtfColorIndex(tables.colours, f.color));
    if (f.bgColor.isValid())
        out += QStringLiteral("\\cb%1").arg(rtfColorIndex(tables.colours, f.bgColor));
    // The model holds spacing as a percentage of the font size, RTF in twips. 5 percent at 12
    // points is 0.6 points, written \expndtw12. A run without a size is reckoned at 10 points.
    if (f.letterSpacing != 0) {
        const double size = f.fontSize > 0 ? f.fontSize : 10.0;
        out += QStringLiteral("\\expndtw%1").arg(rtfRound(f.letterSpacing / 100.0 * size * 20));
    }
    if (f.charWidth > 0 && !nearlyEqual(f.charWidth, 100.0))
        out += QStringLiteral("\\charscalex%1").arg(qint64(f.charWidth));
    if (f.baselineOffset != 0) {
        const qint64 n = rtfRound(f.baselineOffset * 2);
        if (n >= 1)
            out += QStringLiteral("\\up%1").arg(n);
        else if (n < 0)
            out += QStringLiteral("\\dn%1").arg(-n);
    }
    if (f.allCaps)
        out += QStringLiteral("\\caps");
    if (f.smallCaps)
        out += QStringLiteral("\\scaps");
    if (f.hidden)
        out += QStringLiteral("\\v");
    if (f.charBorder) {
        // \brdrw10 is ten twips, a line half a point wide.
        out += QStringLiteral("\\chbrdr\\brdrs\\brdrw10");
        if (f.charBorderColor.isValid())
            out += QStringLiteral("\\brdrcf%1").arg(rtfColorIndex(tables.colours, f.charBorderColor));
    }
    // The space is added only behind a control word. With nothing before it, a reader would take
    // it as text and show an extra blank in front of the run.
    if (!out.isEmpty())
        out += QLatin1Char(' ');
    return out;
}

QString escapeRtfRunText(const QString &text)
{
    // A plain line feed is no content to an RTF reader; a line break inside
    // a paragraph is written as the word that stands for it.
    QString out = escapeRtf(text);
    // This has to follow the escaping, or the backslash of \line would itself be escaped. The
    // space after the word ends it and is not shown.
    out.replace(QLatin1Char('\n'), QStringLiteral("\\line "));
    return out;
}

// A run's text, its page numbers ("{page}", "{pages}")
// written as fields: the instruction the file wrote while the run holds that
// one field alone, else the plain one. The shown number is the first page's;
// readers compute their own.
QString pageFieldRunText(const BxRun &run)
{
    const QString &text = run.text;
    if (!text.contains(QLatin1String("{page")))
        return escapeRtfRunText(text);
    const QString &kept = run.extras->fieldInstruction;
    // Only the first word names the field; switches may follow it. " PAGE \* MERGEFORMAT " gives
    // PAGE.
    const QString keptName = kept.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    QString out;
    qsizetype pos = 0;
    // Each turn writes the text up to the next placeholder, then its field. "Page {page} of
    // {pages}" gives "Page ", a PAGE field, " of " and a NUMPAGES field. Whatever stands after the
    // last placeholder is added by the return.
    while (pos < text.size()) {
        const BxPagePlaceholder placeholder = nextPagePlaceholder(text, pos);
        if (placeholder.at < 0)
            break;
        const bool isPages = placeholder.pageCount;
        const qsizetype at = placeholder.at;
        out += escapeRtfRunText(text.mid(pos, at - pos));
        // The kept instruction belongs to a run that is nothing but its placeholder. Equal lengths
        // prove that, and the name check drops the instruction when the run has since changed from
        // page number to page count or back.
        const bool keptFits = text.size() == placeholder.length
                              && (isPages ? keptName == QLatin1String("NUMPAGES") || keptName == QLatin1String("SECTIONPAGES")
                                          : keptName == QLatin1String("PAGE"));
        const QString instruction = keptFits ? kept : isPages ? QStringLiteral(" NUMPAGES ") : QStringLiteral(" PAGE ");
        out += QStringLiteral("{\\field{\\*\\fldinst ") + escapeRtf(instruction) + QStringLiteral("}{\\fldrslt 1}}");
        pos = at + placeholder.length;
    }
    return out + escapeRtfRunText(text.mid(pos));
}

void placeLinePictures(const BxParagraph &paragraph, const QList<const BxImage *> &after,
                       QList<std::pair<int, const BxImage *>> *among, QList<const BxImage *> *atTheEnd)
{
    const QString text = paragraph.plainText();
    for (const BxImage *image : after) {
        // A place at 0, at the end of the text or below 0 does not lie between words, so such a
        // picture goes to atTheEnd. The place is an offset into plainText(), and runsToRtf
        // compares it with summed run lengths, so both must count characters alike.
        const int place = placeAmongWords(text, image->extras->anchorTextBefore, image->extras->anchorTextAfter);
        if (place > 0 && place < text.size())
            among->append({place, image});
        else
            atTheEnd->append(image);
    }
    // runsToRtf walks this list once, front to back, and would write pictures late if it were
    // unsorted. The stable sort keeps pictures at the same place in the order they were given.
    std::stable_sort(among->begin(), among->end(), [](const auto &a, const auto &b) { return a.first < b.first; });
}

QString runsToRtf(const BxParagraph &paragraph, const BxRtfTables &tables,
                  const QList<std::pair<int, const BxImage *>> &among)
{
    QString out;
    const QList<BxRun> &runs = paragraph.runs;
    qsizetype next = 0; // the next picture among the words
    qsizetype at = 0;   // where the run's text starts in the paragraph's
    // Writes the pictures due at or before the offset and moves next past them, so each picture is
    // written once however often this is called.
    const auto picturesTo = [&among, &next](qsizetype offset) {
        QString pictures;
        while (next < among.size() && among.at(next).first <= offset)
            pictures += writeLinePicture(*among.at(next++).second);
        return pictures;
    };
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const BxRun &run = runs.at(i);
        out += picturesTo(at);
        const qsizetype start = at;
        at += run.text.size();
        // A bookmark reaches from the first run carrying its name to the
        // last; an empty run alone marks a point.
        const QString &bookmark = run.extras->bookmarkName;
        BxRtfBookmarkScope *scope = BxRtfBookmarkScope::current();
        // A scope, when one is active, decides on the bookmark words; without one they are worked
        // out from this paragraph alone. The call after the run must use the same source, so that
        // starts and ends pair up.
        out += scope ? scope->before(paragraph, int(i)) : paragraphBookmarkWord(paragraph, int(i), true);
        const QString &linkBookmark = run.extras->linkBookmarkName;
        // A run with both a bookmark and a URL counts as an internal link only if the URL is that
        // bookmark behind a "#". Any other URL wins, and the link is written as an external one.
        const QString internalLink =
            !linkBookmark.isEmpty()
                    && (run.extras->linkUrl.isEmpty() || run.extras->linkUrl == QLatin1Char('#') + linkBookmark)
                ? linkBookmark
                : QString();
        if (run.text.isEmpty() && !bookmark.isEmpty() && run.extras->changeType == 0
            && run.extras->linkUrl.isEmpty() && run.extras->fieldInstruction.isEmpty()) {
            // Nothing to write but the bookmark.
        } else if (run.extras->changeType == 1 || run.extras->changeType == 2) {
            // The order of the branches matters: a tracked insertion or deletion is written as
            // such even when the run also has a link or a field.
            out += run.extras->changeType == 1 ? QStringLiteral("{\\*\\bxins") : QStringLiteral("{\\*\\bxdel");
            if (!run.extras->changeAuthor.isEmpty())
                out += QStringLiteral("\\bxauth ") + escapeRtf(run.extras->changeAuthor) + QLatin1Char(' ');
            out += QStringLiteral("\\bxtext ") + escapeRtf(run.text) + QStringLiteral("}\n");
        } else if (!run.extras->fieldInstruction.isEmpty() && run.extras->linkUrl.isEmpty()
                   && !run.text.contains(QLatin1String("{page"))) {
            // A page-number field of the body, with the number it shows.
            out += QStringLiteral("{\\field{\\*\\fldinst ") + escapeRtf(run.extras->fieldInstruction)
                   + QStringLiteral("}{\\fldrslt {") + characterPropertyWords(run.charFormat, tables)
                   + escapeRtfRunText(run.text) + QStringLiteral("}}}");
        } else if (run.extras->linkUrl.isEmpty() && internalLink.isEmpty()) {
            const QString words = characterPropertyWords(run.charFormat, tables);
            // A picture among the run's words splits it there.
            qsizetype from = 0;
            // Text with page fields is not split, since a cut could fall inside a placeholder. Its
            // pictures wait for the next picturesTo call, as do those that fall within a link, a
            // field or a tracked change.
            const bool pageFields = !run.extras->fieldInstruction.isEmpty() || run.text.contains(QLatin1String("{page"));
            // For a run "Hello world" starting at 0 and a picture at 6, this writes {Hello }, the
            // picture, and leaves "world" for the group below. Both groups repeat the format
            // words, as a group's formatting ends with it. A picture exactly at the run's end is
            // left for the next run.
            while (!pageFields && next < among.size() && among.at(next).first < at) {
                const qsizetype cut = among.at(next).first - start;
                out += QLatin1Char('{') + words + escapeRtfRunText(run.text.mid(from, cut - from)) + QLatin1Char('}');
                out += writeLinePicture(*among.at(next++).second);
                from = cut;
            }
            const QString text = pageFields ? pageFieldRunText(run) : escapeRtfRunText(run.text.mid(from));
            out += QLatin1Char('{') + words + text + QLatin1Char('}');
        } else {
            // A link to a bookmark of this document names it with \l.
            const QString target = internalLink.isEmpty()
                                       ? QLatin1Char('"') + escapeRtf(run.extras->linkUrl) + QLatin1Char('"')
                                       : QStringLiteral("\\\\l \"") + escapeRtf(internalLink) + QLatin1Char('"');
            // The instruction as the file wrote it while the link goes
            // where it went; the look the reader gave the link is not written.
            const QString asRead = rtfLinkInstructionAsRead(run);
            out += (asRead.isEmpty() ? QStringLiteral("{\\field{\\fldinst HYPERLINK ") + target
                                     : QStringLiteral("{\\field{\\*\\fldinst ") + escapeRtf(asRead))
                   + QStringLiteral("}{\\fldrslt ") + characterPropertyWords(rtfLinkFormatToWrite(run), tables)
                   + escapeRtfRunText(run.text) + QStringLiteral("}}");
        }
        // The branches above all lead here, even the one that writes nothing, so a bookmark is
        // also closed on an empty run. Leaving the loop body early would skip that.
        out += scope ? scope->after(paragraph, int(i)) : paragraphBookmarkWord(paragraph, int(i), false);
    }
    // Writes the pictures still waiting, including those whose place fell inside a last run that
    // could not be split.
    return out + picturesTo(std::numeric_limits<qsizetype>::max());
}

// The prefix names the side, such as \clbrdrt for a cell's top, and the style, width and colour
// words after it apply to that side. A border of style none gives an empty string, so callers can
// join the results without testing.
QString borderWords(const BxRtfTables &tables, const char *prefix, const BxBorderLine &line)
{
    if (line.style == BorderNone)
        return {};
    QString out = QLatin1String(prefix);
    switch (line.style) {
    case BorderDotted: out += QStringLiteral("\\brdrdot"); break;
    case BorderDashed: out += QStringLiteral("\\brdrdash"); break;
    case BorderDouble: out += QStringLiteral("\\brdrdb"); break;
    default: out += QStringLiteral("\\brdrs"); break;
    }
    // A line that has a style is at least one twip wide: 0.5 points give \brdrw10, and a width of
    // 0 gives \brdrw1.
    out += QStringLiteral("\\brdrw%1").arg(std::max<qint64>(1, rtfRound(line.width * 20)));
    if (line.color.isValid()) {
        const int index = rtfColorIndex(tables.colours, line.color);
        if (index >= 1)
            out += QStringLiteral("\\brdrcf%1").arg(index);
    }
    return out;
}

// Our own record of a picture: what RTF's picture does not say.
static QString pictureRecord(const BxImage &image)
{
    QString own;
    if (!image.sourcePath.isEmpty())
        own += QStringLiteral("\\bxsrc ") + escapeRtf(image.sourcePath) + QLatin1Char(' ');
    if (!image.altText.isEmpty())
        own += QStringLiteral("\\bxalt ") + escapeRtf(image.altText) + QLatin1Char(' ');
    if (!image.mimeType.isEmpty())
        own += QStringLiteral("\\bxmime ") + escapeRtf(image.mimeType) + QLatin1Char(' ');
    // Sizes are kept as whole hundredths, since RTF parameters are integers: 120.5 becomes
    // \bxw12050. A size of 0 or less is left out as unknown.
    if (image.width > 0)
        own += QStringLiteral("\\bxw%1 ").arg(rtfRound(image.width * 100));
    if (image.height > 0)
        own += QStringLiteral("\\bxh%1 ").arg(rtfRound(image.height * 100));
    if (image.placement != 0)
        own += QStringLiteral("\\bxpl%1 ").arg(image.placement);
    // Position is tested by its flag rather than its value, because 0,0 is a valid position.
    if (image.hasPosition)
        own += QStringLiteral("\\bxax%1 \\bxay%2 ")
                   .arg(rtfRound(image.position.x() * 100))
                   .arg(rtfRound(image.position.y() * 100));
    return own;
}

// RTF's own picture group of a picture with data.
static QString pictureGroup(const BxImage &image, const QString &hex)
{
    // A picture as read keeps the words of the group it was read from.
    const BxRtfKeptPictures *kept = BxRtfKeptPictures::current();
    // With a BxRtfKeptPictures active, the words may come from the file that was read; otherwise
    // they are made from the model. The hex data follows them directly, so both sources must end
    // in a way that keeps the digits out of the last word.
    return QStringLiteral("{\\pict") + (kept ? kept->words(image) : rtfPictureModelWords(image)) + hex
           + QLatin1Char('}');
}

QString writeLinePicture(const BxImage &image)
{
    // \bxinl: the picture stands in the line of the paragraph around it.
    QString own = QStringLiteral("{\\*\\bximg\\bxinl1 ") + pictureRecord(image);
    if (image.data.isEmpty())
        return own + QStringLiteral("}");
    // The data is written once, in the \pict that follows the record.
    return own + QStringLiteral("\\bxpict1 }") + pictureGroup(image, QString::fromLatin1(image.data.toHex()));
}

QString writePicture(const BxImage &image, bool inTable)
{
    QString own = QStringLiteral("{\\*\\bximg") + pictureRecord(image);
    if (image.data.isEmpty()) {
        own += QStringLiteral("}\n");
        // Readers skip a \* group they do not know, so a picture without data would leave no trace
        // there. This paragraph shows its path instead.
        own += (inTable ? QStringLiteral("\\pard\\intbl [Image: ") : QStringLiteral("\\pard [Image: "))
               + escapeRtf(image.sourcePath) + QStringLiteral("]\\par\n");
        return own;
    }
    own += QStringLiteral("\\bxpict1 }\n");
    // \pard also clears \intbl, so a picture in a cell has to state it again or its paragraph
    // would fall outside the table.
    own += inTable ? QStringLiteral("\\pard\\intbl") : QStringLiteral("\\pard");
    own += pictureGroup(image, QString::fromLatin1(image.data.toHex())) + QStringLiteral("\\par\n");
    return own;
}

// The whole shape sits in one \* group that other readers pass over. Colours are written as their
// red, green and blue parts, so a shape needs no entry in the colour table; an invalid colour
// writes none of the three, which keeps "no fill" apart from black.
void writeShape(QString &out, const BxShape &shape)
{
    const int kind = shape.kind == BxShapeKind::Ellipse ? 1 : shape.kind == BxShapeKind::Line ? 2 : 0;
    out += QStringLiteral("{\\*\\bxshape\\bxkind%1\\bxx%2\\bxy%3\\bxw%4\\bxh%5\\bxsw%6")
               .arg(kind)
               .arg(rtfRound(shape.x * 100))
               .arg(rtfRound(shape.y * 100))
               .arg(rtfRound(shape.width * 100))
               .arg(rtfRound(shape.height * 100))
               .arg(rtfRound(shape.strokeWidth * 100));
    if (shape.fillColor.isValid())
        out += QStringLiteral("\\bxfr%1\\bxfg%2\\bxfb%3")
                   .arg(shape.fillColor.red())
                   .arg(shape.fillColor.green())
                   .arg(shape.fillColor.blue());
    if (shape.strokeColor.isValid())
        out += QStringLiteral("\\bxsr%1\\bxsg%2\\bxsb%3")
                   .arg(shape.strokeColor.red())
                   .arg(shape.strokeColor.green())
                   .arg(shape.strokeColor.blue());
    out += QStringLiteral("}\n");
}

namespace {

// \cellx wants each cell's right edge, not its width, so the widths are summed: 72 and 36 points
// give 1440 and 2160. A column without a width counts as 1440 twips, one inch, and the least width
// of 1 keeps the edges rising.
QList<qint64> rightBoundaries(const BxTable &table)
{
    QList<qint64> bounds;
    qint64 sum = 0;
    for (int c = 0; c < table.columnCount(); ++c) {
        const qint64 width = c < table.columnWidths.size()
                                 ? std::max<qint64>(1, rtfRound(table.columnWidths.at(c) * 20))
                                 : 1440;
        sum += width;
        bounds.append(sum);
    }
    return bounds;
}

} // namespace

QString writeNestedTable(const BxTable &table, int level, const BxRtfTables &tables)
{
    const int rows = table.rowCount();
    const int cols = table.columnCount();
    if (rows == 0 || cols == 0)
        return {};
    const QList<qint64> bounds = rightBoundaries(table);
    // \itap states the nesting depth. A top-level row's cells are at 1, so the first nested table
    // is written with level 2.
    const QString opener = QStringLiteral("\\pard\\intbl\\itap%1 ").arg(level);
    QString out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            out += opener;
            // A position without a cell still gets its \nestcell and \cellx, because the two must
            // agree in number across the row.
            if (const BxTableCell *cell = table.cellAt(r, c)) {
                // True while no paragraph stands open in the cell, so the next block needs no \par
                // before it. The last paragraph gets none either, since \nestcell ends it.
                bool separated = true;
                for (const auto &block : cell->blocks) {
                    if (!block)
                        continue;
                    if (block->type() == BxBlockType::Paragraph) {
                        if (!separated)
                            out += QStringLiteral("\\par ");
                        out += runsToRtf(static_cast<const BxParagraph &>(*block), tables);
                        separated = false;
                    } else if (block->type() == BxBlockType::Image) {
                        out += writePicture(static_cast<const BxImage &>(*block), true);
                        separated = false;
                    } else if (block->type() == BxBlockType::Table) {
                        // The paragraph before the nested table ends here, or
                        // it would run on into the table's first paragraph.
                        if (!separated)
                            out += QStringLiteral("\\par ");
                        out += writeNestedTable(static_cast<const BxTable &>(*block), level + 1, tables);
                        // The inner table left the depth at its own level; this returns to this
                        // cell's before more content or the \nestcell.
                        out += opener;
                        separated = true;
                    }
                }
            }
            out += QStringLiteral("\\nestcell\n");
        }
        // A nested row's properties follow its cells, the reverse of a top-level row, where \trowd
        // comes first. The \nonesttables group at the row's end gives readers without nested
        // tables a paragraph break instead.
        out += QStringLiteral("{\\*\\nesttableprops\\trowd\\trgaph108\\itap%1").arg(level);
        for (int c = 0; c < cols; ++c) {
            if (const BxTableCell *cell = table.cellAt(r, c)) {
                if (cell->verticalAlign == 1)
                    out += QStringLiteral("\\clvertalc");
                else if (cell->verticalAlign == 2)
                    out += QStringLiteral("\\clvertalb");
                out += borderWords(tables, "\\clbrdrt", cell->borderTop);
                out += borderWords(tables, "\\clbrdrb", cell->borderBottom);
                out += borderWords(tables, "\\clbrdrl", cell->borderLeft);
                out += borderWords(tables, "\\clbrdrr", cell->borderRight);
                // The colour is looked up only after making sure the table holds it, so a colour
                // that was not collected leaves the cell unfilled.
                if (cell->bgColor.isValid() && tables.colours.contains(cell->bgColor))
                    out += QStringLiteral("\\clcbpat%1").arg(rtfColorIndex(tables.colours, cell->bgColor));
            }
            out += QStringLiteral("\\cellx%1").arg(bounds.at(c));
        }
        out += QStringLiteral("\\nestrow}{\\nonesttables \\par}\n");
    }
    return out;
}

void writeTopLevelTable(QString &out, const BxTable &table, const BxRtfTables &tables, const QStringList &keptRows)
{
    const int rows = table.rowCount();
    const int cols = table.columnCount();
    if (rows == 0)
        return;
    const BxTableProperties &pr = table.properties;
    // RTF has no group for a table as a whole, only rows that follow each other. Table-wide
    // properties are therefore built once here and repeated in each row written from the model.
    QString shared = pr.alignment == 1 ? QStringLiteral("\\trqc")
                     : pr.alignment == 2 ? QStringLiteral("\\trqr")
                                         : QStringLiteral("\\trql");
    shared += borderWords(tables, "\\trbrdrt", pr.borderTop) + borderWords(tables, "\\trbrdrb", pr.borderBottom)
              + borderWords(tables, "\\trbrdrl", pr.borderLeft) + borderWords(tables, "\\trbrdrr", pr.borderRight)
              + borderWords(tables, "\\trbrdrh", pr.borderInsideH)
              + borderWords(tables, "\\trbrdrv", pr.borderInsideV);
    if (pr.cellSpacing > 0)
        shared += QStringLiteral("\\trspdl%1\\trspdfl3\\trspdr%1\\trspdfr3\\trspdt%1\\trspdft3\\trspdb%1\\trspdfb3")
                      .arg(rtfRound(pr.cellSpacing * 20));
    QString width;
    if (pr.preferredWidth > 0)
        width = pr.preferredWidthPercent
                    ? QStringLiteral("\\tblw%1\\tblwtyp1").arg(rtfRound(pr.preferredWidth * 50))
                    : QStringLiteral("\\tblw%1\\tblwtyp2").arg(rtfRound(pr.preferredWidth * 20));

    const QList<qint64> bounds = rightBoundaries(table);
    // Anchor map: every covered position names the cell whose span covers it.
    std::vector<std::pair<int, int>> anchor(size_t(rows) * size_t(cols));
    // Each position starts out as its own anchor, and spans then overwrite the ones they cover. A
    // cell at 0,0 spanning two rows and two columns claims 0,1 and 1,0 and 1,1. Spans are cut off
    // at the table's edges, so the indexes stay within the vector.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            anchor[size_t(r) * cols + c] = {r, c};
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            if (!cell || (cell->rowSpan <= 1 && cell->colSpan <= 1))
                continue;
            const int rEnd = std::min(rows, r + std::max(1, cell->rowSpan));
            const int cEnd = std::min(cols, c + std::max(1, cell->colSpan));
            for (int rr = r; rr < rEnd; ++rr)
                for (int cc = c; cc < cEnd; ++cc)
                    if (rr != r || cc != c)
                        anchor[size_t(rr) * cols + cc] = {r, c};
        }
    }

    for (int r = 0; r < rows; ++r) {
        // A kept row already holds its definition, cells and \row, so nothing may be added to it.
        // The list may be shorter than the table; rows beyond it are written from the model.
        if (r < keptRows.size() && !keptRows.at(r).isEmpty()) {
            out += keptRows.at(r) + QLatin1Char('\n');
            continue;
        }
        out += QStringLiteral("\\trowd\\trgaph108") + shared;
        if (r == 0 && pr.repeatHeaderRows)
            out += QStringLiteral("\\trhdr");
        out += width;
        // The sign of \trrh tells the kinds apart: 30 points give \trrh600 as a least height and
        // \trrh-600 as an exact one.
        if (r < table.rowHeights.size() && table.rowHeights.at(r) > 0)
            out += QStringLiteral("\\trrh%1").arg(rtfRound(table.rowHeights.at(r) * 20)
                                                    * (table.rowHeightExact(r) ? -1 : 1));
        for (int c = 0; c < cols; ++c) {
            const auto [ar, ac] = anchor[size_t(r) * cols + c];
            // Only an anchor describes a cell in full; a span is opened with \clmgf across and
            // \clvmgf downwards. Covered positions get just the words that continue it.
            if (ar == r && ac == c) {
                const BxTableCell *a = table.cellAt(r, c);
                if (a && a->colSpan > 1)
                    out += QStringLiteral("\\clmgf");
                if (a && a->rowSpan > 1)
                    out += QStringLiteral("\\clvmgf");
                if (a) {
                    if (a->verticalAlign == 1)
                        out += QStringLiteral("\\clvertalc");
                    else if (a->verticalAlign == 2)
                        out += QStringLiteral("\\clvertalb");
                    out += borderWords(tables, "\\clbrdrt", a->borderTop)
                           + borderWords(tables, "\\clbrdrb", a->borderBottom)
                           + borderWords(tables, "\\clbrdrl", a->borderLeft)
                           + borderWords(tables, "\\clbrdrr", a->borderRight);
                    // The defaults, 2 above and below and 5 at the sides, are left unstated. If
                    // one side differs, all four are written: a left padding of 8 gives \clpadl160
                    // beside \clpadt40, \clpadb40 and \clpadr100.
                    const bool defaultPadding = nearlyEqual(a->paddingTop, 2.0) && nearlyEqual(a->paddingBottom, 2.0)
                                                && nearlyEqual(a->paddingLeft, 5.0)
                                                && nearlyEqual(a->paddingRight, 5.0);
                    if (!defaultPadding)
                        out += QStringLiteral("\\clpadt%1\\clpadft3\\clpadb%2\\clpadfb3\\clpadl%3\\clpadfl3\\clpadr%4\\clpadfr3")
                                   .arg(rtfRound(a->paddingTop * 20))
                                   .arg(rtfRound(a->paddingBottom * 20))
                                   .arg(rtfRound(a->paddingLeft * 20))
                                   .arg(rtfRound(a->paddingRight * 20));
                    if (a->bgColor.isValid()) {
                        const int index = rtfColorIndex(tables.colours, a->bgColor);
                        if (index >= 1)
                            out += QStringLiteral("\\clcbpat%1").arg(index);
                    }
                    if (a->isHeader)
                        out += QStringLiteral("\\bxih1");
                }
            } else if (ac < c) {
                out += ar < r ? QStringLiteral("\\clmrg\\clvmrg") : QStringLiteral("\\clmrg");
            } else {
                out += ar < r ? QStringLiteral("\\clvmrg") : QStringLiteral("\\clmrg\\clvmrg");
            }
            out += QStringLiteral("\\cellx%1").arg(bounds.at(c));
        }
        out += QLatin1Char('\n');
        // The contents come in a second pass, since RTF wants the row's whole definition first.
        // Covered positions write an empty \cell, keeping the count equal to the \cellx words
        // above.
        for (int c = 0; c < cols; ++c) {
            const auto [ar, ac] = anchor[size_t(r) * cols + c];
            const BxTableCell *cell = table.cellAt(r, c);
            if (ar == r && ac == c && cell) {
                bool separated = true;
                for (const auto &block : cell->blocks) {
                    if (!block)
                        continue;
                    if (block->type() == BxBlockType::Image) {
                        if (!separated)
                            out += QStringLiteral("\\par\n");
                        out += writePicture(static_cast<const BxImage &>(*block), true);
                        separated = false;
                    } else if (block->type() == BxBlockType::Table) {
                        if (!separated)
                            out += QStringLiteral("\\par\n");
                        out += writeNestedTable(static_cast<const BxTable &>(*block), 2, tables);
                        // The nested table ended its own last row, so no paragraph is open and the
                        // next block follows without a \par.
                        separated = true;
                    } else if (block->type() == BxBlockType::Paragraph) {
                        const auto &paragraph = static_cast<const BxParagraph &>(*block);
                        if (!separated)
                            out += QStringLiteral("\\par\n");
                        // paragraphPropertyWords begins with \pard, which takes the paragraph out
                        // of the table, so \intbl\itap1 must come after it.
                        out += paragraphPropertyWords(paragraph.paraFormat, tables) + QStringLiteral("\\intbl\\itap1")
                               + runsToRtf(paragraph, tables);
                        separated = false;
                    }
                }
            }
            // \cell closes the cell's last paragraph as well, which is why the loop above puts
            // \par only between blocks.
            out += QStringLiteral("\\cell ");
        }
        out += QStringLiteral("\\row\n");
    }
}

} // namespace brixo::Rtf
