// The editor canvas driven the way the view model and the QML drive it: by
// name, with delivered events, headless on the offscreen platform.

#include "bxcanvastestsupport.h"

#include "canvas/bxextendedcanvas.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "formats/docx/docxtestutil.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "ui/bxdocumentio.h"
#include "text/bxextendeddocument.h"

#include "bxcorpus.h"
#include "bxhwpxfixture.h"
#include "bxlibreoffice.h"
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <csignal>
#include <sys/resource.h>

using namespace brixo::Doc;
using brixo::Pennix::BxExtendedCanvas;

namespace {

// Gives the text of the first section, one line per paragraph, by joining the runs of each: runs
// "ab" and "한말" in one paragraph give "ab한말". Blocks of another type add no line, so tables and
// shapes do not show in the result, and a single empty paragraph reads the same as no paragraph.
QString modelText(const BxDocument &doc)
{
    QStringList out;
    for (const auto &block : doc.section(0)->blocks) {
        if (auto *p = dynamic_cast<BxParagraph *>(block.get())) {
            QString t;
            for (const BxRun &r : p->runs)
                t += r.text;
            out << t;
        }
    }
    return out.join(QLatin1Char('\n'));
}

// The field codes of every run of the bodies, in order: a run's JSON leaves
// out those of all runs but form fields, so the model's JSON alone does not
// show them lost.
void collectFieldCodes(const std::vector<std::unique_ptr<BxBlock>> &blocks, QList<QByteArray> &out,
                       int depth = 0);

// Runs without a code add nothing, so a run that is split or joined elsewhere does not change the
// list; a code that is lost, doubled or moved does.
void collectRunCodes(const QList<BxRun> &runs, QList<QByteArray> &out)
{
    for (const BxRun &run : runs) {
        if (!run.extras->fieldRaw.isEmpty())
            out << run.extras->fieldRaw;
    }
}

// Takes the codes that hang on one block: those of the anchor runs before and after it, then those
// of the text inside a shape. A group calls this again for its members, so groups within groups
// are followed too. The order is fixed, because the caller compares whole lists.
void collectObjectCodes(const BxBlock &block, QList<QByteArray> &out)
{
    collectRunCodes(block.extras->anchorRunsBefore, out);
    collectRunCodes(block.extras->anchorRunsAfter, out);
    if (block.type() == BxBlockType::Shape) {
        for (const auto &paragraph : static_cast<const BxShape &>(block).textBlocks)
            collectRunCodes(paragraph->runs, out);
    } else if (block.type() == BxBlockType::ShapeGroup) {
        for (const auto &member : static_cast<const BxShapeGroup &>(block).members)
            collectObjectCodes(*member, out);
    }
}

// Walks blocks in document order and goes down into table cells, whose blocks may hold further
// tables. The default for depth stands in the declaration above, as C++ does not let the
// definition repeat it.
void collectFieldCodes(const std::vector<std::unique_ptr<BxBlock>> &blocks, QList<QByteArray> &out,
                       int depth)
{
    for (const auto &block : blocks) {
        collectObjectCodes(*block, out);
        if (block->type() == BxBlockType::Paragraph) {
            // Tables are entered at depths 0 to 15 and passed over at depth 16, which bounds the
            // recursion.
            collectRunCodes(static_cast<const BxParagraph &>(*block).runs, out);
        } else if (block->type() == BxBlockType::Table && depth < 16) {
            const auto &table = static_cast<const BxTable &>(*block);
            // Goes by grid position, row by row. A position for which cellAt gives null is passed
            // over.
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        collectFieldCodes(cell->blocks, out, depth + 1);
        }
    }
}

// The corpus test takes this list once after reading and again after an edit and its undo, next to
// the model's JSON; the two lists must be equal in content and order.
QList<QByteArray> fieldCodes(const BxDocument &doc)
{
    QList<QByteArray> out;
    for (const BxSection &section : doc.sections())
        collectFieldCodes(section.blocks, out);
    return out;
}

// A file that cannot be opened reads as empty, the same as an empty file, so a caller that needs a
// real file checks the content, as the export test does with "%PDF".
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs `work` while this process may write files of at most `bytes` bytes: a
// longer write fails as on a full disk, for root as for anyone.
template<typename Work>
bool withFileSizeLimit(rlim_t bytes, Work work)
{
    rlimit old{};
    // Without a limit in place `work` is not run and the answer is true. The caller expects a
    // failed write, so its check fails instead of passing without having tested anything.
    if (getrlimit(RLIMIT_FSIZE, &old) != 0)
        return true;
    // Just the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges may not raise it again, and the old soft limit has to come back below.
    rlimit tight = old;
    tight.rlim_cur = bytes;
    // Going over the limit raises SIGXFSZ, whose default action ends the process. Ignored, the
    // signal is dropped and the write returns an error, which is the case the test is after.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &tight) != 0) {
        std::signal(SIGXFSZ, oldHandler);
        return true;
    }
    // The limit and the handler are put back before the result is returned, so whatever the test
    // writes next runs under the old limit.
    const bool result = work();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return result;
}


// A page in Liberation Sans whose header reads "Head", whose body's first
// line reads "Body" and whose footer reads "Foot", the same page in each
// format's own terms: the header 42.5 pt below the paper's top edge and the
// body 85.05 pt below it; the footer's last line 28.35 pt above the paper's
// foot and the body's room 56.7 pt above it. An HWPX page's top margin
// reaches to its header area, which the header distance is the height of
// (the bottom and the footer alike); a Word page's top margin reaches to
// its body and the header distance to its header (ECMA-376 17.6.11).
// With `fixedLines` every line is 14 pt high, which each format's line rule
// keeps, so that only the margins place the words; else lines are single.
QString writeMarginsHwpx(const QString &path, bool fixedLines)
{
    using namespace BxHwpxFixture;
    // Lengths here are in hundredths of a point, so 1400 is the 14 pt line; the other case is 100
    // percent of the font's own line.
    const QByteArray lineRule = fixedLines ? "FIXED" : "PERCENT";
    const QByteArray lineValue = fixedLines ? "1400" : "100";
    QByteArray properties = fixtureSectionProperties();
    // The replacements match the attribute text literally: if the fixture's wording changes they
    // do nothing and the page keeps the fixture's margins. The body's start is top margin plus
    // header area, 42.50 + 42.55 = 85.05 pt, and its end lies 28.35 + 28.35 = 56.70 pt above the
    // paper's foot.
    properties.replace("header=\"4252\" footer=\"4252\"", "header=\"4255\" footer=\"2835\"");
    properties.replace("top=\"5668\" bottom=\"4252\"", "top=\"4250\" bottom=\"2835\"");
    // Builds the control for a header or a footer, which differ in element name, vertical
    // alignment and area height. The header's text hangs from the top of its area; the footer's
    // stands on the bottom of its own, so its last line ends at the bottom margin, 28.35 pt from
    // the paper's foot.
    const auto story = [](const QByteArray &element, const QByteArray &align, const QByteArray &height,
                          const QByteArray &word) {
        return "<hp:ctrl><hp:" + element + " id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" "
               "textDirection=\"HORIZONTAL\" lineWrap=\"BREAK\" vertAlign=\"" + align + "\" linkListIDRef=\"0\" "
               "linkListNextIDRef=\"0\" textWidth=\"42520\" textHeight=\"" + height + "\" hasTextRef=\"0\" "
               "hasNumRef=\"0\">" + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>" + word + "</hp:t></hp:run>", 0)
               + "</hp:subList></hp:" + element + "></hp:ctrl>";
    };
    // The section properties, both stories and the word itself sit in one run of one paragraph, so
    // "Body" is the first line of the body and nothing stands above it.
    const QByteArray body = fixtureParagraph("<hp:run charPrIDRef=\"0\">" + properties
                                                 + story("header", "TOP", "4255", "Head")
                                                 + story("footer", "BOTTOM", "2835", "Foot")
                                                 + "<hp:t>Body</hp:t></hp:run>", 0);
    // Both edits work on the header's text: the first swaps the font face, the second puts a line
    // spacing element right behind the alignment element, which it writes back because replace()
    // removes what it matched.
    QByteArray header = fixtureHeader(1);
    header.replace("함초롬바탕", "Liberation Sans");
    header.replace("<hh:align horizontal=\"LEFT\" vertical=\"BASELINE\"/>",
                   "<hh:align horizontal=\"LEFT\" vertical=\"BASELINE\"/>"
                   "<hh:lineSpacing type=\"" + lineRule + "\" value=\"" + lineValue + "\" unit=\"HWPUNIT\"/>");
    // An empty string tells the caller that the package was not written; otherwise the path comes
    // back, so the call can be tested and used in one expression.
    return packFixture(path, {fixtureBareSection(body)}, {}, header) ? path : QString();
}

QString writeMarginsDocx(const QString &path, bool fixedLines)
{
    using namespace DocxTest;
    // The size is in half-points, so 20 is 10 pt. The face is named for East Asian text as well as
    // for Latin.
    const QByteArray face = "<w:rPr><w:rFonts w:ascii=\"Liberation Sans\" w:hAnsi=\"Liberation Sans\" "
                            "w:eastAsia=\"Liberation Sans\"/><w:sz w:val=\"20\"/></w:rPr>";
    const auto words = [&](const QByteArray &word) {
        // With the exact rule the line is in twentieths of a point, 280 / 20 = 14 pt. With the
        // auto rule it is in 240ths of a line, so 240 is single spacing.
        const QByteArray line = fixedLines ? "w:line=\"280\" w:lineRule=\"exact\"" : "w:line=\"240\" w:lineRule=\"auto\"";
        return "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" " + line + "/></w:pPr><w:r>" + face + "<w:t>"
               + word + "</w:t></w:r></w:p>";
    };
    // The page measures are in twentieths of a point: top 1701 / 20 = 85.05 pt, header 850 / 20 =
    // 42.5 pt, bottom 1134 / 20 = 56.7 pt, footer 567 / 20 = 28.35 pt. Unlike the HWPX values, top
    // and bottom are the full distance to the body, with no header or footer area to add.
    const QByteArray body =
        words("Body") + "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/><w:footerReference "
                        "w:type=\"default\" r:id=\"rIdF\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar "
                        "w:top=\"1701\" w:right=\"1701\" w:bottom=\"1134\" w:left=\"1701\" w:header=\"850\" "
                        "w:footer=\"567\" w:gutter=\"0\"/></w:sectPr>";
    // The relation ids must match the r:id values in the section properties above, or the page has
    // no header or footer to draw.
    return writeFixture(path, body,
                        {{QStringLiteral("word/header1.xml"), part("hdr", words("Head"))},
                         {QStringLiteral("word/footer1.xml"), part("ftr", words("Foot"))}},
                        {rel("rIdH", "header", "header1.xml"), rel("rIdF", "footer", "footer1.xml")});
}

// The first row of the first page of `pdf`, in points from its top, that
// holds ink within `area` (points); 0 when there is none.
double firstInkRow(const QString &pdf, const QRectF &area)
{
    QPdfDocument document;
    // An unreadable PDF and an area without ink both give 0, so a caller has to rule out 0 before
    // it compares two results.
    if (document.load(pdf) != QPdfDocument::Error::None || document.pageCount() < 1)
        return 0;
    // At this scale one pixel row is a quarter of a point, which is fine enough for a comparison
    // to within one point.
    constexpr double scale = 4; // 288 dpi
    const QImage page = document.render(0, (document.pagePointSize(0) * scale).toSize());
    // The area may reach past the paper once the caller has widened it; cutting it to the page
    // keeps pixelColor() within the image.
    const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toRect().intersected(page.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor colour = page.pixelColor(x, y);
            // The alpha test has to be there: the page is rendered on a transparent ground, and a
            // transparent pixel has colour values of 0, which would otherwise pass for black ink
            // in the first row.
            if (colour.alpha() > 128 && qGray(colour.rgb()) < 128)
                return y / scale;
        }
    }
    return 0;
}

// The boxes of "Head", "Body" and "Foot" on the first page of the document
// read from `path`, as the page draws them into a PDF; empty when a step
// fails.
QList<QRectF> pageStoryBoxes(const QString &path, const QString &pdf)
{
    // Reads the file in the format its name stands for, binds it to a canvas, exports it and looks
    // the three words up in the PDF. Both sides of a comparison go through this same path, so what
    // differs between them comes from the document and not from the way it was measured.
    std::optional<BxDocument> doc = brixo::Ui::readFileAs(path, brixo::Ui::openFormatForPath(path)).document;
    if (!doc)
        return {};
    BxStubViewModel vm(&*doc);
    QQuickWindow window;
    // The document and the view model are declared before the window, so they are destroyed after
    // it and after the canvas that hangs in it.
    auto *canvas = new BxExtendedCanvas(window.contentItem());
    canvas->setSize(QSizeF(800, 600));
    canvas->setViewModel(&vm);
    if (!canvas->exportPagesToPdf(pdf))
        return {};
    const QList<QPair<QString, QRectF>> words = BxLibreOffice::pdfWordsOfPage(pdf);
    QList<QRectF> boxes;
    // The order is a promise to the callers, who use index 0 for the header, 1 for the body and 2
    // for the footer. One missing word empties the whole list, so checking for a size of 3 is
    // enough to know that the indexes hold.
    for (const char *word : {"Head", "Body", "Foot"}) {
        const QRectF box = BxLibreOffice::wordBox(words, QLatin1String(word));
        if (box.isNull())
            return {};
        boxes.append(box);
    }
    return boxes;
}
} // namespace

// Qt Test runs the private slots by name. A slot ending in _data runs before its namesake and
// gives it rows; the namesake then runs once for each row and takes the values with QFETCH. Tests
// share no fixture, so each builds its own canvas.
class TestBxExtendedCanvas : public QObject
{
    Q_OBJECT

private slots:
    void propertiesClampAndCompare();
    void geometryFollowsPages();
    void bindingRemembersCaretPerViewModel();
    void paintsTextSelectionHitsCaretAndPlaceholder();
    void pageImageAndPdfExport();
    void exportedPdfShowsTrackedChanges();
    void failedPdfExportKeepsTheOldFile();
    void pdfTextKeepsEveryCharacter_data();
    void pdfTextKeepsEveryCharacter();
    void typingAndKoreanComposition();
    void editRefusalsAreRateLimited();
    void undoGroupsOneOperation();
    void hwpxKeptPartsSurviveTheWriteBack();
    void emptiedCanvasOverwritesTheModel();
    void destroyedViewModelIsForgotten();
    void acceptAndRejectResolveEveryMarkKind_data();
    void acceptAndRejectResolveEveryMarkKind();
    void statisticsKeys();
    void picturesBroughtInlineKeepDistinctNames();
    void mouseClickAndDragSelect();
    void findAndReplace();
    void corpusDocumentsOpenPaintExportAndUndo_data();
    void corpusDocumentsOpenPaintExportAndUndo();
    void undoGivesBackLinksAndBookmarksAsRead_data();
    void undoGivesBackLinksAndBookmarksAsRead();
    void pageStandsAsItDidInTheOtherFormat_data();
    void pageStandsAsItDidInTheOtherFormat();
    void libreOfficeStartsTheBodyWhereOurPageDoes();
};

void TestBxExtendedCanvas::propertiesClampAndCompare()
{
    BxExtendedCanvas canvas;
    // The spy is attached before the first change, because it counts just what is emitted while it
    // exists.
    QSignalSpy zoomSpy(&canvas, &BxExtendedCanvas::zoomChanged);
    canvas.setZoom(0.1);
    QCOMPARE(canvas.zoom(), 0.2);
    canvas.setZoom(10);
    QCOMPARE(canvas.zoom(), 5.0);
    canvas.setZoom(5.0 * (1 + 1e-14));
    // Three calls, two signals: 0.1 is held at 0.2 and 10 at 5.0, both changes, while a zoom that
    // differs from 5.0 by rounding alone is no change. Without that comparison a value passed back
    // and forth could go on signalling.
    QCOMPARE(zoomSpy.count(), 2);
    canvas.setGridSpacingPt(3);
    // The spacing is kept between 5 and 100: 3 is raised to the lower bound and 150 below is cut
    // to the upper one.
    QCOMPARE(canvas.gridSpacingPt(), 5);
    canvas.setGridSpacingPt(150);
    QCOMPARE(canvas.gridSpacingPt(), 100);
    canvas.setGridColumns(-3);
    QCOMPARE(canvas.gridColumns(), 1);
    canvas.setPageColor(QColor());
    // An invalid colour falls back to white, so the page has a colour to be painted with.
    QCOMPARE(canvas.pageColor(), QColor(Qt::white));
    // Without a document: no pages, a scroll range of 40 and no hits.
    QCOMPARE(canvas.pageCount(), 0);
    QCOMPARE(canvas.scrollHeight(), 40.0);
    QCOMPARE(canvas.documentPositionAtView(QPointF(10, 10)), -1);
    QCOMPARE(call(&canvas, "canvasCanUndo").toBool(), false);
    // With nothing bound the page size still has a width, that of A4 in points.
    QCOMPARE(canvas.layoutPageSize().value("width").toDouble(), 595.28);
}

void TestBxExtendedCanvas::geometryFollowsPages()
{
    // The paragraphs are many so that the text runs to at least three pages; with fewer, the row
    // and scroll sums below would prove little.
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("문단 %1: 한국어 문서의 긴 줄을 여러 번 되풀이합니다.").arg(i);
    Fixture f(many);
    const int pages = f.canvas->pageCount();
    QVERIFY(pages >= 3);
    const double h = f.canvas->pageHeightPt();
    QVERIFY(qAbs(h - 841.89) < 0.5);
    // A page takes its height plus 20, and 40 is added once. Three pages of 841.89 pt give 3 *
    // 861.89 + 40 = 2625.67; no pages give the bare 40 of the unbound canvas.
    QCOMPARE(f.canvas->scrollHeight(), pages * (h + 20) + 40);
    f.canvas->setGridColumns(2);
    // Pages now stand two to a row, and an odd last page takes a row of its own: 5 pages make (5 +
    // 1) / 2 = 3 rows, 4 pages make 5 / 2 = 2 by integer division.
    QCOMPARE(f.canvas->scrollHeight(), ((pages + 1) / 2) * (h + 20) + 40);
    f.canvas->setScrollY(600);
    QCOMPARE(f.canvas->currentPage(), 2);
    // A scroll position far beyond the end must give the last page, not a number past it.
    f.canvas->setScrollY(1e7);
    QCOMPARE(f.canvas->currentPage(), pages);
    QCOMPARE(f.vm.pageCount, pages);
    // Live counts reach the view model after an edit.
    QCOMPARE(call(f.canvas, "liveWordCount").toInt(), f.canvas->liveWordCount());
    // The stub's count starts at -1, so equality with the canvas's own count shows that the push
    // arrived.
    call(f.canvas, "pushLiveCountsToViewModel");
    QCOMPARE(f.vm.liveWords, f.canvas->liveWordCount());
}

void TestBxExtendedCanvas::bindingRemembersCaretPerViewModel()
{
    Fixture f({QStringLiteral("first document with some words")});
    BxDocument other = makeDocument({QStringLiteral("second")});
    // The second view model has a document of its own, so text, caret and column count can all be
    // told apart after the switch.
    BxStubViewModel vmB(&other);
    QTextCursor c(f.canvas->textDocument());
    typeKey(f.canvas, Qt::Key_End);
    const int end = f.canvas->cursorOffset();
    QVERIFY(end > 10);
    // The column count is set to something other than 1, so that it shows whether this setting is
    // kept per view model as the caret is.
    f.canvas->setGridColumns(2);
    QSignalSpy changed(f.canvas, &BxExtendedCanvas::viewModelChanged);
    f.canvas->setViewModel(&vmB);
    // A view model not seen before starts with the caret at 0 and one column; nothing carries over
    // from the one bound before.
    QCOMPARE(f.canvas->cursorOffset(), 0);
    QCOMPARE(f.canvas->gridColumns(), 1);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("second"));
    // The flag moves with the binding: the new view model is told it has a canvas, and the old one
    // that it has lost it.
    QVERIFY(vmB.hasCanvas);
    QVERIFY(!f.vm.hasCanvas);
    f.canvas->setViewModel(&f.vm);
    QCOMPARE(f.canvas->cursorOffset(), end);
    QCOMPARE(f.canvas->gridColumns(), 2);
    // Binding the view model that is already bound is no change. The spy therefore counts two: to
    // vmB and back.
    f.canvas->setViewModel(&f.vm);
    QCOMPARE(changed.count(), 2);
    f.canvas->setViewModel(nullptr);
    QVERIFY(!f.canvas->textDocument());
}

void TestBxExtendedCanvas::paintsTextSelectionHitsCaretAndPlaceholder()
{
    // Calls paint() directly on a white image of the canvas's size, so one image pixel is one
    // canvas unit and no window has to be shown.
    auto render = [](BxExtendedCanvas *canvas) {
        QImage image(int(canvas->width()), int(canvas->height()), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        canvas->paint(&p);
        return image;
    };
    // The checks count pixels within a colour range instead of comparing images, so they do not
    // hang on exact glyph shapes or smoothing.
    auto count = [](const QImage &image, auto pred) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += pred(QColor(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    BxExtendedCanvas empty;
    empty.setSize(QSizeF(300, 200));
    const QImage placeholder = render(&empty);
    // An unbound canvas has no text of its own, so dark pixels here can come just from the
    // placeholder.
    QVERIFY(count(placeholder, [](QColor c) { return c.red() < 120 && c.green() < 120; }) > 20);

    Fixture f({QStringLiteral("Searchable text here and Searchable again")});
    const QImage plain = render(f.canvas);
    const auto dark = [](QColor c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; };
    QVERIFY(count(plain, dark) > 50); // text and caret
    const auto yellow = [](QColor c) { return c.red() > 240 && c.green() > 230 && c.blue() < 180; };
    // No yellow before the search: the pixels counted after setSearchTerm() are then the
    // highlight. The term is in lower case and the text is not, so the highlight has to ignore
    // case.
    QCOMPARE(count(plain, yellow), 0);
    f.canvas->setSearchTerm(QStringLiteral("searchable"));
    QVERIFY(count(render(f.canvas), yellow) > 50);
    // The search is cleared first, so that its highlight cannot cover or tint the selection
    // measured next.
    f.canvas->setSearchTerm(QString());
    f.vm.canvasEditRequested(QStringLiteral("selectAll"), {});
    const auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 180 && c.green() < 200; };
    QVERIFY(count(render(f.canvas), blue) > 50);
    // Overlay ranges are recomputed only when their keys change.
    f.canvas->setSearchTerm(QStringLiteral("text"));
    // The new term costs one scan; asked again with nothing changed, the canvas reports none. Were
    // the ranges not kept, the second figure would not be 0.
    QCOMPARE(f.canvas->debugRenderOverlayScanCount(), 1);
    QCOMPARE(f.canvas->debugRenderOverlayScanCount(), 0);
}

void TestBxExtendedCanvas::pageImageAndPdfExport()
{
    QStringList many;
    for (int i = 0; i < 120; ++i)
        many << QStringLiteral("PDF 내보내기 문단 %1 입니다.").arg(i);
    Fixture f(many);
    const QImage page = f.canvas->renderPageImage(0, 640);
    // The height follows the page's proportions: 640 * 841.89 / 595.28 is 905.1, cut to 905.
    QCOMPARE(page.size(), QSize(640, 905));
    // 3780 dots per metre is 96 dpi, as 96 / 0.0254 is 3779.5.
    QCOMPARE(page.dotsPerMeterX(), 3780);
    QCOMPARE(f.canvas->renderPageImage(0, 1).size(), QSize(1, 1));
    QVERIFY(f.canvas->renderPageImage(-1, 640).isNull());
    // Pages count from 0, so pageCount() is the first index past the end. Out of range gives an
    // empty result here and a null image above.
    QVERIFY(f.canvas->canvasPageImageDataUrl(f.canvas->pageCount(), 640).isEmpty());
    QVERIFY(f.canvas->canvasPageImageDataUrl(0, 64).startsWith("data:image/png;base64,"));

    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    QVERIFY(call(f.canvas, "exportPagesToPdf", path).toBool());
    QPdfDocument pdf;
    QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
    // Read back by another PDF module, the file must have as many pages as the canvas and, below,
    // pages of the same size in points.
    QCOMPARE(pdf.pageCount(), f.canvas->pageCount());
    const QSizeF size = pdf.pagePointSize(0);
    QVERIFY(qAbs(size.width() - 595.28) < 0.01);
    QVERIFY(qAbs(size.height() - f.canvas->pageHeightPt()) < 0.01);
    QVERIFY(pdf.getAllText(0).text().contains(QStringLiteral("PDF")));
}

void TestBxExtendedCanvas::exportedPdfShowsTrackedChanges()
{
    // One line: words as they were, an insertion and a deletion, large
    // enough to count their pixels.
    BxDocument model = makeDocument({QString()});
    // An empty string makes a paragraph without runs, so the three runs added below are the whole
    // content.
    auto *paragraph = static_cast<BxParagraph *>(model.section(0)->blocks.front().get());
    auto add = [&](const QString &text, int changeType) {
        BxRun run;
        run.text = text;
        run.charFormat->fontSize = 28;
        // The type is written just for marked runs; the unmarked one keeps its extras as they
        // came, as a plain run from a reader would.
        if (changeType)
            run.extras.ref().changeType = changeType;
        paragraph->runs.append(run);
    };
    add(QStringLiteral("그대로 "), 0);
    add(QStringLiteral("넣은 글 "), 1);
    add(QStringLiteral("지운 글"), 2);
    BxStubViewModel vm(&model);
    QQuickWindow window;
    auto *canvas = new BxExtendedCanvas(window.contentItem());
    canvas->setSize(QSizeF(800, 600));
    canvas->setViewModel(&vm);

    QTemporaryDir dir;
    const QString path = dir.filePath("marks.pdf");
    QVERIFY(call(canvas, "exportPagesToPdf", path).toBool());
    QPdfDocument pdf;
    QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
    // This is about twice the page's size in points, 595.28 * 2 = 1190.6, so the thin lines of the
    // marks cover enough pixels to count.
    const QImage rendered = pdf.render(0, QSize(1191, 1684));
    QVERIFY(!rendered.isNull());
    // On white paper: the PDF's page itself is transparent.
    QImage page(rendered.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the page is no longer being
    // painted on when its pixels are read.
    QPainter(&page).drawImage(0, 0, rendered);
    // A deletion is struck out in red (220, 38, 38); an insertion is
    // underlined in blue (37, 99, 235) over a faint blue ground, as on screen.
    int red = 0;
    int blueLine = 0;
    int blueGround = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Each pixel falls into one class at most. The strike colour (220, 38, 38) meets the
            // first test and the underline (37, 99, 235) the second. The third wants a light blue;
            // white has a red of 255 and fails its bound of 235, so the paper is not counted.
            if (c.red() > 180 && c.green() < 100 && c.blue() < 100)
                ++red;
            else if (c.blue() > 180 && c.red() < 100 && c.green() < 150)
                ++blueLine;
            else if (c.blue() > 235 && c.red() < 235 && c.red() > 200 && c.green() > 215)
                ++blueGround;
        }
    }
    QVERIFY2(red > 200, qPrintable(QString::number(red)));
    QVERIFY2(blueLine > 40, qPrintable(QString::number(blueLine)));
    QVERIFY2(blueGround > 1000, qPrintable(QString::number(blueGround)));
    // The deleted words must be in the file as text too, not just as a picture of struck out
    // letters.
    QVERIFY(pdf.getAllText(0).text().contains(QStringLiteral("지운")));
}

namespace {

// The text of an exported PDF, as an independent reader (poppler's
// pdftotext) takes it out of the file.
QString pdfTextOf(const QString &path)
{
    // An empty result stands for a missing tool, a run that did not finish and a failed run alike.
    // The tests that depend on the tool look for it first, so that its absence is named as the
    // cause.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess process;
    process.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // The wait is bounded at two minutes, so a tool that hangs fails the test instead of stopping
    // the run.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The reader sets its own gaps and line breaks from the positions of the glyphs, so just the
// characters are compared: "H1 test 123" becomes "H1test123" on both sides.
QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

} // namespace

void TestBxExtendedCanvas::pdfTextKeepsEveryCharacter_data()
{
    // The place says which part of the page, or which style, carries the text; the test body turns
    // it into a model or an edit. Rows named body, bold and italic all end up as a plain paragraph
    // that differs in the run's format.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");
    QTest::newRow("latin, digits, punctuation") << "body" << "H1 test 123 and H2, (x) 4.5% #7!";
    QTest::newRow("hangul with digits") << "body" << "2024년 3월 15일 제1장";
    QTest::newRow("mixed") << "body" << "Hello 안녕 42 세계 7 A9";
    QTest::newRow("bold") << "bold" << "Bold 2024 굵게 31";
    QTest::newRow("italic") << "italic" << "Italic 77 기울임 8";
    QTest::newRow("table cell") << "cell" << "Cell 12 셀 34";
    QTest::newRow("header") << "header" << "Header 9 머리말 8";
    QTest::newRow("note") << "note" << "Note 56 주석 78";
}

void TestBxExtendedCanvas::pdfTextKeepsEveryCharacter()
{
    QFETCH(QString, place);
    QFETCH(QString, text);
    // A missing tool fails the test instead of skipping it, so a machine without it cannot report
    // success.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    // The Korean Noto face sets Latin digits in forms of its own, which no
    // character map leads to.
    BxRun run;
    run.text = text;
    run.charFormat->fontFamily = QStringLiteral("Noto Sans CJK KR");
    run.charFormat->bold = place == QLatin1String("bold");
    run.charFormat->italic = place == QLatin1String("italic");
    // The lambda holds the run by reference and copies it when called, so a call takes the run as
    // it is set up above, with face, bold and italic.
    auto paragraph = [&run]() {
        auto p = std::make_unique<BxParagraph>();
        p->runs.append(run);
        return p;
    };
    Fixture f({QStringLiteral("before")});
    BxSection *section = f.model.section(0);
    // The paragraph already there gets the same face, so that "before" also passes through the
    // exporter in that face; the last check looks for it.
    static_cast<BxParagraph *>(section->blocks.front().get())->runs.first().charFormat->fontFamily =
        run.charFormat->fontFamily;
    // A note adds nothing to the model here, as it is inserted through the canvas further down.
    // The other places not named in this chain become a paragraph of the body.
    if (place == QLatin1String("cell")) {
        auto table = std::make_unique<BxTable>(1, 2);
        table->cellAt(0, 0)->blocks.push_back(paragraph());
        section->addBlock(std::move(table));
    } else if (place == QLatin1String("header")) {
        section->header.push_back(paragraph());
    } else if (place != QLatin1String("note")) {
        section->addBlock(paragraph());
    }
    // The model was changed after the canvas had been bound to it, so the canvas has to read it
    // again. The note comes after this step, since the model does not yet hold it and a rebuild
    // takes the model's word.
    f.canvas->rebuildFromModelAuthoritative();
    if (place == QLatin1String("note"))
        call(f.canvas, "canvasInsertNote", QStringLiteral("*"), text, QStringLiteral("Footnote"));

    QTemporaryDir dir;
    const QString path = dir.filePath("text.pdf");
    QVERIFY(f.canvas->exportPagesToPdf(path));
    const QString extracted = pdfTextOf(path);
    // The page holds the paragraph "before" as well, so the text has to be contained in the
    // result, not equal to it.
    QVERIFY2(withoutSpaces(extracted).contains(withoutSpaces(text)), qPrintable(extracted));
    QVERIFY2(withoutSpaces(extracted).contains(QStringLiteral("before")), qPrintable(extracted));
}

void TestBxExtendedCanvas::failedPdfExportKeepsTheOldFile()
{
    Fixture f({QStringLiteral("text")});
    QTemporaryDir dir;
    // The folders on the way are not created by the export: a missing one is a failure, and so is
    // an empty path.
    QVERIFY(!f.canvas->exportPagesToPdf(dir.filePath("missing/sub/out.pdf")));
    QVERIFY(!f.canvas->exportPagesToPdf(QString()));
    // A directory in the way: the export fails and says so.
    QVERIFY(QDir(dir.path()).mkdir("taken.pdf"));
    QVERIFY(!f.canvas->exportPagesToPdf(dir.filePath("taken.pdf")));
    // A folder that is a file: nothing can be written below it.
    QFile plain(dir.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(!f.canvas->exportPagesToPdf(dir.filePath("plain.txt/out.pdf")));
    // A good file is replaced only by a complete one: an export that cannot
    // be written in full, as on a full disk, leaves it as it was.
    const QString path = dir.filePath("good.pdf");
    QVERIFY(f.canvas->exportPagesToPdf(path));
    const QByteArray before = fileBytes(path);
    QVERIFY(before.startsWith("%PDF"));
    // The file must be larger than the limit used below, or the second export could fit within
    // 2048 bytes and succeed.
    QVERIFY(before.size() > 2048);
    // The edit makes the next export differ from the first, so that old and new content can be
    // told apart by their bytes.
    call(f.canvas, "canvasInsertText", QStringLiteral("more text for a different file"));
    // The false comes from the export itself: had the limit not been set, the helper would have
    // answered true and this line would fail.
    QVERIFY(!withFileSizeLimit(2048, [&] { return f.canvas->exportPagesToPdf(path); }));
    QCOMPARE(fileBytes(path), before);
    // No partly written file is listed beside the good one. The directory taken.pdf does not
    // appear, because the listing asks for files.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("good.pdf"), QStringLiteral("plain.txt")}));
    // Without the limit the same export replaces it.
    QVERIFY(f.canvas->exportPagesToPdf(path));
    QVERIFY(fileBytes(path) != before);
    QVERIFY(fileBytes(path).startsWith("%PDF"));
}

void TestBxExtendedCanvas::typingAndKoreanComposition()
{
    Fixture f({QString()});
    QSignalSpy modified(f.canvas, &BxExtendedCanvas::contentModified);
    typeKey(f.canvas, Qt::Key_A, QStringLiteral("a"));
    typeKey(f.canvas, Qt::Key_B, QStringLiteral("b"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("ab"));
    QInputMethodEvent preedit(QStringLiteral("ㅎ"), {});
    QCoreApplication::sendEvent(f.canvas, &preedit);
    // Text still being composed is shown but is not part of the document, so the plain text stays
    // as it was.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("ab"));
    QInputMethodEvent preedit2(QStringLiteral("한"), {});
    QCoreApplication::sendEvent(f.canvas, &preedit2);
    // A commit is an event with a commit string and no preedit: it ends the composition and puts
    // the final syllable in its place. Were "한" added to the preedit instead of replacing it, the
    // text would hold it twice.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("한"));
    QCoreApplication::sendEvent(f.canvas, &commit);
    QInputMethodEvent commit2;
    commit2.setCommitString(QStringLiteral("글"));
    QCoreApplication::sendEvent(f.canvas, &commit2);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("ab한글"));
    // From "ab한글", Backspace leaves "ab한" and Return opens a second paragraph. Left goes back to
    // the end of the first, where Delete removes the break, so the text ends as "ab한" in one
    // paragraph.
    typeKey(f.canvas, Qt::Key_Backspace);
    typeKey(f.canvas, Qt::Key_Return);
    typeKey(f.canvas, Qt::Key_Left);
    typeKey(f.canvas, Qt::Key_Delete);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("ab한"));
    // There were seven edits: two letters, two commits, Backspace, Return and Delete. The preedits
    // need not count.
    QVERIFY(modified.count() >= 6);
    // A pending composition is committed by the write-back.
    QInputMethodEvent pending(QStringLiteral("말"), {});
    QCoreApplication::sendEvent(f.canvas, &pending);
    // The save signal makes the canvas write to the model. The syllable "말" has not been committed
    // by any event at this point, yet it must not be lost from the saved text.
    f.vm.aboutToSave();
    QCOMPARE(modelText(f.model), QStringLiteral("ab한말"));
}

void TestBxExtendedCanvas::editRefusalsAreRateLimited()
{
    Fixture f({QStringLiteral("locked")});
    // The flag is set without any signal, so the canvas has to look at it when an edit arrives.
    f.vm.readOnly = true;
    QSignalSpy refused(f.canvas, &BxExtendedCanvas::editRefused);
    typeKey(f.canvas, Qt::Key_A, QStringLiteral("a"));
    typeKey(f.canvas, Qt::Key_Backspace);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("한"));
    QCoreApplication::sendEvent(f.canvas, &commit);
    // A letter, a Backspace and a composed syllable were refused, and one notice went out for the
    // three, so holding down a key does not flood the user with messages.
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("편집 제한이 걸려 있어 고칠 수 없습니다"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("locked"));
    f.vm.readOnly = false;
    f.vm.formModeEnabled = true;
    // The wait outlasts the span in which further notices are held back. If it were shorter, the
    // next refusal could stay silent and the count would remain 1.
    QTest::qWait(2050);
    typeKey(f.canvas, Qt::Key_A, QStringLiteral("a"));
    QCOMPARE(refused.count(), 2);
    // The reason is worked out anew: with form mode on and the read-only flag off, the message is
    // the one for form mode.
    QCOMPARE(refused.at(1).at(0).toString(),
             QStringLiteral("양식 모드에서는 양식 칸 안에서만 고칠 수 있습니다"));
}

void TestBxExtendedCanvas::undoGroupsOneOperation()
{
    Fixture f({QStringLiteral("base")});
    typeKey(f.canvas, Qt::Key_End);
    // Both insertions lie between begin and end, so one undo takes back both, and one redo brings
    // both back. Were they separate steps, the first undo would leave "base one".
    call(f.canvas, "canvasBeginEditGroup");
    call(f.canvas, "canvasInsertText", QStringLiteral(" one"));
    call(f.canvas, "canvasInsertText", QStringLiteral(" two"));
    call(f.canvas, "canvasEndEditGroup");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("base one two"));
    QVERIFY(call(f.canvas, "canvasCanUndo").toBool());
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("base"));
    QVERIFY(call(f.canvas, "canvasCanRedo").toBool());
    call(f.canvas, "canvasRedo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("base one two"));
    // The counter starts at 0, so a positive value shows that the view model was told; how often
    // is left open.
    QVERIFY(f.vm.undoRedoNotices > 0);
}

void TestBxExtendedCanvas::hwpxKeptPartsSurviveTheWriteBack()
{
    Fixture f({QStringLiteral("hwpx text")}, 0);
    // The parts are set after binding and hold bytes that stand for nothing in the text, so they
    // can survive the save just by being carried over from the model, not by being written again.
    f.model.setOriginalPart(QStringLiteral("Contents/header.xml"), "<head/>");
    f.model.setOriginalPart(QStringLiteral("version.xml"), "<version/>");
    typeKey(f.canvas, Qt::Key_X, QStringLiteral("x"));
    f.vm.aboutToSave();
    QCOMPARE(modelText(f.model), QStringLiteral("xhwpx text"));
    QCOMPARE(f.model.originalPart(QStringLiteral("Contents/header.xml")), QByteArray("<head/>"));
    QCOMPARE(f.model.originalPart(QStringLiteral("version.xml")), QByteArray("<version/>"));
    // An unchanged canvas leaves the model object alone but still hands the
    // caret over.
    f.vm.modelCursor.clear();
    f.vm.aboutToSave();
    QCOMPARE(f.vm.modelCursor, (QList<int>{0, 0, 1}));
}

void TestBxExtendedCanvas::emptiedCanvasOverwritesTheModel()
{
    Fixture f({QStringLiteral("old text"), QStringLiteral("more")});
    // Goes through the signal the view model uses for its own commands, not through a key, because
    // that route changes what the next refresh does.
    f.vm.canvasEditRequested(QStringLiteral("selectAll"), {});
    typeKey(f.canvas, Qt::Key_Delete);
    QCOMPARE(f.canvas->currentPlainText(), QString());
    // The refresh that follows the view model's own select-all request only
    // repaints; the next one writes the emptied canvas back.
    f.canvas->refreshLayout();
    f.canvas->refreshLayout();
    QCOMPARE(f.canvas->currentPlainText(), QString());
    // An empty document is a real edit here. If the canvas took it for a canvas not yet filled, it
    // would leave "old text" in the model or load it back.
    QCOMPARE(modelText(f.model), QString());
}

void TestBxExtendedCanvas::destroyedViewModelIsForgotten()
{
    BxExtendedCanvas canvas;
    {
        BxDocument doc = makeDocument({QStringLiteral("short lived")});
        // Made with new so that it can be deleted while its document and the canvas still exist;
        // the document then goes at the end of the block.
        auto *vm = new BxStubViewModel(&doc);
        canvas.setViewModel(vm);
        QCOMPARE(canvas.currentPlainText(), QStringLiteral("short lived"));
        delete vm;
    }
    QCOMPARE(canvas.viewModel(), nullptr);
    QCOMPARE(canvas.trackChangesManager(), nullptr);
    // Nothing of the dead view model or its document is touched.
    canvas.syncModelFromExtended();
    canvas.refreshLayout();
    call(&canvas, "pushLiveCountsToViewModel");
    BxDocument next = makeDocument({QStringLiteral("next")});
    BxStubViewModel vm2(&next);
    // A canvas that has lost its view model can be bound again, and it starts with the new text
    // and the caret at 0.
    canvas.setViewModel(&vm2);
    QCOMPARE(canvas.currentPlainText(), QStringLiteral("next"));
    QCOMPARE(canvas.cursorOffset(), 0);
}

void TestBxExtendedCanvas::acceptAndRejectResolveEveryMarkKind_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("expected");
    // Accepting keeps the inserted "new " and removes the deleted "old "; rejecting does the
    // reverse. The text whose format alone was changed stays in both cases.
    QTest::newRow("accept") << true << QStringLiteral("keep new fmt");
    QTest::newRow("reject") << false << QStringLiteral("keep old fmt");
}

void TestBxExtendedCanvas::acceptAndRejectResolveEveryMarkKind()
{
    QFETCH(bool, accept);
    QFETCH(QString, expected);
    Fixture f({QString()});
    // Writes straight into the text document, so the marks stand there as a reader would have set
    // them and no typing rule of the canvas comes into play.
    QTextCursor c(f.canvas->textDocument());
    auto insert = [&](const QString &text, int type) {
        QTextCharFormat cf;
        // Plain text is left without the property, and the canvas must report its type as 0.
        if (type)
            cf.setProperty(BxProperty::HwpxTrackChangeType, type);
        c.insertText(text, cf);
    };
    insert(QStringLiteral("keep "), 0);
    insert(QStringLiteral("new "), 1);
    insert(QStringLiteral("old "), 2);
    insert(QStringLiteral("fmt"), 3);
    // "keep ", "new " and "old " take 5 + 4 + 4 = 13 characters, so position 13 is the "f" of
    // "fmt". This makes sure the marks are in place before they are resolved.
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 13).toInt(), 3);
    call(f.canvas, accept ? "canvasAcceptAllChanges" : "canvasRejectAllChanges");
    QCOMPARE(f.canvas->currentPlainText(), expected);
    // No mark may be left on the remaining text, the format mark included, although its text did
    // not change.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(call(f.canvas, "charChangeTypeAt", i).toInt(), 0);
}

void TestBxExtendedCanvas::statisticsKeys()
{
    Fixture f({QStringLiteral("one")});
    QVariantMap stats = call(f.canvas, "canvasDocumentStats").toMap();
    const QStringList keys{"blocks", "tables", "images", "codeBlocks", "mathBlocks",
                           "horizontalRules", "shapes", "pageBreaks", "columnBreaks"};
    // Comparing the number of keys catches a key too many; the loop then catches a missing
    // "blocks" or a wrong figure.
    QCOMPARE(stats.keys().size(), keys.size());
    for (const QString &key : keys)
        QCOMPARE(stats.value(key).toInt(), key == "blocks" ? 1 : 0);
    QTextCursor c(f.canvas->textDocument());
    c.movePosition(QTextCursor::End);
    c.insertTable(2, 2);
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // insertTable() leaves the cursor in the first cell, so it has to go to the end again, or the
    // new block would land inside the table.
    c.movePosition(QTextCursor::End);
    c.insertBlock(breakBefore);
    stats = call(f.canvas, "canvasDocumentStats").toMap();
    // The table and the page break are counted from the text document as it stands, with no write
    // to the model in between.
    QCOMPARE(stats.value("tables").toInt(), 1);
    QCOMPARE(stats.value("pageBreaks").toInt(), 1);
    BxExtendedCanvas unbound;
    QVERIFY(call(&unbound, "canvasDocumentStats").toMap().isEmpty());
}

void TestBxExtendedCanvas::picturesBroughtInlineKeepDistinctNames()
{
    Fixture f({QStringLiteral("first"), QStringLiteral("second")});
    BxExtendedDocument *doc = f.canvas->textDocument();
    for (int i = 0; i < 2; ++i) {
        BxFloatingObject fl;
        // The pictures are 10 and 11 pixels wide, so the width alone tells them apart later on.
        fl.image = QImage(10 + i, 10, QImage::Format_ARGB32);
        fl.image.fill(i ? Qt::red : Qt::blue);
        fl.width = 30;
        fl.height = 30;
        fl.anchorBlock = i;
        doc->floats.append(fl);
    }
    // Both conversions run within one millisecond; the second picture must
    // not replace the first.
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("inline")).toBool());
    typeKey(f.canvas, Qt::Key_End, {}, Qt::ControlModifier);
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("inline")).toBool());
    QVERIFY(doc->floats.isEmpty());
    QStringList names;
    // An inline picture is a fragment with an image format, and its name is the key under which
    // the document keeps the picture's data.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                names << it.fragment().charFormat().toImageFormat().name();
    QCOMPARE(names.size(), 2);
    QVERIFY(names.at(0) != names.at(1));
    // Distinct names alone are not enough, so the data behind them is looked up too. If the second
    // picture had taken the place of the first, the set would hold just 11.
    QSet<int> widths;
    for (const QString &name : names)
        widths.insert(doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().width());
    QCOMPARE(widths, (QSet<int>{10, 11}));
    QCOMPARE(call(f.canvas, "canvasImageWrap").toString(), QStringLiteral("inline"));
    // The way back: the picture at the caret leaves the text and becomes a floating object again,
    // set to the right.
    QVERIFY(call(f.canvas, "canvasSetImageWrap", QStringLiteral("right")).toBool());
    QCOMPARE(doc->floats.size(), 1);
    QCOMPARE(doc->floats.first().floatRight, 1);
}

void TestBxExtendedCanvas::mouseClickAndDragSelect()
{
    Fixture f({QStringLiteral("click into this line of text")});
    // The body of an HWPX page starts below the header area: 72 pt of top
    // margin and 36 pt of header distance, so the first line is at 108 pt.
    const int start = f.canvas->documentPositionAtView(QPointF(400, 116));
    QVERIFY(start >= 0);
    QTest::mousePress(&f.window, Qt::LeftButton, {}, QPoint(0, 0));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(150, 116), QPointF(150, 116),
                      Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.canvas, &press);
    // A move names no button of its own but carries the left one as held down; that is what makes
    // it a drag and not a mere hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 116), QPointF(400, 116), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.canvas, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(400, 116), QPointF(400, 116),
                        Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(f.canvas, &release);
    // The drag ran from 150 to 400 along one line, so some text must be selected, and the caret
    // must stand at its moving end.
    QVERIFY(!call(f.canvas, "canvasSelectedText").toString().isEmpty());
    QCOMPARE(f.canvas->cursorOffset(), start);
}

void TestBxExtendedCanvas::findAndReplace()
{
    Fixture f({QStringLiteral("ab AB abc"), QStringLiteral("ab")});
    // Without any restriction there are four matches: "ab", "AB", the start of "abc" and the
    // second paragraph. Matching case drops "AB", and asking for whole words drops "abc", which
    // leaves the two of the next line.
    QCOMPARE(call(f.canvas, "canvasFindAll", QStringLiteral("ab"), false, false, false).toInt(), 4);
    QCOMPARE(call(f.canvas, "canvasFindAll", QStringLiteral("ab"), true, false, true).toInt(), 2);
    QVERIFY(call(f.canvas, "canvasFindNext", QStringLiteral("AB"), true, false).toBool());
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), QStringLiteral("AB"));
    // Whole words without regard to case: "ab", "AB" and the last "ab" are replaced, and "abc" is
    // left alone.
    QCOMPARE(call(f.canvas, "canvasReplaceAll", QStringLiteral("ab"), QStringLiteral("x"), false,
                  false, true).toInt(),
             3);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("x x abc\nx"));
    // The three replacements span two paragraphs and still go back in one undo.
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("ab AB abc\nab"));
}

void TestBxExtendedCanvas::corpusDocumentsOpenPaintExportAndUndo_data()
{
    QTest::addColumn<QString>("path");
    int files = 0;
    // Each corpus folder holds the documents of the format it is named after.
    const QDir corpus(QStringLiteral(BX_CORPUS_DIR));
    for (const char *name : {"hwpx", "hwp", "odt", "rtf", "epub", "docx"}) {
        const QString folder = QLatin1String(name);
        const QDir dir(corpus.filePath(folder));
        const QString pattern = QStringLiteral("*.") + folder;
        // Sorted by name, so the rows come in the same order on different machines; the folder in
        // the row's name keeps equal file names apart.
        for (const QString &file : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(folder, file)))
                << dir.filePath(file);
            ++files;
        }
    }
    // The count is over the whole corpus: a folder without documents is no problem as long as
    // another has some.
    if (files == 0)
        BX_CORPUS_MISSING("no corpus documents");
}

void TestBxExtendedCanvas::corpusDocumentsOpenPaintExportAndUndo()
{
    QFETCH(QString, path);
    const QString name = QFileInfo(path).fileName();
    std::optional<BxDocument> doc =
        brixo::Ui::readFileAs(path, brixo::Ui::openFormatForPath(path)).document;
    if (!doc)
        QSKIP("unreadable; the reader's own tests cover it");
    // The state to come back to is taken before a canvas is bound, so a change made by opening
    // alone would be found as well.
    const QByteArray asRead = doc->toJsonBytes(QJsonDocument::Compact);
    const QList<QByteArray> codesAsRead = fieldCodes(*doc);
    QTemporaryDir out;
    BxStubViewModel vm(&*doc);
    QQuickWindow window;
    auto *canvas = new BxExtendedCanvas(window.contentItem());
    canvas->setSize(QSizeF(800, 600));
    canvas->setViewModel(&vm);
    const int pages = canvas->pageCount();
    QVERIFY(pages >= 1);
    // Pages are drawn small, since the point is that none fails to draw, not how it looks.
    for (int p = 0; p < pages; ++p)
        QVERIFY(!canvas->renderPageImage(p, 200).isNull());
    QVERIFY(canvas->exportPagesToPdf(out.filePath(name + ".pdf")));
    QPdfDocument pdf;
    QCOMPARE(pdf.load(out.filePath(name + ".pdf")), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), pages);
    // Showing, painting and exporting are no edit.
    QVERIFY(!doc->isModified());
    // An edit and its undo give back the model as it was read: on every
    // page, at the start and the end, and beside the document's objects.
    QStringList places;
    for (int p = 0; p < pages; ++p)
        places << QStringLiteral("page %1").arg(p + 1);
    places << QStringLiteral("the start") << QStringLiteral("the end");
    vm.aboutToSave(); // the canvas learns where the model's blocks start
    QList<int> objects;
    // Objects are blocks of the first section that are not paragraphs. At most eight are taken,
    // which bounds the time a large document needs.
    for (int b = 0; b < doc->section(0)->blockCount() && objects.size() < 8; ++b) {
        if (doc->section(0)->blockAt(b)->type() != BxBlockType::Paragraph) {
            objects << b;
            places << QStringLiteral("block %1").arg(b);
        }
    }
    QString differentAt;
    QString difference;
    // The index runs over the pages, then the start, the end and the objects. With 3 pages, 0 to 2
    // are pages, 3 is the start, 4 the end, and 5 is object 5 - 3 - 2 = 0. The loop stops at the
    // first difference, as later edits would start from a model already changed.
    for (int i = 0; i < places.size() && differentAt.isEmpty(); ++i) {
        if (i < pages) {
            // Pages lie their height plus 20 apart, so this brings page i + 1 into view; the click
            // that follows puts the caret into what is shown there.
            canvas->setScrollY(i * (canvas->pageHeightPt() + 20) + 50);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(400, 50), QPointF(400, 50),
                              Qt::LeftButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(canvas, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(400, 50), QPointF(400, 50),
                                Qt::LeftButton, Qt::NoButton, {});
            QCoreApplication::sendEvent(canvas, &release);
        } else if (i == pages) {
            typeKey(canvas, Qt::Key_Home, {}, Qt::ControlModifier);
        } else if (i == pages + 1) {
            typeKey(canvas, Qt::Key_End, {}, Qt::ControlModifier);
        } else {
            QVERIFY(canvas->canvasGoToModelBlock(0, objects.at(i - pages - 2)));
        }
        // Insertion and undo both happen in the canvas; the save signal then has it write back,
        // and the model is what gets compared. A canvas that rewrites too much after an undo shows
        // here as a difference.
        call(canvas, "canvasInsertText", QStringLiteral("가"));
        call(canvas, "canvasUndo");
        vm.aboutToSave();
        const QByteArray now = doc->toJsonBytes(QJsonDocument::Compact);
        if (now != asRead || fieldCodes(*doc) != codesAsRead) {
            differentAt = places.at(i);
            // Where the model first differs, to tell the field that changed.
            qsizetype at = 0;
            // Finds the first byte in which the two texts differ, or the end of the shorter one.
            while (at < now.size() && at < asRead.size() && now.at(at) == asRead.at(at))
                ++at;
            // Shows 240 bytes from 120 before the difference, or from the start if it lies nearer
            // than that.
            difference = QStringLiteral("; as read: …%1…; now: …%2…")
                             .arg(QString::fromUtf8(asRead.mid(std::max<qsizetype>(0, at - 120), 240)),
                                  QString::fromUtf8(now.mid(std::max<qsizetype>(0, at - 120), 240)));
        }
    }
    // The canvas lets go of the document before the check, because a failed QVERIFY2 returns from
    // the function at once.
    canvas->setViewModel(nullptr);
    QVERIFY2(differentAt.isEmpty(),
             qPrintable(QStringLiteral("differs after an edit at %1%2").arg(differentAt, difference)));
}

// Word paragraphs that hold a bookmark or a link to an anchor beside plain
// runs: typing into each paragraph at its start, in it and at its end and
// undoing that gives back the model as read, its runs (and where they part),
// bookmarks and anchors included.
void TestBxExtendedCanvas::undoGivesBackLinksAndBookmarksAsRead_data()
{
    QTest::addColumn<QByteArray>("body");
    // The link points forward to a bookmark in the second paragraph, and the first ends with a
    // bookmark around nothing, which has no text to hold on to.
    QTest::newRow("link to a bookmark, bookmark at the end")
        << QByteArray("<w:p><w:r><w:t xml:space=\"preserve\">An </w:t></w:r>"
                      "<w:hyperlink w:anchor=\"mark\" w:history=\"1\"><w:r><w:t>internal link</w:t></w:r></w:hyperlink>"
                      "<w:r><w:t xml:space=\"preserve\"> to a bookmark.</w:t></w:r>"
                      "<w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"0\"/></w:p>"
                      "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"mark\"/><w:r><w:t>A</w:t></w:r>"
                      "<w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> bookmarked word.</w:t></w:r></w:p>");
    // The bookmark encloses the very link that leads to it, and the last two runs differ in
    // format, so the places where the runs part can be checked too.
    QTest::newRow("bookmark around a link")
        << QByteArray("<w:p><w:r><w:t>A</w:t></w:r><w:bookmarkStart w:id=\"3\" w:name=\"there\"/>"
                      "<w:hyperlink w:anchor=\"there\"><w:r><w:t xml:space=\"preserve\"> link</w:t></w:r></w:hyperlink>"
                      "<w:bookmarkEnd w:id=\"3\"/><w:r><w:t xml:space=\"preserve\"> to </w:t></w:r>"
                      "<w:r><w:rPr><w:b/></w:rPr><w:t>…</w:t></w:r></w:p>");
}

void TestBxExtendedCanvas::undoGivesBackLinksAndBookmarksAsRead()
{
    QFETCH(QByteArray, body);
    DocxTest::Package package;
    package.body(body);
    brixo::Docx::BxDocxParser parser;
    std::optional<BxDocument> doc = parser.open(package.zip());
    // The package is built and parsed in memory. A failure here is the parser's and says so, apart
    // from what the canvas does later.
    QVERIFY2(doc, qPrintable(parser.lastError()));
    const QByteArray asRead = doc->toJsonBytes(QJsonDocument::Compact);
    BxStubViewModel vm(&*doc);
    QQuickWindow window;
    auto *canvas = new BxExtendedCanvas(window.contentItem());
    canvas->setSize(QSizeF(800, 600));
    canvas->setViewModel(&vm);
    vm.aboutToSave(); // the canvas learns where the model's blocks start
    for (int b = 0; b < doc->section(0)->blockCount(); ++b) {
        // 0 stays at the start, 2 goes two characters in, and -1 stands for the end of the line.
        // In the text "A link to …" two steps right land behind the "A" and the blank that opens
        // the link, so the typing falls inside it.
        for (int step : {0, 2, -1}) {
            // The caret is placed anew in each round, as the undo before may have left it
            // elsewhere.
            QVERIFY(canvas->canvasGoToModelBlock(0, b));
            if (step < 0)
                typeKey(canvas, Qt::Key_End);
            for (int k = 0; k < step; ++k)
                typeKey(canvas, Qt::Key_Right);
            call(canvas, "canvasInsertText", QStringLiteral("가"));
            call(canvas, "canvasUndo");
            vm.aboutToSave();
            const QByteArray now = doc->toJsonBytes(QJsonDocument::Compact);
            // Compared after each edit, so the message names the first paragraph and step that
            // went wrong, together with both states of the model.
            QVERIFY2(now == asRead, qPrintable(QStringLiteral("paragraph %1, step %2:\nas read %3\nnow     %4")
                                                   .arg(b)
                                                   .arg(step)
                                                   .arg(QString::fromUtf8(asRead), QString::fromUtf8(now))));
        }
    }
    canvas->setViewModel(nullptr);
}

void TestBxExtendedCanvas::pageStandsAsItDidInTheOtherFormat_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("target");
    // Each row crosses between the two margin conventions, HWPX on one side and another format on
    // the other, so the margins have to be converted and not just copied.
    QTest::newRow("docx to hwpx") << QStringLiteral("docx") << int(Hwpx);
    QTest::newRow("hwpx to docx") << QStringLiteral("hwpx") << int(Docx);
    QTest::newRow("hwpx to odt") << QStringLiteral("hwpx") << int(Odt);
    QTest::newRow("hwpx to rtf") << QStringLiteral("hwpx") << int(Rtf);
}

// A file written into a format of the other margin convention and read
// back draws its header, its body's first line and its footer where the
// file it came from drew them.
void TestBxExtendedCanvas::pageStandsAsItDidInTheOtherFormat()
{
    QFETCH(QString, source);
    QFETCH(int, target);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.") + source);
    // Fixed lines are asked for, so that differences in line height between the formats cannot
    // hide or imitate a shift of the margins.
    QVERIFY(!(source == u"docx" ? writeMarginsDocx(file, true) : writeMarginsHwpx(file, true)).isEmpty());
    const QList<QRectF> before = pageStoryBoxes(file, dir.filePath(QStringLiteral("before.pdf")));
    // An empty list means that a step failed; without this check the loop below would index into
    // nothing.
    QCOMPARE(before.size(), 3);

    // The document is read again, since the one measured above lived and died inside
    // pageStoryBoxes().
    std::optional<BxDocument> doc = brixo::Ui::readFileAs(file, brixo::Ui::openFormatForPath(file)).document;
    QVERIFY(doc);
    // The suffix does more than name the file: pageStoryBoxes() takes the format to read from the
    // path.
    const QString suffix = target == Hwpx ? QStringLiteral("hwpx")
                           : target == Docx ? QStringLiteral("docx")
                           : target == Odt  ? QStringLiteral("odt")
                                            : QStringLiteral("rtf");
    const QString written = dir.filePath(QStringLiteral("written.") + suffix);
    QVERIFY(brixo::Ui::writeDocumentFile(*doc, written, target));
    const QList<QRectF> after = pageStoryBoxes(written, dir.filePath(QStringLiteral("after.pdf")));
    QCOMPARE(after.size(), 3);
    const char *names[] = {"header", "body", "footer"};
    for (int i = 0; i < 3; ++i) {
        // Just the top edges are compared, to within half a point, so small rounding between the
        // formats' units passes while a header area added or dropped, 42.55 pt here, does not.
        QVERIFY2(qAbs(after[i].top() - before[i].top()) <= 0.5,
                 qPrintable(QStringLiteral("the %1 stood at %2 pt, after the save at %3 pt")
                                .arg(QLatin1String(names[i])).arg(before[i].top()).arg(after[i].top())));
    }
}

// LibreOffice puts the first line of our DOCX of an HWPX page where our
// page of the HWPX puts it.
void TestBxExtendedCanvas::libreOfficeStartsTheBodyWhereOurPageDoes()
{
    // On the CI machines a missing LibreOffice is a failure, so the test cannot drop out there
    // unnoticed; elsewhere it is skipped.
    if (!BxLibreOffice::installed()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        QSKIP("soffice is not installed");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: scripts/install-deps.sh installs poppler-utils");
    QTemporaryDir dir;
    // Single lines this time, so the font's own line height takes part in where the first line is
    // drawn.
    const QString file = writeMarginsHwpx(dir.filePath(QStringLiteral("page.hwpx")), false);
    QVERIFY(!file.isEmpty());
    const QList<QRectF> ours = pageStoryBoxes(file, dir.filePath(QStringLiteral("ours.pdf")));
    QCOMPARE(ours.size(), 3);
    std::optional<BxDocument> doc = brixo::Ui::readFileAs(file, Hwpx).document;
    QVERIFY(doc);
    const QString docx = dir.filePath(QStringLiteral("page.docx"));
    QVERIFY(brixo::Ui::writeDocumentFile(*doc, docx, Docx));
    // This folder receives LibreOffice's output; the ink is later read from page.pdf in it, named
    // after page.docx.
    const QString lo = dir.filePath(QStringLiteral("lo"));
    const QRectF body = BxLibreOffice::wordBox(BxLibreOffice::pdfWordsOf(docx, lo), QStringLiteral("Body"));
    QVERIFY2(!body.isNull(), "LibreOffice's PDF holds no body line");
    // LibreOffice's PDF states its fonts' ascent otherwise than ours, so the
    // words' boxes are no measure of where they are drawn: their ink is.
    const double theirs = firstInkRow(lo + QStringLiteral("/page.pdf"), body.adjusted(-2, -8, 2, 8));
    const double mine = firstInkRow(dir.filePath(QStringLiteral("ours.pdf")), ours[1].adjusted(-2, -8, 2, 8));
    // Without this check two searches that found no ink would both give 0 and agree with each
    // other.
    QVERIFY(theirs > 0 && mine > 0);
    // One point is four pixel rows at the scale used for the search.
    QVERIFY2(qAbs(theirs - mine) <= 1.0,
             qPrintable(QStringLiteral("LibreOffice draws the body's first line from %1 pt, our page from %2 pt")
                            .arg(theirs).arg(mine)));
}

// Supplies main() with the application object that windows and fonts need. The include after it is
// required because a class with Q_OBJECT is declared in a .cpp file, whose generated code has to
// be compiled along with it.
QTEST_MAIN(TestBxExtendedCanvas)
#include "tst_bxextendedcanvas.moc"
