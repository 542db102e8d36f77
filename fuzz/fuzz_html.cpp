// HTML text as a file or the clipboard gives it: clean-up, the XHTML pass,
// CSS, tables and the plain-text fallback.

#include "formats/html/bxhtmlparser.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    brixo::Html::BxHtmlParser parser;
    parser.parse(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
