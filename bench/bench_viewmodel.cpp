// The view model's file operations on the generated 300-page Korean
// document, saved as HWPX and as DOCX: openDocument to the first painted
// page with the real canvas bound, saveDocument, one autosave tick, PDF
// export, and the peak memory. Medians of several runs.

#include "bxbenchdocument.h"
#include "bxbenchtools.h"

#include "canvas/bxextendedcanvas.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "ui/bxeditorviewmodel.h"

#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace brixo::Doc;
using brixo::Bench::peakMemoryMiB;
using brixo::Bench::timedMs;
using brixo::Pennix::BxExtendedCanvas;
using brixo::Ui::BxEditorViewModel;

namespace {

// Sorts its own copy, so the caller's runs keep their order. An even count gives the upper of the
// two middle values: for 1, 2, 3, 4 it returns index 2, which is 3. No values give 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The times of one file format in milliseconds. Each call of measure adds one entry to each
// vector, so an index stands for the same run in all four.
struct Figures
{
    std::vector<double> open, save, autosave, pdf;
};

// One run over one file. View model, window and canvas are built anew each time, so a run starts
// without the objects of the one before.
void measure(const QString &file, const QString &folder, Figures &figures)
{
    BxEditorViewModel vm;
    QQuickWindow window;
    auto *canvas = new BxExtendedCanvas(window.contentItem());
    canvas->setSize(QSizeF(900, 1000));
    // Connected before openDocument, so that signals sent while opening already reach the canvas
    // and their work falls into the timed block.
    QObject::connect(&vm, &BxEditorViewModel::contentChanged, canvas,
                     &BxExtendedCanvas::refreshLayout);
    QObject::connect(&vm, &BxEditorViewModel::modelMutated, canvas,
                     &BxExtendedCanvas::rebuildFromModelAuthoritative);
    canvas->setViewModel(&vm);

    figures.open.push_back(timedMs([&] {
        vm.openDocument(QUrl::fromLocalFile(file));
        canvas->renderPageImage(0, 900);
    }));
    // Set before save and again before autosave, so that both start from a modified document
    // whatever the step before left behind.
    vm.document()->setModified(true);
    figures.save.push_back(timedMs([&] { vm.saveDocument(); }));
    vm.document()->setModified(true);
    figures.autosave.push_back(timedMs([&] { vm.autoSaveToRecoveryFile(); }));
    // Untimed cleanup, so that the next run does not begin with this run's recovery file.
    vm.discardRecoveryFile();
    const QString pdf = folder + QStringLiteral("/export.pdf");
    figures.pdf.push_back(timedMs([&] { vm.exportPdf(QUrl::fromLocalFile(pdf)); }));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int pages = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    // Text that is no number turns into 0 and is raised to 1, so median gets at least one value.
    const int runs = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 5;

    QTemporaryDir folder;
    const QString hwpx = folder.filePath(QStringLiteral("bench.hwpx"));
    const QString docx = folder.filePath(QStringLiteral("bench.docx"));
    {
        // The block frees the source document before the first measurement.
        const BxDocument document = brixo::Bench::makeKoreanDocument(pages);
        if (!brixo::Hwpx::BxHwpxWriter().write(document, hwpx)
            || !brixo::Docx::BxDocxWriter().write(document, docx))
            return 1;
    }

    QTextStream out(stdout);
    out << QStringLiteral("%1 pages, median of %2 runs (ms)\n").arg(pages).arg(runs);
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("format"), -8)
               .arg(QStringLiteral("open"), 10)
               .arg(QStringLiteral("save"), 10)
               .arg(QStringLiteral("autosave"), 10)
               .arg(QStringLiteral("pdf"), 10);
    for (const QString &file : {hwpx, docx}) {
        Figures figures;
        for (int i = 0; i < runs; ++i)
            measure(file, folder.path(), figures);
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(QFileInfo(file).suffix(), -8)
                   .arg(median(figures.open), 10, 'f', 1)
                   .arg(median(figures.save), 10, 'f', 1)
                   .arg(median(figures.autosave), 10, 'f', 1)
                   .arg(median(figures.pdf), 10, 'f', 1);
        out.flush();
    }
    // A high-water mark of the whole process: it covers generating and writing the document as
    // well as the runs of both formats.
    out << QStringLiteral("peak memory %1 MiB\n").arg(peakMemoryMiB(), 0, 'f', 1);
    return 0;
}
