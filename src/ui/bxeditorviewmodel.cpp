// The view model object: construction, state, guards, the modified and
// loading flags, read-only, form and distribution modes, batching, edit
// groups and the notification sequences the feature files end with.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"

#include "bxversion.h"

#include "doc/bxclipboard.h"
#include "doc/bxcommandstack.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxcursor.h"
#include "doc/bxfindreplace.h"
#include "doc/bxparagraph.h"
#include "doc/bxspellchecker.h"
#include "doc/bxtrackchangesmanager.h"
#include "text/bxextendeddocument.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {
// Shared by every view model of the process; read by nothing else.
int s_batchDepth = 0;

// Looked up anew at each call, so the answer follows the translator installed at that moment.
QString untitledText()
{
    return BxEditorViewModel::tr("제목 없음");
}
} // namespace

// ---- private part ----------------------------------------------------------------

BxEditorViewModelPrivate::BxEditorViewModelPrivate(BxEditorViewModel *q)
    : q(q)
{
}

BxEditorViewModelPrivate::~BxEditorViewModelPrivate() = default;

// Sets the flag and emits nothing; the sequences below send modifiedChanged themselves, after the
// flag is in place.
void BxEditorViewModelPrivate::markModified()
{
    if (document)
        document->setModified(true);
}

// The lightest ending of an edit: no documentChanged, contentChanged or modelMutated goes out.
void BxEditorViewModelPrivate::canvasEditSequence()
{
    markModified();
    Q_EMIT q->modifiedChanged();
}

// Belongs before the model is touched, so that listeners of aboutToSave can still act on the old
// state; endStructural closes the edit.
void BxEditorViewModelPrivate::beginStructural()
{
    Q_EMIT q->aboutToSave();
}

int BxEditorViewModelPrivate::formatDrawnIn() const
{
    // Without a page nothing was drawn: the spacing is saved as it stands.
    const int laidOut = callCanvas("lineRuleFormat", -1);
    // The -1 passed above is the answer when no canvas gives one, and a negative value falls back
    // to the format the document came from.
    return laidOut < 0 ? int(document->sourceFormat()) : laidOut;
}

// The flag is set first, so a listener that reads isModified during these signals sees true.
// modelMutated goes last, after documentChanged has let listeners catch up.
void BxEditorViewModelPrivate::endStructural()
{
    markModified();
    Q_EMIT q->documentChanged();
    Q_EMIT q->modifiedChanged();
    Q_EMIT q->modelMutated();
}

// Counts before contentChanged goes out, so its listeners find current numbers.
void BxEditorViewModelPrivate::textSequence()
{
    markModified();
    recountWords();
    Q_EMIT q->modifiedChanged();
    Q_EMIT q->contentChanged();
}

// Needs a document. The history is dropped because its commands were made on the former content,
// and the caret returns to a default position, since the old one may not exist in the new content.
void BxEditorViewModelPrivate::rebindServices()
{
    commandStack->clear();
    cursor->setDocument(document.get());
    cursor->setCharFormat(document->defaultStyle().charFormat);
    cursor->setPosition(BxPosition{});
    findReplace->setDocument(document.get());
}

void BxEditorViewModelPrivate::replaceContent(BxDocument &&replacement)
{
    // The cursor and find service hold plain pointers to the document: the
    // object stays the same, only its content moves.
    *document = std::move(replacement);
    rebindServices();
}

// Without a canvas the result is an invalid QVariant, which callers can tell from a real value.
QVariant BxEditorViewModelPrivate::canvasProperty(const char *name) const
{
    return canvas.isNull() ? QVariant() : canvas->property(name);
}

// ---- construction and destruction ------------------------------------------------

BxEditorViewModel::BxEditorViewModel(QObject *parent)
    : QObject(parent), d(std::make_unique<BxEditorViewModelPrivate>(this))
{
    d->document = std::make_unique<BxDocument>();
    giveNewDocumentFont(*d->document);
    d->cursor = new BxCursor(this);
    d->commandStack = new BxCommandStack(this);
    d->clipboard = new BxClipboard(this);
    d->findReplace = new BxFindReplace(this);

    // One section with one empty paragraph gives the caret a place to stand. The flag is cleared
    // afterwards, so that building this content does not count as a user's change.
    BxSection *section = d->document->addSection();
    section->addBlock(std::make_unique<BxParagraph>());
    d->document->setModified(false);

    d->cursor->setDocument(d->document.get());
    d->cursor->setCharFormat(d->document->defaultStyle().charFormat);
    d->findReplace->setDocument(d->document.get());

    // Connected after the first binding of the cursor, so that setting up does not run the
    // handlers on a half-built object.
    connect(d->cursor, &BxCursor::positionChanged, this,
            &BxEditorViewModel::onCursorPositionChanged);
    connect(d->commandStack, &BxCommandStack::cleanChanged, this,
            &BxEditorViewModel::onCleanChanged);
    connect(d->commandStack, &BxCommandStack::canUndoChanged, this,
            &BxEditorViewModel::undoRedoChanged);
    connect(d->commandStack, &BxCommandStack::canRedoChanged, this,
            &BxEditorViewModel::undoRedoChanged);

    // Two equal copies mark the tab as still untitled. eventFilter compares them and leaves the
    // name alone once they differ.
    d->fileName = untitledText();
    d->untitledName = d->fileName;

    // There may be no application object. The filter sits on the application because that is where
    // the LanguageChange event is watched for.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);

    d->currentFontFamily = newDocumentFamily();

    d->trackChangesManager = new BxTrackChangesManager(this);
    d->commentManager = new BxCommentManager(this);
    connect(d->trackChangesManager, &BxTrackChangesManager::changesUpdated, this,
            &BxEditorViewModel::contentChanged);
    connect(d->commentManager, &BxCommentManager::commentsUpdated, this,
            &BxEditorViewModel::commentsChanged);

    d->autosaveTimer = new QTimer(this);
    d->autosaveTimer->setInterval(d->autoSaveIntervalMs);
    // The context object this ends the connection when the view model is destroyed. The timer
    // starts below whether or not autosave is switched on.
    connect(d->autosaveTimer, &QTimer::timeout, this, [this] { d->onAutoSaveTimeout(); });
    d->autosaveTimer->start();
}

BxEditorViewModel::~BxEditorViewModel()
{
    // No recovery copy may be started while the parts it would need are being released.
    d->autosaveTimer->stop();
    // The cursor and the find service keep plain pointers to the document;
    // they must not reach it once it is gone.
    d->cursor->setDocument(nullptr);
    // As child objects, the cursor and the find service are deleted by the QObject base class,
    // which runs after the document is released below.
    d->findReplace->setDocument(nullptr);
    d->extendedDocument.reset();
    d->spellChecker.reset();
    d->document.reset();
}

bool BxEditorViewModel::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application sees events for other objects too, hence the test of watched.
    // The result of the base class is returned, so the event goes on to its receiver.
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance()
        && !d->untitledName.isEmpty() && d->fileName == d->untitledName) {
        const QString translated = untitledText();
        if (translated != d->fileName) {
            d->fileName = translated;
            d->untitledName = translated;
            Q_EMIT fileNameChanged();
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- plain accessors ---------------------------------------------------------------

QString BxEditorViewModel::fileName() const { return d->fileName; }
bool BxEditorViewModel::isModified() const { return d->document && d->document->isModified(); }
BxDocument *BxEditorViewModel::document() const { return d->document.get(); }
BxCursor *BxEditorViewModel::cursor() const { return d->cursor; }
BxCommandStack *BxEditorViewModel::commandStack() const { return d->commandStack; }
QString BxEditorViewModel::appVersion() const { return QStringLiteral(BX_VERSION); }
QString BxEditorViewModel::qtVersion() const { return QLatin1String(qVersion()); }

bool BxEditorViewModel::isMarkdown() const
{
    return d->document && d->document->sourceFormat() == 8;
}

bool BxEditorViewModel::isPlainText() const
{
    return d->document && isPlainTextFile(*d->document);
}

bool BxEditorViewModel::isPdf() const
{
    return d->document && d->document->sourceFormat() == 9;
}

bool BxEditorViewModel::isLoading() const { return d->isLoading; }
bool BxEditorViewModel::readOnly() const { return d->readOnly; }
bool BxEditorViewModel::formModeEnabled() const { return d->formModeEnabled; }
bool BxEditorViewModel::distributionMode() const { return d->distributionMode; }
// The summary in the interface language: Korean users read the check's own
// words, others their translation.
QString BxEditorViewModel::compatibilityStatus() const
{
    // Losses come first: 2 lost and 3 approximated give both numbers, 0 and 3 the approximation
    // alone, 0 and 0 an empty text.
    if (d->compatibilityLost > 0)
        return tr("호환: %1개 손실, %2개 근사치").arg(d->compatibilityLost).arg(d->compatibilityApproximated);
    if (d->compatibilityApproximated > 0)
        return tr("호환: %1개 근사치 변환").arg(d->compatibilityApproximated);
    return QString();
}
int BxEditorViewModel::compatibilityLevel() const { return d->compatibilityLevel; }
bool BxEditorViewModel::formatPainterActive() const { return d->formatPainterActive; }
QStringList BxEditorViewModel::misspelledWords() const { return d->misspelledWords; }
bool BxEditorViewModel::autoSaveEnabled() const { return d->autoSaveEnabled; }
int BxEditorViewModel::autoSaveIntervalMs() const { return d->autoSaveIntervalMs; }
QString BxEditorViewModel::watermarkText() const { return d->watermarkText; }
QString BxEditorViewModel::watermarkImagePath() const { return d->watermarkImagePath; }

// ---- modified flag and caret -------------------------------------------------------

void BxEditorViewModel::notifyContentModified()
{
    // Flag, format state and counts are settled before the signals. It ends in liveContentChanged
    // where textSequence emits contentChanged, so listeners can tell the two apart.
    d->markModified();
    d->refreshFormatState();
    d->recountWords();
    Q_EMIT modifiedChanged();
    Q_EMIT liveContentChanged();
}

void BxEditorViewModel::clearModified()
{
    if (!d->document)
        return;
    d->document->setModified(false);
    Q_EMIT modifiedChanged();
}

void BxEditorViewModel::onCleanChanged()
{
    // Announces without changing the flag: isModified reads the document, not the command stack.
    Q_EMIT modifiedChanged();
}

void BxEditorViewModel::onCursorPositionChanged()
{
    d->refreshFormatState();
    // With a canvas attached, the model cursor does not decide the current page.
    if (d->hasCanvas())
        return;
    // The cursor counts pages from 0 and the interface from 1, so cursor page 4 shows as 5.
    const int page = d->cursor->page() + 1;
    if (page != d->currentPage) {
        d->currentPage = page;
        Q_EMIT pageChanged();
    }
}

// ---- read-only, form mode and distribution mode ------------------------------------

void BxEditorViewModel::setReadOnly(bool readOnly)
{
    if (d->readOnly == readOnly)
        return;
    d->readOnly = readOnly;
    Q_EMIT readOnlyChanged();
    // canUndo and canRedo hang on this signal and have to be read again when read-only changes.
    Q_EMIT undoRedoChanged();
}

void BxEditorViewModel::setFormModeEnabled(bool enabled)
{
    if (d->formModeEnabled == enabled)
        return;
    d->formModeEnabled = enabled;
    Q_EMIT formModeEnabledChanged();
    // canCut and canCopy are announced by formatChanged, so they are read again as well.
    Q_EMIT formatChanged();
}

void BxEditorViewModel::setDistributionMode(bool on)
{
    // Also protects the saved values: switching on twice would otherwise store the mark as the
    // tab's own watermark.
    if (d->distributionMode == on)
        return;
    d->distributionMode = on;
    // The distribution mark is shown, never stored: the document keeps its
    // own watermark and its modified flag.
    const QString mark = tr("배포용");
    if (on) {
        // Saved before anything is changed, for the way back.
        d->watermarkBeforeDistribution = d->watermarkText;
        d->readOnlyBeforeDistribution = d->readOnly;
        if (d->watermarkText != mark) {
            d->watermarkText = mark;
            Q_EMIT watermarkTextChanged();
        }
        setReadOnly(true);
    } else {
        // A tab that was read-only before the mode stays read-only after it.
        setReadOnly(d->readOnlyBeforeDistribution);
        d->readOnlyBeforeDistribution = false;
        if (d->watermarkText != d->watermarkBeforeDistribution) {
            d->watermarkText = d->watermarkBeforeDistribution;
            Q_EMIT watermarkTextChanged();
        }
        d->watermarkBeforeDistribution.clear();
    }
    Q_EMIT formatChanged();
    Q_EMIT distributionModeChanged();
}

// ---- batches and edit groups -------------------------------------------------------

void BxEditorViewModel::beginBatch()
{
    ++s_batchDepth;
}

void BxEditorViewModel::endBatch()
{
    // A surplus endBatch leaves the depth at 0, so the next beginBatch still counts to 1.
    if (s_batchDepth > 0)
        --s_batchDepth;
}

void BxEditorViewModel::beginEditGroup()
{
    // Called on the canvas by method name; the model's command stack takes no part in these
    // groups.
    d->runCanvas("canvasBeginEditGroup");
}

void BxEditorViewModel::endEditGroup()
{
    d->runCanvas("canvasEndEditGroup");
}

} // namespace brixo::Ui
