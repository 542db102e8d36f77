/*
 * Keeps executed commands on an undo stack and undone ones on a redo stack, moving ownership
 * between the two. A pushed command is executed and then goes into the innermost open macro, is
 * merged into the newest entry, or is recorded as a new step. While a macro is open, undo and redo
 * do nothing; its commands become one step when the outermost macro ends. The clean state is
 * remembered as an undo stack size, so undoing or redoing back to that size makes the document
 * clean again.
 */
#include "doc/bxcommandstack.h"

#include "doc/bxicommand.h"
#include "doc/bxmacrocommand.h"

#include <vector>

namespace brixo::Doc {

class BxCommandStackPrivate
{
public:
    std::vector<std::unique_ptr<BxICommand>> undoStack;
    std::vector<std::unique_ptr<BxICommand>> redoStack;
    int undoLimit = 200;
    std::vector<std::unique_ptr<BxMacroCommand>> openMacros;
    // The undo stack size at which the document is clean, or -1 once no undo or redo can lead back
    // there.
    int cleanIndex = 0;

    int undoSize() const { return int(undoStack.size()); }

    void dropRedo()
    {
        // For example, with the clean state at size 5, two undos leave size 3; without the redo
        // steps, 5 can no longer be reached and the index becomes -1.
        redoStack.clear();
        // The clean state sat among the discarded commands.
        if (cleanIndex > undoSize())
            cleanIndex = -1;
    }

    void trim()
    {
        // A limit below 1 means no limit.
        while (undoLimit >= 1 && undoSize() > undoLimit) {
            // The oldest command goes, so the remaining sizes shift down by one and the clean
            // index with them. From 0 it drops to -1, as the state before the removed command is
            // out of reach.
            undoStack.erase(undoStack.begin());
            if (cleanIndex >= 0)
                --cleanIndex;
        }
    }
};

BxCommandStack::BxCommandStack(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<BxCommandStackPrivate>())
{
}

BxCommandStack::~BxCommandStack() = default;

void BxCommandStack::push(std::unique_ptr<BxICommand> command)
{
    if (!command)
        return;
    // The change takes effect here in every case; what follows only decides how it can be undone.
    command->execute();
    if (!d->openMacros.empty()) {
        // The redo stack stays as it is until endMacro records the whole macro.
        d->openMacros.back()->addCommand(std::move(command));
        return;
    }
    // A command never merges into the one that marks the clean state: the
    // merged step would change the document while the stack still said clean,
    // and undo could no longer bring the saved state back.
    if (!d->undoStack.empty() && command->id() >= 0
        && command->id() == d->undoStack.back()->id() && d->cleanIndex != d->undoSize()
        && d->undoStack.back()->mergeWith(command.get())) {
        // The top entry now covers this change, and the pushed command is destroyed on return. The
        // redo steps must go even though the undo stack has not grown, since they followed from
        // the state before the change.
        const bool hadRedo = !d->redoStack.empty();
        d->dropRedo();
        if (hadRedo)
            emit canRedoChanged();
        emit cleanChanged();
        return;
    }
    record(std::move(command));
}

// Does not execute the command: push has already run it, or the commands inside the macro.
void BxCommandStack::record(std::unique_ptr<BxICommand> command)
{
    const bool wasEmpty = d->undoStack.empty();
    const bool hadRedo = !d->redoStack.empty();
    d->dropRedo();
    d->undoStack.push_back(std::move(command));
    d->trim();
    if (wasEmpty)
        emit canUndoChanged();
    if (hadRedo)
        emit canRedoChanged();
    emit cleanChanged();
}

void BxCommandStack::undo()
{
    // With a macro open, its commands have run but are not on the stack yet, so undoing an older
    // step would skip over them.
    if (d->undoStack.empty() || !d->openMacros.empty())
        return;
    const bool redoWasEmpty = d->redoStack.empty();
    std::unique_ptr<BxICommand> command = std::move(d->undoStack.back());
    d->undoStack.pop_back();
    command->undo();
    d->redoStack.push_back(std::move(command));
    emit canUndoChanged();
    if (redoWasEmpty)
        emit canRedoChanged();
    emit cleanChanged();
}

void BxCommandStack::redo()
{
    if (d->redoStack.empty() || !d->openMacros.empty())
        return;
    const bool undoWasEmpty = d->undoStack.empty();
    std::unique_ptr<BxICommand> command = std::move(d->redoStack.back());
    d->redoStack.pop_back();
    // The same object is executed again, so a command must be able to run once more after its own
    // undo.
    command->execute();
    d->undoStack.push_back(std::move(command));
    if (undoWasEmpty)
        emit canUndoChanged();
    emit canRedoChanged();
    emit cleanChanged();
}

void BxCommandStack::clear()
{
    const bool hadUndo = !d->undoStack.empty();
    const bool hadRedo = !d->redoStack.empty();
    // Nothing is undone: the document keeps its content, including the effects of commands in open
    // macros, and that content counts as clean from here on.
    d->undoStack.clear();
    d->redoStack.clear();
    d->openMacros.clear();
    d->cleanIndex = 0;
    if (hadUndo)
        emit canUndoChanged();
    if (hadRedo)
        emit canRedoChanged();
    emit cleanChanged();
}

void BxCommandStack::beginMacro(const QString &text)
{
    d->openMacros.push_back(std::make_unique<BxMacroCommand>(text));
}

void BxCommandStack::endMacro()
{
    if (d->openMacros.empty())
        return;
    // Taken off first, so that the back of the list is now the enclosing macro, if there is one,
    // which receives this macro as a single command.
    std::unique_ptr<BxMacroCommand> macro = std::move(d->openMacros.back());
    d->openMacros.pop_back();
    // An empty macro leaves no undo step and does not cost the redo stack.
    if (macro->commandCount() == 0)
        return;
    if (!d->openMacros.empty()) {
        d->openMacros.back()->addCommand(std::move(macro));
        return;
    }
    record(std::move(macro));
}

void BxCommandStack::setClean()
{
    const bool wasClean = isClean();
    d->cleanIndex = d->undoSize();
    if (!wasClean)
        emit cleanChanged();
}

QStringList BxCommandStack::undoDescriptions(int count) const
{
    const int size = d->undoSize();
    if (count <= 0 || count > size)
        count = size;
    QStringList descriptions;
    // The newest command is at the back: with size 5 and count 2 this reads indexes 4 and 3.
    for (int i = 0; i < count; ++i)
        descriptions.append(d->undoStack[size_t(size - 1 - i)]->text());
    return descriptions;
}

bool BxCommandStack::canUndo() const
{
    return !d->undoStack.empty() && d->openMacros.empty();
}

bool BxCommandStack::canRedo() const
{
    return !d->redoStack.empty() && d->openMacros.empty();
}

QString BxCommandStack::undoText() const
{
    return d->undoStack.empty() ? QString() : d->undoStack.back()->text();
}

QString BxCommandStack::redoText() const
{
    return d->redoStack.empty() ? QString() : d->redoStack.back()->text();
}

bool BxCommandStack::isClean() const
{
    // An index of -1 never equals a size, so the stack then stays unclean until setClean or clear.
    return d->cleanIndex == d->undoSize();
}

int BxCommandStack::undoLimit() const { return d->undoLimit; }
int BxCommandStack::undoCount() const { return d->undoSize(); }
int BxCommandStack::redoCount() const { return int(d->redoStack.size()); }
int BxCommandStack::cleanIndex() const { return d->cleanIndex; }
bool BxCommandStack::isMacroOpen() const { return !d->openMacros.empty(); }

// Index 0 is the oldest command still held; the stack keeps ownership.
const BxICommand *BxCommandStack::command(int index) const
{
    if (index < 0 || index >= d->undoSize())
        return nullptr;
    return d->undoStack[size_t(index)].get();
}

} // namespace brixo::Doc
