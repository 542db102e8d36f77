// Prints the text of a DOCX file as our reader sees it, one paragraph a line:
// the body with its tables and text boxes, then headers, footers and
// comments. Used by the interoperability check to compare with LibreOffice.

#include "formats/docx/bxdocxreader.h"

#include "doc/bxcommentmanager.h"
#include "doc/bxmathblock.h"
#include "doc/bxcodeblock.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace brixo::Doc;

namespace {

// Loads one DOCX file into the document model and streams the text it holds to standard output.
// dumpBlocks walks a block list in order and calls itself for the blocks of each table cell, so
// nested text appears where its cell stands, row by row. main feeds it the block lists of one
// section after another, headers before body and body before footers, and adds the comments once
// at the end.
void dumpBlocks(const std::vector<std::unique_ptr<BxBlock>> &blocks, QTextStream &out, int depth = 0)
{
    // The outermost list has depth 0 and each table level adds one, so text inside 64 nested
    // tables still prints, while a 65th level is dropped without a message or a changed exit code.
    if (depth > 64)
        return;
    for (const auto &block : blocks) {
        switch (block->type()) {
        case BxBlockType::Paragraph:
            out << static_cast<const BxParagraph &>(*block).plainText() << '\n';
            break;
        case BxBlockType::Table: {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r) {
                for (int c = 0; c < table.columnCount(); ++c)
                    dumpBlocks(table.cellAt(r, c)->blocks, out, depth + 1);
            }
            break;
        }
        case BxBlockType::Shape:
            for (const auto &paragraph : static_cast<const BxShape &>(*block).textBlocks)
                out << paragraph->plainText() << '\n';
            break;
        case BxBlockType::MathBlock:
            out << static_cast<const BxMathBlock &>(*block).latex << '\n';
            break;
        case BxBlockType::CodeBlock:
            out << static_cast<const BxCodeBlock &>(*block).code << '\n';
            break;
        // Other block types add no line, not even an empty one.
        default:
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bxdocxdump FILE.docx\n");
        return 2;
    }
    brixo::Docx::BxDocxParser parser;
    std::optional<BxDocument> doc = parser.open(QString::fromLocal8Bit(argv[1]));
    if (!doc) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.lastError()));
        return 1;
    }
    QFile stdoutFile;
    stdoutFile.open(stdout, QIODevice::WriteOnly);
    // Declared after stdoutFile, so it is destroyed first and flushes its buffered text while the
    // file object still exists.
    QTextStream out(&stdoutFile);
    for (const BxSection &section : doc->sections()) {
        dumpBlocks(section.header, out);
        dumpBlocks(section.firstPageHeader, out);
        dumpBlocks(section.evenPageHeader, out);
        dumpBlocks(section.blocks, out);
        dumpBlocks(section.footer, out);
        dumpBlocks(section.firstPageFooter, out);
        dumpBlocks(section.evenPageFooter, out);
    }
    for (const BxComment &comment : doc->commentManager()->comments())
        out << comment.text << '\n';
    return 0;
}
