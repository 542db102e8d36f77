// bx_htmlconvert INPUT OUTPUT
// Converts between the formats by extension: .hwpx, .html/.htm and .epub are
// read; .html, .epub and .txt (the document's text, one paragraph a line) are
// written, and .json (the document's internal form, for inspection). Prints
// one table row with the time each side took.

#include "formats/epub/bxepubparser.h"
#include "formats/epub/bxepubwriter.h"
#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlwriter.h"
#include "formats/hwpx/bxhwpxparser.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>

#include <cstdio>

using namespace brixo;

namespace {

// Reads a document into the model with the parser picked by the input's suffix, then writes it in
// the form picked by the output's suffix, timing the two halves separately. The text output is
// built here: collectText flattens blocks into a list of lines, descending into table cells row by
// row, and main joins that list. The other outputs come from a writer class or from the document's
// own JSON. Parsers and writers live only inside their branch, so each branch copies the error
// text out for the shared failure messages.
void collectText(const std::vector<std::unique_ptr<Doc::BxBlock>> &blocks, QStringList &out)
{
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (block->type() == Doc::BxBlockType::Paragraph) {
            out << static_cast<const Doc::BxParagraph *>(block.get())->plainText();
        } else if (block->type() == Doc::BxBlockType::Table) {
            const auto *table = static_cast<const Doc::BxTable *>(block.get());
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const auto *cell = table->cellAt(r, c))
                        collectText(cell->blocks, out);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as an argument, so exactly two paths must follow it.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bx_htmlconvert INPUT OUTPUT\n");
        return 2;
    }
    const QString in = args.at(1);
    const QString out = args.at(2);
    QElapsedTimer timer;
    timer.start();
    std::optional<Doc::BxDocument> document;
    QString error;
    if (in.endsWith(QLatin1String(".hwpx"), Qt::CaseInsensitive)) {
        Hwpx::BxHwpxParser parser;
        document = parser.open(in);
        error = parser.lastError();
    } else if (in.endsWith(QLatin1String(".epub"), Qt::CaseInsensitive)) {
        Epub::BxEpubParser parser;
        document = parser.open(in);
        error = parser.lastError();
    } else {
        // HTML is the fallback, not a checked suffix: a name such as page.htm, or one with no
        // suffix at all, is parsed as HTML.
        Html::BxHtmlParser parser;
        document = parser.parseFile(in);
        error = parser.lastError();
    }
    // restart returns the time so far and sets the clock back to zero. If reading took 120 ms and
    // writing 30, readMs is 120 and the later elapsed call gives 30, not 150.
    const qint64 readMs = timer.restart();
    if (!document) {
        std::fprintf(stderr, "bx_htmlconvert: cannot read %s: %s\n", qPrintable(in), qPrintable(error));
        return 1;
    }
    bool ok = false;
    if (out.endsWith(QLatin1String(".epub"))) {
        Epub::BxEpubWriter writer;
        ok = writer.write(*document, out);
        error = writer.lastError();
    } else if (out.endsWith(QLatin1String(".json"))) {
        QFile file(out);
        ok = file.open(QIODevice::WriteOnly) && file.write(document->toJsonBytes()) >= 0;
        error = file.errorString();
    } else if (out.endsWith(QLatin1String(".txt"))) {
        QStringList lines;
        for (const auto &section : document->sections()) {
            collectText(section.header, lines);
            collectText(section.blocks, lines);
            collectText(section.footer, lines);
        }
        QFile file(out);
        // The newline goes between lines and not after the last: two paragraphs A and B give three
        // bytes. With no lines the write returns 0, which still counts as success, since only a
        // negative result means an error.
        ok = file.open(QIODevice::WriteOnly) && file.write(lines.join(QLatin1Char('\n')).toUtf8()) >= 0;
        error = file.errorString();
    } else {
        Html::BxHtmlWriter writer;
        ok = writer.write(*document, out);
        error = writer.lastError();
    }
    // Includes turning the model into text or JSON, not just the disk write.
    const qint64 writeMs = timer.elapsed();
    if (!ok) {
        std::fprintf(stderr, "bx_htmlconvert: cannot write %s: %s\n", qPrintable(out), qPrintable(error));
        return 1;
    }
    std::printf("%-60s read %5lld ms  write %5lld ms\n", qPrintable(QFileInfo(in).fileName()),
                static_cast<long long>(readMs), static_cast<long long>(writeMs));
    return 0;
}
