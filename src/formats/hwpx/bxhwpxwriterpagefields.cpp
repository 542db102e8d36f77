// The page fields of a header or footer paragraph ("{page}", "{pages}" in
// its text) written as page-number controls where the paragraph is written
// with the objects among its words, as in the body.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include <QXmlStreamWriter>

namespace brixo::Hwpx {

void BxHwpxWriterPrivate::writeRunText(QXmlStreamWriter &w, const QString &text,
                                       const brixo::Doc::BxParaFormat *tabFormat, int *tabIndex,
                                       const BxHwpxChangeMark *mark)
{
    if (pageFieldNumberType.isEmpty()) {
        writeTextElement(w, text, tabFormat, tabIndex, mark);
        return;
    }
    static const QString page = QStringLiteral("{page}");
    static const QString pages = QStringLiteral("{pages}");
    BxHwpxChangeMark open = mark ? *mark : BxHwpxChangeMark();
    qsizetype from = 0;
    while (true) {
        const qsizetype onePage = text.indexOf(page, from);
        const qsizetype total = text.indexOf(pages, from);
        if (onePage < 0 && total < 0)
            break;
        const bool isTotal = onePage < 0 || (total >= 0 && total < onePage);
        const qsizetype at = isTotal ? total : onePage;
        if (at > from) {
            BxHwpxChangeMark piece = open;
            piece.end = false;
            writeTextElement(w, text.mid(from, at - from), tabFormat, tabIndex, mark ? &piece : nullptr);
            open.begin = false;
        }
        writeAutoNumControl(w, isTotal, pageFieldNumberType);
        from = at + (isTotal ? pages.size() : page.size());
    }
    writeTextElement(w, text.mid(from), tabFormat, tabIndex, mark ? &open : nullptr);
}

} // namespace brixo::Hwpx
