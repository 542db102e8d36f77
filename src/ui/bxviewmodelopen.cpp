// Opening documents: openDocument, convertToEditable, fromBytes, setDocument,
// and the installation of a document read from a file.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "ui/bxbusycursor.h"
#include "ui/bxrecoverycopy.h"

#include "doc/bxcommandstack.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxcursor.h"
#include "doc/bxparagraph.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

int bodyBlockCount(const BxDocument &document)
{
    int count = 0;
    for (const BxSection &section : document.sections())
        count += section.blockCount();
    return count;
}

// True when the text, apart from surrounding white space, consists only of the character U+2550.
// One other character makes it false, and so does a blank line. It keeps separators that carry the
// endnote style out of the endnote count.
bool isSeparatorLine(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (QChar c : trimmed) {
        if (c != QChar(0x2550))
            return false;
    }
    return true;
}

} // namespace

void BxEditorViewModelPrivate::setLoading(bool loading)
{
    isLoading = loading;
    Q_EMIT q->isLoadingChanged();
}

// Each flag is cleared before its signal, so slots read the new state. A mode that was not on
// sends no signal.
void BxEditorViewModelPrivate::leaveSpecialModes()
{
    if (distributionMode) {
        distributionMode = false;
        watermarkBeforeDistribution.clear();
        Q_EMIT q->distributionModeChanged();
    }
    if (readOnly) {
        readOnly = false;
        Q_EMIT q->readOnlyChanged();
        Q_EMIT q->undoRedoChanged();
    }
    if (formModeEnabled) {
        formModeEnabled = false;
        Q_EMIT q->formModeEnabledChanged();
        Q_EMIT q->formatChanged();
    }
}

void BxEditorViewModelPrivate::installOpenedFile(BxOpenedFile &&opened, const QString &path)
{
    const QFileInfo file(path);
    const QString name = file.fileName();

    // The old document stays alive until the new one is announced.
    cursor->setDocument(nullptr);
    // The cursor is detached and the undo history cleared before the document is replaced, so
    // neither goes on working with the old content.
    cursor->setPosition(BxPosition{});
    commandStack->clear();
    std::unique_ptr<BxDocument> old = std::move(document);

    const bool read = opened.document.has_value();
    if (read) {
        qInfo("openDocument: parsed OK -- sections=%d blocks=%d format=%d",
              opened.document->sectionCount(), bodyBlockCount(*opened.document), opened.format);
        document = std::make_unique<BxDocument>(std::move(*opened.document));
    } else {
        qWarning("openDocument: parser failed for %s", qPrintable(name));
        // An empty or missing file is not reported as a failure; it simply opens as a blank
        // document with one section.
        if (file.size() > 0)
            Q_EMIT q->openFailed(name, opened.refusal);
        document = std::make_unique<BxDocument>();
        giveNewDocumentFont(*document);
        document->setSourceFormat(opened.format);
        document->addSection();
    }
    // An empty or missing file keeps its path, so that Save creates it.
    if (read || file.size() == 0)
        document->setFilePath(path);
    // Comes after the document has been built and given its path, so a newly opened file starts as
    // unmodified whatever those steps did to the flag.
    document->setModified(false);
    keptPartsStale = false;

    if (!opened.warningDetail.isEmpty())
        Q_EMIT q->openedWithWarning(name, opened.warningDetail);

    const QString recovery = recoveryFilePath(path);
    const QFileInfo recoveryFile(recovery);
    // A recovery copy is offered only if it exists, is a different file from the one being opened,
    // and is strictly newer than it.
    if (!recovery.isEmpty() && recoveryFile.exists()
        && recoveryFile.absoluteFilePath() != file.absoluteFilePath()
        && recoveryFile.lastModified() > file.lastModified())
        Q_EMIT q->recoveryAvailable(path, recovery);

    commentTexts.clear();
    for (const BxComment &comment : document->commentManager()->comments())
        commentTexts << comment.text;

    // insertNote increments these counters before it makes a label, so they must equal the notes
    // already present: after opening a file with 3 footnotes, the next one is numbered from 4.
    footnoteCounter = 0;
    endnoteCounter = 0;
    for (const BxSection &section : document->sections()) {
        for (const auto &block : section.blocks) {
            if (block->type() != BxBlockType::Paragraph)
                continue;
            const auto *paragraph = static_cast<const BxParagraph *>(block.get());
            if (paragraph->styleName == QLatin1String("Footnote"))
                ++footnoteCounter;
            else if (paragraph->styleName == QLatin1String("Endnote")
                     && !isSeparatorLine(paragraph->plainText()))
                ++endnoteCounter;
        }
    }

    rebindServices();
    leaveSpecialModes();
    // A file that asks for its edits to be tracked opens with tracking on.
    q->setTrackChangesEnabled(document->metadata().tracksChanges);

    if (document->sectionCount() > 0) {
        // These settings are held once for the whole view model and are taken from the first
        // section.
        const BxPageSetup &setup = document->section(0)->pageSetup;
        pageNumberFormat = setup.pageNumberFormat;
        watermarkText = setup.watermarkText;
        watermarkImagePath = setup.watermarkImagePath;
        Q_EMIT q->watermarkTextChanged();
        Q_EMIT q->watermarkImagePathChanged();
        Q_EMIT q->pageColorChanged();
    }

    // The remaining signals are sent only now, when document, counters and modes are in place, so
    // a slot that reads several of them gets values from the same file.
    fileName = name;
    Q_EMIT q->fileNameChanged();
    Q_EMIT q->documentChanged();
    Q_EMIT q->documentFormatChanged();
    Q_EMIT q->modifiedChanged();
    Q_EMIT q->contentChanged();
    Q_EMIT q->commentsChanged();
    Q_EMIT q->pageSetupChanged();
    refreshFormatState();
    recountWords();
    old.reset();
}

void BxEditorViewModel::openDocument(const QUrl &fileUrl)
{
    BxBusyCursor busy;
    d->setLoading(true);
    // Lets the interface show the loading state before the blocking read. User input is held back
    // so that a click or key press cannot start another action halfway through opening.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QString path = fileUrl.toLocalFile();
    // toLocalFile is empty for a URL that is not a local file; the content is then copied to a
    // local path first.
    if (path.isEmpty()) {
        QString error;
        path = copyRemoteUrlToLocal(fileUrl, &error);
        if (path.isEmpty()) {
            qInfo("openDocument: non-local URL not readable (%s) -- aborting", qPrintable(error));
            Q_EMIT openFailed(displayNameOfUrl(fileUrl), QString());
            // Every way out must switch loading off again, or the view would keep showing it.
            d->setLoading(false);
            return;
        }
        // Saving the staged copy writes it back to where it came from.
        d->stagedCopies.bind(path, fileUrl);
        qInfo("openDocument: materialized non-local URL to '%s'", qPrintable(path));
    }

    qInfo("openDocument: '%s'", qPrintable(path));
    const int format = openFormatForPath(path);
    BxOpenedFile opened = readFileAs(path, format);
    d->installOpenedFile(std::move(opened), path);
    // The queued call runs once control is back in the event loop, after loading has been switched
    // off. It is dropped if this object is destroyed before then.
    if (format == Pdf) {
        // Lands after this open has left read-only mode: an imported PDF
        // stays read-only until made editable.
        QMetaObject::invokeMethod(this, [this] { setReadOnly(true); }, Qt::QueuedConnection);
    }
    d->setLoading(false);
}

void BxEditorViewModel::convertToEditable(bool editable)
{
    setReadOnly(!editable);
}

bool BxEditorViewModel::fromBytes(const QByteArray &bytes)
{
    if (d->readOnly || !d->document)
        return false;
    // Parsing finishes before anything is replaced, so malformed input returns false and leaves
    // the present content as it was.
    std::optional<BxDocument> parsed = BxDocument::fromJsonBytes(bytes);
    if (!parsed)
        return false;
    // Nothing of the old content may be undone into the new one.
    d->replaceContent(std::move(*parsed));
    // Content from bytes counts as an unsaved change, unlike a file just opened, which starts
    // unmodified.
    d->document->setModified(true);
    Q_EMIT documentChanged();
    Q_EMIT modifiedChanged();
    Q_EMIT modelMutated();
    Q_EMIT pageSetupChanged();
    return true;
}

// Follows the same rules as fromBytes: false in read-only mode, without a document, or when the
// JSON does not parse.
bool BxEditorViewModel::setDocument(const QString &serializedJson)
{
    return fromBytes(serializedJson.toUtf8());
}

} // namespace brixo::Ui
