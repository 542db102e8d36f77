// The content part of an unpacked ODT package (content.xml) alone: automatic
// styles, the body, paragraphs, lists, tables and frames.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/odt/bxodtparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BxFuzz::writeInput(QStringLiteral("pkg/content.xml"), data, size);
    brixo::Odt::BxOdtParser parser;
    parser.parseFromDir(BxFuzz::scratch().filePath(QStringLiteral("pkg")));
    return 0;
}
