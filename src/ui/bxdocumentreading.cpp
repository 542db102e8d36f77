/*
 * Turns a file on disk into a BxDocument and, when that fails, into a sentence telling the user
 * why. openFormatForPath settles the format from the name and, for package names, from the
 * content; readFileAs runs the reader for that format and collects document, warning and refusal
 * in one BxOpenedFile. readDocumentFile is the shorter road for callers that want the document
 * alone: it goes by the name and reaches just the formats in readCommon. A failed read travels as
 * an empty optional, and readFileAs asks openRefusalReason for words after that.
 */
#include "ui/bxdocumentio.h"

#include "doc/bxfileformat.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/epub/bxepubparser.h"
#include "formats/html/bxhtmlparser.h"
#include "formats/hwp/bxfilecontent.h"
#include "formats/hwp/bxhwpparser.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/misc/bxcsvparser.h"
#include "formats/misc/bxmarkdownparser.h"
#include "formats/misc/bxtextparser.h"
#include "formats/misc/bxxlsxparser.h"
#include "formats/odt/bxodtparser.h"
#include "formats/rtf/bxrtfparser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

namespace brixo::Ui {

using brixo::Doc::BxDocument;

namespace {

// Borrows the view model's translation context so that these free functions find their sentences
// there. Under another context string the lookup would miss and the Korean source text would be
// shown.
QString trViewModel(const char *text)
{
    return QCoreApplication::translate("brixo::Ui::BxEditorViewModel", text);
}

std::optional<BxDocument> readHwpx(const QString &path, QString *warningDetail)
{
    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> document = parser.open(path);
    // The same path gets a second try through parseFromDir before the read counts as failed.
    if (!document)
        document = parser.parseFromDir(path);
    // An error text beside a document means a partial read. A caller that passes null for
    // warningDetail gets the document with neither log line nor wording.
    if (document && warningDetail && !parser.lastError().isEmpty()) {
        qWarning("openDocument: opened in part: %s", qPrintable(parser.lastError()));
        // Two failed sections put the 2 into the sentence; a count of 0 means the error lies
        // elsewhere, so the general wording is used.
        const int failed = parser.failedSectionCount();
        *warningDetail = failed >= 1 ? trViewModel("구역 %1개를 읽지 못했습니다").arg(failed)
                                     : trViewModel("일부 내용을 읽지 못했습니다");
    }
    return document;
}

// The readers of the formats a tab and the comparison share.
std::optional<BxDocument> readCommon(const QString &path, int format, QString *warningDetail)
{
    switch (format) {
    case brixo::Doc::Hwpx:
        return readHwpx(path, warningDetail);
    case brixo::Doc::Docx:
        return brixo::Docx::BxDocxParser().open(path);
    case brixo::Doc::Odt:
        return brixo::Odt::BxOdtParser().open(path);
    case brixo::Doc::Epub:
        return brixo::Epub::BxEpubParser().open(path);
    case brixo::Doc::Rtf:
        return brixo::Rtf::BxRtfParser().open(path);
    case brixo::Doc::Html:
        return brixo::Html::BxHtmlParser().parseFile(path);
    case brixo::Doc::Txt:
        return brixo::Misc::BxTextParser().open(path);
    case brixo::Doc::Csv:
        return brixo::Misc::BxCsvParser().open(path);
    case brixo::Doc::Markdown:
        return brixo::Misc::BxMarkdownParser().open(path);
    // PDF, HWP and unknown formats end here; readFileAs deals with them before it calls in.
    default:
        return std::nullopt;
    }
}

// The name of a format in the sentences that refuse a file; empty for the
// text formats, which every file can be read as.
QString formatWord(int format, const QString &suffix)
{
    switch (format) {
    case brixo::Doc::Hwpx:
        return QStringLiteral("HWPX");
    case brixo::Doc::Docx:
        return QStringLiteral("Word");
    case brixo::Doc::Odt:
        return QStringLiteral("ODT");
    case brixo::Doc::Epub:
        return QStringLiteral("EPUB");
    case brixo::Doc::Rtf:
        return QStringLiteral("RTF");
    case brixo::Doc::Pdf:
        return QStringLiteral("PDF");
    case brixo::Doc::Hwp:
        return QStringLiteral("HWP");
    // An xlsx file has no format id of its own and is told by its suffix. openRefusalReason passes
    // an empty suffix for the format it found, so unknown content gets no name.
    case brixo::Doc::Unknown:
        return suffix == QLatin1String("xlsx") ? QStringLiteral("Excel") : QString();
    default:
        return QString();
    }
}

} // namespace

QString openRefusalReason(const QString &path)
{
    const brixo::Hwp::BxFileContent content = brixo::Hwp::inspectFileContent(path);
    // Comes before the comparison of formats: a password explains the failure whatever the name
    // says.
    if (content.passwordProtected)
        return trViewModel("암호로 보호된 문서는 열 수 없습니다");
    const QString suffix = QFileInfo(path).suffix().toLower();
    const int named = brixo::Doc::fileFormatFromPath(path);
    const QString expected = formatWord(named, suffix);
    // A damaged container may still be the format its name says.
    if (expected.isEmpty() || content.format == named || content.unreadable)
        return QString();
    // An HWP 5.0 file is read as such under the package names.
    if (content.format == brixo::Doc::Hwp && named >= brixo::Doc::Hwpx && named <= brixo::Doc::Epub)
        return QString();
    // A .docx holding a PDF names both Word and PDF; a .docx whose content has no word in
    // formatWord names Word alone.
    const QString found = formatWord(content.format, QString());
    if (found.isEmpty())
        return trViewModel("이 파일은 %1 문서가 아닙니다").arg(expected);
    return trViewModel("이 파일은 %1 문서가 아니라 %2 문서입니다").arg(expected, found);
}

int openFormatForPath(const QString &path)
{
    int format = brixo::Doc::fileFormatFromPath(path);
    // Relies on the ids from Hwpx to Epub standing together in the enum. The content is looked at
    // for these names alone: report.docx holding HWP data becomes Hwp, while other names keep
    // their format.
    if (format >= brixo::Doc::Hwpx && format <= brixo::Doc::Epub
        && brixo::Doc::fileFormatFromContent(path) == brixo::Doc::Hwp)
        format = brixo::Doc::Hwp;
    return format;
}

BxOpenedFile readFileAs(const QString &path, int format)
{
    BxOpenedFile result;
    result.format = format;
    switch (format) {
    case brixo::Doc::Pdf:
        result.document = importPdfPages(path);
        break;
    case brixo::Doc::Hwp:
        result.document = brixo::Hwp::BxHwpParser().open(path);
        break;
    case brixo::Doc::Unknown:
        if (QFileInfo(path).suffix().toLower() == QLatin1String("xlsx"))
            result.document = brixo::Misc::BxXlsxParser().open(path);
        break;
    default:
        result.document = readCommon(path, format, &result.warningDetail);
        break;
    }
    // QFileInfo gives size 0 for an empty or missing file, so such a failure carries no refusal
    // sentence.
    if (!result.document && QFileInfo(path).size() > 0)
        result.refusal = openRefusalReason(path);
    return result;
}

// Goes by the file name alone, and passes null for the warning, so an HWPX file read in part comes
// back without notice.
std::optional<BxDocument> readDocumentFile(const QString &path)
{
    return readCommon(path, brixo::Doc::fileFormatFromPath(path), nullptr);
}

} // namespace brixo::Ui
