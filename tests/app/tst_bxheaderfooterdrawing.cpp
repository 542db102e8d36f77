// Headers and footers drawn as the file holds them, in the program's own
// window: each paragraph of a header or footer on its own line, and a
// table's cell words drawn in its cell. Headers and footers written in the
// window, opened with the ribbon's button or a double-click on the page's
// header, and saved in every format.

#include <QtTest>

#include <QBuffer>
#include <QFontInfo>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QStyleHints>

#include "bxcorpus.h"
#include "bxhwpxfixture.h"
#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "bxzipparts.h"
#include "formats/docx/docxtestutil.h"
#include "formats/odt/odttestutil.h"

using namespace BxWindowTesting;

namespace {

const double kCm = 72.0 / 2.54;

// An A4 page with margins of 2 cm, its standard master page holding
// `header` and `footer` (each with a room of 0.1 cm and 0.25 cm spacing
// from the body) and the body `body`; paragraphs of style Red, Blue and Green are drawn
// in those colours at 14 pt, and table HeaderTable is 12 cm wide from the
// left margin.
QHash<QString, QByteArray> pagePackage(const QString &header, const QString &footer,
                                       const QString &body = QStringLiteral(
                                           "<text:p text:style-name=\"Standard\">Body words</text:p>"),
                                       const QString &moreStyles = QString())
{
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"), OdtTest::manifest());
    parts.insert(QStringLiteral("content.xml"),
                 OdtTest::content(body));
    const auto coloured = [](const QString &name, const QString &colour) {
        return QStringLiteral("<style:style style:name=\"%1\" style:family=\"paragraph\" "
                              "style:parent-style-name=\"Standard\"><style:text-properties fo:color=\"%2\" "
                              "fo:font-size=\"14pt\"/></style:style>")
            .arg(name, colour);
    };
    parts.insert(QStringLiteral("styles.xml"), OdtTest::styles(
        QStringLiteral("<office:styles><style:style style:name=\"Standard\" style:family=\"paragraph\"/>")
        + moreStyles + coloured(QStringLiteral("Red"), QStringLiteral("#ff0000"))
        + coloured(QStringLiteral("Blue"), QStringLiteral("#0000ff"))
        + coloured(QStringLiteral("Green"), QStringLiteral("#00c000"))
        + QStringLiteral(
            "</office:styles><office:automatic-styles>"
            "<style:style style:name=\"HT\" style:family=\"table\"><style:table-properties "
            "style:width=\"12cm\" table:align=\"left\"/></style:style>"
            "<style:page-layout style:name=\"Mpm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
            "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
            "fo:margin-right=\"2cm\"/><style:header-style><style:header-footer-properties fo:min-height=\"0.1cm\" "
            "fo:margin-bottom=\"0.25cm\"/></style:header-style><style:footer-style><style:header-footer-properties "
            "fo:min-height=\"0.1cm\" fo:margin-top=\"0.25cm\"/></style:footer-style></style:page-layout>"
            "</office:automatic-styles><office:master-styles>"
            "<style:master-page style:name=\"Standard\" style:page-layout-name=\"Mpm1\"><style:header>")
        + header + QStringLiteral("</style:header><style:footer>") + footer
        + QStringLiteral("</style:footer></style:master-page></office:master-styles>")));
    return parts;
}

QString paragraph(const QString &style, const QString &words)
{
    return QStringLiteral("<text:p text:style-name=\"%1\">%2</text:p>").arg(style, words);
}

QString table(const QString &cellWords)
{
    return QStringLiteral("<table:table table:name=\"HeaderTable\" table:style-name=\"HT\"><table:table-column/>"
                          "<table:table-row><table:table-cell office:value-type=\"string\">")
           + paragraph(QStringLiteral("Green"), cellWords)
           + QStringLiteral("</table:table-cell></table:table-row></table:table>");
}

void typeKeys(QQuickWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(window, ch.toLatin1());
}

QPointF centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// A Word text box set against the page, `x`, `y`, `width` and `height` in
// points, behind the text, holding `words`.
QByteArray pageTextBox(int id, double x, double y, double width, double height, const QByteArray &words)
{
    const auto emu = [](double points) { return QByteArray::number(qRound64(points * 12700)); };
    return "<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
           "relativeHeight=\"" + QByteArray::number(id) + "\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" "
           "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"page\"><wp:posOffset>"
           + emu(x) + "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>" + emu(y)
           + "</wp:posOffset></wp:positionV><wp:extent cx=\"" + emu(width) + "\" cy=\"" + emu(height)
           + "\"/><wp:wrapNone/><wp:docPr id=\"" + QByteArray::number(id) + "\" name=\"Box\"/><a:graphic><a:graphicData "
           "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr "
           "txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + emu(width) + "\" cy=\""
           + emu(height) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></wps:spPr><wps:txbx>"
           "<w:txbxContent><w:p><w:r><w:t>" + words + "</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr "
           "lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"/></wps:wsp></a:graphicData></a:graphic></wp:anchor>"
           "</w:drawing></w:r>";
}

bool isRed(const QColor &c) { return c.red() > 160 && c.green() < 110 && c.blue() < 110; }
bool isBlue(const QColor &c) { return c.blue() > 160 && c.red() < 110 && c.green() < 110; }
bool isGreen(const QColor &c) { return c.green() > 120 && c.red() < 100 && c.blue() < 100; }

} // namespace

class TestBxHeaderFooterDrawing : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void eachParagraphOnItsOwnLine_data();
    void eachParagraphOnItsOwnLine();
    void tableCellWordsAreDrawn_data();
    void tableCellWordsAreDrawn();
    void tallHeaderPushesTheBodyDown();
    void headerWrittenInTheWindowIsSaved_data();
    void headerWrittenInTheWindowIsSaved();
    void bodysCountsStandWhileTheHeaderIsWritten();
    void hwpxHeaderTypedIntoKeepsItsParagraph();
    void sizeBoxFollowsTheCaretIntoTheHeader_data();
    void sizeBoxFollowsTheCaretIntoTheHeader();
    void typedWordsTakeTheHeadersFormat_data();
    void typedWordsTakeTheHeadersFormat();
    void newStoryTakesTheFilesBodyStyle_data();
    void newStoryTakesTheFilesBodyStyle();
    void storyStandsAsOnThePageWhileWritten_data();
    void storyStandsAsOnThePageWhileWritten();
    void undoInTheHeaderLeavesTheBodysObjects();
    void headerWritingIsUndoneFromTheBody_data();
    void headerWritingIsUndoneFromTheBody();
    void caretStandsOnTheDrawnPageNumber_data();
    void caretStandsOnTheDrawnPageNumber();
    void bodyKeepsItsCaretWhileTheHeaderIsWritten_data();
    void bodyKeepsItsCaretWhileTheHeaderIsWritten();
    void emptyBodysHintStaysOffWhileTheHeaderIsWritten();
    void newDocumentsHeaderTakesTheBodysSize_data();
    void newDocumentsHeaderTakesTheBodysSize();
    void doubleClickOnWhatTheFooterDraws_data();
    void doubleClickOnWhatTheFooterDraws();

private:
    // Opens the page in the window and brings its header (or its footer)
    // into view, as a user scrolls to it; then takes the window's picture.
    bool openAndLook(const QHash<QString, QByteArray> &parts, bool header);
    // Brings the first page's header (or footer) into view and takes the
    // window's picture.
    bool look(bool header);
    // The ink of `colour` on the page in the picture taken, as a rectangle
    // in points of the page; empty when there is none. Only between `top`
    // and `bottom` of the page where they are given.
    QRectF inkOnPage(bool (*colour)(const QColor &), double top = -1, double bottom = -1) const;
    // The Page tab's header (footer) button clicked, as a user does.
    void clickHeaderFooterButton(bool header);
    // The Page tab's page number button clicked: its menu opens and takes
    // the keyboard from the page; Escape closes it.
    void openAndCloseThePageNumberMenu(bool *hintShown);
    // A point of the page, in points, as a point of the window.
    QPoint windowPointOfPage(const QPointF &page) const;
    // The caret's rectangle in points of the page.
    QRectF caretOnPage() const;

    QTemporaryDir m_files;
    QImage m_picture;
    QRect m_view; // the canvas in the picture
    QPointF m_origin; // the page's top left corner in the picture
    double m_scale = 1; // pixels of the picture to a point of the page
};

void TestBxHeaderFooterDrawing::initTestCase()
{
    useOwnHome();
    QVERIFY(m_files.isValid());
}

void TestBxHeaderFooterDrawing::cleanup()
{
    closeWindow();
}

bool TestBxHeaderFooterDrawing::openAndLook(const QHash<QString, QByteArray> &parts, bool header)
{
    const QString path = m_files.filePath(QStringLiteral("page.odt"));
    QFile::remove(path);
    if (!zipParts(parts, path) || !open(path))
        return false;
    return look(header);
}

bool TestBxHeaderFooterDrawing::look(bool header)
{
    m_canvas->setScrollY(0);
    if (!header) {
        const double foot = m_canvas->pageHeightPt() * m_canvas->zoom() - m_canvas->height() + 40;
        if (foot > 0)
            m_canvas->setScrollY(foot);
    }
    BxQmlHarness::settle(m_window);
    m_picture = m_window->grabWindow();
    const qreal ratio = m_picture.devicePixelRatio();
    m_origin = windowPointOf(m_canvas, QPointF(0, 0)) * ratio;
    m_scale = m_canvas->zoom() * ratio;
    const QRectF canvas = m_canvas->mapRectToScene(QRectF(0, 0, m_canvas->width(), m_canvas->height()));
    m_view = QRectF(canvas.topLeft() * ratio, canvas.size() * ratio).toAlignedRect();
    return !m_picture.isNull();
}

QRectF TestBxHeaderFooterDrawing::inkOnPage(bool (*colour)(const QColor &), double top, double bottom) const
{
    QRectF page(m_origin, QSizeF(m_canvas->pageWidthPt() * m_scale, m_canvas->pageHeightPt() * m_scale));
    if (top >= 0 && bottom > top) {
        page.setTop(m_origin.y() + top * m_scale);
        page.setBottom(m_origin.y() + bottom * m_scale);
    }
    const QRect area = page.toAlignedRect().intersected(m_view).intersected(m_picture.rect());
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (colour(m_picture.pixelColor(x, y)))
                ink |= QRect(x, y, 1, 1);
        }
    }
    if (ink.isEmpty())
        return QRectF();
    return QRectF((ink.left() - m_origin.x()) / m_scale, (ink.top() - m_origin.y()) / m_scale,
                  ink.width() / m_scale, ink.height() / m_scale);
}

void TestBxHeaderFooterDrawing::clickHeaderFooterButton(bool header)
{
    QObject *ribbon = BxQmlHarness::find(m_root.data(), QStringLiteral("ribbonBar"));
    auto *tab = qobject_cast<QQuickItem *>(BxQmlHarness::find(ribbon, QStringLiteral("ribbonTab_3")));
    QVERIFY(tab);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(tab).toPoint());
    auto *button = qobject_cast<QQuickItem *>(BxQmlHarness::find(
        ribbon, header ? QStringLiteral("ribbonPageHeaderButton") : QStringLiteral("ribbonPageFooterButton")));
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible() && button->width() > 0);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(button).toPoint());
}

void TestBxHeaderFooterDrawing::openAndCloseThePageNumberMenu(bool *hintShown)
{
    QObject *ribbon = BxQmlHarness::find(m_root.data(), QStringLiteral("ribbonBar"));
    auto *tab = qobject_cast<QQuickItem *>(BxQmlHarness::find(ribbon, QStringLiteral("ribbonTab_3")));
    QVERIFY(tab);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(tab).toPoint());
    auto *button = qobject_cast<QQuickItem *>(BxQmlHarness::find(ribbon, QStringLiteral("ribbonPagePageNumberButton")));
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible() && button->width() > 0);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(button).toPoint());
    QObject *menu = BxQmlHarness::find(m_root.data(), QStringLiteral("pageNumberMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    QTRY_VERIFY(!m_canvas->hasActiveFocus());
    BxQmlHarness::settle(m_window);
    auto *hint = qobject_cast<QQuickItem *>(BxQmlHarness::find(m_root.data(), QStringLiteral("emptyStatePlaceholder")));
    QVERIFY(hint);
    *hintShown = hint->isVisible();
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("visible").toBool());
}

QPoint TestBxHeaderFooterDrawing::windowPointOfPage(const QPointF &page) const
{
    const qreal ratio = m_picture.devicePixelRatio();
    return ((m_origin + page * m_scale) / ratio).toPoint();
}

QRectF TestBxHeaderFooterDrawing::caretOnPage() const
{
    const QRectF item = m_canvas->canvasCaretScreenRect();
    const qreal ratio = m_picture.devicePixelRatio();
    const QPointF topLeft = (m_canvas->mapToScene(item.topLeft()) * ratio - m_origin) / m_scale;
    return QRectF(topLeft, item.size() * ratio / m_scale);
}

void TestBxHeaderFooterDrawing::eachParagraphOnItsOwnLine_data()
{
    QTest::addColumn<bool>("header");
    QTest::newRow("two paragraphs in the footer") << false;
    QTest::newRow("two paragraphs in the header") << true;
}

// Two left-aligned paragraphs, red "Page" then blue "Inside": each starts
// at the left margin (2 cm), the second's line below the first's, both in
// the band between the paper's edge and the body.
void TestBxHeaderFooterDrawing::eachParagraphOnItsOwnLine()
{
    QFETCH(bool, header);
    const QString two = paragraph(QStringLiteral("Red"), QStringLiteral("Page"))
                        + paragraph(QStringLiteral("Blue"), QStringLiteral("Inside"));
    const QString other = paragraph(QStringLiteral("Standard"), QString());
    const QHash<QString, QByteArray> parts = header ? pagePackage(two, other) : pagePackage(other, two);
    QVERIFY(openAndLook(parts, header));
    const QRectF red = inkOnPage(isRed);
    QVERIFY2(!red.isEmpty(), "no red ink");
    const QRectF blue = inkOnPage(isBlue);
    QVERIFY2(!blue.isEmpty(), "no blue ink");
    const QString places = QStringLiteral("red %1,%2 %3x%4, blue %5,%6 %7x%8")
                               .arg(red.x()).arg(red.y()).arg(red.width()).arg(red.height())
                               .arg(blue.x()).arg(blue.y()).arg(blue.width()).arg(blue.height());
    QVERIFY2(red.bottom() < blue.top(), qPrintable(places));
    QVERIFY2(qAbs(red.left() - 2 * kCm) < 4 && qAbs(blue.left() - 2 * kCm) < 4, qPrintable(places));
    const double pageHeight = 29.7 * kCm;
    if (header)
        QVERIFY2(red.top() > 0 && blue.bottom() < 4 * kCm, qPrintable(places));
    else
        QVERIFY2(red.top() > pageHeight - 4 * kCm && blue.bottom() < pageHeight, qPrintable(places));
}

void TestBxHeaderFooterDrawing::tableCellWordsAreDrawn_data()
{
    QTest::addColumn<bool>("header");
    QTest::newRow("a table in the header, under a paragraph") << true;
    QTest::newRow("a table in the footer, under a paragraph") << false;
}

// A paragraph, then a table of one cell 12 cm wide from the left margin
// whose green words are drawn inside the cell, in the band between the
// paper's edge and the body.
void TestBxHeaderFooterDrawing::tableCellWordsAreDrawn()
{
    QFETCH(bool, header);
    const QString story = paragraph(QStringLiteral("Red"), QStringLiteral("Top")) + table(QStringLiteral("Cell"));
    const QString other = paragraph(QStringLiteral("Standard"), QString());
    const QHash<QString, QByteArray> parts = header ? pagePackage(story, other) : pagePackage(other, story);
    QVERIFY(openAndLook(parts, header));
    const QRectF green = inkOnPage(isGreen);
    QVERIFY2(!green.isEmpty(), "no ink of the cell's words");
    const QRectF red = inkOnPage(isRed);
    QVERIFY2(!red.isEmpty(), "no ink of the paragraph above the table");
    const QString places = QStringLiteral("cell words %1,%2 %3x%4, paragraph %5,%6")
                               .arg(green.x()).arg(green.y()).arg(green.width()).arg(green.height())
                               .arg(red.x()).arg(red.y());
    const QRectF cellColumn(2 * kCm, 0, 12 * kCm, 29.7 * kCm);
    QVERIFY2(cellColumn.contains(green), qPrintable(places));
    QVERIFY2(red.bottom() < green.top(), qPrintable(places));
    const double pageHeight = 29.7 * kCm;
    if (header)
        QVERIFY2(green.bottom() < 5 * kCm, qPrintable(places));
    else
        QVERIFY2(green.top() > pageHeight - 5 * kCm && green.bottom() < pageHeight, qPrintable(places));
}

// A header of five lines of 14 pt words is taller than the room its page
// style gives it (0.1 cm): LibreOffice grows the header and moves the body
// down (ODF 1.3 part 3, 20.253 fo:min-height in style:header-style), and
// so does the window. The body's green words stand below the header's last,
// blue line, not under it.
void TestBxHeaderFooterDrawing::tallHeaderPushesTheBodyDown()
{
    QString header;
    for (int line = 1; line <= 4; ++line)
        header += paragraph(QStringLiteral("Red"), QStringLiteral("Line %1").arg(line));
    header += paragraph(QStringLiteral("Blue"), QStringLiteral("Last"));
    QVERIFY(openAndLook(pagePackage(header, paragraph(QStringLiteral("Standard"), QString()),
                                    paragraph(QStringLiteral("Green"), QStringLiteral("Body words"))),
                        true));
    const QRectF red = inkOnPage(isRed);
    const QRectF blue = inkOnPage(isBlue);
    const QRectF green = inkOnPage(isGreen);
    QVERIFY2(!red.isEmpty() && !blue.isEmpty() && !green.isEmpty(), "missing ink");
    const QString places = QStringLiteral("red %1..%2, blue %3..%4, green %5..%6")
                               .arg(red.top()).arg(red.bottom()).arg(blue.top()).arg(blue.bottom())
                               .arg(green.top()).arg(green.bottom());
    // The header starts at the page's 2 cm margin, its five lines each at
    // least 14 pt high.
    QVERIFY2(red.top() > 2 * kCm - 1 && blue.bottom() > 2 * kCm + 4 * 14, qPrintable(places));
    QVERIFY2(green.top() > blue.bottom(), qPrintable(places));
}

void TestBxHeaderFooterDrawing::headerWrittenInTheWindowIsSaved_data()
{
    QTest::addColumn<QString>("source");  // "bare": no header or footer; "headed": the header "Old head"
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("doubleClick"); // else the ribbon's button
    QTest::addColumn<bool>("bold");        // the typed line made bold with Shift+Home, Ctrl+B
    QTest::addColumn<bool>("leaveByDoubleClick"); // on the body; else Escape
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<QString>("written"); // the header's (footer's) words after reopening

    for (const char *suffix : {"hwpx", "docx", "odt"}) {
        // The placeholder the button adds is selected: the words replace it.
        QTest::newRow(qPrintable(QStringLiteral("header button, bold, %1").arg(QLatin1String(suffix))))
            << "bare" << true << false << true << false << QString::fromLatin1(suffix) << QStringLiteral("Pennix top");
        QTest::newRow(qPrintable(QStringLiteral("footer button, %1").arg(QLatin1String(suffix))))
            << "bare" << false << false << false << false << QString::fromLatin1(suffix) << QStringLiteral("Pennix top");
    }
    // The caret goes to the end of the header's words.
    QTest::newRow("double-click on the header, odt") << "headed" << true << true << false << false << "odt"
                                                     << QStringLiteral("Old headPennix top");
    QTest::newRow("header button on a header, docx") << "headed" << true << false << false << false << "docx"
                                                     << QStringLiteral("Old headPennix top");
    QTest::newRow("header button, left by a double-click on the body, hwpx")
        << "bare" << true << false << false << true << "hwpx" << QStringLiteral("Pennix top");
}

// The header (footer) opened as a user does, "Pennix top" typed (and made
// bold), Escape (or a double-click just after the body's first word), "Z"
// typed, saved through the Save As dialog and reopened: the header holds the
// words typed, nothing else; the body the "Z" typed where the caret was
// before (or where the double-click landed).
void TestBxHeaderFooterDrawing::headerWrittenInTheWindowIsSaved()
{
    QFETCH(QString, source);
    QFETCH(bool, header);
    QFETCH(bool, doubleClick);
    QFETCH(bool, bold);
    QFETCH(bool, leaveByDoubleClick);
    QFETCH(QString, saveAs);
    QFETCH(QString, written);
    const QString path = m_files.filePath(QStringLiteral("written.odt"));
    QFile::remove(path);
    const QString body = QStringLiteral("<text:p text:style-name=\"Standard\">Body words</text:p>");
    QVERIFY(zipParts(source == QLatin1String("bare")
                         ? OdtTest::libreOfficeText(body)
                         : pagePackage(paragraph(QStringLiteral("Standard"), QStringLiteral("Old head")),
                                       QString(), body),
                     path));
    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    // Just after the body's first word, where a double-click leaving the
    // header puts the caret.
    const QRectF firstWord = rangeRect(m_canvas, 0, 4);
    const QPointF onBody(firstWord.right() + 0.5, firstWord.center().y());
    if (doubleClick) {
        // Into the header's words, above the body's first line.
        auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(m_canvas->textDocument()->documentLayout());
        const QPointF inHeader(layouter->leftMargin() + 10, 2 * kCm + 4);
        QVERIFY(inHeader.y() < layouter->topMargin());
        QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPointOf(m_canvas, inHeader).toPoint());
    } else {
        clickHeaderFooterButton(header);
    }
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
    typeKeys(m_window, QStringLiteral("Pennix top"));
    if (bold) {
        QTest::keyClick(m_window, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(m_window, Qt::Key_B, Qt::ControlModifier);
    }
    if (leaveByDoubleClick) {
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPointOf(m_canvas, onBody).toPoint());
    } else {
        QTest::keyClick(m_window, Qt::Key_Escape);
    }
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
    typeKeys(m_window, QStringLiteral("Z"));

    const QString saved = m_files.filePath(QStringLiteral("written.") + saveAs);
    QFile::remove(saved);
    saveAsThroughTheDialog(saved);
    if (QTest::currentTestFailed())
        return;
    closeWindow();
    QVERIFY(open(saved));
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    const auto words = [vm](bool ofHeader) {
        QString text;
        QMetaObject::invokeMethod(vm, "getHeaderFooterText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                                  Q_ARG(bool, ofHeader));
        return text;
    };
    QCOMPARE(words(header), written);
    QCOMPARE(words(!header), QString());
    if (bold) {
        // Opened again: the words are bold.
        clickHeaderFooterButton(header);
        QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
        const QTextBlock first = m_canvas->textDocument()->firstBlock();
        QCOMPARE(first.text(), written);
        for (auto it = first.begin(); !it.atEnd(); ++it)
            QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Bold));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
    }
    QCOMPARE(m_canvas->currentPlainText().trimmed(),
             leaveByDoubleClick ? QStringLiteral("BodyZ words") : QStringLiteral("ZBody words"));
}

// A body of two pages and 120 words: writing five words in the header
// leaves the status bar's pages and words those of the body.
void TestBxHeaderFooterDrawing::bodysCountsStandWhileTheHeaderIsWritten()
{
    QString body;
    for (int i = 0; i < 60; ++i)
        body += QStringLiteral("<text:p text:style-name=\"Standard\">Body words</text:p>");
    const QString path = m_files.filePath(QStringLiteral("long.odt"));
    QFile::remove(path);
    QVERIFY(zipParts(OdtTest::libreOfficeText(body), path));
    QVERIFY(open(path));
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTRY_COMPARE(vm->property("pageCount").toInt(), 2);
    QTRY_COMPARE(vm->property("wordCount").toInt(), 120);
    clickHeaderFooterButton(true);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 1);
    typeKeys(m_window, QStringLiteral("one two three four five"));
    QTRY_COMPARE(m_canvas->textDocument()->toPlainText(), QStringLiteral("one two three four five"));
    // The counts the typing sends are queued: they have arrived.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(vm->property("pageCount").toInt(), 2);
    QCOMPARE(vm->property("wordCount").toInt(), 120);
}

// An HWPX file whose first paragraph carries the section's properties, a
// header and a footer of two paragraphs each: the header opened with the
// ribbon's button, a word typed at the end of its words, Escape, Ctrl+S. The
// paragraph is saved as the file held it but for the header's last
// paragraph; the header's first and the footer stand as read.
void TestBxHeaderFooterDrawing::hwpxHeaderTypedIntoKeepsItsParagraph()
{
    const auto story = [](const QByteArray &kind, int id, const QByteArray &words) {
        return "<hp:ctrl><hp:" + kind + " id=\"" + QByteArray::number(id)
               + "\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" "
                 "vertAlign=\"BOTTOM\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"41000\" "
                 "textHeight=\"4000\" hasTextRef=\"0\" hasNumRef=\"0\"><hp:p id=\"" + QByteArray::number(id + 20)
               + "\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
                 "<hp:run charPrIDRef=\"0\"><hp:t>First</hp:t></hp:run><hp:run charPrIDRef=\"1\"/>"
                 "<hp:run charPrIDRef=\"0\"><hp:t> line</hp:t></hp:run></hp:p><hp:p id=\"" + QByteArray::number(id + 10)
               + "\" paraPrIDRef=\"0\" styleIDRef=\"0\" pageBreak=\"0\" columnBreak=\"0\" merged=\"0\">"
                 "<hp:run charPrIDRef=\"0\"><hp:t>" + words + "</hp:t></hp:run></hp:p></hp:subList></hp:" + kind
               + "></hp:ctrl>";
    };
    const QByteArray header = story("header", 1, "Old head");
    const QByteArray footer = story("footer", 2, "Old foot");
    const QByteArray first = BxHwpxFixture::fixtureParagraph(
        "<hp:run charPrIDRef=\"0\">" + BxHwpxFixture::fixtureSectionProperties() + header + footer
            + "<hp:t>Body words</hp:t></hp:run>",
        0);
    const QString path = m_files.filePath(QStringLiteral("headed.hwpx"));
    QFile::remove(path);
    QVERIFY(BxHwpxFixture::packFixture(path, {BxHwpxFixture::fixtureBareSection(first)}));
    QVERIFY(open(path));
    clickHeaderFooterButton(true);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 1);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeKeys(m_window, QStringLiteral(" Pennix"));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!vm->property("isModified").toBool(), 20000);

    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray section = saved.value(QStringLiteral("Contents/section0.xml"));
    // Up to the header's last paragraph, its first as read.
    const QByteArray before = first.left(first.indexOf(header)) + header.left(header.indexOf("<hp:p id=\"11\""));
    const QByteArray after = "</hp:subList></hp:header></hp:ctrl>" + footer + "<hp:t>Body words</hp:t></hp:run></hp:p>";
    const qsizetype from = section.indexOf(before);
    QVERIFY2(from >= 0, section.constData());
    const qsizetype to = section.indexOf(after, from);
    QVERIFY2(to >= 0, section.constData());
    const QByteArray typed = section.mid(from + before.size(), to - from - before.size());
    QVERIFY2(typed.contains("Old head Pennix"), typed.constData());
    QVERIFY2(!typed.contains("<hp:ctrl>"), typed.constData());
}

void TestBxHeaderFooterDrawing::sizeBoxFollowsTheCaretIntoTheHeader_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("headerRun"); // the header's words, for a Word file
    // The header's words at 14 pt (style Red), the body's at the default.
    QTest::newRow("odt: a header of its own size") << "odt" << QByteArray();
    // The body's words at 20 pt, the header's naming no size.
    QTest::newRow("docx: a header naming no size") << "docx" << QByteArray("<w:r><w:t>Old head</w:t></w:r>");
    // An empty header the words are typed into.
    QTest::newRow("docx: an empty header") << "docx" << QByteArray();
}

// The ribbon's size box shows the size of the words at the caret also in a
// header opened for writing, not the size it last showed in the body.
void TestBxHeaderFooterDrawing::sizeBoxFollowsTheCaretIntoTheHeader()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, headerRun);
    const QString path = m_files.filePath(QStringLiteral("sizes.") + suffix);
    QFile::remove(path);
    if (suffix == u"odt") {
        QVERIFY(zipParts(pagePackage(paragraph(QStringLiteral("Red"), QStringLiteral("Old head")), QString(),
                                     paragraph(QStringLiteral("Standard"), QStringLiteral("Body words"))),
                         path));
    } else {
        const QByteArray headerRel = DocxTest::rel(
            "rIdHeader", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header", "header1.xml");
        DocxTest::writeFixture(
            path,
            "<w:p><w:r><w:rPr><w:sz w:val=\"40\"/></w:rPr><w:t>Body words</w:t></w:r></w:p><w:sectPr>"
            "<w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
            "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
            "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>",
            {{QStringLiteral("word/header1.xml"), DocxTest::part("hdr", "<w:p>" + headerRun + "</w:p>")}}, {headerRel});
    }
    QVERIFY(open(path));
    QObject *size = BxQmlHarness::find(m_root.data(), QStringLiteral("sizeCombo"));
    QVERIFY(size);
    // The size a paragraph's words are drawn in, as the font found for them
    // has it (to the nearest pixel).
    const auto drawn = [](const QTextBlock &block) {
        return QFontInfo(block.begin().fragment().charFormat().font()).pointSizeF();
    };
    const auto shows = [size](double points) { return std::abs(size->property("currentSize").toDouble() - points) <= 0.5; };
    const double body = drawn(m_canvas->textDocument()->firstBlock());
    QTRY_VERIFY2(shows(body), qPrintable(size->property("currentSize").toString()));
    const double before = size->property("currentSize").toDouble();
    clickHeaderFooterButton(true);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 1);
    typeKeys(m_window, QStringLiteral("ab"));
    const double head = drawn(m_canvas->textDocument()->firstBlock());
    QVERIFY(std::abs(head - body) > 1);
    QTRY_VERIFY2(shows(head), qPrintable(size->property("currentSize").toString()));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
    QTRY_COMPARE(size->property("currentSize").toDouble(), before);
}

void TestBxHeaderFooterDrawing::typedWordsTakeTheHeadersFormat_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("kind"); // "default": the document's default face; "style": the header's style's
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("size");
    for (const char *suffix : {"docx", "odt"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1: the document's default").arg(QLatin1String(suffix))))
            << QString::fromLatin1(suffix) << "default" << "DejaVu Serif" << 16.0;
        QTest::newRow(qPrintable(QStringLiteral("%1: the header's style").arg(QLatin1String(suffix))))
            << QString::fromLatin1(suffix) << "style" << "DejaVu Sans Mono" << 11.0;
    }
    // The empty run of the paragraph names character shape 1.
    QTest::newRow("hwpx: the paragraph's run") << "hwpx" << "run" << QStringLiteral("함초롬돋움") << 14.0;
}

// A file whose header holds one empty paragraph: the document's default
// face DejaVu Serif at 16 pt, the header's style (if it names one)
// DejaVu Sans Mono at 11 pt. The header opened with the ribbon's button and
// "Pennix" typed: the words are in the face and size the paragraph gives
// them, on the page, in the file saved through the Save As dialog and
// after it is opened again.
void TestBxHeaderFooterDrawing::typedWordsTakeTheHeadersFormat()
{
    QFETCH(QString, suffix);
    QFETCH(QString, kind);
    QFETCH(QString, face);
    QFETCH(double, size);
    const QString path = m_files.filePath(QStringLiteral("empty-header.") + suffix);
    QFile::remove(path);
    const bool styled = kind == u"style";
    if (suffix == u"docx") {
        const QByteArray headerRel = DocxTest::rel(
            "rIdHeader", "header", "header1.xml");
        const QByteArray stylesRel = DocxTest::rel("rIdStyles", "styles", "styles.xml");
        const QByteArray styles = DocxTest::part(
            "styles",
            "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"DejaVu Serif\" w:hAnsi=\"DejaVu Serif\" "
            "w:eastAsia=\"DejaVu Serif\" w:cs=\"DejaVu Serif\"/><w:sz w:val=\"32\"/></w:rPr></w:rPrDefault>"
            "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
            "w:val=\"Normal\"/></w:style><w:style w:type=\"paragraph\" w:styleId=\"Header\"><w:name "
            "w:val=\"header\"/><w:basedOn w:val=\"Normal\"/><w:rPr><w:rFonts w:ascii=\"DejaVu Sans Mono\" "
            "w:hAnsi=\"DejaVu Sans Mono\" w:eastAsia=\"DejaVu Sans Mono\"/><w:sz w:val=\"22\"/></w:rPr>"
            "</w:style>");
        DocxTest::writeFixture(
            path,
            "<w:p><w:r><w:t>Body words</w:t></w:r></w:p><w:sectPr>"
            "<w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
            "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
            "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>",
            {{QStringLiteral("word/header1.xml"),
              DocxTest::part("hdr", styled ? "<w:p><w:pPr><w:pStyle w:val=\"Header\"/></w:pPr></w:p>" : "<w:p/>")},
             {QStringLiteral("word/styles.xml"), styles}},
            {headerRel, stylesRel});
    } else if (suffix == u"odt") {
        const QString styles = QStringLiteral(
            "<style:default-style style:family=\"paragraph\"><style:text-properties fo:font-family=\"DejaVu Serif\" "
            "fo:font-size=\"16pt\"/></style:default-style><style:style style:name=\"Header\" "
            "style:family=\"paragraph\" style:parent-style-name=\"Standard\"><style:text-properties "
            "fo:font-family=\"DejaVu Sans Mono\" fo:font-size=\"11pt\"/></style:style>");
        QVERIFY(zipParts(pagePackage(styled ? paragraph(QStringLiteral("Header"), QString())
                                            : paragraph(QStringLiteral("Standard"), QString()),
                                     QString(), paragraph(QStringLiteral("Standard"), QStringLiteral("Body words")),
                                     styles),
                         path));
    } else {
        const QByteArray header =
            "<hp:ctrl><hp:header id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
            "lineWrap=\"BREAK\" vertAlign=\"TOP\" linkListIDRef=\"0\" linkListNextIDRef=\"0\" textWidth=\"41000\" "
            "textHeight=\"4000\" hasTextRef=\"0\" hasNumRef=\"0\"><hp:p id=\"21\" paraPrIDRef=\"0\" styleIDRef=\"0\" "
            "pageBreak=\"0\" columnBreak=\"0\" merged=\"0\"><hp:run charPrIDRef=\"1\"/></hp:p></hp:subList>"
            "</hp:header></hp:ctrl>";
        const QByteArray first = BxHwpxFixture::fixtureParagraph(
            "<hp:run charPrIDRef=\"0\">" + BxHwpxFixture::fixtureSectionProperties() + header
                + "<hp:t>Body words</hp:t></hp:run>",
            0);
        QVERIFY(BxHwpxFixture::packFixture(path, {BxHwpxFixture::fixtureBareSection(first)}));
    }
    QVERIFY(open(path));
    // What the header's words are drawn in: the face they name, found on the
    // system where it is installed, and the size.
    const auto check = [&](const QTextBlock &block, const QString &words) {
        QCOMPARE(block.text(), words);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QCOMPARE(format.fontFamilies().toStringList().value(0), face);
            if (suffix != u"hwpx")
                QCOMPARE(QFontInfo(format.font()).family(), face);
            QCOMPARE(format.fontPointSize(), size);
        }
    };
    clickHeaderFooterButton(true);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 1);
    typeKeys(m_window, QStringLiteral("Pennix"));
    check(m_canvas->textDocument()->firstBlock(), QStringLiteral("Pennix"));
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);

    const QString saved = m_files.filePath(QStringLiteral("typed-header.") + suffix);
    QFile::remove(saved);
    saveAsThroughTheDialog(saved);
    if (QTest::currentTestFailed())
        return;
    // The saved header names no face but the one its paragraph gives.
    QHash<QString, QByteArray> parts;
    QVERIFY(brixo::Doc::extractZipToMemory(saved, &parts));
    const QByteArray part = parts.value(suffix == u"docx"   ? QStringLiteral("word/header1.xml")
                                        : suffix == u"odt" ? QStringLiteral("styles.xml")
                                                           : QStringLiteral("Contents/section0.xml"));
    QVERIFY(!part.isEmpty());
    if (suffix == u"docx") {
        static const QRegularExpression named(QStringLiteral("w:(?:ascii|hAnsi|eastAsia)=\"([^\"]*)\""));
        for (auto it = named.globalMatch(QString::fromUtf8(part)); it.hasNext();)
            QCOMPARE(it.next().captured(1), face);
    } else if (suffix == u"odt") {
        // The automatic styles of the header's words.
        static const QRegularExpression named(QStringLiteral("(?:font-name|font-family)=\"'?([^\"']*)'?\""));
        const QString styles = QString::fromUtf8(part);
        for (auto it = named.globalMatch(styles); it.hasNext();) {
            const QString name = it.next().captured(1);
            QVERIFY2(name == u"DejaVu Serif" || name == u"DejaVu Sans Mono", qPrintable(name));
        }
    }
    closeWindow();
    QVERIFY(open(saved));
    clickHeaderFooterButton(true);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 1);
    check(m_canvas->textDocument()->firstBlock(), QStringLiteral("Pennix"));
}

void TestBxHeaderFooterDrawing::newStoryTakesTheFilesBodyStyle_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("doubleClick"); // on the page's header band; else the ribbon's button
    QTest::addColumn<QString>("face");     // the face of the file's body style
    QTest::addColumn<double>("size");
    for (const char *suffix : {"hwpx", "docx", "odt"}) {
        const bool hwpx = qstrcmp(suffix, "hwpx") == 0;
        const QString face = hwpx ? QStringLiteral("함초롬바탕") : QStringLiteral("DejaVu Serif");
        const double size = hwpx ? 10.0 : 16.0;
        QTest::newRow(qPrintable(QStringLiteral("%1: header button").arg(QLatin1String(suffix))))
            << QString::fromLatin1(suffix) << true << false << face << size;
        QTest::newRow(qPrintable(QStringLiteral("%1: footer button").arg(QLatin1String(suffix))))
            << QString::fromLatin1(suffix) << false << false << face << size;
        QTest::newRow(qPrintable(QStringLiteral("%1: double-click on the header band").arg(QLatin1String(suffix))))
            << QString::fromLatin1(suffix) << true << true << face << size;
    }
}

// A file without a header or footer whose body style names a face other
// than a new document's: HWPX 바탕글 in 함초롬바탕 at 10 pt (character shape
// 0), DOCX the document defaults and ODT the default style in DejaVu Serif
// at 16 pt. A new header (footer) opened as a user does and "Pennix"
// typed: the words are drawn in the body style's face and size, saved
// through the Save As dialog naming the file's own definitions (an HWPX
// file gains no character shape and no face), and reopened in them.
void TestBxHeaderFooterDrawing::newStoryTakesTheFilesBodyStyle()
{
    QFETCH(QString, suffix);
    QFETCH(bool, header);
    QFETCH(bool, doubleClick);
    QFETCH(QString, face);
    QFETCH(double, size);
    const QString path = m_files.filePath(QStringLiteral("no-story.") + suffix);
    QFile::remove(path);
    if (suffix == u"docx") {
        const QByteArray styles = DocxTest::part(
            "styles",
            "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"DejaVu Serif\" w:hAnsi=\"DejaVu Serif\" "
            "w:eastAsia=\"DejaVu Serif\" w:cs=\"DejaVu Serif\"/><w:sz w:val=\"32\"/></w:rPr></w:rPrDefault>"
            "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
            "w:val=\"Normal\"/></w:style>");
        DocxTest::writeFixture(
            path,
            "<w:p><w:r><w:t>Body words</w:t></w:r></w:p><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
            "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
            "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>",
            {{QStringLiteral("word/styles.xml"), styles}},
            {DocxTest::rel("rIdStyles", "styles", "styles.xml")});
    } else if (suffix == u"odt") {
        QHash<QString, QByteArray> parts;
        parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
        parts.insert(QStringLiteral("META-INF/manifest.xml"), OdtTest::manifest());
        parts.insert(QStringLiteral("content.xml"),
                     OdtTest::content(paragraph(QStringLiteral("Standard"), QStringLiteral("Body words"))));
        parts.insert(QStringLiteral("styles.xml"), OdtTest::styles(QStringLiteral(
            "<office:styles><style:default-style style:family=\"paragraph\"><style:text-properties "
            "fo:font-family=\"DejaVu Serif\" fo:font-size=\"16pt\"/></style:default-style>"
            "<style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\"/></office:styles>"
            "<office:automatic-styles><style:page-layout style:name=\"Mpm1\"><style:page-layout-properties "
            "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" "
            "fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"/></style:page-layout></office:automatic-styles>"
            "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"Mpm1\"/>"
            "</office:master-styles>")));
        QVERIFY(zipParts(parts, path));
    } else {
        const QByteArray first = BxHwpxFixture::fixtureParagraph(
            "<hp:run charPrIDRef=\"0\">" + BxHwpxFixture::fixtureSectionProperties() + "<hp:t>Body words</hp:t></hp:run>",
            0);
        QVERIFY(BxHwpxFixture::packFixture(path, {BxHwpxFixture::fixtureBareSection(first)}));
    }
    QVERIFY(open(path));
    const auto check = [&](const QString &where) {
        const QTextBlock block = m_canvas->textDocument()->firstBlock();
        QCOMPARE(block.text(), QStringLiteral("Pennix"));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QVERIFY2(format.fontFamilies().toStringList().value(0) == face,
                     qPrintable(where + QStringLiteral(": ") + format.fontFamilies().toStringList().join(u',')));
            if (suffix != u"hwpx")
                QCOMPARE(QFontInfo(format.font()).family(), face);
            QCOMPARE(format.fontPointSize(), size);
        }
    };
    if (doubleClick) {
        auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(m_canvas->textDocument()->documentLayout());
        QVERIFY(layouter);
        m_canvas->setScrollY(0);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        const QPointF band(layouter->leftMargin() + 10, layouter->topMargin() / 2);
        QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPointOf(m_canvas, band).toPoint());
    } else {
        clickHeaderFooterButton(header);
    }
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
    typeKeys(m_window, QStringLiteral("Pennix"));
    check(QStringLiteral("typed"));
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);

    const QString saved = m_files.filePath(QStringLiteral("new-story.") + suffix);
    QFile::remove(saved);
    saveAsThroughTheDialog(saved);
    if (QTest::currentTestFailed())
        return;
    QHash<QString, QByteArray> read;
    QHash<QString, QByteArray> parts;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &read));
    QVERIFY(brixo::Doc::extractZipToMemory(saved, &parts));
    if (suffix == u"hwpx") {
        // The story's words name the body's character shape; the head keeps
        // the file's shapes and faces, none added.
        const QByteArray section = parts.value(QStringLiteral("Contents/section0.xml"));
        const QByteArray kind = header ? "<hp:header " : "<hp:footer ";
        const qsizetype story = section.indexOf(kind);
        QVERIFY2(story >= 0, section.constData());
        const qsizetype words = section.indexOf("Pennix", story);
        QVERIFY(words > story);
        const qsizetype run = section.lastIndexOf("<hp:run ", words);
        QVERIFY(run > story);
        QVERIFY2(section.mid(run).startsWith("<hp:run charPrIDRef=\"0\""), section.mid(run, 80).constData());
        const QByteArray head = parts.value(QStringLiteral("Contents/header.xml"));
        QCOMPARE(head.count("<hh:charPr "), 2);
        QVERIFY(head.contains("<hh:charProperties itemCnt=\"2\">"));
        const QByteArray readHead = read.value(QStringLiteral("Contents/header.xml"));
        const auto faces = [](const QByteArray &part) {
            const qsizetype from = part.indexOf("<hh:fontfaces");
            return part.mid(from, part.indexOf("</hh:fontfaces>") - from);
        };
        QCOMPARE(faces(head), faces(readHead));
    } else {
        const QByteArray part = suffix == u"docx"
            ? parts.value(header ? QStringLiteral("word/header1.xml") : QStringLiteral("word/footer1.xml"))
            : parts.value(QStringLiteral("styles.xml"));
        QVERIFY(part.contains("Pennix"));
        static const QRegularExpression named(
            QStringLiteral("(?:w:ascii|w:hAnsi|w:eastAsia|font-name|font-family)=\"'?([^\"']*)'?\""));
        for (auto it = named.globalMatch(QString::fromUtf8(part)); it.hasNext();)
            QCOMPARE(it.next().captured(1), face);
    }
    closeWindow();
    QVERIFY(open(saved));
    clickHeaderFooterButton(header);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
    check(QStringLiteral("reopened"));
}

void TestBxHeaderFooterDrawing::storyStandsAsOnThePageWhileWritten_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("paragraphs");
    const auto red = [](const char *style, const char *words) {
        return QStringLiteral("<text:p text:style-name=\"%1\">%2</text:p>")
            .arg(QLatin1String(style), QString::fromUtf8(words));
    };
    for (const bool header : {true, false}) {
        const QString side = header ? QStringLiteral("header") : QStringLiteral("footer");
        QTest::newRow(qPrintable(side + QStringLiteral(": centred"))) << header << red("RedCentre", "Centred words");
        QTest::newRow(qPrintable(side + QStringLiteral(": to the right"))) << header << red("RedRight", "Right words");
        QTest::newRow(qPrintable(side + QStringLiteral(": to the left"))) << header << red("Red", "Left words");
        QTest::newRow(qPrintable(side + QStringLiteral(": justified"))) << header << red("RedJustified", "Justified words");
        QTest::newRow(qPrintable(side + QStringLiteral(": indented"))) << header << red("RedIndented", "Indented words");
        QTest::newRow(qPrintable(side + QStringLiteral(": at a tab stop")))
            << header << red("RedTabbed", "A<text:tab/>Tabbed");
        QTest::newRow(qPrintable(side + QStringLiteral(": a centred page number")))
            << header
            << red("RedCentre", "Page <text:page-number text:select-page=\"current\">1</text:page-number> of "
                                "<text:page-count>1</text:page-count>");
        QTest::newRow(qPrintable(side + QStringLiteral(": two centred paragraphs")))
            << header << red("RedCentre", "First centred") + red("RedRight", "then right");
    }
}

// A header (footer) of red words set by their paragraph's style: opened for
// writing with the ribbon's button, its words stand where the page drew
// them, in every alignment, indent and tab stop and with its page fields.
void TestBxHeaderFooterDrawing::storyStandsAsOnThePageWhileWritten()
{
    QFETCH(bool, header);
    QFETCH(QString, paragraphs);
    const QString styles = QStringLiteral(
        "<style:style style:name=\"RedCentre\" style:family=\"paragraph\" style:parent-style-name=\"Red\">"
        "<style:paragraph-properties fo:text-align=\"center\"/></style:style>"
        "<style:style style:name=\"RedRight\" style:family=\"paragraph\" style:parent-style-name=\"Red\">"
        "<style:paragraph-properties fo:text-align=\"end\"/></style:style>"
        "<style:style style:name=\"RedJustified\" style:family=\"paragraph\" style:parent-style-name=\"Red\">"
        "<style:paragraph-properties fo:text-align=\"justify\"/></style:style>"
        "<style:style style:name=\"RedIndented\" style:family=\"paragraph\" style:parent-style-name=\"Red\">"
        "<style:paragraph-properties fo:margin-left=\"4cm\"/></style:style>"
        "<style:style style:name=\"RedTabbed\" style:family=\"paragraph\" style:parent-style-name=\"Red\">"
        "<style:paragraph-properties><style:tab-stops><style:tab-stop style:position=\"9cm\"/></style:tab-stops>"
        "</style:paragraph-properties></style:style>");
    QVERIFY(openAndLook(pagePackage(header ? paragraphs : QString(), header ? QString() : paragraphs,
                                    paragraph(QStringLiteral("Standard"), QStringLiteral("Body words")), styles),
                        header));
    const QRectF drawn = inkOnPage(isRed);
    QVERIFY(!drawn.isEmpty());
    clickHeaderFooterButton(header);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
    QVERIFY(look(header));
    const QRectF written = inkOnPage(isRed);
    const auto near = [](const QRectF &a, const QRectF &b) {
        return std::abs(a.left() - b.left()) < 1.5 && std::abs(a.right() - b.right()) < 1.5
               && std::abs(a.top() - b.top()) < 1.5 && std::abs(a.bottom() - b.bottom()) < 1.5;
    };
    const auto text = [](const QRectF &r) {
        return QStringLiteral("(%1, %2) to (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
    };
    QVERIFY2(near(written, drawn), qPrintable(QStringLiteral("written %1, drawn %2").arg(text(written), text(drawn))));
}

// An HWPX body holding a floating picture, a letter typed beside it; the
// header opened with the ribbon's button, a word typed and undone with
// Ctrl+Z: the header holds none of the body's objects, while it is written
// and once it is saved.
void TestBxHeaderFooterDrawing::undoInTheHeaderLeavesTheBodysObjects()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    const QByteArray picture = BxHwpxFixture::floatingPictureFixture(
        "pic1", "allowOverlap=\"0\" holdAnchorAndSO=\"0\" vertRelTo=\"PARA\" horzRelTo=\"PARA\" "
                "vertAlign=\"TOP\" horzAlign=\"LEFT\" vertOffset=\"0\" horzOffset=\"0\"");
    const QByteArray first = BxHwpxFixture::fixtureParagraph(
        "<hp:run charPrIDRef=\"0\">" + BxHwpxFixture::fixtureSectionProperties() + picture
            + "<hp:t>Body words</hp:t></hp:run>",
        0);
    const QString path = m_files.filePath(QStringLiteral("picture.hwpx"));
    QFile::remove(path);
    QVERIFY(BxHwpxFixture::packFixture(path, {BxHwpxFixture::fixtureBareSection(first)},
                                       {{QStringLiteral("pic1"), png}}));
    QVERIFY(open(path));
    const auto objects = [this] {
        return static_cast<brixo::Doc::BxExtendedDocument *>(m_canvas->textDocument())->floats.size();
    };
    QCOMPARE(objects(), 1);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeKeys(m_window, QStringLiteral("A"));
    clickHeaderFooterButton(true);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 1);
    QCOMPARE(objects(), 0);
    typeKeys(m_window, QStringLiteral("Top"));
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(objects(), 0);
    typeKeys(m_window, QStringLiteral("Head"));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
    QCOMPARE(objects(), 1);
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!vm->property("isModified").toBool(), 20000);
    QHash<QString, QByteArray> saved;
    QVERIFY(brixo::Doc::extractZipToMemory(path, &saved));
    const QByteArray section = saved.value(QStringLiteral("Contents/section0.xml"));
    const qsizetype head = section.indexOf("<hp:header");
    QVERIFY2(head >= 0, section.constData());
    const QByteArray header = section.mid(head, section.indexOf("</hp:header>", head) - head);
    QVERIFY2(header.contains("Head"), header.constData());
    QVERIFY2(!header.contains("<hp:pic"), header.constData());
    QCOMPARE(section.count("<hp:pic "), 1);
}

void TestBxHeaderFooterDrawing::headerWritingIsUndoneFromTheBody_data()
{
    QTest::addColumn<bool>("header");
    QTest::newRow("header") << true;
    QTest::newRow("footer") << false;
}

// A body letter typed, the header (footer) "Old head" opened with the
// ribbon's button, words typed at its end, Escape, a body letter typed:
// Ctrl+Z undoes the edits in the order they were made, the header's writing
// as one step, and the page shows the header as it was; Ctrl+Y brings them
// back in turn.
void TestBxHeaderFooterDrawing::headerWritingIsUndoneFromTheBody()
{
    QFETCH(bool, header);
    const QString old = paragraph(QStringLiteral("Red"), QStringLiteral("Old head"));
    QVERIFY(openAndLook(pagePackage(header ? old : QString(), header ? QString() : old), header));
    const QRectF before = inkOnPage(isRed);
    QVERIFY(!before.isEmpty());
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    const auto words = [vm, header] {
        QString text;
        QMetaObject::invokeMethod(vm, "getHeaderFooterText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                                  Q_ARG(bool, header));
        return text;
    };
    const auto body = [this] { return m_canvas->currentPlainText().trimmed(); };
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    typeKeys(m_window, QStringLiteral("A"));
    QTRY_COMPARE(body(), QStringLiteral("ABody words"));
    clickHeaderFooterButton(header);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    typeKeys(m_window, QStringLiteral(" new words"));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
    QCOMPARE(words(), QStringLiteral("Old head new words"));
    typeKeys(m_window, QStringLiteral("Z"));
    QTRY_COMPARE(body(), QStringLiteral("AZBody words"));

    // Each step the key takes back (Ctrl+Z) or again (Ctrl+Y), and the body's
    // and the header's words after it.
    struct Step
    {
        Qt::Key key;
        const char *body;
        const char *words;
    };
    const Step steps[] = {
        {Qt::Key_Z, "ABody words", "Old head new words"}, {Qt::Key_Z, "ABody words", "Old head"},
        {Qt::Key_Z, "Body words", "Old head"},            {Qt::Key_Y, "ABody words", "Old head"},
        {Qt::Key_Y, "ABody words", "Old head new words"}, {Qt::Key_Y, "AZBody words", "Old head new words"},
    };
    for (const Step &step : steps) {
        QTest::keyClick(m_window, step.key, Qt::ControlModifier);
        QTRY_VERIFY2(body() == QLatin1String(step.body) && words() == QLatin1String(step.words),
                     qPrintable(body() + QLatin1Char('|') + words()));
        if (&step == &steps[1]) {
            // The page draws the header's words as they stood.
            QVERIFY(look(header));
            QCOMPARE(inkOnPage(isRed), before);
        }
    }
    QVERIFY(vm->property("isModified").toBool());
}

void TestBxHeaderFooterDrawing::caretStandsOnTheDrawnPageNumber_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("pageCount"); // the number of pages rather than the page's
    QTest::addColumn<int>("pages");      // the body's
    QTest::newRow("page number in the header") << true << false << 1;
    QTest::newRow("page number in the footer") << false << false << 1;
    QTest::newRow("number of pages (12) in the header") << true << true << 12;
    QTest::newRow("number of pages (12) in the footer") << false << true << 12;
}

// A header (footer) of red words after a blue page field, "1 end" or
// "12 end" on the first page: opened for writing, it shows the same, the
// caret, a selection and a click stand on the number as drawn, one step of
// an arrow key passes over it whole, and Backspace after it takes it all,
// where they measured its placeholder.
void TestBxHeaderFooterDrawing::caretStandsOnTheDrawnPageNumber()
{
    QFETCH(bool, header);
    QFETCH(bool, pageCount);
    QFETCH(int, pages);
    const QString styles = QStringLiteral(
        "<style:style style:name=\"BlueWords\" style:family=\"text\"><style:text-properties fo:color=\"#0000ff\"/>"
        "</style:style><style:style style:name=\"Break\" style:family=\"paragraph\" "
        "style:parent-style-name=\"Standard\"><style:paragraph-properties fo:break-before=\"page\"/></style:style>");
    const QString field = pageCount ? QStringLiteral("<text:page-count>1</text:page-count>")
                                    : QStringLiteral("<text:page-number text:select-page=\"current\">1</text:page-number>");
    const QString story = paragraph(
        QStringLiteral("Red"), QStringLiteral("<text:span text:style-name=\"BlueWords\">%1</text:span> end").arg(field));
    QString body = paragraph(QStringLiteral("Standard"), QStringLiteral("Body words"));
    for (int page = 1; page < pages; ++page)
        body += paragraph(QStringLiteral("Break"), QStringLiteral("Page"));
    QVERIFY(openAndLook(pagePackage(header ? story : QString(), header ? QString() : story, body, styles), header));
    QCOMPARE(m_canvas->property("pageCount").toInt(), pages);
    const QString placeholder = pageCount ? QStringLiteral("{pages}") : QStringLiteral("{page}");
    const QRectF number = inkOnPage(isBlue);
    const QRectF words = inkOnPage(isRed);
    QVERIFY2(!number.isEmpty() && !words.isEmpty() && number.right() < words.left(), "no \"1 end\" drawn");
    const QRectF line = number.united(words);
    clickHeaderFooterButton(header);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
    const auto storyText = [this] { return m_canvas->textDocument()->firstBlock().text(); };
    QCOMPARE(storyText(), placeholder + QStringLiteral(" end"));
    // It shows what the page showed.
    QVERIFY(look(header));
    const QRectF written = inkOnPage(isBlue);
    QVERIFY2(std::abs(written.width() - number.width()) < 1 && std::abs(written.left() - number.left()) < 1.5,
             qPrintable(QStringLiteral("%1 wide at %2, drawn %3 wide at %4")
                            .arg(written.width()).arg(written.left()).arg(number.width()).arg(number.left())));
    const auto report = [&](const QRectF &r) {
        return qPrintable(QStringLiteral("(%1 to %2) for the number (%3 to %4), the words (%5 to %6)")
                              .arg(r.left()).arg(r.right()).arg(number.left()).arg(number.right())
                              .arg(words.left()).arg(words.right()));
    };

    // The caret at the line's end stands after the words drawn.
    QTest::keyClick(m_window, Qt::Key_End);
    QVERIFY(look(header));
    QRectF caret = caretOnPage();
    QVERIFY2(std::abs(caret.center().x() - words.right()) < 4, report(caret));
    // The selection of the line covers what is drawn of it.
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ShiftModifier);
    QVERIFY(look(header));
    const QRectF selected = inkOnPage([](const QColor &c) {
        return c.blue() >= 252 && c.red() > 120 && c.red() < 150 && c.green() > 150 && c.green() < 178;
    }, line.top(), line.bottom());
    QVERIFY2(!selected.isEmpty(), "no selection drawn");
    QVERIFY2(std::abs(selected.left() - line.left()) < 3 && std::abs(selected.right() - line.right()) < 3,
             report(selected));
    // One step right from the start passes the number: after it, before the
    // words.
    QTest::keyClick(m_window, Qt::Key_Home);
    QTest::keyClick(m_window, Qt::Key_Right);
    QVERIFY(look(header));
    caret = caretOnPage();
    QVERIFY2(caret.center().x() > number.right() - 0.5 && caret.center().x() < words.left() + 0.5, report(caret));
    typeKeys(m_window, QStringLiteral("X"));
    QTRY_COMPARE(storyText(), placeholder + QStringLiteral("X end"));
    // A click just after the drawn number puts the caret there.
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(storyText(), placeholder + QStringLiteral(" end"));
    QTest::keyClick(m_window, Qt::Key_End);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      windowPointOfPage(QPointF(number.right() + 0.8, number.center().y())));
    typeKeys(m_window, QStringLiteral("Y"));
    QTRY_COMPARE(storyText(), placeholder + QStringLiteral("Y end"));
    // Backspace after the number takes the whole field.
    QTest::keyClick(m_window, Qt::Key_Backspace);
    QTest::keyClick(m_window, Qt::Key_Backspace);
    QTRY_COMPARE(storyText(), QStringLiteral(" end"));
}

void TestBxHeaderFooterDrawing::bodyKeepsItsCaretWhileTheHeaderIsWritten_data()
{
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("backByDoubleClick");
    QTest::newRow("header, Escape") << true << false;
    QTest::newRow("footer, Escape") << false << false;
    QTest::newRow("header, double-click on the body") << true << true;
    QTest::newRow("footer, double-click on the body") << false << true;
}

// The caret at the end of the body's first line; a double-click on the
// page's header (footer) band near the left margin opens it, a letter is
// typed there; Escape brings the caret back where it stood in the body, and
// a double-click on the body just after the word "Second" puts it there.
void TestBxHeaderFooterDrawing::bodyKeepsItsCaretWhileTheHeaderIsWritten()
{
    QFETCH(bool, header);
    QFETCH(bool, backByDoubleClick);
    const QString old = paragraph(QStringLiteral("Red"), QStringLiteral("Old head"));
    QVERIFY(openAndLook(pagePackage(header ? old : QString(), header ? QString() : old,
                                    paragraph(QStringLiteral("Standard"), QStringLiteral("First line"))
                                        + paragraph(QStringLiteral("Standard"), QStringLiteral("Second line"))),
                        header));
    QTextDocument *body = m_canvas->textDocument();
    const QTextBlock second = blockHolding(body, QStringLiteral("Second line"));
    QVERIFY(second.isValid());
    // The word "Second".
    const QRectF secondWord = rangeRect(m_canvas, second.position(), second.position() + 6);
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_End);
    QVERIFY(look(header));
    const double pageHeight = 29.7 * kCm;
    // Near the left margin: a press there alone would put the caret at the
    // start of the body's nearest line.
    const QPoint band = windowPointOfPage(QPointF(2.3 * kCm, header ? 1.2 * kCm : pageHeight - 1.2 * kCm));
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, band);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
    typeKeys(m_window, QStringLiteral("H"));
    if (backByDoubleClick) {
        // The body's lines in view.
        QVERIFY(look(true));
        const QPoint after = windowPointOf(m_canvas, QPointF(secondWord.right() + 0.5, secondWord.center().y()))
                                 .toPoint();
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, after);
    } else {
        QTest::keyClick(m_window, Qt::Key_Escape);
    }
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
    typeKeys(m_window, QStringLiteral("Z"));
    const QString expected = backByDoubleClick ? QStringLiteral("First line\nSecondZ line")
                                               : QStringLiteral("First lineZ\nSecond line");
    QTRY_COMPARE(m_canvas->currentPlainText().trimmed(), expected);
}

// A new document, its body empty: with the keyboard away from the page
// (the page number menu open) the hint to start typing lies over the page;
// once its header is opened with a double-click and written in, the same
// menu leaves the page as it is, the header's words in view, the hint off.
void TestBxHeaderFooterDrawing::emptyBodysHintStaysOffWhileTheHeaderIsWritten()
{
    QVERIFY(open(QString()));
    QVERIFY(m_canvas->currentPlainText().isEmpty());
    bool hintShown = false;
    openAndCloseThePageNumberMenu(&hintShown);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(hintShown);
    QVERIFY(look(true));
    // Into the header's band, halfway down the top margin.
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(m_canvas->textDocument()->documentLayout());
    QVERIFY(layouter);
    const QPoint band = windowPointOfPage(QPointF(layouter->leftMargin() + 10, layouter->topMargin() / 2));
    // A click gives the page the keyboard, as the hint asks.
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, band);
    QTRY_VERIFY(m_canvas->hasActiveFocus());
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, band);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 1);
    typeKeys(m_window, QStringLiteral("Top"));
    QTRY_COMPARE(m_canvas->textDocument()->toPlainText(), QStringLiteral("Top"));
    openAndCloseThePageNumberMenu(&hintShown);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!hintShown);
    QCOMPARE(m_canvas->property("editedStory").toInt(), 1);
}

void TestBxHeaderFooterDrawing::newDocumentsHeaderTakesTheBodysSize_data()
{
    QTest::addColumn<bool>("fromTemplate"); // the 공문 template, else File › New
    QTest::addColumn<QString>("suffix");
    for (const char *suffix : {"hwpx", "docx", "odt"}) {
        QTest::newRow(qPrintable(QStringLiteral("new, %1").arg(QLatin1String(suffix))))
            << false << QString::fromLatin1(suffix);
        QTest::newRow(qPrintable(QStringLiteral("공문, %1").arg(QLatin1String(suffix))))
            << true << QString::fromLatin1(suffix);
    }
}

// A new document's words are 10 pt, its default style's size, and so are
// those of the 공문 template's Normal style (its character shape 0 of
// height 1000). The Page tab's header and footer buttons add a
// placeholder, selected, and the words typed over it are drawn in the
// size and colour of that style, the one their paragraph has, not in the
// placeholder's small grey: on the page, in the size box, and in the file
// saved through the Save As dialog and opened again.
void TestBxHeaderFooterDrawing::newDocumentsHeaderTakesTheBodysSize()
{
    QFETCH(bool, fromTemplate);
    QFETCH(QString, suffix);
    QVERIFY(open(QString()));
    // The ribbon's size box of the window open now.
    const auto shown = [this] {
        QObject *sizeBox = BxQmlHarness::find(m_root.data(), QStringLiteral("sizeCombo"));
        return sizeBox ? sizeBox->property("currentSize").toDouble() : -1.0;
    };
    const auto shows = [&shown](double points) { return std::abs(shown() - points) <= 0.25; };
    if (fromTemplate) {
        // File › 서식에서 › 공문 › 만들기.
        QObject *ribbon = BxQmlHarness::find(m_root.data(), QStringLiteral("ribbonBar"));
        auto *fileTab = qobject_cast<QQuickItem *>(BxQmlHarness::find(ribbon, QStringLiteral("ribbonTab_0")));
        QVERIFY(fileTab);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(fileTab).toPoint());
        auto *newButton =
            qobject_cast<QQuickItem *>(BxQmlHarness::find(m_root.data(), QStringLiteral("ribbonTemplateNewButton")));
        QVERIFY(newButton);
        QTRY_VERIFY(newButton->isVisible() && newButton->width() > 0);
        // Two clicks closer in time than a double-click would be taken as one.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(newButton).toPoint());
        QObject *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = BxQmlHarness::find(m_root.data(), QStringLiteral("templateDialog")))
                                     && dialog->property("visible").toBool(),
                                 20000);
        const QStringList names = dialog->property("names").toStringList();
        const int row = int(names.indexOf(QStringLiteral("공문")));
        QVERIFY2(row >= 0, qPrintable(names.join(u',')));
        auto *list = qobject_cast<QQuickItem *>(BxQmlHarness::find(dialog, QStringLiteral("templateList")));
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible() && list->height() > 0);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          list->mapToScene(QPointF(list->width() / 2, 32 * row + 16)).toPoint());
        QTRY_COMPARE(list->property("currentIndex").toInt(), row);
        auto *make = qobject_cast<QQuickItem *>(BxQmlHarness::find(dialog, QStringLiteral("templatePrimaryButton")));
        QVERIFY(make);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(make).toPoint());
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTRY_VERIFY(m_canvas->textDocument()->toPlainText().contains(QStringLiteral("기 관")));
    } else {
        m_canvas->forceActiveFocus();
        QTRY_VERIFY(m_canvas->hasActiveFocus());
        typeKeys(m_window, QStringLiteral("Body words"));
        QTRY_VERIFY2(shows(10), qPrintable(QString::number(shown())));
    }
    // Every fragment of the story's first paragraph, as drawn: its size
    // resolved as the page resolves it, and its colour.
    const auto check = [&](const QString &words, const char *where) {
        QTextDocument *story = m_canvas->textDocument();
        const QTextBlock block = story->firstBlock();
        QCOMPARE(block.text(), words);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const double drawn = QFontInfo(format.font().resolve(story->defaultFont())).pointSizeF();
            QVERIFY2(std::abs(drawn - 10) <= 0.5,
                     qPrintable(QStringLiteral("%1: \"%2\" drawn at %3 pt")
                                    .arg(QLatin1String(where), it.fragment().text()).arg(drawn)));
            const QColor colour = format.foreground().style() == Qt::NoBrush ? QColor(Qt::black)
                                                                           : format.foreground().color();
            QVERIFY2(colour == QColor(Qt::black),
                     qPrintable(QStringLiteral("%1: \"%2\" in %3")
                                    .arg(QLatin1String(where), it.fragment().text(), colour.name())));
        }
        QTRY_VERIFY2(shows(10), qPrintable(QStringLiteral("%1: the size box shows %2").arg(QLatin1String(where)).arg(shown())));
    };
    const QStringList words{QStringLiteral("Pennix top"), QStringLiteral("Pennix foot")};
    for (const bool header : {true, false}) {
        clickHeaderFooterButton(header);
        QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
        typeKeys(m_window, words.at(header ? 0 : 1));
        check(words.at(header ? 0 : 1), header ? "header" : "footer");
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
    }

    const QString saved = m_files.filePath(QStringLiteral("new-header.") + suffix);
    QFile::remove(saved);
    saveAsThroughTheDialog(saved);
    if (QTest::currentTestFailed())
        return;
    closeWindow();
    QVERIFY(open(saved));
    for (const bool header : {true, false}) {
        clickHeaderFooterButton(header);
        QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
        check(words.at(header ? 0 : 1), header ? "header opened again" : "footer opened again");
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
    }
}

void TestBxHeaderFooterDrawing::doubleClickOnWhatTheFooterDraws_data()
{
    QTest::addColumn<QString>("file");     // "boxes": the fixture below; else a corpus file
    QTest::addColumn<int>("page");         // the page double-clicked, from 0
    QTest::addColumn<QPointF>("onPage");   // where, in points of the page
    QTest::addColumn<bool>("onBodyWord");  // on the body's first word instead
    QTest::addColumn<int>("story");        // what takes the typing: 2 the footer, 0 the body
    // A Letter page of 1 inch margins and footer distance 0.5 inch: the
    // footer's only paragraph holds two text boxes, both well above the
    // footer's band. "Foot box" at 3 in by 500 pt, 2 in by 24 pt; "Under" from
    // the top margin's corner, 5 in by 0.5 in, under the body's first line.
    QTest::newRow("on a footer box's words") << "boxes" << 0 << QPointF(216 + 12, 500 + 6) << false << 2;
    QTest::newRow("on a footer box beside the body's words") << "boxes" << 0 << QPointF(72 + 300, 72 + 6) << false
                                                             << 2;
    QTest::newRow("on the body's words over a footer box") << "boxes" << 0 << QPointF() << true << 0;
    // The page number of the second page, "-2", in a text box 9.35 pt by
    // 6 pt at 301.45 pt by 713.35 pt (the file's footer), on its right half.
    QTest::newRow("corpus: the footer's page number box")
        << "docx/test_docx_lists_restarting.docx" << 1 << QPointF(301.45 + 7, 713.35 + 3) << false << 2;
}

// A double-click on what a footer draws, wherever it stands on the page,
// opens the footer, and the letters typed go there; one on the body's words
// drawn over it stays in the body, the word selected and typed over.
void TestBxHeaderFooterDrawing::doubleClickOnWhatTheFooterDraws()
{
    QFETCH(QString, file);
    QFETCH(int, page);
    QFETCH(QPointF, onPage);
    QFETCH(bool, onBodyWord);
    QFETCH(int, story);
    QString path;
    if (file == u"boxes") {
        path = m_files.filePath(QStringLiteral("boxes.docx"));
        const QByteArray footer =
            "<w:ftr " + DocxTest::WNs + " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
            "<w:p>" + pageTextBox(1, 216, 500, 144, 24, "Foot box") + pageTextBox(2, 72, 72, 360, 36, "Under")
            + "</w:p></w:ftr>";
        DocxTest::writeFixture(
            path,
            "<w:p><w:r><w:t>Body words</w:t></w:r></w:p><w:sectPr>"
            "<w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
            "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" "
            "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>",
            {{QStringLiteral("word/footer1.xml"), footer}}, {DocxTest::rel("rIdFooter", "footer", "footer1.xml")});
    } else {
        path = QStringLiteral(BX_CORPUS_DIR "/") + file;
        if (!QFileInfo::exists(path))
            BX_CORPUS_MISSING("corpus DOCX missing");
    }
    QVERIFY(open(path));
    const double pageHeight = m_canvas->pageHeightPt();
    QVERIFY(pageHeight > 0);
    QPointF point(onPage.x(), page * pageHeight + onPage.y());
    if (onBodyWord)
        point = rangeRect(m_canvas, 0, 4).center();
    else // The point is off the body's words and off the footer's band.
        QVERIFY(onPage.y() < pageHeight - qobject_cast<brixo::Doc::BxTextLayouter *>(
                                              m_canvas->textDocument()->documentLayout())->bottomMargin());
    const QString bodyBefore = m_canvas->currentPlainText();
    // The point in view, as a user scrolls to it.
    m_canvas->setScrollY(qMax(0.0, windowPointOf(m_canvas, point).y() - m_canvas->height() / 2
                                       - m_canvas->mapToScene(QPointF(0, 0)).y() + m_canvas->scrollY()));
    BxQmlHarness::settle(m_window);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPointOf(m_canvas, point).toPoint());
    if (story == 2) {
        QTRY_COMPARE_WITH_TIMEOUT(m_canvas->property("editedStory").toInt(), 2, 10000);
        typeKeys(m_window, QStringLiteral("Q"));
        QTRY_VERIFY_WITH_TIMEOUT(m_canvas->textDocument()->toPlainText().contains(u'Q'), 10000);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(m_canvas->property("editedStory").toInt(), 0, 10000);
        QCOMPARE(m_canvas->currentPlainText(), bodyBefore);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(m_canvas->canvasSelectedText(), QStringLiteral("Body"), 10000);
        QCOMPARE(m_canvas->property("editedStory").toInt(), 0);
        typeKeys(m_window, QStringLiteral("Z"));
        QTRY_COMPARE_WITH_TIMEOUT(m_canvas->currentPlainText().trimmed(), QStringLiteral("Z words"), 10000);
    }
}

QTEST_MAIN(TestBxHeaderFooterDrawing)
#include "tst_bxheaderfooterdrawing.moc"
