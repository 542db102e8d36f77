#pragma once

#include "doc/bxicommand.h"
#include "doc/bxposition.h"

#include <memory>

namespace brixo::Doc {

class BxDocument;
class BxInsertTextCommandPrivate;

// Inserts text into one paragraph of a document (typing and pasting).
class BxInsertTextCommand : public BxICommand
{
public:
    BxInsertTextCommand(const BxPosition &position, const QString &insertedText,
                        BxDocument *document);
    ~BxInsertTextCommand() override;

    void execute() override;
    void undo() override;
    QString text() const override;
    int id() const override { return 1; }
    bool mergeWith(const BxICommand *other) override;

    BxPosition position() const;
    QString insertedText() const;
    BxDocument *document() const;
    // True while the text the command inserted is in the document.
    bool isApplied() const;

private:
    std::unique_ptr<BxInsertTextCommandPrivate> d;
};

} // namespace brixo::Doc
