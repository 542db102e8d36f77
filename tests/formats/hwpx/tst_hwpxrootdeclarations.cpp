// Hancom declares every namespace of the format on the root of the head
// part and of each section, in an order of its own. A save after an edit
// writes those roots with the source's declarations, in the source's order,
// not with the few the writer needs. Each case reads a small package of our
// own making.

#include "bxhwpxfixture.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "package/bxzip.h"
#include "ui/bxhwpxrootcensus.h"

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace BxHwpxFixture;

namespace {

// The declarations Hancom Office writes on these roots, in its order.
const QByteArray HancomNamespaces =
    "xmlns:ha=\"http://www.hancom.co.kr/hwpml/2011/app\" "
    "xmlns:hp=\"http://www.hancom.co.kr/hwpml/2011/paragraph\" "
    "xmlns:hp10=\"http://www.hancom.co.kr/hwpml/2016/paragraph\" "
    "xmlns:hs=\"http://www.hancom.co.kr/hwpml/2011/section\" "
    "xmlns:hc=\"http://www.hancom.co.kr/hwpml/2011/core\" "
    "xmlns:hh=\"http://www.hancom.co.kr/hwpml/2011/head\" "
    "xmlns:hhs=\"http://www.hancom.co.kr/hwpml/2011/history\" "
    "xmlns:hm=\"http://www.hancom.co.kr/hwpml/2011/master-page\" "
    "xmlns:hpf=\"http://www.hancom.co.kr/schema/2011/hpf\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:opf=\"http://www.idpf.org/2007/opf/\" "
    "xmlns:ooxmlchart=\"http://www.hancom.co.kr/hwpml/2016/ooxmlchart\" "
    "xmlns:hwpunitchar=\"http://www.hancom.co.kr/hwpml/2016/HwpUnitChar\" "
    "xmlns:epub=\"http://www.idpf.org/2007/ops\" "
    "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"";

} // namespace

class TestHwpxRootDeclarations : public QObject
{
    Q_OBJECT

private slots:
    void rootsDeclareAsTheSourceDid_data();
    void rootsDeclareAsTheSourceDid();
};

void TestHwpxRootDeclarations::rootsDeclareAsTheSourceDid_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("section") << QStringLiteral("Contents/section0.xml");
    QTest::newRow("head part") << QStringLiteral("Contents/header.xml");
}

void TestHwpxRootDeclarations::rootsDeclareAsTheSourceDid()
{
    QFETCH(QString, part);

    QByteArray section = fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Body</hp:t></hp:run>", 1));
    section.replace(Namespaces, HancomNamespaces);
    QByteArray header = fixtureHeader(1);
    header.replace(Namespaces, HancomNamespaces);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {section}, {}, header));
    const QStringList expected = BxHwpxRootCensus::rootDeclarations(part.contains(u"section") ? section : header);
    QCOMPARE(expected.size(), 15);

    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> model = parser.open(path);
    QVERIFY2(model, qPrintable(parser.lastError()));
    BxSection *body = model->section(0);
    QVERIFY(body && body->blockCount() == 2 && body->blockAt(1)->type() == BxBlockType::Paragraph);
    static_cast<BxParagraph *>(body->blockAt(1))->runs.first().text.prepend(QStringLiteral("New "));
    model->setModified(true);

    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*model, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    QVERIFY(parts.value(QStringLiteral("Contents/section0.xml")).contains("New Body"));
    QCOMPARE(BxHwpxRootCensus::rootDeclarations(parts.value(part)), expected);
}

QTEST_MAIN(TestHwpxRootDeclarations)
#include "tst_hwpxrootdeclarations.moc"
