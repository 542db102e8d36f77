// Containers of pictures and drawing objects (hp:container) read whole: the
// save writes each back as a container with the members the model still
// holds. Its first member keeps the container's markup; when the user
// deleted that one, the others find the markup in the source's sections.
// Members the user deleted are left out of the markup; the others stay in it
// as they were read.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxshape.h"
#include "formats/hwpx/bxhwpxparser_p.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

// The members of a container's markup as the reader takes them: its
// pictures first, then its drawing objects, each in the order of the
// markup, with the span of its element in the markup's text.
struct ContainerMembers
{
    QList<QPair<qsizetype, qsizetype>> pictures;
    QList<QPair<qsizetype, qsizetype>> shapes;
    QStringList pictureIds; // the members' instance ids (instid)
    QStringList shapeIds;
    bool valid = false;
};

ContainerMembers containerMembers(const QString &markup)
{
    ContainerMembers members;
    const QString open = QStringLiteral("<r xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
                                        "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\">");
    const QString wrapped = open + markup + QStringLiteral("</r>");
    QXmlStreamReader reader(wrapped);
    qsizetype before = 0;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = reader.name();
            // The root and the container itself, or a container in it.
            const bool member = depth > 2
                                && (name == u"pic" || name == u"drawingObj" || drawingKind(name) >= 0);
            if (member) {
                const qsizetype start = before - open.size();
                const bool picture = name == u"pic" || name == u"drawingObj";
                (picture ? members.pictureIds : members.shapeIds)
                    .append(reader.attributes().value(QLatin1String("instid")).toString());
                reader.skipCurrentElement();
                --depth;
                (picture ? members.pictures : members.shapes)
                    .append({start, reader.characterOffset() - open.size()});
            } else if (depth > 2 && name != u"container") {
                reader.skipCurrentElement();
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
        before = reader.characterOffset();
    }
    members.valid = !reader.hasError();
    return members;
}

} // namespace

// Whether every member of a group of `size` is there once: `members`, the
// places of the members the model holds, sorted.
static bool allThere(int size, const QList<int> &members)
{
    if (members.size() != size)
        return false;
    for (int i = 0; i < members.size(); ++i) {
        if (members.at(i) != i)
            return false;
    }
    return true;
}

// Whether the group's members as the model holds them (`pictures` and
// `shapes`, their places in the group, sorted), some of them deleted, can
// go back into the container its lead keeps, `raw`: each place once and
// among the container's members, the lead (place 0) there.
static bool keepsContainerWithout(const QByteArray &raw, int size, const QList<int> &pictures,
                                  const QList<int> &shapes)
{
    if (raw.isEmpty() || (pictures.isEmpty() && shapes.isEmpty()))
        return false;
    const ContainerMembers members = containerMembers(QString::fromUtf8(raw));
    const int pictureCount = int(members.pictures.size());
    if (!members.valid || size != pictureCount + int(members.shapes.size()))
        return false;
    const int lead = pictures.isEmpty() ? shapes.constFirst() : pictures.constFirst();
    if (lead != 0)
        return false;
    for (int i = 0; i < pictures.size(); ++i) {
        if (pictures.at(i) >= pictureCount || (i > 0 && pictures.at(i) == pictures.at(i - 1)))
            return false;
    }
    for (int i = 0; i < shapes.size(); ++i) {
        if (shapes.at(i) < pictureCount || shapes.at(i) >= size || (i > 0 && shapes.at(i) == shapes.at(i - 1)))
            return false;
    }
    return true;
}

// The markup of the outermost container of the source's section parts that
// holds the object with the instance id, its captions left out as the
// reader leaves them out of the markup it keeps; empty when none does.
static QString sourceContainerHolding(const BxDocument &document, const QString &instid)
{
    if (instid.isEmpty())
        return {};
    for (const QString &name : document.originalPartNames(BxFileFormat::Hwpx)) {
        if (!isSectionPartName(name))
            continue;
        const QString text = QString::fromUtf8(document.originalPart(name, BxFileFormat::Hwpx));
        if (!text.contains(QStringLiteral("instid=\"%1\"").arg(instid)))
            continue;
        QXmlStreamReader reader(text);
        qsizetype before = 0;
        qsizetype containerStart = -1;
        int depth = 0;
        int containerDepth = 0;
        bool holds = false;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (containerDepth == 0 && reader.name() == u"container") {
                    containerDepth = depth;
                    containerStart = before;
                    holds = false;
                } else if (containerDepth != 0 && reader.attributes().value(QLatin1String("instid")) == instid) {
                    holds = true;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth == containerDepth) {
                    containerDepth = 0;
                    if (holds) {
                        static const QRegularExpression captionPattern(
                            QStringLiteral("<((?:[A-Za-z_][\\w.-]*:)?)caption\\b[^>]*?(/>|>.*?</\\1caption>)"),
                            QRegularExpression::DotMatchesEverythingOption);
                        return text.mid(containerStart, reader.characterOffset() - containerStart).remove(captionPattern);
                    }
                }
                --depth;
            }
            before = reader.characterOffset();
        }
    }
    return {};
}

// A group whose first member, which kept the container's markup, the user
// deleted: the members left find their container in the source's sections
// by their instance ids, each at its place in it.
void BxHwpxWriterPrivate::recoverGroupWithoutLead(int group)
{
    QList<const BxImage *> pictures = groupPictures.value(group);
    QList<const BxShape *> shapes = groupShapes.value(group);
    std::stable_sort(shapes.begin(), shapes.end(),
                     [](const BxShape *a, const BxShape *b) { return a->inGroupIndex < b->inGroupIndex; });
    const BxBlock *first = pictures.isEmpty() ? static_cast<const BxBlock *>(shapes.value(0))
                                              : static_cast<const BxBlock *>(pictures.constFirst());
    if (!first || (!pictures.isEmpty() && pictures.constFirst()->inGroupIndex == 0)
        || (!shapes.isEmpty() && shapes.constFirst()->inGroupIndex == 0))
        return;
    const QString firstRaw = first->type() == BxBlockType::Image ? static_cast<const BxImage *>(first)->objectRaw
                                                                 : static_cast<const BxShape *>(first)->objectRaw;
    const QString markup = sourceContainerHolding(*document, keptAttributeMap(firstRaw).value(QStringLiteral("instid")));
    if (markup.isEmpty())
        return;
    const ContainerMembers members = containerMembers(markup);
    const int pictureCount = int(members.pictures.size());
    if (!members.valid)
        return;
    QList<int> left;
    for (const BxImage *picture : std::as_const(pictures)) {
        const int at = picture->inGroupIndex;
        if (at < 0 || at >= pictureCount || (!left.isEmpty() && left.constLast() >= at)
            || members.pictureIds.at(at) != keptAttributeMap(picture->objectRaw).value(QStringLiteral("instid")))
            return;
        left.append(at);
    }
    for (const BxShape *shape : std::as_const(shapes)) {
        const int at = shape->inGroupIndex - pictureCount;
        if (at < 0 || at >= members.shapes.size() || (!left.isEmpty() && left.constLast() >= shape->inGroupIndex)
            || members.shapeIds.at(at) != keptAttributeMap(shape->objectRaw).value(QStringLiteral("instid")))
            return;
        left.append(shape->inGroupIndex);
    }
    groupMarkup.insert(group, markup.toUtf8());
    groupMembersLeft.insert(group, left);
    completeGroupIds.insert(group);
    if (pictures.isEmpty())
        groupLeadShapes.insert(group, shapes.constFirst());
    internKeptDefinitions(markup);
}

void BxHwpxWriterPrivate::collectKeptGroups()
{
    for (auto it = groupPictures.begin(); it != groupPictures.end(); ++it) {
        auto &members = it.value();
        std::stable_sort(members.begin(), members.end(),
                         [](const BxImage *a, const BxImage *b) { return a->inGroupIndex < b->inGroupIndex; });
        // The pictures come first, then the drawing objects of the group.
        QList<int> pictures;
        for (const BxImage *member : std::as_const(members))
            pictures.append(member->inGroupIndex);
        QList<int> shapes = groupShapeIndices.value(it.key());
        std::sort(shapes.begin(), shapes.end());
        const BxImage *lead = members.constFirst();
        if (lead->groupRaw.isEmpty())
            continue;
        const bool whole = allThere(lead->groupSize, pictures + shapes);
        if (whole || keepsContainerWithout(lead->groupRaw, lead->groupSize, pictures, shapes)) {
            if (!whole)
                groupMembersLeft.insert(it.key(), pictures + shapes);
            completeGroupIds.insert(it.key());
            internKeptDefinitions(QString::fromUtf8(lead->groupRaw));
        }
    }
    // A group of drawing objects alone.
    for (auto it = groupLeadShapes.cbegin(); it != groupLeadShapes.cend(); ++it) {
        if (groupPictures.contains(it.key()))
            continue;
        QList<int> shapes = groupShapeIndices.value(it.key());
        std::sort(shapes.begin(), shapes.end());
        const bool whole = allThere(it.value()->groupSize, shapes);
        if (whole || keepsContainerWithout(it.value()->groupRaw, it.value()->groupSize, {}, shapes)) {
            if (!whole)
                groupMembersLeft.insert(it.key(), shapes);
            completeGroupIds.insert(it.key());
            internKeptDefinitions(QString::fromUtf8(it.value()->groupRaw));
        }
    }
    QSet<int> groups;
    for (auto it = groupPictures.cbegin(); it != groupPictures.cend(); ++it)
        groups.insert(it.key());
    for (auto it = groupShapes.cbegin(); it != groupShapes.cend(); ++it)
        groups.insert(it.key());
    for (int group : std::as_const(groups)) {
        if (!completeGroupIds.contains(group))
            recoverGroupWithoutLead(group);
    }
}

// The first picture of a kept group left in the model writes the container.
bool BxHwpxWriterPrivate::isGroupLeadImage(const BxImage &image) const
{
    const QList<const BxImage *> members = groupPictures.value(image.inGroupOf);
    return !members.isEmpty() && members.constFirst() == &image;
}

// The container's markup without the members the model no longer holds;
// as read while it holds them all.
QString BxHwpxWriterPrivate::keptContainerMarkup(int group, const QByteArray &raw) const
{
    const QString text = QString::fromUtf8(raw);
    const auto found = groupMembersLeft.constFind(group);
    if (found == groupMembersLeft.cend())
        return text; // every member there
    const QSet<int> left(found->cbegin(), found->cend());
    const ContainerMembers members = containerMembers(text);
    QList<QPair<qsizetype, qsizetype>> gone;
    const int pictureCount = int(members.pictures.size());
    for (int i = 0; i < pictureCount; ++i) {
        if (!left.contains(i))
            gone.append(members.pictures.at(i));
    }
    for (int i = 0; i < members.shapes.size(); ++i) {
        if (!left.contains(pictureCount + i))
            gone.append(members.shapes.at(i));
    }
    if (gone.isEmpty())
        return text;
    std::sort(gone.begin(), gone.end());
    QString out;
    qsizetype last = 0;
    for (const auto &[start, end] : std::as_const(gone)) {
        out += QStringView(text).mid(last, start - last);
        last = end;
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace brixo::Hwpx
