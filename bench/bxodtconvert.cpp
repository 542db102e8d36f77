// Command-line ODT converter for the interoperability check:
//   bxodtconvert <input.odt|input.hwpx> <output.odt>   reads and writes ODT
//   bxodtconvert --text <input.odt>                     prints the body text
// Exit code 0 on success, 1 on a read failure, 2 on a write failure, 3 on
// bad arguments.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"

#include <QCoreApplication>
#include <QTextStream>

#include <optional>

using namespace brixo::Doc;

namespace {

// Walks the blocks depth first and adds one entry per paragraph, going through table cells row by
// row. Cells hold blocks of their own, so a table inside a cell is reached by the recursion at the
// point where it stands; other block types add nothing. A 2x2 table with one paragraph per cell
// gives four entries.
void appendText(const BxBlock *block, QStringList &lines)
{
    if (!block)
        return;
    if (block->type() == BxBlockType::Paragraph) {
        lines.append(static_cast<const BxParagraph *>(block)->plainText());
    } else if (block->type() == BxBlockType::Table) {
        const auto *table = static_cast<const BxTable *>(block);
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                // A grid position without a cell gives null and is passed over.
                if (const BxTableCell *cell = table->cellAt(r, c)) {
                    for (const auto &inner : cell->blocks)
                        appendText(inner.get(), lines);
                }
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    // The program name counts as an argument, so both modes need exactly two more.
    if (args.size() != 3) {
        err << "usage: bxodtconvert <input.odt|input.hwpx> <output.odt> | --text <input.odt>\n";
        return 3;
    }
    const bool textMode = args.at(1) == QLatin1String("--text");
    const QString input = textMode ? args.at(2) : args.at(1);

    std::optional<BxDocument> document;
    QString error;
    // The file name alone picks the reader, in text mode too: any name not ending in .hwpx, in
    // whatever case, goes to the ODT reader.
    if (input.endsWith(QLatin1String(".hwpx"), Qt::CaseInsensitive)) {
        brixo::Hwpx::BxHwpxParser parser;
        document = parser.open(input);
        // The message is copied out here because the parser ends with this branch, before the
        // failure is reported.
        error = parser.lastError();
    } else {
        brixo::Odt::BxOdtParser parser;
        document = parser.open(input);
        error = parser.lastError();
    }
    // Failure is judged by the empty optional, not by whether there is an error text.
    if (!document) {
        err << "cannot read " << input << ": " << error << "\n";
        return 1;
    }
    if (textMode) {
        QStringList lines;
        for (const BxSection &section : document->sections()) {
            for (const auto &block : section.blocks)
                appendText(block.get(), lines);
        }
        // Only the body text goes to stdout, so it can be piped; a document without text still
        // prints one newline.
        QTextStream out(stdout);
        out << lines.join(QLatin1Char('\n')) << "\n";
        return 0;
    }
    brixo::Odt::BxOdtWriter writer;
    if (!writer.write(*document, args.at(2))) {
        err << "cannot write " << args.at(2) << ": " << writer.lastError() << "\n";
        return 2;
    }
    return 0;
}
