// A container of pictures and drawing objects (hp:container) stays a
// container when the user deletes some of its members: the save writes it
// with the members left, each as it was read, and leaves the deleted ones
// out. One member left keeps its container too, as Hancom keeps a group
// until the user ungroups it.

#include "bxcorpus.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

using namespace brixo::Doc;
using namespace BxHwpxFixture;

namespace {

// The rendering and size children every member of a container carries.
QByteArray memberFrame(int x, int width, int height)
{
    // The member's x is written twice, as the offset and as e3 of the translation matrix: a member
    // at 4500 says 4500 in both. Keep the two in step. The scaling and rotation matrices stay
    // identity, so a member is only moved.
    const QByteArray w = QByteArray::number(width);
    const QByteArray h = QByteArray::number(height);
    return "<hp:offset x=\"" + QByteArray::number(x) + "\" y=\"0\"/><hp:orgSz width=\"" + w + "\" height=\"" + h
           + "\"/><hp:curSz width=\"0\" height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
             "<hp:rotationInfo angle=\"0\" centerX=\"0\" centerY=\"0\" rotateimage=\"1\"/><hp:renderingInfo>"
             "<hc:transMatrix e1=\"1\" e2=\"0\" e3=\""
           + QByteArray::number(x)
           + "\" e4=\"0\" e5=\"1\" e6=\"0\"/><hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
             "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>";
}

// `item` must match the name under which the test packs the image, as binaryItemIDRef is the only
// tie between the picture and its bytes. The picture is always 4000 by 2000, and its frame, its
// corner points, its clip and its image size all repeat those numbers, so a new size has to be
// changed in each of them.
QByteArray memberPicture(const QByteArray &item, int x, const QByteArray &instid)
{
    return "<hp:pic id=\"2\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
           "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\""
           + instid + "\" reverse=\"0\">" + memberFrame(x, 4000, 2000)
           + "<hp:imgRect><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"4000\" y=\"0\"/><hc:pt2 x=\"4000\" y=\"2000\"/>"
             "<hc:pt3 x=\"0\" y=\"2000\"/></hp:imgRect><hp:imgClip left=\"0\" right=\"4000\" top=\"0\" "
             "bottom=\"2000\"/><hp:inMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/><hp:imgDim "
             "dimwidth=\"4000\" dimheight=\"2000\"/><hc:img binaryItemIDRef=\""
           + item + "\" bright=\"0\" contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/><hp:effects/></hp:pic>";
}

// Two pictures and a line in a container floating over the page, alone in
// the body's second paragraph, as Hancom writes one.
QByteArray containerSection()
{
    // The line starts at 9000 and is 3000 wide, so it ends at 12000, the container's right edge.
    // The pictures take 0 to 4000 and 4500 to 8500, so no two members overlap.
    const QByteArray line =
        "<hp:line id=\"2\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" "
        "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\"303\" isReverseHV=\"0\">"
        + memberFrame(9000, 3000, 200)
        + "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
          "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
          "outlineStyle=\"NORMAL\" alpha=\"0\"/><hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" "
          "offsetY=\"0\" alpha=\"0\"/><hc:startPt x=\"0\" y=\"0\"/><hc:endPt x=\"3000\" y=\"200\"/></hp:line>";
    // The order here gives the places the test rows use: image1 is 0, image2 is 1, the line is 2.
    // The container has groupLevel 0 and its members 1, and its own size and position come after
    // the members.
    const QByteArray container =
        "<hp:container id=\"1138906163\" zOrder=\"4\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"300\">"
        + memberFrame(0, 12000, 2000) + memberPicture("image1", 0, "301") + memberPicture("image2", 4500, "302")
        + line
        + "<hp:sz width=\"12000\" widthRelTo=\"ABSOLUTE\" height=\"2000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
          "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"0\" allowOverlap=\"1\" "
          "holdAnchorAndSO=\"0\" vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
          "vertOffset=\"15300\" horzOffset=\"11314\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
          "<hp:shapeComment>묶음 개체입니다.</hp:shapeComment></hp:container>";
    return fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + container + "<hp:t/></hp:run>", 1)
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2));
}

// The members of each container of a section part, by their element names;
// a picture as "pic:" and the name `pictureName` gives its item.
QList<QStringList> containers(const QByteArray &section, const std::function<QString(const QString &)> &pictureName)
{
    // A single pass over the XML. `depth` counts the open elements and `containerDepth` keeps the
    // depth of the container being read, 0 while outside one. With a container at depth 4, its
    // members are the pic and line elements starting at depth 5; other children, such as hp:sz,
    // are passed over.
    QList<QStringList> found;
    QXmlStreamReader reader(section);
    int depth = 0;
    int containerDepth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Compared before `depth` goes down, while it still counts the element that is ending.
            // The other way round, the end of a direct child would be taken for the end of the
            // container.
            if (depth == containerDepth)
                containerDepth = 0;
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        // A container inside a container opens no list of its own, and what it holds lies too deep
        // to count as a member of the outer one.
        if (reader.name() == u"container" && containerDepth == 0) {
            containerDepth = depth;
            found.append(QStringList());
        } else if (containerDepth != 0 && depth == containerDepth + 1
                   && (reader.name() == u"pic" || reader.name() == u"line")) {
            // The member's subtree, up to its end; a picture is named by
            // its item.
            QString member = reader.name().toString();
            QString item;
            // `inner` starts at 1 for the member's own start tag and reaches 0 at its end tag, so
            // the loop consumes the whole subtree and img is found at whatever depth it stands.
            for (int inner = 1; inner > 0 && !reader.atEnd();) {
                const QXmlStreamReader::TokenType t = reader.readNext();
                if (t == QXmlStreamReader::StartElement) {
                    ++inner;
                    if (reader.name() == u"img")
                        item = reader.attributes().value(QLatin1String("binaryItemIDRef")).toString();
                } else if (t == QXmlStreamReader::EndElement) {
                    --inner;
                }
            }
            // The loop above has already read the member's end tag, which the outer loop will
            // therefore not see, so its level is taken off here. Without this each member would
            // leave `depth` one too high and the next one would no longer be found at
            // containerDepth + 1.
            --depth;
            found.last().append(member == u"pic" ? member + u':' + pictureName(item) : member);
        }
    }
    return found;
}

} // namespace

// Each row removes members from the model by their place in the group, saves, and checks the
// result twice: in the saved XML, and in the model got by reading the saved file again.
class TestHwpxContainers : public QObject
{
    Q_OBJECT

private slots:
    void deletedMemberLeavesTheOthersInTheContainer_data();
    void deletedMemberLeavesTheOthersInTheContainer();
};

void TestHwpxContainers::deletedMemberLeavesTheOthersInTheContainer_data()
{
    QTest::addColumn<QString>("corpusFile"); // empty: our fixture
    QTest::addColumn<QList<int>>("deleted"); // the members' places in the container
    QTest::addColumn<QStringList>("left");
    const QString fixture;
    // `left` lists the remaining members in document order. Pictures of our fixture go by colour,
    // so image2, which is blue, would show up as pic:blue even if the save gave its item another
    // name.
    QTest::newRow("the second picture") << fixture << QList<int>{1} << QStringList{"pic:red", "line"};
    QTest::newRow("the line") << fixture << QList<int>{2} << QStringList{"pic:red", "pic:blue"};
    QTest::newRow("all but the first") << fixture << QList<int>{1, 2} << QStringList{"pic:red"};
    // The first member kept the container's markup.
    QTest::newRow("the first picture") << fixture << QList<int>{0} << QStringList{"pic:blue", "line"};
    // Only the line is left, so no picture remains in the group and the check after reading again
    // takes the group's number from a shape alone.
    QTest::newRow("both pictures") << fixture << QList<int>{0, 1} << QStringList{"line"};
    // The corpus pictures have no known colour; they are named by the item whose bytes they share
    // in the source package.
    QTest::newRow("corpus, the second picture")
        << QStringLiteral("testFile_reader_writer_SimpleContainer.hwpx") << QList<int>{1}
        << QStringList{"pic:image1", "line"};
    QTest::newRow("corpus, the first picture")
        << QStringLiteral("testFile_reader_writer_SimpleContainer.hwpx") << QList<int>{0}
        << QStringList{"pic:image2", "line"};
}

void TestHwpxContainers::deletedMemberLeavesTheOthersInTheContainer()
{
    QFETCH(QString, corpusFile);
    QFETCH(QList<int>, deleted);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("source.hwpx"));
    const QByteArray red = pngBytes(Qt::red);
    const QByteArray blue = pngBytes(Qt::blue);
    if (corpusFile.isEmpty()) {
        QVERIFY(packFixture(path, {containerSection()}, {{QStringLiteral("image1"), red}, {QStringLiteral("image2"), blue}}));
    } else {
        path = QStringLiteral(BX_CORPUS_DIR "/hwpx/") + corpusFile;
        if (!QFile::exists(path))
            BX_CORPUS_MISSING("no HWPX corpus");
    }
    // The source's parts are kept so that a picture in the saved package can be traced back to its
    // source item by its bytes.
    QHash<QString, QByteArray> source;
    QVERIFY(extractZipToMemory(path, &source));

    std::optional<BxDocument> document = brixo::Hwpx::BxHwpxParser().open(path);
    QVERIFY(document);
    auto &blocks = document->section(0)->blocks;
    // The model holds the members as separate blocks of the section, tied together by inGroupOf
    // and ordered by inGroupIndex. A block outside a group gives -1, which no row lists, so the
    // paragraphs are never deleted.
    const auto place = [](const BxBlock *block) {
        if (block->type() == BxBlockType::Image)
            return static_cast<const BxImage *>(block)->inGroupOf > 0 ? static_cast<const BxImage *>(block)->inGroupIndex : -1;
        if (block->type() == BxBlockType::Shape)
            return static_cast<const BxShape *>(block)->inGroupOf > 0 ? static_cast<const BxShape *>(block)->inGroupIndex : -1;
        return -1;
    };
    const qsizetype before = blocks.size();
    // Removing the blocks straight from the section's list stands for the user's deletion; the
    // blocks that stay keep their order.
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(),
                                [&](const auto &block) { return deleted.contains(place(block.get())); }),
                 blocks.end());
    // Makes sure each listed place matched exactly one block. For {1, 2} the list must be two
    // shorter; if the reader set no places, nothing would be deleted and the later checks would be
    // about an unedited document.
    QCOMPARE(blocks.size(), before - deleted.size());
    document->setModified(true);
    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*document, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));

    // A picture is named by its bytes: the colour of our fixture's, the
    // source's item name for the corpus file's.
    const auto pictureName = [&](const QString &item) {
        // Goes from the item id to the part holding it: the key BinData/image1.png gives
        // image1.png after the slash and image1 before the dot. If no part matches, `bytesName`
        // stays empty and so do the bytes.
        QString bytesName;
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
            if (it.key().startsWith(QLatin1String("BinData/")) && it.key().section(u'/', 1).section(u'.', 0, 0) == item)
                bytesName = it.key();
        }
        const QByteArray bytes = parts.value(bytesName);
        if (bytes == red)
            return QStringLiteral("red");
        if (bytes == blue)
            return QStringLiteral("blue");
        // Reached for the corpus rows. The name returned is the source's, whatever name the saved
        // package uses, so the expected lists don't depend on how the writer names its items.
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            if (it.key().startsWith(QLatin1String("BinData/")) && it.value() == bytes)
                return it.key().section(u'/', 1).section(u'.', 0, 0);
        }
        return QStringLiteral("?");
    };
    const QList<QStringList> written = containers(parts.value(QStringLiteral("Contents/section0.xml")), pictureName);
    // Comparing with a list of one list also checks that the save wrote exactly one container, and
    // did not split the members left over several.
    QCOMPARE(written, QList<QStringList>{left});

    // Read again, the members left are one group.
    const std::optional<BxDocument> reread = brixo::Hwpx::BxHwpxParser().open(saved);
    QVERIFY(reread);
    // A set of group numbers: a size of 1 at the end means that the members all carry the same
    // inGroupOf. `members` is counted apart from it, since the set says nothing of how many blocks
    // share the number.
    QSet<int> groups;
    int members = 0;
    for (const auto &block : reread->section(0)->blocks) {
        if (place(block.get()) < 0)
            continue;
        ++members;
        groups.insert(block->type() == BxBlockType::Image ? static_cast<const BxImage &>(*block).inGroupOf
                                                          : static_cast<const BxShape &>(*block).inGroupOf);
    }
    QCOMPARE(members, int(left.size()));
    QCOMPARE(groups.size(), 1);
}

// QTEST_MAIN makes the main function that runs the private slots. The .moc file is included after
// it because a class with Q_OBJECT declared in a .cpp file needs its meta-object code in that same
// file.
QTEST_MAIN(TestHwpxContainers)
#include "tst_hwpxcontainers.moc"
