// Words typed before a picture that stands alone in the line of its
// paragraph, in the program's own window, as a user does: a click, Ctrl+Home
// and the keys. The words are drawn before the picture on the picture's own
// line, in the paragraph's look, and the picture stays where it was; saved
// with Ctrl+S, the paragraph holds the typed words and then the picture, and
// the rest of it as the file had it.

#include <QtTest>

#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QXmlStreamReader>

#include "bxcanonicalxml.h"
#include "bxhwpxfixture.h"
#include "bxpng.h"
#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "canvas/bxextendedcanvas.h"
#include "formats/docx/docxtestutil.h"
#include "package/bxzip.h"

using namespace BxQmlHarness;
using namespace BxWindowTesting;
using brixo::Doc::extractZipToMemory;

namespace {

const QString kTyped = QStringLiteral("Pennix ");

// RTF: a picture of 60 x 45 pt (\picwgoal1200 twips) alone in a paragraph
// as Pandoc writes one, then a paragraph of words; %1: words before the
// picture, %2: its bytes.
const QString kRtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n"
                                    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 %1{\\pict\\pngblip\\picw40\\pich30"
                                    "\\picwgoal1200\\pichgoal900 %2}\\par}\n"
                                    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 After.\\par}\n}\n");

// WordprocessingML: the picture in the line (wp:inline, 60 x 45 pt), the
// paragraph spaced 9 pt after.
const QByteArray kDocxBody = "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"180\"/></w:pPr><w:r>"
                             + DocxTest::inlinePicture("rId8")
                             + "</w:r></w:p><w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"180\"/></w:pPr>"
                               "<w:r><w:t>After.</w:t></w:r></w:p>";

// OWPML: the picture set as a character (treatAsChar), 120 x 40 pt.
QByteArray hwpxSection()
{
    QByteArray picture = BxHwpxFixture::floatingPictureFixture(
        "image1", "allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"COLUMN\" "
                  "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"");
    picture.replace("treatAsChar=\"0\"", "treatAsChar=\"1\"").replace("textWrap=\"SQUARE\"", "textWrap=\"TOP_AND_BOTTOM\"");
    return BxHwpxFixture::fixtureBareSection(
        BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\">" + BxHwpxFixture::fixtureSectionProperties()
                                            + picture + "</hp:run>", 1)
        + BxHwpxFixture::fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>After.</hp:t></hp:run>", 2));
}

// The position of the first picture character of the document; -1 when
// there is none.
int firstPicture(QTextDocument *doc)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid() && it.fragment().charFormat().isImageFormat())
                return it.fragment().position();
        }
    }
    return -1;
}

// The first paragraph of a saved part (the name of the paragraph element
// given): its words, and each picture as "[name]", in order; its attributes
// and its properties element canonical, as `properties`.
QStringList firstParagraph(const QByteArray &part, QLatin1String paragraph, QString *properties)
{
    QStringList items;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == paragraph)) {
    }
    properties->clear();
    for (const QXmlStreamAttribute &a : reader.attributes())
        *properties += a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString() + QLatin1Char(' ');
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.qualifiedName();
        if (name == u"w:pPr") {
            *properties += BxCanonicalXml::canonicalElement(reader);
        } else if (name == u"w:t" || name == u"hp:t") {
            const QString words = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!items.isEmpty() && !items.last().startsWith(QLatin1Char('[')))
                items.last() += words;
            else
                items.append(words);
        } else if (name == u"w:drawing" || name == u"hp:pic") {
            items.append(QLatin1Char('[') + name.toString() + QLatin1Char(']'));
            reader.skipCurrentElement();
        } else if (name == u"hp:linesegarray") {
            reader.skipCurrentElement();
        } else {
            ++depth;
        }
    }
    return items;
}

// The text without its information group, which a save dates.
QString withoutInfo(QString text)
{
    static const QRegularExpression info(QStringLiteral("\\{\\\\info\\{[^{}]*\\}\\}"));
    return text.remove(info);
}

} // namespace

class TestWordsBeforeAlonePicture : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnHome(); }
    void cleanup() { closeWindow(); }
    void wordsStandBeforeThePicture_data();
    void wordsStandBeforeThePicture();
};

void TestWordsBeforeAlonePicture::wordsStandBeforeThePicture_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QLatin1String>("paragraph"); // the paragraph element of the saved part
    QTest::addColumn<QStringList>("saved");       // the first paragraph's items once saved
    QTest::newRow("rtf") << QStringLiteral("rtf") << QLatin1String() << QStringList();
    QTest::newRow("docx") << QStringLiteral("docx") << QLatin1String("w:p")
                          << QStringList{kTyped, QStringLiteral("[w:drawing]")};
    QTest::newRow("hwpx") << QStringLiteral("hwpx") << QLatin1String("hp:p")
                          << QStringList{kTyped, QStringLiteral("[hp:pic]")};
}

void TestWordsBeforeAlonePicture::wordsStandBeforeThePicture()
{
    QFETCH(QString, suffix);
    QFETCH(QLatin1String, paragraph);
    QFETCH(QStringList, saved);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("picture.") + suffix);
    const QByteArray png = pngBytes(Qt::darkRed, QSize(40, 30));
    const QString part = suffix == u"docx" ? QStringLiteral("word/document.xml")
                                           : QStringLiteral("Contents/section0.xml");
    QHash<QString, QByteArray> source;
    if (suffix == u"rtf") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kRtf.arg(QString(), QString::fromLatin1(png.toHex())).toLatin1());
    } else if (suffix == u"docx") {
        DocxTest::writeFixture(path, kDocxBody, {{QStringLiteral("word/media/image1.png"), png}},
                               {DocxTest::rel("rId8", "image", "media/image1.png")});
    } else {
        QVERIFY(BxHwpxFixture::packFixture(path, {hwpxSection()}, {{QStringLiteral("image1"), png}}));
    }
    if (!paragraph.isEmpty())
        QVERIFY(extractZipToMemory(path, &source));
    QString readProperties;
    if (!paragraph.isEmpty())
        firstParagraph(source.value(part), paragraph, &readProperties);

    QVERIFY(open(path));
    QTextDocument *doc = m_canvas->textDocument();
    const QTextCursor after = doc->find(QStringLiteral("After."));
    QVERIFY(!after.isNull());
    int picture = firstPicture(doc);
    QVERIFY(picture >= 0);
    const QRectF pictureRead = rangeRect(m_canvas, picture, picture + 1);
    // A click on the words after, then to the start of the document.
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      windowPointOf(m_canvas, rangeRect(m_canvas, after.selectionStart(), after.selectionEnd()).center())
                          .toPoint());
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    for (const QChar ch : kTyped)
        QTest::keyClick(m_window, ch.toLatin1());

    // On screen: the word, then the picture, on one line where the picture
    // stood, the word as large as the paragraph's other words.
    const QTextCursor word = doc->find(kTyped.trimmed());
    QVERIFY(!word.isNull());
    picture = firstPicture(doc);
    QVERIFY(picture > word.selectionStart());
    const QTextBlock block = doc->findBlock(picture);
    QCOMPARE(doc->findBlock(word.selectionStart()).blockNumber(), block.blockNumber());
    const QTextLayout *layout = block.layout();
    QCOMPARE(layout->lineForTextPosition(word.selectionStart() - block.position()).lineNumber(),
             layout->lineForTextPosition(picture - block.position()).lineNumber());
    const QRectF wordRect = rangeRect(m_canvas, word.selectionStart(), word.selectionEnd());
    const QRectF pictureNow = rangeRect(m_canvas, picture, picture + 1);
    QVERIFY2(wordRect.right() <= pictureNow.left() + 0.5 && qAbs(pictureNow.top() - pictureRead.top()) < 0.5,
             qPrintable(QStringLiteral("word %1..%2 at %3, picture from %4 at %5, read at %6")
                            .arg(wordRect.left()).arg(wordRect.right()).arg(wordRect.top())
                            .arg(pictureNow.left()).arg(pictureNow.top()).arg(pictureRead.top())));
    QTextCursor inWord(doc);
    inWord.setPosition(word.selectionStart() + 1);
    QTextCursor inAfter(doc);
    inAfter.setPosition(doc->find(QStringLiteral("After.")).selectionStart() + 1);
    QCOMPARE(inWord.charFormat().fontPointSize(), inAfter.charFormat().fontPointSize());
    QCOMPARE(inWord.charFormat().font().family(), inAfter.charFormat().font().family());

    // Saved: the typed words stand before the picture in its paragraph.
    const QString savedPath = temp.filePath(QStringLiteral("saved.") + suffix);
    saveAsThroughTheDialog(savedPath);
    if (QTest::currentTestFailed())
        return;
    if (paragraph.isEmpty()) {
        QFile file(savedPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file as it was but for the word, which stands in a group of
        // the format a run of the paragraph has (\f0, its size unstated).
        QCOMPARE(withoutInfo(QString::fromLatin1(file.readAll())),
                 kRtf.arg(QStringLiteral("{\\f0 ") + kTyped + QLatin1Char('}'), QString::fromLatin1(png.toHex())));
        return;
    }
    QHash<QString, QByteArray> written;
    QVERIFY(extractZipToMemory(savedPath, &written));
    QString properties;
    QCOMPARE(firstParagraph(written.value(part), paragraph, &properties), saved);
    QCOMPARE(properties, readProperties);
}

QTEST_MAIN(TestWordsBeforeAlonePicture)
#include "tst_wordsbeforealonepicture.moc"
