// A report written from the 공문 template in the program's own window with
// the keys and the mouse only, as a new office worker writes one: a heading,
// bold and italic Hangul, a two-level numbered list, a table with a merged
// and a filled cell, a picture, a header, a footer with the page number and
// the number of pages, a footnote, a page break and a table of contents.
// Saved as HWPX, DOCX and ODT through the Save As dialog and exported as PDF
// through the export dialog; each file opened again in the program, and the
// DOCX and ODT read by LibreOffice.

#include <QtTest>

#include <QDir>
#include <QImage>
#include <QPdfDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include "bxlibreoffice.h"
#include "bxmetafilefixture.h"
#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "canvas/bxextendedcanvas.h"
#include "package/bxzip.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

using namespace BxQmlHarness;
using namespace BxWindowTesting;
using brixo::Doc::BxExtendedDocument;

namespace {

const QString kHeading = QStringLiteral("2026년 예산 보고서");
const QString kWords = QStringLiteral("올해 예산은 굵게 늘고 기울게 줄었다");
const QString kBold = QStringLiteral("굵게");
const QString kItalic = QStringLiteral("기울게");
const QString kNote = QStringLiteral("출처는 재무과");
const QString kHeader = QStringLiteral("머리글 예산 보고서");
const QString kSecondHeading = QStringLiteral("세부 내역");
const QString kSecondWords = QStringLiteral("둘째 쪽의 글");
// The list: its items, each with its level.
const QList<std::pair<QString, int>> kItems{{QStringLiteral("인건비"), 0},
                                            {QStringLiteral("정규직"), 1},
                                            {QStringLiteral("계약직"), 1},
                                            {QStringLiteral("운영비"), 0}};
// The table: three rows of two cells, the first column's lower two cells
// merged; the cell "구분" filled.
const QStringList kCells{QStringLiteral("구분"), QStringLiteral("금액"), QStringLiteral("인건비"),
                         QStringLiteral("100"), QString(), QStringLiteral("200")};

// The words of the first section's header or footer, its fields as the
// view model names them.
QString storyText(QObject *vm, bool header)
{
    QString text;
    QMetaObject::invokeMethod(vm, "getHeaderFooterText", Q_RETURN_ARG(QString, text), Q_ARG(int, 0),
                              Q_ARG(bool, header));
    return text;
}

QPointF centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

QString fragmentsOf(const QTextBlock &block)
{
    QStringList parts;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        parts.append(QStringLiteral("%1%2%3").arg(it.fragment().text(),
                                                  f.fontWeight() >= QFont::Bold ? QStringLiteral("/b") : QString(),
                                                  f.fontItalic() ? QStringLiteral("/i") : QString()));
    }
    return parts.join(QLatin1Char('|'));
}

// Whether `text` of the block is drawn bold (italic), every letter of it.
bool wordsAre(const QTextBlock &block, const QString &text, bool bold)
{
    const int at = int(block.text().indexOf(text));
    if (at < 0)
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const int from = f.position() - block.position();
        if (from + f.length() <= at || from >= at + text.size())
            continue;
        const bool on = bold ? f.charFormat().fontWeight() >= QFont::Bold : f.charFormat().fontItalic();
        if (!on)
            return false;
    }
    return true;
}

// What a text document holds of a picture: the number of image characters.
int picturesIn(QTextDocument *document)
{
    int count = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it)
            count += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    }
    return count;
}

// The first visible item under `root` (popups included) that `wanted` takes.
template<typename Wanted>
QQuickItem *shownItem(QQuickItem *root, Wanted wanted)
{
    QList<QQuickItem *> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem *item = queue.takeFirst();
        if (item->isVisible() && wanted(item))
            return item;
        queue += item->childItems();
    }
    return nullptr;
}

// The visible button under `root` whose text is `label`.
QQuickItem *buttonLabelled(QQuickItem *root, const QString &label)
{
    return shownItem(root, [&label](QQuickItem *item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == label;
    });
}

// Where the report's table and picture stand on the page: the table's
// first words and the picture's top, each from the top of the list's last
// item; the table's first words from its left edge and each row's words
// from the row's top; and the empty paragraphs that take room between the
// list and the table and between the table and the picture.
struct Places
{
    double tableWords = 0;
    double wordsInset = 0;
    QList<double> rowPaddings;
    double picture = 0;
    int linesAbove = 0;
    int linesBelow = 0;
};

// The top of every line of each paragraph with words above the first
// table, in the layout's own measure, named by the paragraph's words and
// the line's number in it; a paragraph met again is told apart by its
// count.
QList<std::pair<QString, double>> lineTopsOf(QTextDocument *page)
{
    QList<std::pair<QString, double>> tops;
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(page->documentLayout());
    QTextTable *table = firstTable(page);
    if (!layouter || !table)
        return tops;
    QHash<QString, int> seen;
    for (QTextBlock b = page->begin(); b.isValid() && b.position() < table->firstPosition(); b = b.next()) {
        if (b.text().trimmed().isEmpty() || !b.layout())
            continue;
        const int count = seen[b.text()]++;
        const double top = layouter->blockBoundingRect(b).y();
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            tops.append({QStringLiteral("%1 (%2) line %3").arg(b.text()).arg(count).arg(i + 1),
                         top + b.layout()->lineAt(i).y()});
    }
    return tops;
}

// The first page of a PDF as QPdfDocument draws it, kInkScale pixels to a
// point; a null image when it cannot.
constexpr double kInkScale = 4.0;

QImage firstPageImage(const QString &path)
{
    QPdfDocument pdf;
    if (pdf.load(path) != QPdfDocument::Error::None || pdf.pageCount() < 1)
        return QImage();
    return pdf.render(0, (pdf.pagePointSize(0) * kInkScale).toSize());
}

// The ink drawn in a word's box of the page, in points from the page's top
// left; the box is widened up and down by half its height, so that the
// ink the box leaves out is found. A null rectangle when there is none.
QRectF inkIn(const QImage &page, const QRectF &box)
{
    if (page.isNull() || box.isNull())
        return QRectF();
    const QRectF area = box.adjusted(0, -box.height() / 2, 0, box.height() / 2);
    const QRect pixels = QRectF(area.topLeft() * kInkScale, area.size() * kInkScale).toAlignedRect()
                             .intersected(page.rect());
    QRect ink;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QRgb rgb = page.pixel(x, y);
            if (qAlpha(rgb) > 128 && qGray(rgb) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    if (ink.isEmpty())
        return QRectF();
    return QRectF(ink.left() / kInkScale, ink.top() / kInkScale, ink.width() / kInkScale,
                  ink.height() / kInkScale);
}

Places placesOf(QTextDocument *page)
{
    using P = BxExtendedDocument;
    Places places;
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(page->documentLayout());
    QTextTable *table = firstTable(page);
    const QTextBlock item = blockHolding(page, kItems.constLast().first);
    if (!layouter || !table || !item.isValid())
        return places;
    const double top = layouter->blockBoundingRect(item).y();
    const QTextBlock words = page->findBlock(table->cellAt(0, 0).firstPosition());
    places.tableWords = layouter->blockBoundingRect(words).y() - top;
    const brixo::Doc::BxTableLayout laid = layouter->tableLayout(table);
    places.wordsInset = layouter->blockBoundingRect(words).x() - laid.bounds.x();
    for (int r = 0; r + 1 < laid.rowLines.size(); ++r) {
        const QTextBlock cell = page->findBlock(table->cellAt(r, 1).firstPosition());
        places.rowPaddings.append(layouter->blockBoundingRect(cell).y() + layouter->topMargin()
                                  - laid.rowLines.at(r));
    }
    const auto takesRoom = [](const QTextBlock &b) {
        return b.text().isEmpty() && !b.blockFormat().hasProperty(P::BxStructuralSpacer);
    };
    for (QTextBlock b = item.next(); b.isValid() && b.position() < table->firstPosition(); b = b.next())
        places.linesAbove += takesRoom(b) ? 1 : 0;
    for (QTextBlock b = page->findBlock(table->lastPosition() + 1); b.isValid(); b = b.next()) {
        if (b.text() == QString(QChar::ObjectReplacementCharacter)) {
            places.picture = layouter->blockBoundingRect(b).y() - top;
            break;
        }
        places.linesBelow += takesRoom(b) ? 1 : 0;
    }
    return places;
}

} // namespace

class TestReportByTheKeys : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { closeWindow(); }
    void writtenInTheWindow();
    void openedAgain_data();
    void openedAgain();
    void exportedPdf();
    void libreOfficeSees_data();
    void libreOfficeSees();
    void metafilePictureIsInserted_data();
    void metafilePictureIsInserted();
    void returnInANote_data();
    void returnInANote();
    void wordsTypedAfterANoteStayInTheBody_data();
    void wordsTypedAfterANoteStayInTheBody();
    void breaksStayOutOfANote_data();
    void breaksStayOutOfANote();
    void emptiedParagraphsBesideATableStay_data();
    void emptiedParagraphsBesideATableStay();
    void pageNumberFormatIsSaved();
    void threePagesWritten();
    void threePagesOpenedAgain_data();
    void threePagesOpenedAgain();
    void threePagesInLibreOffice_data();
    void threePagesInLibreOffice();

private:
    // Each format under a name of its own, so that LibreOffice's copies of
    // them do not meet in one folder.
    QString pathOf(const QString &suffix, const QString &stem = QStringLiteral("report")) const
    {
        return m_files.filePath(QStringLiteral("%1-%2.%2").arg(stem, suffix));
    }
    // Saved through the Save As dialog as HWPX, DOCX and ODT under pathOf.
    void saveAsEveryFormat(const QString &stem)
    {
        for (const char *suffix : {"hwpx", "docx", "odt"}) {
            saveAsThroughTheDialog(pathOf(QLatin1String(suffix), stem));
            if (QTest::currentTestFailed())
                return;
        }
    }
    // LibreOffice's ODF and PDF of our DOCX and ODT, made once.
    void convertWithLibreOffice();
    void tab(int index);
    // The header's or footer's button of the Page tab clicked.
    void editHeaderFooter(bool header);
    void pageNumberItem(const QString &item);
    void typeNumberedList(const QList<std::pair<QString, int>> &items);
    void writeHeaderAndFooter(const QString &header, const QString &before, const QString &between,
                              const QString &after);
    void writeTheReport();
    void insertTable();
    void tableMenuItem(const QPointF &at, const QString &item);
    void insertPicture();
    void insertFootnote();
    void insertEndnote();
    void typeIntoTheNoteDialog();
    void goToTheNextFootnote(int notePosition);
    void typeIntoAFileDialog(const char *dialogName, const QString &path);
    // File › 내보내기, the PDF's name typed into the export dialog.
    void exportPdf(const QString &path);
    // The three-page report: typed, and looked at on the page.
    void writeThreePages();
    void checkThreePages();
    // Every item of the report on the page of the window.
    void checkThePage();

    QTemporaryDir m_files;
    QColor m_fill;
    QHash<QString, QString> m_contentsFaces;
    QHash<QString, QString> m_contentsLooks;
    double m_headingSize = 0;
    Places m_places;
    QList<std::pair<QString, double>> m_lineTops;
    bool m_written = false;
    bool m_converted = false;
    bool m_threePagesWritten = false;
    QList<double> m_threeColumns; // the table's column widths as typed
    QHash<QString, BxLibreOffice::OdfReading> m_odf;
};

void TestReportByTheKeys::initTestCase()
{
    useOwnHome();
    QVERIFY(m_files.isValid());
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    QVERIFY(picture.save(m_files.filePath(QStringLiteral("chart.png"))));
}

void TestReportByTheKeys::tab(int index)
{
    click(QStringLiteral("ribbonTab_%1").arg(index));
}

void TestReportByTheKeys::editHeaderFooter(bool header)
{
    tab(3);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    click(header ? QStringLiteral("ribbonPageHeaderButton") : QStringLiteral("ribbonPageFooterButton"));
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), header ? 1 : 2);
}

// The header's words typed into it; the footer's page number and number of
// pages from the page-number menu, `before`, `between` and `after` them.
void TestReportByTheKeys::writeHeaderAndFooter(const QString &header, const QString &before,
                                               const QString &between, const QString &after)
{
    editHeaderFooter(true);
    if (QTest::currentTestFailed())
        return;
    typeText(m_window, header);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
    editHeaderFooter(false);
    if (QTest::currentTestFailed())
        return;
    typeText(m_window, before);
    pageNumberItem(QStringLiteral("pageNumber_insertPage"));
    if (QTest::currentTestFailed())
        return;
    typeText(m_window, between);
    pageNumberItem(QStringLiteral("pageNumber_insertPages"));
    if (QTest::currentTestFailed())
        return;
    typeText(m_window, after);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_canvas->property("editedStory").toInt(), 0);
}

// A numbered list from the Home tab's list drop-down, each item typed at
// its level: Tab takes an item a level down, Shift+Tab up again, Return on
// the empty item after the last ends the list.
void TestReportByTheKeys::typeNumberedList(const QList<std::pair<QString, int>> &items)
{
    tab(1);
    chooseNumbering();
    if (QTest::currentTestFailed())
        return;
    int level = 0;
    for (const auto &[text, itemLevel] : items) {
        if (itemLevel > level)
            QTest::keyClick(m_window, Qt::Key_Tab);
        else if (itemLevel < level)
            QTest::keyClick(m_window, Qt::Key_Backtab, Qt::ShiftModifier);
        level = itemLevel;
        typeText(m_window, text);
        QTest::keyClick(m_window, Qt::Key_Return);
    }
    QTest::keyClick(m_window, Qt::Key_Return);
}

// An item of the Page tab's page-number menu.
void TestReportByTheKeys::pageNumberItem(const QString &item)
{
    click(QStringLiteral("ribbonPagePageNumberButton"));
    QObject *menu = find(m_root.data(), QStringLiteral("pageNumberMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    click(item);
    QTRY_VERIFY(!menu->property("visible").toBool());
}

// A dialog of the file chooser, the whole path typed into its name field.
void TestReportByTheKeys::typeIntoAFileDialog(const char *dialogName, const QString &path)
{
    QObject *dialog = find(m_root.data(), QLatin1String(dialogName));
    QVERIFY2(dialog, dialogName);
    QTRY_VERIFY(dialog->property("visible").toBool());
    QObject *nameField = find(dialog, QStringLiteral("fileDialogNameField"));
    QVERIFY(nameField);
    QTRY_VERIFY(nameField->property("activeFocus").toBool());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    typeText(m_window, path);
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

void TestReportByTheKeys::exportPdf(const QString &path)
{
    tab(0);
    click(QStringLiteral("ribbonFileExportButton"));
    typeIntoAFileDialog("pdfExportDialog", path);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 0, 30000);
}

// The Insert tab's table grid: three rows of two cells; then the cells
// typed, the first column's lower two chosen with Shift+Down and merged
// from the right-click menu, and the first cell filled from the cell
// border dialog.
void TestReportByTheKeys::insertTable()
{
    tab(2);
    click(QStringLiteral("ribbonInsertInsertTableButton"));
    auto *grid = qobject_cast<QQuickItem *>(find(m_root.data(), QStringLiteral("tableInsertGrid")));
    QVERIFY(grid);
    QTRY_VERIFY(grid->isVisible() && grid->width() > 0);
    // Cells of 20 px with a gap of 2: the second column, the third row.
    const QPoint cell = grid->mapToScene(QPointF(22 + 10, 44 + 10)).toPoint();
    QTest::mouseMove(m_window, grid->mapToScene(QPointF(5, 5)).toPoint());
    QTest::mouseMove(m_window, cell);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, cell);
    QTRY_VERIFY(m_canvas->isInTable());
    m_canvas->forceActiveFocus();
    QTextTable *table = firstTable(m_canvas->textDocument());
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 2);
    for (int i = 0; i < kCells.size(); ++i) {
        if (i > 0)
            QTest::keyClick(m_window, Qt::Key_Tab);
        typeText(m_window, kCells.at(i));
    }
    // The first column of the second row, and the cell below it.
    QTest::keyClick(m_window, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(m_window, Qt::Key_Up);
    QTRY_COMPARE(m_canvas->activeTableRow(), 1);
    QCOMPARE(m_canvas->activeTableCol(), 0);
    QTest::keyClick(m_window, Qt::Key_Down, Qt::ShiftModifier);
    const QPointF inCell = windowPointOf(m_canvas, rangeRect(m_canvas, m_canvas->cursorOffset(),
                                                             m_canvas->cursorOffset()).center());
    tableMenuItem(inCell, QStringLiteral("ctxMergeCellsItem"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(firstTable(m_canvas->textDocument())->cellAt(1, 0).rowSpan(), 2);

    // The first cell filled: a click on its word, then 셀 테두리… from the
    // right-click menu, its background's colour chosen in the colour
    // picker's field of colours.
    const int word = firstTable(m_canvas->textDocument())->cellAt(0, 0).firstCursorPosition().position();
    const QPointF first = windowPointOf(m_canvas, rangeRect(m_canvas, word, word + 2).center());
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, first.toPoint());
    QTRY_COMPARE(m_canvas->activeTableRow(), 0);
    QCOMPARE(m_canvas->activeTableCol(), 0);
    tableMenuItem(first, QStringLiteral("ctxCellBorderItem"));
    if (QTest::currentTestFailed())
        return;
    QObject *dialog = find(m_root.data(), QStringLiteral("cellBorderDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    // The dialog's form scrolled by clicks on its scroll bar's track below
    // the handle until the background's button is in view.
    {
        auto *form = qobject_cast<QQuickItem *>(find(dialog, QStringLiteral("dialogFormFlick")));
        auto *button = qobject_cast<QQuickItem *>(find(dialog, QStringLiteral("cellBackgroundButton")));
        auto *bar = qobject_cast<QQuickItem *>(find(dialog, QStringLiteral("dialogFormScrollBar")));
        QVERIFY(form && button && bar);
        settle(m_window);
        const QRectF view = form->mapRectToScene(QRectF(0, 0, form->width(), form->height()));
        const auto shown = [&] {
            return view.contains(button->mapRectToScene(QRectF(0, 0, button->width(), button->height())));
        };
        for (int turn = 0; turn < 20 && !shown(); ++turn) {
            QTRY_VERIFY(bar->isVisible() && bar->height() > 0);
            QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                              bar->mapToScene(QPointF(bar->width() / 2, bar->height() - 3)).toPoint());
            QTRY_VERIFY(!form->property("moving").toBool());
            settle(m_window);
        }
        QVERIFY2(shown(), qPrintable(QStringLiteral("the background's button at %1 is not in the form's %2..%3: "
                                                    "%4 of %5 scrolled")
                                         .arg(button->mapRectToScene(QRectF(0, 0, 1, 1)).y())
                                         .arg(view.top()).arg(view.bottom())
                                         .arg(form->property("contentY").toDouble())
                                         .arg(form->property("contentHeight").toDouble())));
    }
    click(QStringLiteral("cellBackgroundButton"));
    QQuickItem *picker = nullptr;
    QTRY_VERIFY((picker = shownItem(m_window->contentItem(), [](QQuickItem *item) {
                     return item->objectName() == QLatin1String("colorPicker") && item->width() > 0;
                 })));
    settle(m_window);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      picker->mapToScene(QPointF(picker->width() * 0.9, picker->height() * 0.4)).toPoint());
    QQuickItem *ok = buttonLabelled(picker->window()->contentItem(), QStringLiteral("OK"));
    QVERIFY2(ok, "no OK button in the colour picker");
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(ok).toPoint());
    QTRY_VERIFY(!picker->isVisible());
    click(QStringLiteral("cellBorderApplyButton"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_VERIFY(firstTable(m_canvas->textDocument())->cellAt(0, 0).format().background().style() != Qt::NoBrush);
    m_canvas->forceActiveFocus();
}

// A right-click at `at` (in the window), then the menu's 표 and its `item`.
void TestReportByTheKeys::tableMenuItem(const QPointF &at, const QString &item)
{
    QTest::mouseClick(m_window, Qt::RightButton, Qt::NoModifier, at.toPoint());
    QObject *menu = find(m_root.data(), QStringLiteral("editorContextMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    QObject *tableMenu = find(m_root.data(), QStringLiteral("ctxTableMenu"));
    QVERIFY(tableMenu);
    QTRY_VERIFY(tableMenu->property("enabled").toBool());
    // The item of the menu that opens the table's submenu.
    QQuickItem *opener = shownItem(m_window->contentItem(), [tableMenu](QQuickItem *item) {
        return item->property("subMenu").value<QObject *>() == tableMenu;
    });
    QVERIFY2(opener, "no 표 item in the menu");
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centreOf(opener).toPoint());
    QTRY_VERIFY(tableMenu->property("opened").toBool());
    click(item);
    QTRY_VERIFY(!menu->property("visible").toBool());
}

void TestReportByTheKeys::insertPicture()
{
    tab(2);
    click(QStringLiteral("ribbonInsertInsertImageButton"));
    typeIntoAFileDialog("imageDialog", m_files.filePath(QStringLiteral("chart.png")));
    QTRY_COMPARE(picturesIn(m_canvas->textDocument()), 1);
    m_canvas->forceActiveFocus();
}

void TestReportByTheKeys::insertFootnote()
{
    tab(2);
    click(QStringLiteral("ribbonInsertInsertFootnoteButton"));
    typeIntoTheNoteDialog();
}

// 참조 › 미주.
void TestReportByTheKeys::insertEndnote()
{
    tab(8);
    click(QStringLiteral("ribbonRefEndnoteButton"));
    typeIntoTheNoteDialog();
}

void TestReportByTheKeys::goToTheNextFootnote(int notePosition)
{
    tab(8);
    click(QStringLiteral("ribbonNextFootnoteButton"));
    QTRY_COMPARE(m_canvas->cursorOffset(), notePosition);
    m_canvas->forceActiveFocus();
    QTRY_VERIFY(m_canvas->hasActiveFocus());
}

void TestReportByTheKeys::typeIntoTheNoteDialog()
{
    QObject *dialog = find(m_root.data(), QStringLiteral("footnoteDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    QObject *text = find(dialog, QStringLiteral("footnoteTextArea"));
    QVERIFY(text);
    QTRY_VERIFY(text->property("activeFocus").toBool());
    typeText(m_window, kNote);
    click(QStringLiteral("footnoteInsertButton"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    m_canvas->forceActiveFocus();
}

void TestReportByTheKeys::writeTheReport()
{
    QVERIFY(open(QString()));
    // File › 서식에서 › 공문 › 만들기.
    tab(0);
    click(QStringLiteral("ribbonTemplateNewButton"));
    QObject *dialog = find(m_root.data(), QStringLiteral("templateDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    const QStringList names = dialog->property("names").toStringList();
    QVERIFY2(names.contains(QStringLiteral("공문")), qPrintable(names.join(u',')));
    auto *list = qobject_cast<QQuickItem *>(find(dialog, QStringLiteral("templateList")));
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible() && list->height() > 0);
    const int row = int(names.indexOf(QStringLiteral("공문")));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                      list->mapToScene(QPointF(list->width() / 2, 32 * row + 16)).toPoint());
    QTRY_COMPARE(list->property("currentIndex").toInt(), row);
    click(QStringLiteral("templatePrimaryButton"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_VERIFY(m_canvas->textDocument()->toPlainText().contains(QStringLiteral("기 관")));

    // The template's words give way to the report's: Ctrl+A and Delete
    // leave its closing table of signatures, which a deletion from outside
    // a table does not reach; the report is written above it.
    m_canvas->forceActiveFocus();
    QTRY_VERIFY(m_canvas->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Delete);
    QTRY_VERIFY(m_canvas->textDocument()->toPlainText().trimmed().startsWith(QStringLiteral("기안자")));
    QCOMPARE(m_canvas->cursorOffset(), 0);
    QVERIFY(!m_canvas->isInTable());

    // The heading, then words with a bold and an italic word and a footnote.
    tab(1);
    typeHeading(kHeading, QString());
    if (QTest::currentTestFailed())
        return;
    const qsizetype bold = kWords.indexOf(kBold);
    const qsizetype italic = kWords.indexOf(kItalic);
    typeText(m_window, kWords.left(bold));
    QTest::keyClick(m_window, Qt::Key_B, Qt::ControlModifier);
    typeText(m_window, kBold);
    QTest::keyClick(m_window, Qt::Key_B, Qt::ControlModifier);
    typeText(m_window, kWords.mid(bold + kBold.size(), italic - bold - kBold.size()));
    QTest::keyClick(m_window, Qt::Key_I, Qt::ControlModifier);
    typeText(m_window, kItalic);
    QTest::keyClick(m_window, Qt::Key_I, Qt::ControlModifier);
    typeText(m_window, kWords.mid(italic + kItalic.size()));
    insertFootnote();
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(m_window, Qt::Key_Return);

    typeNumberedList(kItems);
    if (QTest::currentTestFailed())
        return;

    insertTable();
    if (QTest::currentTestFailed())
        return;
    // A click on the empty paragraph under the table.
    {
        const int after = firstTable(m_canvas->textDocument())->lastPosition() + 1;
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          (windowPointOf(m_canvas, rangeRect(m_canvas, after, after).center()) + QPointF(4, 0)).toPoint());
        QTRY_COMPARE(m_canvas->cursorOffset(), after);
        QVERIFY(!m_canvas->isInTable());
    }
    insertPicture();
    if (QTest::currentTestFailed())
        return;

    // A page break and the second page.
    QTest::keyClick(m_window, Qt::Key_Return, Qt::ControlModifier);
    tab(1);
    typeHeading(kSecondHeading, kSecondWords);

    // The header's words; the footer's page number out of the pages.
    writeHeaderAndFooter(kHeader, QStringLiteral("- "), QStringLiteral(" / "), QStringLiteral(" -"));
    if (QTest::currentTestFailed())
        return;

    insertContentsAtTheStart();
}

void TestReportByTheKeys::checkThePage()
{
    QTextDocument *page = m_canvas->textDocument();
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);

    // The contents first, each entry ending in its heading's page.
    QStringList lines;
    for (QTextBlock b = page->begin(); b.isValid() && lines.size() < 3; b = b.next()) {
        if (!b.text().trimmed().isEmpty())
            lines.append(b.text());
    }
    QCOMPARE(lines, (QStringList{QStringLiteral("목차"), kHeading + QStringLiteral("\t1"),
                                 kSecondHeading + QStringLiteral("\t2")}));
    // Each entry on one line, its page number at the right edge after the
    // leader, not on a line of its own.
    for (const QString &entry : {kHeading, kSecondHeading}) {
        const QTextBlock b = [page, &entry] {
            for (QTextBlock b = page->begin(); b.isValid(); b = b.next()) {
                if (b.text().startsWith(entry + QLatin1Char('\t')))
                    return b;
            }
            return QTextBlock();
        }();
        QVERIFY(b.isValid() && b.layout());
        QVERIFY2(b.layout()->lineCount() == 1,
                 qPrintable(QStringLiteral("%1: %2 lines").arg(entry).arg(b.layout()->lineCount())));
        // In the face it was drawn in when it was made.
        const QString named = b.begin().fragment().charFormat().fontFamilies().toStringList().value(0);
        const QString face = named.isEmpty() ? page->defaultFont().family() : named;
        if (!m_contentsFaces.contains(entry))
            m_contentsFaces.insert(entry, face);
        QCOMPARE(face, m_contentsFaces.value(entry));
        // Drawn as a link to its heading, in one colour other than the
        // body's black and underlined, as it was drawn when it was made.
        QStringList looks;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString look = QStringLiteral("%1, %2, to %3")
                                     .arg(f.foreground().color().name(),
                                          f.fontUnderline() ? QStringLiteral("underlined") : QStringLiteral("not underlined"),
                                          f.anchorHref());
            if (!looks.contains(look))
                looks.append(look);
        }
        const QString look = looks.join(QStringLiteral("; "));
        QVERIFY2(looks.size() == 1 && look.contains(QLatin1String(", underlined, to #"))
                     && !look.startsWith(QLatin1String("#000000")),
                 qPrintable(look));
        if (!m_contentsLooks.contains(entry))
            m_contentsLooks.insert(entry, look);
        QCOMPARE(look, m_contentsLooks.value(entry));
    }

    // The heading in 제목 1.
    const QTextBlock heading = [page] {
        for (QTextBlock b = page->begin(); b.isValid(); b = b.next()) {
            if (b.text() == kHeading && b.blockFormat().headingLevel() == 1)
                return b;
        }
        return QTextBlock();
    }();
    QVERIFY2(heading.isValid(), "no heading of level 1");
    QVERIFY(wordsAre(heading, kHeading, true));
    const double size = heading.begin().fragment().charFormat().fontPointSize();
    QVERIFY2(size > 12, qPrintable(QString::number(size)));
    if (m_headingSize == 0)
        m_headingSize = size;
    QCOMPARE(size, m_headingSize);

    // The bold and the italic words, the rest plain, and the footnote's
    // reference after them.
    const QTextBlock words = [page] {
        for (QTextBlock b = page->begin(); b.isValid(); b = b.next()) {
            if (b.text().startsWith(kWords))
                return b;
        }
        return QTextBlock();
    }();
    QVERIFY2(words.isValid(), "no paragraph of the words");
    QVERIFY2(wordsAre(words, kBold, true), qPrintable(fragmentsOf(words)));
    QVERIFY2(wordsAre(words, kItalic, false), qPrintable(fragmentsOf(words)));
    QVERIFY2(!wordsAre(words, QStringLiteral("올해"), true) && !wordsAre(words, QStringLiteral("올해"), false),
             qPrintable(fragmentsOf(words)));
    bool reference = false;
    for (auto it = words.begin(); !it.atEnd(); ++it)
        reference = reference || it.fragment().charFormat().anchorHref().startsWith(QLatin1String("#fn-"));
    QVERIFY2(reference, qPrintable(fragmentsOf(words)));
    bool note = false;
    for (QTextBlock b = page->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().stringProperty(BxExtendedDocument::BxStyleName) == QLatin1String("Footnote")
            && b.text().contains(kNote))
            note = true;
    }
    QVERIFY2(note, "no footnote");

    // The list's marks and levels.
    const QStringList shown = shownParagraphs(page);
    QStringList items;
    for (const QString &line : shown) {
        if (line.startsWith(QLatin1String("-|")))
            continue;
        for (const auto &[text, level] : kItems) {
            if (line.section(QLatin1Char('|'), 1, 1) == text)
                items.append(line);
        }
    }
    QCOMPARE(items, (QStringList{QStringLiteral("1.|인건비|0"), QStringLiteral("1.|정규직|1"),
                                 QStringLiteral("2.|계약직|1"), QStringLiteral("2.|운영비|0")}));

    // The table: its words, the merged cell and the fill.
    QTextTable *table = firstTable(page);
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(1, 0).rowSpan(), 2);
    for (int i = 0; i < kCells.size(); ++i) {
        if (kCells.at(i).isEmpty())
            continue;
        const QTextTableCell cell = table->cellAt(i / 2, i % 2);
        QTextCursor c = cell.firstCursorPosition();
        c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QCOMPARE(c.selectedText(), kCells.at(i));
    }
    const QColor fill = table->cellAt(0, 0).format().background().color();
    QVERIFY2(table->cellAt(0, 0).format().background().style() != Qt::NoBrush, "the first cell has no fill");
    if (!m_fill.isValid())
        m_fill = fill;
    QCOMPARE(fill.name(), m_fill.name());

    // The picture.
    QCOMPARE(picturesIn(page), 1);

    // The table and the picture stand where they stood when written: the
    // empty line above the table and the one under it still take their
    // room, and the table's cells keep the inner margins it was made with.
    // A Word or ODF file states the line spacing that its format's rule
    // draws as the window drew it: the lines of words above the table stand
    // where they were written in every format. The empty lines and the
    // table's rows are drawn by the rules of the formats' own, so the
    // distances down the page past them are the written ones in the home
    // format; the margins are the same in every format.
    const Places places = placesOf(page);
    if (m_places.rowPaddings.isEmpty())
        m_places = places;
    const auto listed = [](const QList<double> &values) {
        QStringList text;
        for (double v : values)
            text.append(QString::number(v));
        return text.join(u' ');
    };
    const QString where = QStringLiteral("table's words at %1, inset %2, rows padded %3, picture at %4, "
                                         "%5 lines above and %6 below; written: %7, %8, %9, %10, %11, %12")
                              .arg(places.tableWords).arg(places.wordsInset)
                              .arg(listed(places.rowPaddings))
                              .arg(places.picture).arg(places.linesAbove).arg(places.linesBelow)
                              .arg(m_places.tableWords).arg(m_places.wordsInset)
                              .arg(listed(m_places.rowPaddings))
                              .arg(m_places.picture).arg(m_places.linesAbove).arg(m_places.linesBelow);
    // Every line of words above the table stands where it was written.
    const QList<std::pair<QString, double>> tops = lineTopsOf(page);
    if (m_lineTops.isEmpty())
        m_lineTops = tops;
    QHash<QString, double> reopened;
    for (const auto &[line, top] : tops)
        reopened.insert(line, top);
    QStringList moved;
    for (const auto &[line, top] : std::as_const(m_lineTops)) {
        if (!reopened.contains(line))
            moved.append(QStringLiteral("no line %1").arg(line));
        else if (std::abs(reopened.value(line) - top) >= 0.5)
            moved.append(QStringLiteral("%1 at %2, written at %3").arg(line).arg(reopened.value(line)).arg(top));
    }
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));

    QVERIFY2(places.linesAbove == 1 && places.linesBelow == 1, qPrintable(where));
    QVERIFY2(std::abs(places.wordsInset - m_places.wordsInset) < 0.5, qPrintable(where));
    QVERIFY2(places.rowPaddings.size() == 3, qPrintable(where));
    const QLatin1String tag(QTest::currentDataTag() ? QTest::currentDataTag() : "");
    // Word draws a row's border line above its margin.
    if (tag != QLatin1String("DOCX")) {
        for (int r = 0; r < 3; ++r)
            QVERIFY2(std::abs(places.rowPaddings.at(r) - m_places.rowPaddings.at(r)) < 0.5, qPrintable(where));
    }
    if (tag.isEmpty() || tag == QLatin1String("HWPX")) {
        QVERIFY2(std::abs(places.tableWords - m_places.tableWords) < 0.5, qPrintable(where));
        QVERIFY2(std::abs(places.picture - m_places.picture) < 0.5, qPrintable(where));
    }

    // The page break: the second heading on the second page.
    QTRY_VERIFY(vm->property("pageCount").toInt() >= 2);

    // The header's words and the footer's fields.
    QCOMPARE(storyText(vm, true), kHeader);
    QCOMPARE(storyText(vm, false), QStringLiteral("- {page} / {pages} -"));
}

void TestReportByTheKeys::writtenInTheWindow()
{
    writeTheReport();
    if (QTest::currentTestFailed())
        return;
    checkThePage();
    if (QTest::currentTestFailed())
        return;
    saveAsEveryFormat(QStringLiteral("report"));
    if (QTest::currentTestFailed())
        return;
    exportPdf(pathOf(QStringLiteral("pdf")));
    if (QTest::currentTestFailed())
        return;
    m_written = true;
}

void TestReportByTheKeys::openedAgain_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("HWPX") << "hwpx";
    QTest::newRow("DOCX") << "docx";
    QTest::newRow("ODT") << "odt";
}

void TestReportByTheKeys::openedAgain()
{
    QFETCH(QString, suffix);
    QVERIFY2(m_written, "the report was not written");
    closeWindow();
    QVERIFY(open(pathOf(suffix)));
    checkThePage();
    if (suffix != QLatin1String("docx"))
        return;
    // Word's margins of the report's cells, in twentieths of a point: 1.4 pt
    // above and below the words, 5.1 pt beside them, as the table was made,
    // stated once by the table for all its cells.
    QHash<QString, QByteArray> parts;
    QVERIFY(brixo::Doc::extractZipToMemory(pathOf(suffix), &parts));
    const QString body = QString::fromUtf8(parts.value(QStringLiteral("word/document.xml")));
    const qsizetype start = body.indexOf(QStringLiteral("<w:tbl>"));
    const qsizetype end = body.indexOf(QStringLiteral("</w:tbl>"), start);
    QVERIFY2(start >= 0 && end > start, "no table in the DOCX");
    const QString table = body.mid(start, end - start);
    const QRegularExpression margins(QStringLiteral("<w:tblCellMar>\\s*<w:top w:w=\"(\\d+)\"[^>]*/>\\s*"
                                                    "<w:left w:w=\"(\\d+)\"[^>]*/>\\s*"
                                                    "<w:bottom w:w=\"(\\d+)\"[^>]*/>\\s*"
                                                    "<w:right w:w=\"(\\d+)\""));
    const QRegularExpressionMatch first = margins.match(table);
    QVERIFY2(first.hasMatch(), "no table margins in the DOCX");
    QCOMPARE(first.capturedTexts().mid(1), (QStringList{QStringLiteral("28"), QStringLiteral("102"),
                                                       QStringLiteral("28"), QStringLiteral("102")}));
    QVERIFY2(!table.contains(QStringLiteral("<w:tcMar>")), "a cell states the table's margins again");
}

// Whether the contents' entry of `heading` in a page's text ends in `page`
// after its leader. A PDF's text may part Latin letters from Hangul where
// the words have no blank: a blank may stand between any two letters.
bool contentsEntry(const QString &text, const QString &heading, int page)
{
    QStringList letters;
    for (const QChar ch : heading) {
        if (!ch.isSpace())
            letters.append(QRegularExpression::escape(QString(ch)));
    }
    const QRegularExpression entry(letters.join(QStringLiteral(" ?"))
                                   + QStringLiteral("[ .\u00B7\u2026]*%1(?!\\d)").arg(page));
    return entry.match(text).hasMatch();
}

// Printed: two pages, each with the header's words and its number out of
// the pages in the footer; the first page's contents give each heading's
// page, and the list's numbers count each level on its own.
void checkPrinted(const QString &path)
{
    QPdfDocument pdf;
    QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 2);
    for (int page = 0; page < pdf.pageCount(); ++page) {
        const QString text = pdf.getAllText(page).text().simplified();
        QVERIFY2(text.contains(kHeader), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("- %1 / 2 -").arg(page + 1)), qPrintable(text));
    }
    const QString first = pdf.getAllText(0).text().simplified();
    QVERIFY2(contentsEntry(first, kHeading, 1), qPrintable(first));
    QVERIFY2(contentsEntry(first, kSecondHeading, 2), qPrintable(first));
    const QRegularExpression items(QStringLiteral("1\\. ?인건비.*1\\. ?정규직.*2\\. ?계약직.*2\\. ?운영비"));
    QVERIFY2(items.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(pdf.getAllText(1).text().contains(kSecondWords), qPrintable(pdf.getAllText(1).text()));
}

void TestReportByTheKeys::exportedPdf()
{
    QVERIFY2(m_written, "the report was not written");
    checkPrinted(pathOf(QStringLiteral("pdf")));
}

void TestReportByTheKeys::convertWithLibreOffice()
{
    if (m_converted)
        return;
    m_converted = true;
    const QStringList files{pathOf(QStringLiteral("docx")), pathOf(QStringLiteral("odt"))};
    const QString profile = m_files.filePath(QStringLiteral("profile"));
    QString output;
    QVERIFY2(BxLibreOffice::runSoffice(profile, QStringLiteral("odt"), m_files.filePath(QStringLiteral("lo-odf")),
                                       files, &output),
             qPrintable(output));
    QVERIFY2(BxLibreOffice::runSoffice(profile, QStringLiteral("pdf"), m_files.filePath(QStringLiteral("lo-pdf")),
                                       files, &output),
             qPrintable(output));
    for (const QString &file : files) {
        const QString name = QFileInfo(file).completeBaseName();
        QHash<QString, QByteArray> parts;
        QVERIFY2(brixo::Doc::extractZipToMemory(
                     m_files.filePath(QStringLiteral("lo-odf/%1.odt").arg(name)), &parts),
                 qPrintable(output));
        BxLibreOffice::OdfReading reading;
        BxLibreOffice::readOdf(parts.value(QStringLiteral("styles.xml")), reading);
        BxLibreOffice::readOdf(parts.value(QStringLiteral("content.xml")), reading);
        m_odf.insert(name, reading);
    }
}

void TestReportByTheKeys::libreOfficeSees_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("DOCX") << "docx";
    QTest::newRow("ODT") << "odt";
}

// What LibreOffice makes of our DOCX and ODT: the footer's page fields, the
// header's words, the heading's Hangul bold and as large as ours, the
// merged cell covering the cell below it; printed, as ours prints.
void TestReportByTheKeys::libreOfficeSees()
{
    QFETCH(QString, suffix);
    QVERIFY2(m_written, "the report was not written");
    if (!BxLibreOffice::installed()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        QSKIP("LibreOffice is not installed");
    }
    convertWithLibreOffice();
    const QString name = QFileInfo(pathOf(suffix)).completeBaseName();
    QVERIFY2(m_odf.contains(name), "LibreOffice did not convert the file");
    const BxLibreOffice::OdfReading reading = m_odf.value(name);
    QVERIFY(reading.footerPageNumber);
    QVERIFY(reading.footerPageCount);
    QCOMPARE(reading.headerText, kHeader);
    QVERIFY(!reading.headingStyles.isEmpty());
    using BxLibreOffice::OdfStyle;
    QCOMPARE(BxLibreOffice::resolved(reading, reading.headingStyles, &OdfStyle::weightAsian), QStringLiteral("bold"));
    QCOMPARE(BxLibreOffice::resolved(reading, reading.headingStyles, &OdfStyle::sizeAsian),
             QStringLiteral("%1pt").arg(m_headingSize));
    // The report's table; the template's table of signatures follows it.
    QCOMPARE(reading.rows.mid(0, 3),
             (QStringList{QStringLiteral("- -"), QStringLiteral("s2 -"), QStringLiteral("c -")}));
    const QString printed = m_files.filePath(QStringLiteral("lo-pdf/%1.pdf").arg(name));
    checkPrinted(printed);


    // LibreOffice's lines are as far apart as the written report's: the
    // words' line and the list's items, each by its first word's baseline
    // (the bottom of its box, the lines being in one face and size).
    const QList<QPair<QString, QRectF>> printedWords = BxLibreOffice::pdfWordsOfPage(printed);
    QVERIFY2(!printedWords.isEmpty(), "pdftotext read no words");
    const auto baseline = [&printedWords](const QString &word) {
        for (const auto &[text, box] : printedWords) {
            if (text == word)
                return box.bottom();
        }
        return qQNaN();
    };
    const auto written = [this](const QString &start) {
        for (const auto &[line, top] : std::as_const(m_lineTops)) {
            if (line.startsWith(start))
                return top;
        }
        return qQNaN();
    };
    QList<std::pair<QString, QString>> lines{{kWords.section(QLatin1Char(' '), 0, 0), kWords}};
    for (const auto &item : kItems)
        lines.append({item.first, item.first + QStringLiteral(" (0)")});
    for (int i = 1; i < lines.size(); ++i) {
        const double there = baseline(lines.at(i).first) - baseline(lines.at(i - 1).first);
        const double here = written(lines.at(i).second) - written(lines.at(i - 1).second);
        QVERIFY2(std::abs(there - here) < 1.0,
                 qPrintable(QStringLiteral("%1 to %2: %3 pt apart in LibreOffice, %4 pt as written")
                                .arg(lines.at(i - 1).first, lines.at(i).first).arg(there).arg(here)));
    }

    // Where LibreOffice's first page puts the words: a cell's words stand
    // inside its left line, as ours do (the table's left line is the body's
    // left edge, where the words above the table start); the second level's
    // words start where ours do.
    const QList<QPair<QString, QRectF>> words = BxLibreOffice::pdfWordsOfPage(printed);
    const QList<QPair<QString, QRectF>> ours = BxLibreOffice::pdfWordsOfPage(pathOf(QStringLiteral("pdf")));
    const QString bodyWord = kWords.section(QLatin1Char(' '), 0, 0);
    for (const auto *page : {&words, &ours}) {
        const QRectF body = BxLibreOffice::wordBox(*page, bodyWord);
        const QRectF cell = BxLibreOffice::wordBox(*page, kCells.first());
        QVERIFY2(!body.isNull() && !cell.isNull(), page == &ours ? "our page" : "LibreOffice's page");
        QVERIFY2(cell.left() > body.left() + 3,
                 qPrintable(QStringLiteral("%1: the cell's words at %2 pt, its line at %3 pt")
                                .arg(page == &ours ? QStringLiteral("ours") : QStringLiteral("LibreOffice's"))
                                .arg(cell.left()).arg(body.left())));
    }
    const QString second = kItems.at(1).first;
    const QRectF level = BxLibreOffice::wordBox(words, second);
    const QRectF ourLevel = BxLibreOffice::wordBox(ours, second);
    QVERIFY2(!level.isNull() && !ourLevel.isNull(), qPrintable(second));
    QVERIFY2(qAbs(level.left() - ourLevel.left()) <= 2.0,
             qPrintable(QStringLiteral("%1 at %2 pt, on our page at %3 pt")
                            .arg(second).arg(level.left()).arg(ourLevel.left())));

    // In the ODT the header's words stand where ours do, at the header's
    // edge, and the footer's line where ours does, its foot at the footer's
    // edge: each word, the lowest on the page, by the top of its ink. A
    // word's box in a PDF's text takes its height from the ascent the PDF
    // states for the font, and the two PDFs state different ones for one
    // face (LibreOffice's Noto Sans CJK states none, which poppler takes as
    // 0.95 of the size, ours 1.16): the boxes of two words on one baseline
    // do not start at one height.
    if (suffix != QLatin1String("odt"))
        return;
    const QImage printedPage = firstPageImage(printed);
    const QImage ourPage = firstPageImage(pathOf(QStringLiteral("pdf")));
    QVERIFY(!printedPage.isNull() && !ourPage.isNull());
    const auto lowest = [](const QList<QPair<QString, QRectF>> &page, const QString &word) {
        QRectF found;
        for (const auto &[text, box] : page) {
            if (text == word && (found.isNull() || box.bottom() > found.bottom()))
                found = box;
        }
        return found;
    };
    for (const QString &word : {kHeader.section(QLatin1Char(' '), 0, 0), QStringLiteral("/")}) {
        const QRectF there = inkIn(printedPage, lowest(words, word));
        const QRectF here = inkIn(ourPage, lowest(ours, word));
        QVERIFY2(!there.isNull() && !here.isNull(), qPrintable(word));
        QVERIFY2(qAbs(there.top() - here.top()) <= 1.5,
                 qPrintable(QStringLiteral("%1 at %2 pt in LibreOffice, on our page at %3 pt")
                                .arg(word).arg(there.top()).arg(here.top())));
    }
}

void TestReportByTheKeys::returnInANote_data()
{
    QTest::addColumn<bool>("afterTheMark");
    QTest::newRow("before the mark") << false;
    QTest::newRow("after the mark") << true;
}

// Return typed at the start of a note's words, before its mark or right
// after it, breaks the note's line: the note is still one note, paired with
// its reference, with all its words, on the page and in every format.
void TestReportByTheKeys::returnInANote()
{
    QFETCH(bool, afterTheMark);
    const QString more = QStringLiteral("추가");
    closeWindow();
    QVERIFY(open(QString()));
    m_canvas->forceActiveFocus();
    typeText(m_window, QStringLiteral("본문"));
    insertFootnote();
    if (QTest::currentTestFailed())
        return;
    const auto noteBlock = [this] {
        for (QTextBlock b = m_canvas->textDocument()->begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().stringProperty(BxExtendedDocument::BxStyleName) == QLatin1String("Footnote"))
                return b;
        }
        return QTextBlock();
    };
    QTextBlock note = noteBlock();
    QVERIFY2(note.isValid() && note.text().contains(kNote), "no footnote");
    // 참조 › 다음 각주 takes the caret to the note, End to its end, Home back.
    goToTheNextFootnote(note.position());
    QTest::keyClick(m_window, Qt::Key_End);
    QTRY_COMPARE(m_canvas->cursorOffset(), note.position() + note.length() - 1);
    QTest::keyClick(m_window, Qt::Key_Home);
    QTRY_COMPARE(m_canvas->cursorOffset(), note.position());
    if (afterTheMark)
        QTest::keyClick(m_window, Qt::Key_Right);
    QTest::keyClick(m_window, Qt::Key_Return);
    typeText(m_window, more);

    // The note and its reference, as the page shows them and as each
    // format reads them back.
    const auto checkTheNote = [&](const QString &where) {
        QTextDocument *page = m_canvas->textDocument();
        QStringList notes;
        bool reference = false;
        for (QTextBlock b = page->begin(); b.isValid(); b = b.next()) {
            const bool isNote = b.blockFormat().stringProperty(BxExtendedDocument::BxStyleName)
                                == QLatin1String("Footnote");
            if (isNote)
                notes.append(b.text());
            else
                QVERIFY2(!b.text().contains(more) && !b.text().contains(kNote),
                         qPrintable(where + QStringLiteral(": note words in the body: ") + b.text()));
            for (auto it = b.begin(); !isNote && !it.atEnd(); ++it)
                reference = reference || it.fragment().charFormat().anchorHref().startsWith(QLatin1String("#fn-"));
        }
        QVERIFY2(reference, qPrintable(where + QStringLiteral(": no reference")));
        QVERIFY2(notes.size() == 1, qPrintable(where + QStringLiteral(": notes ") + notes.join(u'|')));
        const QTextBlock b = noteBlock();
        const QTextCharFormat mark = b.begin().fragment().charFormat();
        QVERIFY2(mark.verticalAlignment() == QTextCharFormat::AlignSuperScript,
                 qPrintable(where + QStringLiteral(": the note does not open with its mark: ") + b.text()));
        const QString text = b.text();
        QVERIFY2(text.indexOf(more) > 0 && text.indexOf(more) < text.indexOf(kNote),
                 qPrintable(where + QStringLiteral(": ") + text));
    };
    checkTheNote(QStringLiteral("typed"));
    if (QTest::currentTestFailed())
        return;
    const QString stem = afterTheMark ? QStringLiteral("note-after") : QStringLiteral("note-before");
    for (const char *suffix : {"hwpx", "docx", "odt"}) {
        const QString path = m_files.filePath(QStringLiteral("%1.%2").arg(stem, QLatin1String(suffix)));
        saveAsThroughTheDialog(path);
        if (QTest::currentTestFailed())
            return;
    }
    for (const char *suffix : {"hwpx", "docx", "odt"}) {
        closeWindow();
        QVERIFY(open(m_files.filePath(QStringLiteral("%1.%2").arg(stem, QLatin1String(suffix)))));
        checkTheNote(QLatin1String(suffix));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestReportByTheKeys::wordsTypedAfterANoteStayInTheBody_data()
{
    QTest::addColumn<bool>("endnote");
    QTest::addColumn<bool>("atTheEnd");
    QTest::newRow("footnote after the last words") << false << true;
    QTest::newRow("endnote after the last words") << true << true;
    QTest::newRow("footnote among the words") << false << false;
}

// The note dialog takes the note's words; once it closes, the caret stands
// right after the new reference in the body, so the words typed next go on
// there, also when the reference ends the document's last words and its
// note is put in right after them.
void TestReportByTheKeys::wordsTypedAfterANoteStayInTheBody()
{
    QFETCH(bool, endnote);
    QFETCH(bool, atTheEnd);
    const QString words = QStringLiteral("본문의 끝");
    const QString more = QStringLiteral("이어서");
    closeWindow();
    QVERIFY(open(QString()));
    m_canvas->forceActiveFocus();
    QTRY_VERIFY(m_canvas->hasActiveFocus());
    typeText(m_window, words);
    const int at = atTheEnd ? int(words.size()) : 3;
    for (int i = at; i < words.size(); ++i)
        QTest::keyClick(m_window, Qt::Key_Left);
    QTRY_COMPARE(m_canvas->cursorOffset(), at);
    if (endnote)
        insertEndnote();
    else
        insertFootnote();
    if (QTest::currentTestFailed())
        return;
    typeText(m_window, more);

    const QString style = endnote ? QStringLiteral("Endnote") : QStringLiteral("Footnote");
    const QString label = endnote ? QStringLiteral("i") : QStringLiteral("1");
    QTextDocument *page = m_canvas->textDocument();
    QStringList notes;
    for (QTextBlock b = page->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().stringProperty(BxExtendedDocument::BxStyleName) == style)
            notes.append(b.text());
    }
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().contains(kNote) && !notes.first().contains(more), qPrintable(notes.first()));
    const QString body = words.left(at) + label + more + words.mid(at);
    QCOMPARE(page->begin().text(), body);
    QCOMPARE(m_canvas->cursorOffset(), at + int(label.size() + more.size()));
}

void TestReportByTheKeys::breaksStayOutOfANote_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("page break") << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("column break") << (Qt::ControlModifier | Qt::ShiftModifier);
}

// Ctrl+Return, or Ctrl+Shift+Return, with the caret in a note's words puts
// no break there: the note stays one paragraph, the words typed next are
// still the note's, and the document keeps its one page.
void TestReportByTheKeys::breaksStayOutOfANote()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const QString more = QStringLiteral("추가");
    closeWindow();
    QVERIFY(open(QString()));
    m_canvas->forceActiveFocus();
    QTRY_VERIFY(m_canvas->hasActiveFocus());
    typeText(m_window, QStringLiteral("본문"));
    insertFootnote();
    if (QTest::currentTestFailed())
        return;
    QTextDocument *page = m_canvas->textDocument();
    const QTextBlock note = page->lastBlock();
    QCOMPARE(note.blockFormat().stringProperty(BxExtendedDocument::BxStyleName), QStringLiteral("Footnote"));
    const int blocks = page->blockCount();
    // 참조 › 다음 각주, then End: the end of the note's words.
    goToTheNextFootnote(note.position());
    QTest::keyClick(m_window, Qt::Key_End);
    QTRY_COMPARE(m_canvas->cursorOffset(), note.position() + note.length() - 1);
    QTest::keyClick(m_window, Qt::Key_Return, modifiers);
    typeText(m_window, more);

    QCOMPARE(page->blockCount(), blocks);
    const QTextBlock last = page->lastBlock();
    QCOMPARE(last.blockFormat().stringProperty(BxExtendedDocument::BxStyleName), QStringLiteral("Footnote"));
    QVERIFY2(last.text().endsWith(kNote + more), qPrintable(last.text()));
    QCOMPARE(m_canvas->pageCount(), 1);
}

void TestReportByTheKeys::emptiedParagraphsBesideATableStay_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("written in the window") << "";
    QTest::newRow("HWPX") << "hwpx";
    QTest::newRow("DOCX") << "docx";
    QTest::newRow("ODT") << "odt";
}

// In a document written in the window and in one of each format, the words of the paragraph right above a
// table and of the one right under it deleted with the keys: the two empty
// paragraphs are the user's, shown on the page and kept by every format.
void TestReportByTheKeys::emptiedParagraphsBesideATableStay()
{
    QFETCH(QString, suffix);
    const QString first = QStringLiteral("처음");
    const QString last = QStringLiteral("끝");
    const QString source = m_files.filePath(QStringLiteral("beside.html"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><body><p>처음</p><p>위의 글</p>"
                                  "<table border=\"1\"><tr><td>칸</td></tr></table>"
                                  "<p>아래의 글</p><p>끝</p></body></html>").toUtf8());
    }
    closeWindow();
    if (suffix.isEmpty()) {
        // Typed into a new document, the table put at the end of the
        // second paragraph's words from the Insert tab's grid.
        QVERIFY(open(QString()));
        m_canvas->forceActiveFocus();
        QTRY_VERIFY(m_canvas->hasActiveFocus());
        typeText(m_window, first);
        QTest::keyClick(m_window, Qt::Key_Return);
        typeText(m_window, QStringLiteral("위의 글"));
        QVERIFY(BxQmlHarness::insertTableFromTheGrid(m_window, m_root.data(), 1, 1));
        QTRY_VERIFY(m_canvas->isInTable());
        m_canvas->forceActiveFocus();
        typeText(m_window, QStringLiteral("칸"));
        QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(!m_canvas->isInTable());
        typeText(m_window, QStringLiteral("아래의 글"));
        QTest::keyClick(m_window, Qt::Key_Return);
        typeText(m_window, last);
    } else {
        // The document in the format, as the program writes it.
        QVERIFY(open(source));
        const QString document = m_files.filePath(QStringLiteral("beside-source.") + suffix);
        saveAsThroughTheDialog(document);
        if (QTest::currentTestFailed())
            return;
        closeWindow();
        QVERIFY(open(document));
    }
    m_canvas->forceActiveFocus();
    QTRY_VERIFY(m_canvas->hasActiveFocus());
    // Both paragraphs beside the table hold their words.
    {
        QTextDocument *page = m_canvas->textDocument();
        QTextTable *table = firstTable(page);
        QVERIFY(table);
        const auto spacer = [](const QTextBlock &b) {
            return b.text().isEmpty() && b.blockFormat().hasProperty(BxExtendedDocument::BxStructuralSpacer);
        };
        QTextBlock above = page->findBlock(table->firstPosition() - 1);
        while (above.isValid() && spacer(above))
            above = above.previous();
        QTextBlock below = page->findBlock(table->lastPosition() + 1);
        while (below.isValid() && spacer(below))
            below = below.next();
        QCOMPARE(above.text(), QStringLiteral("위의 글"));
        QCOMPARE(below.text(), QStringLiteral("아래의 글"));
    }
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Down);
    QTest::keyClick(m_window, Qt::Key_Home);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(m_window, Qt::Key_Delete);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Up);
    QTest::keyClick(m_window, Qt::Key_Home);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(m_window, Qt::Key_Delete);

    // The empty paragraphs between the first words and the table and
    // between the table and the last words.
    const auto checkThePage = [&](const QString &where) {
        QTextDocument *page = m_canvas->textDocument();
        const QString text = page->toPlainText();
        QVERIFY2(!text.contains(QStringLiteral("위의 글")) && !text.contains(QStringLiteral("아래의 글")),
                 qPrintable(where + QStringLiteral(": ") + text));
        QTextTable *table = firstTable(page);
        QVERIFY2(table, qPrintable(where));
        const auto takesRoom = [](const QTextBlock &b) {
            return b.text().isEmpty() && !b.blockFormat().hasProperty(BxExtendedDocument::BxStructuralSpacer);
        };
        int above = 0;
        for (QTextBlock b = blockHolding(page, first).next(); b.isValid() && b.position() < table->firstPosition();
             b = b.next())
            above += takesRoom(b) ? 1 : 0;
        int below = 0;
        for (QTextBlock b = page->findBlock(table->lastPosition() + 1); b.isValid() && b.text() != last;
             b = b.next())
            below += takesRoom(b) ? 1 : 0;
        QVERIFY2(above == 1 && below == 1,
                 qPrintable(QStringLiteral("%1: %2 empty paragraphs above the table, %3 below: %4")
                                .arg(where).arg(above).arg(below).arg(shownParagraphs(page).join(u' '))));
    };
    checkThePage(QStringLiteral("typed"));
    if (QTest::currentTestFailed())
        return;
    for (const char *format : {"hwpx", "docx", "odt"}) {
        saveAsThroughTheDialog(m_files.filePath(QStringLiteral("beside%1.%2").arg(suffix, QLatin1String(format))));
        if (QTest::currentTestFailed())
            return;
    }
    for (const char *format : {"hwpx", "docx", "odt"}) {
        closeWindow();
        QVERIFY(open(m_files.filePath(QStringLiteral("beside%1.%2").arg(suffix, QLatin1String(format)))));
        checkThePage(QLatin1String(format));
        if (QTest::currentTestFailed())
            return;
    }
}

// The pages' numbers in roman numerals between dashes, as the page-number
// menu of the Page tab draws them at each page's foot: printed so, and so
// again from each format the document is saved in, here and in LibreOffice.
void TestReportByTheKeys::pageNumberFormatIsSaved()
{
    const auto printedNumbers = [](const QString &path, const QString &where) {
        QPdfDocument pdf;
        QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
        QVERIFY2(pdf.pageCount() == 2, qPrintable(where));
        for (int page = 0; page < 2; ++page) {
            const QString text = pdf.getAllText(page).text().simplified();
            const QString label = page == 0 ? QStringLiteral("- i -") : QStringLiteral("- ii -");
            QVERIFY2(text.contains(label), qPrintable(QStringLiteral("%1, page %2: %3").arg(where).arg(page + 1).arg(text)));
        }
    };
    closeWindow();
    QVERIFY(open(QString()));
    m_canvas->forceActiveFocus();
    QTRY_VERIFY(m_canvas->hasActiveFocus());
    typeText(m_window, QStringLiteral("첫 쪽"));
    QTest::keyClick(m_window, Qt::Key_Return, Qt::ControlModifier);
    typeText(m_window, QStringLiteral("둘째 쪽"));
    tab(3);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    pageNumberItem(QStringLiteral("pageNumber_roman"));
    if (QTest::currentTestFailed())
        return;
    m_canvas->forceActiveFocus();
    const QString drawn = m_files.filePath(QStringLiteral("numbers.pdf"));
    exportPdf(drawn);
    if (QTest::currentTestFailed())
        return;
    printedNumbers(drawn, QStringLiteral("written"));
    if (QTest::currentTestFailed())
        return;
    const QStringList formats{QStringLiteral("hwpx"), QStringLiteral("docx"), QStringLiteral("odt")};
    for (const QString &format : formats) {
        saveAsThroughTheDialog(m_files.filePath(QStringLiteral("numbers.") + format));
        if (QTest::currentTestFailed())
            return;
    }
    for (const QString &format : formats) {
        closeWindow();
        QVERIFY(open(m_files.filePath(QStringLiteral("numbers.") + format)));
        const QString printed = m_files.filePath(QStringLiteral("numbers-%1.pdf").arg(format));
        exportPdf(printed);
        if (QTest::currentTestFailed())
            return;
        printedNumbers(printed, format);
        if (QTest::currentTestFailed())
            return;
    }
    if (!BxLibreOffice::installed()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        QSKIP("LibreOffice is not installed");
    }
    for (const QString format : {QStringLiteral("docx"), QStringLiteral("odt")}) {
        // LibreOffice names its PDF after the file: a folder for each.
        const QString folder = m_files.filePath(QStringLiteral("lo-numbers-") + format);
        QString output;
        QVERIFY2(BxLibreOffice::runSoffice(m_files.filePath(QStringLiteral("profile")), QStringLiteral("pdf"), folder,
                                           {m_files.filePath(QStringLiteral("numbers.") + format)}, &output),
                 qPrintable(output));
        printedNumbers(folder + QStringLiteral("/numbers.pdf"), QStringLiteral("LibreOffice's ") + format);
        if (QTest::currentTestFailed())
            return;
    }
}

namespace {

// The three-page report: a title, paragraphs enough to run from the first
// page onto the second, a two-level numbered list and a table of three rows
// of four cells given a fourth row there, a page break and the third page.
const QString kReportTitle = QStringLiteral("사업 결과 보고서");
const QString kReportHeader = QStringLiteral("기획조정실 내부 보고");
const QString kLastTitle = QStringLiteral("맺음말");
const QString kLastWords = QStringLiteral("셋째 쪽의 맺는 글");
// Each paragraph: its number and these words.
const QString kReportWords = QStringLiteral("번째 문단입니다. 올해 사업의 경과와 성과를 차례로 정리하고, "
                                            "남은 과제와 다음 해의 계획을 함께 밝힙니다. 각 부서의 의견을 모아 "
                                            "예산과 인력의 쓰임을 살폈습니다.");
const QList<std::pair<QString, int>> kReportItems{{QStringLiteral("추진 배경"), 0},
                                                  {QStringLiteral("현황 조사"), 1},
                                                  {QStringLiteral("문제 분석"), 1},
                                                  {QStringLiteral("추진 계획"), 0},
                                                  {QStringLiteral("기대 효과"), 0}};
// The marks a numbered list of "1. 2. 3." shows: each level counts on its
// own, in its own "1." form.
const QStringList kReportMarks{QStringLiteral("1."), QStringLiteral("1."), QStringLiteral("2."),
                               QStringLiteral("2."), QStringLiteral("3.")};
// Three rows of four cells, then the row put in under them.
const QStringList kReportCells{QStringLiteral("구분"), QStringLiteral("상반기"), QStringLiteral("하반기"),
                               QStringLiteral("합계"), QStringLiteral("인건비"), QStringLiteral("10"),
                               QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("운영비"),
                               QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("11")};
const QString kAddedRowWords = QStringLiteral("총계");

QString reportParagraph(int number)
{
    return QString::number(number) + kReportWords;
}

// The words of a table cell.
QString cellText(QTextTable *table, int row, int column)
{
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// Printed on three pages, each with the header's words and its number out
// of the three in the footer: the title and the list on the pages before the
// break, the last page's words after it.
void checkThreePrintedPages(const QString &path, const QString &where)
{
    QPdfDocument pdf;
    QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
    QVERIFY2(pdf.pageCount() == 3, qPrintable(QStringLiteral("%1: %2 pages").arg(where).arg(pdf.pageCount())));
    QString all;
    for (int page = 0; page < 3; ++page) {
        const QString text = pdf.getAllText(page).text().simplified();
        all += text + QLatin1Char(' ');
        QVERIFY2(text.contains(kReportHeader),
                 qPrintable(QStringLiteral("%1, page %2: %3").arg(where).arg(page + 1).arg(text)));
        QVERIFY2(text.contains(QStringLiteral("Page %1 of 3").arg(page + 1)),
                 qPrintable(QStringLiteral("%1, page %2: %3").arg(where).arg(page + 1).arg(text)));
    }
    const QString first = pdf.getAllText(0).text().simplified();
    QVERIFY2(first.contains(kReportTitle), qPrintable(where + QStringLiteral(": ") + first));
    QStringList marks;
    for (int i = 0; i < kReportItems.size(); ++i)
        marks.append(QRegularExpression::escape(kReportMarks.at(i)) + QStringLiteral(" ?")
                     + QRegularExpression::escape(kReportItems.at(i).first));
    QVERIFY2(QRegularExpression(marks.join(QStringLiteral(".*"))).match(all).hasMatch(),
             qPrintable(where + QStringLiteral(": ") + all));
    // The break: the last title and its words on the third page alone.
    for (int page = 0; page < 3; ++page) {
        const QString text = pdf.getAllText(page).text().simplified();
        QVERIFY2(text.contains(kLastTitle) == (page == 2) && text.contains(kLastWords) == (page == 2),
                 qPrintable(QStringLiteral("%1, page %2: %3").arg(where).arg(page + 1).arg(text)));
    }
}

} // namespace

// The widths of the columns of the page's first table, as its first row is
// drawn.
static QList<double> drawnColumnWidths(brixo::Pennix::BxExtendedCanvas *canvas)
{
    QTextTable *table = firstTable(canvas->textDocument());
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(canvas->textDocument()->documentLayout());
    if (!table || !layouter)
        return {};
    const brixo::Doc::BxTableLayout laidOut = layouter->tableLayout(table);
    QList<double> widths;
    for (int c = 0; c < table->columns(); ++c)
        widths.append(laidOut.cellRects.value({0, c}).width());
    return widths;
}

// A new document: the title in 제목 1 from the style gallery, paragraphs
// typed until the words run onto the second page, a numbered list of two
// levels by Tab and Shift+Tab, a table of three rows of four cells from the
// Insert tab's grid given a row from the right-click menu, a page break and
// a third page; the header's words and "Page N of M" in the footer from the
// page-number menu.
void TestReportByTheKeys::writeThreePages()
{
    closeWindow();
    QVERIFY(open(QString()));
    m_canvas->forceActiveFocus();
    QTRY_VERIFY(m_canvas->hasActiveFocus());
    tab(1);
    typeHeading(kReportTitle, QString());
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(m_canvas->pageCount(), 1);
    // Paragraphs until the words run onto the second page, and two more.
    int paragraphs = 0;
    for (int more = 2; more > 0 && paragraphs < 40; ++paragraphs) {
        typeText(m_window, reportParagraph(paragraphs + 1));
        QTest::keyClick(m_window, Qt::Key_Return);
        if (m_canvas->pageCount() > 1)
            --more;
    }
    QTRY_COMPARE(m_canvas->pageCount(), 2);

    typeNumberedList(kReportItems);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(BxQmlHarness::insertTableFromTheGrid(m_window, m_root.data(), 3, 4));
    QTRY_VERIFY(m_canvas->isInTable());
    m_canvas->forceActiveFocus();
    QTRY_VERIFY(m_canvas->hasActiveFocus());
    for (int i = 0; i < kReportCells.size(); ++i) {
        if (i > 0)
            QTest::keyClick(m_window, Qt::Key_Tab);
        typeText(m_window, kReportCells.at(i));
    }
    // 표 › 아래에 행 추가 on the last row, then a click into the new row's
    // first cell and its words.
    {
        const int at = m_canvas->cursorOffset();
        const QPointF inCell = windowPointOf(m_canvas, rangeRect(m_canvas, at, at).center());
        tableMenuItem(inCell, QStringLiteral("ctxInsertRowBelowItem"));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(firstTable(m_canvas->textDocument())->rows(), 4);
        settle(m_window);
        const int cell = firstTable(m_canvas->textDocument())->cellAt(3, 0).firstPosition();
        const QPointF into = windowPointOf(m_canvas, rangeRect(m_canvas, cell, cell).center()) + QPointF(2, 0);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, into.toPoint());
        QTRY_COMPARE(m_canvas->activeTableRow(), 3);
        QCOMPARE(m_canvas->activeTableCol(), 0);
        m_canvas->forceActiveFocus();
        typeText(m_window, kAddedRowWords);
        QTRY_COMPARE(cellText(firstTable(m_canvas->textDocument()), 3, 0), kAddedRowWords);
    }
    m_threeColumns = drawnColumnWidths(m_canvas);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY(!m_canvas->isInTable());

    // The page break and the third page.
    QTest::keyClick(m_window, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(m_canvas->pageCount(), 3);
    tab(1);
    typeHeading(kLastTitle, kLastWords);
    if (QTest::currentTestFailed())
        return;

    // The header's words; "Page N of M" in the footer.
    writeHeaderAndFooter(kReportHeader, QStringLiteral("Page "), QStringLiteral(" of "), QString());
}

// The three pages as the window shows them, written or opened again.
void TestReportByTheKeys::checkThreePages()
{
    QTextDocument *page = m_canvas->textDocument();
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    QTRY_COMPARE(m_canvas->pageCount(), 3);

    // The title in 제목 1, every paragraph whole, the last page's title.
    const QTextBlock title = blockHolding(page, kReportTitle);
    QVERIFY2(title.isValid() && title.blockFormat().headingLevel() == 1, qPrintable(shownParagraphs(page).join(u' ')));
    QStringList typed;
    for (QTextBlock b = page->begin(); b.isValid(); b = b.next()) {
        if (b.text().contains(kReportWords))
            typed.append(b.text());
    }
    QVERIFY2(typed.size() >= 3, qPrintable(QString::number(typed.size())));
    for (int i = 0; i < typed.size(); ++i)
        QCOMPARE(typed.at(i), reportParagraph(i + 1));
    const QTextBlock last = blockHolding(page, kLastTitle);
    QVERIFY2(last.isValid() && last.blockFormat().headingLevel() == 1, "no last title of level 1");
    // After the break, on the third page.
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(page->documentLayout());
    QVERIFY(layouter);
    QCOMPARE(int(std::floor(layouter->blockBoundingRect(last).y() / m_canvas->pageHeightPt())), 2);

    // The list's marks, each level counting on its own.
    QStringList items;
    QStringList expected;
    for (int i = 0; i < kReportItems.size(); ++i)
        expected.append(QStringLiteral("%1|%2|%3").arg(kReportMarks.at(i), kReportItems.at(i).first)
                            .arg(kReportItems.at(i).second));
    for (const QString &line : shownParagraphs(page)) {
        for (const auto &[text, level] : kReportItems) {
            if (line.section(QLatin1Char('|'), 1, 1) == text)
                items.append(line);
        }
    }
    QCOMPARE(items, expected);

    // The table whole, with the row put in.
    QTextTable *table = firstTable(page);
    QVERIFY(table);
    QCOMPARE(table->rows(), 4);
    QCOMPARE(table->columns(), 4);
    for (int i = 0; i < kReportCells.size(); ++i)
        QCOMPARE(cellText(table, i / 4, i % 4), kReportCells.at(i));
    QCOMPARE(cellText(table, 3, 0), kAddedRowWords);
    for (int c = 1; c < 4; ++c)
        QCOMPARE(cellText(table, 3, c), QString());
    // Its columns as wide as they were drawn while the cells were typed,
    // whatever their words.
    const QList<double> columns = drawnColumnWidths(m_canvas);
    QCOMPARE(columns.size(), m_threeColumns.size());
    for (int c = 0; c < columns.size(); ++c)
        QVERIFY2(std::abs(columns.at(c) - m_threeColumns.at(c)) < 0.5,
                 qPrintable(QStringLiteral("column %1: %2 pt wide, %3 pt while typed")
                                .arg(c + 1).arg(columns.at(c)).arg(m_threeColumns.at(c))));

    // The header's words and the footer's fields.
    QCOMPARE(storyText(vm, true), kReportHeader);
    QCOMPARE(storyText(vm, false), QStringLiteral("Page {page} of {pages}"));
}

void TestReportByTheKeys::threePagesWritten()
{
    writeThreePages();
    if (QTest::currentTestFailed())
        return;
    checkThreePages();
    if (QTest::currentTestFailed())
        return;
    saveAsEveryFormat(QStringLiteral("three"));
    if (QTest::currentTestFailed())
        return;
    const QString printed = m_files.filePath(QStringLiteral("three.pdf"));
    exportPdf(printed);
    if (QTest::currentTestFailed())
        return;
    checkThreePrintedPages(printed, QStringLiteral("written"));
    if (QTest::currentTestFailed())
        return;
    m_threePagesWritten = true;
}

void TestReportByTheKeys::threePagesOpenedAgain_data()
{
    openedAgain_data();
}

// Each file opened again shows the three pages as written and prints them
// so, its header and page numbers on every page.
void TestReportByTheKeys::threePagesOpenedAgain()
{
    QFETCH(QString, suffix);
    QVERIFY2(m_threePagesWritten, "the three pages were not written");
    closeWindow();
    QVERIFY(open(pathOf(suffix, QStringLiteral("three"))));
    checkThreePages();
    if (QTest::currentTestFailed())
        return;
    const QString printed = m_files.filePath(QStringLiteral("three-%1.pdf").arg(suffix));
    exportPdf(printed);
    if (QTest::currentTestFailed())
        return;
    checkThreePrintedPages(printed, suffix);
}

void TestReportByTheKeys::threePagesInLibreOffice_data()
{
    libreOfficeSees_data();
}

// LibreOffice prints our DOCX and ODT on three pages, each with the header's
// words and its number out of the three.
void TestReportByTheKeys::threePagesInLibreOffice()
{
    QFETCH(QString, suffix);
    QVERIFY2(m_threePagesWritten, "the three pages were not written");
    if (!BxLibreOffice::installed()) {
        if (qEnvironmentVariableIsSet("CI"))
            QFAIL("soffice is not installed (scripts/install-deps.sh --tests installs it)");
        QSKIP("LibreOffice is not installed");
    }
    const QString folder = m_files.filePath(QStringLiteral("lo-three"));
    QString output;
    QVERIFY2(BxLibreOffice::runSoffice(m_files.filePath(QStringLiteral("profile")), QStringLiteral("pdf"), folder,
                                       {pathOf(suffix, QStringLiteral("three"))}, &output),
             qPrintable(output));
    checkThreePrintedPages(folder + QStringLiteral("/three-%1.pdf").arg(suffix), QStringLiteral("LibreOffice's ") + suffix);
}

QTEST_MAIN(TestReportByTheKeys)
void TestReportByTheKeys::metafilePictureIsInserted_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("EMF") << QStringLiteral("emf") << emfQuarter(QColor(255, 0, 0));
    QTest::newRow("WMF") << QStringLiteral("wmf") << wmfQuarter(QColor(255, 0, 0));
}

// A Windows metafile picked in the Insert tab's picture dialog goes in as
// the readers take one: drawn from its records (its top right quarter red,
// the rest untouched) and saved as the metafile it is, byte for byte.
void TestReportByTheKeys::metafilePictureIsInserted()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, bytes);
    const QString picture = m_files.filePath(QStringLiteral("quarter.") + suffix);
    {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    QVERIFY(open(QString()));
    tab(2);
    click(QStringLiteral("ribbonInsertInsertImageButton"));
    typeIntoAFileDialog("imageDialog", picture);
    QTRY_COMPARE(picturesIn(m_canvas->textDocument()), 1);
    QImage drawn;
    for (QTextBlock b = m_canvas->textDocument()->begin(); b.isValid() && drawn.isNull(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
            if (f.isValid())
                drawn = m_canvas->textDocument()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
        }
    }
    QVERIFY(!drawn.isNull());
    QCOMPARE(QColor(drawn.pixel(drawn.width() * 3 / 4, drawn.height() / 4)), QColor(255, 0, 0));
    // The rest is left as it was: clear, or the paper's white.
    const QRgb rest = drawn.pixel(drawn.width() / 4, drawn.height() * 3 / 4);
    QVERIFY2(qAlpha(rest) == 0 || QColor(rest) == QColor(Qt::white), qPrintable(QColor::fromRgba(rest).name(QColor::HexArgb)));
    m_canvas->forceActiveFocus();
    const QString saved = m_files.filePath(QStringLiteral("metafile-%1.docx").arg(suffix));
    saveAsThroughTheDialog(saved);
    if (QTest::currentTestFailed())
        return;
    QHash<QString, QByteArray> parts;
    QVERIFY(brixo::Doc::extractZipToMemory(saved, &parts));
    QByteArray media;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("word/media/")) && it.key().endsWith(QLatin1Char('.') + suffix))
            media = it.value();
    }
    QCOMPARE(media, bytes);
}

#include "tst_reportbythekeys.moc"
