#pragma once

#include <QChar>
#include <QString>

class QTextLine;

namespace brixo::Doc {

// Characters a line may not begin with (closing marks, stops).
bool isLineStartForbidden(QChar c);
// Characters a line may not end with (opening marks).
bool isLineEndForbidden(QChar c);
// Whether a line may break before position p of text.
bool canBreakBetween(const QString &text, int p);
bool isHangingPunctuationAt(const QString &text, int p);

// Corrections applied to a line after Qt broke it.
// A line that would push a forbidden starter to the next line takes it when it
// fits within allowance, else the character before goes down with it.
void applyLineStartRule(QTextLine &line, const QString &text, qreal width, qreal allowance);
// A line that would end with an opening mark hands it to the next line.
void applyLineEndRule(QTextLine &line, const QString &text);
// Keep-word paragraphs: a Latin word or number never splits.
void adjustBreakKeepWord(QTextLine &line, const QString &text, qreal width);

} // namespace brixo::Doc
