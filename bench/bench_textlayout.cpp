// Pagination speed of generated Korean documents: the full pass, the pass
// after a one-character edit in the middle, the pass after an edit that
// changes a paragraph's height, and the peak memory. BX_BENCH_EDITS sets the
// number of timed edits (median), BX_BENCH_PAGES one document size.

#include "bxbenchdocument.h"
#include "bxbenchtools.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxtextlayouter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>

using namespace brixo::Doc;

using brixo::Bench::peakMemoryMiB;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("%-8s %8s %8s %14s %16s %16s %12s %14s\n", "target", "blocks", "pages",
                "full pass ms", "edit pass ms", "new-line ms", "fresh lines", "peak MiB");
    QList<int> targets{100, 300, 1000};
    if (qEnvironmentVariableIntValue("BX_BENCH_PAGES") > 0)
        targets = {qEnvironmentVariableIntValue("BX_BENCH_PAGES")};
    for (int target : std::as_const(targets)) {
        const BxDocument model = brixo::Bench::makeKoreanDocument(target);
        QElapsedTimer timer;
        timer.start();
        auto doc = buildExtendedDocument(model);
        const qint64 buildMs = timer.elapsed();
        auto *layouter = qobject_cast<BxTextLayouter *>(doc->documentLayout());
        // The build already laid the document out once through its setters;
        // a geometry change forces one more full pass with cold line caches.
        timer.restart();
        layouter->setDefaultTabStop(layouter->defaultTabStop() + 1); // empties the line cache
        const int pages = layouter->pageCount();
        const double fullMs = timer.nsecsElapsed() / 1e6;

        // One character typed in the middle: the change notification lays
        // out again before insertText returns.
        const QTextBlock middle = doc->findBlockByNumber(doc->blockCount() / 2);
        QTextCursor cursor(middle);
        cursor.movePosition(QTextCursor::EndOfBlock);
        const int freshBefore = layouter->freshLayoutCount();
        QList<double> editTimes;
        const int edits = qEnvironmentVariableIntValue("BX_BENCH_EDITS") > 0
                              ? qEnvironmentVariableIntValue("BX_BENCH_EDITS") : 5;
        for (int i = 0; i < edits; ++i) {
            timer.restart();
            cursor.insertText(QStringLiteral("가"));
            layouter->pageCount();
            editTimes.append(timer.nsecsElapsed() / 1e6);
        }
        std::sort(editTimes.begin(), editTimes.end());
        const double editMs = editTimes.at(editTimes.size() / 2); // the median
        const int fresh = (layouter->freshLayoutCount() - freshBefore) / edits;
        // An edit that adds lines moves every later block: a pass that
        // reuses the line layouts of all unchanged blocks. Lines are added and
        // taken away again in turn; the median counts.
        QList<double> growTimes;
        for (int i = 0; i < edits; ++i) {
            timer.restart();
            if (i % 2 == 0) {
                cursor.insertText(QString(200, QChar(u'\uAC00')));
            } else {
                cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 200);
                cursor.removeSelectedText();
            }
            layouter->pageCount();
            growTimes.append(timer.nsecsElapsed() / 1e6);
        }
        std::sort(growTimes.begin(), growTimes.end());
        const double growMs = growTimes.at(growTimes.size() / 2);
        std::printf("%-8d %8d %8d %14.1f %16.2f %16.1f %12d %14.1f\n", target, doc->blockCount(),
                    pages, fullMs, editMs, growMs, fresh, peakMemoryMiB());
        std::fflush(stdout);
        Q_UNUSED(buildMs);
    }
    return 0;
}
