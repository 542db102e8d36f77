#pragma once

#include <QString>

namespace brixo::Ui::TextCase {

enum class Conversion { Lower,
                        Title,
                        Upper };

// The next step of the case cycle for a selected text: upper case goes to
// lower case, lower case to title case, anything else to upper case (text
// without cased letters counts as upper case).
Conversion nextConversion(const QString &text);

// Applies a conversion. In title case a letter is raised when it comes first
// or after white space or "-"; `afterBreak` says whether the text continues
// such a place (the text before it ended in one, or there was none).
QString convert(const QString &text, Conversion conversion, bool afterBreak = true);

} // namespace brixo::Ui::TextCase
