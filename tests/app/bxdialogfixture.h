#pragma once

// A window holding the real view model, the real canvas bound to it and one
// dialog of the program under test, for the dialog tests. `vm` and `canvas`
// are ids the dialog declaration may use; a fake view model (a QtObject with
// the members a dialog calls) can be declared as `fake` instead.

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopedPointer>
#include <QTest>

#include "app/theme/bxcolors.h"
#include "bxqmlharness.h"
#include "canvas/bxextendedcanvas.h"
#include "ui/bxeditorviewmodel.h"

namespace BxDialogFixture {

struct Fixture
{
    QScopedPointer<QObject> window;
    brixo::Ui::BxEditorViewModel *vm = nullptr;
    brixo::Pennix::BxExtendedCanvas *canvas = nullptr;
    QObject *dialog = nullptr;

    // `declarations`: QML placed in the window beside the view model and the
    // canvas; the object named "dialog" among them is the dialog under test.
    bool load(const QByteArray &declarations)
    {
        const QByteArray qml = QByteArray(R"(
            import QtQuick
            import QtQuick.Controls
            import brixo.Common
            import brixo.Pennix
            Window {
                width: 1100
                height: 860
                visible: true
                BxEditorViewModel { id: vm; objectName: "vm" }
                BxExtendedCanvas {
                    id: canvas
                    objectName: "editorCanvas"
                    anchors.fill: parent
                    viewModel: vm
                    Connections {
                        target: vm
                        function onContentChanged() { canvas.refreshLayout() }
                        function onModelMutated() { canvas.rebuildFromModelAuthoritative() }
                    }
                }
        )") + declarations + "\n}\n";
        window.reset(BxQmlHarness::create(BxQmlHarness::engine(), qml, "tst_dialogs.qml"));
        if (!window)
            return false;
        vm = qobject_cast<brixo::Ui::BxEditorViewModel *>(BxQmlHarness::find(window.data(), QStringLiteral("vm")));
        canvas = qobject_cast<brixo::Pennix::BxExtendedCanvas *>(
                BxQmlHarness::find(window.data(), QStringLiteral("editorCanvas")));
        dialog = BxQmlHarness::find(window.data(), QStringLiteral("dialog"));
        return vm && canvas && dialog;
    }

    QObject *child(const QString &name) const { return BxQmlHarness::find(dialog, name); }
    QVariant call(const char *function, const QVariantList &args = {}) const
    {
        return BxQmlHarness::call(dialog, function, args);
    }
    QVariant prop(const char *name) const { return dialog->property(name); }
    QObject *object(const QString &name) const { return BxQmlHarness::find(window.data(), name); }

    // Opens the dialog and waits until its enter transition has run.
    bool open() const
    {
        QMetaObject::invokeMethod(dialog, "open");
        return QTest::qWaitFor([this] { return dialog->property("opened").toBool(); }, 5000);
    }
    bool waitClosed() const
    {
        return QTest::qWaitFor([this] { return !dialog->property("visible").toBool(); }, 5000);
    }
    // Clicks a button by object name inside the dialog (the signal, as a
    // click with the pointer would end).
    bool click(const QString &name) const
    {
        QObject *button = child(name);
        if (!button)
            return false;
        return QMetaObject::invokeMethod(button, "clicked");
    }
    // The answer row's buttons carry fixed object names.
    bool primary() const { return clickPrimary(); }
    bool cancel() const { return click(QStringLiteral("cancelButton")); }
    bool secondary() const { return click(QStringLiteral("secondaryButton")); }

    // Saves a picture of the window (document and open dialog) as `file` in
    // the folder named by BX_DIALOG_SHOTS; used by scripts/screenshots.d.
    bool grab(const QString &file) const
    {
        auto *quickWindow = qobject_cast<QQuickWindow *>(window.data());
        const QString folder = qEnvironmentVariable("BX_DIALOG_SHOTS");
        if (!quickWindow || folder.isEmpty())
            return false;
        QTest::qWait(300);
        return quickWindow->grabWindow().save(folder + QLatin1Char('/') + file);
    }

    // Types into the document through the canvas (a line break starts a paragraph).
    void type(const QString &text) const { canvas->canvasInsertText(text); }

private:
    // The primary button's object name is the dialog's own choice, so it is
    // found as the last shown button of the dialog's answer row.
    bool clickPrimary() const
    {
        const QList<QQuickItem *> rows = buttonRows();
        if (rows.isEmpty())
            return false;
        const QList<QQuickItem *> children = rows.last()->childItems();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if ((*it)->inherits("QQuickAbstractButton") && (*it)->isVisible())
                return QMetaObject::invokeMethod(*it, "clicked");
        }
        return false;
    }
    QList<QQuickItem *> buttonRows() const
    {
        QList<QQuickItem *> rows;
        auto *popupItem = dialog->property("contentItem").value<QQuickItem *>();
        QList<QQuickItem *> queue { popupItem };
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            if (!item)
                continue;
            if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String("BxDialogButtonRow")))
                rows << item;
            queue << item->childItems();
        }
        return rows;
    }
};

// Saves a picture of one dialog open over a short document, in the dark or
// light theme, into the folder named by BX_DIALOG_SHOTS. `setUp` runs in the
// window, where `vm` and `canvas` are the view model and the canvas, after
// the text is typed; it gives the dialog values to show.
inline bool takeDialogShot(const QString &file, QByteArray declaration, const QByteArray &setUp, bool light)
{
    brixo::Theme::BxColors::instance()->setTheme(light ? QStringLiteral("light") : QStringLiteral("dark"));
    Fixture f;
    if (!f.load(declaration.replace("}", "\n  function _shotSetUp() { " + setUp + " } }")))
        return false;
    f.type(QStringLiteral("브릭소 펜닉스 문서\n대화 상자 화면\n"));
    f.call("_shotSetUp");
    return f.open() && f.grab(file);
}

} // namespace BxDialogFixture
