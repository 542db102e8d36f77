#pragma once

// The objects of a document (pictures, tables, shapes, groups, connectors,
// equations, and what runs and blocks keep as markup: videos, charts,
// controls) in reading order, each with its position, size and properties
// as one record, for the tests that check that a save leaves the objects
// the user did not touch as they were. Text inside an object (a cell, a
// text box) is not part of its record: typing may change it.

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <QString>

namespace BxObjectCensus {

struct Object
{
    QString where;   // "body 3", "header 0 > cell 1,2 > 0"
    QJsonObject record;
};

// What ties an object to the text around it rather than describing it: the
// paragraph it stands in, which typing beside it may change.
inline void dropTextTies(QJsonObject &json)
{
    for (const char *key : {"anchorParaFormat", "anchorMarkFormat", "anchorRunsBefore", "anchorRunsAfter",
                            "anchorTextBefore", "anchorTextAfter", "anchorLeadFormat", "anchorGroup", "textAnchor",
                            "beforeText", "textBlocks"})
        json.remove(QLatin1String(key));
}

inline QString digest(const QString &base64)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(base64.toLatin1(), QCryptographicHash::Sha1).toHex().left(16));
}

inline QJsonObject recordOf(const brixo::Doc::BxBlock &block)
{
    using namespace brixo::Doc;
    QJsonObject json = block.toJson();
    dropTextTies(json);
    // Where a picture's file lies in the package is the package's business:
    // the parts of the package are compared as parts.
    json.remove(QLatin1String("sourcePath"));
    // Large binary fields as a digest, so that a difference reads well.
    for (const char *key : {"data", "oleData", "shapeObjectData"}) {
        if (json.contains(QLatin1String(key)))
            json.insert(QLatin1String(key), digest(json.value(QLatin1String(key)).toString()));
    }
    switch (block.type()) {
    case BxBlockType::Image: {
        // Where a picture stands lives beside its record, not in it.
        const auto &image = static_cast<const BxImage &>(block);
        json.insert(QStringLiteral("@hasPosition"), image.hasPosition);
        json.insert(QStringLiteral("@x"), image.position.x());
        json.insert(QStringLiteral("@y"), image.position.y());
        json.insert(QStringLiteral("@anchorRelation"), image.anchorRelation);
        json.insert(QStringLiteral("@placementRaw"), image.placementRaw);
        json.insert(QStringLiteral("@posRaw"), image.posRaw);
        json.insert(QStringLiteral("@outMarginRaw"), image.outMarginRaw);
        json.insert(QStringLiteral("@wrapsTopAndBottom"), image.wrapsTopAndBottom);
        // The drawing a Word picture keeps is compared in the package, by
        // what it says rather than the ids it uses.
        json.remove(QLatin1String("extraXml"));
        break;
    }
    case BxBlockType::Shape:
        // So is the drawing a Word shape or text box keeps, and with it
        // the digest of its boxes' paragraphs as read.
        json.remove(QLatin1String("extraXml"));
        json.remove(QLatin1String("textBlocksDigest"));
        break;
    case BxBlockType::Table: {
        // The attributes a table and its cells were read with are the
        // markup of the file they came from (a border fill number, say):
        // they are compared as markup, not as properties of the table.
        QJsonObject properties = json.value(QLatin1String("properties")).toObject();
        properties.remove(QLatin1String("objectRaw"));
        properties.remove(QLatin1String("sizeRaw"));
        // Where an ODT table stood in its file (its markup is compared as
        // markup).
        properties.remove(QLatin1String("sourceKey"));
        if (properties.isEmpty())
            json.remove(QLatin1String("properties"));
        else
            json.insert(QStringLiteral("properties"), properties);
        QJsonArray rows = json.value(QLatin1String("cells")).toArray();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QJsonArray row = rows.at(r).toArray();
            for (qsizetype c = 0; c < row.size(); ++c) {
                QJsonObject cell = row.at(c).toObject();
                cell.remove(QLatin1String("blocks"));
                cell.remove(QLatin1String("cellRaw"));
                cell.remove(QLatin1String("subListRaw"));
                cell.remove(QLatin1String("propertiesRaw"));
                cell.remove(QLatin1String("propertiesKey"));
                row[c] = cell;
            }
            rows[r] = row;
        }
        json.insert(QStringLiteral("cells"), rows);
        break;
    }
    case BxBlockType::ShapeGroup: {
        QJsonArray members = json.value(QLatin1String("members")).toArray();
        for (qsizetype i = 0; i < members.size(); ++i) {
            QJsonObject member = members.at(i).toObject();
            dropTextTies(member);
            members[i] = member;
        }
        json.insert(QStringLiteral("members"), members);
        break;
    }
    default:
        break;
    }
    return json;
}

// Markup a run or a block keeps for its writer: an object the model holds
// only as it was read (a video, a chart, a form control), compared as it
// stands.
inline QJsonObject keptMarkupRecord(const QByteArray &markup)
{
    static const QRegularExpression element(QStringLiteral("<([A-Za-z_][\\w:.-]*)"));
    QJsonObject json;
    json.insert(QStringLiteral("type"), QStringLiteral("keptMarkup"));
    json.insert(QStringLiteral("element"), element.match(QString::fromUtf8(markup.left(200))).captured(1));
    // A character property annotated with the format it stands for is
    // referred to by the number the package gives it.
    QString text = QString::fromUtf8(markup);
    static const QRegularExpression annotated(QStringLiteral("charPrIDRef=\"\\d+\"(\\s+bxCharPr=)"));
    text.replace(annotated, QStringLiteral("charPrIDRef=\"#\"\\1"));
    // A Word package numbers its relationships and drawings as it likes:
    // what a relationship id names is compared with the package's parts.
    QStringList relationshipPrefixes = {QStringLiteral("r")};
    static const QRegularExpression declaration(QStringLiteral(
        "\\sxmlns:([A-Za-z_][\\w.-]*)=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""));
    for (auto it = declaration.globalMatch(text); it.hasNext();)
        relationshipPrefixes << QRegularExpression::escape(it.next().captured(1));
    const QRegularExpression relationshipId(
        QStringLiteral("(\\s(?:%1):[A-Za-z_][\\w.-]*=\")[^\"]*(\")").arg(relationshipPrefixes.join(QLatin1Char('|'))));
    text.replace(relationshipId, QStringLiteral("\\1#\\2"));
    static const QRegularExpression drawingId(QStringLiteral("(<wp:docPr\\b[^>]*?\\sid=\")\\d+(\")"));
    text.replace(drawingId, QStringLiteral("\\1#\\2"));
    json.insert(QStringLiteral("markup"), text.size() > 4096 ? digest(text) : text);
    return json;
}

// The name a record is counted under: its type, and a shape's kind.
inline QString kindOf(const QJsonObject &record)
{
    const QString type = record.value(QLatin1String("type")).toString();
    if (type == u"keptMarkup")
        return type + QLatin1Char(' ') + record.value(QLatin1String("element")).toString();
    if (type == u"shape")
        return record.value(QLatin1String("kind")).toString();
    return type;
}

inline void collectRuns(const QList<brixo::Doc::BxRun> &runs, const QString &where, QList<Object> &out)
{
    for (const brixo::Doc::BxRun &run : runs)
        if (!run.extras->extraXml.isEmpty())
            out.append({where, keptMarkupRecord(run.extras->extraXml)});
}

inline bool isObject(brixo::Doc::BxBlockType type)
{
    using brixo::Doc::BxBlockType;
    return type == BxBlockType::Image || type == BxBlockType::Table || type == BxBlockType::Shape
           || type == BxBlockType::ShapeGroup || type == BxBlockType::Connector
           || type == BxBlockType::MathBlock;
}

inline void collect(const std::vector<std::unique_ptr<brixo::Doc::BxBlock>> &blocks, const QString &where,
                    QList<Object> &out, int depth = 0)
{
    using namespace brixo::Doc;
    if (depth > 16)
        return;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BxBlock *block = blocks.at(i).get();
        if (!block)
            continue;
        const QString here = where + QLatin1Char(' ') + QString::number(i);
        collectRuns(block->extras->anchorRunsBefore, here, out);
        if (!block->extras->extraXml.isEmpty() && block->type() != BxBlockType::Image
            && block->type() != BxBlockType::Shape)
            out.append({here, keptMarkupRecord(block->extras->extraXml)});
        if (block->type() == BxBlockType::Paragraph)
            collectRuns(static_cast<const BxParagraph &>(*block).runs, here, out);
        if (isObject(block->type()))
            out.append({here, recordOf(*block)});
        if (block->type() == BxBlockType::Shape) {
            for (const auto &paragraph : static_cast<const BxShape &>(*block).textBlocks)
                if (paragraph)
                    collectRuns(paragraph->runs, here + QStringLiteral(" > text box"), out);
        }
        collectRuns(block->extras->anchorRunsAfter, here, out);
        if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        collect(cell->blocks, here + QStringLiteral(" > cell %1,%2 >").arg(r).arg(c), out,
                                depth + 1);
        }
    }
}

// Every object of the document, in reading order, headers and footers first.
inline QList<Object> objectsOf(const brixo::Doc::BxDocument &document)
{
    QList<Object> out;
    int s = 0;
    for (const brixo::Doc::BxSection &section : document.sections()) {
        const QString prefix = QStringLiteral("section %1 ").arg(s++);
        collect(section.header, prefix + QStringLiteral("header"), out);
        collect(section.footer, prefix + QStringLiteral("footer"), out);
        collect(section.firstPageHeader, prefix + QStringLiteral("first page header"), out);
        collect(section.firstPageFooter, prefix + QStringLiteral("first page footer"), out);
        collect(section.evenPageHeader, prefix + QStringLiteral("even page header"), out);
        collect(section.evenPageFooter, prefix + QStringLiteral("even page footer"), out);
        collect(section.blocks, prefix + QStringLiteral("body"), out);
    }
    return out;
}

// Two values of a record alike: lengths written to a file in its own units
// and read back may differ past the hundredth of a point.
inline bool alike(const QJsonValue &a, const QJsonValue &b, int depth = 0)
{
    if (a.isDouble() && b.isDouble())
        return std::abs(a.toDouble() - b.toDouble()) < 0.01;
    if (depth > 32 || a.type() != b.type())
        return a == b;
    if (a.isArray()) {
        const QJsonArray x = a.toArray(), y = b.toArray();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!alike(x.at(i), y.at(i), depth + 1))
                return false;
        return true;
    }
    if (a.isObject()) {
        const QJsonObject x = a.toObject(), y = b.toObject();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it)
            if (!alike(it.value(), y.value(it.key()), depth + 1))
                return false;
        return true;
    }
    return a == b;
}

// The first key whose value differs between two records, with both values;
// empty when they are the same.
inline QString firstDifference(const QJsonObject &before, const QJsonObject &after)
{
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString &key : std::as_const(keys)) {
        if (alike(before.value(key), after.value(key)))
            continue;
        // Two long texts from a little before where they part.
        const QString was = before.value(key).toString(), now = after.value(key).toString();
        if (was.size() > 160 || now.size() > 160) {
            qsizetype at = 0;
            while (at < was.size() && at < now.size() && was.at(at) == now.at(at))
                ++at;
            const qsizetype from = std::max<qsizetype>(0, at - 40);
            return QStringLiteral("%1 was ...%2, now ...%3").arg(key, was.mid(from, 160), now.mid(from, 160));
        }
        const auto text = [](const QJsonValue &v) {
            QJsonArray wrap{v};
            return QString::fromUtf8(QJsonDocument(wrap).toJson(QJsonDocument::Compact)).mid(1).chopped(1).left(160);
        };
        return QStringLiteral("%1 was %2, now %3").arg(key, text(before.value(key)), text(after.value(key)));
    }
    return QString();
}

} // namespace BxObjectCensus
