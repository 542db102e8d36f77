// Opening, saving, exporting and templates of the view model, driven as QML
// drives them: by URL, with the outcome read from signals and properties.

#include "bxviewmodeltestfiles.h"

#include "ui/bxeditorviewmodel.h"
#include "ui/bxpagepainting.h"
#include "ui/bxremotestaging.h"

#include "bxcorpus.h"
#include "bxhwpxfixture.h"
#include "doc/bxcommandstack.h"
#include "doc/bxcursor.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtestdocs.h"
#include "formats/docx/bxdocxwriter.h"
#include "formats/hwpx/bxhwpxparser.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "ui/bxdocumentio.h"
#include "package/bxzip.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brixo::Doc;
using namespace BxSampleFiles;
using namespace BxViewModelFiles;
using brixo::Ui::BxEditorViewModel;

namespace {

// Letters and digits only: PDF text comes back glyph by glyph.
QString lettersOf(const QString &text)
{
    // Spaces and punctuation drop out, so "before the table" compares as "beforethetable" however
    // the PDF reader spaces the words.
    QString out;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

QString bodyText(const BxEditorViewModel &vm)
{
    // Joins the texts of the whole document, not of one section: textViews expects the second
    // section's paragraph in the result.
    return allText(*vm.document()).join('\n');
}

// A document of the given paragraphs with its own path and format.
void loadParagraphs(BxEditorViewModel &vm, const QStringList &paragraphs)
{
    QList<QStringList> runs;
    for (const QString &p : paragraphs)
        runs << QStringList{p};
    // Loading through JSON leaves the document modified and without a file path; a test that needs
    // a path sets one afterwards. A failing QVERIFY returns from this helper only, so the calling
    // test still runs on.
    QVERIFY(vm.fromBytes(BxTestDocs::makeDocument(runs).toJsonBytes()));
}

} // namespace

class TestBxViewModelFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once, before the others, and skips the tests if it fails.
    void initTestCase();

    // opening
    void sourceFormatAfterOpen_data();
    void sourceFormatAfterOpen();
    void hwpUnderPackageName();
    void missingFileBindsItsPath();
    void unreadableFileFails();
    void logLinesOfAnOpen();
    void partialHwpxOpensWithWarning();
    void pdfOpensReadOnly();
    void recoveryOffer();
    void openReplacesCursorAndUndo();
    void remoteUrlIsStagedAndCleaned();
    void unreadableRemoteUrlChangesNothing();
    void fromBytes();

    // saving
    void untitledSaveRefuses();
    void textFileSavedAsText();
    void rtfNeedsSaveAs();
    void openedDocumentKeepsMissingFace();
    void saveAsPdfExports();
    void saveAsWithoutWriterKeepsEverything();
    void failedSaveAsRestoresMargins();
    void saveAsSuggestion_data();
    void saveAsSuggestion();
    void exportKeepsExtension();
    void saveDeletesRecoveryCopy();
    void saveAsDeletesTheOldRecoveryCopy_data();
    void saveAsDeletesTheOldRecoveryCopy();
    void savedChangesReachLaterCopies();
    void hwpxPreviewShowsTheFirstPage();
    void shareDocument_data();
    void shareDocument();
    void textViews();
    void saveAsToRemoteUrl();
    void failedStreamBackReportsFailure();
    void automaticPageNumbersStayFields_data();
    void automaticPageNumbersStayFields();

    // PDF export and printing
    void exportWithoutCanvasLaysOutTables();
    void exportFailures();
    void exportToRemoteUrl();
    void pagePaintingHonoursRange();

    // new documents and templates
    void newDocumentLeavesModes();
    void templatesOpenDetached();
    void documentFromTemplateGoesByItsOwnName();
    void saveAsTemplateKeepsMargins();
    void exportKeepsThePageWhereItStood_data();
    void exportKeepsThePageWhereItStood();
    void installedFamilies();

private:
    // The tests share one folder, so a file name used by two of them is the same file; each such
    // test has to write its content before opening it.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Deletes the folder with its content when the test object goes.
    QTemporaryDir m_dir;
};

void TestBxViewModelFiles::initTestCase()
{
    // Redirects the standard locations to test folders. The template tests create and then remove
    // a folder under the application data location, which without this would be the user's own. It
    // has to come before a location is asked for.
    QStandardPaths::setTestModeEnabled(true);
    // Sets the zone for the whole process before a test works with local times.
    qputenv("TZ", "Asia/Seoul");
    QVERIFY(m_dir.isValid());
}

// ---- opening -------------------------------------------------------------------------

void TestBxViewModelFiles::sourceFormatAfterOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sourceFormat");
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<QString>("text");

    // Plain text opens as Markdown does: the same number 8 and the same isMarkdown answer.
    QTest::newRow("txt") << "a.txt" << QByteArray("first\n\nsecond\n") << 8 << true << "second";
    QTest::newRow("md") << "b.md" << QByteArray("# Head\n\nbody\n") << 8 << true << "body";
    QTest::newRow("rtf") << "c.rtf" << QByteArray("{\\rtf1\\ansi rich\\par}") << 11 << false
                         << "rich";
    QTest::newRow("html") << "d.html" << QByteArray("<p>web page</p>") << 11 << false << "web page";
    QTest::newRow("csv") << "e.csv" << QByteArray("x,y\n1,2\n") << 7 << false << "y";
    // Empty bytes tell the test to have writeWorkbook make the file. The upper-case twin shows
    // that the extension is matched whatever its case.
    QTest::newRow("xlsx") << "f.xlsx" << QByteArray() << 11 << false << "beta";
    QTest::newRow("XLSX") << "G.XLSX" << QByteArray() << 11 << false << "alpha";
}

void TestBxViewModelFiles::sourceFormatAfterOpen()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, sourceFormat);
    QFETCH(bool, markdown);
    QFETCH(QString, text);

    const QString file = path(name);
    if (bytes.isEmpty())
        QVERIFY(writeWorkbook(file));
    else
        QVERIFY(writeBytes(file, bytes));
    BxEditorViewModel vm;
    // Connected before the open, since a spy records only what is emitted after it was made.
    QSignalSpy failed(&vm, &BxEditorViewModel::openFailed);
    vm.openDocument(QUrl::fromLocalFile(file));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(int(vm.document()->sourceFormat()), sourceFormat);
    QCOMPARE(vm.isMarkdown(), markdown);
    QCOMPARE(vm.fileName(), name);
    QCOMPARE(vm.filePath(), file);
    // Filling the model counts as no edit: a document just opened is unmodified and bound to its
    // file.
    QVERIFY(!vm.isModified());
    QVERIFY2(bodyText(vm).contains(text), qPrintable(bodyText(vm)));
}

void TestBxViewModelFiles::hwpUnderPackageName()
{
    const QDir corpus(QStringLiteral(BX_CORPUS_DIR "/hwp"));
    const QStringList files = corpus.entryList({"*.hwp"}, QDir::Files, QDir::Name);
    // The lines below take files.first(), so an empty corpus has to be dealt with before them.
    if (files.isEmpty())
        BX_CORPUS_MISSING("no HWP documents in the corpus");
    const QString disguised = path("really-hwp.docx");
    // QFile::copy does not overwrite, so a file left under this name would make the copy fail.
    QFile::remove(disguised);
    QVERIFY(QFile::copy(corpus.filePath(files.first()), disguised));

    BxEditorViewModel vm;
    QSignalSpy failed(&vm, &BxEditorViewModel::openFailed);
    vm.openDocument(QUrl::fromLocalFile(disguised));
    QCOMPARE(failed.count(), 0);
    // The content decides over the name: a .docx name on an HWP file still gives the Hwp format.
    QCOMPARE(int(vm.document()->sourceFormat()), int(Hwp));
    // Comparison reads by name only and refuses it.
    QCOMPARE(vm.compareWithDocumentUrl(QUrl::fromLocalFile(disguised)).value("ok").toBool(), false);
}

void TestBxViewModelFiles::missingFileBindsItsPath()
{
    BxEditorViewModel vm;
    QSignalSpy failed(&vm, &BxEditorViewModel::openFailed);
    const QString missing = path("not-yet.docx");
    vm.openDocument(QUrl::fromLocalFile(missing));
    // A missing file is no failure. The view model takes its path, name and the format of its
    // extension, with an unmodified document of one section and no blocks.
    QCOMPARE(failed.count(), 0);
    QCOMPARE(vm.filePath(), missing);
    QCOMPARE(vm.fileName(), QString("not-yet.docx"));
    QCOMPARE(int(vm.document()->sourceFormat()), int(Docx));
    QVERIFY(!vm.isModified());
    QCOMPARE(vm.document()->sectionCount(), 1);
    QCOMPARE(vm.document()->section(0)->blockCount(), 0);
    // Save creates the file.
    QVERIFY(vm.saveDocument());
    // The document saved here has a section without a single block, and the writer must still
    // produce a file with content.
    QVERIFY(QFileInfo(missing).size() > 0);
}

void TestBxViewModelFiles::unreadableFileFails()
{
    // One name of an old binary format and one of a package format, both with content that neither
    // reader can take.
    for (const QString name : {"old.xls", "broken.docx"}) {
        const QString file = path(name);
        QVERIFY(writeBytes(file, "not a document at all"));
        BxEditorViewModel vm;
        QSignalSpy failed(&vm, &BxEditorViewModel::openFailed);
        vm.openDocument(QUrl::fromLocalFile(file));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), name);
        QCOMPARE(vm.fileName(), name);
        // Unlike a missing file, an unreadable one is not bound: name and format stay for display,
        // but with no path a plain save has no file to overwrite.
        QVERIFY(vm.filePath().isEmpty());
        QCOMPARE(int(vm.document()->sourceFormat()), int(fileFormatFromPath(name)));
        // The document is still usable after the failure, with one empty section rather than none.
        QCOMPARE(vm.document()->sectionCount(), 1);
        QCOMPARE(vm.document()->section(0)->blockCount(), 0);
    }
}

void TestBxViewModelFiles::logLinesOfAnOpen()
{
    const QString file = writeParagraphs(path("logged.md"), {"one", "two", "three"});
    BxEditorViewModel vm;
    // ignoreMessage is a check as well: an expected message that does not come fails the test. It
    // has to be set up before the call that logs.
    QTest::ignoreMessage(QtInfoMsg, qPrintable("openDocument: '" + file + "'"));
    // The three paragraphs are the three blocks, and 8 is the Markdown format number.
    QTest::ignoreMessage(QtInfoMsg, "openDocument: parsed OK -- sections=1 blocks=3 format=8");
    vm.openDocument(QUrl::fromLocalFile(file));

    const QString broken = path("broken.odt");
    QVERIFY(writeBytes(broken, "garbage"));
    QTest::ignoreMessage(QtInfoMsg, qPrintable("openDocument: '" + broken + "'"));
    // The warning gives the bare file name, while the line before it gives the full path.
    QTest::ignoreMessage(QtWarningMsg, "openDocument: parser failed for broken.odt");
    vm.openDocument(QUrl::fromLocalFile(broken));
}

void TestBxViewModelFiles::partialHwpxOpensWithWarning()
{
    // An unpacked package whose second section cannot be read: the reader
    // opens a folder named like a package directly.
    BxDocument document = BxTestDocs::makeDocument({{"readable"}});
    // Section files count from zero, so this second section is written as section1.xml.
    document.addSection()->addBlock(BxTestDocs::textParagraph("lost"));
    const QString folder = path("partial.hwpx");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(brixo::Hwpx::BxHwpxWriter().writeToDir(document, folder));
    // Overwritten after the writer is done, so the package still lists the section but its content
    // no longer parses. Section 0 is intact and must open.
    QVERIFY(writeBytes(folder + "/Contents/section1.xml", "<not xml"));

    BxEditorViewModel vm;
    QSignalSpy warned(&vm, &BxEditorViewModel::openedWithWarning);
    // The reason varies, so only the start of the message is fixed; the pattern still asks for
    // some text after it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^openDocument: opened in part: .+"));
    vm.openDocument(QUrl::fromLocalFile(folder));
    QCOMPARE(warned.count(), 1);
    QCOMPARE(warned.first().at(0).toString(), QString("partial.hwpx"));
    // The message says that one section could not be read, so the count is of lost sections, not
    // of those that opened.
    QCOMPARE(warned.first().at(1).toString(), QString("구역 1개를 읽지 못했습니다"));
    QVERIFY(bodyText(vm).contains("readable"));
}

void TestBxViewModelFiles::pdfOpensReadOnly()
{
    const QString file = path("pages.pdf");
    QVERIFY(writePdf(file, 3));
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(file));
    // A PDF that can be read is turned into a document of page pictures, so it no longer counts as
    // a PDF: the format is Unknown and isPdf is false.
    QCOMPARE(int(vm.document()->sourceFormat()), int(Unknown));
    QVERIFY(!vm.isPdf());
    // Each of the three pages becomes one image block.
    QCOMPARE(vm.document()->section(0)->blockCount(), 3);
    // The first picture has no break before it, as that would put an empty page in front; the
    // third one must have it to start its own page.
    QVERIFY(!dynamic_cast<BxImage *>(vm.document()->section(0)->blockAt(0))->pageBreakBefore);
    QVERIFY(dynamic_cast<BxImage *>(vm.document()->section(0)->blockAt(2))->pageBreakBefore);
    // QTRY_VERIFY keeps the event loop turning until the condition holds or time runs out, so the
    // flag may also be set after openDocument has returned.
    QTRY_VERIFY(vm.readOnly());
    // A read-only document refuses edits: no JSON replacement, no merge.
    QVERIFY(!vm.fromBytes(BxTestDocs::makeDocument({{"x"}}).toJsonBytes()));
    // Converting lifts the read-only state that refused the replacement just above.
    vm.convertToEditable(true);
    QVERIFY(!vm.readOnly());

    // A PDF that cannot be read also ends read-only, as an empty PDF document.
    const QString broken = path("broken.pdf");
    QVERIFY(writeBytes(broken, "%PDF-1.4 nonsense"));
    BxEditorViewModel other;
    other.openDocument(QUrl::fromLocalFile(broken));
    // The opposite of the readable case: with no pages to show, the document stays a PDF by
    // format.
    QVERIFY(other.isPdf());
    QTRY_VERIFY(other.readOnly());
}

void TestBxViewModelFiles::recoveryOffer()
{
    const QString file = writeParagraphs(path("offer.md"), {"saved"});
    const QString recovery = path("~$offer.md");
    writeParagraphs(recovery, {"newer"});
    // A base in the past leaves room for the later time, base plus one second, without reaching
    // into the future.
    const QDateTime base = QDateTime::currentDateTime().addSecs(-100);
    setModifiedTime(file, base);
    setModifiedTime(recovery, base);

    BxEditorViewModel vm;
    QSignalSpy offered(&vm, &BxEditorViewModel::recoveryAvailable);
    vm.openDocument(QUrl::fromLocalFile(file));
    // Equal times are not enough: the copy must be strictly newer than the file to be offered.
    QCOMPARE(offered.count(), 0);

    setModifiedTime(recovery, base.addSecs(1));
    vm.openDocument(QUrl::fromLocalFile(file));
    // One second newer is enough. The signal carries the file first and its recovery copy second.
    QCOMPARE(offered.count(), 1);
    QCOMPARE(offered.first().at(0).toString(), file);
    QCOMPARE(offered.first().at(1).toString(), recovery);

    // The copy itself has no copy of its own.
    vm.openDocument(QUrl::fromLocalFile(recovery));
    // The count stays at 1, so opening a name that already starts with the recovery prefix makes
    // no further offer.
    QCOMPARE(offered.count(), 1);
}

void TestBxViewModelFiles::openReplacesCursorAndUndo()
{
    BxEditorViewModel vm;
    // Leaves an undo entry that refers to the document about to be replaced.
    vm.cursor()->insertText("typed before", vm.commandStack());
    QVERIFY(vm.commandStack()->canUndo());
    vm.openDocument(QUrl::fromLocalFile(writeParagraphs(path("fresh.md"), {"fresh"})));
    QVERIFY(!vm.commandStack()->canUndo());
    // The cursor starts at the first place of the new document and keeps nothing of the old
    // position.
    QCOMPARE(vm.cursor()->position(), (BxPosition{0, 0, 0, 0}));
    // An undo now cannot reach into the new text.
    vm.commandStack()->undo();
    // Undoing on the emptied stack must do nothing; an entry kept from before would act on a
    // document it was not made for.
    QVERIFY(bodyText(vm).contains("fresh"));
}

void TestBxViewModelFiles::remoteUrlIsStagedAndCleaned()
{
    const QString file = writeParagraphs(path("remote-open.md"), {"from afar"});
    // Built from a bare path, the URL has no file scheme. toLocalFile is therefore empty and the
    // view model takes the remote route, though the test can still read and write the file
    // directly.
    const QUrl url(file); // not a local file: QFile opens its text
    QVERIFY(url.toLocalFile().isEmpty());
    // Kept outside the block because it is needed after the view model is gone.
    QString staged;
    {
        BxEditorViewModel vm;
        // A staged open logs three lines, for the copy, the open and the result. Each expectation
        // uses up one message.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^openDocument: materialized non-local URL to '.+'$"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^openDocument: "));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^openDocument: parsed OK"));
        vm.openDocument(url);
        staged = vm.filePath();
        // The path is that of the staged copy, while the name shown is still the one from the URL.
        QVERIFY(staged.startsWith(brixo::Ui::remoteDocsFolder()));
        QCOMPARE(vm.fileName(), QString("remote-open.md"));
        QVERIFY(bodyText(vm).contains("from afar"));
        QVERIFY(QFileInfo::exists(staged));

        // Saving the staged copy writes it back to where it came from.
        BxTestDocs::paragraph(*vm.document(), 0)->runs[0].text = "changed far away";
        // The run was changed directly and no modified flag was set here; the save must write the
        // text to the staged copy and carry it back to the source all the same.
        QVERIFY(vm.saveDocument());
        QVERIFY(readBytes(file).contains("changed far away"));
    }
    // Closing the tab removes the staged folder.
    QVERIFY(!QFileInfo::exists(QFileInfo(staged).absolutePath()));
}

void TestBxViewModelFiles::unreadableRemoteUrlChangesNothing()
{
    BxEditorViewModel vm;
    QSignalSpy failed(&vm, &BxEditorViewModel::openFailed);
    QSignalSpy changed(&vm, &BxEditorViewModel::documentChanged);
    // Name and document pointer are taken first, to show that the same object is still in place
    // after the failed open.
    const QString before = vm.fileName();
    BxDocument *document = vm.document();
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression("^openDocument: non-local URL not readable \\(.+\\) -- aborting$"));
    // A bare path again, so the remote route, but into a folder that does not exist: staging fails
    // before the open has touched the document.
    vm.openDocument(QUrl(path("nowhere/gone.hwpx")));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), QString("gone.hwpx"));
    // In contrast to an unreadable local file, which replaces the document by an empty one,
    // nothing changes here.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(vm.fileName(), before);
    QCOMPARE(vm.document(), document);
    // The loading state must not be left on when the open stops early.
    QVERIFY(!vm.isLoading());
}

void TestBxViewModelFiles::fromBytes()
{
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(writeParagraphs(path("json.md"), {"old"})));
    // JSON that cannot be parsed is refused before it changes anything: flag and path are as the
    // open left them.
    QVERIFY(!vm.fromBytes("{ not json"));
    QVERIFY(!vm.isModified());
    QCOMPARE(vm.filePath(), path("json.md"));

    // Puts an entry on the undo stack so that the last check has something to miss.
    vm.cursor()->insertText("x", vm.commandStack());
    QSignalSpy mutated(&vm, &BxEditorViewModel::modelMutated);
    QVERIFY(vm.setDocument(QString::fromUtf8(BxTestDocs::makeDocument({{"new"}}).toJsonBytes())));
    // Content from JSON has not been saved anywhere, so it counts as modified and loses the path;
    // the old name stays for display.
    QVERIFY(vm.isModified());
    QVERIFY(vm.filePath().isEmpty());
    QCOMPARE(vm.fileName(), QString("json.md"));
    // One replacement is announced once, not once for each part that changed.
    QCOMPARE(mutated.count(), 1);
    QCOMPARE(bodyText(vm), QString("new"));
    // Nothing typed into the old content can be undone into the new one.
    QVERIFY(!vm.commandStack()->canUndo());
}

// ---- saving --------------------------------------------------------------------------

void TestBxViewModelFiles::untitledSaveRefuses()
{
    BxEditorViewModel vm;
    vm.newDocument();
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    QSignalSpy failed(&vm, &BxEditorViewModel::saveFailed);
    QSignalSpy aboutToSave(&vm, &BxEditorViewModel::aboutToSave);
    QVERIFY(!vm.saveDocument());
    // Counts cannot be negative, so a sum of zero means that none of the three signals came. The
    // refusal is told by the return value alone.
    QCOMPARE(succeeded.count() + failed.count() + aboutToSave.count(), 0);
    // With no path there is nothing to derive a suggestion from, so the URL is empty.
    QCOMPARE(vm.saveAsSuggestion(), QUrl());
}

void TestBxViewModelFiles::textFileSavedAsText()
{
    const QString file = path("plain.txt");
    QVERIFY(writeBytes(file, "hello world\n"));
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(file));
    QVERIFY(vm.isMarkdown());
    // In Markdown a bold run would come out between asterisks; a .txt file opened through the
    // Markdown model must be written without them.
    BxTestDocs::paragraph(*vm.document(), 0)->runs[0].charFormat->bold = true;
    // The run was changed directly, past the command stack, so the flag is set by hand. Other
    // tests here do the same.
    vm.document()->setModified(true);
    QVERIFY(vm.saveDocument());
    // trimmed leaves the line end at the end of the file out of the comparison.
    QCOMPARE(QString::fromUtf8(readBytes(file)).trimmed(), QString("hello world"));
}

void TestBxViewModelFiles::openedDocumentKeepsMissingFace()
{
    // The face a document names is its author's: one this machine lacks is
    // shown with a stand-in but never renamed, and a save writes it back.
    const QString missing = QStringLiteral("Nowhere Myeongjo Bx");
    // The test means something only if the face is really missing on this machine.
    QVERIFY(!QFontDatabase::hasFamily(missing));
    const QString file = path("face.rtf");
    // The font table binds \f0 to the missing face, and \f0 before the text applies it to the run.
    QVERIFY(writeBytes(file, "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Nowhere Myeongjo Bx;}}\\f0 Dear reader\\par}"));
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(file));
    auto faceOfFirstRun = [](BxDocument &document) {
        const auto &run = BxTestDocs::paragraph(document, 0)->runs.at(0);
        return run.charFormat->fontFamily;
    };
    QCOMPARE(faceOfFirstRun(*vm.document()), missing);
    QCOMPARE(vm.currentFontFamily(), missing);

    const QString saved = path("face.hwpx");
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    // Saved in another format and opened again, so that the name has to pass through a writer and
    // a parser and not merely survive in memory.
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QCOMPARE(succeeded.count(), 1);
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(saved));
    QCOMPARE(faceOfFirstRun(*reopened.document()), missing);
}

void TestBxViewModelFiles::rtfNeedsSaveAs()
{
    const QString file = path("letter.rtf");
    QVERIFY(writeBytes(file, "{\\rtf1\\ansi Dear reader\\par}"));
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(file));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    // A document opened from RTF is not written back by a plain save. The call returns false
    // without a success signal, and its own file is offered as the Save As target.
    QVERIFY(!vm.saveDocument());
    QCOMPARE(succeeded.count(), 0);
    QCOMPARE(vm.saveAsSuggestion(), QUrl::fromLocalFile(file));

    // The file is overwritten before each save, so RTF found in it afterwards can only come from
    // that save.
    QVERIFY(writeBytes(file, "replaced"));
    vm.saveDocumentAs(QUrl::fromLocalFile(file));
    QCOMPARE(succeeded.count(), 1);
    QCOMPARE(int(vm.document()->sourceFormat()), int(Rtf));
    QVERIFY(readBytes(file).startsWith("{\\rtf"));
    QVERIFY(writeBytes(file, "replaced"));
    // Choosing RTF through Save As settles the format as Rtf; from then on a plain save works on
    // the same file.
    QVERIFY(vm.saveDocument());
    QVERIFY(readBytes(file).startsWith("{\\rtf"));
}

void TestBxViewModelFiles::saveAsPdfExports()
{
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(writeParagraphs(path("topdf.md"), {"text"})));
    QSignalSpy finished(&vm, &BxEditorViewModel::exportFinished);
    QSignalSpy names(&vm, &BxEditorViewModel::fileNameChanged);
    // A .pdf target makes Save As an export: the result is announced by exportFinished, and the
    // document stays bound to its Markdown file without a change of name.
    vm.saveDocumentAs(QUrl::fromLocalFile(path("topdf.pdf")));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(names.count(), 0);
    QCOMPARE(vm.fileName(), QString("topdf.md"));
    QCOMPARE(vm.filePath(), path("topdf.md"));
    QVERIFY(readBytes(path("topdf.pdf")).startsWith("%PDF"));
}

void TestBxViewModelFiles::saveAsWithoutWriterKeepsEverything()
{
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(writeParagraphs(path("keep.md"), {"x"})));
    // Marks the margins as being in the Word convention, so a save to a Hangul format has to
    // convert them.
    vm.document()->setSourceFormat(Docx);
    // Top below the header distance: converting to the HWP model and back
    // cannot give these numbers again.
    vm.document()->section(0)->pageSetup.margins = {20, 25, 40, 50, 60, 70};
    QSignalSpy names(&vm, &BxEditorViewModel::fileNameChanged);
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    QSignalSpy failed(&vm, &BxEditorViewModel::saveFailed);
    vm.saveDocumentAs(QUrl::fromLocalFile(path("keep.hwp")));
    // The name is announced twice and ends as it began.
    QCOMPARE(names.count(), 2);
    // Neither outcome is signalled: with no writer for .hwp the request ends without success or
    // failure.
    QCOMPARE(succeeded.count() + failed.count(), 0);
    QCOMPARE(vm.fileName(), QString("keep.md"));
    QCOMPARE(vm.filePath(), path("keep.md"));
    QCOMPARE(int(vm.document()->sourceFormat()), int(Docx));
    // The exact values must return. They have to come from a copy taken before the conversion,
    // since converting back cannot yield a top margin smaller than the header distance.
    QCOMPARE(vm.document()->section(0)->pageSetup.margins, (BxPageMargins{20, 25, 40, 50, 60, 70}));
    QVERIFY(!QFileInfo::exists(path("keep.hwp")));
}

void TestBxViewModelFiles::failedSaveAsRestoresMargins()
{
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(writeParagraphs(path("margins.md"), {"x"})));
    vm.document()->setSourceFormat(Docx);
    // A second section shows that each section's margins come back, not just those of the first.
    vm.document()->addSection();
    vm.document()->section(0)->pageSetup.margins = {20, 25, 40, 50, 60, 70};
    // Here top 85.04 lies above header 42.52, the usual order, while section 0 has 20 below 60;
    // both kinds have to be restored.
    vm.document()->section(1)->pageSetup.margins = {85.04, 56.69, 85.04, 85.04, 42.52, 42.52};
    QSignalSpy failed(&vm, &BxEditorViewModel::saveFailed);
    // The folder does not exist, so the writer fails after the document has been prepared for the
    // new format.
    vm.saveDocumentAs(QUrl::fromLocalFile(path("no/such/folder/out.hwpx")));
    QCOMPARE(failed.count(), 1);
    // The failure says why, not only where.
    QVERIFY(!failed.first().at(1).toString().isEmpty());
    QCOMPARE(vm.filePath(), path("margins.md"));
    // Path and format go back together with the margins; a format left at the target's would make
    // the margins be read in the wrong convention.
    QCOMPARE(int(vm.document()->sourceFormat()), int(Docx));
    QCOMPARE(vm.document()->section(0)->pageSetup.margins, (BxPageMargins{20, 25, 40, 50, 60, 70}));
    QCOMPARE(vm.document()->section(1)->pageSetup.margins,
             (BxPageMargins{85.04, 56.69, 85.04, 85.04, 42.52, 42.52}));
}

void TestBxViewModelFiles::saveAsSuggestion_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("suggested"); // relative to the temporary folder
    // CSV and XLSX are suggested as .hwpx beside the file; the formats the editor can write under
    // their own extension keep it.
    QTest::newRow("csv") << "sheet.csv" << "sheet.hwpx";
    QTest::newRow("rtf") << "note.rtf" << "note.rtf";
    QTest::newRow("md") << "readme.md" << "readme.md";
    QTest::newRow("html") << "page.html" << "page.html";
    QTest::newRow("xlsx") << "book.xlsx" << "book.hwpx";
    // Only the last extension is replaced: "a.b.csv" becomes "a.b.hwpx", not "a.hwpx".
    QTest::newRow("two dots") << "a.b.csv" << "a.b.hwpx";
}

void TestBxViewModelFiles::saveAsSuggestion()
{
    QFETCH(QString, opened);
    QFETCH(QString, suggested);
    BxEditorViewModel vm;
    // The prefixed files do not exist, so each open merely binds a path, and the suggestion
    // follows from the name without content.
    vm.openDocument(QUrl::fromLocalFile(path("missing-" + opened)));
    QCOMPARE(vm.saveAsSuggestion(), QUrl::fromLocalFile(path("missing-" + suggested)));
}

void TestBxViewModelFiles::exportKeepsExtension()
{
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(writeParagraphs(path("exp.md"), {"x"})));
    vm.document()->setModified(true);
    // The extension is recognised in upper case, so the name is used as given and no second one is
    // added.
    QVERIFY(vm.exportHwpx(QUrl::fromLocalFile(path("Copy.HWPX"))));
    QVERIFY(QFileInfo::exists(path("Copy.HWPX")));
    QVERIFY(!QFileInfo::exists(path("Copy.HWPX.hwpx")));
    // A name without an extension gets that of the format asked for, in lower case, though the
    // format is passed in capitals.
    QVERIFY(vm.exportHwpWithAdapter(QUrl::fromLocalFile(path("copy2")), "DOCX"));
    QVERIFY(QFileInfo::exists(path("copy2.docx")));
    // Exports leave the document's own file, format and flag alone.
    QCOMPARE(vm.filePath(), path("exp.md"));
    QCOMPARE(int(vm.document()->sourceFormat()), int(Markdown));
    // An export is a copy on the side; clearing the flag would make unsaved edits look saved.
    QVERIFY(vm.isModified());
}

void TestBxViewModelFiles::saveDeletesRecoveryCopy()
{
    const QString file = writeParagraphs(path("rec.md"), {"x"});
    const QString recovery = path("~$rec.md");
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(file));
    // Written after the open, so the copy is there when the save runs. A successful save makes it
    // pointless and removes it.
    QVERIFY(writeBytes(recovery, "copy"));
    QVERIFY(vm.saveDocument());
    QVERIFY(!QFileInfo::exists(recovery));

    // A failed save keeps the copy.
    QVERIFY(writeBytes(recovery, "copy"));
    // Points the document into a folder that does not exist, so the save fails, and the copy
    // beside the real file must outlive that failure.
    vm.document()->setFilePath(path("gone/rec.md"));
    const QString goneRecovery = path("gone/~$rec.md");
    QVERIFY(!vm.saveDocument());
    QVERIFY(QFileInfo::exists(recovery));
    Q_UNUSED(goneRecovery);
}

void TestBxViewModelFiles::saveAsDeletesTheOldRecoveryCopy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // RTF is saved only through Save As; Markdown either way.
    QTest::newRow("rtf") << "letter.rtf" << QByteArray("{\\rtf1\\ansi rich\\par}");
    QTest::newRow("markdown") << "notes.md" << QByteArray("notes\n");
}

void TestBxViewModelFiles::saveAsDeletesTheOldRecoveryCopy()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString file = path(name);
    QVERIFY(writeBytes(file, content));
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(file));
    QVERIFY(vm.document());
    // The autosave's copy of the edits made since the file was read.
    const QString oldRecovery = path(QStringLiteral("~$") + name);
    QVERIFY(writeBytes(oldRecovery, content));
    // The target name keeps the old extension inside it, for example "saved-letter.rtf.hwpx"; the
    // last extension decides the format.
    vm.saveDocumentAs(QUrl::fromLocalFile(path(QStringLiteral("saved-") + name + QStringLiteral(".hwpx"))));
    QCOMPARE(vm.filePath(), path(QStringLiteral("saved-") + name + QStringLiteral(".hwpx")));
    // The edits now live in the new file: the old copy is not offered again.
    QVERIFY(!QFileInfo::exists(oldRecovery));
    // Only the recovery copy goes; the file the document was opened from stays.
    QVERIFY(QFileInfo::exists(file));
}

void TestBxViewModelFiles::savedChangesReachLaterCopies()
{
    // A DOCX document keeps its source parts for an unchanged write-back.
    // Once a change has been saved those parts are out of date: a later
    // copy of the now unmodified document must carry the change.
    const QString file = path("kept-parts.docx");
    QVERIFY(brixo::Docx::BxDocxWriter().write(BxTestDocs::makeDocument({{"original words"}}), file));
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(file));
    // Checks the precondition: without kept source parts the test could not tell a stale
    // write-back from a fresh one.
    QVERIFY(!vm.document()->originalPartNames().isEmpty());
    BxTestDocs::paragraph(*vm.document(), 0)->runs[0].text = "edited words";
    vm.document()->setModified(true);
    QVERIFY(vm.saveDocument());
    // The cleared flag is what makes the later copies look like unchanged documents, the case in
    // which the kept parts might be used again.
    QVERIFY(!vm.isModified());

    const QString copy = path("kept-parts-copy.docx");
    // Export and Save As are both tried from the unmodified document.
    QVERIFY(vm.exportDocx(QUrl::fromLocalFile(copy)));
    vm.saveDocumentAs(QUrl::fromLocalFile(path("kept-parts-as.docx")));
    // Each file is opened in a fresh view model, so the text comes from disk and not from the
    // document still in memory.
    for (const QString &written : {file, copy, path("kept-parts-as.docx")}) {
        BxEditorViewModel reopened;
        reopened.openDocument(QUrl::fromLocalFile(written));
        QCOMPARE(bodyText(reopened), QString("edited words"));
    }
}

// An HWPX package carries a picture of its first page. Ours, of an A4
// page (595.28 x 841.88 pt), is 1024 pixels high as Hancom's are: 724
// wide, 1.2163 pixels a point. The body starts 85.04 pt from the left and,
// below the header distance, 99.2 pt from the top: the two 10 pt lines
// "Title" and the edited paragraph stand within x 103..400 and y 120..165
// pixels, and nothing below. A save of the document as read keeps the
// picture it came with.
void TestBxViewModelFiles::hwpxPreviewShowsTheFirstPage()
{
    using namespace BxHwpxFixture;
    const QString packed = path("preview-packed.hwpx");
    QVERIFY(packFixture(packed, {fixtureSection(fixtureParagraph(
                                    "<hp:run charPrIDRef=\"0\"><hp:t>words</hp:t></hp:run>", 1))}));
    QHash<QString, QByteArray> parts;
    QVERIFY(extractZipToMemory(packed, &parts));
    // Three by two pixels in plain green is nothing the first page could be drawn as, so finding
    // the same bytes later proves the picture was kept.
    QImage small(3, 2, QImage::Format_RGB32);
    small.fill(Qt::green);
    QByteArray smallPng;
    QBuffer buffer(&smallPng);
    // The buffer has to be open for writing before the image is saved into it.
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(small.save(&buffer, "PNG"));
    parts.insert(QStringLiteral("Preview/PrvImage.png"), smallPng);
    // Gives the stored picture of a package, or empty bytes if the archive cannot be read or has
    // no such entry, so either case fails the comparison.
    const auto previewOf = [](const QString &file) {
        QHash<QString, QByteArray> saved;
        return extractZipToMemory(file, &saved) ? saved.value(QStringLiteral("Preview/PrvImage.png"))
                                                : QByteArray();
    };

    const QString unchanged = path("preview-unchanged.hwpx");
    QVERIFY(zipParts(parts, unchanged));
    {
        BxEditorViewModel vm;
        vm.openDocument(QUrl::fromLocalFile(unchanged));
        // No edit and no flag before this save, so the package must keep the small green picture
        // byte for byte.
        QVERIFY(vm.saveDocument());
    }
    QCOMPARE(previewOf(unchanged), smallPng);

    const QString edited = path("preview-edited.hwpx");
    QVERIFY(zipParts(parts, edited));
    {
        BxEditorViewModel vm;
        vm.openDocument(QUrl::fromLocalFile(edited));
        // Paragraph 1 is the one made from the fixture run; paragraph 0 is "Title". A long row of
        // H gives plenty of dark strokes to count.
        BxTestDocs::paragraph(*vm.document(), 1)->runs[0].text = QStringLiteral("HHHHHHHHHHHHHHHHHHHHHHHH");
        vm.document()->setModified(true);
        QVERIFY(vm.saveDocument());
    }
    QImage preview;
    QVERIFY(preview.loadFromData(previewOf(edited), "PNG"));
    // 1024 / 841.88 is 1.2163, and 595.28 times that is 724.05, hence 724 pixels wide.
    QCOMPARE(preview.size(), QSize(724, 1024));
    int text = 0;
    int below = 0;
    for (int y = 0; y < preview.height(); ++y) {
        for (int x = 0; x < preview.width(); ++x) {
            // value() is the brightness from 0 to 255. Pixels of 110 and above are paper or the
            // pale edges of smoothed glyphs and are not counted.
            if (preview.pixelColor(x, y).value() >= 110)
                continue;
            // The box begins two pixels above the first line. Rows 165 to 169 count for neither
            // side, which leaves room for small differences between fonts.
            if (x >= 103 && x < 400 && y >= 118 && y < 165)
                ++text;
            else if (y >= 170)
                ++below;
        }
    }
    // The threshold asks for real text, not a stray dark dot; the message shows the count on
    // failure.
    QVERIFY2(text > 100, qPrintable(QString::number(text)));
    QCOMPARE(below, 0);
}

void TestBxViewModelFiles::shareDocument_data()
{
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("two") << QStringList{"a", "b"} << "a\nb";
    // An empty paragraph at the start adds no line break: the clipboard holds "b", not a break
    // followed by "b".
    QTest::newRow("empty first") << QStringList{"", "b"} << "b";
}

void TestBxViewModelFiles::shareDocument()
{
    QFETCH(QStringList, paragraphs);
    QFETCH(QString, clipboard);
    BxEditorViewModel vm;
    loadParagraphs(vm, paragraphs);
    QVERIFY(vm.shareDocument());
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // In distribution mode sharing is refused, although the document itself has not changed.
    vm.setDistributionMode(true);
    QVERIFY(!vm.shareDocument());
}

void TestBxViewModelFiles::textViews()
{
    // Two runs in one paragraph, to show that run borders leave no trace in the text views.
    BxDocument document = BxTestDocs::makeDocument({{"one ", "two"}});
    auto table = std::make_unique<BxTable>(1, 1);
    table->cellAt(0, 0)->blocks.push_back(BxTestDocs::textParagraph("in a cell"));
    document.section(0)->addBlock(std::move(table));
    document.addSection()->addBlock(BxTestDocs::textParagraph("second section"));
    BxEditorViewModel vm;
    QVERIFY(vm.fromBytes(document.toJsonBytes()));
    // The runs are joined, each body paragraph ends with a line break, and the table's text is
    // left out.
    QCOMPARE(vm.documentPlainText(), QString("one two\nsecond section\n"));
    QVERIFY(vm.markdownSource().contains("one two"));
    QVERIFY(!vm.serializeHwpWithVerify().isEmpty());

    // The Markdown view replaces the first section's body only.
    QSignalSpy mutated(&vm, &BxEditorViewModel::modelMutated);
    vm.setMarkdownSource("# Title\n\nnew body\n");
    QCOMPARE(mutated.count(), 1);
    // The table stood in the first section and goes with the old body; the second section is
    // untouched.
    QCOMPARE(bodyText(vm), QString("Title\nnew body\nsecond section"));
    vm.setReadOnly(true);
    vm.setMarkdownSource("ignored");
    // Still 1: a read-only document ignores the new source and announces nothing.
    QCOMPARE(mutated.count(), 1);
}

void TestBxViewModelFiles::saveAsToRemoteUrl()
{
    BxEditorViewModel vm;
    loadParagraphs(vm, {"first version"});
    const QString target = path("remote-save.md");
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    // The bare path makes a URL that is not a local file, so the document is saved to a local copy
    // first and then carried to the target.
    vm.saveDocumentAs(QUrl(target));
    QCOMPARE(succeeded.count(), 1);
    QCOMPARE(vm.fileName(), QString("remote-save.md"));
    QVERIFY(readBytes(target).contains("first version"));

    // A later plain save goes back to the URL too.
    BxTestDocs::paragraph(*vm.document(), 0)->runs[0].text = "second version";
    // The origin must be remembered from the Save As, since the document's own path is now that of
    // a local copy.
    QVERIFY(vm.saveDocument());
    QVERIFY(readBytes(target).contains("second version"));
}

void TestBxViewModelFiles::failedStreamBackReportsFailure()
{
    BxEditorViewModel vm;
    loadParagraphs(vm, {"text"});
    // Gives the document a path and a format to fall back to once the save has failed.
    vm.document()->setFilePath(path("origin.md"));
    vm.document()->setSourceFormat(Markdown);
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    QSignalSpy failed(&vm, &BxEditorViewModel::saveFailed);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^saveDocument: stream-back to non-local URL failed"));
    // Writing the local copy works; only carrying it to the missing folder fails. That must count
    // as a failed save, or the user would believe the text had arrived.
    vm.saveDocumentAs(QUrl(path("no/such/folder/remote.md")));
    QCOMPARE(succeeded.count(), 0);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(vm.filePath(), path("origin.md"));
    // The old path is back and the document still counts as unsaved.
    QVERIFY(vm.isModified());
}

// A Hancom footer "- <page> / <pages> -" of automatic numbers, and a body
// paragraph and a table cell holding the page's number, saved after an edit
// in the body and the footer: each number is its format's field in every
// writer (OWPML hp:autoNum, WordprocessingML PAGE and NUMPAGES, ODF
// text:page-number and text:page-count, RTF \chpgn or a PAGE field), no
// brace of the model's form is left as text.
void TestBxViewModelFiles::automaticPageNumbersStayFields_data()
{
    QTest::addColumn<QString>("name");
    // A wildcard for the entries to search in a zipped format; empty means that the whole file is
    // searched as it is.
    QTest::addColumn<QString>("part");
    QTest::addColumn<QStringList>("marks");

    // In HWPX the footer is stored inside the section, so both marks are looked for in one part.
    QTest::newRow("hwpx") << "numbers.hwpx" << "Contents/section0.xml"
                          << QStringList{"numType=\"PAGE\"", "numType=\"TOTAL_PAGE\""};
    QTest::newRow("docx") << "numbers.docx" << "word/footer*.xml"
                          << QStringList{"> PAGE <", "> NUMPAGES <"};
    // A name containing "body" makes the test drop the footer, so that the mark can come from the
    // body paragraph alone.
    QTest::newRow("docx body") << "numbers-body.docx" << "word/document.xml" << QStringList{"> PAGE <"};
    // ODF keeps footers with the page styles, which is why the numbers are looked for in
    // styles.xml and not in content.xml.
    QTest::newRow("odt") << "numbers.odt" << "styles.xml"
                         << QStringList{"<text:page-number text:select-page=\"current\">", "<text:page-count>"};
    QTest::newRow("odt body") << "numbers-body.odt" << "content.xml"
                              << QStringList{"<text:page-number text:select-page=\"current\">"};
    QTest::newRow("rtf") << "numbers.rtf" << "" << QStringList{"PAGE", "NUMPAGES"};
    // A web page and a book that flows have no pages: the field is an empty
    // element that names it, which the reader makes the field again.
    const QStringList fieldElements{"<span data-bx-field=\"page\"></span>", "<span data-bx-field=\"pages\"></span>"};
    QTest::newRow("html") << "numbers.html" << "" << fieldElements;
    QTest::newRow("epub") << "numbers.epub" << "OEBPS/*.xhtml" << fieldElements;
    // Plain text and Markdown have no pages, nor fields: the number is left out.
    QTest::newRow("markdown") << "numbers.md" << "" << QStringList{"\nPage \n"};
    QTest::newRow("text") << "numbers.txt" << "" << QStringList{"\nPage \n"};
}

void TestBxViewModelFiles::automaticPageNumbersStayFields()
{
    using namespace BxHwpxFixture;
    QFETCH(QString, name);
    QFETCH(QString, part);
    QFETCH(QStringList, marks);

    // The same number format element is used within all three automatic numbers.
    const QByteArray number = "<hp:autoNumFormat type=\"DIGIT\" userChar=\"\" prefixChar=\"\" suffixChar=\"\" "
                              "supscript=\"0\"/>";
    const QByteArray footer =
        "<hp:ctrl><hp:footer id=\"1\" applyPageType=\"BOTH\"><hp:subList id=\"\" textDirection=\"HORIZONTAL\" "
        "lineWrap=\"BREAK\" vertAlign=\"BOTTOM\">"
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>- </hp:t><hp:ctrl><hp:autoNum num=\"1\" "
                           "numType=\"PAGE\">" + number + "</hp:autoNum></hp:ctrl><hp:t> / </hp:t><hp:ctrl>"
                           "<hp:autoNum num=\"1\" numType=\"TOTAL_PAGE\">" + number
                           + "</hp:autoNum></hp:ctrl><hp:t> -</hp:t></hp:run>", 10)
        + "</hp:subList></hp:footer></hp:ctrl>";
    // Three paragraphs: 0 carries the section properties and the footer, 1 the page number, 2
    // plain words to be edited.
    const QByteArray body =
        fixtureParagraph("<hp:run charPrIDRef=\"0\">" + fixtureSectionProperties() + footer
                         + "<hp:t>Title</hp:t></hp:run>", 0)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>Page </hp:t><hp:ctrl><hp:autoNum num=\"1\" "
                           "numType=\"PAGE\">" + number + "</hp:autoNum></hp:ctrl></hp:run>", 1)
        + fixtureParagraph("<hp:run charPrIDRef=\"0\"><hp:t>words</hp:t></hp:run>", 2);
    const QString source = path("numbers-source.hwpx");
    QVERIFY(packFixture(source, {fixtureBareSection(body)}));

    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(source));
    QVERIFY(vm.document());
    BxSection *section = vm.document()->section(0);
    QCOMPARE(section->footer.size(), size_t(1));
    auto *foot = dynamic_cast<BxParagraph *>(section->footer.front().get());
    QVERIFY(foot);
    // Typed into the body and into the footer, so that every writer makes
    // both anew.
    BxTestDocs::paragraph(*vm.document(), 2)->runs[0].text = QStringLiteral("typed words");
    // Goes to the last run, behind the closing dash, so the footer ends in "- end" when it is read
    // back.
    foot->runs.back().text += QStringLiteral(" end");
    vm.document()->setModified(true);
    if (name.contains(u"body")) {
        // The body's page number alone: a document without the footer.
        section->footer.clear();
    }

    const QString saved = path(name);
    // The extension of the name chooses the writer, so one test body serves all rows.
    vm.saveDocumentAs(QUrl::fromLocalFile(saved));
    QVERIFY(QFile::exists(saved));

    QByteArray xml;
    if (part.isEmpty()) {
        xml = readBytes(saved);
    } else {
        QHash<QString, QByteArray> parts;
        QVERIFY(extractZipToMemory(saved, &parts));
        // The expression is anchored, and its * does not cross a slash: "word/footer*.xml" takes
        // word/footer1.xml but not a relationship file in a folder below.
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(part));
        // A QHash has no fixed order, so matching parts are joined in any order; a mark must
        // therefore lie within one part.
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
            if (pattern.match(it.key()).hasMatch())
                xml += it.value();
        }
    }
    // If no entry matched, the checks for absent text below would pass on nothing.
    QVERIFY2(!xml.isEmpty(), qPrintable(part));
    for (const QString &mark : std::as_const(marks))
        QVERIFY2(xml.contains(mark.toUtf8()), qPrintable(mark));
    // These are pieces of the model's own form, {page} and {pages}. On failure the message shows
    // up to 300 bytes, starting 200 before the place found.
    for (const char *text : {"{page", "pages}", "{{"})
        QVERIFY2(!xml.contains(text), xml.mid(qMax(0, int(xml.indexOf(text)) - 200), 300).constData());
    // Nor a brace of it in the words of any text element.
    static const QRegularExpression braceInText(
        QStringLiteral("<(w:t|hp:t|text:span|text:p|text:h)( [^>]*)?>[^<]*[{}]"));
    // Braces are part of RTF's own syntax, so this check would find them in any RTF file.
    if (!name.endsWith(u".rtf")) {
        const QRegularExpressionMatch brace = braceInText.match(QString::fromUtf8(xml));
        QVERIFY2(!brace.hasMatch(), qPrintable(brace.captured(0)));
    }
    // Read back, the fields are fields again where the format holds them.
    if (name.endsWith(u".html") || name.endsWith(u".epub")) {
        BxEditorViewModel reopened;
        reopened.openDocument(QUrl::fromLocalFile(saved));
        QVERIFY(reopened.document());
        const BxSection *back = reopened.document()->section(0);
        QVERIFY(back);
        QCOMPARE(back->footer.size(), size_t(1));
        const auto *footBack = dynamic_cast<const BxParagraph *>(back->footer.front().get());
        QVERIFY(footBack);
        // plainText shows a field in the model's form, so the braces here prove that the empty
        // elements were read as fields again.
        QCOMPARE(footBack->plainText(), QStringLiteral("- {page} / {pages} - end"));
        QCOMPARE(BxTestDocs::paragraph(*reopened.document(), 1)->plainText(), QStringLiteral("Page {page}"));
    }
}

// ---- PDF export and printing -----------------------------------------------------------

void TestBxViewModelFiles::exportWithoutCanvasLaysOutTables()
{
    // A table cell's text must reach the PDF: the export lays the document
    // out as the editor does, not as a list of paragraph lines.
    BxDocument document = BxTestDocs::makeDocument({{"before the table"}});
    auto table = std::make_unique<BxTable>(1, 2);
    // Text in both cells shows that the whole row is drawn and not just its first cell.
    table->cellAt(0, 0)->blocks.push_back(BxTestDocs::textParagraph("cellone"));
    table->cellAt(0, 1)->blocks.push_back(BxTestDocs::textParagraph("celltwo"));
    document.section(0)->addBlock(std::move(table));
    BxEditorViewModel vm;
    QVERIFY(vm.fromBytes(document.toJsonBytes()));

    const QString file = path("laid-out.pdf");
    QSignalSpy finished(&vm, &BxEditorViewModel::exportFinished);
    // No canvas is attached to the view model, so the export has to make a layout of its own.
    vm.exportPdf(QUrl::fromLocalFile(file));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toString(), file);

    QPdfDocument pdf;
    QCOMPARE(pdf.load(file), QPdfDocument::Error::None);
    QCOMPARE(pdf.pageCount(), 1);
    // The first section's A4 page, no margins.
    const QSizeF size = pdf.pagePointSize(0);
    // One point of tolerance absorbs the rounding of the page size in the PDF.
    QVERIFY(qAbs(size.width() - 595.28) < 1);
    QVERIFY(qAbs(size.height() - 841.89) < 1);
    const QString text = lettersOf(pdf.getAllText(0).text());
    QVERIFY2(text.contains("beforethetable"), qPrintable(text));
    QVERIFY2(text.contains("cellone") && text.contains("celltwo"), qPrintable(text));
    // No title was set on this document, so the PDF carries the file name.
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), vm.fileName());
}

void TestBxViewModelFiles::exportFailures()
{
    BxEditorViewModel vm;
    QSignalSpy failed(&vm, &BxEditorViewModel::exportFailed);
    QSignalSpy finished(&vm, &BxEditorViewModel::exportFinished);
    const QString target = path("missing-folder/out.pdf");
    // The parent folder is missing, so no file can be made, and failure must be the only signal.
    vm.exportPdf(QUrl::fromLocalFile(target));
    QCOMPARE(finished.count(), 0);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toString(), target);
    // Either wording will do: that the PDF cannot be written, or that no file was created.
    QVERIFY(QStringList({"PDF를 쓸 수 없습니다", "파일이 만들어지지 않았습니다"})
                .contains(failed.first().at(1).toString()));
}

void TestBxViewModelFiles::exportToRemoteUrl()
{
    BxEditorViewModel vm;
    loadParagraphs(vm, {"remote pdf"});
    QSignalSpy finished(&vm, &BxEditorViewModel::exportFinished);
    QSignalSpy failed(&vm, &BxEditorViewModel::exportFailed);
    const QString target = path("remote.pdf");
    // The bare path is not a local file URL, so the PDF has to be carried to its target after it
    // is made.
    vm.exportPdf(QUrl(target));
    QCOMPARE(finished.count(), 1);
    QVERIFY(readBytes(target).startsWith("%PDF"));

    // This is logged as information, where the same failure in Save As is a warning; a wrong level
    // here would not match.
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression("^exportPdf: stream-back to non-local URL failed"));
    vm.exportPdf(QUrl(path("no/folder/remote.pdf")));
    QCOMPARE(failed.count(), 1);
    // The signal must give a reason along with the target.
    QVERIFY(!failed.first().at(1).toString().isEmpty());
}

void TestBxViewModelFiles::pagePaintingHonoursRange()
{
    // Printing draws through the page painter the export uses; here on a
    // PDF writer instead of a printer, with a range of one page.
    QStringList paragraphs;
    // Enough lines for at least three pages, so that page 2 has neighbours on both sides which
    // must stay out of the range.
    for (int i = 0; i < 150; ++i)
        paragraphs << QString("paragraph %1").arg(i);
    BxEditorViewModel vm;
    loadParagraphs(vm, paragraphs);

    const QString all = path("all-pages.pdf");
    vm.exportPdf(QUrl::fromLocalFile(all));
    QPdfDocument whole;
    QCOMPARE(whole.load(all), QPdfDocument::Error::None);
    QVERIFY(whole.pageCount() >= 3);

    const QString second = path("second-page.pdf");
    {
        QPdfWriter writer(second);
        // The page layout is set before the painter starts on the writer, since a later change
        // would not affect the first page.
        brixo::Ui::applyPdfPageLayout(&writer, nullptr, vm.document());
        QPainter painter(&writer);
        // The range counts pages from 1 and includes both ends, so 2 to 2 is one page, which is
        // also the number returned.
        QCOMPARE(brixo::Ui::paintDocumentPages(&writer, &painter, writer.width(), writer.height(),
                                               2, 2, nullptr, *vm.document()),
                 1);
    }
    // Painter and writer are gone by now; the PDF is complete only after they have finished.
    QPdfDocument one;
    QCOMPARE(one.load(second), QPdfDocument::Error::None);
    QCOMPARE(one.pageCount(), 1);
    // QPdfDocument counts from 0, so page 1 of the whole export is the second page that was
    // painted alone.
    QCOMPARE(lettersOf(one.getAllText(0).text()), lettersOf(whole.getAllText(1).text()));
    // Two empty texts would be equal too, so the page must have some.
    QVERIFY(!lettersOf(one.getAllText(0).text()).isEmpty());
}

// ---- new documents and templates --------------------------------------------------------

void TestBxViewModelFiles::newDocumentLeavesModes()
{
    BxEditorViewModel vm;
    // Leaves a read-only state and an undo entry behind, both of which newDocument has to clear.
    vm.setReadOnly(true);
    vm.cursor()->insertText("x", vm.commandStack());
    QSignalSpy readOnly(&vm, &BxEditorViewModel::readOnlyChanged);
    QSignalSpy undoRedo(&vm, &BxEditorViewModel::undoRedoChanged);
    QSignalSpy mutated(&vm, &BxEditorViewModel::modelMutated);
    QSignalSpy content(&vm, &BxEditorViewModel::contentChanged);
    vm.newDocument();
    QVERIFY(!vm.readOnly());
    QCOMPARE(readOnly.count(), 1);
    // How often undo and redo are announced is left open; that listeners hear of it is not.
    QVERIFY(undoRedo.count() >= 1);
    QCOMPARE(mutated.count(), 1);
    // The change is told by modelMutated alone, so a listener to contentChanged is not called for
    // a new document.
    QCOMPARE(content.count(), 0);
    // The Korean name means "Untitled".
    QCOMPARE(vm.fileName(), QString("제목 없음"));
    QVERIFY(!vm.isModified());
    QVERIFY(!vm.commandStack()->canUndo());
    // A new document has one block to type into, unlike one opened from a missing file, which has
    // none.
    QCOMPARE(vm.document()->section(0)->blockCount(), 1);
    QCOMPARE(vm.document()->defaultStyle().charFormat.fontFamily, vm.newDocumentFontFamily());
}

void TestBxViewModelFiles::templatesOpenDetached()
{
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                         + "/templates";
    QVERIFY(QDir().mkpath(user));
    // Runs on an early return from a failed check as well, so no template is left for the next
    // test to find.
    auto cleanup = qScopeGuard([&] { QDir(user).removeRecursively(); });

    BxEditorViewModel source;
    loadParagraphs(source, {"template body"});
    // A name that climbs out of the templates folder is refused, as is an empty one; otherwise the
    // file would be written elsewhere or without a name.
    QVERIFY(!source.saveAsTemplate("../escape"));
    QVERIFY(!source.saveAsTemplate(""));
    QVERIFY(source.saveAsTemplate("report"));
    QVERIFY(source.templateNames().contains("report"));
    QCOMPARE(source.templatePath("report"), QFileInfo(user + "/report.hwpx").absoluteFilePath());

    BxEditorViewModel vm;
    QVERIFY(vm.newFromTemplate("report"));
    QVERIFY(bodyText(vm).contains("template body"));
    // The new document is detached from the template: it has no path, so a plain save is refused
    // and cannot overwrite the template.
    QVERIFY(vm.filePath().isEmpty());
    QVERIFY(!vm.isModified());
    QVERIFY(!vm.saveDocument());
    QCOMPARE(vm.fileName(), QString("report.hwpx"));
    // With no path the suggestion joins the template's file name to the documents folder, unlike
    // an untitled document, which gets none.
    QCOMPARE(vm.saveAsSuggestion(),
             QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                 + "/report.hwpx"));
    QVERIFY(!vm.newFromTemplate("no-such-template"));
}

// A template's title is the template's: a document made from it and saved
// under a name of its own exports a PDF of that name.
void TestBxViewModelFiles::documentFromTemplateGoesByItsOwnName()
{
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                         + "/templates";
    QVERIFY(QDir().mkpath(user));
    auto cleanup = qScopeGuard([&] { QDir(user).removeRecursively(); });
    BxEditorViewModel source;
    loadParagraphs(source, {"letter body"});
    // This title is stored in the template and would reach the PDF if it were taken over
    // unchanged.
    source.document()->setTitle(QStringLiteral("공문"));
    QVERIFY(source.saveAsTemplate("letter"));

    BxEditorViewModel vm;
    QVERIFY(vm.newFromTemplate("letter"));
    vm.saveDocumentAs(QUrl::fromLocalFile(path("예산 보고.hwpx")));
    QCOMPARE(vm.fileName(), QStringLiteral("예산 보고.hwpx"));
    const QString file = path("from-template.pdf");
    QSignalSpy finished(&vm, &BxEditorViewModel::exportFinished);
    vm.exportPdf(QUrl::fromLocalFile(file));
    QCOMPARE(finished.count(), 1);
    QPdfDocument pdf;
    QCOMPARE(pdf.load(file), QPdfDocument::Error::None);
    // The title has to be the new file's name; the template's own title must no longer appear.
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("예산 보고.hwpx"));
}

void TestBxViewModelFiles::saveAsTemplateKeepsMargins()
{
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                         + "/templates";
    // The folder is not created here, so saveAsTemplate has to make it when it is missing.
    auto cleanup = qScopeGuard([&] { QDir(user).removeRecursively(); });
    BxEditorViewModel vm;
    loadParagraphs(vm, {"margins"});
    // Puts the margins in the Word convention, while a template is stored as HWPX and so needs
    // them converted.
    vm.document()->setSourceFormat(Docx);
    const BxPageMargins docx{100, 90, 72, 72, 30, 20};
    vm.document()->section(0)->pageSetup.margins = docx;
    QVERIFY(vm.saveAsTemplate("margins"));
    // The conversion is for the stored file only; the open document must have its own numbers
    // afterwards.
    QCOMPARE(vm.document()->section(0)->pageSetup.margins, docx);

    std::optional<BxDocument> stored = brixo::Hwpx::BxHwpxParser().open(user + "/margins.hwpx");
    QVERIFY(stored);
    // In the HWP model top reaches only to the header: the old header distance.
    const BxPageMargins hwp = stored->section(0)->pageSetup.margins;
    QCOMPARE(hwp.top, 30.0);
    QCOMPARE(hwp.header, 70.0);
    QCOMPARE(hwp.bottom, 20.0);
    QCOMPARE(hwp.footer, 70.0);
}

void TestBxViewModelFiles::exportKeepsThePageWhereItStood_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("name");
    QTest::newRow("docx exported as hwpx") << int(Docx) << QStringLiteral("copy.hwpx");
    QTest::newRow("hwpx exported as docx") << int(Hwpx) << QStringLiteral("copy.docx");
}

// An exported copy in the other margin convention states the page the
// document shows: a Word page's top margin reaches to the body and its
// header distance to the header (ECMA-376 17.6.11); an HWPX page's top
// margin reaches to the header area, the header distance being its height.
void TestBxViewModelFiles::exportKeepsThePageWhereItStood()
{
    QFETCH(int, source);
    QFETCH(QString, name);
    // top, bottom, left, right, header, footer
    const BxPageMargins word{100, 90, 72, 72, 30, 20};
    const BxPageMargins hwp{30, 20, 72, 72, 70, 70};
    BxEditorViewModel vm;
    loadParagraphs(vm, {"margins"});
    vm.document()->setSourceFormat(source);
    // The margins must agree with the format set just before, since the format says which
    // convention they are read in.
    vm.document()->section(0)->pageSetup.margins = source == Docx ? word : hwp;
    const QString copy = path(name);
    QVERIFY(source == Docx ? vm.exportHwpx(QUrl::fromLocalFile(copy)) : vm.exportDocx(QUrl::fromLocalFile(copy)));
    // The open document keeps its own.
    QCOMPARE(vm.document()->section(0)->pageSetup.margins, source == Docx ? word : hwp);
    // Read with the format of the copy's own name, so the margins come back in the copy's
    // convention without being turned again.
    const std::optional<BxDocument> copied = brixo::Ui::readFileAs(copy, brixo::Ui::openFormatForPath(copy)).document;
    QVERIFY(copied);
    // Each row expects the other set, so the conversion is checked in both directions with the
    // same numbers.
    QCOMPARE(copied->section(0)->pageSetup.margins, source == Docx ? hwp : word);
}

void TestBxViewModelFiles::installedFamilies()
{
    const QStringList families = QFontDatabase::families();
    QVERIFY(!families.isEmpty());
    // Taken from the machine, since no family is certain to be installed.
    const QString present = families.first();
    BxEditorViewModel vm;
    // The lower-case spelling and the repeat fold into one entry, spelled as the system spells it;
    // the empty and the unknown name drop out.
    QCOMPARE(vm.installedFamilies({present, present.toLower(), "", "No Such Family 7f3a", present}),
             QStringList{present});
}

// Needs the full application object, as the tests use fonts, painting and the clipboard.
QTEST_MAIN(TestBxViewModelFiles)
#include "tst_bxviewmodelfiles.moc"
