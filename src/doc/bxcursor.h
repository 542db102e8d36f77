#pragma once

#include "doc/bxcharformat.h"
#include "doc/bxposition.h"

#include <QObject>

#include <memory>

namespace brixo::Doc {

class BxCommandStack;
class BxCursorPrivate;
class BxDocument;
struct BxCharFormatDelta;

// The caret and selection on the document model.
class BxCursor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int page READ page NOTIFY positionChanged)
    Q_PROPERTY(int line READ line NOTIFY positionChanged)
    Q_PROPERTY(int column READ column NOTIFY positionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)

public:
    explicit BxCursor(QObject *parent = nullptr);
    ~BxCursor() override;

    void setDocument(BxDocument *document);
    BxDocument *document() const;

    BxPosition position() const;
    BxPosition anchor() const;
    BxPosition selectionStart() const;
    BxPosition selectionEnd() const;
    void setPosition(const BxPosition &position);
    void setSelection(const BxPosition &anchor, const BxPosition &position);
    void selectAll();

    const BxCharFormat &charFormat() const;
    void setCharFormat(const BxCharFormat &format);

    QString selectedText() const;

    // Typing at the caret, or over the selection as one "Replace" step.
    // Returns false and changes nothing when a selection cannot be removed
    // (it spans sections or ends in something other than a paragraph).
    bool insertText(const QString &text, BxCommandStack *stack);
    // Removes the selection, or the character after the caret.
    bool deleteForward(BxCommandStack *stack);
    void applyCharFormat(const BxCharFormatDelta &delta, BxCommandStack *stack);

    int page() const;
    int line() const;
    int column() const;
    bool hasSelection() const;

Q_SIGNALS:
    void positionChanged();
    void selectionChanged();

private:
    std::unique_ptr<BxCursorPrivate> d;
};

} // namespace brixo::Doc
