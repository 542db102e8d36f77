#pragma once

// The keys of tables and their cells between the model and the text
// document: what the layouter reads of a table beyond Qt's own table
// formats, and how the way back reads each key again.

#include "doc/bxtable.h"

#include <QList>
#include <QString>
#include <QTextTableCellFormat>
#include <QTextTableFormat>

namespace brixo::Doc {

// The four "outMargin=" numbers of a table's kept frame text (left, right,
// top, bottom in HWPUNIT), the last well-formed item winning; empty when
// there is none.
QList<double> outerMarginItems(const QString &frameRaw);
// Outer margins, continuation spaces and the line gap of the anchor
// paragraph, from the kept frame and position texts of the table.
void applyTableOuterMargins(QTextTableFormat &format, const BxTable &table);
// Borders, float data, kept texts, anchor data, cell zones and the stated
// inner margins of a table, top-level or nested.
void applyTableProperties(QTextTableFormat &format, const BxTable &table);
// The inner margins the table states for all its cells.
void stateTableCellMargins(QTextTableFormat &format, const BxTableProperties &properties);
// The widths and heights a nested table states; it has no Qt width or
// column constraints of its own.
void applyNestedTableKeys(QTextTableFormat &format, const BxTable &table);
// The row floors, as stated and with their fonts ready for the layouter.
void applyRowFloorKeys(QTextTableFormat &format, const BxTable &table);

// The padding a cell shows on one side (0 top, 1 bottom, 2 left, 3 right):
// its own when stated or other than the record's default, else the table's
// default cell margin.
double shownCellPadding(const BxTableCell &cell, const BxTableProperties &table, int side);
// The width and colour of the cell sides without style, "t=w,#aarrggbb"
// items joined by ";"; empty when every side has a style.
QString cellNoneEdgesText(const BxTableCell &cell);
// The format of a cell that the model states: borders, paddings, fill,
// vertical alignment and the kept cell texts.
void applyCellFormat(QTextTableCellFormat &format, const BxTableCell &cell,
                     const BxTableProperties &table, bool topLevel);

// The way back: every table key present on the format, read over `table`.
void readTableKeys(const QTextTableFormat &format, BxTable &table);
// Width and colour of the sides whose style is none, from the none-edge text.
void applyCellNoneEdges(BxTableCell &cell, const QString &text);
// The kept cell keys present on the format, read over `cell`.
void readCellKeys(const QTextTableCellFormat &format, BxTableCell &cell);
// A cell's kept attributes without its name: those of a cell made from it
// (a name names that one cell, which a form's field may refer to).
QString cellRawWithoutName(const QString &cellRaw);

} // namespace brixo::Doc
