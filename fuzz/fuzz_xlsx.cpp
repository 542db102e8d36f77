// A whole XLSX workbook: the ZIP layer, shared strings, the workbook and its
// relationships, and every sheet.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/misc/bxxlsxparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = BxFuzz::writeInput(QStringLiteral("input.xlsx"), data, size);
    brixo::Misc::BxXlsxParser parser;
    parser.open(path);
    return 0;
}
