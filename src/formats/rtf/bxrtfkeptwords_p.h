#pragma once

// Words written into a paragraph kept as the file wrote it.

#include <QString>
#include <QStringView>

namespace brixo::Rtf {

struct BxRtfKeptParagraph;

// Whether the \uc of the document's opening is in force at `at` in a kept
// text: neither it nor the words it goes on from set one of their own.
bool inDocumentsSkip(const BxRtfKeptParagraph &kept, qsizetype at);

// Typed words written into a kept text: escaped, Unicode with the document's
// replacements where its \uc is in force, else in a group of their own that
// states how many replacements follow.
QString typedWordsText(const QString &typed, bool documentsSkip);

// Whether `text` ends in a control word that the next character would
// still belong to, so that words written after it need a blank first.
bool endsInOpenControlWord(QStringView text);

} // namespace brixo::Rtf
