/*
 * Checks copying, cutting and pasting between a document, a cursor with its selection and the
 * system clipboard. Copy puts both plain text and a JSON fragment on the clipboard and keeps the
 * last of each in the object; cut also removes the selection through the command stack, and paste
 * inserts through it. Tests that change a document compare its JSON bytes from before and after,
 * so an undo or a refusal must leave the exact same content and not just the same text.
 */
#include "doc/bxclipboard.h"
#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "bxtestdocs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

using namespace brixo::Doc;
using namespace BxTestDocs;

namespace {

const QString fragmentType = QStringLiteral("application/x-brixo-doc-fragment");

} // namespace

class TestBxClipboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void copyWritesTextAndFragment();
    void cutAndPasteRoundTrip();
    void cutAcrossParagraphsRemovesSelection();
    void cutThatCannotRemoveChangesNothing();
    void pasteFallsBackToLastText();
    void pasteKeepsLineFeedsInOneParagraph();
};

void TestBxClipboard::init()
{
    // Runs before each test. The system clipboard outlives a test, so text left by one would
    // otherwise be pasted or reported as content in the next.
    QGuiApplication::clipboard()->clear();
}

void TestBxClipboard::copyWritesTextAndFragment()
{
    BxDocument doc = makeDocument({{QStringLiteral("alpha")}, {QStringLiteral("beta")}});
    BxCursor cursor;
    cursor.setDocument(&doc);
    BxCharFormat bold;
    bold.bold = true;
    // The format is set on the cursor, and the copied run must carry it, as checked below.
    cursor.setCharFormat(bold);
    BxClipboard clipboard;
    QSignalSpy changed(&clipboard, &BxClipboard::contentChanged);

    clipboard.copy(&cursor, &doc); // nothing selected
    QCOMPARE(changed.count(), 0);

    // The selection takes ha from offset 3 of alpha and be up to offset 2 of beta, with a line
    // feed for the paragraph break between them.
    cursor.setSelection(at(0, 0, 3), at(1, 0, 2));
    clipboard.copy(&cursor, &doc);
    const QString expected = QStringLiteral("ha\nbe");
    QCOMPARE(clipboard.lastText(), expected);
    // Once from the copy itself, once from the system clipboard's notice.
    QTRY_COMPARE(changed.count(), 2);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QCOMPARE(mime->text(), expected);
    QCOMPARE(mime->data(fragmentType), clipboard.lastFragment());
    const QJsonArray runs = QJsonDocument::fromJson(clipboard.lastFragment()).array();
    // Both paragraphs end up in one run, with the line feed inside its text, and not in a run for
    // each.
    QCOMPARE(runs.size(), 1);
    const BxRun run = BxRun::fromJson(runs.at(0).toObject());
    QCOMPARE(run.text, expected);
    QVERIFY(run.charFormat->bold);
    QVERIFY(clipboard.hasContent());
}

void TestBxClipboard::cutAndPasteRoundTrip()
{
    BxDocument doc = makeDocument({{QStringLiteral("cut me here")}});
    const QByteArray before = doc.toJsonBytes();
    BxCursor cursor;
    cursor.setDocument(&doc);
    BxCommandStack stack;
    BxClipboard clipboard;

    cursor.setSelection(at(0, 0, 3), at(0, 0, 6));
    // Without a command stack the removal could not be undone, so the cut does nothing at all and
    // does not even copy.
    clipboard.cut(&cursor, &doc, nullptr);
    QCOMPARE(clipboard.lastText(), QString());
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("cut me here"));

    QVERIFY(clipboard.cut(&cursor, &doc, &stack));
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("cut here"));
    QCOMPARE(stack.undoText(), QStringLiteral("Delete"));
    QCOMPARE(cursor.position(), at(0, 0, 3));
    QVERIFY(!cursor.hasSelection());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" me"));

    // The text is now 8 characters long, so this is its end. Pasting the 3 characters moves the
    // cursor to 11.
    cursor.setPosition(at(0, 0, 8));
    clipboard.paste(&cursor, &doc, &stack);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("cut here me"));
    QCOMPARE(cursor.position(), at(0, 0, 11));
    // The cut and the paste are one undo step each, so two undos lead back to the first state.
    QCOMPARE(stack.undoCount(), 2);
    stack.undo();
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
}

void TestBxClipboard::cutAcrossParagraphsRemovesSelection()
{
    BxDocument doc = makeDocument({{QStringLiteral("first")}, {QStringLiteral("second")}});
    const QByteArray before = doc.toJsonBytes();
    BxCursor cursor;
    cursor.setDocument(&doc);
    BxCommandStack stack;
    BxClipboard clipboard;
    // Takes rst and sec, leaving fi and ond, which must be joined into one paragraph. Removing and
    // joining form a single undo step.
    cursor.setSelection(at(0, 0, 2), at(1, 0, 3));
    QVERIFY(clipboard.cut(&cursor, &doc, &stack));
    QCOMPARE(clipboard.lastText(), QStringLiteral("rst\nsec"));
    QCOMPARE(doc.section(0)->blockCount(), 1);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("fiond"));
    QCOMPARE(stack.undoCount(), 1);
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
}

void TestBxClipboard::cutThatCannotRemoveChangesNothing()
{
    BxDocument doc = makeDocument({{QStringLiteral("first")}});
    auto p = std::make_unique<BxParagraph>();
    p->runs.append(BxRun());
    p->runs[0].text = QStringLiteral("other section");
    doc.addSection()->addBlock(std::move(p));
    const QByteArray before = doc.toJsonBytes();
    BxCursor cursor;
    cursor.setDocument(&doc);
    BxCommandStack stack;
    BxClipboard clipboard;
    // The last argument is the section, so the selection starts in the first section and ends in
    // the second. A cut across sections is refused as a whole: no text goes, no undo step is added
    // and the selection stays.
    cursor.setSelection(at(0, 0, 2), at(0, 0, 5, 1));
    QVERIFY(!clipboard.cut(&cursor, &doc, &stack));
    QCOMPARE(doc.toJsonBytes(), before);
    QCOMPARE(stack.undoCount(), 0);
    QVERIFY(cursor.hasSelection());
    // Typing over it is refused the same way, rather than inserting while
    // the selection stays.
    QVERIFY(!cursor.insertText(QStringLiteral("x"), &stack));
    QCOMPARE(doc.toJsonBytes(), before);
}

void TestBxClipboard::pasteFallsBackToLastText()
{
    BxDocument doc = makeDocument({{QStringLiteral("abc")}});
    BxCursor cursor;
    cursor.setDocument(&doc);
    BxCommandStack stack;
    BxClipboard clipboard;

    // The system clipboard was cleared in init and this object has not copied yet, so there is no
    // last text to fall back on either.
    clipboard.paste(&cursor, &doc, &stack); // nothing anywhere
    QCOMPARE(stack.undoCount(), 0);
    QVERIFY(!clipboard.hasContent());

    cursor.setSelection(at(0, 0, 0), at(0, 0, 1));
    clipboard.copy(&cursor, &doc);
    auto *fragmentOnly = new QMimeData;
    fragmentOnly->setData(fragmentType, clipboard.lastFragment());
    // The clipboard takes ownership of the data, so it must not be deleted here. It holds the
    // fragment but no text, so the pasted a can only come from what the object kept from its own
    // copy.
    QGuiApplication::clipboard()->setMimeData(fragmentOnly);
    QVERIFY(clipboard.hasContent());
    cursor.setPosition(at(0, 0, 3));
    clipboard.pasteAsPlainText(&cursor, &doc, &stack);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("abca"));
}

void TestBxClipboard::pasteKeepsLineFeedsInOneParagraph()
{
    BxDocument doc = makeDocument({{QStringLiteral("ab")}});
    BxCursor cursor;
    cursor.setDocument(&doc);
    BxCommandStack stack;
    BxClipboard clipboard;
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny"));
    cursor.setPosition(at(0, 0, 1));
    clipboard.paste(&cursor, &doc, &stack);
    // A line feed from outside stays a character within the paragraph and does not split it.
    // Pasting at offset 1 puts the text between a and b.
    QCOMPARE(doc.section(0)->blockCount(), 1);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("ax\nyb"));
}

// The system clipboard belongs to the GUI application, so a core application would not do.
QTEST_MAIN(TestBxClipboard)
#include "tst_bxclipboard.moc"
