// A whole ODT package: the ZIP layer, the manifest and every part reader.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/odt/bxodtparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = BxFuzz::writeInput(QStringLiteral("input.odt"), data, size);
    brixo::Odt::BxOdtParser parser;
    parser.open(path);
    return 0;
}
