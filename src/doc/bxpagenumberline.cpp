/*
 * Turns a section's kept page-number control into a paragraph with one run, which holds a "{page}"
 * placeholder, so the control's number can stand in a header or footer.
 */
#include "doc/bxpagenumberline.h"

#include "doc/bxdocument.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxpagesetup.h"

namespace brixo::Doc {

std::unique_ptr<BxParagraph> pageNumberControlLine(const BxDocument &document, const BxPageSetup &setup, bool *top)
{
    // Set before the early returns, so a caller that gets null still reads false.
    if (top)
        *top = false;
    if (setup.pageNumberControlRaw.isEmpty())
        return nullptr;
    const QHash<QString, QString> values = keptAttributeMap(setup.pageNumberControlRaw);
    const QString pos = values.value(QStringLiteral("pos"), QStringLiteral("BOTTOM_CENTER"));
    if (pos == QLatin1String("NONE"))
        return nullptr;
    if (top)
        *top = pos.startsWith(QLatin1String("TOP")) || pos.endsWith(QLatin1String("_TOP"));
    auto paragraph = std::make_unique<BxParagraph>();
    // Alignment 0, 1, 2 is left, centre, right: "BOTTOM_RIGHT" gives 2, and a place ending in
    // neither LEFT nor RIGHT, such as "INSIDE_TOP", gives 1.
    paragraph->paraFormat->alignment = pos.endsWith(QLatin1String("LEFT")) ? 0 : pos.endsWith(QLatin1String("RIGHT")) ? 2 : 1;
    BxRun run;
    const QString side = values.value(QStringLiteral("sideChar"));
    run.text = side.isEmpty() ? QStringLiteral("{page}") : side + QStringLiteral(" {page} ") + side;
    run.charFormat = document.defaultStyle().charFormat;
    if (document.findStyle(QStringLiteral("Page Number")))
        run.charFormat = document.resolvedStyle(QStringLiteral("Page Number")).charFormat;
    paragraph->runs.append(run);
    return paragraph;
}

} // namespace brixo::Doc
