/*
 * Puts a paginated text editor into a Qt Quick scene and gives QML and a view model one object to
 * drive it through. Commands arrive as property writes, invokable methods, slots called by name,
 * or input events, and results go back as return values and change signals. Two representations of
 * the text are in play, the bound model and the text document built from it, and separate slots
 * carry content in each direction, so the order of rebuilding and writing back matters. The class
 * has a single data member, a pointer to its private implementation, which keeps the header free
 * of the editor's internals.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QStringList>
#include <QTextCharFormat>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brixo::Doc {
class BxDocument;
// A declaration is enough because this header only returns a pointer to the class. Code that calls
// methods on the result of textDocument() has to include the full definition itself.
class BxExtendedDocument;
}

namespace brixo::Pennix {

class BxExtendedCanvasPrivate;

// The editor's page view: shows the text document built from the bound view
// model's document model as pages, takes keyboard, mouse and input-method
// events, answers the operations the view model invokes by name, and writes
// the edited text back into the model whenever the model is about to be read.
class BxExtendedCanvas : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(QColor workspaceColor READ workspaceColor WRITE setWorkspaceColor NOTIFY workspaceColorChanged)
    Q_PROPERTY(QColor pageColor READ pageColor WRITE setPageColor NOTIFY pageColorChanged)
    Q_PROPERTY(bool marginGuidesVisible READ marginGuidesVisible WRITE setMarginGuidesVisible NOTIFY marginGuidesVisibleChanged)
    Q_PROPERTY(bool gridVisible READ gridVisible WRITE setGridVisible NOTIFY gridVisibleChanged)
    Q_PROPERTY(int gridSpacingPt READ gridSpacingPt WRITE setGridSpacingPt NOTIFY gridSpacingPtChanged)
    Q_PROPERTY(bool lineNumbersVisible READ lineNumbersVisible WRITE setLineNumbersVisible NOTIFY lineNumbersVisibleChanged)
    Q_PROPERTY(bool autoCorrectEnabled READ autoCorrectEnabled WRITE setAutoCorrectEnabled NOTIFY autoCorrectEnabledChanged)
    Q_PROPERTY(bool showFormattingMarks READ showFormattingMarks WRITE setShowFormattingMarks NOTIFY showFormattingMarksChanged)
    Q_PROPERTY(bool showImages READ showImages WRITE setShowImages NOTIFY showImagesChanged)
    Q_PROPERTY(int gridColumns READ gridColumns WRITE setGridColumns NOTIFY gridColumnsChanged)
    Q_PROPERTY(double pageHeightPt READ pageHeightPt NOTIFY pageCountChanged)
    Q_PROPERTY(double pageWidthPt READ pageWidthPt NOTIFY pageCountChanged)
    Q_PROPERTY(double pageGap READ pageGap CONSTANT)
    Q_PROPERTY(QString watermarkText READ watermarkText WRITE setWatermarkText NOTIFY watermarkTextChanged)
    Q_PROPERTY(QString watermarkImagePath READ watermarkImagePath WRITE setWatermarkImagePath NOTIFY watermarkImagePathChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pageCountChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(double scrollY READ scrollY WRITE setScrollY NOTIFY scrollYChanged)
    Q_PROPERTY(double scrollHeight READ scrollHeight NOTIFY scrollHeightChanged)
    Q_PROPERTY(QVariantMap navigationKeys READ navigationKeys WRITE setNavigationKeys NOTIFY navigationKeysChanged)
    Q_PROPERTY(bool imageSelected READ hasSelectedImage NOTIFY imageSelectedChanged)
    Q_PROPERTY(bool isInTable READ isInTable NOTIFY isInTableChanged)
    Q_PROPERTY(int activeTableRow READ activeTableRow NOTIFY isInTableChanged)
    Q_PROPERTY(int activeTableCol READ activeTableCol NOTIFY isInTableChanged)
    Q_PROPERTY(QVariantMap caretCellGeometry READ caretCellGeometry NOTIFY caretCellGeometryChanged)
    Q_PROPERTY(QStringList misspelledWords READ misspelledWords WRITE setMisspelledWords NOTIFY misspelledWordsChanged)
    Q_PROPERTY(QString searchTerm READ searchTerm WRITE setSearchTerm NOTIFY searchTermChanged)
    Q_PROPERTY(int editedStory READ editedStory NOTIFY editedStoryChanged)
    Q_PROPERTY(QObject *trackChangesManager READ trackChangesManager WRITE setTrackChangesManager NOTIFY trackChangesManagerChanged)
    // Pointer hit resolution, hover and links.
    Q_PROPERTY(int hoveredLinkKind READ hoveredLinkKind NOTIFY hoveredLinkChanged)
    Q_PROPERTY(QString hoveredLinkTarget READ hoveredLinkTarget NOTIFY hoveredLinkChanged)
    Q_PROPERTY(QPointF hoveredLinkPoint READ hoveredLinkPoint NOTIFY hoveredLinkChanged)
    Q_PROPERTY(QString hoveredLinkHint READ hoveredLinkHint NOTIFY hoveredLinkChanged)
    // Mouse gestures and selection.
    Q_PROPERTY(QRectF selectionToolbarAnchor READ selectionToolbarAnchor NOTIFY selectionToolbarAnchorChanged)

public:
    // The default parent lets the QML engine create the item without arguments. QML assigns
    // properties after construction and promises no order among them, so a setter can run before a
    // view model has been bound.
    explicit BxExtendedCanvas(QQuickItem *parent = nullptr);
    // The destructor has to be defined in a source file where BxExtendedCanvasPrivate is complete.
    // Defaulting it here would make std::unique_ptr delete an incomplete type, which does not
    // compile in a source file that sees only this header.
    ~BxExtendedCanvas() override;

    QObject *viewModel() const;
    // The parameter is a plain QObject, so QML can bind an object of any QObject class and this
    // header needs no view model type. The compiler therefore cannot check that the object offers
    // what the canvas expects.
    void setViewModel(QObject *vm);
    double zoom() const;
    // QML bindings read a property again only when its NOTIFY signal fires. A path that changes
    // the zoom without emitting zoomChanged leaves bound controls showing the old value, and the
    // same holds for the other writable properties.
    void setZoom(double zoom);
    QColor workspaceColor() const;
    void setWorkspaceColor(const QColor &color);
    QColor pageColor() const;
    void setPageColor(const QColor &color);
    bool marginGuidesVisible() const;
    void setMarginGuidesVisible(bool on);
    bool gridVisible() const;
    void setGridVisible(bool on);
    int gridSpacingPt() const;
    void setGridSpacingPt(int spacing);
    bool lineNumbersVisible() const;
    void setLineNumbersVisible(bool on);
    bool autoCorrectEnabled() const;
    void setAutoCorrectEnabled(bool on);
    bool showFormattingMarks() const;
    void setShowFormattingMarks(bool on);
    bool showImages() const;
    void setShowImages(bool on);
    int gridColumns() const;
    void setGridColumns(int columns);
    // The page height and width have no signals of their own and share pageCountChanged. A change
    // of page size has to emit that signal even if the number of pages stays the same, or QML
    // keeps the old size.
    double pageHeightPt() const;
    double pageWidthPt() const;
    // The property is marked CONSTANT, so QML bindings get no change signal for it. If the gap
    // ever becomes adjustable it needs a NOTIFY signal, otherwise bindings go on using 20.
    double pageGap() const { return 20.0; }
    QString watermarkText() const;
    void setWatermarkText(const QString &text);
    QString watermarkImagePath() const;
    void setWatermarkImagePath(const QString &path);
    int pageCount() const;
    int currentPage() const;
    double scrollY() const;
    void setScrollY(double y);
    double scrollHeight() const;
    QVariantMap navigationKeys() const;
    // The getter returns the map by value, so editing the returned copy leaves the canvas as it
    // was. To change one key, copy the map, alter the copy and pass the whole map in here.
    void setNavigationKeys(const QVariantMap &keys);
    bool isInTable() const;
    // The active row and column both notify through isInTableChanged. Moving from one cell to
    // another inside the same table therefore has to emit that signal too, although isInTable
    // itself stays true.
    int activeTableRow() const;
    int activeTableCol() const;
    QStringList misspelledWords() const;
    void setMisspelledWords(const QStringList &words);
    QString searchTerm() const;
    void setSearchTerm(const QString &term);
    QObject *trackChangesManager() const;
    void setTrackChangesManager(QObject *manager);

    // The text document being edited; null while unbound.
    Doc::BxExtendedDocument *textDocument() const;

    // With the threaded render loop Qt calls this on the render thread, not the GUI thread.
    // Emitting signals, starting timers or creating QObjects here would tie them to the wrong
    // thread, so such work belongs in the event handlers and setters.
    void paint(QPainter *painter) override;
    // The platform's input method asks here for things such as the cursor rectangle and
    // surrounding text, for instance to place its candidate window. It asks again after
    // updateInputMethod(), so a caret move without that call can leave the window at the old
    // place.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    Q_INVOKABLE int liveWordCount() const;
    // The format whose line rule the page is laid out by: DOCX or ODT for
    // those formats' rules, else HWPX when the text is drawn at whole pixel
    // sizes and Unknown when not; -1 without a document.
    Q_INVOKABLE int lineRuleFormat() const;
    Q_INVOKABLE int liveCharCount() const;
    Q_INVOKABLE QString currentPlainText() const;
    Q_INVOKABLE int cursorOffset() const;
    Q_INVOKABLE QString headerTextForTest() const;
    Q_INVOKABLE int dragMoveDropPosition() const;
    Q_INVOKABLE int documentPositionAtView(QPointF viewPoint) const;
    Q_INVOKABLE int selectedFloat() const;
    Q_INVOKABLE bool imageAspectLocked() const;
    Q_INVOKABLE void setImageAspectLocked(bool on);
    // The imageSelected property reads through this method as well. A QML binding should use the
    // property, because a direct call in a binding is not evaluated again when
    // imageSelectedChanged fires.
    Q_INVOKABLE bool hasSelectedImage() const;
    Q_INVOKABLE bool hasSelectedShape() const;
    Q_INVOKABLE void refreshLayout();
    Q_INVOKABLE int layoutColumnCount() const;
    Q_INVOKABLE double layoutMarginTop() const;
    Q_INVOKABLE QVariantMap layoutPageSize() const;
    Q_INVOKABLE QRectF floatScreenRect(int index) const;
    Q_INVOKABLE bool exportPagesToPdf(const QString &path);
    // Only the width is a parameter, so a caller that needs the height has to take it from the
    // returned image.
    Q_INVOKABLE QImage renderPageImage(int page, int widthPx);
    // A QML Image takes a URL as its source and cannot take a QImage value, so QML needs a string
    // form where C++ callers can use renderPageImage.
    Q_INVOKABLE QString canvasPageImageDataUrl(int page, int widthPx);
    Q_INVOKABLE void canvasInsertText(const QString &text);
    Q_INVOKABLE bool canvasInsertImage(const QImage &image, const QString &altText, double w,
                                       double h);
    Q_INVOKABLE bool canvasSetImageWrap(const QString &mode);
    Q_INVOKABLE QString canvasImageWrap() const;
    // No handle is returned for the group, so the caller has to match this call with
    // canvasEndEditGroup itself, on early returns and error paths too.
    Q_INVOKABLE void canvasBeginEditGroup();
    Q_INVOKABLE void canvasEndEditGroup();
    Q_INVOKABLE QString canvasSelectedText() const;
    Q_INVOKABLE int canvasFindAll(const QString &text, bool matchCase = false, bool useRegex = false,
                                  bool wholeWord = false);
    // The third argument here is backward, while in canvasFindAll, canvasMatchOrdinal and
    // canvasReplaceAll the flag after matchCase is useRegex. Passing ("a", true, true) thus asks
    // for a backward search here but for a regular expression in canvasFindAll, and the compiler
    // accepts both. With six defaulted arguments, moc registers seven callable forms, taking one
    // to seven arguments.
    Q_INVOKABLE bool canvasFindNext(const QString &text, bool matchCase = false, bool backward = false,
                                    bool useRegex = false, bool wholeWord = false,
                                    bool boldOnly = false, bool italicOnly = false);
    Q_INVOKABLE int canvasMatchOrdinal(const QString &text, bool matchCase = false,
                                       bool useRegex = false, bool wholeWord = false,
                                       bool boldOnly = false, bool italicOnly = false) const;
    // Flags follow the two strings in the same order as in canvasReplaceNext, so one set of search
    // options can go to either. There is no backward flag, unlike in canvasFindNext.
    Q_INVOKABLE int canvasReplaceAll(const QString &find, const QString &repl,
                                     bool matchCase = false, bool useRegex = false,
                                     bool wholeWord = false, bool boldOnly = false,
                                     bool italicOnly = false);

    // Caret navigation and scrolling.
    Q_INVOKABLE bool canvasGoToPage(int page);
    Q_INVOKABLE int sectionAtPage(int page) const;
    Q_INVOKABLE QRectF canvasCaretScreenRect() const;

    // Pointer hit resolution, hover and links.
    int hoveredLinkKind() const;
    // The four hovered-link properties share hoveredLinkChanged. Their values have to be updated
    // together before the signal is emitted, or a handler could read a new target with the old
    // kind, point or hint.
    QString hoveredLinkTarget() const;
    QPointF hoveredLinkPoint() const;
    QString hoveredLinkHint() const;

    // Mouse gestures and selection.
    QRectF selectionToolbarAnchor() const;
    Q_INVOKABLE int selectionLength() const;
    Q_INVOKABLE int selectionStart() const;
    Q_INVOKABLE QVariantList selectionBlockRange() const;
    Q_INVOKABLE bool selectImageAtCursor();
    Q_INVOKABLE QRectF selectedImageScreenRect() const;
    Q_INVOKABLE bool selectShapeAtCursor();
    Q_INVOKABLE QRectF selectedShapeScreenRect() const;
    Q_INVOKABLE QPointF selectedShapeOffset() const;
    Q_INVOKABLE void canvasCaptureFormatPainter();
    Q_INVOKABLE void canvasDisarmFormatPainter();
    // Pictures, floating objects and shapes
    Q_INVOKABLE bool canvasInsertImageFile(const QString &path, double w, double h);
    Q_INVOKABLE QVariantMap canvasImageSizeAtCursor() const;
    // This and the other methods ending in AtCursor take no index and work from the caret, so a
    // caller has to place the caret first. The bool result is the only sign in the call itself of
    // whether anything was done.
    Q_INVOKABLE bool canvasResizeImageAtCursor(double w, double h);
    Q_INVOKABLE bool canvasResetImageSizeAtCursor();
    Q_INVOKABLE QVariantList canvasImageCropAtCursor() const;
    Q_INVOKABLE bool canvasCropImageAtCursor(double left, double top, double right, double bottom);
    // Floating objects are addressed by an index, but canvasMoveShapeAtBlock and
    // canvasResizeShapeAtBlock take a block number. Both are plain int, so passing one where the
    // other is meant compiles without a warning.
    Q_INVOKABLE bool canvasMoveFloatTo(int index, double x, double y);
    // The shift arguments default to 0, so a call with three arguments asks for a new size and no
    // displacement. A resize that also has to move the object can pass both in one call instead of
    // adding a separate canvasMoveFloatTo.
    Q_INVOKABLE bool canvasResizeFloat(int index, double w, double h, double shiftX = 0,
                                       double shiftY = 0);
    Q_INVOKABLE bool canvasArrangeFloatAtCursor(int step);
    Q_INVOKABLE QRectF canvasFloatRect(int index) const;
    Q_INVOKABLE bool canvasInsertShape(int kind, double w, double h);
    Q_INVOKABLE bool canvasMoveShapeAtBlock(int blockNum, double x, double y);
    Q_INVOKABLE bool canvasResizeShapeAtBlock(int blockNum, double w, double h);
    Q_INVOKABLE bool canvasDeleteSelectedShape();

    // References, fields and forms
    Q_INVOKABLE int bookmarkPosition(const QString &name) const;
    Q_INVOKABLE bool canvasFollowLinkAtCursor();
    Q_INVOKABLE QString canvasLinkAtCursor() const;
    Q_INVOKABLE bool canvasToggleCheckboxAt(int pos);
    Q_INVOKABLE bool canvasToggleCheckboxAtCursor();
    Q_INVOKABLE int checkedCheckboxCount() const;
    Q_INVOKABLE bool canvasInsertLink(const QString &displayText, const QString &url);
    Q_INVOKABLE bool canvasToggleCheckbox();
    Q_INVOKABLE void canvasSetBookmark(const QString &name);
    Q_INVOKABLE bool canvasGoToBookmark(const QString &name);
    // The target is given in model terms, a section and a block, not as a position in the text
    // like the one charLetterSpacingAt takes. The two kinds of number are not interchangeable.
    Q_INVOKABLE bool canvasGoToModelBlock(int section, int block);
    Q_INVOKABLE bool canvasInsertCrossRef(const QString &bookmarkName);
    Q_INVOKABLE int canvasUpdateCrossReferences();
    Q_INVOKABLE void canvasInsertIndex(const QStringList &terms);
    Q_INVOKABLE void canvasInsertCaption(const QString &label, const QString &text);
    Q_INVOKABLE void canvasInsertBibliography(const QStringList &entries);

    // Footnotes and endnotes
    Q_INVOKABLE void canvasInsertNote(const QString &refLabel, const QString &noteText,
                                      const QString &styleName,
                                      const QString &numberFormat = QString(),
                                      int numberStart = 0);

    // Find and replace
    Q_INVOKABLE int canvasFindFormatted(const QString &text, bool boldOnly, bool italicOnly);
    Q_INVOKABLE bool canvasReplaceNext(const QString &find, const QString &repl,
                                       bool matchCase = false, bool useRegex = false,
                                       bool wholeWord = false, bool boldOnly = false,
                                       bool italicOnly = false);
    // Two separate lists are passed, and nothing in their types ties their lengths together, so
    // the caller has to keep finds and repls in step.
    Q_INVOKABLE int canvasReplaceManyValues(const QStringList &finds, const QStringList &repls);
    Q_INVOKABLE QString canvasWordAtCursor() const;
    Q_INVOKABLE bool canvasReplaceWordAtCursor(const QString &replacement);
    // Unlike canvasWordAtCursor this is not const, so it cannot be called through a const canvas,
    // and callers should not treat it as a pure query.
    Q_INVOKABLE QString canvasHanjaSource();

    // Character and paragraph formatting
    Q_INVOKABLE double canvasStepFontSize(int dir);
    Q_INVOKABLE bool canvasToggleCaseSelection();
    Q_INVOKABLE bool canvasClearStyleName(const QString &name);

    // Format queries
    Q_INVOKABLE QString charForegroundColorAt(int position) const;
    Q_INVOKABLE double charLetterSpacingAt(int position) const;
    Q_INVOKABLE int charStretchAt(int position) const;
    // The background comes back as a QColor, while charForegroundColorAt returns a QString. Code
    // that compares or stores the two has to convert one of them first.
    Q_INVOKABLE QColor charBackgroundAt(int position) const;
    Q_INVOKABLE int charVerticalAlignAt(int position) const;
    Q_INVOKABLE double blockLeftMarginAt(int position) const;
    Q_INVOKABLE double caretFontPointSize() const;
    Q_INVOKABLE double blockRightMarginAt(int position) const;
    Q_INVOKABLE int caretOutlineLevel() const;

    // Table structure
    Q_INVOKABLE int tableRowCount() const;
    Q_INVOKABLE int tableColumnCount() const;
    Q_INVOKABLE void canvasInsertTable(int rows, int cols);
    Q_INVOKABLE bool cellSelectionActive() const;
    // The row and column commands from here to tableDeleteColumn take no arguments and return
    // nothing. A caller that needs to know the outcome can compare tableRowCount or
    // tableColumnCount before and after.
    Q_INVOKABLE void tableInsertRowAbove();
    Q_INVOKABLE void tableInsertRowBelow();
    Q_INVOKABLE void tableDeleteRow();
    Q_INVOKABLE void tableInsertColumnBefore();
    Q_INVOKABLE void tableInsertColumnAfter();
    Q_INVOKABLE void tableDeleteColumn();
    Q_INVOKABLE void tableMergeCell(int rowSpan, int colSpan);
    Q_INVOKABLE bool tableSplitCell();

    // Table properties, borders, column dividers and row heights
    Q_INVOKABLE bool canvasSetTableBorder(const QString &style, double width, const QColor &color);
    // Border settings travel as a map keyed by name, so a misspelled key is not a compile error.
    // canvasCellBorderProperties returns a map as well, by value, and changing that map has no
    // effect until it is passed in here.
    Q_INVOKABLE bool canvasSetCellBorder(const QVariantMap &props);
    Q_INVOKABLE QVariantMap canvasCellBorderProperties() const;
    // Where the caret's table sits among nested tables: one entry per table
    // from the top-level one inwards, each {"row", "column"} of the caret's
    // cell in it and, from the second on, "index": the table's place among
    // the tables of the enclosing cell. Empty outside a table.
    Q_INVOKABLE QVariantList caretTablePath() const;
    Q_INVOKABLE bool canvasSetTableProperties(const QVariantMap &props);
    Q_INVOKABLE bool canvasEqualizeColumnWidths();
    Q_INVOKABLE bool canvasEqualizeRowHeights();
    Q_INVOKABLE bool canvasSetColumnDivider(int divider, double x);
    // This is neither invokable nor a slot, so QML reaches it only through the caretCellGeometry
    // property. The map is a copy taken at the time of the call and does not follow later layout
    // changes.
    QVariantMap caretCellGeometry() const;

    // Table restructuring and table data
    Q_INVOKABLE QVariantMap currentTableChartData() const;
    Q_INVOKABLE void canvasTextToTable(const QString &delimiter);
    Q_INVOKABLE void canvasTableToText(const QString &delimiter);
    Q_INVOKABLE void canvasSplitTable();
    Q_INVOKABLE void canvasMergeTable();
    Q_INVOKABLE bool canvasSortTableRows(int column, bool ascending, bool hasHeader);

    // Block insertions
    Q_INVOKABLE bool canvasInsertBlocksAfterCaret(const QByteArray &json,
                                                  const QVariantList &bookmarks);
    // Before the caret's paragraph when the caret stands at the start of its
    // words, else as canvasInsertBlocksAfterCaret.
    Q_INVOKABLE bool canvasInsertBlocksAtCaret(const QByteArray &json, const QVariantList &bookmarks);
    // Each entry of a table of contents (a paragraph linking to a "_toc_"
    // bookmark) shows after its last tab the page its heading stands on.
    // Joins the edit before it in undo.
    Q_INVOKABLE bool canvasFillContentsPages();
    // The range is given as a section and model block numbers, the same addressing as
    // canvasGoToModelBlock. The new content comes as JSON bytes with its bookmarks in a separate
    // list, so the caller has to hand over both parts together.
    Q_INVOKABLE bool canvasReplaceBlocksInRange(int section, int firstBlock, int lastBlock,
                                                const QByteArray &json,
                                                const QVariantList &bookmarks);
    // The flag has no default, so each call has to say whether it wants a column break or a page
    // break.
    Q_INVOKABLE bool canvasInsertPageBreak(bool columnBreak);
    Q_INVOKABLE bool canvasInsertHorizontalRule();
    Q_INVOKABLE bool canvasInsertCodeBlock(const QString &language);
    Q_INVOKABLE bool canvasInsertMath(const QString &latex);

    // Page decorations
    Q_INVOKABLE bool canvasSetHeaderText(const QString &text);
    // Writing in a header or footer of a section (-1: the caret's; the list
    // the page of pageIndex shows, -1: the one of every page) instead of the
    // body, and back; editedStory is 0 in the body, 1 in a header, 2 in a
    // footer.
    Q_INVOKABLE bool canvasEditHeaderFooter(bool header, int section, int pageIndex, bool selectAll);
    // This is the way back from canvasEditHeaderFooter. For example, a successful call with (true,
    // -1, -1, false) opens the every-page header of the caret's section and editedStory becomes 1;
    // ending the edit returns it to 0.
    Q_INVOKABLE bool canvasEndHeaderFooterEdit();
    int editedStory() const;
    Q_INVOKABLE bool canvasSetFooterText(const QString &text);
    Q_INVOKABLE QString pageNumberLabel(int page) const;
    Q_INVOKABLE QImage renderWatermarkToImage(int w, int h);

public slots:
    // References, fields and forms
    QTextCharFormat formFieldFormatForTyping() const;
    // Slots are registered with the meta-object just as Q_INVOKABLE methods are, so QML and calls
    // by name reach them even when they return a value. Renaming one or changing its parameters
    // still compiles for callers that use the name as a string, but their calls then fail at run
    // time.
    bool canvasInsertFormField(const QString &text, const QString &name, int kind);

    // Footnotes and endnotes
    bool canvasGoToNextNote(const QString &styleName);

    // Character and paragraph formatting
    void canvasApplyList(const QString &type);
    bool canvasApplyDropCap(const QString &mode, int lines);
    bool canvasApplyPictureBullet(const QByteArray &data, const QString &mimeType);

    // Format queries
    QString canvasCurrentDropCap() const;
    int canvasCurrentBulletType() const;
    QVariantMap canvasCurrentCharFormat() const;
    QVariantMap charFormatSummaryAt(int position) const;
    QVariantMap canvasCurrentBlockFormat() const;
    int canvasCurrentNumberingType() const;

    QString currentPageNumberFormat() const;
    void updateCurrentPageFromScroll();
    // The counts go out only when something calls this slot, since it takes no arguments and
    // returns nothing. liveWordCount and liveCharCount are the queries for callers that want a
    // number directly.
    void pushLiveCountsToViewModel();
    qlonglong debugRenderTrackScanCount();
    qlonglong debugRenderOverlayScanCount();
    bool canvasFormModeLockedHere() const;
    bool isInList() const;
    // Rebuilding carries content from the model to the text, the opposite direction to
    // syncModelFromExtended. Check which side holds the newer content before calling either,
    // because each takes its own side as the source.
    void rebuildFromModel();
    void rebuildFromModelAuthoritative();
    void refreshModelDocumentPointer();
    // Code that reads the model directly needs this to have run after the latest typing. Otherwise
    // it sees the content as it was at the last write-back, not what the page shows.
    void syncModelFromExtended();
    void applyPageSetupFromViewModel();
    // The operation is chosen by a string and its argument is a QVariant, so neither is checked at
    // compile time. Nothing is returned, so the call itself does not tell the caller whether the
    // operation was carried out.
    void applyVmEdit(const QString &op, const QVariant &value);
    void applyVmCharFormat(const QString &op, const QVariant &value);
    void canvasUndo();
    void canvasRedo();
    // This query has no property or NOTIFY signal behind it. An undo button bound to the call
    // keeps its first answer unless something else, such as a handler for contentChanged, makes it
    // ask again.
    bool canvasCanUndo() const;
    bool canvasCanRedo() const;
    // A model edit that rebuilt the text keeps the text before it, with its
    // own undo history: these step back to it and forward again.
    bool canvasStepToEarlierText();
    // Stepping between kept texts is separate from canvasRedo, which works inside one text's
    // history. canvasHasLaterText is the matching check here, and canvasCanRedo the one for
    // canvasRedo.
    bool canvasStepToLaterText();
    bool canvasHasEarlierText() const;
    bool canvasHasLaterText() const;
    void canvasAcceptAllChanges();
    void canvasRejectAllChanges();
    int charChangeTypeAt(int position) const;
    QVariantMap canvasDocumentStats() const;
    // Keyboard and text input.
    void spellCheckWordBeforeCursor();
    // Table structure
    QString canvasTableGridProblem() const;
    // The row is named by the caller, whereas tableDeleteRow takes no argument. When deleting
    // several rows by number, go from the highest down: after row 2 is removed, the old row 5 is
    // row 4.
    void tableDeleteRowAt(int row);
    void tableDeleteColumnAt(int col);
    QString canvasTableCellMap() const;
    bool canvasMergeSelectedCells();
    int canvasCellRowSpanAt(int row, int col) const;
    int canvasCellColSpanAt(int row, int col) const;

    // Tracked changes
    QVariantList trackedChangeList() const;
    // The index is a place in the sequence of changes, and trackedChangeList returns that sequence
    // by value. A list fetched before an edit or an earlier resolution may no longer line up, so
    // fetch it again before using another index.
    void resolveTrackedChangeAt(int index, bool accept);
    int trackedChangeIndexAtCursor() const;

signals:
    void viewModelChanged();
    void zoomChanged();
    void marginGuidesVisibleChanged();
    void showFormattingMarksChanged();
    void showImagesChanged();
    void gridVisibleChanged();
    void gridSpacingPtChanged();
    void lineNumbersVisibleChanged();
    void autoCorrectEnabledChanged();
    void gridColumnsChanged();
    void workspaceColorChanged();
    void pageColorChanged();
    void watermarkTextChanged();
    void watermarkImagePathChanged();
    // Three properties depend on this signal: pageCount, pageHeightPt and pageWidthPt. A handler
    // must not assume that the count itself has changed.
    void pageCountChanged();
    void editedStoryChanged();
    void currentPageChanged();
    void scrollYChanged();
    void scrollHeightChanged();
    void navigationKeysChanged();
    void imageSelectedChanged();
    void isInTableChanged();
    void caretCellGeometryChanged();
    void misspelledWordsChanged();
    void searchTermChanged();
    void trackChangesManagerChanged();
    void contentChanged();
    // Neither this signal nor contentChanged is the NOTIFY signal of a property. They are separate
    // signals, so a listener connected to one is not told when only the other is emitted.
    void contentModified();
    // The reason travels only as the signal's argument and no property keeps it, so a listener has
    // to be connected before the edit is tried.
    void editRefused(const QString &why);
    // The state is passed along because no property holds it. A listener that connects in the
    // middle of a selection has to wait for the next emission to learn it.
    void selectingChanged(bool active);
    // Pointer hit resolution, hover and links.
    void hoveredLinkChanged();
    // Mouse gestures and selection.
    void selectionToolbarAnchorChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // An input method sends provisional preedit text and final commit text in the same kind of
    // event. Preedit text is replaced by the next event while a Korean syllable, for example, is
    // being composed, so it must not be treated as finished content.
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    // Once focus is gone, the release of a key still held down goes elsewhere and keyReleaseEvent
    // is not called for it. State set on a key press must therefore not rely on the release alone
    // to be cleared.
    void focusOutEvent(QFocusEvent *event) override;
    // Qt Quick sends the following moves and the release to this item only if it accepts the
    // press. Ignoring the event here hands the whole gesture to an item below.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The first press and release of a double click have already been handled when this arrives,
    // so it starts from whatever caret and selection that single click left behind.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Movement with no button held comes here rather than to mouseMoveEvent, and only if the item
    // has been set to accept hover events.
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;

private:
    friend class BxExtendedCanvasPrivate;
    // The friend declaration names a class in brixo::Pennix. A test helper of the same name in
    // another namespace gets no access to the private members.
    friend class BxExtendedCanvasTestAccess;
    // The canvas is the sole owner, and the private object is destroyed along with it. New state
    // belongs in that class, which keeps this header unchanged and spares the sources that include
    // it a rebuild.
    std::unique_ptr<BxExtendedCanvasPrivate> d;
};

} // namespace brixo::Pennix
