/*
 * Drives the dialogs through Qt Test: each test loads a QML snippet into its own fixture, prepares
 * the document or a fake view model, opens the dialog or calls its functions by name, then checks
 * labels, properties and the resulting document. Tests that replace the view model read back what
 * the dialog asked of it through a list of recorded calls. Dialogs, confirmations and list rows
 * settle through the event loop, so polling checks come between a click and the next step. The
 * data and settings folders are redirected once, before the first test, and are shared by the
 * tests that follow.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "bxshotsmain.h"
#include "bxcorpus.h"
#include "bxdialogfixture.h"

using BxDialogFixture::Fixture;

namespace {

// A null object gives an empty string rather than a crash. A comparison with an empty expected
// text therefore also passes when the object was not found, so check the object itself where that
// matters.
QString textOf(QObject *object) { return object ? object->property("text").toString() : QString(); }

// The list is copied, extended and assigned back because pushing into a var property in place does
// not emit its change signal. Sibling objects in the same snippet reach it through the id fake,
// and each call becomes one string such as "style|MLA".
const QByteArray kRecorder = R"(
    QtObject {
        id: fake
        objectName: "fake"
        property var calls: []
        function record(text) { var c = calls.slice(); c.push(text); calls = c }
    }
)";

// Works only in a fixture whose snippet includes kRecorder, because the object found is used
// without a null check.
QStringList callsOf(const Fixture &f)
{
    return f.object(QStringLiteral("fake"))->property("calls").toStringList();
}

// Keeps the order in which the view model lists the comments, so a comparison checks order as well
// as content.
QStringList commentTexts(brixo::Ui::BxEditorViewModel *vm)
{
    QStringList texts;
    for (const QVariant &c : vm->comments())
        texts << c.toMap().value(QStringLiteral("text")).toString();
    return texts;
}

} // namespace

// The review and tool dialogs, each loaded from the module brixo.Pennix with
// the real view model and canvas (a recording fake where the view model's
// group is not the unit under test).
class TestBxReviewDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void privacyScanShowsKindAndMaskOnly();
    void privacyScanEmptyHasOneCloseButton();

    void bibliographyListsAppliesAndDeletes();

    void mailMergeStatusTexts();
    // Qt Test pairs a slot ending in _data with the slot of the same name without the suffix, and
    // runs the latter once for each row. Renaming one of them means renaming the other.
    void mailMergeRefusesUnsafeBaseNames_data();
    void mailMergeRefusesUnsafeBaseNames();

    void versionsNeedASavedDocument();
    void versionsFolderThatCannotBeWrittenIsSaid();
    void versionsSaveRestoreCompare();
    void versionsDeleteAsksAndReportsFailure();
    void versionsDeleteFunctionDeletesAtOnce();
    void versionSizes_data();
    void versionSizes();

    void commentDialogAddsAndEdits();
    void commentListNavigates();
    void commentListFollowsTheDocumentAndActsById();
    void commentListOnCorpusDocument();

    void statsOfANewDocument();
    void statsOfACorpusDocument();

    void templateSaveAndUse();

    void screenshots_data();
    void screenshots();

private:
    // Removed with its contents when the test object is destroyed, so the redirected data folder
    // lasts for the whole run but not beyond it.
    QTemporaryDir m_dir;
};

void TestBxReviewDialogs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The user's template folder lives under the data location.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    // Settings go to the same temporary folder, which keeps values from the user's own
    // configuration out of the results.
    BxQmlHarness::useSettingsIn(m_dir.path(), QStringLiteral("brixo Pennix ReviewDialogs"));
}

// ---- privacy scan ------------------------------------------------------------------

void TestBxReviewDialogs::privacyScanShowsKindAndMaskOnly()
{
    Fixture f;
    QVERIFY(f.load("BxPrivacyScanDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    // One phone number and one mail address give the two findings expected below. The plain words
    // at both ends show later that masking leaves the surrounding text alone.
    f.type(QStringLiteral("연락처 010-1234-5678, 메일 hong@example.com, 끝"));
    // The findings are handed over before opening; the dialog is only asked to show what its
    // results property holds.
    f.dialog->setProperty("results", f.vm->scanPrivacyInfo());
    QVERIFY(f.open());
    QCOMPARE(textOf(f.child(QStringLiteral("privacyScanSummary"))), QStringLiteral("발견된 개인정보: 2건"));
    // Polls because the row items of a list may be created some time after the dialog has opened.
    QTRY_COMPARE(BxQmlHarness::findAll(f.dialog, QStringLiteral("privacyScanType")).size(), 2);
    QStringList shown;
    // Kinds and masks go into one list, so the search for leaked digits or names below covers both
    // columns of both rows.
    for (const char *name : { "privacyScanType", "privacyScanMask" })
        for (QObject *label : BxQmlHarness::findAll(f.dialog, QLatin1String(name)))
            shown << textOf(label);
    QVERIFY(shown.contains(QStringLiteral("전화번호")));
    QVERIFY(shown.contains(QStringLiteral("이메일")));
    // The values found are never on screen.
    for (const QString &text : shown) {
        QVERIFY2(!text.contains(QStringLiteral("1234")) && !text.contains(QStringLiteral("hong")), qPrintable(text));
    }
    QCOMPARE(textOf(f.child(QStringLiteral("privacyMaskAllButton"))), QStringLiteral("모두 마스킹"));
    QVERIFY(f.click(QStringLiteral("privacyMaskAllButton")));
    QVERIFY(f.waitClosed());
    // Read only after the dialog has closed, so the text is the one left behind by the masking
    // button.
    const QString text = f.canvas->currentPlainText();
    QVERIFY2(!text.contains(QStringLiteral("1234")) && !text.contains(QStringLiteral("hong@")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("연락처")) && text.contains(QStringLiteral("끝")));
}

void TestBxReviewDialogs::privacyScanEmptyHasOneCloseButton()
{
    Fixture f;
    // This fake offers only the masking function and records the word "mask" for each call, so the
    // number of entries is the number of times the document would have been masked.
    QVERIFY(f.load(kRecorder + "BxPrivacyScanDialog { objectName: \"dialog\"; editorViewModel: QtObject {\n"
                   "    function maskAllPrivacyInfo() { fake.record('mask') } } }"));
    QVERIFY(f.open());
    QCOMPARE(textOf(f.child(QStringLiteral("privacyScanSummary"))), QStringLiteral("발견된 개인정보가 없습니다."));
    QVERIFY(!f.child(QStringLiteral("privacyScanList"))->property("visible").toBool());
    QVERIFY(!f.child(QStringLiteral("cancelButton"))->property("visible").toBool());
    // The same button serves both states: without findings it reads "닫기" and only closes, with
    // findings it masks. Its object name stays the same, so the click below goes to the same
    // button.
    QCOMPARE(textOf(f.child(QStringLiteral("privacyMaskAllButton"))), QStringLiteral("닫기"));
    QVERIFY(f.click(QStringLiteral("privacyMaskAllButton")));
    QVERIFY(f.waitClosed());
    // An empty list proves that closing the empty dialog did not reach the masking function. The
    // second half depends on this, since its single expected entry is counted from zero.
    QCOMPARE(callsOf(f), QStringList());

    // With findings, "모두 마스킹" masks exactly once.
    f.dialog->setProperty("results", QVariantList { QVariantMap { { "type", "이메일" }, { "mask", "***@***.***" } } });
    QVERIFY(f.open());
    QVERIFY(f.click(QStringLiteral("privacyMaskAllButton")));
    QVERIFY(f.waitClosed());
    QCOMPARE(callsOf(f), QStringList { QStringLiteral("mask") });
}

// ---- bibliography --------------------------------------------------------------------

void TestBxReviewDialogs::bibliographyListsAppliesAndDeletes()
{
    Fixture f;
    // The surrounding objects play the dialog's owner. deleteRequested carries an index, the
    // confirmation keeps it in pendingIndex, and only its primary button passes it on to
    // _removeAt. Both answers put pendingIndex back to -1, so an old index cannot be used by a
    // later question. The fake view model replaces its entries with a shortened copy and emits
    // bibliographyChanged, which is the dialog's cue to read the rows again.
    QVERIFY(f.load(kRecorder + R"(
        QtObject {
            id: bibVm
            signal bibliographyChanged()
            property var entries: ["Kim", "Lee", "Park"]
            property string style: "APA"
            function bibliographyEntries() { return entries }
            function formattedBibEntry(i) { return style + ":" + entries[i] }
            function removeBibliographyEntry(i) { var e = entries.slice(); e.splice(i, 1); entries = e; bibliographyChanged() }
            function setCitationStyle(s) { style = s; fake.record("style|" + s); bibliographyChanged() }
            function importBibTeX(t) { fake.record("import|" + t); return 1 }
        }
        BxBibliographyDialog { id: dialog; objectName: "dialog"; editorViewModel: bibVm }
        BxConfirmDialog {
            id: bibDeleteConfirm
            objectName: "bibDeleteConfirm"
            property int pendingIndex: -1
            primaryText: "삭제"
            primaryButtonObjectName: "bibDeleteConfirmButton"
            onPrimaryClicked: { if (pendingIndex >= 0) dialog._removeAt(pendingIndex); pendingIndex = -1 }
            onCancelClicked: pendingIndex = -1
        }
        Connections {
            target: dialog
            function onDeleteRequested(index) { bibDeleteConfirm.pendingIndex = index; bibDeleteConfirm.open() }
        }
    )"));
    QVERIFY(f.open());
    // Each row is built by the fake as style, colon and entry, so a row shows both which entry it
    // holds and in which style it was read.
    QCOMPARE(f.prop("_entries").toStringList(),
             (QStringList { QStringLiteral("APA:Kim"), QStringLiteral("APA:Lee"), QStringLiteral("APA:Park") }));
    QTRY_COMPARE(BxQmlHarness::findAll(f.dialog, QStringLiteral("bibDeleteButton")).size(), 3);

    // "×" on the second row asks first; cancel removes nothing.
    QObject *confirm = f.object(QStringLiteral("bibDeleteConfirm"));
    // The clicked signal is invoked directly on the second button, so the check does not depend on
    // where the row lies on screen.
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::findAll(f.dialog, QStringLiteral("bibDeleteButton")).at(1), "clicked"));
    QTRY_VERIFY(confirm->property("visible").toBool());
    QCOMPARE(confirm->property("pendingIndex").toInt(), 1);
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::find(confirm, QStringLiteral("cancelButton")), "clicked"));
    QCOMPARE(f.prop("_entries").toStringList().size(), 3);
    // The first question has to be gone before the next one. Otherwise the wait for a visible
    // confirmation below could be met by the dialog that is still closing.
    QTRY_VERIFY(!confirm->property("visible").toBool());

    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::findAll(f.dialog, QStringLiteral("bibDeleteButton")).at(1), "clicked"));
    QTRY_VERIFY(confirm->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::find(confirm, QStringLiteral("bibDeleteConfirmButton")), "clicked"));
    // Index 1 of Kim, Lee, Park is Lee, so removing it leaves Kim and Park. The list is compared
    // without polling, which requires the dialog to update during the click.
    QCOMPARE(f.prop("_entries").toStringList(), (QStringList { QStringLiteral("APA:Kim"), QStringLiteral("APA:Park") }));

    // MLA with an empty BibTeX area applies the style and imports nothing;
    // the rows are re-read in the new style at once.
    f.dialog->setProperty("_styleIndex", 1);
    f.dialog->setProperty("_bibtexText", QStringLiteral("  \n "));
    QVERIFY(f.primary());
    // The whole call list is compared, so an import call for the blank text would fail here, as
    // would setting the style twice.
    QCOMPARE(callsOf(f), QStringList { QStringLiteral("style|MLA") });
    QCOMPARE(f.prop("_entries").toStringList(), (QStringList { QStringLiteral("MLA:Kim"), QStringLiteral("MLA:Park") }));
    QVERIFY(f.waitClosed());

    QVERIFY(f.open());
    f.dialog->setProperty("_bibtexText", QStringLiteral(" @book{k, title={T}} "));
    QVERIFY(f.primary());
    // The recorded text has lost its outer blanks, so the dialog trims before importing. Only the
    // last call is compared because the list still holds the style call from the first round.
    QCOMPARE(callsOf(f).last(), QStringLiteral("import|@book{k, title={T}}"));
    QVERIFY(f.waitClosed());
    // The input area is emptied once the import is done, so opening the dialog again does not
    // offer the same text for a second import.
    QCOMPARE(f.prop("_bibtexText").toString(), QString());

    // A document without references shows the note and no list.
    Fixture g;
    QVERIFY(g.load("BxBibliographyDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    QVERIFY(g.open());
    QVERIFY(g.child(QStringLiteral("bibEmptyNote"))->property("visible").toBool());
    QVERIFY(!g.child(QStringLiteral("bibEntryList"))->property("visible").toBool());
}

// ---- mail merge -------------------------------------------------------------------------

static const QByteArray kMergeFake = R"(
    QtObject {
        id: mergeVm
        signal mailMergeDataChanged()
        property var fields: []
        property int records: 0
        property int written: 0
        function mailMergeFields() { return fields }
        function mailMergeRecordCount() { return records }
        function loadMailMergeDataUrl(u) { fake.record("load|" + u); mailMergeDataChanged(); return fields.length > 0 }
        function insertMergeField(n) { fake.record("field|" + n) }
        function mergeToFileUrl(u) { fake.record("one|" + u); return written }
        function mergeToFilesUrl(d, b, e) { fake.record("files|" + d + "|" + b + "|" + e); return written }
    }
)";

// Runs as one long sequence on one dialog: the fake's fields, records and written values are
// changed step by step, and each status text follows from the values set just before it. Moving a
// step changes what the later ones see.
void TestBxReviewDialogs::mailMergeStatusTexts()
{
    Fixture f;
    QVERIFY(f.load(kRecorder + kMergeFake + "BxMailMergeDialog { objectName: \"dialog\"; editorViewModel: mergeVm }"));
    // The fake has an id but no object name, so it is reached from C++ through the dialog property
    // that refers to it.
    QObject *mergeVm = f.dialog->property("editorViewModel").value<QObject *>();
    QVERIFY(f.open());
    QVERIFY(f.child(QStringLiteral("mailMergeNoFieldsNote"))->property("visible").toBool());
    QVERIFY(!f.child(QStringLiteral("mailMergeSaveButton"))->property("enabled").toBool());

    // Only a header: fields, but nothing loaded.
    mergeVm->setProperty("fields", QStringList { QStringLiteral("이름"), QStringLiteral("주소") });
    // With two fields the fake's load function returns true, yet the record count is still 0. The
    // dialog must judge the load by the records too, or a file with only a header line would be
    // reported as loaded.
    f.call("_loadCsv", {QStringLiteral("file:///tmp/only-header.csv")});
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("데이터를 불러오지 못했습니다."));
    QTRY_COMPARE(BxQmlHarness::findAll(f.dialog, QStringLiteral("mailMergeFieldButton")).size(), 2);
    QVERIFY(!f.child(QStringLiteral("mailMergeSaveFilesButton"))->property("enabled").toBool());

    // Setting the count does not by itself tell the dialog anything. The load call that follows
    // emits mailMergeDataChanged, and the labels and buttons are updated from there.
    mergeVm->setProperty("records", 3);
    f.call("_loadCsv", {QStringLiteral("file:///tmp/three.csv")});
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("3개 레코드 로드됨"));
    QCOMPARE(textOf(f.child(QStringLiteral("mailMergeRecordLabel"))), QStringLiteral("3개 레코드"));
    QVERIFY(f.child(QStringLiteral("mailMergeSaveButton"))->property("enabled").toBool());
    QVERIFY(f.child(QStringLiteral("mailMergeSaveFilesButton"))->property("enabled").toBool());
    // Index 1 is the second field, "주소". The button shows it in double braces, while the view
    // model receives the bare name.
    QObject *fieldButton = BxQmlHarness::findAll(f.dialog, QStringLiteral("mailMergeFieldButton")).at(1);
    QCOMPARE(textOf(fieldButton), QStringLiteral("{{주소}}"));
    QVERIFY(QMetaObject::invokeMethod(fieldButton, "clicked"));
    QCOMPARE(callsOf(f).last(), QStringLiteral("field|주소"));

    // Empty name and DOCX: files named from "letter".
    mergeVm->setProperty("written", 3);
    // A name made only of blanks counts as no name, so it is replaced by "letter" instead of being
    // passed on as blanks.
    f.child(QStringLiteral("mailMergeBaseNameField"))->setProperty("text", QStringLiteral("  "));
    // Index 1 selects docx, as the recorded call below shows.
    f.child(QStringLiteral("mailMergeFormatCombo"))->setProperty("currentIndex", 1);
    QCOMPARE(f.call("_mergeToFolder", {QStringLiteral("file:///tmp/out")}).toInt(), 3);
    QCOMPARE(callsOf(f).last(), QStringLiteral("files|file:///tmp/out|letter|docx"));
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("3개 파일로 저장되었습니다."));

    // A partial result: 10 records but only 7 files written. The dialog compares the two numbers,
    // so a non-zero return value alone is not reported as full success.
    mergeVm->setProperty("records", 10);
    mergeVm->setProperty("written", 7);
    mergeVm->setProperty("fields", QStringList { QStringLiteral("이름") });
    // No file is loaded in this step, so the change signal is emitted by hand to make the dialog
    // read the new count.
    QMetaObject::invokeMethod(mergeVm, "mailMergeDataChanged");
    QCOMPARE(f.prop("_recordCount").toInt(), 10);
    f.call("_mergeToFolder", {QStringLiteral("file:///tmp/out")});
    QCOMPARE(f.prop("_status").toString(),
             QStringLiteral("10개 중 7개만 저장됐습니다. 폴더에 쓸 수 있는지 확인해 주세요."));

    // Nothing written counts as a failure and gets its own wording, distinct from the partial case
    // above. The written count is also what the dialog's function returns.
    mergeVm->setProperty("written", 0);
    QCOMPARE(f.call("_mergeAndSave", {QStringLiteral("file:///tmp/out.pdf")}).toInt(), 0);
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("병합에 실패했습니다 (데이터 또는 형식 확인)."));
    mergeVm->setProperty("written", 10);
    QCOMPARE(f.call("_mergeAndSave", {QStringLiteral("file:///tmp/out.hwpx")}).toInt(), 10);
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("10개 문서로 병합·저장되었습니다."));

    // Reopening keeps the status and the data.
    QMetaObject::invokeMethod(f.dialog, "close");
    QVERIFY(f.waitClosed());
    QVERIFY(f.open());
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("10개 문서로 병합·저장되었습니다."));

    Fixture g;
    QVERIFY(g.load("BxMailMergeDialog { objectName: \"dialog\" }"));
    // Without a view model the call must simply do nothing. The merge below returns 0, the same
    // value as a merge that wrote no file.
    g.call("_insertField", {QStringLiteral("이름")});
    QCOMPARE(g.call("_mergeToFolder", {QStringLiteral("file:///tmp/out")}).toInt(), 0);
}

// Covers both sides of each rule: names that could lead outside the chosen folder or hit a
// reserved Windows device name are refused, and close look-alikes are accepted so that the check
// does not grow too strict.
void TestBxReviewDialogs::mailMergeRefusesUnsafeBaseNames_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("refused");
    QTest::newRow("parent folders") << QStringLiteral("../../x") << true;
    QTest::newRow("dots inside") << QStringLiteral("a..b") << true;
    QTest::newRow("slash") << QStringLiteral("sub/letter") << true;
    QTest::newRow("backslash") << QStringLiteral("sub\\letter") << true;
    QTest::newRow("drive") << QStringLiteral("C:letter") << true;
    QTest::newRow("device name") << QStringLiteral("NUL") << true;
    // Windows reserves device names in any letter case and with an extension added, so comparing
    // the whole text with "COM1" would not be enough.
    QTest::newRow("device name lower case with suffix") << QStringLiteral("com1.txt") << true;
    // One dot is allowed in a name; the refused row "a..b" differs in having two in succession.
    QTest::newRow("ordinary") << QStringLiteral("편지.초안") << false;
    // Starts with the three letters of the device name CON but is a different name, so the check
    // must compare the part before the dot as a whole and not as a prefix.
    QTest::newRow("name starting like a device") << QStringLiteral("console") << false;
}

// Refusal has to come before the view model is called. The test therefore checks the recorded
// calls and not only the return value, which would also be 0 after a failed merge.
void TestBxReviewDialogs::mailMergeRefusesUnsafeBaseNames()
{
    QFETCH(QString, base);
    QFETCH(bool, refused);
    Fixture f;
    QVERIFY(f.load(kRecorder + kMergeFake + "BxMailMergeDialog { objectName: \"dialog\"; editorViewModel: mergeVm }"));
    QObject *mergeVm = f.dialog->property("editorViewModel").value<QObject *>();
    // Records and written are equal, so an accepted name gives a complete merge and a return value
    // of 2. A result of 0 can then only come from the refusal.
    mergeVm->setProperty("records", 2);
    mergeVm->setProperty("written", 2);
    QVERIFY(f.open());
    f.child(QStringLiteral("mailMergeBaseNameField"))->setProperty("text", base);
    const int n = f.call("_mergeToFolder", {QStringLiteral("file:///tmp/out")}).toInt();
    if (refused) {
        QCOMPARE(n, 0);
        QCOMPARE(callsOf(f), QStringList());
        // The reason must be visible to the user; its exact wording is left open here.
        QVERIFY(!f.prop("_status").toString().isEmpty());
        QVERIFY(f.child(QStringLiteral("mailMergeStatus"))->property("visible").toBool());
    } else {
        QCOMPARE(n, 2);
        // The base name is passed on unchanged, and hwpx is the format when the combo box has not
        // been touched.
        QCOMPARE(callsOf(f), QStringList { QStringLiteral("files|file:///tmp/out|") + base + QStringLiteral("|hwpx") });
    }
}

// ---- versions --------------------------------------------------------------------------

void TestBxReviewDialogs::versionsNeedASavedDocument()
{
    Fixture f;
    QVERIFY(f.load("BxVersionsDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    QVERIFY(f.open());
    f.child(QStringLiteral("versionLabelField"))->setProperty("text", QStringLiteral("첫 판"));
    // The document has no file yet, and the history is kept beside the file, so there is no place
    // to store a version.
    f.call("_save");
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("문서를 먼저 저장해야 이력을 남길 수 있습니다"));
    // The label stays after a refused save, so it need not be typed again once the document has
    // been saved. After a successful save the field is cleared instead.
    QCOMPARE(textOf(f.child(QStringLiteral("versionLabelField"))), QStringLiteral("첫 판"));
    QCOMPARE(f.prop("_versions").toList().size(), 0);
    QVERIFY(f.child(QStringLiteral("versionEmptyNote"))->property("visible").toBool());
}

// A document with a path can still fail to keep a history. This case needs its own message,
// because advice to save the document first would not help here.
void TestBxReviewDialogs::versionsFolderThatCannotBeWrittenIsSaid()
{
    QTemporaryDir dir;
    Fixture f;
    QVERIFY(f.load("BxVersionsDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    f.type(QStringLiteral("첫 문단"));
    f.vm->saveDocumentAs(QUrl::fromLocalFile(dir.filePath(QStringLiteral("history.hwpx"))));
    // A file stands where the history folder beside the document would go.
    QFile blocker(dir.filePath(QStringLiteral("~$history.hwpx.versions")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(f.open());
    f.call("_save");
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("이력 폴더에 쓸 수 없어 이력을 남기지 못했습니다"));
    QCOMPARE(f.prop("_versions").toList().size(), 0);
}

// Follows one document through saving, comparing, restoring and losing a version. The list is
// newest first, so indexes shift with each version added: the version labelled "A" is at index 1
// after the second save and at index 2 after the restore.
void TestBxReviewDialogs::versionsSaveRestoreCompare()
{
    QTemporaryDir dir;
    Fixture f;
    QVERIFY(f.load("BxVersionsDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    f.type(QStringLiteral("첫 문단"));
    f.vm->saveDocumentAs(QUrl::fromLocalFile(dir.filePath(QStringLiteral("history.hwpx"))));
    // Guards the steps below: without a path the history refuses to save, and the failures that
    // follow would be misleading.
    QVERIFY(!f.vm->filePath().isEmpty());
    QVERIFY(f.open());
    f.child(QStringLiteral("versionLabelField"))->setProperty("text", QStringLiteral("A"));
    QVERIFY(f.click(QStringLiteral("versionSaveButton")));
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("현재 상태를 이력에 저장했습니다"));
    QCOMPARE(textOf(f.child(QStringLiteral("versionLabelField"))), QString());
    // The line break starts a second paragraph, which makes the current text differ from version
    // "A" by exactly one paragraph.
    f.type(QStringLiteral("\n둘째 문단"));
    f.call("_save");
    QVariantList versions = f.prop("_versions").toList();
    QCOMPARE(versions.size(), 2);
    // The second save had no label, so an empty label at index 0 and "A" at index 1 prove the
    // newest-first order.
    QCOMPARE(versions.at(0).toMap().value(QStringLiteral("label")).toString(), QString());
    QCOMPARE(versions.at(1).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("A"));
    // Two versions exist but none is selected, so there is nothing to restore yet.
    QVERIFY(!f.child(QStringLiteral("versionRestoreButton"))->property("enabled").toBool());

    // The older version differs from the current text by one paragraph.
    f.dialog->setProperty("_selected", 1);
    QVERIFY(f.child(QStringLiteral("versionCompareButton"))->property("enabled").toBool());
    f.call("_compare");
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("이 버전과 다른 문단 1개"));
    // The newest version was saved after the last edit, so it equals the current text and must be
    // reported as the same rather than as zero differences.
    f.dialog->setProperty("_selected", 0);
    f.call("_compare");
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("이 버전과 같습니다"));

    f.dialog->setProperty("_selected", 1);
    f.call("_restore");
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("이 버전으로 되돌렸습니다. 저장해야 파일에 반영됩니다"));
    versions = f.prop("_versions").toList();
    // Restoring first saves the current text as a version of its own, which raises the count from
    // 2 to 3. The text replaced by the restore can thus be brought back.
    QCOMPARE(versions.size(), 3);
    QCOMPARE(versions.at(0).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("되돌리기 전"));
    // The restore changes only the document in memory, in line with the status text, so the
    // document counts as modified until it is saved.
    QVERIFY(f.vm->isModified());

    // A version whose file went away: the view model's reason, not "same".
    const QString id = versions.at(2).toMap().value(QStringLiteral("id")).toString();
    // Absolute path of the history folder beside the document. The version's files are found by
    // the id in their names, so the test does not rely on the exact naming pattern.
    const QDir versionsDir(QFileInfo(f.vm->filePath()).absolutePath() + QStringLiteral("/~$history.hwpx.versions"));
    for (const QString &file : versionsDir.entryList(QDir::Files))
        if (file.contains(id))
            QVERIFY(QFile::remove(versionsDir.filePath(file)));
    f.dialog->setProperty("_selected", 2);
    f.call("_compare");
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("그 버전을 읽지 못했습니다. 파일이 지워졌거나 손상됐습니다."));

    // Reopening starts with nothing chosen and no status.
    QMetaObject::invokeMethod(f.dialog, "close");
    QVERIFY(f.waitClosed());
    QVERIFY(f.open());
    QCOMPARE(f.prop("_selected").toInt(), -1);
    QCOMPARE(f.prop("_status").toString(), QString());
}

// Goes through the three outcomes of the delete question on one document: cancelled, confirmed,
// and confirmed after the version has already gone.
void TestBxReviewDialogs::versionsDeleteAsksAndReportsFailure()
{
    QTemporaryDir dir;
    Fixture f;
    QVERIFY(f.load("BxVersionsDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    f.type(QStringLiteral("본문"));
    f.vm->saveDocumentAs(QUrl::fromLocalFile(dir.filePath(QStringLiteral("del.hwpx"))));
    // Both versions are saved through the view model while the dialog is closed, so opening it has
    // to read the list.
    QVERIFY(!f.vm->saveVersion(QStringLiteral("one")).isEmpty());
    QVERIFY(!f.vm->saveVersion(QStringLiteral("two")).isEmpty());
    QVERIFY(f.open());
    QCOMPARE(f.prop("_versions").toList().size(), 2);

    // This confirmation belongs to the versions dialog itself and is found among its children. For
    // bibliography entries and comments the owner supplies it.
    QObject *confirm = f.child(QStringLiteral("versionDeleteConfirm"));
    QVERIFY(confirm);
    f.dialog->setProperty("_selected", 1);
    QVERIFY(f.click(QStringLiteral("versionDeleteButton")));
    QTRY_VERIFY(confirm->property("visible").toBool());
    // Cancel keeps the version.
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::find(confirm, QStringLiteral("cancelButton")), "clicked"));
    QTRY_VERIFY(!confirm->property("visible").toBool());
    // The history itself is asked, not the dialog's copy of it, which could be out of date.
    QCOMPARE(f.vm->documentVersions().size(), 2);

    QVERIFY(f.click(QStringLiteral("versionDeleteButton")));
    QTRY_VERIFY(confirm->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::find(confirm, QStringLiteral("versionDeleteConfirmButton")), "clicked"));
    QCOMPARE(f.vm->documentVersions().size(), 1);
    QCOMPARE(f.prop("_versions").toList().size(), 1);
    // The selection is dropped after a deletion, because the same index could now point to another
    // version or past the end of the list.
    QCOMPARE(f.prop("_selected").toInt(), -1);
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("이력에서 지웠습니다"));
    QTRY_VERIFY(!confirm->property("visible").toBool());

    // A version that is already gone: said, not silent.
    const QString id = f.vm->documentVersions().at(0).toMap().value(QStringLiteral("id")).toString();
    // One version is left, so index 0 is the only valid choice.
    f.dialog->setProperty("_selected", 0);
    QVERIFY(f.click(QStringLiteral("versionDeleteButton")));
    QTRY_VERIFY(confirm->property("visible").toBool());
    // The version is removed behind the open question, so the deletion confirmed next finds
    // nothing to delete and must report a failure.
    QVERIFY(f.vm->deleteVersion(id));
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::find(confirm, QStringLiteral("versionDeleteConfirmButton")), "clicked"));
    // Only the beginning is compared, which leaves room for a reason after it.
    QVERIFY(f.prop("_status").toString().startsWith(QStringLiteral("이력에서 지우지 못했습니다")));
    // The list is read again even though the deletion failed; otherwise the row of the vanished
    // version would stay and could be chosen again.
    QCOMPARE(f.prop("_versions").toList().size(), 0);
}

void TestBxReviewDialogs::versionsDeleteFunctionDeletesAtOnce()
{
    // The delete function is what the confirmation's answer runs: called by
    // name it deletes the selected version at once, even with the dialog
    // closed, where no confirmation could be shown.
    QTemporaryDir dir;
    Fixture f;
    QVERIFY(f.load("BxVersionsDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    f.type(QStringLiteral("본문"));
    f.vm->saveDocumentAs(QUrl::fromLocalFile(dir.filePath(QStringLiteral("direct.hwpx"))));
    f.call("_save");
    QCOMPARE(f.vm->documentVersions().size(), 1);
    // The dialog has not been opened, so the selection is set directly on its property.
    f.dialog->setProperty("_selected", 0);
    // Returns true when a version was deleted. The second call below returns false, because the
    // first one cleared the selection along with the version.
    QVERIFY(f.call("_delete").toBool());
    QVERIFY(f.vm->documentVersions().isEmpty());
    QCOMPARE(f.prop("_status").toString(), QStringLiteral("이력에서 지웠습니다"));
    QVERIFY(!f.child(QStringLiteral("versionDeleteConfirm"))->property("visible").toBool());
    // Nothing selected: nothing deleted.
    QVERIFY(!f.call("_delete").toBool());
}

void TestBxReviewDialogs::versionSizes_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("shown");
    // Sizes are rounded to the nearest whole KB of 1024 bytes: 1536 / 1024 = 1.5, which goes up to
    // 2.
    QTest::newRow("1536 bytes") << 1536 << QStringLiteral("2 KB");
    // Just under half: 511 / 1024 is about 0.499 and rounds to 0, so small sizes are not raised to
    // 1 KB.
    QTest::newRow("511 bytes") << 511 << QStringLiteral("0 KB");
    QTest::newRow("10 KiB") << 10240 << QStringLiteral("10 KB");
}

void TestBxReviewDialogs::versionSizes()
{
    QFETCH(int, bytes);
    QFETCH(QString, shown);
    Fixture f;
    // The size text depends only on the number passed in, so no view model is needed.
    QVERIFY(f.load("BxVersionsDialog { objectName: \"dialog\" }"));
    QCOMPARE(f.call("_sizeText", {bytes}).toString(), shown);
}

// ---- comments -------------------------------------------------------------------------------

void TestBxReviewDialogs::commentDialogAddsAndEdits()
{
    Fixture f;
    QVERIFY(f.load("BxCommentDialog { objectName: \"dialog\"; editorViewModel: vm }"));
    f.type(QStringLiteral("검토할 문장"));
    f.vm->selectAll();
    f.call("openForNew");
    QTRY_VERIFY(f.prop("opened").toBool());
    QCOMPARE(f.prop("dialogTitle").toString(), QStringLiteral("새 댓글"));
    // Blanks and a line break count as no text: confirming closes the dialog as usual but adds no
    // comment.
    f.dialog->setProperty("_text", QStringLiteral("   \n "));
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(f.vm->comments().size(), 0);

    f.call("openForNew");
    QTRY_VERIFY(f.prop("opened").toBool());
    f.dialog->setProperty("_text", QStringLiteral("  다시 볼 것 "));
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    // The outer blanks typed above are trimmed before the comment is stored.
    QCOMPARE(commentTexts(f.vm), QStringList { QStringLiteral("다시 볼 것") });

    // The caller passes both the index and the current text; the index says which comment to
    // change, and the text fills the input area.
    f.call("openForEdit", {0, QStringLiteral("다시 볼 것")});
    QTRY_VERIFY(f.prop("opened").toBool());
    QCOMPARE(f.prop("dialogTitle").toString(), QStringLiteral("댓글 수정"));
    QCOMPARE(f.prop("_text").toString(), QStringLiteral("다시 볼 것"));
    f.dialog->setProperty("_text", QStringLiteral("고쳤음"));
    // The edit lives only in the dialog's own text property until it is confirmed, so cancelling
    // leaves the stored comment as it was.
    QVERIFY(f.cancel());
    QVERIFY(f.waitClosed());
    QCOMPARE(commentTexts(f.vm), QStringList { QStringLiteral("다시 볼 것") });

    f.call("openForEdit", {0, QStringLiteral("다시 볼 것")});
    QTRY_VERIFY(f.prop("opened").toBool());
    f.dialog->setProperty("_text", QStringLiteral("고쳤음"));
    QVERIFY(f.primary());
    QVERIFY(f.waitClosed());
    QCOMPARE(commentTexts(f.vm), QStringList { QStringLiteral("고쳤음") });

    // Opening for a new comment after an edit must reset both title and text. If the edit mode
    // remained, the next confirmation could overwrite comment 0 instead of adding one.
    f.call("openForNew");
    QTRY_VERIFY(f.prop("opened").toBool());
    QCOMPARE(f.prop("dialogTitle").toString(), QStringLiteral("새 댓글"));
    QCOMPARE(f.prop("_text").toString(), QString());
}

// Wires the list as its owner would: the index from deleteRequested waits in pendingIndex while
// the question is open, and confirming hands the same index to _deleteAt. The list itself has to
// remember which comment that index meant when the question was asked.
static const QByteArray kCommentListWithConfirm = R"(
    BxCommentListDialog { id: dialog; objectName: "dialog"; editorViewModel: vm
        onDeleteRequested: function(index) { commentDeleteConfirm.pendingIndex = index; commentDeleteConfirm.open() } }
    BxConfirmDialog {
        id: commentDeleteConfirm
        objectName: "commentDeleteConfirm"
        property int pendingIndex: -1
        primaryText: "삭제"
        primaryButtonObjectName: "commentDeleteConfirmButton"
        onPrimaryClicked: { if (pendingIndex >= 0) dialog._deleteAt(pendingIndex); pendingIndex = -1 }
        onCancelClicked: pendingIndex = -1
    }
)";

// Stepping works without opening the dialog and wraps at both ends. With three comments, going
// back from 0 gives 2 and going forward from 2 gives 0.
void TestBxReviewDialogs::commentListNavigates()
{
    Fixture f;
    QVERIFY(f.load(kCommentListWithConfirm));
    f.type(QStringLiteral("본문"));
    for (const char *text : { "하나", "둘", "셋" })
        f.vm->addComment(QString::fromUtf8(text));
    QCOMPARE(f.prop("currentIndex").toInt(), 0);
    f.call("navigatePrev");
    QCOMPARE(f.prop("currentIndex").toInt(), 2);
    f.call("navigateNext");
    QCOMPARE(f.prop("currentIndex").toInt(), 0);
    f.call("navigateNext");
    QCOMPARE(f.prop("currentIndex").toInt(), 1);
}

// The document may change while the list or its delete question is open. The test makes such
// changes through the view model and checks that the rows follow and that each action still
// reaches the comment it was started on.
void TestBxReviewDialogs::commentListFollowsTheDocumentAndActsById()
{
    Fixture f;
    QVERIFY(f.load(kCommentListWithConfirm));
    f.type(QStringLiteral("본문"));
    for (const char *text : { "하나", "둘", "셋" })
        f.vm->addComment(QString::fromUtf8(text));
    QVERIFY(f.open());
    QObject *count = f.child(QStringLiteral("commentCountLabel"));
    QCOMPARE(textOf(count), QStringLiteral("총 3 개"));

    // Added elsewhere while the list is open: listed at once.
    f.vm->addComment(QStringLiteral("넷"));
    // The label must be right as soon as the comment is added, while the row items are polled for
    // because they may be created later.
    QCOMPARE(textOf(count), QStringLiteral("총 4 개"));
    QTRY_COMPARE(BxQmlHarness::findAll(f.dialog, QStringLiteral("commentDeleteButton")).size(), 4);

    // "삭제" on row 1 ("둘") asks; meanwhile comment 0 goes away elsewhere.
    QObject *confirm = f.object(QStringLiteral("commentDeleteConfirm"));
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::findAll(f.dialog, QStringLiteral("commentDeleteButton")).at(1), "clicked"));
    QTRY_VERIFY(confirm->property("visible").toBool());
    // The comments were 하나, 둘, 셋, 넷 and the question is about 둘 at index 1. Removing 하나 moves 둘 to
    // index 0 and 셋 to index 1, so deleting by the old index would remove 셋.
    f.vm->deleteComment(0);
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::find(confirm, QStringLiteral("commentDeleteConfirmButton")), "clicked"));
    // The comment asked about is deleted, not the one now at index 1.
    QCOMPARE(commentTexts(f.vm), (QStringList { QStringLiteral("셋"), QStringLiteral("넷") }));
    QCOMPARE(textOf(count), QStringLiteral("총 2 개"));

    // Cancel removes nothing.
    QTRY_VERIFY(!confirm->property("visible").toBool());
    // Waits for the rows to shrink to two before one is picked by position; a row left over from
    // the longer list could belong to a deleted comment.
    QTRY_COMPARE(BxQmlHarness::findAll(f.dialog, QStringLiteral("commentDeleteButton")).size(), 2);
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::findAll(f.dialog, QStringLiteral("commentDeleteButton")).at(0), "clicked"));
    QTRY_VERIFY(confirm->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::find(confirm, QStringLiteral("cancelButton")), "clicked"));
    QCOMPARE(f.vm->comments().size(), 2);

    // Resolve acts on its own row's comment too.
    QTRY_VERIFY(!confirm->property("visible").toBool());
    QVERIFY(QMetaObject::invokeMethod(BxQmlHarness::findAll(f.dialog, QStringLiteral("commentResolveButton")).at(1), "clicked"));
    const QVariantList now = f.vm->comments();
    // The other comment is checked as well, so resolving both rows or the wrong one would fail.
    QCOMPARE(now.at(0).toMap().value(QStringLiteral("resolved")).toBool(), false);
    QCOMPARE(now.at(1).toMap().value(QStringLiteral("resolved")).toBool(), true);
}

void TestBxReviewDialogs::commentListOnCorpusDocument()
{
    // BX_CORPUS_DIR has to be a string literal, since it is joined with the rest of the path by
    // the compiler and not at run time.
    const QString path = QStringLiteral(BX_CORPUS_DIR "/docx/test_docx_golden_comments.docx");
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("corpus document with comments missing");
    Fixture f;
    QVERIFY(f.load(kCommentListWithConfirm));
    f.vm->openDocument(QUrl::fromLocalFile(path));
    const int n = int(f.vm->comments().size());
    // Must hold before the steps below: taking the first element off an empty list is not allowed,
    // and deleting comment 0 would test nothing.
    QVERIFY2(n > 0, "the document has comments");
    QVERIFY(f.open());
    QCOMPARE(textOf(f.child(QStringLiteral("commentCountLabel"))), QStringLiteral("총 %1 개").arg(n));
    QTRY_COMPARE(BxQmlHarness::findAll(f.dialog, QStringLiteral("commentDeleteButton")).size(), n);
    // Taken before the deletion, so the expected list comes from the document itself and the test
    // holds for whatever comments the file contains.
    QStringList remaining = commentTexts(f.vm);
    remaining.removeFirst();
    // Called with no delete question before it, so index 0 is taken as it stands at this moment.
    f.call("_deleteAt", {0});
    // The first comment goes, and only it: the others stay in their order.
    QCOMPARE(commentTexts(f.vm), remaining);
    QVERIFY(f.vm->isModified());
}

// ---- statistics -------------------------------------------------------------------------

void TestBxReviewDialogs::statsOfANewDocument()
{
    Fixture f;
    // The dialog carries its own object name, statsDialog, so a plain Item takes the name
    // "dialog". The fixture's pointer is then set to the statistics dialog, and its helper calls
    // act on that one.
    QVERIFY(f.load("BxStatsDialog { editorViewModel: vm }\nItem { objectName: \"dialog\" }"));
    f.dialog = BxQmlHarness::find(f.window.data(), QStringLiteral("statsDialog"));
    QVERIFY(f.dialog);
    f.call("wordCountAndShow");
    QTRY_VERIFY(f.prop("opened").toBool());
    // A new document has no file, so the path line is hidden rather than shown empty.
    QVERIFY(!f.child(QStringLiteral("statsFilePath"))->property("visible").toBool());
    // An empty document has no words or characters but still counts one paragraph, one line and
    // one page.
    const QList<QPair<const char *, QString>> expected {
        { "statsValue_words", QStringLiteral("0") }, { "statsValue_characters", QStringLiteral("0") },
        { "statsValue_paragraphs", QStringLiteral("1") }, { "statsValue_lines", QStringLiteral("1") },
        { "statsValue_pages", QStringLiteral("1") } };
    for (const auto &row : expected)
        QCOMPARE(textOf(f.child(QLatin1String(row.first))), row.second);

    // Without a view model nothing opens.
    Fixture g;
    QVERIFY(g.load("BxStatsDialog { }\nItem { objectName: \"dialog\" }"));
    QObject *stats = BxQmlHarness::find(g.window.data(), QStringLiteral("statsDialog"));
    BxQmlHarness::call(stats, "wordCountAndShow");
    // Something that must not happen cannot be polled for, so the event loop runs for 50 ms to
    // give a late opening the chance to show itself.
    QTest::qWait(50);
    QVERIFY(!stats->property("visible").toBool());
}

void TestBxReviewDialogs::statsOfACorpusDocument()
{
    const QString path = QStringLiteral(BX_CORPUS_DIR "/docx/test_docx_golden_unicode.docx");
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("corpus DOCX document missing");
    Fixture f;
    QVERIFY(f.load("BxStatsDialog { editorViewModel: vm }\nItem { objectName: \"dialog\" }"));
    f.vm->openDocument(QUrl::fromLocalFile(path));
    QObject *stats = BxQmlHarness::find(f.window.data(), QStringLiteral("statsDialog"));
    BxQmlHarness::call(stats, "wordCountAndShow");
    QTRY_VERIFY(stats->property("opened").toBool());
    QCOMPARE(textOf(BxQmlHarness::find(stats, QStringLiteral("statsValue_format"))), QStringLiteral("docx"));
    QCOMPARE(textOf(BxQmlHarness::find(stats, QStringLiteral("statsFilePath"))), path);
    QVERIFY(BxQmlHarness::find(stats, QStringLiteral("statsFilePath"))->property("visible").toBool());
    // The expected word count comes from the view model, so the test checks that the dialog shows
    // the right figure without fixing a number for this file. The last check rules out that both
    // sides agree only because nothing was counted.
    const QVariantMap counts = f.vm->documentStatistics();
    QCOMPARE(textOf(BxQmlHarness::find(stats, QStringLiteral("statsValue_words"))), counts.value(QStringLiteral("words")).toString());
    QVERIFY(counts.value(QStringLiteral("words")).toInt() > 0);
}

// ---- templates ------------------------------------------------------------------------------

void TestBxReviewDialogs::templateSaveAndUse()
{
    Fixture f;
    QVERIFY(f.load("BxTemplateDialog { editorViewModel: vm }\nItem { objectName: \"dialog\" }"));
    f.dialog = BxQmlHarness::find(f.window.data(), QStringLiteral("templateDialog"));
    f.type(QStringLiteral("보고서 틀"));

    f.call("showUse");
    QTRY_VERIFY(f.prop("opened").toBool());
    QCOMPARE(f.prop("dialogTitle").toString(), QStringLiteral("서식에서 새 문서"));
    // The program's own templates are there before the user saves any.
    const QStringList shipped = f.prop("names").toStringList();
    // Also gives the baseline for later: the saved template must raise the number of names by
    // exactly one.
    QVERIFY(shipped.contains(QStringLiteral("공문")));
    QVERIFY(!f.child(QStringLiteral("templateEmptyNote"))->property("visible").toBool());
    QMetaObject::invokeMethod(f.dialog, "close");
    QVERIFY(f.waitClosed());

    // The signal is declared in QML and has no C++ member function to point to, so the spy needs
    // the string form with the exact signature.
    QSignalSpy saved(f.dialog, SIGNAL(templateSaved(QString)));
    f.call("showSave");
    QTRY_VERIFY(f.prop("opened").toBool());
    QCOMPARE(f.prop("dialogTitle").toString(), QStringLiteral("서식으로 저장"));
    // The name is still empty, so there is nothing to save under.
    QVERIFY(!f.child(QStringLiteral("templatePrimaryButton"))->property("enabled").toBool());
    // A slash would turn the name into a path. The save is refused with false, the dialog stays
    // open for a correction, and no signal is sent.
    f.dialog->setProperty("_nameText", QStringLiteral("a/b"));
    QVERIFY(!f.call("_saveAs").toBool());
    QVERIFY(f.prop("visible").toBool());
    QCOMPARE(saved.count(), 0);
    f.dialog->setProperty("_nameText", QStringLiteral(" Report "));
    QVERIFY(f.click(QStringLiteral("templatePrimaryButton")));
    QCOMPARE(saved.count(), 1);
    // The signal carries the trimmed name, which is also the name the template is later found
    // under.
    QCOMPARE(saved.at(0).at(0).toString(), QStringLiteral("Report"));
    QVERIFY(f.waitClosed());

    QSignalSpy chosen(f.dialog, SIGNAL(templateChosen(QString)));
    f.call("showUse");
    QTRY_VERIFY(f.prop("opened").toBool());
    const QStringList names = f.prop("names").toStringList();
    // One more than before holds only because the data folder is temporary and starts without a
    // "Report" from an earlier run.
    QCOMPARE(names.size(), shipped.size() + 1);
    QVERIFY(names.contains(QStringLiteral("Report")));
    QCOMPARE(f.prop("_currentRow").toInt(), 0);
    // The row is looked up by name, so the test does not depend on how the names are sorted. The
    // check above ensures that the lookup finds it.
    f.dialog->setProperty("_currentRow", names.indexOf(QStringLiteral("Report")));
    QVERIFY(f.click(QStringLiteral("templatePrimaryButton")));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("Report"));
    QVERIFY(f.waitClosed());

    // What the owner does with the choice: a new document from the template.
    brixo::Ui::BxEditorViewModel other;
    QVERIFY(other.newFromTemplate(QStringLiteral("Report")));
    // The new document has content but no path and counts as unmodified, so it is not tied to the
    // template's file.
    QVERIFY(other.filePath().isEmpty());
    QVERIFY(!other.isModified());
}

// Not a check: with BX_DIALOG_SHOTS set to a folder, saves a picture of each
// dialog over a document (scripts/screenshots.d/40-dialogs.sh).
void TestBxReviewDialogs::screenshots_data()
{
    // Each row gives the picture's file name, the QML to load and the function that opens the
    // dialog, since some dialogs have their own opening function.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArray>("opener");
    // The findings are set when the component is completed, because no scan runs here and the
    // dialog would otherwise show its empty state.
    QTest::newRow("privacy") << "dialog-privacy-scan.png"
                             << QByteArray("BxPrivacyScanDialog { objectName: \"dialog\"; editorViewModel: vm\n"
                                           "  Component.onCompleted: results = [{type: '전화번호', mask: '***-****-****'},"
                                           " {type: '이메일', mask: '***@***.***'}] }")
                             << QByteArray("open");
    QTest::newRow("bibliography") << "dialog-bibliography.png"
                                  << QByteArray("BxBibliographyDialog { objectName: \"dialog\"; editorViewModel: vm }")
                                  << QByteArray("open");
    QTest::newRow("mailmerge") << "dialog-mail-merge.png"
                               << QByteArray("BxMailMergeDialog { objectName: \"dialog\"; editorViewModel: vm }")
                               << QByteArray("open");
    QTest::newRow("versions") << "dialog-versions.png"
                              << QByteArray("BxVersionsDialog { objectName: \"dialog\"; editorViewModel: vm }")
                              << QByteArray("open");
    QTest::newRow("comment") << "dialog-comment.png"
                             << QByteArray("BxCommentDialog { objectName: \"dialog\"; editorViewModel: vm }")
                             << QByteArray("openForNew");
    // The comments are added during loading, so the list has rows by the time it is opened.
    QTest::newRow("commentlist") << "dialog-comment-list.png"
                                 << QByteArray("BxCommentListDialog { objectName: \"dialog\"; editorViewModel: vm\n"
                                               "  Component.onCompleted: { vm.addComment('표 제목을 고칠 것'); vm.addComment('출처 확인') } }")
                                 << QByteArray("open");
    QTest::newRow("stats") << "dialog-statistics.png"
                           << QByteArray("BxStatsDialog { objectName: \"dialog\"; editorViewModel: vm }")
                           << QByteArray("wordCountAndShow");
    QTest::newRow("template") << "dialog-template.png"
                              << QByteArray("BxTemplateDialog { objectName: \"dialog\"; editorViewModel: vm }")
                              << QByteArray("showSave");
}

// The variable is checked for each row, so without it every dialog is reported as skipped and no
// fixture is created.
void TestBxReviewDialogs::screenshots()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, opener);
    if (qEnvironmentVariableIsEmpty("BX_DIALOG_SHOTS"))
        QSKIP("set BX_DIALOG_SHOTS to a folder to save pictures of the dialogs");
    Fixture f;
    QVERIFY(f.load(declaration));
    f.type(QStringLiteral("브릭소 펜닉스 문서\n대화 상자 화면"));
    // A plain opening goes through the fixture's own helper, whose result can be checked; the
    // other openers are called by name. Either way, the wait below holds the picture back until
    // the dialog is fully open.
    if (opener == "open")
        QVERIFY(f.open());
    else
        f.call(opener.constData());
    QTRY_VERIFY(f.prop("opened").toBool());
    QVERIFY(f.grab(file));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it; without that include the program does not link.
BX_TEST_MAIN_WITH_SHOTS(TestBxReviewDialogs)
#include "tst_bxreviewdialogs.moc"
