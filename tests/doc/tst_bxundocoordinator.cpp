/*
 * Checks a coordinator that keeps one undo and redo order across several QTextDocuments. The tests
 * register documents with a local coordinator and edit them through plain text cursors, without
 * telling the coordinator. They then step back and forth with undo() and redo() and compare the
 * documents' text. Registration has to come before the edits, because changes to an unregistered
 * document are not recorded.
 */
#include "doc/bxundocoordinator.h"

#include <QMetaObject>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace brixo::Doc;

namespace {

// Appends through a new cursor on every call. Such a cursor starts at position 0, so the move to
// the end is what makes this an append. Qt merges adjoining insertions, so two calls in a row on
// one document can end up as a single undo step.
void type(QTextDocument &doc, const QString &text)
{
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

} // namespace

class TestBxUndoCoordinator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registration()
    {
        BxUndoCoordinator coordinator;
        QTextDocument doc;
        // A QTextDocument starts with undo enabled, so it is switched off first; otherwise the
        // check after registration would pass without proving anything.
        doc.setUndoRedoEnabled(false);
        QVERIFY(!coordinator.registerDocument(nullptr));
        QVERIFY(coordinator.registerDocument(&doc));
        QVERIFY(doc.isUndoRedoEnabled());
        QVERIFY(!coordinator.registerDocument(&doc));
        QVERIFY(!coordinator.canUndo());
        QVERIFY(!coordinator.canRedo());

        // Only live registrations count: a new document may reuse the address.
        auto *gone = new QTextDocument;
        QVERIFY(coordinator.registerDocument(gone));
        delete gone;
        auto *next = new QTextDocument;
        QVERIFY(coordinator.registerDocument(next));
        delete next;
    }

    void drivenThroughMetaObject()
    {
        BxUndoCoordinator coordinator;
        QTextDocument doc;
        bool registered = false;
        // The call goes by name, so it works only if the method is invokable and the argument type
        // matches as spelled here. The properties below are read by name for the same reason.
        QVERIFY(QMetaObject::invokeMethod(&coordinator, "registerDocument",
                                          Q_RETURN_ARG(bool, registered),
                                          Q_ARG(QTextDocument *, &doc)));
        QVERIFY(registered);
        type(doc, QStringLiteral("abc"));
        QVERIFY(coordinator.property("canUndo").toBool());
        QVERIFY(QMetaObject::invokeMethod(&coordinator, "undo"));
        QCOMPARE(doc.toPlainText(), QString());
        QVERIFY(coordinator.property("canRedo").toBool());
    }

    // Steps made in two documents are undone newest first, each in the
    // document that made it, and redone in the opposite order.
    void undoRedoFollowsTheDocumentThatChanged()
    {
        BxUndoCoordinator coordinator;
        QSignalSpy changed(&coordinator, &BxUndoCoordinator::stackChanged);
        QTextDocument first;
        QTextDocument second;
        QVERIFY(coordinator.registerDocument(&first));
        QVERIFY(coordinator.registerDocument(&second));

        type(first, QStringLiteral("one"));
        type(second, QStringLiteral("two"));
        // A fresh cursor stands at position 0, so this gives ">one". The insertion does not adjoin
        // the end of "one" and therefore stays a step of its own.
        QTextCursor(&first).insertText(QStringLiteral(">"));
        QVERIFY(coordinator.canUndo());
        QVERIFY(!coordinator.canRedo());
        // Three edits must give at least three signals; extra ones are allowed.
        QVERIFY(changed.count() >= 3);

        coordinator.undo();
        QCOMPARE(first.toPlainText(), QStringLiteral("one"));
        QCOMPARE(second.toPlainText(), QStringLiteral("two"));
        QVERIFY(coordinator.canRedo());

        coordinator.undo();
        QCOMPARE(first.toPlainText(), QStringLiteral("one"));
        QCOMPARE(second.toPlainText(), QString());

        coordinator.undo();
        QCOMPARE(first.toPlainText(), QString());
        QVERIFY(!coordinator.canUndo());

        coordinator.redo();
        QCOMPARE(first.toPlainText(), QStringLiteral("one"));
        QCOMPARE(second.toPlainText(), QString());
        coordinator.redo();
        QCOMPARE(second.toPlainText(), QStringLiteral("two"));
        coordinator.redo();
        QCOMPARE(first.toPlainText(), QStringLiteral(">one"));
        QVERIFY(!coordinator.canRedo());
        QVERIFY(coordinator.canUndo());

        // A new change after an undo ends the redo history.
        coordinator.undo();
        QVERIFY(coordinator.canRedo());
        // The second document becomes "!two" while the ">" step waits for redo. That step must be
        // dropped, and the next undo must take back just "!".
        QTextCursor(&second).insertText(QStringLiteral("!"));
        QVERIFY(!coordinator.canRedo());
        coordinator.undo();
        QCOMPARE(second.toPlainText(), QStringLiteral("two"));
        QCOMPARE(first.toPlainText(), QStringLiteral("one"));
    }

    void mergedTypingEndsRedoHistory()
    {
        BxUndoCoordinator coordinator;
        QTextDocument first;
        QTextDocument second;
        QVERIFY(coordinator.registerDocument(&first));
        QVERIFY(coordinator.registerDocument(&second));
        type(second, QStringLiteral("ab"));
        type(first, QStringLiteral("x"));
        // Takes back "x" in the first document, the newest step overall, and leaves it ready for
        // redo.
        coordinator.undo();
        QVERIFY(coordinator.canRedo());
        // Typing on at the end joins the document's newest step.
        type(second, QStringLiteral("c"));
        // The merged "c" adds no undo step to the document, so counting new steps would miss this
        // change and leave "x" open to redo.
        QVERIFY(!coordinator.canRedo());
        coordinator.redo();
        QCOMPARE(first.toPlainText(), QString());
    }

    void unregisteredDocumentsAreNotRecorded()
    {
        BxUndoCoordinator coordinator;
        QTextDocument stranger;
        type(stranger, QStringLiteral("x"));
        QVERIFY(!coordinator.canUndo());
    }

    void destroyedDocumentStepsAreSkipped()
    {
        BxUndoCoordinator coordinator;
        QTextDocument kept;
        auto *gone = new QTextDocument;
        QVERIFY(coordinator.registerDocument(&kept));
        QVERIFY(coordinator.registerDocument(gone));
        type(kept, QStringLiteral("k"));
        type(*gone, QStringLiteral("g"));
        delete gone;

        coordinator.undo(); // the destroyed document's step moves to redo
        QCOMPARE(kept.toPlainText(), QStringLiteral("k"));
        QVERIFY(coordinator.canRedo());
        coordinator.undo();
        QCOMPARE(kept.toPlainText(), QString());
        // The redo order is "k" first, then the step of the destroyed document, which passes
        // without touching the kept text.
        coordinator.redo();
        coordinator.redo();
        QCOMPARE(kept.toPlainText(), QStringLiteral("k"));
    }

    void clearSignalsOnlyWhenSomethingWasThere()
    {
        BxUndoCoordinator coordinator;
        QSignalSpy changed(&coordinator, &BxUndoCoordinator::stackChanged);
        coordinator.clear();
        QCOMPARE(changed.count(), 0);
        coordinator.undo();
        coordinator.redo();
        QCOMPARE(changed.count(), 0);

        QTextDocument doc;
        QVERIFY(coordinator.registerDocument(&doc));
        type(doc, QStringLiteral("a"));
        // Drops the signals from registering and typing, so the count below belongs to clear()
        // alone.
        changed.clear();
        coordinator.clear();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!coordinator.canUndo());
        // Clearing forgets the history but leaves the text as it is.
        QCOMPARE(doc.toPlainText(), QStringLiteral("a"));
    }
};

QTEST_GUILESS_MAIN(TestBxUndoCoordinator)
#include "tst_bxundocoordinator.moc"
