#pragma once

#include "doc/bxdocument.h"

namespace brixo::Bench {

// A Korean document of about `pages` A4 pages, the same on every call: body
// paragraphs with bold runs and a heading every few pages, a numbered and a
// bulleted list on each page, a small table every third page and a picture
// every twenty-fifth. Every benchmark measures the same kind of content.
brixo::Doc::BxDocument makeKoreanDocument(int pages);

} // namespace brixo::Bench
