// The editor canvas on the generated 300-page Korean document: a key press in
// the middle to the repainted page, the PDF export of the whole document and
// the peak memory.

#include "bxstubviewmodel.h"
#include "bxbenchdocument.h"
#include "bxbenchtools.h"
#include "canvas/bxextendedcanvas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>

using namespace brixo::Doc;

// The tests' stub view model answers every call the canvas makes, so the
// figures include the whole protocol the real view model goes through.
using BenchViewModel = BxStubViewModel;

using brixo::Bench::peakMemoryMiB;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    // More key presses make a steadier profile of the typing path.
    const int keys = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 30;
    BxDocument doc = brixo::Bench::makeKoreanDocument(pages);
    BenchViewModel vm(&doc);
    QQuickWindow window;
    auto *canvas = new brixo::Pennix::BxExtendedCanvas(window.contentItem());
    canvas->setSize(QSizeF(900, 1000));
    QElapsedTimer t;
    t.start();
    canvas->setViewModel(&vm);
    const double bindMs = t.nsecsElapsed() / 1e6;
    canvas->forceActiveFocus();

    // Scroll to the middle page and put the caret there with a click.
    const int middle = canvas->pageCount() / 2;
    canvas->setScrollY(middle * (canvas->pageHeightPt() + canvas->pageGap()));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(450, 300), QPointF(450, 300),
                      Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(450, 300), QPointF(450, 300),
                        Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(canvas, &release);

    QImage frame(900, 1000, QImage::Format_ARGB32_Premultiplied);
    // The page is on screen before anyone types on it: the first paint (font
    // and glyph caches) is not part of a key press.
    {
        QPainter first(&frame);
        canvas->paint(&first);
    }
    QList<double> keyMs;
    for (int i = 0; i < keys; ++i) {
        t.restart();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("가"));
        QCoreApplication::sendEvent(canvas, &key);
        QPainter p(&frame);
        canvas->paint(&p);
        p.end();
        keyMs << t.nsecsElapsed() / 1e6;
    }
    std::sort(keyMs.begin(), keyMs.end());

    const QString pdf = QDir::temp().filePath(QStringLiteral("bench_canvas.pdf"));
    t.restart();
    const bool exported = canvas->exportPagesToPdf(pdf);
    const double pdfMs = t.nsecsElapsed() / 1e6;
    QFile::remove(pdf);

    std::printf("%-8s %8s %12s %16s %16s %14s %14s\n", "pages", "bind_ms", "key_med_ms",
                "key_p90_ms", "key_max_ms", "pdf_ms", "peak_MiB");
    std::printf("%-8d %8.1f %12.2f %16.2f %16.2f %14.1f %14.1f\n", canvas->pageCount(), bindMs,
                keyMs.at(keyMs.size() / 2), keyMs.at(keyMs.size() * 9 / 10), keyMs.last(),
                exported ? pdfMs : -1.0, peakMemoryMiB());
    std::printf("target: key press to repainted page under 16 ms\n");
    return 0;
}

