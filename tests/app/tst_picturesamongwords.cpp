// A picture a file set in the line among a paragraph's words ("Here is a
// movie [picture] icon.") is drawn there in the program's own window, on the
// line of those words, as the file's own program shows it; a word typed
// right after it with the keys stands between it and "icon.", and stays
// there once saved and opened again.

#include <QtTest>

#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include "bxcorpus.h"
#include "bxpng.h"
#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "canvas/bxextendedcanvas.h"
#include "formats/docx/docxtestutil.h"
#include "package/bxzip.h"

using namespace BxQmlHarness;
using namespace BxWindowTesting;
using namespace DocxTest;

namespace {

const QString kBefore = QStringLiteral("Here is a movie ");
const QString kAfter = QStringLiteral(" icon.");

// The position of the first picture character at or after `from`; -1 when
// there is none.
int pictureFrom(QTextDocument *doc, int from)
{
    for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.position() >= from && fragment.charFormat().isImageFormat())
                return fragment.position();
        }
    }
    return -1;
}

// The number of the line of its paragraph a position stands on.
int lineOf(QTextDocument *doc, int position)
{
    const QTextBlock block = doc->findBlock(position);
    return block.layout()->lineForTextPosition(position - block.position()).lineNumber();
}

} // namespace

class TestPicturesAmongWords : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnHome(); }
    void cleanup() { closeWindow(); }
    void pictureStandsInTheLineOfItsWords_data();
    void pictureStandsInTheLineOfItsWords();
    void deletedPictureIsMarkedAsDeletedWordsAre_data();
    void deletedPictureIsMarkedAsDeletedWordsAre();

private:
    // The picture, the words before it and those after it stand in one
    // paragraph, on one line, in that order from left to right; the picture
    // `width` points wide. `after` names the words after it.
    void checkPictureBetween(const QString &after, double width);
    bool saveAs(const QString &path);
};

void TestPicturesAmongWords::pictureStandsInTheLineOfItsWords_data()
{
    QTest::addColumn<QString>("corpusFile"); // an RTF file of the corpus, else the fixture below
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("fixture"); // %1: the picture's bytes in hexadecimal
    QTest::addColumn<double>("width");       // the picture's width as the file gives it, in points
    QTest::addColumn<bool>("deleted");       // the picture stands in a tracked deletion
    // RTF: \picwgoal400 is 400 twips, 20 pt.
    QTest::newRow("rtf picture in the line")
        << QString() << QStringLiteral("rtf")
        << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\n{\\pard \\ql \\f0 \\fs24 Before.\\par}\n"
                      "{\\pard \\ql \\f0 \\fs24 Here is a movie {\\pict\\pngblip\\picw20\\pich22\\picwgoal400"
                      "\\pichgoal440 %1} icon.\\par}\n}\n")
        << 20.0 << false;
    QTest::newRow("rtf test_writer") << QStringLiteral("test_writer.rtf") << QStringLiteral("rtf") << QByteArray()
                                     << 20.0 << false;
    // DOCX: wp:extent cx="762000" is 762000 EMU, 60 pt.
    QTest::newRow("docx wp:inline among words")
        << QString() << QStringLiteral("docx")
        << QByteArray("<w:p><w:r><w:t>Before.</w:t></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\">Here is a movie "
                      "</w:t></w:r><w:r>" + inlinePicture("rId8") + "</w:r><w:r><w:t xml:space=\"preserve\"> icon."
                      "</w:t></w:r></w:p>")
        << 60.0 << false;
    // A picture in a tracked deletion stays shown where it stood until the
    // deletion is accepted.
    QTest::newRow("docx wp:inline in a tracked deletion")
        << QString() << QStringLiteral("docx")
        << QByteArray("<w:p><w:r><w:t>Before.</w:t></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\">Here is a movie "
                      "</w:t></w:r><w:del w:id=\"1\" w:author=\"Kim\" w:date=\"2024-01-02T03:04:00Z\"><w:r>"
                      + inlinePicture("rId8") + "</w:r></w:del><w:r><w:t xml:space=\"preserve\"> icon."
                      "</w:t></w:r></w:p>")
        << 60.0 << true;
}

void TestPicturesAmongWords::pictureStandsInTheLineOfItsWords()
{
    QFETCH(QString, corpusFile);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, fixture);
    QFETCH(double, width);
    QFETCH(bool, deleted);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("movie.") + suffix);
    const QByteArray png = pngBytes(Qt::darkGreen, QSize(20, 22));
    if (!corpusFile.isEmpty()) {
        const QString source = QStringLiteral(BX_CORPUS_DIR "/rtf/") + corpusFile;
        if (!QFile::exists(source))
            BX_CORPUS_MISSING("no RTF corpus");
        QVERIFY(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    } else if (suffix == u"rtf") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString::fromLatin1(fixture).arg(QString::fromLatin1(png.toHex())).toLatin1());
    } else {
        writeFixture(path, fixture, {{QStringLiteral("word/media/image1.png"), png}},
                     {rel("rId8", "image", "media/image1.png")});
    }

    QVERIFY(open(path));
    checkPictureBetween(kAfter, width);
    if (QTest::currentTestFailed())
        return;

    // The caret goes right after the picture with the keys: Ctrl+End, Up to
    // the picture's line, End, then Left over " icon.".
    QTextDocument *doc = m_canvas->textDocument();
    const QTextBlock line = doc->findBlock(doc->find(kBefore).selectionStart());
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 500 && doc->findBlock(m_canvas->cursorOffset()) != line; ++i)
        QTest::keyClick(m_window, Qt::Key_Up);
    QTest::keyClick(m_window, Qt::Key_End);
    for (int i = 0; i < kAfter.size(); ++i)
        QTest::keyClick(m_window, Qt::Key_Left);
    for (const QChar ch : QStringLiteral("Pennix"))
        QTest::keyClick(m_window, ch.toLatin1());
    const int picture = pictureFrom(doc, doc->find(kBefore).selectionEnd());
    QCOMPARE(doc->find(kBefore).selectionEnd(), picture);
    QCOMPARE(doc->find(QStringLiteral("Pennix") + kAfter).selectionStart(), picture + 1);
    checkPictureBetween(QStringLiteral("Pennix") + kAfter, width);

    // Saved under another name, and opened again: the picture stands
    // between the same words, in their line.
    const QString saved = temp.filePath(QStringLiteral("saved.") + suffix);
    QVERIFY(saveAs(saved));
    // The file holds the words, the picture, the typed word and the words
    // after it in that order, in one paragraph; a deleted picture still in
    // its deletion.
    QByteArray text;
    if (suffix == u"rtf") {
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        text = file.readAll();
    } else {
        QHash<QString, QByteArray> parts;
        QVERIFY(brixo::Doc::extractZipToMemory(saved, &parts));
        text = parts.value(QStringLiteral("word/document.xml"));
    }
    const qsizetype movie = text.indexOf("Here is a movie ");
    const qsizetype pict = text.indexOf(suffix == u"rtf" ? "{\\pict" : "<w:drawing", movie);
    const qsizetype typed = text.indexOf("Pennix", pict);
    const qsizetype icon = text.indexOf(" icon.", typed);
    const QByteArray between = text.mid(qMax<qsizetype>(0, movie), icon - movie);
    QVERIFY2(movie >= 0 && pict > movie && typed > pict && icon > typed, text.mid(qMax<qsizetype>(0, movie), 200).constData());
    QVERIFY2(!between.contains(suffix == u"rtf" ? "\\par" : "</w:p>"), between.constData());
    if (deleted) {
        const qsizetype opens = text.lastIndexOf("<w:del ", pict);
        const qsizetype closes = text.indexOf("</w:del>", pict);
        QVERIFY2(opens > movie && closes > pict && closes < typed, between.constData());
    } else {
        QVERIFY2(!between.contains("<w:del "), between.constData());
    }
    closeWindow();
    QVERIFY(open(saved));
    checkPictureBetween(QStringLiteral("Pennix") + kAfter, width);
}

// A picture in a tracked deletion is drawn framed and struck through in
// the deletion's colour, (220, 38, 38), as the words of the deletion are
// struck through in it, the words right after it too; a picture outside a
// deletion is drawn as it is.
void TestPicturesAmongWords::deletedPictureIsMarkedAsDeletedWordsAre_data()
{
    QTest::addColumn<QByteArray>("open");  // what the picture's run stands in
    QTest::addColumn<QByteArray>("close");
    QTest::addColumn<bool>("marked");

    const QByteArray deletion = "<w:del w:id=\"1\" w:author=\"Kim\" w:date=\"2024-01-02T03:04:00Z\">";
    QTest::newRow("deletion") << deletion << QByteArray("</w:del>") << true;
    QTest::newRow("deletion in a link")
        << "<w:hyperlink w:anchor=\"Top\">" + deletion << QByteArray("</w:del></w:hyperlink>") << true;
    QTest::newRow("insertion") << QByteArray("<w:ins w:id=\"1\" w:author=\"Kim\" w:date=\"2024-01-02T03:04:00Z\">")
                               << QByteArray("</w:ins>") << false;
    QTest::newRow("no change") << QByteArray() << QByteArray() << false;
}

void TestPicturesAmongWords::deletedPictureIsMarkedAsDeletedWordsAre()
{
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    QFETCH(bool, marked);
    const QByteArray text = marked ? "delText" : "t";
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("movie.docx"));
    // A green picture of 60 x 45 pt (762000 x 571500 EMU).
    writeFixture(path,
                 "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"Top\"/><w:r><w:t>Before.</w:t></w:r>"
                 "<w:bookmarkEnd w:id=\"0\"/></w:p><w:p><w:r><w:t xml:space=\"preserve\">Here is a movie </w:t></w:r>"
                     + open + "<w:r>" + inlinePicture("rId8") + "</w:r><w:r><w:" + text + ">old</w:" + text
                     + "></w:r>" + close
                     + "<w:r><w:t xml:space=\"preserve\"> icon.</w:t></w:r></w:p>",
                 {{QStringLiteral("word/media/image1.png"), pngBytes(QColor(0, 160, 0), QSize(40, 30))}},
                 {rel("rId8", "image", "media/image1.png")});
    QVERIFY(this->open(path));
    QTextDocument *doc = m_canvas->textDocument();
    const int picture = pictureFrom(doc, doc->find(kBefore).selectionEnd());
    QVERIFY(picture >= 0);
    const QRectF line = rangeRect(m_canvas, picture, picture + 1);
    // The picture stands on the line's baseline: its rectangle is its width
    // and 45 pt up from there.
    const QTextBlock block = doc->findBlock(picture);
    const QTextLine textLine = block.layout()->lineForTextPosition(picture - block.position());
    const QRectF shown(line.left(), line.top() + textLine.ascent() - 45.0, line.width(), 45.0);
    const QImage window = m_window->grabWindow();
    const qreal ratio = window.devicePixelRatio();
    const QPointF topLeft = windowPointOf(m_canvas, shown.topLeft()) * ratio;
    const QPointF bottomRight = windowPointOf(m_canvas, shown.bottomRight()) * ratio;
    const QRect pixels = QRectF(topLeft, bottomRight).toAlignedRect();
    const auto isMark = [](QColor c) { return c.red() > 170 && c.green() < 110 && c.blue() < 110; };
    const auto isPicture = [](QColor c) { return c.green() > 120 && c.red() < 80 && c.blue() < 80; };
    // Across the middle of the picture, and down the middle of it.
    int across = 0;
    int acrossPicture = 0;
    for (int x = pixels.left() + 4; x <= pixels.right() - 4; ++x) {
        bool mark = false;
        for (int dy = -2; dy <= 2; ++dy)
            mark = mark || isMark(window.pixelColor(x, pixels.center().y() + dy));
        across += mark ? 1 : 0;
        acrossPicture += isPicture(window.pixelColor(x, pixels.top() + pixels.height() / 4)) ? 1 : 0;
    }
    int down = 0;
    for (int y = pixels.top() + 4; y <= pixels.bottom() - 4; ++y)
        down += isMark(window.pixelColor(pixels.center().x(), y)) ? 1 : 0;
    // The words after it ("old"), on the same line.
    const QRectF wordsAfter = rangeRect(m_canvas, picture + 1, picture + 4);
    const QRect wordPixels = QRectF(windowPointOf(m_canvas, wordsAfter.topLeft()) * ratio,
                                    windowPointOf(m_canvas, wordsAfter.bottomRight()) * ratio)
                                 .toAlignedRect();
    int inWords = 0;
    for (int x = wordPixels.left(); x <= wordPixels.right(); ++x) {
        for (int y = wordPixels.top(); y <= wordPixels.bottom(); ++y)
            inWords += isMark(window.pixelColor(x, y)) ? 1 : 0;
    }
    const int width = pixels.width() - 8;
    const QString seen = QStringLiteral("picture at %1,%2 %3x%4: %5 of %6 pixels across its middle in the mark's "
                                        "colour, %7 down it, %8 across it in the picture's; %9 in the words "
                                        "after it")
                             .arg(pixels.left()).arg(pixels.top()).arg(pixels.width()).arg(pixels.height())
                             .arg(across).arg(width).arg(down).arg(acrossPicture).arg(inWords);
    // The picture itself is drawn either way.
    QVERIFY2(acrossPicture > width * 3 / 4, qPrintable(seen));
    if (marked) {
        QVERIFY2(across > width * 3 / 4, qPrintable(seen));
        // Struck across, not painted over: down its middle only the line.
        QVERIFY2(down > 0 && down < 10, qPrintable(seen));
        // Struck through in the mark's colour: its letters and its line.
        QVERIFY2(inWords >= wordPixels.width(), qPrintable(seen));
    } else {
        QVERIFY2(across == 0 && inWords == 0, qPrintable(seen));
    }
}

void TestPicturesAmongWords::checkPictureBetween(const QString &after, double width)
{
    QTextDocument *doc = m_canvas->textDocument();
    const QTextCursor before = doc->find(kBefore);
    QVERIFY(!before.isNull());
    const QTextCursor following = doc->find(after, before.selectionEnd());
    QVERIFY(!following.isNull());
    const int picture = pictureFrom(doc, before.selectionEnd());
    QVERIFY(picture >= 0);
    const QString where = QStringLiteral("words before in block %1, picture in block %2, words after in block %3")
                              .arg(doc->findBlock(before.selectionStart()).blockNumber())
                              .arg(doc->findBlock(picture).blockNumber())
                              .arg(doc->findBlock(following.selectionStart()).blockNumber());
    QVERIFY2(doc->findBlock(picture) == doc->findBlock(before.selectionStart())
                 && doc->findBlock(picture) == doc->findBlock(following.selectionStart()),
             qPrintable(where));
    QCOMPARE(lineOf(doc, picture), lineOf(doc, before.selectionStart()));
    QCOMPARE(lineOf(doc, picture), lineOf(doc, following.selectionEnd()));
    const QRectF words = rangeRect(m_canvas, before.selectionStart(), before.selectionEnd());
    const QRectF shown = rangeRect(m_canvas, picture, picture + 1);
    const QRectF rest = rangeRect(m_canvas, following.selectionStart(), following.selectionEnd());
    const QString places = QStringLiteral("words end at %1, picture from %2 to %3, words after from %4")
                               .arg(words.right()).arg(shown.left()).arg(shown.right()).arg(rest.left());
    QVERIFY2(std::abs(shown.width() - width) < 0.5, qPrintable(places));
    QVERIFY2(words.right() <= shown.left() + 0.5 && shown.right() <= rest.left() + 0.5, qPrintable(places));
}

bool TestPicturesAmongWords::saveAs(const QString &path)
{
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QObject *browser = find(m_root.data(), QStringLiteral("documentBrowser"));
    if (!vm || !browser)
        return false;
    browser->setProperty("suppressFileDialogs", false);
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QObject *dialog = find(browser, QStringLiteral("saveDialog"));
    if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("visible").toBool(); }, 10000))
        return false;
    QObject *nameField = find(dialog, QStringLiteral("fileDialogNameField"));
    if (!nameField || !QTest::qWaitFor([nameField] { return nameField->property("activeFocus").toBool(); }, 10000))
        return false;
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar ch : path)
        QTest::keyClick(m_window, ch.toLatin1());
    QTest::keyClick(m_window, Qt::Key_Return);
    return QTest::qWaitFor([&] { return QFileInfo(path).size() > 0 && !vm->property("isModified").toBool(); }, 20000);
}

QTEST_MAIN(TestPicturesAmongWords)
#include "tst_picturesamongwords.moc"
