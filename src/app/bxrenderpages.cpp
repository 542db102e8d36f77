// render_pages_extended: draws every page of a document file into PNG images,
// the pages of the program's extended preview window. It reads the file with
// the program's own readers and draws each page the way the page canvas
// exports it, in a process of its own so that a document that breaks the
// drawing cannot take the editor with it.
//
// Usage: render_pages_extended <document> <output folder>
// Writes page_001.png, page_002.png, ... into the folder (created when
// missing) and exits with 0; on failure it explains itself on standard error
// and exits with 1 (unreadable document, unwritable folder) or 2 (usage).

#include "app/bxapplication.h"
#include "canvas/bxextendedcanvas.h"
#include "ui/bxeditorviewmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

#include <cstdio>

namespace {

// Pages drawn at 1.5 times the 96-dpi page width, sharp enough for a preview.
constexpr int kPageWidthPx = 1191;
// A hostile document may lay out to any number of pages; the preview shows
// this many at most.
constexpr int kMaxPages = 2000;

int fail(int code, const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return code;
}

QString pageFileName(int pageNumber)
{
    return QStringLiteral("page_%1.png").arg(pageNumber, 3, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char *argv[])
{
    // A command-line tool: it needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only failures belong on standard error, which the launcher shows.
    qputenv("QT_LOGGING_RULES", "*.info=false;*.debug=false;*.warning=false");
    QGuiApplication app(argc, argv);
    brixo::Pennix::preloadFonts();

    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(2, QStringLiteral("usage: render_pages_extended <document> <output folder>"));
    const QString input = args.at(1);
    const QString outputDir = args.at(2);
    if (!QFileInfo(input).isFile())
        return fail(1, QStringLiteral("no such document: %1").arg(input));
    QDir dir(outputDir);
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(1, QStringLiteral("cannot create the output folder: %1").arg(outputDir));

    brixo::Ui::BxEditorViewModel viewModel;
    bool openFailed = false;
    QObject::connect(&viewModel, &brixo::Ui::BxEditorViewModel::openFailed, &viewModel,
                     [&openFailed](const QString &) { openFailed = true; });
    viewModel.openDocument(QUrl::fromLocalFile(QFileInfo(input).absoluteFilePath()));
    if (openFailed)
        return fail(1, QStringLiteral("cannot read the document: %1").arg(input));

    brixo::Pennix::BxExtendedCanvas canvas;
    canvas.setViewModel(&viewModel);
    const int pages = qMin(canvas.pageCount(), kMaxPages);
    if (pages <= 0)
        return fail(1, QStringLiteral("the document has no pages: %1").arg(input));

    for (int page = 0; page < pages; ++page) {
        const QImage image = canvas.renderPageImage(page, kPageWidthPx);
        const QString path = dir.filePath(pageFileName(page + 1));
        if (image.isNull() || !image.save(path, "PNG"))
            return fail(1, QStringLiteral("cannot write page %1 to %2").arg(page + 1).arg(path));
    }
    return 0;
}
