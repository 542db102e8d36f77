/*
 * Drives the focus, theme, popup and comment-list probes by calling the QML objects through their
 * meta-objects and then running counted event passes, so that queued work can finish before the
 * next read. Focus results gather in a FocusProbeState that the caller owns and hands to
 * successive checkFocusKept calls; the other probes keep no state here. For comments,
 * pressCommentDelete acts on the dialog's button, refreshCommentList brings its list up to date,
 * and countComments and readCommentCountLabel read the count from the view model and from the
 * label.
 */
#include "selftest/bxselftestpanelprobes.h"

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestsupport.h"
#include "selftest/bxselftestprobes.h"

#include <QMetaObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>

namespace brixo::Pennix {

void checkFocusKept(FocusProbeState &state, QQuickItem *editor, QQuickWindow *window, QQuickItem *control,
                    const QString &label)
{
    if (!control || !control->isVisible()) {
        state.lostFocus.append(label + QStringLiteral(" missing"));
        return;
    }
    // The focus is set anew for each control, so a loss caused by an earlier click does not count
    // against this one.
    editor->forceActiveFocus();
    runEventPasses(1);
    // Clicked as a user clicks: the mouse moves onto the control's centre
    // and is pressed and released there, through the window, so that a
    // control which takes the keyboard on a press shows it.
    const QPointF centre = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
    SelfTest::sendMouse(window, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
    SelfTest::sendMouse(window, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    SelfTest::sendMouse(window, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    runEventPasses(5);
    ++state.clickCount;
    if (editor->hasActiveFocus())
        return;
    // A click on "Bold" that leaves a QQuickTextField focused is recorded as "Bold ->
    // QQuickTextField".
    QQuickItem *focus = window->activeFocusItem();
    state.lostFocus.append(label + QStringLiteral(" -> ")
                           + (focus ? QString::fromLatin1(classNameOf(focus)) : QStringLiteral("none")));
}

void pumpEvents()
{
    runEventPasses(10);
}

void applyThemeMode(QObject *root, const QString &mode)
{
    QQmlContext *context = QQmlEngine::contextForObject(root);
    if (!context)
        return;
    // `mode` is pasted into a script string literal, so it must hold no quote or backslash: dark
    // becomes BxColors.setTheme("dark").
    QQmlExpression expression(context, nullptr, QStringLiteral("BxColors.setTheme(\"%1\")").arg(mode));
    expression.evaluate();
    runEventPasses(1);
}

void reopenPopup(QObject *popup)
{
    QMetaObject::invokeMethod(popup, "close");
    runEventPasses(1);
    QMetaObject::invokeMethod(popup, "open");
    runEventPasses(1);
}

int countComments(QObject *viewModel)
{
    QVariantList comments;
    // A direct call is needed for the result, since a queued call cannot hand back a return value.
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "comments", Qt::DirectConnection, Q_RETURN_ARG(QVariantList, comments));
    return int(comments.size());
}

bool pressCommentDelete(QQuickItem *contentItem)
{
    QQuickItem *button = findItemByName(contentItem, QStringLiteral("commentDeleteButton"));
    if (!button)
        return false;
    // Only the signal is emitted, so the handler runs even for a hidden or disabled button.
    invokeClicked(button);
    runEventPasses(1);
    return true;
}

QString readCommentCountLabel(QObject *dialog)
{
    QObject *content = dialog ? dialog->property("contentItem").value<QObject *>() : nullptr;
    if (!content || !content->isQuickItemType())
        return QString();
    QQuickItem *label = findItemByName(static_cast<QQuickItem *>(content), QStringLiteral("commentCountLabel"));
    return label ? label->property("text").toString() : QString();
}

void refreshCommentList(QObject *dialog, QObject *root)
{
    QMetaObject::invokeMethod(dialog, "refreshModel");
    runEventPasses(1);
    auto *window = qobject_cast<QQuickWindow *>(root);
    if (!window)
        return;
    // The image is dropped; the grab is made because it renders the window at once, which also
    // lays out items waiting for their polish step.
    window->grabWindow();
    runEventPasses(6);
}

} // namespace brixo::Pennix
