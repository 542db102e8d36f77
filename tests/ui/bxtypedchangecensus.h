#pragma once

// The words typed into a document, saved and opened again: with changes
// not tracked, none of them is part of a tracked change, whatever change of
// the file's stood beside the place it was typed at; in a file that asks for
// its edits to be tracked (and so opens with tracking on), each is a tracked
// insertion.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QStringList>

namespace BxTypedChangeCensus {

// Whether a package asks for its edits to be tracked: a Word file's
// w:trackRevisions setting, on unless its value says off (ECMA-376 Part 1,
// 17.15.1.90 and 17.17.4); an OpenDocument text's list of changes, which
// records them unless its text:track-changes says false (ODF 1.2: the
// attribute of text:tracked-changes, true when not stated).
inline bool asksForTracking(const QHash<QString, QByteArray> &parts)
{
    static const QRegularExpression setting(QStringLiteral("<w:trackRevisions\\b([^>]*)>"));
    static const QRegularExpression off(QStringLiteral("w:val=\"(false|0|off)\""));
    static const QRegularExpression list(QStringLiteral("<text:tracked-changes\\b([^>]*)>"));
    static const QRegularExpression notRecorded(QStringLiteral("text:track-changes=\"false\""));
    const QRegularExpressionMatch m = setting.match(QString::fromUtf8(parts.value(QStringLiteral("word/settings.xml"))));
    const QRegularExpressionMatch changes = list.match(QString::fromUtf8(parts.value(QStringLiteral("content.xml"))));
    return (m.hasMatch() && !off.match(m.captured(1)).hasMatch())
           || (changes.hasMatch() && !notRecorded.match(changes.captured(1)).hasMatch());
}

// A saved content part of an OpenDocument text that records its edits,
// without the changes the user's typing made there: the change regions and
// change marks of ids `source` does not hold.
inline QByteArray withoutTypedChanges(const QByteArray &saved, const QByteArray &source)
{
    static const QRegularExpression ids(QStringLiteral("text:(?:change-)?id=\"([^\"]*)\""));
    QSet<QString> read;
    for (auto it = ids.globalMatch(QString::fromUtf8(source)); it.hasNext();)
        read.insert(it.next().captured(1));
    static const QRegularExpression added(
        QStringLiteral("<text:changed-region\\b[^>]*?text:id=\"([^\"]*)\"[^>]*>.*?</text:changed-region>"
                       "|<text:change(?:-start|-end)? text:change-id=\"([^\"]*)\"\\s*/>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString text = QString::fromUtf8(saved);
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch match = added.match(text, from);
        if (!match.hasMatch())
            break;
        const QString id = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        if (read.contains(id)) {
            from = match.capturedEnd();
            continue;
        }
        text.remove(match.capturedStart(), match.capturedLength());
        from = match.capturedStart();
    }
    return text.toUtf8();
}

inline void checkRuns(const QList<brixo::Doc::BxRun> &runs, const QStringList &typed, QStringList &out,
                      int *compared, bool tracked)
{
    for (const brixo::Doc::BxRun &run : runs) {
        for (const QString &word : typed) {
            if (!run.text.contains(word))
                continue;
            ++*compared;
            if (!tracked && run.extras->changeType != 0)
                out << QStringLiteral("%1 is saved as part of a tracked change (kind %2, by \"%3\")")
                           .arg(word)
                           .arg(run.extras->changeType)
                           .arg(run.extras->changeAuthor);
            else if (tracked && run.extras->changeType != 1)
                out << QStringLiteral("%1 was typed with tracking on, saved it is no tracked insertion (kind %2)")
                           .arg(word)
                           .arg(run.extras->changeType);
        }
    }
}

inline void checkBlocks(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, const QStringList &typed,
                        QStringList &out, int *compared, bool tracked, int depth = 0)
{
    using namespace brixo::Doc;
    if (depth > 16)
        return;
    const auto checkShape = [&](const BxShape &shape) {
        for (const auto &paragraph : shape.textBlocks)
            if (paragraph)
                checkRuns(paragraph->runs, typed, out, compared, tracked);
    };
    for (const auto &block : blocks) {
        if (!block)
            continue;
        switch (block->type()) {
        case BxBlockType::Paragraph:
            checkRuns(static_cast<const BxParagraph &>(*block).runs, typed, out, compared, tracked);
            break;
        case BxBlockType::Table: {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        checkBlocks(cell->blocks, typed, out, compared, tracked, depth + 1);
            break;
        }
        case BxBlockType::Shape:
            checkShape(static_cast<const BxShape &>(*block));
            break;
        case BxBlockType::ShapeGroup:
            for (const auto &member : static_cast<const BxShapeGroup &>(*block).members)
                if (member)
                    checkShape(*member);
            break;
        default:
            break;
        }
    }
}

inline QStringList problems(const brixo::Doc::BxDocument &document, const QStringList &typed, int *compared,
                            bool tracked)
{
    QStringList out;
    for (const brixo::Doc::BxSection &section : document.sections())
        checkBlocks(section.blocks, typed, out, compared, tracked);
    return out;
}

} // namespace BxTypedChangeCensus
