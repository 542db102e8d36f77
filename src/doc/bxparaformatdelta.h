#pragma once

namespace brixo::Doc {

// A selective change of paragraph format: -1 in any field means "keep".
struct BxParaFormatDelta
{
    int alignment = -1;
    double lineSpacing = -1.0; // percent
    double spaceBefore = -1.0;
    double spaceAfter = -1.0;
    double leftIndent = -1.0;
    double rightIndent = -1.0;
    double firstLineIndent = -1.0;

    // True when any field asks for a change.
    bool isSet() const;

    bool operator==(const BxParaFormatDelta &other) const;
    bool operator!=(const BxParaFormatDelta &other) const { return !(*this == other); }
};

} // namespace brixo::Doc
