// Prints one row per format and size: milliseconds to write and to read the
// generated document back, and the size of what was written. Growth from one
// size to the next should stay close to the growth of the document.

#include "bxbenchdocument.h"

#include "formats/epub/bxepubparser.h"
#include "formats/epub/bxepubwriter.h"
#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlwriter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

using brixo::Doc::BxDocument;

namespace {

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("format"), -10)
               .arg(QStringLiteral("pages"), 6)
               .arg(QStringLiteral("write ms"), 10)
               .arg(QStringLiteral("read ms"), 10)
               .arg(QStringLiteral("KiB"), 8);
    for (int pages : {10, 40, 160}) {
        const BxDocument doc = brixo::Bench::makeKoreanDocument(pages);
        const auto row = [&](const char *name, double write, double read, qint64 bytes) {
            out << QStringLiteral("%1 %2 %3 %4 %5\n")
                       .arg(QLatin1String(name), -10)
                       .arg(pages, 6)
                       .arg(write, 10, 'f', 1)
                       .arg(read, 10, 'f', 1)
                       .arg(bytes / 1024, 8);
        };
        const QString html = dir.filePath(QStringLiteral("bench.html"));
        double write = timed([&] { brixo::Html::BxHtmlWriter().write(doc, html); });
        double read = timed([&] { brixo::Html::BxHtmlParser().parseFile(html); });
        row("html", write, read, QFileInfo(html).size());
        const QString epub = dir.filePath(QStringLiteral("bench.epub"));
        write = timed([&] { brixo::Epub::BxEpubWriter().write(doc, epub); });
        read = timed([&] { brixo::Epub::BxEpubParser().open(epub); });
        row("epub", write, read, QFileInfo(epub).size());
    }
    return 0;
}
