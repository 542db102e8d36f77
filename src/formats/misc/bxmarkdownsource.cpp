/*
 * Rebuilds a document's Markdown from the text it was read from, so that unchanged blocks come out
 * in the file's own lines. keep stores that text and a record of its pieces as original parts;
 * text reads both back, compares fingerprints with the blocks now in the section, copies the lines
 * of pieces that still match and has BxMarkdownWriter write the rest. Fingerprints are hashes of
 * the writer's output, so a change in its form makes earlier ones stop matching. The record's line
 * numbers count in the stored text, so both parts are replaced together, as adopt and forget do.
 */
#include "formats/misc/bxmarkdownsource.h"

#include "formats/misc/bxlineends.h"
#include "formats/misc/bxmarkdownwriter.h"
#include "formats/misc/bxtextfile.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxlinepictures.h"
#include "doc/bxsection.h"
#include "package/bxinordermatch.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

// piecesOf refuses a record with any other first line, so a change in the row layout needs a
// changed header.
constexpr QByteArrayView kPiecesHeader = "markdown-pieces 1";
// Pieces that changed are told from those that moved while their table
// stays this small; past it they are written anew.
constexpr qint64 kMaxPieceCells = qint64(1) << 20;

QByteArray piecesRecord(const QList<BxMarkdownPiece> &pieces)
{
    QByteArray record = kPiecesHeader.toByteArray() + '\n';
    for (const BxMarkdownPiece &piece : pieces)
        record += QByteArray::number(piece.firstLine) + ' ' + QByteArray::number(piece.lineCount) + ' '
                  + QByteArray::number(piece.blockCount) + ' ' + piece.fingerprint.toHex() + '\n';
    return record;
}

// The pieces of a record, checked against the kept text's `lines`: in
// order, apart, inside the text, each of at least one line and one block.
std::optional<QList<BxMarkdownPiece>> piecesOf(const QByteArray &record, qsizetype lines)
{
    QList<QByteArray> rows = record.split('\n');
    if (rows.isEmpty() || rows.takeFirst() != kPiecesHeader)
        return std::nullopt;
    QList<BxMarkdownPiece> pieces;
    qsizetype next = 0;
    for (const QByteArray &row : rows) {
        // The record ends with a line feed, so the split leaves an empty last row.
        if (row.isEmpty())
            continue;
        const QList<QByteArray> fields = row.split(' ');
        if (fields.size() != 4)
            return std::nullopt;
        bool ok[3] = {};
        BxMarkdownPiece piece;
        piece.firstLine = fields.at(0).toLongLong(&ok[0]);
        piece.lineCount = fields.at(1).toLongLong(&ok[1]);
        piece.blockCount = fields.at(2).toLongLong(&ok[2]);
        piece.fingerprint = QByteArray::fromHex(fields.at(3));
        if (!ok[0] || !ok[1] || !ok[2] || piece.firstLine < next || piece.lineCount < 1
            || piece.blockCount < 1 || piece.lineCount > lines - piece.firstLine)
            return std::nullopt;
        next = piece.firstLine + piece.lineCount;
        pieces.append(piece);
    }
    return pieces;
}

// The writer's lines for `count` blocks of `section` from `first`.
QStringList writerLines(const BxSection &section, qsizetype first, qsizetype count)
{
    // The blocks are cloned into a section of their own, so the writer's list counter starts
    // afresh and the result does not depend on what stands before them. Null blocks are left out.
    BxSection part;
    for (qsizetype b = first; b < first + count; ++b)
        if (section.blocks[size_t(b)])
            part.blocks.push_back(section.blocks[size_t(b)]->clone());
    QString text = BxMarkdownWriter::toMarkdown(part);
    // Without this the split would end in an extra empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// A list item written anew keeps the file's marker: its bullet character,
// its number and the spaces around them.
void keepListMarker(const QString &fileLine, QString *written)
{
    static const QRegularExpression marker(QStringLiteral("^(\\s*)([-*+]|\\d+[.)])([ \\t]+)"));
    const QRegularExpressionMatch was = marker.match(fileLine);
    const QRegularExpressionMatch is = marker.match(*written);
    if (!was.hasMatch() || !is.hasMatch())
        return;
    // A bullet that became a number, or the reverse, keeps the writer's marker. Otherwise "* tea"
    // in the file and "- coffee" written give "* coffee", and "7) a" with "1. b" gives "7) b".
    if (was.captured(2).at(0).isDigit() != is.captured(2).at(0).isDigit())
        return;
    *written = was.captured(0) + written->mid(is.capturedLength(0));
}

} // namespace

// A change that the writer does not express leaves the hash as it was, and the file's lines are
// then kept for that block.
QByteArray BxMarkdownSource::fingerprint(const BxSection &section, qsizetype first, qsizetype count)
{
    return QCryptographicHash::hash(writerLines(section, first, count).join(QLatin1Char('\n')).toUtf8(),
                                    QCryptographicHash::Sha1);
}

void BxMarkdownSource::keep(BxDocument &doc, const QString &text, const QList<BxMarkdownPiece> &pieces)
{
    doc.setOriginalPart(QLatin1String(kMarkdownTextPart), text.toUtf8(), BxFileFormat::Markdown);
    doc.setOriginalPart(QLatin1String(kMarkdownPiecesPart), piecesRecord(pieces), BxFileFormat::Markdown);
}

void BxMarkdownSource::adopt(BxDocument &doc, const BxDocument &from)
{
    const QString layoutPart = QLatin1String(kMarkdownLayoutPart);
    std::optional<BxTextLayout> layout = BxTextLayout::fromRecord(doc.originalPart(layoutPart, BxFileFormat::Markdown));
    // This has to come before the loop below replaces the kept text, since carryLineEnds is given
    // the old text as well as the new one.
    if (layout && !layout->lineEnds.isEmpty()) {
        const QString was = QString::fromUtf8(doc.originalPart(QLatin1String(kMarkdownTextPart), BxFileFormat::Markdown));
        const QString now = QString::fromUtf8(from.originalPart(QLatin1String(kMarkdownTextPart), BxFileFormat::Markdown));
        layout->lineEnds = carryLineEnds(was, layout->lineEnds, now, lineEndCode(layout->lineEnd));
        doc.setOriginalPart(layoutPart, layout->toRecord(), BxFileFormat::Markdown);
    }
    for (const char *name : {kMarkdownTextPart, kMarkdownPiecesPart})
        doc.setOriginalPart(QLatin1String(name), from.originalPart(QLatin1String(name), BxFileFormat::Markdown),
                            BxFileFormat::Markdown);
}

// An empty record fails the header check in piecesOf, so text then returns nothing. The layout
// part stays, and with it the line end and byte-order mark used when saving.
void BxMarkdownSource::forget(BxDocument &doc)
{
    for (const char *name : {kMarkdownTextPart, kMarkdownPiecesPart})
        doc.setOriginalPart(QLatin1String(name), QByteArray(), BxFileFormat::Markdown);
}

// Pieces are matched to blocks from both ends, then between them, and last the gaps are filled in
// order. With pieces A, B and C of one block each and B's block edited, head is 1 and tail is 2, B
// stays unplaced, and the result is A's lines, B from the writer, then C's lines.
std::optional<QString> BxMarkdownSource::text(const BxDocument &doc)
{
    if (doc.sectionCount() != 1)
        return std::nullopt;
    const QString source = QString::fromUtf8(doc.originalPart(QLatin1String(kMarkdownTextPart), BxFileFormat::Markdown));
    // "a\n" splits into "a" and an empty string; dropping the latter makes lines.size() the true
    // line count that piecesOf checks against. The line end is put back at the close.
    const bool finalLineEnd = source.endsWith(QLatin1Char('\n'));
    QStringList lines = source.split(QLatin1Char('\n'));
    if (finalLineEnd)
        lines.removeLast();
    const std::optional<QList<BxMarkdownPiece>> kept
        = piecesOf(doc.originalPart(QLatin1String(kMarkdownPiecesPart), BxFileFormat::Markdown), lines.size());
    if (!kept)
        return std::nullopt;
    const QList<BxMarkdownPiece> &pieces = *kept;
    const BxSection &section = *doc.section(0);
    const qsizetype blocks = qsizetype(section.blocks.size());
    const qsizetype count = pieces.size();
    // A paragraph and the pictures set in its line are written as one line:
    // a piece's blocks must not part them.
    QList<qsizetype> groupOf(blocks);
    for (qsizetype b = 0; b < blocks; ++b)
        groupOf[b] = b;
    const QHash<int, BxLinePictures> linePictures = linePicturesOf(section);
    // A paragraph at block 5 with two pictures before it and one after makes blocks 3 to 6 a
    // group, each holding 3, so only block 3 counts as its start.
    for (auto it = linePictures.cbegin(); it != linePictures.cend(); ++it) {
        const qsizetype first = std::max<qsizetype>(0, it.key() - it.value().before.size());
        const qsizetype last = std::min<qsizetype>(blocks - 1, it.key() + it.value().after.size());
        for (qsizetype b = first; b <= last; ++b)
            groupOf[b] = first;
    }
    const auto startsGroup = [&](qsizetype at) { return at == blocks || groupOf.at(at) == at; };
    // The searches below may ask for the same range several times, and each fingerprint clones and
    // writes its blocks.
    QHash<std::pair<qsizetype, qsizetype>, QByteArray> fingerprints;
    const auto unchangedAt = [&](const BxMarkdownPiece &piece, qsizetype at) {
        // The range is tested first because startsGroup indexes groupOf. Both ends must fall on a
        // group's edge, or a picture would be cut from its paragraph.
        if (at < 0 || piece.blockCount > blocks - at || !startsGroup(at) || !startsGroup(at + piece.blockCount))
            return false;
        const std::pair<qsizetype, qsizetype> key{at, piece.blockCount};
        auto found = fingerprints.constFind(key);
        if (found == fingerprints.cend())
            found = fingerprints.insert(key, fingerprint(section, at, piece.blockCount));
        return *found == piece.fingerprint;
    };

    // The pieces whose blocks are as read, from the start and from the end.
    qsizetype head = 0;
    qsizetype headBlocks = 0;
    while (head < count && unchangedAt(pieces.at(head), headBlocks))
        headBlocks += pieces.at(head++).blockCount;
    if (head == count && headBlocks == blocks)
        return source;
    qsizetype tail = count;
    qsizetype tailBlocks = blocks;
    // The tail may not reach into blocks the head has taken. With two equal pieces and one of
    // their blocks deleted, the head claims the remaining block and the second piece is left
    // without one.
    while (tail > head && tailBlocks - pieces.at(tail - 1).blockCount >= headBlocks
           && unchangedAt(pieces.at(tail - 1), tailBlocks - pieces.at(tail - 1).blockCount))
        tailBlocks -= pieces.at(--tail).blockCount;

    // Between them, the pieces still found as read, in order, each where
    // its blocks start; the others are written anew.
    QList<qsizetype> placedAt(count, -1);
    for (qsizetype k = 0; k < head; ++k)
        placedAt[k] = k == 0 ? 0 : placedAt.at(k - 1) + pieces.at(k - 1).blockCount;
    // Walks back from the end of the section, taking off each piece's blocks to find where it
    // starts.
    for (qsizetype k = count - 1, at = blocks; k >= tail; --k)
        placedAt[k] = at -= pieces.at(k).blockCount;
    if (tail > head && tailBlocks > headBlocks) {
        const QList<int> found = matchInOrder(
            tail - head, tailBlocks - headBlocks,
            [&](qsizetype k, qsizetype b) {
                const BxMarkdownPiece &piece = pieces.at(head + k);
                // Here b counts from headBlocks, and a piece must fit before the blocks claimed by
                // the tail.
                return piece.blockCount <= tailBlocks - headBlocks - b && unchangedAt(piece, headBlocks + b);
            },
            kMaxPieceCells);
        // `free` is the first block no placed piece covers. After a two-block piece placed at 4 it
        // is 6, so a following piece matched at 5 is refused and written anew.
        qsizetype free = headBlocks;
        for (qsizetype k = head; k < tail; ++k) {
            const int b = found.at(k - head);
            if (b >= 0 && headBlocks + b >= free) {
                placedAt[k] = headBlocks + b;
                free = placedAt.at(k) + pieces.at(k).blockCount;
            }
        }
    }

    // A piece's lines run up to the next piece: the blank lines after it
    // go with it.
    const auto linesUpTo = [&](qsizetype k) { return k + 1 < count ? pieces.at(k + 1).firstLine : lines.size(); };
    const auto ownLines = [&](qsizetype k) {
        return lines.mid(pieces.at(k).firstLine, linesUpTo(k) - pieces.at(k).firstLine);
    };
    const auto trailingLines = [&](qsizetype k) {
        const qsizetype gap = pieces.at(k).firstLine + pieces.at(k).lineCount;
        return lines.mid(gap, linesUpTo(k) - gap);
    };
    // The blocks from `from` to `to` written anew in place of pieces
    // `first` to `last` (none when `first` is `last`).
    QStringList out = lines.mid(0, count > 0 ? pieces.at(0).firstLine : lines.size());
    const auto writeAnew = [&](qsizetype from, qsizetype to, qsizetype first, qsizetype last) {
        // The blocks were deleted, so the pieces' lines go, along with the blank lines after them.
        if (from == to)
            return;
        QStringList written = writerLines(section, from, to - from);
        if (last - first == 1 && pieces.at(first).lineCount == 1 && written.size() == 1)
            keepListMarker(lines.at(pieces.at(first).firstLine), &written[0]);
        // New blocks replace no piece and so have no gap lines to reuse; blank lines are added to
        // part them from their neighbours, except where one already stands before them.
        if (first == last) {
            if (!out.isEmpty() && !out.last().trimmed().isEmpty())
                out << QString();
            out << written;
            if (last < count)
                out << QString();
            return;
        }
        out << written << trailingLines(last - 1);
    };
    // A run of pieces that changed: each piece its own blocks when they
    // match up one for one, else all of them at once.
    const auto writeChanged = [&](qsizetype from, qsizetype to, qsizetype first, qsizetype last) {
        qsizetype together = 0;
        bool apart = first < last;
        for (qsizetype k = first; k < last && apart; ++k) {
            apart = startsGroup(from + together);
            together += pieces.at(k).blockCount;
        }
        if (apart && together == to - from) {
            // One call per piece lets writeAnew keep each list marker and each gap; a single call
            // for the run keeps just the gap after its last piece.
            for (qsizetype k = first, at = from; k < last; at += pieces.at(k++).blockCount)
                writeAnew(at, at + pieces.at(k).blockCount, k, k + 1);
            return;
        }
        writeAnew(from, to, first, last);
    };
    qsizetype done = 0;       // blocks written
    qsizetype pending = 0;    // first piece not yet written
    // The extra round at k == count acts as a piece placed at the section's end, so changed or
    // added blocks after the last placed piece are written too.
    for (qsizetype k = 0; k <= count; ++k) {
        // Unplaced pieces gather between `pending` and the next placed one, and writeChanged deals
        // with them as one run.
        if (k < count && placedAt.at(k) < 0)
            continue;
        const qsizetype at = k < count ? placedAt.at(k) : blocks;
        writeChanged(done, at, pending, k);
        if (k < count) {
            out << ownLines(k);
            done = at + pieces.at(k).blockCount;
        }
        pending = k + 1;
    }
    QString text = out.join(QLatin1Char('\n'));
    if (finalLineEnd && !out.isEmpty())
        text += QLatin1Char('\n');
    return text;
}

} // namespace brixo::Misc
