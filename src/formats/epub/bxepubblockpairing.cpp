// Pairing the blocks of an edited chapter's source with those of the
// section, by digest and by likeness.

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
#include "package/bxinordermatch.h"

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

// Past this many cells the blocks between the unchanged start and end of a
// chapter are not matched one by one: they are all written anew.
namespace {
constexpr qint64 MaxMatchCells = 4000000;
}

// A digest of each body block. Pictures are tied to their paragraph by a
// number the reader counts through the whole book; a block's tie is told
// by its distance from the first block of the same tie, which does not
// depend on what stands before.
QList<QByteArray> blockDigests(const BxSection &section)
{
    QHash<int, int> firstOfAnchor;
    QList<QByteArray> digests;
    digests.reserve(section.blockCount());
    for (int i = 0; i < section.blockCount(); ++i) {
        const BxBlock *block = section.blockAt(i);
        QJsonObject object = block ? block->toJson() : QJsonObject();
        const auto anchor = object.constFind(QStringLiteral("textAnchor"));
        if (anchor != object.constEnd()) {
            const int number = anchor->toInt();
            if (!firstOfAnchor.contains(number))
                firstOfAnchor.insert(number, i);
            object.insert(QStringLiteral("textAnchor"), i - firstOfAnchor.value(number) + 1);
        }
        digests << QCryptographicHash::hash(QJsonDocument(object).toJson(QJsonDocument::Compact),
                                            QCryptographicHash::Sha1);
    }
    return digests;
}

// For each block of `a`, the block of `b` it is matched with, or -1: the
// same start and end, and between them the longest run of equal blocks in
// order, when that is small enough to seek.
QList<int> matchBlocks(const QList<QByteArray> &a, const QList<QByteArray> &b)
{
    return matchInOrder(a.size(), b.size(), [&](qsizetype i, qsizetype j) { return a.at(i) == b.at(j); },
                        MaxMatchCells);
}

// Whether `paragraph` stands in the format the source's block had: a
// paragraph's own, or that of the paragraph a picture stood in alone.
bool sameParagraphFormat(const BxBlock &read, const BxParagraph &paragraph)
{
    if (read.type() == BxBlockType::Paragraph) {
        const auto &was = static_cast<const BxParagraph &>(read);
        return was.styleName == paragraph.styleName && was.paraFormat->toJson() == paragraph.paraFormat->toJson();
    }
    const BxParaFormat stood = read.extras->anchorParaFormat ? *read.extras->anchorParaFormat : BxParaFormat();
    return stood.toJson() == paragraph.paraFormat->toJson();
}

bool samePicture(const BxImage &a, const BxImage &b)
{
    return a.data == b.data && a.sourcePath == b.sourcePath && a.altText == b.altText && a.width == b.width
           && a.height == b.height && a.placement == b.placement && a.hasPosition == b.hasPosition;
}

// Whether a paragraph's text `now` came of `was` by an edit: their common
// start and end hold at least half of the longer one.
bool alikeTexts(const QString &was, const QString &now)
{
    const auto [head, tail] = commonEnds(was, now);
    return 2 * (head + tail) >= std::max(was.size(), now.size());
}

// The digests of the blocks `text` gives, read as the chapter `chapter`;
// nothing when it cannot be read.
std::optional<QList<QByteArray>> readDigests(const QString &text, const QString &folder, const QString &chapter)
{
    BxDocument scratch;
    scratch.addSection();
    BxDocumentBudget budget;
    BxEpubParser::Impl reader;
    reader.bookRoot = QFileInfo(folder).absoluteFilePath();
    QList<BxEpubSourceUnit> units;
    if (!reader.parseChapterText(text, QFileInfo(folder + QLatin1Char('/') + chapter).absolutePath(),
                                 scratch.section(0), &scratch, &units)
        || BxDocumentBudget::exceeded())
        return std::nullopt;
    return blockDigests(*scratch.section(0));
}


} // namespace brixo::Epub
