#include "ui/bxdocumentio.h"

#include "doc/bxfileformat.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/epub/bxepubwriter.h"
#include "formats/html/bxhtmlwriter.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "formats/misc/bxcsvwriter.h"
#include "formats/misc/bxmarkdownwriter.h"
#include "formats/misc/bxtextwriter.h"
#include "formats/odt/bxodtwriter.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QFileInfo>

namespace brixo::Ui {

using brixo::Doc::BxDocument;

bool hasWriter(int format)
{
    return format >= brixo::Doc::Hwpx && format <= brixo::Doc::Markdown;
}

bool writeDocumentFile(const BxDocument &document, const QString &path, int format)
{
    // A text file is read with the Markdown id so that the editor offers its
    // Markdown view; writing it back must not turn formatting into markup.
    if (format == brixo::Doc::Markdown
        && QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        format = brixo::Doc::Txt;

    switch (format) {
    case brixo::Doc::Hwpx:
        return brixo::Hwpx::BxHwpxWriter().write(document, path);
    case brixo::Doc::Docx:
        return brixo::Docx::BxDocxWriter().write(document, path);
    case brixo::Doc::Odt:
        return brixo::Odt::BxOdtWriter().write(document, path);
    case brixo::Doc::Epub:
        return brixo::Epub::BxEpubWriter().write(document, path);
    case brixo::Doc::Rtf:
        return brixo::Rtf::BxRtfWriter().write(document, path);
    case brixo::Doc::Html:
        return brixo::Html::BxHtmlWriter().write(document, path);
    case brixo::Doc::Txt:
        return brixo::Misc::BxTextWriter().write(document, path);
    case brixo::Doc::Csv:
        return brixo::Misc::BxCsvWriter().write(document, path);
    case brixo::Doc::Markdown:
        return brixo::Misc::BxMarkdownWriter().write(document, path);
    default:
        return false;
    }
}

std::vector<brixo::Doc::BxPageMargins> sectionMargins(const BxDocument &document)
{
    std::vector<brixo::Doc::BxPageMargins> margins;
    margins.reserve(document.sections().size());
    for (const brixo::Doc::BxSection &section : document.sections())
        margins.push_back(section.pageSetup.margins);
    return margins;
}

void restoreSectionMargins(BxDocument &document,
                           const std::vector<brixo::Doc::BxPageMargins> &margins)
{
    std::vector<brixo::Doc::BxSection> &sections = document.sections();
    const size_t count = std::min(sections.size(), margins.size());
    for (size_t i = 0; i < count; ++i)
        sections[i].pageSetup.margins = margins[i];
}

} // namespace brixo::Ui
