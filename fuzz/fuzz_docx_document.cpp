// The main part of an unpacked DOCX package (word/document.xml) alone: the
// body, paragraph, run, table, section and drawing readers.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/docx/bxdocxreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BxFuzz::writeInput(QStringLiteral("pkg/word/document.xml"), data, size);
    brixo::Docx::BxDocxParser parser;
    parser.parseFromDir(BxFuzz::scratch().filePath(QStringLiteral("pkg")));
    return 0;
}
