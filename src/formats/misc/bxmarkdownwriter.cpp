/*
 * Turns documents, or single sections, into Markdown and saves them as files. writeSection walks
 * the blocks and hands paragraphs, tables and pictures to their own functions; a paragraph's text
 * goes run by run through runToMarkdown, and a plain paragraph's lines then through
 * escapeBlockStart. sourceText prefers the text BxMarkdownSource rebuilds from the file's own
 * lines and falls back to toMarkdown. BxMarkdownSource in turn calls the section form of
 * toMarkdown for its fingerprints and for changed blocks, so any change to the output here also
 * changes which kept lines still match.
 */
#include "formats/misc/bxmarkdownwriter.h"

#include "formats/misc/bxmarkdownsource.h"
#include "formats/misc/bxtextfile.h"

#include "doc/bxcodeblock.h"
#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bximage.h"
#include "doc/bxlinepictures.h"
#include "doc/bxmathblock.h"
#include "doc/bxpageplaceholder.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

// Plain text that holds a character the inline rules read as markup gets a
// backslash before it (CommonMark's backslash escape), so that brackets,
// asterisks, dollars and the like come back as the characters they are.
// Underscores inside words are no markup and stay as they are.
QString escapeInline(const QString &text)
{
    // The backslash is in the set too, so that a literal one is doubled and does not escape what
    // follows it.
    static constexpr QStringView markup = u"\\`*_[]$^~";
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The exception looks only at the character before: "snake_case" stays as it is, "_x"
        // becomes "\_x", and in "__x" just the first underscore gets a backslash.
        if (markup.contains(c)
            && !(c == u'_' && i > 0 && (text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == u'_')))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Markers are wrapped from the inside out: emphasis, strikethrough, vertical alignment, then the
// link. Bold struck text "x" linked to u gives "[~~**x**~~](u)". Headings pass ignoreBold, and
// quotes known by their look pass ignoreItalic.
QString runToMarkdown(const BxRun &run, bool ignoreBold, bool ignoreItalic)
{
    // Markdown has no pages: page numbers and counts are left out.
    QString s = withoutPagePlaceholders(run.text);
    // Must come before the markers are added, or a bold run holding just a page number would leave
    // "****".
    if (s.isEmpty())
        return {};
    // An inline formula travels in the link address behind a 12-character prefix, so
    // "__md_math__:x^2" gives "$x^2$". It is written unescaped, and the run's own text is not
    // used.
    if (run.extras->linkUrl.startsWith(QLatin1String("__md_math__:")))
        return QLatin1Char('$') + run.extras->linkUrl.mid(12) + QLatin1Char('$');
    // A font family with one of these names in it is what marks inline code. The early return
    // keeps escapes out, since a backslash inside a code span is an ordinary character.
    const QString font = run.charFormat->fontFamily;
    if (font.contains(QLatin1String("Mono"), Qt::CaseInsensitive)
        || font.contains(QLatin1String("Courier"), Qt::CaseInsensitive)
        || font.contains(QLatin1String("Consolas"), Qt::CaseInsensitive))
        return QLatin1Char('`') + s + QLatin1Char('`');
    // Worked out before the escape test, so a run whose bold is ignored in a heading counts as
    // plain and does get its escapes.
    const bool bold = run.charFormat->bold && !ignoreBold;
    const bool italic = run.charFormat->italic && !ignoreItalic;
    // The text of an emphasis is read back as it stands, without escapes;
    // plain text and the text of a link are escaped.
    if (!bold && !italic && !run.charFormat->strikethrough && run.charFormat->verticalAlign == 0)
        s = escapeInline(s);
    if (bold && italic)
        s = QStringLiteral("***") + s + QStringLiteral("***");
    else if (bold)
        s = QStringLiteral("**") + s + QStringLiteral("**");
    else if (italic)
        s = QLatin1Char('*') + s + QLatin1Char('*');
    if (run.charFormat->strikethrough)
        s = QStringLiteral("~~") + s + QStringLiteral("~~");
    if (run.charFormat->verticalAlign == 1)
        s = QLatin1Char('^') + s + QLatin1Char('^');
    else if (run.charFormat->verticalAlign == 2)
        s = QLatin1Char('~') + s + QLatin1Char('~');
    // The link goes on last so that the emphasis sits inside its label; a tooltip follows the
    // address as a quoted title.
    if (!run.extras->linkUrl.isEmpty()) {
        QString target = run.extras->linkUrl;
        if (!run.extras->linkTooltip.isEmpty())
            target += QStringLiteral(" \"") + run.extras->linkTooltip + QLatin1Char('"');
        s = QLatin1Char('[') + s + QStringLiteral("](") + target + QLatin1Char(')');
    }
    return s;
}

// A line that the reader would take for the start of a block (a heading, a
// quote, a list item, a rule, a fence) gets a backslash before the marker,
// so that it reads back as the text it is: "1\\) ...", "\\- ...", "\\# ...".
QString escapeBlockStart(const QString &line)
{
    // escapeInline has already put backslashes into plain text, so a line that still starts with
    // an asterisk, underscore, backtick or dollar got it from markers or from unescaped text of
    // runToMarkdown.
    qsizetype p = 0;
    while (p < line.size() && line.at(p).isSpace())
        ++p;
    const QStringView rest = QStringView(line).mid(p);
    if (rest.isEmpty())
        return line;
    const QChar first = rest.at(0);
    const auto escapedAt = [&](qsizetype at) {
        return line.left(at) + QLatin1Char('\\') + line.mid(at);
    };
    if (rest.startsWith(u"```")) {
        // Every backtick of the fence, or the rest would open inline code.
        QString out = line.left(p);
        qsizetype i = 0;
        for (; i < rest.size() && rest.at(i) == u'`'; ++i)
            out += QStringLiteral("\\`");
        return out + rest.mid(i).toString();
    }
    if (rest.startsWith(u"$$") || first == u'>')
        return escapedAt(p);
    if (first == u'#') {
        qsizetype hashes = 0;
        while (hashes < rest.size() && rest.at(hashes) == u'#')
            ++hashes;
        // One to six hashes and a space make a heading: "## x" becomes "\## x", while "#tag" and
        // seven hashes stay as they are.
        if (hashes <= 6 && hashes < rest.size() && rest.at(hashes) == u' ')
            return escapedAt(p);
        return line;
    }
    if (first == u'-' || first == u'*' || first == u'+' || first == u'_') {
        if (first != u'_' && rest.size() > 1 && rest.at(1).isSpace())
            return escapedAt(p); // a list item
        // A plus sign starts list items but no rule, so the count below is not for it.
        if (first == u'+')
            return line;
        int count = 0;
        // A rule holds nothing but its own character and spaces. "---" becomes "\---" and "--"
        // stays; a line opening with emphasis, such as "**x**", leaves at the x untouched.
        for (const QChar c : rest) {
            if (c == first)
                ++count;
            else if (c != u' ')
                return line;
        }
        return count >= 3 ? escapedAt(p) : line; // a rule
    }
    qsizetype digits = 0;
    // isDigit also accepts the digits of other scripts, so the range test narrows it to ASCII.
    while (digits < rest.size() && rest.at(digits).isDigit() && rest.at(digits).unicode() < 0x80)
        ++digits;
    // The backslash goes before the dot or bracket because Markdown does not let it escape a
    // digit: "12. x" becomes "12\. x". "3.5" has no space after the dot and stays.
    if (digits > 0 && digits + 1 < rest.size()
        && (rest.at(digits) == u'.' || rest.at(digits) == u')') && rest.at(digits + 1).isSpace())
        return escapedAt(p + digits);
    return line;
}

// The first form that fits wins, in the order heading, quote, bullet, number, plain text. `number`
// matters just for numbered items.
QString paragraphToMarkdown(const BxParagraph &p, int number)
{
    int level = 0;
    // The level comes from the style name, else from the outline level, else from the look of the
    // first run. "Heading 7" is out of range and so falls through to the outline level.
    if (p.styleName.startsWith(QLatin1String("Heading "))) {
        bool ok = false;
        const int n = p.styleName.mid(8).toInt(&ok);
        if (ok && n >= 1 && n <= 6)
            level = n;
    }
    if (level == 0 && p.paraFormat->outlineLevel >= 1 && p.paraFormat->outlineLevel <= 6)
        level = p.paraFormat->outlineLevel;
    // Only a paragraph without a style name is judged by its look: a bold first run of size 18
    // gives level 3, size 14 gives level 4, and size 12 none.
    if (level == 0 && p.styleName.isEmpty() && !p.runs.isEmpty() && p.runs.first().charFormat->bold) {
        const double size = p.runs.first().charFormat->fontSize;
        level = size >= 24 ? 1 : size >= 20 ? 2 : size >= 16 ? 3 : size >= 14 ? 4 : 0;
    }
    const bool quoteByFormat = p.paraFormat->leftIndent >= 36 && !p.runs.isEmpty()
                               && p.runs.first().charFormat->italic
                               && p.runs.first().charFormat->color == QColor(102, 102, 102);
    const bool quote = p.styleName == QLatin1String("Blockquote") || quoteByFormat;
    QString body;
    if (level >= 1) {
        // Bold is dropped because the hashes already mark the heading; italic is still written.
        for (const BxRun &run : p.runs)
            body += runToMarkdown(run, true, false);
        return QString(level, QLatin1Char('#')) + QLatin1Char(' ') + body;
    }
    if (quote) {
        // Where italic helped to recognise the quote it is part of the quote's look and is not
        // written as emphasis. Under the Blockquote style it is kept.
        for (const BxRun &run : p.runs)
            body += runToMarkdown(run, false, quoteByFormat && p.styleName != QLatin1String("Blockquote"));
        // Each further line needs its own marker: "a\nb" becomes "> a\n> b".
        body.replace(QLatin1Char('\n'), QStringLiteral("\n> "));
        return QStringLiteral("> ") + body;
    }
    for (const BxRun &run : p.runs)
        body += runToMarkdown(run, false, false);
    // Bullets are indented two spaces a level and numbers three, the widths of "- " and "1. ". A
    // bullet at level 2 starts after four spaces. Tested first, the bullet wins when both types
    // are set.
    if (p.paraFormat->bulletType != 0)
        return QString(2 * std::max(0, p.paraFormat->numberingLevel), QLatin1Char(' ')) + QStringLiteral("- ") + body;
    if (p.paraFormat->numberingType != 0)
        return QString(3 * std::max(0, p.paraFormat->numberingLevel), QLatin1Char(' '))
               + QString::number(std::max(1, number)) + QStringLiteral(". ") + body;
    // The forms above already start with a marker of their own; here any line, not just the first,
    // could be taken for a block's start.
    QStringList lines = body.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = escapeBlockStart(line);
    return lines.join(QLatin1Char('\n'));
}

QString imageToMarkdown(const BxImage &image)
{
    QString target;
    // Picture data held in the document wins over the path and is embedded as a data address, with
    // image/png assumed when no type is set.
    if (image.data.isEmpty())
        target = image.sourcePath;
    else
        target = QStringLiteral("data:") + (image.mimeType.isEmpty() ? QStringLiteral("image/png") : image.mimeType)
                 + QStringLiteral(";base64,") + QString::fromLatin1(image.data.toBase64());
    return QStringLiteral("![") + image.altText + QStringLiteral("](") + target + QLatin1Char(')');
}

// A pipe table's cell is a single line, so tables and pictures inside cells are set aside and
// written below the table. The first row becomes the header.
QString tableToMarkdown(const BxTable &table)
{
    const int rows = table.rowCount();
    const int cols = table.columnCount();
    // The code below takes row 0 as the header and so needs at least one row.
    if (rows == 0 || cols == 0)
        return {};
    QList<QStringList> cells;
    QList<const BxTable *> tablesAside;
    QList<const BxImage *> imagesAside;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < cols; ++c) {
            QStringList parts;
            // A missing cell still adds an empty string, so each row has `cols` entries for the
            // column lookups below.
            if (const BxTableCell *cell = table.cellAt(r, c)) {
                for (const auto &block : cell->blocks) {
                    if (!block)
                        continue;
                    if (block->type() == BxBlockType::Paragraph) {
                        const QString text = static_cast<const BxParagraph &>(*block).plainText();
                        if (!text.isEmpty())
                            parts << text;
                    } else if (block->type() == BxBlockType::Table) {
                        tablesAside << static_cast<const BxTable *>(block.get());
                    } else if (block->type() == BxBlockType::Image) {
                        imagesAside << static_cast<const BxImage *>(block.get());
                    }
                }
            }
            // Pipes are escaped after escapeInline, which would otherwise double their backslash:
            // "a|b" becomes "a\|b". The "<br>" holds no character that escapeInline touches.
            QString text = escapeInline(parts.join(QStringLiteral("<br>")));
            text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
            text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
            row << text;
        }
        cells << row;
    }
    // Starting at 3 gives the separator row at least three dashes a column; cells "a" and "apple"
    // make it 5. Widths are measured on the escaped text, as that is what gets padded.
    QList<qsizetype> widths(cols, 3);
    for (const QStringList &row : cells)
        for (int c = 0; c < cols; ++c)
            widths[c] = std::max(widths[c], row.at(c).size());
    const auto line = [&](const QStringList &row) {
        QString out = QStringLiteral("|");
        for (int c = 0; c < cols; ++c)
            out += QLatin1Char(' ') + row.at(c).leftJustified(widths[c], QLatin1Char(' ')) + QStringLiteral(" |");
        return out + QLatin1Char('\n');
    };
    QString out = line(cells.at(0));
    out += QStringLiteral("|");
    for (int c = 0; c < cols; ++c)
        out += QLatin1Char(' ') + QString(widths[c], QLatin1Char('-')) + QStringLiteral(" |");
    out += QLatin1Char('\n');
    for (int r = 1; r < rows; ++r)
        out += line(cells.at(r));
    // The line feed first leaves a blank line, without which the inner rows would read as more
    // rows of the outer table. Deeper tables follow by recursion.
    for (const BxTable *inner : tablesAside) {
        const QString text = tableToMarkdown(*inner);
        if (!text.isEmpty())
            out += QLatin1Char('\n') + text;
    }
    for (const BxImage *image : imagesAside)
        out += QLatin1Char('\n') + imageToMarkdown(*image) + QLatin1Char('\n');
    return out;
}

// Null counts as no bullet; writeSection passes it for the neighbour of the last block.
bool isBullet(const BxBlock *block)
{
    return block && block->type() == BxBlockType::Paragraph
           && static_cast<const BxParagraph *>(block)->paraFormat->bulletType != 0;
}

bool isNumbered(const BxBlock *block)
{
    return block && block->type() == BxBlockType::Paragraph
           && static_cast<const BxParagraph *>(block)->paraFormat->numberingType != 0;
}

} // namespace

namespace {

// The body of `section` as Markdown; `counter` numbers the items of a
// numbered list, which may go on from the section before.
void writeSection(const BxSection &section, int &counter, QString &out)
{
    // Pictures set in the line of a paragraph (not a list item) share
    // its anchor and stand next to it: they are written in its line,
    // before or after its text.
    QHash<int, BxLinePictures> linePictures = linePicturesOf(section);
    // List items are taken out of the map, so their pictures are missing from inLine and are
    // written as blocks of their own.
    linePictures.removeIf([&section](const QHash<int, BxLinePictures>::iterator it) {
        const auto *paragraph = static_cast<const BxParagraph *>(section.blockAt(it.key()));
        return paragraph->paraFormat->bulletType != 0 || paragraph->paraFormat->numberingType != 0;
    });
    const QSet<const BxBlock *> inLine = picturesInLines(linePictures);
    const auto picturesMarkdown = [](const QList<const BxImage *> &pictures) {
        QString markdown;
        for (const BxImage *image : pictures)
            markdown += imageToMarkdown(*image);
        return markdown;
    };
    for (size_t i = 0; i < section.blocks.size(); ++i) {
        const BxBlock *block = section.blocks[i].get();
        if (!block || inLine.contains(block))
            continue;
        // Any block other than a paragraph ends a numbered list, and the next item starts at 1
        // again.
        if (block->type() != BxBlockType::Paragraph)
            counter = 0;
        switch (block->type()) {
        case BxBlockType::Paragraph: {
            const auto &p = static_cast<const BxParagraph &>(*block);
            counter = p.paraFormat->numberingType != 0 ? counter + 1 : 0;
            const BxLinePictures line = linePictures.value(int(i));
            out += picturesMarkdown(line.before) + paragraphToMarkdown(p, counter) + picturesMarkdown(line.after);
            const BxBlock *next = i + 1 < section.blocks.size() ? section.blocks[i + 1].get() : nullptr;
            // Neighbouring items of one kind are parted by a single line feed, other blocks by a
            // blank line. The bulletType test matches paragraphToMarkdown, where a paragraph with
            // both types is a bullet.
            const bool tight = (p.paraFormat->bulletType != 0 && isBullet(next))
                               || (p.paraFormat->numberingType != 0 && p.paraFormat->bulletType == 0
                                   && isNumbered(next));
            out += tight ? QStringLiteral("\n") : QStringLiteral("\n\n");
            break;
        }
        case BxBlockType::Table:
            // The table text already ends in a line feed, so one more makes the blank line.
            out += tableToMarkdown(static_cast<const BxTable &>(*block)) + QLatin1Char('\n');
            break;
        case BxBlockType::Image:
            out += imageToMarkdown(static_cast<const BxImage &>(*block)) + QStringLiteral("\n\n");
            break;
        case BxBlockType::CodeBlock: {
            const auto &code = static_cast<const BxCodeBlock &>(*block);
            out += QStringLiteral("```") + code.language + QLatin1Char('\n') + code.code
                   + QStringLiteral("\n```\n\n");
            break;
        }
        case BxBlockType::MathBlock:
            out += QStringLiteral("$$\n") + static_cast<const BxMathBlock &>(*block).latex
                   + QStringLiteral("\n$$\n\n");
            break;
        // A page break is written just like a rule, so the text no longer tells the two apart.
        case BxBlockType::HorizontalRule:
        case BxBlockType::PageBreak:
            out += QStringLiteral("---\n\n");
            break;
        default:
            break;
        }
    }
}

} // namespace

QString BxMarkdownWriter::toMarkdown(const BxDocument &doc)
{
    QString out;
    int counter = 0;
    for (const BxSection &section : doc.sections())
        writeSection(section, counter, out);
    // Blocks end in a blank line; this cuts the end down to one line feed. The section form does
    // the same, and writerLines in BxMarkdownSource counts on it, as it takes off just one.
    while (out.endsWith(QLatin1String("\n\n")))
        out.chop(1);
    return out;
}

QString BxMarkdownWriter::toMarkdown(const BxSection &section)
{
    QString out;
    int counter = 0;
    writeSection(section, counter, out);
    while (out.endsWith(QLatin1String("\n\n")))
        out.chop(1);
    return out;
}

QString BxMarkdownWriter::sourceText(const BxDocument &doc)
{
    // The kept text is missing when the document has several sections or its record of pieces does
    // not check out.
    return BxMarkdownSource::text(doc).value_or(toMarkdown(doc));
}

// Returns false with lastError set when the file cannot be written. Without a kept layout the text
// is saved as UTF-8 with its line feeds as they are.
bool BxMarkdownWriter::write(const BxDocument &doc, const QString &path)
{
    m_lastError.clear();
    // A file read keeps its line end and byte-order mark.
    QString text = sourceText(doc);
    QByteArray bytes;
    if (const auto layout = BxTextLayout::fromRecord(doc.originalPart(QLatin1String(kMarkdownLayoutPart),
                                                                      BxFileFormat::Markdown))) {
        // The text has bare line feeds up to here; the kept text goes along because the layout's
        // line ends belong to its lines.
        text = layout->withLineEnds(
            text, QString::fromUtf8(doc.originalPart(QLatin1String(kMarkdownTextPart), BxFileFormat::Markdown)));
        bytes = encodeText(text, BxTextEncoding::Utf8, layout->byteOrderMark);
    } else {
        bytes = text.toUtf8();
    }
    if (!writeBytesFile(path, bytes, &m_lastError)) {
        // A failure to open, or an empty path, is reported with the path as the caller gave it;
        // other messages from writeBytesFile are passed on unchanged.
        if (m_lastError.startsWith(QLatin1String("Cannot open file for writing")) || path.isEmpty())
            m_lastError = QStringLiteral("Cannot open file for writing: %1").arg(path);
        return false;
    }
    return true;
}

} // namespace brixo::Misc
