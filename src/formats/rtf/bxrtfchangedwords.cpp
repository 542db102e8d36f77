// A kept paragraph whose words the user changed inside one run: the file's
// text with only the source of those words replaced.

#include "formats/rtf/bxrtfkeptparagraphs.h"
#include "formats/rtf/bxrtfkeptwords_p.h"
#include "formats/rtf/bxrtfwriter_p.h"

#include "doc/bximage.h"
#include "doc/bxparagraph.h"

#include <QRegularExpression>

#include <optional>
#include <utility>

namespace brixo::Rtf {

using namespace brixo::Doc;

bool inDocumentsSkip(const BxRtfKeptParagraph &kept, qsizetype at)
{
    static const QRegularExpression skipWord(QStringLiteral("\\\\uc\\d"));
    return !kept.state.contains(skipWord) && !QStringView(kept.text).left(at).contains(skipWord);
}

QString typedWordsText(const QString &typed, bool documentsSkip)
{
    QString out;
    bool wide = false;
    for (QChar c : typed) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += QLatin1Char('\\') + c;
        } else if (unit == u'\n') {
            out += QStringLiteral("\\line ");
        } else if (unit == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (unit > 127 && documentsSkip) {
            out += escapeRtf(QString(c));
        } else if (unit > 127 || unit < 32) {
            out += QStringLiteral("\\u%1?").arg(qint16(unit));
            wide = true;
        } else {
            out += c;
        }
    }
    return wide ? QStringLiteral("{\\uc1 ") + out + QLatin1Char('}') : out;
}

bool endsInOpenControlWord(QStringView text)
{
    // RTF 1.9.1: a control word is a backslash, letters, an optional signed
    // number, and ends at the first other character (a blank is eaten).
    qsizetype at = text.size();
    while (at > 0 && text.at(at - 1).isDigit())
        --at;
    if (at > 0 && text.at(at - 1) == QLatin1Char('-') && at < text.size())
        --at;
    const qsizetype digitsFrom = at;
    while (at > 0 && text.at(at - 1).isLetter() && text.at(at - 1).unicode() < 128)
        --at;
    if (at == digitsFrom || at == 0 || text.at(at - 1) != QLatin1Char('\\'))
        return false;
    // The backslash is a word's own unless it is itself escaped.
    qsizetype slashes = 0;
    for (qsizetype k = at - 1; k >= 0 && text.at(k) == QLatin1Char('\\'); --k)
        ++slashes;
    return slashes % 2 == 1;
}

qsizetype besideBookmark(const BxRun &typed, const BxRun &named, bool atEnd, QStringView text, qsizetype wordsFrom,
                         qsizetype wordsTo, qsizetype from, QString *opening)
{
    const QString &name = named.extras->bookmarkName;
    if (name.isEmpty() || !typed.extras->bookmarkName.isEmpty() || wordsFrom < 0 || wordsTo < wordsFrom
        || wordsTo > text.size())
        return -1;
    BxRun asNamed = typed;
    asNamed.text = named.text;
    asNamed.extras.ref().bookmarkName = name;
    if (asNamed != named)
        return -1;
    const QString word = (atEnd ? QStringLiteral("{\\*\\bkmkend ") : QStringLiteral("{\\*\\bkmkstart ")) + name
                         + QLatin1Char('}');
    const auto lineEnd = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    // The bookmark's words, as they are, alone in a group that opens with
    // control words: {\i words}.
    constexpr qsizetype kMaxOpening = 1024;
    static const QRegularExpression groupOpening(QStringLiteral("\\{(?:\\\\[a-z]{1,32}-?\\d{0,10} ?){1,64}$"));
    const qsizetype before = std::max<qsizetype>(0, wordsFrom - kMaxOpening);
    const QRegularExpressionMatch group =
        wordsFrom >= from ? groupOpening.match(text.mid(before, wordsFrom - before)) : QRegularExpressionMatch();
    const bool inGroup = group.hasMatch() && wordsTo < text.size() && text.at(wordsTo) == QLatin1Char('}')
                         && text.mid(wordsFrom, wordsTo - wordsFrom) == named.text;
    qsizetype at = atEnd ? wordsTo : wordsFrom;
    if (inGroup && atEnd)
        at = wordsTo + 1;
    else if (inGroup)
        at = before + group.capturedStart(0);
    if (atEnd) {
        while (at < text.size() && lineEnd(text.at(at)))
            ++at;
        if (!text.mid(at).startsWith(word))
            return -1;
        at += word.size();
    } else {
        while (at > 0 && lineEnd(text.at(at - 1)))
            --at;
        if (!text.left(at).endsWith(word))
            return -1;
        at -= word.size();
    }
    if (inGroup) {
        *opening = group.captured(0);
        if (!opening->endsWith(QLatin1Char(' ')))
            *opening += QLatin1Char(' ');
    }
    return at;
}

QList<qsizetype> paragraphPlaces(const QList<const BxBlock *> &blocks)
{
    QList<qsizetype> places;
    for (qsizetype k = 0; k < blocks.size(); ++k) {
        const BxBlock *block = blocks.at(k);
        if (block && block->type() == BxBlockType::Paragraph)
            places.append(k);
        else if (!block || block->type() != BxBlockType::Image)
            return {};
    }
    return places;
}

QList<const BxBlock *> withPicturesAsRead(const QList<const BxBlock *> &blocks, const QString &was,
                                          const QString &now, const std::function<qsizetype(qsizetype)> &wasPlace,
                                          std::vector<std::unique_ptr<BxBlock>> &held)
{
    QList<const BxBlock *> out = blocks;
    for (const BxBlock *&block : out) {
        if (!block || block->type() != BxBlockType::Image)
            continue;
        // A picture among the words keeps those before and after it; the
        // editor sets them anew where the words around it changed.
        const QString &before = block->extras->anchorTextBefore;
        const QString &after = block->extras->anchorTextAfter;
        if (block->extras->beforeText || (before.isEmpty() && after.isEmpty()) || before.size() + after.size() != now.size()
            || !now.startsWith(before) || !now.endsWith(after))
            continue;
        const qsizetype place = wasPlace(before.size());
        if (place < 0 || place > was.size())
            continue;
        std::unique_ptr<BxBlock> copy = block->clone();
        BxBlockExtras &extras = copy->extras.ref();
        if (place > 0 && place < was.size()) {
            extras.anchorTextBefore = was.left(place);
            extras.anchorTextAfter = was.mid(place);
        } else {
            extras.anchorTextBefore.clear();
            extras.anchorTextAfter.clear();
        }
        block = copy.get();
        held.push_back(std::move(copy));
    }
    return out;
}

namespace {

struct Piece
{
    qsizetype from = 0;
    qsizetype to = 0;
    qsizetype characters = 0;
    qsizetype first = 0; // the first character it gives
    bool plain = false;
    // The source each of its characters takes, where each takes the same.
    qsizetype width() const
    {
        if (characters == 1)
            return to - from;
        return plain ? 1 : 0;
    }
};

// The pieces a kept paragraph's words came from, where they still account
// for every character and each run of plain characters is those very
// characters of the text.
std::optional<QList<Piece>> piecesOf(const BxRtfParagraphWords &words, QStringView text)
{
    if (words.pieces.isEmpty() || words.pieces.size() % 3 != 0 || words.words.size() != words.characters)
        return std::nullopt;
    QList<Piece> pieces;
    pieces.reserve(words.pieces.size() / 3);
    qsizetype character = 0;
    qsizetype last = 0;
    for (qsizetype k = 0; k < words.pieces.size(); k += 3) {
        Piece piece{words.pieces.at(k), words.pieces.at(k + 1), words.pieces.at(k + 2), character};
        if (piece.from < last || piece.to <= piece.from || piece.to > text.size() || piece.characters < 1)
            return std::nullopt;
        piece.plain = text.at(piece.from) != QLatin1Char('\\');
        if (piece.plain
            && (piece.to - piece.from != piece.characters
                || text.mid(piece.from, piece.characters) != QStringView(words.words).mid(character, piece.characters)))
            return std::nullopt;
        character += piece.characters;
        if (character > words.characters)
            return std::nullopt;
        last = piece.to;
        pieces.append(piece);
    }
    if (character != words.characters)
        return std::nullopt;
    return pieces;
}

// The index of the piece that gives character `c`.
qsizetype pieceOf(const QList<Piece> &pieces, qsizetype c)
{
    const auto it = std::upper_bound(pieces.cbegin(), pieces.cend(), c,
                                     [](qsizetype value, const Piece &piece) { return value < piece.first; });
    return qsizetype(it - pieces.cbegin()) - 1;
}

// Where character `c`'s source begins (or, with `end`, ends); -1 where it
// shares a piece it cannot be told apart in.
qsizetype sourceOf(const QList<Piece> &pieces, qsizetype c, bool end)
{
    const qsizetype k = pieceOf(pieces, c);
    if (k < 0)
        return -1;
    const Piece &piece = pieces.at(k);
    if (piece.width() == 0)
        return piece.characters == 1 ? (end ? piece.to : piece.from) : -1;
    return piece.from + (c - piece.first + (end ? 1 : 0)) * piece.width();
}

// The source of characters [first, last), in spans without what stands
// between the pieces (controls and braces of groups that only carry text).
std::optional<QList<std::pair<qsizetype, qsizetype>>> sourcesOf(const QList<Piece> &pieces, qsizetype first,
                                                                qsizetype last)
{
    QList<std::pair<qsizetype, qsizetype>> spans;
    for (qsizetype k = std::max<qsizetype>(0, pieceOf(pieces, first)); k < pieces.size(); ++k) {
        const Piece &piece = pieces.at(k);
        if (piece.first >= last)
            break;
        const qsizetype a = std::max(first, piece.first);
        const qsizetype b = std::min(last, piece.first + piece.characters);
        qsizetype from = piece.from;
        qsizetype to = piece.to;
        if (a != piece.first || b != piece.first + piece.characters) {
            if (piece.width() == 0)
                return std::nullopt;
            from = piece.from + (a - piece.first) * piece.width();
            to = piece.from + (b - piece.first) * piece.width();
        }
        if (!spans.isEmpty() && spans.last().second == from)
            spans.last().second = to;
        else
            spans.append({from, to});
    }
    return spans;
}

// A change to a kept text: its source from `from` to `to` gives way to the
// typed words.
struct SourceEdit
{
    qsizetype from = 0;
    qsizetype to = 0;
    QString typed;
    QString opening; // the group the typed words stand in, where they need one
};

// Where words typed at character `c` of a kept paragraph go in its text:
// after the source of the character before them, or before that of the
// one after them; -1 where that is not known.
qsizetype typedPlace(const QList<Piece> &pieces, const BxRtfParagraphWords &words, qsizetype c, bool afterWords)
{
    if (afterWords)
        return c > 0 ? sourceOf(pieces, c - 1, true) : -1;
    return c < words.characters ? sourceOf(pieces, c, false) : words.to;
}

// Which side of the source of the characters around them words typed at
// `at`, `count` characters long, take: after that of the character before
// them with `afterWords`, else before that of the one after them; but after
// the group of a picture among the words that now stands right before them,
// and before that of one right after them. None where pictures stand on
// both sides.
std::optional<bool> typedSide(const QList<const BxBlock *> &blocks, const QString &now, qsizetype at, qsizetype count,
                              bool afterWords)
{
    bool pictureBefore = false;
    bool pictureAfter = false;
    for (const BxBlock *block : blocks) {
        if (!block || block->type() != BxBlockType::Image || block->extras->beforeText)
            continue;
        const QString &before = block->extras->anchorTextBefore;
        if (before.isEmpty() || before.size() + block->extras->anchorTextAfter.size() != now.size())
            continue;
        pictureBefore = pictureBefore || before.size() == at;
        pictureAfter = pictureAfter || before.size() == at + count;
    }
    if (pictureBefore && pictureAfter)
        return std::nullopt;
    return pictureBefore ? false : pictureAfter ? true
                                                : afterWords;
}

// The kept text with the edits, in order, made. A control word left right
// before other words gets its blank.
QString editedText(const BxRtfKeptParagraph &kept, const QList<SourceEdit> &edits)
{
    QString out;
    qsizetype from = 0;
    const auto keepUpTo = [&](qsizetype to) {
        if (to > from && endsInOpenControlWord(out))
            out += QLatin1Char(' ');
        out += QStringView(kept.text).mid(from, to - from);
        from = to;
    };
    for (const SourceEdit &edit : edits) {
        if (edit.from < from || edit.to < edit.from || edit.to > kept.text.size())
            return {};
        keepUpTo(edit.from);
        if (!edit.typed.isEmpty() && !edit.opening.isEmpty()) {
            out += edit.opening + typedWordsText(edit.typed, inDocumentsSkip(kept, edit.from)) + QLatin1Char('}');
        } else if (!edit.typed.isEmpty()) {
            if (endsInOpenControlWord(out))
                out += QLatin1Char(' ');
            out += typedWordsText(edit.typed, inDocumentsSkip(kept, edit.from));
        }
        from = edit.to;
    }
    keepUpTo(kept.text.size());
    return out;
}

// Takes the `count` characters at `c` out of the run that holds them; the
// run's words before them, or nothing where no run holds them.
std::optional<bool> takeOut(BxParagraph &paragraph, qsizetype c, qsizetype count)
{
    if (count == 0)
        return false;
    qsizetype start = 0;
    for (BxRun &run : paragraph.runs) {
        const qsizetype runAt = c - start;
        start += run.text.size();
        if (runAt < 0 || runAt >= run.text.size() || runAt + count > run.text.size())
            continue;
        run.text.remove(runAt, count);
        return runAt > 0;
    }
    return std::nullopt;
}

} // namespace

// The kept text at `place` where the user changed the words of one of its
// paragraphs inside one run: typed words into it, deleted some or replaced
// them; `blocks` are its paragraphs. The source of the changed words is
// replaced in the file's text, all else kept; empty where the paragraph
// without the change is not as read or its words' source is not known.
QString BxRtfKeptParagraphs::withChangedWords(int place, const QList<const BxBlock *> &blocks) const
{
    const BxRtfKeptParagraph &kept = m_paragraphs.at(place);
    const QList<qsizetype> places = paragraphPlaces(blocks);
    if (places.size() != kept.words.size())
        return {};
    int changed = -1;
    for (int k = 0; k < kept.words.size(); ++k) {
        const QString now = static_cast<const BxParagraph *>(blocks.at(places.at(k)))->plainText();
        if (now == kept.words.at(k).words)
            continue;
        if (changed >= 0)
            return {};
        changed = k;
    }
    if (changed < 0)
        return {};
    const BxRtfParagraphWords &words = kept.words.at(changed);
    const std::optional<QList<Piece>> pieces = piecesOf(words, kept.text);
    if (!pieces)
        return {};
    const qsizetype changedAt = places.at(changed);
    const auto *paragraph = static_cast<const BxParagraph *>(blocks.at(changedAt));
    const QString now = paragraph->plainText();
    const QString &was = words.words;
    // The one place where the words differ: what was there, what is now.
    qsizetype at = 0;
    while (at < was.size() && at < now.size() && was.at(at) == now.at(at))
        ++at;
    qsizetype same = 0;
    while (same < was.size() - at && same < now.size() - at
           && was.at(was.size() - 1 - same) == now.at(now.size() - 1 - same))
        ++same;
    // The words as read with those at `at` changed, the last `same` kept:
    // the text with the change made, where the paragraph without it is as
    // read.
    const auto changedAtPlace = [&](const qsizetype at, const qsizetype same) -> QString {
        const QString removed = was.mid(at, was.size() - same - at);
        const QString typed = now.mid(at, now.size() - same - at);
        // Words typed before and after the same words (at the paragraph's
        // start and at its end): each taken out of its run, the paragraph is
        // as read.
        const qsizetype inner = removed.isEmpty() ? -1 : typed.indexOf(removed);
        if (inner >= 0) {
            const QString before = typed.left(inner);
            const QString after = typed.mid(inner + removed.size());
            BxParagraph asRead = *paragraph;
            const std::optional<bool> afterSecond = takeOut(asRead, at + inner + removed.size(), after.size());
            const std::optional<bool> afterFirst = takeOut(asRead, at, before.size());
            // The pictures among the words stood between the same words.
            std::vector<std::unique_ptr<BxBlock>> held;
            QList<const BxBlock *> withoutChange =
                withPicturesAsRead(
                    blocks, was, now, [&](qsizetype c) -> qsizetype {
                        if (c <= at)
                            return c;
                        if (c < at + before.size())
                            return -1;
                        if (c <= at + before.size() + removed.size())
                            return c - before.size();
                        return c < at + typed.size() ? -1 : c - typed.size() + removed.size();
                    },
                    held);
            withoutChange[changedAt] = &asRead;
            if (!afterFirst || !afterSecond || fingerprint(withoutChange) != m_prints.at(place))
                return {};
            const std::optional<bool> firstSide = typedSide(blocks, now, at, before.size(), *afterFirst);
            const std::optional<bool> secondSide =
                typedSide(blocks, now, at + before.size() + removed.size(), after.size(), *afterSecond);
            if (!firstSide || !secondSide)
                return {};
            const qsizetype firstAt = typedPlace(*pieces, words, at, *firstSide);
            const qsizetype secondAt = typedPlace(*pieces, words, at + removed.size(), *secondSide);
            if (firstAt < 0 || secondAt < firstAt)
                return {};
            return editedText(kept, {{firstAt, firstAt, before}, {secondAt, secondAt, after}});
        }
        // Words typed right after the last word of a bookmark that ends
        // there, into its run: without them the paragraph is as read, and they
        // stand where they were typed, after the bookmark's end.
        if (removed.isEmpty()) {
            qsizetype runStart = 0;
            for (qsizetype r = 0; r < paragraph->runs.size() && runStart <= at; ++r) {
                const BxRun &run = paragraph->runs.at(r);
                const QString &name = run.extras->bookmarkName;
                runStart += run.text.size();
                if (name.isEmpty() || runStart != at + typed.size() || run.text.size() <= typed.size()
                    || !run.text.endsWith(typed)
                    || (r + 1 < paragraph->runs.size() && paragraph->runs.at(r + 1).extras->bookmarkName == name))
                    continue;
                BxParagraph asRead = *paragraph;
                asRead.runs[r].text.chop(typed.size());
                std::vector<std::unique_ptr<BxBlock>> held;
                QList<const BxBlock *> withoutChange = withPicturesAsRead(
                    blocks, was, now,
                    [&](qsizetype c) -> qsizetype { return c <= at ? c : c < at + typed.size() ? -1 : c - typed.size(); },
                    held);
                withoutChange[changedAt] = &asRead;
                if (fingerprint(withoutChange) != m_prints.at(place))
                    continue;
                const BxRun &named = asRead.runs.at(r);
                BxRun typedRun = named;
                typedRun.text = typed;
                typedRun.extras.ref().bookmarkName.clear();
                QString opening;
                const qsizetype typedAt =
                    besideBookmark(typedRun, named, true, kept.text, sourceOf(*pieces, at - named.text.size(), false),
                                   sourceOf(*pieces, at - 1, true), words.from, &opening);
                if (typedAt >= 0)
                    return editedText(kept, {{typedAt, typedAt, typed, opening}});
            }
        }
        // With the typed words taken out of the run they joined and the removed
        // ones put back (in one run, or split over the two that meet there, as
        // a deletion across groups of one look leaves them), the paragraph is
        // as read.
        constexpr qsizetype kMaxSplitsTried = 512;
        std::optional<bool> afterWords; // the typed words follow the run's words before them
        // A picture that now stands where the words were taken out stood
        // before them (Delete after it) or after them (Backspace before it).
        for (const bool pictureAfterRemoved : {false, true}) {
            if (afterWords || (pictureAfterRemoved && removed.isEmpty()))
                break;
            std::vector<std::unique_ptr<BxBlock>> held;
            QList<const BxBlock *> withoutChange =
                withPicturesAsRead(
                    blocks, was, now, [&](qsizetype c) -> qsizetype {
                        if (c < at || (c == at && !pictureAfterRemoved))
                            return c;
                        if (c == at)
                            return at + removed.size();
                        return c < at + typed.size() ? -1 : c - typed.size() + removed.size();
                    },
                    held);
            qsizetype runStart = 0;
            for (qsizetype r = 0; r < paragraph->runs.size() && !afterWords; ++r) {
                const qsizetype length = paragraph->runs.at(r).text.size();
                const qsizetype runAt = at - runStart;
                runStart += length;
                if (runAt < 0 || runAt + typed.size() > length)
                    continue;
                BxParagraph without = *paragraph;
                without.runs[r].text.remove(runAt, typed.size());
                // The runs that hold the place where the removed words stood, or
                // end there, and that begin there.
                qsizetype left = -1;
                qsizetype leftAt = 0;
                qsizetype right = -1;
                qsizetype start = 0;
                for (qsizetype k = 0; k < without.runs.size(); ++k) {
                    const qsizetype end = start + without.runs.at(k).text.size();
                    if (left < 0 && start < at && at <= end) {
                        left = k;
                        leftAt = at - start;
                    } else if (right < 0 && start == at && end > start) {
                        right = k;
                    }
                    start = end;
                }
                for (qsizetype split = removed.size(); split >= 0 && !afterWords; --split) {
                    const bool split2 = split > 0 && split < removed.size();
                    if ((split > 0 && left < 0) || (split < removed.size() && right < 0)
                        || (split2 && removed.size() - split > kMaxSplitsTried))
                        continue;
                    BxParagraph asRead = without;
                    if (split > 0)
                        asRead.runs[left].text.insert(leftAt, removed.left(split));
                    if (split < removed.size())
                        asRead.runs[right].text.prepend(removed.mid(split));
                    withoutChange[changedAt] = &asRead;
                    if (fingerprint(withoutChange) == m_prints.at(place))
                        afterWords = runAt > 0;
                }
            }
        }
        if (!afterWords)
            return {};
        const std::optional<QList<std::pair<qsizetype, qsizetype>>> spans =
            sourcesOf(*pieces, at, at + removed.size());
        if (!spans)
            return {};
        // The typed words stand where the first removed ones did.
        QList<SourceEdit> edits;
        for (const auto &[from, to] : *spans)
            edits.append({from, to, edits.isEmpty() ? typed : QString()});
        if (edits.isEmpty()) {
            const std::optional<bool> side = typedSide(blocks, now, at, typed.size(), *afterWords);
            const qsizetype typedAt = side ? typedPlace(*pieces, words, at, *side) : -1;
            if (typedAt < 0)
                return {};
            edits.append({typedAt, typedAt, typed});
        }
        return editedText(kept, edits);
    };
    // Words taken out of or typed into a run of like characters may stand
    // at any place along it ("a  b", a blank taken out before a picture
    // that stands between the two): the first place that leaves the
    // paragraph as read.
    constexpr qsizetype kMaxPlacesTried = 64;
    const qsizetype removedSize = was.size() - same - at;
    const qsizetype typedSize = now.size() - same - at;
    for (qsizetype slide = 0; slide < kMaxPlacesTried && slide <= at; ++slide) {
        const qsizetype from = at - slide;
        if (slide > 0
            && ((removedSize > 0 && was.at(from) != was.at(from + removedSize))
                || (typedSize > 0 && now.at(from) != now.at(from + typedSize))))
            break;
        const QString text = changedAtPlace(from, same + slide);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace brixo::Rtf
