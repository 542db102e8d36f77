#pragma once

// A view model on a small model, with or without the real canvas bound to
// it in an offscreen window, for the tests of the editing commands.

#include "canvas/bxextendedcanvas.h"
#include "canvas/bxextendedcanvas_p.h"
#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "text/bxextendeddocument.h"
#include "ui/bxeditorviewmodel.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTextCursor>

#include <memory>

namespace brixo::Pennix {
// Reaches the canvas's caret, to place it as a click would.
class BxExtendedCanvasTestAccess
{
public:
    static QTextCursor &cursor(BxExtendedCanvas *canvas) { return canvas->d->cursor; }
};
} // namespace brixo::Pennix

namespace bxtest {

using namespace brixo::Doc;
using brixo::Pennix::BxExtendedCanvas;
using brixo::Ui::BxEditorViewModel;

inline BxRun run(const QString &text, bool bold = false)
{
    BxRun r;
    r.text = text;
    r.charFormat->bold = bold;
    return r;
}

inline std::unique_ptr<BxParagraph> paragraph(const QList<BxRun> &runs)
{
    auto p = std::make_unique<BxParagraph>();
    p->runs = runs;
    return p;
}

inline std::unique_ptr<BxParagraph> paragraph(const QString &text)
{
    return paragraph(text.isEmpty() ? QList<BxRun>() : QList<BxRun>{run(text)});
}

// A table whose cells hold one paragraph each, row by row; "" leaves the
// cell without a block.
inline std::unique_ptr<BxTable> table(const QList<QStringList> &rows)
{
    auto t = std::make_unique<BxTable>(int(rows.size()), int(rows.value(0).size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            if (!rows.at(r).at(c).isEmpty())
                t->cellAt(r, c)->blocks.push_back(paragraph(rows.at(r).at(c)));
        }
    }
    return t;
}

inline QString cellText(const BxTable &t, int r, int c)
{
    QString text;
    if (const BxTableCell *cell = t.cellAt(r, c)) {
        for (const auto &b : cell->blocks) {
            if (b->type() == BxBlockType::Paragraph)
                text += static_cast<const BxParagraph *>(b.get())->plainText();
        }
    }
    return text;
}

struct VmFixture
{
    VmFixture() = default;
    ~VmFixture() { detach(); }

    BxDocument *doc() const { return vm.document(); }
    BxSection &body() const { return *vm.document()->section(0); }

    // Replaces the body of the first section by the given blocks.
    template <typename... Blocks>
    void setBody(Blocks... blocks)
    {
        body().blocks.clear();
        (body().addBlock(std::move(blocks)), ...);
        vm.document()->setModified(false);
    }

    BxTable *tableAt(int block) const
    {
        BxBlock *b = body().blockAt(block);
        return b && b->type() == BxBlockType::Table ? static_cast<BxTable *>(b) : nullptr;
    }
    BxParagraph *paragraphAt(int block) const
    {
        BxBlock *b = body().blockAt(block);
        return b && b->type() == BxBlockType::Paragraph ? static_cast<BxParagraph *>(b) : nullptr;
    }

    void caret(int block, int run = 0, int offset = 0)
    {
        vm.cursor()->setPosition(BxPosition{0, block, run, offset});
    }

    // Binds the real canvas, as the editor view does for the active tab.
    void attach()
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(800, 600);
        canvas = new BxExtendedCanvas(window->contentItem());
        canvas->setSize(QSizeF(800, 600));
        canvas->setViewModel(&vm);
        QObject::connect(&vm, &BxEditorViewModel::modelMutated, canvas,
                         &BxExtendedCanvas::rebuildFromModelAuthoritative);
        QObject::connect(&vm, &BxEditorViewModel::contentChanged, canvas,
                         &BxExtendedCanvas::refreshLayout);
        QObject::connect(canvas, &BxExtendedCanvas::contentModified, &vm,
                         &BxEditorViewModel::notifyContentModified);
    }
    void detach()
    {
        if (canvas)
            canvas->setViewModel(nullptr);
    }

    // Asks the canvas to write its text into the model, as every model read
    // of the view model does.
    void writeBack() const
    {
        if (canvas)
            Q_EMIT vm.aboutToSave();
    }
    QByteArray json() const
    {
        writeBack();
        return vm.document()->toJsonBytes(QJsonDocument::Compact);
    }

    QTextDocument *text() const { return canvas->textDocument(); }
    QTextCursor &canvasCaret() const
    {
        return brixo::Pennix::BxExtendedCanvasTestAccess::cursor(canvas);
    }

    mutable BxEditorViewModel vm;
    std::unique_ptr<QQuickWindow> window;
    BxExtendedCanvas *canvas = nullptr;
};

} // namespace bxtest
