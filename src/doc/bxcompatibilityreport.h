#pragma once

#include <QList>
#include <QString>

namespace brixo::Doc {

class BxDocument;

// How badly a feature fares when the document is saved in another format.
enum BxCompatibilitySeverity {
    Info = 0,         // carried over
    Approximated = 1, // converted approximately
    Lost = 2          // lost on conversion
};

// One feature that would not survive a conversion unchanged, located at the
// first body block where it was found.
struct BxCompatibilityIssue
{
    int severity = Info;
    QString feature;   // short name shown to the user; also the key of repeats
    QString message;   // what happens to the feature in the target format
    int sectionIndex = 0;
    int blockIndex = 0;
};

// The issues of saving the document in the target format (a file-format id),
// one per feature, in the order found. Only HWPX and DOCX targets have checks.
QList<BxCompatibilityIssue> collectCompatibilityIssues(const BxDocument &document, int target);

// A short status text for the issues; empty when nothing is approximated or lost.
QString compatibilitySummary(const QList<BxCompatibilityIssue> &issues);

// The highest severity in the list, 0 for an empty list.
int maxCompatibilitySeverity(const QList<BxCompatibilityIssue> &issues);

} // namespace brixo::Doc
