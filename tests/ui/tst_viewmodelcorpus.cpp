// Every readable document of the corpus, and one of each format the tests
// make themselves, opened in a view model bound to the real canvas, typed
// into through the canvas, saved in every writable format and read back.

#include "bxcorpuseditor.h"
#include "bxviewmodeltestfiles.h"

#include "ui/bxeditorviewmodel.h"

#include "bxcorpus.h"
#include "canvas/bxextendedcanvas.h"

#include <QHash>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;
using namespace BxSampleFiles;
using namespace BxViewModelFiles;
using namespace BxCorpusEditor;
using brixo::Pennix::BxExtendedCanvas;
using brixo::Ui::BxEditorViewModel;

namespace {

const QString Marker = QStringLiteral("Pennixmarker");

} // namespace

class TestViewModelCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openTypeSaveReopen_data();
    void openTypeSaveReopen();
    void replacedDocumentWinsOverCanvasText();

private:
    QTemporaryDir m_dir;
};

void TestViewModelCorpus::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());

}

void TestViewModelCorpus::openTypeSaveReopen_data()
{
    QTest::addColumn<QString>("path");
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

// Documents whose round trip still fails outside the view model, with the
// reason. A document listed here that passes fails the test, so that the list
// shrinks as the converters and the canvas are mended.
const QHash<QString, QString> &knownFaults()
{
    static const QString textTables = QStringLiteral(
        "the text writer joins the paragraphs of a table cell and leaves out nested tables");
    static const QHash<QString, QString> faults{
        {"docx/test_docx_golden_tables-default-widths.docx", textTables},
        {"docx/test_docx_tables.docx", textTables},
        {"rtf/test_rtf_table_nested_malformed_itap.rtf", textTables},
        {"rtf/test_writer.rtf", "a word in square brackets is lost in the Markdown round trip"},
    };
    return faults;
}

void TestViewModelCorpus::openTypeSaveReopen()
{
    QFETCH(QString, path);
    BxEditorViewModel vm;
    EditorView view(&vm);
    QSignalSpy openFailed(&vm, &BxEditorViewModel::openFailed);
    vm.openDocument(QUrl::fromLocalFile(path));
    QCOMPARE(openFailed.count(), 0);

    // The canvas shows pages.
    QVERIFY(view.canvas->pageCount() >= 1);
    QCOMPARE(vm.pageCount(), view.canvas->pageCount());
    QVERIFY(!view.canvas->renderPageImage(0, 120).isNull());

    const bool pdf = path.endsWith(".pdf");
    if (pdf) {
        // A PDF import is read-only once the open has settled.
        QTRY_VERIFY(vm.readOnly());
    }
    pressKey(view.canvas, Qt::Key_Home, Qt::ControlModifier);
    typeText(view.canvas, Marker + " ");
    Q_EMIT vm.aboutToSave();
    const QString typed = allText(*vm.document()).join('\n');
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
    const QString out = m_dir.filePath(QFileInfo(path).completeBaseName() + "-"
                                       + QFileInfo(path).suffix());
    QDir().mkpath(out);
    for (const char *suffix : {"hwpx", "docx", "odt", "rtf", "html", "epub", "md", "txt"}) {
        if (!problems.isEmpty())
            break;
        const QString target = out + "/saved." + suffix;
        QSignalSpy saved(&vm, &BxEditorViewModel::saveSucceeded);
        vm.saveDocumentAs(QUrl::fromLocalFile(target));
        QVERIFY2(saved.count() == 1, suffix);
        QCOMPARE(vm.filePath(), target);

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
        const QSet<QString> back = wordsOf(text);
        QStringList lost;
        for (const QString &word : original) {
            if (!back.contains(word))
                lost << word;
        }
        if (!lost.isEmpty())
            problems << QString("%1 lost: %2").arg(suffix, lost.mid(0, 12).join(' '));
    }

    const QString row = QString::fromUtf8(QTest::currentDataTag());
    if (knownFaults().contains(row))
        QEXPECT_FAIL("", qPrintable(knownFaults().value(row)), Abort);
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
    typeText(view.canvas, " typed");
    writeBytes(m_dir.filePath("~$tab.md"), "recovered words\n");
    QVERIFY(vm.restoreFromRecovery());
    QCOMPARE(view.canvas->currentPlainText().trimmed(), QString("recovered words"));
    Q_EMIT vm.aboutToSave();
    QCOMPARE(allText(*vm.document()), QStringList{"recovered words"});

    typeText(view.canvas, "x");
    const QString other = m_dir.filePath("other.md");
    writeBytes(other, "other words\n");
    vm.openDocument(QUrl::fromLocalFile(other));
    QCOMPARE(view.canvas->currentPlainText().trimmed(), QString("other words"));
    Q_EMIT vm.aboutToSave();
    QCOMPARE(allText(*vm.document()), QStringList{"other words"});
}

QTEST_MAIN(TestViewModelCorpus)
#include "tst_viewmodelcorpus.moc"
