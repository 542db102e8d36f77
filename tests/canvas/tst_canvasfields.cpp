// References, fields and forms of the canvas: index, captions, bibliography,
// bookmarks and cross references, links, form fields and check boxes.

#include "bxcanvasfixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

namespace {

// Returns one entry per paragraph, so empty paragraphs stay visible and tests can compare the
// whole structure instead of one joined string. The walk ends when next() on the last block gives
// an invalid block.
QStringList blockTexts(QTextDocument *doc)
{
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

} // namespace

// Qt Test runs the private slots in the order declared here and feeds a slot from the one with the
// same name plus "_data". Each test builds its own Fixture, so no document, view model or bookmark
// carries over between tests. Canvas operations are called by name through call(), so a misspelt
// name or a wrong argument list shows up when the test runs, not when it is compiled. Offsets are
// document positions, where a paragraph break takes one place.
class TestCanvasFields : public QObject
{
    Q_OBJECT

private slots:
    void indexListsPagesOrCounts();
    void captionsCountTheirLabel();
    void bibliographyAfterTheCaret();
    void bookmarksAndCrossReferences();
    void links_data();
    void links();
    void bookmarkLinkIsFollowed();
    void textTypedAfterAnInsertedLinkIsPlain_data();
    void textTypedAfterAnInsertedLinkIsPlain();
    void formFieldsTakeTypingOnlyInside();
    void typingAfterAFieldStaysOutsideIt();
    void checkBoxes();
    void goToModelBlock();
    void guardedInReadOnly();
};

void TestCanvasFields::indexListsPagesOrCounts()
{
    // The term stands in the first and in the last of 82 paragraphs, spelt "Apple" and "APPLE", so
    // the index has to ignore case and report two different pages.
    QStringList paragraphs{QStringLiteral("Apple on the first page")};
    for (int i = 0; i < 80; ++i)
        paragraphs << QStringLiteral("filler paragraph %1").arg(i);
    paragraphs << QStringLiteral("an APPLE again later");
    Fixture f(paragraphs);
    // A guard for the test itself: on a single page the two places could not be told apart by page
    // number.
    QVERIFY(f.canvas->pageCount() >= 2);
    typeKey(f.canvas, Qt::Key_End, {}, Qt::ControlModifier);
    // The empty term must leave no line behind, and "pear", which the text does not contain, must
    // still be listed but without a page.
    call(f.canvas, "canvasInsertIndex", QStringList{"apple", "", "pear"});
    const QStringList texts = blockTexts(f.canvas->textDocument());
    // Only the last three paragraphs are compared, because the caret was at the document end and
    // the index follows the fillers. The page count is read after the insertion, so the later
    // "APPLE" is expected on the page that is last once the index is in place.
    QCOMPARE(texts.mid(texts.size() - 3),
             (QStringList{"Index", QStringLiteral("apple ... 1, %1").arg(f.canvas->pageCount()),
                          "pear"}));
    // Steps back from "pear" over the "apple" line to the "Index" heading.
    const QTextBlock heading = f.canvas->textDocument()->lastBlock().previous().previous();
    QCOMPARE(heading.blockFormat().stringProperty(BxProperty::BxStyleName),
             QStringLiteral("Heading 1"));
    // The style name is a block property and the weight belongs to the characters, so one could be
    // set without the other and both are checked.
    QCOMPARE(heading.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    // A single undo has to take back the heading and both entries together.
    call(f.canvas, "canvasUndo");
    QCOMPARE(blockTexts(f.canvas->textDocument()).size(), paragraphs.size());
}

void TestCanvasFields::captionsCountTheirLabel()
{
    Fixture f({QStringLiteral("picture one"), QStringLiteral("picture two")});
    // Offset 15 is inside "picture two", which starts at 12. The caption must go below that
    // paragraph without splitting it at the caret.
    selectRange(f.canvas, 15);
    call(f.canvas, "canvasInsertCaption", QStringLiteral("Figure"), QString());
    selectRange(f.canvas, 2);
    // This caption lands above the first one yet gets number 2: the number is one more than the
    // captions with that label already present, not the rank in reading order.
    call(f.canvas, "canvasInsertCaption", QStringLiteral("Figure"), QStringLiteral("Before"));
    // The caret is not moved before this call. "Table 1" is expected below "Figure 2. Before" and
    // not directly below "picture one", so an insertion has to leave the caret in its new caption.
    // Another label starts again at 1.
    call(f.canvas, "canvasInsertCaption", QStringLiteral("Table"), QString());
    QCOMPARE(blockTexts(f.canvas->textDocument()),
             (QStringList{"picture one", "Figure 2. Before", "Table 1", "picture two",
                          "Figure 1"}));
    const QTextBlock caption = f.canvas->textDocument()->begin().next();
    // The mask drops the vertical alignment bits, which share the same flags value.
    QCOMPARE(caption.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(caption.begin().fragment().charFormat().fontPointSize(), 9.0);
}

void TestCanvasFields::bibliographyAfterTheCaret()
{
    // The caret splits "head|tail". The text behind it is not moved to a paragraph of its own but
    // ends up attached to the last entry, and the empty entry adds no paragraph.
    Fixture f({QStringLiteral("headtail")});
    selectRange(f.canvas, 4);
    call(f.canvas, "canvasInsertBibliography", QStringList{"Kim, 2020.", "", "Lee, 2021."});
    QCOMPARE(blockTexts(f.canvas->textDocument()),
             (QStringList{"head", "References", "Kim, 2020.", "Lee, 2021.tail"}));
}

void TestCanvasFields::bookmarksAndCrossReferences()
{
    Fixture f({QStringLiteral("Target heading"), QStringLiteral("see here")});
    selectRange(f.canvas, 0);
    call(f.canvas, "canvasSetBookmark", QStringLiteral("B1"));
    QCOMPARE(call(f.canvas, "bookmarkPosition", QStringLiteral("B1")).toInt(), 0);
    // A missing bookmark gives -1, because 0 is a valid position, as the line before shows.
    QCOMPARE(call(f.canvas, "bookmarkPosition", QStringLiteral("B2")).toInt(), -1);
    // The stored place follows edits before it.
    selectRange(f.canvas, 0);
    typeKey(f.canvas, Qt::Key_X, QStringLiteral("x"));
    QCOMPARE(call(f.canvas, "bookmarkPosition", QStringLiteral("B1")).toInt(), 0);
    // Takes the extra letter out again, since the offsets below count on a heading of 14
    // characters: the second paragraph starts at 15 and "here" covers 19 to 23.
    typeKey(f.canvas, Qt::Key_Backspace);
    // A cross reference over a selection replaces it with the paragraph text.
    selectRange(f.canvas, 19, 23);
    QVERIFY(call(f.canvas, "canvasInsertCrossRef", QStringLiteral("B1")).toBool());
    QCOMPARE(blockTexts(f.canvas->textDocument()).at(1), QStringLiteral("see Target heading"));
    QVERIFY(!call(f.canvas, "canvasInsertCrossRef", QStringLiteral("missing")).toBool());
    // The result counts references whose text had to change, so a reference that is already up to
    // date adds nothing.
    QCOMPARE(call(f.canvas, "canvasUpdateCrossReferences").toInt(), 0);
    // Offset 14 is the end of the heading. The added "s" makes the copied text in the second
    // paragraph stale until the next update, which then reports 1, and a repeated update reports
    // 0.
    selectRange(f.canvas, 14);
    typeKey(f.canvas, Qt::Key_S, QStringLiteral("s"));
    QCOMPARE(call(f.canvas, "canvasUpdateCrossReferences").toInt(), 1);
    QCOMPARE(blockTexts(f.canvas->textDocument()).at(1), QStringLiteral("see Target headings"));
    QCOMPARE(call(f.canvas, "canvasUpdateCrossReferences").toInt(), 0);
    // The bookmark survives the write-back and the rebuild.
    f.vm.aboutToSave();
    f.canvas->rebuildFromModelAuthoritative();
    QVERIFY(f.vm.bookmarkNames.contains(QStringLiteral("B1")));
    // Moves the caret into the second paragraph first. Otherwise offset 0 after the jump could
    // simply be where it already was.
    selectRange(f.canvas, 25);
    QVERIFY(call(f.canvas, "canvasGoToBookmark", QStringLiteral("B1")).toBool());
    QCOMPARE(f.canvas->cursorOffset(), 0);
    QVERIFY(!call(f.canvas, "canvasGoToBookmark", QStringLiteral("B9")).toBool());
}

void TestCanvasFields::links_data()
{
    QTest::addColumn<bool>("withSelection");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("expected");
    // With an empty display text a selection keeps its own words, a given display text replaces
    // them, and without a selection the address itself becomes the text.
    QTest::newRow("selection kept") << true << "" << "go here now";
    QTest::newRow("selection replaced") << true << "there" << "go there now";
    QTest::newRow("url inserted") << false << "" << "go https://a.example here now";
}

void TestCanvasFields::links()
{
    QFETCH(bool, withSelection);
    QFETCH(QString, display);
    QFETCH(QString, expected);
    Fixture f({QStringLiteral("go here now")});
    if (withSelection)
        selectRange(f.canvas, 3, 7);
    else
        selectRange(f.canvas, 3);
    // The trailing space is part of the address and doubles as the gap before "here" in the
    // expected text. It also shows that the address is kept unchanged, because canvasLinkAtCursor
    // must return it with the space.
    const QString url = withSelection ? QStringLiteral("#B1") : QStringLiteral("https://a.example ");
    QVERIFY(call(f.canvas, "canvasInsertLink", display, url).toBool());
    QCOMPARE(f.canvas->currentPlainText(), expected);
    QTextCursor c(f.canvas->textDocument());
    // QTextCursor::charFormat() describes the character before the position, so 4 reads the first
    // linked character at 3, while 3 would read the plain space.
    c.setPosition(4);
    const QTextCharFormat link = c.charFormat();
    QVERIFY(link.isAnchor());
    QCOMPARE(link.foreground().color(), QColor(51, 109, 240));
    // For a target starting with "#" the name is also stored without that sign. A web address
    // leaves the property empty.
    QCOMPARE(link.stringProperty(BxProperty::BxLinkBookmarkName),
             withSelection ? QStringLiteral("B1") : QString());
    selectRange(f.canvas, 4);
    QCOMPARE(call(f.canvas, "canvasLinkAtCursor").toString(), url);
    selectRange(f.canvas, 0);
    QCOMPARE(call(f.canvas, "canvasLinkAtCursor").toString(), QString());
    // An empty address is refused even though a display text is given.
    QVERIFY(!call(f.canvas, "canvasInsertLink", QStringLiteral("x"), QString()).toBool());
}

void TestCanvasFields::textTypedAfterAnInsertedLinkIsPlain_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::newRow("end of the paragraph") << 2 << "go site!";
    QTest::newRow("inside the paragraph") << 0 << "site!go";
}

void TestCanvasFields::textTypedAfterAnInsertedLinkIsPlain()
{
    QFETCH(int, caret);
    QFETCH(QString, expected);
    Fixture f({QStringLiteral("go")});
    selectRange(f.canvas, caret);
    // Only the row that starts at the end needs a gap between "go" and the link. In the other row
    // the link goes in front of "go", and a space would break the expected text.
    if (caret > 0)
        typeKey(f.canvas, Qt::Key_Space, QStringLiteral(" "));
    QVERIFY(call(f.canvas, "canvasInsertLink", QStringLiteral("site"), QStringLiteral("https://a.example"))
                .toBool());
    typeKey(f.canvas, Qt::Key_Exclam, QStringLiteral("!"));
    QCOMPARE(f.canvas->currentPlainText(), expected);
    // In "go site!" the mark has index 7, so position 7 reads the "e" of the link and position 8
    // reads the mark itself.
    const int bang = int(expected.indexOf(QLatin1Char('!')));
    QTextCursor c(f.canvas->textDocument());
    c.setPosition(bang);
    QVERIFY(c.charFormat().isAnchor()); // the link's last letter
    c.setPosition(bang + 1);
    QVERIFY(!c.charFormat().isAnchor());
    // Address and colour are checked apart from the anchor flag, since a format can lose the flag
    // and still carry the other two.
    QCOMPARE(c.charFormat().anchorHref(), QString());
    QVERIFY(c.charFormat().foreground().color() != QColor(51, 109, 240));
    // The model gets the link and the plain text as two runs.
    f.canvas->syncModelFromExtended();
    const auto *paragraph = static_cast<const BxParagraph *>(f.model.section(0)->blocks.front().get());
    QString linked, plain;
    // Sorts the run texts by whether they carry an address, so the check does not depend on how
    // many runs the plain text is split into. The plain part also holds the "go", hence the
    // contains() below.
    for (const BxRun &run : paragraph->runs)
        (run.extras->linkUrl.isEmpty() ? plain : linked) += run.text;
    QCOMPARE(linked, QStringLiteral("site"));
    QVERIFY(plain.contains(QLatin1Char('!')));
}

void TestCanvasFields::bookmarkLinkIsFollowed()
{
    Fixture f({QStringLiteral("start"), QStringLiteral("target")});
    selectRange(f.canvas, 6);
    call(f.canvas, "canvasSetBookmark", QStringLiteral("T"));
    selectRange(f.canvas, 0);
    QVERIFY(call(f.canvas, "canvasInsertLink", QStringLiteral("jump"), QStringLiteral("#T")).toBool());
    selectRange(f.canvas, 1);
    QVERIFY(call(f.canvas, "canvasFollowLinkAtCursor").toBool());
    // The bookmark was set at 6, and inserting "jump" in front moved its paragraph to 10, so
    // following the link must use the shifted place.
    QCOMPARE(f.canvas->cursorOffset(), 10);
    selectRange(f.canvas, 1);
    // Inserting a link does not require its bookmark to exist; only following it fails. The caret
    // at 1 stands between the "j" of the old link and "bad", and the expected failure means that
    // the link to its right is the one looked up.
    QVERIFY(call(f.canvas, "canvasInsertLink", QStringLiteral("bad"), QStringLiteral("#none"))
                .toBool());
    selectRange(f.canvas, 1);
    QVERIFY(!call(f.canvas, "canvasFollowLinkAtCursor").toBool());
}

void TestCanvasFields::formFieldsTakeTypingOnlyInside()
{
    Fixture f({QStringLiteral("name: ")});
    selectRange(f.canvas, 6);
    // Created after the caret is placed, so the single signal expected below belongs to the
    // insertion alone.
    QSignalSpy changed(f.canvas, &BxExtendedCanvas::contentChanged);
    QVERIFY(call(f.canvas, "canvasInsertFormField", QStringLiteral("____"), QStringLiteral("who"),
                 1)
                .toBool());
    QCOMPARE(changed.count(), 1);
    // Moves the caret and returns the name of the field that typing there would extend. Outside a
    // field the property is missing and the name comes back empty. The field covers 6 to 10.
    auto fieldAt = [&](int position) {
        selectRange(f.canvas, position);
        return call(f.canvas, "formFieldFormatForTyping")
            .value<QTextCharFormat>()
            .stringProperty(BxProperty::BxFormFieldName);
    };
    QCOMPARE(fieldAt(6), QString());   // before its first character
    QCOMPARE(fieldAt(8), QStringLiteral("who"));
    QCOMPARE(fieldAt(10), QString());  // after its last character
    // With a selection the field at its start counts.
    selectRange(f.canvas, 7, 10);
    QCOMPARE(call(f.canvas, "formFieldFormatForTyping").value<QTextCharFormat>().intProperty(
                 BxProperty::BxFormFieldKind),
             1);
    // Form mode locks the canvas outside fields.
    f.vm.formModeEnabled = true;
    selectRange(f.canvas, 2);
    QVERIFY(call(f.canvas, "canvasFormModeLockedHere").toBool());
    selectRange(f.canvas, 8);
    QVERIFY(!call(f.canvas, "canvasFormModeLockedHere").toBool());
    // The caret is still inside the field, where typing is allowed, but form mode must refuse a
    // new field even there.
    QVERIFY(!call(f.canvas, "canvasInsertFormField", QStringLiteral("x"), QStringLiteral("y"), 1)
                 .toBool());
}

void TestCanvasFields::typingAfterAFieldStaysOutsideIt()
{
    Fixture f({QStringLiteral("name: ")});
    selectRange(f.canvas, 6);
    QVERIFY(call(f.canvas, "canvasInsertFormField", QStringLiteral("____"), QStringLiteral("who"),
                 1)
                .toBool());
    // Adds one because charFormat() looks at the character before the cursor.
    auto fieldOfChar = [&](int position) {
        QTextCursor c(f.canvas->textDocument());
        c.setPosition(position + 1);
        return c.charFormat().stringProperty(BxProperty::BxFormFieldName);
    };
    // Inside, typing extends the field; after its last character, reached
    // again with the arrow keys, it does not.
    selectRange(f.canvas, 8);
    typeKey(f.canvas, Qt::Key_A, QStringLiteral("a"));
    selectRange(f.canvas, 11);
    typeKey(f.canvas, Qt::Key_B, QStringLiteral("b"));
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("name: __a__b"));
    QCOMPARE(fieldOfChar(8), QStringLiteral("who"));
    QCOMPARE(fieldOfChar(10), QStringLiteral("who"));
    QCOMPARE(fieldOfChar(11), QString());
}

void TestCanvasFields::checkBoxes()
{
    Fixture f({QStringLiteral("ab") + QChar(0x2610) + QStringLiteral("cd"), QStringLiteral("task")});
    // The box is at 2. A caret at 1 touches only "a" and "b" and is refused, while carets at 2 and
    // 3 have the box directly after or before them and both must toggle it.
    selectRange(f.canvas, 1);
    QVERIFY(!call(f.canvas, "canvasToggleCheckbox").toBool());
    selectRange(f.canvas, 2);
    QVERIFY(call(f.canvas, "canvasToggleCheckbox").toBool());
    QCOMPARE(f.canvas->textDocument()->characterAt(2), QChar(0x2611));
    selectRange(f.canvas, 3);
    QVERIFY(call(f.canvas, "canvasToggleCheckbox").toBool());
    QCOMPARE(f.canvas->textDocument()->characterAt(2), QChar(0x2610));
    // A check-list paragraph toggles its state; others refuse.
    QVERIFY(!call(f.canvas, "canvasToggleCheckboxAt", 7).toBool());
    QTextCursor c(f.canvas->textDocument()->lastBlock());
    QTextBlockFormat list;
    // Having this property is what turns "task" into a check-list paragraph for the canvas: the
    // same call at 7 failed before the merge and succeeds after it. Merging leaves the other block
    // properties in place.
    list.setProperty(BxProperty::HwpxBulletCheckedChar, QString(QChar(0x2611)));
    c.mergeBlockFormat(list);
    QCOMPARE(call(f.canvas, "checkedCheckboxCount").toInt(), 0);
    QVERIFY(call(f.canvas, "canvasToggleCheckboxAt", 7).toBool());
    QCOMPARE(call(f.canvas, "checkedCheckboxCount").toInt(), 1);
    selectRange(f.canvas, 8);
    QVERIFY(call(f.canvas, "canvasToggleCheckboxAtCursor").toBool());
    QCOMPARE(call(f.canvas, "checkedCheckboxCount").toInt(), 0);
}

void TestCanvasFields::goToModelBlock()
{
    Fixture f({QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two")});
    // Runs the save step first, since the call below addresses blocks of the model by section and
    // block index.
    f.vm.aboutToSave();
    QVERIFY(call(f.canvas, "canvasGoToModelBlock", 0, 2).toBool());
    // "zero" and "one" take 4 and 3 places plus a break each, so the third paragraph starts at 9.
    QCOMPARE(f.canvas->cursorOffset(), 9);
    QVERIFY(!call(f.canvas, "canvasGoToModelBlock", 0, 3).toBool());
    QVERIFY(!call(f.canvas, "canvasGoToModelBlock", 1, 0).toBool());
    QVERIFY(!call(f.canvas, "canvasGoToModelBlock", -1, 0).toBool());
}

void TestCanvasFields::guardedInReadOnly()
{
    Fixture f({QStringLiteral("fixed")});
    f.vm.readOnly = true;
    QSignalSpy modified(f.canvas, &BxExtendedCanvas::contentModified);
    // These four calls have their results ignored. The signal count, the unchanged text and the
    // missing bookmark at the end show that they did nothing.
    call(f.canvas, "canvasInsertIndex", QStringList{"fixed"});
    call(f.canvas, "canvasInsertCaption", QStringLiteral("Figure"), QString());
    call(f.canvas, "canvasInsertBibliography", QStringList{"x"});
    call(f.canvas, "canvasSetBookmark", QStringLiteral("B"));
    QVERIFY(!call(f.canvas, "canvasInsertLink", QString(), QStringLiteral("https://x.example"))
                 .toBool());
    QCOMPARE(call(f.canvas, "canvasUpdateCrossReferences").toInt(), 0);
    QVERIFY(!call(f.canvas, "canvasToggleCheckbox").toBool());
    QCOMPARE(modified.count(), 0);
    QCOMPARE(f.canvas->currentPlainText(), QStringLiteral("fixed"));
    // Needs its own check, because a bookmark could be set without changing the visible text.
    QCOMPARE(call(f.canvas, "bookmarkPosition", QStringLiteral("B")).toInt(), -1);
}

// Supplies main() for this test program. The moc include below is needed because the Q_OBJECT
// class is declared in a source file and not in a header.
QTEST_MAIN(TestCanvasFields)
#include "tst_canvasfields.moc"
