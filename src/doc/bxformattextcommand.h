#pragma once

#include "doc/bxcharformatdelta.h"
#include "doc/bxicommand.h"
#include "doc/bxparaformatdelta.h"
#include "doc/bxposition.h"

#include <memory>

namespace brixo::Doc {

class BxFormatTextCommandPrivate;

// The undo-list entry of a formatting change that its caller has already
// carried out (or handed to the canvas). It changes nothing itself.
class BxFormatTextCommand : public BxICommand
{
public:
    BxFormatTextCommand(const BxPosition &start, const BxPosition &end,
                        const BxCharFormatDelta &newCharFormat = {},
                        const BxCharFormatDelta &previousCharFormat = {},
                        const BxParaFormatDelta &newParaFormat = {},
                        const BxParaFormatDelta &previousParaFormat = {});
    ~BxFormatTextCommand() override;

    void execute() override {}
    void undo() override {}
    QString text() const override;
    int id() const override { return 3; }
    bool mergeWith(const BxICommand *) override { return false; }

    BxPosition start() const;
    BxPosition end() const;
    BxCharFormatDelta newCharFormat() const;
    BxCharFormatDelta previousCharFormat() const;
    BxParaFormatDelta newParaFormat() const;
    BxParaFormatDelta previousParaFormat() const;

private:
    std::unique_ptr<BxFormatTextCommandPrivate> d;
};

} // namespace brixo::Doc
