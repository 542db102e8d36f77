#pragma once

#include <QString>

namespace brixo::Doc {

// Names that every equation writer and reader spells the same way.

// The Greek letter a name spells: "alpha" gives U+03B1, "Alpha" U+0391;
// an empty string for any other name.
QString greekLetterForName(const QString &name);

// The name of a Greek letter ("alpha" for U+03B1, "Alpha" for U+0391), or
// an empty string when the character is none.
QString nameOfGreekLetter(const QString &character);

// Whether the word names a function written upright (sin, log, lim, ...).
bool isMathFunctionName(const QString &word);

} // namespace brixo::Doc
