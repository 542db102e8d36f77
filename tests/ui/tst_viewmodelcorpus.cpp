// Every readable document of the corpus, and one of each format the tests
// make themselves, opened in a view model bound to the real canvas, typed
// into through the canvas, saved in every writable format and read back.

#include "bxcorpuseditor.h"
#include "bxviewmodeltestfiles.h"

#include "ui/bxeditorviewmodel.h"

#include "bxcorpus.h"
#include "canvas/bxextendedcanvas.h"
#include "doc/bxtable.h"
#include "text/bxextendeddocument.h"
#include "text/bxtextlayouter.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextTable>

using namespace brixo::Doc;
using namespace BxSampleFiles;
using namespace BxViewModelFiles;
using namespace BxCorpusEditor;
using brixo::Pennix::BxExtendedCanvas;
using brixo::Ui::BxEditorViewModel;

namespace {

// The tests find this word by plain substring search in the model and in each reopened file. It
// must not occur in an input document: the PDF case asserts that it is absent after typing, and
// the other cases take its presence as proof that the keys arrived.
const QString Marker = QStringLiteral("Pennixmarker");

} // namespace

// Each test binds a view model to an EditorView, sends key presses to the canvas, then checks the
// model's document or a saved file. Typed text sits in the canvas until it is written back, so a
// test that reads the document without saving emits aboutToSave first. The view is declared after
// the view model whose address it takes, so it is destroyed first; keep that order in new tests.
class TestViewModelCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openTypeSaveReopen_data();
    void openTypeSaveReopen();
    void replacedDocumentWinsOverCanvasText();
    void plainTextKeepsItsBytes_data();
    void plainTextKeepsItsBytes();
    void insertedTableLinesTakeTheirLook_data();
    void insertedTableLinesTakeTheirLook();

private:
    // Holds the files the tests write and is removed with the test object. As a member it outlives
    // the data functions, so a file made while rows are built is still there when its row runs.
    QTemporaryDir m_dir;
};

void TestViewModelCorpus::initTestCase()
{
    // Paths resolved through QStandardPaths go to test locations from here on, so a view model
    // does not mix its data with the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());

}

// A folder's name doubles as its file suffix: "docx" lists *.docx inside the docx folder. The
// listing is sorted by name, which keeps the row order stable between runs.
void TestViewModelCorpus::openTypeSaveReopen_data()
{
    QTest::addColumn<QString>("path");
    // Counted apart from the rows, because the documents made below would fill the table even when
    // the corpus is empty.
    int corpusFiles = 0;
    for (const char *folder : {"hwpx", "hwp", "docx", "odt", "epub", "rtf"}) {
        const QDir dir(QStringLiteral(BX_CORPUS_DIR "/") + QLatin1String(folder));
        const QString pattern = QStringLiteral("*.") + QLatin1String(folder);
        for (const QString &file : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(QString("%1/%2").arg(folder, file))) << dir.filePath(file);
            ++corpusFiles;
        }
    }
    if (corpusFiles == 0)
        BX_CORPUS_MISSING("no corpus documents");

    // The inputs get a folder of their own, away from the output folders that the test creates
    // directly under the temporary directory.
    const QString made = m_dir.filePath("made");
    QDir().mkpath(made);
    writeBytes(made + "/notes.md", "# 회의 메모\n\n첫째 안건은 **예산**이다.\n\n- 하나\n- 둘\n");
    writeBytes(made + "/plain.txt", "첫 문단입니다.\n\n둘째 문단, second paragraph.\n");
    writeBytes(made + "/table.csv", "이름,점수\n김,90\n이,85\n");
    writeWorkbook(made + "/book.xlsx");
    writePdf(made + "/pages.pdf", 2);
    for (const char *name : {"notes.md", "plain.txt", "table.csv", "book.xlsx", "pages.pdf"})
        QTest::newRow(qPrintable(QString("made/%1").arg(name))) << made + "/" + name;
}

// One view model saves in each format in turn, so every save starts from the same document in
// memory and not from the previous file. Losses are gathered in a list instead of failing at once,
// so that the final message can name the format and the missing words.
void TestViewModelCorpus::openTypeSaveReopen()
{
    QFETCH(QString, path);
    BxEditorViewModel vm;
    EditorView view(&vm);
    // The spy has to exist before the open, or a failure reported during the call would go
    // unnoticed.
    QSignalSpy openFailed(&vm, &BxEditorViewModel::openFailed);
    vm.openDocument(QUrl::fromLocalFile(path));
    QCOMPARE(openFailed.count(), 0);

    // The canvas shows pages.
    QVERIFY(view.canvas->pageCount() >= 1);
    QCOMPARE(vm.pageCount(), view.canvas->pageCount());
    QVERIFY(!view.canvas->renderPageImage(0, 120).isNull());

    // The corpus folders hold no PDF rows, so only the made pages.pdf takes this branch.
    const bool pdf = path.endsWith(".pdf");
    if (pdf) {
        // A PDF import is read-only once the open has settled.
        QTRY_VERIFY(vm.readOnly());
    }
    // Ctrl+Home puts the marker ahead of the first word. The space after it keeps the two apart;
    // without it the first word would become part of the marker.
    pressKey(view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(view.canvas, Marker + " ");
    // Emitted by hand to have the canvas text written back as a save would do, before the document
    // is read.
    Q_EMIT vm.aboutToSave();
    const QString typed = allText(*vm.document()).join('\n');
    // Typing into a read-only document must change neither text nor modified flag. With no marker
    // to look for, the save loop is left out.
    if (pdf) {
        QVERIFY(!typed.contains(Marker));
        QVERIFY(!vm.isModified());
        return;
    }
    QVERIFY(vm.isModified());

    QStringList problems;
    if (!typed.contains(Marker))
        problems << "the typed word is not in the model";
    // The text as it stands after typing, written back from the canvas.
    const QSet<QString> original = wordsOf(allText(*vm.document()));
    // The suffix is part of the folder name so that documents with the same base name stay apart:
    // a.hwp saves into a-hwp and a.docx into a-docx.
    const QString out = m_dir.filePath(QFileInfo(path).completeBaseName() + "-"
                                       + QFileInfo(path).suffix());
    QDir().mkpath(out);
    for (const char *suffix : {"hwpx", "docx", "odt", "rtf", "html", "epub", "md", "txt"}) {
        // The first problem ends the loop. If typing already failed, nothing is saved, as each
        // format would only repeat that loss.
        if (!problems.isEmpty())
            break;
        const QString target = out + "/saved." + suffix;
        // A new spy for each format, so a count of 1 means this save and not an earlier one.
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(target));
        QVERIFY2(saved.count() == 1, suffix);
        QCOMPARE(vm.filePath(), target);

        // A second view model without a canvas reads the file, so the text compared below can come
        // only from what was saved.
        BxEditorViewModel reopened;
        QSignalSpy reopenFailed(&reopened, &BxEditorViewModel::openFailed);
        reopened.openDocument(QUrl::fromLocalFile(target));
        if (!reopenFailed.isEmpty()) {
            problems << QString("%1 does not open again").arg(suffix);
            break;
        }
        const QStringList text = allText(*reopened.document());
        if (!text.join('\n').contains(Marker))
            problems << QString("%1 lost the typed word").arg(suffix);
        // The sets are compared in one direction: each word of the original must come back. Order,
        // repeats and added words are not checked, so {a, b} read back as {a, b, c} passes, while
        // {a, c} reports b as lost.
        const QSet<QString> back = wordsOf(text);
        QStringList lost;
        for (const QString &word : original) {
            if (!back.contains(word))
                lost << word;
        }
        // At most 12 lost words are quoted, to keep the message readable when a format drops a
        // whole passage.
        if (!lost.isEmpty())
            problems << QString("%1 lost: %2").arg(suffix, lost.mid(0, 12).join(' '));
    }

    QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

void TestViewModelCorpus::replacedDocumentWinsOverCanvasText()
{
    // Opening or restoring into a tab whose canvas holds typed text shows
    // the new document; the old canvas text is not written back over it.
    const QString file = m_dir.filePath("tab.md");
    writeBytes(file, "saved words\n");
    BxEditorViewModel vm;
    EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(file));
    pressKey(view.canvas, Qt::Key_End, Qt::ControlModifier);
    // Nothing is saved after this typing, so the canvas is ahead of the model when the document is
    // replaced.
    typeText(view.canvas, " typed");
    // The recovery file sits beside the document, with "~$" before its name. It is written after
    // the open, so the open itself reads "saved words".
    writeBytes(m_dir.filePath("~$tab.md"), "recovered words\n");
    QVERIFY(vm.restoreFromRecovery());
    QCOMPARE(view.canvas->currentPlainText().trimmed(), QString("recovered words"));
    // The screen alone does not settle it: a canvas that still held its old text as unsaved would
    // put it over the recovered document at this point.
    Q_EMIT vm.aboutToSave();
    QCOMPARE(allText(*vm.document()), QStringList{"recovered words"});

    // Gives the canvas unsaved text again, so that opening another file meets the same condition
    // as the restore above.
    typeText(view.canvas, "x");
    const QString other = m_dir.filePath("other.md");
    writeBytes(other, "other words\n");
    vm.openDocument(QUrl::fromLocalFile(other));
    QCOMPARE(view.canvas->currentPlainText().trimmed(), QString("other words"));
    Q_EMIT vm.aboutToSave();
    QCOMPARE(allText(*vm.document()), QStringList{"other words"});
}

// A text file saved without an edit is written back byte for byte; typed
// into through the canvas, it is the file's bytes plus the typed letters:
// blank lines, indentation, tabs, line ends and the last line end stay, and
// nothing is escaped.
void TestViewModelCorpus::plainTextKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("typed"); // "A" at the start, "Z" at the end
    // Z goes before the last line end: the caret's end position is the end of the last line with
    // text, not an empty line after it.
    QTest::newRow("blank lines and indentation")
        << QByteArray("first\n\n  indented\n\tTabbed\n\n\nlast\n")
        << QByteArray("Afirst\n\n  indented\n\tTabbed\n\n\nlastZ\n");
    QTest::newRow("list-like lines") << QByteArray("- 1.\n  - 2.\n# 3\n")
                                     << QByteArray("A- 1.\n  - 2.\n# 3Z\n");
    // Here Z is the last byte of the file; saving must not add a line end that the file did not
    // have.
    QTest::newRow("no final line end") << QByteArray("a\n\n  b") << QByteArray("Aa\n\n  bZ");
    QTest::newRow("crlf") << QByteArray("one\r\n\r\n\ttwo\r\n") << QByteArray("Aone\r\n\r\n\ttwoZ\r\n");
    // The document starts on an empty line, so A stands alone there and the blank line after it
    // stays.
    QTest::newRow("leading blank lines") << QByteArray("\n\n  x\n") << QByteArray("A\n\n  xZ\n");
}

void TestViewModelCorpus::plainTextKeepsItsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, typed);
    const QString file = m_dir.filePath("plain-bytes.txt");
    QVERIFY(writeBytes(file, bytes));
    BxEditorViewModel vm;
    EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(file));
    QVERIFY(vm.isPlainText());
    // The save without an edit has to come before any typing. It overwrites the file, and the
    // comparison then shows whether a mere open and save changed a byte.
    QVERIFY(vm.saveDocument());
    QCOMPARE(readBytes(file), bytes);

    pressKey(view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(view.canvas, "A");
    pressKey(view.canvas, Qt::Key_End, Qt::ControlModifier);
    typeText(view.canvas, "Z");
    QVERIFY(vm.isModified());
    QVERIFY(vm.saveDocument());
    QCOMPARE(readBytes(file), typed);
}

QTEST_MAIN(TestViewModelCorpus)

void TestViewModelCorpus::insertedTableLinesTakeTheirLook_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("column");
    QTest::addColumn<int>("offset"); // of the new line from the caret's
    // The new row follows the caret's, hence 1. With the caret in row 2, "below" makes row 3,
    // while "above" makes row 2 and moves the caret's old row to 3.
    QTest::newRow("row below") << QStringLiteral("tableInsertRowBelow") << false << 1;
    QTest::newRow("row above") << QStringLiteral("tableInsertRowAbove") << false << 0;
    QTest::newRow("column after") << QStringLiteral("tableInsertColumnAfter") << true << 1;
    QTest::newRow("column before") << QStringLiteral("tableInsertColumnBefore") << true << 0;
}

// A row or column inserted into a table read from HWPX looks like the one
// it was made from: borders, fill and margins of each cell, the row's
// height, the column's width, in the editor and in the saved file.
void TestViewModelCorpus::insertedTableLinesTakeTheirLook()
{
    QFETCH(QString, command);
    QFETCH(bool, column);
    QFETCH(int, offset);
    const QString path = QStringLiteral(BX_CORPUS_DIR "/hwpx/testFile_reader_writer_SimpleTable.hwpx");
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("the HWPX table document is not here");
    BxEditorViewModel vm;
    EditorView view(&vm);
    vm.openDocument(QUrl::fromLocalFile(path));
    // The canvas may build its text again after an edit: the table is
    // looked up each time.
    auto firstTable = [&view]() -> QTextTable * {
        // Only direct children of the root frame are looked at, so a table nested in another frame
        // is not found. Without a table the result is null.
        for (QTextFrame *frame : view.canvas->textDocument()->rootFrame()->childFrames()) {
            if (auto *found = qobject_cast<QTextTable *>(frame))
                return found;
        }
        return nullptr;
    };
    QVERIFY(firstTable());
    // The caret into the last row's first cell, by the arrow keys.
    pressKey(view.canvas, Qt::Key_Home, Qt::ControlModifier);
    // The limit of 40 presses ends the loop if the caret cannot reach the last row; the checks
    // after it then fail instead of the test hanging. Outside the table cellAt gives an invalid
    // cell, and the walk goes on.
    for (int i = 0; i < 40; ++i) {
        QTextTable *now = firstTable();
        const QTextTableCell cell = now ? now->cellAt(view.canvas->cursorOffset()) : QTextTableCell();
        if (cell.isValid() && cell.row() == now->rows() - 1)
            break;
        pressKey(view.canvas, Qt::Key_Down);
    }
    QTextTable *table = firstTable();
    QVERIFY(table);
    const QTextTableCell caretCell = table->cellAt(view.canvas->cursorOffset());
    QVERIFY(caretCell.isValid());
    QCOMPARE(caretCell.row(), table->rows() - 1);
    const int rows = table->rows();
    const int columns = table->columns();
    const int at = column ? caretCell.column() : caretCell.row();
    // Format and heights are taken as values before the insert, while the table still has its old
    // shape.
    const QTextTableCellFormat model = caretCell.format().toTableCellFormat();
    const QList<qreal> heights = qobject_cast<BxTextLayouter *>(view.canvas->textDocument()->documentLayout())
                                         ->tableRowHeights(table);
    // The command is called by name, so a name the canvas does not offer as invokable returns
    // false and fails here.
    QVERIFY(QMetaObject::invokeMethod(view.canvas, command.toLatin1().constData()));
    table = firstTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), rows + (column ? 0 : 1));
    QCOMPARE(table->columns(), columns + (column ? 1 : 0));
    const int made = at + offset;
    const QTextTableCell fresh = column ? table->cellAt(caretCell.row(), made) : table->cellAt(made, 0);
    QVERIFY(fresh.isValid());
    const QTextTableCellFormat look = fresh.format().toTableCellFormat();
    QCOMPARE(look.topBorderStyle(), model.topBorderStyle());
    QCOMPARE(look.bottomBorder(), model.bottomBorder());
    QCOMPARE(look.leftBorderBrush(), model.leftBorderBrush());
    QCOMPARE(look.rightBorder(), model.rightBorder());
    QCOMPARE(look.topPadding(), model.topPadding());
    QCOMPARE(look.leftPadding(), model.leftPadding());
    QCOMPARE(look.background(), model.background());
    // Heights are compared only if the layouter gave one for each row before the insert. The old
    // list is read at the caret's old index, which is right for both "above" and "below".
    if (!column && heights.size() == rows) {
        const QList<qreal> now = qobject_cast<BxTextLayouter *>(view.canvas->textDocument()->documentLayout())
                                         ->tableRowHeights(table);
        QCOMPARE(now.size(), rows + 1);
        QCOMPARE(now.at(made), heights.at(at));
    }

    // Saved and read again, the new cells keep those sides.
    const QString target = m_dir.filePath(QStringLiteral("inserted-%1.hwpx").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
    QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(QUrl::fromLocalFile(target));
    QCOMPARE(saved.count(), 1);
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(target));
    // Points into the document of the reopened view model, which has to stay alive for the checks
    // below.
    const BxTable *back = nullptr;
    for (const auto &block : reopened.document()->section(0)->blocks) {
        if (block->type() == BxBlockType::Table) {
            back = static_cast<const BxTable *>(block.get());
            break;
        }
    }
    QVERIFY(back);
    QCOMPARE(back->rowCount(), rows + (column ? 0 : 1));
    QCOMPARE(back->columnCount(), columns + (column ? 1 : 0));
    const BxTableCell *copy = column ? back->cellAt(caretCell.row(), made) : back->cellAt(made, 0);
    // Inserting before the model line pushes it one further. With at 2 and offset 0 the new line
    // is 2 and the model 3; with offset 1 the new line is 3 and the model stays 2.
    const int modelAt = offset == 0 ? at + 1 : at;
    const BxTableCell *original = column ? back->cellAt(caretCell.row(), modelAt) : back->cellAt(modelAt, 0);
    QVERIFY(copy && original);
    // Both cells come from the reread file, so a conversion that saving applies to the two alike
    // does not upset the comparison.
    QCOMPARE(copy->borderTop.style, original->borderTop.style);
    QCOMPARE(copy->borderBottom.width, original->borderBottom.width);
    QCOMPARE(copy->borderLeft.style, original->borderLeft.style);
    if (!column)
        QCOMPARE(back->rowHeights.value(made), back->rowHeights.value(modelAt));
}

#include "tst_viewmodelcorpus.moc"
