#pragma once

#include <QString>

#include <optional>

namespace brixo::Doc {
struct BxSection;
}

namespace brixo::Docx {

// Where a section of the model stands in the Word body it was read from: the
// index of the first w:sectPr that closes it (in the body's order) and how
// many of them it holds (continuous sections folded into it; 0 for the part
// after the last w:sectPr of a body that states none).
struct BxDocxSectionSource
{
    int first = -1;
    int count = 0;
    // Whether the section is still as it was read: page setup and the
    // column changes inside its body.
    bool standing = false;
};

// Marks a section just read with where it came from, in its page setup's
// source digest.
void markDocxSectionSource(brixo::Doc::BxSection &section, int first, int count);

// Where a section came from; none for a section no Word body gave.
std::optional<BxDocxSectionSource> docxSectionSource(const brixo::Doc::BxSection &section);

} // namespace brixo::Docx
