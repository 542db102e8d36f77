/*
 * Tells whether a format change states anything at all and whether two changes state the same.
 */
#include "doc/bxcharformatdelta.h"

namespace brixo::Doc {

bool BxCharFormatDelta::isEmpty() const
{
    // Below zero means keep, so 0 is a stated value: a delta with only bold at 0 is not empty,
    // because it turns bold off.
    return fontFamily.isEmpty() && fontSize < 0 && bold < 0 && italic < 0 && underline < 0
        && strikethrough < 0 && color.isEmpty() && highlightColor.isEmpty();
}

bool BxCharFormatDelta::operator==(const BxCharFormatDelta &other) const
{
    return fontFamily == other.fontFamily && fontSize == other.fontSize && bold == other.bold
        && italic == other.italic && underline == other.underline
        && strikethrough == other.strikethrough && color == other.color
        && highlightColor == other.highlightColor;
}

} // namespace brixo::Doc
