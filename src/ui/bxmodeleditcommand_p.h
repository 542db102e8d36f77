#pragma once

// The undo step of a structural model-path edit: the sections and styles as
// they were before the edit and as the edit left them.

#include "doc/bxicommand.h"
#include "doc/bxsection.h"
#include "doc/bxstyle.h"

#include <QList>
#include <QString>

#include <vector>

namespace brixo::Doc {
class BxCommandStack;
class BxDocument;
} // namespace brixo::Doc

namespace brixo::Ui {

// A deep copy of a document's styles and of one section, or of every
// section when the edit may reach more than one.
struct BxModelState
{
    int section = -1; // -1: every section
    std::vector<Doc::BxSection> sections;
    QList<Doc::BxStyle> styles;

    static BxModelState capture(const Doc::BxDocument &document, int section = -1);
    void restoreInto(Doc::BxDocument &document) const;
};

class BxModelEditCommand : public Doc::BxICommand
{
public:
    // The edit has been made already: the first execute changes nothing.
    BxModelEditCommand(Doc::BxDocument *document, const QString &text, BxModelState before,
                       BxModelState after);

    void execute() override;
    void undo() override;
    QString text() const override { return m_text; }
    int id() const override { return -1; }
    bool mergeWith(const Doc::BxICommand *) override { return false; }

    // Records the edit made to document since before was captured.
    static void record(Doc::BxCommandStack *stack, Doc::BxDocument *document, const QString &text,
                       BxModelState before);

private:
    Doc::BxDocument *m_document;
    QString m_text;
    BxModelState m_before;
    BxModelState m_after;
    bool m_skipExecute = true;
};

} // namespace brixo::Ui
