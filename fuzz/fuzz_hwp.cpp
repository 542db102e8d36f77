// A whole HWP 5.0 file: the compound-file container, DocInfo and every
// body-text section.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/hwp/bxhwpparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = BxFuzz::writeInput(QStringLiteral("input.hwp"), data, size);
    brixo::Hwp::BxHwpParser parser;
    parser.open(path);
    return 0;
}
