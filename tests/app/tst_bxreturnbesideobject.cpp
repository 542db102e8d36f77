// Return pressed (or lines pasted) in a paragraph that holds a floating
// object, in the program's own window, as a user does: the new paragraph
// takes the paragraph's look and format but not its object. Saved with
// Ctrl+S and read again, the object stands once, as it was read, and each
// typed word stands in the paragraph it was typed into. A paragraph that
// holds only an object keeps its format and style when another is edited.

#include <QtTest>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>

#include "bxcanonicalxml.h"
#include "bxcorpus.h"
#include "bxdrawingml.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "bxwindowtest.h"
#include "bxzipparts.h"
#include "formats/docx/docxtestutil.h"
#include "formats/odt/odttestutil.h"
#include "package/bxzip.h"

using namespace BxHwpxFixture;
using namespace BxWindowTesting;

namespace {

// A rectangle of 60 x 40 pt floating in front of the text against the
// paper, after the words of the document's only paragraph.
QByteArray floatingRectangleSection()
{
    Rectangle r = floatingRectangle();
    r.translation = "-164";
    return fixtureBareSection(fixtureParagraph(
        "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties()
            + "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"1\" sameSz=\"1\" "
              "sameGap=\"0\"/></hp:ctrl><hp:t>Words</hp:t>"
            + rectangleMarkup(r) + "<hp:t/></hp:run>",
        1));
}

// A picture of 60 x 45 pt floating square-wrapped 1 cm right of the column
// and 1 cm below the paragraph, after the words of the only paragraph.
QByteArray floatingPictureBody()
{
    return "<w:p><w:r><w:t>Words</w:t></w:r><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" "
           "distR=\"114300\" simplePos=\"0\" relativeHeight=\"2\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
           "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\">"
           "<wp:posOffset>360000</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
           "<wp:posOffset>360000</wp:posOffset></wp:positionV><wp:extent cx=\"762000\" cy=\"571500\"/>"
           "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
           "<wp:docPr id=\"3\" name=\"Picture 3\"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData "
           "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
           "<pic:cNvPr id=\"0\" name=\"logo.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip "
           "r:embed=\"rIdPicture\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
           "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"762000\" cy=\"571500\"/></a:xfrm><a:prstGeom prst=\"rect\">"
           "<a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing>"
           "</w:r></w:p>";
}

// Every element named `name` (local name) of an XML part, canonical.
QStringList elementsOf(const QByteArray &part, const QString &name)
{
    QStringList elements;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            elements << BxCanonicalXml::canonicalElement(reader);
    }
    return elements;
}

// The objects of the package's body part: the drawings of a Word document,
// the `object` elements of the other formats.
QStringList objectsOf(const QHash<QString, QByteArray> &parts, const QString &part, const QString &object)
{
    if (object.isEmpty())
        return BxDrawingMl::drawingsOf(parts, part);
    return elementsOf(parts.value(part), object);
}

// Where a typed word stands in a saved body part, by its outermost
// paragraphs counted from 1: the one in which the first `object` element
// (local name) starts and the one whose text holds `word` (0 when none), that
// paragraph's whole text, and the character format of the run that holds
// the word.
struct WordPlace
{
    int objectIn = 0;
    int wordIn = 0;
    QString paragraphText;
    QString charPr;
};

WordPlace wordPlaceOf(const QByteArray &body, const QString &object, const QString &word)
{
    QXmlStreamReader reader(body);
    WordPlace place;
    int depth = 0;
    int count = 0;
    QString text;
    QString runCharPr;
    bool inWords = false; // in a text element of an outermost paragraph
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.name() == QLatin1String("p") || reader.name() == QLatin1String("h")) {
                if (depth++ == 0) {
                    ++count;
                    text.clear();
                }
            } else if (depth == 1 && reader.name() == QLatin1String("run")) {
                runCharPr = reader.attributes().value(QLatin1String("charPrIDRef")).toString();
            } else if (depth == 1 && reader.name() == QLatin1String("t")) {
                inWords = true;
            } else if (place.objectIn == 0 && depth > 0 && reader.name() == object) {
                place.objectIn = count;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (reader.name() == QLatin1String("p") || reader.name() == QLatin1String("h")) {
                if (--depth == 0 && place.wordIn == count)
                    place.paragraphText = text;
            } else if (reader.name() == QLatin1String("t")) {
                inWords = false;
            }
            break;
        case QXmlStreamReader::Characters:
            if (depth == 1 && inWords)
                text += reader.text();
            if (place.wordIn == 0 && depth > 0 && reader.text().contains(word)) {
                place.wordIn = count;
                place.charPr = runCharPr;
            }
            break;
        default:
            break;
        }
    }
    return place;
}

// The paragraph that holds the first `object` element (local name) of an
// HWPX section, in the order the section gives it: the words between those
// elements as one item each, and each of them as "<name>". Empty when no
// paragraph holds one.
QStringList paragraphOrderOf(const QByteArray &section, const QString &object)
{
    QXmlStreamReader reader(section);
    QStringList order;
    bool holds = false;
    int depth = 0;     // of paragraphs
    bool inWords = false;
    bool wordsLast = false; // the last item is words, which more words join
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (reader.name() == QLatin1String("p")) {
                if (depth++ == 0) {
                    order.clear();
                    wordsLast = false;
                }
            } else if (depth == 1 && reader.name() == QLatin1String("t")) {
                inWords = true;
            } else if (depth == 1 && reader.name() == object) {
                order << QLatin1Char('<') + object + QLatin1Char('>');
                wordsLast = false;
                holds = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (reader.name() == QLatin1String("p")) {
                if (--depth == 0 && holds)
                    return order;
            } else if (reader.name() == QLatin1String("t")) {
                inWords = false;
            }
            break;
        case QXmlStreamReader::Characters:
            if (depth == 1 && inWords && !reader.text().isEmpty()) {
                if (wordsLast)
                    order.last() += reader.text();
                else
                    order << reader.text().toString();
                wordsLast = true;
            }
            break;
        default:
            break;
        }
    }
    return {};
}

// The face a character format of an HWPX head part names for Latin text.
QString latinFaceOf(const QByteArray &header, const QString &charPr)
{
    QHash<QString, QString> faces; // font id -> face, of the Latin faces
    bool latin = false;
    bool inFormat = false;
    QXmlStreamReader reader(header);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == QLatin1String("fontface"))
            latin = a.value(QLatin1String("lang")) == QLatin1String("LATIN");
        else if (latin && reader.name() == QLatin1String("font"))
            faces.insert(a.value(QLatin1String("id")).toString(), a.value(QLatin1String("face")).toString());
        else if (reader.name() == QLatin1String("charPr"))
            inFormat = a.value(QLatin1String("id")) == charPr;
        else if (inFormat && reader.name() == QLatin1String("fontRef"))
            return faces.value(a.value(QLatin1String("latin")).toString());
    }
    return {};
}

// A section whose only paragraph, in paragraph format 1 and `style`, holds
// `words` in character format 1 (none when empty) and then `object`.
QByteArray justifiedSection(const QByteArray &style, const QByteArray &words, const QByteArray &object)
{
    return fixtureBareSection(
        "<hp:p id=\"1\" paraPrIDRef=\"1\" styleIDRef=\"" + style + "\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
        "<hp:run charPrIDRef=\"1\">"
        + fixtureSectionProperties()
        + "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"1\" sameSz=\"1\" "
          "sameGap=\"0\"/></hp:ctrl>"
        + (words.isEmpty() ? QByteArray() : "<hp:t>" + words + "</hp:t>") + object + "<hp:t/></hp:run></hp:p>");
}

// How many elements named `name` (local name) an XML part holds.
int countOf(const QByteArray &part, const QString &name)
{
    int count = 0;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            ++count;
    }
    return count;
}

// Types the word key by key into the window.
void typeWord(QQuickWindow *window, const QString &word)
{
    for (const QChar ch : word)
        QTest::keyClick(window, ch.toLatin1());
}

} // namespace

class TestBxReturnBesideObject : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void returnAfterAnObjectDoesNotCopyIt_data();
    void returnAfterAnObjectDoesNotCopyIt();
    void wordTypedAtTheEndContinuesTheWords_data();
    void wordTypedAtTheEndContinuesTheWords();
    void wordsTypedBesideAShapeAtTheEndKeepTheirSide_data();
    void wordsTypedBesideAShapeAtTheEndKeepTheirSide();
    void returnKeepsTheParagraphsFormat_data();
    void returnKeepsTheParagraphsFormat();
    void objectParagraphKeepsItsStyle_data();
    void objectParagraphKeepsItsStyle();

private:
    QTemporaryDir m_fixtures;
};

void TestBxReturnBesideObject::initTestCase()
{
    useOwnHome();
    QVERIFY(m_fixtures.isValid());
}

void TestBxReturnBesideObject::cleanup()
{
    closeWindow();
}

void TestBxReturnBesideObject::returnAfterAnObjectDoesNotCopyIt_data()
{
    QTest::addColumn<QString>("source");  // a fixture made here, or a corpus file
    QTest::addColumn<QString>("part");    // the body part
    QTest::addColumn<QString>("object");  // the object's element; empty for Word drawings
    QTest::addColumn<bool>("pasted");     // the two lines pasted at once, not typed

    QTest::newRow("hwpx corpus OLE") << QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimpleOLE.hwpx")
                                     << QStringLiteral("Contents/section0.xml") << QStringLiteral("ole") << false;
    QTest::newRow("hwpx corpus OLE, lines pasted")
        << QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimpleOLE.hwpx")
        << QStringLiteral("Contents/section0.xml") << QStringLiteral("ole") << true;

    // A rectangle before the words and an ellipse among them.
    QTest::newRow("hwpx corpus sample1, rectangle")
        << QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_sample1.hwpx")
        << QStringLiteral("Contents/section0.xml") << QStringLiteral("rect") << false;
    QTest::newRow("hwpx corpus sample1, ellipse, lines pasted")
        << QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_sample1.hwpx")
        << QStringLiteral("Contents/section0.xml") << QStringLiteral("ellipse") << true;

    const QString rectangle = m_fixtures.filePath(QStringLiteral("rectangle.hwpx"));
    QVERIFY(packFixture(rectangle, {floatingRectangleSection()}));
    QTest::newRow("hwpx floating rectangle") << rectangle << QStringLiteral("Contents/section0.xml")
                                             << QStringLiteral("rect") << false;
    QTest::newRow("hwpx floating rectangle, lines pasted")
        << rectangle << QStringLiteral("Contents/section0.xml") << QStringLiteral("rect") << true;

    const QString picture = m_fixtures.filePath(QStringLiteral("picture.docx"));
    DocxTest::writeFixture(picture, floatingPictureBody(),
                           {{QStringLiteral("word/media/logo.png"), pngBytes(Qt::darkBlue, QSize(80, 60))}},
                           {DocxTest::rel("rIdPicture",
                                          "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image",
                                          "media/logo.png")});
    QTest::newRow("docx floating picture") << picture << QStringLiteral("word/document.xml") << QString() << false;

    QTest::newRow("odt corpus frame") << QStringLiteral(BX_CORPUS_DIR "/odt/test_odt_odt_image.odt")
                                      << QStringLiteral("content.xml") << QStringLiteral("frame") << false;
}

// Ctrl+End, a word, Return, a word (or the two as lines pasted), Ctrl+S: the saved body holds the
// objects it was read with, each once and unchanged; read again, the first
// word ends the object's paragraph and the second stands alone after it.
void TestBxReturnBesideObject::returnAfterAnObjectDoesNotCopyIt()
{
    QFETCH(QString, source);
    QFETCH(QString, part);
    QFETCH(QString, object);
    QFETCH(bool, pasted);
    if (!QFile::exists(source))
        BX_CORPUS_MISSING("no corpus file " + source.toUtf8());
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("return.") + QFileInfo(source).suffix());
    QVERIFY(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QHash<QString, QByteArray> before;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &before));
    const QStringList objects = objectsOf(before, part, object);
    QCOMPARE(objects.size(), 1);

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    if (pasted) {
        QGuiApplication::clipboard()->setText(QStringLiteral("First\nSecond"));
        QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
        typeWord(m_window, QStringLiteral("First"));
        QTest::keyClick(m_window, Qt::Key_Return);
        typeWord(m_window, QStringLiteral("Second"));
    }
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000));

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    QCOMPARE(objectsOf(saved, part, object), objects);
    // The object stays in the paragraph it was read in, the one "First"
    // ends: Return moved neither it nor its place.
    const WordPlace place =
        wordPlaceOf(saved.value(part), object.isEmpty() ? QStringLiteral("drawing") : object, QStringLiteral("First"));
    QVERIFY(place.objectIn > 0);
    QCOMPARE(place.objectIn, place.wordIn);

    cleanup();
    QVERIFY(open(path));
    const QTextCursor first = m_canvas->textDocument()->find(QStringLiteral("First"));
    QVERIFY(!first.isNull());
    QVERIFY2(first.block().text().endsWith(QLatin1String("First")), qPrintable(first.block().text()));
    const QTextCursor second = m_canvas->textDocument()->find(QStringLiteral("Second"));
    QVERIFY(!second.isNull());
    QVERIFY(second.block().blockNumber() > first.block().blockNumber());
    QCOMPARE(second.block().text(), QStringLiteral("Second"));
}

void TestBxReturnBesideObject::wordTypedAtTheEndContinuesTheWords_data()
{
    QTest::addColumn<QString>("source"); // a fixture made here, or a corpus file
    QTest::addColumn<QString>("object"); // the object's element in Contents/section0.xml
    QTest::addColumn<QString>("words");  // the words of the object's paragraph
    QTest::addColumn<QString>("last");   // its last word, where the caret goes
    // Then Return, a line, Ctrl+End and a word, which ends that line.
    QTest::addColumn<bool>("anotherLine");

    const QString rectangle = m_fixtures.filePath(QStringLiteral("rectangle-end.hwpx"));
    QVERIFY(packFixture(rectangle, {floatingRectangleSection()}));
    QTest::newRow("hwpx rectangle after the words")
        << rectangle << QStringLiteral("rect") << QStringLiteral("Words") << QStringLiteral("Words") << false;
    QTest::newRow("hwpx rectangle after the words, then a line")
        << rectangle << QStringLiteral("rect") << QStringLiteral("Words") << QStringLiteral("Words") << true;
    // A rectangle before the words, an ellipse among them, "더" last.
    QTest::newRow("hwpx corpus sample1, then a line")
        << QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_sample1.hwpx") << QStringLiteral("rect")
        << QStringLiteral("  우리는 수학 이다.더") << QStringLiteral("더") << true;
}

// Ctrl+End in a document whose last paragraph holds a floating object, then
// a word: the word goes on right after that paragraph's last words, on their
// line, in the window and in the file, drawn in the face it is saved with;
// the object stays in that paragraph as it was read. A line begun after it
// with Return is where Ctrl+End goes next.
void TestBxReturnBesideObject::wordTypedAtTheEndContinuesTheWords()
{
    QFETCH(QString, source);
    QFETCH(QString, object);
    QFETCH(QString, words);
    QFETCH(QString, last);
    QFETCH(bool, anotherLine);
    if (!QFile::exists(source))
        BX_CORPUS_MISSING("no corpus file " + source.toUtf8());
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("end.hwpx"));
    QVERIFY(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QString part = QStringLiteral("Contents/section0.xml");
    QHash<QString, QByteArray> before;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &before));
    const QStringList objects = objectsOf(before, part, object);
    QCOMPARE(objects.size(), 1);

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Pennix"));
    const QTextCursor typed = m_canvas->textDocument()->find(QStringLiteral("Pennix"));
    QVERIFY(!typed.isNull());
    QVERIFY2(typed.block().text().endsWith(last + QStringLiteral("Pennix")), qPrintable(typed.block().text()));
    const QTextCharFormat drawn = typed.charFormat();
    if (anotherLine) {
        QTest::keyClick(m_window, Qt::Key_Return);
        typeWord(m_window, QStringLiteral("Second"));
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
        typeWord(m_window, QStringLiteral("Third"));
        const QTextCursor third = m_canvas->textDocument()->find(QStringLiteral("Third"));
        QVERIFY(!third.isNull());
        QCOMPARE(third.block().text(), QStringLiteral("SecondThird"));
    }
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000));

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    QCOMPARE(objectsOf(saved, part, object), objects);
    const WordPlace place = wordPlaceOf(saved.value(part), object, QStringLiteral("Pennix"));
    QVERIFY(place.objectIn > 0);
    QCOMPARE(place.wordIn, place.objectIn);
    QCOMPARE(place.paragraphText, words + QStringLiteral("Pennix"));
    const QString face = latinFaceOf(saved.value(QStringLiteral("Contents/header.xml")), place.charPr);
    QVERIFY2(!face.isEmpty(), qPrintable(place.charPr));
    QVERIFY(!drawn.fontFamilies().toStringList().isEmpty());
    QCOMPARE(drawn.fontFamilies().toStringList().constFirst(), face);
    if (anotherLine) {
        const WordPlace third = wordPlaceOf(saved.value(part), object, QStringLiteral("Third"));
        QCOMPARE(third.wordIn, place.objectIn + 1);
        QCOMPARE(third.paragraphText, QStringLiteral("SecondThird"));
    }
}

void TestBxReturnBesideObject::wordsTypedBesideAShapeAtTheEndKeepTheirSide_data()
{
    // How the caret is put: "end" Ctrl+End, "click" a click just past the
    // paragraph's last letter, "within" Ctrl+End and Left twice, "start"
    // Ctrl+Home.
    QTest::addColumn<QString>("caret");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("order"); // the paragraph as saved

    // The paragraph as read: "Words", then the rectangle.
    const QString rect = QStringLiteral("<rect>");
    QTest::newRow("Ctrl+End") << QStringLiteral("end") << QStringLiteral(" Pennix")
                              << QStringList{QStringLiteral("Words"), rect, QStringLiteral(" Pennix")};
    QTest::newRow("click after the words") << QStringLiteral("click") << QStringLiteral(" Pennix")
                                           << QStringList{QStringLiteral("Words"), rect, QStringLiteral(" Pennix")};
    QTest::newRow("among the words") << QStringLiteral("within") << QStringLiteral("X")
                                     << QStringList{QStringLiteral("WorXds"), rect};
    QTest::newRow("before the words") << QStringLiteral("start") << QStringLiteral("X")
                                      << QStringList{QStringLiteral("XWords"), rect};
}

// A paragraph whose words a floating rectangle ends, as Hancom writes one:
// the caret put at the paragraph's end stands after the rectangle, as it
// does in the file, and the words typed there are saved after it; words
// typed before its place are saved before it. The rectangle is saved as it
// was read; opened again, the paragraph holds all its words.
void TestBxReturnBesideObject::wordsTypedBesideAShapeAtTheEndKeepTheirSide()
{
    QFETCH(QString, caret);
    QFETCH(QString, typed);
    QFETCH(QStringList, order);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("side.hwpx"));
    QVERIFY(packFixture(path, {floatingRectangleSection()}));
    const QString part = QStringLiteral("Contents/section0.xml");
    QHash<QString, QByteArray> before;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &before));
    QCOMPARE(paragraphOrderOf(before.value(part), QStringLiteral("rect")),
             (QStringList{QStringLiteral("Words"), QStringLiteral("<rect>")}));
    const QStringList objects = objectsOf(before, part, QStringLiteral("rect"));
    QCOMPARE(objects.size(), 1);

    QVERIFY(open(path));
    if (caret == QLatin1String("start")) {
        QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    } else if (caret == QLatin1String("click")) {
        const QTextCursor words = m_canvas->textDocument()->find(QStringLiteral("Words"));
        QVERIFY(!words.isNull());
        const QRectF end = rangeRect(m_canvas, words.selectionEnd(), words.selectionEnd());
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          windowPointOf(m_canvas, QPointF(end.x() + 3, end.center().y())).toPoint());
    } else {
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
        if (caret == QLatin1String("within")) {
            QTest::keyClick(m_window, Qt::Key_Left);
            QTest::keyClick(m_window, Qt::Key_Left);
        }
    }
    typeWord(m_window, typed);
    const QString words = order.constFirst() + (order.size() > 2 ? order.at(2) : QString());
    QVERIFY(!m_canvas->textDocument()->find(words).isNull());
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000));

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    QCOMPARE(objectsOf(saved, part, QStringLiteral("rect")), objects);
    QCOMPARE(paragraphOrderOf(saved.value(part), QStringLiteral("rect")), order);

    cleanup();
    QVERIFY(open(path));
    const QTextCursor reread = m_canvas->textDocument()->find(words);
    QVERIFY(!reread.isNull());
    QCOMPARE(reread.block().text(), words);
}

void TestBxReturnBesideObject::returnKeepsTheParagraphsFormat_data()
{
    QTest::addColumn<QString>("source"); // a fixture made here, or a corpus file
    QTest::addColumn<QString>("object"); // the object's element
    // How the caret is put: "start" Ctrl+Home, "within" Ctrl+End and Left
    // twice, "end" Ctrl+End.
    QTest::addColumn<QString>("caret");
    QTest::addColumn<QString>("first"); // typed before Return; "Second" after it
    QTest::addColumn<QString>("paraPr"); // the paragraph's format and style as read
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("charPr"); // the format of its words
    QTest::addColumn<QStringList>("texts"); // the two paragraphs as saved

    const struct
    {
        const char *name;
        const char *element;
        QByteArray markup;
    } objects[] = {
        {"picture", "pic",
         floatingPictureFixture("pic1", "allowOverlap=\"1\" holdAnchorAndSO=\"0\" vertRelTo=\"PAPER\" "
                                        "horzRelTo=\"PAPER\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                                        "vertOffset=\"15000\" horzOffset=\"9000\"")},
        {"rectangle", "rect", rectangleMarkup(floatingRectangle())},
        {"text box", "rect", floatingTextBox()},
    };
    const QString zero = QStringLiteral("0");
    const QString one = QStringLiteral("1");
    const QString first = QStringLiteral("First");
    for (const auto &o : objects) {
        const QString element = QString::fromLatin1(o.element);
        const QString withWords = m_fixtures.filePath(QStringLiteral("%1-words.hwpx").arg(QString::fromLatin1(o.element)));
        const QString alone = m_fixtures.filePath(QStringLiteral("%1-alone.hwpx").arg(QString::fromLatin1(o.element)));
        const QMap<QString, QByteArray> pictures{{QStringLiteral("pic1"), pngBytes(Qt::darkBlue, QSize(120, 40))}};
        QVERIFY(packFixture(withWords, {justifiedSection("1", "Words", o.markup)}, pictures, justifiedHeader()));
        QVERIFY(packFixture(alone, {justifiedSection("0", {}, o.markup)}, pictures, justifiedHeader()));
        QTest::addRow("%s after the words, before them", o.name)
            << withWords << element << QStringLiteral("start") << first << one << one << one
            << QStringList{QStringLiteral("First"), QStringLiteral("SecondWords")};
        QTest::addRow("%s after the words, among them", o.name)
            << withWords << element << QStringLiteral("within") << first << one << one << one
            << QStringList{QStringLiteral("WorFirst"), QStringLiteral("Secondds")};
        QTest::addRow("%s after the words, after them", o.name)
            << withWords << element << QStringLiteral("end") << first << one << one << one
            << QStringList{QStringLiteral("WordsFirst"), QStringLiteral("Second")};
        QTest::addRow("%s alone, a word typed", o.name)
            << alone << element << QStringLiteral("end") << first << one << zero << one
            << QStringList{QStringLiteral("First"), QStringLiteral("Second")};
        QTest::addRow("%s alone, no word typed", o.name)
            << alone << element << QStringLiteral("end") << QString() << one << zero << one
            << QStringList{QString(), QStringLiteral("Second")};
    }
    // A floating picture alone in a justified paragraph (paraPr 3, style 0,
    // charPr 0), as Hancom wrote it.
    QTest::newRow("corpus picture alone")
        << QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimplePicture.hwpx") << QStringLiteral("pic")
        << QStringLiteral("end") << first << QStringLiteral("3") << QStringLiteral("0") << QStringLiteral("0")
        << QStringList{QStringLiteral("First"), QStringLiteral("Second")};
}

// A word typed in a paragraph that holds a floating object, Return, and
// another word, then Ctrl+S: both paragraphs are saved in the paragraph's
// own format and style and the words in its run's format, so the head gains
// no format; the object is saved once, as read, in the paragraph it was read
// in, the one the caret was put in, which keeps that paragraph's id.
void TestBxReturnBesideObject::returnKeepsTheParagraphsFormat()
{
    QFETCH(QString, source);
    QFETCH(QString, object);
    QFETCH(QString, caret);
    QFETCH(QString, first);
    QFETCH(QString, paraPr);
    QFETCH(QString, style);
    QFETCH(QString, charPr);
    QFETCH(QStringList, texts);
    if (!QFile::exists(source))
        BX_CORPUS_MISSING("no corpus file " + source.toUtf8());
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("split.hwpx"));
    QVERIFY(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QString part = QStringLiteral("Contents/section0.xml");
    const QString head = QStringLiteral("Contents/header.xml");
    QHash<QString, QByteArray> before;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &before));
    const QStringList objects = objectsOf(before, part, object);
    QCOMPARE(objects.size(), 1);
    const QList<SavedParagraph> read = savedParagraphsOf(before.value(part), object);
    QCOMPARE(read.size(), 1);

    QVERIFY(open(path));
    if (caret == QLatin1String("start")) {
        QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    } else {
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
        if (caret == QLatin1String("within")) {
            QTest::keyClick(m_window, Qt::Key_Left);
            QTest::keyClick(m_window, Qt::Key_Left);
        }
    }
    typeWord(m_window, first);
    QTest::keyClick(m_window, Qt::Key_Return);
    typeWord(m_window, QStringLiteral("Second"));
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000));

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    QCOMPARE(countOf(saved.value(head), QStringLiteral("paraPr")), countOf(before.value(head), QStringLiteral("paraPr")));
    QCOMPARE(countOf(saved.value(head), QStringLiteral("charPr")), countOf(before.value(head), QStringLiteral("charPr")));
    QCOMPARE(objectsOf(saved, part, object), objects);
    const QList<SavedParagraph> paragraphs = savedParagraphsOf(saved.value(part), object);
    QCOMPARE(paragraphs.size(), texts.size());
    for (int i = 0; i < paragraphs.size(); ++i) {
        const SavedParagraph &p = paragraphs.at(i);
        QCOMPARE(p.text, texts.at(i));
        QCOMPARE(p.paraPr, paraPr);
        QCOMPARE(p.style, style);
        QCOMPARE(p.charPrs, p.text.isEmpty() ? QStringList() : QStringList{charPr});
        QCOMPARE(p.holdsObject, i == 0);
    }
    QCOMPARE(paragraphs.constFirst().id, read.constFirst().id);

    cleanup();
    QVERIFY(open(path));
    for (const QString &text : std::as_const(texts)) {
        if (text.isEmpty())
            continue;
        const QTextCursor found = m_canvas->textDocument()->find(text);
        QVERIFY2(!found.isNull(), qPrintable(text));
        QCOMPARE(found.block().text(), text);
    }
}

void TestBxReturnBesideObject::objectParagraphKeepsItsStyle_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("object"); // the object's element

    const struct
    {
        const char *name;
        const char *element;
        QByteArray markup;
    } objects[] = {
        {"picture", "pic",
         floatingPictureFixture("pic1", "allowOverlap=\"1\" holdAnchorAndSO=\"0\" vertRelTo=\"PAPER\" "
                                        "horzRelTo=\"PAPER\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
                                        "vertOffset=\"15000\" horzOffset=\"9000\"")},
        {"rectangle", "rect", rectangleMarkup(floatingRectangle())},
        {"text box", "rect", floatingTextBox()},
        {"table", "tbl", ParagraphTable},
    };
    const QMap<QString, QByteArray> pictures{{QStringLiteral("pic1"), pngBytes(Qt::darkBlue, QSize(120, 40))}};
    for (const auto &o : objects) {
        const QString path = m_fixtures.filePath(QStringLiteral("styled %1.hwpx").arg(QString::fromLatin1(o.name)));
        QVERIFY(packFixture(path, {styledObjectSection(o.markup)}, pictures, justifiedHeader()));
        QTest::newRow(o.name) << path << QString::fromLatin1(o.element);
    }
}

// A word typed in the paragraph after one that holds only an object, then
// Ctrl+S: the object's paragraph is saved in the format and the style it was
// read with (1 and 1), the edited one in its own (0 and 0).
void TestBxReturnBesideObject::objectParagraphKeepsItsStyle()
{
    QFETCH(QString, source);
    QFETCH(QString, object);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("styled.hwpx"));
    QVERIFY(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("More"));
    QVERIFY(!m_canvas->textDocument()->find(QStringLiteral("WordsMore")).isNull());
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000));

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QList<SavedParagraph> paragraphs = savedParagraphsOf(saved.value(QStringLiteral("Contents/section0.xml")), object);
    QCOMPARE(paragraphs.size(), 3);
    QCOMPARE(paragraphs.at(0).text, QStringLiteral("Title"));
    const SavedParagraph &held = paragraphs.at(1);
    QVERIFY(held.holdsObject);
    QCOMPARE(held.text, QString());
    QCOMPARE(held.paraPr, QStringLiteral("1"));
    QCOMPARE(held.style, QStringLiteral("1"));
    const SavedParagraph &edited = paragraphs.at(2);
    QCOMPARE(edited.text, QStringLiteral("WordsMore"));
    QCOMPARE(edited.paraPr, QStringLiteral("0"));
    QCOMPARE(edited.style, QStringLiteral("0"));
}

QTEST_MAIN(TestBxReturnBesideObject)
#include "tst_bxreturnbesideobject.moc"
