#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRectF>
#include <QString>

#include "doc/bxtabstop.h"

namespace brixo::Doc {

struct BxFillBand
{
    qreal from = 0.0;
    qreal to = 0.0;
    QColor color;
};

// One cell background: a colour, colour bands or a picture.
struct BxCellFill
{
    QRectF rect;
    QColor color;
    bool horizontalBands = false;
    QList<BxFillBand> bands;
    QImage image;
};

struct BxCellEdge
{
    bool present = false;
    int style = 1; // QTextFrameFormat::BorderStyle
    qreal width = 0.0;
    QColor color;
};

// The drawn edges of one cell.
struct BxCellBorder
{
    QRectF rect;
    BxCellEdge top;
    BxCellEdge bottom;
    BxCellEdge left;
    BxCellEdge right;
    bool diagonalSlash = false;
    bool diagonalBackslash = false;
    BxCellEdge diagonal;
};

// The laid-out geometry of one table, in document coordinates.
struct BxTableLayout
{
    QRectF bounds;
    QList<qreal> rowLines;
    QList<qreal> columnLines;
    qreal right = 0.0;
    qreal left = 0.0;
    QList<BxCellFill> cellFills;
    QList<QRectF> outlinePieces;
    QList<BxCellBorder> cellBorders;
    QMap<QPair<int, int>, QRectF> cellRects;
    // Blocks of cells whose text runs past a foot the row keeps: the cell
    // each is cut to.
    QHash<int, QRectF> clippedBlocks;
};

struct BxListMarkBox
{
    bool valid = false;
    bool autoIndent = false;
    qreal width = 0.0;
    qreal textOffset = 0.0;
    qreal alignOffset = 0.0;
};

struct BxAuthoredTabStops
{
    bool valid = false;
    bool lineRelative = false;
    QList<BxTabStop> stops;
};

struct BxParaBorderSide
{
    int style = 0;
    qreal width = 0.0;
    QColor color;
    qreal gap = 0.0;
};

struct BxParaBorderBox
{
    BxParaBorderSide top;
    BxParaBorderSide bottom;
    BxParaBorderSide left;
    BxParaBorderSide right;
};

} // namespace brixo::Doc
