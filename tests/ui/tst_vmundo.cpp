// Edits made on the model while the editor is attached are each one undo
// step that keeps the editor's history before them; a replace-all that also
// reaches the headers is undone whole; and edits made without the editor
// give the editor's result. Every case is saved and reopened in HWPX and
// DOCX.

#include "bxvmfixture.h"

#include "doc/bxconnector.h"
#include "doc/bxmathblock.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtablecell.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace bxtest;

namespace {

// Each data function crosses its cases with this list, so an added suffix gives every case a new
// row. The string serves both as the row label and as the file extension that names the format to
// save in.
const QStringList kSuffixes{QStringLiteral("hwpx"), QStringLiteral("docx")};

// Saves the document in the format of the suffix and opens the file again in
// a view model of its own.
std::unique_ptr<BxEditorViewModel> saveAndReopen(VmFixture &f, const QString &suffix)
{
    // The directory is shared by all rows and lasts until the program ends. The serial number
    // gives every call a path of its own, so a test that saves twice, as the replace-all test
    // does, never reads back its earlier file.
    static QTemporaryDir dir;
    static int serial = 0;
    const QString path = dir.filePath(QStringLiteral("saved%1.%2").arg(++serial).arg(suffix));
    f.vm.saveDocumentAs(QUrl::fromLocalFile(path));
    // A second view model has none of the state in f.vm, so what the caller then checks can only
    // have come from the file.
    auto again = std::make_unique<BxEditorViewModel>();
    // The spy has to exist before openDocument() is called; a signal emitted during that call
    // would otherwise go unseen.
    QSignalSpy failed(again.get(), &BxEditorViewModel::openFailed);
    again->openDocument(QUrl::fromLocalFile(path));
    // A null result stands for a failed round trip. Callers test it with QVERIFY before they use
    // document().
    if (!failed.isEmpty() || !again->document())
        return nullptr;
    return again;
}

// Flattens the sections into one list in document order. Only top-level blocks are in it:
// paragraphs inside table cells, headers and footers are not. The pointers are borrowed from the
// document, so the list has to be made again after an edit, undo or redo.
QList<const BxBlock *> bodyBlocks(const BxDocument &doc)
{
    QList<const BxBlock *> blocks;
    for (const BxSection &section : doc.sections()) {
        for (const auto &block : section.blocks)
            blocks << block.get();
    }
    return blocks;
}

// The first body paragraph whose text holds the given text.
const BxParagraph *paragraphWith(const BxDocument &doc, const QString &text)
{
    // The match is on a substring and the first hit wins, so a case needs texts that do not occur
    // inside one another. The type is tested before the cast because static_cast checks nothing
    // itself.
    for (const BxBlock *block : bodyBlocks(doc)) {
        if (block->type() == BxBlockType::Paragraph
            && static_cast<const BxParagraph *>(block)->plainText().contains(text))
            return static_cast<const BxParagraph *>(block);
    }
    return nullptr;
}

// Joins the top-level paragraphs with line breaks and passes over every other kind of block. A
// table in the body leaves no trace here, so cases about tables look at the blocks themselves.
QString bodyText(const BxDocument &doc)
{
    QStringList texts;
    for (const BxBlock *block : bodyBlocks(doc)) {
        if (block->type() == BxBlockType::Paragraph)
            texts << static_cast<const BxParagraph *>(block)->plainText();
    }
    return texts.join(QLatin1Char('\n'));
}

// T and the block type must name the same class, since the cast relies on the type test alone. The
// result is null when the body has no such block, and callers check for that.
template <typename T>
const T *firstBlock(const BxDocument &doc, BxBlockType type)
{
    for (const BxBlock *block : bodyBlocks(doc)) {
        if (block->type() == type)
            return static_cast<const T *>(block);
    }
    return nullptr;
}

// Counts top-level blocks only; a block nested inside another one does not add to the number.
int countBlocks(const BxDocument &doc, BxBlockType type)
{
    int n = 0;
    for (const BxBlock *block : bodyBlocks(doc))
        n += block->type() == type ? 1 : 0;
    return n;
}

// The run holding the character at a paragraph offset.
const BxRun *runAt(const BxParagraph &paragraph, int offset)
{
    // Holds the paragraph offset at which the current run begins.
    int start = 0;
    for (const BxRun &run : paragraph.runs) {
        // The strict comparison gives a boundary to the run that follows it. With runs "Hello "
        // and "world", offset 6 fails 6 < 0 + 6, start becomes 6, and 6 < 6 + 5 picks "world".
        // Empty runs are passed over, and an offset at or past the end gives null.
        if (offset < start + run.text.size())
            return &run;
        start += int(run.text.size());
    }
    return nullptr;
}

// For each character of the paragraph holding `text`, whether it passes `test`:
// "+" where it does, "-" where not.
QString charMap(const BxDocument &doc, const QString &text,
                const std::function<bool(const BxRun &)> &test)
{
    const BxParagraph *paragraph = paragraphWith(doc, text);
    // This text can never equal a map of plus and minus signs, so a lost paragraph shows up in
    // expect() as an ordinary mismatch.
    if (!paragraph)
        return QStringLiteral("no paragraph");
    // The map is built by character and not by run, so it stays the same if a saved file comes
    // back with its runs split or joined differently.
    QString map;
    // The index cannot be -1, because paragraphWith() has just matched the same text in this
    // paragraph.
    const int at = int(paragraph->plainText().indexOf(text));
    for (int i = at; i < at + text.size(); ++i) {
        const BxRun *run = runAt(*paragraph, i);
        map += run && test(*run) ? QLatin1Char('+') : QLatin1Char('-');
    }
    return map;
}

// Turns the spacing mode into a plain factor, so that double spacing compares equal whether it is
// read back as mode 2 or as mode 4 with the value 2.0. Modes not listed count as single spacing.
double lineFactor(const BxParaFormat &format)
{
    switch (format.lineSpacingMode) {
    case 1: return 1.5;
    case 2: return 2.0;
    case 4: return format.lineSpacingValue;
    default: return 1.0;
    }
}

// Both ends lie in section 0. The end offset is exclusive: 6 to 11 in "Hello world" takes the five
// letters of "world".
void select(VmFixture &f, int anchorBlock, int anchorOffset, int block, int offset)
{
    f.vm.cursor()->setSelection(BxPosition{0, anchorBlock, 0, anchorOffset},
                                BxPosition{0, block, 0, offset});
}

// ---- edits made without the editor ------------------------------------------

struct DetachedCase
{
    // Used as the first part of the test row's label.
    const char *name;
    // Builds the body as well as making the edit, because the test calls nothing else on the
    // fixture before it saves.
    std::function<void(VmFixture &)> edit;
    // What the reopened document must show; empty when it does.
    std::function<QString(const BxDocument &)> problem;
};

// Gives an empty string on a match, so a case can add several results with + and the sum is empty
// only when all of them hold. The three values go into one arg() call, which fills all places in a
// single pass; a percent sign inside a value is therefore not taken for a place marker.
QString expect(const QString &what, const QString &actual, const QString &expected)
{
    return actual == expected ? QString()
                              : QStringLiteral("%1: %2, expected %3").arg(what, actual, expected);
}

const QList<DetachedCase> &detachedCases()
{
    // Built once, on the first call, and kept for the whole run. The index stored in a test row
    // therefore names the same case when the test function looks it up.
    static const QList<DetachedCase> cases{
        {"line spacing",
         [](VmFixture &f) {
             f.setBody(paragraph("one"), paragraph("two"), paragraph("three"));
             // The selection runs from the start of "one" to the end of "two". "three" lies
             // outside it and shows whether the spacing spreads too far.
             select(f, 0, 0, 1, 3);
             f.vm.setLineSpacing(2.0);
         },
         [](const BxDocument &doc) {
             QString factors;
             for (const char *text : {"one", "two", "three"}) {
                 const BxParagraph *p = paragraphWith(doc, QString::fromLatin1(text));
                 // A missing paragraph adds a question mark in its place, so the message shows
                 // which one was lost. QString::number(2.0) prints "2", which is why the expected
                 // text has no decimals.
                 factors += p ? QString::number(lineFactor(*p->paraFormat)) + QLatin1Char(' ')
                              : QStringLiteral("? ");
             }
             return expect(QStringLiteral("line factors"), factors, QStringLiteral("2 2 1 "));
         }},
        {"bold on part of a run",
         [](VmFixture &f) {
             f.setBody(paragraph("Hello world"));
             // The selection starts inside the only run, so the run has to be split at offset 6.
             // The space at offset 5 stays plain, which gives six minus signs and then five plus
             // signs.
             select(f, 0, 6, 0, 11);
             f.vm.toggleBold();
         },
         [](const BxDocument &doc) {
             return expect(QStringLiteral("bold"),
                           charMap(doc, QStringLiteral("Hello world"),
                                   [](const BxRun &r) { return r.charFormat->bold; }),
                           QStringLiteral("------+++++"));
         }},
        {"colour on part of a run",
         [](VmFixture &f) {
             f.setBody(paragraph("Hello world"));
             select(f, 0, 0, 0, 5);
             f.vm.setFontColor(QColor(255, 0, 0));
         },
         [](const BxDocument &doc) {
             return expect(QStringLiteral("red"),
                           charMap(doc, QStringLiteral("Hello world"),
                                   [](const BxRun &r) {
                                       return r.charFormat->color == QColor(255, 0, 0);
                                   }),
                           QStringLiteral("+++++------"));
         }},
        {"size on part of a run",
         [](VmFixture &f) {
             f.setBody(paragraph("Hello world"));
             // Neither end touches the end of the run, so the edit has to leave three pieces:
             // "He", "llo wo" and "rld", that is two, six and three characters in the expected
             // map.
             select(f, 0, 2, 0, 8);
             f.vm.setFontSize(20.0);
         },
         [](const BxDocument &doc) {
             return expect(QStringLiteral("20 pt"),
                           charMap(doc, QStringLiteral("Hello world"),
                                   [](const BxRun &r) {
                                       // The size is a double that has been through a file, so it
                                       // is compared with a small tolerance.
                                       return qAbs(r.charFormat->fontSize - 20.0) < 0.01;
                                   }),
                           QStringLiteral("--++++++---"));
         }},
        {"highlight on part of a run",
         [](VmFixture &f) {
             f.setBody(paragraph("Hello world"));
             select(f, 0, 6, 0, 11);
             f.vm.setHighlightColor(QColor(255, 255, 0));
         },
         [](const BxDocument &doc) {
             return expect(QStringLiteral("highlight"),
                           charMap(doc, QStringLiteral("Hello world"),
                                   [](const BxRun &r) {
                                       return r.charFormat->bgColor == QColor(255, 255, 0);
                                   }),
                           QStringLiteral("------+++++"));
         }},
        {"removing a highlight",
         [](VmFixture &f) {
             // The whole run starts out highlighted, so the part outside the selection shows that
             // only "Hello" loses its colour.
             BxRun marked = run("Hello world");
             marked.charFormat->bgColor = QColor(255, 255, 0);
             f.setBody(paragraph(QList<BxRun>{marked}));
             select(f, 0, 0, 0, 5);
             // An invalid colour is the request to take the highlight away.
             f.vm.setHighlightColor(QColor());
         },
         [](const BxDocument &doc) {
             return expect(QStringLiteral("highlight"),
                           charMap(doc, QStringLiteral("Hello world"),
                                   [](const BxRun &r) {
                                       const QColor c = r.charFormat->bgColor;
                                       // No highlight may be read back as an invalid colour or as
                                       // a fully transparent one. Both tests are needed, as an
                                       // invalid QColor still reports full alpha.
                                       return c.isValid() && c.alpha() > 0;
                                   }),
                           QStringLiteral("-----++++++"));
         }},
        {"clear formatting on part of a run",
         [](VmFixture &f) {
             // The run carries two kinds of formatting, bold and a highlight. Both must go from
             // "Hello" and both must stay on " world".
             BxRun marked = run("Hello world", true);
             marked.charFormat->bgColor = QColor(255, 255, 0);
             f.setBody(paragraph(QList<BxRun>{marked}));
             select(f, 0, 0, 0, 5);
             f.vm.clearFormatting();
         },
         [](const BxDocument &doc) {
             // The two results are joined, so the case passes only when both maps match, and the
             // message names whichever does not.
             return expect(QStringLiteral("bold"),
                           charMap(doc, QStringLiteral("Hello world"),
                                   [](const BxRun &r) { return r.charFormat->bold; }),
                           QStringLiteral("-----++++++"))
                 + expect(QStringLiteral("shaded"),
                          charMap(doc, QStringLiteral("Hello world"),
                                  [](const BxRun &r) {
                                      const QColor c = r.charFormat->bgColor;
                                      return c.isValid() && c.alpha() > 0;
                                  }),
                          QStringLiteral("-----++++++"));
         }},
        {"format painter on part of a run",
         [](VmFixture &f) {
             f.setBody(paragraph(QList<BxRun>{run("Source", true)}), paragraph("Hello world"));
             f.caret(0, 0, 2);
             // The caret has to be in the bold paragraph at this point, since the painter takes up
             // its format here; the selection made afterwards is only the target.
             f.vm.activateFormatPainter();
             select(f, 1, 6, 1, 11);
             f.vm.applyFormatPainter();
         },
         [](const BxDocument &doc) {
             return expect(QStringLiteral("bold"),
                           charMap(doc, QStringLiteral("Hello world"),
                                   [](const BxRun &r) { return r.charFormat->bold; }),
                           QStringLiteral("------+++++"));
         }},
        {"text to table over several paragraphs",
         [](VmFixture &f) {
             f.setBody(paragraph("before"), paragraph("a;b"), paragraph("c;d"),
                       paragraph("after"));
             // Covers the second and third paragraphs whole. Each should become one row, cut at
             // the semicolon, while "before" and "after" stay outside the table.
             select(f, 1, 0, 2, 3);
             f.vm.textToTable(QStringLiteral(";"));
         },
         [](const BxDocument &doc) {
             // Writes the body as one line, with paragraphs as their text and a table as its four
             // cells in brackets. A paragraph left over from the conversion, even an empty one,
             // would add an entry and break the match.
             QStringList shape;
             for (const BxBlock *block : bodyBlocks(doc)) {
                 if (block->type() == BxBlockType::Paragraph)
                     shape << static_cast<const BxParagraph *>(block)->plainText();
                 else if (block->type() == BxBlockType::Table) {
                     const auto *t = static_cast<const BxTable *>(block);
                     shape << QStringLiteral("[%1 %2 / %3 %4]")
                                  .arg(cellText(*t, 0, 0), cellText(*t, 0, 1), cellText(*t, 1, 0),
                                       cellText(*t, 1, 1));
                 }
             }
             return expect(QStringLiteral("body"), shape.join(QLatin1Char('|')),
                           QStringLiteral("before|[a b / c d]|after"));
         }},
        {"link over a selection",
         [](VmFixture &f) {
             f.setBody(paragraph("see the site now"));
             // Offsets 4 to 12 are the eight characters of "the site", the same text that is
             // passed to insertLink().
             select(f, 0, 4, 0, 12);
             f.vm.insertLink(QStringLiteral("the site"), QStringLiteral("https://example.com/"));
         },
         [](const BxDocument &doc) {
             // The text is compared first because a link added beside the selection, not in its
             // place, would repeat the words. charMap() would then only say that there is no
             // paragraph, while this message shows the text.
             const QString text = bodyText(doc);
             if (text != QLatin1String("see the site now"))
                 return QStringLiteral("text: ") + text;
             return expect(QStringLiteral("link"),
                           charMap(doc, QStringLiteral("see the site now"),
                                   [](const BxRun &r) { return !r.extras->linkUrl.isEmpty(); }),
                           QStringLiteral("----++++++++----"));
         }},
        {"merging a table with the next",
         [](VmFixture &f) {
             std::unique_ptr<BxTable> second = table({{"c", "d"}});
             // Only the row of the second table gets a height. After the merge it must be found at
             // row 2, so a height list joined without regard to the two rows before it would put
             // the 40 in the wrong place.
             second->rowHeights = {40.0};
             f.setBody(table({{"a", "b"}, {"e", "f"}}), std::move(second), paragraph("after"));
             f.caret(0);
             f.vm.mergeTableWithNext();
         },
         [](const BxDocument &doc) {
             const auto *t = firstBlock<BxTable>(doc, BxBlockType::Table);
             if (!t || countBlocks(doc, BxBlockType::Table) != 1 || t->rowCount() != 3)
                 return QStringLiteral("not one table of three rows");
             QString heights;
             // value() gives 0 for an index past the end, so a height list shorter than the table
             // reads as a minus sign and not as an access out of range.
             for (int r = 0; r < 3; ++r)
                 heights += qAbs(t->rowHeights.value(r) - 40.0) < 0.5 ? QLatin1Char('+')
                                                                      : QLatin1Char('-');
             return expect(QStringLiteral("rows 40 pt high"), heights, QStringLiteral("--+"))
                 + expect(QStringLiteral("last row"), cellText(*t, 2, 1), QStringLiteral("d"));
         }},
        {"index term with a percent sign",
         [](VmFixture &f) {
             // The term holds "%2", which looks like a place marker to QString::arg(). If the term
             // were filled in first and the page number by a later arg() call, that marker could
             // be replaced and the index line spoiled.
             f.setBody(paragraph("grew by 50%2 this year"), paragraph("end"));
             f.caret(1);
             // The entry is marked before the index is inserted, so that the index has a term to
             // list. The line looked for is the unchanged term, the dots and page 1.
             f.vm.markIndexEntry(QStringLiteral("50%2"));
             f.vm.insertIndex();
         },
         [](const BxDocument &doc) {
             return paragraphWith(doc, QStringLiteral("50%2 ... 1"))
                        ? QString()
                        : QStringLiteral("no index line \"50%2 ... 1\" in: ") + bodyText(doc);
         }},
    };
    return cases;
}

// ---- edits by index while the editor is attached ------------------------------

struct AttachedCase
{
    const char *name;
    // Runs before the editor is attached. The body it sets must begin with the paragraph "Start",
    // because the test types in front of it and looks for "Typed Start" later.
    std::function<void(VmFixture &)> setUp;
    // The result is checked with QVERIFY. Edits whose view model call returns nothing give true
    // and leave the verdict to the test on the document.
    std::function<bool(VmFixture &)> edit;
    // Whether the document shows the edit.
    std::function<bool(const BxDocument &)> shows;
    // Whether a document saved in the format of the suffix and read again
    // shows it; the same test when not given.
    std::function<bool(const BxDocument &, const QString &)> showsReopened;
};

// All shapes are 80 wide, so the two in the grouping case, at x 10 and 200, span 10 to 90 and 200
// to 280 and do not overlap.
std::unique_ptr<BxShape> shape(double x)
{
    auto s = std::make_unique<BxShape>(BxShapeKind::Rectangle);
    s->x = x;
    s->width = 80.0;
    s->height = 40.0;
    return s;
}

const QList<AttachedCase> &attachedCases()
{
    // The body of each case has "Start" as block 0, so the block to edit is at index 1. An edit
    // must also leave that first paragraph in place, as its text is checked after every step.
    static const QList<AttachedCase> cases{
        {"numbering restart",
         [](VmFixture &f) {
             auto item = paragraph("item");
             item->paraFormat->numberingType = 1;
             f.setBody(paragraph("Start"), std::move(item));
         },
         [](VmFixture &f) { return f.vm.setNumberingRestart(0, 1, 5); },
         [](const BxDocument &doc) {
             const BxParagraph *p = paragraphWith(doc, QStringLiteral("item"));
             return p && p->paraFormat->numberingStart == 5;
         }},
        {"cell merge by index",
         [](VmFixture &f) { f.setBody(paragraph("Start"), table({{"a", "b"}, {"c", "d"}})); },
         [](VmFixture &f) { return f.vm.mergeTableCells(0, 1, 0, 0, 1, 2); },
         [](const BxDocument &doc) {
             const auto *t = firstBlock<BxTable>(doc, BxBlockType::Table);
             return t && t->cellAt(0, 0) && t->cellAt(0, 0)->colSpan == 2;
         }},
        {"shape properties",
         [](VmFixture &f) { f.setBody(paragraph("Start"), shape(10.0)); },
         [](VmFixture &f) {
             f.vm.setShapeProperties(0, 1, {{QStringLiteral("width"), 150.0}});
             return true;
         },
         [](const BxDocument &doc) {
             const auto *s = firstBlock<BxShape>(doc, BxBlockType::Shape);
             // The width starts at 80, so a tolerance of 1 absorbs rounding in the file and still
             // tells the edited shape from the one that undo gives back.
             return s && qAbs(s->width - 150.0) < 1.0;
         }},
        {"grouping",
         [](VmFixture &f) { f.setBody(paragraph("Start"), shape(10.0), shape(200.0)); },
         [](VmFixture &f) { return f.vm.groupShapes({1, 2}); },
         [](const BxDocument &doc) { return countBlocks(doc, BxBlockType::ShapeGroup) == 1; },
         // DOCX is written with the members of a group as shapes of their own.
         [](const BxDocument &doc, const QString &suffix) {
             return suffix == QLatin1String("docx")
                        ? countBlocks(doc, BxBlockType::Shape) == 2
                        : countBlocks(doc, BxBlockType::ShapeGroup) == 1;
         }},
        {"connector",
         [](VmFixture &f) { f.setBody(paragraph("Start")); },
         [](VmFixture &f) {
             return f.vm.insertConnector(QStringLiteral("straight"), 10, 10, 120, 60);
         },
         [](const BxDocument &doc) { return countBlocks(doc, BxBlockType::Connector) == 1; }},
        {"equation properties",
         [](VmFixture &f) {
             auto math = std::make_unique<BxMathBlock>();
             math->latex = QStringLiteral("x^2");
             f.setBody(paragraph("Start"), std::move(math));
         },
         [](VmFixture &f) {
             f.vm.setEquationProperties(0, 1, {{QStringLiteral("latex"), QStringLiteral("y^3")}});
             return true;
         },
         [](const BxDocument &doc) {
             const auto *m = firstBlock<BxMathBlock>(doc, BxBlockType::MathBlock);
             // Only the letter is looked for, so a formula written back in a slightly different
             // form still passes. The first formula, "x^2", has no y, which makes the test false
             // again after undo.
             return m && m->latex.contains(QLatin1Char('y'));
         }},
        {"cell style",
         [](VmFixture &f) { f.setBody(paragraph("Start"), table({{"a", "b"}})); },
         [](VmFixture &f) {
             return f.vm.applyCellStyle(0, 1, 0, 0, QStringLiteral("Heading 1"));
         },
         [](const BxDocument &doc) {
             const auto *t = firstBlock<BxTable>(doc, BxBlockType::Table);
             // Each step allows for null, so a lost table or cell makes the test fail and does not
             // crash it.
             const BxTableCell *cell = t ? t->cellAt(0, 0) : nullptr;
             // The first heading level, by its English or its Korean name,
             // or by the id Word gives it (as a DOCX written here is read
             // back).
             return cell && !cell->blocks.empty()
                 && (cell->blocks.front()->styleName == QLatin1String("Heading 1")
                     || cell->blocks.front()->styleName == QLatin1String("Heading1")
                     || cell->blocks.front()->styleName == QStringLiteral("개요 1"));
         }},
        {"deleting a table control",
         [](VmFixture &f) { f.setBody(paragraph("Start"), table({{"a", "b"}})); },
         [](VmFixture &f) { return f.vm.deleteTableControl(0, 1); },
         [](const BxDocument &doc) { return countBlocks(doc, BxBlockType::Table) == 0; }},
    };
    return cases;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Every row makes its own VmFixture, so no undo history passes from one row to the
// next.
class TestVmUndo : public QObject
{
    Q_OBJECT

private slots:
    void modelEditWithEditorIsOneUndoStep_data();
    void modelEditWithEditorIsOneUndoStep();
    void replaceAllWithHeadersIsOneUndoStep_data();
    void replaceAllWithHeadersIsOneUndoStep();
    void editWithoutEditorGivesEditorResult_data();
    void editWithoutEditorGivesEditorResult();
};

void TestVmUndo::modelEditWithEditorIsOneUndoStep_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("suffix");
    // A row holds the index of its case and not the case itself, whose std::function members would
    // need a registered type to be a test column. Each case makes one row for each suffix.
    for (int i = 0; i < attachedCases().size(); ++i) {
        for (const QString &suffix : kSuffixes)
            QTest::addRow("%s, %s", attachedCases().at(i).name, qPrintable(suffix)) << i << suffix;
    }
}

void TestVmUndo::modelEditWithEditorIsOneUndoStep()
{
    QFETCH(int, index);
    QFETCH(QString, suffix);
    const AttachedCase &c = attachedCases().at(index);
    VmFixture f;
    c.setUp(f);
    f.attach();
    // With the caret at 0 the typed text goes in front, turning "Start" into "Typed Start". This
    // typing is the earlier history that the edit must not wipe out.
    f.canvasCaret().setPosition(0);
    f.vm.insertText(QStringLiteral("Typed "));
    QVERIFY(f.vm.canUndo());

    QVERIFY(c.edit(f));
    // The document is looked at only after writeBack(), here and after each undo and redo; without
    // it the model could lag behind the attached editor.
    f.writeBack();
    QVERIFY(c.shows(*f.doc()));
    QVERIFY(bodyText(*f.doc()).contains(QLatin1String("Typed Start")));

    // The edit is one step; the typing before it is still there to undo.
    QVERIFY(f.vm.canUndo());
    // The first undo must take back the edit alone: the case no longer shows, yet "Typed Start" is
    // still there. An edit that took two steps, or was merged with the typing, would fail one of
    // the checks below.
    f.vm.undo();
    f.writeBack();
    QVERIFY(!c.shows(*f.doc()));
    QVERIFY(bodyText(*f.doc()).contains(QLatin1String("Typed Start")));
    QVERIFY(f.vm.canUndo());
    // The second undo reaches the typing, which is possible only if the edit left the older steps
    // in place.
    f.vm.undo();
    f.writeBack();
    QVERIFY(!bodyText(*f.doc()).contains(QLatin1String("Typed")));
    QVERIFY(bodyText(*f.doc()).contains(QLatin1String("Start")));

    QVERIFY(f.vm.canRedo());
    // Redo goes forward in the original order, first the typing and then the edit. Nothing may be
    // left to redo after these two.
    f.vm.redo();
    f.vm.redo();
    QVERIFY(!f.vm.canRedo());
    f.writeBack();
    QVERIFY(c.shows(*f.doc()));
    QVERIFY(bodyText(*f.doc()).contains(QLatin1String("Typed Start")));

    const std::unique_ptr<BxEditorViewModel> again = saveAndReopen(f, suffix);
    QVERIFY(again);
    // An empty std::function counts as false, so cases without a test of their own for the
    // reopened file fall back on the one used in memory.
    QVERIFY(c.showsReopened ? c.showsReopened(*again->document(), suffix)
                            : c.shows(*again->document()));
    QVERIFY(bodyText(*again->document()).contains(QLatin1String("Typed Start")));
}

void TestVmUndo::replaceAllWithHeadersIsOneUndoStep_data()
{
    QTest::addColumn<QString>("suffix");
    for (const QString &suffix : kSuffixes)
        QTest::newRow(qPrintable(suffix)) << suffix;
}

void TestVmUndo::replaceAllWithHeadersIsOneUndoStep()
{
    QFETCH(QString, suffix);
    VmFixture f;
    f.setBody(paragraph("Draft one"), paragraph("the Draft two"));
    // Header and footer blocks are held apart from the body blocks, so bodyText() does not see
    // them and headerText below is needed to check them.
    f.body().header.push_back(paragraph("Draft header"));
    f.body().footer.push_back(paragraph("footer Draft"));
    f.attach();
    const auto headerText = [](const BxDocument &doc) {
        const BxSection *s = doc.section(0);
        QStringList texts;
        // Goes through the header before the footer, which fixes the order in the expected text:
        // "Final header|footer Final".
        for (const auto *list : {&s->header, &s->footer}) {
            for (const auto &block : *list) {
                if (block->type() == BxBlockType::Paragraph)
                    texts << static_cast<const BxParagraph *>(block.get())->plainText();
            }
        }
        return texts.join(QLatin1Char('|'));
    };

    f.vm.findAll(QStringLiteral("Draft"), true, false);
    // The count covers both places: two matches in the body, one in the header and one in the
    // footer.
    QCOMPARE(f.vm.replaceAll(QStringLiteral("Draft"), QStringLiteral("Final")), 4);
    f.writeBack();
    QCOMPARE(bodyText(*f.doc()), QStringLiteral("Final one\nthe Final two"));
    QCOMPARE(headerText(*f.doc()), QStringLiteral("Final header|footer Final"));

    // One undo gives back the body and the headers.
    QVERIFY(f.vm.canUndo());
    f.vm.undo();
    f.writeBack();
    QCOMPARE(bodyText(*f.doc()), QStringLiteral("Draft one\nthe Draft two"));
    QCOMPARE(headerText(*f.doc()), QStringLiteral("Draft header|footer Draft"));
    // Nothing was typed beforehand, so the replacement must have been the only step. Had the body
    // and the headers been recorded apart, one undo would leave another to make.
    QVERIFY(!f.vm.canUndo());

    {
        // The undone state is saved as well, to show that the file holds the old text in all
        // places. The checks after this block also need the redo step to outlive the save.
        const std::unique_ptr<BxEditorViewModel> again = saveAndReopen(f, suffix);
        QVERIFY(again);
        QCOMPARE(bodyText(*again->document()), QStringLiteral("Draft one\nthe Draft two"));
        QCOMPARE(headerText(*again->document()), QStringLiteral("Draft header|footer Draft"));
    }

    // One redo makes the whole replacement again.
    QVERIFY(f.vm.canRedo());
    f.vm.redo();
    QVERIFY(!f.vm.canRedo());
    f.writeBack();
    QCOMPARE(bodyText(*f.doc()), QStringLiteral("Final one\nthe Final two"));
    QCOMPARE(headerText(*f.doc()), QStringLiteral("Final header|footer Final"));
    const std::unique_ptr<BxEditorViewModel> again = saveAndReopen(f, suffix);
    QVERIFY(again);
    QCOMPARE(bodyText(*again->document()), QStringLiteral("Final one\nthe Final two"));
    QCOMPARE(headerText(*again->document()), QStringLiteral("Final header|footer Final"));
}

void TestVmUndo::editWithoutEditorGivesEditorResult_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("suffix");
    for (int i = 0; i < detachedCases().size(); ++i) {
        for (const QString &suffix : kSuffixes)
            QTest::addRow("%s, %s", detachedCases().at(i).name, qPrintable(suffix)) << i << suffix;
    }
}

void TestVmUndo::editWithoutEditorGivesEditorResult()
{
    QFETCH(int, index);
    QFETCH(QString, suffix);
    const DetachedCase &c = detachedCases().at(index);
    VmFixture f;
    // attach() is never called here, so the command has to work on the model alone.
    c.edit(f);
    // Looked at before the save, since saving may clear the flag.
    QVERIFY(f.doc()->isModified());
    const std::unique_ptr<BxEditorViewModel> again = saveAndReopen(f, suffix);
    QVERIFY(again);
    // The case is judged only by the reopened document, so one check covers the edit, the writing
    // and the reading. The returned text becomes the failure message.
    const QString problem = c.problem(*again->document());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Supplies main() with the application object that the GUI classes need. The moc output is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestVmUndo)
#include "tst_vmundo.moc"
