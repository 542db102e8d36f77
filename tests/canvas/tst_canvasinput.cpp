// The canvas's input side driven with delivered events on the offscreen
// platform: keys and input methods, caret navigation and scrolling, what
// lies under the pointer, and mouse gestures.

#include "bxcanvasmodel.h"
#include "bxstubviewmodel.h"

#include "canvas/bxextendedcanvas.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QMimeData>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QScopeGuard>
#include <QTranslator>

#include <cmath>

using namespace brixo::Doc;
using brixo::Pennix::BxExtendedCanvas;

// A view model that answers the auto-correct and spell-check calls and hands
// out a track-changes manager.
class InputViewModel : public BxStubViewModel
{
    Q_OBJECT
public:
    using BxStubViewModel::BxStubViewModel;

    // autoCorrect() answers with correction when the text it is asked about equals correctFrom
    // exactly; other text comes back unchanged.
    QString correctFrom;
    QString correction;
    // Records each text offered, in order, so a test can check both what was asked and that
    // nothing was.
    QStringList corrected;
    QStringList checkedWords;
    // Not owned; the test that sets it keeps the object alive.
    QObject *manager = nullptr;
    // Counts calls of deactivateFormatPainter(). The call does nothing else, so
    // formatPainterActive stays as the test set it.
    int painterDeactivations = 0;

    // Invokable, so it can be called by name through the meta-object. The question is logged
    // before it is answered, which means that refused or unchanged texts are in the log as well.
    Q_INVOKABLE QString autoCorrect(const QString &text)
    {
        corrected << text;
        return text == correctFrom ? correction : text;
    }
    Q_INVOKABLE void spellCheckWordLive(const QString &word) { checkedWords << word; }
    Q_INVOKABLE QObject *trackChangesManager() const { return manager; }
    Q_INVOKABLE void deactivateFormatPainter() { ++painterDeactivations; }
};

namespace {

// Lines long enough to wrap, numbered so that the paragraphs differ. The default of 200 fills
// several pages, which the scrolling and page tests depend on.
QStringList manyParagraphs(int n = 200)
{
    QStringList many;
    for (int i = 0; i < n; ++i)
        many << QStringLiteral("문단 %1: 한국어 문서의 긴 줄을 여러 번 되풀이합니다.").arg(i);
    return many;
}

// A canvas of 800 by 600 in a window of the same size, bound to a view model over a small
// document. At zoom 1 an item pixel equals a layout point, which is why the tests can compare the
// two directly. The canvas gets the window's content item as its parent, and no test deletes it.
struct Fixture
{
    // vm takes the address of model, so model must stay declared before it: members are built in
    // the order of their declaration, not of this list.
    explicit Fixture(const QStringList &paragraphs) : model(makeDocument(paragraphs, 1)), vm(&model)
    {
        window.resize(800, 600);
        canvas = new BxExtendedCanvas(window.contentItem());
        canvas->setSize(QSizeF(800, 600));
        canvas->setViewModel(&vm);
        // The canvas gets the focus as it would from a user's click. The helpers below still send
        // their events straight to it, so most tests need no visible window.
        canvas->forceActiveFocus();
    }
    BxExtendedDocument *doc() const { return canvas->textDocument(); }
    // The cast gives null if the document has another layout, so a test using it would fail at
    // once.
    BxTextLayouter *layouter() const
    {
        return qobject_cast<BxTextLayouter *>(doc()->documentLayout());
    }
    // Item pixels of a layout-space point, at the current zoom and scroll.
    QPointF itemPoint(QPointF layout) const
    {
        const double z = canvas->zoom();
        const double h = canvas->pageHeightPt();
        // The page is centred while it is narrower than the view: a document 600 wide in a view of
        // 800 starts at 100. A wider one starts at 0, never to the left of it.
        const double xoff = qMax(0.0, (canvas->width() / z - doc()->size().width()) / 2);
        // Layout space runs on from page to page without gaps, but the view puts 20 points between
        // pages. A point 5 below the top of the second page, at h + 5, is therefore shown at h +
        // 25.
        const double viewY = layout.y() + 20 * std::floor(layout.y() / h);
        // The scroll position is in item pixels, so it is taken off after the zoom has been
        // applied.
        return QPointF((layout.x() + xoff) * z, viewY * z - canvas->scrollY());
    }
    // Item pixels of the middle of the line at a text position.
    QPointF itemPointOf(int position) const
    {
        // Works from the block's own layout: the line holding the offset gives x through cursorToX
        // and y as its middle. The top margin is added because the block rectangle does not
        // contain it. Aiming at the middle of the line keeps a click away from the neighbouring
        // lines.
        const QTextBlock block = doc()->findBlock(position);
        const QRectF r = layouter()->blockBoundingRect(block);
        const int offset = position - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(offset);
        return itemPoint(QPointF(r.x() + line.cursorToX(offset),
                                 r.y() + layouter()->topMargin() + line.y() + line.height() / 2));
    }
    QQuickWindow window;
    BxDocument model;
    InputViewModel vm;
    BxExtendedCanvas *canvas = nullptr;
};

// Sends a key press straight to the target and returns whether it was accepted. False means the
// canvas had no use for the key and would let it travel on to its parent. No release follows; the
// one test that needs it sends its own.
bool key(QObject *target, int k, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QCoreApplication::sendEvent(target, &press);
    return press.isAccepted();
}

// Types text one key at a time. What gets inserted is the text of the event; the key code is just
// a plausible one, A for letters and Space for the rest, so a full stop typed through here carries
// the code of the space bar.
void type(QObject *target, const QString &text)
{
    for (const QChar c : text)
        key(target, c.isLetter() ? Qt::Key_A : Qt::Key_Space, Qt::NoModifier, QString(c));
}

bool mouse(QObject *target, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Follows Qt's rules for mouse events: a release no longer lists its button as held, and a
    // move has no button of its own but does list the held one. Without that a move would look
    // like hovering and no drag would begin.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // Local and global position are the same here, so code using either sees the same distances.
    QMouseEvent e(type, at, at, type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
    QCoreApplication::sendEvent(target, &e);
    return e.isAccepted();
}

void click(QObject *target, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    mouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    mouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, mods);
}

// Old and new position are equal, so the canvas has to work from where the pointer is and not from
// how far it went.
void hover(QObject *target, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QHoverEvent e(QEvent::HoverMove, at, at, at, mods);
    QCoreApplication::sendEvent(target, &e);
}

// A 2x2 table of two 100 pt columns at the start of the document.
QTextTable *insertTwoByTwoTable(QTextDocument *doc)
{
    QTextCursor c(doc);
    // At the start of the document the table comes before the text, so its layout coordinates are
    // small and it is in view without scrolling.
    c.movePosition(QTextCursor::Start);
    QTextTableFormat tf;
    // Fixed widths give the divider tests an exact starting value to compare with.
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                  QTextLength(QTextLength::FixedLength, 100)});
    return c.insertTable(2, 2, tf);
}

// charFormat() describes the character before the cursor, so the cursor goes one place past the
// letter asked about. For the first letter of a paragraph this also avoids reading the format of
// the text before it.
QTextCharFormat formatAt(QTextDocument *doc, int position)
{
    QTextCursor c(doc);
    c.setPosition(position + 1);
    return c.charFormat();
}

} // namespace

// Drives the canvas with real Qt events and checks the text, formats, caret and scroll position
// that result. Each test has its own Fixture, so the order of the slots does not matter. Text
// built through a QTextCursor on the document goes around the canvas's key handling, which is how
// tests set up content that typing could not make.
class TestCanvasInput : public QObject
{
    Q_OBJECT

private slots:
    // keyboard and text input
    void typedLettersUndoWordByWord_data();
    void typedLettersUndoWordByWord();
    void emptyLinesTypedAfterATableSurviveTheWriteBack();
    void editingKeys_data();
    void editingKeys();
    void formatKeys();
    void caretPassesOverHiddenText_data();
    void caretPassesOverHiddenText();
    void deletingBesideHiddenTextRemovesWhatIsSeen_data();
    void deletingBesideHiddenTextRemovesWhatIsSeen();
    void wordTypedBeforeHiddenTextIsSeen();
    void breakAndClipboardKeys();
    void lockedDocumentPassesOnlySelectionAndCopy();
    void refusalsSpeakTheInterfaceLanguage();
    void trackedTypingKeepsTheOldText();
    void typingAfterANoteReferenceDoesNotGrowIt();
    void typingAtANoteMarkStaysNoteText_data();
    void typingAtANoteMarkStaysNoteText();
    void typingAndDraggingOverNotesRelabelsThem();
    void tabMovesThroughTableCells();
    void tabMovesThroughFormFields();
    void escapeLetsGoOfObjects();
    void autoCorrectAndSpellCheckAtWordEnds();
    void autoCorrectKeepsTheFormatsAroundIt();
    void compositionCommitsBeforeAClick();
    void keyboardCellSelection();
    // caret navigation and scrolling
    void navigationMapRunsPageActions();
    void screenEdgesAndPageKeys();
    void caretIsKeptInView();
    void goToPageRefusesPagesOutside();
    // hit resolution and hover
    void pointerShapeFollowsWhatIsUnder();
    void hoveredLinksGiveKindAndHint();
    void ctrlClickFollowsNotesAndRefusesOtherSchemes();
    // mouse gestures
    void tripleClickSelectsTheParagraph();
    void selectedTextMovesByDragAndDrop();
    void formatPainterPaintsOnce();
    void selectionToolbarAnchorAndRightClick();
    void tableDividersDragAsOneStep();
    void objectsSelectAndShapesMove();
    void picturesResizeAndFloatsMoveOnRelease();
    void theHeldHandleResizesItsOwnPicture();
    void rebuildDuringADragEndsIt_data();
    void rebuildDuringADragEndsIt();
    void compositionAndCommitInOneEventArePainted();
    // accessibility
    void accessibleBoundaries_data();
    void accessibleBoundaries();
    void accessibleTextField();
};

// ---- keyboard and text input ----------------------------------------------------------

void TestCanvasInput::typedLettersUndoWordByWord_data()
{
    // afterEachUndo lists the whole text after the first undo, the second and so on, and its last
    // entry is the empty document.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("afterEachUndo");
    // The space belongs to the word after it: one undo takes " de" away and leaves "abc" without a
    // trailing space.
    QTest::newRow("space starts a step") << QStringLiteral("abc de")
                                         << QStringList{QStringLiteral("abc"), QString()};
    QTest::newRow("full stop alone") << QStringLiteral("abc.")
                                     << QStringList{QStringLiteral("abc"), QString()};
    QTest::newRow("sentence by words")
        << QStringLiteral("ab cd ef")
        << QStringList{QStringLiteral("ab cd"), QStringLiteral("ab"), QString()};
}

// Types the characters one event at a time, so any grouping into undo steps is the canvas's own
// work, and then undoes step by step.
void TestCanvasInput::typedLettersUndoWordByWord()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, afterEachUndo);
    Fixture f({QString()});
    for (const QChar c : typed)
        key(f.canvas, c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_A, Qt::NoModifier, QString(c));
    // Confirms the full text first; a letter lost in typing would otherwise look like a wrong undo
    // step.
    QCOMPARE(f.canvas->currentPlainText(), typed);
    for (const QString &expected : afterEachUndo) {
        key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.canvas->currentPlainText(), expected);
    }
}

void TestCanvasInput::emptyLinesTypedAfterATableSurviveTheWriteBack()
{
    // The block after a closing table is a structural spacer; Enter copies
    // its format into the new lines, which must still reach the model.
    Fixture f({QStringLiteral("before")});
    // The table is built in the model, cell text included, and handed over by moving the
    // unique_ptr. After the moves the model owns it, and the local pointers are empty.
    auto table = std::make_unique<BxTable>(1, 1);
    auto cellText = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("cell");
    cellText->runs.append(run);
    table->cellAt(0, 0)->blocks.push_back(std::move(cellText));
    f.model.section(0)->addBlock(std::move(table));
    f.canvas->rebuildFromModel();
    // Lists the block types the model holds now. It is a lambda because the list is taken after
    // each write-back.
    const auto kinds = [&f] {
        QList<BxBlockType> types;
        for (const auto &b : f.model.section(0)->blocks)
            types << b->type();
        return types;
    };
    const QList<BxBlockType> before = kinds();
    QCOMPARE(before, (QList<BxBlockType>{BxBlockType::Paragraph, BxBlockType::Table}));
    // The document has one block more than the model: the empty one after the table, marked as a
    // spacer so that the write-back can leave it out.
    QVERIFY(f.doc()->lastBlock().blockFormat().hasProperty(BxProperty::BxStructuralSpacer));

    // Ctrl+End puts the caret into the spacer, and the two returns make two more blocks from it.
    // The model must gain exactly two paragraphs: the typed ones, not three with the spacer.
    key(f.canvas, Qt::Key_End, Qt::ControlModifier);
    key(f.canvas, Qt::Key_Return);
    key(f.canvas, Qt::Key_Return);
    f.canvas->syncModelFromExtended();
    const QList<BxBlockType> typed = kinds();
    QCOMPARE(typed, (QList<BxBlockType>{BxBlockType::Paragraph, BxBlockType::Table,
                                        BxBlockType::Paragraph, BxBlockType::Paragraph}));
    for (int i = 2; i < 4; ++i)
        QVERIFY(static_cast<const BxParagraph *>(f.model.section(0)->blocks.at(i).get())->runs.isEmpty());
    // A spacer the user never touched still stays out of the model.
    f.canvas->syncModelFromExtended();
    QCOMPARE(kinds(), typed);

    // Each return was a step of its own, so two undos lead back to the lone spacer, and the next
    // write-back removes the two paragraphs from the model again.
    key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
    key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f.doc()->lastBlock().blockFormat().hasProperty(BxProperty::BxStructuralSpacer));
    f.canvas->syncModelFromExtended();
    QCOMPARE(kinds(), before);
}

void TestCanvasInput::editingKeys_data()
{
    // Key and modifiers are stored as int, a type QtTest columns handle without registration, and
    // cast back in the test.
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("blocks");
    // On "one two three" with the caret after "two".
    QTest::newRow("shift+return breaks the line")
        << int(Qt::Key_Return) << int(Qt::ShiftModifier)
        << QStringLiteral("one two\n three") << 1;
    // In plain text a line break and a new paragraph look alike. The block count tells them apart:
    // 1 after Shift+Return and 2 here.
    QTest::newRow("return splits the paragraph")
        << int(Qt::Key_Return) << 0 << QStringLiteral("one two\n three") << 2;
    QTest::newRow("tab types a tab") << int(Qt::Key_Tab) << 0 << QStringLiteral("one two\t three") << 1;
    // The word goes but the spaces on both sides stay, which leaves two in a row.
    QTest::newRow("ctrl+backspace takes the word")
        << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << QStringLiteral("one  three") << 1;
    // From the end of "two" the next word begins after one space, so nothing but that space is
    // deleted.
    QTest::newRow("ctrl+delete takes to the next word")
        << int(Qt::Key_Delete) << int(Qt::ControlModifier) << QStringLiteral("one twothree") << 1;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << QStringLiteral("one tw three") << 1;
}

void TestCanvasInput::editingKeys()
{
    QFETCH(int, keyCode);
    QFETCH(int, mods);
    QFETCH(QString, expected);
    QFETCH(int, blocks);
    Fixture f({QStringLiteral("one two three")});
    // The text has 13 characters, so six steps back from the end put the caret at 7, right after
    // "two".
    key(f.canvas, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < 6; ++i)
        key(f.canvas, Qt::Key_Left);
    // Created after the caret has been moved, so moving it cannot satisfy the count.
    QSignalSpy changed(f.canvas, &BxExtendedCanvas::contentModified);
    key(f.canvas, keyCode, Qt::KeyboardModifiers(mods));
    QCOMPARE(f.canvas->currentPlainText(), expected);
    QCOMPARE(f.doc()->blockCount(), blocks);
    QVERIFY(changed.count() >= 1);
    // Shift+Tab moves the paragraph back by 20 pt, never below 0.
    QTextBlockFormat indent;
    indent.setLeftMargin(30);
    // The block is found through the caret, since in the return row the caret has moved on into
    // the second paragraph.
    const QTextBlock caretBlock = f.doc()->findBlock(f.canvas->cursorOffset());
    QTextCursor(caretBlock).mergeBlockFormat(indent);
    // From a margin of 30 the first press leads to 10; the second would lead to -10 and is held at
    // 0.
    key(f.canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(caretBlock.blockFormat().leftMargin(), 10.0);
    key(f.canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(caretBlock.blockFormat().leftMargin(), 0.0);
}

// "ab" + hidden "HHH" + "cd", then a paragraph "next" (at 8); hidden text
// takes no place on the line, so the caret never rests inside it or after
// it: moved right from before it, it passes it and the letter after; moved
// otherwise it comes to rest before it (typed words there take the format
// of "ab"). In "abHH" + "cd", hidden text at a paragraph's end, a move right
// from before it goes on into the next paragraph (at 5).
void TestCanvasInput::caretPassesOverHiddenText_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QList<int>>("keys"); // a key, or -n: a click at position n
    QTest::addColumn<QList<int>>("offsets"); // after each key
    // After "ab" the caret is at 2. The next step skips the hidden 2 to 4 and the "c" at 5 as
    // well, and ends at 6, because a stop at 5 would look the same on the screen as 2.
    const QList<int> right = {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right};
    QTest::newRow("right across") << QStringList{QStringLiteral("abHHHcd"), QStringLiteral("next")} << right
                                  << QList<int>{0, 1, 2, 6, 7};
    // Going left from 6 passes the "c" and would end at 5, just behind the hidden run; it comes to
    // rest at 2, in front of it.
    QTest::newRow("left across") << QStringList{QStringLiteral("abHHHcd"), QStringLiteral("next")}
                                 << QList<int>{Qt::Key_End, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}
                                 << QList<int>{7, 6, 2, 1};
    // End stops at 2 and not at 4, where the hidden letters end. Right then goes to 5, the start
    // of the second paragraph, as nothing more can be seen in the first.
    QTest::newRow("at the paragraph's end") << QStringList{QStringLiteral("abHH"), QStringLiteral("cd")}
                                            << QList<int>{Qt::Key_End, Qt::Key_Right, Qt::Key_Left}
                                            << QList<int>{2, 5, 2};
    // A click just before "c" (the place after the hidden run, 5) puts the
    // caret before the run.
    QTest::newRow("click") << QStringList{QStringLiteral("abHHHcd"), QStringLiteral("next")} << QList<int>{-5}
                           << QList<int>{2};
}

// Hides the letters from the first "H" to the last, plays the keys or clicks and records the caret
// after each one. Comparing the whole list at the end shows the full path of the caret if one step
// goes wrong.
void TestCanvasInput::caretPassesOverHiddenText()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, offsets);
    Fixture f(paragraphs);
    const int first = f.doc()->firstBlock().text().indexOf(QLatin1Char('H'));
    QTextCursor hide(f.doc());
    hide.setPosition(f.doc()->firstBlock().position() + first);
    // One past the last "H", since the end of a selection is exclusive.
    hide.setPosition(f.doc()->firstBlock().position() + f.doc()->firstBlock().text().lastIndexOf(QLatin1Char('H')) + 1,
                     QTextCursor::KeepAnchor);
    QTextCharFormat hidden;
    hidden.setProperty(BxExtendedDocument::BxCharHidden, true);
    // The format is merged and not set, so the hidden letters keep the rest of their format.
    hide.mergeCharFormat(hidden);
    key(f.canvas, Qt::Key_Home, Qt::ControlModifier); // to the document's start
    QList<int> got;
    for (const int k : std::as_const(keys)) {
        if (k < 0)
            click(f.canvas, f.itemPointOf(f.doc()->firstBlock().position() - k) + QPointF(0.3, 0));
        else
            key(f.canvas, Qt::Key(k));
        // Offsets count from the start of the first paragraph, the way the table gives them; 5 in
        // the "abHH" row is thus a place in the second paragraph.
        got.append(f.canvas->cursorOffset() - f.doc()->firstBlock().position());
    }
    QCOMPARE(got, offsets);
}

// The first paragraph's letters from its first "H" to its last are hidden.
// Delete and Backspace remove the letter the user sees beside the caret
// (a paragraph's end counts as one), never a hidden one, and the caret
// stays where it was seen.
void TestCanvasInput::deletingBesideHiddenTextRemovesWhatIsSeen_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("first"); // the first paragraph after the keys
    QTest::addColumn<int>("offset");    // the caret's after the keys
    QTest::newRow("Delete before the run")
        << QStringList{QStringLiteral("abHHHcd"), QStringLiteral("next")}
        << QList<int>{Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Delete} << QStringLiteral("abHHHd") << 2;
    // The caret stands at 0 in front of the hidden letters, and the first visible letter after it
    // is the "c" at 2, so that one goes.
    QTest::newRow("Delete at the paragraph's start")
        << QStringList{QStringLiteral("HHcd"), QStringLiteral("next")} << QList<int>{Qt::Key_Home, Qt::Key_Delete}
        << QStringLiteral("HHd") << 0;
    // After the hidden letters the next thing seen is the paragraph's end; deleting it joins the
    // two paragraphs and keeps the hidden letters between them.
    QTest::newRow("Delete at the paragraph's end")
        << QStringList{QStringLiteral("abHH"), QStringLiteral("cd")} << QList<int>{Qt::Key_End, Qt::Key_Delete}
        << QStringLiteral("abHHcd") << 2;
    // Guard: the caret rests before the run, and Backspace there removes
    // the letter before it.
    QTest::newRow("Backspace before the run")
        << QStringList{QStringLiteral("abHHHcd"), QStringLiteral("next")}
        << QList<int>{Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Backspace} << QStringLiteral("aHHHcd")
        << 1;
}

// Hides the run the same way as the caret test, then checks three things after the keys: the text,
// the caret, and that the run is still hidden, which a careless deletion across it could undo.
void TestCanvasInput::deletingBesideHiddenTextRemovesWhatIsSeen()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(QList<int>, keys);
    QFETCH(QString, first);
    QFETCH(int, offset);
    Fixture f(paragraphs);
    // Taken before any key is sent; the positions of the run are worked out from this text.
    const QString text = f.doc()->firstBlock().text();
    QTextCursor hide(f.doc());
    hide.setPosition(text.indexOf(QLatin1Char('H')));
    hide.setPosition(text.lastIndexOf(QLatin1Char('H')) + 1, QTextCursor::KeepAnchor);
    QTextCharFormat hidden;
    hidden.setProperty(BxExtendedDocument::BxCharHidden, true);
    hide.mergeCharFormat(hidden);
    key(f.canvas, Qt::Key_Home, Qt::ControlModifier);
    for (const int k : std::as_const(keys))
        key(f.canvas, Qt::Key(k));
    QCOMPARE(f.doc()->firstBlock().text(), first);
    QCOMPARE(f.canvas->cursorOffset(), offset);
    // The hidden letters are still hidden.
    const int h = first.indexOf(QLatin1Char('H'));
    QVERIFY(formatAt(f.doc(), h).boolProperty(BxExtendedDocument::BxCharHidden));
}

// A paragraph of hidden words ends the document: a word typed at its start,
// where the caret rests, is seen, and the hidden words stay hidden.
void TestCanvasInput::wordTypedBeforeHiddenTextIsSeen()
{
    Fixture f({QStringLiteral("ab"), QStringLiteral("HH")});
    const QTextBlock last = f.doc()->lastBlock();
    QTextCursor hide(f.doc());
    hide.setPosition(last.position());
    hide.setPosition(last.position() + 2, QTextCursor::KeepAnchor);
    QTextCharFormat hidden;
    hidden.setProperty(BxExtendedDocument::BxCharHidden, true);
    hide.mergeCharFormat(hidden);
    // The caret goes to the start of the last paragraph, not behind "HH", by the rule that it
    // rests in front of hidden text.
    key(f.canvas, Qt::Key_End, Qt::ControlModifier);
    type(f.canvas, QStringLiteral("xy"));
    QCOMPARE(f.doc()->lastBlock().text(), QStringLiteral("xyHH"));
    // "xy" must come out visible although the text right after the caret is hidden; a typed letter
    // that took the hidden format would vanish as it was typed. The two letters after it must
    // still carry the property.
    const int start = f.doc()->lastBlock().position();
    QVERIFY(!formatAt(f.doc(), start).boolProperty(BxExtendedDocument::BxCharHidden));
    QVERIFY(!formatAt(f.doc(), start + 1).boolProperty(BxExtendedDocument::BxCharHidden));
    QVERIFY(formatAt(f.doc(), start + 2).boolProperty(BxExtendedDocument::BxCharHidden));
}

// Goes through the formatting keys without a selection and with one. What matters is where a
// format ends up: in the paragraph's character format for a bare caret, and in the letters
// themselves for a selection.
void TestCanvasInput::formatKeys()
{
    Fixture f({QStringLiteral("abcd")});
    // Without a selection bold goes to the paragraph's own character
    // format, not to the letters around the caret.
    key(f.canvas, Qt::Key_Right);
    key(f.canvas, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(f.doc()->begin().charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(f.doc(), 0).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(f.doc(), 1).fontWeight(), int(QFont::Normal));
    // Superscript on a selection gives it all the first character's format.
    QTextCursor c(f.doc());
    c.setPosition(0);
    c.setPosition(1, QTextCursor::KeepAnchor);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    c.mergeCharFormat(italic);
    // Selects "ab", where "a" is italic and "b" is not. After the superscript key both are italic,
    // which shows that the format of the first letter was laid over the whole selection.
    key(f.canvas, Qt::Key_Home);
    key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    key(f.canvas, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    for (int i : {0, 1}) {
        QCOMPARE(formatAt(f.doc(), i).verticalAlignment(), QTextCharFormat::AlignSuperScript);
        QVERIFY(formatAt(f.doc(), i).fontItalic());
    }
    QCOMPARE(formatAt(f.doc(), 2).verticalAlignment(), QTextCharFormat::AlignNormal);
    // The same key pressed twice: underline goes on and off again, decided by the selection's
    // present state.
    key(f.canvas, Qt::Key_U, Qt::ControlModifier);
    QVERIFY(formatAt(f.doc(), 1).fontUnderline());
    key(f.canvas, Qt::Key_U, Qt::ControlModifier);
    QVERIFY(!formatAt(f.doc(), 1).fontUnderline());
    // With Ctrl+Shift the C key clears the character format, here superscript and italics, and
    // does not copy.
    key(f.canvas, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(formatAt(f.doc(), 0).verticalAlignment(), QTextCharFormat::AlignNormal);
    QVERIFY(!formatAt(f.doc(), 0).fontItalic());
    key(f.canvas, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(f.doc()->begin().blockFormat().alignment(), Qt::AlignCenter);
    // Zoom keys step by 0.1 within 0.25 .. 4.
    key(f.canvas, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(f.canvas->zoom(), 1.1);
    key(f.canvas, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(f.canvas->zoom(), 1.0);
    f.canvas->setZoom(0.3);
    // 0.3 - 0.1 would be 0.2, below the smallest zoom, so the result is 0.25.
    key(f.canvas, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(f.canvas->zoom(), 0.25);
}

// Uses the document statistics to see which kind of break a key has made, since breaks do not
// appear in the plain text, and then checks the older clipboard keys next to the usual ones.
void TestCanvasInput::breakAndClipboardKeys()
{
    Fixture f({QStringLiteral("one two")});
    key(f.canvas, Qt::Key_End);
    QCOMPARE(f.doc()->blockCount(), 1);
    // Ctrl+Return breaks the page, Ctrl+Shift+Return the column.
    key(f.canvas, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(call(f.canvas, "canvasDocumentStats").toMap().value("pageBreaks").toInt(), 1);
    key(f.canvas, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(call(f.canvas, "canvasDocumentStats").toMap().value("columnBreaks").toInt(), 1);
    // Each break is an undo step of its own, so two undos lead back to one block.
    key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
    key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.doc()->blockCount(), 1);
    // Ctrl+Insert copies, Shift+Insert pastes, Ctrl+X cuts the selection.
    key(f.canvas, Qt::Key_Home);
    for (int i = 0; i < 3; ++i)
        key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    key(f.canvas, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
    // End lets go of the selection and moves the caret, so the paste adds to the text and does not
    // replace "one".
    key(f.canvas, Qt::Key_End);
    key(f.canvas, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("one twoone"));
    key(f.canvas, Qt::Key_Home);
    key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    key(f.canvas, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("ne twoone"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("o"));
    // Ctrl+X without a selection is no edit; the key travels on.
    QVERIFY(!key(f.canvas, Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18")));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("ne twoone"));
}

// A locked document still allows selecting and copying, refuses the rest with a message, and must
// not give out that message at every key. The spy tells the three cases apart.
void TestCanvasInput::lockedDocumentPassesOnlySelectionAndCopy()
{
    Fixture f({QStringLiteral("locked text")});
    f.vm.readOnly = true;
    QSignalSpy refused(f.canvas, &BxExtendedCanvas::editRefused);
    // Modifier keys alone edit nothing and are not refused.
    key(f.canvas, Qt::Key_Control, Qt::ControlModifier);
    key(f.canvas, Qt::Key_Shift, Qt::ShiftModifier);
    QCOMPARE(refused.count(), 0);
    QVERIFY(key(f.canvas, Qt::Key_A, Qt::ControlModifier));
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), QStringLiteral("locked text"));
    // Emptied first, so the text found there afterwards must come from this copy.
    QGuiApplication::clipboard()->clear();
    key(f.canvas, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("locked text"));
    QCOMPARE(refused.count(), 0);
    key(f.canvas, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // Two refused edits in a row, the format key before and this letter, give one signal: repeated
    // refusals are held back for a time, so that typing into a locked document does not flood the
    // user with messages.
    key(f.canvas, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("편집 제한이 걸려 있어 고칠 수 없습니다"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("locked text"));
    // A composition in a locked document is dropped.
    QInputMethodEvent preedit(QStringLiteral("한"), {});
    QCoreApplication::sendEvent(f.canvas, &preedit);
    // Saving must not bring the dropped syllable into the text either.
    f.vm.aboutToSave();
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("locked text"));
}

void TestCanvasInput::refusalsSpeakTheInterfaceLanguage()
{
    // Every refusal goes through the translation, the rate-limited one of a
    // locked document as well as the table refusals said every time.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/brixo_Pennix_en.qm")));
    QCoreApplication::installTranslator(&english);
    // QVERIFY and QCOMPARE leave the function when they fail. The guard takes the translator out
    // on that path too, so a failure here cannot turn the messages of later tests into English.
    const auto cleanup = qScopeGuard([&] { QCoreApplication::removeTranslator(&english); });

    Fixture f({QStringLiteral("text")});
    QSignalSpy refused(f.canvas, &BxExtendedCanvas::editRefused);
    // There is no table at all, so the action is refused at once, with a message of its own.
    call(f.canvas, "tableInsertRowAbove");
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("Put the caret in a table first"));
    f.vm.readOnly = true;
    key(f.canvas, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // The lock message comes through although another refusal was given just before it: the table
    // message does not use up the lock message's turn.
    QCOMPARE(refused.count(), 2);
    QCOMPARE(refused.at(1).at(0).toString(), QStringLiteral("This document is protected against editing"));
}

// With tracking on, typing over a selection deletes nothing: the old letters stay and are marked,
// and the new one goes in after them. The change type is 2 for a tracked deletion, 1 for an
// insertion and 0 for plain text.
void TestCanvasInput::trackedTypingKeepsTheOldText()
{
    Fixture f({QStringLiteral("old text")});
    // A bare QObject with two dynamic properties is enough here, as typing reads tracking and
    // author by property name.
    QObject manager;
    manager.setProperty("trackingEnabled", true);
    manager.setProperty("currentAuthor", QStringLiteral("Kim"));
    f.canvas->setTrackChangesManager(&manager);
    for (int i = 0; i < 3; ++i)
        key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    type(f.canvas, QStringLiteral("n"));
    // The caret has moved behind the three marked letters, so "n" stands at index 3, between the
    // old word and the space.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("oldn text"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(call(f.canvas, "charChangeTypeAt", i).toInt(), 2);
        QCOMPARE(formatAt(f.doc(), i).stringProperty(BxProperty::HwpxTrackChangeAuthor),
                 QStringLiteral("Kim"));
    }
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 3).toInt(), 1);
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 4).toInt(), 0);
    // Typing over one's own tracked insertion replaces it outright.
    key(f.canvas, Qt::Key_Left, Qt::ShiftModifier);
    type(f.canvas, QStringLiteral("x"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("oldx text"));
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 3).toInt(), 1);
    // Without a name the author is "Unknown".
    manager.setProperty("currentAuthor", QString());
    // The "y" follows the "x", at index 4. With the author's name now empty it gets the fallback
    // name, while earlier letters keep the name they were written with.
    type(f.canvas, QStringLiteral("y"));
    QCOMPARE(formatAt(f.doc(), 4).stringProperty(BxProperty::HwpxTrackChangeAuthor),
             QStringLiteral("Unknown"));
}

// Builds "see 12 tail" with "12" as a footnote reference and types after it, inside it and over
// it. Text right after a reference must not become part of the link, though a caret there would
// normally take over the format of the character before it.
void TestCanvasInput::typingAfterANoteReferenceDoesNotGrowIt()
{
    Fixture f({QString()});
    QTextCursor c(f.doc());
    c.insertText(QStringLiteral("see "));
    QTextCharFormat ref;
    ref.setAnchor(true);
    ref.setAnchorHref(QStringLiteral("#fn-12"));
    ref.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("12"), ref);
    c.insertText(QStringLiteral(" tail"), QTextCharFormat());
    key(f.canvas, Qt::Key_Home, Qt::ControlModifier);
    // Six steps from the start pass "see 12" and end right behind the reference.
    for (int i = 0; i < 6; ++i)
        key(f.canvas, Qt::Key_Right);
    type(f.canvas, QStringLiteral("ab"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("see 12ab tail"));
    for (int i : {6, 7}) {
        QVERIFY(!formatAt(f.doc(), i).isAnchor());
        QVERIFY(formatAt(f.doc(), i).anchorHref().isEmpty());
        QCOMPARE(formatAt(f.doc(), i).verticalAlignment(), QTextCharFormat::AlignNormal);
    }
    // Inside the reference the typed text belongs to it.
    key(f.canvas, Qt::Key_Home);
    // Five steps end between the "1" and the "2", so the new letter has the reference on both
    // sides.
    for (int i = 0; i < 5; ++i)
        key(f.canvas, Qt::Key_Right);
    type(f.canvas, QStringLiteral("x"));
    QCOMPARE(formatAt(f.doc(), 5).anchorHref(), QStringLiteral("#fn-12"));
    // Typing over a selection holding the reference takes the format of its
    // first ordinary text.
    key(f.canvas, Qt::Key_Home);
    for (int i = 0; i < 2; ++i)
        key(f.canvas, Qt::Key_Right);
    // The text is now "see 1x2ab tail". Positions 2 to 8 hold "e 1x2a": plain text, the reference,
    // and one typed letter. The plain "e" comes first, so "Z" takes its format and is no link.
    for (int i = 0; i < 6; ++i)
        key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    type(f.canvas, QStringLiteral("Z"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("seZb tail"));
    QVERIFY(!formatAt(f.doc(), 2).isAnchor());
}

void TestCanvasInput::typingAtANoteMarkStaysNoteText_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("offset");
    QTest::newRow("footnote, before the mark") << QStringLiteral("Footnote") << 0;
    QTest::newRow("footnote, after the mark") << QStringLiteral("Footnote") << 1;
    QTest::newRow("endnote, before the mark") << QStringLiteral("Endnote") << 0;
}

// A note's paragraph opens with its mark; words typed in front of it or
// right after it are the note's words, after the mark, which stays the
// label alone.
void TestCanvasInput::typingAtANoteMarkStaysNoteText()
{
    // Adds a note at the end of the body, puts the caret at the start of the note by mouse and
    // types. Both places for the caret must give the same text, "*ab one", as the mark has to stay
    // first and alone.
    QFETCH(QString, style);
    QFETCH(int, offset);
    Fixture f({QStringLiteral("body")});
    key(f.canvas, Qt::Key_End, Qt::ControlModifier);
    // With 0 as the last argument the mark stays "*" as given; the next test passes 1 and gets
    // numbered notes.
    call(f.canvas, "canvasInsertNote", QStringLiteral("*"), QStringLiteral("one"), style, QString(), 0);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("body*\n* one"));
    const int note = f.doc()->lastBlock().position();
    mouse(f.canvas, QEvent::MouseButtonPress, f.itemPointOf(note));
    mouse(f.canvas, QEvent::MouseButtonRelease, f.itemPointOf(note));
    // Confirms that the click landed before the mark and was not moved behind it; otherwise the
    // two offsets would test the same thing.
    QCOMPARE(f.canvas->cursorOffset(), note);
    for (int i = 0; i < offset; ++i)
        key(f.canvas, Qt::Key_Right);
    type(f.canvas, QStringLiteral("ab"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("body*\n*ab one"));
    QCOMPARE(formatAt(f.doc(), note).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // These are the "a", the "b" and the space after them; none may have taken over the raised
    // format of the mark.
    for (int i : {note + 1, note + 2, note + 3})
        QCOMPARE(formatAt(f.doc(), i).verticalAlignment(), QTextCharFormat::AlignNormal);
    // The mark is one run of its own, the label of its reference.
    const QTextFragment mark = f.doc()->lastBlock().begin().fragment();
    QCOMPARE(mark.text(), QStringLiteral("*"));
}

// Keeps three things in step while the body is edited: the references, their note paragraphs and
// the numbers on both. Removing a reference removes its note and renumbers the rest; moving one
// must not count as removing it.
void TestCanvasInput::typingAndDraggingOverNotesRelabelsThem()
{
    Fixture f({QStringLiteral("first second third")});
    // The caret is walked there with keys, since the test means the canvas's own caret and not a
    // separate QTextCursor.
    auto moveTo = [&](int position) {
        key(f.canvas, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < position; ++i)
            key(f.canvas, Qt::Key_Right);
    };
    moveTo(5);
    call(f.canvas, "canvasInsertNote", QStringLiteral("*"), QStringLiteral("one"),
         QStringLiteral("Footnote"), QString(), 1);
    // The first note has put a "1" at 5, so "second" now ends at 13 and not at 12.
    moveTo(13);
    call(f.canvas, "canvasInsertNote", QStringLiteral("*"), QStringLiteral("two"),
         QStringLiteral("Footnote"), QString(), 1);
    QCOMPARE(f.canvas->currentPlainText(),
             QStringLiteral("first1 second2 third\n1 one\n2 two"));
    // Typing over the first reference takes its note away and relabels the
    // other one.
    moveTo(4);
    for (int i = 0; i < 3; ++i)
        key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    // The selection holds "t1 ": the last letter of "first", the reference and the space. The note
    // "one" disappears with its reference, and the other is relabelled from 2 to 1 in the body and
    // in its own paragraph.
    type(f.canvas, QStringLiteral("Z"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("firsZsecond1 third\n1 two"));
    QVERIFY(!formatAt(f.doc(), 4).isAnchor());
    // Dragging the remaining reference elsewhere keeps its note.
    moveTo(11);
    key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    // The remaining reference is at 11. One pixel to the right puts the press inside the selected
    // mark, so it starts a drag of the text and not a new selection.
    const QPointF grab = f.itemPointOf(11) + QPointF(1, 0);
    const QPointF drop = f.itemPointOf(18);
    mouse(f.canvas, QEvent::MouseButtonPress, grab);
    mouse(f.canvas, QEvent::MouseMove, drop);
    mouse(f.canvas, QEvent::MouseButtonRelease, drop);
    // For a moment the drag takes the reference out of the text. Its note "two" is still there at
    // the end, so the removal and the insertion are judged together.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("firsZsecond third1\n1 two"));
    QCOMPARE(formatAt(f.doc(), 17).anchorHref(), QStringLiteral("#fn-1"));
}

void TestCanvasInput::tabMovesThroughTableCells()
{
    Fixture f({QStringLiteral("before")});
    QTextCursor c(f.doc());
    c.movePosition(QTextCursor::End);
    QTextTable *table = c.insertTable(1, 2);
    key(f.canvas, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End goes behind the table; one step left enters its last cell.
    key(f.canvas, Qt::Key_Left);
    QCOMPARE(table->cellAt(f.canvas->cursorOffset()).column(), 1);
    QSignalSpy changed(f.canvas, &BxExtendedCanvas::contentChanged);
    // From the last cell there is no next one, so Tab adds a row and moves to its first cell.
    // Back-tab then goes to (0, 1), without taking the new row away.
    key(f.canvas, Qt::Key_Tab);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->cellAt(f.canvas->cursorOffset()).row(), 1);
    QCOMPARE(table->cellAt(f.canvas->cursorOffset()).column(), 0);
    key(f.canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(table->cellAt(f.canvas->cursorOffset()).row(), 0);
    QCOMPARE(table->cellAt(f.canvas->cursorOffset()).column(), 1);
    // Leads to the first cell, (0, 0), the starting place for the next check.
    key(f.canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    // In the first cell Shift+Tab moves nowhere but still reports a change.
    changed.clear();
    key(f.canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(table->cellAt(f.canvas->cursorOffset()).column(), 0);
    QCOMPARE(changed.count(), 1);
}

// In form mode Tab goes from field to field and typing is confined to fields. The text is
// "aXYbZWc" with fields at 1 to 2 and 4 to 5, so the expected caret positions 1 and 4 are their
// starts.
void TestCanvasInput::tabMovesThroughFormFields()
{
    Fixture f({QString()});
    QTextCursor c(f.doc());
    // A field is a run of characters carrying the same name property; two fields are kept apart by
    // their names and by the plain letter between them.
    auto field = [](const QString &name) {
        QTextCharFormat fmt;
        fmt.setProperty(BxProperty::BxFormFieldName, name);
        fmt.setProperty(BxProperty::BxFormFieldKind, 1);
        return fmt;
    };
    c.insertText(QStringLiteral("a"), QTextCharFormat());
    c.insertText(QStringLiteral("XY"), field(QStringLiteral("f1")));
    c.insertText(QStringLiteral("b"), QTextCharFormat());
    c.insertText(QStringLiteral("ZW"), field(QStringLiteral("f2")));
    c.insertText(QStringLiteral("c"), QTextCharFormat());
    // Switched on after the text is in place, so what follows starts in a finished form.
    f.vm.formModeEnabled = true;
    key(f.canvas, Qt::Key_Home, Qt::ControlModifier);
    QSignalSpy refused(f.canvas, &BxExtendedCanvas::editRefused);
    key(f.canvas, Qt::Key_Tab);
    QCOMPARE(f.canvas->cursorOffset(), 1);
    key(f.canvas, Qt::Key_Tab);
    QCOMPARE(f.canvas->cursorOffset(), 4);
    key(f.canvas, Qt::Key_Tab);
    key(f.canvas, Qt::Key_Tab);
    // Tab at the last field stays there and does not go round to the first.
    QCOMPARE(f.canvas->cursorOffset(), 4);
    // No further field: said every time, without the refusal throttle.
    QCOMPARE(refused.count(), 2);
    QCOMPARE(refused.at(1).at(0).toString(), QStringLiteral("더 이상 갈 양식 칸이 없습니다"));
    key(f.canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(f.canvas->cursorOffset(), 1);
    // Inside a field typing extends it; outside it is refused.
    key(f.canvas, Qt::Key_Right);
    type(f.canvas, QStringLiteral("q"));
    // One step right from 1 puts the caret between "X" and "Y", and the typed "q" takes on the
    // field's name, so the field is now three letters long.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("aXqYbZWc"));
    QCOMPARE(formatAt(f.doc(), 2).stringProperty(BxProperty::BxFormFieldName), QStringLiteral("f1"));
}

void TestCanvasInput::escapeLetsGoOfObjects()
{
    Fixture f({QStringLiteral("text")});
    // With nothing selected Escape is not accepted, so that whatever lies around the canvas can
    // use it.
    QVERIFY(!key(f.canvas, Qt::Key_Escape));
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QVERIFY(f.canvas->canvasInsertImage(picture, {}, 40, 30));
    QVERIFY(f.canvas->selectImageAtCursor());
    QVERIFY(f.canvas->property("imageSelected").toBool());
    QVERIFY(!f.canvas->selectedImageScreenRect().isNull());
    // Created after the picture is selected, so the one signal counted is the one for letting go.
    QSignalSpy selected(f.canvas, &BxExtendedCanvas::imageSelectedChanged);
    QVERIFY(key(f.canvas, Qt::Key_Escape));
    QVERIFY(!f.canvas->property("imageSelected").toBool());
    QCOMPARE(selected.count(), 1);
    // A selected floating picture: Escape lets go, Delete removes it.
    BxFloatingObject fl;
    fl.image = picture;
    fl.width = 40;
    fl.height = 30;
    fl.anchorBlock = 0;
    // The float is put directly into the document's list; asking the layout for its rectangle then
    // gives the place to click.
    f.doc()->floats.append(fl);
    const QRectF r = f.layouter()->floatRect(0);
    QVERIFY(r.isValid());
    click(f.canvas, f.itemPoint(r.center()));
    // The value is an index into the list of floats, and -1 means none; 0 is a real selection
    // here.
    QCOMPARE(f.canvas->selectedFloat(), 0);
    QVERIFY(key(f.canvas, Qt::Key_Delete));
    QCOMPARE(f.canvas->selectedFloat(), -1);
    QVERIFY(f.doc()->floats.isEmpty());
}

void TestCanvasInput::autoCorrectAndSpellCheckAtWordEnds()
{
    Fixture f({QString()});
    f.vm.correctFrom = QStringLiteral("x teh ");
    f.vm.correction = QStringLiteral("x the ");
    type(f.canvas, QStringLiteral("x teh "));
    // The question comes when a word ends, here at each space, and carries the text before the
    // caret with that space included. Letters inside a word ask nothing.
    QCOMPARE(f.vm.corrected, (QStringList{QStringLiteral("x "), QStringLiteral("x teh ")}));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("x the "));
    // The replacement is as long as the original, so the caret is at 6, behind the final space, as
    // if nothing had been replaced.
    QCOMPARE(f.canvas->cursorOffset(), 6);
    // The spell check is queued: it runs after the key has been handled.
    QVERIFY(!f.vm.checkedWords.contains(QStringLiteral("the")));
    // Runs the queued call. Without going back to the event loop, the word would not yet have been
    // checked.
    QCoreApplication::processEvents();
    QVERIFY(f.vm.checkedWords.contains(QStringLiteral("the")));
    // Only the last eight characters are offered; an empty answer changes
    // nothing; switched off, nothing is asked.
    f.vm.correctFrom = QStringLiteral("bcdefgh ");
    f.vm.correction = QString(QLatin1String(""));
    // Nine characters are typed, and the offer is the last eight of the paragraph, so the "a" is
    // cut off.
    type(f.canvas, QStringLiteral("abcdefgh "));
    QCOMPARE(f.vm.corrected.last(), QStringLiteral("bcdefgh "));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("x the abcdefgh "));
    f.canvas->setAutoCorrectEnabled(false);
    const int asked = f.vm.corrected.size();
    // A whole word with its space, which would ask if auto-correct were still on.
    type(f.canvas, QStringLiteral("z "));
    QCOMPARE(f.vm.corrected.size(), asked);
}

// A correction replaces only the characters it changes: the words before
// them in the span looked at keep their formats.
void TestCanvasInput::autoCorrectKeepsTheFormatsAroundIt()
{
    // Gives neighbouring letters different formats and then corrects three dots to one ellipsis.
    // The span offered reaches back over several formats, so replacing all of it would flatten
    // them to one.
    Fixture f({QString()});
    type(f.canvas, QStringLiteral("xy ab..."));
    // "ab" bold, "..." italic.
    key(f.canvas, Qt::Key_Home);
    // In "xy ab..." the "a" is at 3 and the dots at 5 to 7. The keys select 3 to 5 for bold, then
    // the last three characters for italics.
    for (int i = 0; i < 3; ++i)
        key(f.canvas, Qt::Key_Right);
    key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    key(f.canvas, Qt::Key_B, Qt::ControlModifier);
    key(f.canvas, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        key(f.canvas, Qt::Key_Left, Qt::ShiftModifier);
    key(f.canvas, Qt::Key_I, Qt::ControlModifier);
    key(f.canvas, Qt::Key_End);
    // The last eight characters are offered.
    f.vm.correctFrom = QStringLiteral("y ab... ");
    // Differs from the text offered just in the dots; "y ab" and the final space are the same on
    // both sides and must not be touched.
    f.vm.correction = QStringLiteral("y ab\u2026 ");
    type(f.canvas, QStringLiteral(" "));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("xy ab\u2026 "));
    QTextDocument *doc = f.canvas->textDocument();
    // Hides the function of the same name in this test and selects the one character it reads; the
    // answer is again the format of the character at position.
    const auto formatAt = [doc](int position) {
        QTextCursor c(doc);
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        return c.charFormat();
    };
    QVERIFY(formatAt(0).fontWeight() < QFont::Bold);
    QVERIFY(!formatAt(2).fontItalic());
    QCOMPARE(formatAt(3).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(4).fontWeight(), int(QFont::Bold));
    QVERIFY(!formatAt(4).fontItalic());
    // The ellipsis at 5 takes the italics of the dots it replaces and not the bold of the "b"
    // before it.
    QVERIFY(formatAt(5).fontItalic());
    QVERIFY(formatAt(5).fontWeight() < QFont::Bold);
    // Three characters have become one, so the nine typed are now seven, and the caret is still at
    // the end.
    QCOMPARE(f.canvas->cursorOffset(), 7);
}

// Text under composition is no part of the document until it is committed. A click elsewhere has
// to commit it first, where it was composed, and move the caret afterwards; the other way round,
// the syllable would end up at the click.
void TestCanvasInput::compositionCommitsBeforeAClick()
{
    Fixture f({QStringLiteral("abc def")});
    key(f.canvas, Qt::Key_End, Qt::ControlModifier);
    QInputMethodEvent preedit(QStringLiteral("말"), {});
    QCoreApplication::sendEvent(f.canvas, &preedit);
    // The syllable is on display but the document's text is still without it.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("abc def"));
    click(f.canvas, f.itemPointOf(0));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("abc def말"));
    QCOMPARE(f.canvas->cursorOffset(), 0);
    // Input methods ask for the text around the caret; after the click they must see the committed
    // syllable and a caret at 0.
    QCOMPARE(f.canvas->inputMethodQuery(Qt::ImSurroundingText).toString(),
             QStringLiteral("abc def말"));
    QCOMPARE(f.canvas->inputMethodQuery(Qt::ImCursorPosition).toInt(), 0);
    const QRectF caret = f.canvas->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    // Both come from the same rectangle, so the candidate window of an input method appears where
    // the caret is drawn.
    QCOMPARE(caret, f.canvas->canvasCaretScreenRect());
    QVERIFY(caret.height() > 5);
    // Committed syllables one at a time join into one undo step.
    QInputMethodEvent a;
    a.setCommitString(QStringLiteral("한"));
    QCoreApplication::sendEvent(f.canvas, &a);
    QInputMethodEvent b;
    b.setCommitString(QStringLiteral("글"));
    QCoreApplication::sendEvent(f.canvas, &b);
    // The two commits arrive as separate events at the caret position 0, and yet one undo removes
    // both.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("한글abc def말"));
    key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("abc def말"));
}

// F5 selects the caret's cell, and pressed again it widens the selection to further cells. Typing
// then empties them all and writes into the first.
void TestCanvasInput::keyboardCellSelection()
{
    Fixture f({QStringLiteral("before")});
    QTextCursor c(f.doc());
    c.movePosition(QTextCursor::End);
    QTextTable *table = c.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("A1"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("B2"));
    key(f.canvas, Qt::Key_F5); // outside a table nothing happens
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), QString());
    // The caret is still in "before", at the top of the document, so one line down leads into the
    // first cell.
    key(f.canvas, Qt::Key_Down);
    QVERIFY(table->cellAt(f.canvas->cursorOffset()).isValid());
    key(f.canvas, Qt::Key_F5);
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), QStringLiteral("A1"));
    key(f.canvas, Qt::Key_F5);
    QVERIFY(call(f.canvas, "canvasSelectedText").toString().contains(QStringLiteral("B2")));
    // Typing replaces the selected cells and lands in the first one.
    type(f.canvas, QStringLiteral("z"));
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("z"));
    // The last cell has lost its text but is still there: typing over cells clears their contents
    // and keeps the table's shape.
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QString());
    // Escape is accepted while cells are selected and lets go of them; the second one finds
    // nothing to do and is passed on.
    QVERIFY(key(f.canvas, Qt::Key_F5));
    QVERIFY(key(f.canvas, Qt::Key_Escape));
    QVERIFY(!key(f.canvas, Qt::Key_Escape));
}

// ---- caret navigation and scrolling ----------------------------------------------------

void TestCanvasInput::navigationMapRunsPageActions()
{
    // Binds page actions to keys through a map from action name to shortcut, and follows both
    // scroll position and caret. A page row takes the page height plus the gap of 20, so page n
    // starts at (n - 1) * (h + 20).
    Fixture f(manyParagraphs());
    const double h = f.canvas->pageHeightPt();
    const int pages = f.canvas->pageCount();
    // The steps below reach the third page, so a shorter document would make them meaningless.
    QVERIFY(pages >= 3);
    f.canvas->setNavigationKeys({{QStringLiteral("navigate.pageNext"), QStringLiteral("Ctrl+PgDown")},
                                 {QStringLiteral("navigate.pagePrev"), QStringLiteral("Ctrl+PgUp")},
                                 {QStringLiteral("navigate.pageBack"), QStringLiteral("Alt+PgUp")},
                                 {QStringLiteral("navigate.docEnd"), QStringLiteral("Ctrl+Shift+End")},
                                 {QStringLiteral("file.save"), QStringLiteral("Ctrl+S")}});
    key(f.canvas, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(f.canvas->scrollY(), h + 20);
    const int page2 = f.canvas->cursorOffset();
    QVERIFY(page2 > 0);
    const QRectF caret = f.canvas->canvasCaretScreenRect();
    // The caret goes along to the new page, not just the view. The allowance of 120 leaves room
    // for the page's top margin above the first line.
    QVERIFY2(caret.top() >= 0 && caret.top() < 120, qPrintable(QString::number(caret.top())));
    // Shift extends the selection through the same action.
    key(f.canvas, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.canvas->scrollY(), 2 * (h + 20));
    // The selection starts where the caret was before the key, at the start of page 2, and runs on
    // to page 3.
    QCOMPARE(f.canvas->selectionStart(), page2);
    QVERIFY(f.canvas->selectionLength() > 0);
    // Back to the start of the current page, then to the previous page.
    key(f.canvas, Qt::Key_Down);
    key(f.canvas, Qt::Key_Down);
    const int page3 = f.canvas->cursorOffset();
    // With the caret some lines into page 3 the first press goes to the start of that page.
    // Pressed again from there it goes to the start of page 2, the position noted above.
    key(f.canvas, Qt::Key_PageUp, Qt::AltModifier);
    QVERIFY(f.canvas->cursorOffset() < page3);
    const int page3Start = f.canvas->cursorOffset();
    key(f.canvas, Qt::Key_PageUp, Qt::AltModifier);
    QCOMPARE(f.canvas->cursorOffset(), page2);
    QVERIFY(page3Start > page2);
    // At the ends the page actions stay where they are.
    for (int i = 0; i < pages + 1; ++i)
        key(f.canvas, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(f.canvas->scrollY(), 0.0);
    // One press more than there are pages, so the last ones meet the end; the view stops at the
    // top of the last page.
    for (int i = 0; i < pages + 1; ++i)
        key(f.canvas, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(f.canvas->scrollY(), (pages - 1) * (h + 20));
    // A binding with Shift never matches; unbound PageDown scrolls.
    const int before = f.canvas->cursorOffset();
    key(f.canvas, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(f.canvas->cursorOffset() > before); // the built-in Ctrl+End
    f.canvas->setScrollY(0);
    key(f.canvas, Qt::Key_Home, Qt::ControlModifier);
    key(f.canvas, Qt::Key_PageDown);
    QCOMPARE(f.canvas->scrollY(), 600.0); // one viewport: no whole page row fits
}

// The map gives Ctrl+Home and Ctrl+End to other actions, so the bound action has to win over the
// built-in jump to the ends of the document. The second half looks at how the plain page keys
// behave at the end and in the page grid.
void TestCanvasInput::screenEdgesAndPageKeys()
{
    Fixture f(manyParagraphs());
    const double h = f.canvas->pageHeightPt();
    const int pages = f.canvas->pageCount();
    f.canvas->setNavigationKeys({{QStringLiteral("navigate.screenTop"), QStringLiteral("Ctrl+Home")},
                                 {QStringLiteral("navigate.screenBottom"), QStringLiteral("Ctrl+End")}});
    f.canvas->setScrollY(300);
    // Goes to the first line in view at scroll position 300 and not to the start of the document;
    // the view must not move for it.
    key(f.canvas, Qt::Key_Home, Qt::ControlModifier);
    QRectF caret = f.canvas->canvasCaretScreenRect();
    QVERIFY2(caret.top() >= 0 && caret.top() < 40, qPrintable(QString::number(caret.top())));
    QCOMPARE(f.canvas->scrollY(), 300.0);
    f.canvas->setScrollY(0);
    key(f.canvas, Qt::Key_End, Qt::ControlModifier);
    caret = f.canvas->canvasCaretScreenRect();
    // The tiny excess over 600 allows for rounding in the caret's rectangle; the caret itself has
    // to be on the last line that is wholly in view.
    QVERIFY2(caret.bottom() <= 600.01 && caret.bottom() > 550,
             qPrintable(QString::number(caret.bottom())));
    QCOMPARE(f.canvas->scrollY(), 0.0);
    // PageDown near the end stops 40 px below the last page row; the caret
    // then goes to the end.
    const double maxScroll = pages * (h + 20) + 40 - 600;
    QVERIFY(call(f.canvas, "canvasGoToPage", pages).toBool());
    // More presses than the last page needs, so the later ones run into the limit and move the
    // caret to the end.
    for (int i = 0; i < 3; ++i) {
        key(f.canvas, Qt::Key_PageDown);
        QVERIFY(f.canvas->scrollY() <= maxScroll);
    }
    // characterCount() includes the final paragraph mark, so the last place for a caret is one
    // less.
    QCOMPARE(f.canvas->cursorOffset(), f.doc()->characterCount() - 1);
    const QRectF endCaret = f.canvas->canvasCaretScreenRect();
    QVERIFY(endCaret.top() >= 0 && endCaret.bottom() <= 600);
    const double endScroll = f.canvas->scrollY();
    key(f.canvas, Qt::Key_PageUp);
    // PageUp goes back by exactly one viewport from wherever the limit had stopped the view.
    QCOMPARE(f.canvas->scrollY(), endScroll - 600);
    // The caret keeps its place on the screen.
    QVERIFY(qAbs(f.canvas->canvasCaretScreenRect().top() - endCaret.top()) < 30);
    // In the page grid PageDown scrolls without moving the caret, and the
    // screen edges do nothing.
    f.canvas->setGridColumns(2);
    f.canvas->setScrollY(0);
    const int at = f.canvas->cursorOffset();
    key(f.canvas, Qt::Key_PageDown);
    QCOMPARE(f.canvas->cursorOffset(), at);
    QVERIFY(f.canvas->scrollY() > 0);
    key(f.canvas, Qt::Key_Home, Qt::ControlModifier);
    // In the grid there is no editing position to aim at, so the bound key leaves the caret alone.
    QCOMPARE(f.canvas->cursorOffset(), at);
}

// A caret that leaves the view is brought back with a margin of 8 pixels, at the top or the
// bottom, whichever side it left by. A caret already in view must not cause any scrolling, or the
// page would jitter with each key.
void TestCanvasInput::caretIsKeptInView()
{
    Fixture f(manyParagraphs());
    key(f.canvas, Qt::Key_Home, Qt::ControlModifier);
    const double top = f.canvas->canvasCaretScreenRect().top();
    // The caret's line partly above the viewport: it comes back 8 px below
    // the top.
    f.canvas->setScrollY(top + 5);
    key(f.canvas, Qt::Key_Right);
    QCOMPARE(f.canvas->canvasCaretScreenRect().top(), 8.0);
    // The second step right stays on the same visible line, so the scroll position must be the
    // same before and after.
    const double scroll = f.canvas->scrollY();
    key(f.canvas, Qt::Key_Right);
    QCOMPARE(f.canvas->scrollY(), scroll);
    // Going to the end scrolls the last line into view, 8 px above the
    // bottom.
    key(f.canvas, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(f.canvas->canvasCaretScreenRect().bottom(), 600.0 - 8);
    // Editing far below the viewport brings the caret back after the edit
    // settles.
    f.canvas->setScrollY(0);
    // The caret is at the end of the document and the view at the top; the edit has to bring the
    // view to the caret.
    type(f.canvas, QStringLiteral("q"));
    QVERIFY(f.canvas->scrollY() > 0);
    // So does a row put into a table there: the caret's line moved with it.
    call(f.canvas, "canvasInsertTable", 2, 2);
    QVERIFY(f.canvas->isInTable());
    // Two tabs lead from cell (0, 0) over (0, 1) to (1, 0), the second row.
    key(f.canvas, Qt::Key_Tab);
    key(f.canvas, Qt::Key_Tab);
    // The row is reported after a delay, so the test waits for it and does not compare at once.
    QTRY_COMPARE(f.canvas->activeTableRow(), 1);
    f.canvas->setScrollY(0);
    call(f.canvas, "tableInsertRowBelow");
    // The new row is laid out after the call returns, so the scroll position is polled until it
    // has changed.
    QTRY_VERIFY(f.canvas->scrollY() > 0);
    const QRectF caret = f.canvas->canvasCaretScreenRect();
    QVERIFY2(caret.top() >= 0 && caret.bottom() <= 600, qPrintable(QStringLiteral("%1 %2").arg(caret.top()).arg(caret.bottom())));
}

// Pages count from 1. A number outside the document is refused with false and must leave the view
// alone; 123 is an odd position that no page jump would produce by chance.
void TestCanvasInput::goToPageRefusesPagesOutside()
{
    Fixture f(manyParagraphs());
    const int pages = f.canvas->pageCount();
    f.canvas->setScrollY(123);
    QVERIFY(!call(f.canvas, "canvasGoToPage", 0).toBool());
    QVERIFY(!call(f.canvas, "canvasGoToPage", pages + 1).toBool());
    QCOMPARE(f.canvas->scrollY(), 123.0);
    QVERIFY(call(f.canvas, "canvasGoToPage", pages).toBool());
    QCOMPARE(f.canvas->scrollY(), (pages - 1) * (f.canvas->pageHeightPt() + 20));
    QVERIFY(f.canvas->cursorOffset() > 0);
    f.canvas->setGridColumns(2);
    QVERIFY(call(f.canvas, "canvasGoToPage", 3).toBool());
    // With two pages side by side, page 3 is the first of the second row, so the view moves by one
    // row and not by two.
    QCOMPARE(f.canvas->scrollY(), f.canvas->pageHeightPt() + 20);
}

// ---- hit resolution and hover -------------------------------------------------------------

void TestCanvasInput::pointerShapeFollowsWhatIsUnder()
{
    // Hovers over chosen points of a table and the page and compares the pointer shape. The shapes
    // tell the user what a press would do, so they have to follow the same rules as the drags.
    Fixture f(manyParagraphs(60));
    QTextTable *table = insertTwoByTwoTable(f.doc());
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell"));
    const BxTableLayout t = f.layouter()->tableLayout(table);
    QVERIFY(t.bounds.isValid());
    // columnLines holds the dividers between columns and not the outer edges, so two columns give
    // one line. In rowLines index 0 is the top of the first row, as the "cell text" case shows,
    // and index 1 the border below it.
    QCOMPARE(t.columnLines.size(), 1);
    const double h = f.canvas->pageHeightPt();
    struct Case
    {
        const char *name;
        QPointF layout;
        Qt::CursorShape shape;
    };
    // The first cases lie up to 3 points off the line they mean: a divider has a grab zone around
    // it, also at the outer right and bottom edges of the table.
    const Case cases[] = {
        {"column divider", QPointF(t.columnLines[0] + 3, t.bounds.center().y()), Qt::SizeHorCursor},
        {"right edge", QPointF(t.bounds.right() - 3, t.bounds.top() + 4), Qt::SizeHorCursor},
        {"row border", QPointF(t.bounds.left() + 30, t.rowLines[1]), Qt::SizeVerCursor},
        {"bottom edge", QPointF(t.bounds.left() + 30, t.bounds.bottom() + 3), Qt::SizeVerCursor},
        {"cell text", QPointF(t.bounds.left() + 30, (t.rowLines[0] + t.rowLines[1]) / 2),
         Qt::IBeamCursor},
        {"left of the page", QPointF(-5, 300), Qt::ArrowCursor},
        {"gap between pages", QPointF(200, h + 0.1), Qt::ArrowCursor},
    };
    for (const Case &k : cases) {
        QPointF at = f.itemPoint(k.layout);
        // Layout space has no gap between pages, so itemPoint cannot name a point inside one. The
        // y is therefore set directly to 10 below the page's end, the middle of the 20-point gap,
        // and only x comes from the helper.
        if (QByteArray(k.name) == "gap between pages")
            at = QPointF(f.itemPoint(QPointF(200, 0)).x(), (h + 10) * f.canvas->zoom());
        hover(f.canvas, at);
        QVERIFY2(f.canvas->cursor().shape() == k.shape, k.name);
    }
    // A modifier turns everything but links into text; a locked document
    // offers no divider.
    hover(f.canvas, f.itemPoint(cases[0].layout), Qt::ShiftModifier);
    // The same point over the divider gives a text pointer once Shift is held, and again when the
    // document is locked, where no drag could follow.
    QCOMPARE(f.canvas->cursor().shape(), Qt::IBeamCursor);
    f.vm.readOnly = true;
    hover(f.canvas, f.itemPoint(cases[0].layout));
    QCOMPARE(f.canvas->cursor().shape(), Qt::IBeamCursor);
    f.vm.readOnly = false;
    // In the page grid nothing is found.
    f.canvas->setGridColumns(2);
    hover(f.canvas, QPointF(400, 100));
    QCOMPARE(f.canvas->cursor().shape(), Qt::ArrowCursor);
}

// Places links of each kind in one paragraph and hovers over them. The kind is 1 for the web, 2
// for a bookmark, 3 for a footnote, 4 for an endnote and 0 for no link that can be followed.
void TestCanvasInput::hoveredLinksGiveKindAndHint()
{
    Fixture f({QString()});
    QTextCursor c(f.doc());
    // Returns a position one letter into the link, so the pointer is well inside it. The three
    // plain spaces after each link keep neighbours apart.
    auto link = [&](const QString &text, const QString &href, const QString &bookmark = {}) {
        QTextCharFormat fmt;
        fmt.setAnchor(true);
        fmt.setAnchorHref(href);
        // The bookmark name is a property next to the href. When it is there it becomes the target
        // in place of the href, as the "_Toc1" case shows, whose hint leaves the name out.
        if (!bookmark.isEmpty())
            fmt.setProperty(BxProperty::BxLinkBookmarkName, bookmark);
        const int at = c.position();
        c.insertText(text, fmt);
        c.insertText(QStringLiteral("   "), QTextCharFormat());
        return at + 1;
    };
    const int web = link(QStringLiteral("webpage"), QStringLiteral("https://example.org/a"));
    const int mark = link(QStringLiteral("mark"), QStringLiteral("#intro"));
    const int hidden = link(QStringLiteral("hidden"), QStringLiteral("#x"), QStringLiteral("_Toc1"));
    const int note = link(QStringLiteral("3"), QStringLiteral("#fn-3"));
    const int end = link(QStringLiteral("4"), QStringLiteral("#en-4"));
    const int file = link(QStringLiteral("file"), QStringLiteral("file:///etc/passwd"));
    struct Case
    {
        int position;
        int kind;
        QString target;
        QString hint;
    };
    // The last case is a file link. Its scheme is not offered, so it gives kind 0, no target and
    // no hint, just like plain text.
    const Case cases[] = {
        {web, 1, QStringLiteral("https://example.org/a"),
         QStringLiteral("https://example.org/a\nCtrl+클릭하여 링크 열기")},
        {mark, 2, QStringLiteral("intro"), QStringLiteral("책갈피: intro\nCtrl+클릭하여 이동")},
        {hidden, 2, QStringLiteral("_Toc1"), QStringLiteral("Ctrl+클릭하여 이동")},
        {note, 3, QStringLiteral("3"), QStringLiteral("Ctrl+클릭하여 각주로 이동")},
        {end, 4, QStringLiteral("4"), QStringLiteral("Ctrl+클릭하여 미주로 이동")},
        {file, 0, QString(), QString()},
    };
    QSignalSpy changed(f.canvas, &BxExtendedCanvas::hoveredLinkChanged);
    for (const Case &k : cases) {
        const QPointF at = f.itemPointOf(k.position);
        hover(f.canvas, at);
        QCOMPARE(f.canvas->property("hoveredLinkKind").toInt(), k.kind);
        QCOMPARE(f.canvas->property("hoveredLinkTarget").toString(), k.target);
        QCOMPARE(f.canvas->property("hoveredLinkHint").toString(), k.hint);
        if (k.kind > 0)
            QCOMPARE(f.canvas->property("hoveredLinkPoint").toPointF(), at);
    }
    // The hint shows without Ctrl, the hand only with it.
    const QPointF overWeb = f.itemPointOf(web);
    hover(f.canvas, overWeb);
    QCOMPARE(f.canvas->cursor().shape(), Qt::IBeamCursor);
    const int emitted = changed.count();
    // The pointer has not moved, so the key press itself has to change the shape, from the last
    // known hover position.
    key(f.canvas, Qt::Key_Control, Qt::ControlModifier);
    QCOMPARE(f.canvas->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(changed.count(), emitted); // same link: no new signal
    // The release still carries the Ctrl modifier in its flags, so the shape has to follow from
    // the key released and not from the modifiers.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QCoreApplication::sendEvent(f.canvas, &release);
    QCOMPARE(f.canvas->cursor().shape(), Qt::IBeamCursor);
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), overWeb);
    QCoreApplication::sendEvent(f.canvas, &leave);
    // Leaving the canvas clears kind and point together, so no hint is left standing over a
    // pointer that has gone.
    QCOMPARE(f.canvas->property("hoveredLinkKind").toInt(), 0);
    QCOMPARE(f.canvas->property("hoveredLinkPoint").toPointF(), QPointF(0, 0));
}

// Ctrl+click on a note reference scrolls to the note; on a link with another scheme it does
// nothing but log a warning. The warning is part of the expected behaviour.
void TestCanvasInput::ctrlClickFollowsNotesAndRefusesOtherSchemes()
{
    QStringList paragraphs = manyParagraphs(120);
    paragraphs.prepend(QStringLiteral("see 1 and file here"));
    Fixture f(paragraphs);
    // A note reference on "1" and a link to a local file on "file".
    const struct
    {
        int from, to;
        // Ranges are half open: "1" is 4 to 5 and "file" 10 to 14 in the first paragraph.
        const char *href;
    } links[] = {{4, 5, "#fn-1"}, {10, 14, "file:///etc/passwd"}};
    QTextCursor c(f.doc());
    for (const auto &link : links) {
        c.setPosition(link.from);
        c.setPosition(link.to, QTextCursor::KeepAnchor);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorHref(QString::fromLatin1(link.href));
        c.mergeCharFormat(anchor);
    }
    // The note paragraph lies far below, on a later page.
    const QTextBlock noteBlock = f.doc()->findBlockByNumber(100);
    QTextCursor n(noteBlock);
    QTextBlockFormat noteFormat;
    // This style name is the one thing that makes the paragraph a footnote here, and the reference
    // "#fn-1" means the first one.
    noteFormat.setProperty(BxProperty::BxStyleName, QStringLiteral("footnote"));
    n.mergeBlockFormat(noteFormat);
    click(f.canvas, f.itemPointOf(4) + QPointF(2, 0), Qt::ControlModifier);
    const double noteTop = f.layouter()->blockBoundingRect(noteBlock).top() + f.layouter()->topMargin();
    const double h = f.canvas->pageHeightPt();
    // The layout position is turned into a view position by adding a gap of 20 for each page
    // above, and the note is then shown 20 pixels below the top of the view.
    QCOMPARE(f.canvas->scrollY(), noteTop + 20 * std::floor(noteTop / h) - 20);
    // The caret stays at the reference.
    QVERIFY(f.canvas->cursorOffset() <= 5);
    // Brings the links back into view, so that the points worked out next lie inside the canvas.
    f.canvas->setScrollY(0);
    // Registers the exact warning beforehand. QtTest lets the test fail if the message does not
    // come, so this line checks that the link was refused.
    QTest::ignoreMessage(QtWarningMsg,
                         "BxExtendedCanvas: refused to open hyperlink with disallowed scheme "
                         "'file' (href='file:///etc/passwd')");
    click(f.canvas, f.itemPointOf(11) + QPointF(2, 0), Qt::ControlModifier);
    // Without Ctrl a link is plain text to click into.
    click(f.canvas, f.itemPointOf(11) + QPointF(2, 0));
    // A click two pixels into a letter may land on either side of it, hence the difference of one
    // that is allowed.
    QVERIFY(qAbs(f.canvas->cursorOffset() - 11) <= 1);
}

// ---- mouse gestures ---------------------------------------------------------------------------

void TestCanvasInput::tripleClickSelectsTheParagraph()
{
    Fixture f({QStringLiteral("first paragraph words"), QStringLiteral("second one")});
    // Position 7 lies in "paragraph", which starts at 6; a double click has to select that word.
    const QPointF at = f.itemPointOf(7);
    mouse(f.canvas, QEvent::MouseButtonPress, at);
    mouse(f.canvas, QEvent::MouseButtonRelease, at);
    // The events come in the order a platform sends them: press, release, double click, release.
    // The third press makes a triple click only after this sequence.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.canvas, &dbl);
    mouse(f.canvas, QEvent::MouseButtonRelease, at);
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), QStringLiteral("paragraph"));
    // Moved by (2, 1), the third press still counts as the same place; people do not hold a mouse
    // perfectly still.
    mouse(f.canvas, QEvent::MouseButtonPress, at + QPointF(2, 1));
    mouse(f.canvas, QEvent::MouseButtonRelease, at + QPointF(2, 1));
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(),
             QStringLiteral("first paragraph words"));
    // The range is given as first block, offset, last block, offset. The text is 21 characters
    // long, so the end is behind its last letter and does not run into the second paragraph.
    QCOMPARE(f.canvas->selectionBlockRange(), (QVariantList{0, 0, 0, 21}));
    // A click six pixels or more away starts afresh.
    QCoreApplication::sendEvent(f.canvas, &dbl);
    // A new double click starts the count again, so that the press after it differs from the
    // earlier one in its distance alone.
    mouse(f.canvas, QEvent::MouseButtonRelease, at);
    mouse(f.canvas, QEvent::MouseButtonPress, at + QPointF(6, 0));
    mouse(f.canvas, QEvent::MouseButtonRelease, at + QPointF(6, 0));
    QCOMPARE(f.canvas->selectionLength(), 0);
}

// A press inside a selection may become either a click or a drag of the text, and what decides is
// whether the pointer moves. The test goes through both, then the drag with tracking on, and then
// in a locked document.
void TestCanvasInput::selectedTextMovesByDragAndDrop()
{
    Fixture f({QStringLiteral("alpha beta gamma")});
    // Select "beta".
    key(f.canvas, Qt::Key_Home);
    for (int i = 0; i < 6; ++i)
        key(f.canvas, Qt::Key_Right);
    for (int i = 0; i < 4; ++i)
        key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), QStringLiteral("beta"));
    // A click inside the selection without moving collapses the caret.
    const QPointF inside = f.itemPointOf(8);
    click(f.canvas, inside);
    // The press alone must not drop the selection, as a drag might follow; it is the release
    // without movement that does.
    QCOMPARE(f.canvas->selectionLength(), 0);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("alpha beta gamma"));
    // The click left the caret at 8. Two steps back and four with Shift select "beta" again.
    for (int i = 0; i < 2; ++i)
        key(f.canvas, Qt::Key_Left);
    for (int i = 0; i < 4; ++i)
        key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    // Dragged to the end of the paragraph it moves there as one undo step.
    const QPointF target = f.itemPointOf(16);
    QSignalSpy selecting(f.canvas, &BxExtendedCanvas::selectingChanged);
    mouse(f.canvas, QEvent::MouseButtonPress, inside);
    mouse(f.canvas, QEvent::MouseMove, target);
    // While dragging, the place for the drop can be asked for, so that a mark can be drawn there;
    // without a drag it is -1.
    QCOMPARE(f.canvas->dragMoveDropPosition(), 16);
    mouse(f.canvas, QEvent::MouseButtonRelease, target);
    // Position 16 was counted in the old text. Taking out the four letters before it moves the
    // target to 12, and both spaces around the old word stay.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("alpha  gammabeta"));
    QCOMPARE(f.canvas->dragMoveDropPosition(), -1);
    // One signal when the gesture starts and one when it ends.
    QCOMPARE(selecting.count(), 2);
    key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("alpha beta gamma"));
    // With change tracking the old text stays, marked deleted, and the moved
    // copy is a tracked insertion.
    QObject manager;
    manager.setProperty("trackingEnabled", true);
    manager.setProperty("currentAuthor", QStringLiteral("Lee"));
    f.canvas->setTrackChangesManager(&manager);
    key(f.canvas, Qt::Key_Home);
    for (int i = 0; i < 6; ++i)
        key(f.canvas, Qt::Key_Right);
    for (int i = 0; i < 4; ++i)
        key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    mouse(f.canvas, QEvent::MouseButtonPress, inside);
    mouse(f.canvas, QEvent::MouseMove, target);
    mouse(f.canvas, QEvent::MouseButtonRelease, target);
    // Nothing is taken out now: "beta" stays at 6 to 10, marked as deleted, and the copy stands at
    // 16 to 20, marked as inserted.
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("alpha beta gammabeta"));
    for (int i = 6; i < 10; ++i)
        QCOMPARE(call(f.canvas, "charChangeTypeAt", i).toInt(), 2);
    for (int i = 16; i < 20; ++i)
        QCOMPARE(call(f.canvas, "charChangeTypeAt", i).toInt(), 1);
    // The copy and the deletion marks form one undo step, so both are gone together.
    key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("alpha beta gamma"));
    QCOMPARE(call(f.canvas, "charChangeTypeAt", 6).toInt(), 0);
    // The manager is destroyed before the fixture, being declared later, so the canvas must let go
    // of it here.
    f.canvas->setTrackChangesManager(nullptr);
    // In a locked document the drag only places the caret.
    key(f.canvas, Qt::Key_Home);
    f.vm.readOnly = true;
    for (int i = 0; i < 4; ++i)
        key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    const int start = f.canvas->selectionStart();
    // One letter into the selection, so that the press would start a drag if the document were not
    // locked.
    const QPointF in = f.itemPointOf(start + 1);
    mouse(f.canvas, QEvent::MouseButtonPress, in);
    mouse(f.canvas, QEvent::MouseMove, target);
    mouse(f.canvas, QEvent::MouseButtonRelease, target);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("alpha beta gamma"));
    QCOMPARE(f.canvas->selectionLength(), 0);
}

// The format taken from the caret is laid over the next selection made with the mouse, once. The
// colours and weights of three words tell which of them have been painted.
void TestCanvasInput::formatPainterPaintsOnce()
{
    Fixture f({QStringLiteral("source target plain")});
    QTextCursor c(f.doc());
    c.setPosition(0);
    c.setPosition(6, QTextCursor::KeepAnchor);
    QTextCharFormat boldRed;
    boldRed.setFontWeight(QFont::Bold);
    boldRed.setForeground(QColor(Qt::red));
    c.mergeCharFormat(boldRed);
    key(f.canvas, Qt::Key_Home);
    // One step in, so the caret stands behind the first letter of "source" and takes its bold red.
    key(f.canvas, Qt::Key_Right);
    call(f.canvas, "canvasCaptureFormatPainter");
    f.vm.formatPainterActive = true;
    // Dragging over "target" paints it on release.
    mouse(f.canvas, QEvent::MouseButtonPress, f.itemPointOf(7));
    // Positions 7 to 13 are the word "target".
    const QPointF to = f.itemPointOf(13);
    mouse(f.canvas, QEvent::MouseMove, to);
    mouse(f.canvas, QEvent::MouseButtonRelease, to);
    QCOMPARE(formatAt(f.doc(), 8).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(f.doc(), 8).foreground().color(), QColor(Qt::red));
    // The view model is told that the painter is finished. The one used here just counts and
    // leaves its flag on, so the untouched next selection shows that the canvas itself has dropped
    // the captured format.
    QCOMPARE(f.vm.painterDeactivations, 1);
    // Painted once: the next selection stays as it is.
    mouse(f.canvas, QEvent::MouseButtonPress, f.itemPointOf(14));
    const QPointF end = f.itemPointOf(19);
    mouse(f.canvas, QEvent::MouseMove, end);
    mouse(f.canvas, QEvent::MouseButtonRelease, end);
    QCOMPARE(formatAt(f.doc(), 16).fontWeight(), int(QFont::Normal));
    // A captured run without a colour paints black.
    key(f.canvas, Qt::Key_End);
    // Captured from "plain", which has no colour of its own. Painting has to write black in place
    // of the red, or the old colour would stay.
    call(f.canvas, "canvasCaptureFormatPainter");
    mouse(f.canvas, QEvent::MouseButtonPress, f.itemPointOf(0));
    const QPointF sourceEnd = f.itemPointOf(6);
    mouse(f.canvas, QEvent::MouseMove, sourceEnd);
    mouse(f.canvas, QEvent::MouseButtonRelease, sourceEnd);
    QCOMPARE(formatAt(f.doc(), 2).foreground().color(), QColor(Qt::black));
    QCOMPARE(formatAt(f.doc(), 2).fontWeight(), int(QFont::Normal));
    // Disarmed, it paints nothing.
    key(f.canvas, Qt::Key_Right);
    call(f.canvas, "canvasCaptureFormatPainter");
    // After disarming, the view model's flag is still on, but there is no captured format left to
    // paint.
    call(f.canvas, "canvasDisarmFormatPainter");
    mouse(f.canvas, QEvent::MouseButtonPress, f.itemPointOf(7));
    mouse(f.canvas, QEvent::MouseMove, to);
    mouse(f.canvas, QEvent::MouseButtonRelease, to);
    QCOMPARE(formatAt(f.doc(), 8).foreground().color(), QColor(Qt::red));
    // Two drags have painted; disarming and the drag after it add nothing to the count.
    QCOMPARE(f.vm.painterDeactivations, 2);
}

void TestCanvasInput::selectionToolbarAnchorAndRightClick()
{
    Fixture f({QStringLiteral("some words to select here")});
    // Counts changes of the anchor, the point where the selection toolbar appears. A null
    // rectangle means that no toolbar is wanted.
    QSignalSpy anchor(f.canvas, &BxExtendedCanvas::selectionToolbarAnchorChanged);
    const QPointF from = f.itemPointOf(5);
    const QPointF to = f.itemPointOf(13);
    mouse(f.canvas, QEvent::MouseButtonPress, from);
    mouse(f.canvas, QEvent::MouseMove, to);
    mouse(f.canvas, QEvent::MouseButtonRelease, to);
    // One change for the whole gesture, so the toolbar does not run after the pointer during the
    // drag.
    QCOMPARE(anchor.count(), 1);
    const QRectF a = f.canvas->selectionToolbarAnchor();
    const QRectF caret = f.canvas->canvasCaretScreenRect();
    // The anchor has no width: x is where the mouse was let go, and top and height are those of
    // the caret there.
    QCOMPARE(a, QRectF(to.x(), caret.top(), 0, caret.height()));
    // The caret-state refresh keeps it over the same selection.
    QCoreApplication::processEvents();
    QVERIFY(!f.canvas->selectionToolbarAnchor().isNull());
    // A right click keeps the selection and is left for the context menu;
    // like every press it hides the toolbar.
    QVERIFY(!mouse(f.canvas, QEvent::MouseButtonPress, f.itemPointOf(20), Qt::RightButton));
    QCOMPARE(call(f.canvas, "canvasSelectedText").toString(), QStringLiteral("words to"));
    QVERIFY(f.canvas->selectionToolbarAnchor().isNull());
    QCOMPARE(anchor.count(), 2);
    // Lets go of the selection, as the next right click is about a document without one.
    key(f.canvas, Qt::Key_Right);
    // Without a selection a right click moves the caret.
    mouse(f.canvas, QEvent::MouseButtonPress, f.itemPointOf(20), Qt::RightButton);
    QCOMPARE(f.canvas->cursorOffset(), 20);
    // In a locked document no anchor is offered.
    f.vm.readOnly = true;
    mouse(f.canvas, QEvent::MouseButtonPress, from);
    mouse(f.canvas, QEvent::MouseMove, to);
    mouse(f.canvas, QEvent::MouseButtonRelease, to);
    // Selecting still works in a locked document; it is just the toolbar, which offers edits, that
    // stays away.
    QVERIFY(f.canvas->selectionLength() > 0);
    QVERIFY(f.canvas->selectionToolbarAnchor().isNull());
    // Scrolling clears it too.
    f.vm.readOnly = false;
    // Collapses the selection first. A press inside it would start a drag of the text and not a
    // new selection.
    key(f.canvas, Qt::Key_Right);
    mouse(f.canvas, QEvent::MouseButtonPress, from);
    mouse(f.canvas, QEvent::MouseMove, to);
    mouse(f.canvas, QEvent::MouseButtonRelease, to);
    QVERIFY(!f.canvas->selectionToolbarAnchor().isNull());
    f.canvas->setScrollY(3);
    QVERIFY(f.canvas->selectionToolbarAnchor().isNull());
    // In the page grid presses do nothing.
    f.vm.readOnly = false;
    f.canvas->setGridColumns(2);
    const int at = f.canvas->cursorOffset();
    // The press is accepted, so nothing behind the canvas gets it, but the caret does not move.
    QVERIFY(mouse(f.canvas, QEvent::MouseButtonPress, QPointF(300, 80)));
    QCOMPARE(f.canvas->cursorOffset(), at);
}

// Drags a column divider and then a row border. Many moves must end as one change and one undo
// step, and the results are stored in the table's format.
void TestCanvasInput::tableDividersDragAsOneStep()
{
    Fixture f({QStringLiteral("before")});
    QTextTable *table = insertTwoByTwoTable(f.doc());
    const BxTableLayout t = f.layouter()->tableLayout(table);
    // The point is at half the table's height, away from the outer edges, but still on the
    // divider.
    const QPointF divider = f.itemPoint(QPointF(t.columnLines[0], t.bounds.center().y()));
    QSignalSpy modified(f.canvas, &BxExtendedCanvas::contentModified);
    // A press and release without movement changes nothing.
    click(f.canvas, divider);
    QCOMPARE(modified.count(), 0);
    mouse(f.canvas, QEvent::MouseButtonPress, divider);
    // Several moves with growing distance, each measured from the press. Were each added to the
    // last, the column would grow by 60 and not by 30.
    for (int dx : {10, 20, 30}) {
        const QPointF p = divider + QPointF(dx, 0);
        mouse(f.canvas, QEvent::MouseMove, p);
    }
    mouse(f.canvas, QEvent::MouseButtonRelease, divider + QPointF(30, 0));
    QCOMPARE(modified.count(), 1);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    // The first column has grown by the 30 points of the drag. Its old width is measured from the
    // table's left edge to the divider, which need not be exactly 100.
    QVERIFY(qAbs(widths[0].rawValue() - (t.columnLines[0] - t.bounds.left() + 30)) < 0.01);
    key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(table->format().columnWidthConstraints().at(0).rawValue(), 100.0);
    // A row border dragged up past its row leaves the row 8 pt high.
    const BxTableLayout t2 = f.layouter()->tableLayout(table);
    const QPointF border = f.itemPoint(QPointF(t2.bounds.left() + 20, t2.rowLines[1]));
    mouse(f.canvas, QEvent::MouseButtonPress, border);
    // 100 points up is far above the top of the row, so the height would become negative and is
    // held at 8.
    const QPointF up = border - QPointF(0, 100);
    mouse(f.canvas, QEvent::MouseMove, up);
    mouse(f.canvas, QEvent::MouseButtonRelease, up);
    const QVariantList heights = table->format().property(BxProperty::BxTableRowHeights).toList();
    QCOMPARE(heights.size(), 2);
    QCOMPARE(heights.at(0).toDouble(), 8.0);
}

// A shape is an empty paragraph whose block properties give its place and size. The test selects,
// moves, resizes and deletes it with the mouse and keys, reading the offset and screen rectangle
// after each step.
void TestCanvasInput::objectsSelectAndShapesMove()
{
    Fixture f({QStringLiteral("text above"), QString(), QStringLiteral("text below")});
    QTextBlockFormat shape;
    shape.setProperty(BxProperty::BxBlockKind, 7);
    shape.setProperty(BxProperty::BxShapeX, 20.0);
    shape.setProperty(BxProperty::BxShapeY, 0.0);
    shape.setProperty(BxProperty::BxShapeWidth, 80.0);
    shape.setProperty(BxProperty::BxShapeHeight, 40.0);
    // The second paragraph becomes the shape; the text above and below is there to be clicked on
    // and to be left alone.
    QTextCursor(f.doc()->findBlockByNumber(1)).mergeBlockFormat(shape);
    QVERIFY(f.canvas->selectShapeAtCursor());
    QVERIFY(f.canvas->hasSelectedShape());
    const QRectF screen = f.canvas->selectedShapeScreenRect();
    QVERIFY(screen.isValid());
    QCOMPARE(screen.size(), QSizeF(80, 40));
    // Click elsewhere: let go; click on the shape: select it and drag it.
    click(f.canvas, f.itemPointOf(2));
    QVERIFY(!f.canvas->hasSelectedShape());
    // The centre is far from the handles at the corners, so a press there moves the shape and does
    // not resize it.
    const QPointF grab = screen.center();
    mouse(f.canvas, QEvent::MouseButtonPress, grab);
    QVERIFY(f.canvas->hasSelectedShape());
    // Two points are too little for a move. This lets a click with an unsteady hand select the
    // shape without shifting it.
    const QPointF small = grab + QPointF(2, 0);
    mouse(f.canvas, QEvent::MouseMove, small);
    QCOMPARE(f.canvas->selectedShapeOffset(), QPointF(20, 0)); // under the threshold
    const QPointF far = grab + QPointF(15, 5);
    mouse(f.canvas, QEvent::MouseMove, far);
    mouse(f.canvas, QEvent::MouseButtonRelease, far);
    // Once past the threshold the whole distance from the press counts: 20 + 15 = 35 and 0 + 5 =
    // 5. The part under the threshold is not lost.
    QCOMPARE(f.canvas->selectedShapeOffset(), QPointF(35, 5));
    key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.canvas->selectedShapeOffset(), QPointF(20, 0));
    // Resizing from the bottom-right handle, never below 8 pt.
    const QRectF r = f.canvas->selectedShapeScreenRect();
    mouse(f.canvas, QEvent::MouseButtonPress, r.bottomRight());
    const QPointF shrink = r.bottomRight() - QPointF(200, 10);
    mouse(f.canvas, QEvent::MouseMove, shrink);
    mouse(f.canvas, QEvent::MouseButtonRelease, shrink);
    // The width, 80 - 200, would be negative and is held at 8; the height becomes 40 - 10 = 30.
    // Each side is limited by itself.
    QCOMPARE(f.canvas->selectedShapeScreenRect().size(), QSizeF(8, 30));
    // Delete removes the selected shape paragraph.
    QCOMPARE(f.doc()->blockCount(), 3);
    key(f.canvas, Qt::Key_Delete);
    // The shape is its paragraph, so deleting it removes the whole block and leaves no empty line
    // behind.
    QCOMPARE(f.doc()->blockCount(), 2);
    QVERIFY(!f.canvas->hasSelectedShape());
}

// Inline pictures change while the handle is dragged, floating ones when it is let go. Both are
// resized with the aspect ratio locked, and the test reads sizes at the times that show this
// difference.
void TestCanvasInput::picturesResizeAndFloatsMoveOnRelease()
{
    Fixture f({QStringLiteral("text")});
    QImage picture(80, 40, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    QVERIFY(f.canvas->canvasInsertImage(picture, {}, 80, 40));
    // Paints the canvas into an image and counts reddish pixels. The picture is green and the text
    // is not red, so a count above zero must come from the marks of the selection.
    auto redPixels = [&] {
        QImage image(800, 600, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        f.canvas->paint(&painter);
        painter.end();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qRed(image.pixel(x, y)) > 180 && qGreen(image.pixel(x, y)) < 90
                         && qBlue(image.pixel(x, y)) < 100
                     ? 1
                     : 0;
        return n;
    };
    QCOMPARE(redPixels(), 0);
    QVERIFY(f.canvas->selectImageAtCursor());
    // The selected picture shows its outline and four handles.
    QVERIFY(redPixels() > 4 * 16);
    f.canvas->setImageAspectLocked(true);
    const QRectF r = f.canvas->selectedImageScreenRect();
    QCOMPARE(r.size(), QSizeF(80, 40));
    // Dragged at its bottom-right corner 40 pt right and 10 pt down, it grows
    // by 40 pt and keeps its ratio; the drag is one undo step.
    QSignalSpy modified(f.canvas, &BxExtendedCanvas::contentModified);
    mouse(f.canvas, QEvent::MouseButtonPress, r.bottomRight());
    for (const QPointF step : {QPointF(20, 5), QPointF(40, 10)}) {
        const QPointF p = r.bottomRight() + step;
        mouse(f.canvas, QEvent::MouseMove, p);
    }
    mouse(f.canvas, QEvent::MouseButtonRelease, r.bottomRight() + QPointF(40, 10));
    // The ratio of 80 to 40 is kept: the width grows by 40 to 120, and the height follows to 60,
    // although the pointer went down by just 10.
    QCOMPARE(f.canvas->selectedImageScreenRect().size(), QSizeF(120, 60));
    QVERIFY(modified.count() >= 1);
    key(f.canvas, Qt::Key_Z, Qt::ControlModifier);
    // The picture is selected again after the undo, because its size is read from the selected
    // picture's rectangle.
    QVERIFY(f.canvas->selectImageAtCursor());
    QCOMPARE(f.canvas->selectedImageScreenRect().size(), QSizeF(80, 40));

    // A floating picture moves once, on release, and only past 3 pt.
    BxFloatingObject fl;
    fl.image = picture;
    fl.width = 60;
    fl.height = 30;
    // Anchored to the page with a position of its own, the float stands clear of the inline
    // picture, so that a press cannot hit both.
    fl.pageAnchored = true;
    fl.hasPosition = true;
    fl.x = 150;
    fl.y = 300;
    fl.anchorBlock = 0;
    f.doc()->floats.append(fl);
    // The last one added, whatever the list held before.
    const int index = int(f.doc()->floats.size()) - 1;
    const QRectF start = f.layouter()->floatRect(index);
    QVERIFY(start.isValid());
    const QPointF grab = f.itemPoint(start.center());
    // Presses at the float's centre, moves, checks that the layout still shows the old place, and
    // releases. The grab point is worked out once, from the starting place, so the second drag
    // relies on the first having moved nothing.
    auto drag = [&](QPointF by) {
        mouse(f.canvas, QEvent::MouseButtonPress, grab);
        const QPointF p = grab + by;
        mouse(f.canvas, QEvent::MouseMove, p);
        QCOMPARE(f.layouter()->floatRect(index), start); // nothing changes while moving
        mouse(f.canvas, QEvent::MouseButtonRelease, p);
    };
    // Two points count as a click: the float is selected and stays where it is.
    drag(QPointF(2, 0));
    QCOMPARE(f.canvas->selectedFloat(), index);
    QCOMPARE(f.layouter()->floatRect(index), start);
    drag(QPointF(4, 0));
    QVERIFY(qAbs(f.layouter()->floatRect(index).left() - (start.left() + 4)) < 0.01);
    // Resized from its bottom-right handle on release.
    const QRectF now = f.layouter()->floatRect(index);
    const QPointF corner = f.itemPoint(now.bottomRight());
    mouse(f.canvas, QEvent::MouseButtonPress, corner);
    const QPointF bigger = corner + QPointF(30, 0);
    mouse(f.canvas, QEvent::MouseMove, bigger);
    QCOMPARE(f.layouter()->floatRect(index).size(), now.size());
    mouse(f.canvas, QEvent::MouseButtonRelease, bigger);
    // The lock set above holds for floats too: 60 + 30 = 90 wide, and half of that, 45, high.
    QCOMPARE(f.layouter()->floatRect(index).size(), QSizeF(90, 45));
}

void TestCanvasInput::theHeldHandleResizesItsOwnPicture()
{
    // Two pictures in one paragraph: the handle of the second resizes the
    // second, whatever the caret's paragraph holds first.
    Fixture f({QStringLiteral("text")});
    QImage picture(80, 40, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // Both pictures use the same image under one name, so the image cannot tell them apart; their
    // sizes are kept in the character format at each position.
    f.doc()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("two-pics")), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("two-pics"));
    image.setWidth(80);
    image.setHeight(40);
    QTextCursor c(f.doc());
    c.movePosition(QTextCursor::End);
    const int first = c.position();
    c.insertImage(image);
    c.insertText(QStringLiteral(" "));
    // The first picture takes one position and the space another, so the second is two after the
    // first.
    const int second = c.position();
    c.insertImage(image);
    // 20 pixels to the right of its left edge, inside the second picture and clear of its handles.
    const QPointF onSecond = f.itemPointOf(second) + QPointF(20, 0);
    click(f.canvas, onSecond);
    QVERIFY(f.canvas->hasSelectedImage());
    const QRectF r = f.canvas->selectedImageScreenRect();
    QCOMPARE(r.size(), QSizeF(80, 40));
    mouse(f.canvas, QEvent::MouseButtonPress, r.bottomRight());
    const QPointF to = r.bottomRight() + QPointF(40, 10);
    mouse(f.canvas, QEvent::MouseMove, to);
    mouse(f.canvas, QEvent::MouseButtonRelease, to);
    // The ratio is not locked in this test, so width and height follow the pointer separately: 80
    // + 40 and 40 + 10. The first picture must still have its old size.
    QCOMPARE(formatAt(f.doc(), second).toImageFormat().width(), 120.0);
    QCOMPARE(formatAt(f.doc(), second).toImageFormat().height(), 50.0);
    QCOMPARE(formatAt(f.doc(), first).toImageFormat().width(), 80.0);
    QCOMPARE(formatAt(f.doc(), first).toImageFormat().height(), 40.0);
}

void TestCanvasInput::rebuildDuringADragEndsIt_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("authoritative");
    // Each gesture runs twice, once with a rebuild from the model and once with a refresh, which
    // gives 18 rows.
    for (const char *gesture : {"column divider", "row border", "picture handle", "shape handle",
                                "shape", "float handle", "float", "selected text", "edit group"}) {
        QTest::addRow("%s, model rebuild", gesture) << QString::fromLatin1(gesture) << true;
        QTest::addRow("%s, refresh", gesture) << QString::fromLatin1(gesture) << false;
    }
}

void TestCanvasInput::rebuildDuringADragEndsIt()
{
    // The view model rebuilds the canvas while a gesture is under way. The
    // gesture ends with the document it was made on: the pointer that still
    // moves and lets go changes nothing, and the new document takes edits
    // that reach the model on save.
    QFETCH(QString, gesture);
    QFETCH(bool, authoritative);
    Fixture f({QStringLiteral("alpha beta gamma"), QString(), QStringLiteral("last")});
    QImage picture(80, 40, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    // Each branch sets up its object and leaves here the point at which the gesture is to begin;
    // from there on all mouse gestures share one path. The "edit group" row has no such point.
    QPointF press;
    if (gesture == QLatin1String("column divider") || gesture == QLatin1String("row border")) {
        QTextTable *table = insertTwoByTwoTable(f.doc());
        const BxTableLayout t = f.layouter()->tableLayout(table);
        press = gesture == QLatin1String("column divider")
                    ? f.itemPoint(QPointF(t.columnLines[0], t.bounds.center().y()))
                    : f.itemPoint(QPointF(t.bounds.left() + 20, t.rowLines[1]));
    } else if (gesture == QLatin1String("picture handle")) {
        QVERIFY(f.canvas->canvasInsertImage(picture, {}, 80, 40));
        QVERIFY(f.canvas->selectImageAtCursor());
        press = f.canvas->selectedImageScreenRect().bottomRight();
    } else if (gesture.startsWith(QLatin1String("shape"))) {
        QTextBlockFormat shape;
        shape.setProperty(BxProperty::BxBlockKind, 7);
        shape.setProperty(BxProperty::BxShapeWidth, 80.0);
        shape.setProperty(BxProperty::BxShapeHeight, 40.0);
        QTextCursor(f.doc()->findBlockByNumber(1)).mergeBlockFormat(shape);
        // Brings the caret from the first paragraph to the shape's own, so that the call below can
        // find it.
        key(f.canvas, Qt::Key_Down);
        QVERIFY(f.canvas->selectShapeAtCursor());
        const QRectF r = f.canvas->selectedShapeScreenRect();
        press = gesture == QLatin1String("shape") ? r.center() : r.bottomRight();
    } else if (gesture.startsWith(QLatin1String("float"))) {
        BxFloatingObject fl;
        fl.image = picture;
        fl.width = 60;
        fl.height = 30;
        fl.pageAnchored = true;
        fl.hasPosition = true;
        fl.x = 150;
        fl.y = 300;
        f.doc()->floats.append(fl);
        // The float was added behind the layout's back. Marking the contents as changed makes it
        // lay out the text again with the float in it.
        f.doc()->markContentsDirty(0, f.doc()->characterCount());
        const QRectF r = f.layouter()->floatRect(0);
        // The float is selected by a full click first, so that the next press on its corner meets
        // a handle.
        click(f.canvas, f.itemPoint(r.center()));
        QCOMPARE(f.canvas->selectedFloat(), 0);
        press = f.itemPoint(gesture == QLatin1String("float") ? r.center() : r.bottomRight());
    } else if (gesture == QLatin1String("selected text")) {
        key(f.canvas, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 6; ++i)
            key(f.canvas, Qt::Key_Right);
        for (int i = 0; i < 4; ++i)
            key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
        press = f.itemPointOf(8);
    }
    const bool pointer = gesture != QLatin1String("edit group");
    if (pointer) {
        mouse(f.canvas, QEvent::MouseButtonPress, press);
        // Far enough to be past the movement thresholds. The button stays down, so the rebuild
        // below falls into the middle of the gesture.
        mouse(f.canvas, QEvent::MouseMove, press + QPointF(12, 6));
        // The gesture is under way.
        if (gesture == QLatin1String("picture handle"))
            QVERIFY(f.canvas->selectedImageScreenRect().width() > 80);
        else if (gesture == QLatin1String("shape handle"))
            QVERIFY(f.canvas->selectedShapeScreenRect().width() > 80);
        else if (gesture == QLatin1String("shape"))
            QVERIFY(f.canvas->selectedShapeOffset().x() > 0);
    } else {
        // The counterpart without a mouse: an edit group is opened and text inserted, and the
        // group is still open when the rebuild comes.
        key(f.canvas, Qt::Key_Home, Qt::ControlModifier);
        call(f.canvas, "canvasBeginEditGroup");
        call(f.canvas, "canvasInsertText", QStringLiteral("GRP"));
    }

    if (authoritative)
        f.canvas->rebuildFromModelAuthoritative();
    else
        f.canvas->refreshLayout();
    // Taken after the rebuild, since the text may rightly differ from before: this is the state
    // that the rest of the gesture must not change.
    const QString rebuilt = f.canvas->currentPlainText();
    if (pointer) {
        // The point is worked out in the new document. For the text drag it would be a valid place
        // to drop, so nothing but the ended gesture prevents a move.
        const QPointF end = f.itemPointOf(f.doc()->lastBlock().position());
        mouse(f.canvas, QEvent::MouseMove, end);
        mouse(f.canvas, QEvent::MouseButtonRelease, end);
    } else {
        // Closes a group that was opened on the old document; it must not upset the undo history
        // of the new one.
        call(f.canvas, "canvasEndEditGroup");
    }
    QCOMPARE(f.canvas->currentPlainText(), rebuilt);

    // The typed text is a word found nowhere else, so finding it in the saved data shows that
    // edits still travel from the new document to the model.
    key(f.canvas, Qt::Key_End, Qt::ControlModifier);
    type(f.canvas, QStringLiteral("ZQZ"));
    f.vm.aboutToSave();
    const QByteArray saved = f.model.toJsonBytes(QJsonDocument::Compact);
    QVERIFY2(saved.contains("ZQZ"), saved.constData());
    // What the group typed before a refresh reached the model with it.
    if (!pointer && !authoritative)
        QVERIFY2(saved.contains("GRP"), saved.constData());
    // One undo takes back exactly the typed word. If the old gesture had left something in the
    // history, or an edit group open, the text would differ from the rebuilt one.
    call(f.canvas, "canvasUndo");
    QCOMPARE(f.canvas->currentPlainText(), rebuilt);
}

void TestCanvasInput::compositionAndCommitInOneEventArePainted()
{
    // A Korean input method commits the finished syllable and starts the next
    // one in the same event.
    Fixture f({QString()});
    // This test looks at painted pixels of a canvas with the focus, so unlike the others it shows
    // its window.
    f.window.show();
    f.canvas->forceActiveFocus();
    QVERIFY(f.canvas->hasActiveFocus());
    // Paints the canvas on white without a screen, so that the pixel colours below can be worked
    // out exactly.
    const auto render = [&f] {
        QImage image(800, 600, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        f.canvas->paint(&painter);
        return image;
    };
    // Pixels of the composition box: (179, 212, 255) at alpha 170 on white.
    const auto boxPixels = [](const QImage &image, const QRectF &area) {
        int n = 0;
        // Cut to the image, because reading a pixel outside it is not valid.
        const QRect r = area.toAlignedRect().intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Alpha 170 is two thirds, the rest being white: 179 * 2/3 + 85 = 204 and 212 *
                // 2/3 + 85 = 226, while blue stays at 255. The tolerance of 4 takes up rounding.
                n += qAbs(qRed(p) - 204) <= 4 && qAbs(qGreen(p) - 226) <= 4 && qBlue(p) >= 250;
            }
        }
        return n;
    };
    // Counts dark pixels, that is, the strokes of a letter, which shows that a glyph was drawn
    // there and not just its box.
    const auto darkPixels = [](const QImage &image, const QRectF &area) {
        int n = 0;
        const QRect r = area.toAlignedRect().intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(image.pixel(x, y)) < 100;
        return n;
    };
    QInputMethodEvent start(QStringLiteral("ㅎ"), {});
    QCoreApplication::sendEvent(f.canvas, &start);
    // One event carries both parts: the commit string goes into the document, and the new
    // syllable, with the cursor behind it, becomes the composition.
    QInputMethodEvent both(QStringLiteral("ㄱ"),
                           {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 1, 1)});
    both.setCommitString(QStringLiteral("한"));
    QCoreApplication::sendEvent(f.canvas, &both);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("한"));
    // The caret counts the committed text alone, not the syllable being composed.
    QCOMPARE(f.canvas->cursorOffset(), 1);
    const QRectF caret = f.canvas->canvasCaretScreenRect();
    QVERIFY(caret.height() > 5);
    const QImage composing = render();
    // The pending syllable sits in its box right of the caret, the committed
    // one is drawn left of it.
    const QRectF after(caret.left() + 2, caret.top(), caret.height(), caret.height());
    // A square to the left of the caret, one pixel short of it, so that the edge of the
    // composition box cannot count as part of the committed syllable.
    const QRectF before(caret.left() - caret.height(), caret.top(), caret.height() - 1,
                        caret.height());
    QVERIFY(boxPixels(composing, after) > 10);
    QVERIFY(darkPixels(composing, after) > 3);
    QVERIFY(darkPixels(composing, before) > 3);
    // The committed syllable must have lost its box; a stale one here would make it look
    // unfinished.
    QCOMPARE(boxPixels(composing, before), 0);

    QInputMethodEvent done;
    done.setCommitString(QStringLiteral("글"));
    QCoreApplication::sendEvent(f.canvas, &done);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("한글"));
    // A commit without a new composition ends it, so no pixel of the whole canvas may still show
    // the box.
    QCOMPARE(boxPixels(render(), QRectF(0, 0, 800, 600)), 0);
    f.vm.aboutToSave();
    QVERIFY(f.model.toJsonBytes(QJsonDocument::Compact).contains(QStringLiteral("한글").toUtf8()));
}

// ---- accessibility ----------------------------------------------------------------------------

void TestCanvasInput::accessibleBoundaries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind"); // at, before or after
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    // The enum values are kept as int for the table's column and cast back in the test.
    const int word = QAccessible::WordBoundary;
    const int line = QAccessible::LineBoundary;
    const int chr = QAccessible::CharBoundary;
    const QString abcd = QStringLiteral("ab cd");
    // start and end are half open: 0 to 2 is "ab".
    QTest::newRow("word inside") << abcd << "at" << word << 1 << 0 << 2;
    // A space right behind a word counts as part of it for the question, but is not in the range
    // returned. The second of two spaces, in the next row, has no word before it and stands for
    // itself, 3 to 4.
    QTest::newRow("word on the space after it") << abcd << "at" << word << 2 << 0 << 2;
    QTest::newRow("second of two spaces") << QStringLiteral("ab  cd") << "at" << word << 3 << 3 << 4;
    QTest::newRow("word before") << abcd << "before" << word << 4 << 0 << 2;
    // Nothing found is an empty range at that end of the text: 0 to 0 here, and 5 to 5 after the
    // last word below.
    QTest::newRow("nothing before the start") << abcd << "before" << word << 0 << 0 << 0;
    QTest::newRow("word after") << abcd << "after" << word << 1 << 3 << 5;
    QTest::newRow("nothing after the end") << abcd << "after" << word << 4 << 5 << 5;
    QTest::newRow("char at") << abcd << "at" << chr << 4 << 4 << 5;
    QTest::newRow("char at the end") << abcd << "at" << chr << 5 << 5 << 5;
    QTest::newRow("char after") << abcd << "after" << chr << 1 << 2 << 3;
    // An offset past the text is treated as its end, 5, and gives an empty range and no error.
    QTest::newRow("offset clamped") << abcd << "at" << chr << 99 << 5 << 5;
    const QString twoParagraphs = QStringLiteral("first line\nsecond");
    // A line means a whole paragraph, however it wraps on the screen. The range stops at 10,
    // before the newline, and the next line starts at 11.
    QTest::newRow("line is the paragraph") << twoParagraphs << "at" << line << 3 << 0 << 10;
    QTest::newRow("line after") << twoParagraphs << "after" << line << 3 << 11 << 17;
    QTest::newRow("line before") << twoParagraphs << "before" << line << 12 << 0 << 10;
    // Without a boundary type the answer is the whole text.
    QTest::newRow("no boundary") << abcd << "at" << int(QAccessible::NoBoundary) << 2 << 0 << 5;
}

void TestCanvasInput::accessibleBoundaries()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(int, start);
    QFETCH(int, end);
    // Each part of the text becomes a paragraph, and the accessible text joins them with a newline
    // again, so offsets in the table and in the document agree.
    Fixture f(text.split(QLatin1Char('\n')));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.canvas);
    QVERIFY(iface);
    QAccessibleTextInterface *t = iface->textInterface();
    QVERIFY(t);
    // No valid answer contains -7, so an output the interface forgot to set would show.
    int s = -7, e = -7;
    const auto type = QAccessible::TextBoundaryType(boundary);
    const QString got = kind == "at"       ? t->textAtOffset(offset, type, &s, &e)
                        : kind == "before" ? t->textBeforeOffset(offset, type, &s, &e)
                                           : t->textAfterOffset(offset, type, &s, &e);
    QCOMPARE(s, start);
    QCOMPARE(e, end);
    // The returned string is checked against the returned range, since a screen reader uses both
    // and they must not contradict each other.
    QCOMPARE(got, text.mid(start, end - start));
}

// Checks the canvas as a screen reader sees it: role, name, text, selection and state. The
// interface is read-only, so its setters must have no effect, and out-of-range questions must get
// empty answers.
void TestCanvasInput::accessibleTextField()
{
    Fixture f({QStringLiteral("hello world"), QStringLiteral("two")});
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.canvas);
    QVERIFY(iface && iface->isValid());
    // One interface kind per process, however many canvases exist.
    Fixture other({QStringLiteral("x")});
    QCOMPARE(QAccessible::queryAccessibleInterface(other.canvas)->role(), QAccessible::EditableText);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    // The number itself is checked along with the name, as this is the value that assistive tools
    // receive.
    QCOMPARE(int(iface->role()), 42);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("문서 본문"));
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/translations/brixo_Pennix_en.qm")));
        QCoreApplication::installTranslator(&english);
        // The interface was made before the translator was installed, so the name has to be
        // translated at each question and not stored.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Document body"));
        QCoreApplication::removeTranslator(&english);
    }
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("hello world\ntwo"));
    QCOMPARE(iface->text(QAccessible::Description), QString());
    QCOMPARE(iface->childCount(), 0);
    QCOMPARE(iface->child(0), nullptr);
    QCOMPARE(iface->window(), &f.window);
    QCOMPARE(iface->parent(), QAccessible::queryAccessibleInterface(f.canvas->parentItem()));
    QCOMPARE(iface->rect().size(), QSize(800, 600));
    const QAccessible::State state = iface->state();
    QVERIFY(state.editable && state.multiLine && state.selectableText && state.focusable);
    // An interface that is not offered has to come back as null; an answer for a value would make
    // the text field look like a slider.
    QVERIFY(iface->interface_cast(QAccessible::ValueInterface) == nullptr);
    QAccessibleTextInterface *t = iface->textInterface();
    QCOMPARE(t->characterCount(), 15);
    // A negative start is raised to 0. In the next line a start behind the end gives an empty
    // string.
    QCOMPARE(t->text(-3, 5), QStringLiteral("hello"));
    QCOMPARE(t->text(5, 2), QString());
    QCOMPARE(t->selectionCount(), 0);
    int s = -1, e = -1;
    t->selection(0, &s, &e);
    // Without a selection both outputs are still written, as 0, and do not keep the -1 from
    // before.
    QCOMPARE(s, 0);
    QCOMPARE(e, 0);
    key(f.canvas, Qt::Key_Right);
    key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    key(f.canvas, Qt::Key_Right, Qt::ShiftModifier);
    // One step right and two with Shift select 1 to 3; the caret is at the moving end, 3.
    QCOMPARE(t->cursorPosition(), 3);
    QCOMPARE(t->selectionCount(), 1);
    t->selection(0, &s, &e);
    QCOMPARE(s, 1);
    QCOMPARE(e, 3);
    // Changes through accessibility are ignored.
    t->setCursorPosition(0);
    t->setSelection(0, 0, 5);
    iface->setText(QAccessible::Value, QStringLiteral("gone"));
    QCOMPARE(t->cursorPosition(), 3);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("hello world\ntwo"));
    // Questions about places on the screen are not answered: an empty rectangle, and -1 for the
    // offset.
    QCOMPARE(t->characterRect(0), QRect());
    QCOMPARE(t->offsetAtPoint(QPoint(1, 1)), -1);
    QCOMPARE(t->attributes(99, &s, &e), QString());
    // An offset past the text, which has 11 + 1 + 3 = 15 characters, gives no attributes and an
    // empty range at its end.
    QCOMPARE(s, 15);
    QCOMPARE(e, 15);
    // A canvas without a window answers as far as it can.
    BxExtendedCanvas loose;
    // This canvas has neither window, view model nor document, and each question must still get an
    // answer: null, an empty rectangle, no characters and no focus.
    QAccessibleInterface *bare = QAccessible::queryAccessibleInterface(&loose);
    QVERIFY(bare);
    QCOMPARE(bare->window(), nullptr);
    QCOMPARE(bare->rect(), QRect());
    QCOMPARE(bare->textInterface()->characterCount(), 0);
    QVERIFY(!bare->state().focused);
}

// Both classes with Q_OBJECT above, the view model and the test, are defined in this .cpp file, so
// the generated .moc is included after them.
QTEST_MAIN(TestCanvasInput)
#include "tst_canvasinput.moc"
