// Containers of pictures and drawing objects (hp:container) read whole: the
// save writes each back as a container while its first member, which keeps
// the container's markup, is still there. Members the user deleted are left
// out of that markup; the others stay in it as they were read.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bximage.h"
#include "doc/bxshape.h"
#include "formats/hwpx/bxhwpxparser_p.h"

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
