#pragma once

#include "doc/bxparaformat.h"
#include "doc/bxshared.h"

#include <utility>
#include <vector>

namespace brixo::Doc {
class BxDocument;
class BxParagraph;
} // namespace brixo::Doc

namespace brixo::Ui {

// The line spacing of a document drawn by one format's line rule, stated
// for a save into a format of another rule: each paragraph's and style's
// proportional spacing becomes the one that makes the target's rule draw
// its lines as tall as they were drawn. The document holds the converted
// spacing while the object lives and gets its own back when it goes.
// Exact and at-least spacing are heights already and stay.
class BxLineSpacingConversion
{
public:
    BxLineSpacingConversion(Doc::BxDocument &document, int drawnFormat, int targetFormat);
    ~BxLineSpacingConversion();
    BxLineSpacingConversion(const BxLineSpacingConversion &) = delete;
    BxLineSpacingConversion &operator=(const BxLineSpacingConversion &) = delete;

    // How many paragraphs and styles changed.
    int changedCount() const { return int(m_paragraphs.size() + m_styles.size()); }

private:
    Doc::BxDocument &m_document;
    std::vector<std::pair<Doc::BxParagraph *, Doc::BxShared<Doc::BxParaFormat>>> m_paragraphs;
    std::vector<std::pair<int, Doc::BxParaFormat>> m_styles; // -1: the default style
};

} // namespace brixo::Ui
