/*
 * Works out the number a page shows by walking the paragraphs for marks that set a new page number
 * and counting on from the last one found on or before that page. A mark comes from a paragraph's
 * kept attributes or from control markup kept on one of its runs, and both pass the same check of
 * kind and value. The layouter is asked only for the page a marked paragraph stands on. A null
 * document or layouter, or a negative index, gives the index plus one.
 */
#include "text/bxpagenumbers.h"

#include "doc/bxkeptattributes.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// The page number a new number sets, or 0 when it sets none (a new number
// of footnotes, pictures or the like, or none above 0).
int newPageNumber(const QString &number, const QString &kind)
{
    // An empty kind counts as PAGE, so a mark that leaves its type out still numbers pages.
    if (!kind.isEmpty() && kind != QLatin1String("PAGE"))
        return 0;
    bool ok = false;
    const int value = number.toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// The new page numbers among a run's kept controls.
int newPageNumberInMarkup(const QString &markup)
{
    static const QRegularExpression control(QStringLiteral("<(?:hp:)?newNum\\b([^>]*)>"));
    static const QRegularExpression number(QStringLiteral("\\bnum=\"(\\d+)\""));
    static const QRegularExpression kind(QStringLiteral("\\bnumType=\"(\\w+)\""));
    int found = 0;
    for (auto it = control.globalMatch(markup); it.hasNext();) {
        const QString attributes = it.next().captured(1);
        const int value = newPageNumber(number.match(attributes).captured(1), kind.match(attributes).captured(1));
        // The last valid control of the run wins; an invalid one leaves the earlier number
        // standing.
        if (value > 0)
            found = value;
    }
    return found;
}

} // namespace

int shownPageNumber(const QTextDocument *document, const BxTextLayouter *layouter, int pageIndex)
{
    if (!document || !layouter || pageIndex < 0)
        return pageIndex + 1;
    // The formats in use are few: without one that can carry a new number,
    // the blocks need no walk.
    bool candidates = false;
    for (const QTextFormat &format : document->allFormats()) {
        if ((format.isBlockFormat() && format.hasProperty(P::BxPageNumRestartRaw))
            || (format.isCharFormat() && format.property(P::HwpxExtraXml).toString().contains(QLatin1String("newNum")))) {
            candidates = true;
            break;
        }
    }
    if (!candidates)
        return pageIndex + 1;
    int markPage = -1;
    int markNumber = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        int number = 0;
        const QString raw = block.blockFormat().stringProperty(P::BxPageNumRestartRaw);
        if (!raw.isEmpty()) {
            const QHash<QString, QString> values = keptAttributeMap(raw);
            number = newPageNumber(values.value(QStringLiteral("num")), values.value(QStringLiteral("numType")));
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString extra = it.fragment().charFormat().property(P::HwpxExtraXml).toString();
            if (extra.contains(QLatin1String("newNum")))
                number = qMax(number, newPageNumberInMarkup(extra));
        }
        if (number <= 0)
            continue;
        const int page = layouter->pageOfBlock(block);
        // Ending the walk here relies on pages not going back from one marked block to the next.
        if (page > pageIndex)
            break;
        // Equal pages pass too, so the later of two marks on one page replaces the earlier.
        if (page >= markPage) {
            markPage = page;
            markNumber = number;
        }
    }
    // With a mark of 5 on page index 2, page index 4 shows 5 + 4 - 2 = 7.
    return markPage < 0 ? pageIndex + 1 : markNumber + pageIndex - markPage;
}

} // namespace brixo::Doc
