#pragma once

// Helpers shared by the HTML and EPUB tests: documents built in code, and the
// text of a document for round-trip comparisons.

#include "doc/bxcodeblock.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"

#include "bxcorpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace HtmlTest {

inline brixo::Doc::BxRun run(const QString &text)
{
    brixo::Doc::BxRun r;
    r.text = text;
    return r;
}

// A run of `text`, carrying bookmark `name` and link `link` when given.
inline brixo::Doc::BxRun markedRun(const QString &text, const QString &name = QString(),
                                   const QString &link = QString())
{
    brixo::Doc::BxRun marked = run(text);
    if (!name.isEmpty() || !link.isEmpty()) {
        marked.extras.edit([&](brixo::Doc::BxRunExtras &x) {
            x.bookmarkName = name;
            x.linkUrl = link;
        });
    }
    return marked;
}

inline std::unique_ptr<brixo::Doc::BxParagraph> paragraph(const QString &text, const QString &style = QString())
{
    auto p = std::make_unique<brixo::Doc::BxParagraph>();
    p->styleName = style;
    if (!text.isEmpty())
        p->runs.append(run(text));
    return p;
}

// The text of blocks, table cells included (code blocks only when asked).
inline void collectText(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, QStringList &out,
                        bool withCode, bool inCell = false)
{
    using namespace brixo::Doc;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            out << static_cast<const BxParagraph *>(block.get())->plainText();
        } else if (block->type() == BxBlockType::CodeBlock && withCode && !inCell) {
            out << static_cast<const BxCodeBlock *>(block.get())->code;
        } else if (block->type() == BxBlockType::Table) {
            const auto *table = static_cast<const BxTable *>(block.get());
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const auto *cell = table->cellAt(r, c))
                        collectText(cell->blocks, out, withCode, true);
        }
    }
}

// The words of a document's header, body and footer text, in order. White
// space is compared loosely: HTML folds it.
inline QStringList documentWords(const brixo::Doc::BxDocument &document, bool withCode = true)
{
    QStringList text;
    for (const auto &section : document.sections()) {
        collectText(section.header, text, withCode);
        collectText(section.blocks, text, withCode);
        collectText(section.footer, text, withCode);
    }
    static const QRegularExpression space(QStringLiteral("[\\s\\x{2028}\\x{2029}]+"));
    return text.join(QLatin1Char(' ')).split(space, Qt::SkipEmptyParts);
}

// The kinds of a section's body blocks in order, as the HTML and EPUB forms
// can carry them: a shape group stands for its member shapes, a table without
// rows or columns for nothing (both forms document these).
inline QList<int> blockKinds(const brixo::Doc::BxSection &section)
{
    using namespace brixo::Doc;
    QList<int> kinds;
    for (const int index : section.blockFlowOrder()) {
        const BxBlock *block = section.blockAt(index);
        if (!block)
            continue;
        if (block->type() == BxBlockType::ShapeGroup) {
            for (const auto &member : static_cast<const BxShapeGroup *>(block)->members)
                if (member)
                    kinds << int(BxBlockType::Shape);
            continue;
        }
        if (block->type() == BxBlockType::Table) {
            const auto *table = static_cast<const BxTable *>(block);
            if (table->rowCount() == 0 || table->columnCount() == 0)
                continue;
        }
        kinds << int(block->type());
    }
    return kinds;
}

// The heading levels of a section's body paragraphs, in order.
inline QList<int> headingLevels(const brixo::Doc::BxSection &section)
{
    using namespace brixo::Doc;
    QList<int> levels;
    for (const auto &block : section.blocks) {
        if (block && block->type() == BxBlockType::Paragraph) {
            const int level = static_cast<const BxParagraph *>(block.get())->paraFormat->outlineLevel;
            if (level >= 1 && level <= 6)
                levels << level;
        }
    }
    return levels;
}

// Where a section's header and body start below the paper's top edge, where
// its footer and body end above its foot, and its side margins. An HWPX
// page's top margin reaches to its header area, the header distance being
// that area's height; elsewhere the top margin reaches to the body and the
// header distance to the header (the foot alike).
inline QList<double> pageBands(const brixo::Doc::BxDocument &document, int section)
{
    const brixo::Doc::BxPageMargins &m = document.section(section)->pageSetup.margins;
    const int format = document.sourceFormat();
    if (format == brixo::Doc::Hwpx || format == brixo::Doc::Hwp)
        return {m.top, m.top + m.header, m.bottom, m.bottom + m.footer, m.left, m.right};
    return {m.header, m.top, m.footer, m.bottom, m.left, m.right};
}

// A document read back after a round trip keeps the source's sections,
// words, page (its header, body and footer where they stood), block kinds
// and heading levels.
inline void compareReadBack(const brixo::Doc::BxDocument &back, const brixo::Doc::BxDocument &source)
{
    QCOMPARE(back.sectionCount(), source.sectionCount());
    QCOMPARE(documentWords(back), documentWords(source));
    for (int i = 0; i < source.sectionCount(); ++i) {
        const QList<double> bands = pageBands(back, i);
        const QList<double> sourceBands = pageBands(source, i);
        for (int k = 0; k < bands.size(); ++k)
            QVERIFY2(qAbs(bands.at(k) - sourceBands.at(k)) <= 0.01,
                     qPrintable(QStringLiteral("section %1, edge %2: %3 pt, in the source %4 pt")
                                    .arg(i).arg(k).arg(bands.at(k)).arg(sourceBands.at(k))));
        QCOMPARE(blockKinds(*back.section(i)), blockKinds(*source.section(i)));
        QCOMPARE(headingLevels(*back.section(i)), headingLevels(*source.section(i)));
    }
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace HtmlTest
