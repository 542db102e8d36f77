// Tables of contents, captions, bookmarks, cross references, the
// bibliography and the index of the view model: on the model path and
// through the real canvas, and in the files they are saved to.

#include "bxvmfixture.h"

#include "doc/bxsection.h"

#include <QTemporaryDir>
#include <QTest>

using namespace bxtest;

namespace {

// The style name is the only thing set. It alone makes a paragraph a heading or a caption for the
// code under test.
std::unique_ptr<BxParagraph> styled(const QString &style, const QString &text)
{
    auto p = paragraph(text);
    p->styleName = style;
    return p;
}

QStringList bodyTexts(const BxSection &section)
{
    // Each block gives exactly one string, with a placeholder for anything that is no paragraph,
    // so an index in the list is also the block's index. The section's header is not included.
    QStringList texts;
    for (const auto &block : section.blocks) {
        texts << (block->type() == BxBlockType::Paragraph
                      ? static_cast<const BxParagraph *>(block.get())->plainText()
                      : QStringLiteral("<block>"));
    }
    return texts;
}

// Every body paragraph of every section, in order.
QStringList documentTexts(const BxDocument &doc)
{
    // Sections are joined without a mark between them, and a table still shows up as its
    // placeholder, not as the text of its cells.
    QStringList texts;
    for (int s = 0; s < doc.sectionCount(); ++s)
        texts << bodyTexts(*doc.section(s));
    return texts;
}

// The caller has to know that the block is a paragraph with at least one run, since nothing is
// checked. The reference points into the document, so take it anew after an edit.
const BxRun &firstRun(const BxSection &section, int block)
{
    return static_cast<const BxParagraph *>(section.blockAt(block))->runs.first();
}

// Empty arguments are left out of the map instead of being stored as empty strings: entry("", "",
// "T", "", "", "", "") has the single key "title".
QVariantMap entry(const QString &author, const QString &year, const QString &title,
                  const QString &journal, const QString &volume, const QString &pages,
                  const QString &url, const QString &publisher = QString())
{
    QVariantMap map;
    const std::pair<const char *, QString> fields[] = {
        {"author", author}, {"year", year},   {"title", title}, {"journal", journal},
        {"volume", volume}, {"pages", pages}, {"url", url},     {"publisher", publisher}};
    for (const auto &[key, value] : fields) {
        if (!value.isEmpty())
            map.insert(QLatin1String(key), value);
    }
    return map;
}

} // namespace

// The tests take two paths. Without attach() the caret is set with caret() and edits show in the
// model at once; after attach() the caret is canvasCaret(), edits go through the canvas, and the
// model is read after writeBack(). Refusals are tested on both, as the canvas may refuse on its
// own.
class TestVmReferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tocEntriesAnchorsAndIndents();
    void tocRebuildsInPlace();
    void tocRebuildReplacesTheEntryOfABlankHeading();
    void tocReusesAndSkipsBookmarkNames();
    void tocRefusals();
    void tocThroughCanvas();
    void listOfCaptions();

    void captionNumbering_data();
    void captionNumbering();
    void captionThroughCanvasUsesItsAnswer();

    void bookmarkIsWrittenAndMarksModified();
    void bookmarkRefusalsAndRegistry();
    void bookmarkThroughCanvas();
    void crossReferences();

    void bibliographyForms_data();
    void bibliographyForms();
    void citationStyleNames();
    void bibtexImport();
    void bibtexImportEdges_data();
    void bibtexImportEdges();
    void citationsAndReferenceList();

    void indexOrderAndMarking();
    void indexOnModelPath();
    void indexThroughCanvasUsesItsAnswer();

    void referencesReachSavedFiles_data();
    void referencesReachSavedFiles();
};

// ---- table of contents --------------------------------------------------------

void TestVmReferences::tocEntriesAnchorsAndIndents()
{
    VmFixture f;
    // Blocks 1, 3 and 4 are headings with text, 5 is an empty heading, 6 a heading of two blanks
    // and 7 one that is too deep. Each takes its own way through the rules for entries.
    f.setBody(paragraph("intro"), styled("Heading 1", "One"), paragraph("text"),
              styled("Heading 2", "Two"), styled("Heading 3", "Three"), styled("Heading 1", ""),
              styled("Heading 2", "  "), styled("Heading 4", "Four"));
    f.caret(0);
    // The three handlers append to one list, so the comparison below fixes both the order of the
    // signals and that each comes exactly once.
    QStringList order;
    QObject::connect(&f.vm, &BxEditorViewModel::documentChanged, [&] { order << "document"; });
    QObject::connect(&f.vm, &BxEditorViewModel::modifiedChanged, [&] { order << "modified"; });
    QObject::connect(&f.vm, &BxEditorViewModel::modelMutated, [&] { order << "mutated"; });
    QVERIFY(f.vm.insertTableOfContents());
    QCOMPARE(order, QStringList({"document", "modified", "mutated"}));
    QVERIFY(f.doc()->isModified());

    // Title, then one entry per heading of levels 1 to 3 with text (blanks
    // count), right after the caret's block.
    QCOMPARE(bodyTexts(f.body()).mid(1, 5),
             QStringList({"목차", "One", "    Two", "        Three", "      "}));
    const BxParagraph *title = f.paragraphAt(1);
    // The title has its own style: it is no heading of the document.
    QCOMPARE(title->styleName, QStringLiteral("TOC Heading"));
    // All six paragraphs styled as headings count, the empty one and Heading 4 included. A title
    // in a heading style would have made it seven.
    QCOMPARE(f.vm.headingCount(), 6);
    QVERIFY(title->runs.first().charFormat->bold);
    QCOMPARE(title->runs.first().charFormat->fontSize, 16.0);

    const QStringList anchors{"_toc_1", "_toc_2", "_toc_3", "_toc_4"};
    // The title and four entries went in after block 0, so block 1 is now 6, block 3 is 8, block 4
    // is 9 and block 6 is 11.
    const int headings[] = {6, 8, 9, 11}; // after the five new blocks
    for (int i = 0; i < 4; ++i) {
        const BxRun &link = firstRun(f.body(), 2 + i);
        // The URL has a leading "#" while the separate bookmark field holds the bare name. Both
        // must agree with the bookmark that is set on the heading itself.
        QCOMPARE(link.extras->linkUrl, "#" + anchors.at(i));
        QCOMPARE(link.extras->linkBookmarkName, anchors.at(i));
        QCOMPARE(link.extras->linkTargetType, 4);
        QCOMPARE(link.charFormat->fontSize, 10.0);
        QVERIFY(f.paragraphAt(2 + i)->styleName.isEmpty());
        QCOMPARE(firstRun(f.body(), headings[i]).extras->bookmarkName, anchors.at(i));
    }
    // A heading without an entry gets no bookmark either, so the names below are just those of the
    // four entries.
    QVERIFY(firstRun(f.body(), 12).extras->bookmarkName.isEmpty()); // Heading 4
    QCOMPARE(f.vm.bookmarkNames(), anchors);
}

void TestVmReferences::tocRebuildsInPlace()
{
    VmFixture f;
    f.setBody(styled("Heading 1", "One"), paragraph("a"), paragraph("b"));
    // The table goes in after block 1, between "a" and "b". That spot is what the rebuild has to
    // keep.
    f.caret(1);
    QVERIFY(f.vm.insertTableOfContents());
    QCOMPARE(bodyTexts(f.body()), QStringList({"One", "a", "목차", "One", "b"}));
    // A new heading, and the caret elsewhere: the table is rebuilt where it is.
    f.body().addBlock(styled("Heading 2", "Two"));
    // Block 4 is now "b". A table made at the caret would land after it, so its place before "b"
    // shows that the old one was found and replaced.
    f.caret(4);
    QVERIFY(f.vm.insertTableOfContents());
    QCOMPARE(bodyTexts(f.body()), QStringList({"One", "a", "목차", "One", "    Two", "b", "Two"}));
    QCOMPARE(firstRun(f.body(), 3).extras->linkBookmarkName, QStringLiteral("_toc_1"));
    // The heading keeps the anchor from the first run. A rebuild takes over its bookmark and does
    // not number anew.
    QCOMPARE(firstRun(f.body(), 0).extras->bookmarkName, QStringLiteral("_toc_1"));

    // Without its entries the title is no table: a new one is made at the
    // caret, and the lone title is still no heading to list.
    f.body().takeBlock(4);
    // The entries are removed from the higher index down, block 4 before block 3, so that the
    // second index is still right after the first removal.
    f.body().takeBlock(3);
    f.caret(0);
    QVERIFY(f.vm.insertTableOfContents());
    QCOMPARE(bodyTexts(f.body()).mid(1, 4), QStringList({"목차", "One", "    Two", "a"}));
}

// A heading of blanks only has an entry of blanks; a rebuild replaces it with
// the others and leaves no stray entry behind, however often it runs.
void TestVmReferences::tocRebuildReplacesTheEntryOfABlankHeading()
{
    VmFixture f;
    f.setBody(styled("Heading 1", "One"), styled("Heading 2", "   "), styled("Heading 1", "Two"), paragraph("a"));
    // The caret is in the last paragraph, so the table ends the document and a stray entry would
    // show up at the end of the list.
    f.caret(3);
    QVERIFY(f.vm.insertTableOfContents());
    // The blank heading holds three blanks and is on level 2, so its entry is four blanks of
    // indent plus three, seven in all.
    const QStringList once{"One", "   ", "Two", "a", "목차", "One", "       ", "Two"};
    QCOMPARE(bodyTexts(f.body()), once);
    // Repeated because a left-over entry would pile up with each run. The caret goes to block 0,
    // so a table built at the caret instead of in place would show as well.
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        f.caret(0);
        QVERIFY(f.vm.insertTableOfContents());
        QCOMPARE(bodyTexts(f.body()), once);
    }
    // The blank entry is still a link to its heading, and that link is what tells it from an
    // ordinary blank paragraph.
    QCOMPARE(firstRun(f.body(), 6).extras->linkBookmarkName, QStringLiteral("_toc_2"));

    // Blanks without a contents link are no entry: the paragraph after the
    // table stays.
    f.body().addBlock(paragraph("  "));
    // The added paragraph directly follows the table's last entry and looks like a blank entry,
    // but has no link.
    f.caret(0);
    QVERIFY(f.vm.insertTableOfContents());
    QCOMPARE(bodyTexts(f.body()), once + QStringList({"  "}));
}

void TestVmReferences::tocReusesAndSkipsBookmarkNames()
{
    VmFixture f;
    BxRun user = run("Mine");
    // The heading already has a bookmark of its own, so its entry links to "chapter" and no
    // generated name is added.
    user.extras.ref().bookmarkName = QStringLiteral("chapter");
    auto own = paragraph({user});
    own->styleName = QStringLiteral("Heading 1");
    BxRun taken1 = run("x");
    // Two generated names are already in use in plain body text. Numbering must step over them, so
    // the second heading gets _toc_3.
    taken1.extras.ref().bookmarkName = QStringLiteral("_toc_1");
    BxRun taken2 = run("y");
    taken2.extras.ref().bookmarkName = QStringLiteral("_toc_2");
    f.setBody(std::move(own), paragraph({taken1, taken2}), styled("Heading 1", "Next"));
    f.caret(1);
    QVERIFY(f.vm.insertTableOfContents());
    // The table went in after block 1: the title is block 2, the entries are 3 and 4, and the
    // heading "Next" has moved to 5.
    QCOMPARE(firstRun(f.body(), 3).extras->linkBookmarkName, QStringLiteral("chapter"));
    QCOMPARE(firstRun(f.body(), 4).extras->linkBookmarkName, QStringLiteral("_toc_3"));
    QCOMPARE(firstRun(f.body(), 5).extras->bookmarkName, QStringLiteral("_toc_3"));
}

void TestVmReferences::tocRefusals()
{
    VmFixture f;
    f.setBody(paragraph("plain"), styled("Heading 4", "deep"), table({{"x"}}));
    // Nothing here counts as a source: the body has only a level 4 heading, a plain paragraph and
    // a table, and the level 1 heading is in the header, which is not searched.
    f.body().header.push_back(styled("Heading 1", "in the header"));
    const QByteArray before = f.json();
    QVERIFY(!f.vm.insertTableOfContents());
    f.body().addBlock(styled("Heading 2", "Two"));
    // The arguments switch levels 1, 2 and 3. The only usable heading is on level 2, so leaving
    // that level out leaves nothing to list.
    QVERIFY(!f.vm.insertTableOfContents(true, false, true));
    QVERIFY(!f.vm.insertTableOfContents(false, false, false));
    f.vm.setReadOnly(true);
    // With the level 2 heading present the default levels would find an entry, so only the
    // read-only state can be the cause of this refusal.
    QVERIFY(!f.vm.insertTableOfContents());
    // The heading was added by the test itself and has to go before the document can equal the
    // snapshot taken without it.
    f.body().takeBlock(3);
    QCOMPARE(f.json(), before);
    QVERIFY(!f.doc()->isModified());
}

void TestVmReferences::tocThroughCanvas()
{
    VmFixture f;
    f.setBody(styled("Heading 1", "One"), paragraph("body"), styled("Heading 2", "Two"));
    f.attach();
    // "One" and its paragraph break take positions 0 to 3, so 5 lies inside "body" and the table
    // follows that paragraph.
    f.canvasCaret().setPosition(5); // in "body"
    QVERIFY(f.vm.insertTableOfContents());
    QVERIFY(f.doc()->isModified());
    f.writeBack();
    // Each entry ends in its heading's page after a tab.
    QCOMPARE(bodyTexts(f.body()), QStringList({"One", "body", "목차", "One\t1", "    Two\t1", "Two"}));
    QCOMPARE(firstRun(f.body(), 4).extras->linkBookmarkName, QStringLiteral("_toc_2"));
    QCOMPARE(firstRun(f.body(), 0).extras->bookmarkName, QStringLiteral("_toc_1"));

    // Again, with the caret at the end: replaced where it stands.
    f.canvasCaret().movePosition(QTextCursor::End);
    // Only level 1 is asked for this time, so the entry for "Two" must vanish with the rebuild. A
    // table at the caret would have come after the last paragraph.
    QVERIFY(f.vm.insertTableOfContents(true, false, false));
    f.writeBack();
    QCOMPARE(bodyTexts(f.body()), QStringList({"One", "body", "목차", "One\t1", "Two"}));

    // Form mode: the canvas refuses, and nothing is marked.
    f.doc()->setModified(false);
    f.vm.setFormModeEnabled(true);
    QVERIFY(!f.vm.insertTableOfContents());
    QVERIFY(!f.doc()->isModified());
}

void TestVmReferences::listOfCaptions()
{
    VmFixture f;
    // An item must start with the label followed by a blank, whatever its style. Of the four that
    // begin with the label the first and the last qualify, while "그림2" and "그림a b" lack the blank.
    f.setBody(paragraph("그림 1. Map"), paragraph("그림2"), paragraph("그림a b"),
              paragraph("표 1. Sales"), styled("Caption", "그림 2"));
    f.caret(4);
    // An empty label, and a label no paragraph begins with, are refused. The count of blocks below
    // shows that neither left a title behind.
    QVERIFY(!f.vm.insertListOfCaptions(QString()));
    QVERIFY(!f.vm.insertListOfCaptions(QStringLiteral("Figure")));
    QVERIFY(f.vm.insertListOfCaptions(QStringLiteral("그림")));
    QCOMPARE(bodyTexts(f.body()).mid(5), QStringList({"그림 목차", "    그림 1. Map", "    그림 2"}));
    const BxParagraph *title = f.paragraphAt(5);
    QCOMPARE(title->styleName, QStringLiteral("Heading 2"));
    QCOMPARE(title->runs.first().charFormat->fontSize, 14.0);
    QVERIFY(title->runs.first().charFormat->bold);
    QCOMPARE(firstRun(f.body(), 6).charFormat->fontSize, 10.0);
    // Unlike the entries of a table of contents, these are plain text without a link.
    QVERIFY(firstRun(f.body(), 6).extras->linkUrl.isEmpty());
    // The first list's title begins with the label and a blank too.
    f.caret(7);
    // A second call does not rebuild the first list but adds another. The first list's items start
    // with blanks, not with the label, so they are not collected again; its title is.
    QVERIFY(f.vm.insertListOfCaptions(QStringLiteral("그림")));
    QCOMPARE(bodyTexts(f.body()).mid(8, 4),
             QStringList({"그림 목차", "    그림 1. Map", "    그림 2", "    그림 목차"}));

    VmFixture g;
    g.setBody(paragraph("Table 1"));
    g.attach();
    // On the canvas too the items have no page number, and the title is the label plus the same
    // Korean word even for an English label.
    QVERIFY(g.vm.insertListOfCaptions(QStringLiteral("Table")));
    g.writeBack();
    QCOMPARE(bodyTexts(g.body()), QStringList({"Table 1", "Table 목차", "    Table 1"}));
}

// ---- captions -------------------------------------------------------------------

void TestVmReferences::captionNumbering_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The rows cover a label with captions already there, one without any, and the form with and
    // without a description. The full stop after the number appears only with a description.
    QTest::newRow("third figure") << "그림" << "" << "그림 3";
    QTest::newRow("first table, described") << "표" << "Sales" << "표 1. Sales";
    QTest::newRow("other label") << "Figure" << "x" << "Figure 1. x";
}

void TestVmReferences::captionNumbering()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    VmFixture f;
    // Only "Caption" paragraphs of the label count.
    f.setBody(styled("Caption", "그림 1"), styled("Caption", "그림 2"), paragraph("그림 1"),
              styled("Caption", "그림3"), paragraph("after"));
    // The caption is expected right after the caret's block, hence at index 2. Two of the
    // paragraphs count for "그림", so the next number is 3; the one without a blank after the label
    // does not count.
    f.caret(1);
    QSignalSpy content(&f.vm, &BxEditorViewModel::contentChanged);
    f.vm.insertCaption(label, text);
    QCOMPARE(content.count(), 1);
    const BxParagraph *caption = f.paragraphAt(2);
    QCOMPARE(caption->plainText(), expected);
    QCOMPARE(caption->styleName, QStringLiteral("Caption"));
    QCOMPARE(caption->paraFormat->alignment, 1);
    QCOMPARE(caption->runs.first().charFormat->fontSize, 9.0);
    QCOMPARE(caption->runs.first().charFormat->color, QColor(82, 82, 91));
    QVERIFY(f.doc()->isModified());

    // The flag is cleared first, then an empty label and a read-only document are tried. Neither
    // may set it again.
    f.doc()->setModified(false);
    f.vm.insertCaption(QString(), text);
    f.vm.setReadOnly(true);
    f.vm.insertCaption(label, text);
    // insertCaption gives no answer to check here, so the refusals are seen in the block count:
    // five at the start plus the one caption.
    QCOMPARE(f.body().blockCount(), 6);
    QVERIFY(!f.doc()->isModified());
}

void TestVmReferences::captionThroughCanvasUsesItsAnswer()
{
    VmFixture f;
    f.setBody(paragraph("picture here"));
    f.attach();
    QCOMPARE(f.vm.captionLabels(),
             QStringList({"그림", "표", "수식", "Figure", "Table", "Equation"}));
    // Form mode makes the canvas refuse the edit. The view model must follow that answer and
    // neither signal nor mark a change that did not happen.
    f.vm.setFormModeEnabled(true);
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    f.vm.insertCaption(QStringLiteral("그림"), QStringLiteral("Map"));
    QCOMPARE(modified.count(), 0);
    QVERIFY(!f.doc()->isModified());
    f.vm.setFormModeEnabled(false);
    f.vm.insertCaption(QStringLiteral("그림"), QStringLiteral("Map"));
    QVERIFY(f.doc()->isModified());
    f.writeBack();
    QCOMPARE(bodyTexts(f.body()), QStringList({"picture here", "그림 1. Map"}));
    QCOMPARE(f.paragraphAt(1)->styleName, QStringLiteral("Caption"));
}

// ---- bookmarks and cross references -------------------------------------------

void TestVmReferences::bookmarkIsWrittenAndMarksModified()
{
    VmFixture f;
    f.setBody(paragraph({run("hello "), run("world", true)}), paragraph("second"));
    // The arguments are block, run and offset within the run: two characters into the bold run
    // "world".
    f.caret(0, 1, 2); // "wo|rld"
    QSignalSpy modified(&f.vm, &BxEditorViewModel::modifiedChanged);
    QVERIFY(f.vm.insertBookmark(QStringLiteral("spot")));
    QCOMPARE(modified.count(), 1);
    QVERIFY(f.doc()->isModified());
    const BxParagraph *p = f.paragraphAt(0);
    QCOMPARE(p->plainText(), QStringLiteral("hello world"));
    // The caret is inside a run, so the run is split into "wo" and "rld" and the mark goes on the
    // part that starts at the caret. Both the text and the bold format have to survive the split.
    QCOMPARE(p->runs.size(), 3);
    QCOMPARE(p->runs.at(2).text, QStringLiteral("rld"));
    QCOMPARE(p->runs.at(2).extras->bookmarkName, QStringLiteral("spot"));
    QVERIFY(p->runs.at(2).charFormat->bold);
    QVERIFY(p->runs.at(1).extras->bookmarkName.isEmpty());

    // The same name set again moves: one mark in the document.
    f.caret(1, 0, 0);
    // At the very start of a run no split is needed, and the first run takes the mark.
    QVERIFY(f.vm.insertBookmark(QStringLiteral("spot")));
    QVERIFY(f.paragraphAt(0)->runs.at(2).extras->bookmarkName.isEmpty());
    QCOMPARE(f.paragraphAt(1)->runs.first().extras->bookmarkName, QStringLiteral("spot"));
    QCOMPARE(f.vm.bookmarkNames(), QStringList({"spot"}));
}

void TestVmReferences::bookmarkRefusalsAndRegistry()
{
    VmFixture f;
    // Ten one-character paragraphs, so the block numbers used below can differ clearly from each
    // other and from the last one, 9.
    f.setBody(paragraph("0"), paragraph("1"), paragraph("2"), paragraph("3"), paragraph("4"),
              paragraph("5"), paragraph("6"), paragraph("7"), paragraph("8"), paragraph("9"));
    // An empty name, form mode and read-only state each refuse. Each mode is switched off again
    // before the next case so that the causes stay separate.
    QVERIFY(!f.vm.insertBookmark(QString()));
    f.vm.setFormModeEnabled(true);
    QVERIFY(!f.vm.insertBookmark(QStringLiteral("a")));
    f.vm.setFormModeEnabled(false);
    f.vm.setReadOnly(true);
    QVERIFY(!f.vm.insertBookmark(QStringLiteral("a")));
    f.vm.setReadOnly(false);
    QVERIFY(!f.doc()->isModified());
    QVERIFY(f.vm.bookmarkNames().isEmpty());

    f.caret(5);
    QVERIFY(f.vm.insertBookmark(QStringLiteral("b")));
    // Registering drops empty names and duplicates, and the list comes back sorted: "b", "", "a",
    // "b" on top of the existing "b" gives just "a" and "b".
    f.vm.registerBookmarkNames({"b", "", "a", "b"});
    QCOMPARE(f.vm.bookmarkNames(), QStringList({"a", "b"}));
    f.caret(7);
    f.vm.goToBookmark(QStringLiteral("b"));
    QCOMPARE(f.vm.cursor()->position().block, 5);
    QSignalSpy content(&f.vm, &BxEditorViewModel::contentChanged);
    f.vm.goToBookmark(QStringLiteral("a")); // known by name only: the start
    QCOMPARE(f.vm.cursor()->position(), BxPosition({0, 0, 0, 0}));
    QCOMPARE(content.count(), 1);
    f.vm.goToBookmark(QStringLiteral("missing"));
    // An unknown name neither moves the cursor nor signals, so the count stays at the one from the
    // jump before.
    QCOMPARE(content.count(), 1);

    // A block past the end is drawn back to the last one, 9, and a negative offset becomes 0.
    f.vm.syncModelCursorToBlock(0, 99, -5);
    QCOMPARE(f.vm.cursor()->position(), BxPosition({0, 9, 0, 0}));
    // The position reads section, block, run, offset. The offset is passed on as given, here 3 in
    // a paragraph of one character.
    f.vm.syncModelCursorToBlock(0, 2, 3);
    QCOMPARE(f.vm.cursor()->position(), BxPosition({0, 2, 0, 3}));
    // Section 4 does not exist, so the call is ignored and the cursor stays in block 2 from the
    // call before.
    f.vm.syncModelCursorToBlock(4, 0, 0);
    QCOMPARE(f.vm.cursor()->position().block, 2);
}

void TestVmReferences::bookmarkThroughCanvas()
{
    VmFixture f;
    f.setBody(paragraph("alpha"), paragraph("beta"));
    f.attach();
    f.canvasCaret().setPosition(7); // "be|ta"
    QVERIFY(f.vm.insertBookmark(QStringLiteral("there")));
    QVERIFY(f.doc()->isModified());
    // The caret is moved away first, so that finding it at 7 again can only be the work of
    // goToBookmark.
    f.canvasCaret().setPosition(0);
    f.vm.goToBookmark(QStringLiteral("there"));
    QCOMPARE(f.canvasCaret().position(), 7);
    f.writeBack();
    // The mark may sit on any run of the paragraph, because how the write-back divides the runs is
    // not the concern of this test.
    bool found = false;
    for (const BxRun &r : f.paragraphAt(1)->runs)
        found = found || r.extras->bookmarkName == QLatin1String("there");
    QVERIFY(found);
}

void TestVmReferences::crossReferences()
{
    VmFixture f;
    BxRun target = run("Results");
    target.extras.ref().bookmarkName = QStringLiteral("res");
    f.setBody(paragraph({target, run(" table")}), paragraph("See "), table({{"cell"}}));
    f.vm.registerBookmarkNames({"res"}); // at {0, 0, 0, 0}
    f.caret(1, 0, 4);
    // No reference exists yet, so there is nothing to update.
    QCOMPARE(f.vm.updateCrossReferences(), 0);
    // The reference shows the text of the whole paragraph that holds the bookmark, "Results
    // table", and not just the marked run "Results".
    f.vm.insertCrossReference(QStringLiteral("res"));
    QCOMPARE(f.paragraphAt(1)->plainText(), QStringLiteral("See Results table"));
    QVERIFY(f.doc()->isModified());
    // A single undo takes the entire reference out again.
    f.vm.undo();
    QCOMPARE(f.paragraphAt(1)->plainText(), QStringLiteral("See "));

    // A bookmark whose block is a table, or an unknown name: nothing.
    f.caret(2);
    // Setting a bookmark on the table block works. It is the reference to it that has no paragraph
    // text to show and so inserts nothing.
    QVERIFY(f.vm.insertBookmark(QStringLiteral("grid")));
    f.caret(1, 0, 4);
    f.vm.insertCrossReference(QStringLiteral("grid"));
    f.vm.insertCrossReference(QStringLiteral("nowhere"));
    QCOMPARE(f.paragraphAt(1)->plainText(), QStringLiteral("See "));

    VmFixture g;
    g.setBody(paragraph("Target"), paragraph("ref: "));
    g.attach();
    g.canvasCaret().setPosition(0);
    QVERIFY(g.vm.insertBookmark(QStringLiteral("t")));
    g.canvasCaret().movePosition(QTextCursor::End);
    // Setting the bookmark has already marked the document, so the flag is cleared to see the
    // effect of the reference alone.
    g.doc()->setModified(false);
    g.vm.insertCrossReference(QStringLiteral("t"));
    QVERIFY(g.doc()->isModified());
    QCOMPARE(g.text()->toPlainText(), QStringLiteral("Target\nref: Target"));
    // The referenced paragraph changes; the reference follows it.
    g.canvasCaret().setPosition(6);
    // The text is put in by the cursor itself, past the view model, so the reference is out of
    // date until the update below is called.
    g.canvasCaret().insertText(QStringLiteral("ed"));
    // The answer is the number of references brought up to date. In read-only state it is 0, as
    // nothing may be rewritten.
    QCOMPARE(g.vm.updateCrossReferences(), 1);
    QCOMPARE(g.text()->toPlainText(), QStringLiteral("Targeted\nref: Targeted"));
    g.vm.setReadOnly(true);
    QCOMPARE(g.vm.updateCrossReferences(), 0);
}

// ---- bibliography ---------------------------------------------------------------

void TestVmReferences::bibliographyForms_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QString>("expected");
    // One article with every field but the publisher is shared by three rows, so their results
    // differ by the style alone.
    const QVariantMap article = entry("A", "2020", "T", "J", "3", "5-9", "U");
    QTest::newRow("APA article") << "APA" << article << "[1] A (2020). T. J, 3, 5-9. U";
    // A missing author still leaves its full stop behind the number. APA entries start with their
    // number in brackets, the Chicago and MLA forms have none.
    QTest::newRow("APA title only") << "APA" << entry("", "", "T", "", "", "", "") << "[1] . T.";
    QTest::newRow("APA book") << "APA" << entry("A", "", "T", "", "", "", "", "P") << "[1] A. T. P.";
    QTest::newRow("Chicago article") << "Chicago" << article << "A. \"T.\" J 3 (2020): 5-9. U";
    QTest::newRow("MLA article") << "MLA" << article << "A. \"T.\" J, vol. 3, 2020, pp. 5-9. U";
    // With a publisher and no journal the year follows the publisher. In the last row both are
    // missing, and the year is left out with them.
    QTest::newRow("MLA book") << "MLA" << entry("A", "2020", "T", "", "", "", "", "P")
                              << "A. \"T.\" P, 2020.";
    QTest::newRow("MLA, no journal or publisher")
        << "MLA" << entry("A", "2020", "T", "", "", "", "") << "A. \"T.\"";
}

void TestVmReferences::bibliographyForms()
{
    QFETCH(QString, style);
    QFETCH(QVariantMap, fields);
    QFETCH(QString, expected);
    VmFixture f;
    f.vm.setCitationStyle(style);
    f.vm.addBibliographyEntry(fields);
    QCOMPARE(f.vm.formattedBibEntry(0), expected);
    // The valid index is 0 only; one past the end and a negative one both give an empty string.
    QVERIFY(f.vm.formattedBibEntry(1).isEmpty());
    QVERIFY(f.vm.formattedBibEntry(-1).isEmpty());
}

void TestVmReferences::citationStyleNames()
{
    VmFixture f;
    QCOMPARE(f.vm.citationStyle(), QStringLiteral("APA"));
    QSignalSpy changed(&f.vm, &BxEditorViewModel::bibliographyChanged);
    // Names are matched without regard to case or surrounding blanks and stored in one fixed
    // spelling. An unknown name falls back to APA.
    f.vm.setCitationStyle(QStringLiteral(" mla "));
    QCOMPARE(f.vm.citationStyle(), QStringLiteral("MLA"));
    f.vm.setCitationStyle(QStringLiteral("CHICAGO"));
    QCOMPARE(f.vm.citationStyle(), QStringLiteral("Chicago"));
    f.vm.setCitationStyle(QStringLiteral("Harvard"));
    QCOMPARE(f.vm.citationStyle(), QStringLiteral("APA"));
    f.vm.setCitationStyle(QStringLiteral("APA"));
    // Every one of the four calls signals, even the last one, which sets the style that is already
    // active.
    QCOMPARE(changed.count(), 4);

    // An entry without fields is ignored. The two real ones bring the count from 4 to 6, and
    // removing index 5, which does not exist, adds nothing.
    f.vm.addBibliographyEntry({});
    QCOMPARE(changed.count(), 4);
    f.vm.addBibliographyEntry(entry("First", "", "", "", "", "", ""));
    f.vm.addBibliographyEntry(entry("Second", "", "", "", "", "", ""));
    f.vm.removeBibliographyEntry(5);
    QCOMPARE(changed.count(), 6);
    f.vm.removeBibliographyEntry(0);
    QCOMPARE(changed.count(), 7);
    // The number is the entry's place in the list and is not stored, so "Second" moves up to [1]
    // once the first entry is gone.
    QCOMPARE(f.vm.formattedBibEntry(0), QStringLiteral("[1] Second."));
}

void TestVmReferences::bibtexImport()
{
    VmFixture f;
    QSignalSpy changed(&f.vm, &BxEditorViewModel::bibliographyChanged);
    // The sample mixes what the parser has to bear: field names in any case, braces nested in
    // braces and in quotes, a bare value, and stray text between two entries.
    const QString bibtex = QStringLiteral(
        "@article{key1,\n  Author = {Kim, A.},\n  TITLE = {The {X} Book},\n"
        "  year = 2021,\n  journal = \"Journal {of} Things\"}\n"
        "noise @book{key2, title={Second}, publisher = {P}}");
    QCOMPARE(f.vm.importBibTeX(bibtex), 2);
    // One signal covers the whole import, not one for each entry.
    QCOMPARE(changed.count(), 1);
    const QVariantList entries = f.vm.bibliographyEntries();
    QCOMPARE(entries.size(), 2);
    const QVariantMap first = entries.at(0).toMap();
    QCOMPARE(first.value("author").toString(), QStringLiteral("Kim, A."));
    // Only the outer delimiters are removed; the inner braces stay as part of the value.
    QCOMPARE(first.value("title").toString(), QStringLiteral("The {X} Book"));
    QCOMPARE(first.value("year").toString(), QStringLiteral("2021"));
    QCOMPARE(first.value("journal").toString(), QStringLiteral("Journal {of} Things"));
    QCOMPARE(first.size(), 4); // neither the key nor the type is stored
    QCOMPARE(entries.at(1).toMap().value("publisher").toString(), QStringLiteral("P"));
}

void TestVmReferences::bibtexImportEdges_data()
{
    QTest::addColumn<QString>("bibtex");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << "" << 0 << "" << "";
    // An entry with a key but no field after it adds nothing, just like one whose field names are
    // all empty.
    QTest::newRow("no comma") << "@misc{onlykey}" << 0 << "" << "";
    QTest::newRow("only empty names") << "@misc{k, = {x}, ={y}}" << 0 << "" << "";
    // "author" has no equals sign of its own, so it takes the value after the next one, "T".
    QTest::newRow("name without its own equals") << "@misc{k, author, title = {T}}" << 1
                                                  << "author" << "T";
    QTest::newRow("bare value ends at a comma") << "@misc{k, year = 1999 , pages={1}}" << 1
                                                << "year" << "1999";
    // Both names become "title" once case is ignored, and the later value wins.
    QTest::newRow("later pair replaces") << "@misc{k, title={A}, Title={B}}" << 1 << "title"
                                         << "B";
    // The closed entry before the broken one is kept, so the result is 1 and not 0.
    QTest::newRow("unterminated entry ends the import")
        << "@misc{a, title={A}} @misc{b, title={B}" << 1 << "title" << "A";
}

void TestVmReferences::bibtexImportEdges()
{
    QFETCH(QString, bibtex);
    QFETCH(int, added);
    QFETCH(QString, key);
    QFETCH(QString, value);
    VmFixture f;
    QSignalSpy changed(&f.vm, &BxEditorViewModel::bibliographyChanged);
    QCOMPARE(f.vm.importBibTeX(bibtex), added);
    // An import that adds nothing must stay silent, so views are not refreshed for no reason.
    QCOMPARE(changed.count(), added > 0 ? 1 : 0);
    QCOMPARE(f.vm.bibliographyEntries().size(), added);
    if (added > 0)
        QCOMPARE(f.vm.bibliographyEntries().at(0).toMap().value(key).toString(), value);
}

void TestVmReferences::citationsAndReferenceList()
{
    VmFixture f;
    f.setBody(paragraph("Claim"), paragraph("end"));
    f.caret(0, 0, 5);
    // With an empty bibliography both calls refuse: there is no entry 0 to cite and nothing to
    // list.
    QVERIFY(!f.vm.insertCitation(0));
    QVERIFY(!f.vm.insertBibliography());
    f.vm.addBibliographyEntry(entry("A", "2020", "T", "", "", "", ""));
    f.vm.addBibliographyEntry(entry("B", "", "S", "", "", "", ""));
    f.vm.setCitationStyle(QStringLiteral("MLA"));
    // Entries are addressed from 0 but shown from 1, so index 1 gives "[2]". The marker has this
    // form even under MLA, whose list below carries no numbers.
    QVERIFY(f.vm.insertCitation(1));
    QCOMPARE(f.paragraphAt(0)->plainText(), QStringLiteral("Claim[2]"));
    QVERIFY(!f.vm.insertCitation(2));
    f.caret(0);
    QVERIFY(f.vm.insertBibliography());
    // The list goes in after the caret's block and before "end", with a heading first and one
    // paragraph for each entry in the order they were added.
    QCOMPARE(bodyTexts(f.body()),
             QStringList({"Claim[2]", "References", "A. \"T.\"", "B. \"S.\"", "end"}));
    QCOMPARE(f.paragraphAt(1)->styleName, QStringLiteral("Heading 1"));
    QCOMPARE(firstRun(f.body(), 1).charFormat->fontSize, 16.0);
    QCOMPARE(f.paragraphAt(2)->styleName, QStringLiteral("Normal"));
    f.vm.setReadOnly(true);
    QVERIFY(!f.vm.insertCitation(0));
    QVERIFY(!f.vm.insertBibliography());

    // Through the canvas: its refusal (form mode) is the answer.
    VmFixture g;
    g.setBody(paragraph("text"));
    g.vm.addBibliographyEntry(entry("A", "2020", "T", "", "", "", ""));
    g.attach();
    g.vm.setFormModeEnabled(true);
    QVERIFY(!g.vm.insertBibliography());
    QVERIFY(!g.doc()->isModified());
    g.vm.setFormModeEnabled(false);
    // The citation goes in at the caret and the list after the caret's paragraph, so the caret is
    // put behind "text" first.
    g.canvasCaret().movePosition(QTextCursor::End);
    QVERIFY(g.vm.insertCitation(0));
    QVERIFY(g.vm.insertBibliography());
    QVERIFY(g.doc()->isModified());
    g.writeBack();
    // This fixture never sets a style, so the list uses the default APA form with its numbers.
    QCOMPARE(bodyTexts(g.body()), QStringList({"text[1]", "References", "[1] A (2020). T."}));
}

// ---- index ------------------------------------------------------------------------

void TestVmReferences::indexOrderAndMarking()
{
    VmFixture f;
    QSignalSpy changed(&f.vm, &BxEditorViewModel::indexEntriesChanged);
    f.vm.markIndexEntry(QString());
    QCOMPARE(changed.count(), 0);
    for (const char *term : {"Zebra", "apple", "나무", "가방", "apple"})
        f.vm.markIndexEntry(QString::fromUtf8(term));
    // Marking "apple" a second time signals again, though the list holds it only once: five
    // signals, four terms.
    QCOMPARE(changed.count(), 5);
    // Sorting ignores case, so "apple" comes before "Zebra", and the Korean terms follow the Latin
    // ones in their own alphabetical order.
    QCOMPARE(f.vm.indexEntries(), QStringList({"apple", "Zebra", "가방", "나무"}));
    f.vm.markIndexEntry(QStringLiteral("Apple"));
    const QStringList terms = f.vm.indexEntries();
    QCOMPARE(terms.size(), 5);
    // Terms that differ only in case are kept apart, but their order relative to each other is not
    // fixed, so the first two are compared as a set.
    QCOMPARE(QSet<QString>(terms.begin(), terms.begin() + 2), QSet<QString>({"apple", "Apple"}));
}

void TestVmReferences::indexOnModelPath()
{
    VmFixture f;
    f.setBody(paragraph("Cat and cat"), paragraph("a CAT"), paragraph("the index"));
    f.caret(2);
    // No term has been marked yet, so there is no index to build.
    QVERIFY(!f.vm.insertIndex());
    for (const char *term : {"cat", "dog", "index"})
        f.vm.markIndexEntry(QString::fromLatin1(term));
    QVERIFY(f.vm.insertIndex());
    // The number counts the paragraphs that contain the term, ignoring case, and not its
    // occurrences: "cat" occurs three times in two paragraphs and gets 2. A term found nowhere
    // stands without a number.
    QCOMPARE(bodyTexts(f.body()).mid(3),
             QStringList({"Index", "cat ... 2", "dog", "index ... 1"}));
    QCOMPARE(f.paragraphAt(3)->styleName, QStringLiteral("Heading 1"));
    QVERIFY(firstRun(f.body(), 3).charFormat->bold);
    QCOMPARE(f.paragraphAt(4)->styleName, QStringLiteral("Normal"));
    QVERIFY(f.doc()->isModified());
    // A second index counts the first one's lines too, and is a new one.
    f.caret(6);
    // For "cat" the first index adds its own line to the two paragraphs, which makes 3. "dog" now
    // has one line, and "index" is in the body text, the title and its line, so 3 as well.
    QVERIFY(f.vm.insertIndex());
    QCOMPARE(bodyTexts(f.body()).mid(7), QStringList({"Index", "cat ... 3", "dog ... 1", "index ... 3"}));
    f.vm.setReadOnly(true);
    QVERIFY(!f.vm.insertIndex());
}

void TestVmReferences::indexThroughCanvasUsesItsAnswer()
{
    VmFixture f;
    f.setBody(paragraph("apple pie"));
    f.vm.markIndexEntry(QStringLiteral("apple"));
    f.attach();
    f.vm.setFormModeEnabled(true);
    // The term is marked and present in the text, so the refusal can only come from form mode.
    QVERIFY(!f.vm.insertIndex());
    QVERIFY(!f.doc()->isModified());
    f.vm.setFormModeEnabled(false);
    f.canvasCaret().movePosition(QTextCursor::End);
    QVERIFY(f.vm.insertIndex());
    QVERIFY(f.doc()->isModified());
    f.writeBack();
    QCOMPARE(bodyTexts(f.body()), QStringList({"apple pie", "Index", "apple ... 1"}));
}

// ---- saved files --------------------------------------------------------------------

void TestVmReferences::referencesReachSavedFiles_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("hwpx") << QStringLiteral("hwpx");
    QTest::newRow("docx") << QStringLiteral("docx");
}

void TestVmReferences::referencesReachSavedFiles()
{
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("refs.") + suffix));
    {
        VmFixture f;
        // The first block is a heading so that the contents table has something to list, and the
        // second holds the word for the index.
        f.setBody(styled("Heading 1", "Chapter"), paragraph("Body text about apples"));
        f.attach();
        // Everything up to the index is inserted from the end of the document, so it follows the
        // body text.
        f.canvasCaret().movePosition(QTextCursor::End);
        QVERIFY(f.vm.insertBookmark(QStringLiteral("mark")));
        f.vm.insertFootnote(QStringLiteral("A note"));
        f.vm.insertCaption(QStringLiteral("표"), QStringLiteral("Sales"));
        f.vm.addBibliographyEntry(entry("A", "2020", "T", "", "", "", ""));
        QVERIFY(f.vm.insertBibliography());
        f.vm.markIndexEntry(QStringLiteral("apples"));
        QVERIFY(f.vm.insertIndex());
        // The table is inserted last, from the very start, so the headings of the reference list
        // and the index are already there when it is built.
        f.canvasCaret().setPosition(0);
        QVERIFY(f.vm.insertTableOfContents());
        // No writeBack is called, so the save itself has to bring the canvas content into the
        // file.
        f.vm.saveDocumentAs(url);
        QVERIFY(!f.doc()->isModified());
    }
    VmFixture g;
    g.vm.openDocument(url);
    const QStringList texts = documentTexts(*g.doc());
    // Each string must equal a whole paragraph. "Chapter" is therefore met by the heading and not
    // by its contents entry, which reads "Chapter" plus a tab and a page.
    for (const char *expected : {"목차", "Chapter", "표 1. Sales", "References", "[1] A (2020). T.",
                                 "Index", "1 A note"}) {
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
    }
    // From here on this name hides the entry() helper within the function.
    bool entry = false;
    bool indexLine = false;
    for (int b = 0; b < g.body().blockCount(); ++b) {
        const BxBlock *block = g.body().blockAt(b);
        if (block->type() != BxBlockType::Paragraph)
            continue;
        const auto *p = static_cast<const BxParagraph *>(block);
        // Only the start of the line is compared, so the test does not depend on how many
        // paragraphs mention the term.
        indexLine = indexLine || p->plainText().startsWith(QLatin1String("apples ... "));
        // Text and link have to be on the same run: an entry whose page number was split off, or
        // whose link was lost in the file, does not count.
        for (const BxRun &r : p->runs)
            entry = entry || (r.text == QLatin1String("Chapter\t1") && r.extras->linkUrl == QLatin1String("#_toc_1"));
    }
    QVERIFY(indexLine);
    QVERIFY(entry);
}

QTEST_MAIN(TestVmReferences)
#include "tst_vmreferences.moc"
