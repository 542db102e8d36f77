/*
 * Declares the object QML binds to for one document tab: properties report its state, invokable
 * methods carry out commands, and signals tell the interface what to read again. Many properties
 * share a notifier, so a single formatChanged refreshes the caret's formatting as well as canCut
 * and canCopy. Structural edits start with aboutToSave and end with documentChanged,
 * modifiedChanged and modelMutated; text edits end with modifiedChanged and contentChanged. State
 * and services live behind the private pointer. Names count as interface here, because QML looks
 * members up by name at run time.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace brixo::Doc {
// Forward declarations are enough for the pointers below. The meta-object code needs the full
// types for the pointer properties and gets them from the Q_MOC_INCLUDE lines in the class.
class BxCommandStack;
class BxCursor;
class BxDocument;
class BxTrackChangesManager;
} // namespace brixo::Doc

namespace brixo::Ui {

// Holds the state and the shared edit sequences, so a change there leaves this header and the code
// that includes it untouched.
class BxEditorViewModelPrivate;

// The QML-facing facade of one open document: one per document tab. It owns
// the tab's document model and the editing services that work on it. While
// the window's canvas is attached it drives the canvas by name; without one
// it edits the model itself.
//
// The implementation is split by feature into the bxviewmodel*.cpp files.
class BxEditorViewModel : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("QML.Element", "auto")
    Q_MOC_INCLUDE("doc/bxcommandstack.h")
    Q_MOC_INCLUDE("doc/bxcursor.h")
    Q_MOC_INCLUDE("doc/bxdocument.h")
    Q_MOC_INCLUDE("doc/bxtrackchangesmanager.h")

    Q_PROPERTY(QString fileName READ fileName NOTIFY fileNameChanged)
    Q_PROPERTY(bool isModified READ isModified NOTIFY modifiedChanged)
    Q_PROPERTY(QString currentFontFamily READ currentFontFamily NOTIFY formatChanged)
    Q_PROPERTY(double currentFontSize READ currentFontSize NOTIFY formatChanged)
    Q_PROPERTY(bool isBold READ isBold NOTIFY formatChanged)
    Q_PROPERTY(bool isItalic READ isItalic NOTIFY formatChanged)
    Q_PROPERTY(bool isUnderline READ isUnderline NOTIFY formatChanged)
    Q_PROPERTY(QColor currentFontColor READ currentFontColor NOTIFY formatChanged)
    Q_PROPERTY(QColor currentHighlightColor READ currentHighlightColor NOTIFY formatChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pageChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageChanged)
    Q_PROPERTY(int wordCount READ wordCount NOTIFY statsChanged)
    Q_PROPERTY(int charCount READ charCount NOTIFY statsChanged)
    Q_PROPERTY(bool isStrikethrough READ isStrikethrough NOTIFY formatChanged)
    Q_PROPERTY(bool isCharBorder READ isCharBorder NOTIFY formatChanged)
    Q_PROPERTY(bool isSubscript READ isSubscript NOTIFY formatChanged)
    Q_PROPERTY(bool isSuperscript READ isSuperscript NOTIFY formatChanged)
    Q_PROPERTY(int currentLetterSpacing READ currentLetterSpacing NOTIFY formatChanged)
    Q_PROPERTY(int currentCharWidth READ currentCharWidth NOTIFY formatChanged)
    Q_PROPERTY(int currentAlignment READ currentAlignment NOTIFY formatChanged)
    Q_PROPERTY(double currentLeftIndent READ currentLeftIndent NOTIFY formatChanged)
    Q_PROPERTY(double currentRightIndent READ currentRightIndent NOTIFY formatChanged)
    Q_PROPERTY(double currentFirstLineIndent READ currentFirstLineIndent NOTIFY formatChanged)
    Q_PROPERTY(double currentSpaceBefore READ currentSpaceBefore NOTIFY formatChanged)
    Q_PROPERTY(double currentSpaceAfter READ currentSpaceAfter NOTIFY formatChanged)
    Q_PROPERTY(double currentLineSpacing READ currentLineSpacing NOTIFY formatChanged)
    Q_PROPERTY(QString currentBullet READ currentBullet NOTIFY formatChanged)
    Q_PROPERTY(QString currentStyleName READ currentStyleName NOTIFY formatChanged)
    Q_PROPERTY(QString paperSize READ paperSize NOTIFY pageSetupChanged)
    Q_PROPERTY(double marginLeft READ marginLeft WRITE setMarginLeft NOTIFY pageSetupChanged)
    Q_PROPERTY(double marginRight READ marginRight WRITE setMarginRight NOTIFY pageSetupChanged)
    Q_PROPERTY(double marginTop READ marginTop WRITE setMarginTop NOTIFY pageSetupChanged)
    Q_PROPERTY(double marginBottom READ marginBottom WRITE setMarginBottom NOTIFY pageSetupChanged)
    Q_PROPERTY(double paperWidthPt READ paperWidthPt NOTIFY pageSetupChanged)
    Q_PROPERTY(double paperHeightPt READ paperHeightPt NOTIFY pageSetupChanged)
    Q_PROPERTY(bool landscapeOrientation READ landscapeOrientation WRITE setLandscapeOrientation NOTIFY pageSetupChanged)
    Q_PROPERTY(int columnCount READ columnCount NOTIFY pageSetupChanged)
    Q_PROPERTY(double columnSpacing READ columnSpacing NOTIFY pageSetupChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(QString zoomMode READ zoomMode WRITE setZoomMode NOTIFY zoomModeChanged)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool canCut READ canCut NOTIFY formatChanged)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY formatChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoRedoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoRedoChanged)
    Q_PROPERTY(brixo::Doc::BxDocument *document READ document NOTIFY documentChanged)
    Q_PROPERTY(brixo::Doc::BxCursor *cursor READ cursor NOTIFY documentChanged)
    Q_PROPERTY(brixo::Doc::BxCommandStack *commandStack READ commandStack NOTIFY documentChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString qtVersion READ qtVersion CONSTANT)
    Q_PROPERTY(bool isMarkdown READ isMarkdown NOTIFY documentFormatChanged)
    Q_PROPERTY(bool isPlainText READ isPlainText NOTIFY documentFormatChanged)
    Q_PROPERTY(bool isPdf READ isPdf NOTIFY documentFormatChanged)
    Q_PROPERTY(bool formatPanelVisible READ formatPanelVisible WRITE setFormatPanelVisible NOTIFY formatPanelVisibleChanged)
    Q_PROPERTY(bool autoSaveEnabled READ autoSaveEnabled WRITE setAutoSaveEnabled NOTIFY autoSaveEnabledChanged)
    Q_PROPERTY(int autoSaveIntervalMs READ autoSaveIntervalMs WRITE setAutoSaveIntervalMs NOTIFY autoSaveIntervalChanged)
    Q_PROPERTY(bool trackChangesEnabled READ trackChangesEnabled WRITE setTrackChangesEnabled NOTIFY trackChangesEnabledChanged)
    Q_PROPERTY(int commentCount READ commentCount NOTIFY commentsChanged)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(QString compatibilityStatus READ compatibilityStatus NOTIFY compatibilityChanged)
    Q_PROPERTY(int compatibilityLevel READ compatibilityLevel NOTIFY compatibilityChanged)
    Q_PROPERTY(bool formatPainterActive READ formatPainterActive NOTIFY formatPainterActiveChanged)
    Q_PROPERTY(QStringList misspelledWords READ misspelledWords WRITE setMisspelledWords NOTIFY misspelledWordsChanged)
    Q_PROPERTY(bool showFormattingMarks READ showFormattingMarks WRITE setShowFormattingMarks NOTIFY showFormattingMarksChanged)
    Q_PROPERTY(bool marginGuidesVisible READ marginGuidesVisible WRITE setMarginGuidesVisible NOTIFY marginGuidesVisibleChanged)
    Q_PROPERTY(bool gridVisible READ gridVisible WRITE setGridVisible NOTIFY gridVisibleChanged)
    Q_PROPERTY(int gridSpacingPt READ gridSpacingPt WRITE setGridSpacingPt NOTIFY gridSpacingPtChanged)
    Q_PROPERTY(bool lineNumbersVisible READ lineNumbersVisible WRITE setLineNumbersVisible NOTIFY lineNumbersVisibleChanged)
    Q_PROPERTY(bool autoCorrectEnabled READ autoCorrectEnabled WRITE setAutoCorrectEnabled NOTIFY autoCorrectEnabledChanged)
    Q_PROPERTY(bool distributionMode READ distributionMode WRITE setDistributionMode NOTIFY distributionModeChanged)
    Q_PROPERTY(QString watermarkText READ watermarkText WRITE setWatermarkText NOTIFY watermarkTextChanged)
    Q_PROPERTY(QString watermarkImagePath READ watermarkImagePath WRITE setWatermarkImagePath NOTIFY watermarkImagePathChanged)
    Q_PROPERTY(QColor pageColor READ pageColor WRITE setPageColor NOTIFY pageColorChanged)
    Q_PROPERTY(bool useNewEngine READ useNewEngine WRITE setUseNewEngine NOTIFY useNewEngineChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool formModeEnabled READ formModeEnabled WRITE setFormModeEnabled NOTIFY formModeEnabledChanged)

    // Written by the canvas alone when it attaches or detaches; not part of
    // what QML sees.
    Q_PROPERTY(QObject *canvas READ canvas WRITE setCanvas SCRIPTABLE false)
    Q_PROPERTY(bool hasCanvas READ hasCanvas WRITE setHasCanvas SCRIPTABLE false)

public:
    // Leaves a usable untitled tab: an unmodified document of one section with one empty
    // paragraph, services bound to it and the autosave timer running.
    explicit BxEditorViewModel(QObject *parent = nullptr);
    // Has to be defined where the private class is complete, because d is a unique_ptr to a type
    // that is incomplete here.
    ~BxEditorViewModel() override;

    // ---- property accessors -------------------------------------------------
    QString fileName() const;
    // Reads the flag kept in the document, not the clean state of the command stack; false when
    // there is no document.
    bool isModified() const;
    // The getters for the caret's font and paragraph formatting share formatChanged as notifier,
    // so code that changes several of them can set all first and emit once.
    QString currentFontFamily() const;
    double currentFontSize() const;
    bool isBold() const;
    bool isItalic() const;
    bool isUnderline() const;
    QColor currentFontColor() const;
    QColor currentHighlightColor() const;
    // Without a canvas, onCursorPositionChanged keeps the stored page one above the model
    // cursor's, which counts from 0.
    int currentPage() const;
    // Shares pageChanged with currentPage, so a handler cannot tell from the signal which of the
    // two moved.
    int pageCount() const;
    // Announced together with charCount by statsChanged. The text sequences recount before they
    // emit their own signals.
    int wordCount() const;
    int charCount() const;
    bool isStrikethrough() const;
    bool isCharBorder() const;
    bool isSubscript() const;
    bool isSuperscript() const;
    // A whole number, although setLetterSpacing takes a double: a fraction passed there cannot be
    // read back here.
    int currentLetterSpacing() const;
    // Whole as well, while setCharWidth takes a double.
    int currentCharWidth() const;
    // A plain int, the type setAlignment takes, so a value read here can be passed back without
    // conversion.
    int currentAlignment() const;
    double currentLeftIndent() const;
    double currentRightIndent() const;
    double currentFirstLineIndent() const;
    double currentSpaceBefore() const;
    double currentSpaceAfter() const;
    double currentLineSpacing() const;
    QString currentBullet() const;
    QString currentStyleName() const;

    // Has no WRITE accessor: QML changes the size through the invokable setPaperSize.
    QString paperSize() const;
    // The four margins are in points and share pageSetupChanged, so a handler has to read them all
    // to learn which side moved.
    double marginLeft() const;
    // Runs when QML assigns marginLeft. Like the other setters in this accessor block it is
    // neither invokable nor a slot, so QML cannot call it by name.
    void setMarginLeft(double points);
    double marginRight() const;
    void setMarginRight(double points);
    double marginTop() const;
    void setMarginTop(double points);
    double marginBottom() const;
    void setMarginBottom(double points);
    // In points like the margins, so paper size and margins can be subtracted without conversion.
    double paperWidthPt() const;
    double paperHeightPt() const;
    bool landscapeOrientation() const;
    void setLandscapeOrientation(bool landscape);
    // Has no WRITE accessor: the columns are set with setColumnCount or, together with their
    // spacing, with setColumnDef.
    int columnCount() const;
    double columnSpacing() const;

    // Value and mode have separate notifiers, so a control showing both has to follow zoomChanged
    // as well as zoomModeChanged.
    double zoom() const;
    void setZoom(double zoom);
    QString zoomMode() const;
    void setZoomMode(const QString &mode);
    // Changed by calling setLanguage, not by assignment.
    QString language() const;
    // Tied to formatChanged, not to a signal of its own. That is why setFormModeEnabled and
    // setDistributionMode emit formatChanged too; without it a menu would keep the old answer.
    bool canCut() const;
    bool canCopy() const;
    // Announced by undoRedoChanged, which follows the command stack's two signals and is also
    // emitted by setReadOnly.
    bool canUndo() const;
    bool canRedo() const;

    // The view model keeps ownership. When content is replaced, the new content is moved into the
    // same object: the address stays, but blocks and sections fetched earlier must not be used
    // afterwards.
    brixo::Doc::BxDocument *document() const;
    // Made once in the constructor as a child object; replacing the content binds it to the
    // document again and resets its position.
    brixo::Doc::BxCursor *cursor() const;
    // Cleared when the content is replaced, so no undo reaches back across an opened or restored
    // document that came in that way.
    brixo::Doc::BxCommandStack *commandStack() const;

    // Fixed at build time and declared CONSTANT, so QML reads it without a change signal.
    QString appVersion() const;
    // Names the Qt library loaded at run time, which may differ from the one the program was built
    // with.
    QString qtVersion() const;
    // Goes by the document's source format id, while isPlainText goes by the file suffix and the
    // text writer's own test, so the two answers are independent.
    bool isMarkdown() const;
    // A document read from a plain-text file: its source view shows the
    // text as it is, and edits there are taken as plain text.
    bool isPlainText() const;
    // Goes by the source format id as well; false without a document.
    bool isPdf() const;

    bool formatPanelVisible() const;
    void setFormatPanelVisible(bool visible);
    bool autoSaveEnabled() const;
    void setAutoSaveEnabled(bool enabled);
    int autoSaveIntervalMs() const;
    // In milliseconds. The constructor hands the stored interval to the timer once, so a later
    // change has to be passed to the timer too.
    void setAutoSaveIntervalMs(int ms);
    bool trackChangesEnabled() const;
    void setTrackChangesEnabled(bool enabled);
    // Announced by commentsChanged, to which the comment manager's commentsUpdated is connected.
    int commentCount() const;
    bool readOnly() const;
    // Assigning the present value does nothing, so bindings in both directions do not loop.
    void setReadOnly(bool readOnly);
    // Composed and translated at the time of the call; empty when nothing was lost or
    // approximated.
    QString compatibilityStatus() const;
    // Shares compatibilityChanged with the status text, so both have to be in place before that
    // signal goes out.
    int compatibilityLevel() const;
    // Has no WRITE accessor: QML cannot switch the painter by assignment and calls the format
    // painter methods instead.
    bool formatPainterActive() const;
    QStringList misspelledWords() const;
    void setMisspelledWords(const QStringList &words);
    bool showFormattingMarks() const;
    void setShowFormattingMarks(bool show);
    bool marginGuidesVisible() const;
    void setMarginGuidesVisible(bool visible);
    bool gridVisible() const;
    void setGridVisible(bool visible);
    // A whole number of points; a value such as 7.5 cannot be held.
    int gridSpacingPt() const;
    void setGridSpacingPt(int points);
    bool lineNumbersVisible() const;
    void setLineNumbersVisible(bool visible);
    bool autoCorrectEnabled() const;
    void setAutoCorrectEnabled(bool enabled);
    bool distributionMode() const;
    // Stores the watermark text and the read-only state on the way in and puts both back on the
    // way out. A changed tab emits formatChanged and then distributionModeChanged, after the other
    // values are settled.
    void setDistributionMode(bool on);
    // In distribution mode this is the distribution mark, not the tab's own text, which is kept
    // aside until the mode ends.
    QString watermarkText() const;
    void setWatermarkText(const QString &text);
    QString watermarkImagePath() const;
    void setWatermarkImagePath(const QString &path);
    QColor pageColor() const;
    void setPageColor(const QColor &color);
    // Its WRITE accessor is the invokable setUseNewEngine among the view settings, so QML can
    // assign the property or call the method.
    bool useNewEngine() const;
    // Has neither setter nor WRITE accessor: QML can watch loading but not declare it.
    bool isLoading() const;
    bool formModeEnabled() const;
    // Emits formatChanged after its own signal, so canCut and canCopy are read again when the mode
    // changes.
    void setFormModeEnabled(bool enabled);

    // Neither canvas nor hasCanvas has a NOTIFY signal, so nothing is told when they change; code
    // has to ask at the time of use.
    QObject *canvas() const;
    void setCanvas(QObject *canvas);
    bool hasCanvas() const;
    // Written apart from the canvas pointer, so attaching and detaching have to set both.
    void setHasCanvas(bool attached);

    // ---- object, state and lifecycle ----------------------------------------
    Q_INVOKABLE void notifyContentModified();
    // Emits modifiedChanged even if the flag was already clear. The undo history is left as it is.
    Q_INVOKABLE void clearModified();
    // Calls nest, and the depth is shared by the view models of the process, so a missing endBatch
    // in one tab shows in the count for the others.
    Q_INVOKABLE void beginBatch();
    Q_INVOKABLE void endBatch();
    // Goes to the canvas and has to be paired with endEditGroup there.
    Q_INVOKABLE void beginEditGroup();
    Q_INVOKABLE void endEditGroup();

    // ---- canvas protocol ----------------------------------------------------
    Q_INVOKABLE void notifyUndoRedoChanged();
    // Invokable so that it can be reached by name. Renaming such a method still compiles and fails
    // at run time, so the name has to be changed on both sides at once.
    Q_INVOKABLE void notifyCanvasSelectionChanged();
    // Asked by the canvas before it replaces its text: true when the rebuild
    // shows an undoable model edit, so the old text is to be kept for undo.
    Q_INVOKABLE bool claimModelEditStep();

    // ---- model-path text editing, undo and redo -----------------------------
    Q_INVOKABLE int getParagraphCount(int sectionIdx);
    // The block is addressed by its section's index and its own index in that section, the scheme
    // of the other methods that take sectionIdx and blockIdx.
    Q_INVOKABLE int getParagraphLength(int sectionIdx, int blockIdx);
    // Both offsets lie in the same block, so text that spans two paragraphs takes two calls.
    Q_INVOKABLE QString getTextRange(int sectionIdx, int blockIdx, int startOff, int endOff);
    // Bound to a single block like getTextRange; joining two paragraphs is left to
    // mergeParagraphAt.
    Q_INVOKABLE bool deleteTextRange(int sectionIdx, int blockIdx, int startOff, int endOff);
    Q_INVOKABLE bool splitParagraph(int sectionIdx, int blockIdx, int charOffset);
    Q_INVOKABLE bool mergeParagraphAt(int sectionIdx, int blockIdx);
    // Takes no address, unlike the calls above, so the place comes from the editor's state at the
    // time of the call.
    Q_INVOKABLE void insertText(const QString &text);
    // Returns nothing; canUndo is the property to test beforehand.
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // A plain call, not a property: a QML binding is not evaluated again when the history changes,
    // so call it anew on undoRedoChanged.
    Q_INVOKABLE QStringList undoDescriptions();
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE QString selectedText();

    // ---- clipboard ----------------------------------------------------------
    Q_INVOKABLE void cut();
    // Gives no result; canCopy is the property to test beforehand.
    Q_INVOKABLE void copy();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void pasteAsPlainText();
    // The format is a bare number, so a caller in QML gets no help from the compiler when it
    // passes a wrong one.
    Q_INVOKABLE void pasteSpecial(int format);
    Q_INVOKABLE void clearClipboard();
    // No notifier goes with this answer, so ask at the moment it is needed.
    Q_INVOKABLE bool hasInternalClipboard();
    Q_INVOKABLE QString getClipboardText();
    Q_INVOKABLE bool clipboardHasControl();
    Q_INVOKABLE QString exportSelectionHtml();

    // ---- find and replace ---------------------------------------------------
    Q_INVOKABLE int findAll(const QString &text, bool matchCase, bool useRegex,
                            bool wholeWord = false);
    // Neither direction takes a search text, so the search has to be set up before stepping.
    Q_INVOKABLE bool findNext();
    Q_INVOKABLE bool findPrevious();
    Q_INVOKABLE int currentMatchIndex();
    // Takes the text to look for itself, but none of the case, regular expression and whole word
    // switches that findAll has.
    Q_INVOKABLE bool replaceNext(const QString &findText, const QString &replaceText);
    Q_INVOKABLE int replaceAll(const QString &findText, const QString &replaceText);
    Q_INVOKABLE int findFormattedText(const QString &text, bool boldOnly, bool italicOnly);

    // ---- view settings, zoom and live statistics ----------------------------
    Q_INVOKABLE double fitWidthZoom(double viewportWidth);
    // Needs both sides of the viewport, while fitting to the width needs one.
    Q_INVOKABLE double fitPageZoom(double viewportWidth, double viewportHeight);
    // A flip depends on the current state; assign formatPanelVisible where a definite state is
    // wanted.
    Q_INVOKABLE void toggleFormatPanel();
    Q_INVOKABLE void toggleFormattingMarks();
    Q_INVOKABLE void toggleMarginGuides();
    // Takes a locale string. When the application's language changes, eventFilter also renames a
    // tab that still bears the untitled name.
    Q_INVOKABLE void setLanguage(const QString &locale);
    // Doubles as the WRITE accessor of useNewEngine, so its parameter has to keep fitting the
    // property's type.
    Q_INVOKABLE void setUseNewEngine(bool useNew);
    Q_INVOKABLE double measureWidthDiagnostic();
    Q_INVOKABLE void reflowLinesegsOnDemand();
    // pageCount has no WRITE accessor, so a count found during layout comes in through this call.
    Q_INVOKABLE void setPageCount(int count);
    // Complements onCursorPositionChanged, which leaves the page number alone while a canvas is
    // attached.
    Q_INVOKABLE void setLiveCurrentPage(int page);
    // Words and characters come in through two calls, although one signal, statsChanged, announces
    // both properties.
    Q_INVOKABLE void setLiveWordCount(int count);
    Q_INVOKABLE void setLiveCharCount(int count);

    // ---- opening ------------------------------------------------------------
    Q_INVOKABLE void openDocument(const QUrl &fileUrl);
    Q_INVOKABLE void convertToEditable(bool editable);
    // Bytes come without a file name, so no suffix is at hand to tell the format.
    Q_INVOKABLE bool fromBytes(const QByteArray &bytes);
    // Takes serialized text, not a document pointer; the document property itself cannot be
    // assigned.
    Q_INVOKABLE bool setDocument(const QString &serializedJson);

    // ---- saving and exporting -----------------------------------------------
    Q_INVOKABLE bool saveDocument();
    // Returns nothing, unlike saveDocument, so the outcome has to be learned from saveSucceeded or
    // saveFailed.
    Q_INVOKABLE void saveDocumentAs(const QUrl &fileUrl);
    Q_INVOKABLE bool exportHwpx(const QUrl &fileUrl);
    Q_INVOKABLE bool exportDocx(const QUrl &fileUrl);
    Q_INVOKABLE bool exportHwpWithAdapter(const QUrl &fileUrl, const QString &adapter);
    // Hands back bytes instead of writing a file, so an empty array is the one sign of failure its
    // type allows.
    Q_INVOKABLE QByteArray serializeHwpWithVerify();
    Q_INVOKABLE bool shareDocument();
    Q_INVOKABLE QString documentPlainText();
    Q_INVOKABLE QString markdownSource();
    // Not a property pair: markdownSource has no notifier, so a source view has to fetch the text
    // again when the document changes.
    Q_INVOKABLE void setMarkdownSource(const QString &text);
    // A method, not a property: QML has to call it and is not told when the path changes.
    Q_INVOKABLE QString filePath();
    // A QUrl, the type saveDocumentAs takes, so the value can be passed on without conversion.
    Q_INVOKABLE QUrl saveAsSuggestion();

    // ---- PDF export and printing --------------------------------------------
    Q_INVOKABLE void exportPdf(const QUrl &fileUrl);
    Q_INVOKABLE void printDocument();
    Q_INVOKABLE int printPreviewPageCount();

    // ---- new documents and templates ----------------------------------------
    Q_INVOKABLE bool openBundledDocument(const QString &fileName);
    Q_INVOKABLE QString bundledDocumentPath(const QString &fileName);
    Q_INVOKABLE void newDocument();
    Q_INVOKABLE QStringList templateNames();
    Q_INVOKABLE QString templatePath(const QString &name);
    // Takes the name of a template, not a path; templatePath leads from one to the other.
    Q_INVOKABLE bool newFromTemplate(const QString &name);
    Q_INVOKABLE bool saveAsTemplate(const QString &name);
    Q_INVOKABLE void createBlankDocument();
    Q_INVOKABLE QString newDocumentFontFamily();
    Q_INVOKABLE QStringList installedFamilies(const QStringList &wanted);

    // ---- recovery copies and autosave ---------------------------------------
    Q_INVOKABLE bool autoSaveToRecoveryFile();
    Q_INVOKABLE void discardRecoveryFile();
    // Takes no path, while the recoveryAvailable signal carries both the document's and the
    // recovery copy's.
    Q_INVOKABLE bool restoreFromRecovery();

    // ---- mail merge ---------------------------------------------------------
    Q_INVOKABLE bool loadMailMergeData(const QString &csvPath);
    // Meaningful once data is loaded; mailMergeDataChanged is the moment to read the fields and
    // the record count again.
    Q_INVOKABLE QStringList mailMergeFields();
    Q_INVOKABLE void insertMergeField(const QString &fieldName);
    Q_INVOKABLE int mailMergeRecordCount();
    Q_INVOKABLE QString previewMergeRecord(int recordIndex);
    Q_INVOKABLE int mergeToFile(const QString &outputPath);
    // Gets folder, base name and extension apart, where mergeToFile takes one whole path.
    Q_INVOKABLE int mergeToFiles(const QString &outputDir, const QString &baseName,
                                 const QString &ext);
    // QML file dialogs hand out URLs, while loadMailMergeData takes a path string; passing a URL's
    // text there would not name a local file.
    Q_INVOKABLE bool loadMailMergeDataUrl(const QUrl &url);
    Q_INVOKABLE int mergeToFileUrl(const QUrl &url);
    Q_INVOKABLE int mergeToFilesUrl(const QUrl &dirUrl, const QString &baseName,
                                    const QString &ext);

    // ---- form fields --------------------------------------------------------
    Q_INVOKABLE void insertCheckbox(bool checked, const QString &fieldName = QString());
    Q_INVOKABLE bool toggleCheckboxAtCursor();
    // An omitted field name arrives as a null QString, which isEmpty also reports as empty.
    Q_INVOKABLE void insertTextFormField(const QString &label,
                                         const QString &fieldName = QString());
    Q_INVOKABLE QVariantList formFieldValues();
    Q_INVOKABLE bool exportFormData(const QUrl &fileUrl);

    // ---- snapshots and named versions ---------------------------------------
    Q_INVOKABLE QString saveSnapshot();
    // Wants an id from saveSnapshot. Named versions have calls of their own, so the two kinds of
    // id should not be crossed.
    Q_INVOKABLE bool restoreSnapshot(const QString &snapshotId);
    Q_INVOKABLE bool discardSnapshot(const QString &snapshotId);
    Q_INVOKABLE QString saveVersion(const QString &label = QString());
    // Not a property; versionsChanged is the signal to call it again on.
    Q_INVOKABLE QVariantList documentVersions();
    // The bool says whether it worked; a reason in words can travel in versionActionFailed.
    Q_INVOKABLE bool restoreVersion(const QString &id);
    Q_INVOKABLE bool deleteVersion(const QString &id);
    Q_INVOKABLE QVariantList compareWithVersion(const QString &id);

    // ---- comparison and merge -----------------------------------------------
    Q_INVOKABLE QVariantList compareWithDocument(const QString &otherPath);
    // Answers with a map where the path form returns a bare list, so one cannot stand in for the
    // other.
    Q_INVOKABLE QVariantMap compareWithDocumentUrl(const QUrl &other);
    // applyParagraphDifferences, the model step for merging, records tracked changes rather than
    // final text and returns the number of differences applied.
    Q_INVOKABLE int mergeWithDocument(const QString &otherPath);
    // A map again, where the path form returns a number.
    Q_INVOKABLE QVariantMap mergeWithDocumentUrl(const QUrl &other);

    // ---- tracked changes ----------------------------------------------------
    Q_INVOKABLE int trackedChangeIndexAtCursor();
    // Takes a position, not a lasting id. Settling one change can move those behind it, so fetch
    // trackedChanges again before the next call.
    Q_INVOKABLE void acceptChange(int index);
    Q_INVOKABLE void rejectChange(int index);
    Q_INVOKABLE bool acceptAllChanges();
    Q_INVOKABLE bool rejectAllChanges();
    // Fetched by call. The register's changesUpdated is passed on as contentChanged, which is the
    // signal to refresh on.
    Q_INVOKABLE QVariantList trackedChanges();

    // ---- comments -----------------------------------------------------------
    Q_INVOKABLE void addComment(const QString &text);
    // The index is a position, so it has to be taken anew after a comment was added or deleted.
    Q_INVOKABLE void resolveComment(int index);
    Q_INVOKABLE void unresolveComment(int index);
    Q_INVOKABLE void editComment(int index, const QString &text);
    Q_INVOKABLE void deleteComment(int index);
    // To be called again on commentsChanged, the signal that also renews commentCount.
    Q_INVOKABLE QVariantList comments();

    // ---- character formatting -----------------------------------------------
    Q_INVOKABLE void toggleBold();
    // Takes no target state; isItalic tells what was reached.
    Q_INVOKABLE void toggleItalic();
    Q_INVOKABLE void toggleUnderline();
    Q_INVOKABLE void setFontFamily(const QString &family);
    Q_INVOKABLE void setFontSize(double size);
    Q_INVOKABLE void setFontColor(const QColor &color);
    Q_INVOKABLE void setHighlightColor(const QColor &color);
    Q_INVOKABLE void setLetterSpacing(double spacing);
    Q_INVOKABLE void setCharWidth(double width);
    Q_INVOKABLE void toggleStrikethrough();
    Q_INVOKABLE void toggleCharBorder();
    Q_INVOKABLE void toggleSubscript();
    Q_INVOKABLE void toggleSuperscript();
    Q_INVOKABLE void increaseFontSize();
    Q_INVOKABLE void decreaseFontSize();
    // The view model refreshes its format state when the model cursor moves; this call serves a
    // change of formatting in the canvas that moves no model cursor.
    Q_INVOKABLE void refreshFormatStateFromCanvas();

    // ---- paragraph formatting -----------------------------------------------
    Q_INVOKABLE void setAlignment(int alignment);
    Q_INVOKABLE void setLineSpacing(double spacing);
    Q_INVOKABLE void setSpaceBefore(double pts);
    Q_INVOKABLE void setSpaceAfter(double pts);
    Q_INVOKABLE void setFirstLineIndent(double pts);
    Q_INVOKABLE void increaseIndent();
    Q_INVOKABLE void decreaseIndent();
    // Sets the indent outright in points, where increaseIndent and decreaseIndent take a step the
    // caller does not choose.
    Q_INVOKABLE void setLeftIndent(double pts);
    Q_INVOKABLE void setRightIndent(double pts);
    // The box edges default to -1.0 and the section to 0, so marker and position alone make a
    // complete call.
    Q_INVOKABLE void moveRulerMarker(const QString &marker, double pagePt, double boxLeft = -1.0,
                                     double boxRight = -1.0, int section = 0);
    // The map is a copy: changing it in QML leaves the section as it was.
    Q_INVOKABLE QVariantMap sectionPageSetup(int section) const;

    // ---- format state and model-path format access --------------------------
    Q_INVOKABLE QVariantMap getCharPropertiesAt(int sectionIdx, int blockIdx, int charOffset);
    // Also a copy; changed values have to go back through applyParaFormatAt to take effect.
    Q_INVOKABLE QVariantMap getParaPropertiesAt(int sectionIdx, int blockIdx);
    Q_INVOKABLE int findOrCreateFontId(const QString &name);
    Q_INVOKABLE bool applyCharFormat(int sectionIdx, int blockIdx, int startOff, int endOff,
                                     const QVariantMap &props);
    Q_INVOKABLE bool applyParaFormatAt(int sectionIdx, int blockIdx, const QVariantMap &props);

    // ---- format painter, clear formatting and case --------------------------
    Q_INVOKABLE void toggleFormatPainter();
    // Names the wanted state, so a repeated call cannot switch the painter off as
    // toggleFormatPainter might.
    Q_INVOKABLE void activateFormatPainter();
    Q_INVOKABLE void deactivateFormatPainter();
    Q_INVOKABLE void applyStoredFormat();
    Q_INVOKABLE void applyFormatPainter();
    Q_INVOKABLE void clearFormatting();
    Q_INVOKABLE void toggleCase();

    // ---- styles -------------------------------------------------------------
    Q_INVOKABLE void applyStyle(const QString &styleName);
    // No property stands behind this list; stylesChanged is the signal to call it again on.
    Q_INVOKABLE QStringList availableStyles();
    Q_INVOKABLE void addCustomStyle(const QString &styleName);
    Q_INVOKABLE bool removeCustomStyle(const QString &styleName);

    // ---- hyperlinks ---------------------------------------------------------
    Q_INVOKABLE QString linkAtCursor();
    Q_INVOKABLE void insertLink(const QString &displayText, const QString &url);

    // ---- lists, drop caps and outline levels --------------------------------
    Q_INVOKABLE bool setNumberingRestart(int sectionIdx, int blockIdx, int restartFromValue);
    Q_INVOKABLE void applyBullet(const QString &type);
    // Three lines deep unless told otherwise: applyDropCap(mode) is the same call as
    // applyDropCap(mode, 3).
    Q_INVOKABLE bool applyDropCap(const QString &mode, int lines = 3);
    Q_INVOKABLE QString currentDropCap();
    Q_INVOKABLE bool applyPictureBullet(const QUrl &fileUrl);
    // Sets the level outright, where the two calls below move it up or down without a target.
    Q_INVOKABLE void applyOutlineLevel(int level);
    Q_INVOKABLE void increaseOutlineLevel();
    Q_INVOKABLE void decreaseOutlineLevel();
    Q_INVOKABLE int currentOutlineLevel();

    // ---- tables -------------------------------------------------------------
    Q_INVOKABLE bool deleteTableControl(int sectionIdx, int blockIdx);
    Q_INVOKABLE bool createTable(int rows, int cols);
    // Adds column widths to the two counts of createTable; a JavaScript array from QML converts to
    // the list.
    Q_INVOKABLE bool createTableEx(int rows, int cols, const QVariantList &colWidths);
    Q_INVOKABLE void insertTable(int rows, int cols);
    // One flag chooses the side; insertTableColumn does the same with its own.
    Q_INVOKABLE void insertTableRow(bool below);
    Q_INVOKABLE void insertTableColumn(bool right);
    Q_INVOKABLE void deleteTableRow();
    Q_INVOKABLE void deleteTableColumn();
    Q_INVOKABLE void equalizeRowHeights();
    Q_INVOKABLE void equalizeColumnWidths();
    Q_INVOKABLE void splitTableAtCursor();
    Q_INVOKABLE bool sortTableRows(int column, bool ascending, bool hasHeader);
    Q_INVOKABLE void mergeTableWithNext();
    Q_INVOKABLE void textToTable(const QString &delimiter);
    Q_INVOKABLE void tableToText(const QString &delimiter);
    // Counts tables, not blocks, so the index is to be held against tableCount.
    Q_INVOKABLE void goToTable(int tableIndex);
    Q_INVOKABLE int tableCount();

    // ---- table and cell properties ------------------------------------------
    Q_INVOKABLE bool applyCellStyle(int sectionIdx, int blockIdx, int row, int col,
                                    const QString &styleName);
    // Takes no address, unlike applyCellStyle, so the table is found from the editor's state at
    // the time of the call.
    Q_INVOKABLE QVariantMap tableProperties();
    Q_INVOKABLE void setTableProperties(const QVariantMap &props);
    Q_INVOKABLE QVariantMap cellBorderProperties();
    Q_INVOKABLE void setCellBorderProperties(const QVariantMap &props);

    // ---- cell contents and cell merging -------------------------------------
    Q_INVOKABLE bool splitTableCell(int sectionIdx, int blockIdx, int row, int col);
    // Adds the target numbers of rows and columns that splitTableCell leaves out.
    Q_INVOKABLE bool splitTableCellInto(int sectionIdx, int blockIdx, int row, int col,
                                        int targetRows, int targetCols);
    // Inside a cell the address has six parts: section, block, row, column, paragraph in the cell
    // and character offset. The neighbouring calls use the same order and drop the parts they do
    // not need.
    Q_INVOKABLE QVariantMap getCellCharPropertiesAt(int sectionIdx, int blockIdx, int row,
                                                    int col, int paraInCell, int charOffset);
    Q_INVOKABLE QVariantMap getCellParaPropertiesAt(int sectionIdx, int blockIdx, int row,
                                                    int col, int paraInCell);
    Q_INVOKABLE int getCellParagraphCount(int sectionIdx, int blockIdx, int row, int col);
    Q_INVOKABLE int getCellParagraphLength(int sectionIdx, int blockIdx, int row, int col,
                                           int paraInCell);
    Q_INVOKABLE QString getTextInCell(int sectionIdx, int blockIdx, int row, int col,
                                      int paraInCell);
    // The area is a corner and two spans, not two corners: row 1, column 2 with spans 2 and 3
    // covers rows 1 to 2 and columns 2 to 4.
    Q_INVOKABLE bool mergeTableCells(int sectionIdx, int blockIdx, int row, int col, int rowSpan,
                                     int colSpan);
    // Uses the corner and spans of mergeTableCells, so the same four numbers describe the same
    // area.
    Q_INVOKABLE int splitTableCellsInRange(int sectionIdx, int blockIdx, int row, int col,
                                           int rowSpan, int colSpan);
    Q_INVOKABLE bool deleteTextInCell(int sectionIdx, int blockIdx, int row, int col,
                                      int paraInCell, int startOff, int endOff);
    Q_INVOKABLE bool mergeParagraphInCell(int sectionIdx, int blockIdx, int row, int col,
                                          int paraIdx);
    Q_INVOKABLE bool splitParagraphInCell(int sectionIdx, int blockIdx, int row, int col,
                                          int paraIdx, int charOffset);
    Q_INVOKABLE bool applyParaFormatInCell(int sectionIdx, int blockIdx, int row, int col,
                                           int paraInCell, const QVariantMap &props);
    // Names a cell but no range, so the extent has to come from the selection.
    Q_INVOKABLE QString exportSelectionInCellHtml(int sectionIdx, int blockIdx, int row, int col);

    // ---- table formulas and charts ------------------------------------------
    Q_INVOKABLE QString evaluateTableFormula(int sectionIdx, int blockIdx, const QString &formula);
    // Values and labels come as two separate lists, so the caller has to keep them in step.
    Q_INVOKABLE void insertChart(const QString &type, const QVariantList &values,
                                 const QStringList &labels);
    Q_INVOKABLE QVariantMap tableChartData();

    // ---- shapes, groups and connectors --------------------------------------
    Q_INVOKABLE QVariantMap getShapeProperties(int sectionIdx, int blockIdx);
    Q_INVOKABLE void setShapeProperties(int sectionIdx, int blockIdx, const QVariantMap &props);
    Q_INVOKABLE bool deleteShapeControl(int sectionIdx, int blockIdx);
    // The indices come without a section number. The model step, DrawingEdit::groupShapes, puts
    // the group where the first shape stood and reports false when it took none.
    Q_INVOKABLE bool groupShapes(const QVariantList &shapeIndices);
    Q_INVOKABLE bool changeShapeZOrder(int sectionIdx, int blockIdx, int direction);
    Q_INVOKABLE bool createShapeControl(const QString &kind, double widthPt, double heightPt);
    // Needs the group's own address. DrawingEdit::ungroup puts the members back from that index
    // on, so the blocks behind it move.
    Q_INVOKABLE bool ungroupShape(int sectionIdx, int blockIdx);
    // 100 by 50 points when no size is given.
    Q_INVOKABLE void insertShape(const QString &kind, double widthPt = 100, double heightPt = 50);
    // DrawingEdit::routeConnectors works on a whole section: attached ends go to the centres of
    // their shapes, and detached ends stay where they are.
    Q_INVOKABLE void recalculateConnectorRouting();
    // Takes coordinates but no shape ids, so the call itself does not say which shapes are joined.
    Q_INVOKABLE bool insertConnector(const QString &kind, double startX, double startY, double endX,
                                     double endY);
    // DrawingEdit::moveLineEnd keeps the other end in place by recomputing width and height, which
    // turn negative when one end is moved past the other.
    Q_INVOKABLE bool moveLineEndpoint(int sectionIdx, int blockIdx, bool isStart, double x,
                                      double y);
    // Connector ids are block indices, so inserting or removing blocks can leave them on the wrong
    // place. DrawingEdit::dropStaleConnectorIds sets an id that names no shape to -1.
    Q_INVOKABLE void updateConnectorSubjectIds();
    Q_INVOKABLE void updateConnectorsInSection(int sectionIdx);

    // ---- page setup and breaks, border, colour ------------------------------
    Q_INVOKABLE bool getPageHide(int sectionIdx);
    Q_INVOKABLE void setPageHide(int sectionIdx, bool hidden);
    Q_INVOKABLE void insertColumnBreak();
    // Sets number and spacing together; setColumnCount leaves the spacing out.
    Q_INVOKABLE void setColumnDef(int columns, double spacingPt);
    // Stands in for the WRITE accessor that the paperSize property lacks.
    Q_INVOKABLE void setPaperSize(const QString &size);
    Q_INVOKABLE void insertPageBreak();
    Q_INVOKABLE void setColumnCount(int columns);
    Q_INVOKABLE void setPageNumberFormat(const QString &format);
    Q_INVOKABLE QString pageNumberFormat();
    Q_INVOKABLE QVariantMap pageBorder();
    // Not a property pair with pageBorder, as no notifier belongs to it; the bool is the direct
    // answer to the caller.
    Q_INVOKABLE bool setPageBorder(const QVariantMap &border);

    // ---- headers and footers ------------------------------------------------
    Q_INVOKABLE QVariantList getHeaderFooterList();
    // One set of calls serves both ends of the page: isHeader is true for the header and false for
    // the footer.
    Q_INVOKABLE QString getHeaderFooterText(int sectionIdx, bool isHeader);
    Q_INVOKABLE void setHeaderFooterText(int sectionIdx, bool isHeader, const QString &text);
    Q_INVOKABLE void deleteHeaderFooter(int sectionIdx, bool isHeader);
    Q_INVOKABLE bool hasHeaderFooter(int sectionIdx, bool isHeader);
    Q_INVOKABLE QVariantMap getHeaderFooterParaInfo(int sectionIdx, bool isHeader);
    // paraIdx counts inside the header or footer, not in the body.
    Q_INVOKABLE QVariantMap getParaPropertiesInHF(int sectionIdx, bool isHeader, int paraIdx);
    Q_INVOKABLE bool toggleHideHeaderFooter(int sectionIdx, bool isHeader);
    Q_INVOKABLE bool isHeaderFooterHidden(int sectionIdx, bool isHeader);
    Q_INVOKABLE bool createHeaderFooter(int sectionIdx, bool isHeader);
    Q_INVOKABLE bool insertParagraphInHF(int sectionIdx, bool isHeader, const QString &text);
    Q_INVOKABLE bool applyHFTemplate(int sectionIdx, bool isHeader, const QString &templateName);
    Q_INVOKABLE bool applyParaFormatInHF(int sectionIdx, bool isHeader, int paraIdx,
                                         const QVariantMap &props);
    Q_INVOKABLE bool deleteTextInHeaderFooter(int sectionIdx, bool isHeader, int paraIdx,
                                              int startOff, int endOff);
    Q_INVOKABLE bool insertFieldInHF(int sectionIdx, bool isHeader, const QString &fieldName);
    // Has the same parameters as mergeParagraphInHeaderFooter. QML can call both names, so neither
    // can be dropped without checking its callers.
    Q_INVOKABLE bool mergeParagraphInHF(int sectionIdx, bool isHeader, int paraIdx);
    Q_INVOKABLE bool mergeParagraphInHeaderFooter(int sectionIdx, bool isHeader, int paraIdx);
    // Here too a short and a long name with the same parameters stand side by side.
    Q_INVOKABLE int navigateHFByPage(int sectionIdx, bool isHeader, int page);
    Q_INVOKABLE int navigateHeaderFooterByPage(int sectionIdx, bool isHeader, int page);
    Q_INVOKABLE bool insertHeader();
    Q_INVOKABLE bool insertFooter();
    // The calls without a section number leave the choice of section to the view model;
    // getHeaderFooterText names it.
    Q_INVOKABLE QString headerText();
    Q_INVOKABLE QString footerText();
    Q_INVOKABLE void setHeaderText(const QString &text);
    Q_INVOKABLE void setFooterText(const QString &text);
    // From here to the end of the group sectionIdx defaults to 0, so in a document of several
    // sections an omitted index means section 0, not the one with the caret.
    Q_INVOKABLE bool isFirstPageHeaderDifferent(int sectionIdx = 0);
    Q_INVOKABLE void setFirstPageHeaderDifferent(bool different, int sectionIdx = 0);
    Q_INVOKABLE bool isFirstPageFooterDifferent(int sectionIdx = 0);
    Q_INVOKABLE void setFirstPageFooterDifferent(bool different, int sectionIdx = 0);
    Q_INVOKABLE bool isEvenPageHeaderDifferent(int sectionIdx = 0);
    Q_INVOKABLE void setEvenPageHeaderDifferent(bool different, int sectionIdx = 0);
    Q_INVOKABLE bool isEvenPageFooterDifferent(int sectionIdx = 0);
    Q_INVOKABLE void setEvenPageFooterDifferent(bool different, int sectionIdx = 0);
    Q_INVOKABLE bool isMirroredMargins(int sectionIdx = 0);
    Q_INVOKABLE void setMirroredMargins(bool mirrored, int sectionIdx = 0);
    Q_INVOKABLE QString getFirstPageHeaderText(int sectionIdx = 0);
    // The text comes before the section because a parameter with a default has to stand last.
    Q_INVOKABLE void setFirstPageHeaderText(const QString &text, int sectionIdx = 0);
    Q_INVOKABLE QString getFirstPageFooterText(int sectionIdx = 0);
    Q_INVOKABLE void setFirstPageFooterText(const QString &text, int sectionIdx = 0);
    Q_INVOKABLE QString getEvenPageHeaderText(int sectionIdx = 0);
    Q_INVOKABLE void setEvenPageHeaderText(const QString &text, int sectionIdx = 0);
    Q_INVOKABLE QString getEvenPageFooterText(int sectionIdx = 0);
    Q_INVOKABLE void setEvenPageFooterText(const QString &text, int sectionIdx = 0);

    // ---- footnotes and endnotes ---------------------------------------------
    Q_INVOKABLE QVariantMap getFootnoteInfo(int sectionIdx);
    // Goes by the footnote's number alone, while getFootnoteInfo takes a section.
    Q_INVOKABLE bool deleteTextInFootnote(int footnoteIdx, int startOff, int endOff);
    Q_INVOKABLE bool mergeParagraphInFootnote(int footnoteIdx, int paraIdx);
    Q_INVOKABLE void insertFootnote(const QString &text);
    Q_INVOKABLE void insertEndnote(const QString &text);
    Q_INVOKABLE bool goToNextFootnote();

    // ---- pictures -----------------------------------------------------------
    Q_INVOKABLE QVariantMap getPictureProperties(int sectionIdx, int blockIdx);
    Q_INVOKABLE void setPictureProperties(int sectionIdx, int blockIdx, const QVariantMap &props);
    Q_INVOKABLE bool deletePictureControl(int sectionIdx, int blockIdx);
    Q_INVOKABLE bool insertPicture(const QUrl &fileUrl);
    // Bytes and MIME type are fetched by two calls, which need the same address to belong
    // together.
    Q_INVOKABLE QByteArray getControlImageData(int sectionIdx, int blockIdx);
    Q_INVOKABLE QString getControlImageMime(int sectionIdx, int blockIdx);
    // Returns nothing, while insertPicture takes the same URL and returns a bool.
    Q_INVOKABLE void insertImage(const QUrl &fileUrl);
    Q_INVOKABLE bool resizeImageAtCursor(double w, double h);
    // Counts images, not blocks; imageCount gives the bound.
    Q_INVOKABLE void goToImage(int imageIndex);
    Q_INVOKABLE int imageCount();
    Q_INVOKABLE bool setImageWrap(const QString &mode);
    Q_INVOKABLE QString imageWrap();
    Q_INVOKABLE bool resetImageSize();
    Q_INVOKABLE QVariantMap imageSizeAtCursor();
    // The sides come in the order left, top, right, bottom, which differs from the CSS order.
    Q_INVOKABLE bool cropImage(double left, double top, double right, double bottom);
    Q_INVOKABLE QVariantList imageCrop();
    Q_INVOKABLE bool arrangeImage(int step);
    Q_INVOKABLE bool imageAspectLocked();
    Q_INVOKABLE void setImageAspectLocked(bool on);

    // ---- equations, code blocks, rules and object navigation ----------------
    Q_INVOKABLE int findNearestControlForward(int sectionIdx, int fromBlockIdx);
    Q_INVOKABLE int findNearestControlBackward(int sectionIdx, int fromBlockIdx);
    Q_INVOKABLE int getTextboxControlIndex(int sectionIdx, int blockIdx);
    Q_INVOKABLE QString exportControlHtml(int sectionIdx, int blockIdx);
    Q_INVOKABLE QByteArray renderEquationPreview(const QString &latex, int widthPx, int heightPx);
    // A data URI can be used directly as the source of a QML Image, which the raw bytes of
    // renderEquationPreview cannot.
    Q_INVOKABLE QString renderEquationDataUri(const QString &latex, int widthPx, int heightPx);
    Q_INVOKABLE void insertMath(const QString &latex);
    Q_INVOKABLE QVariantMap getEquationProperties(int sectionIdx, int blockIdx);
    Q_INVOKABLE void setEquationProperties(int sectionIdx, int blockIdx, const QVariantMap &props);
    Q_INVOKABLE void insertHorizontalRule();
    Q_INVOKABLE void insertCodeBlock(const QString &language);

    // ---- tables of contents, captions, bookmarks, references, index ---------
    Q_INVOKABLE bool insertTableOfContents(bool level1 = true, bool level2 = true,
                                           bool level3 = true);
    Q_INVOKABLE bool insertListOfCaptions(const QString &label);
    Q_INVOKABLE void insertCrossReference(const QString &bookmarkName);
    Q_INVOKABLE int updateCrossReferences();
    Q_INVOKABLE void insertCaption(const QString &label, const QString &text);
    Q_INVOKABLE QStringList captionLabels();
    Q_INVOKABLE bool insertBookmark(const QString &name);
    Q_INVOKABLE void goToBookmark(const QString &name);
    // Takes a full address. While a canvas is attached, a move of the model cursor renews the
    // format state but not the page number.
    Q_INVOKABLE void syncModelCursorToBlock(int sectionIndex, int blockIndex, int charOffset);
    Q_INVOKABLE QStringList bookmarkNames();
    Q_INVOKABLE void registerBookmarkNames(const QStringList &names);
    Q_INVOKABLE void addBibliographyEntry(const QVariantMap &entry);
    Q_INVOKABLE bool insertCitation(int entryIndex);
    Q_INVOKABLE bool insertBibliography();
    // Call it again on bibliographyChanged; the indices taken by the other bibliography calls
    // shift when an entry is removed.
    Q_INVOKABLE QVariantList bibliographyEntries();
    Q_INVOKABLE void removeBibliographyEntry(int index);
    Q_INVOKABLE int importBibTeX(const QString &bibtex);
    Q_INVOKABLE void setCitationStyle(const QString &style);
    Q_INVOKABLE QString citationStyle();
    Q_INVOKABLE QString formattedBibEntry(int index);
    Q_INVOKABLE void markIndexEntry(const QString &term);
    Q_INVOKABLE bool insertIndex();
    // Has no property behind it; indexEntriesChanged is the signal to refresh on.
    Q_INVOKABLE QStringList indexEntries();

    // ---- navigation, outline and statistics ---------------------------------
    Q_INVOKABLE void goToPage(int pageNumber);
    // Counts headings, not blocks; headingCount gives the bound.
    Q_INVOKABLE void goToHeading(int headingIndex);
    Q_INVOKABLE bool goToBlock(int sectionIndex, int blockIndex);
    Q_INVOKABLE int headingCount();
    // Fetched on request, whereas wordCount and charCount are announced by statsChanged.
    Q_INVOKABLE QVariantMap documentStatistics();
    Q_INVOKABLE QVariantList documentOutline();

    // ---- spelling, grammar, Hanja -------------------------------------------
    Q_INVOKABLE void spellCheckWordLive(const QString &word);
    // Wants two files, the affix rules and the word list that a Hunspell dictionary consists of.
    Q_INVOKABLE bool initSpellChecker(const QString &affPath, const QString &dicPath);
    Q_INVOKABLE bool autoLoadSpellChecker(const QString &languageCode);
    // No notifier goes with it, so ask before relying on spelling results.
    Q_INVOKABLE bool isSpellCheckerReady();
    Q_INVOKABLE QString spellCheckerLanguage();
    Q_INVOKABLE QStringList runSpellCheck();
    Q_INVOKABLE int checkSpelling();
    Q_INVOKABLE QStringList spellSuggest(const QString &word);
    Q_INVOKABLE void addToSessionDictionary(const QString &word);
    // The text goes in and the result comes back as a value, so the caller decides where to use
    // it.
    Q_INVOKABLE QString autoCorrect(const QString &text) const;
    Q_INVOKABLE QVariantList checkGrammar();
    // Refers to a finding by position, so the list from checkGrammar has to be the current one.
    Q_INVOKABLE void applyGrammarSuggestion(int index);
    Q_INVOKABLE QStringList hanjaLookup(const QString &hangul);
    Q_INVOKABLE QStringList hanjaCandidatesAtCursor();
    Q_INVOKABLE void replaceWithHanja(const QString &hanja);

    // ---- summaries, translation languages, compatibility, privacy -----------
    Q_INVOKABLE void checkCompatibility();
    Q_INVOKABLE QString summarizeDocument(int maxSentences);
    Q_INVOKABLE QStringList supportedTranslationLanguages() const;
    Q_INVOKABLE QVariantList scanPrivacyInfo();
    // Refers to a finding by position; scan again after the text has changed.
    Q_INVOKABLE void maskPrivacyInfo(int index);
    Q_INVOKABLE void maskAllPrivacyInfo();

public Q_SLOTS:
    // Connected to the cursor in the constructor. It renews the format state at each move and the
    // page number when no canvas is attached.
    void onCursorPositionChanged();
    // Passes the command stack's signal on as modifiedChanged, without touching the document's
    // flag.
    void onCleanChanged();

Q_SIGNALS:
    void languageChanged();
    // Also emitted when a language change gives an untitled tab its translated name.
    void fileNameChanged();
    // May be emitted without a change of the flag, as a further edit of a modified document does;
    // listeners have to read isModified.
    void modifiedChanged();
    void formatChanged();
    // The operation travels as text and its argument as a variant, so sender and receiver have to
    // agree on the names; the compiler does not check them.
    void canvasFormatRequested(const QString &op, const QVariant &value);
    void canvasEditRequested(const QString &op, const QVariant &value);
    void pageChanged();
    void statsChanged();
    void zoomChanged();
    void undoRedoChanged();
    // Notifies document, cursor and command stack, and ends structural edits, during which those
    // pointers stay the same.
    void documentChanged();
    void documentFormatChanged();
    void formatPanelVisibleChanged();
    void autoSaveEnabledChanged();
    void autoSaveIntervalChanged();
    void pageSetupChanged();
    void zoomModeChanged();
    // Comes from edits of the text and also from the tracked-change register, so it does not prove
    // that the user typed.
    void contentChanged();
    // The last signal of a structural edit, sent after documentChanged and modifiedChanged.
    void modelMutated();
    // Not tied to saving alone: it is also emitted at the start of a structural edit, before the
    // model changes.
    void aboutToSave();
    void isLoadingChanged();
    // `reason` is the writer's or the file system's own account of the failure.
    void saveFailed(const QString &path, const QString &reason);
    // `reason` says why in the interface's language when that is known
    // (a password, another format than the name says), else it is empty.
    void openFailed(const QString &fileName, const QString &reason);
    void versionActionFailed(const QString &why);
    // Sent by notifyContentModified in place of contentChanged, so a listener can tell it from the
    // model's own text edits.
    void liveContentChanged();
    void versionsChanged();
    void formModeEnabledChanged();
    void recoveryAvailable(const QString &documentPath, const QString &recoveryPath);
    // The document is open at this point, but with parts unread; for HWPX the detail may give the
    // number of failed sections.
    void openedWithWarning(const QString &fileName, const QString &detail);
    void exportFinished(const QString &path);
    void exportFailed(const QString &path, const QString &reason);
    void saveSucceeded(const QString &path);
    void trackChangesEnabledChanged();
    // Notifies commentCount and is the signal to fetch comments on.
    void commentsChanged();
    void misspelledWordsChanged();
    void readOnlyChanged();
    void compatibilityChanged();
    void formatPainterActiveChanged();
    void stylesChanged();
    void showFormattingMarksChanged();
    void marginGuidesVisibleChanged();
    void gridVisibleChanged();
    void gridSpacingPtChanged();
    void lineNumbersVisibleChanged();
    void autoCorrectEnabledChanged();
    void distributionModeChanged();
    void watermarkTextChanged();
    void watermarkImagePathChanged();
    void pageColorChanged();
    void useNewEngineChanged();
    void bibliographyChanged();
    void indexEntriesChanged();
    void mailMergeDataChanged();
    void mailMergeExported(const QString &path, int recordCount);
    void scrollRequested(double yOffset);

protected:
    // Sits on the application object and watches for LanguageChange. Events are passed on, since
    // swallowing one here would keep it from its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // The tab's own tracked-change register. The canvas takes it by name when
    // it attaches; QML does not see it (a private slot is not exported).
    brixo::Doc::BxTrackChangesManager *trackChangesManager() const;

private:
    // The source view's text of a plain-text file, taken line by line.
    void setPlainTextSource(const QString &source);

    // The private part calls back through its pointer to this object; friendship opens the private
    // members to it.
    friend class BxEditorViewModelPrivate;
    // Gives the named class access to private members without widening the public interface.
    friend class BxEditorViewModelTestAccess;
    // Destroyed before the QObject base class deletes the child objects, so the cursor and the
    // services outlive the state kept here.
    std::unique_ptr<BxEditorViewModelPrivate> d;
};

} // namespace brixo::Ui
