// The page fields of a paragraph ("{page}", "{pages}" in its text) written
// as page-number controls, in the body, in cells and in headers and footers.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxpageplaceholder.h"

#include <QXmlStreamWriter>

namespace brixo::Hwpx {

void BxHwpxWriterPrivate::writeRunText(QXmlStreamWriter &w, const QString &text,
                                       const brixo::Doc::BxParaFormat *tabFormat, int *tabIndex,
                                       const BxHwpxChangeMark *mark)
{
    QString numberType = pageFieldNumberType.isEmpty() ? sectionPageNumberType : pageFieldNumberType;
    if (numberType.isEmpty())
        numberType = QStringLiteral("DIGIT");
    BxHwpxChangeMark open = mark ? *mark : BxHwpxChangeMark();
    qsizetype from = 0;
    while (true) {
        const brixo::Doc::BxPagePlaceholder placeholder = brixo::Doc::nextPagePlaceholder(text, from);
        if (placeholder.at < 0)
            break;
        const qsizetype at = placeholder.at;
        if (at > from) {
            BxHwpxChangeMark piece = open;
            piece.end = false;
            writeTextElement(w, text.mid(from, at - from), tabFormat, tabIndex, mark ? &piece : nullptr);
            open.begin = false;
        }
        writeAutoNumControl(w, placeholder.pageCount, numberType);
        from = at + placeholder.length;
    }
    writeTextElement(w, text.mid(from), tabFormat, tabIndex, mark ? &open : nullptr);
}

} // namespace brixo::Hwpx
