// One body-text section record stream, as it stands after inflation, with a
// few character and paragraph formats to point at.

#include "doc/bxdocumentbudget.h"
#include "doc/bxsection.h"
#include "formats/hwp/bxhwpparser_p.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<brixo::Doc::BxCharFormat> charFormats(4);
    static const std::vector<brixo::Doc::BxParaFormat> paraFormats(4);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // A read of its own, as a whole file's read would be.
    brixo::Doc::BxDocumentBudget budget;
    brixo::Doc::BxSection section;
    brixo::Hwp::parseSection(bytes, &section, charFormats, paraFormats);
    return 0;
}
