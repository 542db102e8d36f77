// Saving and exporting: saveDocument, saveDocumentAs, the HWPX/DOCX exports,
// the text views of the document and the save-as suggestion.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "ui/bxbusycursor.h"
#include "ui/bxrecoverycopy.h"

#include "doc/bxcommandstack.h"
#include "doc/bxparagraph.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "formats/misc/bxmarkdownparser.h"
#include "formats/misc/bxmarkdownsource.h"
#include "formats/misc/bxmarkdownwriter.h"
#include "formats/misc/bxtextfile.h"
#include "formats/misc/bxtextparser.h"
#include "formats/misc/bxtextwriter.h"
#include "ui/bxdocumentio.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// Writes the document to disk and turns it into text and back. A save and an export share one
// route: the URL becomes a writable local path, a staged copy when it is not local, the writer
// fills that path, and a staged copy is then copied back to its URL. Saving under a new name first
// points the document at the new path and format, runs the plain save, and puts the old state back
// if that fails. The text views read and replace body blocks, and announce pending edits with
// aboutToSave before they replace any.
const QStringList &savableSuffixes()
{
    // The entries are lower case and the lookup is exact, so a caller has to lower its suffix
    // before asking.
    static const QStringList suffixes{
        QStringLiteral("hwpx"), QStringLiteral("docx"), QStringLiteral("odt"),
        QStringLiteral("md"),   QStringLiteral("txt"),  QStringLiteral("html"),
        QStringLiteral("htm"),  QStringLiteral("epub"), QStringLiteral("rtf")};
    return suffixes;
}

// The local path a URL is written to: its own path, or its staged copy.
QString writableTarget(const QUrl &url, BxStagedCopies &staged)
{
    // toLocalFile is empty for a URL that is not a local file, and that is what selects the staged
    // route here and in the callers.
    const QString local = url.toLocalFile();
    if (!local.isEmpty())
        return local;
    const QString path = materializeRemoteUrl(url);
    // Only a URL that really got a local copy is registered; an empty path goes back to the caller
    // as the sign of failure.
    if (!path.isEmpty())
        staged.add(url);
    return path;
}

} // namespace

bool BxEditorViewModelPrivate::writeDocumentFile(const BxDocument &doc, const QString &path,
                                                 int id)
{
    // The Ui:: qualifier is needed: inside this member the bare name finds the member itself,
    // which would call itself without end.
    return Ui::writeDocumentFile(doc, path, id);
}

bool BxEditorViewModelPrivate::copyLocalToRemote(const QString &localPath, const QUrl &url,
                                                 QString *error)
{
    // Qualified for the same reason as in writeDocumentFile: the bare name would resolve to this
    // member and recurse.
    return Ui::copyLocalToRemote(localPath, url, error);
}

bool BxEditorViewModel::saveDocument()
{
    BxBusyCursor busy;
    // A document without a path needs saveDocumentAs first, and formats ordered after Markdown in
    // the enum are refused here. Both cases return false without emitting saveFailed.
    if (!d->document || d->document->filePath().isEmpty() || d->document->sourceFormat() > Markdown)
        return false;
    Q_EMIT aboutToSave();

    const QString path = d->document->filePath();
    // Non-empty only when the document's path is a staged copy; it then names the place the
    // written file has to be copied to.
    const QUrl remote = d->stagedCopies.remoteUrlOf(path);
    if (!remote.isEmpty())
        QDir().mkpath(QFileInfo(path).absolutePath()); // another tab may have closed it
    // Read before the flag is cleared further down, because keptPartsStale needs to know whether
    // this save wrote any edits.
    const bool changed = d->document->isModified();
    QString error;
    // The writer works on the document handed to the callback and takes the format from it, not
    // from d->document.
    bool ok = d->writeCurrentDocument(d->document->sourceFormat(), [&](const BxDocument &document) {
        return Ui::saveDocumentFile(document, path, document.sourceFormat(), &error);
    });
    if (ok && !remote.isEmpty()) {
        // The save is done only once the file is back where it belongs.
        ok = Ui::copyLocalToRemote(path, remote, &error);
        if (!ok)
            qWarning("saveDocument: stream-back to non-local URL failed (%s)", qPrintable(error));
    } else if (!ok) {
        qWarning("saveDocument: writer failed for %s: %s", qPrintable(path), qPrintable(error));
    }

    // A failed write and a failed copy back end alike: the modified flag, the clean mark of the
    // command stack and the recovery copy stay as they were, so the edits still count as unsaved.
    if (!ok) {
        Q_EMIT saveFailed(path, error);
        Q_EMIT modifiedChanged();
        return false;
    }
    // Once set, the flag stays set: a later save without changes does not clear it.
    d->keptPartsStale = d->keptPartsStale || changed;
    d->document->setModified(false);
    d->commandStack->setClean();
    // The recovery copy goes only after the file has reached its final place; removed earlier, a
    // failing copy back would leave the edits without it.
    const QString recovery = recoveryFilePath(path);
    if (QFileInfo::exists(recovery))
        QFile::remove(recovery);
    Q_EMIT saveSucceeded(path);
    Q_EMIT modifiedChanged();
    return true;
}

void BxEditorViewModel::saveDocumentAs(const QUrl &fileUrl)
{
    BxBusyCursor busy;
    if (!d->document)
        return;
    const bool local = !fileUrl.toLocalFile().isEmpty();
    const QString target = writableTarget(fileUrl, d->stagedCopies);
    if (target.isEmpty())
        return;
    // For a remote target the format and the shown name come from the URL's decoded file name, not
    // from the path of the staged copy.
    const int id = fileFormatFromPath(local ? target : fileUrl.fileName(QUrl::FullyDecoded));
    // PDF is only an export, so it branches off before the document's path, format or name change.
    if (id == Pdf) {
        exportPdf(fileUrl);
        return;
    }

    const QString oldPath = d->document->filePath();
    const int oldFormat = d->document->sourceFormat();
    const QString oldName = d->fileName;
    // Taken before bind replaces it, so that a failed save can return the staged path to the URL
    // it belonged to.
    const QUrl oldRemote = d->stagedCopies.remoteUrlOf(target);
    // Converting margins there and back is lossy: a failed save puts back
    // exactly what was there.
    const std::vector<BxPageMargins> oldMargins = sectionMargins(*d->document);

    d->document->setFilePath(target);
    // Runs while the document still reports its old source format; setSourceFormat follows only
    // afterwards.
    d->document->convertMarginsForFormat(id);
    d->document->setSourceFormat(id);
    d->fileName = local ? QFileInfo(target).fileName() : fileUrl.fileName(QUrl::FullyDecoded);
    Q_EMIT fileNameChanged();
    if (!local)
        d->stagedCopies.bind(target, fileUrl);

    // saveDocument reads the path, the format and the staged binding from the shared state, so all
    // three must be in place before this call.
    if (!saveDocument()) {
        if (!local) {
            // Without an earlier binding the new one is dropped; otherwise the earlier URL is
            // bound again.
            if (oldRemote.isEmpty())
                d->stagedCopies.unbind(target);
            else
                d->stagedCopies.bind(target, oldRemote);
        }
        d->document->setFilePath(oldPath);
        restoreSectionMargins(*d->document, oldMargins);
        d->document->setSourceFormat(oldFormat);
        d->fileName = oldName;
        Q_EMIT fileNameChanged();
        return;
    }
    // The edits the old file's recovery copy kept are in the new file now.
    if (!oldPath.isEmpty() && oldPath != target) {
        const QString oldRecovery = recoveryFilePath(oldPath);
        if (QFileInfo::exists(oldRecovery))
            QFile::remove(oldRecovery);
    }
}

QUrl BxEditorViewModel::saveAsSuggestion()
{
    const QString path = d->document ? d->document->filePath() : QString();
    if (!path.isEmpty()) {
        // A path with a listed suffix is suggested unchanged. Another keeps its folder and gets
        // .hwpx: "/a/plan.v2.hwp" becomes "/a/plan.v2.hwpx", because completeBaseName cuts off
        // only the last suffix.
        const QFileInfo file(path);
        if (savableSuffixes().contains(file.suffix().toLower()))
            return QUrl::fromLocalFile(file.absoluteFilePath());
        return QUrl::fromLocalFile(file.absolutePath() + QLatin1Char('/') + file.completeBaseName()
                                   + QStringLiteral(".hwpx"));
    }
    // A document without a path may still have a name, which is suggested in the documents folder;
    // an untitled one gets an empty URL.
    if (d->fileName.isEmpty() || d->fileName == d->untitledName)
        return {};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(documents + QLatin1Char('/') + QFileInfo(d->fileName).completeBaseName()
                               + QStringLiteral(".hwpx"));
}

namespace {

// The HWPX writer of an export: the package shows its first page as its
// preview.
struct HwpxWithPreview
{
    // Has the call shape exportWith expects of a writer, and fixes the format to HWPX whatever the
    // document's own source format is.
    bool write(const BxDocument &document, const QString &path) const
    {
        return Ui::saveDocumentFile(document, path, brixo::Doc::Hwpx);
    }
};

// Writer must be default constructible and offer write(document, path) with a result usable as
// bool. The document's path, name and modified flag are not touched here, so an export does not
// count as a save.
template <typename Writer>
bool exportWith(BxEditorViewModel *q, BxEditorViewModelPrivate *d, const QUrl &fileUrl,
                const QString &extension)
{
    if (!d->document)
        return false;
    QString target = writableTarget(fileUrl, d->stagedCopies);
    if (target.isEmpty())
        return false;
    // The comparison ignores case: "a.DOCX" stays as it is, while "a.doc" becomes "a.doc.docx". It
    // comes before the write because the format passed on is read from the finished path.
    if (!target.endsWith(extension, Qt::CaseInsensitive))
        target += extension;
    Q_EMIT q->aboutToSave();
    bool ok = d->writeCurrentDocument(
        int(brixo::Doc::fileFormatFromPath(target)),
        [&](const BxDocument &document) { return Writer().write(document, target); });
    if (ok && fileUrl.toLocalFile().isEmpty())
        ok = Ui::copyLocalToRemote(target, fileUrl);
    return ok;
}

} // namespace

bool BxEditorViewModel::exportHwpx(const QUrl &fileUrl)
{
    return exportWith<HwpxWithPreview>(this, d.get(), fileUrl, QStringLiteral(".hwpx"));
}

bool BxEditorViewModel::exportDocx(const QUrl &fileUrl)
{
    return exportWith<brixo::Docx::BxDocxWriter>(this, d.get(), fileUrl, QStringLiteral(".docx"));
}

// Only "docx", in any case, selects the DOCX writer; every other adapter name, also an empty one,
// ends in the HWPX export.
bool BxEditorViewModel::exportHwpWithAdapter(const QUrl &fileUrl, const QString &adapter)
{
    if (adapter.compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0)
        return exportDocx(fileUrl);
    return exportHwpx(fileUrl);
}

// The result is the document model as indented JSON, or empty bytes when there is no document.
QByteArray BxEditorViewModel::serializeHwpWithVerify()
{
    if (!d->document)
        return {};
    Q_EMIT aboutToSave();
    return d->document->toJsonBytes(QJsonDocument::Indented);
}

bool BxEditorViewModel::shareDocument()
{
    if (!d->document || d->distributionMode)
        return false;
    Q_EMIT aboutToSave();
    QString text;
    for (const BxSection &section : d->document->sections()) {
        for (const auto &block : section.blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            // The break goes before a paragraph and only once there is text, so leading empty
            // paragraphs vanish: "", "A", "", "B" gives "A", an empty line, "B", with no break at
            // the end.
            if (!text.isEmpty())
                text += QLatin1Char('\n');
            text += static_cast<const BxParagraph *>(block.get())->plainText();
        }
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}

// Unlike shareDocument it ends each paragraph with a line break, the last one too, and reads the
// model without emitting aboutToSave first.
QString BxEditorViewModel::documentPlainText()
{
    if (!d->document)
        return {};
    QString text;
    for (const BxSection &section : d->document->sections()) {
        for (const auto &block : section.blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            for (const BxRun &run : static_cast<const BxParagraph *>(block.get())->runs)
                text += run.text;
            text += QLatin1Char('\n');
        }
    }
    return text;
}

QString BxEditorViewModel::markdownSource()
{
    if (!d->document)
        return {};
    // A plain-text file is shown as the text it is, without Markdown's escapes.
    if (isPlainTextFile(*d->document))
        return brixo::Misc::BxTextWriter::sourceText(*d->document);
    // A Markdown file is shown as its own text, with what changed since in
    // the writer's form.
    return brixo::Misc::BxMarkdownWriter::sourceText(*d->document);
}

void BxEditorViewModel::setMarkdownSource(const QString &text)
{
    if (d->readOnly || !d->document)
        return;
    if (isPlainTextFile(*d->document)) {
        setPlainTextSource(text);
        return;
    }
    // An emptied source empties the body: one empty paragraph stays for
    // the caret.
    std::optional<BxDocument> parsed;
    // Parsing comes before anything is touched, so text that yields no section leaves the document
    // as it was.
    if (!text.trimmed().isEmpty()) {
        parsed = brixo::Misc::BxMarkdownParser().parse(text);
        if (!parsed || parsed->sectionCount() == 0)
            return;
    }
    Q_EMIT aboutToSave(); // other sections keep what was typed into them
    if (d->document->sectionCount() == 0)
        return;
    // Only the first section is replaced, and only from the first parsed section.
    BxSection *target = d->document->section(0);
    target->blocks.clear();
    if (parsed) {
        // Cloned rather than moved, because adopt below still needs the parsed document whole.
        for (const auto &block : parsed->section(0)->blocks)
            target->addBlock(block->clone());
    }
    if (target->blocks.empty())
        target->addBlock(std::make_unique<BxParagraph>());
    // What the pane holds is the file's text from now on: a save writes it
    // as typed.
    if (parsed)
        brixo::Misc::BxMarkdownSource::adopt(*d->document, *parsed);
    else
        brixo::Misc::BxMarkdownSource::forget(*d->document);
    d->markModified();
    Q_EMIT documentChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    d->recountWords();
}

void BxEditorViewModel::setPlainTextSource(const QString &source)
{
    // Every line is a paragraph as the text reader makes them; whether the
    // last line is ended goes with the file's layout.
    QString text = source;
    // The pair has to go first; replacing single returns first would turn each "\r\n" into two
    // line ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString part = QLatin1String(brixo::Misc::kTextLayoutPart);
    // Starts from the layout already recorded, so that only the final line end changes; without a
    // usable record the defaults apply.
    brixo::Misc::BxTextLayout layout = brixo::Misc::BxTextLayout::fromRecord(
                                           d->document->originalPart(part, Txt))
                                           .value_or(brixo::Misc::BxTextLayout());
    layout.finalLineEnd = text.endsWith(QLatin1Char('\n'));
    // The last line end is kept in the layout and cut from the text: "a\nb\n" leaves "a\nb" with
    // finalLineEnd set, so no extra empty paragraph arises.
    if (layout.finalLineEnd)
        text.chop(1);
    Q_EMIT aboutToSave(); // other sections keep what was typed into them
    if (d->document->sectionCount() == 0)
        return;
    d->document->setOriginalPart(part, layout.toRecord(), Txt);
    BxSection *target = d->document->section(0);
    target->blocks.clear();
    for (auto &block : brixo::Misc::BxTextParser::paragraphsOf(text))
        target->addBlock(std::move(block));
    d->markModified();
    Q_EMIT documentChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    d->recountWords();
}

QString BxEditorViewModel::filePath()
{
    return d->document ? d->document->filePath() : QString();
}

} // namespace brixo::Ui
