#pragma once

#include <QStringList>
#include <QVariantList>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Ui {

// The plain text of every paragraph in the bodies of all sections, in order.
QStringList bodyParagraphTexts(const brixo::Doc::BxDocument &document);

// The paragraph differences between this document's texts and another's:
// one map per difference, in document order, each with "type" ("added",
// "deleted", "modified"), "paragraphIndex", "thisIndex", "otherIndex" and
// "text". Paragraphs are aligned along a longest common subsequence found in
// little more than linear space; beyond 100,000,000 paragraph pairs they are
// paired by position instead.
QVariantList diffParagraphs(const QStringList &thisTexts, const QStringList &otherTexts);

} // namespace brixo::Ui
