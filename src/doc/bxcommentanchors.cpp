#include "doc/bxcommentanchors.h"

#include "doc/bxblock.h"
#include "doc/bxtextedit_p.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace brixo::Doc {

// Named apart, as the sources of a library are compiled together.
namespace CommentAnchorText {

constexpr QChar kObject(0xfffc);       // a block that is not a paragraph
constexpr QChar kBlockEnd(0x2029);     // after every block
constexpr QChar kCellEnd(0x1f);        // after every cell of a table
constexpr QChar kSectionEnd(0x1d);     // after every section
// Tables in tables are followed this deep; deeper cells count as nothing.
constexpr int kMaxTableDepth = 8;
// The most differences one comparison looks for, in blocks and then in the
// characters of one changed stretch: a larger change is taken as one
// replaced stretch, whose anchors go to its start or its end.
constexpr int kMaxBlockEdits = 1000;
constexpr int kMaxCharacterEdits = 1000;

// The document's body as one text: each body block is one piece, a
// paragraph's words, a table's cells' words, anything else one object
// character; a section's end is a piece of its own.
struct LinearText
{
    QStringList pieces;
    QList<size_t> pieceHash;            // each piece's hash, to tell most apart fast
    QList<int> pieceStart;              // where each piece begins
    QList<QPair<int, int>> pieceBlock;  // section and block of each piece; block -1 ends a section
    QList<QList<int>> blockStart;       // where each block of each section begins
    int length = 0;
};

void appendCells(QString &text, const BxTable &table, int depth)
{
    for (const auto &row : table.cells) {
        for (const BxTableCell &cell : row) {
            for (const auto &block : cell.blocks) {
                if (!block)
                    continue;
                if (block->type() == BxBlockType::Paragraph) {
                    text += static_cast<const BxParagraph &>(*block).plainText();
                } else {
                    text += kObject;
                    if (block->type() == BxBlockType::Table && depth < kMaxTableDepth)
                        appendCells(text, static_cast<const BxTable &>(*block), depth + 1);
                }
                text += kBlockEnd;
            }
            text += kCellEnd;
        }
    }
}

LinearText linearText(const BxDocument &document)
{
    LinearText linear;
    const auto add = [&linear](QString piece, int section, int block) {
        linear.pieceStart.append(linear.length);
        linear.pieceHash.append(qHash(piece));
        linear.pieceBlock.append({section, block});
        linear.length += int(piece.size());
        linear.pieces.append(std::move(piece));
    };
    for (int s = 0; s < document.sectionCount(); ++s) {
        const BxSection &section = *document.section(s);
        QList<int> starts;
        starts.reserve(section.blockCount());
        for (int b = 0; b < section.blockCount(); ++b) {
            starts.append(linear.length);
            const BxBlock *block = section.blockAt(b);
            QString piece;
            if (block && block->type() == BxBlockType::Paragraph) {
                piece = static_cast<const BxParagraph &>(*block).plainText();
            } else {
                piece = kObject;
                if (block && block->type() == BxBlockType::Table)
                    appendCells(piece, static_cast<const BxTable &>(*block), 1);
            }
            piece += kBlockEnd;
            add(std::move(piece), s, b);
        }
        linear.blockStart.append(starts);
        add(QString(kSectionEnd), s, -1);
    }
    return linear;
}

const BxParagraph *paragraphAt(const BxDocument &document, int section, int block)
{
    const BxSection *s = document.section(section);
    const BxBlock *b = s ? s->blockAt(block) : nullptr;
    return b && b->type() == BxBlockType::Paragraph ? static_cast<const BxParagraph *>(b) : nullptr;
}

bool isInBody(const BxDocument &document, const BxPosition &position)
{
    const BxSection *section = position.section >= 0 ? document.section(position.section) : nullptr;
    return section && position.block >= 0 && position.block < section->blockCount();
}

// Where in its paragraph a position stands, counted in the paragraph's
// words; 0 in any other block.
int offsetInBlock(const BxDocument &document, const BxPosition &position)
{
    const BxParagraph *paragraph = paragraphAt(document, position.section, position.block);
    return paragraph ? TextEdit::textOffset(*paragraph, position) : 0;
}

int linearAt(const LinearText &linear, const BxDocument &document, const BxPosition &position)
{
    return linear.blockStart.at(position.section).at(position.block) + offsetInBlock(document, position);
}

// A place in the body: section, block and offset in the block's words.
struct Place
{
    int section = 0;
    int block = 0;
    int offset = 0;
    friend bool operator==(const Place &a, const Place &b)
    {
        return a.section == b.section && a.block == b.block && a.offset == b.offset;
    }
};

Place placeOf(const BxDocument &document, const BxPosition &position)
{
    return {position.section, position.block, offsetInBlock(document, position)};
}

std::optional<Place> placeAt(const LinearText &linear, const BxDocument &document, int at)
{
    if (linear.pieces.isEmpty())
        return std::nullopt;
    qsizetype piece = std::upper_bound(linear.pieceStart.cbegin(), linear.pieceStart.cend(), at)
                      - linear.pieceStart.cbegin() - 1;
    piece = std::clamp<qsizetype>(piece, 0, linear.pieces.size() - 1);
    auto [section, block] = linear.pieceBlock.at(piece);
    int inBlock = at - linear.pieceStart.at(piece);
    if (block < 0) {
        // The end of a section: the end of its last block.
        const BxSection *s = document.section(section);
        if (!s || s->blockCount() == 0)
            return std::nullopt;
        block = s->blockCount() - 1;
        inBlock = std::numeric_limits<int>::max();
    }
    const BxParagraph *paragraph = paragraphAt(document, section, block);
    const int offset = paragraph ? int(std::clamp<qint64>(inBlock, 0, paragraph->plainText().size())) : 0;
    return Place{section, block, offset};
}

// One stretch that stands in both texts.
struct Kept
{
    int from = 0;  // where it begins in the first
    int to = 0;    // where it begins in the second
    int length = 0;
};

// The longest common subsequence of two sequences of n and m items (Myers's
// difference algorithm), as the stretches they keep, from `from` and `to`
// on; nothing when they differ by more than `maxEdits` items.
template <typename Same>
std::optional<QList<Kept>> keptStretches(int n, int m, Same same, int maxEdits)
{
    const int max = std::min(n + m, maxEdits);
    // The furthest point reached on each diagonal k, kept for every step d
    // over the diagonals -d-1 to d+1 that the next step reads.
    std::vector<int> v(size_t(2 * max + 3), 0);
    const auto at = [max](int k) { return size_t(k + max + 1); };
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= max && found < 0; ++d) {
        trace.emplace_back(v.begin() + std::ptrdiff_t(at(-d - 1)), v.begin() + std::ptrdiff_t(at(d + 1)) + 1);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[at(k - 1)] < v[at(k + 1)])) ? v[at(k + 1)] : v[at(k - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            v[at(k)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0)
        return std::nullopt;
    QList<Kept> kept;
    int x = n;
    int y = m;
    for (int d = found; d >= 0; --d) {
        const std::vector<int> &before = trace[size_t(d)];
        const auto was = [&before, d](int k) { return before[size_t(k + d + 1)]; };
        const int k = x - y;
        const int previousK = (k == -d || (k != d && was(k - 1) < was(k + 1))) ? k + 1 : k - 1;
        const int previousX = d == 0 ? 0 : was(previousK);
        const int previousY = d == 0 ? 0 : previousX - previousK;
        // The diagonal run into (x, y), from where the step of this
        // difference left off.
        const int startX = d == 0 ? 0 : (previousK == k + 1 ? previousX : previousX + 1);
        const int run = x - startX;
        if (run > 0)
            kept.prepend({startX, y - run, run});
        x = previousX;
        y = previousY;
    }
    return kept;
}

// How the first text's characters stand in the second: the stretches kept,
// in order, with an empty one at each end.
class TextMap
{
public:
    TextMap(const LinearText &from, const LinearText &to)
    {
        m_kept.append({0, 0, 0});
        const int n = int(from.pieces.size());
        const int m = int(to.pieces.size());
        // The blocks first, then the characters of each changed stretch.
        const auto same = [&from, &to](int x, int y) {
            return from.pieceHash.at(x) == to.pieceHash.at(y) && from.pieces.at(x) == to.pieces.at(y);
        };
        int head = 0;
        while (head < n && head < m && same(head, head))
            ++head;
        int tail = 0;
        while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail))
            ++tail;
        QList<Kept> blocks;
        if (head > 0)
            blocks.append({0, 0, head});
        const int middleN = n - head - tail;
        const int middleM = m - head - tail;
        if (middleN > 0 && middleM > 0) {
            const auto middle = keptStretches(
                middleN, middleM,
                [&](int x, int y) { return same(head + x, head + y); },
                kMaxBlockEdits);
            if (middle) {
                for (const Kept &k : *middle)
                    blocks.append({head + k.from, head + k.to, k.length});
            }
        }
        if (tail > 0)
            blocks.append({n - tail, m - tail, tail});
        const auto startOf = [](const LinearText &text, int piece) {
            return piece < text.pieces.size() ? text.pieceStart.at(piece) : text.length;
        };
        int pieceX = 0;
        int pieceY = 0;
        const QString a = from.pieces.join(QString());
        const QString b = to.pieces.join(QString());
        for (const Kept &k : std::as_const(blocks)) {
            addCharacters(a, b, startOf(from, pieceX), startOf(from, k.from), startOf(to, pieceY),
                          startOf(to, k.to));
            const int charFrom = startOf(from, k.from);
            add({charFrom, startOf(to, k.to), startOf(from, k.from + k.length) - charFrom});
            pieceX = k.from + k.length;
            pieceY = k.to + k.length;
        }
        addCharacters(a, b, startOf(from, pieceX), from.length, startOf(to, pieceY), to.length);
        m_kept.append({from.length, to.length, 0});
    }

    // Where a position between characters of the first text stands in the
    // second. Where characters were replaced, a start goes to the start of
    // what replaced them only when it stood at or in them, else to its end;
    // an end the other way round: words typed at an anchor's edge stay
    // outside it, and an anchor whose words all went stays as a point.
    int map(int at, bool start) const
    {
        if (start) {
            // The last kept stretch that begins at or before `at`.
            const auto next = std::upper_bound(m_kept.cbegin(), m_kept.cend(), at,
                                               [](int value, const Kept &k) { return value < k.from; });
            const Kept &kept = *(next - 1);
            if (at < kept.from + kept.length)
                return kept.to + (at - kept.from);
            // In the gap after it, which ends where the next one begins.
            return kept.to + kept.length;
        }
        // The last kept stretch that begins before `at`.
        const auto next = std::lower_bound(m_kept.cbegin(), m_kept.cend(), at,
                                     [](const Kept &k, int value) { return k.from < value; });
        const Kept &kept = next == m_kept.cbegin() ? m_kept.constFirst() : *(next - 1);
        if (at <= kept.from + kept.length)
            return kept.to + (at - kept.from);
        // In the gap after it: the end of what stands in the gap now.
        return next == m_kept.cend() ? m_kept.constLast().to : next->to;
    }

private:
    void add(const Kept &k)
    {
        if (k.length <= 0)
            return;
        Kept &last = m_kept.last();
        if (last.from + last.length == k.from && last.to + last.length == k.to && last.length > 0)
            last.length += k.length;
        else
            m_kept.append(k);
    }

    // The characters kept between [fromA, toA) of `a` and [fromB, toB) of
    // `b`.
    void addCharacters(const QString &a, const QString &b, int fromA, int toA, int fromB, int toB)
    {
        int head = 0;
        while (fromA + head < toA && fromB + head < toB && a.at(fromA + head) == b.at(fromB + head))
            ++head;
        int tail = 0;
        while (fromA + head < toA - tail && fromB + head < toB - tail
               && a.at(toA - 1 - tail) == b.at(toB - 1 - tail))
            ++tail;
        add({fromA, fromB, head});
        const int n = toA - tail - (fromA + head);
        const int m = toB - tail - (fromB + head);
        if (n > 0 && m > 0) {
            const int x0 = fromA + head;
            const int y0 = fromB + head;
            const auto middle = keptStretches(
                n, m, [&](int x, int y) { return a.at(x0 + x) == b.at(y0 + y); }, kMaxCharacterEdits);
            if (middle) {
                for (const Kept &k : *middle)
                    add({x0 + k.from, y0 + k.to, k.length});
            }
        }
        add({toA - tail, toB - tail, tail});
    }

    QList<Kept> m_kept;
};

// The position of `place` in `document`: the one it had when it stood at
// `was` (in the document it was taken from), with only its section and
// block moved when its offset in the block is the same, else one counted in
// the block's words.
BxPosition positionFor(const Place &place, const BxPosition &was, const Place &wasPlace)
{
    if (place == wasPlace)
        return was;
    if (place.offset == wasPlace.offset) {
        BxPosition moved = was;
        moved.section = place.section;
        moved.block = place.block;
        return moved;
    }
    return BxPosition{place.section, place.block, 0, place.offset};
}

} // namespace CommentAnchorText

struct BxCommentAnchors::State
{
    struct Anchor
    {
        BxPosition start;  // as read
        BxPosition end;
        int startAt = -1;  // where in the text as read, -1 for outside the body
        int endAt = -1;
        CommentAnchorText::Place startPlace;
        CommentAnchorText::Place endPlace;
    };
    CommentAnchorText::LinearText text;
    QHash<QString, Anchor> asRead;
    // What follow last gave each comment: a comment that no longer holds it
    // was moved by something else and is followed from where it stands.
    QHash<QString, QPair<BxPosition, BxPosition>> given;
};

BxCommentAnchors::BxCommentAnchors() = default;
BxCommentAnchors::~BxCommentAnchors() = default;

void BxCommentAnchors::reset(const BxDocument &document)
{
    using namespace CommentAnchorText;
    d.reset();
    const BxCommentManager *manager = document.commentManager();
    if (!manager || manager->commentCount() == 0)
        return;
    auto state = std::make_unique<State>();
    state->text = linearText(document);
    QSet<QString> twice;
    const std::function<void(const BxComment &, int)> take = [&](const BxComment &comment, int depth) {
        if (state->asRead.contains(comment.id))
            twice.insert(comment.id);
        State::Anchor anchor;
        anchor.start = comment.start;
        anchor.end = comment.end;
        if (isInBody(document, comment.start)) {
            anchor.startAt = linearAt(state->text, document, comment.start);
            anchor.startPlace = placeOf(document, comment.start);
        }
        if (isInBody(document, comment.end)) {
            anchor.endAt = linearAt(state->text, document, comment.end);
            anchor.endPlace = placeOf(document, comment.end);
        }
        state->asRead.insert(comment.id, anchor);
        state->given.insert(comment.id, {comment.start, comment.end});
        if (depth < MaxReplyDepth) {
            for (const BxComment &reply : comment.replies)
                take(reply, depth + 1);
        }
    };
    for (const BxComment &comment : manager->comments())
        take(comment, 0);
    // Two comments of one id cannot be told apart later.
    for (const QString &id : std::as_const(twice))
        state->asRead.remove(id);
    d = std::move(state);
}

void BxCommentAnchors::follow(const BxDocument &before, BxDocument &after)
{
    using namespace CommentAnchorText;
    BxCommentManager *manager = after.commentManager();
    if (!manager || manager->commentCount() == 0)
        return;
    if (!d)
        d = std::make_unique<State>();
    const LinearText now = linearText(after);
    std::optional<LinearText> then;
    std::optional<TextMap> fromRead;
    std::optional<TextMap> fromThen;
    const auto move = [&](BxComment &comment) {
        const auto read = d->asRead.constFind(comment.id);
        const auto given = d->given.constFind(comment.id);
        const bool asRead = read != d->asRead.cend() && given != d->given.cend()
                            && given->first == comment.start && given->second == comment.end;
        // A point stays a point: both of its ends move as a start does.
        const bool point = asRead ? read->start == read->end : comment.start == comment.end;
        const auto moved = [&](int at, bool start, const BxPosition &was, const Place &wasPlace,
                               const TextMap &map) {
            const std::optional<Place> place = placeAt(now, after, map.map(at, start || point));
            return place ? positionFor(*place, was, wasPlace) : was;
        };
        if (asRead) {
            if (!fromRead)
                fromRead.emplace(d->text, now);
            if (read->startAt >= 0)
                comment.start = moved(read->startAt, true, read->start, read->startPlace, *fromRead);
            if (read->endAt >= 0)
                comment.end = moved(read->endAt, false, read->end, read->endPlace, *fromRead);
        } else {
            if (!then)
                then = linearText(before);
            if (!fromThen)
                fromThen.emplace(*then, now);
            const BxPosition start = comment.start;
            const BxPosition end = comment.end;
            if (isInBody(before, start))
                comment.start = moved(linearAt(*then, before, start), true, start, placeOf(before, start), *fromThen);
            if (isInBody(before, end))
                comment.end = moved(linearAt(*then, before, end), false, end, placeOf(before, end), *fromThen);
        }
        // An end the edits put before its start (the words between went)
        // meets it.
        if (isInBody(after, comment.start) && isInBody(after, comment.end)) {
            const Place start = placeOf(after, comment.start);
            const Place end = placeOf(after, comment.end);
            if (std::tie(end.section, end.block, end.offset) < std::tie(start.section, start.block, start.offset))
                comment.end = comment.start;
        }
        d->given.insert(comment.id, {comment.start, comment.end});
    };
    const std::function<void(BxComment &, int)> walk = [&](BxComment &comment, int depth) {
        move(comment);
        if (depth < MaxReplyDepth) {
            for (BxComment &reply : comment.replies)
                walk(reply, depth + 1);
        }
    };
    for (int i = 0; i < manager->commentCount(); ++i) {
        if (BxComment *comment = manager->commentAt(i))
            walk(*comment, 0);
    }
}

} // namespace brixo::Doc
