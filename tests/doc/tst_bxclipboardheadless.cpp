// The clipboard without a GUI application: there is no system clipboard, and
// copy, cut and paste go through the last copied text alone.

#include "doc/bxclipboard.h"
#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "bxtestdocs.h"

#include <QSignalSpy>
#include <QTest>

using namespace brixo::Doc;
using namespace BxTestDocs;

class TestBxClipboardHeadless : public QObject
{
    Q_OBJECT

private slots:
    void lastCopiedTextStandsIn();
};

void TestBxClipboardHeadless::lastCopiedTextStandsIn()
{
    BxDocument doc = makeDocument({{QStringLiteral("alpha beta")}});
    BxCursor cursor;
    cursor.setDocument(&doc);
    BxCommandStack stack;
    BxClipboard clipboard;
    // Nothing has been copied and there is no system clipboard to read, so paste has no text: it
    // must return without pushing a command, which keeps the undo count at 0.
    QVERIFY(!clipboard.hasContent());
    clipboard.paste(&cursor, &doc, &stack);
    QCOMPARE(stack.undoCount(), 0);

    QSignalSpy changed(&clipboard, &BxClipboard::contentChanged);
    cursor.setSelection(at(0, 0, 0), at(0, 0, 5));
    clipboard.copy(&cursor, &doc);
    QCOMPARE(changed.count(), 1);
    QVERIFY(clipboard.hasContent());
    QCOMPARE(clipboard.lastText(), QStringLiteral("alpha"));

    // Offset 10 is the end of "alpha beta" (5 + 1 + 4), so the pasted "alpha" lands directly
    // behind "beta".
    cursor.setPosition(at(0, 0, 10));
    clipboard.paste(&cursor, &doc, &stack);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("alpha betaalpha"));

    // The range 5 to 10 takes the space along, leaving "alphaalpha"; " beta" put in at 0 then
    // gives " betaalphaalpha".
    cursor.setSelection(at(0, 0, 5), at(0, 0, 10));
    QVERIFY(clipboard.cut(&cursor, &doc, &stack));
    QCOMPARE(clipboard.lastText(), QStringLiteral(" beta"));
    cursor.setPosition(at(0, 0, 0));
    clipboard.pasteAsPlainText(&cursor, &doc, &stack);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral(" betaalphaalpha"));
}

// The guiless main creates only a QCoreApplication, which is what leaves the clipboard without a
// QClipboard.
QTEST_GUILESS_MAIN(TestBxClipboardHeadless)
#include "tst_bxclipboardheadless.moc"
