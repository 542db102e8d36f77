#pragma once

#include "text/bxequationrenderer.h"
#include "text/bxshapepainter_p.h"
#include "text/bxtextlayouter.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QHash>
#include <QTextFormat>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QTextLayout>
#include <QPointer>
#include <QSet>
#include <QString>

class QPaintDevice;
class QTextCursor;
class QRawFont;
class QTextLine;
class QPainter;
class QTextLayout;

namespace brixo::Doc {

class BxExtendedDocument;
struct BxHiddenSelectionColour;

// Private format-range markers of the layouter: they lie above the document's
// own property ids and tag the ranges a pass adds, so the next pass can drop
// exactly its own.
constexpr int SqueezeSpacingProperty = 0x100000 + 0x5153;
constexpr int GlyphRepaintProperty = 0x100000 + 0x515C;
constexpr int SpaceWidthAdjustProperty = 0x100000 + 0x515D;
constexpr int CondenseSpacingProperty = 0x100000 + 0x515E;
constexpr int WordScriptRangeProperty = 0x100000 + 0x5160;
constexpr int DropCapRangeProperty = 0x100000 + 0x5161;
constexpr int HiddenTextRangeProperty = 0x100000 + 0x5162;
constexpr int DistributeSpacingProperty = 0x100000 + 0x5163;
// A page field's placeholder ("{page}", "{pages}"): laid out invisibly as
// wide as the number it shows, which the painter draws in its place.
constexpr int PageFieldRangeProperty = 0x100000 + 0x5164;
// An absolute letter spacing given again as a percentage of the advance.
constexpr int AbsoluteSpacingRangeProperty = 0x100000 + 0x5165;

// The sizes an HWPX column control states for columns of unequal widths
// (sameSz="0"): width, gap, width, gap, ... in points, one pair per column
// of its `count`; empty when its columns are of one size or it does not
// state a positive width for each.
QList<qreal> statedColumnSizes(const QByteArray &markup, int count);

// The first letter of a paragraph drawn over several lines.
struct BxDropCapInfo
{
    bool present = false;
    QChar letter;
    QFont font;
    qreal width = 0;
    qreal gap = 0;
    int kind = 0;
    int lines = 3;
    QColor color;
};
BxDropCapInfo dropCapInfo(const QTextBlock &block);

// Geometry limits: pages smaller than these cannot be laid out sensibly, and
// a column count far above any real document would only stall the pass.
constexpr qreal MinPageSide = 36.0;
constexpr qreal MinBodyHeight = 12.0;
constexpr qreal MinContentWidth = 12.0;
constexpr int MaxFlowColumns = 64;
// Space before a column set in documents with authored line starts: 4 mm.
constexpr qreal AuthoredColumnSetGap = 11.338582677165356;
constexpr int MaxKeepWithNextReruns = 3;
constexpr int MaxTableNesting = 16;
// No real document has more pages; a hostile length stops here instead of
// making millions of them.
constexpr int MaxPages = 20000;
// The shortest distance between default tab stops: a file asking for less
// (an ODT stop distance of a hundred-thousandth of a point) would set
// millions of stops on every line.
constexpr qreal MinTabDistance = 1.0;
// How far inside the line's right edge a right tab stop on or past the edge
// stands, in points: less than any glyph, more than the layout's rounding.
constexpr qreal RightEdgeAllowance = 0.5;
// The longest length a page or a cell can use: 200 inches.
constexpr qreal MaxLength = 14400.0;
// A length read from a file that is not a number becomes 0, one beyond the
// bound becomes the bound.
inline qreal boundedLength(qreal value, qreal bound)
{
    return value > 0 ? (value < bound ? value : bound) : 0.0;
}
// Phantom columns of an automatic table: real tables have a handful.
constexpr int MaxAutofitPhantomColumns = 1024;

// The inputs a block's line layout was made from; a later pass reuses the
// lines while they still match.
struct BxBlockLayoutKey
{
    int revision = -1;
    qreal lineWidth = 0;
    int alignment = 0;
    int lineHeightType = 0;
    qreal lineHeight = 0;
    int kind = 0;
    QString styleName;
    qreal height = 0;
    bool reusable = false;
    bool noWrap = false;
    qreal firstIndent = 0;
    qreal otherIndent = 0;
    // The lines' own tops when a pass moved some of them to a later page;
    // a reuse puts them back before the page flow moves them again.
    QList<qreal> lineTops;
    int pass = 0; // the last pass that used the entry
    qreal tightHeight = -1;    // ink height of a one-line cell paragraph, once measured
    qreal tightTop = 0;        // where that ink starts below the line's top
    qreal naturalAdvance = -1; // one-line advance of the text, once measured
    quint64 formatStamp = 0;   // the block's length and format indexes when laid out
    int blockFormatIndex = -1; // the paragraph's own format its place and width were worked out with
    // What its page fields showed ("page|pages"); empty where it holds none.
    QString pageFields;
};

// The block's length and the indexes of its block, character and fragment
// formats: what an edit of its text or formats changes, unlike the format
// ranges the pass itself gives its lines.
quint64 blockFormatStamp(const QTextBlock &block);

// The column widths a table got in an earlier pass, with everything they
// were worked out from; a pass with the same inputs takes them as they are.
struct BxColumnWidthEntry
{
    quint64 contentStamp = 0; // texts and formats of the blocks the widths measure
    QTextTableFormat format;
    qreal available = 0;
    qreal roomToRight = 0;
    qreal rightMargin = 0;
    qreal tabStop = 0;
    bool docxMode = false;
    bool odtMode = false;
    bool authoredLines = false;
    QList<qreal> widths;
};

// The flow state of the pass where one item of the root frame (a paragraph,
// a table, a plain frame) begins. A pass after a text edit starts again at
// the item before the first changed block instead of at the top.
struct BxFlowSnapshot
{
    int firstBlock = 0; // the item's first block
    int item = 0;       // the item's index among the root frame's children
    qreal cursorY = 0;
    int numPages = 1;
    int pageIndex = 0;
    qreal pageTop = 0;
    int columns = 1;
    qreal gap = 0;
    qreal columnWidth = 0;
    QList<qreal> columnLefts; // columns of stated sizes: each one's left and width
    QList<qreal> columnWidths;
    int columnIndex = 0;
    qreal columnTop = 0;
    qreal columnsBottom = 0;
    bool anythingPlaced = false;
    qreal rowFirstWidth = -1;
    qreal rowTop = 0;
    qreal rowUsed = 0;
    qreal rowHeight = 0;
    int rowGroup = 0;
    bool plain = true; // no pending columns, floats or notes at this point
};

struct BxFloatExclusion
{
    qreal top = 0;
    qreal bottom = 0;
    qreal width = 0;
    int side = 0;
    bool topAndBottom = false;
    // A floating drawing object (bxshapewrap_p.h): its room's left and
    // right edges and the sides the lines may take (BxWrapSides), from which
    // each paragraph works out its own band; the paragraph that holds it,
    // and the object's own block (the paragraph's, or one after its words)
    // or the picture placed against the page (its index in the floats).
    bool shape = false;
    qreal left = 0;
    qreal right = 0;
    int sides = 0;
    int block = -1;
    int object = -1;
    int picture = -1;
};

// Tab leaders (bxtableaders.cpp). The raw font of the glyphs at a position of
// a line (of the whole line when the position has none).
QRawFont rawFontAt(const QTextLayout *layout, const QTextLine &line, int position);
// Draws the glyph of ch at each x on the baseline; false, drawing nothing,
// when there is no x or the font has no glyph for ch.
bool drawGlyphsAt(QPainter *painter, const QRawFont &font, QChar ch, const QList<qreal> &xs,
                  qreal baseline);
// One authored leader of the given type from x1 to x2 (types 1 to 11).
void drawLeaderLine(QPainter *painter, const QRawFont &font, int type, qreal x1, qreal x2,
                    qreal baseline, const QColor &colour);
// A leader of repeated characters on multiples of their advance.
void drawLeaderChars(QPainter *painter, const QRawFont &font, QChar ch, qreal x1, qreal x2,
                     qreal baseline);

// The vertical band of the document one paint covers; without a clip
// rectangle everything is painted.
struct BxClipBand
{
    bool on = false;
    qreal top = 0;
    qreal bottom = 0;
    bool meets(qreal from, qreal to) const { return !on || (to >= top && from <= bottom); }
};

// A paint device of 72 dots per inch: the layout measures text on it, so one
// layout unit is one point.
QPaintDevice *pointPaintDevice();
QFont pointFont(const QFont &font);
// The x of a cursor position in a line, like QTextLine::cursorToX, also left
// of the layout's origin, where a hanging first line starts: Qt puts every
// such x of a wrapping layout at 0.
qreal lineCursorX(const QTextLine &line, int position);
// The colour of words without a colour of their own over `fill`: white on
// a dark fill (Word's automatic colour, as LibreOffice measures dark:
// luma 62 of 255 or less), black on a light one where `ink` is light too,
// else `ink`.
QColor automaticInk(const QBrush &fill, const QColor &ink);

class BxTextLayouterPrivate
{
public:
    explicit BxTextLayouterPrivate(BxTextLayouter *layouter, QTextDocument *document)
        : q(layouter), doc(document)
    {
    }

    BxExtendedDocument *extendedDocument() const;
    void relayoutIfDirty();
    // Marks the layout stale and announces the new size; textOnly when only
    // the text of known blocks changed, which may allow the quick pass.
    void markSizeChanged(bool textOnly = false);
    bool laidOutAsItStands(const QTextBlock &block, QTextLayout *layout, int revision) const;
    bool relayoutChangedBlocksOnly();
    qreal blockTop(int n) const { return n >= 0 && n < blockTops.size() ? blockTops.at(n) : 0.0; }
    qreal blockLeft(int n) const
    {
        return n >= 0 && n < blockLefts.size() ? blockLefts.at(n) : leftMargin;
    }
    qreal blockWidth(int n) const
    {
        return n >= 0 && n < blockWidths.size() ? blockWidths.at(n) : contentWidth;
    }
    qreal bodyHeight() const { return qMax(pageHeight - topMargin - bottomMargin, MinBodyHeight); }
    // The page geometry that places drawing objects.
    BxShapePage shapePage() const
    {
        if (objectTopMargin >= 0 && objectBottomMargin >= 0) {
            const qreal body = qMax(pageHeight - objectTopMargin - objectBottomMargin, MinBodyHeight);
            return {pageHeight, objectTopMargin, leftMargin, pageWidth, contentWidth, body,
                    docxMode ? 1 : odtMode ? 2 : 0};
        }
        return {pageHeight, topMargin, leftMargin, pageWidth, contentWidth, bodyHeight(),
                docxMode ? 1 : odtMode ? 2 : 0};
    }

    // painting (bxpagepainter.cpp)
    void paint(QPainter *painter, const QAbstractTextDocumentLayout::PaintContext &context);
    void paintBlock(QPainter *painter, const QTextBlock &block,
                    const QAbstractTextDocumentLayout::PaintContext &context, const QRectF &clip);
    // table painting (bxtablepainter.cpp)
    QList<QRectF> splitAcrossPages(const QRectF &rect) const;
    bool tableIsLive(QTextTable *table) const;
    void paintCellFills(QPainter *painter, const BxClipBand &band);
    void paintCellHighlights(QPainter *painter, const QList<QTextCursor> &cellSelections,
                             const BxClipBand &band);
    void paintTableBorders(QPainter *painter, const BxClipBand &band);
    void drawTabLeaders(QPainter *painter, const QTextBlock &block, const QTextLayout *layout,
                        const QPointF &origin);
    // The readings of ruby runs over or under their base text.
    void drawRubyTexts(QPainter *painter, const QTextBlock &block, const QTextLayout *layout,
                       const QPointF &origin);
    // Character borders, emphasis marks and the underlines Qt does not
    // draw; those of words without a colour of their own in the words'
    // automatic colour over their fill, `ink` over the block's.
    void drawCharacterDecorations(QPainter *painter, const QTextBlock &block,
                                  const QTextLayout *layout, const QPointF &origin, const QColor &ink);
    // A page field's number `shown`, drawn where its placeholder `field`
    // (start, length in the block) is laid out.
    void drawPageField(QPainter *painter, const QTextBlock &block, const QTextLayout *layout, const QPointF &origin,
                       const QPair<int, int> &field, const QString &shown,
                       const QList<BxHiddenSelectionColour> &selected);
    void repaintMarkedGlyphs(QPainter *painter, const QTextBlock &block, const QTextLayout *layout,
                             const QPointF &origin,
                             const QList<BxHiddenSelectionColour> &selected);
    void drawCharacterShadows(QPainter *painter, const QTextBlock &block, const QTextLayout *layout,
                              const QPointF &origin);
    void drawFormattingMarks(QPainter *painter, const QTextBlock &block, const QTextLayout *layout,
                             const QPointF &origin);
    // A block's text into a PDF, every glyph with its characters (bxpdfblocktext.cpp);
    // where `cut` is not null, only the lines that show within it.
    void drawBlockTextForPdf(QPainter *painter, const QTextBlock &block, const QTextLayout *layout,
                             const QPointF &origin, const QList<QTextLayout::FormatRange> &selections,
                             const QRectF &cut = QRectF());
    // While Qt's pass over a PDF block draws only its inline objects, the clip
    // that held before it was shut.
    bool inlineObjectsOnly = false;
    bool clippedBeforeObjects = false;
    QPainterPath clipBeforeObjects;
    void paintFloats(QPainter *painter, const BxClipBand &band);
    void paintFootnoteSeparators(QPainter *painter, const BxClipBand &band);

    BxTextLayouter *q;
    QTextDocument *doc;

    QList<qreal> blockTops;
    QList<qreal> lowestTopFrom;
    BxEquationImageCache mathImageCache;
    QList<qreal> blockLefts;
    QList<qreal> blockWidths;
    QList<qreal> footnoteSeparatorTops;
    bool customFootnoteSeparator = false;
    qreal footnoteSeparatorLength = 0;
    qreal footnoteSeparatorWidth = 0;
    QColor footnoteSeparatorColor;
    qreal footnoteSeparatorGap = 0;
    qreal footnoteSpacing = 0;
    qreal cursorY = 0;
    qreal contentWidth = 451;
    qreal pageWidth = 595;
    qreal pageHeight = 842;
    qreal leftMargin = 72;
    qreal rightMargin = 72;
    qreal topMargin = 72;
    qreal bottomMargin = 72;
    // The margins drawing objects are placed against, when they are not
    // the layout's own (a header's or footer's story); -1 for its own.
    qreal objectTopMargin = -1;
    qreal objectBottomMargin = -1;
    int columnCount = 1;
    QString pageNumberFormat = QStringLiteral("arabic");
    // What a story's page fields show in place of the layout's own page
    // number and number of pages (empty for those).
    QString storyPageText;
    QString storyPagesText;
    qreal columnGap = 36;
    // The section's columns of unequal sizes: width, gap, width, gap, ...
    QList<qreal> columnSizes;
    qreal defaultTabStop = 36;
    bool docxMode = false;
    bool odtMode = false;
    // Some paragraph carries authored line starts: lines break and space
    // the way the authoring program did (found by every full pass).
    bool hasAuthoredLineStarts = false;
    qreal odtLineGapFactor = 0;
    bool dirty = true;
    int numPages = 1;
    QHash<QTextTable *, BxTableLayout> tableLayouts;
    QHash<QTextLayout *, BxBlockLayoutKey> blockLayoutCache;
    QHash<const QTextTable *, BxColumnWidthEntry> columnWidthCache;
    int columnWidthSolves = 0; // tables whose widths were worked out afresh
    int fullPasses = 0;
    bool ignoreNotices = false; // a change the layouter made itself is being told
    QHash<QTextTable *, int> tableObjectIndex;
    // Forgets the layouts and caches of tables the document no longer
    // holds; true when a laid-out table was among them.
    bool dropDestroyedTables();
    QHash<int, qreal> floatTops;
    // Decoded pictures of cell zones by their zone text; a pass keeps the
    // ones it used.
    struct ZonePicture
    {
        int r0, c0, r1, c1;
        QImage image;
    };
    QHash<QString, QList<ZonePicture>> zoneImageCache;
    QSet<QString> zonesUsed;
    QTextTable *selectionTable = nullptr;
    int selectionFirstRow = 0;
    int selectionRowCount = 0;
    int selectionFirstColumn = 0;
    int selectionColumnCount = 0;
    QSet<int> dropCapBlocks;
    QHash<int, qreal> paraBorderHeights;
    QSet<QTextLayout *> changedLayouts;
    bool hadFootnotes = true;
    QSet<int> keepBreakBlocks;
    int relayoutDepth = 0;
    QHash<QTextTable *, QList<qreal>> userRowHeights;
    QList<QString> listMarks;       // per block: list mark text
    QList<qreal> listMarkShift;     // per block: how far the first line moved for its mark
    QHash<int, QTextTable *> blockTable; // block number of a cell block -> its table
    int freshLayouts = 0;
    int passNumber = 0;
    // Width reserved for a block's list mark, by layout: (revision, mark, width).
    struct MarkShift
    {
        int revision = -1;
        QString mark;
        qreal width = 0;
        bool everyLine = false;
    };
    QHash<QTextLayout *, MarkShift> markShifts;
    bool inPass = false;
    bool fullPassNeeded = true;
    QList<int> changedBlocks;  // block numbers touched since the last pass
    bool quickPassAllowed = false; // the last full pass saw no columns, floats or notes
    QList<qreal> blockHeights;   // per block: the height the flow gave it
    QList<BxFlowSnapshot> flowSnapshots; // per root item of the last pass
    bool flowResumable = false;  // the last pass may be resumed after a text edit
};

} // namespace brixo::Doc
