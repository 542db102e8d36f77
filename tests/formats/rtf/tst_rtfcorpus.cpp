/*
 * Round-trips corpus documents through RTF and compares their body text before and after. Each
 * test slot gets its file paths from its _data partner, opens one with the parser for that format,
 * writes the model to an RTF string in memory and parses that string again. bodyTexts flattens
 * both models to lists of strings, so formatting, images, headers and footers can differ without
 * failing a test.
 */
#include "bxcorpus.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "formats/hwp/bxhwpparser.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QTest>

#include <functional>

using namespace brixo::Doc;

class TestRtfCorpus : public QObject
{
    Q_OBJECT

private slots:
    void everyRtfOpens_data();
    void everyRtfOpens();
    void hwpxThroughRtfKeepsText_data();
    void hwpxThroughRtfKeepsText();
    void hwpThroughRtfKeepsText_data();
    void hwpThroughRtfKeepsText();
};

// Every paragraph text of the body, tables included, in reading order.
static QStringList bodyTexts(const BxDocument &doc)
{
    QStringList out;
    // A std::function, since the lambda must call itself by name for the blocks in table cells.
    std::function<void(const std::vector<std::unique_ptr<BxBlock>> &)> walk =
        [&](const std::vector<std::unique_ptr<BxBlock>> &blocks) {
            for (const auto &block : blocks) {
                if (!block)
                    continue;
                if (block->type() == BxBlockType::Paragraph) {
                    const QString text = static_cast<const BxParagraph *>(block.get())->plainText();
                    // Empty paragraphs are left out, so a round trip that adds or drops blank ones
                    // still passes.
                    if (!text.isEmpty())
                        out << text;
                } else if (block->type() == BxBlockType::Table) {
                    const auto *t = static_cast<const BxTable *>(block.get());
                    // Row by row: a 2x2 table holding A, B over C, D gives A, B, C, D, and a table
                    // inside a cell is walked at that cell's place.
                    for (int r = 0; r < t->rowCount(); ++r)
                        for (int c = 0; c < t->columnCount(); ++c)
                            walk(t->cellAt(r, c)->blocks);
                }
            }
        };
    // Section borders leave no mark in the list; only the order of the texts counts.
    for (const BxSection &section : doc.sections())
        walk(section.blocks);
    return out;
}

void TestRtfCorpus::everyRtfOpens_data()
{
    BxCorpus::addRows("rtf", QStringLiteral("*.rtf"), "no RTF corpus");
}

void TestRtfCorpus::everyRtfOpens()
{
    QFETCH(QString, path);
    brixo::Rtf::BxRtfParser parser;
    const auto doc = parser.open(path);
    // QVERIFY2 returns from the slot on failure, so the dereferences below need a document.
    QVERIFY2(doc, qPrintable(parser.lastError()));
    QVERIFY(doc->sectionCount() >= 1);
    // What we read, we write and read again with the same text.
    const auto again = brixo::Rtf::BxRtfParser().parse(brixo::Rtf::BxRtfWriter().toRtf(*doc));
    QVERIFY(again);
    QCOMPARE(bodyTexts(*again), bodyTexts(*doc));
}

void TestRtfCorpus::hwpxThroughRtfKeepsText_data()
{
    BxCorpus::addRows("hwpx", QStringLiteral("*.hwpx"), "no HWPX corpus");
}

void TestRtfCorpus::hwpxThroughRtfKeepsText()
{
    QFETCH(QString, path);
    brixo::Hwpx::BxHwpxParser hwpx;
    const auto doc = hwpx.open(path);
    // A file this reader refuses is skipped with its error, whereas a refused RTF or HWP file
    // fails its test.
    if (!doc)
        QSKIP(qPrintable(QStringLiteral("HWPX reader refuses it: ") + hwpx.lastError()));
    const auto back = brixo::Rtf::BxRtfParser().parse(brixo::Rtf::BxRtfWriter().toRtf(*doc));
    QVERIFY(back);
    QCOMPARE(bodyTexts(*back), bodyTexts(*doc));
}

void TestRtfCorpus::hwpThroughRtfKeepsText_data()
{
    BxCorpus::addRows("hwp", QStringLiteral("*.hwp"), "no HWP corpus");
}

void TestRtfCorpus::hwpThroughRtfKeepsText()
{
    QFETCH(QString, path);
    brixo::Hwp::BxHwpParser hwp;
    const auto doc = hwp.open(path);
    QVERIFY2(doc, qPrintable(hwp.lastError()));
    const auto back = brixo::Rtf::BxRtfParser().parse(brixo::Rtf::BxRtfWriter().toRtf(*doc));
    QVERIFY(back);
    QCOMPARE(bodyTexts(*back), bodyTexts(*doc));
}

QTEST_GUILESS_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
