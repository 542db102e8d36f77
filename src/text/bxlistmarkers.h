#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QTextBlock;
class QTextDocument;

namespace brixo::Doc {

// The label of item `count` (from 1) of a list with the model numbering type
// (1 decimal ... 10 custom). customPattern is the list's own head text, where
// "^1" ... "^9" stand for the number; it is used for the custom type only.
QString listNumberLabel(int numberingType, int count, const QString &customPattern = QString());

// Mark text of one list paragraph: bullet glyph, check box or counter.
QString listMarkText(const QTextBlock &block);
// The mark texts of every block in block order, computed in one pass (empty
// for blocks without a mark). Same answers as listMarkText, linear in the
// number of blocks.
QList<QString> listMarkTexts(const QTextDocument *document);
QFont listMarkFont(const QTextBlock &block, const QString &markText);

// Page number text in the page-number format ("arabic", "roman", "alpha",
// "none").
QString pageNumberText(int page, const QString &format);

// Head text of the list definition's level ("^1." and the like), or empty.
QString customListPattern(const QString &listDefRaw);

} // namespace brixo::Doc
