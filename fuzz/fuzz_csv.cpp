// CSV and TSV files: decoding, delimiter detection, quoted fields and the
// table built from the records.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/misc/bxcsvparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = BxFuzz::writeInput(QStringLiteral("input.csv"), data, size);
    brixo::Misc::BxCsvParser parser;
    parser.open(path);
    return 0;
}
