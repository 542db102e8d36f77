// Reading benchmark: a generated 2000-page Korean DOCX (paragraphs, lists,
// tables, pictures) read by our reader, beside LibreOffice's headless
// conversion of the same file to text when soffice is installed. Each reader
// runs in a child process so that its time and peak memory are its own.
// Then the read of the generated document, and of the largest corpus
// document repeated to about 50 MB of document XML, against a bare XML
// stream pass over its word/document.xml in the same process, with the
// read's peak memory and the document it holds beside that XML.
//
//   bxbenchdocxread [pages]        run the comparison and print the tables
//   bxbenchdocxread --read FILE    (child) read FILE once
//   bxbenchdocxread --measure FILE (child) read FILE, then the bare pass
//   bxbenchdocxread --repeat SRC FILE MB   (child) SRC's body repeated to MB
//   bxbenchdocxread --write FILE [pages]   only write the generated document

#include "bxbenchdocument.h"
#include "bxbenchtools.h"

#include "formats/docx/bxdocxreader.h"

#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "package/bxzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

using namespace brixo::Doc;

namespace {

// Picks the main body part by its exact name. The search for the largest corpus file and the
// repeating of a body both use it, so the two count the same bytes.
bool isDocumentXml(const QString &part)
{
    return part == QLatin1String("word/document.xml");
}

// Elements are written by this URI, and the writer turns it into the prefix w once writePackage
// has declared it. Without that declaration QXmlStreamWriter would make up a prefix of its own.
const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Writes one w:r for each run. Properties go in front of the text, and only where the run differs
// from the defaults that writePackage puts into styles.xml.
void writeRuns(QXmlStreamWriter &xml, const BxParagraph &paragraph)
{
    for (const BxRun &run : paragraph.runs) {
        xml.writeStartElement(W, QStringLiteral("r"));
        // Plain text of size 10 needs no properties, because the default there is sz 20, counted
        // in half points. This keeps most of the generated markup as short as an ordinary
        // document's body text.
        if (run.charFormat->bold || run.charFormat->fontSize != 10.0) {
            xml.writeStartElement(W, QStringLiteral("rPr"));
            // An attribute written after writeEmptyElement belongs to that still open element, so
            // the two calls must stay together. Such an element gets no writeEndElement.
            xml.writeEmptyElement(W, QStringLiteral("rFonts"));
            xml.writeAttribute(W, QStringLiteral("eastAsia"), QStringLiteral("맑은 고딕"));
            if (run.charFormat->bold)
                xml.writeEmptyElement(W, QStringLiteral("b"));
            xml.writeEmptyElement(W, QStringLiteral("sz"));
            // Half points: size 16.0 becomes 32. The cast drops what is finer than half a point,
            // so 10.3 becomes 20.
            xml.writeAttribute(W, QStringLiteral("val"), QString::number(int(run.charFormat->fontSize * 2)));
            xml.writeEndElement();
        }
        xml.writeStartElement(W, QStringLiteral("t"));
        // Without this a reader may strip the blanks at the ends of a run, such as the one after
        // the bold lead.
        xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        xml.writeCharacters(run.text);
        xml.writeEndElement();
        xml.writeEndElement();
    }
}

// Writes body paragraphs and the paragraphs in table cells alike. The properties have to come
// before the runs, as WordprocessingML orders them.
void writeParagraph(QXmlStreamWriter &xml, const BxParagraph &paragraph)
{
    xml.writeStartElement(W, QStringLiteral("p"));
    const BxParaFormat &format = paragraph.paraFormat;
    if (format.numberingType != 0 || format.bulletType != 0 || format.outlineLevel > 0) {
        xml.writeStartElement(W, QStringLiteral("pPr"));
        // The outline level wins over list settings. Every level above 0 is written as Heading1,
        // which is enough because the generator sets only level 1.
        if (format.outlineLevel > 0) {
            xml.writeEmptyElement(W, QStringLiteral("pStyle"));
            xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("Heading1"));
        } else {
            xml.writeStartElement(W, QStringLiteral("numPr"));
            xml.writeEmptyElement(W, QStringLiteral("ilvl"));
            xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("0"));
            xml.writeEmptyElement(W, QStringLiteral("numId"));
            // These ids must match the w:num entries in writePackage: 1 is the decimal list, 2 the
            // bullets. A paragraph with both types set becomes a bullet.
            xml.writeAttribute(W, QStringLiteral("val"), format.bulletType != 0 ? QStringLiteral("2") : QStringLiteral("1"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    writeRuns(xml, paragraph);
    xml.writeEndElement();
}

// The package of a document, written with a stream writer: enough markup for
// what the generated document holds.
bool writePackage(const BxDocument &doc, const QString &folder)
{
    // mkpath creates the missing parents too, so the package folder itself need not exist.
    QDir().mkpath(folder + QStringLiteral("/word/_rels"));
    QDir().mkpath(folder + QStringLiteral("/word/media"));
    QDir().mkpath(folder + QStringLiteral("/_rels"));
    // Succeeds only if the file opens and takes every byte. The name is relative to the package
    // folder, and its directory must already exist.
    const auto save = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    // Namespaces declared before the first start element are written on that element, here the
    // document root. The drawing markup copied in below then finds its prefixes already known and
    // does not declare them again for each picture.
    xml.writeNamespace(W, QStringLiteral("w"));
    xml.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                       QStringLiteral("r"));
    xml.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"),
                       QStringLiteral("wp"));
    xml.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"), QStringLiteral("a"));
    xml.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture"), QStringLiteral("pic"));
    xml.writeStartElement(W, QStringLiteral("document"));
    xml.writeStartElement(W, QStringLiteral("body"));
    // Grows along with the body: numbering and styles are fixed entries, each picture adds its own
    // in the loop, and the closing tag follows after it.
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rNum\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering\" Target=\"numbering.xml\"/>"
                      "<Relationship Id=\"rSty\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
    int pictures = 0;
    // Reads the first section only, which is all that the generator creates. The casts below rest
    // on type(), and blocks of other types are passed over.
    for (const auto &block : doc.section(0)->blocks) {
        if (block->type() == BxBlockType::Paragraph) {
            writeParagraph(xml, static_cast<const BxParagraph &>(*block));
        } else if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            xml.writeStartElement(W, QStringLiteral("tbl"));
            xml.writeStartElement(W, QStringLiteral("tblPr"));
            xml.writeStartElement(W, QStringLiteral("tblBorders"));
            // The sides stand in the order the schema gives them.
            for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
                xml.writeEmptyElement(W, QLatin1String(side));
                xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("single"));
                xml.writeAttribute(W, QStringLiteral("sz"), QStringLiteral("4"));
            }
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeStartElement(W, QStringLiteral("tblGrid"));
            // One gridCol for each column, so that the grid agrees with the cells written in every
            // row.
            for (int c = 0; c < table.columnCount(); ++c) {
                xml.writeEmptyElement(W, QStringLiteral("gridCol"));
                xml.writeAttribute(W, QStringLiteral("w"), QStringLiteral("3000"));
            }
            xml.writeEndElement();
            for (int r = 0; r < table.rowCount(); ++r) {
                xml.writeStartElement(W, QStringLiteral("tr"));
                for (int c = 0; c < table.columnCount(); ++c) {
                    xml.writeStartElement(W, QStringLiteral("tc"));
                    // Taken as paragraphs without asking for the type, since the generator puts
                    // nothing else into cells. Another kind of block there would need a branch of
                    // its own.
                    for (const auto &inner : table.cellAt(r, c)->blocks)
                        writeParagraph(xml, static_cast<const BxParagraph &>(*inner));
                    xml.writeEndElement();
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
        } else if (block->type() == BxBlockType::Image) {
            const auto &image = static_cast<const BxImage &>(*block);
            // Counts up first, so the first picture is rImg1 with image1.png. The same number
            // serves the relationship, the file name and the drawing ids, which ties the three
            // together.
            const QString id = QStringLiteral("rImg%1").arg(++pictures);
            save(QStringLiteral("word/media/image%1.png").arg(pictures), image.data);
            rels += "<Relationship Id=\"" + id.toUtf8()
                    + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/image"
                    + QByteArray::number(pictures) + ".png\"/>";
            // A place marker that occurs twice is filled in both places by one arg call, so the
            // extent and the shape size stay equal. Sizes are in EMU, 12700 to the point: a width
            // of 240 becomes 3048000 and a height of 150 becomes 1905000.
            const QString drawing = QStringLiteral(
                "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"%1\" cy=\"%2\"/><wp:docPr id=\"%3\" name=\"p\"/>"
                "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
                "<pic:nvPicPr><pic:cNvPr id=\"%3\" name=\"p\"/><pic:cNvPicPr/></pic:nvPicPr>"
                "<pic:blipFill><a:blip r:embed=\"%4\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm><a:prstGeom prst=\"rect\"/></pic:spPr>"
                "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>")
                                        .arg(qint64(image.width * 12700))
                                        .arg(qint64(image.height * 12700))
                                        .arg(pictures)
                                        .arg(id);
            // The root element already declares these prefixes.
            QXmlStreamReader reader(QStringLiteral("<x xmlns:w=\"%1\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                                                   "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                                                   "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                                                   "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">%2</x>")
                                        .arg(W, drawing));
            // The three steps pass the start of the document, the wrapper x and then the start of
            // w:p. Copying thus begins with the paragraph, and the wrapper, there only to declare
            // the prefixes, stays out of the output.
            reader.readNext();
            reader.readNext();
            reader.readNext();
            int depth = 0;
            // Copies token by token and counts open elements. When the count returns to 0 the end
            // of w:p has just been written, and the loop stops before the wrapper's end tag.
            while (!reader.atEnd()) {
                if (reader.tokenType() == QXmlStreamReader::StartElement)
                    ++depth;
                xml.writeCurrentToken(reader);
                if (reader.tokenType() == QXmlStreamReader::EndElement && --depth == 0)
                    break;
                reader.readNext();
            }
        }
    }
    // Must stay the last child of the body. It is also the tag that the --repeat mode takes as the
    // end of the content it copies.
    xml.writeEmptyElement(W, QStringLiteral("sectPr"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    rels += "</Relationships>";

    // Two list definitions and the two numbers that point at them: numId 1 uses abstract list 0,
    // numId 2 uses abstract list 1. The %1 in the level text is part of the file format, replaced
    // by the item's number when the list is shown; no arg call runs on this text.
    const QByteArray numbering =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:numbering xmlns:w=\"" + W.toUtf8() + "\">"
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.\"/><w:pPr><w:ind w:left=\"400\" w:hanging=\"400\"/></w:pPr></w:lvl></w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xE2\x80\xA2\"/>"
        "<w:pPr><w:ind w:left=\"400\" w:hanging=\"400\"/></w:pPr></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num><w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
        "</w:numbering>";
    // The sz of 20 is the default that writeRuns leaves out. Heading1 is the style writeParagraph
    // names, and its outline level counts from 0, so 0 here stands for the generator's level 1.
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles xmlns:w=\"" + W.toUtf8() + "\">"
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:eastAsia=\"맑은 고딕\"/><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style></w:styles>";
    // The extension defaults cover relationships and pictures. The three overrides are needed
    // because plain application/xml would not tell a reader which part is the main document, the
    // styles or the numbering.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
        "</Types>";
    const QByteArray rootRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rDoc\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
        "</Relationships>";
    // Stops at the first part that fails to be written and returns false, so the caller does not
    // zip a partial folder.
    return save(QStringLiteral("word/document.xml"), body) && save(QStringLiteral("word/_rels/document.xml.rels"), rels)
           && save(QStringLiteral("word/numbering.xml"), numbering) && save(QStringLiteral("word/styles.xml"), styles)
           && save(QStringLiteral("[Content_Types].xml"), types) && save(QStringLiteral("_rels/.rels"), rootRels);
}

// A negative time means that nothing was measured. A time can be there without ok, when the
// program ran but ended badly.
struct Measure
{
    double seconds = -1;
    double peakMb = -1;
    bool ok = false;
};

// Runs a program and measures its wall time and peak resident memory. The
// child is started and reaped directly so that its own usage is reported.
Measure runMeasured(const QString &program, const QStringList &arguments)
{
    Measure m;
    // Owns the bytes that argv points into. It must be complete before the pointers are taken and
    // must live until execv has been called.
    QList<QByteArray> storage;
    storage.append(QFile::encodeName(program));
    for (const QString &argument : arguments)
        storage.append(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    QElapsedTimer timer;
    // Started before the fork, so the figure holds the whole life of the child: loading, running
    // and exit, not just the work inside it.
    timer.start();
    const pid_t pid = fork();
    if (pid < 0)
        return m;
    if (pid == 0) {
        // The child's normal output would mix with the tables, so it goes to /dev/null. Its error
        // output stays visible.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit leaves out the exit handlers and the stdio buffers
        // copied from the parent, which exit would write a second time. The 127 makes ok false.
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    // Waits for this one child and gets its usage in the same call. getrusage for children would
    // instead give the highest peak among all those reaped so far.
    if (wait4(pid, &status, 0, &usage) < 0)
        return m;
    m.seconds = timer.nsecsElapsed() / 1e9;
    // Linux reports ru_maxrss in KiB, so 204800 gives 200.
    m.peakMb = usage.ru_maxrss / 1024.0;
    // A child ended by a signal has no exit status and counts as failed.
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

} // namespace

// The child modes come first and return before any document is generated, so their figures are not
// burdened with that. Without a mode the program writes the document, then starts itself again for
// each measured read.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // One plain read for runMeasured to time from outside. The parent sees only the exit status,
    // so that has to carry the result.
    if (args.size() >= 3 && args.at(1) == u"--read") {
        brixo::Docx::BxDocxParser parser;
        const std::optional<BxDocument> doc = parser.open(args.at(2));
        if (!doc) {
            std::fprintf(stderr, "%s\n", qPrintable(parser.lastError()));
            return 1;
        }
        // A document without blocks counts as a failed read, so an empty result cannot pass for a
        // fast one.
        return doc->section(0)->blockCount() > 0 ? 0 : 1;
    }
    if (args.size() >= 3 && args.at(1) == u"--measure") {
        const QString file = args.at(2);
        // The figures go to standard output for the parent to parse, so nothing else may be
        // printed there in this mode. An empty optional from the first function ends the run with
        // status 1, before the bare pass.
        return brixo::Bench::measureRead(
            [&file] {
                brixo::Docx::BxDocxParser parser;
                std::optional<BxDocument> doc = parser.open(file);
                if (!doc)
                    std::fprintf(stderr, "%s\n", qPrintable(parser.lastError()));
                return doc;
            },
            [&file] {
                // Unpacking happens before the bare pass's clock starts. The bare figure is
                // therefore XML alone, while the read includes opening the package.
                QHash<QString, QByteArray> parts;
                extractZipToMemory(file, &parts);
                return QList<QByteArray>{parts.value(QStringLiteral("word/document.xml"))};
            });
    }
    if (args.size() >= 5 && args.at(1) == u"--repeat") {
        // The size comes in units of 1048576 bytes and is reached by whole copies, at least one: a
        // part of 8 MiB with a target of 50 is repeated 6 times. The opening tag is given without
        // its closing bracket, so that a body tag with attributes matches too.
        const qint64 bytes = brixo::Bench::writeRepeatedPackage(
            args.at(2), args.at(3), args.at(4).toLongLong() * 1048576, isDocumentXml,
            QByteArrayLiteral("<w:body"), QByteArrayLiteral("<w:sectPr"),
            [](const QString &path, QHash<QString, QByteArray> *parts) {
                return extractZipToMemory(path, parts);
            },
            [](const QString &folder, const QString &zip) { return createZip(folder, zip); });
        return bytes > 0 ? 0 : 1;
    }
    const bool writeOnly = args.size() >= 3 && args.at(1) == u"--write";
    // With --write the page count follows the file name; otherwise it is the first argument.
    const int pageArgument = writeOnly ? 3 : 1;
    // Text that is no number gives 0 and is raised to one page. Without the argument it is 2000.
    const int pages = args.size() > pageArgument ? std::max(1, args.at(pageArgument).toInt()) : 2000;
    // Removed with its contents when main returns. A file named with --write is put where the
    // caller asked and stays.
    QTemporaryDir temp;
    const BxDocument doc = brixo::Bench::makeKoreanDocument(pages);
    const QString folder = temp.path() + QStringLiteral("/pkg");
    const QString file = writeOnly ? args.at(2) : temp.path() + QStringLiteral("/bench.docx");
    QString error;
    if (!writePackage(doc, folder) || !createZip(folder, file, &error)) {
        std::fprintf(stderr, "could not write the benchmark document: %s\n", qPrintable(error));
        return 1;
    }
    // Leaves before any reader runs, with the finished file in place.
    if (writeOnly)
        return 0;
    std::printf("DOCX reading, %d pages (%lld KB)\n", pages, QFileInfo(file).size() / 1024);
    std::printf("%-28s %10s %12s\n", "reader", "time (s)", "peak (MB)");
    Measure best;
    for (int i = 0; i < 3; ++i) {
        // The program runs itself with --read, so each round begins in a new process with nothing
        // warmed up inside it.
        const Measure m = runMeasured(app.applicationFilePath(), {QStringLiteral("--read"), file});
        if (!m.ok) {
            std::fprintf(stderr, "our reader failed\n");
            return 1;
        }
        // The negative start value lets the first run in. Time alone decides, and the peak printed
        // is that of the fastest run, not the lowest of the three.
        if (best.seconds < 0 || m.seconds < best.seconds)
            best = m;
    }
    std::printf("%-28s %10.3f %12.1f\n", "bx DocxParser (best of 3)", best.seconds, best.peakMb);

    // The read against a bare pass over the same XML, for the generated
    // document and for the largest corpus document repeated.
    std::printf("\n");
    const QString program = app.applicationFilePath();
    // A negative time in the returned figures says that a child failed.
    if (brixo::Bench::printReadFigures(QStringLiteral("DOCX, %1 generated pages (document XML)").arg(pages),
                                       "BxDocxParser::open", program,
                                       {QStringLiteral("--measure"), file}).ms < 0)
        return 1;
    // The corpus folder is fixed when the program is built. Files are compared by the unpacked
    // size of their document XML, so a small text with large pictures does not win.
    const QString largest = brixo::Bench::largestDocument(
        QStringLiteral(BX_CORPUS_DIR "/docx"), QStringLiteral("*.docx"), isDocumentXml,
        [](const QString &path, QHash<QString, QByteArray> *parts) {
            return extractZipToMemory(path, parts);
        });
    // A missing corpus is reported but is no failure, and the comparison with LibreOffice still
    // follows.
    if (largest.isEmpty()) {
        std::printf("\nno corpus DOCX in %s\n", BX_CORPUS_DIR);
    } else {
        const QString repeated = temp.path() + QStringLiteral("/corpus.docx");
        // Only the exit status matters here; the time and peak of making the file are not printed.
        const Measure made = runMeasured(program, {QStringLiteral("--repeat"), largest, repeated,
                                                   QStringLiteral("50")});
        if (!made.ok)
            return 1;
        std::printf("\n");
        const QString title = QStringLiteral("DOCX, %1 repeated (document XML)").arg(QFileInfo(largest).fileName());
        if (brixo::Bench::printReadFigures(title, "BxDocxParser::open", program,
                                           {QStringLiteral("--measure"), repeated}).ms < 0)
            return 1;
    }
    std::printf("\n");
    // Searches the PATH. Without soffice the row shows n/a and the run still succeeds.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        std::printf("%-28s %10s %12s\n", "LibreOffice", "n/a", "n/a");
        return 0;
    }
    // A profile of its own keeps the run away from the user's settings and from a LibreOffice that
    // is already open, which could otherwise take over the conversion. The temporary path begins
    // with a slash, so the result is a proper file URL.
    const QString profile = QStringLiteral("file://") + temp.path() + QStringLiteral("/profile");
    // One warm-up run creates LibreOffice's profile outside the measurement.
    runMeasured(soffice, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                          QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                          QStringLiteral("--outdir"), temp.path(), file});
    // The same command as the warm-up, measured once, while our reader shows its best of three. It
    // writes its text into the temporary folder as well.
    const Measure lo = runMeasured(soffice, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                             QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                                             QStringLiteral("--outdir"), temp.path(), file});
    std::printf("%-28s %10.3f %12.1f\n", "LibreOffice --convert-to txt", lo.seconds, lo.peakMb);
    // The factor needs a conversion that succeeded: 30 seconds against 1.5 prints 20.0x. If the
    // conversion failed, this line is left out and the exit status is still 0.
    if (lo.ok && best.seconds > 0)
        std::printf("speed-up: %.1fx\n", lo.seconds / best.seconds);
    return 0;
}
