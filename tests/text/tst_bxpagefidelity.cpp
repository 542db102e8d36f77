// The first page as painted here against the authoring program's own
// picture of it, kept in every HWPX file.

#include "doc/bxdocument.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "package/bxzip.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxtextlayouter.h"

#include "bxcorpus.h"
#include "bxpagegrid.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace brixo::Doc;
using BxPageGrid::correlation;
using BxPageGrid::darknessGrid;
using BxPageGrid::spread;

// Paints page one of each HWPX file in the corpus and scores it against the preview picture stored
// in that same file. The preview is unpacked from the zip and sets the picture size and grid; the
// document is then parsed, built and drawn through its layouter onto an image of that size, and
// the two darkness grids are correlated. Scores gather in a table that is printed before the
// verdict. A file below the mark fails the test unless it is listed with a reason.
class TestPageFidelity : public QObject
{
    Q_OBJECT
private slots:
    void firstPagesMatchTheAuthoringProgram();
};

// Every HWPX file holds its authoring program's picture of its first page.
// Our first page, painted at the size of that picture, must show the same
// distribution of ink: both are averaged over a grid 24 cells wide and the
// darkness of the cells correlated. A file that cannot reach the mark names
// its reason here.
void TestPageFidelity::firstPagesMatchTheAuthoringProgram()
{
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    // Sorting by name keeps the printed table in the same order from run to run.
    const QStringList files = dir.entryList({QStringLiteral("*.hwpx")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        BX_CORPUS_MISSING("no hwpx corpus");
    constexpr double Target = 0.8;
    constexpr int GridColumns = BxPageGrid::Columns;
    // What the painter does not draw the way the authoring program does.
    const QHash<QString, QString> reasons = {
        {QStringLiteral("testFile_reader_writer_HeaderFooter.hwpx"),
         QStringLiteral("its only text is in the header and footer, which the canvas draws around the body")},
        {QStringLiteral("testFile_reader_writer_PageFunctions.hwpx"),
         QStringLiteral("page border and page number are the canvas's; line numbers are not drawn")},
        {QStringLiteral("testFile_reader_writer_SimpleComboBox.hwpx"),
         QStringLiteral("its only content is a combo box, a control kept for saving but not drawn")},
        {QStringLiteral("testFile_reader_writer_SimpleEdit.hwpx"),
         QStringLiteral("its only content is an edit field, a control kept for saving but not drawn")},
        {QStringLiteral("testFile_reader_writer_SimpleButtons.hwpx"),
         QStringLiteral("push and radio buttons are controls kept for saving, drawn as their text only")},
        {QStringLiteral("testFile_reader_writer_SimpleCompose.hwpx"),
         QStringLiteral("its only content is composed characters, a control kept for saving but not drawn")},
        {QStringLiteral("testFile_reader_writer_SimpleDutmal.hwpx"),
         QStringLiteral("its only content is ruby text, a control kept for saving but not drawn")},
        {QStringLiteral("testFile_reader_writer_SimpleVideo.hwpx"),
         QStringLiteral("the video is a control kept for saving; its poster frame is not drawn")},
        {QStringLiteral("testFile_reader_writer_MultiColumn.hwpx"),
         QStringLiteral("columns of unequal width are laid out equally wide")},
        {QStringLiteral("testFile_reader_writer_SimpleCurve.hwpx"),
         QStringLiteral("a curve is drawn as an ellipse in its box, not along its points")},
        {QStringLiteral("testFile_reader_writer_SimplePolygon.hwpx"),
         QStringLiteral("a polygon is drawn as its box, not along its points")},
        {QStringLiteral("testFile_reader_writer_SimpleConnectLine.hwpx"),
         QStringLiteral("connectors are drawn as a dashed placeholder line")},
        {QStringLiteral("testFile_reader_writer_SimpleContainer.hwpx"),
         QStringLiteral("a group is drawn as a placeholder, not as its member shapes")},
        {QStringLiteral("testFile_reader_writer_SimpleEllipse.hwpx"),
         QStringLiteral("gradient fills are not painted")},
        {QStringLiteral("testFile_reader_writer_SimpleOLE.hwpx"),
         QStringLiteral("an OLE object is drawn as a placeholder, not its picture")},
        {QStringLiteral("testFile_reader_writer_SimplePicture.hwpx"),
         QStringLiteral("picture glow and reflection are not drawn")},
        {QStringLiteral("testFile_reader_writer_SimpleTextArt.hwpx"),
         QStringLiteral("text art is drawn as its box, not its letters")},
        {QStringLiteral("testFile_tool_textextractor_multipara.hwpx"),
         QStringLiteral("the authoring program's font is not installed: its stand-in is lighter and "
                        "narrower, so the lines break elsewhere")},
    };
    QStringList table;
    QStringList failures;
    double total = 0;
    // Counts just the files with a usable, non-empty preview; the mean is taken over these.
    int compared = 0;
    int reached = 0;
    int blankPages = 0;
    for (const QString &name : files) {
        QHash<QString, QByteArray> entries;
        QVERIFY(brixo::Doc::extractZipToMemory(dir.filePath(name), &entries));
        QImage preview;
        // The entry is matched by prefix, so its extension does not matter: loadFromData tells the
        // image format from the bytes.
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
            if (it.key().startsWith(QLatin1String("Preview/PrvImage")))
                preview.loadFromData(it.value());
        }
        // Without a readable picture there is nothing to compare with, and one under 24 pixels
        // wide has less than a pixel for each column.
        if (preview.isNull() || preview.width() < GridColumns)
            continue;
        // Rows follow the picture's shape, so cells come out nearly square: a 724 x 1024 preview
        // gives 24 * 1024 / 724 = 33.9, so 34 rows. The cast keeps the division from truncating,
        // and a very flat picture still gets one row.
        const int rows = qMax(1, qRound(double(GridColumns) * preview.height() / preview.width()));
        const QList<double> expected = darknessGrid(preview, GridColumns, rows);
        if (spread(expected) < 1e-3)
            continue; // the program's picture shows an empty page

        brixo::Hwpx::BxHwpxParser parser;
        std::optional<BxDocument> model = parser.open(dir.filePath(name));
        // A file that does not parse ends the test here, listed reason or not, and the table is
        // not printed.
        QVERIFY2(model, qPrintable(name));
        auto doc = buildExtendedDocument(*model);
        // The layouter belongs to the document, so doc must live until the page is drawn.
        auto *layouter = qobject_cast<BxTextLayouter *>(doc->documentLayout());
        QImage page(preview.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels; without the fill, unpainted paper would count as
        // ink.
        page.fill(Qt::white);
        {
            // The painter's block ends before the image is saved or measured, so that painting is
            // finished by then.
            QPainter painter(&page);
            painter.setRenderHint(QPainter::Antialiasing, true);
            // Maps layout units to preview pixels, each axis by itself, so the page fills the
            // picture exactly: a page 595 wide on a 724 pixel preview is scaled by about 1.217.
            painter.scale(preview.width() / layouter->pageWidth(),
                          preview.height() / layouter->pageHeight());
            layouter->drawPage(&painter, 0);
        }
        // BX_FIDELITY_DUMP_DIR keeps both pictures for a look by eye.
        const QString dumpDir = qEnvironmentVariable("BX_FIDELITY_DUMP_DIR");
        // The directory must already exist, as QImage::save does not create it.
        if (!dumpDir.isEmpty()) {
            preview.save(QDir(dumpDir).filePath(name + QStringLiteral("-preview.png")));
            page.save(QDir(dumpDir).filePath(name + QStringLiteral("-page.png")));
        }
        // Must use the same columns and rows as the expected grid, or the cells would not pair up.
        const QList<double> actual = darknessGrid(page, GridColumns, rows);
        // Unlike an empty preview, an empty page of ours stays in the comparison and is marked in
        // the table.
        const bool blank = spread(actual) < 1e-3;
        const double r = correlation(expected, actual);
        total += r;
        ++compared;
        reached += r >= Target ? 1 : 0;
        blankPages += blank ? 1 : 0;
        QString note = blank ? QStringLiteral("  (blank)") : QString();
        // The reason is shown only below the mark; a listed file that reaches 0.8 passes without a
        // note.
        if (r < Target && reasons.contains(name))
            note += QStringLiteral("  [") + reasons.value(name) + QLatin1Char(']');
        // Name and note go in through one arg call, so a percent sign in a file name is not taken
        // for a placeholder.
        table.append(QStringLiteral("%1 %2%3").arg(r, 6, 'f', 3).arg(name, note));
        // Failures are collected, not asserted here, so one bad file does not hide the scores of
        // the rest.
        if (r < Target && !reasons.contains(name))
            failures.append(name);
    }
    if (compared == 0)
        BX_CORPUS_MISSING("no hwpx file with a preview picture");
    for (const QString &line : std::as_const(table))
        qInfo().noquote() << line;
    qInfo().noquote() << QStringLiteral("mean %1 over %2 files, %3 at %4 or more, %5 blank first pages")
                             .arg(total / compared, 0, 'f', 3)
                             .arg(compared)
                             .arg(reached)
                             .arg(Target)
                             .arg(blankPages);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1String(", "))));
}

QTEST_MAIN(TestPageFidelity)
#include "tst_bxpagefidelity.moc"
