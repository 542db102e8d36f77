// PDF import: loading through Qt PDF, the page count and sizes, and the
// first page rendered at a low resolution.

#include "bxfuzzfile.h"
#include "formats/misc/bxpdfreader.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_pdf";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    const QString path = BxFuzz::writeInput(QStringLiteral("input.pdf"), data, size);
    brixo::Misc::BxPdfReader reader;
    if (reader.load(path))
        return 0;
    for (int page = 0; page < reader.pageCount(); ++page)
        reader.pageSize(page);
    if (reader.pageCount() > 0)
        reader.renderPage(0, 18);
    return 0;
}
