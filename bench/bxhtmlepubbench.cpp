// Prints one row per format and size: milliseconds to write and to read the
// generated document back, and the size of what was written. Growth from one
// size to the next should stay close to the growth of the document.

#include "bxbenchdocument.h"
#include "bxbenchtools.h"

#include "formats/epub/bxepubparser.h"
#include "formats/epub/bxepubwriter.h"
#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlwriter.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

using brixo::Bench::timedMs;
using brixo::Doc::BxDocument;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    brixo::Bench::printFormatHeader(out);
    for (int pages : {10, 40, 160}) {
        const BxDocument doc = brixo::Bench::makeKoreanDocument(pages);
        const auto row = [&](const char *name, double write, double read, qint64 bytes) {
            brixo::Bench::printFormatRow(out, name, pages, write, read, bytes);
        };
        const QString html = dir.filePath(QStringLiteral("bench.html"));
        double write = timedMs([&] { brixo::Html::BxHtmlWriter().write(doc, html); });
        double read = timedMs([&] { brixo::Html::BxHtmlParser().parseFile(html); });
        row("html", write, read, QFileInfo(html).size());
        const QString epub = dir.filePath(QStringLiteral("bench.epub"));
        write = timedMs([&] { brixo::Epub::BxEpubWriter().write(doc, epub); });
        read = timedMs([&] { brixo::Epub::BxEpubParser().open(epub); });
        row("epub", write, read, QFileInfo(epub).size());
    }
    return 0;
}
