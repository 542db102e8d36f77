/*
 * Tells whether a paragraph format change asks for anything and whether two such changes are the
 * same.
 */
#include "doc/bxparaformatdelta.h"

namespace brixo::Doc {

bool BxParaFormatDelta::isSet() const
{
    // Zero counts as a change, so spaceBefore 0 alone gives true; negative values count as unset.
    return alignment >= 0 || lineSpacing >= 0 || spaceBefore >= 0 || spaceAfter >= 0
        || leftIndent >= 0 || rightIndent >= 0 || firstLineIndent >= 0;
}

bool BxParaFormatDelta::operator==(const BxParaFormatDelta &other) const
{
    return alignment == other.alignment && lineSpacing == other.lineSpacing
        && spaceBefore == other.spaceBefore && spaceAfter == other.spaceAfter
        && leftIndent == other.leftIndent && rightIndent == other.rightIndent
        && firstLineIndent == other.firstLineIndent;
}

} // namespace brixo::Doc
