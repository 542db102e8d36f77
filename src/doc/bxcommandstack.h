#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace brixo::Doc {

class BxICommand;
class BxCommandStackPrivate;

// The undo and redo history of one document on the model path.
class BxCommandStack : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY canUndoChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY canRedoChanged)
    Q_PROPERTY(bool isClean READ isClean NOTIFY cleanChanged)

public:
    explicit BxCommandStack(QObject *parent = nullptr);
    ~BxCommandStack() override;

    // Executes the command and records it (or merges it into the top one).
    void push(std::unique_ptr<BxICommand> command);

    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void clear();

    void beginMacro(const QString &text);
    void endMacro();
    void setClean();

    // The descriptions of the newest count commands, newest first; 0 or
    // less, or more than there are, gives all.
    QStringList undoDescriptions(int count) const;

    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    bool isClean() const;

    int undoLimit() const;
    int undoCount() const;
    int redoCount() const;
    int cleanIndex() const;
    bool isMacroOpen() const;
    const BxICommand *command(int index) const;

Q_SIGNALS:
    void canUndoChanged();
    void canRedoChanged();
    void cleanChanged();

private:
    void record(std::unique_ptr<BxICommand> command);
    std::unique_ptr<BxCommandStackPrivate> d;
};

} // namespace brixo::Doc
