#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace brixo::Doc {

class BxCommandStack;
class BxCursor;
class BxDocument;
class BxClipboardPrivate;

// Copy, cut and paste of the cursor's selection on the model path, through
// the system clipboard when there is one.
class BxClipboard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY contentChanged)

public:
    static const char *fragmentMimeType();

    explicit BxClipboard(QObject *parent = nullptr);
    ~BxClipboard() override;

    Q_INVOKABLE void copy(brixo::Doc::BxCursor *cursor, brixo::Doc::BxDocument *doc);
    // Returns false and changes nothing when the selection cannot be
    // removed (it spans sections or ends in something other than a
    // paragraph): a cut that kept the text would only copy it.
    Q_INVOKABLE bool cut(brixo::Doc::BxCursor *cursor, brixo::Doc::BxDocument *doc,
                         brixo::Doc::BxCommandStack *stack);
    Q_INVOKABLE void paste(brixo::Doc::BxCursor *cursor, brixo::Doc::BxDocument *doc,
                           brixo::Doc::BxCommandStack *stack);
    Q_INVOKABLE void pasteAsPlainText(brixo::Doc::BxCursor *cursor, brixo::Doc::BxDocument *doc,
                                      brixo::Doc::BxCommandStack *stack);

    bool hasContent() const;
    QString lastText() const;
    QByteArray lastFragment() const;

Q_SIGNALS:
    void contentChanged();

private:
    std::unique_ptr<BxClipboardPrivate> d;
};

} // namespace brixo::Doc
