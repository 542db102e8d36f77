#pragma once

#include <QString>

namespace brixo::Doc {
class BxTable;
}

namespace brixo::Ui {

// Evaluates a one-line table formula: a plain number, or SUM, AVG or
// AVERAGE over a rectangle of cells ("=SUM(A1:B2)", corners in any order,
// letters in any case). Every paragraph of a covered cell whose trimmed text
// reads as a number takes part. The result is written with six significant
// digits in the C locale; a formula of any other shape gives an empty text.
QString evaluateTableFormula(const Doc::BxTable &table, const QString &formula);

} // namespace brixo::Ui
