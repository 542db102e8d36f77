// Builds one of the program's templates: reads an HTML page of ours with the
// program's HTML reader and writes the document with its HWPX writer, so that
// every shipped template is a file the program itself made.
//
//     bx_make_template PAGE.html TEMPLATE.hwpx

#include "formats/html/bxhtmlparser.h"
#include "formats/hwpx/bxhwpxwriter.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: bx_make_template PAGE.html TEMPLATE.hwpx\n");
        return 2;
    }
    brixo::Html::BxHtmlParser parser;
    const auto document = parser.parseFile(arguments.at(1));
    if (!document) {
        std::fprintf(stderr, "bx_make_template: cannot read %s: %s\n", qPrintable(arguments.at(1)),
                     qPrintable(parser.lastError()));
        return 1;
    }
    brixo::Hwpx::BxHwpxWriter writer;
    if (!writer.write(*document, arguments.at(2)) || QFileInfo(arguments.at(2)).size() <= 0) {
        std::fprintf(stderr, "bx_make_template: cannot write %s: %s\n", qPrintable(arguments.at(2)),
                     qPrintable(writer.lastError()));
        return 1;
    }
    return 0;
}
