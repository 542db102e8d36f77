// Typing beside a picture or an equation in the program's own window, as a
// user does: a click right of the object puts the caret after it, the typed
// word is drawn beside the object and never over it, and once saved with
// Ctrl+S and read again the word stands in the object's paragraph.

#include <QtTest>

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QXmlStreamReader>

#include "bxcanonicalxml.h"
#include "bxcorpus.h"
#include "bxepubfixture.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "bxzipparts.h"
#include "canvas/bxextendedcanvas.h"
#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "formats/epub/bxepubparser.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/odt/odttestutil.h"
#include "formats/rtf/bxrtfparser.h"
#include "package/bxzip.h"
#include "text/bxextendeddocument.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxtextlayouter.h"

using namespace BxQmlHarness;
using namespace BxEpubFixture;
using namespace BxHwpxFixture;
using namespace BxWindowTesting;
using namespace brixo::Doc;
using brixo::Pennix::BxExtendedCanvas;
using P = brixo::Doc::BxExtendedDocument;

namespace {

// A small EPUB whose one chapter holds a picture of 160 x 120 px alone in a
// centred division, between two paragraphs of text.
bool packCentredPictureEpub(const QString &path)
{
    return packBook(path,
                    "<p>Before</p><div style=\"text-align:center;\"><img src=\"images/image.png\" "
                    "alt=\"image\"/></div><p>After</p>",
                    {{QStringLiteral("image.png"), pngBytes(Qt::darkGreen, QSize(160, 120))}});
}

// A picture of 120 x 40 pt that floats against the paper, 60 pt below the
// top of the body, with text wrapping around it, alone in its paragraph.
const QByteArray FloatingPicture = floatingPictureFixture(
    "poster", "allowOverlap=\"1\" holdAnchorAndSO=\"0\" vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" "
              "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"15000\" horzOffset=\"9000\"");

// ParagraphTable with a caption of its own under it.
QByteArray captionedParagraphTable()
{
    QByteArray table = ParagraphTable;
    return table.replace(
        "<hp:inMargin ",
        "<hp:caption side=\"BOTTOM\" fullSz=\"0\" width=\"8504\" gap=\"850\" lastWidth=\"6000\">"
        "<hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" "
        "linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" "
        "hasNumRef=\"0\"><hp:p id=\"0\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" "
        "merged=\"0\"><hp:run charPrIDRef=\"0\"><hp:t>Small table</hp:t></hp:run></hp:p></hp:subList></hp:caption>"
        "<hp:inMargin ");
}

// The floating rectangle, with Hancom's hatch colour and a comment.
const QByteArray FloatingRectangle = [] {
    Rectangle r = floatingRectangle();
    r.hatchColor = "#D8D8D8";
    r.comment = "사각형입니다.";
    return rectangleMarkup(r);
}();

// What the top-level paragraphs of a section part hold at their own level
// (not in a table's cells): each object ("equation", "tbl", "arc", "pic",
// "rect", "ellipse", "connectLine", "video") and each text,
// with the character format of its run, in document order.
struct PartItem
{
    QString object; // empty for a text
    QString text;
    QString charPr;
};

QList<QList<PartItem>> topLevelParagraphs(const QByteArray &section)
{
    QList<QList<PartItem>> paragraphs;
    QXmlStreamReader reader(section);
    QStringList path;
    QString charPr;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        const QString at = path.join(u'/');
        if (at == u"sec" && name == u"p")
            paragraphs.append(QList<PartItem>());
        else if (at == u"sec/p" && name == u"run")
            charPr = reader.attributes().value(QLatin1String("charPrIDRef")).toString();
        if (at == u"sec/p/run" && name == u"t") {
            paragraphs.last().append(PartItem{QString(), reader.readElementText(QXmlStreamReader::IncludeChildElements), charPr});
            continue;
        }
        if (at == u"sec/p/run"
            && (name == u"equation" || name == u"tbl" || name == u"arc" || name == u"pic" || name == u"rect"
                || name == u"ellipse" || name == u"connectLine" || name == u"video"))
            paragraphs.last().append(PartItem{name, QString(), charPr});
        path.append(name);
    }
    return paragraphs;
}

// The text of each object's caption in a section part, with its counted
// numbers (hp:autoNum) as "#".
QStringList captionTexts(const QByteArray &section)
{
    QStringList texts;
    QXmlStreamReader reader(section);
    int depth = 0; // inside a caption: its depth below it
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 0 && reader.name() != u"caption")
                continue;
            if (depth++ == 0) {
                texts.append(QString());
            } else if (reader.name() == u"t") {
                // Read to its end: it ends here.
                texts.last() += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            } else if (reader.name() == u"autoNum") {
                texts.last() += u'#';
            }
        } else if (token == QXmlStreamReader::EndElement && depth > 0) {
            --depth;
        }
    }
    return texts;
}

// What a character format `id` of a head part says of the text: its size,
// colour, bold and italic, and the faces it names for Hangul and Latin text
// (by name: a head part may number its faces otherwise).
QString charPrSummary(const QByteArray &header, const QString &id)
{
    QHash<QString, QHash<QString, QString>> faces; // language -> font id -> face
    QString summary;
    QString fontLanguage;
    QXmlStreamReader reader(header);
    bool inFormat = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"charPr")
            inFormat = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"fontface") {
            fontLanguage = a.value(QLatin1String("lang")).toString().toLower();
        } else if (reader.name() == u"font" && !fontLanguage.isEmpty()) {
            faces[fontLanguage].insert(a.value(QLatin1String("id")).toString(), a.value(QLatin1String("face")).toString());
        } else if (reader.name() == u"charPr" && a.value(QLatin1String("id")) == id) {
            inFormat = true;
            summary += QStringLiteral("height=%1 color=%2").arg(a.value(QLatin1String("height")), a.value(QLatin1String("textColor")));
        } else if (inFormat && reader.name() == u"fontRef") {
            for (const char *language : {"hangul", "latin"})
                summary += QStringLiteral(" %1=%2").arg(QLatin1String(language),
                                                        faces.value(QLatin1String(language)).value(a.value(QLatin1String(language)).toString()));
        } else if (inFormat && (reader.name() == u"bold" || reader.name() == u"italic")) {
            summary += QLatin1Char(' ') + reader.name().toString();
        }
    }
    return summary;
}

// The rectangle of the first drawn object of the canvas's document, in
// layout space: a picture set in the text, or an equation's box.
QRectF objectRect(BxExtendedCanvas *canvas, int *position = nullptr)
{
    QTextDocument *doc = canvas->textDocument();
    auto *layouter = qobject_cast<BxTextLayouter *>(doc->documentLayout());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.intProperty(P::BxBlockKind) == 7) {
            const QRectF r = layouter->blockBoundingRect(block);
            if (position)
                *position = block.position();
            return QRectF(r.x() + format.doubleProperty(P::BxShapeX),
                          r.y() + layouter->topMargin() + format.doubleProperty(P::BxShapeY),
                          format.doubleProperty(P::BxShapeWidth), format.doubleProperty(P::BxShapeHeight));
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const int at = it.fragment().position();
            if (it.fragment().charFormat().isImageFormat()) {
                if (position)
                    *position = at;
                return rangeRect(canvas, at, at + 1);
            }
            if (isShapeCharacter(it.fragment().charFormat())) {
                // A shape set as a character: its box stands on the line's
                // baseline, as high as the shape.
                if (position)
                    *position = at;
                const QTextLine line = block.layout()->lineForTextPosition(at - block.position());
                const QRectF room = rangeRect(canvas, at, at + 1);
                const qreal height = shapeCharacterSize(it.fragment().charFormat()).height();
                return QRectF(room.x(), room.y() + line.ascent() - height, room.width(), height);
            }
        }
    }
    // A table: the position is that of the line after it.
    for (QTextFrame *frame : doc->rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            if (position)
                *position = table->lastPosition() + 1;
            return layouter->frameBoundingRect(table).translated(0, layouter->topMargin());
        }
    }
    // A floating picture.
    if (position)
        *position = -1;
    return layouter->floatRect(0);
}

// The paragraph of a section that holds `word`; -1 when none does.
int paragraphHolding(const BxSection *section, const QString &word)
{
    for (int b = 0; b < section->blockCount(); ++b) {
        const BxBlock *block = section->blockAt(b);
        if (block->type() == BxBlockType::Paragraph
            && static_cast<const BxParagraph *>(block)->plainText().contains(word))
            return b;
    }
    return -1;
}

// A point of layout space as a point of the window, in whole pixels.
QPoint windowPoint(BxExtendedCanvas *canvas, const QPointF &layout)
{
    return windowPointOf(canvas, layout).toPoint();
}

// Types the word key by key into the window.
void typeWord(QQuickWindow *window, const QString &word)
{
    for (const QChar ch : word)
        QTest::keyClick(window, ch.toLatin1());
}

// The caret of the canvas in layout space.
QRectF caretRect(BxExtendedCanvas *canvas)
{
    const int position = canvas->cursorOffset();
    return rangeRect(canvas, position, position);
}

// The run format of the first object of the given name among paragraphs
// that names one.
QString charPrOfObject(const QList<QList<PartItem>> &paragraphs, const QString &object)
{
    for (const QList<PartItem> &items : paragraphs) {
        for (const PartItem &item : items) {
            if (item.object == object && !item.charPr.isEmpty())
                return item.charPr;
        }
    }
    return QString();
}

// The run elements of the section's first paragraph, each in canonical
// form, the section's properties left out (the page setup writes them).
QStringList firstParagraphRuns(const QByteArray &section)
{
    static const QRegularExpression properties(QStringLiteral("<hp:secPr\\b.*?</hp:secPr>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    QStringList runs;
    QXmlStreamReader reader(QString::fromUtf8(section).remove(properties));
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"p")) {
    }
    while (reader.readNextStartElement()) {
        if (reader.name() == u"run")
            runs.append(BxCanonicalXml::canonicalElement(reader));
        else
            reader.skipCurrentElement();
    }
    return runs;
}

} // namespace

class TestBxTypingBeside : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void besideACentredPictureInEpub();
    void besideAnEquationInHwpx();
    void besideAFloatingPictureInHwpx();
    void besideAnObjectInHwpxStaysInItsParagraph_data();
    void besideAnObjectInHwpxStaysInItsParagraph();
    void typedBeforeAnObjectInHwpxStaysInItsParagraph_data();
    void typedBeforeAnObjectInHwpxStaysInItsParagraph();
    void besideAnObjectAmongWordsStaysAmongThem();
    void objectAmongWordsIsDrawnBetweenThem();
    void typedWordTakesTheFormatOfItsRun_data();
    void typedWordTakesTheFormatOfItsRun();
    void clickOnAShapeSetAsACharacterSelectsIt_data();
    void clickOnAShapeSetAsACharacterSelectsIt();
    void dragOnAShapeCharactersHandleResizesIt_data();
    void dragOnAShapeCharactersHandleResizesIt();
    void typedAfterTheLastWordBesideFloatingShapes_data();
    void typedAfterTheLastWordBesideFloatingShapes();
    void typedAtTheEndBesideShapesAloneInTheirParagraph_data();
    void typedAtTheEndBesideShapesAloneInTheirParagraph();
    void wordTypedAfterCtrlEndStandsWhereItIsSaved_data();
    void wordTypedAfterCtrlEndStandsWhereItIsSaved();
    void wordTypedAfterAClickOnTheObjectsLineStandsWhereItIsSaved_data();
    void wordTypedAfterAClickOnTheObjectsLineStandsWhereItIsSaved();
    void typedAtCtrlHomeGoesIntoTheFieldOpeningTheDocument_data();
    void typedAtCtrlHomeGoesIntoTheFieldOpeningTheDocument();
    void wordTypedBesideWordDrawingsStaysInTheirParagraph();
    void emptyParagraphsBeforeAnInsertedTableAreSaved();
    void typedAtCtrlHomeGoesIntoTheLeadRun_data();
    void typedAtCtrlHomeGoesIntoTheLeadRun();
    void wordTypedBesideAnOdtFrameStaysInItsParagraph_data();
    void wordTypedBesideAnOdtFrameStaysInItsParagraph();
    void wordTypedInAnOdtSectionStaysInIt_data();
    void wordTypedInAnOdtSectionStaysInIt();
    void rowAddedToATableOfAnOdtSectionKeepsItThere();
    void odtSectionsInCellsAndEmptyOnesStay();
    void odtFrameIsDrawnWhereItsStylePlacesIt_data();
    void odtFrameIsDrawnWhereItsStylePlacesIt();
    void wordTypedBeforeAnRtfPictureStandsBeforeIt_data();
    void wordTypedBeforeAnRtfPictureStandsBeforeIt();
    void typedAtCtrlEndEndsTheLastParagraph_data();
    void typedAtCtrlEndEndsTheLastParagraph();
    void composedCharactersStayAmongTheWords_data();
    void composedCharactersStayAmongTheWords();
    void typedAtCtrlEndBesideAContainerJoinsItsParagraph_data();
    void typedAtCtrlEndBesideAContainerJoinsItsParagraph();

private:
    // The real main window with `path` open, shown and active, and its canvas.
    // Clicks right of the object, `gap` points from its right edge, halfway
    // down it, and types the word.
    void clickRightOfObjectAndType(const QString &word, qreal gap = 40);
    bool saveWithKeys();
    // Opens path again in a new window and checks that the typed word
    // "Pennix" is shown where it stood when typed (`typed`).
    void checkWordShownWhereTyped(const QString &path, const QRectF &typed);
    // "Tail" was typed into the last paragraph of the file at path, read as
    // `readSection`, and drawn at `typed`; saved with Ctrl+S, the section
    // has the paragraphs read, the last one its objects in their order and
    // then the word, the captions as read; read again, the word is drawn
    // where it was typed.
    void checkTailSavedWhereTyped(const QString &source, const QByteArray &readSection, const QRectF &typed,
                                  const QString &savedAs = QString());
};

void TestBxTypingBeside::initTestCase()
{
    useOwnHome();
}

void TestBxTypingBeside::cleanup()
{
    closeWindow();
}

void TestBxTypingBeside::clickRightOfObjectAndType(const QString &word, qreal gap)
{
    const QRectF object = objectRect(m_canvas);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      windowPoint(m_canvas, QPointF(object.right() + gap, object.center().y())));
    typeWord(m_window, word);
}

bool TestBxTypingBeside::saveWithKeys()
{
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    return QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000);
}

// A picture alone in a centred division: a click right of it puts the caret
// after it, the word typed there is drawn on the line after the picture
// (the page sets such a picture on a line of its own), and read again the
// word stands in the picture's paragraph, after it.
void TestBxTypingBeside::checkWordShownWhereTyped(const QString &path, const QRectF &typed)
{
    cleanup();
    QVERIFY(open(path));
    const QTextCursor shownWord = m_canvas->textDocument()->find(QStringLiteral("Pennix"));
    QVERIFY(!shownWord.isNull());
    const int shownAt = shownWord.selectionStart();
    const QRectF shown = rangeRect(m_canvas, shownAt, shownAt + 6);
    QVERIFY2(std::abs(shown.left() - typed.left()) < 0.1 && std::abs(shown.top() - typed.top()) < 0.1,
             qPrintable(QStringLiteral("typed at (%1,%2), shown at (%3,%4)")
                            .arg(typed.left()).arg(typed.top()).arg(shown.left()).arg(shown.top())));
}

void TestBxTypingBeside::besideACentredPictureInEpub()
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("picture.epub"));
    QVERIFY(packCentredPictureEpub(path));
    QVERIFY(open(path));
    int picture = -1;
    const QRectF before = objectRect(m_canvas, &picture);
    QVERIFY(before.width() > 100);
    QVERIFY(picture >= 0);

    const QRectF object = objectRect(m_canvas);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      windowPoint(m_canvas, QPointF(object.right() + 40, object.center().y())));
    QCOMPARE(m_canvas->cursorOffset(), picture + 1);
    QVERIFY(!m_canvas->hasSelectedImage());
    QVERIFY(caretRect(m_canvas).left() >= object.right() - 0.5);
    typeWord(m_window, QStringLiteral("Pennix"));

    const QRectF after = objectRect(m_canvas);
    // The picture stays where it stood, centred.
    QVERIFY2(std::abs(after.left() - before.left()) < 0.5,
             qPrintable(QStringLiteral("%1 -> %2").arg(before.left()).arg(after.left())));
    const QRectF word = rangeRect(m_canvas, picture + 1, picture + 7);
    const QTextBlock pictureBlock = m_canvas->textDocument()->findBlock(picture);
    QCOMPARE(pictureBlock.text().mid(picture + 1 - pictureBlock.position()), QStringLiteral("Pennix"));
    QVERIFY2(!word.intersects(after), qPrintable(QStringLiteral("word (%1,%2 %3x%4) over the picture (%5,%6 %7x%8)")
                                                     .arg(word.x()).arg(word.y()).arg(word.width()).arg(word.height())
                                                     .arg(after.x()).arg(after.y()).arg(after.width()).arg(after.height())));
    QVERIFY(word.top() >= after.bottom() - 0.5);
    QVERIFY(std::abs(caretRect(m_canvas).left() - word.right()) < 0.5);
    QVERIFY(std::abs(caretRect(m_canvas).top() - word.top()) < 0.5);

    QVERIFY(saveWithKeys());
    const std::optional<BxDocument> back = brixo::Epub::BxEpubParser().open(path);
    QVERIFY(back);
    const BxSection *section = back->section(0);
    int image = -1;
    for (int b = 0; b < section->blockCount() && image < 0; ++b) {
        if (section->blockAt(b)->type() == BxBlockType::Image)
            image = b;
    }
    const int paragraph = paragraphHolding(section, QStringLiteral("Pennix"));
    QVERIFY(image >= 0);
    QCOMPARE(paragraph, image + 1);
    const BxBlock *word0 = section->blockAt(paragraph);
    QCOMPARE(static_cast<const BxParagraph *>(word0)->plainText(), QStringLiteral("Pennix"));
    QVERIFY(word0->extras->textAnchor != 0);
    QCOMPARE(section->blockAt(image)->extras->textAnchor, word0->extras->textAnchor);
    QVERIFY(section->blockAt(image)->extras->beforeText);
}

// An equation set as a character: a click right of its box puts the caret
// after it, and the word typed there is drawn beside the box on its line,
// never over it. The word belongs to the equation's paragraph.
void TestBxTypingBeside::besideAnEquationInHwpx()
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("equation.hwpx"));
    QVERIFY(packFixture(path, {fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + InlineEquation
                                                               + "<hp:t/></hp:run>", 1)
                                              + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t>"
                                                                 "</hp:run>", 2))}));
    QVERIFY(open(path));
    // The equation is the first character of its paragraph: the word
    // typed after it starts one further.
    int equation = -1;
    const QRectF box = objectRect(m_canvas, &equation);
    QVERIFY(box.width() > 30);
    const int block = equation + 1;
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      windowPoint(m_canvas, QPointF(box.right() + 40, box.center().y())));
    QCOMPARE(m_canvas->cursorOffset(), block);
    QVERIFY(!m_canvas->hasSelectedShape());
    QVERIFY(caretRect(m_canvas).left() >= box.right() - 0.5);
    typeWord(m_window, QStringLiteral("Pennix"));

    const QRectF word = rangeRect(m_canvas, block, block + 6);
    QCOMPARE(m_canvas->textDocument()->findBlock(block).text(), QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("Pennix"));
    QVERIFY2(!word.intersects(box), qPrintable(QStringLiteral("word (%1,%2 %3x%4) over the equation (%5,%6 %7x%8)")
                                                   .arg(word.x()).arg(word.y()).arg(word.width()).arg(word.height())
                                                   .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    QVERIFY(word.left() >= box.right());
    // On the equation's line: the word's line and the box share their height.
    QVERIFY(word.bottom() > box.top() && word.top() < box.bottom());
    QVERIFY(caretRect(m_canvas).left() >= word.right() - 0.5);

    QVERIFY(saveWithKeys());
    // Saved, the model holds the word in a paragraph tied to the equation,
    // after it.
    auto *model = m_root->property("editorViewModel").value<QObject *>()->property("document").value<BxDocument *>();
    QVERIFY(model);
    const BxSection *section = model->section(0);
    int shape = -1;
    for (int b = 0; b < section->blockCount() && shape < 0; ++b) {
        if (section->blockAt(b)->type() == BxBlockType::Shape)
            shape = b;
    }
    QVERIFY(shape >= 0 && shape + 1 < section->blockCount());
    const BxBlock *typed = section->blockAt(shape + 1);
    QCOMPARE(typed->type(), BxBlockType::Paragraph);
    QCOMPARE(static_cast<const BxParagraph *>(typed)->plainText(), QStringLiteral("Pennix"));
    QVERIFY(typed->extras->textAnchor != 0);
    QCOMPARE(section->blockAt(shape)->extras->textAnchor, typed->extras->textAnchor);
    QVERIFY(section->blockAt(shape)->extras->beforeText);
    // Shown again from the model, the word still stands beside the box.
    m_canvas->rebuildFromModel();
    const QRectF shownBox = objectRect(m_canvas, &equation);
    QCOMPARE(m_canvas->textDocument()->findBlock(equation).text(),
             QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("Pennix"));
    QVERIFY(!rangeRect(m_canvas, equation + 1, equation + 7).intersects(shownBox));

    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> back = parser.open(path);
    QVERIFY2(back, qPrintable(parser.lastError()));
    QVERIFY(paragraphHolding(back->section(0), QStringLiteral("Pennix")) >= 0);
}

// A picture floating against the paper, alone in its paragraph: clicked
// right of it, the caret goes into the picture's paragraph, and the word
// typed there is saved in that paragraph, beside the picture.
void TestBxTypingBeside::besideAFloatingPictureInHwpx()
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("floating.hwpx"));
    QVERIFY(packFixture(path,
                        {fixtureBareSection(fixtureParagraph("<hp:run charPrIDRef=\"1\">" + fixtureSectionProperties()
                                                                 + FloatingPicture + "<hp:t/></hp:run>",
                                                             1))},
                        {{QStringLiteral("poster"), pngBytes(Qt::darkCyan, QSize(160, 53))}}));
    QVERIFY(open(path));
    clickRightOfObjectAndType(QStringLiteral("Pennix"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(path, &parts));
    const QByteArray xml = parts.value(QStringLiteral("Contents/section0.xml"));
    // The picture's paragraph holds the picture and the word.
    const qsizetype pic = xml.indexOf("<hp:pic ");
    const qsizetype word = xml.indexOf("Pennix");
    QVERIFY(pic > 0 && word > pic);
    const qsizetype paragraphStart = xml.lastIndexOf("<hp:p ", pic);
    QVERIFY(xml.indexOf("<hp:p ", paragraphStart + 1) < 0 || xml.indexOf("<hp:p ", paragraphStart + 1) > word);
    // In the picture paragraph's own character format.
    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> back = parser.open(path);
    QVERIFY2(back, qPrintable(parser.lastError()));
    const BxSection *section = back->section(0);
    bool found = false;
    for (int b = 0; b < section->blockCount(); ++b) {
        const BxBlock *block = section->blockAt(b);
        if (block->type() != BxBlockType::Paragraph)
            continue;
        for (const BxRun &run : static_cast<const BxParagraph *>(block)->runs) {
            if (run.text.contains(QLatin1String("Pennix"))) {
                found = true;
                QCOMPARE(run.charFormat->fontSize, 14.0);
                QCOMPARE(run.charFormat->fontFamily, QStringLiteral("함초롬돋움"));
            }
        }
    }
    QVERIFY(found);
}

void TestBxTypingBeside::besideAnObjectInHwpxStaysInItsParagraph_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("preview"); // the saved Preview/PrvText.txt
    // The object in a run of character format 1 (함초롬돋움 14 pt), alone in
    // its paragraph, a paragraph of text after it.
    const auto alone = [](const QByteArray &object) {
        return fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"1\">" + object + "<hp:t/></hp:run>", 1)
                              + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2));
    };
    // The previews: the word on its paragraph's line, after the object; an
    // equation shows no text, a table its rows, the word on the line of the
    // last (the corpus files' own previews are "\r\n" and
    // "<1><2><3>\r\n<5><4>\r\n\r\n").
    QTest::newRow("equation") << QString() << alone(InlineEquation) << QStringLiteral("equation")
                              << QStringLiteral("Title\r\nPennix\r\nAfter\r\n");
    QTest::newRow("table") << QString() << alone(ParagraphTable) << QStringLiteral("tbl")
                           << QStringLiteral("Title\r\n<1><2>\r\n<3><4>Pennix\r\nAfter\r\n");
    QTest::newRow("corpus equation") << QStringLiteral("testFile_reader_writer_SimpleEquation.hwpx") << QByteArray()
                                     << QStringLiteral("equation") << QStringLiteral("Pennix\r\n");
    QTest::newRow("corpus table") << QStringLiteral("testFile_reader_writer_SimpleTable.hwpx") << QByteArray()
                                  << QStringLiteral("tbl") << QStringLiteral("<1><2><3>\r\n<5><4>Pennix\r\n\r\n");
}

// Clicked right of an equation or a table that stands alone in its
// paragraph, a word typed there is saved in that paragraph, after the
// object, in the format of the object's run, the preview text shows both,
// and opened again the word stands where it was typed.
void TestBxTypingBeside::besideAnObjectInHwpxStaysInItsParagraph()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(QString, object);
    QFETCH(QString, preview);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("beside.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    // The run the object stands in, in the source.
    const QString objectCharPr
        = charPrOfObject(topLevelParagraphs(before.value(QStringLiteral("Contents/section0.xml"))), object);
    QVERIFY(!objectCharPr.isEmpty());

    QVERIFY(open(path));
    const QRectF box = objectRect(m_canvas);
    QVERIFY(box.width() > 30);
    clickRightOfObjectAndType(QStringLiteral("Pennix"));
    const QTextCursor typedWord = m_canvas->textDocument()->find(QStringLiteral("Pennix"));
    QVERIFY(!typedWord.isNull());
    const int typedAt = typedWord.selectionStart();
    const QRectF typed = rangeRect(m_canvas, typedAt, typedAt + 6);
    QVERIFY(saveWithKeys());

    // The saved section: the word is in the object's paragraph, after the
    // object, and in no other paragraph.
    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QList<QList<PartItem>> paragraphs = topLevelParagraphs(saved.value(QStringLiteral("Contents/section0.xml")));
    int holding = 0;
    QString wordCharPr;
    for (const QList<PartItem> &items : paragraphs) {
        int objectAt = -1;
        int wordAt = -1;
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).object == object)
                objectAt = i;
            if (items.at(i).text.contains(QLatin1String("Pennix"))) {
                wordAt = i;
                wordCharPr = items.at(i).charPr;
            }
        }
        if (wordAt < 0)
            continue;
        ++holding;
        QVERIFY2(objectAt >= 0, "the word is saved in a paragraph without the object");
        QVERIFY2(objectAt < wordAt, "the word is saved before the object");
    }
    QCOMPARE(holding, 1);
    QCOMPARE(QString::fromUtf8(saved.value(QStringLiteral("Preview/PrvText.txt"))), preview);
    // In the format of the object's run.
    const QString expected = charPrSummary(before.value(QStringLiteral("Contents/header.xml")), objectCharPr);
    QVERIFY(expected.contains(QLatin1String("hangul=")));
    QCOMPARE(charPrSummary(saved.value(QStringLiteral("Contents/header.xml")), wordCharPr), expected);

    // Read again, the word's paragraph is the object's.
    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> back = parser.open(path);
    QVERIFY2(back, qPrintable(parser.lastError()));
    const BxSection *body = back->section(0);
    const int paragraph = paragraphHolding(body, QStringLiteral("Pennix"));
    QVERIFY(paragraph >= 1);
    const BxBlock *objectBlock = body->blockAt(paragraph - 1);
    QCOMPARE(objectBlock->type(), object == u"tbl" ? BxBlockType::Table : BxBlockType::Shape);
    QVERIFY(objectBlock->extras->textAnchor != 0);
    QCOMPARE(body->blockAt(paragraph)->extras->textAnchor, objectBlock->extras->textAnchor);
    QVERIFY(objectBlock->extras->beforeText);

    // Opened again in the window, the word stands where it was typed.
    checkWordShownWhereTyped(path, typed);
}

void TestBxTypingBeside::typedBeforeAnObjectInHwpxStaysInItsParagraph_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("paragraph"); // where the caret goes: the start of this paragraph of the window
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("textBefore"); // the object's paragraph once saved: its text before the object
    QTest::addColumn<QString>("textAfter");  // and after it

    const QByteArray start = "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties();
    QTest::newRow("equation among words")
        << QString()
        << fixtureBareSection(fixtureParagraph(start + "<hp:t>aaa </hp:t>" + InlineEquation + "<hp:t> bbb</hp:t></hp:run>", 1)
                              + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2))
        << 0 << QStringLiteral("equation") << QStringLiteral("Pennixaaa ") << QStringLiteral(" bbb");
    // " aaa  ", the arc, "  bbb" in one run.
    QTest::newRow("corpus arc among words") << QStringLiteral("testFile_reader_writer_SimpleArc.hwpx") << QByteArray() << 0
                                            << QStringLiteral("arc") << QStringLiteral("Pennix aaa  ")
                                            << QStringLiteral("  bbb");
    QTest::newRow("equation alone in its paragraph")
        << QString()
        << fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\">" + InlineEquation + "<hp:t/></hp:run>", 1)
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2))
        << 1 << QStringLiteral("equation") << QStringLiteral("Pennix") << QString();
    QTest::newRow("corpus equation") << QStringLiteral("testFile_reader_writer_SimpleEquation.hwpx") << QByteArray()
                                     << 0 << QStringLiteral("equation") << QStringLiteral("Pennix") << QString();
    QTest::newRow("floating rectangle among words")
        << QString()
        << fixtureBareSection(
               fixtureParagraph(start + "<hp:t>aaa </hp:t>" + FloatingRectangle + "<hp:t> bbb</hp:t></hp:run>", 1)
               + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2))
        << 0 << QStringLiteral("rect") << QStringLiteral("Pennixaaa ") << QStringLiteral(" bbb");
    // A text box alone in the document's first paragraph, with a numbered
    // caption: the word goes into that paragraph, the caption stays in the
    // box.
    QTest::newRow("corpus rectangle with a caption")
        << QStringLiteral("testFile_reader_writer_SimpleRectangle.hwpx") << QByteArray() << 0 << QStringLiteral("rect")
        << QString() << QStringLiteral("Pennix");
    QTest::newRow("document starting with a table")
        << QString()
        << fixtureBareSection(fixtureParagraph("<hp:run charPrIDRef=\"1\">" + fixtureSectionProperties() + ParagraphTable
                                                   + "<hp:t/></hp:run>",
                                               1)
                              + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2))
        << 0 << QStringLiteral("tbl") << QStringLiteral("Pennix") << QString();
    QTest::newRow("corpus document starting with a table")
        << QStringLiteral("testFile_reader_writer_SimpleTable.hwpx") << QByteArray() << 0 << QStringLiteral("tbl")
        << QStringLiteral("Pennix") << QString();
}

// The caret at the start of a paragraph whose words stand around an object,
// or which starts with one: the word typed there is saved in that paragraph,
// before the object, which stays where it stood among the words; no
// paragraph is added, and opened again the word stands where it was typed.
void TestBxTypingBeside::typedBeforeAnObjectInHwpxStaysInItsParagraph()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(int, paragraph);
    QFETCH(QString, object);
    QFETCH(QString, textBefore);
    QFETCH(QString, textAfter);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("before.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    const QList<QList<PartItem>> read = topLevelParagraphs(before.value(QStringLiteral("Contents/section0.xml")));
    const QString objectCharPr = charPrOfObject(read, object);
    QVERIFY(!objectCharPr.isEmpty());

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < paragraph; ++i)
        QTest::keyClick(m_window, Qt::Key_Down);
    QTest::keyClick(m_window, Qt::Key_Home);
    const int typedAt = m_canvas->cursorOffset();
    typeWord(m_window, QStringLiteral("Pennix"));
    const QTextCursor typedWord = m_canvas->textDocument()->find(QStringLiteral("Pennix"));
    QVERIFY(!typedWord.isNull());
    QCOMPARE(typedWord.selectionStart(), typedAt);
    const QRectF typed = rangeRect(m_canvas, typedAt, typedAt + 6);
    QVERIFY(saveWithKeys());

    // Saved: the object's paragraph holds the word before the object and
    // its own words around it as they stood; no paragraph was added.
    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QList<QList<PartItem>> written = topLevelParagraphs(saved.value(QStringLiteral("Contents/section0.xml")));
    QCOMPARE(written.size(), read.size());
    int holding = 0;
    for (const QList<PartItem> &items : written) {
        QString beforeObject;
        QString afterObject;
        bool objectSeen = false;
        bool wordSeen = false;
        QString wordCharPr;
        for (const PartItem &item : items) {
            if (item.object == object) {
                QVERIFY2(!objectSeen, "two objects in the word's paragraph");
                objectSeen = true;
            } else if (item.object.isEmpty()) {
                (objectSeen ? afterObject : beforeObject) += item.text;
                if (item.text.contains(QLatin1String("Pennix")))
                    wordCharPr = item.charPr;
            }
            wordSeen = wordSeen || item.text.contains(QLatin1String("Pennix"));
        }
        if (!wordSeen)
            continue;
        ++holding;
        QVERIFY2(objectSeen, "the word is saved in a paragraph without the object");
        QCOMPARE(beforeObject, textBefore);
        QCOMPARE(afterObject, textAfter);
        // In the format of the run the word was typed into: the object's.
        QCOMPARE(charPrSummary(saved.value(QStringLiteral("Contents/header.xml")), wordCharPr),
                 charPrSummary(before.value(QStringLiteral("Contents/header.xml")), objectCharPr));
    }
    QCOMPARE(holding, 1);
    // Captions stay in their objects, as they were.
    QCOMPARE(captionTexts(saved.value(QStringLiteral("Contents/section0.xml"))),
             captionTexts(before.value(QStringLiteral("Contents/section0.xml"))));

    // Read again, the word's paragraph is the object's.
    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> back = parser.open(path);
    QVERIFY2(back, qPrintable(parser.lastError()));
    const BxSection *body = back->section(0);
    const int at = paragraphHolding(body, QStringLiteral("Pennix"));
    QVERIFY(at >= 0);
    const int anchor = body->blockAt(at)->extras->textAnchor;
    QVERIFY(anchor != 0);
    bool tied = false;
    for (int b = 0; b < body->blockCount(); ++b)
        tied = tied || (b != at && body->blockAt(b)->extras->textAnchor == anchor);
    QVERIFY(tied);

    // Opened again in the window, the word stands where it was typed.
    checkWordShownWhereTyped(path, typed);
}

// Clicked right of an arc set as a character among the words of its
// paragraph (" aaa  ", the arc, "  bbb" in one run), a word typed there is
// saved right after the arc, and the arc stays between the words it stood
// between.
void TestBxTypingBeside::besideAnObjectAmongWordsStaysAmongThem()
{
    const QString source = QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimpleArc.hwpx");
    if (!QFile::exists(source))
        BX_CORPUS_MISSING("no HWPX corpus");
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("arc.hwpx"));
    QVERIFY(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(open(path));
    // Right at the arc's right edge: the caret goes right after it, before
    // the words that follow it on its line.
    clickRightOfObjectAndType(QStringLiteral("Pennix"), 0.5);
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QList<QList<PartItem>> written = topLevelParagraphs(saved.value(QStringLiteral("Contents/section0.xml")));
    QCOMPARE(written.size(), 1);
    QStringList around(1);
    for (const PartItem &item : written.constFirst()) {
        if (item.object.isEmpty())
            around.last() += item.text;
        else
            around << QString();
    }
    QCOMPARE(around, (QStringList{QStringLiteral(" aaa  "), QStringLiteral("Pennix  bbb")}));

    brixo::Hwpx::BxHwpxParser parser;
    const std::optional<BxDocument> back = parser.open(path);
    QVERIFY2(back, qPrintable(parser.lastError()));
    const int at = paragraphHolding(back->section(0), QStringLiteral("Pennix"));
    QVERIFY(at >= 0 && at + 1 < back->section(0)->blockCount());
    const BxBlock *arc = back->section(0)->blockAt(at + 1);
    QCOMPARE(arc->type(), BxBlockType::Shape);
    QCOMPARE(arc->extras->anchorTextBefore, QStringLiteral(" aaa  "));
    QCOMPARE(arc->extras->anchorTextAfter, QStringLiteral("Pennix  bbb"));
}

// An arc set as a character among the words of its paragraph (" aaa  ",
// the arc, "  bbb") is drawn on their line between them, in its own fill.
void TestBxTypingBeside::objectAmongWordsIsDrawnBetweenThem()
{
    const QString source = QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimpleArc.hwpx");
    if (!QFile::exists(source))
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(open(source));
    const QTextCursor aaa = m_canvas->textDocument()->find(QStringLiteral("aaa"));
    const QTextCursor bbb = m_canvas->textDocument()->find(QStringLiteral("bbb"));
    QVERIFY(!aaa.isNull() && !bbb.isNull());
    const QRectF before = rangeRect(m_canvas, aaa.selectionStart(), aaa.selectionEnd());
    const QRectF after = rangeRect(m_canvas, bbb.selectionStart(), bbb.selectionEnd());
    const QRectF arc = objectRect(m_canvas);
    const QString where = QStringLiteral("aaa (%1,%2) arc (%3,%4 %5x%6) bbb (%7,%8)")
                              .arg(before.right()).arg(before.top()).arg(arc.left()).arg(arc.top())
                              .arg(arc.width()).arg(arc.height()).arg(after.left()).arg(after.top());
    // The arc's size as the file gives it: 12450 x 11225 hundredths of a point.
    QVERIFY2(std::abs(arc.width() - 124.5) < 0.5 && std::abs(arc.height() - 112.25) < 0.5, qPrintable(where));
    QVERIFY2(before.right() <= arc.left() + 0.5 && arc.right() <= after.left() + 0.5, qPrintable(where));
    // On one line: the words stand on the arc's baseline, at its foot.
    QVERIFY2(std::abs(before.top() - after.top()) < 0.5, qPrintable(where));
    QVERIFY2(before.bottom() > arc.top() && before.top() < arc.bottom(), qPrintable(where));
    // Its fill (#F1CB7E) is drawn at its middle.
    const QImage window = m_window->grabWindow();
    const QPoint middle = windowPoint(m_canvas, arc.center()) * window.devicePixelRatio();
    const QColor drawn = window.pixelColor(middle);
    QVERIFY2(std::abs(drawn.red() - 0xF1) < 12 && std::abs(drawn.green() - 0xCB) < 12 && std::abs(drawn.blue() - 0x7E) < 12,
             qPrintable(drawn.name()));
}

void TestBxTypingBeside::typedWordTakesTheFormatOfItsRun_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("paragraph"); // the caret goes to the start of this paragraph; -1: right of the object
    QTest::addColumn<QString>("charPr");  // the source's run format the word is typed into

    // An empty paragraph still names its run's format (1: 함초롬돋움 14 pt).
    QTest::newRow("empty paragraph")
        << QString()
        << fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"1\"/>", 1)
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2))
        << 1 << QStringLiteral("1");
    QTest::newRow("empty paragraph with an empty text")
        << QString()
        << fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"1\"><hp:t/></hp:run>", 1)
                          + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2))
        << 1 << QStringLiteral("1");
    // " aaa  ", the arc, "  bbb" in one run of format 0.
    QTest::newRow("corpus arc among words, right of the arc")
        << QStringLiteral("testFile_reader_writer_SimpleArc.hwpx") << QByteArray() << -1 << QStringLiteral("0");
}

// A word typed into a run, an empty paragraph's included, is drawn while
// typing in the face and size of that run and saved in it.
void TestBxTypingBeside::typedWordTakesTheFormatOfItsRun()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(int, paragraph);
    QFETCH(QString, charPr);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("run.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    const QString expected = charPrSummary(before.value(QStringLiteral("Contents/header.xml")), charPr);
    QVERIFY(expected.contains(QLatin1String("hangul=")));

    QVERIFY(open(path));
    if (paragraph < 0) {
        clickRightOfObjectAndType(QStringLiteral("Pennix"));
    } else {
        QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < paragraph; ++i)
            QTest::keyClick(m_window, Qt::Key_Down);
        QTest::keyClick(m_window, Qt::Key_Home);
        typeWord(m_window, QStringLiteral("Pennix"));
    }
    const QTextCursor typedWord = m_canvas->textDocument()->find(QStringLiteral("Pennix"));
    QVERIFY(!typedWord.isNull());
    // Drawn in the run's face and size.
    const QTextCharFormat drawn = typedWord.charFormat();
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    QString wordCharPr;
    for (const QList<PartItem> &items : topLevelParagraphs(saved.value(QStringLiteral("Contents/section0.xml")))) {
        for (const PartItem &item : items) {
            if (item.text.contains(QLatin1String("Pennix")))
                wordCharPr = item.charPr;
        }
    }
    QVERIFY(!wordCharPr.isEmpty());
    QCOMPARE(charPrSummary(saved.value(QStringLiteral("Contents/header.xml")), wordCharPr), expected);
    const QString face = expected.section(QLatin1String("latin="), 1).trimmed();
    const double size = expected.section(QLatin1String("height="), 1).section(u' ', 0, 0).toDouble() / 100;
    QVERIFY(!drawn.fontFamilies().toStringList().isEmpty());
    QCOMPARE(drawn.fontFamilies().toStringList().constFirst(), face);
    QCOMPARE(drawn.fontPointSize(), size);
}

void TestBxTypingBeside::clickOnAShapeSetAsACharacterSelectsIt_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::newRow("equation among words")
        << QString()
        << fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>aaa </hp:t>" + InlineEquation
                                               + "<hp:t> bbb</hp:t></hp:run>", 1));
    QTest::newRow("corpus arc among words") << QStringLiteral("testFile_reader_writer_SimpleArc.hwpx") << QByteArray();
}

// A shape set as a character is selected as a shape by a click on it: the
// window shows it selected, the caret stands right before it, Escape lets it
// go, and Delete takes the selected shape away with nothing else. The
// document's figures count it as a shape.
void TestBxTypingBeside::clickOnAShapeSetAsACharacterSelectsIt()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("shape.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QVERIFY(open(path));
    int position = -1;
    const QRectF box = objectRect(m_canvas, &position);
    QVERIFY(position >= 0);
    QTextCursor at(m_canvas->textDocument());
    at.setPosition(position + 1);
    QVERIFY(isShapeCharacter(at.charFormat()));
    // Counted as the shape it is; its character counts as a picture's does.
    QCOMPARE(m_canvas->canvasDocumentStats().value(QStringLiteral("shapes")).toInt(), 1);
    const int characters = m_canvas->liveCharCount();
    const QPoint click = windowPoint(m_canvas, box.center());
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, click);
    QVERIFY(m_canvas->hasSelectedShape());
    QCOMPARE(m_canvas->cursorOffset(), position);
    const QRectF selected = m_canvas->mapRectToScene(m_canvas->selectedShapeScreenRect());
    QVERIFY2(selected.contains(click), qPrintable(QStringLiteral("selected (%1,%2 %3x%4), clicked (%5,%6)")
                                                      .arg(selected.x()).arg(selected.y()).arg(selected.width())
                                                      .arg(selected.height()).arg(click.x()).arg(click.y())));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QVERIFY(!m_canvas->hasSelectedShape());

    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, click);
    QVERIFY(m_canvas->hasSelectedShape());
    const QString text = m_canvas->textDocument()->findBlock(position).text();
    QTest::keyClick(m_window, Qt::Key_Delete);
    QVERIFY(!m_canvas->hasSelectedShape());
    QString expected = text;
    expected.remove(position - m_canvas->textDocument()->findBlock(position).position(), 1);
    QCOMPARE(m_canvas->textDocument()->findBlock(position).text(), expected);
    QCOMPARE(m_canvas->canvasDocumentStats().value(QStringLiteral("shapes")).toInt(), 0);
    QCOMPARE(m_canvas->liveCharCount(), characters - 1);
}

// The first element of the given name in a section part, in canonical
// form without the attributes that follow the object's size (its sizes, its
// rotation centre, its scale, its text's width); `width` and `height` get
// its hp:sz size and, where it has one, `current` its hp:curSz size.
static QString objectWithoutSize(const QByteArray &section, const QString &object, QSize *size = nullptr,
                                 QSize *current = nullptr)
{
    QXmlStreamReader reader(section);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != object)
            continue;
        return BxCanonicalXml::canonicalElement(reader, [&](const QXmlStreamReader &r, const QXmlStreamAttribute &a)
                                                            -> std::optional<QString> {
            const QStringView element = r.name();
            const QStringView name = a.name();
            if (element == u"sz" || element == u"curSz") {
                QSize *into = element == u"sz" ? size : current;
                if (into && name == u"width")
                    into->setWidth(a.value().toInt());
                if (into && name == u"height")
                    into->setHeight(a.value().toInt());
                if (name == u"width" || name == u"height")
                    return std::nullopt;
            }
            if ((element == u"rotationInfo" && (name == u"centerX" || name == u"centerY"))
                || (element == u"scaMatrix" && (name == u"e1" || name == u"e5"))
                || (element == u"drawText" && name == u"lastWidth"))
                return std::nullopt;
            return a.value().toString();
        });
    }
    return QString();
}

void TestBxTypingBeside::dragOnAShapeCharactersHandleResizesIt_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("object"); // the object's element
    QTest::addColumn<QSize>("readSize"); // its size in the file, in hundredths of a point
    QTest::newRow("equation among words")
        << QString()
        << fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>aaa </hp:t>" + InlineEquation
                                               + "<hp:t> bbb</hp:t></hp:run>", 1))
        << QStringLiteral("equation") << QSize(3825, 3311);
    QTest::newRow("corpus arc among words") << QStringLiteral("testFile_reader_writer_SimpleArc.hwpx") << QByteArray()
                                            << QStringLiteral("arc") << QSize(12450, 11225);
}

// A selected shape set as a character has handles, as a picture set as a
// character has: dragging its lower right handle makes it larger by the
// distance dragged, on the page at once, as one step of the history, and
// the save writes the new size into the object's size elements, the rest of
// its element as read.
void TestBxTypingBeside::dragOnAShapeCharactersHandleResizesIt()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(QString, object);
    QFETCH(QSize, readSize);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("shape.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> source;
    QVERIFY(extractZipToMemory(path, &source));
    const QString readElement = objectWithoutSize(source.value(QStringLiteral("Contents/section0.xml")), object);
    QVERIFY(!readElement.isEmpty());
    QVERIFY(open(path));
    const QRectF box = objectRect(m_canvas);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPoint(m_canvas, box.center()));
    QVERIFY(m_canvas->hasSelectedShape());
    const QRectF shown = m_canvas->mapRectToScene(m_canvas->selectedShapeScreenRect());

    const QPoint from = windowPoint(m_canvas, box.bottomRight());
    const QPoint to = windowPoint(m_canvas, box.bottomRight() + QPointF(30, 20));
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(m_window, to);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, to);
    // The distance dragged, in points: the window's pixels at the zoom.
    const double zoom = m_canvas->zoom();
    const QSizeF dragged((to.x() - from.x()) / zoom, (to.y() - from.y()) / zoom);
    QVERIFY(m_canvas->hasSelectedShape());
    const QRectF resized = m_canvas->mapRectToScene(m_canvas->selectedShapeScreenRect());
    const QString where = QStringLiteral("shown %1x%2, then %3x%4, dragged %5x%6")
                              .arg(shown.width()).arg(shown.height()).arg(resized.width()).arg(resized.height())
                              .arg(dragged.width()).arg(dragged.height());
    QVERIFY2(std::abs(resized.width() - shown.width() - dragged.width() * zoom) < 1.0, qPrintable(where));
    QVERIFY2(std::abs(resized.height() - shown.height() - dragged.height() * zoom) < 1.0, qPrintable(where));
    // The drag is one step of the history: undone, the shape has its size
    // again; done again, the new one.
    const QSizeF grown = objectRect(m_canvas).size();
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    const QSizeF undone = objectRect(m_canvas).size();
    QVERIFY2(std::abs(undone.width() - box.width()) < 0.01 && std::abs(undone.height() - box.height()) < 0.01,
             qPrintable(QStringLiteral("undone %1x%2").arg(undone.width()).arg(undone.height())));
    QTest::keyClick(m_window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(objectRect(m_canvas).size(), grown);
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    QSize size;
    QSize current;
    const QString savedElement =
        objectWithoutSize(saved.value(QStringLiteral("Contents/section0.xml")), object, &size, &current);
    const QSize expected(qRound(readSize.width() + dragged.width() * 100),
                         qRound(readSize.height() + dragged.height() * 100));
    const QString sizes = QStringLiteral("sz %1x%2, curSz %3x%4, expected %5x%6")
                              .arg(size.width()).arg(size.height()).arg(current.width()).arg(current.height())
                              .arg(expected.width()).arg(expected.height());
    QVERIFY2(std::abs(size.width() - expected.width()) <= 1 && std::abs(size.height() - expected.height()) <= 1,
             qPrintable(sizes));
    if (current.isValid())
        QVERIFY2(current == size, qPrintable(sizes));
    QCOMPARE(savedElement, readElement);
}

// How many paragraph properties a head part defines.
static int paraPrCount(const QByteArray &header)
{
    int count = 0;
    QXmlStreamReader reader(header);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"paraPr")
            ++count;
    }
    return count;
}

void TestBxTypingBeside::typedAfterTheLastWordBesideFloatingShapes_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    // Where the caret goes: a click right of the last word "End", level
    // with it, just under its line or well below the text, or a click on
    // the word and End, End and Right, Down, or Ctrl+End.
    QTest::addColumn<QString>("how");

    const QByteArray start = "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties();
    const QByteArray amongWords = fixtureBareSection(
        fixtureParagraph(start + "<hp:t>aaa </hp:t>" + FloatingRectangle + "<hp:t> bbb End</hp:t></hp:run>", 1));
    const QByteArray withNext = fixtureBareSection(
        fixtureParagraph(start + "<hp:t>aaa </hp:t>" + FloatingRectangle + "<hp:t> bbb End</hp:t></hp:run>", 1)
        + fixtureParagraph("<hp:run charPrIDRef=\"1\"><hp:t>After</hp:t></hp:run>", 2));
    // Two rectangles among the words of the document's one paragraph, which
    // ends in "End".
    const QString rectInPara = QStringLiteral("testFile_tool_textextractor_RectInPara.hwpx");
    for (const char *how : {"click", "click under the line", "click below the text", "End key", "Right key",
                            "Down key", "Ctrl+End"}) {
        QTest::addRow("floating rectangle among words, %s", how) << QString() << amongWords << QString::fromLatin1(how);
        QTest::addRow("corpus rectangles among words, %s", how) << rectInPara << QByteArray() << QString::fromLatin1(how);
    }
    // The shapes' block takes no line of its own: the next paragraph stands
    // right under the line, so End on it is the way there.
    QTest::newRow("floating rectangle among words, a paragraph after, End key")
        << QString() << withNext << QStringLiteral("End key");
}

// A paragraph whose words hold floating shapes: a click right of its last
// word "End", End on that line, Right or Down from there or Ctrl+End (the
// caret never stands in the shapes' block) puts the caret after that word, the
// word typed there is drawn on that line and saved in that paragraph after
// "End", in its run's format, the shapes staying where they stood; the head
// gains no paragraph property.
void TestBxTypingBeside::typedAfterTheLastWordBesideFloatingShapes()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(QString, how);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("end.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    const QList<QList<PartItem>> read = topLevelParagraphs(before.value(QStringLiteral("Contents/section0.xml")));

    QVERIFY(open(path));
    QTextDocument *doc = m_canvas->textDocument();
    const QTextCursor last = doc->find(QStringLiteral("End"), doc->characterCount(), QTextDocument::FindBackward);
    QVERIFY(!last.isNull());
    const int end = last.selectionEnd();
    const QRectF word = rangeRect(m_canvas, last.selectionStart(), end);
    if (how.endsWith(u"key") || how == u"Ctrl+End") {
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          windowPoint(m_canvas, QPointF(word.center().x(), word.center().y())));
        if (how == u"End key" || how == u"Right key")
            QTest::keyClick(m_window, Qt::Key_End);
        if (how == u"Right key")
            QTest::keyClick(m_window, Qt::Key_Right);
        else if (how == u"Down key")
            QTest::keyClick(m_window, Qt::Key_Down);
        else if (how == u"Ctrl+End")
            QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    } else {
        const qreal y = how == u"click" ? word.center().y()
                        : how == u"click under the line" ? word.bottom() + 2
                                                         : word.bottom() + 60;
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPoint(m_canvas, QPointF(word.right() + 40, y)));
    }
    QCOMPARE(m_canvas->cursorOffset(), end);
    typeWord(m_window, QStringLiteral("Pennix"));
    const QTextCursor typedWord = doc->find(QStringLiteral("Pennix"));
    QVERIFY(!typedWord.isNull());
    QCOMPARE(typedWord.selectionStart(), end);
    // Drawn on the line of "End", right after it.
    const QRectF typed = rangeRect(m_canvas, end, end + 6);
    QCOMPARE(typed.top(), word.top());
    QVERIFY(std::abs(typed.left() - word.right()) < 1);
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QList<QList<PartItem>> written = topLevelParagraphs(saved.value(QStringLiteral("Contents/section0.xml")));
    QCOMPARE(written.size(), read.size());
    // The paragraph that ended in "End" ends in "EndPennix", in the format
    // of the run "End" stood in; all else in it is as read.
    int at = -1;
    for (int p = 0; p < read.size(); ++p) {
        if (!read.at(p).isEmpty() && read.at(p).constLast().text.endsWith(QLatin1String("End")))
            at = p;
    }
    QVERIFY(at >= 0);
    QList<PartItem> expected = read.at(at);
    const QString endCharPr = expected.constLast().charPr;
    expected.last().text += QStringLiteral("Pennix");
    const QList<PartItem> &got = written.at(at);
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got.at(i).object, expected.at(i).object);
        QCOMPARE(got.at(i).text, expected.at(i).text);
    }
    QCOMPARE(charPrSummary(saved.value(QStringLiteral("Contents/header.xml")), got.constLast().charPr),
             charPrSummary(before.value(QStringLiteral("Contents/header.xml")), endCharPr));
    QCOMPARE(paraPrCount(saved.value(QStringLiteral("Contents/header.xml"))),
             paraPrCount(before.value(QStringLiteral("Contents/header.xml"))));
}

// FloatingRectangle as another rectangle of id `id`, `dx` hundredths of a
// point further right on the paper.
static QByteArray floatingRectangleAt(int id, int dx)
{
    QByteArray rect = FloatingRectangle;
    return rect.replace("id=\"12\"", "id=\"" + QByteArray::number(id) + '"')
        .replace("horzOffset=\"20000\"", "horzOffset=\"" + QByteArray::number(20000 + dx) + '"');
}

// An ellipse of 60 x 40 pt floating in front of the text, placed against
// the paper below the rectangles.
static QByteArray floatingEllipse()
{
    QByteArray ellipse = FloatingRectangle;
    ellipse.replace("<hp:rect id=\"12\"", "<hp:ellipse id=\"16\"")
        .replace("ratio=\"0\">", "intervalDirty=\"0\" hasArcPr=\"0\" arcType=\"NORMAL\">")
        .replace("<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"6000\" y=\"0\"/><hc:pt2 x=\"6000\" y=\"4000\"/>"
                 "<hc:pt3 x=\"0\" y=\"4000\"/>",
                 "<hc:center x=\"3000\" y=\"2000\"/><hc:ax1 x=\"6000\" y=\"2000\"/><hc:ax2 x=\"3000\" y=\"0\"/>"
                 "<hc:start1 x=\"0\" y=\"0\"/><hc:end1 x=\"0\" y=\"0\"/><hc:start2 x=\"0\" y=\"0\"/>"
                 "<hc:end2 x=\"0\" y=\"0\"/>")
        .replace("vertOffset=\"30000\"", "vertOffset=\"40000\"")
        .replace("사각형입니다.", "타원입니다.")
        .replace("</hp:rect>", "</hp:ellipse>");
    return ellipse;
}

// A section of a paragraph of words, then a last paragraph holding three
// rectangles and an ellipse floating over the paper, and no words.
static QByteArray shapesAloneInTheLastParagraph()
{
    return fixtureSection(fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Words</hp:t></hp:run>", 1)
                          + fixtureParagraph("<hp:run charPrIDRef=\"1\">" + floatingRectangleAt(12, 0)
                                                 + floatingRectangleAt(13, 8000) + floatingRectangleAt(14, 16000)
                                                 + floatingEllipse() + "<hp:t/></hp:run>",
                                             2));
}

void TestBxTypingBeside::typedAtTheEndBesideShapesAloneInTheirParagraph_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::newRow("three rectangles and an ellipse") << QString() << shapesAloneInTheLastParagraph();
    QTest::newRow("corpus finder") << QStringLiteral("testFile_tool_finder_TestFinder.hwpx") << QByteArray();
}

// A word typed at the start, then after Ctrl+End in a last paragraph that
// holds floating shapes and no words: saved, the section has as many
// paragraphs as read, and the shapes' paragraph holds its shapes in their
// order and then the word, in the format of the shapes' run.
void TestBxTypingBeside::typedAtTheEndBesideShapesAloneInTheirParagraph()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("shapes.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    const QList<QList<PartItem>> read = topLevelParagraphs(before.value(QStringLiteral("Contents/section0.xml")));
    QVERIFY(!read.isEmpty());
    const QList<PartItem> shapes = read.constLast();
    QVERIFY(shapes.size() > 1);
    QVERIFY(!shapes.constFirst().object.isEmpty());

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Pennix"));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Tail"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QList<QList<PartItem>> written = topLevelParagraphs(saved.value(QStringLiteral("Contents/section0.xml")));
    QCOMPARE(written.size(), read.size());
    // The shapes in their order, then the texts of the run as read with
    // "Tail" after them, in the run's format or in one of the same look.
    const QList<PartItem> &got = written.constLast();
    QStringList readObjects;
    QStringList gotObjects;
    QString readText;
    QString gotText;
    for (const PartItem &item : shapes) {
        readObjects.append(item.object);
        readText += item.text;
    }
    for (const PartItem &item : got) {
        gotObjects.append(item.object);
        gotText += item.text;
        if (item.object.isEmpty())
            QCOMPARE(charPrSummary(saved.value(QStringLiteral("Contents/header.xml")), item.charPr),
                     charPrSummary(before.value(QStringLiteral("Contents/header.xml")), shapes.constLast().charPr));
    }
    readObjects.removeAll(QString());
    gotObjects.removeAll(QString());
    QCOMPARE(gotObjects, readObjects);
    QCOMPARE(gotText, readText + QStringLiteral("Tail"));
    QVERIFY(!got.constLast().object.isEmpty() || got.constLast().text.endsWith(QLatin1String("Tail")));
}

// A connector of 90 x 60 pt floating in front of the text, placed against
// the paper, from the rectangle `from` to the shape `to` (by instid).
static QByteArray floatingConnector(int from, int to)
{
    return "<hp:connectLine id=\"17\" zOrder=\"2\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"117\" "
           "type=\"STROKE_NOARROW\"><hp:offset x=\"0\" y=\"0\"/><hp:orgSz width=\"9000\" height=\"6000\"/>"
           "<hp:curSz width=\"0\" height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
           "<hp:rotationInfo angle=\"0\" centerX=\"4500\" centerY=\"3000\" rotateimage=\"1\"/>"
           "<hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
           "<hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
           "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>"
           "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
           "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
           "outlineStyle=\"NORMAL\" alpha=\"0\"/><hp:startPt x=\"0\" y=\"6000\" subjectIDRef=\""
           + QByteArray::number(from) + "\" subjectIdx=\"1\"/><hp:endPt x=\"9000\" y=\"0\" subjectIDRef=\""
           + QByteArray::number(to)
           + "\" subjectIdx=\"2\"/><hp:sz width=\"9000\" widthRelTo=\"ABSOLUTE\" height=\"6000\" "
             "heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" "
             "flowWithText=\"0\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" "
             "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"34000\" horzOffset=\"26000\"/>"
             "<hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
             "<hp:shapeComment>개체 연결선입니다.</hp:shapeComment></hp:connectLine>";
}

// FloatingRectangle as a text box whose words are followed by a smaller
// rectangle floating from the box's paragraph.
static QByteArray floatingRectangleHoldingARectangle()
{
    QByteArray inner = FloatingRectangle;
    inner.replace("id=\"12\"", "id=\"13\"")
        .replace("instid=\"112\"", "instid=\"113\"")
        .replace("zOrder=\"1\"", "zOrder=\"2\"")
        .replace("flowWithText=\"0\"", "flowWithText=\"1\"")
        .replace("vertRelTo=\"PAPER\" horzRelTo=\"PAPER\"", "vertRelTo=\"PARA\" horzRelTo=\"COLUMN\"")
        .replace("vertOffset=\"30000\" horzOffset=\"20000\"", "vertOffset=\"1000\" horzOffset=\"1000\"")
        .replace("사각형입니다.", "안쪽 사각형입니다.");
    QByteArray outer = FloatingRectangle;
    return outer.replace(
        "<hc:pt0 ",
        "<hp:drawText lastWidth=\"6000\" name=\"\" editable=\"0\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
        "lineWrap=\"BREAK\" vertAlign=\"CENTER\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" "
        "textHeight=\"0\" hasTextRef=\"0\" hasNumRef=\"0\">"
            + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Box</hp:t>" + inner + "<hp:t/></hp:run>", 0)
            + "</hp:subList><hp:textMargin left=\"283\" right=\"283\" top=\"283\" bottom=\"283\"/></hp:drawText>"
              "<hc:pt0 ");
}

// FloatingRectangle with a caption of its own under it.
// A video of 60 x 40 pt floating beside the words, its file and its poster
// the binary item "poster", as Hancom writes one.
static QByteArray floatingVideo()
{
    return "<hp:video id=\"41\" zOrder=\"0\" numberingType=\"PICTURE\" textWrap=\"SQUARE\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" "
           "instid=\"141\" videotype=\"Local\" fileIDRef=\"poster\" imageIDRef=\"poster\" tag=\"\">"
           "<hp:orgSz width=\"6000\" height=\"4000\"/><hp:curSz width=\"0\" height=\"0\"/>"
           "<hp:flip horizontal=\"0\" vertical=\"0\"/><hp:rotationInfo angle=\"0\" centerX=\"3000\" "
           "centerY=\"2000\" rotateimage=\"1\"/><hp:renderingInfo><hc:transMatrix e1=\"1\" e2=\"0\" e3=\"0\" "
           "e4=\"0\" e5=\"1\" e6=\"0\"/><hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/>"
           "<hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>"
           "<hp:sz width=\"6000\" widthRelTo=\"ABSOLUTE\" height=\"4000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
           "<hp:pos treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"0\" "
           "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
           "vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
           "<hp:shapeComment>동영상입니다.</hp:shapeComment></hp:video>";
}

static QByteArray floatingRectangleWithCaption()
{
    QByteArray rect = FloatingRectangle;
    return rect.replace("<hp:shapeComment>",
                        "<hp:caption side=\"BOTTOM\" fullSz=\"0\" width=\"8504\" gap=\"850\" lastWidth=\"6000\">"
                        "<hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"TOP\" "
                        "linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"0\" textHeight=\"0\" hasTextRef=\"0\" "
                        "hasNumRef=\"0\">"
                        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Blue box</hp:t></hp:run>", 0)
                        + "</hp:subList></hp:caption><hp:shapeComment>");
}

void TestBxTypingBeside::wordTypedAfterCtrlEndStandsWhereItIsSaved_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<bool>("saveAs");
    // The document's last paragraph holds floating objects and no words.
    const QByteArray start = "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties();
    QTest::newRow("three rectangles and an ellipse") << QString() << shapesAloneInTheLastParagraph() << false;
    QTest::newRow("a connector between a rectangle and an ellipse")
        << QString()
        << fixtureBareSection(fixtureParagraph(start + FloatingRectangle + floatingEllipse()
                                                   + floatingConnector(112, 112) + "<hp:t/></hp:run>",
                                               1))
        << false;
    QTest::newRow("a rectangle with a caption")
        << QString()
        << fixtureBareSection(fixtureParagraph(start + floatingRectangleWithCaption() + "<hp:t/></hp:run>", 1)) << false;
    // The document's only paragraph holds the section properties, a column
    // control and one floating rectangle whose text box holds another, and
    // no words.
    const QByteArray columns = "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"1\" "
                               "sameSz=\"1\" sameGap=\"0\"/></hp:ctrl>";
    QTest::newRow("a rectangle in a rectangle beside the section properties")
        << QString()
        << fixtureBareSection(fixtureParagraph(start + columns + floatingRectangleHoldingARectangle() + "<hp:t/></hp:run>", 1))
        << false;
    // The document's last paragraph holds a table with its caption under it.
    QTest::newRow("a table with a caption")
        << QString()
        << fixtureBareSection(fixtureParagraph(start + "<hp:t>Words</hp:t></hp:run>", 1)
                              + fixtureParagraph("<hp:run charPrIDRef=\"0\">" + captionedParagraphTable()
                                                     + "<hp:t/></hp:run>",
                                                 2))
        << false;
    // The section properties, a column control, a video (kept as markup,
    // not an object of the document) and a rectangle at the same place.
    QTest::newRow("a video, then a rectangle")
        << QString()
        << fixtureBareSection(fixtureParagraph(start + columns + floatingVideo() + FloatingRectangle + "<hp:t/></hp:run>", 1))
        << false;
    QTest::newRow("corpus finder") << QStringLiteral("testFile_tool_finder_TestFinder.hwpx") << QByteArray() << false;
    QTest::newRow("corpus video") << QStringLiteral("testFile_reader_writer_SimpleVideo.hwpx") << QByteArray()
                                  << false;
    QTest::newRow("corpus connector") << QStringLiteral("testFile_reader_writer_SimpleConnectLine.hwpx")
                                      << QByteArray() << false;
    QTest::newRow("corpus rectangle with text and a caption")
        << QStringLiteral("testFile_reader_writer_SimpleRectangle.hwpx") << QByteArray() << false;
    QTest::newRow("corpus rectangle in a rectangle")
        << QStringLiteral("testFile_tool_textextractor_RectInRect.hwpx") << QByteArray() << false;
    QTest::newRow("corpus buttons") << QStringLiteral("testFile_reader_writer_SimpleButtons.hwpx") << QByteArray() << false;
    // Saved under a name typed into Save As.
    QTest::newRow("corpus rectangle in a rectangle, saved as")
        << QStringLiteral("testFile_tool_textextractor_RectInRect.hwpx") << QByteArray() << true;
    QTest::newRow("corpus buttons, saved as")
        << QStringLiteral("testFile_reader_writer_SimpleButtons.hwpx") << QByteArray() << true;
}

// A word typed after Ctrl+End in a last paragraph that holds floating
// objects and no words stands at once where the saved file, read again,
// shows it: on that paragraph's line. Saved with Ctrl+S, the section has the
// paragraphs read; the objects' paragraph holds its objects in their order
// and then the word; captions and the text in shapes are as read.
void TestBxTypingBeside::wordTypedAfterCtrlEndStandsWhereItIsSaved()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(bool, saveAs);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("end.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    const QByteArray readSection = before.value(QStringLiteral("Contents/section0.xml"));
    const QList<QList<PartItem>> read = topLevelParagraphs(readSection);
    QVERIFY(!read.isEmpty());

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Tail"));
    const QTextCursor typedWord = m_canvas->textDocument()->find(QStringLiteral("Tail"));
    QVERIFY(!typedWord.isNull());
    // Saved with Ctrl+S, or under a name typed into Save As.
    checkTailSavedWhereTyped(path, readSection,
                             rangeRect(m_canvas, typedWord.selectionStart(), typedWord.selectionEnd()),
                             saveAs ? temp.filePath(QStringLiteral("끝 쪽.hwpx")) : QString());
}

void TestBxTypingBeside::checkTailSavedWhereTyped(const QString &source, const QByteArray &readSection,
                                                  const QRectF &typed, const QString &savedAs)
{
    const QList<QList<PartItem>> read = topLevelParagraphs(readSection);
    QString path = source;
    if (!savedAs.isEmpty()) {
        path = savedAs;
        QObject *vm = m_root->property("editorViewModel").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(vm, "saveDocumentAs", Q_ARG(QUrl, QUrl::fromLocalFile(path))));
        QVERIFY(!vm->property("isModified").toBool());
    } else {
        QVERIFY(saveWithKeys());
    }

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QByteArray savedSection = saved.value(QStringLiteral("Contents/section0.xml"));
    const QList<QList<PartItem>> written = topLevelParagraphs(savedSection);
    QCOMPARE(written.size(), read.size());
    QCOMPARE(captionTexts(savedSection), captionTexts(readSection));
    // Each paragraph's objects and texts, empty texts left out.
    const auto items = [](const QList<PartItem> &paragraph) {
        QStringList list;
        for (const PartItem &item : paragraph) {
            if (!item.object.isEmpty() || !item.text.isEmpty())
                list.append(item.object.isEmpty() ? item.text : item.object);
        }
        return list;
    };
    for (int p = 0; p + 1 < read.size(); ++p)
        QCOMPARE(items(written.at(p)), items(read.at(p)));
    const QStringList readItems = items(read.constLast());
    const QStringList gotItems = items(written.constLast());
    QCOMPARE(gotItems, readItems + QStringList{QStringLiteral("Tail")});
    // The text in the shapes stays as read: "Tail" stands once, in the body.
    QCOMPARE(savedSection.count("Tail"), 1);

    cleanup();
    QVERIFY(open(path));
    const QTextCursor shownWord = m_canvas->textDocument()->find(QStringLiteral("Tail"));
    QVERIFY(!shownWord.isNull());
    const QRectF shown = rangeRect(m_canvas, shownWord.selectionStart(), shownWord.selectionEnd());
    QVERIFY2(std::abs(shown.left() - typed.left()) < 0.1 && std::abs(shown.top() - typed.top()) < 0.1,
             qPrintable(QStringLiteral("typed at (%1,%2), shown at (%3,%4) once read again")
                            .arg(typed.left()).arg(typed.top()).arg(shown.left()).arg(shown.top())));
}

void TestBxTypingBeside::wordTypedAfterAClickOnTheObjectsLineStandsWhereItIsSaved_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<qreal>("below"); // how far below the line's middle the click is
    const QByteArray start = "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties();
    const QByteArray connector = fixtureBareSection(fixtureParagraph(
        start + FloatingRectangle + floatingEllipse() + floatingConnector(112, 112) + "<hp:t/></hp:run>", 1));
    for (const qreal below : {0.0, 30.0}) {
        const char *where = below > 0 ? "below the line" : "on the line";
        QTest::addRow("three rectangles and an ellipse, %s", where)
            << QString() << shapesAloneInTheLastParagraph() << below;
        QTest::addRow("a connector between a rectangle and an ellipse, %s", where)
            << QString() << connector << below;
        QTest::addRow("corpus connector, %s", where)
            << QStringLiteral("testFile_reader_writer_SimpleConnectLine.hwpx") << QByteArray() << below;
    }
}

// A click on the line of the last object of a last paragraph that holds
// floating objects and no words (a connector in SimpleConnectLine), or
// below it at the end of the text, puts the caret where the keys put it:
// the word typed there is drawn on that paragraph's line and saved in that
// paragraph after its objects.
void TestBxTypingBeside::wordTypedAfterAClickOnTheObjectsLineStandsWhereItIsSaved()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(qreal, below);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("click.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    const QByteArray readSection = before.value(QStringLiteral("Contents/section0.xml"));

    QVERIFY(open(path));
    // The block of the paragraph's last object, and the line it is drawn on.
    QTextBlock last;
    for (QTextBlock block = m_canvas->textDocument()->begin(); block.isValid(); block = block.next()) {
        if (wordlessParagraphGroup(block) != 0)
            last = block;
    }
    QVERIFY2(last.isValid(), "no block of the paragraph's objects");
    const QRectF line = rangeRect(m_canvas, last.position(), last.position());
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      windowPoint(m_canvas, QPointF(line.left() + 2, line.center().y() + below)));
    typeWord(m_window, QStringLiteral("Tail"));
    const QTextCursor typedWord = m_canvas->textDocument()->find(QStringLiteral("Tail"));
    QVERIFY(!typedWord.isNull());
    checkTailSavedWhereTyped(path, readSection,
                             rangeRect(m_canvas, typedWord.selectionStart(), typedWord.selectionEnd()));
}

void TestBxTypingBeside::typedAtCtrlHomeGoesIntoTheFieldOpeningTheDocument_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("firstText"); // the field's first text element as read

    // The section's first run holds its properties and, in one control, the
    // columns, a new page number and the start of a click-here field around
    // the first word, in another format; the field ends in a run of its own.
    const QByteArray lead =
        "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties()
        + "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"1\" sameSz=\"1\" sameGap=\"0\"/>"
          "<hp:newNum num=\"1\" numType=\"PAGE\"/><hp:fieldBegin id=\"21\" type=\"CLICK_HERE\" name=\"\" "
          "editable=\"1\" dirty=\"0\" zorder=\"-1\" fieldid=\"627272811\"><hp:parameters cnt=\"1\" name=\"\">"
          "<hp:integerParam name=\"Prop\">9</hp:integerParam></hp:parameters></hp:fieldBegin></hp:ctrl></hp:run>";
    QTest::newRow("click-here field opening the document")
        << QString()
        << fixtureBareSection(fixtureParagraph(lead + "<hp:run charPrIDRef=\"1\"><hp:t>aaa</hp:t></hp:run>"
                                                   "<hp:run charPrIDRef=\"0\"><hp:ctrl><hp:fieldEnd beginIDRef=\"21\" "
                                                   "fieldid=\"627272811\"/></hp:ctrl><hp:t/></hp:run>",
                                               1)
                              + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After</hp:t></hp:run>", 2))
        << QByteArray("<hp:t>aaa</hp:t>");
    QTest::newRow("corpus sample1") << QStringLiteral("testFile_reader_writer_sample1.hwpx") << QByteArray()
                                    << QByteArray("<hp:t>수학</hp:t>");
}

// Ctrl+Home puts the caret before the document's first word, which stands
// inside a field Hancom opens in the section's first run: the word typed
// there goes into the field, in the first word's run. Saved with Ctrl+S,
// the first paragraph's runs are those read but for the typed word: the
// section's control element keeps its controls, the field's start stays
// before the typed word, the runs keep their formats.
void TestBxTypingBeside::typedAtCtrlHomeGoesIntoTheFieldOpeningTheDocument()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, firstText);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("field.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    QByteArray expected = before.value(QStringLiteral("Contents/section0.xml"));
    const qsizetype first = expected.indexOf(firstText);
    QVERIFY(first >= 0);
    expected.insert(first + qsizetype(qstrlen("<hp:t>")), "Pennix");

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Pennix"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QStringList written = firstParagraphRuns(saved.value(QStringLiteral("Contents/section0.xml")));
    const QStringList wanted = firstParagraphRuns(expected);
    QCOMPARE(wanted.size(), 3);
    QCOMPARE(written, wanted);
}

// The body paragraphs of a Word main part at its own level (not in text
// boxes or their fallbacks): "drawing" for each drawing, each text.
static QList<QStringList> wordBodyParagraphs(const QByteArray &document)
{
    QList<QStringList> paragraphs;
    QXmlStreamReader reader(document);
    QStringList path;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        path << reader.name().toString();
        if (path.size() == 3 && path.constLast() == u"p") {
            paragraphs.append(QStringList());
        } else if (path.size() > 3 && path.at(2) == u"p" && reader.name() == u"drawing") {
            paragraphs.last() << QStringLiteral("drawing");
            reader.skipCurrentElement();
            path.removeLast();
        } else if (path.size() > 3 && path.at(2) == u"p" && reader.name() == u"t") {
            paragraphs.last() << reader.readElementText();
            path.removeLast();
        } else if (reader.name() == u"Fallback") {
            reader.skipCurrentElement();
            path.removeLast();
        }
    }
    return paragraphs;
}

// A word typed at Ctrl+Home on the line of a Word paragraph that holds only
// floating drawings (a picture and its caption's text box) is saved with
// Ctrl+S in that paragraph, after the drawings; the other paragraphs are
// as read.
void TestBxTypingBeside::wordTypedBesideWordDrawingsStaysInTheirParagraph()
{
    const QString source = QStringLiteral(BX_CORPUS_DIR "/docx/test_docx_image_with_textbox_caption.docx");
    if (!QFile::exists(source))
        BX_CORPUS_MISSING("no DOCX corpus");
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("caption.docx"));
    QVERIFY(QFile::copy(source, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    const QList<QStringList> read = wordBodyParagraphs(before.value(QStringLiteral("word/document.xml")));
    QVERIFY(!read.isEmpty());
    QCOMPARE(read.first(), (QStringList{"drawing", "drawing"}));

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Pennix"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QList<QStringList> written = wordBodyParagraphs(saved.value(QStringLiteral("word/document.xml")));
    QCOMPARE(written.size(), read.size());
    QCOMPARE(written.first(), (QStringList{"drawing", "drawing", "Pennix"}));
    for (qsizetype p = 1; p < read.size(); ++p)
        QCOMPARE(written.at(p), read.at(p));
}

// The blocks of a Word body at its own level: "p" and its words for each
// paragraph, "tbl" for each table.
static QStringList wordBodyBlocks(const QByteArray &document)
{
    QStringList blocks;
    QXmlStreamReader reader(document);
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 3 && reader.name() == u"tbl") {
            blocks << QStringLiteral("tbl");
            reader.skipCurrentElement();
            --depth;
        } else if (depth == 3 && reader.name() == u"p") {
            QString words;
            while (!reader.atEnd() && !(reader.isEndElement() && reader.name() == u"p")) {
                if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"t")
                    words += reader.readElementText();
            }
            blocks << QStringLiteral("p ") + words;
            --depth;
        }
    }
    return blocks;
}

// Two empty paragraphs made with Return at the end of a Word document, and
// a table put after them from the Insert tab's grid with a word typed into
// its first cell, are saved with Ctrl+S as the page shows them: read again,
// as many empty paragraphs stand between the last words and the table.
void TestBxTypingBeside::emptyParagraphsBeforeAnInsertedTableAreSaved()
{
    QTemporaryDir temp;
    const QString root = temp.filePath(QStringLiteral("package"));
    const QHash<QString, QByteArray> parts{
        {QStringLiteral("[Content_Types].xml"),
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {QStringLiteral("_rels/.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        {QStringLiteral("word/document.xml"),
         "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
         "<w:p><w:r><w:t>Before.</w:t></w:r></w:p><w:p><w:r><w:t>Last.</w:t></w:r></w:p>"
         "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>"}};
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        QVERIFY(QDir().mkpath(QFileInfo(root + u'/' + it.key()).path()));
        QFile file(root + u'/' + it.key());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    const QString path = temp.filePath(QStringLiteral("table-after-empty.docx"));
    QVERIFY(createZip(root, path));

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Return);
    QTest::keyClick(m_window, Qt::Key_Return);
    QVERIFY(insertTableFromTheGrid(m_window, m_root.data(), 1, 2));
    QTRY_VERIFY_WITH_TIMEOUT(m_canvas->isInTable(), 10000);
    m_canvas->forceActiveFocus();
    typeWord(m_window, QStringLiteral("incell"));
    // The empty paragraphs the page shows between the last words and the
    // table: every empty line there but one the document keeps for itself.
    QTextDocument *shown = m_canvas->textDocument();
    QTextTable *table = firstTable(shown);
    QVERIFY(table);
    int emptyShown = 0;
    for (QTextBlock block = shown->begin(); block.isValid() && block.position() < table->firstPosition();
         block = block.next()) {
        if (block.text() == u"Last.")
            emptyShown = 0;
        else if (block.text().isEmpty()
                 && !block.blockFormat().hasProperty(P::BxStructuralSpacer))
            ++emptyShown;
    }
    QVERIFY(emptyShown >= 1);
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QStringList blocks = wordBodyBlocks(saved.value(QStringLiteral("word/document.xml")));
    const qsizetype last = blocks.indexOf(QStringLiteral("p Last."));
    const qsizetype tbl = blocks.indexOf(QStringLiteral("tbl"));
    QVERIFY2(last >= 0 && tbl > last, qPrintable(blocks.join(u'|')));
    QCOMPARE(int(tbl - last - 1), emptyShown);
    for (qsizetype b = last + 1; b < tbl; ++b)
        QCOMPARE(blocks.at(b), QStringLiteral("p "));
}

void TestBxTypingBeside::typedAtCtrlHomeGoesIntoTheLeadRun_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("control"); // the end tag of the control the lead run holds

    // The section's first run holds its properties, its columns and an
    // input box set as a character, then the empty text Hancom writes
    // after it; the paragraph has no other text.
    const QByteArray edit =
        "<hp:edit multiLine=\"0\" passwordChar=\"X\" maxLength=\"100\" scrollBars=\"NONE\" "
        "tabKeyBehavior=\"NEXT_OBJECT\" numOnly=\"0\" readOnly=\"0\" alignText=\"LEFT\" name=\"Edit1\" "
        "foreColor=\"#000000\" backColor=\"#FFFFFF\" groupName=\"\" tabStop=\"1\" editable=\"1\" tabOrder=\"1\" "
        "enabled=\"1\" borderTypeIDRef=\"1\" drawFrame=\"1\" printable=\"1\" command=\"\"><hp:formCharPr "
        "charPrIDRef=\"1\" followContext=\"0\" autoSz=\"0\" wordWrap=\"0\"/><hp:text>1234</hp:text>"
        "<hp:sz width=\"7087\" widthRelTo=\"ABSOLUTE\" height=\"1984\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/>"
        "<hp:pos treatAsChar=\"1\" affectLSpacing=\"0\" flowWithText=\"1\" allowOverlap=\"1\" "
        "holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" vertAlign=\"TOP\" horzAlign=\"LEFT\" "
        "vertOffset=\"0\" horzOffset=\"0\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
        "</hp:edit>";
    QTest::newRow("input box opening the document")
        << QString()
        << fixtureBareSection(fixtureParagraph("<hp:run charPrIDRef=\"1\">" + fixtureSectionProperties()
                                                   + "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" "
                                                     "colCount=\"1\" sameSz=\"1\" sameGap=\"0\"/></hp:ctrl>"
                                                   + edit + "<hp:t/></hp:run>",
                                               1))
        << QByteArray("</hp:edit>");
    QTest::newRow("corpus combo box") << QStringLiteral("testFile_reader_writer_SimpleComboBox.hwpx") << QByteArray()
                                      << QByteArray("</hp:comboBox>");
    QTest::newRow("corpus input box") << QStringLiteral("testFile_reader_writer_SimpleEdit.hwpx") << QByteArray()
                                      << QByteArray("</hp:edit>");
    // A floating picture, and a container of pictures, in the first run.
    QTest::newRow("corpus picture") << QStringLiteral("testFile_reader_writer_SimplePicture.hwpx") << QByteArray()
                                    << QByteArray("</hp:pic>");
    QTest::newRow("corpus container") << QStringLiteral("testFile_reader_writer_SimpleContainer.hwpx") << QByteArray()
                                      << QByteArray("</hp:container>");
}

// A document whose only paragraph holds, in its first run, the section's
// properties and a control or object Hancom keeps in that run (a combo box,
// an input box, a floating picture or container) followed by an
// empty text: the word typed at Ctrl+Home is drawn at the start of the line
// and, saved with Ctrl+S, stands in that run's text; the run is otherwise
// as read and no run is added.
void TestBxTypingBeside::typedAtCtrlHomeGoesIntoTheLeadRun()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, control);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("lead.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    QByteArray expected = before.value(QStringLiteral("Contents/section0.xml"));
    const qsizetype end = expected.indexOf(control);
    QVERIFY(end >= 0);
    const qsizetype empty = end + control.size();
    QCOMPARE(expected.mid(empty, 7), QByteArray("<hp:t/>"));
    expected.replace(empty, 7, "<hp:t>Pennix</hp:t>");

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Pennix"));
    const QTextCursor typed = m_canvas->textDocument()->find(QStringLiteral("Pennix"));
    QVERIFY(!typed.isNull());
    QCOMPARE(typed.selectionStart(), typed.block().position());
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QStringList written = firstParagraphRuns(saved.value(QStringLiteral("Contents/section0.xml")));
    const QStringList wanted = firstParagraphRuns(expected);
    QCOMPARE(wanted.size(), 1);
    QCOMPARE(written, wanted);
}

// The paragraphs of an ODF text body, each as its style name and then its
// frames ("frame") and the words between them, spaces as written.
static QList<QStringList> odtBodyParagraphs(const QByteArray &content)
{
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString draw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
    QList<QStringList> paragraphs;
    QXmlStreamReader reader(content);
    bool inBody = false;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"text" && reader.namespaceUri().toString().endsWith(u"office:1.0")) {
            inBody = true;
            continue;
        }
        if (!inBody || reader.namespaceUri() != text || (reader.name() != u"p" && reader.name() != u"h"))
            continue;
        QStringList paragraph{reader.attributes().value(text, QStringLiteral("style-name")).toString()};
        QString words;
        const auto flush = [&] {
            if (!words.isEmpty())
                paragraph << words;
            words.clear();
        };
        for (int depth = 1; depth > 0 && !reader.atEnd();) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::Characters) {
                words += reader.text();
            } else if (token == QXmlStreamReader::StartElement) {
                if (reader.namespaceUri() == draw && reader.name() == u"frame") {
                    flush();
                    paragraph << QStringLiteral("frame");
                    reader.skipCurrentElement();
                } else if (reader.namespaceUri() == text && reader.name() == u"s") {
                    words += QString(qMax(1, reader.attributes().value(text, QStringLiteral("c")).toInt()), u' ');
                    reader.skipCurrentElement();
                } else {
                    ++depth;
                }
            }
        }
        flush();
        paragraphs << paragraph;
    }
    return paragraphs;
}

// A small ODF text of our own: a paragraph of words, then a paragraph of the
// default style holding only a picture's frame anchored to it, as
// LibreOffice and OpenOffice write a picture placed on a line of its own.
// A LibreOffice page: a paragraph of words, then a picture's frame in a
// paragraph of its own (`wordsAfter` after it), placed by its graphic style
// `fr1` (`placement`, its graphic properties, over the parent's) and
// anchored by `anchor`.
static bool packOdtFrameFixture(const QString &path,
                                const QString &placement = QStringLiteral(
                                    "style:horizontal-pos=\"center\" style:horizontal-rel=\"paragraph\""),
                                const QString &anchor = QStringLiteral("paragraph"),
                                const QString &wordsAfter = QString())
{
    const QByteArray ns =
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
        " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"),
                 OdtTest::manifest({{QStringLiteral("Pictures/a.png"), QStringLiteral("image/png")}}));
    parts.insert(QStringLiteral("styles.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles" + ns
                     + " office:version=\"1.3\"><office:styles><style:style style:name=\"Standard\" "
                       "style:family=\"paragraph\" style:class=\"text\"/><style:style style:name=\"Graphics\" "
                       "style:family=\"graphic\"><style:graphic-properties text:anchor-type=\"paragraph\" "
                       "style:wrap=\"none\" style:horizontal-pos=\"center\"/></style:style></office:styles>"
                       "</office:document-styles>");
    parts.insert(QStringLiteral("content.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content" + ns
                     + " office:version=\"1.3\"><office:automatic-styles><style:style style:name=\"fr1\" "
                       "style:family=\"graphic\" style:parent-style-name=\"Graphics\"><style:graphic-properties "
                     + placement.toUtf8()
                     + "/></style:style></office:automatic-styles><office:body><office:text>"
                       "<text:p text:style-name=\"Standard\">Words before the picture.</text:p>"
                       "<text:p text:style-name=\"Standard\"><draw:frame draw:style-name=\"fr1\" "
                       "draw:name=\"Picture1\" text:anchor-type=\""
                     + anchor.toUtf8()
                     + "\" svg:width=\"3cm\" svg:height=\"2cm\" "
                       "draw:z-index=\"0\"><draw:image xlink:href=\"Pictures/a.png\" xlink:type=\"simple\" "
                       "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>"
                     + wordsAfter.toUtf8()
                     + "</text:p></office:text></office:body></office:document-content>");
    parts.insert(QStringLiteral("Pictures/a.png"), pngBytes(Qt::darkBlue, QSize(30, 20)));
    return zipParts(parts, path);
}

void TestBxTypingBeside::wordTypedBesideAnOdtFrameStaysInItsParagraph_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::newRow("our frame after words") << QString();
    QTest::newRow("test_odt_odt_image") << QStringLiteral("test_odt_odt_image.odt");
}

// A word typed with Ctrl+End on the line of the last paragraph, which holds
// only a picture's frame, is saved with Ctrl+S in that paragraph after the
// frame; the paragraph keeps its style, and the other paragraphs are as read.
void TestBxTypingBeside::wordTypedBesideAnOdtFrameStaysInItsParagraph()
{
    QFETCH(QString, corpusFile);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("frame.odt"));
    if (corpusFile.isEmpty()) {
        QVERIFY(packOdtFrameFixture(path));
    } else {
        const QString source = QStringLiteral(BX_CORPUS_DIR "/odt/") + corpusFile;
        if (!QFile::exists(source))
            BX_CORPUS_MISSING("no ODT corpus");
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    const QList<QStringList> read = odtBodyParagraphs(before.value(QStringLiteral("content.xml")));
    QVERIFY(!read.isEmpty());
    QCOMPARE(read.last().mid(1), QStringList{QStringLiteral("frame")});

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral(" Pennix"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QList<QStringList> written = odtBodyParagraphs(saved.value(QStringLiteral("content.xml")));
    QCOMPARE(written.size(), read.size());
    QCOMPARE(written.last(), read.last() + QStringList{QStringLiteral(" Pennix")});
    for (qsizetype p = 0; p + 1 < read.size(); ++p)
        QCOMPARE(written.at(p), read.at(p));
}

void TestBxTypingBeside::wordTypedInAnOdtSectionStaysInIt_data()
{
    // The keys pressed before typing "Tail", and the paragraph the text
    // then holds in its place (by the words it had).
    QTest::addColumn<QKeyCombination>("go");
    QTest::addColumn<bool>("newParagraph");
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("becomes");
    QTest::newRow("Ctrl+End, into the inner section")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_End) << false << QStringLiteral("Two")
        << QStringLiteral("Two Tail");
    QTest::newRow("Ctrl+End and Return, a paragraph of the inner section")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_End) << true << QStringLiteral("Two")
        << QStringLiteral("Two\n    p Tail");
    QTest::newRow("Ctrl+Home, before the sections")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_Home) << false << QStringLiteral("Before")
        << QStringLiteral("Tail Before");
}

// A LibreOffice text whose last paragraphs stand in a section and a section
// nested in it (ODF 1.2, 5.4): a word typed in the window and saved with
// Ctrl+S stands in the paragraph it was typed into, inside its sections;
// the sections keep their names, styles and paragraphs.
void TestBxTypingBeside::wordTypedInAnOdtSectionStaysInIt()
{
    QFETCH(QKeyCombination, go);
    QFETCH(bool, newParagraph);
    QFETCH(QString, paragraph);
    QFETCH(QString, becomes);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("sections.odt"));
    QHash<QString, QByteArray> parts = OdtTest::libreOfficeText(QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>"
                                                                      "<text:section text:style-name=\"Sect1\" text:name=\"Section1\">"
                                                                      "<text:p text:style-name=\"Standard\">One</text:p>"
                                                                      "<text:section text:name=\"Inner\">"
                                                                      "<text:p text:style-name=\"Standard\">Two</text:p>"
                                                                      "</text:section></text:section>"),
                                                       QStringLiteral("<style:style style:name=\"Sect1\" style:family=\"section\">"
                                                                      "<style:section-properties text:dont-balance-text-columns=\"false\"/>"
                                                                      "</style:style>"));
    QVERIFY(zipParts(parts, path));
    QStringList expected = OdtTest::sectionOutline(parts.value(QStringLiteral("content.xml")));
    const qsizetype at = expected.indexOf(QRegularExpression(QStringLiteral("^ *p ") + paragraph + u'$'));
    QVERIFY(at >= 0);
    expected[at].replace(QStringLiteral("p ") + paragraph, QStringLiteral("p ") + becomes);

    QVERIFY(open(path));
    QTest::keyClick(m_window, go.key(), go.keyboardModifiers());
    if (newParagraph)
        QTest::keyClick(m_window, Qt::Key_Return);
    typeWord(m_window, go.key() == Qt::Key_Home ? QStringLiteral("Tail ") : newParagraph ? QStringLiteral("Tail")
                                                                                         : QStringLiteral(" Tail"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    QCOMPARE(OdtTest::sectionOutline(saved.value(QStringLiteral("content.xml"))).join(u'\n'), expected.join(u'\n'));
}

// A LibreOffice text with a section that holds nothing and a section in a
// table cell: a word typed at Ctrl+End and saved with Ctrl+S leaves both
// where they were, as they were.
void TestBxTypingBeside::odtSectionsInCellsAndEmptyOnesStay()
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("cell-sections.odt"));
    QHash<QString, QByteArray> parts = OdtTest::libreOfficeText(QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>"
                                                                      "<text:section text:style-name=\"Sect1\" text:name=\"Empty\"/>"
                                                                      "<table:table table:name=\"T\"><table:table-column/>"
                                                                      "<table:table-row><table:table-cell office:value-type=\"string\">"
                                                                      "<text:p text:style-name=\"Standard\">Cell</text:p>"
                                                                      "<text:section text:name=\"InCell\"><text:p "
                                                                      "text:style-name=\"Standard\">Held</text:p></text:section>"
                                                                      "</table:table-cell></table:table-row></table:table>"
                                                                      "<text:p text:style-name=\"Standard\">After</text:p>"),
                                                       QStringLiteral("<style:style style:name=\"Sect1\" style:family=\"section\">"
                                                                      "<style:section-properties text:dont-balance-text-columns=\"false\"/>"
                                                                      "</style:style>"));
    QVERIFY(zipParts(parts, path));
    QStringList expected = OdtTest::sectionOutline(parts.value(QStringLiteral("content.xml")));
    QCOMPARE(expected.last(), QStringLiteral("p After"));
    expected.last() = QStringLiteral("p After Tail");

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral(" Tail"));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    QCOMPARE(OdtTest::sectionOutline(saved.value(QStringLiteral("content.xml"))).join(u'\n'), expected.join(u'\n'));
}

// A LibreOffice text whose section holds only a table: a row added with
// the window's command leaves the table, and its section, where they were.
void TestBxTypingBeside::rowAddedToATableOfAnOdtSectionKeepsItThere()
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("section-table.odt"));
    QHash<QString, QByteArray> parts = OdtTest::libreOfficeText(QStringLiteral("<text:p text:style-name=\"Standard\">Before</text:p>"
                                                                      "<text:section text:name=\"Held\"><table:table table:name=\"T\">"
                                                                      "<table:table-column/><table:table-row><table:table-cell "
                                                                      "office:value-type=\"string\"><text:p text:style-name=\"Standard\">"
                                                                      "cell</text:p></table:table-cell></table:table-row></table:table>"
                                                                      "</text:section>"));
    QVERIFY(zipParts(parts, path));

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    const QTextCursor cell = m_canvas->textDocument()->find(QStringLiteral("cell"));
    QVERIFY(!cell.isNull());
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      windowPoint(m_canvas, rangeRect(m_canvas, cell.selectionStart(), cell.selectionEnd()).center()));
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    QVERIFY(QMetaObject::invokeMethod(vm, "insertTableRow", Q_ARG(bool, true)));
    QVERIFY(vm->property("isModified").toBool());
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    const QStringList outline = OdtTest::sectionOutline(saved.value(QStringLiteral("content.xml")));
    QCOMPARE(outline.value(0), QStringLiteral("p Before"));
    QVERIFY2(outline.value(1).startsWith(QStringLiteral("section ")), qPrintable(outline.join(u'\n')));
    QVERIFY2(outline.value(2).startsWith(QStringLiteral("  table ")), qPrintable(outline.join(u'\n')));
    QCOMPARE(saved.value(QStringLiteral("content.xml")).count("<table:table-row"), 2);
}

void TestBxTypingBeside::odtFrameIsDrawnWhereItsStylePlacesIt_data()
{
    // Where the frame stands across the text column: -1 at its start, 0 in
    // its middle, 1 at its end (ODF's style:horizontal-pos within the area
    // style:horizontal-rel names; a frame set as a character stands in the
    // line instead, and one in a margin beside the area or placed by an
    // offset is not moved across the column).
    QTest::addColumn<QString>("placement");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<int>("across");
    const QString centre = QStringLiteral("style:horizontal-pos=\"center\" style:horizontal-rel=\"paragraph\"");
    QTest::newRow("centred on its paragraph") << centre << QStringLiteral("paragraph") << 0;
    QTest::newRow("right of the page's text, on a character")
        << QStringLiteral("style:horizontal-pos=\"right\" style:horizontal-rel=\"page-content\"")
        << QStringLiteral("char") << 1;
    QTest::newRow("centred by its parent style")
        << QStringLiteral("style:horizontal-rel=\"paragraph-content\"") << QStringLiteral("paragraph") << 0;
    QTest::newRow("left of its paragraph")
        << QStringLiteral("style:horizontal-pos=\"left\" style:horizontal-rel=\"paragraph\"")
        << QStringLiteral("paragraph") << -1;
    QTest::newRow("from the left by an offset")
        << QStringLiteral("style:horizontal-pos=\"from-left\" style:horizontal-rel=\"paragraph\"")
        << QStringLiteral("paragraph") << -1;
    QTest::newRow("centred in the page's start margin")
        << QStringLiteral("style:horizontal-pos=\"center\" style:horizontal-rel=\"page-start-margin\"")
        << QStringLiteral("paragraph") << -1;
    QTest::newRow("set as a character") << centre << QStringLiteral("as-char") << -1;
}

// A frame set before the words of its paragraph is drawn above them, as
// LibreOffice draws a frame anchored there with no wrap, and across the
// column where its graphic style places it.
void TestBxTypingBeside::odtFrameIsDrawnWhereItsStylePlacesIt()
{
    QFETCH(QString, placement);
    QFETCH(QString, anchor);
    QFETCH(int, across);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("frame.odt"));
    QVERIFY(packOdtFrameFixture(path, placement, anchor, QStringLiteral("Words after the frame.")));
    QVERIFY(open(path));

    const QRectF picture = objectRect(m_canvas);
    QVERIFY(picture.isValid());
    QTextDocument *doc = m_canvas->textDocument();
    const QTextCursor found = doc->find(QStringLiteral("Words after"));
    QVERIFY(!found.isNull());
    const QRectF words = rangeRect(m_canvas, found.selectionStart(), found.selectionEnd());
    QVERIFY2(picture.bottom() <= words.top() + 0.5,
             qPrintable(QStringLiteral("picture %1..%2, words at %3").arg(picture.top()).arg(picture.bottom())
                            .arg(words.top())));
    auto *layouter = qobject_cast<BxTextLayouter *>(doc->documentLayout());
    const QRectF column = layouter->blockBoundingRect(found.block());
    QVERIFY(column.width() > picture.width() * 2);
    const qreal side = across < 0 ? picture.left() - column.left()
                       : across > 0 ? picture.right() - column.right()
                                    : picture.center().x() - column.center().x();
    QVERIFY2(qAbs(side) < 1.0, qPrintable(QStringLiteral("picture %1..%2 in the column %3..%4")
                                               .arg(picture.left()).arg(picture.right())
                                               .arg(column.left()).arg(column.right())));
}

void TestBxTypingBeside::wordTypedBeforeAnRtfPictureStandsBeforeIt_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::newRow("our picture paragraph") << QString();
    QTest::newRow("test_rtf_image") << QStringLiteral("test_rtf_image.rtf");
}

// A word typed at the start of the line of a picture alone in its paragraph
// (Ctrl+End, Up, Home) is saved with Ctrl+Shift+S before the picture, in its
// paragraph, and the rest of the file as it was; read again, the word
// stands before the picture.
void TestBxTypingBeside::wordTypedBeforeAnRtfPictureStandsBeforeIt()
{
    QFETCH(QString, corpusFile);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("picture.rtf"));
    QString group;
    if (corpusFile.isEmpty()) {
        group = QStringLiteral("{\\pict\\pngblip\\picw40\\pich30\\picwgoal1200\\pichgoal900 ");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n"
                                  "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words.\\par}\n"
                                  "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 %1%2}\\par}\n}\n")
                       .arg(group, QString::fromLatin1(pngBytes(Qt::red, QSize(40, 30)).toHex()))
                       .toLatin1());
    } else {
        group = QStringLiteral("{\\pict\\jpegblip\\picw250\\pich250\\picwgoal2880\\pichgoal2880 \\bin ");
        const QString source = QStringLiteral(BX_CORPUS_DIR "/rtf/") + corpusFile;
        if (!QFile::exists(source))
            BX_CORPUS_MISSING("no RTF corpus");
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Up);
    QTest::keyClick(m_window, Qt::Key_Home);
    typeWord(m_window, QStringLiteral("Pennix "));
    // Saved as RTF under another name, through the real dialog.
    const QString savedPath = temp.filePath(QStringLiteral("saved.rtf"));
    saveAsThroughTheDialog(savedPath);
    if (QTest::currentTestFailed())
        return;

    QFile file(savedPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromLatin1(file.readAll());
    // The file as it was (but for its information group, which a save
    // dates), the word right before the picture's group in the paragraph's
    // format, a run's \f0 with its size unstated.
    QFile read(path);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QString source = QString::fromLatin1(read.readAll());
    QCOMPARE(source.count(group), 1);
    source.insert(source.indexOf(group), QLatin1String("{\\f0 Pennix }"));
    static const QRegularExpression info(QStringLiteral("\\{\\\\info\\{[^{}]*\\}\\}"));
    QCOMPARE(QString(saved).remove(info), source);

    // Read again, the paragraph of the word comes before the picture.
    const std::optional<BxDocument> again = brixo::Rtf::BxRtfParser().parse(saved);
    QVERIFY(again);
    const BxSection *section = again->section(0);
    const int paragraph = paragraphHolding(section, QStringLiteral("Pennix"));
    int image = -1;
    for (int b = 0; b < section->blockCount() && image < 0; ++b)
        image = section->blockAt(b)->type() == BxBlockType::Image ? b : -1;
    QVERIFY(paragraph >= 0 && image >= 0);
    QVERIFY2(paragraph < image, qPrintable(QStringLiteral("the word's paragraph is block %1, the picture %2")
                                               .arg(paragraph).arg(image)));
}

// Every top-level paragraph of a section as its run elements, each in
// canonical form; the section's properties left out (the page setup writes
// them).
static QList<QStringList> sectionRuns(const QByteArray &section)
{
    static const QRegularExpression properties(QStringLiteral("<hp:secPr\\b.*?</hp:secPr>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    QList<QStringList> paragraphs;
    QXmlStreamReader reader(QString::fromUtf8(section).remove(properties));
    reader.readNextStartElement(); // the section
    while (reader.readNextStartElement()) {
        if (reader.name() != u"p") {
            reader.skipCurrentElement();
            continue;
        }
        QStringList runs;
        while (reader.readNextStartElement()) {
            if (reader.name() == u"run")
                runs.append(BxCanonicalXml::canonicalElement(reader));
            else
                reader.skipCurrentElement();
        }
        paragraphs.append(runs);
    }
    return paragraphs;
}

void TestBxTypingBeside::typedAtCtrlEndEndsTheLastParagraph_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("lastText"); // the last text of the last paragraph, as read
    // The last paragraph holds words, a rectangle floating before them and
    // an ellipse floating among them.
    QTest::newRow("rectangle before the words, ellipse among them")
        << QString()
        << fixtureBareSection(
               fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties()
                                    + "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"1\" "
                                      "sameSz=\"1\" sameGap=\"0\"/></hp:ctrl><hp:t>Title</hp:t></hp:run>",
                                1)
               + fixtureParagraph("<hp:run charPrIDRef=\"0\">" + FloatingRectangle + "<hp:t>Words and </hp:t>"
                                      + floatingEllipse().replace("instid=\"112\"", "instid=\"116\"")
                                      + "<hp:t>more</hp:t></hp:run>",
                                  2))
        << QByteArray("<hp:t>more</hp:t>");
    // The same, among click-here fields, as Hancom writes them.
    QTest::newRow("corpus sample1") << QStringLiteral("testFile_reader_writer_sample1.hwpx") << QByteArray()
                                    << QByteArray("<hp:t>\xeb\x8d\x94</hp:t>");
}

// A word typed after Ctrl+End in a document whose last paragraph holds
// words and floating shapes is drawn after the paragraph's last word and,
// saved with Ctrl+S, stands in that word's text: the section differs from
// the file read by the word alone.
void TestBxTypingBeside::typedAtCtrlEndEndsTheLastParagraph()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, lastText);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("end.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    QByteArray expected = before.value(QStringLiteral("Contents/section0.xml"));
    const qsizetype last = expected.lastIndexOf(lastText);
    QVERIFY(last >= 0);
    expected.insert(last + lastText.size() - qsizetype(qstrlen("</hp:t>")), " Tail");

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral(" Tail"));
    const QTextCursor typed = m_canvas->textDocument()->find(QStringLiteral("Tail"));
    QVERIFY(!typed.isNull());
    const QString lastWords = QString::fromUtf8(lastText.mid(6, lastText.size() - 13));
    QVERIFY2(typed.block().text().contains(lastWords + QStringLiteral(" Tail")), qPrintable(typed.block().text()));
    const QRectF typedAt = rangeRect(m_canvas, typed.selectionStart(), typed.selectionEnd());
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    QCOMPARE(sectionRuns(saved.value(QStringLiteral("Contents/section0.xml"))), sectionRuns(expected));

    cleanup();
    QVERIFY(open(path));
    const QTextCursor shown = m_canvas->textDocument()->find(QStringLiteral("Tail"));
    QVERIFY(!shown.isNull());
    const QRectF shownAt = rangeRect(m_canvas, shown.selectionStart(), shown.selectionEnd());
    QVERIFY2(std::abs(shownAt.left() - typedAt.left()) < 0.1 && std::abs(shownAt.top() - typedAt.top()) < 0.1,
             qPrintable(QStringLiteral("typed at (%1,%2), shown at (%3,%4) once read again")
                            .arg(typedAt.left()).arg(typedAt.top()).arg(shownAt.left()).arg(shownAt.top())));
}

void TestBxTypingBeside::composedCharactersStayAmongTheWords_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    // The only paragraph holds two composed characters with a space between
    // them, then the empty text Hancom writes at a paragraph's end.
    const QByteArray compose = "<hp:compose circleType=\"CHAR\" charSz=\"-3\" composeType=\"OVERLAP\" charPrCnt=\"1\" "
                               "composeText=\"AO\"><hp:charPr prIDRef=\"0\"/></hp:compose>";
    QTest::newRow("two composed characters")
        << QString()
        << fixtureBareSection(fixtureParagraph(
               "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties()
                   + "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"1\" sameSz=\"1\" "
                     "sameGap=\"0\"/></hp:ctrl>"
                   + compose + "<hp:t> </hp:t>" + QByteArray(compose).replace("AO", "12") + "<hp:t/></hp:run>",
               1));
    QTest::newRow("corpus compose") << QStringLiteral("testFile_reader_writer_SimpleCompose.hwpx") << QByteArray();
}

// Words typed at Ctrl+Home and at Ctrl+End of a paragraph of composed
// characters are saved with Ctrl+S before the first and after the last; the
// composed characters and the space between them stay as read.
void TestBxTypingBeside::composedCharactersStayAmongTheWords()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("compose.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    QByteArray expected = before.value(QStringLiteral("Contents/section0.xml"));
    const qsizetype end = expected.lastIndexOf("<hp:t/>");
    QVERIFY(end > expected.lastIndexOf("</hp:compose>"));
    expected.replace(end, 7, "<hp:t> Tail</hp:t>");
    const qsizetype first = expected.indexOf("<hp:compose ");
    QVERIFY(first >= 0);
    expected.insert(first, "<hp:t>Pennix </hp:t>");

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral(" Tail"));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Pennix "));
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    QCOMPARE(sectionRuns(saved.value(QStringLiteral("Contents/section0.xml"))), sectionRuns(expected));
}

// A container floating over the page that groups a rectangle and a line,
// as Hancom writes one.
static QByteArray floatingDrawingContainer()
{
    const auto frame = [](const QByteArray &x, const QByteArray &width, const QByteArray &height) {
        return "<hp:offset x=\"" + x + "\" y=\"0\"/><hp:orgSz width=\"" + width + "\" height=\"" + height
               + "\"/><hp:curSz width=\"0\" height=\"0\"/><hp:flip horizontal=\"0\" vertical=\"0\"/>"
                 "<hp:rotationInfo angle=\"0\" centerX=\"0\" centerY=\"0\" rotateimage=\"1\"/><hp:renderingInfo>"
                 "<hc:transMatrix e1=\"1\" e2=\"0\" e3=\""
               + x
               + "\" e4=\"0\" e5=\"1\" e6=\"0\"/><hc:scaMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" "
                 "e6=\"0\"/><hc:rotMatrix e1=\"1\" e2=\"0\" e3=\"0\" e4=\"0\" e5=\"1\" e6=\"0\"/></hp:renderingInfo>";
    };
    const QByteArray lineShape =
        "<hp:lineShape color=\"#000000\" width=\"33\" style=\"SOLID\" endCap=\"FLAT\" headStyle=\"NORMAL\" "
        "tailStyle=\"NORMAL\" headfill=\"1\" tailfill=\"1\" headSz=\"MEDIUM_MEDIUM\" tailSz=\"MEDIUM_MEDIUM\" "
        "outlineStyle=\"NORMAL\" alpha=\"0\"/><hp:shadow type=\"NONE\" color=\"#B2B2B2\" offsetX=\"0\" "
        "offsetY=\"0\" alpha=\"0\"/>";
    return "<hp:container id=\"51\" zOrder=\"4\" numberingType=\"PICTURE\" textWrap=\"IN_FRONT_OF_TEXT\" "
           "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"0\" instid=\"151\">"
           + frame("0", "9000", "3000")
           + "<hp:rect id=\"2\" zOrder=\"0\" numberingType=\"NONE\" textWrap=\"TOP_AND_BOTTOM\" "
             "textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" groupLevel=\"1\" instid=\"152\" "
             "ratio=\"0\">"
           + frame("0", "4000", "3000") + lineShape
           + "<hc:pt0 x=\"0\" y=\"0\"/><hc:pt1 x=\"4000\" y=\"0\"/><hc:pt2 x=\"4000\" y=\"3000\"/>"
             "<hc:pt3 x=\"0\" y=\"3000\"/></hp:rect><hp:line id=\"2\" zOrder=\"1\" numberingType=\"NONE\" "
             "textWrap=\"TOP_AND_BOTTOM\" textFlow=\"BOTH_SIDES\" lock=\"0\" dropcapstyle=\"None\" href=\"\" "
             "groupLevel=\"1\" instid=\"153\" isReverseHV=\"0\">"
           + frame("5000", "4000", "200") + lineShape
           + "<hc:startPt x=\"0\" y=\"0\"/><hc:endPt x=\"4000\" y=\"200\"/></hp:line><hp:sz width=\"9000\" "
             "widthRelTo=\"ABSOLUTE\" height=\"3000\" heightRelTo=\"ABSOLUTE\" protect=\"0\"/><hp:pos "
             "treatAsChar=\"0\" affectLSpacing=\"0\" flowWithText=\"0\" allowOverlap=\"1\" holdAnchorAndSO=\"0\" "
             "vertRelTo=\"PAPER\" horzRelTo=\"PAPER\" vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"15000\" "
             "horzOffset=\"11000\"/><hp:outMargin left=\"0\" right=\"0\" top=\"0\" bottom=\"0\"/>"
             "<hp:shapeComment>묶음 개체입니다.</hp:shapeComment></hp:container>";
}

void TestBxTypingBeside::typedAtCtrlEndBesideAContainerJoinsItsParagraph_data()
{
    QTest::addColumn<QString>("corpusFile");
    QTest::addColumn<QByteArray>("section");
    // The document's only paragraph holds the section properties, a column
    // control and a container, then the empty text Hancom writes.
    QTest::newRow("a rectangle and a line in a container")
        << QString()
        << fixtureBareSection(fixtureParagraph(
               "<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties()
                   + "<hp:ctrl><hp:colPr id=\"\" type=\"NEWSPAPER\" layout=\"LEFT\" colCount=\"1\" sameSz=\"1\" "
                     "sameGap=\"0\"/></hp:ctrl>"
                   + floatingDrawingContainer() + "<hp:t/></hp:run>",
               1));
    QTest::newRow("corpus container") << QStringLiteral("testFile_reader_writer_SimpleContainer.hwpx") << QByteArray();
}

// A word typed after Ctrl+End in a document whose last paragraph holds a
// container and no words joins that paragraph: saved with Ctrl+S, it stands
// in the paragraph's empty text, in its run, and the section differs from
// the file read by the word alone.
void TestBxTypingBeside::typedAtCtrlEndBesideAContainerJoinsItsParagraph()
{
    QFETCH(QString, corpusFile);
    QFETCH(QByteArray, section);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("container.hwpx"));
    bool missing = false;
    const bool made = makeSource(path, corpusFile, section, &missing);
    if (missing)
        BX_CORPUS_MISSING("no HWPX corpus");
    QVERIFY(made);
    QHash<QString, QByteArray> before;
    QVERIFY(extractZipToMemory(path, &before));
    QByteArray expected = before.value(QStringLiteral("Contents/section0.xml"));
    const qsizetype last = expected.lastIndexOf("<hp:t/>");
    QVERIFY(last > expected.lastIndexOf("</hp:container>"));
    expected.replace(last, qsizetype(qstrlen("<hp:t/>")), "<hp:t>Tail</hp:t>");

    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeWord(m_window, QStringLiteral("Tail"));
    QVERIFY(!m_canvas->textDocument()->find(QStringLiteral("Tail")).isNull());
    QVERIFY(saveWithKeys());

    QHash<QString, QByteArray> saved;
    QVERIFY(extractZipToMemory(path, &saved));
    QCOMPARE(sectionRuns(saved.value(QStringLiteral("Contents/section0.xml"))), sectionRuns(expected));
}

QTEST_MAIN(TestBxTypingBeside)
#include "tst_bxtypingbeside.moc"
