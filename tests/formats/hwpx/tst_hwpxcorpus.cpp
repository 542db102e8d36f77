// Every HWPX package of the corpus opens quickly into at least one section,
// and the opened document holds the text of the package's own text elements,
// paragraph by paragraph in order.
//
// The expected text is taken from the section parts with a plain XML reader.
// Text that the reader deliberately does not bring into the document text is
// left out of the expectation:
// - text inside pictures (pic, drawingObj), such as their captions;
// - children of a drawing object other than its text box (drawText), such
//   as captions;
// - run children that are kept as raw markup (buttons, edit fields, combo
//   boxes, dutmal, compose, video and the like) and paragraph children other
//   than runs, links and the line layout;
// - control children other than notes, headers and footers (the markup of a
//   field start, whose shown text follows in ordinary runs);
// - runs inside links, of which only the text elements are read;
// - elements nested inside a text element.

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "package/bxzip.h"

#include "bxcorpus.h"
#include "bxtextcoverage.h"
#include <QCollator>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

using namespace brixo::Doc;
using namespace brixo::Hwpx;

namespace {

struct ExpectedText
{
    int paragraph = 0;  // number of the innermost paragraph element holding the text
    QString text;
    bool body = false;  // directly in a paragraph of the section body
};

QString withoutSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}

bool isDrawingObject(QStringView name)
{
    static const QStringList names = {
        QStringLiteral("rect"),    QStringLiteral("ellipse"),  QStringLiteral("line"),
        QStringLiteral("polygon"), QStringLiteral("arc"),      QStringLiteral("curve"),
        QStringLiteral("textart"), QStringLiteral("equation"), QStringLiteral("ole"),
        QStringLiteral("shapeObject")};
    return names.contains(name.toString());
}

// Whether the reader brings a text element standing at the end of `path`
// (local names from the root) into the document text.
bool isReadText(const QStringList &path)
{
    static const QStringList runChildren = {
        QStringLiteral("t"),         QStringLiteral("ctrl"),        QStringLiteral("tbl"),
        QStringLiteral("pic"),       QStringLiteral("drawingObj"),  QStringLiteral("container"),
        QStringLiteral("rect"),      QStringLiteral("ellipse"),     QStringLiteral("line"),
        QStringLiteral("polygon"),   QStringLiteral("arc"),         QStringLiteral("curve"),
        QStringLiteral("textart"),   QStringLiteral("equation"),    QStringLiteral("ole"),
        QStringLiteral("shapeObject"), QStringLiteral("shapeComponent"),
        QStringLiteral("connectLine"), QStringLiteral("fieldBegin")};
    static const QStringList controlChildren = {
        QStringLiteral("footNote"), QStringLiteral("endNote"), QStringLiteral("header"),
        QStringLiteral("footer"), QStringLiteral("subList")};
    bool linkRun = false;
    for (int i = 0; i + 1 < path.size(); ++i) {
        const QString &parent = path.at(i);
        const QString &child = path.at(i + 1);
        if (parent == u"p") {
            if (child != u"run" && child != u"hyperLink")
                return false;
            linkRun = false;
        } else if (parent == u"hyperLink") {
            if (child != u"run")
                return false;
            linkRun = true;
        } else if (parent == u"run") {
            if (linkRun ? child != u"t" : !runChildren.contains(child))
                return false;
        } else if (parent == u"pic" || parent == u"drawingObj" || parent == u"t") {
            return false;
        } else if (isDrawingObject(parent)) {
            if (child != u"drawText")
                return false;
        } else if (parent == u"ctrl") {
            if (!controlChildren.contains(child))
                return false;
        } else if (parent == u"fieldBegin") {
            if (child == u"stringParam")
                return false;
        }
    }
    return true;
}

// The text elements of one section part, each with its paragraph number.
QList<ExpectedText> expectedTexts(const QByteArray &xml, int &paragraphCounter)
{
    QList<ExpectedText> texts;
    QStringList path;
    QList<int> paragraphs;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (path.constLast() == u"p")
                paragraphs.removeLast();
            path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        path << reader.name().toString();
        if (reader.name() == u"p")
            paragraphs << ++paragraphCounter;
        if (reader.name() != u"t" || !isReadText(path))
            continue;
        // Direct character data only; nested elements are not text.
        QString text;
        int depth = 0;
        while (!reader.atEnd()) {
            const auto inner = reader.readNext();
            if (inner == QXmlStreamReader::StartElement) {
                ++depth;
            } else if (inner == QXmlStreamReader::EndElement) {
                if (depth == 0)
                    break;
                --depth;
            } else if (inner == QXmlStreamReader::Characters && depth == 0) {
                text += reader.text();
            }
        }
        path.removeLast();
        const bool body = paragraphs.size() == 1 && path.size() == 3 && path.at(1) == u"p"
                          && path.at(2) == u"run";
        texts.append({paragraphs.isEmpty() ? 0 : paragraphs.constLast(), text, body});
    }
    return texts;
}

void appendBlockText(const BxBlock *block, QString &out);

void appendBlocksText(const std::vector<std::unique_ptr<BxBlock>> &blocks, QString &out)
{
    for (const auto &block : blocks)
        appendBlockText(block.get(), out);
}

void appendBlockText(const BxBlock *block, QString &out)
{
    if (const auto *paragraph = dynamic_cast<const BxParagraph *>(block)) {
        out += paragraph->plainText() + QLatin1Char('\n');
    } else if (const auto *table = dynamic_cast<const BxTable *>(block)) {
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                if (const BxTableCell *cell = table->cellAt(row, column))
                    appendBlocksText(cell->blocks, out);
            }
        }
    } else if (const auto *shape = dynamic_cast<const BxShape *>(block)) {
        for (const auto &paragraph : shape->textBlocks)
            appendBlockText(paragraph.get(), out);
    } else if (const auto *group = dynamic_cast<const BxShapeGroup *>(block)) {
        for (const auto &member : group->members)
            appendBlockText(member.get(), out);
    }
}

QString documentText(const BxDocument &document)
{
    QString out;
    for (int i = 0; i < document.sectionCount(); ++i) {
        const BxSection *section = document.section(i);
        appendBlocksText(section->blocks, out);
        for (const auto *list : {&section->header, &section->footer, &section->firstPageHeader,
                                 &section->firstPageFooter, &section->evenPageHeader,
                                 &section->evenPageFooter})
            appendBlocksText(*list, out);
    }
    return out;
}

QStringList sectionParts(const QHash<QString, QByteArray> &parts)
{
    static const QRegularExpression pattern(QStringLiteral("^Contents/section(\\d+)\\.xml$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (auto it = parts.constBegin(); it != parts.constEnd(); ++it) {
        if (pattern.match(it.key()).hasMatch())
            names << it.key();
    }
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

} // namespace

class TestHwpxCorpus : public QObject
{
    Q_OBJECT

private slots:
    void openAndKeepText_data();
    void openAndKeepText();
    void corpusHoldsItsText_data();
    void corpusHoldsItsText();
};

void TestHwpxCorpus::openAndKeepText_data()
{
    QTest::addColumn<QString>("path");
    const QDir corpus(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    const QStringList files = corpus.entryList({QStringLiteral("*.hwpx")}, QDir::Files,
                                               QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no HWPX corpus here");
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << corpus.filePath(file);
}

void TestHwpxCorpus::openAndKeepText()
{
    QFETCH(QString, path);

    BxHwpxParser parser;
    const std::optional<BxDocument> document = parser.open(path);
    QVERIFY2(document.has_value(), qPrintable(parser.lastError()));
    QVERIFY(document->sectionCount() >= 1);

    QHash<QString, QByteArray> parts;
    QString error;
    QVERIFY2(extractZipToMemory(path, &parts, &error), qPrintable(error));
    const QStringList sections = sectionParts(parts);
    QVERIFY(!sections.isEmpty());
    QCOMPARE(document->sectionCount(), int(sections.size()));

    // Every text is somewhere in the document; the texts of the body's own
    // paragraphs also come in the order of the file, across paragraphs.
    const QString text = withoutSpace(documentText(*document));
    int paragraphCounter = 0;
    for (int index = 0; index < sections.size(); ++index) {
        const QString &section = sections.at(index);
        QString body;
        appendBlocksText(document->section(index)->blocks, body);
        body = withoutSpace(body);
        int position = 0;
        for (const ExpectedText &expected : expectedTexts(parts.value(section), paragraphCounter)) {
            const QString wanted = withoutSpace(expected.text);
            if (wanted.isEmpty())
                continue;
            if (!expected.body) {
                QVERIFY2(text.contains(wanted),
                         qPrintable(QStringLiteral("%1: text \"%2\" is missing").arg(section, expected.text)));
                continue;
            }
            const int found = int(body.indexOf(wanted, position));
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("%1: text \"%2\" of paragraph %3 is missing or "
                                                           "out of order")
                                                .arg(section, expected.text).arg(expected.paragraph)));
            position = found + int(wanted.size());
        }
    }
}

void TestHwpxCorpus::corpusHoldsItsText_data()
{
    openAndKeepText_data();
}

// Of the character data of every text element of the section parts, the
// document holds at least 99%. Captions of drawing objects and pictures are
// left out: the reader does not read them yet.
void TestHwpxCorpus::corpusHoldsItsText()
{
    QFETCH(QString, path);
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    BxHwpxParser parser;
    const std::optional<BxDocument> document = parser.open(path);
    QVERIFY2(document, qPrintable(parser.lastError()));
    QString expected;
    for (const QString &name : sectionParts(parts)) {
        QXmlStreamReader reader(parts.value(name));
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == u"caption")
                reader.skipCurrentElement();
            else if (reader.name() == u"t")
                expected += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    const double share = BxTextCoverage::coverage(expected, BxTextCoverage::documentText(*document));
    QVERIFY2(share >= 0.99, qPrintable(QString::number(share * 100, 'f', 1) + QStringLiteral("% held")));
}

QTEST_GUILESS_MAIN(TestHwpxCorpus)
#include "tst_hwpxcorpus.moc"
