#include "formats/rtf/bxrtfkeptparagraphs.h"
#include "formats/rtf/bxrtfparser_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace brixo::Rtf {

using namespace brixo::Doc;

BxRtfKeptParagraphs::BxRtfKeptParagraphs(const BxDocument &document)
{
    const QByteArray record = document.originalPart(partName(), BxFileFormat::Rtf);
    if (record.isEmpty())
        return;
    for (const QJsonValue &value : QJsonDocument::fromJson(record).array()) {
        const QJsonArray entry = value.toArray();
        if (entry.size() != 4)
            continue;
        BxRtfKeptParagraph paragraph;
        paragraph.text = entry.at(1).toString();
        paragraph.state = entry.at(2).toString();
        paragraph.after = entry.at(3).toInt(-1);
        m_places[entry.at(0).toString().toLatin1()].append(int(m_paragraphs.size()));
        m_paragraphs.append(paragraph);
    }
}

std::pair<QString, int> BxRtfKeptParagraphs::take(const BxParagraph &paragraph, int previous)
{
    return take(QList<const BxBlock *>{&paragraph}, previous);
}

std::pair<QString, int> BxRtfKeptParagraphs::take(const QList<const BxBlock *> &blocks, int previous)
{
    if (m_paragraphs.isEmpty())
        return {};
    const auto it = m_places.find(fingerprint(blocks));
    if (it == m_places.end() || it->isEmpty())
        return {};
    const int place = it->takeFirst();
    const BxRtfKeptParagraph &kept = m_paragraphs.at(place);
    if (kept.after < 0 || kept.after == previous)
        return {kept.text, place};
    // Its neighbour is gone or changed: the format it left is set anew.
    return {QStringLiteral("\\pard\\plain ") + kept.state + kept.text, place};
}

bool BxRtfKeptParagraphs::continues(int place, int previous) const
{
    return place >= 0 && place < m_paragraphs.size() && previous >= 0 && m_paragraphs.at(place).after == previous;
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
    for (const auto &[print, paragraph] : paragraphs)
        record.append(QJsonArray{QString::fromLatin1(print), paragraph.text, paragraph.state, paragraph.after});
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
    // A paragraph in a group of its own, {\pard ... \par}, as Pandoc writes
    // them, is kept with its braces: it leaves the document's level as it
    // found it.
    if (groups.size() == 3 && lastOpenBrace >= 0 && lastOpenBrace < start
        && QStringView(src).mid(lastOpenBrace + 1, start - lastOpenBrace - 1).trimmed().isEmpty()) {
        openParagraphSpanAt(lastOpenBrace, -1, 3);
        return;
    }
    openParagraphSpanAt(start, -1);
}

bool BxRtfParserPrivate::openParagraphSpanAt(qsizetype start, int after, size_t level)
{
    if (groups.size() != level || unkeptGroups != 0 || skipDepth != 0 || ownDest != RtfOwnDest::None || headerFooter >= 0
        || inPicture || inFieldInstruction || !nesting.empty() || table || top().inTable || !runs.isEmpty()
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
    span.after = after;
    paragraphSpan = span;
    return true;
}

void BxRtfParserPrivate::paragraphSpanReachedPar()
{
    if (!paragraphSpan)
        return;
    if (paragraphSpan->paragraph || section != paragraphSpan->section
        || section->blocks.size() < paragraphSpan->blocks + 1 || !section->blocks.back()
        || section->blocks.back()->type() != BxBlockType::Paragraph) {
        paragraphSpan.reset();
        return;
    }
    // Pictures alone in the paragraph's line stand before it.
    QList<const BxBlock *> pictures;
    for (size_t b = paragraphSpan->blocks; b + 1 < section->blocks.size(); ++b) {
        const BxBlock *block = section->blocks.at(b).get();
        if (!block || block->type() != BxBlockType::Image || block->extras->textAnchor != 0) {
            paragraphSpan.reset();
            return;
        }
        pictures.append(block);
    }
    paragraphSpan->pictures = pictures;
    paragraphSpan->paragraph = static_cast<const BxParagraph *>(section->blocks.back().get());
    if (groups.size() == 2 && unkeptGroups == 0)
        closeParagraphSpan();
}

void BxRtfParserPrivate::closeParagraphSpan()
{
    const ParagraphSpan span = *std::exchange(paragraphSpan, std::nullopt);
    // Bounds what a hostile file keeps beside its model.
    constexpr qsizetype kMaxKeptCharacters = 64LL * 1048576;
    constexpr qsizetype kMaxStateCharacters = 4096;
    if (!span.paragraph || section != span.section
        || section->blocks.size() != span.blocks + 1 + size_t(span.pictures.size())
        || section->blocks.back().get() != span.paragraph || openStoryBlocks() != span.stories
        || textAnchorCounter != span.anchors || commentTexts.size() != span.comments
        || kept.headDestinations.size() + kept.tailDestinations.size() != span.destinations
        || unicodeSkip != span.unicodeSkip || codePage != span.codePage || !runs.isEmpty() || !runText.isEmpty()
        || !pendingBookmark.isEmpty() || table || !nesting.empty())
        return;
    KeptParagraphText entry;
    entry.paragraph = span.paragraph;
    entry.pictures = span.pictures;
    entry.kept.text = src.mid(span.start, pos - span.start);
    static const QRegularExpression plainOpening(QStringLiteral("^\\s*\\\\pard\\s*\\\\plain(?![a-z])"));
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
    // A paragraph no longer standing keeps its place, so that the one after
    // it still names the right one; nothing matches its fingerprint.
    QList<std::pair<QByteArray, BxRtfKeptParagraph>> record;
    for (const KeptParagraphText &entry : std::as_const(keptParagraphs)) {
        QList<const BxBlock *> blocks = entry.pictures;
        blocks.append(entry.paragraph);
        const bool stands = std::all_of(blocks.cbegin(), blocks.cend(),
                                        [&standing](const BxBlock *block) { return standing.contains(block); });
        record.append({stands ? BxRtfKeptParagraphs::fingerprint(blocks) : QByteArray(), entry.kept});
    }
    keptParagraphs.clear();
    if (!record.isEmpty())
        doc->setOriginalPart(BxRtfKeptParagraphs::partName(), BxRtfKeptParagraphs::toRecord(record),
                             BxFileFormat::Rtf);
}

} // namespace brixo::Rtf
