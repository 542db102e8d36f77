/*
 * Checks how a cursor keeps its caret and selection and how its edits reach the document through a
 * command stack. Positions are written as at(block, run, offset), with the section as an optional
 * last number. A test makes a small document, hands it to a cursor with setDocument, places the
 * caret or a selection, and then looks at the text, the undo steps and the signals. Where undo is
 * expected to restore an edit, the JSON bytes or the text from before are compared with those
 * after it. Each test has a document, cursor and stack of its own.
 */
#include "doc/bxcharformat.h"
#include "doc/bxcharformatdelta.h"
#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bxparagraph.h"
#include "bxtestdocs.h"

#include <QSignalSpy>
#include <QTest>

using namespace brixo::Doc;
using namespace BxTestDocs;

// Qt Test runs the private slots as tests, and fills the table of a test from the slot of the same
// name ending in _data before running it once per row. A new test needs both its declaration here
// and, if it has rows, that exact name.
class TestBxCursor : public QObject
{
    Q_OBJECT

private slots:
    void selectionState();
    void selectedText_data();
    void selectedText();
    void typingAtCaretAdvances();
    void typingOverSelectionIsOneReplaceStep();
    void typedOverSelectionAcrossParagraphsRemovesIt();
    void selectionAcrossSectionsIsLeftAlone();
    void deleteForward();
    void applyCharFormat_data();
    void applyCharFormat();
    void applyCharFormatFields_data();
    void applyCharFormatFields();
    void selectAll();
};

void TestBxCursor::selectionState()
{
    BxCursor cursor;
    QVERIFY(!cursor.hasSelection());
    QSignalSpy position(&cursor, &BxCursor::positionChanged);
    QSignalSpy selection(&cursor, &BxCursor::selectionChanged);
    // No document is set here: the caret, the anchor and the signals work on positions alone. This
    // call moves the caret and creates a selection, so each spy counts its first signal.
    cursor.setSelection(at(0, 0, 1), at(0, 0, 3));
    QVERIFY(cursor.hasSelection());
    QCOMPARE(cursor.column(), 3);
    QCOMPARE(cursor.selectionStart(), at(0, 0, 1));
    cursor.setPosition(at(0, 0, 3)); // same caret: only the selection goes
    QCOMPARE(position.count(), 1);
    QCOMPARE(selection.count(), 2);
    QVERIFY(!cursor.hasSelection());
    // Moves a caret that has no selection, so only the position signal goes up, from 1 to 2, while
    // the selection count stays at 2.
    cursor.setPosition(at(2, 0, 3));
    QCOMPARE(position.count(), 2);
    QCOMPARE(selection.count(), 2);
    QCOMPARE(cursor.line(), 2);
}

void TestBxCursor::selectedText_data()
{
    QTest::addColumn<BxPosition>("anchor");
    QTest::addColumn<BxPosition>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("across runs") << at(0, 0, 2) << at(0, 1, 1) << QStringLiteral("cd");
    QTest::newRow("backwards") << at(0, 1, 1) << at(0, 0, 2) << QStringLiteral("cd");
    // The selection runs from the end of "abcdef" over the rule to the middle of "ghij". Each
    // block boundary gives one line break and the rule itself no text, hence "f", two breaks and
    // "gh".
    QTest::newRow("over a rule")
        << at(0, 1, 2) << at(2, 0, 2) << QStringLiteral("f\n\ngh");
    QTest::newRow("nothing") << at(0, 0, 2) << at(0, 0, 2) << QString();
}

void TestBxCursor::selectedText()
{
    QFETCH(BxPosition, anchor);
    QFETCH(BxPosition, position);
    QFETCH(QString, text);
    BxDocument doc = makeDocument({{QStringLiteral("abc"), QStringLiteral("def")},
                                   {QStringLiteral("ghij")}});
    // Pushes the second paragraph from block 1 to block 2, which is the index the row "over a
    // rule" uses for its end.
    doc.section(0)->insertBlock(1, std::make_unique<BxHorizontalRule>());
    BxCursor cursor;
    cursor.setDocument(&doc);
    cursor.setSelection(anchor, position);
    QCOMPARE(cursor.selectedText(), text);
}

void TestBxCursor::typingAtCaretAdvances()
{
    BxDocument doc = makeDocument({{QStringLiteral("ab"), QStringLiteral("cd")}});
    paragraph(doc, 0)->runs[1].extras.ref().linkUrl = QStringLiteral("https://example.org");
    BxCursor cursor;
    cursor.setDocument(&doc);
    cursor.setPosition(at(0, 1, 1));
    BxCommandStack stack;
    // The caret starts in run 1 after "c". Each letter goes in at the caret and moves it by one,
    // so offset 1 becomes 3, and the two insertions merge into a single undo step.
    QVERIFY(cursor.insertText(QStringLiteral("X"), &stack));
    QVERIFY(cursor.insertText(QStringLiteral("Y"), &stack));
    QCOMPARE(cursor.position(), at(0, 1, 3));
    QCOMPARE(stack.undoCount(), 1);
    // The two runs stay, the typed text joins the link's run.
    QCOMPARE(paragraph(doc, 0)->runs.size(), 2);
    QCOMPARE(paragraph(doc, 0)->runs.at(1).text, QStringLiteral("cXYd"));
    QCOMPARE(paragraph(doc, 0)->runs.at(1).extras->linkUrl, QStringLiteral("https://example.org"));
    // An empty text and a missing stack are both refused with false, so a caller can tell that
    // nothing was typed.
    QVERIFY(!cursor.insertText(QString(), &stack));
    QVERIFY(!cursor.insertText(QStringLiteral("Z"), nullptr));
}

void TestBxCursor::typingOverSelectionIsOneReplaceStep()
{
    BxDocument doc = makeDocument({{QStringLiteral("hello world")}});
    const QByteArray before = doc.toJsonBytes();
    BxCursor cursor;
    cursor.setDocument(&doc);
    // The anchor lies behind the caret, so the selection runs backwards. The edit has to start
    // from the lower end, offset 6, and the caret ends at 6 + 5 = 11.
    cursor.setSelection(at(0, 0, 11), at(0, 0, 6));
    BxCommandStack stack;
    QSignalSpy position(&cursor, &BxCursor::positionChanged);
    QSignalSpy selection(&cursor, &BxCursor::selectionChanged);
    QVERIFY(cursor.insertText(QStringLiteral("there"), &stack));
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("hello there"));
    QCOMPARE(stack.undoCount(), 1);
    QCOMPARE(stack.undoText(), QStringLiteral("Replace"));
    QCOMPARE(cursor.position(), at(0, 0, 11));
    QVERIFY(!cursor.hasSelection());
    // The caret goes from 6 to 11 in one signal. A removal followed by an insertion that each
    // reported their own position would show up here as a higher count.
    QCOMPARE(position.count(), 1);
    QCOMPARE(selection.count(), 1);
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
}

void TestBxCursor::typedOverSelectionAcrossParagraphsRemovesIt()
{
    BxDocument doc = makeDocument({{QStringLiteral("one two")},
                                   {QStringLiteral("three")},
                                   {QStringLiteral("four five")}});
    const QByteArray before = doc.toJsonBytes();
    BxCursor cursor;
    cursor.setDocument(&doc);
    cursor.setSelection(at(0, 0, 4), at(2, 0, 4));
    BxCommandStack stack;
    // "one " is kept from the first paragraph and " five" from the last; the one between them
    // goes, and the X joins the two rests into one block. The caret stands after the X, at 4 + 1 =
    // 5.
    QVERIFY(cursor.insertText(QStringLiteral("X"), &stack));
    QCOMPARE(doc.section(0)->blockCount(), 1);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("one X five"));
    QCOMPARE(cursor.position(), at(0, 0, 5));
    QCOMPARE(stack.undoCount(), 1);
    QCOMPARE(stack.undoText(), QStringLiteral("Replace"));
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);

    // A forward deletion of such a selection is one "Delete" step.
    cursor.setSelection(at(0, 0, 4), at(2, 0, 4));
    QVERIFY(cursor.deleteForward(&stack));
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("one  five"));
    QCOMPARE(stack.undoText(), QStringLiteral("Delete"));
    stack.undo();
    QCOMPARE(doc.toJsonBytes(), before);
}

void TestBxCursor::selectionAcrossSectionsIsLeftAlone()
{
    BxDocument doc = makeDocument({{QStringLiteral("abc")}});
    BxSection *second = doc.addSection();
    auto p = std::make_unique<BxParagraph>();
    p->runs.append(BxRun());
    p->runs[0].text = QStringLiteral("def");
    second->addBlock(std::move(p));
    const QByteArray before = doc.toJsonBytes();
    BxCursor cursor;
    cursor.setDocument(&doc);
    // The fourth number puts the caret in section 1. An edit over a section boundary is refused as
    // a whole: no undo step, no change to the document, and the selection stays for the user.
    cursor.setSelection(at(0, 0, 1), at(0, 0, 1, 1));
    BxCommandStack stack;
    QVERIFY(!cursor.insertText(QStringLiteral("X"), &stack));
    QVERIFY(!cursor.deleteForward(&stack));
    QCOMPARE(stack.undoCount(), 0);
    QCOMPARE(doc.toJsonBytes(), before);
    QVERIFY(cursor.hasSelection());
}

void TestBxCursor::deleteForward()
{
    BxDocument doc = makeDocument({{QStringLiteral("ab"), QStringLiteral("cd")}});
    BxCursor cursor;
    cursor.setDocument(&doc);
    // The caret stands at the end of run 0, so both deletions take their letter from run 1, first
    // "c" and then "d". The spy is made after this call, so that only signals of the deletions
    // would be counted.
    cursor.setPosition(at(0, 0, 2));
    BxCommandStack stack;
    QSignalSpy position(&cursor, &BxCursor::positionChanged);
    QVERIFY(cursor.deleteForward(&stack));
    QVERIFY(cursor.deleteForward(&stack));
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("ab"));
    // Deletions repeated at one caret merge into a single step, so the one undo below brings both
    // letters and both runs back.
    QCOMPARE(stack.undoCount(), 1);
    QCOMPARE(position.count(), 0);
    // At the end of the paragraph there is nothing after the caret.
    QVERIFY(!cursor.deleteForward(&stack));
    QCOMPARE(stack.undoCount(), 1);
    stack.undo();
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("abcd"));
    QCOMPARE(paragraph(doc, 0)->runs.size(), 2);
}

void TestBxCursor::applyCharFormat_data()
{
    QTest::addColumn<BxPosition>("start");
    QTest::addColumn<BxPosition>("end");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("changed");
    // Runs "0123456789" and "abc"; one mark a character, "+" where it changes.
    QTest::newRow("last character") << at(0, 0, 9) << at(0, 0, 10) << 20.0
                                    << QStringLiteral("---------+---");
    // An end at offset 0 of a run takes nothing from that run: characters 3 to 9 change, seven
    // marks, and "abc" stays as it was. In the same way a start at the end of a run, in the next
    // row, changes nothing in the run it names.
    QTest::newRow("ends at offset 0") << at(0, 0, 3) << at(0, 1, 0) << 20.0
                                      << QStringLiteral("---+++++++---");
    QTest::newRow("starts at run end") << at(0, 0, 10) << at(0, 1, 2) << 20.0
                                       << QStringLiteral("----------++-");
    QTest::newRow("inside one run") << at(0, 0, 2) << at(0, 0, 5) << 20.0
                                    << QStringLiteral("--+++--------");
    QTest::newRow("size 0") << at(0, 0, 0) << at(0, 1, 3) << 0.0
                            << QStringLiteral("-------------");
}

void TestBxCursor::applyCharFormat()
{
    QFETCH(BxPosition, start);
    QFETCH(BxPosition, end);
    QFETCH(double, size);
    QFETCH(QString, changed);
    BxDocument doc = makeDocument({{QStringLiteral("0123456789"), QStringLiteral("abc")}});
    BxCursor cursor;
    cursor.setDocument(&doc);
    cursor.setSelection(start, end);
    BxCommandStack stack;
    BxCharFormatDelta delta;
    delta.fontSize = size;
    cursor.applyCharFormat(delta, &stack);
    QVERIFY(doc.isModified());
    QCOMPARE(stack.undoText(), QStringLiteral("Font Size"));
    // Draws one mark per character, not per run, so the result does not depend on how formatting
    // has split the runs. It reads the document anew at each call and can therefore be used again
    // after the undo.
    const auto marks = [&doc] {
        QString map;
        for (const BxRun &run : paragraph(doc, 0)->runs)
            map += QString(run.text.size(), run.charFormat->fontSize == 20.0 ? QLatin1Char('+')
                                                                            : QLatin1Char('-'));
        return map;
    };
    QCOMPARE(marks(), changed);
    QCOMPARE(paragraph(doc, 0)->plainText(), QStringLiteral("0123456789abc"));
    // Recording only: undo leaves the runs formatted.
    stack.undo();
    QCOMPARE(marks(), changed);

    // An empty delta does nothing at all.
    BxDocument other = makeDocument({{QStringLiteral("x")}});
    cursor.setDocument(&other);
    cursor.applyCharFormat(BxCharFormatDelta(), &stack);
    QVERIFY(!other.isModified());
}

void TestBxCursor::applyCharFormatFields_data()
{
    // One delta field a row: it must reach its own format field, with the
    // right value, in the selected run only; the other fields stay.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("family") << "fontFamily" << "Noto Serif KR";
    QTest::newRow("size") << "fontSize" << "17";
    QTest::newRow("bold on") << "bold" << "1";
    QTest::newRow("bold off") << "bold" << "0";
    QTest::newRow("italic on") << "italic" << "1";
    QTest::newRow("italic off") << "italic" << "0";
    QTest::newRow("underline on") << "underline" << "1";
    QTest::newRow("underline off") << "underline" << "0";
    QTest::newRow("strike on") << "strikethrough" << "1";
    QTest::newRow("strike off") << "strikethrough" << "0";
    QTest::newRow("colour") << "color" << "#12ab34";
    QTest::newRow("unparsable colour") << "color" << "not-a-colour";
    QTest::newRow("highlight") << "highlightColor" << "#ffee00";
}

void TestBxCursor::applyCharFormatFields()
{
    QFETCH(QString, field);
    QFETCH(QString, value);

    // Both runs start with every attribute opposite to what "on" sets.
    BxCharFormat base;
    base.fontFamily = QStringLiteral("Base");
    base.fontSize = 10;
    // For a value of "0" all four attributes start switched on, otherwise off. In the row "bold
    // off" italic must then stay on, which shows that a flag left alone in the delta is not taken
    // for 0.
    base.bold = value == QLatin1String("0");
    base.italic = base.bold;
    base.strikethrough = base.bold;
    base.underline = base.bold ? UnderlineSingle : UnderlineNone;
    base.color = QColor(Qt::black);
    base.bgColor = QColor(Qt::white);
    BxDocument doc = makeDocument({{QStringLiteral("selected"), QStringLiteral("other")}});
    for (BxRun &run : paragraph(doc, 0)->runs)
        run.charFormat = base;

    BxCharFormatDelta delta;
    // Starts as a copy of the base and gets only the one change of the row, so comparing the whole
    // format also catches a value that lands in the wrong field.
    BxCharFormat expected = base;
    const int flag = value.toInt();
    if (field == QLatin1String("fontFamily")) {
        delta.fontFamily = value;
        expected.fontFamily = value;
    } else if (field == QLatin1String("fontSize")) {
        delta.fontSize = value.toDouble();
        expected.fontSize = value.toDouble();
    } else if (field == QLatin1String("bold")) {
        delta.bold = flag;
        expected.bold = flag == 1;
    } else if (field == QLatin1String("italic")) {
        delta.italic = flag;
        expected.italic = flag == 1;
    } else if (field == QLatin1String("underline")) {
        delta.underline = flag;
        expected.underline = flag == 1 ? UnderlineSingle : UnderlineNone;
    } else if (field == QLatin1String("strikethrough")) {
        delta.strikethrough = flag;
        expected.strikethrough = flag == 1;
    } else if (field == QLatin1String("color")) {
        delta.color = value;
        // A colour that cannot be parsed leaves the expected format at black: the delta is
        // applied, but the text colour must not become an invalid one.
        if (QColor(value).isValid())
            expected.color = QColor(value);
    } else if (field == QLatin1String("highlightColor")) {
        delta.highlightColor = value;
        expected.bgColor = QColor(value);
    }

    BxCursor cursor;
    cursor.setDocument(&doc);
    // Covers "selected" exactly, 8 characters, so no run has to be split and runs 0 and 1 can
    // still be told apart by index afterwards.
    cursor.setSelection(at(0, 0, 0), at(0, 0, 8));
    BxCommandStack stack;
    cursor.applyCharFormat(delta, &stack);
    QCOMPARE(paragraph(doc, 0)->runs.at(0).charFormat, expected);
    QCOMPARE(paragraph(doc, 0)->runs.at(1).charFormat, base);
}

void TestBxCursor::selectAll()
{
    BxDocument doc = makeDocument({{QStringLiteral("ab"), QStringLiteral("cde")}});
    BxCursor cursor;
    cursor.setDocument(&doc);
    QSignalSpy selection(&cursor, &BxCursor::selectionChanged);
    cursor.selectAll();
    // The end is written as the last offset of the last run, 3 in "cde", and the anchor is a
    // default position, the start of the document.
    QCOMPARE(cursor.position(), at(0, 1, 3));
    QCOMPARE(cursor.anchor(), BxPosition());
    QCOMPARE(cursor.selectedText(), QStringLiteral("abcde"));
    QCOMPARE(selection.count(), 1);
    // A rule has no runs, so when it is the last block the caret is placed at run 0, offset 0 of
    // that block.
    doc.section(0)->addBlock(std::make_unique<BxHorizontalRule>());
    cursor.selectAll();
    QCOMPARE(cursor.position(), at(1, 0, 0));
}

QTEST_MAIN(TestBxCursor)
#include "tst_bxcursor.moc"
