// What the canvas draws around the text of a page: page numbers, headers
// and footers, page-hiding marks, the page border, line numbers and the
// watermark, checked on rendered pages.

#include "bxcanvastestsupport.h"
#include "bxlibreoffice.h"

#include "canvas/bxextendedcanvas_p.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using brixo::Pennix::BxExtendedCanvasPrivate;
using brixo::Pennix::BxExtendedCanvasTestAccess;

namespace {

// A model whose first section's page setup the test shapes before binding.
struct Bound
{
    Bound(const QStringList &paragraphs, int format,
          const std::function<void(BxPageSetup &)> &setup = {},
          const std::function<void(BxDocument &)> &edit = {})
        : model(makeDocument(paragraphs, format)), vm(&model)
    {
        if (setup)
            setup(model.section(0)->pageSetup);
        if (edit)
            edit(model);
        canvas = new BxExtendedCanvas(window.contentItem());
        canvas->setSize(QSizeF(800, 600));
        canvas->setViewModel(&vm);
    }
    BxExtendedCanvasPrivate *d() { return BxExtendedCanvasTestAccess::d(canvas); }
    QQuickWindow window;
    BxDocument model;
    BxStubViewModel vm;
    BxExtendedCanvas *canvas = nullptr;
};

bool isInk(QRgb pixel)
{
    return qGray(pixel) < 200;
}

// The horizontal extent of the ink in rows [top, bottom) of an image.
std::pair<int, int> inkColumns(const QImage &image, int top, int bottom)
{
    int first = image.width(), last = -1;
    for (int y = qMax(0, top); y < qMin(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isInk(image.pixel(x, y))) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    }
    return {first, last};
}

int firstInkRow(const QImage &image, int column)
{
    for (int y = 0; y < image.height(); ++y) {
        if (isInk(image.pixel(column, y)))
            return y;
    }
    return -1;
}

// A 40 x 40 pixel picture of one colour as the page setup carries it; with
// no resolution of its own it stands 30 points square.
QString solidPictureUrl(const QColor &color)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

bool near(QRgb pixel, const QColor &color)
{
    return qAbs(qRed(pixel) - color.red()) < 12 && qAbs(qGreen(pixel) - color.green()) < 12
           && qAbs(qBlue(pixel) - color.blue()) < 12;
}

// A picture of one colour, `width` x `height` points, as a reader gives it.
std::unique_ptr<BxImage> solidPicture(const QColor &color, double width, double height)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(color);
    auto picture = std::make_unique<BxImage>();
    QBuffer buffer(&picture->data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture->mimeType = QStringLiteral("image/png");
    picture->width = width;
    picture->height = height;
    return picture;
}

// How many pixels of an area (in points, on a page drawn `scale` pixels a
// point) have the colour.
int pixelsNear(const QImage &image, const QRectF &points, double scale, const QColor &color)
{
    const QRect r = QRectF(points.topLeft() * scale, points.size() * scale).toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            count += near(image.pixel(x, y), color) ? 1 : 0;
    }
    return count;
}

// Empty paragraphs: pages without ink of their own.
QStringList manyParagraphs(int count)
{
    return QStringList(count, QString());
}

// The words of page `page` (from 1) of a PDF, blanks left out, as poppler's
// pdftotext reads them.
QString pdfPageWords(const QString &path, int page)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                         QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s+")));
}

} // namespace

class TestCanvasDecorations : public QObject
{
    Q_OBJECT

private slots:
    void pageNumbersFormat_data();
    void pageNumbersFormat();
    void placeholdersAndLabel();
    void headerAndFooterTexts();
    void headerWordsTakeTheirOwnSize_data();
    void headerWordsTakeTheirOwnSize();
    void headerAndFooterObjectsAreDrawn_data();
    void headerAndFooterObjectsAreDrawn();
    void footerLineEndsAtItsEdgeInThePdf_data();
    void footerLineEndsAtItsEdgeInThePdf();
    void pageSetupChangeKeepsTheHeaderArea_data();
    void pageSetupChangeKeepsTheHeaderArea();
    void pageNumberControlPlacesTheNumber();
    void pageHidingMarksHideOnTheirPage_data();
    void pageHidingMarksHideOnTheirPage();
    void newPageNumberCountsOnFromItsPage_data();
    void newPageNumberCountsOnFromItsPage();
    void pageBorderFromPaper_data();
    void pageBorderFromPaper();
    void lineNumbersAndWatermark();
    void changeBarStandsBesideChangedLines_data();
    void changeBarStandsBesideChangedLines();
    void fileLineNumbersStandBesideTheLines_data();
    void fileLineNumbersStandBesideTheLines();
    void floatRectangleInItemCoordinates();
    void pageBackgroundPicture_data();
    void pageBackgroundPicture();
    void pageBackgroundPictureOnScreen();
};

void TestCanvasDecorations::pageNumbersFormat_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("roman 4") << 4 << "roman" << "iv";
    QTest::newRow("roman 1994") << 1994 << "roman" << "mcmxciv";
    QTest::newRow("roman 0") << 0 << "roman" << "0";
    QTest::newRow("alpha 1") << 1 << "alpha" << "a";
    QTest::newRow("alpha 26") << 26 << "alpha" << "z";
    QTest::newRow("alpha 28") << 28 << "alpha" << "ab";
    QTest::newRow("alpha -2") << -2 << "alpha" << "-2";
    QTest::newRow("none") << 7 << "none" << "";
    QTest::newRow("arabic") << 12 << "arabic" << "12";
    QTest::newRow("unknown") << 12 << "Roman" << "12";
}

void TestCanvasDecorations::pageNumbersFormat()
{
    QFETCH(int, n);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(BxExtendedCanvasPrivate::formatPageNumber(n, format), expected);
}

void TestCanvasDecorations::placeholdersAndLabel()
{
    const QString text = QStringLiteral("{page} / {pages} {Page}");
    QCOMPARE(BxExtendedCanvasPrivate::expandPagePlaceholders(QStringLiteral("roman"), text, 4, 9),
             QStringLiteral("iv / 9 {Page}"));
    QCOMPARE(BxExtendedCanvasPrivate::expandPagePlaceholders(QStringLiteral("none"), text, 4, 9),
             QStringLiteral(" / 9 {Page}"));
    BxExtendedCanvas unbound;
    QCOMPARE(call(&unbound, "pageNumberLabel", 2).toString(), QStringLiteral("2"));
}

void TestCanvasDecorations::headerAndFooterTexts()
{
    Bound b({QStringLiteral("body")}, 1);
    const QImage plain = b.canvas->renderPageImage(0, 595);
    // Refused while the document may not be edited.
    b.vm.readOnly = true;
    QVERIFY(!call(b.canvas, "canvasSetHeaderText", QStringLiteral("HEAD {page}")).toBool());
    b.vm.readOnly = false;
    QVERIFY(call(b.canvas, "canvasSetHeaderText", QStringLiteral("HEAD {page}")).toBool());
    QVERIFY(call(b.canvas, "canvasSetFooterText", QStringLiteral("FOOT {pages}")).toBool());
    QCOMPARE(b.canvas->headerTextForTest(), QStringLiteral("HEAD {page}"));
    const QImage decorated = b.canvas->renderPageImage(0, 595);
    // Ink appears in the header band (between the paper edge and the body)
    // and in the footer band, centred.
    const int h = decorated.height();
    const auto header = inkColumns(decorated, 0, 60);
    const auto footer = inkColumns(decorated, h - 60, h);
    QVERIFY(header.second > header.first);
    QVERIFY(footer.second > footer.first);
    QVERIFY(qAbs((header.first + header.second) / 2 - decorated.width() / 2) < 20);
    QCOMPARE(inkColumns(plain, 0, 60).second, -1);
    // Neither is an edit of the text.
    QVERIFY(!call(b.canvas, "canvasCanUndo").toBool());
}

void TestCanvasDecorations::headerWordsTakeTheirOwnSize_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("header");
    QTest::newRow("HWPX header") << 0 << true;
    QTest::newRow("Word header") << 1 << true;
    QTest::newRow("Word footer") << 1 << false;
    QTest::newRow("OpenDocument header") << 2 << true;
}

// A one-line header of 20 pt words is as wide on the page as those words
// are at 20 pt, whichever format the document came from.
void TestCanvasDecorations::headerWordsTakeTheirOwnSize()
{
    QFETCH(int, format);
    QFETCH(bool, header);
    Bound b({QString()}, format);
    BxRun run;
    run.text = QStringLiteral("HHHHHHHHHH");
    run.charFormat->fontFamily = QStringLiteral("Liberation Sans");
    run.charFormat->fontSize = 20;
    auto paragraph = std::make_unique<BxParagraph>();
    paragraph->runs.append(run);
    (header ? b.model.section(0)->header : b.model.section(0)->footer).push_back(std::move(paragraph));
    const double scale = 2;
    const QImage page = b.canvas->renderPageImage(0, int(std::lround(b.canvas->pageWidthPt() * scale)));
    QVERIFY(!page.isNull());
    const int band = page.height() / 2;
    const auto ink = header ? inkColumns(page, 0, band) : inkColumns(page, page.height() - band, page.height());
    QVERIFY(ink.second > ink.first);
    // Ten capital H of Liberation Sans (its hmtx and glyf tables, 2048
    // units to the em): nine advances of 1479 units, then the tenth's ink
    // from 168 to 1312.
    const double expected = (9 * 1479 + 1312 - 168) / 2048.0 * 20 * scale;
    QVERIFY2(qAbs((ink.second - ink.first + 1) - expected) <= 3 * scale,
             qPrintable(QStringLiteral("%1 px, want %2").arg(ink.second - ink.first + 1).arg(expected)));
}

// A Word page with the default margins: the body from 72 pt, the header's
// first line 36 pt from the top, the footer's last line ending 36 pt above
// the bottom, text from 72 pt across. Each object stands where its story
// places it, in its own colour, and nowhere else.
void TestCanvasDecorations::headerAndFooterObjectsAreDrawn_data()
{
    QTest::addColumn<int>("kind");     // 0 inline picture, 1 picture on the page, 2 rectangle
    QTest::addColumn<bool>("header");  // in the header, else in the footer
    QTest::addColumn<QRectF>("where"); // in points
    // 60 x 30 pt, set in the header's first line: 72..132 across, 36..66 down.
    QTest::newRow("inline picture in the header") << 0 << true << QRectF(72, 36, 60, 30);
    // 40 x 20 pt, 400 pt from the paper's left and 760 pt from its top.
    QTest::newRow("picture placed on the page, in the footer") << 1 << false << QRectF(400, 760, 40, 20);
    // 80 x 20 pt, 100 pt right of and 5 pt below its paragraph's origin
    // (72, 36).
    QTest::newRow("rectangle in the header") << 2 << true << QRectF(172, 41, 80, 20);
}

void TestCanvasDecorations::headerAndFooterObjectsAreDrawn()
{
    QFETCH(int, kind);
    QFETCH(bool, header);
    QFETCH(QRectF, where);
    const QColor colour = kind == 2 ? QColor(0, 0, 255) : QColor(255, 0, 0);
    Bound b({QStringLiteral("body")}, 1);
    std::vector<std::unique_ptr<BxBlock>> &story = header ? b.model.section(0)->header : b.model.section(0)->footer;
    if (kind == 2) {
        auto shape = std::make_unique<BxShape>(BxShapeKind::Rectangle);
        shape->x = 100;
        shape->y = 5;
        shape->width = 80;
        shape->height = 20;
        shape->fillColor = colour;
        shape->strokeColor = QColor();
        shape->strokeWidth = 0;
        story.push_back(std::move(shape));
    } else {
        std::unique_ptr<BxImage> picture = solidPicture(colour, where.width(), where.height());
        if (kind == 1) {
            picture->placement = int(BxImagePlacement::Anchor);
            picture->hasPosition = true;
            picture->anchorRelation = 0;
            picture->position = where.topLeft();
        }
        story.push_back(std::move(picture));
    }
    const double scale = 2;
    const QImage page = b.canvas->renderPageImage(0, int(std::lround(b.canvas->pageWidthPt() * scale)));
    QVERIFY(!page.isNull());
    const QRectF inner = where.adjusted(2, 2, -2, -2);
    const int area = int(inner.width() * scale) * int(inner.height() * scale);
    QVERIFY2(pixelsNear(page, inner, scale, colour) >= area * 9 / 10,
             qPrintable(QString::number(pixelsNear(page, inner, scale, colour))));
    const QRectF around = where.adjusted(-3, -3, 3, 3);
    QCOMPARE(pixelsNear(page, QRectF(0, 0, b.canvas->pageWidthPt(), b.canvas->pageHeightPt()), scale, colour),
             pixelsNear(page, around, scale, colour));
}

// A Word footer's line ends at the footer's edge, 36 pt above the page's
// foot, in the exported PDF, where LibreOffice ends the same footer's line
// (its PDF of that DOCX: the line's foot at 805.89 pt on A4). The words'
// box in our PDF reaches from the face's ascent to its descent; Noto Sans
// CJK KR has no line gap (a line of 1.448 em, 13.03 pt at 9 pt, which Qt
// rounds up to 14), Liberation Sans one of 0.03 em that our line holds
// below its descent and LibreOffice above its ascent.
void TestCanvasDecorations::footerLineEndsAtItsEdgeInThePdf_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("gap"); // the face's line gap at that size, in points
    QTest::newRow("9 pt Hangul") << QStringLiteral("Noto Sans CJK KR") << 9.0 << QStringLiteral("쪽") << 0.0;
    QTest::newRow("10 pt Latin") << QStringLiteral("Liberation Sans") << 10.0 << QStringLiteral("Footer")
                                 << 67.0 / 2048 * 10;
}

void TestCanvasDecorations::footerLineEndsAtItsEdgeInThePdf()
{
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(QString, word);
    QFETCH(double, gap);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    Bound b({QStringLiteral("body")}, 1, [](BxPageSetup &setup) {
        setup.paperSize = PaperA4;
        setup.margins.footer = 36;
    });
    BxRun run;
    run.text = word + QStringLiteral(" 1");
    run.charFormat->fontFamily = family;
    run.charFormat->fontSize = size;
    auto paragraph = std::make_unique<BxParagraph>();
    paragraph->runs.append(run);
    b.model.section(0)->footer.push_back(std::move(paragraph));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("footer.pdf"));
    QVERIFY(b.canvas->exportPagesToPdf(path));
    const QRectF box = BxLibreOffice::wordBox(BxLibreOffice::pdfWordsOfPage(path), word);
    QVERIFY2(!box.isNull(), qPrintable(word));
    QCOMPARE(qRound(b.canvas->pageHeightPt() * 100), 84189);
    const double edge = 841.89 - 36;
    QVERIFY2(qAbs(box.bottom() + gap - edge) <= 0.25,
             qPrintable(QStringLiteral("the footer's line ends at %1 pt, its edge is at %2 pt")
                            .arg(box.bottom() + gap).arg(edge)));
}

void TestCanvasDecorations::pageSetupChangeKeepsTheHeaderArea_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("bodyTop");
    QTest::addColumn<double>("bodyBottom");
    // An HWPX page's body starts below the header area (top margin plus
    // header distance) and ends above the footer area; a Word page's margins
    // already reach to the body.
    QTest::newRow("hwpx") << 0 << 56.0 + 42.0 << 40.0 + 30.0;
    QTest::newRow("docx") << 1 << 56.0 << 40.0;
}

void TestCanvasDecorations::pageSetupChangeKeepsTheHeaderArea()
{
    QFETCH(int, format);
    QFETCH(double, bodyTop);
    QFETCH(double, bodyBottom);
    Bound b({QStringLiteral("body")}, format, [](BxPageSetup &setup) {
        setup.margins.top = 56;
        setup.margins.header = 42;
        setup.margins.bottom = 40;
        setup.margins.footer = 30;
    });
    auto *layouter = qobject_cast<BxTextLayouter *>(b.canvas->textDocument()->documentLayout());
    QVERIFY(layouter);
    QCOMPARE(layouter->topMargin(), bodyTop);
    // A page setup change (paper, margins) lays the page out with the same rule.
    emit b.vm.pageSetupChanged();
    QCOMPARE(layouter->topMargin(), bodyTop);
    QCOMPARE(layouter->bottomMargin(), bodyBottom);
}

void TestCanvasDecorations::pageNumberControlPlacesTheNumber()
{
    // OUTSIDE_TOP: the odd (first) page's number at the right, the even
    // page's at the left, both at the top.
    Bound b(manyParagraphs(160), 0, [](BxPageSetup &setup) {
        setup.pageNumberControlRaw = QStringLiteral("pos=OUTSIDE_TOP|formatType=DIGIT|sideChar=");
    });
    QVERIFY(b.canvas->pageCount() >= 2);
    const QImage first = b.canvas->renderPageImage(0, 595);
    const QImage second = b.canvas->renderPageImage(1, 595);
    const int top = int(b.model.section(0)->pageSetup.margins.top * first.width() / 595.0);
    const auto one = inkColumns(first, top - 2, top + 16);
    const auto two = inkColumns(second, top - 2, top + 16);
    QVERIFY(one.first > first.width() / 2);
    QVERIFY(two.second >= 0 && two.second < second.width() / 2);
    // NONE draws no number.
    b.model.section(0)->pageSetup.pageNumberControlRaw = QStringLiteral("pos=NONE");
    QCOMPARE(inkColumns(b.canvas->renderPageImage(0, 595), top - 2, top + 16).second, -1);
}

void TestCanvasDecorations::pageHidingMarksHideOnTheirPage_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("set to 1") << QStringLiteral("hideHeader=\"1\" hideFooter=\"0\"") << true;
    QTest::newRow("unquoted 1") << QStringLiteral("hideHeader=1") << true;
    QTest::newRow("set to 10") << QStringLiteral("hideHeader=\"10\"") << false;
}

void TestCanvasDecorations::pageHidingMarksHideOnTheirPage()
{
    QFETCH(QString, value);
    QFETCH(bool, hidden);
    Bound b(manyParagraphs(160), 1);
    QVERIFY(b.canvas->pageCount() >= 3);
    // The first paragraph of the second page carries the mark.
    BxExtendedDocument *doc = b.canvas->textDocument();
    const int position = b.canvas->documentPositionAtView(
        QPointF(400, (b.canvas->pageHeightPt() + 20) + b.canvas->layoutMarginTop() + 5));
    QTextCursor c(doc->findBlock(position));
    QTextBlockFormat mark;
    mark.setProperty(BxProperty::BxPageHidingRaw, value);
    c.mergeBlockFormat(mark);
    QCOMPARE(b.d()->pageHidingFlags(1).contains(QStringLiteral("hideHeader")), hidden);
    QVERIFY(!b.d()->pageHidingFlags(1).contains(QStringLiteral("hideFooter")));
    QVERIFY(b.d()->pageHidingFlags(0).isEmpty());
    QVERIFY(b.d()->pageHidingFlags(2).isEmpty());
    // The header text is left out on that page only.
    call(b.canvas, "canvasSetHeaderText", QStringLiteral("HEADER"));
    const int band = 60;
    QCOMPARE(inkColumns(b.canvas->renderPageImage(1, 595), 0, band).second == -1, hidden);
    QVERIFY(inkColumns(b.canvas->renderPageImage(2, 595), 0, band).second >= 0);
}

// A paragraph that sets a new page number (an HWPX new number of the page
// kind) makes the page it starts on show that number and the pages after
// it count on from it; the pages before it keep theirs. The section's page
// number control draws "- n -" at the foot of each page.
void TestCanvasDecorations::newPageNumberCountsOnFromItsPage_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("markPage");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("on the first page") << QStringLiteral("num=23|numType=PAGE") << 0
                                       << QStringList{QStringLiteral("-23-"), QStringLiteral("-24-"),
                                                      QStringLiteral("-25-")};
    QTest::newRow("on the second page") << QStringLiteral("num=23|numType=PAGE") << 1
                                        << QStringList{QStringLiteral("-1-"), QStringLiteral("-23-"),
                                                       QStringLiteral("-24-")};
    QTest::newRow("a new footnote number") << QStringLiteral("num=23|numType=FOOTNOTE") << 1
                                           << QStringList{QStringLiteral("-1-"), QStringLiteral("-2-"),
                                                          QStringLiteral("-3-")};
}

void TestCanvasDecorations::newPageNumberCountsOnFromItsPage()
{
    QFETCH(QString, mark);
    QFETCH(int, markPage);
    QFETCH(QStringList, numbers);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    Bound b(manyParagraphs(160), 0, [](BxPageSetup &setup) {
        setup.pageNumberControlRaw = QStringLiteral("pos=BOTTOM_CENTER|formatType=DIGIT|sideChar=-");
    });
    QVERIFY(b.canvas->pageCount() >= 3);
    // The first paragraph of the page carries the new number.
    const int position = b.canvas->documentPositionAtView(
        QPointF(400, markPage * (b.canvas->pageHeightPt() + 20) + b.canvas->layoutMarginTop() + 5));
    QTextCursor c(b.canvas->textDocument()->findBlock(position));
    QTextBlockFormat format;
    format.setProperty(BxProperty::BxPageNumRestartRaw, mark);
    c.mergeBlockFormat(format);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("numbers.pdf"));
    QVERIFY(b.canvas->exportPagesToPdf(path));
    for (int page = 0; page < numbers.size(); ++page)
        QCOMPARE(pdfPageWords(path, page + 1), numbers.at(page));
}

void TestCanvasDecorations::pageBorderFromPaper_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("centre");
    // A 1-point line 10 points in from the paper: its middle half a line
    // further in outside the HWP family.
    QTest::newRow("docx") << 1 << 10.5;
    QTest::newRow("hwpx") << 0 << 10.0;
}

void TestCanvasDecorations::pageBorderFromPaper()
{
    QFETCH(int, format);
    QFETCH(double, centre);
    Bound b({QStringLiteral("body")}, format, [](BxPageSetup &setup) {
        setup.pageBorderTop = {BorderSolid, 1.0, QColor(Qt::black)};
        setup.pageBorderFromPaper = true;
        setup.pageBorderGapTop = setup.pageBorderGapLeft = 10;
        setup.pageBorderGapRight = setup.pageBorderGapBottom = 10;
    });
    const double width = b.canvas->pageWidthPt();
    const int px = int(std::lround(width * 4)); // four pixels a point
    const QImage page = b.canvas->renderPageImage(0, px);
    const int row = firstInkRow(page, px / 2);
    QVERIFY(row >= 0);
    QVERIFY2(qAbs(row - (centre - 0.5) * 4) <= 1, qPrintable(QString::number(row)));
}

void TestCanvasDecorations::lineNumbersAndWatermark()
{
    Bound b({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, 1);
    const QImage before = b.canvas->renderPageImage(0, 595);
    const int left = int(b.canvas->textDocument() ? 60 : 0);
    QCOMPARE(inkColumns(before, 0, before.height()).first > left, true);
    b.canvas->setLineNumbersVisible(true);
    const QImage numbered = b.canvas->renderPageImage(0, 595);
    // Numbers stand right-aligned in the left margin.
    const auto ink = inkColumns(numbered, 0, numbered.height());
    QVERIFY(ink.first < 72 - 6);

    QCOMPARE(b.canvas->renderWatermarkToImage(0, 0).size(), QSize(1, 1));
    QCOMPARE(b.canvas->renderWatermarkToImage(0, 0).pixel(0, 0), qRgb(255, 255, 255));
    b.canvas->setWatermarkText(QStringLiteral("DRAFT"));
    const QImage mark = b.canvas->renderWatermarkToImage(400, 400);
    QCOMPARE(mark.format(), QImage::Format_ARGB32);
    bool tinted = false;
    for (int y = 0; y < mark.height() && !tinted; y += 2)
        for (int x = 0; x < mark.width() && !tinted; x += 2)
            tinted = mark.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(tinted);
}

// A line holding a tracked insertion or deletion has a red bar in the left
// margin beside it, 7.7 pt before the text and as tall as the line, as
// Hancom's page of such a document shows it; lines without one have none.
// The three paragraphs stand in three bands of ink, the middle one changed.
void TestCanvasDecorations::changeBarStandsBesideChangedLines_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("bar");
    QTest::newRow("insertion") << 1 << true;
    QTest::newRow("deletion") << 2 << true;
    QTest::newRow("no change") << 0 << false;
}

void TestCanvasDecorations::changeBarStandsBesideChangedLines()
{
    QFETCH(int, type);
    QFETCH(bool, bar);
    Bound b({QStringLiteral("First words."), QStringLiteral("Changed words."), QStringLiteral("Last words.")}, 1,
            {}, [type](BxDocument &model) {
                auto *middle = static_cast<BxParagraph *>(model.section(0)->blocks.at(1).get());
                if (type != 0) {
                    middle->runs[0].extras.ref().changeType = type;
                    middle->runs[0].extras.ref().changeAuthor = QStringLiteral("fff");
                }
            });
    const double scale = 2;
    const QImage page = b.canvas->renderPageImage(0, int(std::lround(b.canvas->pageWidthPt() * scale)));
    const double left = b.d()->layouter()->leftMargin();
    // The rows of each paragraph's words.
    QList<std::pair<int, int>> bands;
    for (int y = 0; y < page.height(); ++y) {
        bool ink = false;
        for (int x = int(left * scale); x < page.width() && !ink; ++x)
            ink = isInk(page.pixel(x, y));
        if (ink && (bands.isEmpty() || bands.last().second < y - 1))
            bands.append({y, y});
        else if (ink)
            bands.last().second = y;
    }
    QCOMPARE(bands.size(), 3);
    // The red rows of the margin's column 7.7 pt before the text.
    const auto isBar = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80; };
    const int column = int(std::lround((left - 7.7) * scale));
    int top = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        bool red = false;
        for (int x = column - 1; x <= column + 1 && !red; ++x)
            red = isBar(page.pixel(x, y));
        if (red) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    // Nothing else in the margin is red.
    int strayRed = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < int(left * scale) - 1; ++x)
            strayRed += qAbs(x - column) > 1 && isBar(page.pixel(x, y));
    QCOMPARE(strayRed, 0);
    if (!bar) {
        QCOMPARE(top, -1);
        return;
    }
    QVERIFY(top >= 0);
    QVERIFY2(top <= bands.at(1).first && bottom >= bands.at(1).second,
             qPrintable(QStringLiteral("bar %1..%2, words %3..%4").arg(top).arg(bottom).arg(bands.at(1).first).arg(bands.at(1).second)));
    QVERIFY2(top > bands.at(0).second && bottom < bands.at(2).first,
             qPrintable(QStringLiteral("bar %1..%2 reaches the lines beside").arg(top).arg(bottom)));
}

// A section's own line numbering (HWPX's lineNumberShape, kept with the
// section) numbers its lines in the left margin, its numbers ending
// `distance` (1417 units, 14.17 pt) left of the text: every line or every
// countBy-th, from its start number; a count of 0 numbers none.
void TestCanvasDecorations::fileLineNumbersStandBesideTheLines_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("words");
    const auto shape = [](int countBy, int start) {
        return QStringLiteral("<hp:lineNumberShape restartType=\"0\" countBy=\"%1\" distance=\"1417\" "
                              "startNumber=\"%2\"/>").arg(countBy).arg(start);
    };
    QTest::newRow("every line") << shape(1, 1) << QStringLiteral("1one2two3three");
    QTest::newRow("every second line") << shape(2, 1) << QStringLiteral("one2twothree");
    QTest::newRow("from five") << shape(1, 5) << QStringLiteral("5one6two7three");
    QTest::newRow("none") << shape(0, 0) << QStringLiteral("onetwothree");
}

void TestCanvasDecorations::fileLineNumbersStandBesideTheLines()
{
    QFETCH(QString, shape);
    QFETCH(QString, words);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    Bound b({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, 0, [&shape](BxPageSetup &setup) {
        QJsonObject kept;
        kept.insert(QStringLiteral("lineNumberShape"), shape);
        setup.sectionRaw = QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact));
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.pdf"));
    QVERIFY(b.canvas->exportPagesToPdf(path));
    QCOMPARE(pdfPageWords(path, 1), words);
    // On a page drawn a pixel a point, the numbers end 14.17 pt left of the
    // text, which starts at the left margin.
    const QImage page = b.canvas->renderPageImage(0, int(std::lround(b.canvas->pageWidthPt())));
    const double left = b.d()->layouter()->leftMargin();
    const auto ink = inkColumns(page.copy(0, 0, int(left), page.height()), 0, page.height());
    if (words == QLatin1String("onetwothree")) {
        QCOMPARE(ink.second, -1);
    } else {
        QVERIFY2(ink.second <= left - 14.17 + 1 && ink.second >= left - 14.17 - 3, qPrintable(QString::number(ink.second)));
    }
}

void TestCanvasDecorations::floatRectangleInItemCoordinates()
{
    Bound b(manyParagraphs(160), 1);
    QVERIFY(b.canvas->floatScreenRect(0).isNull());
    BxExtendedDocument *doc = b.canvas->textDocument();
    BxFloatingObject pic;
    pic.image = QImage(8, 8, QImage::Format_RGB32);
    pic.width = 50;
    pic.height = 30;
    pic.pageAnchored = true;
    pic.hasPosition = true;
    pic.x = 100;
    pic.y = 200;
    pic.anchorBlock = doc->findBlock(b.canvas->documentPositionAtView(
        QPointF(400, b.canvas->pageHeightPt() + 60))).blockNumber();
    doc->floats.append(pic);
    doc->markContentsDirty(0, doc->characterCount());
    auto *layouter = qobject_cast<BxTextLayouter *>(doc->documentLayout());
    const QRectF layout = layouter->floatRect(0);
    QVERIFY(layout.isValid());
    b.canvas->setZoom(2.0);
    b.canvas->setScrollY(100);
    const QRectF item = b.canvas->floatScreenRect(0);
    const double page = b.canvas->pageHeightPt();
    const double xoff = qMax(0.0, (800 / 2.0 - b.canvas->pageWidthPt()) / 2);
    QCOMPARE(item.width(), layout.width() * 2);
    QCOMPARE(item.height(), layout.height() * 2);
    QCOMPARE(item.x(), (layout.x() + xoff) * 2);
    QCOMPARE(item.y(), 2 * (layout.y() + std::trunc(layout.y() / page) * 20) - 100);
}

void TestCanvasDecorations::pageBackgroundPicture_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("topLeft");
    QTest::addColumn<bool>("centre");
    QTest::addColumn<bool>("bottomLeft");
    // The image brush modes of the page's border fill: the whole paper,
    // repeated, at its own size in the middle or a corner, or along an edge.
    QTest::newRow("TOTAL") << "TOTAL" << true << true << true;
    QTest::newRow("TILE") << "TILE" << true << true << true;
    QTest::newRow("CENTER") << "CENTER" << false << true << false;
    QTest::newRow("LEFT_TOP") << "LEFT_TOP" << true << false << false;
    QTest::newRow("TILE_HORZ_BOTTOM") << "TILE_HORZ_BOTTOM" << false << false << true;
}

void TestCanvasDecorations::pageBackgroundPicture()
{
    QFETCH(QString, mode);
    QFETCH(bool, topLeft);
    QFETCH(bool, centre);
    QFETCH(bool, bottomLeft);
    const QColor navy(16, 32, 64);
    Bound b({QStringLiteral("body")}, 0, [&](BxPageSetup &setup) {
        setup.pageImage = solidPictureUrl(navy);
        setup.pageImageMode = mode;
    });
    // The page as the canvas paints its background, a pixel a point.
    const int px = int(std::lround(b.canvas->pageWidthPt()));
    const int h = int(std::lround(b.canvas->pageHeightPt()));
    QImage page(px, h, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        b.d()->paintPageBackground(&painter, QRectF(0, 0, px, h));
    }
    QCOMPARE(near(page.pixel(5, 5), navy), topLeft);
    QCOMPARE(near(page.pixel(px / 2, h / 2), navy), centre);
    QCOMPARE(near(page.pixel(5, h - 5), navy), bottomLeft);
}

// The page as the canvas shows it on screen: the picture over the page
// colour, under the text.
void TestCanvasDecorations::pageBackgroundPictureOnScreen()
{
    const QColor navy(16, 32, 64);
    const auto navyPixels = [&](Bound &b) {
        QImage view(800, 600, QImage::Format_ARGB32_Premultiplied);
        view.fill(Qt::transparent);
        QPainter painter(&view);
        b.canvas->paint(&painter);
        painter.end();
        int count = 0;
        for (int y = 0; y < view.height(); y += 4)
            for (int x = 0; x < view.width(); x += 4)
                count += near(view.pixel(x, y), navy) ? 1 : 0;
        return count;
    };
    Bound plain({QStringLiteral("body")}, 0);
    QCOMPARE(navyPixels(plain), 0);
    Bound pictured({QStringLiteral("body")}, 0, [&](BxPageSetup &setup) {
        setup.pageImage = solidPictureUrl(navy);
        setup.pageImageMode = QStringLiteral("TOTAL");
    });
    // Most of the page in view is the picture.
    QVERIFY2(navyPixels(pictured) > 800 * 600 / 16 / 4, qPrintable(QString::number(navyPixels(pictured))));
    // Pages as they print do not show it, as they do not show the colour.
    const QImage printed = pictured.canvas->renderPageImage(0, 595);
    QVERIFY(!near(printed.pixel(297, 420), navy));
}

QTEST_MAIN(TestCanvasDecorations)
#include "tst_canvasdecorations.moc"
