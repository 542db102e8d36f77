// The save path through the canvas: each HWPX document of the corpus is
// opened in the canvas, edited and undone, written back, saved as HWPX and
// opened again; what comes back is what was written back.

#include "bxpng.h"
#include "bxcanvastestsupport.h"

#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/epub/bxepubparser.h"
#include "formats/epub/bxepubwriter.h"
#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlwriter.h"
#include "formats/misc/bxmarkdownparser.h"
#include "formats/misc/bxmarkdownwriter.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "formats/rtf/bxrtfparser.h"
#include "formats/rtf/bxrtfwriter.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "doc/bximage.h"
#include "doc/bxshape.h"
#include "package/bxzip.h"

#include "bxcorpus.h"
#include "bxepubfixture.h"
#include "bxhwpxfixture.h"
#include "bxzipparts.h"
#include "formats/odt/odttestutil.h"
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QXmlStreamReader>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace BxEpubFixture;
using namespace BxHwpxFixture;

namespace {

// Takes documents through the canvas and back out through the format writers, checking that edits
// arrive and that the rest survives. A test has a parser fill the model, openInCanvas puts a stub
// view model and a canvas on it, and key events or calls by name do the editing. Emitting
// aboutToSave writes the canvas back into the model, so it comes before a look at the model's
// blocks and before a writer runs. Checks are then made on the model, on the unzipped parts or on
// the document read again. The members are declared so that the model is destroyed last.
struct Opened
{
    // Empty when the parser could not read the file; a test has to check that before openInCanvas.
    // The view model holds the address of the document stored in here, so an Opened stays where it
    // is once opened.
    std::optional<BxDocument> model;
    // Points to the model without owning it, and is released before it because it is declared
    // after it.
    std::unique_ptr<BxStubViewModel> vm;
    // Goes first on destruction and takes its content item along, and with that the canvas, while
    // the view model and the model still exist.
    std::unique_ptr<QQuickWindow> window;
    // Borrowed: the canvas is a child of the window's content item and is deleted there, so a test
    // must not delete it.
    BxExtendedCanvas *canvas = nullptr;
};

// The model must be filled, since it is dereferenced at once. The window is not shown; the tests
// send their events straight to the canvas.
void openInCanvas(Opened &o)
{
    o.vm = std::make_unique<BxStubViewModel>(&*o.model);
    o.window = std::make_unique<QQuickWindow>();
    o.canvas = new BxExtendedCanvas(o.window->contentItem());
    // The size is set before the view model, so the canvas already has its 800 x 600 view when the
    // document arrives.
    o.canvas->setSize(QSizeF(800, 600));
    o.canvas->setViewModel(o.vm.get());
}

// Types a character at the start of the middle page and undoes it, then lets
// the view model's save write the canvas back into the model. The body of an
// HWPX page starts below the header area (72 + 36 pt in the usual setup).
void editUndoAndWriteBack(Opened &o)
{
    // Integer division gives a page index from 0: with 5 pages it is 2, the third page, and with a
    // single page it is 0.
    const int page = o.canvas->pageCount() / 2;
    // Each page takes its height and 20 more in the scroll. For index 2 and a height of 842 that
    // is 2 x 862 = 1724, which brings the top of the page to the top of the view.
    o.canvas->setScrollY(page * (o.canvas->pageHeightPt() + 20));
    // The press is in the middle of the 800 wide view, and its y of 116 is 8 below the 108 that
    // the header area ends at. A press nearer the top would fall into the header area instead of
    // the body.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(400, 116), QPointF(400, 116), Qt::LeftButton,
                      Qt::LeftButton, {});
    // sendEvent delivers the press before it returns, so the insertion that follows already finds
    // the caret on the chosen page.
    QCoreApplication::sendEvent(o.canvas, &press);
    call(o.canvas, "canvasInsertText", QStringLiteral("가"));
    call(o.canvas, "canvasUndo");
    // The write-back runs although the text is as before: the tests want the document as it is
    // after passing through the editing and undo paths.
    emit o.vm->aboutToSave();
}

// The generated parts of a saved package: sections, head and pictures.
QHash<QString, QByteArray> generatedParts(const QString &path)
{
    // Keyed by the path inside the package, so that two saves can be compared part by part
    // whatever order their archives have.
    QHash<QString, QByteArray> parts;
    brixo::Doc::extractZipToMemory(path, &parts);
    // Each save stamps its own time as the modified date: two saves made a
    // second apart differ there and nowhere else.
    static const QRegularExpression saveTime(
        QStringLiteral("(<opf:meta name=\"ModifiedDate\" content=\"text\">|<modifiedDate>)[^<]*"));
    // erase returns the next iterator, so only the branch that keeps an entry advances by itself.
    for (auto it = parts.begin(); it != parts.end();) {
        if (it.key().startsWith(u"Contents/") || it.key().startsWith(u"BinData/")) {
            // Just the text parts are decoded and rewritten. Pictures stay raw bytes, which a trip
            // through UTF-8 would change. The replacement keeps the matched opening and puts # for
            // everything up to the next tag, so two different times become equal.
            if (it.key().endsWith(u".xml") || it.key().endsWith(u".hpf"))
                it.value() = QString::fromUtf8(it.value()).replace(saveTime, QStringLiteral("\\1#")).toUtf8();
            ++it;
        } else {
            it = parts.erase(it);
        }
    }
    return parts;
}

} // namespace

// The class has no data members, so the tests share nothing through it and each can be run alone.
// A slot whose name ends in _data supplies the rows for the test named before the suffix.
class TestCanvasSave : public QObject
{
    Q_OBJECT

private slots:
    void corpusSavesAsWrittenBack_data();
    void corpusSavesAsWrittenBack();
    void editedPackageSavesTheEdit_data();
    void editedPackageSavesTheEdit();
    void textBoxPicturesKeepTheirPlaces();
    void typedBesideAVideoKeepsIt();
    void typedBesideABlockPictureStaysInItsParagraph_data();
    void typedBesideABlockPictureStaysInItsParagraph();
    void typedBesideALoneObjectTakesItsFormat_data();
    void typedBesideALoneObjectTakesItsFormat();
    void typedBeforeAControlLeavesItOnce();
    void typedBesideAPictureStaysWithItInEveryFormat_data();
    void typedBesideAPictureStaysWithItInEveryFormat();
    void editAndUndoSaveAsUnedited();
    void odtBlocksLeftAsReadKeepTheirBytes();
};

namespace {

// Reads and writes one package format.
std::optional<BxDocument> readPackage(const QString &format, const QString &path)
{
    if (format == QLatin1String("docx")) {
        brixo::Docx::BxDocxParser parser;
        return parser.open(path);
    }
    // Whatever is not docx is read as HWPX. readAs ends here too for names it does not handle
    // itself, so a misspelt format reaches this parser instead of being rejected.
    brixo::Hwpx::BxHwpxParser parser;
    return parser.open(path);
}

// Chooses as readPackage does, so that a format name written here is read back by the matching
// parser. The writer ends with the call: a caller learns only whether it succeeded, not its error
// text.
bool writePackage(const QString &format, const BxDocument &doc, const QString &path)
{
    if (format == QLatin1String("docx")) {
        brixo::Docx::BxDocxWriter writer;
        return writer.write(doc, path);
    }
    brixo::Hwpx::BxHwpxWriter writer;
    return writer.write(doc, path);
}

QStringList sorted(QStringList names)
{
    // The list was passed by value, so the caller's own order is left alone. Sorting both sides
    // lets a comparison ignore the order in which part names are reported.
    names.sort();
    return names;
}


// An inline picture of 20 x 15 pt; `matrix` gives the translation of its
// transform matrix.
QByteArray inlinePicture(int id, const char *item, const QByteArray &translateX = "0")
{
    // The instance id is the id plus 100, so picture 1 has 101, distinct from the small ids used
    // beside it. treatAsChar of 1 is what puts the picture in the line. Of the three matrices only
    // e3 of the translation varies, the value that is read back later to see that the transform
    // survived. The item name has to be one of the pictures packed with the fixture.
    return "<hp:pic id=\"" + QByteArray::number(id) + "\" zOrder=\"" + QByteArray::number(id)
           + "\" numberingType=\"PICTURE\" textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" lock=\"0\" "
             "dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\""
           + QByteArray::number(id + 100)
           + "\" reverse=\"0\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"2000\" height=\"1500\"/>"
             "<hp:curSz width=\"2000\" height=\"1500\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
             "<hp:rotationInfo angle=\"0\" centerX=\"1000\" centerY=\"750\" rotateimage=\"1\"/>"
             "<hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\""
           + translateX
           + "\" e4=\"0\" e5=\"1\" e6=\"0\"/><hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
             "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>"
             "<hc:img binaryItemIDRef=\""
           + item
           + "\" bright=\"0\" contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/>"
             "<hp:imgRect><hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"2000\" y=\"0\"/><hc:pt2 x=\"2000\" y=\"1500\"/>"
             "<hc:pt3 x=\"0\" y=\"1500\"/></hp:imgRect>"
             "<hp:imgClip left=\"0\" right=\"2000\" top=\"0\" bottom=\"1500\"/>"
             "<hp:inMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/><hp:imgDim dimwidth=\"2000\" dimheight=\"1500\"/>"
             "<hp:effects/><hp:sz width=\"2000\" widthRelTo=\"ABSOLUTE\" height=\"1500\" heightRelTo=\"ABSOLUTE\" "
             "protect=\"0\"/><hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
             "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
             "vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/></hp:pic>";
}

// Every start element of the given qualified name, as its attributes.
QList<QXmlStreamAttributes> elementsNamed(const QByteArray &xml, const QString &name)
{
    // The name is matched with its prefix as written in the file, such as hp:video; the local name
    // alone finds nothing.
    QList<QXmlStreamAttributes> found;
    QXmlStreamReader reader(xml);
    // atEnd is also true after a parse error, so broken XML ends the loop and the elements met up
    // to then are returned. Callers compare counts or values and so notice what is lacking.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name)
            found.append(reader.attributes());
    }
    return found;
}

// The run of the model that holds the given text: in a paragraph, or among
// the runs an object's paragraph holds beside it.
const BxRun *runHolding(const BxDocument &document, const QString &text)
{
    // Looks at one run at a time, so a text divided between two runs is not found. The pointer
    // returned leads into the document and lasts only as long as its runs are left unchanged.
    const auto inRuns = [&](const QList<BxRun> &runs) -> const BxRun * {
        for (const BxRun &run : runs)
            if (run.text.contains(text))
                return &run;
        return nullptr;
    };
    // Within a block the search follows reading order: the runs before the object, the paragraph's
    // own runs, then the runs after. The first hit ends the whole search.
    for (const BxSection &section : document.sections()) {
        for (const auto &block : section.blocks) {
            if (!block)
                continue;
            const BxRun *found = inRuns(block->extras->anchorRunsBefore);
            // The cast is valid only for a block of type Paragraph; other blocks can hold text
            // here just in their anchor runs.
            if (!found && block->type() == BxBlockType::Paragraph)
                found = inRuns(static_cast<const BxParagraph &>(*block).runs);
            if (!found)
                found = inRuns(block->extras->anchorRunsAfter);
            if (found)
                return found;
        }
    }
    return nullptr;
}

} // namespace

void TestCanvasSave::editedPackageSavesTheEdit_data()
{
    QTest::addColumn<QString>("format");
    // The same number goes into makeDocument and is later expected from originalPartFormat for
    // every kept part: 0 for hwpx and 1 for docx.
    QTest::addColumn<int>("formatId");
    QTest::newRow("hwpx") << QStringLiteral("hwpx") << 0;
    QTest::newRow("docx") << QStringLiteral("docx") << 1;
}

void TestCanvasSave::editedPackageSavesTheEdit()
{
    // A package read from a file keeps its source parts, and a writer copies
    // them as they stood while the document is unmodified: the edit made on
    // the canvas must mark it modified, or the save drops what was typed.
    QFETCH(QString, format);
    QFETCH(int, formatId);
    QTemporaryDir temp;
    const QString original = temp.filePath(QStringLiteral("original.") + format);
    // The source file is made by the writer under test and then read, because a document built in
    // memory would not have the source parts this test is about.
    BxDocument made = makeDocument({QStringLiteral("first line"), QStringLiteral("second line")},
                                   formatId);
    QVERIFY(writePackage(format, made, original));

    Opened opened;
    opened.model = readPackage(format, original);
    QVERIFY(opened.model);
    // The document must start unmodified, or the check after typing would pass without the edit
    // having done anything.
    QVERIFY(!opened.model->isModified());
    QVERIFY(!opened.model->originalPartNames().isEmpty());
    // Taken before the canvas gets the model, so that a part lost on opening is noticed as well as
    // one lost on write-back.
    const QStringList keptBefore = opened.model->originalPartNames();
    openInCanvas(opened);
    // Ctrl+End moves to the end of the document, so the typed text follows the last paragraph and
    // gives "second line edited".
    typeKey(opened.canvas, Qt::Key_End, {}, Qt::ControlModifier);
    call(opened.canvas, "canvasInsertText", QStringLiteral(" edited"));
    // Checked before aboutToSave: the typing itself has to set the flag, not the write-back.
    QVERIFY(opened.model->isModified());
    emit opened.vm->aboutToSave();
    // The written-back model keeps every part with the format it came from:
    // which of them a package takes is its writer's business.
    QCOMPARE(sorted(opened.model->originalPartNames()), sorted(keptBefore));
    for (const QString &name : keptBefore)
        QCOMPARE(opened.model->originalPartFormat(name), formatId);

    const QString saved = temp.filePath(QStringLiteral("saved.") + format);
    QVERIFY(writePackage(format, *opened.model, saved));
    const std::optional<BxDocument> back = readPackage(format, saved);
    QVERIFY(back);
    // The search runs over the reread document as JSON, where the typed words must follow the old
    // ones without a break. On failure the JSON is the message.
    const QByteArray json = back->toJsonBytes(QJsonDocument::Compact);
    QVERIFY2(json.contains("second line edited"), json.constData());
    QVERIFY(json.contains("first line"));
}

void TestCanvasSave::corpusSavesAsWrittenBack_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    const QStringList files = dir.entryList({QStringLiteral("*.hwpx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no HWPX corpus");
    // The list was asked for in name order, so the rows come in the same order on each run. The
    // file name is the tag and the full path is the value.
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << dir.filePath(file);
}

void TestCanvasSave::corpusSavesAsWrittenBack()
{
    QFETCH(QString, path);
    Opened first;
    brixo::Hwpx::BxHwpxParser parser;
    first.model = parser.open(path);
    // A file the parser cannot read is skipped, not failed, so this test speaks only about the way
    // through the canvas.
    if (!first.model)
        QSKIP("unreadable; the reader's own tests cover it");
    openInCanvas(first);
    editUndoAndWriteBack(first);
    // Read after the undo and the write-back, this text is what the saved file has to show when it
    // is opened again.
    const QString text = first.canvas->currentPlainText();
    // While a document is unmodified the writer may copy the source parts as they stood. Setting
    // the flag makes it write from the model even if the undo has cleared it, which is the path
    // tested here.
    first.model->setModified(true);
    QTemporaryDir temp;
    const QString saved = temp.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*first.model, saved), qPrintable(writer.lastError()));

    // Opened again, the saved document shows the same text, and going through
    // the canvas once more saves the very same package parts.
    Opened second;
    second.model = parser.open(saved);
    QVERIFY2(second.model, qPrintable(parser.lastError()));
    openInCanvas(second);
    // Differences are gathered and reported together at the end, so one run names each part that
    // changed and not only the first.
    QStringList differences;
    if (second.canvas->currentPlainText() != text)
        differences << QStringLiteral("text");
    // The second document goes through the same edit and undo as the first, so that both packages
    // have the same history before their parts are compared.
    editUndoAndWriteBack(second);
    second.model->setModified(true);
    const QString again = temp.filePath(QStringLiteral("again.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer2;
    QVERIFY2(writer2.write(*second.model, again), qPrintable(writer2.lastError()));
    const QHash<QString, QByteArray> before = generatedParts(saved);
    const QHash<QString, QByteArray> after = generatedParts(again);
    // A part that the second save lacks gives an empty array from value(), which differs from the
    // first save's content and so is listed under its name.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value())
            differences << it.key();
    }
    // The loop goes over the parts of the first save and cannot see an additional one in the
    // second. With 5 parts before and 6 after, this count is what tells.
    if (after.size() != before.size())
        differences << QStringLiteral("part count");
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral(", "))));
}

namespace {

// A text box whose one paragraph, in the box's own character property,
// holds three inline pictures with a space between each two; the last
// picture's transform moves it 164 units to the left.
QByteArray textBoxSection()
{
    // Used for the translation, scaling and rotation of the box itself. Its translation of 0 is
    // the first of the four values the test expects, ahead of those of the three pictures.
    const QByteArray identity = "e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"";
    const QByteArray box =
        "<hp:rect id=\"10\" zOrder=\"0\" numberingType=\"PICTURE\" textWrap=\"TOP_AND_BOTTOM\" "
        "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"11\" "
        "ratio=\"0\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"30000\" height=\"6000\"/>"
        "<hp:curSz width=\"30000\" height=\"6000\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
        "<hp:rotationInfo angle=\"0\" centerX=\"15000\" centerY=\"3000\" rotateimage=\"1\"/>"
        "<hp:renderingInfo><hc:transMatrix " + identity + "/><hc:scaMatrix " + identity
        + "/><hc:rotMatrix " + identity + "/></hp:renderingInfo>"
          "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\"/>"
          "<hp:drawText lastWidth=\"30000\" name=\"\" editable=\"0\"><hp:subList id=\"\" "
          "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
          "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
        + fixtureParagraph("<hp:run charPrIDRef=\"1\">" + inlinePicture(1, "image1") + "<hp:t> </hp:t>"
                               + inlinePicture(2, "image2") + "<hp:t> </hp:t>"
                               + inlinePicture(3, "image3", "-164") + "</hp:run>",
                           0)
        + "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>"
          "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"30000\" y=\"0\"/><hc:pt2 x=\"30000\" y=\"6000\"/>"
          "<hc:pt3 x=\"0\" y=\"6000\"/><hp:sz width=\"30000\" widthRelTo=\"ABSOLUTE\" height=\"6000\" "
          "heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" "
          "flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" "
          "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"/>"
          "<hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/></hp:rect>";
    // The run around the box and the body text use character property 0, while the run inside the
    // box uses 1. A word that took its format from outside the box would thus differ in font and
    // size.
    return fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + box + "</hp:run>", 1)
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Body</hp:t></hp:run>", 2));
}

// The content of each paragraph inside a text box of a section file, in
// order: a picture as [its item id], text as it stands.
QStringList boxParagraphContents(const QByteArray &section)
{
    QStringList paragraphs;
    QXmlStreamReader reader(section);
    // A depth, not a flag, so that the end of a box nested in another does not end the outer one.
    // Paragraphs outside any box are passed over.
    int inBox = 0;
    while (!reader.atEnd()) {
        // Names are compared without their prefix. For the unedited fixture the result is one
        // entry, "[image1] [image2] [image3]". Reading a text element consumes it up to its end
        // tag, so the loop goes on after it.
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"drawText")
                ++inBox;
            else if (inBox && reader.name() == u"p")
                paragraphs.append(QString());
            else if (inBox && reader.name() == u"img" && !paragraphs.isEmpty())
                paragraphs.last() += u'[' + reader.attributes().value(QLatin1String("binaryItemIDRef")).toString() + u']';
            else if (inBox && reader.name() == u"t" && !paragraphs.isEmpty())
                paragraphs.last() += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"drawText") {
            --inBox;
        }
    }
    return paragraphs;
}

} // namespace

// Typed beside a picture inside a text box, the word stays in the box's
// paragraph, before that picture and in the paragraph's own format; the
// spaces between the pictures stay where they were, and the untouched
// pictures keep the transform they were read with.
void TestCanvasSave::textBoxPicturesKeepTheirPlaces()
{
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("box.hwpx"));
    // The three names are the item ids the pictures in the box refer to, and the colours give each
    // its own bytes.
    QVERIFY(packFixture(source, {textBoxSection()},
                        {{QStringLiteral("image1"), pngBytes(Qt::red)},
                         {QStringLiteral("image2"), pngBytes(Qt::green)},
                         {QStringLiteral("image3"), pngBytes(Qt::blue)}}));
    Opened opened;
    brixo::Hwpx::BxHwpxParser parser;
    opened.model = parser.open(source);
    QVERIFY2(opened.model, qPrintable(parser.lastError()));
    openInCanvas(opened);
    // A first write-back comes before the block is looked for, so that the index found below
    // counts the blocks as the canvas has written them.
    emit opened.vm->aboutToSave();
    int second = -1;
    int seen = 0;
    const BxSection *section = opened.model->section(0);
    for (int b = 0; b < section->blockCount() && second < 0; ++b) {
        const BxBlock *block = section->blockAt(b);
        // The counter is increased only for pictures that lie in a box, since the other conditions
        // are tested first. On reaching 2 it gives the block index of the second such picture.
        if (block->type() == BxBlockType::Image && static_cast<const BxImage *>(block)->inBoxOf > 0 && ++seen == 2)
            second = b;
    }
    QVERIFY(second >= 0);
    QVERIFY(opened.canvas->canvasGoToModelBlock(0, second));
    // One key event per character, as a keyboard sends them, with the text carried by the event
    // and no key code of meaning. This takes the typing path, unlike the single insertion made by
    // canvasInsertText.
    for (const QChar ch : QStringLiteral("Pennix"))
        typeKey(opened.canvas, Qt::Key_unknown, QString(ch));
    QVERIFY(opened.model->isModified());
    emit opened.vm->aboutToSave();

    const QString saved = temp.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*opened.model, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(brixo::Doc::extractZipToMemory(saved, &parts));
    const QByteArray xml = parts.value(QStringLiteral("Contents/section0.xml"));
    const QStringList contents = boxParagraphContents(xml);
    // Still one paragraph: typing beside the picture must not have split the one in the box or
    // added another.
    QCOMPARE(contents.size(), 1);
    // Whatever stands between brackets is cut out, so "[a] Pennix[b] [c]" becomes "[] Pennix[] []"
    // and the comparison does not depend on the item ids the writer chose.
    QRegularExpression item(QStringLiteral("\\[[^]]*\\]"));
    // The pictures come back as new items; their order and the text between
    // them are what counts.
    QCOMPARE(QString(contents.first()).replace(item, QStringLiteral("[]")), QStringLiteral("[] Pennix[] []"));

    // Reopened, the word stands in the box's paragraph in the box's format.
    std::optional<BxDocument> back = parser.open(saved);
    QVERIFY2(back, qPrintable(parser.lastError()));
    const BxShape *box = nullptr;
    for (int b = 0; b < back->section(0)->blockCount() && !box; ++b) {
        if (back->section(0)->blockAt(b)->type() == BxBlockType::Shape)
            box = static_cast<const BxShape *>(back->section(0)->blockAt(b));
    }
    QVERIFY(box);
    // The box was found through the first Shape block of the reread section; its text must have
    // come back as the single paragraph it was.
    QCOMPARE(int(box->textBlocks.size()), 1);
    // The format checks stand inside a condition and would be passed over if no run held the word.
    // This flag makes that case fail.
    bool typedFound = false;
    for (const BxRun &run : box->textBlocks.front()->runs) {
        if (run.text.contains(QLatin1String("Pennix"))) {
            typedFound = true;
            QCOMPARE(run.charFormat->fontFamily, QStringLiteral("함초롬돋움"));
            QCOMPARE(run.charFormat->fontSize, 14.0);
        }
    }
    QVERIFY(typedFound);

    // The transform of each picture is the one it was read with.
    QStringList translations;
    // Values come in document order: the box, then its three pictures. Only the last was packed
    // with -164, so a lost or exchanged transform shows in the list.
    for (const QXmlStreamAttributes &a : elementsNamed(xml, QStringLiteral("hc:transMatrix")))
        translations << a.value(QLatin1String("e3")).toString();
    QCOMPARE(translations, QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                        QStringLiteral("-164")}));
}

// A paragraph that holds only a video (kept as the file wrote it, with its
// poster picture): text typed into it stands beside the video, which an
// edited save writes with its poster as an item of the package.
void TestCanvasSave::typedBesideAVideoKeepsIt()
{
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("video.hwpx"));
    // Kept in a variable because the last check compares the saved poster with these very bytes.
    const QByteArray poster = pngBytes(Qt::darkCyan);
    const QByteArray video =
        "<hp:video id=\"5\" zOrder=\"0\" numberingType=\"PICTURE\" textWrap=\"SQUARE\" textFlow=\"BOTH_SIDES\" "
        "lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"6\" videotype=\"Local\" "
        "fileIDRef=\"video1\" imageIDRef=\"poster\" tag=\"\"><hp:offset x=\"0\" y=\"0\"/>"
        "<hp:orgSz width=\"22500\" height=\"15000\"/><hp:curSz width=\"0\" height=\"0\"/>"
        "<hp:sz width=\"22500\" widthRelTo=\"ABSOLUTE\" height=\"15000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
        "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
        "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
        "horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/></hp:video>";
    // The empty text element after the video gives the paragraph no characters, so the typed word
    // is the only text in it.
    QVERIFY(packFixture(source,
                        {fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + video + "<hp:t/></hp:run>", 1))},
                        {{QStringLiteral("poster"), poster}}));
    Opened opened;
    brixo::Hwpx::BxHwpxParser parser;
    opened.model = parser.open(source);
    QVERIFY2(opened.model, qPrintable(parser.lastError()));
    openInCanvas(opened);
    emit opened.vm->aboutToSave();
    // The fixture's paragraph is the last thing in the section, so its block is reached from the
    // end whatever blocks come before it.
    QVERIFY(opened.canvas->canvasGoToModelBlock(0, opened.model->section(0)->blockCount() - 1));
    for (const QChar ch : QStringLiteral("Pennix"))
        typeKey(opened.canvas, Qt::Key_unknown, QString(ch));
    emit opened.vm->aboutToSave();

    const QString saved = temp.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*opened.model, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(brixo::Doc::extractZipToMemory(saved, &parts));
    const QByteArray xml = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(xml.contains("Pennix"));
    const QList<QXmlStreamAttributes> videos = elementsNamed(xml, QStringLiteral("hp:video"));
    // Exactly one: 0 would mean that the typing replaced the video, 2 that it was written twice.
    QCOMPARE(videos.size(), 1);
    // The poster is traced as a reader of the package would do it: the id on the video leads to
    // the manifest item, its href to the part, and the part to the bytes. No id or file name is
    // assumed, since the writer may give new ones.
    const QString item = videos.first().value(QLatin1String("imageIDRef")).toString();
    QString href;
    for (const QXmlStreamAttributes &a : elementsNamed(parts.value(QStringLiteral("Contents/content.hpf")),
                                                       QStringLiteral("opf:item"))) {
        if (a.value(QLatin1String("id")) == item)
            href = a.value(QLatin1String("href")).toString();
    }
    // An id with no item in the manifest leaves href empty; the message then shows that id.
    QVERIFY2(!href.isEmpty(), qPrintable(item));
    QCOMPARE(parts.value(href), poster);
}

namespace {

// The element of a chapter that holds the picture: its name, its style and
// its text, with the picture as "[]" where it stands.
struct PictureHolder
{
    // The local name, without a prefix, so that it can be compared with p or div directly.
    QString name;
    QString style;
    // Each stretch of text is trimmed and its inner white space reduced before it is added, so
    // line breaks and indentation between elements do not show.
    QString content;
};

// Keeps a stack of the open elements. A closing element hands its text to its parent, and the
// first one to close that directly held the picture is the answer. For a division with the picture
// and a span around Pennix, the span passes its text up and the division gives "[]Pennix".
PictureHolder pictureHolder(const QByteArray &xhtml)
{
    struct Open
    {
        QString name;
        QString style;
        QString content;
        bool holdsPicture = false;
    };
    QList<Open> open;
    QXmlStreamReader reader(xhtml);
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The mark goes to the element around the picture, before the img itself is put on the
            // stack. The img then closes like any other element, with no text to pass on.
            if (reader.name() == u"img" && !open.isEmpty()) {
                open.last().content += QStringLiteral("[]");
                open.last().holdsPicture = true;
            }
            open.append({reader.name().toString(), reader.attributes().value(QLatin1String("style")).toString(),
                         QString(), false});
        } else if (token == QXmlStreamReader::Characters && !open.isEmpty()) {
            open.last().content += reader.text().toString().simplified();
        } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            const Open closed = open.takeLast();
            // The innermost holder is returned. Were the picture wrapped in a span inside a
            // paragraph, the answer would be the span and the caller's check for p or div would
            // fail.
            if (closed.holdsPicture)
                return {closed.name, closed.style, closed.content};
            if (!open.isEmpty())
                open.last().content += closed.content;
        }
    }
    // All fields are empty when no element holds a picture, which the caller's check on the name
    // turns into a failure.
    return {};
}

} // namespace

void TestCanvasSave::typedBesideABlockPictureStaysInItsParagraph_data()
{
    QTest::addColumn<bool>("afterPicture");
    // The expected text of the holder, with the picture as "[]"; it changes together with the side
    // on which the word is typed.
    QTest::addColumn<QString>("content");
    QTest::newRow("after the picture") << true << QStringLiteral("[]Pennix");
    QTest::newRow("before the picture") << false << QStringLiteral("Pennix[]");
}

// A picture standing alone in a centred division of a book: typed beside it
// on its line, the word stays in that division beside the picture, centred,
// and comes back there when the saved book is read again.
void TestCanvasSave::typedBesideABlockPictureStaysInItsParagraph()
{
    QFETCH(bool, afterPicture);
    QFETCH(QString, content);
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("book.epub"));
    QVERIFY(packBook(source,
                     "<p>Before</p><div style=\"text-align:center;\"><img src=\"images/cover.png\" alt=\"cover\"/>"
                     "</div><p>After</p>",
                     {{QStringLiteral("cover.png"), pngBytes(Qt::darkGreen, QSize(40, 30))}}));
    Opened opened;
    brixo::Epub::BxEpubParser parser;
    opened.model = parser.open(source);
    QVERIFY2(opened.model, qPrintable(parser.lastError()));
    openInCanvas(opened);
    emit opened.vm->aboutToSave();
    int picture = -1;
    for (int b = 0; b < opened.model->section(0)->blockCount() && picture < 0; ++b) {
        if (opened.model->section(0)->blockAt(b)->type() == BxBlockType::Image)
            picture = b;
    }
    QVERIFY(picture >= 0);
    QVERIFY(opened.canvas->canvasGoToModelBlock(0, picture));
    // Going to the picture's block leaves the caret before it, and End takes it past the picture
    // on the same line. Without that step the word is typed in front.
    if (afterPicture)
        typeKey(opened.canvas, Qt::Key_End);
    for (const QChar ch : QStringLiteral("Pennix"))
        typeKey(opened.canvas, Qt::Key_unknown, QString(ch));
    QVERIFY(opened.model->isModified());
    emit opened.vm->aboutToSave();

    const QString saved = temp.filePath(QStringLiteral("saved.epub"));
    brixo::Epub::BxEpubWriter writer;
    QVERIFY(writer.write(*opened.model, saved));
    QHash<QString, QByteArray> parts;
    QVERIFY(brixo::Doc::extractZipToMemory(saved, &parts));
    const QByteArray chapter = parts.value(QStringLiteral("OEBPS/cover.xhtml"));
    QVERIFY(!chapter.isEmpty());
    const PictureHolder holder = pictureHolder(chapter);
    QVERIFY2(holder.name == u"p" || holder.name == u"div", chapter.constData());
    QCOMPARE(holder.content, content);
    // Spaces are removed first, so a style written with or without a space after the colon is
    // accepted.
    QVERIFY2(QString(holder.style).remove(u' ').contains(QLatin1String("text-align:center")), chapter.constData());

    // Read again, the word stands in a centred paragraph next to the
    // picture, tied to it, and the paragraphs around are as they were.
    std::optional<BxDocument> back = parser.open(saved);
    QVERIFY2(back, qPrintable(parser.lastError()));
    const BxSection *section = back->section(0);
    // The whole sequence of blocks is recorded, with "[]" for a picture, so that an additional
    // paragraph or one out of place is seen and not only the lack of the word.
    QStringList order;
    int word = -1;
    int image = -1;
    for (int b = 0; b < section->blockCount(); ++b) {
        const BxBlock *block = section->blockAt(b);
        if (block->type() == BxBlockType::Image) {
            image = b;
            order << QStringLiteral("[]");
        } else if (block->type() == BxBlockType::Paragraph) {
            const QString text = static_cast<const BxParagraph *>(block)->plainText();
            if (text == u"Pennix")
                word = b;
            order << text;
        }
    }
    // Passing this comparison also means that word and image have been set: the expected lists
    // hold both, so the indexes used below are not -1.
    QCOMPARE(order, afterPicture ? QStringList({QStringLiteral("Before"), QStringLiteral("[]"),
                                                QStringLiteral("Pennix"), QStringLiteral("After")})
                                 : QStringList({QStringLiteral("Before"), QStringLiteral("Pennix"),
                                                QStringLiteral("[]"), QStringLiteral("After")}));
    const auto *paragraph = static_cast<const BxParagraph *>(section->blockAt(word));
    // Alignment 1 is the centring that the source gave to the division.
    QCOMPARE(paragraph->paraFormat->alignment, 1);
    // A textAnchor other than 0 that is equal on both blocks ties the paragraph to the picture.
    // The check for 0 comes first because two untied blocks would be equal as well.
    QVERIFY(paragraph->extras->textAnchor != 0);
    QCOMPARE(section->blockAt(image)->extras->textAnchor, paragraph->extras->textAnchor);
}

namespace {

// Each parser is a temporary that ends with the call, so only the document or an empty optional
// comes back and no error text. HTML is the one read through parseFile; hwpx and docx pass on to
// readPackage.
std::optional<BxDocument> readAs(const QString &format, const QString &path)
{
    if (format == u"epub")
        return brixo::Epub::BxEpubParser().open(path);
    if (format == u"odt")
        return brixo::Odt::BxOdtParser().open(path);
    if (format == u"rtf")
        return brixo::Rtf::BxRtfParser().open(path);
    if (format == u"html")
        return brixo::Html::BxHtmlParser().parseFile(path);
    if (format == u"md")
        return brixo::Misc::BxMarkdownParser().open(path);
    return readPackage(format, path);
}

// Has the same branches as readAs. A format added to one needs adding to the other, or its files
// are written as one format and read as another.
bool writeAs(const QString &format, const BxDocument &doc, const QString &path)
{
    if (format == u"epub")
        return brixo::Epub::BxEpubWriter().write(doc, path);
    if (format == u"odt")
        return brixo::Odt::BxOdtWriter().write(doc, path);
    if (format == u"rtf")
        return brixo::Rtf::BxRtfWriter().write(doc, path);
    if (format == u"html")
        return brixo::Html::BxHtmlWriter().write(doc, path);
    if (format == u"md")
        return brixo::Misc::BxMarkdownWriter().write(doc, path);
    return writePackage(format, doc, path);
}

} // namespace

void TestCanvasSave::typedBesideAPictureStaysWithItInEveryFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("afterPicture");
    // Seven formats with two sides each make 14 rows. addRow builds the tag from the pattern, so a
    // failure names both the format and the side.
    for (const char *format : {"hwpx", "docx", "odt", "rtf", "epub", "html", "md"}) {
        QTest::addRow("%s, after the picture", format) << QString::fromLatin1(format) << true;
        QTest::addRow("%s, before the picture", format) << QString::fromLatin1(format) << false;
    }
}

// A picture that stands on a line of its own in a justified paragraph,
// between two paragraphs of text, saved by our own writer: typed beside it
// and saved in the same format, the word comes back in a paragraph of the
// picture's own, next to it, in the alignment the picture's paragraph had.
void TestCanvasSave::typedBesideAPictureStaysWithItInEveryFormat()
{
    QFETCH(QString, format);
    QFETCH(bool, afterPicture);
    QTemporaryDir temp;
    BxDocument made = makeDocument({QStringLiteral("Before"), QStringLiteral("After")});
    // The picture is inserted at index 1, between Before at 0 and After, which moves on to 2.
    auto picture = std::make_unique<BxImage>();
    picture->data = pngBytes(Qt::darkGreen, QSize(40, 30));
    picture->mimeType = QStringLiteral("image/png");
    picture->width = 40;
    picture->height = 30;
    // Alignment 3 is justified. The picture has no paragraph of its own in the model, so the
    // format of its line is kept in anchorParaFormat among its extras.
    BxParaFormat justified;
    justified.alignment = 3;
    picture->extras.ref().anchorParaFormat = justified;
    made.section(0)->insertBlock(1, std::move(picture));
    const QString source = temp.filePath(QStringLiteral("source.") + format);
    // The source is written by the same writer that saves the edit, so the test begins with what
    // each format can hold of such a picture.
    QVERIFY(writeAs(format, made, source));

    Opened opened;
    opened.model = readAs(format, source);
    QVERIFY(opened.model);
    openInCanvas(opened);
    emit opened.vm->aboutToSave();
    const BxSection *read = opened.model->section(0);
    int at = -1;
    for (int b = 0; b < read->blockCount() && at < 0; ++b) {
        if (read->blockAt(b)->type() == BxBlockType::Image)
            at = b;
    }
    QVERIFY(at >= 0);
    const BxBlock *readPicture = read->blockAt(at);
    // The value expected later is the one that was read, not the 3 put in above, because a format
    // need not keep justification. Without a paragraph format it is 0. The number is copied before
    // typing, as the write-back may change the blocks.
    const int alignment = readPicture->extras->anchorParaFormat ? readPicture->extras->anchorParaFormat->alignment : 0;
    QVERIFY(opened.canvas->canvasGoToModelBlock(0, at));
    if (afterPicture)
        typeKey(opened.canvas, Qt::Key_End);
    for (const QChar ch : QStringLiteral("Pennix"))
        typeKey(opened.canvas, Qt::Key_unknown, QString(ch));
    emit opened.vm->aboutToSave();
    const QString saved = temp.filePath(QStringLiteral("saved.") + format);
    QVERIFY(writeAs(format, *opened.model, saved));

    const std::optional<BxDocument> back = readAs(format, saved);
    QVERIFY(back);
    const BxSection *section = back->section(0);
    int word = -1;
    // The search asks only that the paragraph contains the word. If it was joined to a neighbour,
    // as in BeforePennix, it is still found here and fails at the exact comparison below.
    for (int b = 0; b < section->blockCount() && word < 0; ++b) {
        const BxBlock *block = section->blockAt(b);
        if (block->type() == BxBlockType::Paragraph
            && static_cast<const BxParagraph *>(block)->plainText().contains(QLatin1String("Pennix")))
            word = b;
    }
    QVERIFY(word >= 0);
    const auto *paragraph = static_cast<const BxParagraph *>(section->blockAt(word));
    QCOMPARE(paragraph->plainText().trimmed(), QStringLiteral("Pennix"));
    QVERIFY(paragraph->extras->textAnchor != 0);
    bool tied = false;
    // The picture may stand on either side, according to where the word was typed. An index beyond
    // the ends of the section gives a null block and is passed over.
    for (const int k : {word - 1, word + 1}) {
        const BxBlock *next = k >= 0 && k < section->blockCount() ? section->blockAt(k) : nullptr;
        tied = tied || (next && next->type() == BxBlockType::Image
                        && next->extras->textAnchor == paragraph->extras->textAnchor);
    }
    QVERIFY(tied);
    // The typed paragraph must have taken the alignment of the picture's line, not that of the
    // paragraphs Before and After.
    QCOMPARE(paragraph->paraFormat->alignment, alignment);
}

namespace {

// The controls a section's first run may carry besides its properties: two
// columns, a header and a page number.
QByteArray twoColumnsAndHeader()
{
    // These go into the landscape section only. Its first run thus holds columns, a header and a
    // page number ahead of the title, and the edited save must write all of them as the unedited
    // one does.
    return "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"2\" sameSz=\"1\" "
           "sameGap=\"1134\"/></hp:ctrl><hp:ctrl><hp:header id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" "
           "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
           "linkListNextIDRef=\"0\" textWidth=\"42520\" textHeight=\"4252\" hasTextRef=\"0\" hasNumRef=\"0\">"
           "<hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
           "<hp:run charPrIDRef=\"1\"><hp:t>머리말</hp:t></hp:run></hp:p></hp:subList></hp:header></hp:ctrl>"
           "<hp:ctrl><hp:pageNum pos=\"BOTTOM_CENTER\" formatType=\"DIGIT\" sideChar=\"-\"/></hp:ctrl>";
}

// A section of its own page setup: a title, a paragraph of two runs in
// different character properties and an empty paragraph.
QByteArray sectionWithPage(const QByteArray &title, bool landscape)
{
    // Landscape exchanges the two sides: 84188 wide and 59528 high instead of the reverse, which
    // in hundredths of a point is A4. The margins are the same for both.
    const QByteArray secPr =
        "<hp:secPr id=\"\" textDirection=\"HORIZONTAL\" spaceColumns=\"1134\" tabStop=\"8000\">"
        "<hp:pagePr landscape=\"" + QByteArray(landscape ? "NARROWLY" : "WIDELY")
        + "\" width=\"" + (landscape ? "84188" : "59528") + "\" height=\"" + (landscape ? "59528" : "84188")
        + "\" gutterType=\"LEFT_ONLY\"><hp:margin header=\"4252\" footer=\"4252\" gutter=\"0\" left=\"8504\" "
          "right=\"8504\" top=\"5668\" bottom=\"4252\"/></hp:pagePr></hp:secPr>";
    // A last paragraph in character property 1 follows the three others, so the empty one stands
    // between paragraphs with text. The two runs and the run without text are boundaries that a
    // write-back could merge or drop.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><hs:sec " + Namespaces + ">"
           + fixtureParagraph("<hp:run charPrIDRef=\"0\">" + secPr
                                  + (landscape ? twoColumnsAndHeader() : QByteArray()) + "<hp:t>" + title
                                  + "</hp:t></hp:run>",
                              0)
           + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>첫 문단의 </hp:t></hp:run>"
                              "<hp:run charPrIDRef=\"1\"><hp:t>굵은 끝</hp:t></hp:run>", 1)
           + fixtureParagraph("<hp:run charPrIDRef=\"0\"/>", 2)
           + fixtureParagraph("<hp:run charPrIDRef=\"1\"><hp:t>마지막 문단</hp:t></hp:run>", 3) + "</hs:sec>";
}

} // namespace

// Typed into and undone in the second of three sections, the document saves
// every section as the same document saved unedited.
void TestCanvasSave::editAndUndoSaveAsUnedited()
{
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("sections.hwpx"));
    // The middle section differs from its neighbours in page size, columns and header, so a setup
    // carried over from one section to another would change the output.
    QVERIFY(packFixture(source, {sectionWithPage("첫째", false), sectionWithPage("둘째", true),
                                 sectionWithPage("셋째", false)}));
    brixo::Hwpx::BxHwpxParser parser;
    std::optional<BxDocument> unedited = parser.open(source);
    QVERIFY2(unedited, qPrintable(parser.lastError()));
    QCOMPARE(unedited->sectionCount(), 3);
    // Nothing was edited, but the writer has to write from the model here too: the comparison is
    // between two written packages, not between a written one and a copy of the source.
    unedited->setModified(true);
    const QString plain = temp.filePath(QStringLiteral("unedited.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*unedited, plain), qPrintable(writer.lastError()));

    Opened opened;
    opened.model = parser.open(source);
    QVERIFY(opened.model);
    openInCanvas(opened);
    emit opened.vm->aboutToSave();
    // Both numbers count from 0, so this is the second block of the second section, the paragraph
    // with two runs. End then puts the typed character after the second run.
    QVERIFY(opened.canvas->canvasGoToModelBlock(1, 1));
    typeKey(opened.canvas, Qt::Key_End);
    typeKey(opened.canvas, Qt::Key_unknown, QStringLiteral("가"));
    // Shows that the key arrived. Without it, typing that did nothing would leave the undo nothing
    // to prove.
    QVERIFY(opened.model->isModified());
    // The undo comes as Ctrl+Z through the key handling, where the corpus test calls canvasUndo by
    // name.
    typeKey(opened.canvas, Qt::Key_Z, {}, Qt::ControlModifier);
    emit opened.vm->aboutToSave();
    // Set again after the undo and the write-back, so that this save takes the same path as the
    // unedited one.
    opened.model->setModified(true);
    const QString edited = temp.filePath(QStringLiteral("edited.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer2;
    QVERIFY2(writer2.write(*opened.model, edited), qPrintable(writer2.lastError()));

    // The model is the one read, to the last run boundary.
    QCOMPARE(QString::fromUtf8(opened.model->toJsonBytes(QJsonDocument::Indented)),
             QString::fromUtf8(parser.open(source)->toJsonBytes(QJsonDocument::Indented)));
    const QHash<QString, QByteArray> before = generatedParts(plain);
    const QHash<QString, QByteArray> after = generatedParts(edited);
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("Contents/section%1.xml").arg(i);
        // A part missing from both packages would give two equal empty values, so its presence is
        // checked before the contents are compared.
        QVERIFY(before.contains(name));
        QCOMPARE(QString::fromUtf8(after.value(name)), QString::fromUtf8(before.value(name)));
    }
    // The header part is compared too, because a format added on the way through the canvas could
    // show there while the sections stay alike.
    QCOMPARE(QString::fromUtf8(after.value(QStringLiteral("Contents/header.xml"))),
             QString::fromUtf8(before.value(QStringLiteral("Contents/header.xml"))));
}

// In an ODF text, a paragraph the editor has no record of parts of (an id
// of its own, an element of another vocabulary) and a table are written as
// the file held them, byte for byte, after a word is typed into the
// paragraph before them in the editor, and again once the word is undone.
void TestCanvasSave::odtBlocksLeftAsReadKeepTheirBytes()
{
    // The foreign element stands between x and y, so writing the paragraph again from its text
    // alone would lose it and the id, and the search for these bytes would fail.
    const QByteArray paragraph = "<text:p text:style-name=\"Standard\" xml:id=\"p7\">x<ext:mark "
                                 "xmlns:ext=\"urn:example:ext\" ext:v=\"1\"/>y</text:p>";
    const QByteArray table = "<table:table table:name=\"T\" table:protected=\"true\"><table:table-column/>"
                             "<table:table-row><table:table-cell office:value-type=\"string\" table:protect=\"true\">"
                             "<text:p text:style-name=\"Standard\">cell</text:p></table:table-cell></table:table-row>"
                             "</table:table>";
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"), OdtTest::manifest());
    // The plain paragraph comes first because it is the one to be edited; the paragraph and the
    // table to be kept follow it directly.
    parts.insert(QStringLiteral("content.xml"),
                 OdtTest::content(QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>")
                                  + QString::fromUtf8(paragraph + table)));
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(QStringLiteral("<office:styles><style:style style:name=\"Standard\" "
                                                "style:family=\"paragraph\"/></office:styles>")));
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("kept.odt"));
    QVERIFY(zipParts(parts, source));
    brixo::Odt::BxOdtParser parser;
    Opened opened;
    opened.model = parser.open(source);
    QVERIFY2(opened.model, qPrintable(parser.lastError()));
    openInCanvas(opened);
    emit opened.vm->aboutToSave();
    QVERIFY(opened.canvas->canvasGoToModelBlock(0, 0));
    typeKey(opened.canvas, Qt::Key_unknown, QStringLiteral("W"));
    // Does one whole save: write-back, modified flag, file, and the content part read out of it.
    // It is used for the edited and for the undone state. A failed write or extraction gives a
    // warning, and the empty content then fails the check that follows.
    const auto savedContent = [&](const QString &name) {
        emit opened.vm->aboutToSave();
        // Forces a real write. After the undo the document could count as unmodified, and a copied
        // source would then make the byte comparison prove nothing.
        opened.model->setModified(true);
        const QString path = temp.filePath(name);
        brixo::Odt::BxOdtWriter writer;
        QHash<QString, QByteArray> saved;
        if (!writer.write(*opened.model, path) || !brixo::Doc::extractZipToMemory(path, &saved))
            qWarning("%s", qPrintable(writer.lastError()));
        return saved.value(QStringLiteral("content.xml"));
    };
    const QByteArray edited = savedContent(QStringLiteral("edited.odt"));
    // The caret was at the start of the first block, so the W comes directly after the opening tag
    // and before the old text.
    QVERIFY2(edited.contains(">WBefore</text:p>"), edited.constData());
    // The two are searched for as one string, so nothing may have been written between them
    // either.
    QVERIFY2(edited.contains(paragraph + table), edited.constData());
    typeKey(opened.canvas, Qt::Key_Z, {}, Qt::ControlModifier);
    // Six characters are the length of Before; a W left by the undo would give WBefor.
    QCOMPARE(opened.canvas->currentPlainText().left(6), QStringLiteral("Before"));
    const QByteArray undone = savedContent(QStringLiteral("undone.odt"));
    // Once the word is undone, the whole content part has to equal the source, the edited
    // paragraph included.
    QCOMPARE(undone, parts.value(QStringLiteral("content.xml")));
}

// A paragraph that holds nothing but one object (a video kept as markup, an
// equation, a picture) in the 14 pt 함초롬돋움 of character property 1:
// text typed into it takes that format, as typing beside text does.
void TestCanvasSave::typedBesideALoneObjectTakesItsFormat_data()
{
    QTest::addColumn<QByteArray>("object");
    // treatAsChar is 1 here, so this video stands in the line like a character, while the one in
    // the video test has 0 and floats beside the text.
    QTest::newRow("video")
        << QByteArray("<hp:video id=\"5\" zOrder=\"0\" numberingType=\"PICTURE\" textWrap=\"SQUARE\" "
                      "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
                      "instid=\"6\" videotype=\"Local\" fileIDRef=\"video1\" imageIDRef=\"poster\" tag=\"\">"
                      "<hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"22500\" height=\"15000\"/>"
                      "<hp:curSz width=\"0\" height=\"0\"/><hp:sz width=\"22500\" widthRelTo=\"ABSOLUTE\" "
                      "height=\"15000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"1\" "
                      "affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
                      "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                      "vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" "
                      "bottom=\"0\"/></hp:video>");
    QTest::newRow("equation") << InlineEquation;
    // The item name is that of the one picture packed by the test, which the video row uses for
    // its poster too.
    QTest::newRow("picture") << inlinePicture(9, "poster");
}

void TestCanvasSave::typedBesideALoneObjectTakesItsFormat()
{
    QFETCH(QByteArray, object);
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("lone.hwpx"));
    // The run's character property 1 is the only source of the expected font: the empty text
    // element gives no text to copy a format from.
    QVERIFY(packFixture(source,
                        {fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"1\">" + object + "<hp:t/></hp:run>", 1))},
                        {{QStringLiteral("poster"), pngBytes(Qt::darkCyan)}}));
    Opened opened;
    brixo::Hwpx::BxHwpxParser parser;
    opened.model = parser.open(source);
    QVERIFY2(opened.model, qPrintable(parser.lastError()));
    openInCanvas(opened);
    emit opened.vm->aboutToSave();
    QVERIFY(opened.canvas->canvasGoToModelBlock(0, opened.model->section(0)->blockCount() - 1));
    for (const QChar ch : QStringLiteral("Pennix"))
        typeKey(opened.canvas, Qt::Key_unknown, QString(ch));
    emit opened.vm->aboutToSave();

    // The check is made on the written-back model, without saving. runHolding looks in the anchor
    // runs too, because a word typed beside an object may be kept there and not in a paragraph of
    // its own.
    const BxRun *typed = runHolding(*opened.model, QStringLiteral("Pennix"));
    QVERIFY(typed);
    QCOMPARE(typed->charFormat->fontSize, 14.0);
    QCOMPARE(typed->charFormat->fontFamily, QStringLiteral("함초롬돋움"));
}

// A run that holds a button and a check box before the text: text typed at
// the start of its paragraph stands before them and the saved package holds
// each control once.
void TestCanvasSave::typedBeforeAControlLeavesItOnce()
{
    QTemporaryDir temp;
    const QString source = temp.filePath(QStringLiteral("controls.hwpx"));
    // Size and position are the same for both controls and are therefore shared; treatAsChar of 1
    // puts them in the line ahead of the text.
    const QByteArray placement =
        "<hp:sz width=\"7087\" widthRelTo=\"ABSOLUTE\" height=\"1984\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
        "<hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" "
        "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
        "horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>";
    // The controls differ in element name, caption and tab order, so that they can be counted
    // separately in the saved section.
    const QByteArray controls =
        "<hp:btn caption=\"Push\" value=\"UNCHECKED\" radioGroupName=\"\" triState=\"0\" name=\"PushButton1\" "
        "foreColor=\"#000000\" backColor=\"#F0F0F0\" groupName=\"\" tabStop=\"1\" editable=\"1\" tabOrder=\"1\" "
        "enabled=\"1\" borderTypeIDRef=\"1\" drawFrame=\"1\" printable=\"1\" command=\"\">"
        "<hp:formCharPr charPrIDRef=\"0\" followContext=\"0\" autoSz=\"0\" wordWrap=\"0\"/>"
        + placement
        + "</hp:btn><hp:checkBtn caption=\"Check\" value=\"UNCHECKED\" radioGroupName=\"\" triState=\"0\" "
          "backStyle=\"OPAQUE\" name=\"CheckBox1\" foreColor=\"#000000\" backColor=\"#FFFFFF\" groupName=\"\" "
          "tabStop=\"1\" editable=\"1\" tabOrder=\"2\" enabled=\"1\" borderTypeIDRef=\"1\" drawFrame=\"1\" "
          "printable=\"1\" command=\"\"><hp:formCharPr charPrIDRef=\"0\" followContext=\"0\" autoSz=\"0\" "
          "wordWrap=\"0\"/>"
        + placement + "</hp:checkBtn>";
    QVERIFY(packFixture(source, {fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + controls
                                                                 + "<hp:t>after</hp:t></hp:run>", 1))}));
    Opened opened;
    brixo::Hwpx::BxHwpxParser parser;
    opened.model = parser.open(source);
    QVERIFY2(opened.model, qPrintable(parser.lastError()));
    openInCanvas(opened);
    emit opened.vm->aboutToSave();
    // The block is reached from the end of the section, since the controls may come as blocks
    // ahead of their paragraph's text.
    QVERIFY(opened.canvas->canvasGoToModelBlock(0, opened.model->section(0)->blockCount() - 1));
    for (const QChar ch : QStringLiteral("Pennix"))
        typeKey(opened.canvas, Qt::Key_unknown, QString(ch));
    emit opened.vm->aboutToSave();

    const QString saved = temp.filePath(QStringLiteral("saved.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    QVERIFY2(writer.write(*opened.model, saved), qPrintable(writer.lastError()));
    QHash<QString, QByteArray> parts;
    QVERIFY(brixo::Doc::extractZipToMemory(saved, &parts));
    const QByteArray xml = parts.value(QStringLiteral("Contents/section0.xml"));
    QVERIFY(xml.contains("Pennix"));
    // Two would mean that the control was written again along with the new text, none that the
    // typing removed it. The check box is counted for itself in the next line.
    QCOMPARE(elementsNamed(xml, QStringLiteral("hp:btn")).size(), 1);
    QCOMPARE(elementsNamed(xml, QStringLiteral("hp:checkBtn")).size(), 1);
}

// The application object made here has to exist before a test creates its QQuickWindow.
QTEST_MAIN(TestCanvasSave)
#include "tst_canvassave.moc"
