#include "formats/misc/bxtextparser.h"

#include "formats/misc/bxlineends.h"
#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"

#include <QFileInfo>

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

// Lines beyond this many share paragraphs: the document's paragraph budget
// must not cut a long file short.
constexpr qsizetype kMaxLineParagraphs = BxDocumentBudget::MaxParagraphs / 2;

std::unique_ptr<BxParagraph> paragraphOf(const QString &text)
{
    auto paragraph = std::make_unique<BxParagraph>();
    if (!text.isEmpty()) {
        BxRun run;
        run.text = text;
        paragraph->runs.append(run);
    }
    return paragraph;
}

} // namespace

std::vector<std::unique_ptr<BxBlock>> BxTextParser::paragraphsOf(const QString &text)
{
    std::vector<std::unique_ptr<BxBlock>> blocks;
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    const qsizetype perParagraph = (lines + kMaxLineParagraphs - 1) / kMaxLineParagraphs;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start - 1;
        for (qsizetype k = 0; k < perParagraph; ++k) {
            end = text.indexOf(QLatin1Char('\n'), end + 1);
            if (end < 0)
                break;
        }
        if (end < 0)
            end = text.size();
        blocks.push_back(paragraphOf(text.mid(start, end - start)));
        start = end + 1;
    }
    return blocks;
}

std::optional<BxDocument> BxTextParser::open(const QString &path)
{
    m_lastError.clear();
    BxTextLayout layout;
    QString text = readTextFile(path, &m_lastError, &layout.encoding, &layout.byteOrderMark);
    // A file without bytes is an empty document (what saving one writes).
    if (text.isEmpty() && !m_lastError.isEmpty()) {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() != 0)
            return std::nullopt;
        m_lastError.clear();
    }
    BxDocumentBudget budget;
    BxDocument document;
    document.setSourceFormat(BxFileFormat::Markdown);
    document.setFilePath(path);
    BxSection *section = document.addSection();

    // Each line keeps its own end; new lines take the first line's unless
    // they were split from another.
    QByteArray ends;
    text = unifyLineEnds(text, &ends);
    if (!ends.isEmpty())
        layout.lineEnd = lineEndOf(ends.front());
    if (!ends.isEmpty() && ends.count(ends.front()) != ends.size()) {
        layout.lineEnds = ends;
        document.setOriginalPart(QLatin1String(kTextLinesPart), text.toUtf8(), BxFileFormat::Txt);
    }
    if (text.endsWith(QLatin1Char('\n'))) {
        layout.finalLineEnd = true;
        text.chop(1);
    }
    document.setOriginalPart(QLatin1String(kTextLayoutPart), layout.toRecord(), BxFileFormat::Txt);
    // A file of nothing but a byte-order mark holds no line at all.
    if (text.isEmpty() && !layout.finalLineEnd)
        return document;
    for (auto &block : paragraphsOf(text)) {
        if (budget.exceeded())
            break;
        section->addBlock(std::move(block));
    }
    if (budget.exceeded())
        m_lastError = BxDocumentBudget::errorText();
    return document;
}

} // namespace brixo::Misc
