#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "formats/hwp/bxhwpparser.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"

#include <QDir>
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

static void corpusRows(const QString &folder, const QString &pattern)
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/") + folder);
    const QStringList files = dir.entryList({pattern}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        QSKIP("corpus folder missing");
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

// Every paragraph text of the body, tables included, in reading order.
static QStringList bodyTexts(const BxDocument &doc)
{
    QStringList out;
    std::function<void(const std::vector<std::unique_ptr<BxBlock>> &)> walk =
        [&](const std::vector<std::unique_ptr<BxBlock>> &blocks) {
            for (const auto &block : blocks) {
                if (!block)
                    continue;
                if (block->type() == BxBlockType::Paragraph) {
                    const QString text = static_cast<const BxParagraph *>(block.get())->plainText();
                    if (!text.isEmpty())
                        out << text;
                } else if (block->type() == BxBlockType::Table) {
                    const auto *t = static_cast<const BxTable *>(block.get());
                    for (int r = 0; r < t->rowCount(); ++r)
                        for (int c = 0; c < t->columnCount(); ++c)
                            walk(t->cellAt(r, c)->blocks);
                }
            }
        };
    for (const BxSection &section : doc.sections())
        walk(section.blocks);
    return out;
}

void TestRtfCorpus::everyRtfOpens_data()
{
    corpusRows(QStringLiteral("rtf"), QStringLiteral("*.rtf"));
}

void TestRtfCorpus::everyRtfOpens()
{
    QFETCH(QString, path);
    brixo::Rtf::BxRtfParser parser;
    const auto doc = parser.open(path);
    QVERIFY2(doc, qPrintable(parser.lastError()));
    QVERIFY(doc->sectionCount() >= 1);
    // What we read, we write and read again with the same text.
    const auto again = brixo::Rtf::BxRtfParser().parse(brixo::Rtf::BxRtfWriter().toRtf(*doc));
    QVERIFY(again);
    QCOMPARE(bodyTexts(*again), bodyTexts(*doc));
}

void TestRtfCorpus::hwpxThroughRtfKeepsText_data()
{
    corpusRows(QStringLiteral("hwpx"), QStringLiteral("*.hwpx"));
}

void TestRtfCorpus::hwpxThroughRtfKeepsText()
{
    QFETCH(QString, path);
    brixo::Hwpx::BxHwpxParser hwpx;
    const auto doc = hwpx.open(path);
    if (!doc)
        QSKIP(qPrintable(QStringLiteral("HWPX reader refuses it: ") + hwpx.lastError()));
    const auto back = brixo::Rtf::BxRtfParser().parse(brixo::Rtf::BxRtfWriter().toRtf(*doc));
    QVERIFY(back);
    QCOMPARE(bodyTexts(*back), bodyTexts(*doc));
}

void TestRtfCorpus::hwpThroughRtfKeepsText_data()
{
    corpusRows(QStringLiteral("hwp"), QStringLiteral("*.hwp"));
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
