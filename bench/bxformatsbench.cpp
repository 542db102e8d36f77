// Prints one row per format and size: milliseconds to produce the text and
// to read it back, and the text's size. Growth from one size to the next
// should stay close to the growth of the document.

#include "bxbenchdocument.h"
#include "bxbenchtools.h"

#include "formats/misc/bxcsvparser.h"
#include "formats/misc/bxcsvwriter.h"
#include "formats/misc/bxmarkdownparser.h"
#include "formats/misc/bxmarkdownwriter.h"
#include "formats/misc/bxtextwriter.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QGuiApplication>
#include <QTextStream>

using brixo::Bench::timedMs;
using brixo::Doc::BxDocument;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    brixo::Bench::printFormatHeader(out);
    for (int pages : {10, 40, 160}) {
        const BxDocument doc = brixo::Bench::makeKoreanDocument(pages);
        QString text;
        const auto row = [&](const char *name, double write, double read) {
            brixo::Bench::printFormatRow(out, name, pages, write, read, text.toUtf8().size());
        };
        double write = timedMs([&] { text = brixo::Rtf::BxRtfWriter().toRtf(doc); });
        double read = timedMs([&] { brixo::Rtf::BxRtfParser().parse(text); });
        row("rtf", write, read);
        write = timedMs([&] { text = brixo::Misc::BxMarkdownWriter::toMarkdown(doc); });
        read = timedMs([&] { brixo::Misc::BxMarkdownParser().parse(text); });
        row("markdown", write, read);
        write = timedMs([&] { text = brixo::Misc::BxCsvWriter::toCsv(doc); });
        read = timedMs([&] { brixo::Misc::BxCsvParser().parse(text); });
        row("csv", write, read);
        write = timedMs([&] { text = brixo::Misc::BxTextWriter::toText(doc); });
        row("text", write, 0.0);
    }
    return 0;
}
