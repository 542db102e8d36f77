#pragma once

#include "text/bxtextlayoutrecords.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class QTextBlock;
class QTextTable;
class QTextLine;
class QTextCursor;

namespace brixo::Doc {

class BxTextLayouterPrivate;

// The document layout of every BxExtendedDocument: paginates the document
// into pages of one size stacked without gaps (page n covers y from
// n * pageHeight), answers geometry queries and hit tests and paints pages.
// Every query lays out first when a change made the layout stale.
class BxTextLayouter : public QAbstractTextDocumentLayout
{
    Q_OBJECT
public:
    explicit BxTextLayouter(QTextDocument *document);
    ~BxTextLayouter() override;

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;
    // How tall the flow laid the block out: its lines' advances as the line
    // rules give them, without its spacing, where blockBoundingRect holds
    // Qt's lines rounded up to whole points; that height for a block the
    // flow placed none of.
    qreal blockFlowHeight(const QTextBlock &block) const;

    // Paints one page with its top-left corner at the painter's origin.
    void drawPage(QPainter *painter, int page, const PaintContext &context = PaintContext());

    void setPageGeometry(qreal pageWidth, qreal pageHeight, qreal left, qreal right, qreal top,
                         qreal bottom);
    // The page's margins that drawing objects placed against the margins
    // stand in, where they are not the layout's own: a header or footer is
    // laid out in a band of the page, its objects against the page's body.
    void setObjectMargins(qreal top, qreal bottom);
    // What the page fields of a story written apart from its pages (a
    // header or footer opened for writing) show: the number of the page it
    // is written on and the number of the document's pages; empty for the
    // layout's own.
    void setStoryPageFields(const QString &pageText, const QString &pagesText);
    // `sizes` states columns of unequal widths: width, gap, width, gap, ...
    // in points, one pair per column (empty for columns of one width).
    void setColumns(int count, qreal gap, const QList<qreal> &sizes = {});
    void setDefaultTabStop(qreal distance);
    void setFootnoteSeparator(bool custom, qreal length, qreal width, const QColor &color,
                              qreal gap, qreal spacing);
    void setOdtLineMetrics(bool fromOdt, bool gridMetrics);
    void setOdtMode(bool on);
    void setDocxMode(bool on);
    void setPageNumberFormat(const QString &format);
    void setTableRowHeights(QTextTable *table, const QList<qreal> &heights);
    QList<qreal> tableRowHeights(QTextTable *table) const;
    void setCellSelection(QTextTable *table, int firstRow, int rowCount, int firstColumn,
                          int columnCount);
    void clearCellSelection();

    qreal pageWidth() const;
    qreal pageHeight() const;
    qreal leftMargin() const;
    qreal rightMargin() const;
    qreal topMargin() const;
    qreal bottomMargin() const;
    qreal contentWidth() const;
    int columnCount() const;
    qreal columnGap() const;
    qreal defaultTabStop() const;
    QString pageNumberFormat() const;
    bool docxMode() const;
    bool odtMode() const;
    qreal odtLineGapFactor() const;

    // Document rectangle of floats[index]; null outside the list.
    QRectF floatRect(int index) const;
    // Document rectangle a shape paragraph's shape is drawn in; null for any
    // other block.
    QRectF shapeRect(const QTextBlock &block) const;
    // The format whose rules lay out the text inside shapes (BxFileFormat).
    int shapeTextFormat() const;
    BxTableLayout tableLayout(QTextTable *table) const;
    QList<qreal> footnoteSeparatorTops() const; // content y
    int pageOfBlock(const QTextBlock &block) const;
    // Document rectangle of a check-box list mark; empty for other blocks.
    QRectF checkboxMarkRect(const QTextBlock &block) const;
    // Number of blocks the last passes laid out afresh (the rest came from the
    // block layout cache); for tests and the benchmark.
    int freshLayoutCount() const;
    // Number of tables whose column widths the last passes worked out afresh
    // (the rest kept the widths of an earlier pass); for tests.
    int columnWidthSolveCount() const;
    // Number of passes over the whole document run so far; for tests.
    int fullPassCount() const;

    bool showFormattingMarks = false;
    bool showImages = true;

protected:
    void documentChanged(int position, int charsRemoved, int charsAdded) override;
    void resizeInlineObject(QTextInlineObject item, int posInDocument,
                            const QTextFormat &format) override;
    void positionInlineObject(QTextInlineObject item, int posInDocument,
                              const QTextFormat &format) override;
    void drawInlineObject(QPainter *painter, const QRectF &rect, QTextInlineObject object,
                          int posInDocument, const QTextFormat &format) override;

private:
    friend class BxTextLayouterPrivate;
    std::unique_ptr<BxTextLayouterPrivate> d;
};

// x of a cursor position in a line; for a line of object characters only, the
// line's own x at its start.
qreal cursorXInLine(const QTextBlock &block, const QTextLine &line, int position);

// Whether the cursor's selection runs exactly from the first to the last
// position of one table cell; then that cell's row and column are stored
// through the pointers that are not null.
bool selectionCoversOneCell(const QTextCursor &cursor, int *row = nullptr, int *column = nullptr);

// The colour the table's own pen draws in: its border brush's, grey where
// it names none.
QColor tableBorderColour(const QTextTable *table);
// Whether the table's own pen draws every side of every cell: the table has
// a border and none of its cells states an edge of its own.
bool tablePenDrawsEveryCell(const QTextTable *table);

// Drops from the layout every additional format range carrying the property.
void removeFormatRangesWithProperty(class QTextLayout *layout, int propertyId);

bool familyHasCjk(const QString &family);

// The block of a drawing object that floats over the page from a place
// among its paragraph's words: it holds no text of its own, and the caret
// belongs in the paragraph that holds it.
bool floatsAmongWords(const QTextBlock &block);

// Where the caret stands beside such an object: its place among the
// characters of the paragraph that holds it, as a document position; -1
// for any other block.
int placeOfFloatingObject(const QTextBlock &block);

// The group of drawing objects read together from one paragraph that held
// no words, which the block of such an object belongs to; 0 for any other
// block. The paragraph's one line is the first of the group's blocks.
int wordlessParagraphGroup(const QTextBlock &block);

} // namespace brixo::Doc
