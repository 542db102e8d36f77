// Real ODT files: every one opens with its complete body text, and every ODT
// file and every HWPX file written as ODT survives write and read unchanged.

#include "odttestutil.h"

#include "bxcanonicalxml.h"
#include "bxcorpus.h"
#include "bxtextcoverage.h"
#include "ui/bxuntouchedblockscensus.h"

#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "package/bxzip.h"

#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace brixo::Doc;
using brixo::Odt::BxOdtParser;
using brixo::Odt::BxOdtWriter;

namespace {

const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");

// Elements whose content the document does not show, or the reader leaves
// out of the flow on purpose: the deleted text that tracked changes keep
// aside, index templates, ruby annotations, hidden text and fields set not to
// display, and annotations (they become comments). Fields show their text.
bool leftOut(const QXmlStreamReader &reader)
{
    static const QStringList hidden = {
        QStringLiteral("tracked-changes"), QStringLiteral("ruby-text"), QStringLiteral("hidden-text"),
        QStringLiteral("hidden-paragraph"), QStringLiteral("script"), QStringLiteral("sequence-decls"),
        QStringLiteral("variable-decls"), QStringLiteral("user-field-decls")};
    if (reader.namespaceUri() == kText) {
        const QString name = reader.name().toString();
        return hidden.contains(name) || name.endsWith(QLatin1String("-source"))
               || reader.attributes().value(kText, QStringLiteral("display")) == u"none";
    }
    return reader.namespaceUri() == kOffice && reader.name() == u"annotation";
}

// The body text of content.xml, one entry per paragraph, read independently
// of the reader under test. White space is collapsed the way ODF asks.
QStringList extractParagraphs(const QByteArray &contentXml)
{
    QXmlStreamReader reader(contentXml);
    QStringList paragraphs;
    QList<QString> open; // nested paragraphs (notes) each collect their own text
    bool inBody = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.namespaceUri() == kOffice && reader.name() == u"text") {
                inBody = true;
                continue;
            }
            if (!inBody)
                continue;
            if (leftOut(reader)) {
                reader.skipCurrentElement();
                continue;
            }
            if (reader.name() == u"p" || reader.name() == u"h")
                open.append(QString());
            else if (!open.isEmpty() && reader.name() == u"s")
                open.last() += QString(qBound(1, reader.attributes().value(QStringLiteral("text:c")).toInt(), 4096), u' ');
            else if (!open.isEmpty() && reader.name() == u"tab")
                open.last() += u'\t';
            else if (!open.isEmpty() && reader.name() == u"line-break")
                open.last() += u'\n';
        } else if (token == QXmlStreamReader::EndElement) {
            if (inBody && (reader.name() == u"p" || reader.name() == u"h") && !open.isEmpty())
                paragraphs.append(open.takeLast());
        } else if (token == QXmlStreamReader::Characters && !open.isEmpty()) {
            QString text = reader.text().toString();
            text.replace(QRegularExpression(QStringLiteral("[ \\t\\r\\n]+")), QStringLiteral(" "));
            open.last() += text;
        }
    }
    return paragraphs;
}

// The scripts of every equation of the document, in order: body, table
// cells and shape groups of every section.
void collectEquations(const BxBlock *block, QStringList &out)
{
    if (!block)
        return;
    if (block->type() == BxBlockType::Shape) {
        const auto *shape = static_cast<const BxShape *>(block);
        if (shape->kind == BxShapeKind::Equation)
            out << shape->equationSource;
    } else if (block->type() == BxBlockType::ShapeGroup) {
        for (const auto &member : static_cast<const BxShapeGroup *>(block)->members)
            collectEquations(member.get(), out);
    } else if (block->type() == BxBlockType::Table) {
        OdtTest::forEachCellBlock(*static_cast<const BxTable *>(block),
                                  [&out](const BxBlock *inner) { collectEquations(inner, out); });
    }
}

QStringList equations(const BxDocument &document)
{
    QStringList out;
    for (const BxSection &section : document.sections()) {
        for (const auto &block : section.blocks)
            collectEquations(block.get(), out);
    }
    return out;
}

QString squeeze(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QString());
}

// The headers and footers of the standard master page of a styles.xml, by
// element name: how many paragraphs each holds at its top and its canonical
// markup.
QMap<QString, QPair<int, QString>> standardPageStories(const QByteArray &styles)
{
    const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    static const QStringList stories = {QStringLiteral("header"), QStringLiteral("header-left"),
                                        QStringLiteral("header-first"), QStringLiteral("footer"),
                                        QStringLiteral("footer-left"), QStringLiteral("footer-first")};
    QMap<QString, QPair<int, QString>> found;
    QXmlStreamReader reader(styles);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != style
            || reader.name() != u"master-page"
            || reader.attributes().value(style, QStringLiteral("name")) != u"Standard")
            continue;
        while (reader.readNextStartElement()) {
            const QString name = reader.name().toString();
            if (reader.namespaceUri() != style || !stories.contains(name)) {
                reader.skipCurrentElement();
                continue;
            }
            found.insert(name, {0, BxCanonicalXml::canonicalElement(reader)});
        }
        break;
    }
    // The paragraphs at each story's top, counted in a second reading.
    QXmlStreamReader counter(styles);
    int depth = 0; // 1 in the standard master page, 2 in a story, 3 in its paragraphs and tables
    QString story;
    while (!counter.atEnd() && !counter.hasError()) {
        const auto token = counter.readNext();
        if (token == QXmlStreamReader::EndElement) {
            depth = depth > 0 ? depth - 1 : 0;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (depth == 0) {
            if (counter.namespaceUri() == style && counter.name() == u"master-page"
                && counter.attributes().value(style, QStringLiteral("name")) == u"Standard")
                depth = 1;
            continue;
        }
        ++depth;
        if (depth == 2)
            story = counter.name().toString();
        else if (depth == 3 && found.contains(story) && counter.namespaceUri() == kText
                 && (counter.name() == u"p" || counter.name() == u"h"))
            ++found[story].first;
    }
    return found;
}

// Where the last paragraph of the body that no other paragraph holds (the
// one Ctrl+End reaches) stands in a content part: its start and its end,
// in characters of the part's text; {-1, -1} when there is none.
QPair<qsizetype, qsizetype> lastBodyParagraph(const QString &content)
{
    QPair<qsizetype, qsizetype> found{-1, -1};
    QXmlStreamReader reader(content);
    bool inBody = false;
    int paragraphDepth = 0;
    qsizetype start = -1;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        const bool paragraph = reader.namespaceUri() == kText && (reader.name() == u"p" || reader.name() == u"h");
        if (token == QXmlStreamReader::StartElement) {
            if (reader.namespaceUri() == kOffice && reader.name() == u"text")
                inBody = true;
            else if (inBody && paragraph && paragraphDepth++ == 0)
                start = content.lastIndexOf(u'<', reader.characterOffset() - 1); // no '<' inside a tag
        } else if (token == QXmlStreamReader::EndElement) {
            if (reader.namespaceUri() == kOffice && reader.name() == u"text")
                inBody = false;
            else if (inBody && paragraph && --paragraphDepth == 0)
                found = {start, reader.characterOffset()};
        }
    }
    return found;
}

// A content part without the automatic styles (and the white space before
// each) whose names `source` does not hold, and without the namespace
// declarations it does not hold: what a typed word may add.
QString withoutAddedAutomaticStyles(QString content, const QString &source)
{
    static const QRegularExpression declaration(QStringLiteral(" xmlns:[A-Za-z0-9_.-]+=\"[^\"]*\""));
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch match = declaration.match(content, from);
        if (!match.hasMatch())
            break;
        if (source.contains(match.captured(0))) {
            from = match.capturedEnd();
            continue;
        }
        content.remove(match.capturedStart(), match.capturedLength());
        from = match.capturedStart();
    }
    static const QRegularExpression style(
        QStringLiteral("\\s*<style:style style:name=\"([^\"]+)\"[^>]*?(/>|>.*?</style:style>)"),
        QRegularExpression::DotMatchesEverythingOption);
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch match = style.match(content, from);
        if (!match.hasMatch())
            break;
        if (source.contains(QStringLiteral("style:name=\"%1\"").arg(match.captured(1)))) {
            from = match.capturedEnd();
            continue;
        }
        content.remove(match.capturedStart(), match.capturedLength());
        from = match.capturedStart();
    }
    return content;
}

// The parts of the document saved as ODT; false, with the writer's error
// told, when it could not be saved.
bool savedParts(const BxDocument &document, QHash<QString, QByteArray> *parts)
{
    QTemporaryDir folder;
    const QString written = folder.filePath(QStringLiteral("out.odt"));
    BxOdtWriter writer;
    if (!writer.write(document, written)) {
        qWarning("%s", qPrintable(writer.lastError()));
        return false;
    }
    return extractZipToMemory(written, parts);
}

} // namespace

class TestOdtCorpus : public QObject
{
    Q_OBJECT

private slots:
    void corpusOpensWithCompleteText_data();
    void corpusOpensWithCompleteText();
    void corpusHoldsItsText_data();
    void corpusHoldsItsText();
    void corpusRoundTrip_data();
    void corpusRoundTrip();
    void masterPageStoriesAreReadAndKept_data();
    void masterPageStoriesAreReadAndKept();
    void typedWordLeavesTheRestOfTheContentAsRead_data();
    void typedWordLeavesTheRestOfTheContentAsRead();
    void typedStoryLeavesTheRestOfTheStylesAsRead_data();
    void typedStoryLeavesTheRestOfTheStylesAsRead();
    void hwpxRoundTrip_data();
    void hwpxRoundTrip();
    void hwpxEquationsSurviveOdtAndBack();
};

void TestOdtCorpus::corpusOpensWithCompleteText_data()
{
    BxCorpus::addRows("odt", QStringLiteral("*.odt"), "no ODT corpus");
}

void TestOdtCorpus::corpusOpensWithCompleteText()
{
    QFETCH(QString, path);
    BxOdtParser parser;
    const std::optional<BxDocument> document = parser.open(path);
    QVERIFY2(document, qPrintable(parser.lastError()));
    QVERIFY2(parser.lastError().isEmpty(), qPrintable(parser.lastError()));
    QCOMPARE(int(document->sourceFormat()), 2);

    QHash<QString, QByteArray> entries;
    QVERIFY(extractZipToMemory(path, &entries));
    const QStringList expected = extractParagraphs(entries.value(QStringLiteral("content.xml")));
    // content.xml's paragraphs hold the text without its tracked deletions.
    const QString actual = squeeze(OdtTest::documentText(*document, false).join(QString()));
    for (const QString &paragraph : expected) {
        const QString needle = squeeze(paragraph);
        if (!needle.isEmpty())
            QVERIFY2(actual.contains(needle), qPrintable(QStringLiteral("missing: ") + paragraph));
    }
}

void TestOdtCorpus::corpusHoldsItsText_data()
{
    BxCorpus::addRows("odt", QStringLiteral("*.odt"), "no ODT corpus");
}

// Of all the text of the body (fields, captions and index entries included),
// the document holds at least 99%.
void TestOdtCorpus::corpusHoldsItsText()
{
    QFETCH(QString, path);
    BxOdtParser parser;
    const std::optional<BxDocument> document = parser.open(path);
    QVERIFY2(document, qPrintable(parser.lastError()));
    QHash<QString, QByteArray> entries;
    QVERIFY(extractZipToMemory(path, &entries));
    const QString expected = extractParagraphs(entries.value(QStringLiteral("content.xml"))).join(QString());
    const double share = BxTextCoverage::coverage(expected, BxTextCoverage::documentText(*document));
    QVERIFY2(share >= 0.99, qPrintable(QString::number(share * 100, 'f', 1) + QStringLiteral("% held")));
}

void TestOdtCorpus::corpusRoundTrip_data()
{
    corpusOpensWithCompleteText_data();
}

void TestOdtCorpus::corpusRoundTrip()
{
    QFETCH(QString, path);
    BxOdtParser first;
    const std::optional<BxDocument> read = first.open(path);
    QVERIFY(read);
    QTemporaryDir folder;
    const QString written = folder.filePath(QStringLiteral("out.odt"));
    BxOdtWriter writer;
    QVERIFY2(writer.write(*read, written), qPrintable(writer.lastError()));
    BxOdtParser second;
    const std::optional<BxDocument> again = second.open(written);
    QVERIFY2(again, qPrintable(second.lastError()));
    const QByteArray a = QJsonDocument(OdtTest::normalisedJson(*read)).toJson();
    const QByteArray b = QJsonDocument(OdtTest::normalisedJson(*again)).toJson();
    QCOMPARE(b, a);
}

void TestOdtCorpus::masterPageStoriesAreReadAndKept_data()
{
    BxCorpus::addRows("odt", QStringLiteral("*.odt"), "no ODT corpus");
}

// A real file's headers and footers (LibreOffice's master pages) are read
// into the first section with their paragraphs, so that the window shows
// them; typed into the body and saved, each stays as the file had it, and
// so does the whole styles part.
void TestOdtCorpus::masterPageStoriesAreReadAndKept()
{
    QFETCH(QString, path);
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    const QMap<QString, QPair<int, QString>> source = standardPageStories(parts.value(QStringLiteral("styles.xml")));
    BxOdtParser parser;
    std::optional<BxDocument> read = parser.open(path);
    QVERIFY(read);
    BxSection *section = read->section(0);
    const QMap<QString, const std::vector<std::unique_ptr<BxBlock>> *> lists = {
        {QStringLiteral("header"), &section->header},         {QStringLiteral("header-left"), &section->evenPageHeader},
        {QStringLiteral("header-first"), &section->firstPageHeader}, {QStringLiteral("footer"), &section->footer},
        {QStringLiteral("footer-left"), &section->evenPageFooter}, {QStringLiteral("footer-first"), &section->firstPageFooter}};
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it) {
        int paragraphs = 0;
        for (const auto &block : *it.value())
            paragraphs += block && block->type() == BxBlockType::Paragraph ? 1 : 0;
        QCOMPARE(paragraphs, source.value(it.key()).first);
    }

    BxParagraph *typed = nullptr;
    for (const auto &block : section->blocks) {
        if (block && block->type() == BxBlockType::Paragraph && !static_cast<BxParagraph *>(block.get())->runs.isEmpty()) {
            typed = static_cast<BxParagraph *>(block.get());
            break;
        }
    }
    if (typed) {
        typed->runs.first().text.prepend(QStringLiteral("typed "));
    } else {
        // A body of tables and pictures alone: a typed paragraph after them.
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun words;
        words.text = QStringLiteral("typed");
        paragraph->runs.append(words);
        section->addBlock(std::move(paragraph));
    }
    read->setModified(true);
    QHash<QString, QByteArray> saved;
    QVERIFY(savedParts(*read, &saved));
    QCOMPARE(standardPageStories(saved.value(QStringLiteral("styles.xml"))), source);
    // Typed into a paragraph of the body: the styles part is the file's,
    // byte for byte, its indentation and the way it closes empty tags
    // included. (A paragraph made here with no format at all may add a
    // style.)
    if (typed)
        QVERIFY2(saved.value(QStringLiteral("styles.xml")) == parts.value(QStringLiteral("styles.xml")),
                 "styles.xml was written anew");
}

void TestOdtCorpus::typedWordLeavesTheRestOfTheContentAsRead_data()
{
    BxCorpus::addRows("odt", QStringLiteral("*.odt"), "no ODT corpus");
}

// A word typed at Ctrl+End changes the last paragraph of the body; the
// content part keeps the file's bytes everywhere else (its indentation and
// the way it closes empty tags included), apart from an automatic style the
// changed paragraph may need.
void TestOdtCorpus::typedWordLeavesTheRestOfTheContentAsRead()
{
    QFETCH(QString, path);
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    const QString source = QString::fromUtf8(parts.value(QStringLiteral("content.xml")));
    BxOdtParser parser;
    std::optional<BxDocument> read = parser.open(path);
    QVERIFY(read);
    BxParagraph *last = nullptr;
    for (BxSection &section : read->sections()) {
        if (!section.blocks.empty() && section.blocks.back()->type() == BxBlockType::Paragraph)
            last = static_cast<BxParagraph *>(section.blocks.back().get());
    }
    QVERIFY(last);
    // The word continues the last run's text, in its format; after a
    // field, a note or a picture it starts a run of its own, and in an
    // empty paragraph it takes the format of the paragraph's mark, as the
    // editor types.
    if (!last->runs.isEmpty() && last->runs.last().extras.isNull()) {
        last->runs.last().text += QStringLiteral(" Typed");
    } else {
        BxRun words;
        if (!last->runs.isEmpty())
            words.charFormat = last->runs.last().charFormat;
        else if (last->markFormat)
            words.charFormat = *last->markFormat;
        words.text = last->runs.isEmpty() ? QStringLiteral("Typed") : QStringLiteral(" Typed");
        last->runs.append(words);
    }
    read->setModified(true);
    QHash<QString, QByteArray> saved;
    QVERIFY(savedParts(*read, &saved));
    const QString content = QString::fromUtf8(saved.value(QStringLiteral("content.xml")));

    const auto [from, to] = lastBodyParagraph(source);
    const auto [savedFrom, savedTo] = lastBodyParagraph(content);
    QVERIFY(from >= 0 && savedFrom >= 0);
    QVERIFY2(content.mid(savedFrom, savedTo - savedFrom).contains(u"Typed"), "the word is not in the last paragraph");
    QVERIFY2(content.mid(savedTo) == source.mid(to), "the content after the typed paragraph was written anew");
    QVERIFY2(withoutAddedAutomaticStyles(content.left(savedFrom), source) == source.left(from),
             "the content before the typed paragraph was written anew");
}

// The corpus files whose standard page has a header or footer with a
// paragraph in it.
void TestOdtCorpus::typedStoryLeavesTheRestOfTheStylesAsRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("story");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/odt"));
    const QStringList files = dir.entryList({QStringLiteral("*.odt")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no ODT corpus");
    for (const QString &file : files) {
        QHash<QString, QByteArray> parts;
        QVERIFY(extractZipToMemory(dir.filePath(file), &parts));
        const auto stories = standardPageStories(parts.value(QStringLiteral("styles.xml")));
        for (auto it = stories.constBegin(); it != stories.constEnd(); ++it) {
            if (it->first > 0) {
                QTest::newRow(qPrintable(file + u' ' + it.key())) << dir.filePath(file) << it.key();
                break;
            }
        }
    }
}

// A word typed into the first paragraph of a real file's header or footer:
// saved, content.xml is the file's own, every font declaration, style and
// other master page of styles.xml stands as read under its name, and so does
// every other block of the story.
void TestOdtCorpus::typedStoryLeavesTheRestOfTheStylesAsRead()
{
    QFETCH(QString, path);
    QFETCH(QString, story);
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    BxOdtParser parser;
    std::optional<BxDocument> read = parser.open(path);
    QVERIFY(read);
    BxSection *section = read->section(0);
    const QHash<QString, std::vector<std::unique_ptr<BxBlock>> *> lists = {
        {QStringLiteral("header"), &section->header},         {QStringLiteral("header-left"), &section->evenPageHeader},
        {QStringLiteral("header-first"), &section->firstPageHeader}, {QStringLiteral("footer"), &section->footer},
        {QStringLiteral("footer-left"), &section->evenPageFooter}, {QStringLiteral("footer-first"), &section->firstPageFooter}};
    BxParagraph *typed = nullptr;
    for (const auto &block : *lists.value(story)) {
        if (block && block->type() == BxBlockType::Paragraph) {
            typed = static_cast<BxParagraph *>(block.get());
            break;
        }
    }
    QVERIFY(typed);
    BxRun words;
    if (!typed->runs.isEmpty())
        words.charFormat = typed->runs.last().charFormat;
    words.text = QStringLiteral(" Typed");
    typed->runs.append(words);
    read->setModified(true);
    QHash<QString, QByteArray> saved;
    QVERIFY(savedParts(*read, &saved));

    QVERIFY2(saved.value(QStringLiteral("content.xml")) == parts.value(QStringLiteral("content.xml")),
             "content.xml was written anew");
    const QByteArray styles = parts.value(QStringLiteral("styles.xml"));
    const QByteArray savedStyles = saved.value(QStringLiteral("styles.xml"));
    int compared = 0;
    QStringList problems;
    for (const QString &problem :
         BxUntouchedBlocksCensus::changedOdtDefinitions(styles, savedStyles, QStringLiteral("styles.xml"), &compared)) {
        // The standard page holds the story typed into.
        if (!problem.startsWith(u"styles.xml: style:master-page Standard is not as read"))
            problems << problem;
    }
    const QByteArray element = "style:" + story.toUtf8();
    const QString blocks = BxUntouchedBlocksCensus::untouchedOdtBlocksProblem(
        BxUntouchedBlocksCensus::childElements(styles, element),
        BxUntouchedBlocksCensus::childElements(savedStyles, element), "Typed", &compared);
    if (!blocks.isEmpty())
        problems << QString::fromUtf8(element) + QStringLiteral(": ") + blocks;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    qInfo("%s: %d definitions and blocks of styles.xml as read", qPrintable(QFileInfo(path).fileName()), compared);
}

void TestOdtCorpus::hwpxRoundTrip_data()
{
    BxCorpus::addRows("hwpx", QStringLiteral("*.hwpx"), "no HWPX corpus");
}

void TestOdtCorpus::hwpxRoundTrip()
{
    QFETCH(QString, path);
    brixo::Hwpx::BxHwpxParser hwpx;
    const std::optional<BxDocument> source = hwpx.open(path);
    if (!source)
        QSKIP("the HWPX reader does not open this file");
    QTemporaryDir folder;
    const QString once = folder.filePath(QStringLiteral("once.odt"));
    BxOdtWriter writer;
    QVERIFY2(writer.write(*source, once), qPrintable(writer.lastError()));
    BxOdtParser parser;
    const std::optional<BxDocument> read = parser.open(once);
    QVERIFY2(read, qPrintable(parser.lastError()));
    QCOMPARE(squeeze(OdtTest::documentText(*read).join(QString())),
             squeeze(OdtTest::documentText(*source).join(QString())));

    const QString twice = folder.filePath(QStringLiteral("twice.odt"));
    BxOdtWriter again;
    QVERIFY(again.write(*read, twice));
    BxOdtParser reparser;
    const std::optional<BxDocument> reread = reparser.open(twice);
    QVERIFY(reread);
    const QByteArray a = QJsonDocument(OdtTest::normalisedJson(*read)).toJson();
    const QByteArray b = QJsonDocument(OdtTest::normalisedJson(*reread)).toJson();
    QCOMPARE(b, a);
}

// Every equation of every HWPX file of the corpus keeps its exact script
// through ODT (a formula object) and back into HWPX.
void TestOdtCorpus::hwpxEquationsSurviveOdtAndBack()
{
    const QDir corpus(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    const QStringList files = corpus.entryList({QStringLiteral("*.hwpx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no HWPX corpus");
    int total = 0;
    for (const QString &file : files) {
        brixo::Hwpx::BxHwpxParser hwpx;
        const std::optional<BxDocument> source = hwpx.open(corpus.filePath(file));
        if (!source)
            continue;
        const QStringList scripts = equations(*source);
        if (scripts.isEmpty())
            continue;
        total += int(scripts.size());
        QTemporaryDir folder;
        const QString odt = folder.filePath(QStringLiteral("equations.odt"));
        BxOdtWriter writer;
        QVERIFY2(writer.write(*source, odt), qPrintable(writer.lastError()));
        BxOdtParser parser;
        const std::optional<BxDocument> read = parser.open(odt);
        QVERIFY2(read, qPrintable(parser.lastError()));
        QCOMPARE(equations(*read), scripts);
        const QString back = folder.filePath(QStringLiteral("back.hwpx"));
        brixo::Hwpx::BxHwpxWriter hwpxWriter;
        QVERIFY2(hwpxWriter.write(*read, back), qPrintable(hwpxWriter.lastError()));
        brixo::Hwpx::BxHwpxParser reparser;
        const std::optional<BxDocument> reread = reparser.open(back);
        QVERIFY2(reread, qPrintable(file));
        QCOMPARE(equations(*reread), scripts);
    }
    QVERIFY2(total > 0, "the HWPX corpus holds equations");
}

QTEST_GUILESS_MAIN(TestOdtCorpus)
#include "tst_odtcorpus.moc"
