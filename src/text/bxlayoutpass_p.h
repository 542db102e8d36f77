#pragma once

// The pagination pass: one object per pass, holding the page and column flow
// state while it walks the document.

#include "text/bxtextlayouter_p.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QTextTable>

#include <optional>

namespace brixo::Doc {


class BxExtendedDocument;

struct Placed
{
    int block = -1;
    qreal x = 0;
    qreal y = 0;
    qreal width = 0;
    qreal height = 0; // the room the block takes in its cell
    qreal trim = 0;   // the last block's gap below its last line, which may overhang a page
};

// What laying out a cell's content produced, relative to the content's
// top-left corner.
// Moves a table's laid-out geometry.
void translateTableLayout(BxTableLayout &t, qreal dx, qreal dy);

struct CellContent
{
    qreal height = 0;
    QList<Placed> blocks;
    QList<QPair<QTextTable *, BxTableLayout>> tables;
    QList<int> tableFirstBlocks; // per nested table: index of its first entry in blocks
};

class BxLayoutPass
{
public:
    explicit BxLayoutPass(BxTextLayouterPrivate *layouter) : d(layouter), shownPageCount(layouter->numPages) {}
    void run();
    // After a text edit that changed a height: the pass again from the root
    // item before the first changed block, the items before it kept as they
    // stand. False when the last pass cannot be resumed; then nothing useful
    // was done and a full pass must follow.
    bool resume(int firstChangedBlock, int lastChangedBlock);
    // Lays one paragraph out again where it stands; false when its height
    // changed, so the pages after it must move.
    bool relayoutInPlace(const QTextBlock &block);

private:
    // flow
    void walkRoot(int fromItem = 0);
    void paragraph(const QTextBlock &block);
    qreal paragraphTopOfBox(const QTextBlock &object) const;
    void topLevelTable(QTextTable *table);
    // A table floating against the page or the paper stands where the
    // file puts it, taking no room in the flow; the text goes round it as
    // it asks. False for any other table.
    bool tableAgainstPage(QTextTable *table);
    // A table of a column set that fits its column, placed in it.
    void tableInColumn(QTextTable *table);
    // A laid-out top-level table placed at content y `top`: its cells'
    // blocks, nested tables and picture zones.
    void storeTable(QTextTable *table, BxTableLayout &layout, qreal top, const QList<Placed> &placed,
                    const QList<QPair<QTextTable *, BxTableLayout>> &nested);
    void newPage();
    // True when it had to start a new page.
    bool nextColumnOrPage();
    void startColumnSet(int count, qreal gap, const QList<qreal> &sizes);
    void balanceColumns();
    // Columns of the stated sizes (width, gap, ... per column) across the
    // text's width, or of one width when they state none that fit.
    void setColumnSizes(const QList<qreal> &sizes);
    qreal columnLeft(int index) const
    {
        if (index >= 0 && index < columnLefts.size())
            return d->leftMargin + columnLefts.at(index);
        return d->leftMargin + index * (columnWidth + gap);
    }
    qreal widthOfColumn(int index) const
    {
        return index >= 0 && index < columnWidths.size() ? columnWidths.at(index) : columnWidth;
    }
    int pageOf(qreal y) const
    {
        const qreal page = y / d->pageHeight + 1e-9;
        return page > 0 ? (page < MaxPages ? int(page) : MaxPages) : 0;
    }
    qreal bodyBottomOf(int page) const { return page * d->pageHeight + body; }
    void placeFootnotes();
    bool findKeepWithNextMoves();
    void closePictureRow() { rowFirstWidth = -1; }
    // The wrap of picture `index`, placed against the page, when its
    // paragraph, block `block`, starts at content y `anchorTop`.
    std::optional<BxFloatExclusion> pagePictureExclusion(int index, int block, qreal anchorTop) const;
    // The pictures found ahead that stand on the page of content y `top`
    // join the exclusions.
    void placePicturesAhead(qreal top);
    // A caption's paragraph of a shape floating off the text stands on the
    // shape's side its caption names, at its gap, and takes no room in the
    // flow; false for any other block.
    bool captionBesideShape(const QTextBlock &block, QTextLayout *layout);
    // Block n takes no room of its own: its one line, for the caret,
    // stands where block `holder` stands, laid out before it.
    void standOnLineOf(QTextLayout *layout, int n, int holder);

    // lines
    qreal layoutLines(const QTextBlock &block, QTextLayout *layout, const QTextBlockFormat &format,
                      qreal lineWidth, qreal bandLeft, qreal bandRight, qreal bandHeight,
                      bool cacheable, qreal markShift, bool markEveryLine = false,
                      bool noWrap = false, qreal bandTop = 0, bool bandSkip = false,
                      qreal bandGapFrom = 0, qreal bandGapTo = 0);
    // Indent of the list mark; everyLine tells whether it indents every
    // line or the first only.
    qreal markShiftFor(const QTextBlock &block, const QTextBlockFormat &format,
                       bool *everyLine = nullptr);
    // Moves the lines that cross a page bottom to the next page; returns how
    // much the paragraph grew. With the block, lines of an authored fixed
    // pitch are measured by their pitch, and in documents with authored
    // line starts a first line moved keeps the space before.
    qreal splitLinesAcrossPages(QTextLayout *layout, qreal top, qreal firstShiftTop,
                                const QTextBlock &block = QTextBlock(), qreal spaceBefore = 0);

    // tables
    // roomToRight: from the table's left edge to the right edge of the page
    // content, which a nested table of a Word or ODT document may reach.
    QList<qreal> columnWidthsOf(QTextTable *table, qreal available, bool topLevel,
                                qreal roomToRight = 0) const;
    qreal naturalAdvance(const QTextBlock &block) const;
    // x is the document x of the content box's left edge.
    CellContent layoutCellContent(const QTextTableCell &cell, qreal x, qreal width, int depth,
                                  bool tight);
    QPair<qreal, qreal> tightTextExtent(const QTextBlock &block) const;
    BxTableLayout layoutTable(QTextTable *table, qreal x, qreal available, qreal top,
                              bool paginate, int depth, qreal *heightOut,
                              QList<Placed> *placedOut,
                              QList<QPair<QTextTable *, BxTableLayout>> *nestedOut);

    // Pictures of cell zones over the cells they cover.
    void applyPictureZones(QTextTable *table, BxTableLayout &layout);

    // What a paragraph's page fields show where it is laid out now
    // ("page|pages"), each into its place.
    QString pageFieldTexts(QString *page, QString *pages) const;

    BxTextLayouterPrivate *d;
    // The number of pages a page field shows: the last pass's.
    int shownPageCount = 1;
    BxExtendedDocument *xdoc = nullptr;
    qreal body = 0;
    int pageIndex = 0;
    qreal pageTop = 0;
    int columns = 1;
    qreal gap = 36;
    qreal columnWidth = 451;
    QList<qreal> columnLefts;
    QList<qreal> columnWidths;
    int columnIndex = 0;
    qreal columnTop = 0;
    qreal columnsBottom = 0;
    bool anythingPlaced = false;

    struct BalanceEntry
    {
        int block;
        qreal before;
        qreal height;
        qreal after;
        qreal xOffset;
    };
    QList<BalanceEntry> balanceList;
    qreal balanceTop = -1;
    // A column break ended a column of the set on this page, or a table
    // stands in one: its columns stay as they were filled, not balanced.
    bool keepColumnsAsFlowed = false;

    QList<BxFloatExclusion> exclusions;
    QHash<int, QList<int>> floatsOfBlock;
    // The pictures placed against the page that the text wraps round, by
    // the block they belong to.
    QHash<int, QList<int>> pagePicturesOfBlock;
    // Such a picture that stands higher than its paragraph on its page, and
    // where the pass found it: its paragraph's block and top, its room's
    // top. A second pass places them from the start of their pages, in the
    // order of their tops.
    struct PictureAhead
    {
        int picture = -1;
        int block = -1;
        qreal anchorTop = 0;
        qreal top = 0;
        int page = -1; // the page its paragraph went to, when the lines before moved it
    };
    QList<PictureAhead> picturesAboveAnchors;
    // Such pictures whose paragraphs the lines before them pushed to a
    // later page in this pass, found there; and the first page each such
    // paragraph may start on, by its block, in a pass that places them so.
    QList<PictureAhead> picturesMoved;
    QHash<int, int> startPages;
    QList<PictureAhead> picturesAhead;
    int aheadPlaced = 0;
    QSet<int> placedAhead;
    // The top of the room each picture placed ahead takes, as placed.
    QHash<int, qreal> aheadRoomTops;

    struct Footnote
    {
        int block;
        qreal height;
        int number;
        QString text;
    };
    QList<Footnote> footnotes;
    QHash<int, int> noteNumberPage;
    QHash<QString, int> noteTextPage;

    qreal rowFirstWidth = -1;
    qreal rowTop = 0;
    qreal rowUsed = 0;
    qreal rowHeight = 0;
    int rowGroup = 0;

    QSet<QTextTable *> tablesSeen;
    // Tables against the page placed before the paragraph the model put
    // ahead of them.
    QSet<QTextTable *> tablesPlacedEarly;
    // Document x of local x 0 of the table being laid out: nested tables
    // are laid out at 0 and moved into their cell afterwards.
    qreal tableOriginX = 0;
    bool quickAllowed = true;
    bool sawKeepWithNext = false; // a paragraph asked to stay with the next one

    // resuming after an edit
    bool meetsPrevious(const BxFlowSnapshot &now, int &pages) const;
    QList<BxFlowSnapshot> previous; // the last pass's items
    int resyncAfterBlock = -1;      // the flow may meet the last pass's only past this block
    int resyncItem = -1;            // where it did
    int resyncPages = 0;            // and how many pages later
};

} // namespace brixo::Doc
