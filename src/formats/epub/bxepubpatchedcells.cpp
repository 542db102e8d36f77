// Edits that change a paragraph or a table's cells of an edited chapter
// where they stand in the source.

#include "formats/epub/bxepubchapterpatch_p.h"
#include "formats/epub/bxepubchaptertext_p.h"
#include "formats/epub/bxepubparser_p.h"
#include "formats/epub/bxepubwriter.h"
#include "formats/epub/bxepubwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bximage.h"
#include "doc/bxlinepictures.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>


using namespace brixo::Doc;

namespace brixo::Epub {

// The words typed into or taken out of a paragraph, each changed where it
// stands in the paragraph's inline content between `start` and `end` of
// `text`, inside its spans and links; nothing when a piece cannot be
// placed there.
std::optional<QList<BxEpubTextEdit>> typedEdits(const QString &text, const BxParagraph &was, const BxParagraph &now,
                                            qsizetype start, qsizetype end)
{
    // Runs that keep their formats are compared one by one, so that each
    // piece stays in its run: a word typed at a run's end stays inside the
    // run's span or link.
    bool byRuns = was.runs.size() == now.runs.size();
    for (qsizetype k = 0; byRuns && k < was.runs.size(); ++k) {
        BxRun run = was.runs.at(k);
        run.text = now.runs.at(k).text;
        byRuns = run == now.runs.at(k);
    }
    struct Placed
    {
        BxEpubTextPiece piece;
        bool afterPrevious = false;
    };
    QList<Placed> pieces;
    if (byRuns) {
        qsizetype offset = 0;
        for (qsizetype k = 0; k < was.runs.size(); ++k) {
            const QString &before = was.runs.at(k).text;
            if (before != now.runs.at(k).text) {
                const std::optional<QList<BxEpubTextPiece>> inRun = changedPieces(before, now.runs.at(k).text);
                if (!inRun)
                    return std::nullopt;
                for (BxEpubTextPiece piece : *inRun) {
                    const bool atRunEnd = piece.removed == 0 && piece.offset == before.size() && !before.isEmpty();
                    piece.offset += offset;
                    pieces.append({piece, atRunEnd});
                }
            }
            offset += before.size();
        }
    } else {
        const std::optional<QList<BxEpubTextPiece>> whole = changedPieces(was.plainText(), now.plainText());
        if (!whole)
            return std::nullopt;
        for (const BxEpubTextPiece &piece : *whole)
            pieces.append({piece, false});
    }
    if (pieces.isEmpty())
        return std::nullopt;
    const qsizetype length = was.plainText().size();
    QList<BxEpubTextEdit> edits;
    for (const Placed &placed : std::as_const(pieces)) {
        qsizetype from = 0;
        qsizetype to = 0;
        if (!sourceRangeOf(text, start, end, placed.piece.offset, placed.piece.removed, length, &from, &to,
                           placed.afterPrevious))
            return std::nullopt;
        edits.append({from, to, placed.piece.inserted.toHtmlEscaped()});
    }
    return edits;
}

// `text` with `list` applied, from the end back, so that the places before
// each edit stay; at one place a replacement goes before an insertion.
QString appliedEdits(const QString &text, QList<BxEpubTextEdit> list)
{
    std::stable_sort(list.begin(), list.end(), [](const BxEpubTextEdit &a, const BxEpubTextEdit &b) {
        return a.start != b.start ? a.start > b.start : a.end > b.end;
    });
    QString out = text;
    for (const BxEpubTextEdit &edit : std::as_const(list))
        out.replace(edit.start, edit.end - edit.start, edit.text);
    return out;
}


namespace {

// A cell one of whose paragraphs the user cut in two with Enter, or after
// which the user added one, the cell otherwise as read: both paragraphs
// stand in the source's markup, the second a copy of the first's element
// (its ids aside), or, where the cell held its text bare, each in a
// paragraph of its own.
std::optional<QList<BxEpubTextEdit>> cutCellEdits(const QString &text, const BxTableCell &before,
                                              const BxTableCell &after,
                                              const QHash<const BxBlock *, QPair<qsizetype, qsizetype>> &content,
                                              const ParagraphMarkup &markupOf)
{
    const size_t n = before.blocks.size();
    if (after.blocks.size() != n + 1)
        return std::nullopt;
    size_t k = 0;
    while (k < n && before.blocks.at(k)->toJson() == after.blocks.at(k)->toJson())
        ++k;
    const auto restShifted = [&](size_t from) {
        for (size_t j = from; j < n; ++j)
            if (before.blocks.at(j)->toJson() != after.blocks.at(j + 1)->toJson())
                return false;
        return true;
    };
    const auto isParagraph = [](const auto &block) {
        return block && block->type() == BxBlockType::Paragraph;
    };
    // The paragraph cut (Enter in its middle, words typed on either side
    // or not), the one an empty paragraph was added before (Enter at its
    // start) or the one a paragraph was added after (Enter at its end).
    size_t cut = n;
    bool split = false;
    bool emptyBefore = false;
    if (k < n && isParagraph(before.blocks.at(k)) && isParagraph(after.blocks.at(k))
        && isParagraph(after.blocks.at(k + 1)) && restShifted(k + 1)) {
        const QString was = static_cast<const BxParagraph &>(*before.blocks.at(k)).plainText();
        const QString head = static_cast<const BxParagraph &>(*after.blocks.at(k)).plainText();
        const QString tail = static_cast<const BxParagraph &>(*after.blocks.at(k + 1)).plainText();
        emptyBefore = head.isEmpty() && tail == was;
        split = !head.isEmpty() && !tail.isEmpty() && alikeTexts(was, head + tail);
        if (split || emptyBefore)
            cut = k;
    }
    if (!split && !emptyBefore && k >= 1 && isParagraph(before.blocks.at(k - 1)) && isParagraph(after.blocks.at(k))
        && restShifted(k))
        cut = k - 1;
    if (cut >= n)
        return std::nullopt;
    const BxBlock &was = *before.blocks.at(cut);
    const auto &head = static_cast<const BxParagraph &>(*after.blocks.at(cut));
    const auto &tail = static_cast<const BxParagraph &>(*after.blocks.at(cut + 1));
    const auto range = content.constFind(&was);
    if (range == content.constEnd() || !sameParagraphFormat(was, head) || !sameParagraphFormat(was, tail)
        || !balanced(text, range->first, range->second))
        return std::nullopt;
    const qsizetype tagStart = text.lastIndexOf(QLatin1Char('<'), range->first - 1);
    if (tagStart < 0)
        return std::nullopt;
    static const QRegularExpression cellTag(QStringLiteral("^<t[dh][\\s>]"));
    const bool bare = cellTag.match(QStringView(text).mid(tagStart)).hasMatch();
    qsizetype from = range->first;
    qsizetype to = range->second;
    QString opening = QStringLiteral("<p>");
    QString closing = QStringLiteral("</p>");
    if (bare) {
        if (n != 1)
            return std::nullopt;
    } else {
        if (!QStringView(text).mid(range->second).startsWith(u"</"))
            return std::nullopt;
        from = tagStart;
        to = text.indexOf(QLatin1Char('>'), range->second) + 1;
        if (to <= range->second)
            return std::nullopt;
        opening = text.mid(tagStart, range->first - tagStart);
        closing = text.mid(range->second, to - range->second);
    }
    if (emptyBefore) {
        const QString empty = copiedStartTags(opening) + closing;
        if (bare)
            return QList<BxEpubTextEdit>{{from, to, empty + opening + text.mid(from, to - from) + closing}};
        return QList<BxEpubTextEdit>{{from, from, empty}};
    }
    if (split) {
        // The words typed go in first, where they stand in the source; the
        // content so edited is then cut where the user pressed Enter.
        const auto &wasParagraph = static_cast<const BxParagraph &>(was);
        QString edited = text;
        qsizetype end = range->second;
        if (wasParagraph.plainText() != head.plainText() + tail.plainText()) {
            BxParagraph joined = head;
            joined.runs += tail.runs;
            const std::optional<QList<BxEpubTextEdit>> typed =
                typedEdits(text, wasParagraph, joined, range->first, range->second);
            if (!typed)
                return std::nullopt;
            for (const BxEpubTextEdit &edit : *typed)
                end += edit.text.size() - (edit.end - edit.start);
            edited = appliedEdits(text, *typed);
        }
        const std::optional<QString> halves =
            splitContent(edited, range->first, end, head.plainText().size(),
                         head.plainText().size() + tail.plainText().size(), opening, closing);
        if (!halves)
            return std::nullopt;
        return QList<BxEpubTextEdit>{{from, to, *halves}};
    }
    const QString added = copiedStartTags(opening) + markupOf(tail) + closing;
    if (bare)
        return QList<BxEpubTextEdit>{{from, to, opening + text.mid(from, to - from) + closing + added}};
    return QList<BxEpubTextEdit>{{to, to, added}};
}

} // namespace

// The words typed into or taken out of the paragraphs of a table's cells,
// each changed where it stands in the source, when the table is otherwise
// as it was read: the same grid, the same blocks in each cell, and each
// changed one a paragraph of the same format whose content was one range
// of the source (or a table the same holds for).
std::optional<QList<BxEpubTextEdit>> cellEdits(const QString &text, const BxTable &was, const BxTable &now,
                                           const QHash<const BxBlock *, QPair<qsizetype, qsizetype>> &content,
                                           const ParagraphMarkup &markupOf, int depth)
{
    if (depth >= MaxTableDepth || was.rowCount() != now.rowCount() || was.columnCount() != now.columnCount())
        return std::nullopt;
    QList<BxEpubTextEdit> edits;
    for (int r = 0; r < was.rowCount(); ++r) {
        for (int c = 0; c < was.columnCount(); ++c) {
            const BxTableCell *before = was.cellAt(r, c);
            const BxTableCell *after = now.cellAt(r, c);
            if (!before || !after)
                return std::nullopt;
            if (after->blocks.size() == before->blocks.size() + 1) {
                const std::optional<QList<BxEpubTextEdit>> cut = cutCellEdits(text, *before, *after, content, markupOf);
                if (!cut)
                    return std::nullopt;
                edits += *cut;
                continue;
            }
            if (before->blocks.size() != after->blocks.size())
                return std::nullopt;
            for (size_t k = 0; k < before->blocks.size(); ++k) {
                const BxBlock &a = *before->blocks.at(k);
                const BxBlock &b = *after->blocks.at(k);
                if (a.type() != b.type())
                    return std::nullopt;
                if (a.toJson() == b.toJson())
                    continue;
                std::optional<QList<BxEpubTextEdit>> inner;
                if (a.type() == BxBlockType::Table) {
                    inner = cellEdits(text, static_cast<const BxTable &>(a), static_cast<const BxTable &>(b), content,
                                      markupOf, depth + 1);
                } else if (a.type() == BxBlockType::Paragraph) {
                    const auto range = content.constFind(&a);
                    const auto &paragraph = static_cast<const BxParagraph &>(b);
                    if (range != content.constEnd() && sameParagraphFormat(a, paragraph))
                        inner = typedEdits(text, static_cast<const BxParagraph &>(a), paragraph, range->first,
                                           range->second);
                }
                if (!inner)
                    return std::nullopt;
                edits += *inner;
            }
        }
    }
    return edits;
}


} // namespace brixo::Epub
