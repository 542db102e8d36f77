#pragma once

#include "canvas/bxextendedcanvas.h"
#include "doc/bxcommentanchors.h"
#include "doc/bxdocument.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTextCursor>
#include <QTextTable>
#include <QTimer>

class QMimeData;
class QAbstractUndoItem;

#include <functional>
#include <memory>

class QKeyEvent;
class QPainter;
class QTextBlock;
class QTextTable;

namespace brixo::Pennix {

// Refused edits are announced at most this often.
constexpr qint64 kEditRefusedIntervalMs = 2000;
constexpr int kCaretBlinkMs = 530;
constexpr double kPageGap = 20.0;
constexpr double kMinZoom = 0.2;
constexpr double kMaxZoom = 5.0;

// The list kinds a paragraph can be given by name (the ribbon's bullet
// drop-down): bullet kind, numbering kind, and for the bullets drawn with a
// character of their own (kind 5) that character.
struct ListKind
{
    const char *key;
    int bullet;
    int numbering;
    char16_t character;
};
inline constexpr ListKind kListKinds[] = {
    {"disc", 1, 0, 0},
    {"circle", 2, 0, 0},
    {"square", 3, 0, 0},
    {"dash", 4, 0, 0},
    {"diamond", 5, 0, 0x25C6},
    {"triangle", 5, 0, 0x25B6},
    {"square_outline", 5, 0, 0x25A1},
    {"diamond_outline", 5, 0, 0x25C7},
    {"triangle_outline", 5, 0, 0x25B7},
    {"num_dot", 0, 1, 0},
    {"num_kor", 0, 6, 0},
    {"num_paren", 0, 9, 0},
    {"num_circle", 0, 8, 0},
};

// Undo states of the floating-object list kept beside the text undo stack.
constexpr int kMaxFloatHistory = 1000;
// Texts kept for undo across model edits.
constexpr int kMaxKeptTexts = 30;

// One stretch of equally marked tracked-change characters, in document order.
struct TrackedChangeRun
{
    int type = 0; // 1 insertion, 2 deletion, 3 format change
    int start = 0;
    int end = 0;
    QString text;
    QString author;
    QString previousFormat;
};

// What lies under a pointer position (bxcanvashit.cpp).
enum CanvasHitKind {
    HitNone = 0,
    HitText = 1,
    HitSelection = 2,
    HitColumnDivider = 3,
    HitRowBorder = 4,
    HitImageHandle = 5,
    HitShapeHandle = 6,
    HitFloatHandle = 7,
    HitFloat = 8,
    HitInlineImage = 9,
    HitShape = 10,
    HitCheckboxMark = 11,
    HitLink = 12,
    HitShapeCharacter = 13,
};

struct CanvasHit
{
    CanvasHitKind kind = HitText;
    QTextTable *table = nullptr;
    // Divider or border index, handle corner, float index, image position,
    // shape block number or check-box text position; -1 when none applies.
    int index = -1;
    double line = 0.0; // x of a divider or y of a border, layout space
    int position = -1;
};

struct OverlayRange
{
    int start = 0;
    int end = 0;
    bool searchHit = false;
};

// A section's header (footer) list: 0 every page's, 1 the first page's, 2
// the even pages'.
std::vector<std::unique_ptr<Doc::BxBlock>> &storyList(Doc::BxSection &section, bool header, int variant);
const std::vector<std::unique_ptr<Doc::BxBlock>> &storyList(const Doc::BxSection &section, bool header,
                                                            int variant);

class BxExtendedCanvasPrivate
{
public:
    explicit BxExtendedCanvasPrivate(BxExtendedCanvas *q) : q(q) {}

    Doc::BxTextLayouter *layouter() const;
    bool isViewModelReadOnly() const;
    bool isFormModeEnabled() const;
    void reportEditRefused();
    void scheduleCaretStateRefresh();
    void refreshCaretState();
    // Brings the caret's table, row and column up to date; true when they
    // changed.
    bool updateTableState();
    void rebuildFromModelImpl(bool authoritative);
    void notifyViewModelUndoRedo();
    void markEdited();
    // Lays the whole document out again, and counts that as an edit.
    void relayoutWholeDocument();
    // Opens an edit block on the canvas cursor for an edit group or a drag.
    void openEditBlock();
    // Ends every drag and closes every open edit block; a rebuild runs it
    // before it replaces the text document.
    void dropInteractionState();
    void noteEditedRange(int position, int added);
    void clearSpacerMarksOfEditedBlocks();
    void commitPreedit();
    double viewToLayoutY(double y) const;
    QRectF caretRect(int position) const; // document coordinates
    void ensureCaretVisible();
    void insertTypedText(const QString &text);
    void leaveGridPlaceholder();
    void refreshTrackedChangeMarksFlag();
    void editsFinished(bool structural);
    void paintPageForExport(QPainter *painter, int pageIndex, double pageWidth, double pageHeight,
                            int pageCount);
    QImage renderPageImageAt(int page, int widthPx, double dpi);

    // Tracked-change helpers shared by typing, deletion, paste, find and notes.
    bool isTracking() const;
    QString currentAuthorName() const;
    QTextCharFormat effectiveCharFormat() const;
    void markTrackedInsertion(int from, int to);
    // Marks the selection deleted (or drops the author's own insertion); the
    // caret lands after it, or before it for a backward delete.
    void deleteSelectionTracked(bool caretToEnd = true);
    static bool isNoteReferenceFormat(const QTextCharFormat &format);

    // Tracked changes, undo and edit groups
    static QList<TrackedChangeRun> collectTrackedChangeRuns(QTextDocument *doc);
    void resetFloatHistory();
    void onUndoCommandAdded();
    void stepFloatHistory(int step);
    // Every floating-object edit goes through here so that it becomes one
    // step of the text document's undo stack.
    void commitFloatEdit(const std::function<void(QList<Doc::BxFloatingObject> &)> &mutation);
    void beginDragEdit();
    void resolveAllTrackedChanges(bool accept);

    // Character and paragraph formatting
    void recordTrackedFormatChange(const QString &op, const QVariant &value);
    void mergeCharChange(const QTextCharFormat &change);
    void applyParagraphStyle(const QString &name);
    // The style of a paragraph begun by Return at the caret: the caret's
    // style's next style at the end of its paragraph, the body style after
    // a heading whose file names none; empty to go on in the same style.
    QString styleAfterParagraphEnd() const;
    void restyleParagraph(const QTextBlock &block, const QString &name, const Doc::BxStyle &style, int level,
                          int start, int end, QTextCharFormat *typing);
    // HWPX text is drawn at whole pixel sizes that stand for its point sizes
    // (the rebuild sets them); true when `document` is such a document.
    bool usesWholePixelFonts() const;
    // Whether the text document's fonts were set to whole pixel sizes when
    // it was built: the model's format may change on a save as.
    bool drawnInWholePixels = false;
    // A change that sets a point size also sets the pixel size that goes with
    // it, so that the screen shows the size the model receives.
    void keepPixelSizeInStep(QTextCharFormat &change) const;
    bool applyFormatOp(const QString &op, const QVariant &value);
    bool formatRefused() const;
    void writeCaretBlockFormat(const QTextBlockFormat &format);
    static bool isListItem(const QTextBlock &block);
    // Tab at the start of a list item (or over several paragraphs) and
    // Shift+Tab in one: the items go one level down or up. False when the
    // key is not the list's.
    bool moveListLevel(bool deeper);
    // Return in an empty list item: the paragraph leaves the list. False
    // when the caret is elsewhere.
    bool endListAtEmptyItem();

    // Format queries
    bool charFormatAt(int position, QTextCharFormat *format) const;

    // Footnotes and endnotes
    static bool isNoteBlock(const QTextBlock &block, const QString &styleName);
    // A paragraph of the notes' area: a footnote, an endnote or their rule.
    static bool isNoteStyled(const QTextBlock &block);
    // A note's paragraph that opens with its mark, by which it is paired
    // with its reference.
    static bool opensWithNoteMark(const QTextBlock &block);
    // Takes the caret out of the mark that opens a note's paragraph.
    void leaveNoteMark();
    QPair<QString, int> noteNumbering(const QString &styleName) const;
    int distinctNoteIdsBefore(const QString &styleName, int position) const;
    int largestNoteId(const QString &styleName, bool bodyOnly) const;
    // With `removeOrphans`, the notes no reference refers to any more go,
    // but for those labelled as in `unreferenced`: notes no reference
    // referred to before the edit either (a file's stray notes) stay.
    bool renumberNotes(const QString &styleName, const QString &numberFormat, int numberStart,
                       int skipBlockNumber, int newId, bool removeOrphans, int *caretPos,
                       const QSet<QString> &unreferenced = {});
    void renumberNoteStyles(const QStringList &styleNames, const QHash<QString, QSet<QString>> &unreferenced);
    // The labels of the notes of each of `styleNames` that no reference
    // refers to, taken before an edit that may delete references.
    QHash<QString, QSet<QString>> unreferencedNoteLabels(const QStringList &styleNames) const;
    QStringList noteStylesInRange(int from, int to) const;
    QStringList noteStylesAtSelection(bool forward) const;
    QByteArray notesClipboardPayload() const;
    void pasteNotes(int from, int to, const QByteArray &payload, bool tracked);
    // After tracked changes are resolved: the note paragraphs put in with a
    // reference that went are taken out, and the notes of `styleNames` are
    // relabelled; those in `unreferenced` stay, as in renumberNotes.
    void cleanUpTrackedNoteBlocks(const QStringList &styleNames,
                                  const QHash<QString, QSet<QString>> &unreferenced);

    // Clipboard and deletion
    static QString notesMimeType();
    void copySelectionToClipboard();
    bool trimSelectionAgainstTables();
    bool deleteSelectionOrCharacter(bool forward);
    // Words typed or pasted over a selection: the bookmarks only the
    // selection held (`names`, taken before it went) that the new words did
    // not take on stay as points at `at`, where the new words begin.
    void leaveReplacedBookmarks(int at, const QStringList &names);
    bool deleteWithNotes(bool forward);
    void pasteHtml(const QMimeData *mime);

    // References, fields and forms
    bool referenceEditRefused() const;
    void referenceEditDone();
    QTextCharFormat formFieldFormatAt(int position) const;

    // Find and replace
    bool rangeTouchesNoteMark(int start, int end) const;
    QTextCursor findNextAccepted(const QString &text, bool matchCase, bool backward,
                                 bool useRegex, bool wholeWord, bool boldOnly,
                                 bool italicOnly) const;

    // Page decorations
    struct PageHidingMark
    {
        int position = 0;
        QString value;
    };
    static QString formatPageNumber(int n, const QString &format);
    static QString expandPagePlaceholders(const QString &format, QString text, int page, int pages);
    double decorationScale() const;
    QFont decorationFont(const QString &family, double size, bool bold, bool italic) const;
    QFont storyRunFont(const QString &family, double size, bool bold, bool italic) const;
    QSet<QString> pageHidingFlags(int pageIndex);
    void paintPageDecorations(QPainter *painter, const QRectF &pageRect, int pageIndex,
                              int pageCount);
    // Which story page `pageIndex` draws something of at the point (in the
    // layout's coordinates): 1 its header, 2 its footer, 0 neither. The
    // story being written draws itself and is left out, as is one the page
    // hides.
    int storyDrawnAt(QPointF layoutPoint, int pageIndex);
    void paintPageBorder(QPainter *painter, const QRectF &pageRect, int pageIndex);
    void paintPageBackground(QPainter *painter, const QRectF &pageRect);
    void paintLineNumbers(QPainter *painter, bool mapGaps);
    void paintChangeBars(QPainter *painter, bool mapGaps);
    void paintWatermark(QPainter *painter, const QRectF &pageRect);
    QList<PageHidingMark> pageHidingMarks;
    int pageHidingMarksRevision = -1;
    // The section a page belongs to: the one in effect at its top, that of
    // the first block that starts on it (a section begun further down the
    // page takes the pages after). `firstPage` is the section's first page.
    int sectionOfPage(int pageIndex, int *firstPage = nullptr);
    // Which header (footer) a page shows: the section whose list it is and
    // which of its lists (0 every page's, 1 the first page's, 2 the even
    // pages'). A Word section that names none of a kind shows the one of
    // the section before it; the page's own section when none before has
    // one either.
    struct ShownStory
    {
        int section = 0; // the section the page belongs to
        int owner = 0;   // the section whose list is shown
        int variant = 0;
    };
    ShownStory shownStory(int pageIndex, bool header);
    // The page whose decorations stand for `pageIndex`: while a story is
    // written, its one page is the page it was opened on.
    int decoratedPage(int pageIndex) const { return storyEdit.story ? storyEdit.page : pageIndex; }
    // The blocks of the body that open a section after the first: the
    // section's index and the block's number, in order.
    QList<std::pair<int, int>> sectionStarts;
    const void *sectionStartsDocument = nullptr;
    int sectionStartsRevision = -1;

    BxExtendedCanvas *q;

    // The bound view model; a QPointer so a view model destroyed while bound
    // leaves the canvas with nothing dangling.
    QPointer<QObject> viewModel;
    Doc::BxDocument *modelDocument = nullptr;
    bool modelDocumentChanged = false;
    bool skipNextRebuild = false;
    // The text document changed since it was built from, or last written
    // back to, the model: only then does a write-back rebuild the model.
    bool canvasEdited = false;
    // What the user's edits inserted across blocks since the last clean-up: the
    // blocks it touches lose their structural-spacer mark, so that an empty
    // line typed into a spacer is an ordinary paragraph on the way back.
    int editedFrom = -1;
    int editedTo = -1;
    // Undo and redo replay marks as they were; the clean-up's own format
    // changes are not user edits.
    bool replayingHistory = false;
    bool clearingSpacerMarks = false;
    Doc::BxExtendedDocument *document = nullptr;
    QTextCursor cursor;
    QList<QList<int>> modelBlockStarts;
    QHash<QObject *, QPair<int, int>> caretByViewModel;
    QHash<QObject *, int> gridColumnsByViewModel;
    QHash<QString, QTextCursor> bookmarks;
    QPointer<QObject> trackChangesManager;

    double zoom = 1.0;
    double scrollY = 0.0;
    int currentPage = 1;
    int gridColumns = 1;
    QColor workspaceColor = Qt::gray;
    QColor pageColor = Qt::white;
    bool marginGuidesVisible = false;
    bool showFormattingMarks = false;
    bool showImages = true;
    bool gridVisible = false;
    int gridSpacingPt = 20;
    bool lineNumbersVisible = false;
    bool autoCorrectEnabled = true;
    QString watermarkText;
    QString watermarkImagePath;
    QImage watermarkImage;
    // The page's background picture, decoded once for the text it came from.
    QString pageImageSource;
    QImage pageImage;
    QStringList misspelledWords;
    QString searchTerm;
    QVariantMap navigationKeys;

    QTimer *caretBlinkTimer = nullptr;
    bool caretVisible = true;
    QString preeditText;
    int preeditCursor = 0;
    bool caretStateRefreshPending = false;
    bool selecting = false;
    bool lastInTable = false;
    int lastTableRow = -1;
    int lastTableColumn = -1;
    int lastPushedCurrentPage = 0;
    int lastPushedPageCount = -1;
    QElapsedTimer editRefusedTimer;
    int editGroupDepth = 0;
    bool editBlockOpen = false;
    // Undo steps of the text document when the outermost group or drag
    // block was opened.
    int undoStepsAtBlockOpen = 0;
    bool dragEditModified = false;

    int selectedFloat = -1;
    int selectedImagePosition = -1;
    int selectedShapeBlock = -1;
    // The text position of the selected shape set as a character, -1 when none.
    int selectedShapeCharacter = -1;
    bool imageAspectLocked = false;
    bool textDragActive = false;
    int textDropPosition = -1;

    QList<QList<Doc::BxFloatingObject>> floatHistory;
    int floatHistoryIndex = 0;

    // A text document a rebuild for an undoable model edit replaced, kept
    // with what undo needs of it.
    struct KeptText
    {
        Doc::BxExtendedDocument *document = nullptr;
        QList<QList<Doc::BxFloatingObject>> floatHistory;
        int floatHistoryIndex = 0;
        int anchor = 0;
        int position = 0;
    };
    // The comments' anchors, followed through every edit of the text from
    // the model the text was last built from.
    Doc::BxCommentAnchors commentAnchors;
    // Older texts, the most recent last, and texts stepped back from, the
    // next one last.
    QList<KeptText> earlierTexts;
    QList<KeptText> laterTexts;
    KeptText takeCurrentText();
    void adoptText(const KeptText &kept);
    // Keeps the current text at the end of `into` and shows the last of `from`.
    bool stepText(QList<KeptText> &from, QList<KeptText> &into);
    static void dropTexts(QList<KeptText> &texts);
    // Forgets what belongs to the current text document only: the pointer's
    // state, open edit blocks and the selected object.
    void leaveTextDocument();
    // Ties a text document just made current to the canvas's edit tracking.
    void watchTextDocument();
    // HWPX point sizes as whole pixel sizes, as the source program draws them.
    void useWholePixelFonts();
    // Gives the text of a document that goes into the page the whole pixel
    // sizes that stand for its point sizes.
    static void giveWholePixelSizes(QTextDocument *text);

    // A header or footer being written: its own text document is the
    // current one, the body's waits here.
    struct StoryEdit
    {
        int story = 0;   // 0 none, 1 a header, 2 a footer
        int section = 0;
        int variant = 0; // 0 every page's, 1 the first page's, 2 the even pages'
        int page = 0;    // the body's page it was opened on
        Doc::BxExtendedDocument *body = nullptr;
        QTextCursor bodyCursor;
        double bodyScrollY = 0.0;
        // The story's blocks as its list held them when last written back.
        std::vector<std::unique_ptr<Doc::BxBlock>> before;
        // The write-backs made while the story was open, to go on the body's
        // undo stack when the body is current again.
        std::vector<QAbstractUndoItem *> undoSteps;
        // The story opened on the placeholder of a new header or footer,
        // selected; it stands until the story is first edited.
        bool placeholderSelected = false;
    };
    StoryEdit storyEdit;
    // Whether the selection is the untouched placeholder of a new header
    // or footer: words typed over it take the format of its paragraph's
    // style, not the placeholder's look.
    bool selectsStoryPlaceholder() const;
    // The placeholder taken out, and the caret given its paragraph's style's
    // format for the words typed in its place.
    void clearStoryPlaceholder();
    // The format words typed at the caret take from its paragraph's style;
    // a paragraph that names none is in the file's body style.
    QTextCharFormat paragraphStyleTypingFormat() const;
    // The model block (section and index) a text position lies in, from the
    // block map of the last write-back; the block's first position, or -1.
    int modelBlockAt(int position, int *section, int *block) const;
    // Writes the story into its section's list when it was edited.
    void commitStory();
    // The story written back and the body current again.
    void endStoryEdit();
    // The story dropped unwritten: its document went away.
    void abandonStory();
    // Puts `blocks` into a story's list, as an undo or redo of its writing
    // does, and shows the pages with it.
    void restoreStory(int section, bool header, int variant,
                      const std::vector<std::unique_ptr<Doc::BxBlock>> &blocks);
    void placeStory();
    int pageBandAt(QPointF itemPoint, int *page) const;
    bool doubleClickOnBand(QPointF itemPoint);
    void paintBodyUnderStory(QPainter *painter, const QRectF &page);
    // Lays out the current text document and tells the view model about it,
    // after a rebuild or a step to a kept one.
    void showTextDocument(int anchor, int position);
    int floatEditSerial = 0;
    // A float edit waits for its undo step; a second edit inside the same
    // step must not overwrite the snapshot of the state before the first.
    bool floatSnapshotPending = false;

    bool hasTrackedChangeMarks = false;
    qint64 trackScanCount = 0;
    QList<OverlayRange> overlayRanges;
    int overlayRevision = -1;
    QString overlaySearchTerm;
    QStringList overlayMisspelledWords;
    qint64 overlayScanCount = 0;

    // ---- pictures, floating objects and shapes
    struct PictureAtCaret
    {
        int floatIndex = -1;
        int position = -1; // of an inline picture
    };
    // Read-only, form mode or no text document: object edits do nothing.
    bool objectEditsBlocked() const;
    PictureAtCaret pictureAtCaret() const;
    PictureAtCaret pictureToSize() const;
    int inlinePictureAtCaret() const; // position of the picture character, -1 none
    // Gives the inline picture at a position a new size; false when there is
    // none or the edit is refused.
    bool resizeInlinePicture(int position, double w, double h);
    bool resizeShapeCharacter(int position, double w, double h);
    QRectF inlineImageRect(int position) const; // document coordinates
    int anchorBlockForPage(int page, int block) const;
    void floatsChanged(); // repaint, contentChanged, contentModified
    void pictureSelectionMoved(int floatIndex, int position); // after a wrap change
    static void moveCursorOutOfTables(QTextCursor &cursor, QTextDocument *document);
    // Sets a shape paragraph's offsets and size, in its geometry properties
    // and in the JSON that the write-back reads. Shape moves and resizes go
    // through here.
    static void setShapeGeometry(QTextBlockFormat &format, double x, double y, double w, double h);

    // ---- keyboard and text input (bxcanvasinput.cpp) ----
    QVariant formFieldNameAt(int position) const;
    bool goToAdjacentFormField(bool backward);
    void autoCorrectBeforeCaret();
    void spellCheckWordBeforeCaret();
    void clearCellSelection();
    void selectCellsByKeyboard();
    void handleKeyAfterGate(QKeyEvent *event);
    void editTail();
    void formatTail();
    // ---- table structure
    QTextTable *caretTable() const; // the table at the canvas cursor, if any
    void tableEdited(); // repaint, contentChanged, contentModified, isInTableChanged
    void emitTableRefusal(const char *text);
    bool isTableGridConsistent(QTextTable *table, const char *name) const;
    int caretCellRow(QTextTable *table) const;
    int caretCellColumn(QTextTable *table) const;
    void insertTableLine(bool column, int offset, const char *name);
    QTextTable *removeTableRowOrColumn(QTextTable *table, int index, bool column);
    bool keyboardCellSelection = false;
    int cellSelectionFirstRow = 0;
    int cellSelectionRowCount = 0;
    int cellSelectionFirstColumn = 0;
    int cellSelectionColumnCount = 0;

    // ---- caret navigation and scrolling (bxcanvasnavigation.cpp) ----
    double horizontalOffset() const;
    double layoutToViewY(double y) const;
    QPointF itemToDocumentPoint(QPointF itemPoint) const;
    QRectF documentRectToItem(const QRectF &rect) const;
    QRectF caretViewRect() const;
    void ensureCaretVisibleDeferred();
    QString navigationActionFor(int key, Qt::KeyboardModifiers modifiers) const;
    void runNavigationAction(const QString &action, bool extend);
    // A caret moved into the block of shapes floating among a paragraph's
    // words goes on past them (forward) or back to that paragraph's end.
    void stepOverFloatBlocks(bool forward, QTextCursor::MoveMode mode);
    // Hidden text takes no place on its line: a caret moved right passes
    // over it and the character after it (at a paragraph's end, into the
    // next paragraph); a caret moved otherwise comes to rest before it,
    // where typed words take the format of those before.
    void stepOverHiddenText(QTextCursor::MoveOperation op, QTextCursor::MoveMode mode);
    // Whether the character at `position` of `block` is hidden text.
    static bool isHiddenCharacter(const QTextBlock &block, int position);
    // A page field ("{page}", "{pages}") is one thing on its line, drawn as
    // its number: a caret never rests inside it. One that came there goes
    // to its end (`direction` > 0), its start (< 0) or the nearer of them.
    void stepOutOfPageField(int direction, QTextCursor::MoveMode mode);
    // Backspace or Delete beside a page field takes the whole field: it is
    // selected, the caret at the side it was deleted from.
    void selectPageFieldBeside(bool forward);
    // A caret moved into a later block of the objects read from a paragraph
    // without words goes on past them (forward) or to that paragraph's one
    // line, the first of their blocks.
    void stepToWordlessParagraphLine(bool forward, QTextCursor::MoveMode mode);
    // The document's end is in the body: at the end of a caption that
    // follows the last drawing object, the caret goes back to the object's
    // paragraph.
    void stepBackFromTrailingCaptions(QTextCursor::MoveMode mode);
    void moveToStoryEdge(bool end, QTextCursor::MoveMode mode);
    // A body that opens with a table has no place before it: the empty line
    // the text document keeps above such a table stands for nothing, and a
    // caret there goes into the table's first cell, as in Word.
    void stepIntoLeadingTable();
    bool goToPage(int page, bool extend);
    int pageStartPosition(int page) const;
    void scrollByPage(bool down, bool extend);
    void moveCaretToScreenEdge(bool bottom, bool extend);
    void restartCaretBlink();
    bool caretRevealPending = false;

    // ---- pointer hit resolution, hover and links (bxcanvashit.cpp) ----
    CanvasHit resolveHit(QPointF itemPoint, Qt::KeyboardModifiers modifiers) const;
    QCursor cursorShapeForHit(const CanvasHit &hit) const;
    void updateHover(Qt::KeyboardModifiers modifiers);
    void clearHoveredLink();
    bool followLink(const QTextCharFormat &format);
    static int linkKindOf(const QTextCharFormat &format, QString *target);
    QTextCharFormat linkFormatAt(int position) const;
    QTextCharFormat linkFormatAtCaret() const;
    int inlineImageAt(QPointF layoutPoint, int position) const;
    QRectF shapeRect(int blockNumber) const;
    QRectF shapeCharacterRect(int position) const;

    // ---- the words of a text box (bxcanvasboxtext.cpp) ----
    // The text box being typed into: its shape (a shape paragraph's block
    // number or a shape character's position), its paragraphs as a text
    // document laid out as drawn, where that stands and the caret in it.
    struct BoxText
    {
        int shapeBlock = -1;
        int shapeCharacter = -1;
        std::unique_ptr<Doc::BxExtendedDocument> text;
        QPointF origin; // layout space
        int position = 0;
        int anchor = 0; // the other end of the selection; the caret's place for none
        // The size stepped to at `typingAt` with nothing selected, for the
        // words typed there next; none once the caret has moved.
        QTextCharFormat typingLook;
        int typingAt = -1;
    };
    std::unique_ptr<BoxText> boxText;
    // A press at `layoutPoint` on the words of a text box puts the caret
    // there (the shape under it set as a character at `shapeCharacter`, or
    // else the topmost shape paragraph there); false when no box's words
    // are under the point.
    bool enterBoxText(QPointF layoutPoint, int shapeCharacter);
    void leaveBoxText();
    // Typing, Backspace, Delete, Enter, the arrows, Home and End edit the
    // box; Escape leaves it. False for a command key (Ctrl, Alt or Meta),
    // which the box is left for.
    bool boxTextKey(QKeyEvent *event);
    // The caret in the box, in layout space; null outside a box.
    QRectF boxTextCaretRect() const;
    // The words selected in the box, a rectangle for each line, in layout
    // space; none without a selection.
    QList<QRectF> boxTextSelectionRects() const;
    // A cursor on the box's text with its selection and caret.
    QTextCursor boxTextCursor() const;
    // Words typed into the box at the cursor, marked as an insertion while
    // changes are tracked.
    void insertBoxWords(QTextCursor &cursor, const QString &words);
    // The box's paragraphs (and the rooms of its objects, unless empty) into
    // the shape, as the document's edit.
    void storeBoxText(const QString &json, const QString &rooms);
    // A character look of the formatting requests (bold, italic, underline,
    // fontFamily, fontSize, fontSizeStep) set on the words selected in the
    // box, or the size step kept for the words typed at the box's caret;
    // false without a selection there (but for the step) or for another
    // request.
    bool formatBoxText(const QString &op, const QVariant &value);
    // One step of the font-size ladder from `size` points, up for `dir`
    // above 0, else down.
    static double steppedFontSize(double size, int dir);
    // The faces and size of the words whose format is `words`, those of the
    // document's default style where they name none: the look of words the
    // program starts beside them (a new table's cells, a caption, a note),
    // so that they are drawn, saved and read back in one face.
    Doc::BxCharFormat faceAndSizeOf(const QTextCharFormat &words) const;
    QTextCharFormat faceAndSizeFormatOf(const QTextCharFormat &words) const;
    // The objects in the box's rooms moved with them, after the look of the
    // box's words changed from the shape's format `before`.
    void followBoxRooms(const QTextFormat &before);
    // Removes the selected words of the box, the objects' rooms among them
    // kept; while changes are tracked, marks them as deleted instead.
    void removeBoxWords(QTextCursor &cursor);
    int shapeCharacterAt(QPointF layoutPoint, int position) const;
    bool isEditable() const;
    QPointF lastHoverPoint{-1, -1};
    int hoveredLinkKind = 0;
    QString hoveredLinkTarget;
    QPointF hoveredLinkPoint;

    // ---- mouse gestures and selection (bxcanvasmouse.cpp) ----
    void clearSelectionToolbarAnchor();
    void applyFormatPainterToSelection();
    int firstImagePositionInBlock(const QTextBlock &block) const;
    QRectF floatResizePreviewRect() const;
    void paintObjectSelection(QPainter *painter) const;
    QRectF selectionToolbarAnchor;
    int anchorSelectionStart = -1;
    int anchorSelectionEnd = -1;
    bool floatDragPressed = false;
    bool floatDragMoved = false;
    QPointF floatDragGrab;
    QRectF floatDragStartRect;
    QPointF floatDragDelta;
    int floatResizeHandle = -1;
    QRectF floatResizeStartRect;
    QPointF floatResizePressPoint;
    QPointF floatResizeDelta;
    int imageResizeHandle = -1;
    QPointF imageResizePressPoint;
    double imageResizeStartWidth = 0.0;
    double imageResizeStartHeight = 0.0;
    int shapeResizeHandle = -1;
    QPointF shapeResizePressPoint;
    double shapeResizeStartWidth = 0.0;
    double shapeResizeStartHeight = 0.0;
    bool shapeDragPressed = false;
    bool shapeDragMoved = false;
    QPointF shapeDragGrab;
    QPointF shapeDragStartOffset;
    bool textDragPressed = false;
    QPointF textDragPressPoint;
    // ---- table properties, dividers and row heights
    QRectF laidOutTableRect(QTextTable *table) const;
    QList<double> tableColumnDividers(QTextTable *table) const;
    QList<double> laidOutColumnWidths(QTextTable *table) const;
    QList<double> laidOutRowHeights(QTextTable *table) const;
    static void storeTableRowHeights(QTextTable *table, const QList<double> &heights);
    bool tableBottomEdgeAt(const QPointF &point, double tolerance, QTextTable **table,
                           int *rowCount, double *bottom) const;
    QVariantMap computeCaretCellGeometry() const;
    void applyColumnDividerMove(double delta);
    QVariantMap caretCellGeometry;
    QTextTable *columnDragTable = nullptr;
    int columnDragDivider = -1;
    double columnDragStartX = 0.0;
    QList<double> columnDragStartWidths;
    QTextTable *rowDragTable = nullptr;
    int rowDragRow = -1;
    double rowDragStartY = 0.0;
    QList<double> rowDragStartHeights;
    QElapsedTimer doubleClickTimer;
    QPointF doubleClickPoint;
    // The caret before the presses of a click or double-click moved it: a
    // double-click on a header or footer leaves the body's caret where it
    // stood before, for the body to return to.
    QTextCursor caretBeforeClick;
    QElapsedTimer lastPressTimer;
    QPointF lastPressPoint;
    bool tripleClickArmed = false;
    QTextCharFormat formatPainterFormat;
    bool formatPainterArmed = false;

    // ---- block insertions
    std::unique_ptr<Doc::BxExtendedDocument> fragmentFromJson(const QByteArray &json) const;
    // The blocks of `json` to insert; null when edits of objects are refused
    // here or the JSON gives no document.
    std::unique_ptr<Doc::BxExtendedDocument> blocksToInsert(const QByteArray &json) const;
    void applyFragmentBookmarks(const QVariantList &bookmarks);
    // A paragraph of its own after the caret's; with `paragraphAfter` an
    // empty one after it, which with `afterTakesLook` has the caret's
    // paragraph's look, as Return gives it. Refused in a note.
    bool insertSpecialParagraph(const QTextBlockFormat &block, const QTextCharFormat &chars,
                                const QString &text, bool paragraphAfter, bool afterTakesLook = false);
};

// The smallest floating object, in points.
constexpr double kMinFloatSize = 1.0;
// The table refusals, said every time.
inline constexpr char kRefusePutCaretInTable[] =
    QT_TRANSLATE_NOOP("BxExtendedCanvas", "표 안에 커서를 두고 눌러 주세요");
// The narrowest column a divider move leaves, in points.
constexpr double kMinColumnWidth = 12.0;
// Row height given when no row has a stated height, in points.
constexpr double kDefaultRowHeight = 20.0;

// Logs "SLOW <label>: <ms> ms" when a handler takes longer than BX_SLOW_MS.
class ScopedSlowTimer
{
public:
    explicit ScopedSlowTimer(const char *label);
    ~ScopedSlowTimer();

private:
    const char *m_label;
    QElapsedTimer m_timer;
};

int slowThresholdMs();

} // namespace brixo::Pennix
