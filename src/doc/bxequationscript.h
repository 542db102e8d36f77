#pragma once

#include <QString>

namespace brixo::Doc {

// The script of a Hangul equation ("{a} over {b}", "sqrt {x}", "sum _{i=1}
// ^{n}", Greek letter names, "LEFT ( ... RIGHT )", quoted text) as LaTeX of
// the plain form the equation writers take: fractions as \frac{}{}, roots as
// \sqrt[]{}, large operators as \sum_{}^{}, scripts on a braced base, and
// letters and operators as their Unicode characters. Words it does not know
// stay as they are; nesting deeper than it follows stays as text.
QString equationScriptToLatex(const QString &script);

} // namespace brixo::Doc
