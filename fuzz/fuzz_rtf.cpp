// RTF text: the tokenizer, groups, header tables, the program's own
// destinations, pictures and tables.

#include "doc/bxdocument.h"
#include "formats/rtf/bxrtfparser.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    brixo::Rtf::BxRtfParser parser;
    parser.parse(text);
    return 0;
}
