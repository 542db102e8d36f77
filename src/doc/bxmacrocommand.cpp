/*
 * Runs a list of owned commands as one: execute() goes through them in the order they were added,
 * and undo() goes back from the last.
 */
#include "doc/bxmacrocommand.h"

namespace brixo::Doc {

class BxMacroCommandPrivate
{
public:
    QString description;
    std::vector<std::unique_ptr<BxICommand>> commands;
};

BxMacroCommand::BxMacroCommand(const QString &description)
    : d(std::make_unique<BxMacroCommandPrivate>())
{
    d->description = description;
}

BxMacroCommand::~BxMacroCommand() = default;

void BxMacroCommand::execute()
{
    for (const auto &command : d->commands)
        command->execute();
}

void BxMacroCommand::undo()
{
    // A later command may build on the state an earlier one left, so the last is undone first.
    for (auto it = d->commands.rbegin(); it != d->commands.rend(); ++it)
        (*it)->undo();
}

QString BxMacroCommand::text() const
{
    return d->description;
}

void BxMacroCommand::addCommand(std::unique_ptr<BxICommand> command)
{
    // A null pointer is dropped, so execute() and undo() can call each entry unchecked. Adding
    // does not execute the command.
    if (command)
        d->commands.push_back(std::move(command));
}

int BxMacroCommand::commandCount() const
{
    return int(d->commands.size());
}

const BxICommand *BxMacroCommand::commandAt(int index) const
{
    if (index < 0 || index >= int(d->commands.size()))
        return nullptr;
    return d->commands[size_t(index)].get();
}

} // namespace brixo::Doc
