/*
 * Declares a command that owns other commands and passes execute() and undo() on to them.
 */
#pragma once

#include "doc/bxicommand.h"

#include <memory>
#include <vector>

namespace brixo::Doc {

class BxMacroCommandPrivate;

// A group of commands undone and redone as one step.
class BxMacroCommand : public BxICommand
{
public:
    explicit BxMacroCommand(const QString &description);
    // Defined in the source file, where the private class is complete, as unique_ptr needs to
    // delete it.
    ~BxMacroCommand() override;

    void execute() override;
    void undo() override;
    QString text() const override;
    int id() const override { return -1; }
    bool mergeWith(const BxICommand *) override { return false; }

    void addCommand(std::unique_ptr<BxICommand> command);
    int commandCount() const;
    // The macro keeps ownership; null for an index out of range.
    const BxICommand *commandAt(int index) const;

private:
    std::unique_ptr<BxMacroCommandPrivate> d;
};

} // namespace brixo::Doc
