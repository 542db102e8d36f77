// A whole DOCX package: the ZIP layer, the relationships and every part reader.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/docx/bxdocxreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = BxFuzz::writeInput(QStringLiteral("input.docx"), data, size);
    brixo::Docx::BxDocxParser parser;
    parser.open(path);
    return 0;
}
