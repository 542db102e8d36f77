// Markdown text: blocks, lists, code and math fences, tables and the inline
// rules.

#include "doc/bxdocument.h"
#include "formats/misc/bxmarkdownparser.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    brixo::Misc::BxMarkdownParser parser;
    parser.parse(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
