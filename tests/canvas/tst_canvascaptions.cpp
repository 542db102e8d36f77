// The caption of a drawing object set as a character belongs to the object:
// cut and pasted with the keys, the object comes back with its caption, and
// with changes tracked, deleting it marks its caption deleted too, so that
// accepting removes both and rejecting keeps both. A tracked deletion of an
// object, captioned or not, is saved as one and read back as one. Each case
// reads a small package of our own making into the canvas and saves it
// again.

#include "bxcanvasfixture.h"
#include "bxhwpxfixture.h"
#include "formats/docx/docxtestutil.h"
#include "formats/odt/odttestutil.h"

#include "doc/bxtrackchangesmanager.h"
#include "formats/docx/bxdocxreader.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "formats/odt/bxodtparser.h"
#include "formats/odt/bxodtwriter.h"
#include "package/bxzip.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QXmlStreamReader>

using namespace BxHwpxFixture;

namespace {

// A view model that hands out a track-changes manager, as the real one does.
class TrackingViewModel : public BxStubViewModel
{
    Q_OBJECT
public:
    using BxStubViewModel::BxStubViewModel;
    BxTrackChangesManager *manager = nullptr;
    Q_INVOKABLE brixo::Doc::BxTrackChangesManager *trackChangesManager() const { return manager; }
};

// A rectangle of 30 x 20 pt set as a character, as Hancom writes one.
QByteArray rectangle(const QByteArray &id)
{
    Rectangle r;
    r.id = id;
    r.zOrder = "2";
    r.instid = "121";
    r.textWrap = "TOP_AND_BOTTOM";
    r.faceColor = "#86AFDC";
    r.hatchColor = "#D8D8D8";
    r.placing = "treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" holdAnchorAndSO=\"0\" "
                "vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" "
                "horzOffset=\"0\"";
    r.comment = "사각형입니다.";
    return rectangleMarkup(r);
}

QByteArray equation(const QByteArray &id)
{
    return QByteArray(InlineEquation).replace("<hp:equation id=\"7\"", "<hp:equation id=\"" + id + '"');
}

// The object (rectangle or equation) with a caption below it, as Hancom
// writes one: after the object's placing, before its comment or script.
QByteArray captioned(const QByteArray &object, const QByteArray &caption)
{
    const QByteArray element =
        "<hp:caption side=\"BOTTOM\" fullSz=\"0\" width=\"8504\" gap=\"850\" lastWidth=\"3825\"><hp:subList "
        "id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" "
        "linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>" + caption + "</hp:t></hp:run>", 9)
        + "</hp:subList></hp:caption>";
    QByteArray out = object;
    const qsizetype at = out.contains("<hp:shapeComment>") ? out.indexOf("<hp:shapeComment>") : out.indexOf("<hp:script>");
    return out.insert(at, element);
}

// "Title", then "aaa ", the first object captioned "One", " bbb ", the
// second captioned "Two", " ccc", then "After".
QByteArray twoCaptionedObjects(const QByteArray &kind)
{
    const auto object = [&kind](const QByteArray &id) { return kind == "rect" ? rectangle(id) : equation(id); };
    return fixtureSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>aaa </hp:t>" + captioned(object("7"), "One")
                             + "<hp:t> bbb </hp:t>" + captioned(object("8"), "Two") + "<hp:t> ccc</hp:t></hp:run>",
                         2)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 3));
}

// A picture of 120 x 40 pt (the item "image1") set as a character.
QByteArray inlinePicture()
{
    return floatingPictureFixture("image1", "allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" "
                                            "horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                                            "vertOffset=\"0\" horzOffset=\"0\"")
        .replace("treatAsChar=\"0\"", "treatAsChar=\"1\"")
        .replace("textWrap=\"SQUARE\"", "textWrap=\"TOP_AND_BOTTOM\"");
}

// "Title", then "aaa ", an object, " bbb ", another, " ccc", then "After";
// no captions. (The Word and OpenDocument packages of Opened::open hold the
// same text with two pictures.)
QByteArray twoObjects(const QByteArray &kind)
{
    const auto object = [&kind](const QByteArray &id) {
        return kind == "rect" ? rectangle(id) : kind == "pic" ? inlinePicture() : equation(id);
    };
    return fixtureSection(
        fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>aaa </hp:t>" + object("7") + "<hp:t> bbb </hp:t>"
                             + object("8") + "<hp:t> ccc</hp:t></hp:run>",
                         2)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 3));
}

QByteArray pngBytes()
{
    QImage image(12, 4, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The text of twoObjects with two pictures in their line, as Word writes it.
bool packTwoPicturesDocx(const QString &path)
{
    const QByteArray text = "<w:r><w:t xml:space=\"preserve\">";
    const QByteArray picture = "<w:r>" + DocxTest::inlinePicture("rId9") + "</w:r>";
    DocxTest::writeFixture(path,
                           DocxTest::p("Title") + "<w:p>" + text + "aaa </w:t></w:r>" + picture + text
                               + " bbb </w:t></w:r>" + picture + text + " ccc</w:t></w:r></w:p>" + DocxTest::p("After"),
                           {{QStringLiteral("word/media/image1.png"), pngBytes()}},
                           {DocxTest::rel("rId9", "image", "media/image1.png")});
    return QFileInfo::exists(path);
}

// The same as an OpenDocument text, the pictures framed as characters.
bool packTwoPicturesOdt(const QString &path)
{
    const QString frame = QStringLiteral(
        "<draw:frame draw:name=\"Image%1\" text:anchor-type=\"as-char\" svg:width=\"2cm\" svg:height=\"1cm\" "
        "draw:z-index=\"0\"><draw:image xlink:href=\"Pictures/image1.png\" xlink:type=\"simple\" "
        "xlink:show=\"embed\" xlink:actuate=\"onLoad\" draw:mime-type=\"image/png\"/></draw:frame>");
    const QString body = QStringLiteral("<text:p>Title</text:p><text:p>aaa ") + frame.arg(1) + QStringLiteral(" bbb ")
                         + frame.arg(2) + QStringLiteral(" ccc</text:p><text:p>After</text:p>");
    return zipParts({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                     {QStringLiteral("META-INF/manifest.xml"),
                      OdtTest::manifest({{QStringLiteral("Pictures/image1.png"), QStringLiteral("image/png")}})},
                     {QStringLiteral("styles.xml"), OdtTest::styles(QString())},
                     {QStringLiteral("Pictures/image1.png"), pngBytes()},
                     {QStringLiteral("content.xml"), OdtTest::content(body)}},
                    path);
}

// The caption text of each object of the given name in a section part, in
// order ("" for one without a caption), each word the caption holds in a
// tracked deletion (between deleteBegin and deleteEnd) in brackets.
QStringList objectCaptions(const QByteArray &section, const QString &object)
{
    QStringList captions;
    QXmlStreamReader reader(section);
    int depth = 0;
    int objectDepth = -1;
    int captionDepth = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (reader.name() == object && objectDepth < 0) {
                objectDepth = depth;
                captions.append(QString());
            } else if (objectDepth >= 0 && captionDepth < 0 && reader.name() == u"caption") {
                captionDepth = depth;
            } else if (captionDepth >= 0 && reader.name() == u"deleteBegin") {
                captions.last() += u'[';
            } else if (captionDepth >= 0 && reader.name() == u"deleteEnd") {
                captions.last() += u']';
            }
        } else if (token == QXmlStreamReader::Characters && captionDepth >= 0 && !reader.isWhitespace()) {
            captions.last() += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == captionDepth)
                captionDepth = -1;
            if (depth == objectDepth)
                objectDepth = -1;
            --depth;
        }
    }
    return captions;
}

QStringList paragraphTexts(const QTextDocument &doc)
{
    QStringList texts;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        texts.append(block.text().replace(QChar::ObjectReplacementCharacter, u'#'));
    return texts;
}

// The position of the n-th object character of the text document, -1 if none.
int objectCharacter(const QTextDocument &doc, int n)
{
    const QString text = doc.toRawText();
    int at = -1;
    for (int i = 0; i <= n; ++i) {
        at = int(text.indexOf(QChar::ObjectReplacementCharacter, at + 1));
        if (at < 0)
            return -1;
    }
    return at;
}

// Moves the caret to the position with the arrow keys, as a user would,
// selecting `selecting` characters on from there with Shift.
bool caretTo(BxExtendedCanvas *canvas, int position, int selecting = 0)
{
    typeKey(canvas, Qt::Key_Home, {}, Qt::ControlModifier);
    for (int i = 0; i < 1000 && canvas->cursorOffset() < position; ++i)
        typeKey(canvas, Qt::Key_Right);
    for (int i = 0; i < selecting; ++i)
        typeKey(canvas, Qt::Key_Right, {}, Qt::ShiftModifier);
    return canvas->cursorOffset() == position + selecting;
}

struct Opened
{
    QTemporaryDir dir;
    std::optional<BxDocument> model;
    BxTrackChangesManager manager;
    std::unique_ptr<TrackingViewModel> vm;
    QQuickWindow window;
    BxExtendedCanvas *canvas = nullptr;

    bool open(const QByteArray &kind, bool captions = true)
    {
        const QString path = dir.filePath(QStringLiteral("source.hwpx"));
        if (kind == "picture") {
            const QString docx = dir.filePath(QStringLiteral("source.docx"));
            return packTwoPicturesDocx(docx) && show(brixo::Docx::BxDocxParser().open(docx));
        }
        if (kind == "frame") {
            const QString odt = dir.filePath(QStringLiteral("source.odt"));
            return packTwoPicturesOdt(odt) && show(brixo::Odt::BxOdtParser().open(odt));
        }
        const QMap<QString, QByteArray> pictures = {{QStringLiteral("image1"), pngBytes()}};
        if (!packFixture(path, {captions ? twoCaptionedObjects(kind) : twoObjects(kind)},
                         kind == "pic" ? pictures : QMap<QString, QByteArray>()))
            return false;
        return show(brixo::Hwpx::BxHwpxParser().open(path));
    }
    bool show(std::optional<BxDocument> read)
    {
        model = std::move(read);
        if (!model)
            return false;
        manager.setCurrentAuthor(QStringLiteral("Kim"));
        vm = std::make_unique<TrackingViewModel>(&*model);
        vm->manager = &manager;
        window.resize(800, 600);
        canvas = new BxExtendedCanvas(window.contentItem());
        canvas->setSize(QSizeF(800, 600));
        canvas->setViewModel(vm.get());
        canvas->forceActiveFocus();
        return true;
    }
    QTextDocument &doc() const { return *canvas->textDocument(); }
    // The canvas written back into the model and saved: the section part.
    QByteArray saved()
    {
        emit vm->aboutToSave();
        const QString path = dir.filePath(QStringLiteral("saved.hwpx"));
        if (!brixo::Hwpx::BxHwpxWriter().write(*model, path))
            return {};
        QHash<QString, QByteArray> parts;
        brixo::Doc::extractZipToMemory(path, &parts);
        return parts.value(QStringLiteral("Contents/section0.xml"));
    }
    QStringList reread() const
    {
        std::optional<BxDocument> back = brixo::Hwpx::BxHwpxParser().open(dir.filePath(QStringLiteral("saved.hwpx")));
        if (!back)
            return {};
        BxStubViewModel vmBack(&*back);
        QQuickWindow w;
        auto *c = new BxExtendedCanvas(w.contentItem());
        c->setViewModel(&vmBack);
        return paragraphTexts(*c->textDocument());
    }
    // The canvas written back into the model and saved in the format; the
    // file's path.
    QString savedAs(const QByteArray &format)
    {
        emit vm->aboutToSave();
        const QString path = dir.filePath(QStringLiteral("saved.") + QString::fromLatin1(format));
        const bool written = format == "docx"   ? brixo::Docx::BxDocxWriter().write(*model, path)
                             : format == "odt" ? brixo::Odt::BxOdtWriter().write(*model, path)
                                               : brixo::Hwpx::BxHwpxWriter().write(*model, path);
        return written ? path : QString();
    }
};

std::optional<BxDocument> readAs(const QByteArray &format, const QString &path)
{
    if (format == "docx")
        return brixo::Docx::BxDocxParser().open(path);
    if (format == "odt")
        return brixo::Odt::BxOdtParser().open(path);
    return brixo::Hwpx::BxHwpxParser().open(path);
}

// The body part of a saved package of the format.
QByteArray bodyPart(const QByteArray &format, const QString &path)
{
    QHash<QString, QByteArray> parts;
    brixo::Doc::extractZipToMemory(path, &parts);
    return parts.value(format == "docx"   ? QStringLiteral("word/document.xml")
                       : format == "odt" ? QStringLiteral("content.xml")
                                         : QStringLiteral("Contents/section0.xml"));
}

// The objects of a body part (drawings, pictures, equations; each counted
// once, whatever it holds), and how many of them stand in a tracked
// deletion: between an HWPX deleteBegin and deleteEnd, inside a Word w:del,
// inside an ODF deletion region.
QPair<int, int> objectsDeleted(const QByteArray &format, const QByteArray &body)
{
    const QStringList objects = format == "docx" ? QStringList{"drawing", "pict", "object", "oMath"}
                                : format == "odt" ? QStringList{"frame", "rect", "custom-shape"}
                                                  : QStringList{"rect", "equation", "pic"};
    QXmlStreamReader reader(body);
    int depth = 0;
    int objectDepth = -1;
    int deletionDepth = -1; // the element that holds the deletion, or 0 between marks
    int all = 0;
    int deleted = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = reader.name();
            if (format == "hwpx" && objectDepth < 0 && name == u"deleteBegin")
                deletionDepth = 0;
            else if (format == "hwpx" && objectDepth < 0 && name == u"deleteEnd")
                deletionDepth = -1;
            else if (format != "hwpx" && deletionDepth < 0 && name == (format == "docx" ? u"del" : u"deletion"))
                deletionDepth = depth;
            else if (objectDepth < 0 && objects.contains(name.toString())) {
                objectDepth = depth;
                ++all;
                if (deletionDepth >= 0)
                    ++deleted;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == objectDepth)
                objectDepth = -1;
            if (depth == deletionDepth)
                deletionDepth = -1;
            --depth;
        }
    }
    return {all, deleted};
}

int objectCount(const QTextDocument &doc)
{
    return int(doc.toRawText().count(QChar::ObjectReplacementCharacter));
}

// The tracked-change mark of every character of the canvas's text, as the
// canvas tells it, one digit each.
QString changeMarks(BxExtendedCanvas *canvas)
{
    QString marks;
    const int count = canvas->textDocument()->characterCount();
    for (int p = 0; p < count; ++p)
        marks += QString::number(call(canvas, "charChangeTypeAt", p).toInt());
    return marks;
}

// The words of the text, without its objects and paragraph ends.
QString words(const QTextDocument &doc)
{
    return doc.toRawText().remove(QChar::ObjectReplacementCharacter).remove(QChar::ParagraphSeparator);
}

QString elementName(const QByteArray &kind)
{
    return kind == "rect" ? QStringLiteral("rect") : QStringLiteral("equation");
}

} // namespace

class TestCanvasCaptions : public QObject
{
    Q_OBJECT

private slots:
    void cutAndPastedObjectKeepsItsCaption_data();
    void cutAndPastedObjectKeepsItsCaption();
    void trackedDeletionTakesTheCaption_data();
    void trackedDeletionTakesTheCaption();
    void trackedDeletionOfAnObjectIsSaved_data();
    void trackedDeletionOfAnObjectIsSaved();
};

void TestCanvasCaptions::cutAndPastedObjectKeepsItsCaption_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("intoTheSameParagraph"); // else into "After"
    QTest::addColumn<QStringList>("captions"); // of the objects in the saved file, in order
    for (const QByteArray &kind : {QByteArray("equation"), QByteArray("rect")}) {
        QTest::addRow("%s into another paragraph", kind.constData()) << kind << false << QStringList{"Two", "One"};
        QTest::addRow("%s after the other one", kind.constData()) << kind << true << QStringList{"Two", "One"};
    }
}

// The first object is cut with Ctrl+X and pasted with Ctrl+V after the
// second one (at the paragraph's end) or at the end of "After": its caption
// comes along, the other keeps its own, and the saved file shows each
// object with its caption. Undo of the paste takes both away again.
void TestCanvasCaptions::cutAndPastedObjectKeepsItsCaption()
{
    QFETCH(QByteArray, kind);
    QFETCH(bool, intoTheSameParagraph);
    QFETCH(QStringList, captions);
    Opened o;
    QVERIFY(o.open(kind));
    QVERIFY(paragraphTexts(o.doc()).contains(QStringLiteral("One")));
    QVERIFY(caretTo(o.canvas, objectCharacter(o.doc(), 0), 1));
    typeKey(o.canvas, Qt::Key_X, {}, Qt::ControlModifier);
    QVERIFY2(!paragraphTexts(o.doc()).contains(QStringLiteral("One")), qPrintable(paragraphTexts(o.doc()).join(u'|')));
    QVERIFY(paragraphTexts(o.doc()).contains(QStringLiteral("Two")));

    if (intoTheSameParagraph) {
        const int second = objectCharacter(o.doc(), 0);
        QVERIFY(caretTo(o.canvas, o.doc().findBlock(second).position() + o.doc().findBlock(second).length() - 1));
    } else {
        typeKey(o.canvas, Qt::Key_End, {}, Qt::ControlModifier);
    }
    const QStringList beforePaste = paragraphTexts(o.doc());
    typeKey(o.canvas, Qt::Key_V, {}, Qt::ControlModifier);
    const QStringList shown = paragraphTexts(o.doc());
    QVERIFY2(shown.contains(QStringLiteral("One")), qPrintable(shown.join(u'|')));
    QCOMPARE(shown.size(), beforePaste.size() + 1);

    const QByteArray section = o.saved();
    QCOMPARE(objectCaptions(section, elementName(kind)), captions);
    // Read again, the file shows what the editor showed.
    QCOMPARE(o.reread(), shown);

    typeKey(o.canvas, Qt::Key_Z, {}, Qt::ControlModifier);
    QCOMPARE(paragraphTexts(o.doc()), beforePaste);
}

void TestCanvasCaptions::trackedDeletionTakesTheCaption_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("all"); // every change at once, or the one listed
    for (const QByteArray &kind : {QByteArray("equation"), QByteArray("rect")}) {
        QTest::addRow("%s, accepted", kind.constData()) << kind << true << false;
        QTest::addRow("%s, rejected", kind.constData()) << kind << false << false;
        QTest::addRow("%s, all accepted", kind.constData()) << kind << true << true;
        QTest::addRow("%s, all rejected", kind.constData()) << kind << false << true;
    }
}

// With changes tracked, Delete on the first object marks it and its caption
// deleted, as one change; saved before it is resolved, the caption stays in
// its object, its words in a deletion. Accepted, both go; rejected, both
// stay, unmarked.
void TestCanvasCaptions::trackedDeletionTakesTheCaption()
{
    QFETCH(QByteArray, kind);
    QFETCH(bool, accept);
    QFETCH(bool, all);
    Opened o;
    QVERIFY(o.open(kind));
    o.manager.setTrackingEnabled(true);
    const QStringList asRead = paragraphTexts(o.doc());
    const int object = objectCharacter(o.doc(), 0);
    QVERIFY(caretTo(o.canvas, object));
    typeKey(o.canvas, Qt::Key_Delete);
    QCOMPARE(call(o.canvas, "charChangeTypeAt", object).toInt(), 2);
    // The caption's words are marked deleted with their object.
    const QTextBlock caption = o.doc().findBlock(int(o.doc().toRawText().indexOf(QStringLiteral("One"))));
    QCOMPARE(caption.text(), QStringLiteral("One"));
    QCOMPARE(call(o.canvas, "charChangeTypeAt", caption.position()).toInt(), 2);
    QCOMPARE(call(o.canvas, "charChangeTypeAt", caption.position() + 2).toInt(), 2);
    const QVariantList changes = call(o.canvas, "trackedChangeList").toList();
    QCOMPARE(changes.size(), 1);

    QCOMPARE(objectCaptions(o.saved(), elementName(kind)), (QStringList{"[One]", "Two"}));

    if (all)
        call(o.canvas, accept ? "canvasAcceptAllChanges" : "canvasRejectAllChanges");
    else
        call(o.canvas, "resolveTrackedChangeAt", 0, accept);
    const QStringList shown = paragraphTexts(o.doc());
    QVERIFY(call(o.canvas, "trackedChangeList").toList().isEmpty());
    if (accept) {
        QVERIFY2(!shown.contains(QStringLiteral("One")), qPrintable(shown.join(u'|')));
        QCOMPARE(shown.size(), asRead.size() - 1);
    } else {
        QCOMPARE(shown, asRead);
        QCOMPARE(call(o.canvas, "charChangeTypeAt", caption.position()).toInt(), 0);
    }
    const QStringList captionsLeft = accept ? QStringList{"Two"} : QStringList{"One", "Two"};
    QCOMPARE(objectCaptions(o.saved(), elementName(kind)), captionsLeft);
    QCOMPARE(o.reread(), shown);
}

void TestCanvasCaptions::trackedDeletionOfAnObjectIsSaved_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("accept");
    const QList<QPair<QByteArray, QByteArray>> objects = {
        {"equation", "hwpx"}, {"rect", "hwpx"}, {"pic", "hwpx"}, {"picture", "docx"}, {"frame", "odt"}};
    for (const auto &[kind, format] : objects) {
        QTest::addRow("%s in %s, accepted", kind.constData(), format.constData()) << kind << format << true;
        QTest::addRow("%s in %s, rejected", kind.constData(), format.constData()) << kind << format << false;
    }
}

// With changes tracked, Delete on the first of two objects that stand as
// characters (no captions; drawing objects and pictures of an HWPX
// document, pictures of a Word or an OpenDocument one) marks it deleted.
// Saved in the document's format, the file holds that object inside a
// deletion and the other outside; reopened, the text shows the same marks,
// one change by the same author. Accepted there, the object goes; rejected,
// it stays, unmarked; saved again, the file says so.
void TestCanvasCaptions::trackedDeletionOfAnObjectIsSaved()
{
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, format);
    QFETCH(bool, accept);
    Opened o;
    QVERIFY(o.open(kind, false));
    QCOMPARE(objectCount(o.doc()), 2);
    o.manager.setTrackingEnabled(true);
    const QStringList asRead = paragraphTexts(o.doc());
    const int object = objectCharacter(o.doc(), 0);
    QVERIFY(caretTo(o.canvas, object));
    typeKey(o.canvas, Qt::Key_Delete);
    QCOMPARE(call(o.canvas, "charChangeTypeAt", object).toInt(), 2);
    QCOMPARE(paragraphTexts(o.doc()), asRead);

    const QString path = o.savedAs(format);
    QVERIFY(!path.isEmpty());
    QCOMPARE(objectsDeleted(format, bodyPart(format, path)), (QPair<int, int>(2, 1)));

    // Read again: the same text, the first object deleted, the second not.
    Opened back;
    QVERIFY(back.show(readAs(format, path)));
    back.manager.setCurrentAuthor(QStringLiteral("Lee"));
    QCOMPARE(paragraphTexts(back.doc()), asRead);
    const int first = objectCharacter(back.doc(), 0);
    QCOMPARE(first, object);
    QCOMPARE(call(back.canvas, "charChangeTypeAt", first).toInt(), 2);
    QCOMPARE(call(back.canvas, "charChangeTypeAt", objectCharacter(back.doc(), 1)).toInt(), 0);
    QCOMPARE(changeMarks(back.canvas), changeMarks(o.canvas));
    const QVariantList changes = call(back.canvas, "trackedChangeList").toList();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().toMap().value(QStringLiteral("author")).toString(), QStringLiteral("Kim"));

    call(back.canvas, "resolveTrackedChangeAt", 0, accept);
    QVERIFY(call(back.canvas, "trackedChangeList").toList().isEmpty());
    QCOMPARE(objectCount(back.doc()), accept ? 1 : 2);
    QCOMPARE(words(back.doc()), words(o.doc()));
    QCOMPARE(call(back.canvas, "charChangeTypeAt", objectCharacter(back.doc(), 0)).toInt(), 0);
    const QString again = back.savedAs(format);
    QVERIFY(!again.isEmpty());
    QCOMPARE(objectsDeleted(format, bodyPart(format, again)), (QPair<int, int>(accept ? 1 : 2, 0)));
}

QTEST_MAIN(TestCanvasCaptions)
#include "tst_canvascaptions.moc"
