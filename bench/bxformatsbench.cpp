// Prints one row per format and size: milliseconds to produce the text and
// to read it back, and the text's size. Growth from one size to the next
// should stay close to the growth of the document.

#include "bxbenchdocument.h"

#include "formats/misc/bxcsvparser.h"
#include "formats/misc/bxcsvwriter.h"
#include "formats/misc/bxmarkdownparser.h"
#include "formats/misc/bxmarkdownwriter.h"
#include "formats/misc/bxtextwriter.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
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
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("format"), -10)
               .arg(QStringLiteral("pages"), 6)
               .arg(QStringLiteral("write ms"), 10)
               .arg(QStringLiteral("read ms"), 10)
               .arg(QStringLiteral("KiB"), 8);
    for (int pages : {10, 40, 160}) {
        const BxDocument doc = brixo::Bench::makeKoreanDocument(pages);
        QString text;
        const auto row = [&](const char *name, double write, double read) {
            out << QStringLiteral("%1 %2 %3 %4 %5\n")
                       .arg(QLatin1String(name), -10)
                       .arg(pages, 6)
                       .arg(write, 10, 'f', 1)
                       .arg(read, 10, 'f', 1)
                       .arg(text.toUtf8().size() / 1024, 8);
        };
        double write = timed([&] { text = brixo::Rtf::BxRtfWriter().toRtf(doc); });
        double read = timed([&] { brixo::Rtf::BxRtfParser().parse(text); });
        row("rtf", write, read);
        write = timed([&] { text = brixo::Misc::BxMarkdownWriter::toMarkdown(doc); });
        read = timed([&] { brixo::Misc::BxMarkdownParser().parse(text); });
        row("markdown", write, read);
        write = timed([&] { text = brixo::Misc::BxCsvWriter::toCsv(doc); });
        read = timed([&] { brixo::Misc::BxCsvParser().parse(text); });
        row("csv", write, read);
        write = timed([&] { text = brixo::Misc::BxTextWriter::toText(doc); });
        row("text", write, 0.0);
    }
    return 0;
}
