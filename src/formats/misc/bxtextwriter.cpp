#include "formats/misc/bxtextwriter.h"

#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxpageplaceholder.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QStringList>

#include <optional>

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

// The text of a cell on its line of the table: its paragraphs, and the cells
// of tables nested in it, each after a space so that no two words run into
// one. Nesting is bounded by the readers; the depth guard keeps a hand-made
// model from recursing without end.
QString cellText(const BxTableCell *cell, int depth = 0)
{
    QStringList parts;
    if (!cell || depth > 32)
        return {};
    for (const auto &block : cell->blocks) {
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            parts << static_cast<const BxParagraph &>(*block).plainText();
        } else if (block->type() == BxBlockType::Table) {
            const auto &inner = static_cast<const BxTable &>(*block);
            for (int r = 0; r < inner.rowCount(); ++r)
                for (int c = 0; c < inner.columnCount(); ++c)
                    parts << cellText(inner.cellAt(r, c), depth + 1);
        }
    }
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

// A table as text: one line a row, its cells joined by " | ".
QStringList tableLines(const BxTable &table)
{
    QStringList lines;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.columnCount(); ++c)
            cells << cellText(table.cellAt(r, c));
        lines << cells.join(QStringLiteral(" | "));
    }
    return lines;
}

// The lines of the body: a paragraph's line breaks start new lines.
QStringList bodyLines(const BxDocument &doc)
{
    QStringList lines;
    for (const BxSection &section : doc.sections()) {
        for (const auto &block : section.blocks) {
            if (!block)
                continue;
            switch (block->type()) {
            case BxBlockType::Paragraph: {
                QString text = static_cast<const BxParagraph &>(*block).plainText();
                text.replace(QChar(0x2028), QLatin1Char('\n'));
                text.replace(QChar(0x2029), QLatin1Char('\n'));
                lines << text.split(QLatin1Char('\n'));
                break;
            }
            case BxBlockType::Table:
                lines << tableLines(static_cast<const BxTable &>(*block));
                break;
            case BxBlockType::PageBreak:
                lines << QStringLiteral("\f");
                break;
            default:
                break;
            }
        }
    }
    return lines;
}

std::optional<BxTextLayout> layoutOf(const BxDocument &doc)
{
    return BxTextLayout::fromRecord(doc.originalPart(QLatin1String(kTextLayoutPart), BxFileFormat::Txt));
}

} // namespace

bool BxTextWriter::isTextFileDocument(const BxDocument &doc)
{
    return layoutOf(doc).has_value();
}

QString BxTextWriter::sourceText(const BxDocument &doc)
{
    const QStringList lines = bodyLines(doc);
    QString text = lines.join(QLatin1Char('\n'));
    const std::optional<BxTextLayout> layout = layoutOf(doc);
    if (layout && layout->finalLineEnd && !lines.isEmpty())
        text += QLatin1Char('\n');
    return text;
}

QString BxTextWriter::toText(const BxDocument &doc)
{
    QString out;
    for (const BxSection &section : doc.sections()) {
        for (const auto &block : section.blocks) {
            if (!block)
                continue;
            switch (block->type()) {
            // A text file has no pages: page numbers and counts are left out.
            case BxBlockType::Paragraph:
                out += withoutPagePlaceholders(static_cast<const BxParagraph &>(*block).plainText())
                       + QStringLiteral("\n\n");
                break;
            case BxBlockType::Table:
                for (const QString &line : tableLines(static_cast<const BxTable &>(*block)))
                    out += withoutPagePlaceholders(line) + QLatin1Char('\n');
                out += QLatin1Char('\n');
                break;
            case BxBlockType::PageBreak:
                out += QStringLiteral("\f\n");
                break;
            default:
                break;
            }
        }
    }
    return out;
}

bool BxTextWriter::write(const BxDocument &doc, const QString &path)
{
    m_lastError.clear();
    const std::optional<BxTextLayout> layout = layoutOf(doc);
    if (!layout)
        return writeUtf8File(path, toText(doc), &m_lastError);
    const QStringList lines = bodyLines(doc);
    QString text = lines.join(QLatin1Char('\n'));
    if (layout->finalLineEnd && !lines.isEmpty())
        text += QLatin1Char('\n');
    text = layout->withLineEnds(text, QString::fromUtf8(doc.originalPart(QLatin1String(kTextLinesPart), BxFileFormat::Txt)));
    return writeBytesFile(path, encodeText(text, layout->encoding, layout->byteOrderMark), &m_lastError);
}

} // namespace brixo::Misc
