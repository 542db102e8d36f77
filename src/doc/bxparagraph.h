#pragma once

#include "doc/bxblock.h"
#include "doc/bxrare.h"
#include "doc/bxshared.h"

namespace brixo::Doc {

class BxParagraph : public BxBlock
{
public:
    BxParagraph();
    ~BxParagraph() override;

    BxBlockType type() const override { return BxBlockType::Paragraph; }
    std::unique_ptr<BxBlock> clone() const override;
    QJsonObject toJson() const override;
    static std::unique_ptr<BxParagraph> fromJson(const QJsonObject &json);

    // All run texts joined; offsets into a paragraph count over this text.
    QString plainText() const;
    // Gives back the room the run list and the run texts grew beyond what
    // they hold, as a reader does once a paragraph is complete. Texts shared
    // with other strings are left as they are.
    void squeeze();
    // The paragraph's format with its own authored layout in it: `lines`
    // where the paragraph keeps them beside its format, else its format's.
    BxParaFormat format() const;

    BxShared<BxParaFormat> paraFormat;
    // The paragraph's authored layout kept beside its format, so that the
    // format is shared with the paragraphs of the same one: when set, it
    // stands for the format's own `lines`.
    BxRare<BxParaLines> lines;
    QList<BxRun> runs;
    BxBoxed<BxCharFormat> markFormat;
    BxRare<QString> captionRaw;
};

} // namespace brixo::Doc
