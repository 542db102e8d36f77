// The render check of --selftest-render: with the scene graph on the graphics
// hardware, every icon of the selection's mini toolbar and of the ribbon is
// drawn with ink, in the dark and in the light theme.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftest.h"
#include "selftest/bxselftesticonaudit.h"
#include "selftest/bxselftestrun.h"

#include "app/bxlogging.h"
#include "app/theme/bxcolors.h"
#include "ui/bxeditorviewmodel.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

namespace brixo::Pennix {

namespace {

// The exit only asks the event loop to end and control comes back here, so a caller has to return
// right after it. The codes in use are 0 for a pass, 4 for a failure and 77 for a skip.
void endRenderTest(const char *line, int exitCode)
{
    SelfTest::printLine(line);
    setTestRunFinished(true);
    QCoreApplication::exit(exitCode);
}

} // namespace

// Types a line, selects it by mouse so that the mini toolbar comes up, then moves toolbar and
// ribbon into a separate window and audits their icons there once per theme. The two items are not
// moved back, since every path after the move ends the run.
void runRenderTest(QObject *root, QQuickWindow *window)
{
    using namespace SelfTest;
    QQuickItem *canvas = root ? root->findChild<QQuickItem *>(QStringLiteral("editorCanvas")) : nullptr;
    QQuickItem *toolbar = root ? root->findChild<QQuickItem *>(QStringLiteral("selectionToolbar")) : nullptr;
    QQuickItem *ribbon = root ? root->findChild<QQuickItem *>(QStringLiteral("ribbonBar")) : nullptr;
    auto *viewModel = root ? root->findChild<Ui::BxEditorViewModel *>() : nullptr;
    if (!canvas || !toolbar || !ribbon || !viewModel || !window) {
        endRenderTest("RENDERTEST: FAIL (canvas, toolbar, ribbon or view model missing)", 4);
        return;
    }

    viewModel->newDocument();
    pump();
    typeKeys(canvas, QStringLiteral("icons on the gpu path"));
    // Ctrl+Home and End put the caret at the two ends of the typed line, and its rectangles there
    // give the end points of the drag.
    pressKey(canvas, Qt::Key_Home, Qt::ControlModifier);
    const QRectF start = readCaretRect(canvas);
    pressKey(canvas, Qt::Key_End);
    const QRectF end = readCaretRect(canvas);

    // Select the line with the mouse, as a user would.
    const QPointF from = canvas->mapToScene(QPointF(start.left() + 1, start.center().y()));
    // Both points lie one unit inside the text and share one height: carets at 100 and 260 give a
    // drag from 101 to 259.
    const QPointF to = canvas->mapToScene(QPointF(end.left() - 1, start.center().y()));
    sendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move names no button of its own; the held left button is passed in the button state, which
    // makes it a drag.
    sendMouse(window, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    pumpEventsFor(300);
    // Read before the toolbar changes windows, as its visibility there would say nothing about the
    // selection.
    const bool toolbarShown = isShown(toolbar);
    bool verdict = toolbarShown;

    QQuickWindow stage;
    stage.resize(1280, 400);
    stage.create();
    toolbar->setParentItem(stage.contentItem());
    toolbar->setX(8);
    ribbon->setParentItem(stage.contentItem());
    ribbon->setPosition(QPointF(0, 0));
    ribbon->setWidth(1280);
    // Placed below the ribbon so the two do not overlap in the grabbed image. The ribbon's width
    // is set first because its height may depend on it; a height of 120 puts the toolbar at 128.
    toolbar->setY(ribbon->height() + 8);
    // The picture is dropped; the grab makes the stage render once before its renderer is asked
    // for the graphics API.
    stage.grabWindow();

    QSGRendererInterface *renderer = stage.rendererInterface();
    if (!renderer || renderer->graphicsApi() == QSGRendererInterface::Software) {
        endRenderTest("RENDERTEST: SKIP (software scene graph; set QT_QUICK_BACKEND=rhi)", 77);
        return;
    }
    // The run goes on so that both themes are still reported, but the verdict is already false and
    // cannot turn true again.
    if (!verdict)
        SelfTest::printLine("RENDERTEST: FAIL (the mini toolbar did not come up)");

    Theme::BxColors *colors = Theme::BxColors::instance();
    for (const char *theme : { "dark", "light" }) {
        colors->setTheme(QString::fromLatin1(theme));
        pumpEventsFor(400);
        const QImage image = stage.grabWindow().convertToFormat(QImage::Format_ARGB32);
        int mini = 0;
        int ribbonIcons = 0;
        int leastInk = -1;
        QStringList blank = auditIconRendering(&stage, image, toolbar, mini, leastInk);
        blank += auditIconRendering(&stage, image, ribbon, ribbonIcons, leastInk);
        // The icon counts are part of the condition because an audit that finds no icons also
        // reports none blank. Seven and 19 icons fail even when all are drawn.
        const bool passed = !image.isNull() && mini == 7 && ribbonIcons >= 20 && blank.isEmpty();
        const QByteArray notes = blank.isEmpty() ? QByteArrayLiteral("none blank") : blank.join(QLatin1Char(' ')).toLocal8Bit();
        char line[1024];
        // A long list of blank icons is cut to fit the buffer, end mark included.
        std::snprintf(line, sizeof line, "RENDERTEST: %-5s %-4s (api=%d mini=%d ribbon=%d leastInk=%d %s)", theme,
                      verdictWord(passed).constData(), int(renderer->graphicsApi()), mini, ribbonIcons, leastInk,
                      notes.constData());
        SelfTest::printLine(line);
        verdict = passed && verdict;
    }
    endRenderTest(verdict ? "RENDERTEST: PASS" : "RENDERTEST: FAIL", verdict ? 0 : 4);
}

} // namespace brixo::Pennix
