/*
 * Evaluates a formula by trying it first as a plain number and then against a single range
 * pattern. The corner names become 0-based indexes, which are put in order and cut to the table
 * before one loop gathers both the sum and the count. The table is only read.
 */
#include "ui/bxtableformula.h"

#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace brixo::Ui {

namespace {

// The 'g' form drops trailing zeros and turns to an exponent for large values: 2.50 gives "2.5",
// 1234567 gives "1.23457e+06".
QString formatNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// Bijective base 26 (A = 1, AA = 27), as a 0-based column index. Names too
// long for an int are held at the largest index, which lies past any table.
int columnIndex(const QString &letters)
{
    qint64 value = 0;
    for (const QChar c : letters) {
        value = value * 26 + (c.toUpper().unicode() - 'A' + 1);
        // Tested after each letter, so the 64-bit value cannot overflow however long the name is.
        // "AA" runs 1, then 1 * 26 + 1 = 27, and returns 26.
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }
    return int(value) - 1;
}

int rowIndex(const QString &digits)
{
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    // Digits too many for 64 bits fail to convert and count as the largest index too. "10" gives
    // 9; "0" gives -1, which the caller raises to 0.
    if (!ok || number > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(number) - 1;
}

const QRegularExpression &rangeFormula()
{
    static const QRegularExpression expression(
        QStringLiteral("^(SUM|AVG|AVERAGE)\\(\\s*([A-Z]+)(\\d+)\\s*:\\s*([A-Z]+)(\\d+)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

} // namespace

QString evaluateTableFormula(const Doc::BxTable &table, const QString &formula)
{
    QString s = formula.trimmed();
    if (s.startsWith(QLatin1Char('=')))
        s = s.mid(1).trimmed();

    bool isNumber = false;
    const double number = s.toDouble(&isNumber);
    if (isNumber)
        return formatNumber(number);

    const QRegularExpressionMatch match = rangeFormula().match(s);
    if (!match.hasMatch())
        return QString();

    const int c1 = columnIndex(match.captured(2));
    const int r1 = rowIndex(match.captured(3));
    const int c2 = columnIndex(match.captured(4));
    const int r2 = rowIndex(match.captured(5));
    // Ordering the corners lets B2:A1 cover the same cells as A1:B2. A range wholly outside the
    // table leaves first above last, so the loops do not run.
    const int firstRow = std::max(std::min(r1, r2), 0);
    const int lastRow = std::min(std::max(r1, r2), table.rowCount() - 1);
    const int firstColumn = std::max(std::min(c1, c2), 0);
    const int lastColumn = std::min(std::max(c1, c2), table.columnCount() - 1);

    double sum = 0.0;
    int count = 0;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const Doc::BxTableCell *cell = table.cellAt(r, c);
            if (!cell)
                continue;
            for (const auto &block : cell->blocks) {
                if (!block || block->type() != Doc::BxBlockType::Paragraph)
                    continue;
                // Each paragraph counts by itself: a cell with 3 and 4 in two paragraphs adds 7 to
                // the sum and 2 to the count.
                bool ok = false;
                const double value =
                    static_cast<const Doc::BxParagraph *>(block.get())->plainText().trimmed().toDouble(&ok);
                if (ok) {
                    sum += value;
                    ++count;
                }
            }
        }
    }

    if (match.captured(1).compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0)
        return formatNumber(sum);
    // Without any number the average is "0", which avoids dividing by zero.
    return count == 0 ? QStringLiteral("0") : formatNumber(sum / count);
}

} // namespace brixo::Ui
