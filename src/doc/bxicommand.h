#pragma once

#include <QString>

namespace brixo::Doc {

// One undoable edit. Commands are owned through std::unique_ptr by the
// command stack, by an open macro or by the macro that contains them.
class BxICommand
{
public:
    virtual ~BxICommand();

    // Applies the command: once when it is pushed and again on every redo.
    virtual void execute() = 0;
    virtual void undo() = 0;
    // The description shown in the undo list.
    virtual QString text() const = 0;
    // Commands of one non-negative id may merge.
    virtual int id() const = 0;
    // Absorbs the later command into this one, or returns false and changes
    // neither.
    virtual bool mergeWith(const BxICommand *other) = 0;

protected:
    BxICommand() = default;
    BxICommand(const BxICommand &) = delete;
    BxICommand &operator=(const BxICommand &) = delete;
};

} // namespace brixo::Doc
