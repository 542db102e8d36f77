#pragma once

#include <QString>
#include <QVariantList>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Ui {

// Applies paragraph differences (as the paragraph comparison reports them)
// to `document` as tracked changes by `author`: paragraphs the other
// document lacks are marked deleted, paragraphs only it has are inserted as
// tracked insertions. Returns the number of differences applied.
int applyParagraphDifferences(brixo::Doc::BxDocument &document, const QVariantList &differences,
                              const QString &author);

} // namespace brixo::Ui
