// Preview/PrvText.txt: the beginning of the body as plain text, as Hancom's
// own previews give it. A paragraph is a line, ended by CR LF; a table
// gives a line per row (rows a cell spans on one line) with each cell's text
// in angle brackets; a drawing object with a text box
// gives its box's text in angle brackets where it stands in its paragraph;
// captions are left out.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <algorithm>

namespace brixo::Hwpx {

using namespace brixo::Doc;

namespace {

// The characters of a text as the preview shows them: object marks and
// other control characters left out.
QString previewCharacters(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\t' || (c.category() != QChar::Other_Control && c != QChar::ObjectReplacementCharacter))
            out += c;
    }
    return out;
}

// A paragraph's characters; a check box written as its kept markup shows
// nothing, as Hancom's previews show none (its places are kept, so that
// offsets into the text still hold).
QString paragraphText(const BxParagraph &paragraph)
{
    QString text;
    for (const BxRun &run : paragraph.runs) {
        if (run.extras->formFieldKind == 2 && !run.extras->formFieldRaw.isEmpty())
            text += QString(run.text.size(), QChar::ObjectReplacementCharacter);
        else
            text += run.text;
    }
    return text;
}

QString runsText(const QList<BxRun> &runs)
{
    QString text;
    for (const BxRun &run : runs)
        text += run.text;
    return previewCharacters(text);
}

} // namespace

// A drawing object with a text box: "<", its paragraphs joined by spaces,
// with the objects standing in the box at their places (those whose place
// is not known before the text, as they are written), and ">". Nothing for
// any other object.
QString BxHwpxWriterPrivate::previewObject(const BxBlock &block, int depth) const
{
    if (block.type() != BxBlockType::Shape || depth >= MaxWriteNestingDepth)
        return QString();
    const auto &shape = static_cast<const BxShape &>(block);
    if (shape.textBlocks.empty())
        return QString();
    const QList<const BxBlock *> inBox = shape.boxId >= 1 ? boxPictures.value(shape.boxId) : QList<const BxBlock *>();
    const int n = int(shape.textBlocks.size());
    QStringList lines;
    for (int i = 0; i < n; ++i) {
        const BxParagraph *paragraph = shape.textBlocks[size_t(i)].get();
        const QString text = paragraph ? paragraphText(*paragraph) : QString();
        QString lead;
        QList<QPair<int, const BxBlock *>> placed;
        for (const BxBlock *object : inBox) {
            const BxTextBoxPlace place = placeInTextBox(object);
            if (std::clamp(place.paragraph, 0, n - 1) != i)
                continue;
            if (place.offset >= 0)
                placed.append({place.offset, object});
            else
                lead += previewObject(*object, depth + 1);
        }
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QString line = lead;
        qsizetype from = 0;
        for (const auto &object : std::as_const(placed)) {
            const qsizetype at = std::clamp<qsizetype>(object.first, from, text.size());
            line += previewCharacters(QStringView(text).mid(from, at - from));
            line += previewObject(*object.second, depth + 1);
            from = at;
        }
        line += previewCharacters(QStringView(text).mid(from));
        lines.append(line);
    }
    return u'<' + lines.join(u' ') + u'>';
}

// A cell's paragraphs on one line, as Hancom's own previews show them.
QString BxHwpxWriterPrivate::previewCell(const BxTableCell &cell) const
{
    QStringList lines;
    for (const auto &block : cell.blocks) {
        if (block && block->type() == BxBlockType::Paragraph)
            lines.append(previewCharacters(paragraphText(static_cast<const BxParagraph &>(*block))));
    }
    return lines.join(u' ');
}

// The lines of a section's blocks, as the section part holds them: a
// paragraph with the objects set in its text, a table's rows, and a drawing
// object written as a paragraph of its own with the words around it.
void BxHwpxWriterPrivate::appendPreviewLines(const std::vector<std::unique_ptr<BxBlock>> &blocks, QString &text)
{
    const QSet<int> captions = collectTableCaptions(blocks);
    const QHash<int, QList<int>> anchored = collectAnchoredObjects(blocks, captions);
    QSet<int> skip = captions;
    for (const QList<int> &list : anchored) {
        for (int i : list)
            skip.insert(i);
    }
    const int n = int(blocks.size());
    for (int s = 0; s < n && text.size() < PreviewTextLimit; ++s) {
        const BxBlock *block = blocks[size_t(s)].get();
        if (!block || skip.contains(s) || skippedBlocks.contains(block) || textBoxIds.contains(placeInTextBox(block).box))
            continue;
        switch (block->type()) {
        case BxBlockType::Paragraph: {
            QString before;
            QString after;
            for (int i : anchored.value(s)) {
                const BxBlock *object = blocks[size_t(i)].get();
                (object->extras->beforeText ? before : after) += previewObject(*object, 0);
            }
            text += before + previewCharacters(paragraphText(static_cast<const BxParagraph &>(*block))) + after;
            text += u'\n';
            break;
        }
        case BxBlockType::Table: {
            // Rows that a cell spans stand on one line: a line ends after
            // the last row of every cell begun on it.
            const auto &table = static_cast<const BxTable &>(*block);
            int spannedTo = -1;
            bool lineOpen = false;
            for (int r = 0; r < table.rowCount() && text.size() < PreviewTextLimit; ++r) {
                for (int c = 0; c < table.columnCount(); ++c) {
                    const BxTableCell *cell = table.cellAt(r, c);
                    if (cell && cell->rowSpan > 0 && cell->colSpan > 0) {
                        text += u'<' + previewCell(*cell) + u'>';
                        spannedTo = std::max(spannedTo, r + cell->rowSpan - 1);
                    }
                }
                lineOpen = spannedTo > r;
                if (!lineOpen)
                    text += u'\n';
            }
            if (lineOpen)
                text += u'\n';
            break;
        }
        case BxBlockType::Shape:
            if (!isCompleteGroupShape(block))
                text += runsText(block->extras->anchorRunsBefore) + previewObject(*block, 0)
                        + runsText(block->extras->anchorRunsAfter) + u'\n';
            break;
        default:
            break;
        }
    }
}

QByteArray BxHwpxWriterPrivate::previewText()
{
    QString text;
    for (const BxSection &section : document->sections()) {
        if (text.size() >= PreviewTextLimit)
            break;
        appendPreviewLines(section.blocks, text);
    }
    // Lines end as Hancom ends them.
    return text.replace(u'\n', QStringLiteral("\r\n")).toUtf8();
}

} // namespace brixo::Hwpx
