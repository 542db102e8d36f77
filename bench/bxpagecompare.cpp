// bx_pagecompare: the page pictures of a document as this program draws them
// against another program's, for scripts/interop/pdf-compare.sh.
//
//   bx_pagecompare export DOCUMENT OUT.pdf
//       opens the document the way the editor does and exports every page
//       as PDF, as the editor's PDF export does
//   bx_pagecompare compare OURS.pdf THEIRS.pdf [PICTURE_DIR]
//       renders both PDFs page by page and prints one line:
//       "<our pages> <their pages> <mean> <minimum> <per-page list>", the
//       correlation of the pages' ink grids (the one the page fidelity test
//       uses; two blank pages count 1) over the pages both have. With
//       PICTURE_DIR it keeps each pair of pages side by side as
//       ours-theirs-NNN.png for a look by eye.
//
// Exit code 0 on success, 1 when a file cannot be read or written, 2 on bad
// arguments.

#include "app/bxapplication.h"
#include "canvas/bxextendedcanvas.h"
#include "ui/bxeditorviewmodel.h"

#include "bxpagegrid.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QUrl>

#include <cstdio>

namespace {

// Pages are rendered this wide: far finer than the grid, coarse enough to
// be quick.
constexpr int RenderWidth = 600;
// Hostile documents may lay out to any number of pages.
constexpr int MaxPages = 2000;

int fail(int code, const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return code;
}

int exportPdf(const QString &input, const QString &output)
{
    if (!QFileInfo(input).isFile())
        return fail(1, QStringLiteral("no such document: %1").arg(input));
    brixo::Ui::BxEditorViewModel viewModel;
    bool openFailed = false;
    QObject::connect(&viewModel, &brixo::Ui::BxEditorViewModel::openFailed, &viewModel,
                     [&openFailed](const QString &) { openFailed = true; });
    viewModel.openDocument(QUrl::fromLocalFile(QFileInfo(input).absoluteFilePath()));
    if (openFailed)
        return fail(1, QStringLiteral("cannot read the document: %1").arg(input));
    brixo::Pennix::BxExtendedCanvas canvas;
    canvas.setViewModel(&viewModel);
    if (!canvas.exportPagesToPdf(output))
        return fail(1, QStringLiteral("cannot write %1").arg(output));
    return 0;
}

QImage renderPage(QPdfDocument &pdf, int page)
{
    const QSizeF points = pdf.pagePointSize(page);
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    const QSize size(RenderWidth, qMax(1, qRound(RenderWidth * points.height() / points.width())));
    QImage image = pdf.render(page, size);
    // The renderer leaves the paper transparent; the grid counts that as white.
    return image;
}

int compare(const QString &ours, const QString &theirs, const QString &pictureDir)
{
    QPdfDocument a;
    QPdfDocument b;
    if (a.load(ours) != QPdfDocument::Error::None)
        return fail(1, QStringLiteral("cannot read %1").arg(ours));
    if (b.load(theirs) != QPdfDocument::Error::None)
        return fail(1, QStringLiteral("cannot read %1").arg(theirs));
    if (!pictureDir.isEmpty() && !QDir().mkpath(pictureDir))
        return fail(1, QStringLiteral("cannot create %1").arg(pictureDir));
    const int pages = qMin(qMin(a.pageCount(), b.pageCount()), MaxPages);
    double sum = 0;
    double minimum = pages > 0 ? 1.0 : 0.0;
    QStringList perPage;
    for (int page = 0; page < pages; ++page) {
        const QImage left = renderPage(a, page);
        const QImage right = renderPage(b, page);
        double r = 0;
        if (!left.isNull() && !right.isNull()) {
            // Both grids take the shape of their program's page; a page of
            // another size still compares cell by cell.
            const int rows = BxPageGrid::rowsFor(right.size());
            const QList<double> ours = BxPageGrid::darknessGrid(left, BxPageGrid::Columns, rows);
            const QList<double> theirs = BxPageGrid::darknessGrid(right, BxPageGrid::Columns, rows);
            // Two blank pages agree; one blank page against ink does not.
            const bool oursBlank = BxPageGrid::spread(ours) < 1e-3;
            const bool theirsBlank = BxPageGrid::spread(theirs) < 1e-3;
            r = oursBlank && theirsBlank ? 1.0 : BxPageGrid::correlation(ours, theirs);
        }
        sum += r;
        minimum = qMin(minimum, r);
        perPage.append(QString::number(r, 'f', 2));
        if (!pictureDir.isEmpty()) {
            QImage pair(left.width() + right.width() + 8, qMax(left.height(), right.height()),
                        QImage::Format_RGB32);
            pair.fill(QColor(128, 128, 128));
            QPainter painter(&pair);
            painter.fillRect(QRect(QPoint(0, 0), left.size()), Qt::white);
            painter.drawImage(0, 0, left);
            painter.fillRect(QRect(QPoint(left.width() + 8, 0), right.size()), Qt::white);
            painter.drawImage(left.width() + 8, 0, right);
            painter.end();
            pair.save(QDir(pictureDir).filePath(
                QStringLiteral("ours-theirs-%1.png").arg(page + 1, 3, 10, QLatin1Char('0'))));
        }
    }
    std::printf("%d %d %.3f %.3f %s\n", int(a.pageCount()), int(b.pageCount()),
                pages > 0 ? sum / pages : 0.0, minimum, qPrintable(perPage.join(QLatin1Char(','))));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.info=false;*.debug=false;*.warning=false");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString usage = QStringLiteral("usage: bx_pagecompare export DOCUMENT OUT.pdf\n"
                                         "       bx_pagecompare compare OURS.pdf THEIRS.pdf [PICTURE_DIR]");
    if (args.size() == 4 && args.at(1) == QLatin1String("export")) {
        brixo::Pennix::preloadFonts();
        return exportPdf(args.at(2), args.at(3));
    }
    if ((args.size() == 4 || args.size() == 5) && args.at(1) == QLatin1String("compare"))
        return compare(args.at(2), args.at(3), args.value(4));
    return fail(2, usage);
}
