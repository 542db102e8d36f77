#pragma once

#include <QString>

namespace brixo::Doc {

// Where an object that stood among the words of its paragraph, `before` and
// `after` it as read, goes back in the paragraph's text as it is now: between
// the same words; else before the words that followed it, or after those
// that went before it, where the user typed at the other end. -1 when the
// words around it are no longer there.
inline int placeAmongWords(const QString &text, const QString &before, const QString &after)
{
    if (before.isEmpty() || after.isEmpty())
        return -1;
    const qsizetype both = text.indexOf(before + after);
    if (both >= 0)
        return int(both + before.size());
    if (text.endsWith(after))
        return int(text.size() - after.size());
    if (text.startsWith(before))
        return int(before.size());
    return -1;
}

} // namespace brixo::Doc
