// Writing an edited chapter back into its own text. What the user did not
// change stays as the book had it: the prolog and the head, every element
// with its attributes, the sections, asides and divisions around the blocks.
// Only the blocks that changed are written anew, and a paragraph that
// keeps its format keeps its element: only its content is written.

#include "formats/epub/bxepubchapterpatch_p.h"
#include "formats/epub/bxepubchaptertext_p.h"
#include "formats/epub/bxepubparser_p.h"
#include "formats/epub/bxepubwriter.h"
#include "formats/epub/bxepubwriter_p.h"
#include "formats/html/bxbookmarkids.h"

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

using ChapterEdit = BxEpubTextEdit;

bool BxEpubWriter::writeEditedChapter(const BxSection &section, const QString &chapter, const QByteArray &bytes,
                                      const QString &folder, const QString &stylesJson, bool *written)
{
    *written = false;
    // The chapter's own ids: when it is written whole after all, that
    // write takes them again.
    const brixo::Html::BxBookmarkIdScope bookmarkIds;
    QString text;
    bool byteOrderMark = false;
    QByteArray encoding;
    // A chapter too large to read was read as nothing: it is written anew.
    if (bytes.size() > MaxChapterBytes || !chapterText(bytes, &text, &byteOrderMark, &encoding))
        return true;

    // The chapter read again, with the place of each block in its text.
    QList<BxEpubSourceUnit> units;
    BxDocument scratch;
    scratch.addSection();
    BxSection *read = scratch.section(0);
    BxEpubParser::Impl reader;
    {
        BxDocumentBudget budget;
        reader.bookRoot = QFileInfo(folder).absoluteFilePath();
        if (!reader.parseChapterText(text, QFileInfo(folder + QLatin1Char('/') + chapter).absolutePath(), read,
                                     &scratch, &units)
            || BxDocumentBudget::exceeded())
            return true;
    }
    // A changed page setup, header, footer or styles change what holds them.
    const std::optional<QList<ChapterEdit>> frameEdits =
        chapterFrameEdits(text, *read, section, epubStylesJson(scratch), stylesJson);
    if (!frameEdits)
        return true;
    int covered = 0;
    qsizetype lastEnd = 0;
    for (const BxEpubSourceUnit &unit : std::as_const(units)) {
        if (unit.firstBlock != covered || unit.start < lastEnd || unit.end < unit.start || unit.end > text.size())
            return true;
        covered += unit.blockCount;
        lastEnd = unit.end;
    }
    if (covered != read->blockCount())
        return true;

    const QList<int> match = matchBlocks(blockDigests(*read), blockDigests(section));
    // A unit stays as written when each of its blocks is matched, in one run.
    QList<int> keptFrom(units.size(), -1);
    for (qsizetype u = 0; u < units.size(); ++u) {
        const BxEpubSourceUnit &unit = units.at(u);
        const int first = match.at(unit.firstBlock);
        bool kept = first >= 0;
        for (int k = 1; kept && k < unit.blockCount; ++k)
            kept = match.at(unit.firstBlock + k) == first + k;
        if (kept)
            keptFrom[u] = first;
    }

    // The pictures of each paragraph's line go with it.
    const QHash<int, BxLinePictures> lines = linePicturesOf(section);
    QHash<const BxBlock *, int> indexOf;
    for (int i = 0; i < section.blockCount(); ++i)
        indexOf.insert(section.blockAt(i), i);
    QHash<int, int> paragraphOfPicture;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        for (const QList<const BxImage *> *list : {&it.value().before, &it.value().after})
            for (const BxImage *image : *list)
                paragraphOfPicture.insert(indexOf.value(image, -1), it.key());
    }
    const auto picturesOf = [&](int paragraph) {
        QSet<int> indices;
        const BxLinePictures line = lines.value(paragraph);
        for (const QList<const BxImage *> *list : {&line.before, &line.after})
            for (const BxImage *image : *list)
                indices.insert(indexOf.value(image, -1));
        return indices;
    };
    // Blocks written together must hold each paragraph with its pictures.
    const auto whole = [&](const QSet<int> &blocks) {
        for (const int i : blocks) {
            const auto tied = paragraphOfPicture.constFind(i);
            if (tied != paragraphOfPicture.constEnd() && !blocks.contains(tied.value()))
                return false;
            for (const int picture : picturesOf(i))
                if (!blocks.contains(picture))
                    return false;
        }
        return true;
    };

    const QString chapterFolder = packageFolderOf(chapter);
    m_pictures->setChapterFolder(chapterFolder);
    // Blocks written anew; the pictures among them that the replaced
    // markup held keep their tags.
    const auto blocksMarkup = [&](const QSet<int> &blocks, QList<const BxImage *> readPictures = {}) {
        QHash<QString, QString> tags;
        for (const int i : blocks) {
            const BxBlock *block = section.blockAt(i);
            if (block->type() != BxBlockType::Image)
                continue;
            for (qsizetype k = 0; k < readPictures.size(); ++k) {
                const auto tag = reader.imageTags.value(readPictures.at(k), {-1, -1});
                if (tag.first < 0 || !samePicture(*readPictures.at(k), static_cast<const BxImage &>(*block))
                    || !QStringView(text).mid(tag.first, tag.second - tag.first).endsWith(u"/>"))
                    continue;
                const QString key = QString::number(tags.size() + 1);
                tags.insert(key, text.mid(tag.first, tag.second - tag.first));
                m_pictures->keepTag(static_cast<const BxImage *>(block), key);
                readPictures.removeAt(k);
                break;
            }
        }
        QString markup = fragment(
            [&](QXmlStreamWriter &xml) { writeEpubBlocks(xml, section, *m_pictures, &blocks, true); });
        m_pictures->clearKeptTags();
        for (auto it = tags.cbegin(); it != tags.cend(); ++it)
            markup.replace(QStringLiteral("<?bx-kept %1?>").arg(it.key()), it.value());
        return markup;
    };

    // List items the user added after an item of a source list: each
    // paragraph of a list kind an li of its own in that list, after the
    // item's end tag, when every block is one and the unit is a whole item.
    // Each is a copy of the item's markup (its ids and number aside), as
    // Enter in an item gives an item like it.
    const auto itemsAfter = [&](const BxEpubSourceUnit &unit, const QSet<int> &blocks) -> std::optional<ChapterEdit> {
        static const QRegularExpression item(QStringLiteral("^<li[\\s>]"));
        std::optional<BxEpubItemFrame> frame = listItemFrame(text, unit.start, unit.contentStart, unit.contentEnd);
        if (!frame) {
            if (!item.match(QStringView(text).mid(unit.start)).hasMatch()
                || !QStringView(text).left(unit.end).endsWith(u"</li>"))
                return std::nullopt;
            frame = BxEpubItemFrame{QStringLiteral("<li>"), QStringLiteral("</li>"), unit.end};
        }
        if (frame->end < unit.end)
            return std::nullopt;
        const QString opening = copiedStartTags(frame->opening);
        QList<int> order(blocks.cbegin(), blocks.cend());
        std::sort(order.begin(), order.end());
        QString markup;
        for (const int i : std::as_const(order)) {
            const BxBlock *block = section.blockAt(i);
            if (block->type() != BxBlockType::Paragraph || !picturesOf(i).isEmpty())
                return std::nullopt;
            const auto &paragraph = static_cast<const BxParagraph &>(*block);
            if (paragraph.paraFormat->bulletType == 0 && paragraph.paraFormat->numberingType == 0)
                return std::nullopt;
            markup += opening
                      + fragment([&](QXmlStreamWriter &xml) { writeEpubParagraphContent(xml, paragraph, *m_pictures); })
                      + frame->closing;
        }
        return ChapterEdit{frame->end, frame->end, markup};
    };

    const auto emptyParagraphBefore = [&](const BxEpubSourceUnit &unit, int block) -> std::optional<ChapterEdit> {
        const BxBlock *now = section.blockAt(block);
        if (unit.inList || unit.contentStart < 0 || unit.blockCount != 1 || !now
            || now->type() != BxBlockType::Paragraph || !picturesOf(block).isEmpty()
            || !static_cast<const BxParagraph *>(now)->plainText().isEmpty())
            return std::nullopt;
        const BxBlock *was = read->blockAt(unit.firstBlock);
        if (was->type() != BxBlockType::Paragraph
            || !sameParagraphFormat(*was, *static_cast<const BxParagraph *>(now)))
            return std::nullopt;
        const qsizetype tagStart = text.lastIndexOf(QLatin1Char('<'), unit.contentStart - 1);
        const qsizetype endTagEnd = text.indexOf(QLatin1Char('>'), unit.contentEnd) + 1;
        if (tagStart < unit.start || endTagEnd <= unit.contentEnd || endTagEnd > unit.end
            || !QStringView(text).mid(unit.contentEnd).startsWith(u"</"))
            return std::nullopt;
        return ChapterEdit{tagStart, tagStart,
                           copiedStartTags(text.mid(tagStart, unit.contentStart - tagStart))
                               + text.mid(unit.contentEnd, endTagEnd - unit.contentEnd)};
    };

    const ParagraphMarkup paragraphMarkup = [this](const BxParagraph &paragraph) {
        return fragment([&](QXmlStreamWriter &xml) { writeEpubParagraphContent(xml, paragraph, *m_pictures); });
    };

    QList<ChapterEdit> edits;
    // Words typed into or taken out of a paragraph change the source's text
    // where it stands, inside the paragraph's own spans, when that reads
    // back as the model has it.
    QList<QPair<qsizetype, QList<ChapterEdit>>> typedInPlace;
    QList<int> dropped;
    int previous = -1;
    int nextFree = 0;
    // The units between two that stay, and the blocks the section holds
    // between them.
    const auto fillOneGap = [&](int next, int upTo) {
        QSet<int> fresh;
        for (int i = nextFree; i < upTo; ++i)
            fresh.insert(i);
        if (!whole(fresh))
            return false;
        // A paragraph with its pictures: whether they lead the fresh blocks,
        // and the fresh blocks left after them.
        const auto takeParagraph = [&](int paragraph, QSet<int> *own, QSet<int> *rest) {
            *own = picturesOf(paragraph);
            own->insert(paragraph);
            bool leading = true;
            for (int i = nextFree; i < paragraph; ++i)
                leading = leading && own->contains(i);
            *rest = fresh;
            for (const int i : *own)
                leading = leading && rest->remove(i);
            return leading;
        };
        if (dropped.isEmpty()) {
            if (fresh.isEmpty())
                return true;
            const BxEpubSourceUnit *before = previous >= 0 ? &units.at(previous) : nullptr;
            const BxEpubSourceUnit *after = next >= 0 ? &units.at(next) : nullptr;
            std::optional<ChapterEdit> items;
            if (after && fresh.size() == 1) {
                // Enter at a paragraph's start: the empty paragraph before
                // it is a copy of its element, its ids aside.
                if (const std::optional<ChapterEdit> empty = emptyParagraphBefore(*after, *fresh.cbegin())) {
                    edits.append(*empty);
                    return true;
                }
            }
            if (before && !before->inList)
                edits.append({before->end, before->end, blocksMarkup(fresh)});
            else if (before && (items = itemsAfter(*before, fresh)))
                edits.append(*items);
            else if (after && !after->inList)
                edits.append({after->start, after->start, blocksMarkup(fresh)});
            else
                return false;
            return true;
        }
        const BxEpubSourceUnit &first = units.at(dropped.first());
        bool done = false;
        // A paragraph that keeps its format keeps its element, and those
        // around it: only its content is written.
        if (first.contentStart >= 0 && !fresh.isEmpty() && balanced(text, first.contentStart, first.contentEnd)) {
            int paragraph = -1;
            int readParagraph = -1;
            QList<const BxImage *> readPictures;
            bool simple = true;
            for (int k = 0; k < first.blockCount; ++k) {
                const BxBlock *block = read->blockAt(first.firstBlock + k);
                if (block->type() == BxBlockType::Paragraph) {
                    simple = simple && readParagraph < 0;
                    readParagraph = first.firstBlock + k;
                } else if (block->type() == BxBlockType::Image) {
                    readPictures << static_cast<const BxImage *>(block);
                } else {
                    simple = false;
                }
            }
            for (int i = nextFree; i < upTo && paragraph < 0; ++i)
                if (section.blockAt(i)->type() == BxBlockType::Paragraph)
                    paragraph = i;
            const BxBlock *was = readParagraph >= 0 ? read->blockAt(readParagraph)
                                 : readPictures.isEmpty() ? nullptr
                                                          : readPictures.first();
            if (simple && was && paragraph >= 0
                && sameParagraphFormat(*was, *static_cast<const BxParagraph *>(section.blockAt(paragraph)))) {
                QSet<int> own;
                QSet<int> rest;
                const bool leading = takeParagraph(paragraph, &own, &rest);
                const std::optional<ChapterEdit> restItems =
                    first.inList && !rest.isEmpty() ? itemsAfter(first, rest) : std::nullopt;
                if (leading && (rest.isEmpty() || !first.inList || restItems) && whole(rest)) {
                    // The pictures the block held keep their tags.
                    const auto pictureMarkup = [&](const BxImage *image) {
                        for (qsizetype k = 0; k < readPictures.size(); ++k) {
                            const auto tag = reader.imageTags.value(readPictures.at(k), {-1, -1});
                            if (!samePicture(*readPictures.at(k), *image) || tag.first < first.contentStart
                                || tag.second > first.contentEnd
                                || !QStringView(text).mid(tag.first, tag.second - tag.first).endsWith(u"/>"))
                                continue;
                            readPictures.removeAt(k);
                            return text.mid(tag.first, tag.second - tag.first);
                        }
                        return fragment([&](QXmlStreamWriter &xml) { writeEpubImage(xml, *image, *m_pictures); });
                    };
                    const BxLinePictures line = lines.value(paragraph);
                    QString content;
                    for (const BxImage *image : line.before)
                        content += pictureMarkup(image);
                    content += fragment([&](QXmlStreamWriter &xml) {
                        writeEpubParagraphContent(xml, *static_cast<const BxParagraph *>(section.blockAt(paragraph)),
                                                  *m_pictures);
                    });
                    for (const BxImage *image : line.after)
                        content += pictureMarkup(image);
                    // A picture that stood alone among the blocks keeps the
                    // words typed beside it bare in its parent where they
                    // read back as the model has them; else a paragraph
                    // holds the line, the picture's tag as read.
                    const bool standalonePicture = readParagraph < 0 && first.contentStart == first.start;
                    if (standalonePicture) {
                        edits.append({first.start, first.end, QStringLiteral("<p>") + content + QStringLiteral("</p>")});
                        typedInPlace.append({edits.size() - 1, {ChapterEdit{first.start, first.end, content}}});
                    } else {
                        edits.append({first.contentStart, first.contentEnd, content});
                    }
                    const auto *now = static_cast<const BxParagraph *>(section.blockAt(paragraph));
                    const auto *wasParagraph = readParagraph >= 0 ? static_cast<const BxParagraph *>(was) : nullptr;
                    const bool plain = wasParagraph && readPictures.isEmpty() && line.before.isEmpty()
                                       && line.after.isEmpty();
                    // A paragraph cut in two (Enter in its middle): both
                    // halves are the source's element with its markup.
                    const BxBlock *cut = rest.size() == 1 ? section.blockAt(*rest.cbegin()) : nullptr;
                    // A list item is cut as a whole, with the paragraph it
                    // may hold.
                    const std::optional<BxEpubItemFrame> item =
                        first.inList ? listItemFrame(text, first.start, first.contentStart, first.contentEnd)
                                     : std::nullopt;
                    const qsizetype tagStart =
                        item ? first.start : text.lastIndexOf(QLatin1Char('<'), first.contentStart - 1);
                    const qsizetype endTagEnd = item ? item->end : text.indexOf(QLatin1Char('>'), first.contentEnd) + 1;
                    std::optional<QString> halves;
                    if (plain && cut && cut->type() == BxBlockType::Paragraph && picturesOf(*rest.cbegin()).isEmpty()
                        && static_cast<const BxParagraph *>(cut)->styleName == now->styleName
                        && static_cast<const BxParagraph *>(cut)->paraFormat->toJson() == now->paraFormat->toJson()
                        && wasParagraph->plainText() == now->plainText() + static_cast<const BxParagraph *>(cut)->plainText()
                        && tagStart >= first.start && endTagEnd > first.contentEnd && (item || endTagEnd <= first.end))
                        halves = splitElement(text, tagStart, first.contentStart, first.contentEnd, endTagEnd,
                                              now->plainText().size(), wasParagraph->plainText().size());
                    if (halves) {
                        typedInPlace.append({edits.size() - 1, {ChapterEdit{tagStart, endTagEnd, *halves}}});
                        typedInPlace.append({edits.size(), QList<ChapterEdit>()});
                    } else if (const auto typed = plain ? typedEdits(text, *wasParagraph, *now, first.contentStart,
                                                                     first.contentEnd)
                                                        : std::nullopt) {
                        typedInPlace.append({edits.size() - 1, *typed});
                    } else if (!standalonePicture) {
                        // Written anew, the content keeps the layout space
                        // that stood around it in the source.
                        qsizetype from = first.contentStart;
                        qsizetype to = first.contentEnd;
                        while (from < to && isLayoutSpace(text.at(from)))
                            ++from;
                        while (to > from && isLayoutSpace(text.at(to - 1)))
                            --to;
                        qsizetype head = 0;
                        qsizetype tail = content.size();
                        while (head < tail && isLayoutSpace(content.at(head)))
                            ++head;
                        while (tail > head && isLayoutSpace(content.at(tail - 1)))
                            --tail;
                        if (from != first.contentStart || to != first.contentEnd)
                            typedInPlace.append(
                                {edits.size() - 1, {ChapterEdit{from, to, content.mid(head, tail - head)}}});
                    }
                    if (restItems)
                        edits.append(*restItems);
                    else if (!rest.isEmpty())
                        edits.append({first.end, first.end, blocksMarkup(rest)});
                    done = true;
                }
            } else if (simple && readParagraph >= 0 && paragraph >= 0 && !first.inList) {
                // A paragraph given another format is written anew, and
                // keeps its element's attributes but those of the format.
                QSet<int> own;
                QSet<int> rest;
                const bool leading = takeParagraph(paragraph, &own, &rest);
                const qsizetype tagStart = text.lastIndexOf(QLatin1Char('<'), first.contentStart - 1);
                const qsizetype endTagEnd = text.indexOf(QLatin1Char('>'), first.contentEnd) + 1;
                const std::optional<QList<QPair<QString, QString>>> kept =
                    tagStart >= first.start ? keptAttributesOf(text.mid(tagStart, first.contentStart - tagStart))
                                            : std::nullopt;
                if (leading && kept && endTagEnd > first.contentEnd && endTagEnd <= first.end && whole(rest)) {
                    QString element = blocksMarkup(own, readPictures);
                    const qsizetype close = element.startsWith(QLatin1Char('<')) ? element.indexOf(QLatin1Char('>'))
                                                                                 : -1;
                    if (close > 0) {
                        QString attributes;
                        for (const auto &[name, value] : *kept)
                            attributes += QStringLiteral(" %1=\"%2\"").arg(name, value.toHtmlEscaped());
                        element.insert(element.at(close - 1) == QLatin1Char('/') ? close - 1 : close, attributes);
                        edits.append({tagStart, endTagEnd, element});
                        if (!rest.isEmpty())
                            edits.append({first.end, first.end, blocksMarkup(rest)});
                        done = true;
                    }
                }
            }
        }
        if (!done) {
            if ((first.inList && !fresh.isEmpty()) || !balanced(text, first.start, first.end))
                return false;
            QList<const BxImage *> readPictures;
            for (const int u : std::as_const(dropped))
                for (int k = 0; k < units.at(u).blockCount; ++k)
                    if (const BxBlock *block = read->blockAt(units.at(u).firstBlock + k);
                        block->type() == BxBlockType::Image)
                        readPictures << static_cast<const BxImage *>(block);
            edits.append({first.start, first.end, blocksMarkup(fresh, readPictures)});
            // A table whose cells the user typed in keeps its markup: the
            // words change where they stand.
            if (dropped.size() == 1 && first.blockCount == 1 && fresh.size() == 1
                && read->blockAt(first.firstBlock)->type() == BxBlockType::Table
                && section.blockAt(*fresh.cbegin())->type() == BxBlockType::Table)
                if (const auto typed = cellEdits(text, static_cast<const BxTable &>(*read->blockAt(first.firstBlock)),
                                                 static_cast<const BxTable &>(*section.blockAt(*fresh.cbegin())),
                                                 reader.cellParagraphContent, paragraphMarkup))
                    typedInPlace.append({edits.size() - 1, *typed});
        }
        for (qsizetype k = 1; k < dropped.size(); ++k) {
            const BxEpubSourceUnit &gone = units.at(dropped.at(k));
            if (!balanced(text, gone.start, gone.end))
                return false;
            edits.append({gone.start, gone.end, QString()});
        }
        dropped.clear();
        return true;
    };
    // Units changed side by side (words typed into two neighbouring
    // paragraphs, or into a caption beside a picture): each is patched in
    // its own place, with the blocks that came of it, when those can be
    // told: from the first unit on and from the last one back, each unit
    // goes with as many blocks of the same kinds, paragraphs of like text,
    // and at most one unit between takes what is left, one block at least;
    // else, units and blocks as many and of the same kinds go one to one.
    // Otherwise, or when one cannot be patched, all are written together.
    const auto cameOf = [&](int unit, int at) {
        const BxEpubSourceUnit &u = units.at(unit);
        for (int k = 0; k < u.blockCount; ++k) {
            const BxBlock *was = read->blockAt(u.firstBlock + k);
            const BxBlock *now = section.blockAt(at + k);
            if (!now || was->type() != now->type())
                return false;
            if (was->type() == BxBlockType::Paragraph
                && !alikeTexts(static_cast<const BxParagraph *>(was)->plainText(),
                               static_cast<const BxParagraph *>(now)->plainText()))
                return false;
            if (was->type() == BxBlockType::Image
                && !samePicture(*static_cast<const BxImage *>(was), *static_cast<const BxImage *>(now)))
                return false;
        }
        return true;
    };
    const auto fillGap = [&](int next, int upTo) {
        if (dropped.size() > 1) {
            const QList<int> all = dropped;
            const int from = nextFree;
            QList<int> ends(all.size(), -1);
            int front = 0;
            int at = from;
            while (front < all.size() && at + units.at(all.at(front)).blockCount <= upTo
                   && cameOf(all.at(front), at)) {
                at += units.at(all.at(front)).blockCount;
                ends[front++] = at;
            }
            int back = int(all.size()) - 1;
            int backAt = upTo;
            while (back >= front && backAt - units.at(all.at(back)).blockCount >= at
                   && cameOf(all.at(back), backAt - units.at(all.at(back)).blockCount)) {
                ends[back] = backAt;
                backAt -= units.at(all.at(back)).blockCount;
                --back;
            }
            // Each unit goes with one block at least (one whose blocks are
            // gone, a paragraph joined to the one before, is not told
            // apart), and a picture with the paragraph it stands in; every
            // block goes with one.
            const auto fits = [&](const QList<int> &list) {
                for (qsizetype k = 0; k < all.size(); ++k) {
                    const int start = k == 0 ? from : list.at(k - 1);
                    if (list.at(k) <= start)
                        return false;
                    QSet<int> blocks;
                    for (int i = start; i < list.at(k); ++i)
                        blocks.insert(i);
                    if (!whole(blocks))
                        return false;
                }
                return list.last() == upTo;
            };
            bool each = false;
            if (back == front) {
                ends[back] = backAt;
                each = fits(ends);
            } else if (back < front) {
                // Blocks left between the units told from the start and
                // those told from the end go with the last from the start
                // (a paragraph cut in two beside one typed in), or else
                // with the first from the end (a paragraph made beside a
                // picture).
                if (front > 0 && at != backAt) {
                    QList<int> list = ends;
                    list[front - 1] = backAt;
                    if ((each = fits(list)))
                        ends = list;
                }
                if (!each)
                    each = fits(ends);
            }
            if (!each) {
                // Words changed so far in each that no paragraph reads like
                // the one it came of: when the units and the blocks are as
                // many, of the same kinds in the same order, each goes with
                // the blocks at its place.
                QList<int> list;
                int place = from;
                bool sameKinds = true;
                for (qsizetype k = 0; k < all.size() && sameKinds; ++k) {
                    const BxEpubSourceUnit &u = units.at(all.at(k));
                    for (int b = 0; b < u.blockCount && sameKinds; ++b) {
                        const BxBlock *now = place + b < upTo ? section.blockAt(place + b) : nullptr;
                        sameKinds = now && now->type() == read->blockAt(u.firstBlock + b)->type();
                    }
                    place += u.blockCount;
                    list << place;
                }
                if (sameKinds && place == upTo && fits(list)) {
                    ends = list;
                    each = true;
                }
            }
            if (!each) {
                // Blocks made beside a unit (words typed beside a picture,
                // a paragraph added after one that was typed into) go with
                // the unit before them: the first unit stands at its place,
                // each next one at the first place on that it came of.
                QList<int> list;
                int place = from;
                bool found = true;
                for (qsizetype k = 0; k < all.size() && found; ++k) {
                    const int count = units.at(all.at(k)).blockCount;
                    int start = place;
                    while (k > 0 && start + count <= upTo && !cameOf(all.at(k), start))
                        ++start;
                    found = start + count <= upTo && cameOf(all.at(k), start);
                    if (k > 0)
                        list << start;
                    place = start + count;
                }
                list << upTo;
                if (found && fits(list)) {
                    ends = list;
                    each = true;
                }
            }
            if (each) {
                const QList<ChapterEdit> editsBefore = edits;
                const auto inPlaceBefore = typedInPlace;
                for (qsizetype k = 0; k < all.size() && each; ++k) {
                    dropped = {all.at(k)};
                    each = fillOneGap(next, ends.at(k));
                    nextFree = ends.at(k);
                }
                nextFree = from;
                if (each)
                    return true;
                edits = editsBefore;
                typedInPlace = inPlaceBefore;
                dropped = all;
            }
        }
        return fillOneGap(next, upTo);
    };
    for (int u = 0; u < units.size(); ++u) {
        if (keptFrom.at(u) < 0) {
            dropped << u;
            continue;
        }
        if (!fillGap(u, keptFrom.at(u)))
            return true;
        previous = u;
        nextFree = keptFrom.at(u) + units.at(u).blockCount;
    }
    if (!fillGap(-1, section.blockCount()))
        return true;
    edits += *frameEdits;
    if (!m_pictures->error().isEmpty()) {
        m_lastError = m_pictures->error();
        return false;
    }

    const auto applied = [&text](const QList<ChapterEdit> &list) { return appliedEdits(text, list); };
    if (!typedInPlace.isEmpty()) {
        QHash<qsizetype, QList<ChapterEdit>> inPlaceOf(typedInPlace.cbegin(), typedInPlace.cend());
        QList<ChapterEdit> inPlace;
        for (qsizetype k = 0; k < edits.size(); ++k)
            inPlace += inPlaceOf.value(k, {edits.at(k)});
        // The source's markup is kept where it reads back as the model has
        // it, or as the markup written anew would read.
        const std::optional<QList<QByteArray>> kept = readDigests(applied(inPlace), folder, chapter);
        if (kept && (*kept == blockDigests(section) || kept == readDigests(applied(edits), folder, chapter)))
            edits = inPlace;
    }
    text = applied(edits);

    QFile file(folder + QLatin1Char('/') + chapter);
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = QStringLiteral("Cannot write %1: %2").arg(chapter, file.errorString());
        return false;
    }
    if (byteOrderMark)
        file.write("\xef\xbb\xbf");
    file.write(chapterBytes(text, encoding));
    if (!finishFile(file, nullptr, chapter))
        return false;
    *written = true;
    return true;
}

} // namespace brixo::Epub
