/*
 * Keeps a paged text view in step with a document model and a view model known only as a QObject.
 * A rebuild turns the model into a text document, which the canvas then edits, and a sync turns
 * the edited text back into a model, carrying over what the text does not hold. The canvasEdited
 * flag ties the two together: edits raise it, a sync writes back only when it is set, and both
 * clear it. Caret, selection, table and page state is gathered in a queued refresh and announced
 * when it differs from the last known values.
 */
#include "canvas/bxextendedcanvas_p.h"
#include "canvas/bxwatermarkpicture.h"

#include "canvas/bxcanvasaccessible.h"

#include "doc/bxcommentmanager.h"
#include "doc/bxwordcount.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxmodelfromtext.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMetaMethod>
#include <QTextBlock>
#include <QTextTable>

#include <cmath>

namespace brixo::Pennix {

using Doc::BxDocument;
using Doc::BxExtendedDocument;
using Doc::BxTextLayouter;

int slowThresholdMs()
{
    // Read once, at the first call, so a later change of the environment variable has no effect.
    // An unset or non-numeric value gives 50, while 0 is a valid number and switches the warning
    // off in the timer's destructor.
    static const int threshold = [] {
        bool ok = false;
        const int v = qEnvironmentVariable("BX_SLOW_MS").toInt(&ok);
        return ok ? v : 50;
    }();
    return threshold;
}

ScopedSlowTimer::ScopedSlowTimer(const char *label) : m_label(label) { m_timer.start(); }

ScopedSlowTimer::~ScopedSlowTimer()
{
    const int t = slowThresholdMs();
    if (t > 0 && m_timer.elapsed() >= t)
        qWarning("SLOW %s: %lld ms", m_label, static_cast<long long>(m_timer.elapsed()));
}

static BxDocument *documentFromVariant(const QVariant &value)
{
    // A variant that holds something else gives null, which the callers treat as having no
    // document.
    if (value.canConvert<BxDocument *>())
        return value.value<BxDocument *>();
    return nullptr;
}

// The whole pixel size that stands for a point size in HWPX text.
static int wholePixelSize(double points)
{
    // Halves round away from zero, so 10.5 becomes 11. A size such as 0.3 would round to 0, which
    // is no valid pixel size for a font, and is raised to 1.
    return qMax(1, int(std::lround(points)));
}

// The view model's track-changes manager, asked by name. The view model
// declares the manager's own type; any pointer to a QObject-derived class is
// taken, read into a QObject pointer.
static QObject *trackChangesManagerOf(QObject *vm)
{
    // The lookup goes through the meta-object, so a view model without such a method simply has no
    // manager. The checks run before the call because the result is written through a plain
    // QObject pointer.
    const QMetaObject *mo = vm->metaObject();
    const int index = mo->indexOfMethod("trackChangesManager()");
    if (index < 0)
        return nullptr;
    const QMetaMethod method = mo->method(index);
    // A return type that the meta-object has not resolved comes back invalid; it is then looked up
    // by its name, which works once that type is registered.
    QMetaType type = method.returnMetaType();
    if (!type.isValid())
        type = QMetaType::fromName(method.typeName());
    // The call below writes into a QObject pointer. With a return type of another kind, an int or
    // a string for instance, it would write a value that does not belong there.
    if (!(type.flags() & QMetaType::PointerToQObject))
        return nullptr;
    QObject *manager = nullptr;
    // The return argument carries the method's own type name, because invoke() compares it with
    // the declared return type and would refuse a plain "QObject*" for a method that returns a
    // derived class.
    if (!method.invoke(vm, Qt::DirectConnection,
                       QGenericReturnArgument(method.typeName(), &manager)))
        return nullptr;
    return manager;
}

BxExtendedCanvas::BxExtendedCanvas(QQuickItem *parent)
    : QQuickPaintedItem(parent), d(std::make_unique<BxExtendedCanvasPrivate>(this))
{
    installCanvasAccessibleFactory();
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    setFlag(ItemHasContents, true);
    setAcceptHoverEvents(true);
    setCursor(Qt::IBeamCursor);
    setFlag(ItemAcceptsInputMethod, true);
    setFocus(true);
    setActiveFocusOnTab(true);
    d->caretBlinkTimer = new QTimer(this);
    d->caretBlinkTimer->setInterval(kCaretBlinkMs);
    connect(d->caretBlinkTimer, &QTimer::timeout, this, [this] {
        d->caretVisible = !d->caretVisible;
        update();
    });
    d->caretBlinkTimer->start();
    // The scroll height is computed from the page count, the zoom and the number of columns and
    // has no stored value, so a change of one of them has to be passed on as a change of the
    // height.
    connect(this, &BxExtendedCanvas::pageCountChanged, this, &BxExtendedCanvas::scrollHeightChanged);
    connect(this, &BxExtendedCanvas::zoomChanged, this, &BxExtendedCanvas::scrollHeightChanged);
    connect(this, &BxExtendedCanvas::gridColumnsChanged, this, &BxExtendedCanvas::scrollHeightChanged);
}

BxExtendedCanvas::~BxExtendedCanvas()
{
    // The text documents have no QObject parent, so the canvas has to delete them itself: the one
    // on show, the body held by a story edit and those kept for undo and redo.
    qDeleteAll(d->storyEdit.undoSteps);
    delete d->storyEdit.body;
    delete d->document;
    BxExtendedCanvasPrivate::dropTexts(d->earlierTexts);
    BxExtendedCanvasPrivate::dropTexts(d->laterTexts);
}

BxTextLayouter *BxExtendedCanvasPrivate::layouter() const
{
    // Null both without a text document and when its layout is of another class, so callers test
    // the result before they use it. A non-null result also proves that there is a document.
    return document ? qobject_cast<BxTextLayouter *>(document->documentLayout()) : nullptr;
}

Doc::BxExtendedDocument *BxExtendedCanvas::textDocument() const { return d->document; }

// ---- simple properties -----------------------------------------------------

#define BX_SIMPLE_SETTER(Name, member, Type, repaint)                                              \
    void BxExtendedCanvas::set##Name(Type value)                                                   \
    {                                                                                              \
        if (d->member == value)                                                                    \
            return;                                                                                \
        d->member = value;                                                                         \
        emit member##Changed();                                                                    \
        if (repaint)                                                                               \
            update();                                                                              \
    }

QObject *BxExtendedCanvas::viewModel() const { return d->viewModel; }
double BxExtendedCanvas::zoom() const { return d->zoom; }
QColor BxExtendedCanvas::workspaceColor() const { return d->workspaceColor; }
QColor BxExtendedCanvas::pageColor() const { return d->pageColor; }
bool BxExtendedCanvas::marginGuidesVisible() const { return d->marginGuidesVisible; }
bool BxExtendedCanvas::gridVisible() const { return d->gridVisible; }
int BxExtendedCanvas::gridSpacingPt() const { return d->gridSpacingPt; }
bool BxExtendedCanvas::lineNumbersVisible() const { return d->lineNumbersVisible; }
bool BxExtendedCanvas::autoCorrectEnabled() const { return d->autoCorrectEnabled; }
bool BxExtendedCanvas::showFormattingMarks() const { return d->showFormattingMarks; }
bool BxExtendedCanvas::showImages() const { return d->showImages; }
int BxExtendedCanvas::gridColumns() const { return d->gridColumns; }
QString BxExtendedCanvas::watermarkText() const { return d->watermarkText; }
QString BxExtendedCanvas::watermarkImagePath() const { return d->watermarkImagePath; }
int BxExtendedCanvas::currentPage() const { return d->currentPage; }
double BxExtendedCanvas::scrollY() const { return d->scrollY; }
QVariantMap BxExtendedCanvas::navigationKeys() const { return d->navigationKeys; }
QStringList BxExtendedCanvas::misspelledWords() const { return d->misspelledWords; }
QString BxExtendedCanvas::searchTerm() const { return d->searchTerm; }
QObject *BxExtendedCanvas::trackChangesManager() const { return d->trackChangesManager; }

// Each of these setters returns early on an equal value, so a binding that writes the same value
// again causes neither a signal nor a repaint. The last argument is false where the setter need
// not ask for a repaint.
BX_SIMPLE_SETTER(WorkspaceColor, workspaceColor, const QColor &, true)
BX_SIMPLE_SETTER(MarginGuidesVisible, marginGuidesVisible, bool, true)
BX_SIMPLE_SETTER(GridVisible, gridVisible, bool, true)
BX_SIMPLE_SETTER(LineNumbersVisible, lineNumbersVisible, bool, true)
BX_SIMPLE_SETTER(AutoCorrectEnabled, autoCorrectEnabled, bool, false)
BX_SIMPLE_SETTER(ShowFormattingMarks, showFormattingMarks, bool, true)
BX_SIMPLE_SETTER(ShowImages, showImages, bool, true)
BX_SIMPLE_SETTER(WatermarkText, watermarkText, const QString &, true)
BX_SIMPLE_SETTER(NavigationKeys, navigationKeys, const QVariantMap &, false)
BX_SIMPLE_SETTER(MisspelledWords, misspelledWords, const QStringList &, true)
BX_SIMPLE_SETTER(SearchTerm, searchTerm, const QString &, true)

void BxExtendedCanvas::setTrackChangesManager(QObject *manager)
{
    if (d->trackChangesManager == manager)
        return;
    d->trackChangesManager = manager;
    emit trackChangesManagerChanged();
}

void BxExtendedCanvas::setPageColor(const QColor &color)
{
    // The replacement comes before the comparison: setting an invalid colour on a page that is
    // already white changes nothing and emits nothing.
    const QColor c = color.isValid() ? color : QColor(Qt::white);
    if (d->pageColor == c)
        return;
    d->pageColor = c;
    emit pageColorChanged();
    update();
}

void BxExtendedCanvas::setGridSpacingPt(int spacing)
{
    // Bounded before the comparison, so 2 becomes 5 and 500 becomes 100, and a second out-of-range
    // value on the same side is seen as no change.
    spacing = qBound(5, spacing, 100);
    if (d->gridSpacingPt == spacing)
        return;
    d->gridSpacingPt = spacing;
    emit gridSpacingPtChanged();
    update();
}

void BxExtendedCanvas::setGridColumns(int columns)
{
    // At least one column, because the scroll height divides the pages by this number.
    columns = qMax(1, columns);
    if (d->gridColumns == columns)
        return;
    d->gridColumns = columns;
    emit gridColumnsChanged();
    update();
}

void BxExtendedCanvas::setWatermarkImagePath(const QString &path)
{
    if (d->watermarkImagePath == path)
        return;
    d->watermarkImagePath = path;
    // Only a picture embedded in the document is drawn; a path the document
    // names is never opened.
    d->watermarkImage = watermarkImageFromDataUrl(path);
    emit watermarkImagePathChanged();
    update();
}

void BxExtendedCanvas::setZoom(double zoom)
{
    zoom = qBound(kMinZoom, zoom, kMaxZoom);
    if (qFuzzyCompare(d->zoom, zoom))
        return;
    d->zoom = zoom;
    // The anchor was placed for the old scale and would no longer lie over the selection.
    d->clearSelectionToolbarAnchor();
    emit zoomChanged();
    // With the scroll position unchanged, another scale can bring another page to the middle of
    // the view.
    updateCurrentPageFromScroll();
    update();
}

void BxExtendedCanvas::setScrollY(double y)
{
    if (qFuzzyCompare(d->scrollY + 1.0, y + 1.0) && qFuzzyCompare(d->scrollY, y))
        return;
    if (d->scrollY == y)
        return;
    d->scrollY = y;
    d->clearSelectionToolbarAnchor();
    emit scrollYChanged();
    updateCurrentPageFromScroll();
    update();
}

// ---- geometry ---------------------------------------------------------------

int BxExtendedCanvas::pageCount() const
{
    if (!d->document)
        return 0;
    // A text document with a layout of another class counts as one page, and an empty layout is
    // raised to one, so 0 means that there is no text document. Callers that divide by the count
    // rely on this.
    BxTextLayouter *l = d->layouter();
    return l ? qMax(1, l->pageCount()) : 1;
}

double BxExtendedCanvas::pageHeightPt() const
{
    if (!d->document)
        return 0.0;
    // The layout stacks its pages without gaps, so the height of one page is the total divided by
    // their number: 2400 points over 3 pages gives 800.
    return d->document->size().height() / qMax(1, pageCount());
}

double BxExtendedCanvas::pageWidthPt() const
{
    BxTextLayouter *l = d->layouter();
    return l ? l->pageWidth() : 0.0;
}

double BxExtendedCanvas::scrollHeight() const
{
    const int pages = d->document ? pageCount() : 0;
    const int columns = qMax(1, d->gridColumns);
    // Division rounded up: 5 pages in 2 columns give (5 + 1) / 2 = 3 rows. A row takes a page and
    // its gap, scaled by the zoom, while the closing 40 is added in view units and does not grow
    // with it.
    const int rows = (pages + columns - 1) / columns;
    return rows * (pageHeightPt() + kPageGap) * d->zoom + 40.0;
}

double BxExtendedCanvasPrivate::viewToLayoutY(double y) const
{
    const double h = q->pageHeightPt();
    if (h <= 0)
        return y;
    // The view shows a gap after each page and the layout has none, so the gaps above the point
    // are taken out. With pages of 800 and a gap of 20, y = 1650 lies on page index 2 and becomes
    // 1610. A point inside a gap, such as y = 810, is held at the page's bottom edge, 800.
    const int b = int(y / (h + kPageGap));
    return qMin((b + 1) * h, y - kPageGap * b);
}

int BxExtendedCanvas::documentPositionAtView(QPointF viewPoint) const
{
    BxTextLayouter *l = d->layouter();
    if (!l)
        return -1;
    const double z = d->zoom;
    const double w = z > 0 ? width() / z : 0.0;
    // View pixels are divided by the zoom, then the margin that centres the page is taken off. At
    // 1000 pixels, zoom 2 and a page 300 wide, the view spans 500 and the margin is 100, so pixel
    // 400 lands at 200 - 100 = 100. A page wider than the view has no margin.
    const double x = viewPoint.x() / z - qMax((w - d->document->size().width()) / 2, 0.0);
    const double y = d->viewToLayoutY(d->scrollY / z + viewPoint.y() / z);
    // A fuzzy hit gives the nearest text position when the point is beside the text, so a click in
    // a margin still finds a place for the caret.
    return l->hitTest(QPointF(x, y), Qt::FuzzyHit);
}

void BxExtendedCanvas::updateCurrentPageFromScroll()
{
    if (!d->layouter())
        return;
    const int pages = pageCount();
    const double h = d->document->size().height() / pages;
    if (h <= 0)
        return;
    const double z = d->zoom > 0 ? d->zoom : 1.0;
    // The page under the middle of the view counts as the current one. With a view 600 high,
    // scrolled to 1000 at zoom 1 and pages of 800, the middle is at 1300, and 1300 / 800 gives
    // index 1, which is page 2. The bounds hold the result between the first and the last page.
    const int c = qBound(1, int(((height() * 0.5 + d->scrollY) / z) / h) + 1, pages);
    if (c != d->currentPage) {
        d->currentPage = c;
        emit currentPageChanged();
        // The refresh is what passes the new page on to the view model.
        d->scheduleCaretStateRefresh();
    }
}

// ---- guards and view-model calls ---------------------------------------------

bool BxExtendedCanvasPrivate::isViewModelReadOnly() const
{
    // Asked anew at each call, so a change in the view model counts at once. Without a view model,
    // or when it has no such property, the text counts as editable.
    return viewModel && viewModel->property("readOnly").toBool();
}

bool BxExtendedCanvasPrivate::isFormModeEnabled() const
{
    return viewModel && viewModel->property("formModeEnabled").toBool();
}

bool BxExtendedCanvas::canvasFormModeLockedHere() const
{
    if (!d->viewModel || !d->isFormModeEnabled())
        return false;
    if (d->cursor.isNull())
        return true;
    // In form mode typing is allowed where the format that new text would take carries a form
    // field kind. Without a cursor there is no such place, and the canvas counts as locked.
    return !formFieldFormatForTyping().hasProperty(Doc::BxProperty::BxFormFieldKind);
}

bool BxExtendedCanvas::isInList() const
{
    if (d->cursor.isNull())
        return false;
    const QTextBlock block = d->cursor.block();
    const QTextBlockFormat f = block.blockFormat();
    // A paragraph counts as a list item either through a Qt list or through a positive bullet or
    // numbering property in its block format, since the latter may stand without a QTextList.
    return block.textList() || f.intProperty(Doc::BxProperty::HwpxBulletType) > 0
        || f.intProperty(Doc::BxProperty::HwpxNumberingType) > 0;
}

void BxExtendedCanvasPrivate::reportEditRefused()
{
    // A key held down would otherwise report at each repeat. The first refusal passes because the
    // timer has not been started yet; later ones are dropped until the interval since the last
    // report is over.
    if (editRefusedTimer.isValid() && editRefusedTimer.elapsed() < kEditRefusedIntervalMs)
        return;
    editRefusedTimer.restart();
    // The macro merely marks the texts for translation, and the lookup happens when the signal is
    // sent. When both limits apply, the read-only message is the one shown.
    const char *text = isViewModelReadOnly()
        ? QT_TRANSLATE_NOOP("BxExtendedCanvas", "편집 제한이 걸려 있어 고칠 수 없습니다")
        : QT_TRANSLATE_NOOP("BxExtendedCanvas", "양식 모드에서는 양식 칸 안에서만 고칠 수 있습니다");
    emit q->editRefused(QCoreApplication::translate("BxExtendedCanvas", text));
}

QString BxExtendedCanvas::currentPageNumberFormat() const
{
    QString format;
    // The fallback below serves three cases alike: no view model, one without this method, and one
    // that returns an empty format.
    if (d->viewModel
        && QMetaObject::invokeMethod(d->viewModel, "pageNumberFormat", Qt::DirectConnection,
                                     Q_RETURN_ARG(QString, format))
        && !format.isEmpty())
        return format;
    return QStringLiteral("arabic");
}

void BxExtendedCanvasPrivate::scheduleCaretStateRefresh()
{
    // Several requests before the event loop runs end in one refresh, which then reads the caret
    // where it finally stands.
    if (caretStateRefreshPending)
        return;
    caretStateRefreshPending = true;
    QMetaObject::invokeMethod(
        q,
        [this] {
            // Cleared before the refresh, so that a request made while it runs queues another one
            // instead of being lost.
            caretStateRefreshPending = false;
            refreshCaretState();
        },
        Qt::QueuedConnection);
}

bool BxExtendedCanvasPrivate::updateTableState()
{
    QTextTable *table = cursor.isNull() ? nullptr : cursor.currentTable();
    const bool t = table != nullptr;
    int r = -1, c = -1;
    if (table) {
        const QTextTableCell cell = table->cellAt(cursor);
        r = cell.row();
        c = cell.column();
    }
    // The new values are stored before the caller emits its signal, so a handler that asks for the
    // row or column gets the current ones. Outside a table both are -1. Moving to another cell of
    // the same table counts as a change too.
    if (t == lastInTable && r == lastTableRow && c == lastTableColumn)
        return false;
    lastInTable = t;
    lastTableRow = r;
    lastTableColumn = c;
    return true;
}

void BxExtendedCanvasPrivate::refreshCaretState()
{
    // The view model's format state is refreshed at each run, without a comparison, while the
    // steps after it act on a difference from what was last stored.
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "refreshFormatStateFromCanvas", Qt::DirectConnection);
    const QVariantMap geometry = computeCaretCellGeometry();
    if (geometry != caretCellGeometry) {
        caretCellGeometry = geometry;
        emit q->caretCellGeometryChanged();
    }
    const bool s = !cursor.isNull() && cursor.hasSelection();
    if (s != selecting) {
        selecting = s;
        emit q->selectingChanged(s);
    }
    // The selection toolbar stays only over the selection it was placed for.
    if (selectionToolbarAnchor.height() > 0
        && !(s && cursor.selectionStart() == anchorSelectionStart
             && cursor.selectionEnd() == anchorSelectionEnd))
        clearSelectionToolbarAnchor();
    if (updateTableState())
        emit q->isInTableChanged();
    // The page is compared with the last one pushed, not with the last one seen, so the view model
    // is called just when its own value is out of date.
    if (viewModel && currentPage != lastPushedCurrentPage) {
        lastPushedCurrentPage = currentPage;
        QMetaObject::invokeMethod(viewModel, "setLiveCurrentPage", Qt::DirectConnection,
                                  Q_ARG(int, currentPage));
    }
}

// These three answer from the values of the last refresh, not from the cursor. After the caret has
// moved they keep the earlier answer until the queued refresh has run.
bool BxExtendedCanvas::isInTable() const { return d->lastInTable; }
int BxExtendedCanvas::activeTableRow() const { return d->lastTableRow; }
int BxExtendedCanvas::activeTableCol() const { return d->lastTableColumn; }

// ---- counts -----------------------------------------------------------------

int BxExtendedCanvas::lineRuleFormat() const
{
    const Doc::BxTextLayouter *l = d->layouter();
    if (!d->document || !l)
        return -1;
    // The order of the tests decides: the layout's own modes come first, and whole-pixel drawing
    // is asked last. With a document and a layout but none of these signs, the format is unknown,
    // which differs from the -1 for having nothing to judge.
    if (l->docxMode())
        return Doc::Docx;
    if (l->odtMode() || l->odtLineGapFactor() > 0)
        return Doc::Odt;
    return d->drawnInWholePixels ? Doc::Hwpx : Doc::Unknown;
}

int BxExtendedCanvas::liveWordCount() const
{
    if (!d->document)
        return 0;
    // The words the document's model counts: those of its paragraphs, in
    // table cells too. A code block or an equation becomes a block of its
    // own kind there, whose text is no words of the document.
    int words = 0;
    for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
        const int kind = b.blockFormat().intProperty(Doc::BxProperty::BxBlockKind);
        if (kind != 3 && kind != 4)
            words += Doc::wordCountOf(b.text());
    }
    return words;
}

int BxExtendedCanvas::liveCharCount() const
{
    if (!d->document)
        return 0;
    // Counts UTF-16 units without paragraph separators: two paragraphs "ab" and "c" give 3. A
    // character outside the basic plane counts as 2, and an inline object as 1.
    int chars = 0;
    for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next())
        chars += b.text().size();
    return chars;
}

void BxExtendedCanvas::pushLiveCountsToViewModel()
{
    // A header or footer being written leaves the body's counts and pages
    // standing.
    if (!d->viewModel || !d->document || d->storyEdit.story)
        return;
    QMetaObject::invokeMethod(d->viewModel, "setLiveWordCount", Qt::DirectConnection,
                              Q_ARG(int, liveWordCount()));
    QMetaObject::invokeMethod(d->viewModel, "setLiveCharCount", Qt::DirectConnection,
                              Q_ARG(int, liveCharCount()));
    // The word and character counts above go out at each call. The page count goes out when it
    // differs from the last one pushed, and its signal, which also announces a new scroll height,
    // comes with it.
    const int pages = pageCount();
    if (pages != d->lastPushedPageCount) {
        d->lastPushedPageCount = pages;
        QMetaObject::invokeMethod(d->viewModel, "setPageCount", Qt::DirectConnection,
                                  Q_ARG(int, pages));
        emit pageCountChanged();
    }
}

QString BxExtendedCanvas::currentPlainText() const
{
    return d->document ? d->document->toPlainText() : QString();
}

int BxExtendedCanvas::cursorOffset() const { return d->cursor.isNull() ? 0 : d->cursor.position(); }
QString BxExtendedCanvas::headerTextForTest() const
{
    return d->document ? d->document->headerText : QString();
}
int BxExtendedCanvas::dragMoveDropPosition() const
{
    // The stored position may be left over from an earlier drag, so it is given out only while one
    // is active.
    return d->textDragActive ? d->textDropPosition : -1;
}
int BxExtendedCanvas::selectedFloat() const { return d->selectedFloat; }
bool BxExtendedCanvas::imageAspectLocked() const { return d->imageAspectLocked; }
void BxExtendedCanvas::setImageAspectLocked(bool on) { d->imageAspectLocked = on; }
bool BxExtendedCanvas::hasSelectedImage() const
{
    // An image in the text is known by its position and a floating one by its index. Both count
    // from 0, so -1 stands for none and 0 is a valid selection.
    return d->selectedImagePosition >= 0 || d->selectedFloat >= 0;
}
bool BxExtendedCanvas::hasSelectedShape() const
{
    return d->selectedShapeBlock >= 0 || d->selectedShapeCharacter >= 0;
}

void BxExtendedCanvasPrivate::refreshTrackedChangeMarksFlag()
{
    // Reset first, so that a document without marks ends with the flag down. The scan goes run by
    // run, since a run has one format throughout, and stops at the first mark.
    hasTrackedChangeMarks = false;
    if (!document)
        return;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().intProperty(Doc::BxProperty::HwpxTrackChangeType) != 0) {
                hasTrackedChangeMarks = true;
                return;
            }
        }
    }
}

QVariantMap BxExtendedCanvas::canvasDocumentStats() const
{
    if (!d->document)
        return {};
    int blocks = 0, images = 0, code = 0, math = 0, rules = 0, shapes = 0, pageBreaks = 0,
        columnBreaks = 0;
    for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
        ++blocks;
        const QTextBlockFormat f = b.blockFormat();
        if (f.hasProperty(Doc::BxProperty::BxBlockKind)) {
            switch (f.intProperty(Doc::BxProperty::BxBlockKind)) {
            case 3: ++code; break;
            case 4: ++math; break;
            case 5: ++rules; break;
            case 7: ++shapes; break;
            default: break;
            }
        }
        // A paragraph is counted under one kind of break: when it has both the column property and
        // a page break policy, it counts as a column break.
        if (f.boolProperty(Doc::BxProperty::BxColumnBreak))
            ++columnBreaks;
        else if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            ++pageBreaks;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat cf = it.fragment().charFormat();
            if (cf.objectType() == QTextFormat::ImageObject)
                images += it.fragment().length();
            else if (Doc::isShapeCharacter(cf))
                shapes += it.fragment().length(); // a shape set as a character
        }
    }
    int tables = 0;
    // A table inside a cell is a child frame of the outer table, so the walk goes down into each
    // frame, and nested tables are counted as well. The function type is needed because the lambda
    // calls itself.
    std::function<void(QTextFrame *)> walk = [&](QTextFrame *frame) {
        for (QTextFrame *child : frame->childFrames()) {
            if (qobject_cast<QTextTable *>(child))
                ++tables;
            walk(child);
        }
    };
    walk(d->document->rootFrame());
    return {{QStringLiteral("blocks"), blocks},          {QStringLiteral("tables"), tables},
            {QStringLiteral("images"), images},          {QStringLiteral("codeBlocks"), code},
            {QStringLiteral("mathBlocks"), math},        {QStringLiteral("horizontalRules"), rules},
            {QStringLiteral("shapes"), shapes},          {QStringLiteral("pageBreaks"), pageBreaks},
            {QStringLiteral("columnBreaks"), columnBreaks}};
}

// ---- binding ------------------------------------------------------------------

void BxExtendedCanvas::setViewModel(QObject *vm)
{
    if (d->viewModel == vm)
        return;
    // Comes before anything is read from the canvas, so that the caret remembered and the text
    // written back below belong to the body and not to a header or footer.
    d->endStoryEdit();
    if (QObject *old = d->viewModel) {
        if (!d->cursor.isNull())
            d->caretByViewModel.insert(old, {d->cursor.anchor(), d->cursor.position()});
        d->gridColumnsByViewModel.insert(old, d->gridColumns);
        // Must run while modelDocument still points at the old view model's document; after the
        // switch the last edits would have nowhere to go.
        syncModelFromExtended();
        // Both directions are cut, because this function connects signals both ways. Without it, a
        // return to the same view model would connect them a second time and run each slot twice.
        disconnect(old, nullptr, this, nullptr);
        disconnect(this, nullptr, old, nullptr);
        old->setProperty("canvas", QVariant::fromValue<QObject *>(nullptr));
        old->setProperty("hasCanvas", false);
        // The destroyed() hook stays so that remembered state is forgotten.
        connect(old, &QObject::destroyed, this, [this](QObject *gone) {
            d->caretByViewModel.remove(gone);
            d->gridColumnsByViewModel.remove(gone);
        });
    }
    d->viewModel = vm;
    d->modelDocument = nullptr;
    if (vm) {
        connect(vm, &QObject::destroyed, this, [this](QObject *gone) {
            // The maps are keyed by address, and a later view model may be created at the same
            // address. Without the removal it would take over the caret and the columns of the one
            // that is gone.
            d->caretByViewModel.remove(gone);
            d->gridColumnsByViewModel.remove(gone);
            // A view model destroyed while still bound: nothing of it may be
            // touched any more, and nothing is written back.
            if (d->modelDocument && !d->viewModel) {
                d->modelDocument = nullptr;
                d->trackChangesManager = nullptr;
            }
        });
        // The two properties are set only on a view model that declares hasCanvas; on another
        // object setProperty() would create dynamic properties.
        if (vm->metaObject()->indexOfProperty("hasCanvas") >= 0) {
            vm->setProperty("canvas", QVariant::fromValue<QObject *>(this));
            vm->setProperty("hasCanvas", true);
        }
        setTrackChangesManager(trackChangesManagerOf(vm));
        BxDocument *doc = documentFromVariant(vm->property("document"));
        // The pointer was set to null above, so a document found here counts as a new one, and the
        // rebuild that follows takes its content without writing canvas edits into it.
        if (doc != d->modelDocument)
            d->modelDocumentChanged = true;
        d->modelDocument = doc;
        d->rebuildFromModelImpl(true);
        // Queued, so that the counting runs after the edit is finished and not in the middle of
        // it.
        connect(this, &BxExtendedCanvas::contentModified, this,
                &BxExtendedCanvas::pushLiveCountsToViewModel, Qt::QueuedConnection);
        // The connections from here on name their signals as text, because the class of the view
        // model is not known here and is looked up at run time.
        connect(vm, SIGNAL(aboutToSave()), this, SLOT(syncModelFromExtended()));
        connect(vm, SIGNAL(pageSetupChanged()), this, SLOT(applyPageSetupFromViewModel()));
        connect(vm, SIGNAL(documentChanged()), this, SLOT(refreshModelDocumentPointer()));
        connect(vm, SIGNAL(canvasFormatRequested(QString,QVariant)), this,
                SLOT(applyVmCharFormat(QString,QVariant)));
        connect(vm, SIGNAL(canvasEditRequested(QString,QVariant)), this,
                SLOT(applyVmEdit(QString,QVariant)));
        // Tested first because this signal is optional; connecting to a missing one would fail
        // with a warning.
        if (vm->metaObject()->indexOfSignal("formatChanged()") >= 0)
            connect(this, SIGNAL(selectingChanged(bool)), vm, SIGNAL(formatChanged()));
    }
    // Without a view model the model pointer is null by now, and this call is what deletes the old
    // text and leaves the canvas blank.
    d->rebuildFromModelImpl(false);
    if (vm && d->document) {
        const QPair<int, int> caret = d->caretByViewModel.value(vm, {0, 0});
        // The character count includes the final separator, so the last valid caret position is
        // one less. The text may have become shorter since the caret was remembered, hence the
        // bounds. Setting the anchor first and then the position with KeepAnchor restores a
        // selection in its old direction.
        const int n = d->document->characterCount() - 1;
        d->cursor = QTextCursor(d->document);
        d->cursor.setPosition(qBound(0, caret.first, n));
        d->cursor.setPosition(qBound(0, caret.second, n), QTextCursor::KeepAnchor);
        d->stepIntoLeadingTable();
        d->scheduleCaretStateRefresh();
        setGridColumns(d->gridColumnsByViewModel.value(vm, 1));
    }
    // The page at the view's middle is that of the new document, even when
    // the scroll position stays the same.
    updateCurrentPageFromScroll();
    update();
    emit viewModelChanged();
}

// ---- model synchronisation ---------------------------------------------------

void BxExtendedCanvas::rebuildFromModel() { d->rebuildFromModelImpl(false); }
void BxExtendedCanvas::refreshLayout() { d->rebuildFromModelImpl(false); }
// Passing true makes the model win: edits not yet written back are dropped, and a pending request
// to skip a rebuild is ignored.
void BxExtendedCanvas::rebuildFromModelAuthoritative() { d->rebuildFromModelImpl(true); }

void BxExtendedCanvasPrivate::notifyViewModelUndoRedo()
{
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "notifyUndoRedoChanged", Qt::DirectConnection);
}

void BxExtendedCanvasPrivate::rebuildFromModelImpl(bool authoritative)
{
    if (modelDocumentChanged) {
        modelDocumentChanged = false;
        // A skip request was meant for the old document. If it were honoured here, the canvas
        // would go on showing that document's text.
        skipNextRebuild = false;
        authoritative = true;
    } else {
        // The request is used up by the next rebuild, whether that rebuild is skipped or not, so
        // it cannot suppress a later one. Without a text on the canvas there is nothing to keep,
        // and the rebuild goes ahead.
        const bool skip = skipNextRebuild;
        skipNextRebuild = false;
        if (!authoritative && skip && document) {
            q->update();
            return;
        }
    }
    endStoryEdit();
    // Drops selections and drags before the text they refer to is deleted or put aside further
    // down.
    leaveTextDocument();
    if (!modelDocument) {
        delete document;
        document = nullptr;
        dropTexts(earlierTexts);
        dropTexts(laterTexts);
        cursor = QTextCursor();
        q->setImplicitHeight(0);
        q->update();
        return;
    }
    // The canvas's own edits reach the model first; whether the canvas was
    // edited decides, not whether it is blank, so that deleting everything is
    // written back too.
    if (!authoritative && document && canvasEdited)
        q->syncModelFromExtended();
    // Plain numbers are kept, since the cursor belongs to the text being replaced. They are
    // bounded to the new text's length when it is shown.
    const int anchor = cursor.isNull() ? 0 : cursor.anchor();
    const int position = cursor.isNull() ? 0 : cursor.position();
    std::unique_ptr<BxExtendedDocument> built = Doc::buildExtendedDocument(*modelDocument);
    // A rebuild for an undoable model edit keeps the text it replaces, so
    // that undo can go back to it; any other rebuild starts history anew.
    bool keep = false;
    // The answer stays false when there is no text to keep or the view model does not offer the
    // method, and history then starts anew.
    if (document && viewModel
        && viewModel->metaObject()->indexOfMethod("claimModelEditStep()") >= 0)
        QMetaObject::invokeMethod(viewModel, "claimModelEditStep", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, keep));
    if (keep) {
        // The rebuild is a new step after the text's own undo steps. Those stay, so undo can go on
        // through them, while the redo steps would lead along a branch that the new edit has
        // replaced.
        document->clearUndoRedoStacks(QTextDocument::RedoStack);
        earlierTexts.append(takeCurrentText());
        // Whole text documents are kept, so their number is limited. When it is exceeded the
        // oldest goes first, and undo reaches back that much less far.
        while (earlierTexts.size() > kMaxKeptTexts) {
            QList<KeptText> oldest{earlierTexts.takeFirst()};
            dropTexts(oldest);
        }
    } else {
        delete document;
        dropTexts(earlierTexts);
        // History starts anew, from the model as it stands.
        commentAnchors.reset(*modelDocument);
    }
    // Done in both cases: after a new edit the texts kept for redo no longer follow from the
    // current one.
    dropTexts(laterTexts);
    document = built.release();
    cursor = QTextCursor();
    canvasEdited = false;
    if (!document)
        return;
    // With no parent the text belongs to the canvas, which deletes it in a later rebuild or in its
    // destructor.
    document->setParent(nullptr);
    // Must come before the signals are connected: the size changes would otherwise count as edits,
    // set canvasEdited and mark an unchanged model as modified.
    useWholePixelFonts();
    watchTextDocument();
    resetFloatHistory();
    showTextDocument(anchor, position);
}

void BxExtendedCanvasPrivate::useWholePixelFonts()
{
    // Set to false as well when the rule does not apply, since the flag is read elsewhere and
    // would otherwise keep the value of the text shown before.
    drawnInWholePixels = document && usesWholePixelFonts();
    if (drawnInWholePixels)
        giveWholePixelSizes(document);
}

void BxExtendedCanvasPrivate::giveWholePixelSizes(QTextDocument *text)
{
    // HWPX point sizes become whole pixel sizes, as the source program
    // draws them; no undo step.
    text->setUndoRedoEnabled(false);
    QTextCursor c(text);
    // One edit block around the loop lets the layout react once at the end instead of after each
    // run.
    c.beginEditBlock();
    for (QTextBlock b = text->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            const double pt = cf.doubleProperty(QTextFormat::FontPointSize);
            // A run without a point size has nothing to convert, and an image's format describes
            // no letters.
            if (pt <= 0 || cf.isImageFormat())
                continue;
            QFont font = cf.font();
            font.setPixelSize(wholePixelSize(pt));
            QTextCharFormat change;
            // Setting the font writes the whole set of font properties into the change, the family
            // among them, which is why the family may have to be taken out again.
            change.setFont(font, QTextCharFormat::FontPropertiesAll);
            // Only the size changes: a run without a family of its own
            // does not take the document's default font as one.
            if (!cf.hasProperty(QTextFormat::FontFamilies))
                change.clearProperty(QTextFormat::FontFamilies);
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.mergeCharFormat(change);
        }
    }
    c.endEditBlock();
    text->setUndoRedoEnabled(true);
}

void BxExtendedCanvasPrivate::watchTextDocument()
{
    QObject::connect(document, &QTextDocument::contentsChange, q,
                     [this](int position, int removed, int added) {
                         // Changing the format of a stretch is reported as that many characters
                         // removed and added, so a change of style marks the text as edited just
                         // as typing does.
                         if (removed || added)
                             markEdited();
                         noteEditedRange(position, added);
                     });
    // Inside an edit block a forced relayout takes the pending change range
    // with it, and contentsChange never comes; the undo step that closes the
    // block still does.
    QObject::connect(document, &QTextDocument::undoCommandAdded, q, [this] { markEdited(); });
    QObject::connect(document, &QTextDocument::undoAvailable, q,
                     [this](bool) { notifyViewModelUndoRedo(); });
    QObject::connect(document, &QTextDocument::redoAvailable, q,
                     [this](bool) { notifyViewModelUndoRedo(); });
}

void BxExtendedCanvasPrivate::leaveTextDocument()
{
    // Nothing of a press, a drag, an open edit group or a selected object
    // outlives the text document it was made on.
    dropInteractionState();
    // These are positions and indexes into the text being left. Carried over, they would point at
    // whatever stands there in the next one.
    selectedImagePosition = -1;
    emit q->imageSelectedChanged();
    selectedShapeBlock = -1;
    selectedShapeCharacter = -1;
    selectedFloat = -1;
    boxText.reset();
    clearCellSelection();
}

void BxExtendedCanvasPrivate::showTextDocument(int anchor, int position)
{
    notifyViewModelUndoRedo();
    overlayRevision = -1;
    scheduleCaretStateRefresh();
    cursor = QTextCursor(document);
    const int n = document->characterCount() - 1;
    cursor.setPosition(qBound(0, anchor, n));
    // The anchor is set first and the position then moved away from it, so a selection survives
    // the rebuild. Both are bounded, because the new text may be shorter.
    cursor.setPosition(qBound(0, position, n), QTextCursor::KeepAnchor);
    stepIntoLeadingTable();
    q->setImplicitHeight(document->size().height() + 40);
    if (viewModel) {
        QMetaObject::invokeMethod(viewModel, "setPageCount", Qt::DirectConnection,
                                  Q_ARG(int, q->pageCount()));
        // Text rebuilt from the model (the Markdown source pane, a model
        // edit) has its characters counted as typed text has; the model
        // counts its own words after such an edit.
        QMetaObject::invokeMethod(viewModel, "setLiveCharCount", Qt::DirectConnection,
                                  Q_ARG(int, q->liveCharCount()));
    }
    bookmarks.clear();
    QStringList names;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString name =
                it.fragment().charFormat().stringProperty(Doc::BxProperty::BxBookmarkName);
            // A bookmark may run over several runs with different formats, and a name may occur
            // again further on. The first run wins and gives the bookmark its start.
            if (name.isEmpty() || bookmarks.contains(name))
                continue;
            // A cursor is kept instead of a number, because it moves along when text is inserted
            // or removed before it.
            QTextCursor at(document);
            at.setPosition(it.fragment().position());
            bookmarks.insert(name, at);
            names << name;
        }
    }
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "registerBookmarkNames", Qt::DirectConnection,
                                  Q_ARG(QStringList, names));
    refreshTrackedChangeMarksFlag();
    emit q->pageCountChanged();
    q->update();
}

bool BxExtendedCanvasPrivate::usesWholePixelFonts() const
{
    return modelDocument && modelDocument->sourceFormat() == Doc::BxFileFormat(0);
}

void BxExtendedCanvasPrivate::keepPixelSizeInStep(QTextCharFormat &change) const
{
    // A merge that carried only a new point size would leave the run's former pixel size standing.
    // At 10.5 points the change gets 11 pixels as well. A change without a point size passes
    // through as it is.
    const double pt = change.doubleProperty(QTextFormat::FontPointSize);
    if (pt > 0 && usesWholePixelFonts())
        change.setProperty(QTextFormat::FontPixelSize, wholePixelSize(pt));
}

void BxExtendedCanvasPrivate::markEdited()
{
    canvasEdited = true;
    // What is typed over a placeholder is typed once: its words are the
    // story's own from then on.
    storyEdit.placeholderSelected = false;
    // A writer copies the kept source parts of an unmodified document as
    // they stood, which would drop what was typed here.
    if (modelDocument)
        modelDocument->setModified(true);
}

void BxExtendedCanvasPrivate::relayoutWholeDocument()
{
    if (!document)
        return;
    // Marked directly, since a relayout forced inside an open edit block can swallow the change
    // notice that would otherwise do it.
    markEdited();
    document->markContentsDirty(0, document->characterCount());
}

// Notes the number of undo steps when the outermost block or group opens. A sync in the middle of
// it compares the number with the current one to learn whether something was changed; noting it
// again in a nested block would hide the steps made before.
void BxExtendedCanvasPrivate::openEditBlock()
{
    if (editGroupDepth == 0 && !editBlockOpen)
        undoStepsAtBlockOpen = document ? document->availableUndoSteps() : 0;
    cursor.beginEditBlock();
}

void BxExtendedCanvasPrivate::noteEditedRange(int position, int added)
{
    // A pure removal splits off no block. Undo and redo must bring marks back as they were, and
    // the clean-up must not record its own changes as new edits.
    if (added <= 0 || replayingHistory || clearingSpacerMarks || !document)
        return;
    // Only edits that create blocks can copy the mark onto a line of their
    // own; Qt always makes those an edit block, which the clean-up can join.
    // A bare run of letters is a single undo command that a later step
    // cannot join, and a spacer holding text is never dropped anyway.
    if (document->findBlock(position) == document->findBlock(position + added))
        return;
    // The blocks the edit created are those split off after each separator
    // it inserted, so they start after its first position; the block it was
    // typed into keeps its own mark.
    editedFrom = editedFrom < 0 ? position + 1 : qMin(editedFrom, position + 1);
    // Enter typed at position 10 adds one character, and the new block starts at 11, so the range
    // becomes 11 to 11 and the block that was split stays outside. Further edits before the
    // clean-up widen the range.
    editedTo = qMax(editedTo, position + added);
}

void BxExtendedCanvasPrivate::clearSpacerMarksOfEditedBlocks()
{
    // Qt copies the block format into every block split off by Enter, so a
    // structural spacer the user types into would hand its mark on to the
    // new lines and the way back to the model would drop them. Runs after
    // each edit and joins the edit's own undo step, so undo brings the
    // spacer back exactly as it was. The text document must not be changed
    // from inside its own change notification, hence the deferred span.
    if (editedFrom < 0 || !document) {
        editedFrom = editedTo = -1;
        return;
    }
    // Later edits may have shortened the text since the range was noted, so it is brought back
    // inside the text.
    const int last = qMax(0, document->characterCount() - 1);
    const int from = qBound(0, editedFrom, last);
    const int to = qBound(from, editedTo, last);
    editedFrom = editedTo = -1;
    QList<int> marked;
    const QTextBlock end = document->findBlock(to).next();
    for (QTextBlock b = document->findBlock(from); b.isValid() && b != end; b = b.next()) {
        // The block found at the start of the range may begin before it; that is the block that
        // was typed into, and it keeps its mark.
        if (b.position() >= from && b.blockFormat().hasProperty(Doc::BxProperty::BxStructuralSpacer))
            marked << b.position();
    }
    if (marked.isEmpty())
        return;
    // Raised around the format changes so that the change notices they cause do not open a new
    // range.
    clearingSpacerMarks = true;
    QTextCursor c(document);
    // Joining is possible because a range is noted only for edits that made blocks. The clean-up
    // then needs no undo step of its own.
    c.joinPreviousEditBlock();
    for (int position : std::as_const(marked)) {
        c.setPosition(position);
        QTextBlockFormat f = c.blockFormat();
        f.clearProperty(Doc::BxProperty::BxStructuralSpacer);
        c.setBlockFormat(f);
    }
    c.endEditBlock();
    clearingSpacerMarks = false;
}

void BxExtendedCanvas::syncModelFromExtended()
{
    if (!d->modelDocument || !d->document)
        return;
    // While a header or footer is written the text on the canvas is not the body; converting it
    // here would replace the document's content with that story.
    if (d->storyEdit.story) {
        d->commitStory();
        return;
    }
    // Text still being composed is put in first, so that a save in the middle of a composition
    // includes it. The spacer marks follow before the conversion, which would drop lines that
    // carry one.
    d->commitPreedit();
    d->clearSpacerMarksOfEditedBlocks();
    // A save inside an open edit group or drag: the change range is still
    // pending, but the undo steps it made are there already.
    if ((d->editGroupDepth > 0 || d->editBlockOpen)
        && d->document->availableUndoSteps() != d->undoStepsAtBlockOpen)
        d->markEdited();
    BxDocument *current = d->modelDocument;
    if (d->canvasEdited) {
        // The text yields content and nothing else about the document, so path, source format,
        // metadata, styles and the modified state are copied from the current model. A new model
        // property that the text does not carry has to be added here, or it is lost at the first
        // sync after an edit.
        BxDocument fresh = Doc::modelFromExtendedDocument(*d->document, &d->modelBlockStarts);
        fresh.setFilePath(current->filePath());
        fresh.setSourceFormat(int(current->sourceFormat()));
        fresh.setMetadata(current->metadata());
        fresh.setDefaultStyle(current->defaultStyle());
        fresh.setStyles(current->styles());
        fresh.setWordDefaultFacesUnstated(current->wordDefaultFacesUnstated());
        fresh.setStylesAsRead(current->stylesAsRead());
        fresh.setStoriesAsRead(current->storiesAsRead());
        fresh.setModified(current->isModified());
        // Sections are paired by index. Where the counts differ, those beyond the shorter list are
        // left as the conversion made them.
        const int sections = qMin(fresh.sectionCount(), current->sectionCount());
        for (int i = 0; i < sections; ++i) {
            Doc::BxSection *to = fresh.section(i);
            Doc::BxSection *from = current->section(i);
            to->pageSetup = from->pageSetup;
            auto take = [](auto &target, auto &source) {
                // What the text supplied wins, and the old part fills in where it is empty. Moving
                // it out of the current model is possible because that model is overwritten below.
                if (target.empty() && !source.empty())
                    target = std::move(source);
            };
            take(to->header, from->header);
            take(to->footer, from->footer);
            take(to->firstPageHeader, from->firstPageHeader);
            take(to->firstPageFooter, from->firstPageFooter);
            take(to->evenPageHeader, from->evenPageHeader);
            take(to->evenPageFooter, from->evenPageFooter);
        }
        if (current->commentManager() && fresh.commentManager()) {
            for (const auto &comment : current->commentManager()->comments())
                fresh.commentManager()->addComment(comment);
        }
        for (const auto &range : current->commentRanges())
            fresh.addCommentRange(range);
        // The blocks are numbered anew: each anchor goes where its words
        // went.
        d->commentAnchors.follow(*current, fresh);
        // Every kept part goes along with the format it came from: the
        // writer of that format decides which of them its package takes.
        // They go as they are held, packed, without being unpacked.
        for (const QString &name : current->originalPartNames())
            fresh.setOriginalPart(name, current->originalPackedPart(name), current->originalPartFormat(name));
        fresh.setOriginalPartOrder(current->originalPartOrder());
        *current = std::move(fresh);
        // The assignment above replaces the content and not the object, so pointers to the model,
        // such as the canvas's own, stay valid. Text and model now agree.
        d->canvasEdited = false;
    } else {
        // Nothing changed on the canvas: the model stays as it is, only the
        // block positions are refreshed for the caret hand-over.
        d->modelBlockStarts.clear();
        (void)Doc::modelFromExtendedDocument(*d->document, &d->modelBlockStarts);
    }
    if (!d->viewModel)
        return;
    // The caret is handed over as section, block and offset. With model blocks starting at 0, 12
    // and 30, position 17 gives the block at 12 and offset 5. When the caret stands in a text
    // block where no model block starts, the offset is 0.
    const int p = d->cursor.isNull() ? 0 : d->cursor.position();
    int section = 0, block = 0, offset = 0;
    const int best = d->modelBlockAt(p, &section, &block);
    if (best >= 0) {
        const QTextBlock tb = d->document->findBlock(best);
        offset = tb.isValid() && tb.contains(p) ? p - tb.position() : 0;
    }
    QMetaObject::invokeMethod(d->viewModel, "syncModelCursorToBlock", Qt::AutoConnection,
                              Q_ARG(int, section), Q_ARG(int, block), Q_ARG(int, offset));
}

int BxExtendedCanvasPrivate::modelBlockAt(int position, int *section, int *block) const
{
    int best = -1;
    for (int s = 0; s < modelBlockStarts.size(); ++s) {
        for (int b = 0; b < modelBlockStarts[s].size(); ++b) {
            const int start = modelBlockStarts[s][b];
            // Looks for the last start at or before the position without relying on the order of
            // the entries. Of two equal starts the later entry wins. When none fits the result is
            // -1 and both outputs are left untouched, so the caller sets them beforehand.
            if (start <= position && start >= best) {
                best = start;
                *section = s;
                *block = b;
            }
        }
    }
    return best;
}

void BxExtendedCanvas::refreshModelDocumentPointer()
{
    if (!d->viewModel) {
        // Without a view model there is no document to point at; the text stays on the canvas
        // until the next rebuild clears it.
        d->modelDocument = nullptr;
        return;
    }
    BxDocument *doc = documentFromVariant(d->viewModel->property("document"));
    if (doc != d->modelDocument) {
        // The text still shows the old document until the next rebuild. The flag makes that
        // rebuild take the new model as it is, so the old document's edits are not written into
        // the new one.
        d->modelDocumentChanged = true;
        d->abandonStory();
    }
    d->modelDocument = doc;
}

void BxExtendedCanvas::applyPageSetupFromViewModel()
{
    BxTextLayouter *l = d->layouter();
    if (l && d->viewModel && d->modelDocument && d->modelDocument->sectionCount() > 0) {
        // The layout is given a single page geometry, taken from the first section.
        const Doc::BxSection &section = *d->modelDocument->section(0);
        const Doc::BxPageSetup &p = section.pageSetup;
        const auto [top, bottom] = Doc::effectiveVerticalMargins(*d->modelDocument, section);
        l->setPageGeometry(p.effectivePageWidth(), p.effectivePageHeight(), p.margins.left,
                           p.margins.right, top, bottom);
        l->setColumns(p.columns, p.columnSpacing);
    }
    update();
    if (l)
        l->setPageNumberFormat(currentPageNumberFormat());
    // Another page size or column setup can change the number of pages, so the counts are sent
    // again once the layout has the new values.
    pushLiveCountsToViewModel();
}

} // namespace brixo::Pennix
