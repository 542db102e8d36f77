#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QTextLayout>

class QTextFormat;

namespace brixo::Doc {

// Colours keywords, comments, strings and numbers of code-block paragraphs.
QList<QTextLayout::FormatRange> codeHighlightRanges(const QString &text, const QString &language);
// The language's keyword set, or null for a language without one.
const QSet<QString> *codeKeywordSet(const QString &language);
// Replaces the highlighter's ranges on the layout of a code-block paragraph;
// a paragraph that is no code block loses the ranges it still carries.
void applyCodeHighlighting(const QTextFormat &blockFormat, const QString &text,
                           QTextLayout *layout);

} // namespace brixo::Doc
