// A whole HWPX package: the ZIP layer, the manifest and every part reader.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/hwpx/bxhwpxparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = BxFuzz::writeInput(QStringLiteral("input.hwpx"), data, size);
    brixo::Hwpx::BxHwpxParser parser;
    parser.open(path);
    return 0;
}
