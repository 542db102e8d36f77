#pragma once

#include "text/bxtextlayoutrecords.h"

#include <QString>
#include <QTextFormat>

namespace brixo::Doc {

// Readers of the fill and diagonal XML a cell keeps from its source file.
QString xmlElementAttribute(const QString &text, const QString &element, const QString &attribute);
bool diagonalLineEnabled(const QString &text, const QString &element);
// Fills the diagonal of a cell's border record, or leaves it untouched.
void cellDiagonal(const QTextTableCellFormat &format, BxCellBorder &border);
// A linear two-colour gradation as colour bands; false when there is none.
bool gradationFill(const QTextTableCellFormat &format, BxCellFill &fill);
void addGradientBand(BxCellFill &fill, qreal a, qreal b, const QColor &colour);
bool imageAttributeIs(const QString &text, const QString &attribute, const QString &expected);

} // namespace brixo::Doc
