// The members of a group of drawings another format kept together (an HWPX
// container of shapes and pictures), written as Word writes a group: one
// DrawingML drawing floating where the group stands, holding a group shape
// (ECMA-376 Part 1, 20.5 and the Office 2010 wpg extension) whose child
// space (20.1.7.5, a:chOff and a:chExt) is its own extent, each member a
// Word shape or a picture at its offset in it.

#include "bxdocxwriter_p.h"

#include "bxdocxdrawingframe.h"
#include "bxdocxnamespaces.h"
#include "bxdocxreader_p.h"

#include "doc/bxdocument.h"
#include "doc/bxgroupmembers.h"
#include "doc/bximage.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxshape.h"

#include <QRectF>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

// The frame of the group and each member's box in it (points), or none when
// the members do not stand as one floating group: each shape must float at
// the group's place, each picture at a place measured as the shapes' is.
struct GroupLayout
{
    BxDocxDrawingFrame frame;
    QList<QRectF> boxes;
};

std::optional<GroupLayout> layoutOf(const QList<const BxBlock *> &members)
{
    GroupLayout layout;
    const BxShape *leadShape = nullptr;
    const BxImage *leadPicture = nullptr;
    for (const BxBlock *member : members) {
        if (member->type() == BxBlockType::Shape && !leadShape)
            leadShape = static_cast<const BxShape *>(member);
        else if (member->type() == BxBlockType::Image && !leadPicture)
            leadPicture = static_cast<const BxImage *>(member);
    }
    QPointF origin;
    if (leadShape) {
        const QHash<QString, QString> pos = keptAttributeMap(leadShape->posRaw);
        if (leadShape->posRaw.isEmpty() || pos.value(QStringLiteral("treatAsChar")) != QLatin1String("0"))
            return std::nullopt;
        layout.frame = floatingFrameOf(*leadShape);
        origin = layout.frame.offset;
        // A picture's place from the page area counts from the paper; the
        // shapes' from the page area itself.
        if (leadPicture && !pictureMeasuredAsShapes(*leadShape, *leadPicture))
            return std::nullopt;
    } else {
        layout.frame.inLine = false;
        const bool relative = leadPicture->anchorRelation != 0;
        layout.frame.fromH = relative ? QStringLiteral("column") : QStringLiteral("page");
        layout.frame.fromV = relative ? QStringLiteral("paragraph") : QStringLiteral("page");
        const bool kept =
            layout.frame.takeTextWrap(keptAttributeMap(leadPicture->placementRaw).value(QStringLiteral("textWrap")));
        if (!kept && leadPicture->wrapsTopAndBottom)
            layout.frame.wrap = BxDocxDrawingFrame::Wrap::TopAndBottom;
    }
    for (const BxBlock *member : members) {
        if (member->type() == BxBlockType::Shape) {
            const auto &shape = static_cast<const BxShape &>(*member);
            if (!hasWordShapeKind(shape) || shape.posRaw != leadShape->posRaw)
                return std::nullopt;
            layout.boxes << QRectF(shape.x, shape.y, shape.width, shape.height);
        } else {
            const auto &picture = static_cast<const BxImage &>(*member);
            if (!picture.hasPosition || picture.placement != int(BxImagePlacement::Anchor)
                || picture.anchorRelation != leadPicture->anchorRelation)
                return std::nullopt;
            layout.boxes << QRectF(picture.position - origin, QSizeF(picture.width, picture.height));
        }
    }
    // The group is as large as what its members cover.
    QRectF bounds;
    for (const QRectF &box : std::as_const(layout.boxes))
        bounds = bounds.isNull() ? box : bounds.united(box);
    if (!bounds.isValid() && bounds.width() <= 0 && bounds.height() <= 0)
        return std::nullopt;
    for (QRectF &box : layout.boxes)
        box.translate(-bounds.topLeft());
    layout.frame.offset = origin + bounds.topLeft();
    layout.frame.width = bounds.width();
    layout.frame.height = bounds.height();
    return layout;
}

} // namespace

void BxDocxWriterPrivate::findWordGroups(const BxDocument &doc)
{
    wordGroups.clear();
    wordGroupsWritten.clear();
    const QHash<int, QList<const BxBlock *>> groups = wholeGroups(doc);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (layoutOf(it.value()))
            wordGroups.insert(it.key(), it.value());
    }
}

const QList<const BxBlock *> *BxDocxWriterPrivate::wordGroupOf(const BxBlock &block) const
{
    const int group = groupOf(block);
    const auto it = group > 0 ? wordGroups.constFind(group) : wordGroups.constEnd();
    return it != wordGroups.constEnd() && it->contains(&block) ? &*it : nullptr;
}

bool BxDocxWriterPrivate::writeGroupParagraph(QXmlStreamWriter &xml, const BxBlock &block,
                                              const std::function<void(const BxParagraph &)> &writeTextBoxParagraph)
{
    const QList<const BxBlock *> *group = wordGroupOf(block);
    if (!group)
        return false;
    if (wordGroupsWritten.contains(group->constFirst()))
        return true;
    wordGroupsWritten.insert(group->constFirst());
    xml.writeStartElement(W, QStringLiteral("p"));
    writeGroupRun(xml, *group, writeTextBoxParagraph);
    xml.writeEndElement();
    return true;
}

// Whether the drawing a Word group was read from still says what its
// members are: read again, the same members with the same values, each
// picture the same bytes as the source's part.
bool BxDocxWriterPrivate::keptGroupHolds(const QList<const BxBlock *> &members) const
{
    const QByteArray &kept = members.constFirst()->extras->extraXml;
    const bool wordGroup = kept.startsWith("<w:drawing") && kept.contains("wordprocessingGroup");
    const bool olderGroup = kept.startsWith("<w:pict") && kept.contains(":group");
    if (!sourceIsDocx || !document || (!wordGroup && !olderGroup))
        return false;
    BxDocxParserPrivate parser;
    parser.rereadingKeptGroup = true;
    parser.rereadingKeptPicture = true;
    parser.themeColors = sourceThemeColors();
    if (wordGroup ? !parser.readWordGroup(kept) : !parser.readVmlGroup(kept))
        return false;
    QList<const BxBlock *> read;
    for (const auto &image : parser.pendingImages)
        read << image.get();
    for (const auto &shape : parser.pendingShapes)
        read << shape.get();
    std::stable_sort(read.begin(), read.end(),
                     [](const BxBlock *a, const BxBlock *b) { return indexInGroup(*a) < indexInGroup(*b); });
    if (read.size() != members.size())
        return false;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const BxBlock &was = *read.at(i);
        const BxBlock &is = *members.at(i);
        if (was.type() != is.type())
            return false;
        if (is.type() == BxBlockType::Image) {
            const auto &image = static_cast<const BxImage &>(is);
            const auto &readImage = static_cast<const BxImage &>(was);
            const QString part = keptReferencedPart(readImage.sourcePath);
            if (drawingSignature(readImage) != drawingSignature(image) || part.isEmpty() || image.data.isEmpty()
                || keptPartBytes(*document, part) != image.data)
                return false;
        } else {
            const auto &shape = static_cast<const BxShape &>(is);
            const auto &readShape = static_cast<const BxShape &>(was);
            if (shapeSignature(readShape) != shapeSignature(shape) || readShape.posRaw != shape.posRaw
                || !shape.textBlocks.empty())
                return false;
        }
    }
    return true;
}

void BxDocxWriterPrivate::writeGroupRun(QXmlStreamWriter &xml, const QList<const BxBlock *> &members,
                                        const std::function<void(const BxParagraph &)> &writeTextBoxParagraph)
{
    if (keptGroupHolds(members)) {
        xml.writeStartElement(W, QStringLiteral("r"));
        writeKeptRunAttributes(xml, members.constFirst()->extras->anchorRunAttributes);
        const bool written = writeKeptXml(xml, members.constFirst()->extras->extraXml);
        xml.writeEndElement();
        if (written)
            return;
    }
    const std::optional<GroupLayout> layout = layoutOf(members);
    if (!layout)
        return;
    const QString a = QString(kNsA);
    const QString wpg = QString(kNsWpg);
    BxDocxDrawingFrame frame = layout->frame;
    const BxBlock &lead = *members.constFirst();
    frame.zOrder = lead.type() == BxBlockType::Image ? static_cast<const BxImage &>(lead).zOrder
                                                     : static_cast<const BxShape &>(lead).zOrder;
    frame.id = takeDrawingId(0);
    frame.name = QStringLiteral("Group %1").arg(frame.id);

    xml.writeStartElement(W, QStringLiteral("r"));
    writeKeptRunAttributes(xml, lead.extras->anchorRunAttributes);
    openDrawingGraphic(xml, frame, wpg);
    xml.writeStartElement(wpg, QStringLiteral("wgp"));
    xml.writeEmptyElement(wpg, QStringLiteral("cNvGrpSpPr"));
    xml.writeStartElement(wpg, QStringLiteral("grpSpPr"));
    writeDrawingTransform(xml, frame, {false, false, true});
    xml.writeEndElement(); // wpg:grpSpPr
    for (qsizetype i = 0; i < members.size(); ++i) {
        const BxBlock &member = *members.at(i);
        const int id = takeDrawingId(0);
        if (member.type() == BxBlockType::Image) {
            const auto &picture = static_cast<const BxImage &>(member);
            writePictureGraphic(xml, picture, addImageMedia(picture), id, QStringLiteral("Image %1").arg(id),
                                layout->boxes.at(i));
        } else {
            writeWordShape(xml, static_cast<const BxShape &>(member), layout->boxes.at(i), id, writeTextBoxParagraph);
        }
    }
    xml.writeEndElement(); // wpg:wgp
    closeDrawingGraphic(xml);
    xml.writeEndElement(); // w:r
}

} // namespace brixo::Docx
