// The line segments an edited HWPX save writes: a paragraph keeps the
// segments it was read with, vertical places included, while nothing above
// it moved; below a paragraph whose lines may now be others than read (one
// read with several lines and edited, or a new one), the segments go
// without the vertical places, which no longer hold, and the reader lays
// those lines out again.

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "bxhwpxfixture.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "hwpxpackagecheck.h"
#include "package/bxzip.h"

using namespace brixo::Doc;
using namespace BxHwpxFixture;
using brixo::Hwpx::BxHwpxParser;
using brixo::Hwpx::BxHwpxWriter;

namespace {

// A segment as Hancom writes one: a line of 10 pt with 6 pt below it.
QByteArray segment(int textpos, int vertpos)
{
    return "<hp:lineseg textpos=\"" + QByteArray::number(textpos) + "\" vertpos=\"" + QByteArray::number(vertpos)
           + "\" vertsize=\"1000\" textheight=\"1000\" baseline=\"850\" spacing=\"600\" horzpos=\"0\" "
             "horzsize=\"42520\" flags=\"393216\"/>";
}

// Text and the line starts and vertical places Hancom gave each paragraph:
// "Title", three lines of "Long", then "Middle" and "Last" on one line each.
struct Line
{
    int textpos;
    int vertpos;
};
struct Read
{
    QByteArray text;
    QList<Line> lines;
};
const QList<Read> Paragraphs = {
    {"Title", {{0, 0}}},
    {"Long words that Hancom set on three lines of the page", {{0, 1600}, {20, 3200}, {40, 4800}}},
    {"Middle", {{0, 6400}}},
    {"Last", {{0, 8000}}},
};

QByteArray section()
{
    QByteArray body;
    for (int p = 0; p < Paragraphs.size(); ++p) {
        QByteArray segments = "<hp:linesegarray>";
        for (const Line &line : Paragraphs.at(p).lines)
            segments += segment(line.textpos, line.vertpos);
        segments += "</hp:linesegarray>";
        const QByteArray run = "<hp:run charPrIDRef=\"0\">" + (p == 0 ? fixtureSectionProperties() : QByteArray())
                               + "<hp:t>" + Paragraphs.at(p).text + "</hp:t></hp:run>";
        body += fixtureParagraph(run + segments, p + 1);
    }
    return fixtureBareSection(body);
}

// The segments of each top-level paragraph of a section part, each as its
// attributes in the order written.
QList<QStringList> segmentsOf(const QByteArray &part)
{
    QList<QStringList> out;
    QXmlStreamReader reader(part);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 2 && reader.name() == u"p") {
            out.append(QStringList());
        } else if (depth == 4 && reader.name() == u"lineseg") {
            QString line;
            for (const QXmlStreamAttribute &a : reader.attributes())
                line += QStringLiteral("%1=%2 ").arg(a.name(), a.value());
            out.last().append(line.trimmed());
        }
    }
    return out;
}

// The segment as the test's section states it, with or without its
// vertical place.
QString expectedSegment(const Line &line, bool withPlace)
{
    return QStringLiteral("textpos=%1 ").arg(line.textpos)
           + (withPlace ? QStringLiteral("vertpos=%1 ").arg(line.vertpos) : QString())
           + QStringLiteral("vertsize=1000 textheight=1000 baseline=850 spacing=600 horzpos=0 horzsize=42520 "
                            "flags=393216");
}

} // namespace

class TestHwpxLineSegments : public QObject
{
    Q_OBJECT

private slots:
    void segmentsAfterEdits_data();
    void segmentsAfterEdits();
};

void TestHwpxLineSegments::segmentsAfterEdits_data()
{
    // The paragraphs (by their place as read) a word is added to, and where
    // a new paragraph is put (-1 for none).
    QTest::addColumn<QList<int>>("edited");
    QTest::addColumn<int>("newAt");
    // For each paragraph read: its segments as read whole (2), its first
    // segment whole (1), or its segments without their vertical places (0),
    // its first without (-1).
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("a one-line paragraph edited") << QList<int>{2} << -1 << QList<int>{2, 2, 1, 2};
    QTest::newRow("a paragraph of three lines edited") << QList<int>{1} << -1 << QList<int>{2, 1, 0, 0};
    QTest::newRow("two edited, the first of three lines") << QList<int>{1, 3} << -1 << QList<int>{2, 1, 0, -1};
    QTest::newRow("two edited, one line each") << QList<int>{0, 2} << -1 << QList<int>{1, 2, 1, 2};
    QTest::newRow("edited below the three lines") << QList<int>{3} << -1 << QList<int>{2, 2, 2, 1};
    QTest::newRow("a new paragraph after the title") << QList<int>{} << 1 << QList<int>{2, 0, 0, 0};
}

void TestHwpxLineSegments::segmentsAfterEdits()
{
    QFETCH(QList<int>, edited);
    QFETCH(int, newAt);
    QFETCH(QList<int>, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.hwpx"));
    QVERIFY(packFixture(path, {section()}));
    BxHwpxParser parser;
    std::optional<BxDocument> document = parser.open(path);
    QVERIFY(document);
    BxSection *body = document->section(0);
    QCOMPARE(body->blockCount(), Paragraphs.size());
    for (const int p : std::as_const(edited)) {
        auto *paragraph = static_cast<BxParagraph *>(body->blockAt(p));
        QCOMPARE(paragraph->plainText(), QString::fromUtf8(Paragraphs.at(p).text));
        paragraph->runs.last().text += QStringLiteral(" typed");
    }
    if (newAt >= 0) {
        auto added = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = QStringLiteral("New words");
        run.charFormat = static_cast<const BxParagraph *>(body->blockAt(newAt))->runs.constFirst().charFormat;
        added->runs.append(run);
        body->blocks.insert(body->blocks.begin() + newAt, std::move(added));
    }
    document->setModified(true);

    const QString saved = dir.filePath(QStringLiteral("saved.hwpx"));
    BxHwpxWriter writer;
    QVERIFY2(writer.write(*document, saved), qPrintable(writer.lastError()));
    QCOMPARE(HwpxTest::checkHwpxPackage(saved), QStringList());
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(saved, &parts));
    QList<QStringList> written = segmentsOf(parts.value(QStringLiteral("Contents/section0.xml")));
    QCOMPARE(written.size(), Paragraphs.size() + (newAt >= 0 ? 1 : 0));
    if (newAt >= 0)
        written.removeAt(newAt);
    for (int p = 0; p < Paragraphs.size(); ++p) {
        const QList<Line> &lines = Paragraphs.at(p).lines;
        QStringList want;
        const int count = std::abs(expected.at(p)) == 1 ? 1 : int(lines.size());
        for (int i = 0; i < count; ++i)
            want.append(expectedSegment(lines.at(i), expected.at(p) > 0));
        QVERIFY2(written.at(p) == want, qPrintable(QStringLiteral("paragraph %1: %2").arg(p).arg(written.at(p).join(u'|'))));
    }
}

QTEST_MAIN(TestHwpxLineSegments)
#include "tst_hwpxlinesegments.moc"
