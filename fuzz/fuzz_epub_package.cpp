// A whole EPUB book: the ZIP layer, container, package document and chapters.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/epub/bxepubparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = BxFuzz::writeInput(QStringLiteral("input.epub"), data, size);
    brixo::Epub::BxEpubParser parser;
    parser.open(path);
    return 0;
}
