#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace brixo::Doc {
class BxDocument;
} // namespace brixo::Doc

namespace brixo::Ui {

// Replaces every match of the pattern in the paragraphs of every header and
// footer list of every section, keeping the runs' formats; with a format
// filter only matches whose text lies wholly in bold (italic) runs count.
// Returns the number of occurrences replaced.
int replaceInHeadersFooters(Doc::BxDocument &document, const QRegularExpression &pattern,
                            const QString &replacement, bool boldOnly, bool italicOnly);

} // namespace brixo::Ui
