#pragma once

#include "formats/html/bxhtmlparser.h"

#include "doc/bxblock.h"
#include "doc/bxborderline.h"
#include "doc/bxcharformat.h"
#include "doc/bximage.h"
#include "doc/bxparaformat.h"
#include "doc/bxrun.h"
#include "doc/bxsection.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QXmlStreamReader;

namespace brixo::Html {

// Bounds on hostile input. Past them the reader refuses the source with a
// clear error instead of falling back to plain text.
inline constexpr qint64 MaxHtmlSourceChars = 32LL * 1024 * 1024;
inline constexpr int MaxHtmlElementDepth = 512;
inline constexpr int MaxHtmlTableDepth = 32;
inline constexpr int MaxHtmlTableCells = 250000;
inline constexpr int MaxHtmlTableColumns = 10000;
inline constexpr int MaxHtmlSpan = 1000;

// Inline state of one open element; copied on every push.
struct BxHtmlInlineContext
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool code = false;
    QString linkUrl;
    QString linkTooltip;
    int linkTargetType = 0;
    QString linkTarget;
    QString linkBookmarkName;
    QString bookmarkName;
    int verticalAlign = 0;
    QColor color;
    QColor bgColor;
    QString fontFamily;
    QString latinFontFamily;
    double fontSize = 0.0;
    double letterSpacing = 0.0;
    double charWidth = 0.0;
    double baselineOffset = 0.0;
    bool allCaps = false;
    bool smallCaps = false;
    bool hidden = false;
    bool preserveWhitespace = false;
    bool charBorder = false;
    QColor charBorderColor;
    int changeType = 0;
    QString changeAuthor;
};

// One cell of the table being read.
struct BxHtmlCell
{
    QColor bgColor;
    int verticalAlign = 0;
    int textAlign = 0;
    brixo::Doc::BxParaFormat paraFormat;
    int colSpan = 1;
    int rowSpan = 1;
    bool covered = false;
    bool isHeader = false;
    brixo::Doc::BxBorderLine borderTop;
    brixo::Doc::BxBorderLine borderBottom;
    brixo::Doc::BxBorderLine borderLeft;
    brixo::Doc::BxBorderLine borderRight;
    double paddingTop = 2.0;
    double paddingBottom = 2.0;
    double paddingLeft = 5.0;
    double paddingRight = 5.0;
};

// The key of a cell in the maps of nested tables and pictures: the row in the
// upper 16 bits, the cell's index in its row in the lower 16 bits.
inline int htmlCellKey(int row, int index)
{
    return (row << 16) | (index & 0xFFFF);
}

using BxHtmlSharedBlocks = std::vector<std::shared_ptr<brixo::Doc::BxBlock>>;
using BxHtmlCellRuns = QList<QList<QList<brixo::Doc::BxRun>>>;

// Saved state of an enclosing table while a nested one is read.
struct BxHtmlTableState
{
    BxHtmlCellRuns cellRuns;
    QList<QList<BxHtmlCell>> tableRows;
    QList<int> rowSpanCarry;
    int currentColumn = 0;
    bool inTableHead = false;
    int tableAlignment = 0;
    double tableCellSpacing = 0.0;
    double tablePreferredWidth = 0.0;
    bool tableWidthPercent = false;
    QList<double> columnWidths;
    QList<double> rowHeights;
    bool tableHasHeader = false;
    brixo::Doc::BxBorderLine tableBorderTop;
    brixo::Doc::BxBorderLine tableBorderBottom;
    brixo::Doc::BxBorderLine tableBorderLeft;
    brixo::Doc::BxBorderLine tableBorderRight;
    brixo::Doc::BxBorderLine tableBorderInsideH;
    brixo::Doc::BxBorderLine tableBorderInsideV;
    // The line every cell of the table draws because of its border attribute.
    brixo::Doc::BxBorderLine tableCellBorder;
    QHash<int, BxHtmlSharedBlocks> cellTables;
    QHash<int, BxHtmlSharedBlocks> cellImages;
    int tableCellCount = 0;
};

// The values of one document pass that the start- and end-tag handlers share.
struct BxHtmlPassState
{
    brixo::Doc::BxSection *targetSection = nullptr;
    QList<BxHtmlInlineContext> contextStack{BxHtmlInlineContext()};
    QString pendingText;
    brixo::Doc::BxCharFormat charFormat;
    QList<brixo::Doc::BxRun> paragraphRuns;
    bool inBlock = false;
    int headingLevel = 0;
    bool inListItem = false;
    bool listOrdered = false;
    int listDepth = -1;
    BxHtmlCellRuns cellRuns;
    bool inTable = false;
    bool inTableHead = false;

    // The run list that text goes to now: the open cell, or the paragraph.
    QList<brixo::Doc::BxRun> &currentRuns();
};

class BxHtmlParser::Impl
{
public:
    QString lastError;
    QString baseDir;
    brixo::Doc::BxParaFormat paraFormat;
    QString paraStyleName;
    // The pictures met in the paragraph element being read, each with
    // whether visible text stood before it, and the last id given to a
    // paragraph and the pictures set in its line.
    QList<std::pair<brixo::Doc::BxImage *, bool>> linePictures;
    int textAnchorCounter = 0;
    int listStart = 1;
    int bulletType = 1;
    QString bulletCustomChar;
    int numberingType = 1;
    int listLevelOverride = -1;
    bool listItemEmpty = false;
    int skipDepth = 0;
    QList<QList<BxHtmlCell>> tableRows;
    QList<int> rowSpanCarry;
    int currentColumn = 0;
    int tableAlignment = 0;
    double tableCellSpacing = 0.0;
    double tablePreferredWidth = 0.0;
    bool tableWidthPercent = false;
    QList<double> columnWidths;
    QList<double> rowHeights;
    bool tableHasHeader = false;
    QString codeLanguage;
    bool codeShowLineNumbers = false;
    bool inMathBlock = false;
    bool mathInline = false;
    int listsAwaitingItem = 0;
    int preDepth = 0;
    brixo::Doc::BxBorderLine tableBorderTop;
    brixo::Doc::BxBorderLine tableBorderBottom;
    brixo::Doc::BxBorderLine tableBorderLeft;
    brixo::Doc::BxBorderLine tableBorderRight;
    brixo::Doc::BxBorderLine tableBorderInsideH;
    brixo::Doc::BxBorderLine tableBorderInsideV;
    // The line every cell of the table draws because of its border attribute.
    brixo::Doc::BxBorderLine tableCellBorder;
    QList<BxHtmlTableState> savedTables;
    QHash<int, BxHtmlSharedBlocks> cellTables;
    QHash<int, BxHtmlSharedBlocks> cellImages;
    // Cells and placeholders collected for the table being read.
    int tableCellCount = 0;
    // Set when a bound was passed: the source is refused, not read as text.
    bool refused = false;

    std::optional<brixo::Doc::BxDocument> parseXhtml(const QString &source);

    void openElement(QXmlStreamReader &reader, BxHtmlPassState &state);
    void closeElement(QXmlStreamReader &reader, BxHtmlPassState &state);
    // Closing an anchor that named a bookmark and held no words.
    void closeAnchor(BxHtmlPassState &state);
    void flushParagraph(brixo::Doc::BxSection *target, QList<brixo::Doc::BxRun> &runs,
                        int headingLevel, bool inListItem, bool listOrdered, int listDepth, bool force);
    static void appendRun(const QString &text, const brixo::Doc::BxCharFormat &format,
                          QList<brixo::Doc::BxRun> &runs, const BxHtmlInlineContext &context);

    // Refuses the source: the pass ends with `message` as the error.
    void refuse(const QString &message);
    // Adds `count` cells to the table being read; false (and refused) past the bounds.
    bool countTableCells(int count, int rowWidth);

    void endOpenParagraph(BxHtmlPassState &state);
    void closeRow(BxHtmlPassState &state);
    void closeCell(const QString &name, BxHtmlPassState &state);
    void closeTable(BxHtmlPassState &state);
    void saveTableState(BxHtmlPassState &state);
    void resetTableState();
};

// `text` read as an HTML file in `folder`, for a save that checks what it
// writes reads back as the document.
std::optional<brixo::Doc::BxDocument> readHtmlText(const QString &text, const QString &folder);

} // namespace brixo::Html
