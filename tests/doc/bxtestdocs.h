#pragma once

// Small documents built in code for the editing tests.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxposition.h"
#include "doc/bxrun.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace BxTestDocs {

// A paragraph with one run in the default format per entry.
inline std::unique_ptr<brixo::Doc::BxParagraph> makeParagraph(const QStringList &runs)
{
    auto paragraph = std::make_unique<brixo::Doc::BxParagraph>();
    for (const QString &text : runs) {
        brixo::Doc::BxRun run;
        run.text = text;
        paragraph->runs.append(run);
    }
    return paragraph;
}

// A paragraph holding the text in one run.
inline std::unique_ptr<brixo::Doc::BxParagraph> textParagraph(const QString &text)
{
    return makeParagraph(QStringList{text});
}

// A document of one section whose body holds one paragraph per list entry,
// each paragraph with one run per inner entry.
inline brixo::Doc::BxDocument makeDocument(const QList<QStringList> &paragraphs)
{
    brixo::Doc::BxDocument doc;
    brixo::Doc::BxSection *section = doc.addSection();
    for (const QStringList &runs : paragraphs)
        section->addBlock(makeParagraph(runs));
    return doc;
}

// The paragraph at a block index of a section.
inline brixo::Doc::BxParagraph *paragraph(brixo::Doc::BxDocument &doc, int block,
                                          int section = 0)
{
    return static_cast<brixo::Doc::BxParagraph *>(doc.section(section)->blockAt(block));
}

inline brixo::Doc::BxPosition at(int block, int run, int offset, int section = 0)
{
    return brixo::Doc::BxPosition{section, block, run, offset};
}

} // namespace BxTestDocs
