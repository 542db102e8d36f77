#pragma once

#include <QList>
#include <QtGlobal>

class QTextTable;
class QTextTableCell;

namespace brixo::Doc {

struct BxCellPaddings
{
    qreal left = 0;
    qreal right = 0;
    qreal top = 0;
    qreal bottom = 0;
};

// A cell's paddings: each side from the cell format when it states one
// (never below 0), else the table's default.
BxCellPaddings cellPaddings(const QTextTableCell &cell, qreal defaultPadding);

struct BxCellWidthRange
{
    qreal minWidth = 0; // the widest piece that cannot break
    qreal maxWidth = 0; // everything on one line
};

// The minimum and maximum width of one cell's content, paddings included.
BxCellWidthRange cellContentWidths(const QTextTableCell &cell, const BxCellPaddings &paddings,
                                   qreal tabStop);

// Column widths of a table fitted to its content in the manner of an
// automatic table layout; empty when the table has no columns or no
// content width. Phantom columns take their share but are not returned.
QList<qreal> autofitColumnWidths(const QTextTable *table, qreal cellPadding,
                                 qreal availableWidth, qreal tabStop);

} // namespace brixo::Doc
