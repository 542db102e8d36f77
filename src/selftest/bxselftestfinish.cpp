/*
 * Runs the last check of the self test, on the Markdown preview, and then ends the event loop with
 * the overall verdict. scheduleLastCheck looks up the view and makes it visible, a timer later
 * hands over to finishSelfTest, and each path that gets a result closes with endRun. The count of
 * logged QML errors is read after the preview check, so it covers errors which that check causes
 * too.
 */
#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"

#include "app/bxlogging.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QQuickItem>
#include <QTimer>

#include <cstdio>

namespace brixo::Pennix::SelfTest {

namespace {

QString markdownSample()
{
    QString text = QStringLiteral("escape probe .,<>?/ end ");
    // The sample comes to 24 + 40 * 8 = 344 characters, all within the 400 that finishSelfTest
    // reads back.
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("가나다라마바사 ");
    return text;
}

// Restoring comes before the exit request, so popups are closed and the clipboard is handed back
// before the event loop is told to end.
void endRun(SelfTestRun &run)
{
    printLine(QByteArrayLiteral("SELFTEST: ") + (run.verdict() ? "PASS" : "FAIL"));
    run.restoreUserWorld();
    setTestRunFinished(true);
    QCoreApplication::exit(run.verdict() ? 0 : 4);
}

// The Markdown preview wraps a long Korean line and keeps literal angle
// brackets and punctuation; then no QML error may have been logged in the
// whole run.
void finishSelfTest(SelfTestRun &run, QObject *view, QObject *source, QQuickItem *preview, const QString &text)
{
    view->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
    source->setProperty("text", text);
    QMetaObject::invokeMethod(view, "_renderPreview", Qt::AutoConnection);

    QElapsedTimer clock;
    clock.start();
    // Layout may not have sized the preview yet, so this polls for up to ten seconds. If the width
    // is still 50 or less, it is set to 400 by hand and the line says forced=1, which by itself is
    // no failure.
    while (preview->width() <= 50 && clock.elapsed() <= 10000)
        pollStep();
    bool forced = false;
    if (preview->width() <= 50) {
        preview->setWidth(400);
        QMetaObject::invokeMethod(view, "_renderPreview", Qt::AutoConnection);
        pump();
        forced = true;
    }
    const int lines = preview->property("lineCount").toInt();
    QString plain;
    QMetaObject::invokeMethod(preview, "getText", Qt::AutoConnection, Q_RETURN_ARG(QString, plain), Q_ARG(int, 0),
                              Q_ARG(int, 400));
    const bool angles = plain.contains(QLatin1String(".,<>?/"));
    const double width = preview->width();
    // A single line would mean that the text did not wrap, and more than 20 that it wrapped far
    // too narrowly.
    const bool markdownPassed = angles && lines >= 2 && lines <= 20 && width > 50 && width < 2000;
    char widthText[32];
    std::snprintf(widthText, sizeof widthText, "%g", width);
    run.report(verdictLine("mdPreviewWrapAndEscape", verdictWord(markdownPassed),
                           QStringLiteral("(lines=%1 angles=%2 w=%3 forced=%4 plain=\"")
                                   .arg(lines)
                                   .arg(angles ? 1 : 0)
                                   .arg(QString::fromLatin1(widthText))
                                   .arg(forced ? 1 : 0)
                                   .toUtf8()
                               + plain.left(60).toUtf8() + "\")"),
               markdownPassed);

    const int errors = qmlErrorCount();
    run.report(verdictLine("qml:noSilentErrors", verdictWord(errors == 0),
                           "(count=" + QByteArray::number(errors) + ' ' + firstQmlError().left(160).toLocal8Bit()
                               + ')'),
               errors == 0);
    endRun(run);
}

} // namespace

void scheduleLastCheck(std::shared_ptr<SelfTestRun> run)
{
    QObject *view = run->object(QStringLiteral("mdEditorView"));
    QObject *source = view ? view->findChild<QObject *>(QStringLiteral("mdSourceArea")) : nullptr;
    QQuickItem *preview = view ? view->findChild<QQuickItem *>(QStringLiteral("mdPreviewText")) : nullptr;
    if (!view || !source || !preview) {
        run->report(verdictLine("mdPreviewWrapAndEscape", "FAIL", "(md view items missing)"), false);
        endRun(*run);
        return;
    }
    const QString text = markdownSample();
    view->setProperty("visible", true);
    QPointer<QObject> viewGuard(view), sourceGuard(source);
    QPointer<QQuickItem> previewGuard(preview);
    // The lambda holds the shared pointer, which keeps the run alive until the check is done. The
    // root as context cancels the call if the root is destroyed first, and the guards catch a view
    // or text item deleted during the 300 ms.
    QTimer::singleShot(300, run->root(), [run, viewGuard, sourceGuard, previewGuard, text]() {
        if (!viewGuard || !sourceGuard || !previewGuard) {
            run->report(verdictLine("mdPreviewWrapAndEscape", "FAIL", "(md view items missing)"), false);
            endRun(*run);
            return;
        }
        finishSelfTest(*run, viewGuard, sourceGuard, previewGuard, text);
    });
}

} // namespace brixo::Pennix::SelfTest
