#pragma once

// A view model with the real canvas wired to it as the editor view wires it,
// typed into with key events, and the words of a document's text, for the
// tests that edit the documents of the corpus.

#include "canvas/bxextendedcanvas.h"
#include "ui/bxeditorviewmodel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace BxCorpusEditor {

inline void typeText(QObject *target, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(target, &press);
    }
}

inline void pressKey(QObject *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
}

// The words of the text by their letters alone: markup characters, list
// numbers and note numbers differ between formats, the words must not.
inline QSet<QString> wordsOf(const QStringList &paragraphs)
{
    static const QRegularExpression space(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QSet<QString> words;
    for (const QString &paragraph : paragraphs) {
        for (const QString &token : paragraph.split(space, Qt::SkipEmptyParts)) {
            QString word;
            for (QChar c : token)
                if (c.isLetter())
                    word += c;
            if (!word.isEmpty())
                words.insert(word);
        }
    }
    return words;
}

// The window's canvas, wired to the view model as the editor view wires it.
struct EditorView
{
    explicit EditorView(brixo::Ui::BxEditorViewModel *vm)
    {
        using brixo::Pennix::BxExtendedCanvas;
        using brixo::Ui::BxEditorViewModel;
        window.resize(900, 700);
        canvas = new BxExtendedCanvas(window.contentItem());
        canvas->setSize(QSizeF(900, 700));
        QObject::connect(vm, &BxEditorViewModel::contentChanged, canvas,
                         &BxExtendedCanvas::refreshLayout);
        QObject::connect(vm, &BxEditorViewModel::modelMutated, canvas,
                         &BxExtendedCanvas::rebuildFromModelAuthoritative);
        QObject::connect(canvas, &BxExtendedCanvas::contentModified, vm,
                         &BxEditorViewModel::notifyContentModified);
        canvas->setViewModel(vm);
        canvas->forceActiveFocus();
    }
    QQuickWindow window;
    brixo::Pennix::BxExtendedCanvas *canvas = nullptr;
};

} // namespace BxCorpusEditor
