/*
 * Undo and redo by whole snapshots: the styles and one section, or all sections, are captured as
 * deep clones, and one of two such states is written back into the document. record() comes after
 * the edit, with the state captured before it, takes the second state over the same scope and
 * pushes both as one command.
 */
#include "ui/bxmodeleditcommand_p.h"

#include "doc/bxcommandstack.h"
#include "doc/bxdocument.h"

namespace brixo::Ui {

using namespace Doc;

BxModelState BxModelState::capture(const BxDocument &document, int section)
{
    BxModelState state;
    state.styles = document.styles();
    // An index that yields no section falls through to the full copy. state.section then stays -1,
    // which makes restoreInto() replace the whole list.
    if (const BxSection *one = section >= 0 ? document.section(section) : nullptr) {
        state.section = section;
        state.sections.push_back(one->clone());
        return state;
    }
    state.sections.reserve(document.sections().size());
    for (const BxSection &each : document.sections())
        state.sections.push_back(each.clone());
    return state;
}

void BxModelState::restoreInto(BxDocument &document) const
{
    document.setStyles(styles);
    if (section >= 0) {
        if (BxSection *target = document.section(section); target && !sections.empty())
            *target = sections.front().clone();
        return;
    }
    std::vector<BxSection> copy;
    copy.reserve(sections.size());
    // Clones go into the document, not the snapshot's own sections, so the same state can be
    // restored again on a later undo or redo.
    for (const BxSection &section : sections)
        copy.push_back(section.clone());
    document.sections() = std::move(copy);
}

BxModelEditCommand::BxModelEditCommand(BxDocument *document, const QString &text,
                                       BxModelState before, BxModelState after)
    : m_document(document)
    , m_text(text)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void BxModelEditCommand::execute()
{
    // The flag is used up once; from then on each execute is a redo that puts the after state
    // back.
    if (m_skipExecute) {
        m_skipExecute = false;
        return;
    }
    if (m_document)
        m_after.restoreInto(*m_document);
}

void BxModelEditCommand::undo()
{
    if (m_document)
        m_before.restoreInto(*m_document);
}

void BxModelEditCommand::record(BxCommandStack *stack, BxDocument *document, const QString &text,
                                BxModelState before)
{
    if (!stack || !document)
        return;
    BxModelState after = BxModelState::capture(*document, before.section);
    stack->push(std::make_unique<BxModelEditCommand>(document, text, std::move(before),
                                                     std::move(after)));
}

} // namespace brixo::Ui
