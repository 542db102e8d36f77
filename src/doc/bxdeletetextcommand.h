#pragma once

#include "doc/bxicommand.h"
#include "doc/bxposition.h"

#include <memory>

namespace brixo::Doc {

class BxDocument;
class BxDeleteTextCommandPrivate;

// Removes a stretch of text. Within one paragraph the text must be found at
// the start offset. A range from one paragraph to a later paragraph of the
// same section removes the tail of the first, every block between and the
// head of the last, and joins what remains of the two into the first.
class BxDeleteTextCommand : public BxICommand
{
public:
    BxDeleteTextCommand(const BxPosition &start, const BxPosition &end,
                        const QString &deletedText, BxDocument *document);
    ~BxDeleteTextCommand() override;

    void execute() override;
    void undo() override;
    QString text() const override;
    int id() const override { return 2; }
    bool mergeWith(const BxICommand *other) override;

    BxPosition start() const;
    BxPosition end() const;
    QString deletedText() const;
    BxDocument *document() const;
    // True while the text the command removed is out of the document.
    bool isApplied() const;

    // Whether executing such a command on the document as it is now would
    // remove the text.
    static bool canDelete(BxDocument *document, const BxPosition &start, const BxPosition &end,
                          const QString &deletedText);
    // The command for a selection the user asked to remove, or null when its
    // text is not where the range says (an empty text is let through: it
    // removes nothing).
    static std::unique_ptr<BxDeleteTextCommand> forSelection(BxDocument *document,
                                                             const BxPosition &start,
                                                             const BxPosition &end,
                                                             const QString &selectedText);

private:
    std::unique_ptr<BxDeleteTextCommandPrivate> d;
};

} // namespace brixo::Doc
