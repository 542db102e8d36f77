#pragma once

#include "doc/bxicommand.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <memory>
#include <vector>

namespace brixo::Doc {
class BxBlock;
class BxDocument;
} // namespace brixo::Doc

namespace brixo::Ui {

// Replaces every match of the pattern in the paragraphs of every header and
// footer list of every section, keeping the runs' formats; with a format
// filter only matches whose text lies wholly in bold (italic) runs count.
// Returns the number of occurrences replaced.
int replaceInHeadersFooters(Doc::BxDocument &document, const QRegularExpression &pattern,
                            const QString &replacement, bool boldOnly, bool italicOnly);

// The undo step of a header and footer replacement: the six lists of every
// section before and after. The body is not part of it, so the step can
// never give back body text that has changed since.
class BxHeaderFooterEditCommand : public Doc::BxICommand
{
public:
    using Lists = std::vector<std::vector<std::unique_ptr<Doc::BxBlock>>>;

    static Lists capture(const Doc::BxDocument &document);
    // The edit has been made already: the first execute changes nothing.
    BxHeaderFooterEditCommand(Doc::BxDocument *document, const QString &text, Lists before);

    void execute() override;
    void undo() override;
    QString text() const override { return m_text; }
    int id() const override { return -1; }
    bool mergeWith(const Doc::BxICommand *) override { return false; }

private:
    Doc::BxDocument *m_document;
    QString m_text;
    Lists m_before;
    Lists m_after;
    bool m_skipExecute = true;
};

} // namespace brixo::Ui
