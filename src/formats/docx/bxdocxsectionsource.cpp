/*
 * Stamps a section with its place in the source body and a SHA-1 over its page setup and the
 * column changes inside it, and later reads that stamp back. The stamp is a string such as
 * docx:4:2:hash, kept in the page setup's own sourceDigest. Reading hashes the section again, so
 * an edit turns standing false while first and count stay readable.
 */
#include "formats/docx/bxdocxsectionsource.h"

#include "doc/bxsection.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brixo::Docx {

namespace {

const QLatin1String kTag("docx:");

// The page setup without the mark itself, and the columns each folded
// section starts with.
QByteArray sectionDigest(const brixo::Doc::BxSection &section)
{
    QJsonObject setup = section.pageSetup.toJson();
    // The digest lives inside the page setup it covers; left in, marking the section would itself
    // change the hash.
    setup.remove(QStringLiteral("sourceDigest"));
    QJsonArray columns;
    for (int b = 1; b < section.blockCount(); ++b) {
        const brixo::Doc::BxBlock *block = section.blockAt(b);
        if (block && block->extras->columnsFromHere >= 1)
            columns.append(QJsonArray{block->extras->columnsFromHere, block->extras->columnGapFromHere});
    }
    const QJsonObject all{{QStringLiteral("setup"), setup}, {QStringLiteral("columns"), columns}};
    return QCryptographicHash::hash(QJsonDocument(all).toJson(QJsonDocument::Compact), QCryptographicHash::Sha1)
        .toHex();
}

} // namespace

void markDocxSectionSource(brixo::Doc::BxSection &section, int first, int count)
{
    section.pageSetup.sourceDigest = kTag + QString::number(first) + QLatin1Char(':') + QString::number(count)
                                     + QLatin1Char(':') + QString::fromLatin1(sectionDigest(section));
}

std::optional<BxDocxSectionSource> docxSectionSource(const brixo::Doc::BxSection &section)
{
    const QString &tag = section.pageSetup.sourceDigest;
    if (!tag.startsWith(kTag))
        return std::nullopt;
    // docx:4:2:hash splits into 4, 2 and hash; any other number of pieces gives no source.
    const QStringList pieces = tag.mid(kTag.size()).split(QLatin1Char(':'));
    bool firstOk = false;
    bool countOk = false;
    BxDocxSectionSource source;
    if (pieces.size() != 3)
        return std::nullopt;
    source.first = pieces.at(0).toInt(&firstOk);
    source.count = pieces.at(1).toInt(&countOk);
    if (!firstOk || !countOk || source.first < 0 || source.count < 0)
        return std::nullopt;
    source.standing = pieces.at(2).toLatin1() == sectionDigest(section);
    return source;
}

} // namespace brixo::Docx
