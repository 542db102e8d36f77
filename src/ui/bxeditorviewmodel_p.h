#pragma once

//
//  W A R N I N G
//  -------------
//  Private state of BxEditorViewModel, shared by its bxviewmodel*.cpp files.
//

#include "ui/bxeditorviewmodel.h"

#include "doc/bxcharformat.h"
#include "doc/bxdocument.h"
#include "doc/bxparaformat.h"
#include "doc/bxposition.h"
#include "ui/bxdocumentio.h"
#include "ui/bxlinespacingconversion.h"
#include "ui/bxmodeleditcommand_p.h"
#include "ui/bxremotestaging.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPainter;
class QTimer;

namespace brixo::Doc {
class BxClipboard;
class BxCommandStack;
class BxCommentManager;
class BxCursor;
class BxFindReplace;
class BxSpellChecker;
class BxExtendedDocument;
class BxTrackChangesManager;
} // namespace brixo::Doc

namespace brixo::Ui {

class BxEditorViewModelPrivate
{
public:
    explicit BxEditorViewModelPrivate(BxEditorViewModel *q);
    ~BxEditorViewModelPrivate();

    BxEditorViewModel *const q;

    // ---- the document and its editing services ------------------------------
    std::unique_ptr<Doc::BxDocument> document;
    Doc::BxCursor *cursor = nullptr;
    Doc::BxCommandStack *commandStack = nullptr;
    Doc::BxClipboard *clipboard = nullptr;
    Doc::BxFindReplace *findReplace = nullptr;
    std::shared_ptr<Doc::BxSpellChecker> spellChecker;
    // The live check loads a dictionary off the GUI thread (Korean's takes
    // about a second); the words typed meanwhile wait here for it.
    struct LiveDictionaryLoad
    {
        bool hangul = false;
        QStringList waitingWords;
    };
    std::optional<LiveDictionaryLoad> liveDictionaryLoad;
    QString lastFindText;
    std::unique_ptr<Doc::BxExtendedDocument> extendedDocument;

    // ---- model edits made while a canvas is attached ------------------------
    // Each is one undo step beside the canvas's own history: the model before
    // and after it, and the canvas keeps the text from before it. A step that
    // joins the canvas step before it (a replace-all that also changed
    // headers) is undone and redone together with that one.
    struct CanvasModelStep
    {
        BxModelState before;
        BxModelState after;
        bool joinsCanvasStep = false;
    };
    std::optional<CanvasModelStep> pendingCanvasStep;
    std::vector<CanvasModelStep> canvasModelSteps;
    std::vector<CanvasModelStep> canvasModelRedoSteps;
    void noteCanvasModelEdit(BxModelState before, bool joinsCanvasStep);
    bool undoCanvasModelStep();
    bool redoCanvasModelStep();
    bool useNewEngine = false;

    // ---- tab name -----------------------------------------------------------
    QString fileName;
    QString untitledName;

    // ---- current format -----------------------------------------------------
    QString currentFontFamily; // the new document's face until a format is read
    double currentFontSize = 10.0;
    bool isBold = false;
    bool isItalic = false;
    bool isUnderline = false;
    bool isStrikethrough = false;
    bool isCharBorder = false;
    bool isSubscript = false;
    bool isSuperscript = false;
    bool formatPainterActive = false;
    Doc::BxCharFormat storedCharFormat;
    Doc::BxParaFormat storedParaFormat;
    int currentLetterSpacing = 0;
    int currentCharWidth = 100;
    int currentAlignment = 0;
    double currentLeftIndent = 0.0;
    double currentRightIndent = 0.0;
    double currentFirstLineIndent = 0.0;
    double currentSpaceBefore = 0.0;
    double currentSpaceAfter = 0.0;
    double currentLineSpacing = 0.0;
    QString currentBullet = QStringLiteral("none");
    QString currentStyleName = QStringLiteral("Normal");
    QColor currentFontColor = QColor(Qt::black);
    QColor currentHighlightColor = QColor(Qt::transparent);

    // ---- pages and statistics -----------------------------------------------
    int currentPage = 1;
    int pageCount = 1;
    int wordCount = 0;
    int charCount = 0;
    double zoom = 1.0;
    bool formatPanelVisible = false;

    // ---- notes, references, review ------------------------------------------
    int footnoteCounter = 0;
    int endnoteCounter = 0;
    QMap<QString, Doc::BxPosition> bookmarkPositions;
    bool trackChangesEnabled = false;
    QStringList misspelledWords;
    QStringList commentTexts;
    Doc::BxTrackChangesManager *trackChangesManager = nullptr;
    Doc::BxCommentManager *commentManager = nullptr;

    // ---- modes and the canvas -----------------------------------------------
    bool isLoading = false;
    bool readOnly = false;
    // The attached canvas; written only by the canvas. Guarded, so a canvas
    // destroyed while attached leaves no dangling pointer behind.
    QPointer<QObject> canvas;

    // ---- options of the last find -------------------------------------------
    bool matchCase = false;
    bool useRegex = false;
    bool wholeWord = false;
    bool boldOnly = false;
    bool italicOnly = false;

    // ---- view switches ------------------------------------------------------
    bool showFormattingMarks = false;
    bool marginGuidesVisible = false;
    bool gridVisible = false;
    int gridSpacingPt = 20;
    bool lineNumbersVisible = false;
    bool autoCorrectEnabled = true;
    bool distributionMode = false;
    QString watermarkText;
    QString watermarkImagePath;
    // What watermarkText showed before distribution mode put its mark up.
    QString watermarkBeforeDistribution;
    // Whether the document was read-only before distribution mode locked it:
    // leaving the mode must not unlock a document its user had locked.
    bool readOnlyBeforeDistribution = false;
    bool formModeEnabled = false;
    QColor pageColor = QColor(Qt::white);
    QVariantList privacyFindings;
    QString pageNumberFormat = QStringLiteral("arabic");
    // The last check's summary in the program's own words (Korean), and the
    // numbers the shown text is made of in the interface language.
    QString compatibilityStatus;
    int compatibilityLost = 0;
    int compatibilityApproximated = 0;
    int compatibilityLevel = 0;

    // ---- autosave -----------------------------------------------------------
    QTimer *autosaveTimer = nullptr;
    QString zoomMode = QStringLiteral("percent");
    bool autoSaveEnabled = true;
    int autoSaveIntervalMs = 60000;

    // ---- references and mail merge ------------------------------------------
    QList<QVariantMap> bibliographyList;
    QString citationStyleName = QStringLiteral("APA");
    QSet<QString> indexTerms;
    QStringList mergeFieldNames;
    QList<QStringList> mergeRecords;
    QVariantList grammarFindings;

    // ---- guards -------------------------------------------------------------
    bool hasDocument() const { return document != nullptr; }
    // Edits refused while read-only.
    bool editLocked() const { return readOnly; }
    // Formatting, insertion and structural edits refused also in form mode.
    bool formatLocked() const { return readOnly || formModeEnabled; }

    // ---- notification sequences ---------------------------------------------
    // After an operation the canvas carried out.
    void canvasEditSequence();
    // Model path of a structural edit: beginStructural() before touching the
    // model (the canvas writes its text back), endStructural() after.
    void beginStructural();
    void endStructural();
    // After a model-path text edit through the command stack.
    void textSequence();
    void markModified();

    // ---- whole-content replacement ------------------------------------------
    // Puts a new document in place of the current one (open, new, restore):
    // every service is pointed at it, the command stack is cleared and the
    // caret goes to the start, so nothing of the old content can be undone
    // into the new one. Emits nothing; callers announce the change.
    void replaceContent(Doc::BxDocument &&replacement);
    // Points the services at the current document and resets cursor and
    // command stack.
    void rebindServices();

    // ---- canvas calls -------------------------------------------------------
    bool hasCanvas() const { return !canvas.isNull(); }

    // Invokes a canvas operation by name, synchronously. The result keeps
    // its initial value when there is no canvas or the call does not match.
    template <typename R, typename... Args>
    R callCanvas(const char *operation, R initial, const Args &...args) const
    {
        if (canvas.isNull())
            return initial;
        QMetaObject::invokeMethod(canvas.data(), operation, Qt::DirectConnection,
                                  QReturnArgument<R>(QMetaType::fromType<R>().name(), initial),
                                  QArgument<Args>(QMetaType::fromType<Args>().name(), args)...);
        return initial;
    }
    template <typename... Args>
    void runCanvas(const char *operation, const Args &...args) const
    {
        if (canvas.isNull())
            return;
        QMetaObject::invokeMethod(canvas.data(), operation, Qt::DirectConnection,
                                  QArgument<Args>(QMetaType::fromType<Args>().name(), args)...);
    }
    // A property of the canvas, or an invalid value without one.
    QVariant canvasProperty(const char *name) const;

    // ---- view state, statistics and format state ----------------------------
    void recountWords();
    int modelCharCount() const;
    void refreshFormatState();
    // Paper of the first section in points, orientation applied; A4 portrait
    // without a section.
    double firstPageWidth() const;
    double firstPageHeight() const;

    // ---- shared by the file operations --------------------------------------
    std::optional<Doc::BxDocument> readDocumentFile(const QString &path);
    QString materializeRemoteUrl(const QUrl &url);
    QString copyRemoteUrlToLocal(const QUrl &url, QString *error = nullptr);
    bool writeDocumentFile(const Doc::BxDocument &doc, const QString &path, int id);
    bool copyLocalToRemote(const QString &localPath, const QUrl &url, QString *error = nullptr);
    QString recoveryFilePath(const QString &path) const;
    void onAutoSaveTimeout();
    void applyPdfPageLayout(QPagedPaintDevice *device);
    void paintDocumentPages(QPagedPaintDevice *device, QPainter *painter, int width, int height,
                            int fromPage, int toPage);
    QStringList templateFolders() const;
    QString userTemplatesFolder() const;
    QVariantList diffParagraphs(const Doc::BxDocument &other) const;

    // Local copies of non-local URLs, removed with the tab.
    BxStagedCopies stagedCopies;
    // Installs what was read from the local file `path` in place of the
    // document (a new document object, so the canvas builds from it rather
    // than writing its old text back), resets the per-document state and
    // announces it.
    void installOpenedFile(BxOpenedFile &&opened, const QString &path);
    // Leaves distribution, read-only and form mode, as a new document does.
    void leaveSpecialModes();
    // Raises isLoading for a synchronous read.
    void setLoading(bool loading);
    // The parts of the source package kept with the document describe it
    // only until a change to it has been saved: from then on the document's
    // modified flag no longer says that it differs from them.
    bool keptPartsStale = false;
    // Runs `write` with the modified flag raised while the kept parts are
    // stale, so that no writer copies them back in place of the content.
    template <typename Write>
    bool writeCurrentDocument(Write write)
    {
        const bool modified = document->isModified();
        if (keptPartsStale)
            document->setModified(true);
        const bool ok = write(*document);
        document->setModified(modified);
        return ok;
    }
    // Runs `write` as writeCurrentDocument does for a file of
    // `targetFormat`: while it runs, the document's line spacing is the one
    // that draws its lines in that format's rule as tall as the page drew
    // them in its own.
    template <typename Write>
    bool writeCurrentDocument(int targetFormat, Write write)
    {
        const BxLineSpacingConversion lines(*document, formatDrawnIn(), targetFormat);
        return writeCurrentDocument(write);
    }
    // The format whose line rule the document's page is laid out by: the
    // canvas's; without a canvas the document's own format.
    int formatDrawnIn() const;
};

// Format-name helpers shared by the format state and the feature commands.
QVariantMap charFormatToMap(const Doc::BxCharFormat &format, bool valid);
QVariantMap paraFormatToMap(const Doc::BxParaFormat &format, bool valid);

// The face new documents are written in: one this machine has (the program
// bundles its Korean faces), and gives a new document its default style.
QString newDocumentFamily();
void giveNewDocumentFont(Doc::BxDocument &document);

} // namespace brixo::Ui
