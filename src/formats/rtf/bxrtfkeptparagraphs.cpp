#include "formats/rtf/bxrtfkeptparagraphs.h"
#include "formats/rtf/bxrtfkeptwords_p.h"
#include "formats/rtf/bxrtfparser_p.h"
#include "formats/rtf/bxrtfwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

// Bounds the paragraphs one kept text stands for.
constexpr int kMaxParagraphsInOneText = 16;

const BxParagraph *asParagraph(const BxBlock *block)
{
    return block && block->type() == BxBlockType::Paragraph ? static_cast<const BxParagraph *>(block) : nullptr;
}

} // namespace

BxRtfKeptParagraphs::BxRtfKeptParagraphs(const BxDocument &document)
{
    const QByteArray record = document.originalPart(partName(), BxFileFormat::Rtf);
    if (record.isEmpty())
        return;
    for (const QJsonValue &value : QJsonDocument::fromJson(record).array()) {
        const QJsonArray entry = value.toArray();
        if (entry.size() < 4 || entry.size() > 6)
            continue;
        BxRtfKeptParagraph paragraph;
        paragraph.text = entry.at(1).toString();
        paragraph.state = entry.at(2).toString();
        paragraph.after = entry.at(3).toInt(-1);
        for (const QJsonValue &spot : entry.at(4).toArray()) {
            const QJsonArray words = spot.toArray();
            if (words.size() != 3 && words.size() != 5)
                continue;
            BxRtfParagraphWords place{qsizetype(words.at(0).toDouble()), qsizetype(words.at(1).toDouble(-1)),
                                      qsizetype(words.at(2).toDouble(-1)), words.at(3).toString(), {}};
            for (const QJsonValue &number : words.at(4).toArray())
                place.pieces.append(qsizetype(number.toDouble(-1)));
            paragraph.words.append(place);
        }
        for (const QJsonValue &value : entry.at(5).toArray()) {
            const QJsonArray place = value.toArray();
            paragraph.listPlaces.append(
                {place.at(0).toString(), place.at(1).toInt(), place.at(2).toInt(), place.at(3).toInt()});
        }
        if (paragraph.words.size() > kMaxParagraphsInOneText
            || paragraph.listPlaces.size() > paragraph.words.size() + 1)
            continue;
        const int count = std::max(1, int(paragraph.words.size()));
        m_mostParagraphs = std::max(m_mostParagraphs, count);
        if (!m_counts.contains(count))
            m_counts.append(count);
        const QByteArray print = entry.at(0).toString().toLatin1();
        m_places[print].append(int(m_paragraphs.size()));
        m_prints.append(print);
        m_paragraphs.append(paragraph);
    }
    std::sort(m_counts.begin(), m_counts.end(), std::greater<int>());
    // How many of the document's paragraphs are each kept one as read.
    for (const BxSection &section : document.sections()) {
        for (const auto &block : section.blocks) {
            const BxParagraph *paragraph = asParagraph(block.get());
            if (!paragraph)
                continue;
            if (const auto it = m_places.constFind(fingerprint(*paragraph)); it != m_places.constEnd())
                ++m_standing[it.key()];
        }
    }
    for (auto it = m_places.cbegin(); it != m_places.cend(); ++it)
        m_keptCounts.insert(it.key(), int(it->size()));
}

QString BxRtfKeptParagraphs::opening(int place, int previous) const
{
    const BxRtfKeptParagraph &kept = m_paragraphs.at(place);
    if (kept.after < 0 || kept.after == previous)
        return {};
    // Its neighbour is gone or changed: the format it left is set anew.
    return QStringLiteral("\\pard\\plain ") + kept.state;
}

BxRtfKeptText BxRtfKeptParagraphs::takeFrom(const QList<const BxBlock *> &blocks, int previous)
{
    if (m_paragraphs.isEmpty())
        return {};
    qsizetype pictures = 0;
    while (pictures < blocks.size() && !asParagraph(blocks.at(pictures)))
        ++pictures;
    // The pictures set among the first paragraph's words, after it.
    qsizetype among = 0;
    while (pictures + 1 + among < blocks.size() && !asParagraph(blocks.at(pictures + 1 + among)))
        ++among;
    const int offered = int(blocks.size() - pictures - among);
    // The longest run of paragraphs kept as one text first.
    for (const int count : std::as_const(m_counts)) {
        if (count > offered)
            continue;
        const auto it = m_places.find(fingerprint(blocks.mid(0, pictures + among + count)));
        if (it == m_places.end() || it->isEmpty())
            continue;
        const int place = it->takeFirst();
        m_lastTaken = std::max(m_lastTaken, place);
        return {opening(place, previous) + m_paragraphs.at(place).text, place, count};
    }
    // The next kept text, typed into: paragraphs whose words the reader
    // placed (a paragraph with pictures among its words is kept alone).
    const int place = m_lastTaken + 1;
    if (place >= m_paragraphs.size() || m_paragraphs.at(place).words.isEmpty())
        return {};
    const int count = int(m_paragraphs.at(place).words.size());
    if (count > offered || (among > 0 && count != 1))
        return {};
    // Not one the document still holds as read, further on: the paragraph
    // offered is another, set in before it.
    const QByteArray &print = m_prints.at(place);
    if (!print.isEmpty() && m_standing.value(print) >= m_keptCounts.value(print))
        return {};
    const QList<const BxBlock *> itsBlocks = blocks.mid(0, pictures + among + count);
    QString text = withTypedWords(place, itsBlocks);
    if (text.isEmpty())
        text = withChangedWords(place, itsBlocks);
    if (text.isEmpty())
        return {};
    QList<int> &same = m_places[m_prints.at(place)];
    same.removeOne(place);
    m_lastTaken = place;
    return {opening(place, previous) + text, place, count};
}

// Where the first picture's own group opens in a kept text ({\pict, Word's
// {\*\shppict or the program's {\*\bximg); -1 where it holds none.
static qsizetype firstPictureGroup(const QString &text)
{
    qsizetype first = -1;
    for (const QLatin1String group : {QLatin1String("{\\pict"), QLatin1String("{\\*\\shppict"),
                                      QLatin1String("{\\*\\bximg")}) {
        const qsizetype at = text.indexOf(group);
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    return first;
}

// The kept text at `place` with the words typed at the start or the end of
// one of its paragraphs added there, where `blocks` are its paragraphs as
// read but for those words; empty otherwise.
QString BxRtfKeptParagraphs::withTypedWords(int place, const QList<const BxBlock *> &blocks) const
{
    const BxRtfKeptParagraph &kept = m_paragraphs.at(place);
    const QList<qsizetype> places = paragraphPlaces(blocks);
    if (places.size() != kept.words.size())
        return {};
    int typedInto = -1;
    for (int k = 0; k < kept.words.size(); ++k) {
        const BxParagraph *paragraph = asParagraph(blocks.at(places.at(k)));
        const qsizetype grown = paragraph->plainText().size() - kept.words.at(k).characters;
        if (grown < 0 || (grown > 0 && typedInto >= 0))
            return {};
        if (grown > 0)
            typedInto = k;
    }
    if (typedInto < 0)
        return {};
    const BxRtfParagraphWords &words = kept.words.at(typedInto);
    const qsizetype typedAt = places.at(typedInto);
    const auto *paragraph = static_cast<const BxParagraph *>(blocks.at(typedAt));
    const qsizetype grown = paragraph->plainText().size() - words.characters;
    if (words.characters == 0) {
        // Read without words: the typed runs, in the format they have,
        // stand before its \par.
        BxParagraph asRead = *paragraph;
        asRead.runs.clear();
        QList<const BxBlock *> withoutThem = blocks;
        withoutThem[typedAt] = &asRead;
        qsizetype at = words.from;
        // Typed before the pictures alone in its line, which stood before
        // its (no) words as read and now follow the typed ones: the words
        // stand before the first picture's group.
        std::vector<std::unique_ptr<BxBlock>> held;
        if (fingerprint(withoutThem) != m_prints.at(place)) {
            QList<const BxBlock *> asReadOrder = blocks.mid(0, typedAt);
            qsizetype after = typedAt + 1;
            for (; after < blocks.size() && !asParagraph(blocks.at(after)); ++after) {
                if (blocks.at(after)->extras->beforeText)
                    return {};
                held.push_back(blocks.at(after)->clone());
                held.back()->extras.ref().beforeText = true;
                asReadOrder.append(held.back().get());
            }
            asReadOrder.append(&asRead);
            asReadOrder.append(blocks.mid(after));
            at = held.empty() ? -1 : firstPictureGroup(kept.text);
            if (at < 0 || fingerprint(asReadOrder) != m_prints.at(place))
                return {};
        }
        if (!m_runsText || at < 0 || at > kept.text.size())
            return {};
        return kept.text.left(at) + m_runsText(*paragraph) + kept.text.mid(at);
    }
    if (paragraph->runs.isEmpty() || words.from < 0 || words.to < words.from || words.to > kept.text.size())
        return {};
    // The words typed at the end join its last run, those typed at the
    // start its first, or stand in a run of their own there: without them
    // the paragraph is as read.
    for (const bool atEnd : {true, false}) {
        BxParagraph asRead = *paragraph;
        BxRun &run = atEnd ? asRead.runs.last() : asRead.runs.first();
        if (run.text.size() < grown)
            continue;
        const QString typed = atEnd ? run.text.right(grown) : run.text.left(grown);
        if (atEnd)
            run.text.chop(grown);
        else
            run.text.remove(0, grown);
        // The pictures among its words stand where they did.
        std::vector<std::unique_ptr<BxBlock>> held;
        QList<const BxBlock *> withoutThem = withPicturesAsRead(
            blocks, words.words, paragraph->plainText(),
            [&](qsizetype c) -> qsizetype {
                if (atEnd)
                    return c <= words.characters ? c : -1;
                return c < grown ? -1 : c - grown;
            },
            held);
        withoutThem[typedAt] = &asRead;
        qsizetype at = atEnd ? words.to : words.from;
        QString opening; // the group the typed words stand in, where they need one
        if (fingerprint(withoutThem) == m_prints.at(place) && atEnd && !run.extras->bookmarkName.isEmpty()) {
            // Typed right after the last word of a bookmark that ends
            // there: after the bookmark's end, where they were typed.
            BxRun typedRun = run;
            typedRun.text = typed;
            typedRun.extras.ref().bookmarkName.clear();
            if (const qsizetype after = besideBookmark(typedRun, run, true, kept.text, words.to - run.text.size(),
                                                       words.to, words.from, &opening);
                after >= 0)
                at = after;
        } else if (fingerprint(withoutThem) != m_prints.at(place)) {
            if (!run.text.isEmpty() || asRead.runs.size() < 2)
                continue;
            const BxRun &named = atEnd ? asRead.runs.at(asRead.runs.size() - 2) : asRead.runs.at(1);
            const qsizetype wordsFrom = atEnd ? words.to - named.text.size() : words.from;
            at = besideBookmark(atEnd ? asRead.runs.last() : asRead.runs.first(), named, atEnd, kept.text, wordsFrom,
                                wordsFrom + named.text.size(), words.from, &opening);
            asRead.runs.removeAt(atEnd ? asRead.runs.size() - 1 : 0);
            if (at < 0 || fingerprint(withoutThem) != m_prints.at(place))
                continue;
        }
        if (!opening.isEmpty())
            return kept.text.left(at) + opening + typedWordsText(typed, inDocumentsSkip(kept, at)) + QLatin1Char('}')
                   + kept.text.mid(at);
        // A control word right before the place needs its blank.
        const bool blank = endsInOpenControlWord(QStringView(kept.text).left(at));
        return kept.text.left(at) + (blank ? QStringLiteral(" ") : QString())
               + typedWordsText(typed, inDocumentsSkip(kept, at)) + kept.text.mid(at);
    }
    return {};
}

bool BxRtfKeptParagraphs::continues(int place, int previous) const
{
    return place >= 0 && place < m_paragraphs.size() && previous >= 0 && m_paragraphs.at(place).after == previous;
}

bool BxRtfKeptParagraphs::labelStoodBefore(int place) const
{
    if (place < 0 || place >= m_paragraphs.size())
        return false;
    const int before = m_paragraphs.at(place).after;
    if (before < 0 || before >= place)
        return false;
    // A label after the text's last \par stands for the paragraph after it.
    static const QRegularExpression par(QStringLiteral("\\\\par(?![a-z])"));
    const QString &text = m_paragraphs.at(before).text;
    const qsizetype lastPar = text.lastIndexOf(par);
    return lastPar >= 0 && text.indexOf(QLatin1String("{\\listtext"), lastPar) >= 0;
}

void BxRtfKeptParagraphs::noteLabelsAsRead(BxRtfListLabels &labels) const
{
    for (int place = 0; place < m_paragraphs.size(); ++place)
        labels.noteAsRead(m_paragraphs.at(place).text, continues(place, place - 1));
}

QString BxRtfKeptParagraphs::partName()
{
    return QStringLiteral("rtf/paragraphs");
}

QByteArray BxRtfKeptParagraphs::fingerprint(const BxParagraph &paragraph)
{
    return fingerprint(QList<const BxBlock *>{&paragraph});
}

QByteArray BxRtfKeptParagraphs::fingerprint(const QList<const BxBlock *> &blocks)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const BxBlock *block : blocks)
        hash.addData(QJsonDocument(block->toJson()).toJson(QJsonDocument::Compact));
    return hash.result().toHex();
}

QByteArray BxRtfKeptParagraphs::toRecord(const QList<std::pair<QByteArray, BxRtfKeptParagraph>> &paragraphs)
{
    QJsonArray record;
    for (const auto &[print, paragraph] : paragraphs) {
        QJsonArray entry{QString::fromLatin1(print), paragraph.text, paragraph.state, paragraph.after};
        // Where the words stand, for words typed at either end; a record
        // without them keeps the paragraphs only while they are as read.
        if (!paragraph.words.isEmpty()) {
            QJsonArray words;
            for (const BxRtfParagraphWords &spot : paragraph.words) {
                QJsonArray entry{double(spot.characters), double(spot.from), double(spot.to)};
                if (!spot.pieces.isEmpty()) {
                    QJsonArray pieces;
                    for (const qsizetype number : spot.pieces)
                        pieces.append(double(number));
                    entry.append(spot.words);
                    entry.append(pieces);
                }
                words.append(entry);
            }
            entry.append(words);
        }
        if (!paragraph.listPlaces.isEmpty()) {
            if (entry.size() == 4)
                entry.append(QJsonArray());
            QJsonArray places;
            for (const BxRtfListPlace &place : paragraph.listPlaces)
                places.append(QJsonArray{place.list, place.level, place.number, place.numberingType});
            entry.append(places);
        }
        record.append(entry);
    }
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

QString BxRtfKeptParagraphs::levelWords(QStringView text)
{
    // Words that stand for text or end a paragraph, cell or section.
    static const QSet<QString> textWords{
        QStringLiteral("par"),      QStringLiteral("line"),      QStringLiteral("tab"),       QStringLiteral("u"),
        QStringLiteral("emdash"),   QStringLiteral("endash"),    QStringLiteral("emspace"),   QStringLiteral("enspace"),
        QStringLiteral("qmspace"),  QStringLiteral("bullet"),    QStringLiteral("lquote"),    QStringLiteral("rquote"),
        QStringLiteral("ldblquote"), QStringLiteral("rdblquote"), QStringLiteral("sect"),     QStringLiteral("page"),
        QStringLiteral("column"),   QStringLiteral("cell"),      QStringLiteral("row"),       QStringLiteral("nestcell"),
        QStringLiteral("nestrow"),  QStringLiteral("chftn"),     QStringLiteral("chdate"),    QStringLiteral("chtime"),
        QStringLiteral("chpgn"),    QStringLiteral("sectnum"),   QStringLiteral("zwj"),       QStringLiteral("zwnj"),
        QStringLiteral("ltrmark"),  QStringLiteral("rtlmark"),   QStringLiteral("softline"),  QStringLiteral("softpage"),
        QStringLiteral("bin")};
    QString out;
    int depth = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
            depth += c == QLatin1Char('{') ? 1 : -1;
            ++at;
            continue;
        }
        if (c != QLatin1Char('\\') || at + 1 >= text.size()) {
            ++at;
            continue;
        }
        if (!text.at(at + 1).isLetter()) {
            at += text.at(at + 1) == QLatin1Char('\'') ? 4 : 2;
            continue;
        }
        QString name;
        QString param;
        const qsizetype end = scanControlWord(text, at + 1, &name, &param);
        if (depth == 0 && !textWords.contains(name))
            out += QLatin1Char('\\') + name + param;
        at = end;
        if (at < text.size() && text.at(at) == QLatin1Char(' '))
            ++at;
        if (depth == 0 && !textWords.contains(name))
            out += QLatin1Char(' ');
    }
    return out;
}

// The reader's side: where a body paragraph's text begins and ends.

namespace {

size_t storyBlocks(const BxSection &section)
{
    return section.header.size() + section.footer.size() + section.firstPageHeader.size()
           + section.firstPageFooter.size() + section.evenPageHeader.size() + section.evenPageFooter.size();
}

} // namespace

size_t BxRtfParserPrivate::openStoryBlocks() const
{
    size_t count = storyBlocks(*section);
    for (const auto &collector : collectors)
        count += collector.size();
    return count;
}

void BxRtfParserPrivate::openParagraphSpan(const RtfControlWord &word)
{
    if (paragraphSpan || word.hasParam)
        return;
    // The backslash of the \pard just read.
    const qsizetype start = pos - 5 - (word.spaceConsumed ? 1 : 0);
    if (start < 0 || QStringView(src).mid(start, 5) != QLatin1String("\\pard"))
        return;
    if (headEnd < 0 && groups.size() <= 3 && headerFooter < 0 && ownDest == RtfOwnDest::None)
        headEnd = groups.size() == 3 && lastOpenBrace >= 0 ? lastOpenBrace : start;
    // A paragraph in a group of its own, {\pard ... \par}, as Pandoc writes
    // them, is kept with its braces: it leaves the document's level as it
    // found it.
    if (groups.size() == 3 && lastOpenBrace >= 0 && lastOpenBrace < start
        && QStringView(src).mid(lastOpenBrace + 1, start - lastOpenBrace - 1).trimmed().isEmpty()) {
        openParagraphSpanAt(lastOpenBrace, -1, 3);
        return;
    }
    // Word writes a list paragraph's label, {\listtext ...}, before its
    // \pard: the paragraph is kept with it.
    constexpr qsizetype kMaxListText = 4096;
    static const QRegularExpression listText(QStringLiteral("^\\{\\\\listtext(?![a-z])[^{}]*\\}\\s*$"));
    if (groups.size() == 2 && listTextStart >= 0 && listTextStart < start && start - listTextStart <= kMaxListText
        && listText.match(QStringView(src).mid(listTextStart, start - listTextStart)).hasMatch()) {
        openParagraphSpanAt(listTextStart, -1);
        return;
    }
    openParagraphSpanAt(start, -1);
}

bool BxRtfParserPrivate::openParagraphSpanAt(qsizetype start, int after, size_t level)
{
    // A table whose last row is done may still take rows: it is done when
    // the paragraph turns out to stand outside it.
    const bool afterTable = table && cellIndex == 0 && cellx.isEmpty();
    if (groups.size() != level || unkeptGroups != 0 || skipDepth != 0 || ownDest != RtfOwnDest::None || headerFooter >= 0
        || inPicture || inFieldInstruction || !nesting.empty() || (table && !afterTable) || top().inTable || !runs.isEmpty()
        || !runText.isEmpty() || !pendingBookmark.isEmpty() || !pendingStyleName.isEmpty()
        || !pendingBulletImage.isEmpty() || !linePictures.isEmpty() || pageFieldDepth != 0 || parSwallow != 0)
        return false;
    ParagraphSpan span;
    span.start = start;
    span.section = section;
    span.blocks = section->blocks.size();
    span.stories = openStoryBlocks();
    span.anchors = textAnchorCounter;
    span.comments = commentTexts.size();
    span.destinations = kept.headDestinations.size() + kept.tailDestinations.size();
    span.unicodeSkip = unicodeSkip;
    span.codePage = codePage;
    span.plainAtStart = top().charFormat == plainCharFormat();
    span.afterTable = afterTable;
    span.after = after;
    paragraphSpan = span;
    return true;
}

void BxRtfParserPrivate::noteTextRead(qsizetype from, qsizetype had)
{
    if (runText.size() <= had)
        return;
    if (headEnd < 0)
        headEnd = from;
    if (textFrom < 0)
        textFrom = from;
    textTo = pos;
    textCharacters += runText.size() - had;
    noteTextPiece(from, runText.size() - had);
}

void BxRtfParserPrivate::noteTextPiece(qsizetype from, qsizetype characters)
{
    // Bounds what one paragraph keeps of where its words came from.
    constexpr qsizetype kMaxPieceNumbers = 3 * 65536;
    if (!textPiecesKept)
        return;
    if (textPieces.size() + 3 * characters > kMaxPieceNumbers) {
        textPieces.clear();
        textPiecesKept = false;
        return;
    }
    const qsizetype n = textPieces.size();
    const bool plain = src.at(from) != QLatin1Char('\\');
    // A plain character right after plain ones goes on with their piece.
    if (plain && characters == 1 && pos - from == 1 && n >= 3 && textPieces.at(n - 2) == from
        && src.at(textPieces.at(n - 3)) != QLatin1Char('\\')) {
        textPieces[n - 2] = pos;
        ++textPieces[n - 1];
        return;
    }
    // Bytes of a one-byte code page, one piece each.
    if (!plain && characters > 1 && pos - from == 4 * characters && src.at(from + 1) == QLatin1Char('\'')) {
        for (qsizetype k = 0; k < characters; ++k)
            textPieces << from + 4 * k << from + 4 * k + 4 << 1;
        return;
    }
    textPieces << from << pos << characters;
}

void BxRtfParserPrivate::paragraphSpanReachedPar()
{
    if (!paragraphSpan)
        return;
    // A paragraph opened after a table's last row that went into the table.
    if (paragraphSpan->afterTable && table) {
        paragraphSpan.reset();
        return;
    }
    // Where the paragraph's words stand in the kept text, while the reader
    // saw each of its characters come.
    const auto wordsOf = [this](const BxParagraph *paragraph) {
        BxRtfParagraphWords words{paragraph->plainText().size(), -1, -1, {}, {}};
        // A paragraph without words takes those typed into it before its
        // \par, just read.
        const qsizetype par = src.lastIndexOf(QLatin1String("\\par"), pos - 1);
        if (words.characters == 0 && par >= paragraphSpan->start && par >= pos - 5) {
            words.from = words.to = par - paragraphSpan->start;
            return words;
        }
        if (lastParagraphWords.characters == words.characters && lastParagraphWords.from >= paragraphSpan->start
            && lastParagraphWords.to >= lastParagraphWords.from) {
            words.from = lastParagraphWords.from - paragraphSpan->start;
            words.to = lastParagraphWords.to - paragraphSpan->start;
            // Where each piece of them stands, in the kept text.
            words.pieces = lastParagraphWords.pieces;
            for (qsizetype k = 0; k + 1 < words.pieces.size(); k += 3) {
                words.pieces[k] -= paragraphSpan->start;
                words.pieces[k + 1] -= paragraphSpan->start;
            }
        }
        return words;
    };
    if (paragraphSpan->paragraph) {
        // A paragraph that began inside the group the one before it ended
        // in is kept with that one.
        constexpr qsizetype kMaxParagraphsInOneSpan = 16;
        ParagraphSpan &span = *paragraphSpan;
        if (section != span.section || span.following.size() + 1 >= kMaxParagraphsInOneSpan
            || !span.picturesAfter.isEmpty()
            || section->blocks.size() != span.blocks + 2 + size_t(span.pictures.size() + span.following.size())
            || !section->blocks.back() || section->blocks.back()->type() != BxBlockType::Paragraph) {
            paragraphSpan.reset();
            return;
        }
        span.following.append(static_cast<const BxParagraph *>(section->blocks.back().get()));
        span.words.append(wordsOf(span.following.last()));
        if (groups.size() == 2 && unkeptGroups == 0)
            closeParagraphSpan();
        return;
    }
    if (section != paragraphSpan->section || section->blocks.size() < paragraphSpan->blocks + 1) {
        paragraphSpan.reset();
        return;
    }
    // The paragraph and the pictures of its line: those alone in it stand
    // before it; those set among its words share its anchor, and stand
    // before it where no word came before them, after it otherwise.
    const BxParagraph *paragraph = nullptr;
    QList<const BxBlock *> pictures;
    QList<const BxBlock *> picturesAfter;
    bool picturesBeside = true;
    for (size_t b = paragraphSpan->blocks; b < section->blocks.size() && picturesBeside; ++b) {
        const BxBlock *block = section->blocks.at(b).get();
        if (block && block->type() == BxBlockType::Paragraph && !paragraph)
            paragraph = static_cast<const BxParagraph *>(block);
        else if (block && block->type() == BxBlockType::Image)
            (paragraph ? picturesAfter : pictures).append(block);
        else
            picturesBeside = false;
    }
    const int anchor = paragraph ? paragraph->extras->textAnchor : 0;
    const auto inItsLine = [anchor](const BxBlock *block, bool beforeWords) {
        const auto *image = static_cast<const BxImage *>(block);
        if (anchor == 0)
            return beforeWords && image->extras->textAnchor == 0;
        return image->extras->textAnchor == anchor && image->extras->beforeText == beforeWords
               && image->placement == 0 && !image->hasPosition;
    };
    if (!paragraph || !picturesBeside || (anchor != 0 && anchor != paragraphSpan->anchors + 1)
        || !std::all_of(pictures.cbegin(), pictures.cend(), [&](const BxBlock *b) { return inItsLine(b, true); })
        || !std::all_of(picturesAfter.cbegin(), picturesAfter.cend(),
                        [&](const BxBlock *b) { return inItsLine(b, false); })) {
        paragraphSpan.reset();
        return;
    }
    paragraphSpan->pictures = pictures;
    paragraphSpan->picturesAfter = picturesAfter;
    paragraphSpan->paragraph = paragraph;
    paragraphSpan->words.append(wordsOf(paragraphSpan->paragraph));
    if (groups.size() == 2 && unkeptGroups == 0)
        closeParagraphSpan();
}

void BxRtfParserPrivate::closeParagraphSpan()
{
    const ParagraphSpan span = *std::exchange(paragraphSpan, std::nullopt);
    // Bounds what a hostile file keeps beside its model.
    constexpr qsizetype kMaxKeptCharacters = 64LL * 1048576;
    constexpr qsizetype kMaxStateCharacters = 4096;
    const BxBlock *last = !span.picturesAfter.isEmpty() ? span.picturesAfter.last()
                          : span.following.isEmpty()    ? span.paragraph
                                                        : span.following.last();
    // The paragraph's own anchor, for the pictures among its words, is the
    // only one read since it opened.
    const int anchors = span.anchors + (span.paragraph && span.paragraph->extras->textAnchor != 0 ? 1 : 0);
    if (!span.paragraph || section != span.section
        || section->blocks.size()
               != span.blocks + 1 + size_t(span.pictures.size() + span.picturesAfter.size() + span.following.size())
        || section->blocks.back().get() != last || openStoryBlocks() != span.stories
        || textAnchorCounter != anchors || commentTexts.size() != span.comments
        || kept.headDestinations.size() + kept.tailDestinations.size() != span.destinations
        || unicodeSkip != span.unicodeSkip || codePage != span.codePage || !runs.isEmpty() || !runText.isEmpty()
        || !pendingBookmark.isEmpty() || table || !nesting.empty())
        return;
    KeptParagraphText entry;
    entry.paragraph = span.paragraph;
    entry.pictures = span.pictures;
    entry.picturesAfter = span.picturesAfter;
    entry.following = span.following;
    entry.kept.text = src.mid(span.start, pos - span.start);
    entry.kept.words = span.words;
    static const QRegularExpression plainOpening(
        QStringLiteral("^\\s*(?:\\{\\\\listtext(?![a-z])[^{}]*\\}\\s*)?\\\\pard\\s*\\\\plain(?![a-z])"));
    if (!plainOpening.match(entry.kept.text).hasMatch()) {
        if (span.after >= 0) {
            // It goes on in the format the paragraph before it left.
            const KeptParagraphText &before = keptParagraphs.at(span.after);
            entry.kept.after = span.after;
            entry.kept.state = before.kept.state + before.levelWords;
            if (entry.kept.state.size() > kMaxStateCharacters)
                return;
        } else if (!span.plainAtStart) {
            return;
        }
    }
    if (keptParagraphCharacters + entry.kept.text.size() > kMaxKeptCharacters)
        return;
    keptParagraphCharacters += entry.kept.text.size();
    entry.levelWords = BxRtfKeptParagraphs::levelWords(entry.kept.text);
    keptParagraphs.append(entry);
    // The next paragraph may open right here, in the format this one left.
    openParagraphSpanAt(pos, int(keptParagraphs.size()) - 1);
}

void BxRtfParserPrivate::keepParagraphs()
{
    if (keptParagraphs.isEmpty())
        return;
    QSet<const BxBlock *> standing;
    for (const BxSection &s : doc->sections()) {
        for (const auto &block : s.blocks)
            standing.insert(block.get());
    }
    // Where the list paragraphs stand in their lists, for the labels the
    // file wrote before them; and the paragraph after each, in the body.
    const QHash<const BxParagraph *, BxRtfListPlace> listPlaces = listPlacesOf(*doc);
    QHash<const BxBlock *, const BxParagraph *> nextParagraph;
    for (const BxSection &s : doc->sections())
        nextParagraphs(s, nextParagraph);
    static const QRegularExpression labelWord(QStringLiteral("\\{\\\\listtext(?![a-z])"));
    // A paragraph no longer standing keeps its place, so that the one after
    // it still names the right one; nothing matches its fingerprint.
    QList<std::pair<QByteArray, BxRtfKeptParagraph>> record;
    for (const KeptParagraphText &entry : std::as_const(keptParagraphs)) {
        QList<const BxBlock *> blocks = entry.pictures;
        blocks.append(entry.paragraph);
        blocks += entry.picturesAfter;
        for (const BxParagraph *paragraph : entry.following)
            blocks.append(paragraph);
        const bool stands = std::all_of(blocks.cbegin(), blocks.cend(),
                                        [&standing](const BxBlock *block) { return standing.contains(block); });
        // The words as the model holds them, where they are those the
        // reader saw come.
        BxRtfKeptParagraph kept = entry.kept;
        QList<const BxParagraph *> paragraphs{entry.paragraph};
        paragraphs += entry.following;
        for (qsizetype k = 0; k < kept.words.size(); ++k) {
            BxRtfParagraphWords &words = kept.words[k];
            if (stands && k < paragraphs.size() && paragraphs.at(k)->plainText().size() == words.characters)
                words.words = paragraphs.at(k)->plainText();
            else
                words.pieces.clear();
        }
        if (stands && kept.text.contains(labelWord)) {
            for (const BxParagraph *paragraph : std::as_const(paragraphs))
                kept.listPlaces.append(listPlaces.value(paragraph));
            if (const BxParagraph *next = nextParagraph.value(blocks.last()))
                kept.listPlaces.append(listPlaces.value(next));
        }
        record.append({stands ? BxRtfKeptParagraphs::fingerprint(blocks) : QByteArray(), kept});
    }
    keptParagraphs.clear();
    if (!record.isEmpty())
        doc->setOriginalPart(BxRtfKeptParagraphs::partName(), BxRtfKeptParagraphs::toRecord(record),
                             BxFileFormat::Rtf);
}

} // namespace brixo::Rtf
