/*
 * Writes a BxDocument to disk in the format asked for. writeDocumentFile picks the writer, and
 * runWriter runs it and hands on its reason when it fails. saveDocumentFile adds a preview picture
 * to HWPX files and sends the other formats straight to writeDocumentFile. Two helpers copy page
 * margins out of the sections and put them back by position.
 */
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
#include "text/bxfirstpagepicture.h"

#include <QFileInfo>

namespace brixo::Ui {

using brixo::Doc::BxDocument;

// A range test, so it holds as long as the ids from Hwpx to Markdown stand together in the enum. A
// format added there also needs a case in writeDocumentFile.
bool hasWriter(int format)
{
    return format >= brixo::Doc::Hwpx && format <= brixo::Doc::Markdown;
}

namespace {

// One writer of any kind, run once; its reason is handed on when it fails.
template <typename Writer>
bool runWriter(Writer &&writer, const BxDocument &document, const QString &path, QString *error)
{
    // Takes the writer by forwarding reference, so a temporary and a writer prepared beforehand
    // both fit. The error string is touched on failure alone; after a success it keeps what the
    // caller had in it.
    const bool ok = writer.write(document, path);
    if (!ok && error)
        *error = writer.lastError();
    return ok;
}

} // namespace

// The suffix is not enough: a document that came from notes.txt stops counting as plain text once
// the text writer's own test turns it down.
bool isPlainTextFile(const BxDocument &document)
{
    return QFileInfo(document.filePath()).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0
           && brixo::Misc::BxTextWriter::isTextFileDocument(document);
}

bool writeDocumentFile(const BxDocument &document, const QString &path, int format, QString *error)
{
    // A text file is read with the Markdown id so that the editor offers its
    // Markdown view; writing it back must not turn formatting into markup.
    if (format == brixo::Doc::Markdown
        && QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        format = brixo::Doc::Txt;

    // After the step above, notes.txt with the Markdown id goes to the text writer, while notes.md
    // still goes to the Markdown writer.
    switch (format) {
    case brixo::Doc::Hwpx:
        return runWriter(brixo::Hwpx::BxHwpxWriter(), document, path, error);
    case brixo::Doc::Docx:
        return runWriter(brixo::Docx::BxDocxWriter(), document, path, error);
    case brixo::Doc::Odt:
        return runWriter(brixo::Odt::BxOdtWriter(), document, path, error);
    case brixo::Doc::Epub:
        return runWriter(brixo::Epub::BxEpubWriter(), document, path, error);
    case brixo::Doc::Rtf:
        return runWriter(brixo::Rtf::BxRtfWriter(), document, path, error);
    case brixo::Doc::Html:
        return runWriter(brixo::Html::BxHtmlWriter(), document, path, error);
    case brixo::Doc::Txt:
        return runWriter(brixo::Misc::BxTextWriter(), document, path, error);
    case brixo::Doc::Csv:
        return runWriter(brixo::Misc::BxCsvWriter(), document, path, error);
    case brixo::Doc::Markdown:
        return runWriter(brixo::Misc::BxMarkdownWriter(), document, path, error);
    default:
        // No writer has run at this point, so the reason has to be supplied here.
        if (error)
            *error = QStringLiteral("No writer for this format");
        return false;
    }
}

bool saveDocumentFile(const BxDocument &document, const QString &path, int format, QString *error)
{
    // HWPX does not go through writeDocumentFile because its writer may need a preview picture
    // before it runs.
    if (format != brixo::Doc::Hwpx)
        return writeDocumentFile(document, path, format, error);
    // Named rather than temporary, since setPreviewImage has to come before write on the same
    // object.
    brixo::Hwpx::BxHwpxWriter writer;
    // A document saved as it was read keeps the preview it came with.
    if (document.isModified()
        || document.originalPart(QStringLiteral("Preview/PrvImage.png"), brixo::Doc::Hwpx).isEmpty())
        writer.setPreviewImage(brixo::Doc::firstPagePreviewPng(document));
    return runWriter(writer, document, path, error);
}

// Takes copies in section order, for restoreSectionMargins to put back later. They are matched by
// position, not by a section id.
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
    // The section count may have changed in between. With two saved margins and three sections,
    // the first two are restored and the third keeps its own.
    const size_t count = std::min(sections.size(), margins.size());
    for (size_t i = 0; i < count; ++i)
        sections[i].pageSetup.margins = margins[i];
}

} // namespace brixo::Ui
