#include "formats/misc/bxtextparser.h"

#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace brixo::Misc {

using namespace brixo::Doc;

std::optional<BxDocument> BxTextParser::open(const QString &path)
{
    m_lastError.clear();
    QString text = readTextFile(path, &m_lastError);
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
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const QRegularExpression blankLines(QStringLiteral("\n{2,}"));
    const QStringList pieces = text.split(blankLines, Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (budget.exceeded()) {
            m_lastError = BxDocumentBudget::errorText();
            break;
        }
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = trimmed;
        paragraph->runs.append(run);
        section->addBlock(std::move(paragraph));
    }
    return document;
}

} // namespace brixo::Misc
