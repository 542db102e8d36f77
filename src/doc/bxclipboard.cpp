/*
 * Moves selected text between a cursor, the system clipboard and a private copy held in memory.
 * Copying fills the private copy first and then the system clipboard; pasting takes the system
 * text and falls back to the private copy when that is empty. Cutting is a copy followed by a
 * delete command pushed on the undo stack.
 */
#include "doc/bxclipboard.h"

#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdeletetextcommand.h"
#include "doc/bxdocument.h"
#include "doc/bxrun.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

namespace brixo::Doc {

namespace {

// Null unless the application object is a QGuiApplication, because QGuiApplication::clipboard()
// needs one. Callers must test for null and then work from the private copy alone.
QClipboard *systemClipboard()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

class BxClipboardPrivate
{
public:
    QString lastText;
    QByteArray lastFragment;
};

const char *BxClipboard::fragmentMimeType()
{
    return "application/x-brixo-doc-fragment";
}

BxClipboard::BxClipboard(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<BxClipboardPrivate>())
{
    if (QClipboard *clipboard = systemClipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &BxClipboard::contentChanged);
}

BxClipboard::~BxClipboard() = default;

void BxClipboard::copy(BxCursor *cursor, BxDocument *doc)
{
    if (!cursor || !doc || !cursor->hasSelection())
        return;
    d->lastText = cursor->selectedText();
    BxRun run;
    run.text = d->lastText;
    // The whole selection becomes one run with the single format the cursor reports.
    run.charFormat = cursor->charFormat();
    d->lastFragment = QJsonDocument(QJsonArray{run.toJson()}).toJson(QJsonDocument::Compact);
    if (QClipboard *clipboard = systemClipboard()) {
        auto *mime = new QMimeData;
        mime->setText(d->lastText);
        if (!d->lastFragment.isEmpty())
            mime->setData(QString::fromLatin1(fragmentMimeType()), d->lastFragment);
        // The clipboard takes ownership of mime, so it must not be deleted or used afterwards.
        clipboard->setMimeData(mime, QClipboard::Clipboard);
    }
    // Needed where there is no system clipboard to send dataChanged; where there is one, listeners
    // may be told twice about the same copy.
    emit contentChanged();
}

bool BxClipboard::cut(BxCursor *cursor, BxDocument *doc, BxCommandStack *stack)
{
    if (!cursor || !doc || !stack || !cursor->hasSelection())
        return false;
    const BxPosition start = cursor->selectionStart();
    // Built before the copy, so that a selection that cannot be removed leaves the clipboard as it
    // was.
    std::unique_ptr<BxDeleteTextCommand> removal = BxDeleteTextCommand::forSelection(
        doc, start, cursor->selectionEnd(), cursor->selectedText());
    if (!removal)
        return false;
    // Must come before the push, while the selected text is still in the document.
    copy(cursor, doc);
    stack->push(std::move(removal));
    cursor->setPosition(start);
    return true;
}

void BxClipboard::paste(BxCursor *cursor, BxDocument *doc, BxCommandStack *stack)
{
    if (!cursor || !doc || !stack)
        return;
    QString text;
    if (QClipboard *clipboard = systemClipboard()) {
        const QMimeData *mime = clipboard->mimeData(QClipboard::Clipboard);
        if (mime && mime->hasText())
            text = mime->text();
    }
    // Also reached when the system clipboard holds no text, such as only an image: the text last
    // copied here is inserted instead.
    if (text.isEmpty())
        text = d->lastText;
    if (text.isEmpty())
        return;
    cursor->insertText(text, stack);
}

void BxClipboard::pasteAsPlainText(BxCursor *cursor, BxDocument *doc, BxCommandStack *stack)
{
    paste(cursor, doc, stack);
}

bool BxClipboard::hasContent() const
{
    if (QClipboard *clipboard = systemClipboard()) {
        if (const QMimeData *mime = clipboard->mimeData(QClipboard::Clipboard)) {
            if (mime->hasText() || mime->hasFormat(QString::fromLatin1(fragmentMimeType())))
                return true;
        }
    }
    return !d->lastText.isEmpty();
}

QString BxClipboard::lastText() const { return d->lastText; }
QByteArray BxClipboard::lastFragment() const { return d->lastFragment; }

} // namespace brixo::Doc
