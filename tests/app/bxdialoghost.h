#pragma once

// One of the program's dialogs loaded from the module brixo.Pennix into an
// offscreen window, bound to a real view model with the real canvas.

#include "bxqmlharness.h"
#include "ui/bxvmfixture.h"

#include <QQuickItem>

namespace BxDialogHost {

// The first button below `root` showing `text`, through child items (the
// button row has no object names for most answers).
inline QObject *button(QObject *root, const QString &text)
{
    QList<QObject *> queue{root};
    while (!queue.isEmpty()) {
        QObject *object = queue.takeFirst();
        if (object->inherits("QQuickAbstractButton") && object->property("text").toString() == text
            && object->property("visible").toBool())
            return object;
        for (QObject *child : object->children())
            queue << child;
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems())
                queue << child;
        }
    }
    return nullptr;
}

inline bool click(QObject *root, const QString &text)
{
    QObject *b = button(root, text);
    if (!b) {
        qWarning("no button %s", qPrintable(text));
        return false;
    }
    if (!b->property("enabled").toBool())
        return false;
    return QMetaObject::invokeMethod(b, "clicked");
}

struct Host
{
    // The canvas is bound by the test (fx.attach()) once the body is set.
    explicit Host(const QByteArray &type, const QByteArray &extra = QByteArray())
    {
        const QByteArray qml = "import QtQuick\nimport brixo.Pennix\nWindow { width: 1000; height: 760\n  "
            + type + " { objectName: \"dialogUnderTest\"\n" + extra + "\n} }";
        window.reset(BxQmlHarness::create(BxQmlHarness::engine(), qml, "tst_dialoghost.qml"));
        dialog = window ? BxQmlHarness::find(window.get(), QStringLiteral("dialogUnderTest")) : nullptr;
        // Most dialogs name it editorViewModel, the section alternation viewModel.
        for (const char *name : {"editorViewModel", "viewModel"}) {
            if (dialog && dialog->metaObject()->indexOfProperty(name) >= 0)
                dialog->setProperty(name, QVariant::fromValue<QObject *>(&fx.vm));
        }
    }
    ~Host()
    {
        window.reset();
        fx.detach();
    }

    // Opens the dialog and waits for the end of its entry transition.
    bool open(const char *function = "open", const QVariantList &args = {})
    {
        if (fx.canvas)
            fx.vm.refreshFormatStateFromCanvas();
        // open() is the popup's own method, with no result; the others are
        // the dialogs' script functions.
        if (qstrcmp(function, "open") == 0)
            QMetaObject::invokeMethod(dialog, "open");
        else
            BxQmlHarness::call(dialog, function, args);
        return QTest::qWaitFor([this] { return dialog->property("opened").toBool(); }, 5000);
    }
    bool closed() const
    {
        return QTest::qWaitFor([this] { return !dialog->property("visible").toBool(); }, 5000);
    }
    QObject *child(const char *name) const { return BxQmlHarness::find(dialog, QString::fromLatin1(name)); }
    int undoSteps() const { return fx.canvas ? fx.text()->availableUndoSteps() : 0; }

    // Opens the dialog and answers OK without touching a field. Returns what
    // that changed in the document (undo steps, the modified flag, the
    // model), or an empty text when it changed nothing, as it should.
    QString okWithoutEdits()
    {
        const QByteArray before = fx.json();
        const bool modified = fx.vm.isModified();
        const int steps = undoSteps();
        if (!open())
            return QStringLiteral("the dialog did not open");
        if (!click(dialog, QStringLiteral("확인")) || !closed())
            return QStringLiteral("OK did not close the dialog");
        QStringList changed;
        if (undoSteps() != steps)
            changed << QStringLiteral("undo steps %1 -> %2").arg(steps).arg(undoSteps());
        if (fx.vm.isModified() != modified)
            changed << QStringLiteral("the modified flag");
        if (fx.json() != before)
            changed << QStringLiteral("the model");
        return changed.join(QStringLiteral(", "));
    }

    bxtest::VmFixture fx;
    QScopedPointer<QObject> window;
    QObject *dialog = nullptr;
};

} // namespace BxDialogHost
