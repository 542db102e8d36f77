// Recovery copies and autosave, snapshots and named versions, comparison
// and merge, through the view model.

#include "bxviewmodeltestfiles.h"

#include "ui/bxeditorviewmodel.h"

#include "doc/bxtestdocs.h"
#include "doc/bxtrackchangesmanager.h"
#include "doc/bxversionstore.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace brixo::Doc;
using namespace BxSampleFiles;
using namespace BxViewModelFiles;
using brixo::Ui::BxEditorViewModel;

namespace {

// The document is fetched anew on every call, so the result follows whichever document the view
// model holds after an open or a restore.
QStringList paragraphsOf(const BxEditorViewModel &vm)
{
    return allText(*vm.document());
}

// Runs one autosave tick as the timer would.
void tick(BxEditorViewModel &vm)
{
    // findChild returns the first QTimer it meets below the view model, so these tests rely on
    // that being the autosave timer.
    QTimer *timer = vm.findChild<QTimer *>();
    // On a missing timer this leaves only the helper: the test is marked failed, but its caller
    // runs on.
    QVERIFY(timer);
    // Emitting timeout directly runs the connected slots before the call returns, so callers can
    // check files at once. It also works while the timer is stopped, which autosaveTicks needs.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

// Every signal of the view model, by name, in the order emitted.
class SignalLog : public QObject
{
public:
    explicit SignalLog(QObject *source)
    {
        const QMetaObject *meta = source->metaObject();
        // Starting at methodOffset takes in only what the source's own class declares, so signals
        // inherited from QObject, such as destroyed, are not recorded.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            const QByteArray name = method.name();
            // A QSignalSpy cannot be copied or moved, so each one lives on the heap and the
            // destructor deletes it.
            auto *spy = new QSignalSpy(source, method);
            spies.push_back({name, spy});
        }
    }
    ~SignalLog() override
    {
        for (auto &entry : spies)
            delete entry.second;
    }
    int count(const char *name) const
    {
        for (const auto &entry : spies)
            if (entry.first == name)
                return int(entry.second->count());
        return -1;
    }
    int total() const
    {
        // Adds up the emissions of every recorded signal. A total of 0 shows that nothing the
        // class itself declares was emitted since the log was built.
        int n = 0;
        for (const auto &entry : spies)
            n += int(entry.second->count());
        return n;
    }
    // Owns the spies. Entries stand in the order in which the meta object lists the signals.
    std::vector<std::pair<QByteArray, QSignalSpy *>> spies;
};

} // namespace

// Qt Test runs the slots in the order declared here, which the snapshot ids depend on. Each test
// builds its own view models, but all share one directory, where recovery copies and version
// folders stay behind, so a new test should pick file names no other test uses.
class TestBxViewModelHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // snapshots first: their ids count from the start of the process
    void snapshotIdsAcrossTabs();
    void snapshots();

    // recovery copies and autosave
    void autosaveInterval_data();
    void autosaveInterval();
    void autosaveSwitch();
    void autosaveTicks();
    void restoreRecoveryCopy();
    void failedRestoreChangesNothing();
    void documentWithoutWriterIsProtected();

    // named versions
    void versionsListAndLabels();
    void versionsKeepFifty();
    void restoreVersion();
    void versionFailures_data();
    void versionFailures();

    // comparison and merge
    void compareFiles_data();
    void compareFiles();
    void compareUrls();
    void merge_data();
    void merge();
    void mergeSignalsAndAuthor();
    void mergeRefusals();

private:
    // Builds the full path only; nothing is created, so it also serves for files that are meant to
    // be absent.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString openParagraphs(BxEditorViewModel &vm, const QString &name, const QStringList &paragraphs);
    // Deleted with its contents when the test object goes. Recovery copies and versions are
    // written beside their documents, so they vanish with it.
    QTemporaryDir m_dir;
};

void TestBxViewModelHistory::initTestCase()
{
    // Sends QStandardPaths lookups to test locations, so a run does not touch the user's own
    // settings and data.
    QStandardPaths::setTestModeEnabled(true);
    // Seoul is at UTC+9 without daylight saving, which lets versionsListAndLabels expect the
    // offset +09:00 on any machine. It is set before a test converts a time.
    qputenv("TZ", "Asia/Seoul");
    QVERIFY(m_dir.isValid());
}

// Writes the paragraphs to a file in the shared directory and opens it by URL, as a user's open
// would arrive. The returned path is in the form that tests compare with filePath().
QString TestBxViewModelHistory::openParagraphs(BxEditorViewModel &vm, const QString &name,
                                               const QStringList &paragraphs)
{
    const QString file = writeParagraphs(path(name), paragraphs);
    vm.openDocument(QUrl::fromLocalFile(file));
    return file;
}

// ---- snapshots ---------------------------------------------------------------------------

void TestBxViewModelHistory::snapshotIdsAcrossTabs()
{
    BxEditorViewModel first;
    BxEditorViewModel second;
    // One counter serves both view models: the second gets snap_2, and the first goes on with
    // snap_3, not snap_2. A snapshot taken earlier in the process would shift these numbers, so
    // this test has to stay first.
    QCOMPARE(first.saveSnapshot(), QString("snap_1"));
    QCOMPARE(second.saveSnapshot(), QString("snap_2"));
    QCOMPARE(first.saveSnapshot(), QString("snap_3"));
}

void TestBxViewModelHistory::snapshots()
{
    BxEditorViewModel vm;
    const QString file = openParagraphs(vm, "snap.md", {"before"});
    // Read-only blocks restoring a snapshot but not taking one, and taking one leaves the modified
    // flag alone.
    vm.setReadOnly(true);
    const QString id = vm.saveSnapshot();
    QVERIFY(!id.isEmpty());
    QVERIFY(!vm.isModified());
    QVERIFY(!vm.restoreSnapshot(id));
    vm.setReadOnly(false);

    // Another tab restores it: the content, not the file.
    BxEditorViewModel other;
    openParagraphs(other, "other.md", {"other text"});
    // Created after the file is opened, so the count of 1 below belongs to the restore alone.
    QSignalSpy mutated(&other, &BxEditorViewModel::modelMutated);
    QVERIFY(other.restoreSnapshot(id));
    QCOMPARE(paragraphsOf(other), QStringList{"before"});
    QVERIFY(other.isModified());
    // The restored content is cut loose from other.md, so a later Save cannot overwrite that file
    // with text from another tab.
    QVERIFY(other.filePath().isEmpty());
    QCOMPARE(mutated.count(), 1);
    // Versions are stored beside the document's file. Without a path there is nowhere to put one,
    // so the id comes back empty and the list is empty too.
    QVERIFY(other.saveVersion().isEmpty());
    QCOMPARE(other.documentVersions(), QVariantList());

    // The restore in the other tab did not use up the snapshot, so it can still be discarded,
    // though only once.
    QVERIFY(vm.discardSnapshot(id));
    QVERIFY(!vm.discardSnapshot(id));
    // Read-only is off again by now, so this refusal comes from the missing id and not from the
    // lock.
    QVERIFY(!vm.restoreSnapshot(id));
    Q_UNUSED(file);
}

// ---- recovery copies and autosave ----------------------------------------------------------

void TestBxViewModelHistory::autosaveInterval_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("emitted");
    // Values under 1000 ms are raised to 1000: setting 500 stores 1000, and since that differs
    // from the default 60000 the signal comes once.
    QTest::newRow("below the floor") << 500 << 1000 << 1;
    QTest::newRow("the floor") << 1000 << 1000 << 1;
    // This is the value a new view model already has, so setting it announces nothing.
    QTest::newRow("default") << 60000 << 60000 << 0;
    QTest::newRow("longer") << 120000 << 120000 << 1;
}

void TestBxViewModelHistory::autosaveInterval()
{
    QFETCH(int, set);
    QFETCH(int, stored);
    QFETCH(int, emitted);
    BxEditorViewModel vm;
    QSignalSpy changed(&vm, &BxEditorViewModel::autoSaveIntervalChanged);
    vm.setAutoSaveIntervalMs(set);
    QCOMPARE(vm.autoSaveIntervalMs(), stored);
    QCOMPARE(int(changed.count()), emitted);
    // The running timer has to take over the stored value, not the requested one.
    QCOMPARE(vm.findChild<QTimer *>()->interval(), stored);
    // The second call must be compared after the floor is applied. In the first row 500 becomes
    // 1000 again, which equals the stored value, so the count stays at 1.
    vm.setAutoSaveIntervalMs(set);
    QCOMPARE(int(changed.count()), emitted);
}

void TestBxViewModelHistory::autosaveSwitch()
{
    BxEditorViewModel vm;
    QTimer *timer = vm.findChild<QTimer *>();
    // Autosave is on from construction, without any document having been opened.
    QVERIFY(timer->isActive());
    QVERIFY(vm.autoSaveEnabled());
    QSignalSpy changed(&vm, &BxEditorViewModel::autoSaveEnabledChanged);
    vm.setAutoSaveEnabled(false);
    QVERIFY(!timer->isActive());
    // Repeating the current state is silent: off, off, on gives two signals, not three.
    vm.setAutoSaveEnabled(false);
    QCOMPARE(changed.count(), 1);
    vm.setAutoSaveEnabled(true);
    QVERIFY(timer->isActive());
    QCOMPARE(changed.count(), 2);
}

void TestBxViewModelHistory::autosaveTicks()
{
    BxEditorViewModel vm;
    // An untitled document is never autosaved.
    vm.document()->setModified(true);
    // aboutToSave stands in for a file check here, as an untitled document has no path from which
    // a recovery name could be formed.
    QSignalSpy aboutToSave(&vm, &BxEditorViewModel::aboutToSave);
    tick(vm);
    QCOMPARE(aboutToSave.count(), 0);

    const QString file = openParagraphs(vm, "report.md", {"saved text"});
    // The recovery copy sits in the document's own folder, under its file name with ~$ in front.
    const QString recovery = path("~$report.md");
    const QByteArray saved = readBytes(file);
    tick(vm); // not modified: nothing
    QVERIFY(!QFileInfo::exists(recovery));

    // Writing into the run goes past the view model, so the modified flag has to be set by hand or
    // the tick would find nothing to save.
    BxTestDocs::paragraph(*vm.document(), 0)->runs[0].text = "unsaved text";
    vm.document()->setModified(true);
    vm.setAutoSaveEnabled(false);
    // The timer is stopped, yet the tick is forced through. The autosave slot therefore has to
    // check the switch itself, for instance for a timeout already on its way.
    tick(vm);
    QVERIFY(!QFileInfo::exists(recovery));
    vm.setAutoSaveEnabled(true);
    tick(vm);
    QVERIFY(QFileInfo::exists(recovery));
    QVERIFY(readBytes(recovery).contains("unsaved text"));
    // The copy is no save: the file keeps its old bytes, the document stays modified and its path
    // does not move to the copy.
    QCOMPARE(readBytes(file), saved);
    QVERIFY(vm.isModified());
    QCOMPARE(vm.filePath(), file);
}

void TestBxViewModelHistory::restoreRecoveryCopy()
{
    BxEditorViewModel vm;
    const QString file = openParagraphs(vm, "restore.md", {"on disk"});
    writeParagraphs(path("~$restore.md"), {"recovered"});
    QSignalSpy names(&vm, &BxEditorViewModel::fileNameChanged);
    QVERIFY(vm.restoreFromRecovery());
    QCOMPARE(paragraphsOf(vm), QStringList{"recovered"});
    // The text comes from the copy, but path and name remain those of the real file, so the next
    // Save goes there.
    QCOMPARE(vm.filePath(), file);
    QCOMPARE(vm.fileName(), QString("restore.md"));
    // The recovered text is not in the file yet, so the document must count as modified.
    QVERIFY(vm.isModified());
    // The copy outlives the restore, so a crash before the next Save does not lose the text. The
    // successful save below removes it.
    QVERIFY(QFileInfo::exists(path("~$restore.md")));
    QVERIFY(vm.saveDocument());
    QVERIFY(readBytes(file).contains("recovered"));
    QVERIFY(!QFileInfo::exists(path("~$restore.md")));
    // With the copy gone there is nothing to restore, and the call reports false.
    QVERIFY(!vm.restoreFromRecovery());
}

void TestBxViewModelHistory::failedRestoreChangesNothing()
{
    // A copy no reader can read: the tab keeps its document, path and flag,
    // so that neither autosave nor Save can overwrite anything with nothing.
    BxEditorViewModel vm;
    const QString file = path("keep.hwpx"); // missing: an empty HWPX document bound to it
    vm.openDocument(QUrl::fromLocalFile(file));
    vm.document()->section(0)->addBlock(BxTestDocs::textParagraph("mine"));
    vm.document()->setModified(true);
    // The first four bytes are the signature of a ZIP entry, so the copy looks like a package at
    // its start and fails only when its content is read.
    QVERIFY(writeBytes(path("~$keep.hwpx"), "PK\x03\x04 but broken"));
    // Comparing this pointer later shows that the very same document object is kept, not an equal
    // one put in its place.
    BxDocument *document = vm.document();
    // Set up after all preparation, so a total of 0 speaks for the failed restore alone.
    SignalLog log(&vm);
    QVERIFY(!vm.restoreFromRecovery());
    QCOMPARE(log.total(), 0);
    QCOMPARE(vm.document(), document);
    QCOMPARE(paragraphsOf(vm), QStringList{"mine"});
    QCOMPARE(vm.filePath(), file);
    QVERIFY(vm.isModified());
    // The unreadable copy is left as it was, neither deleted nor rewritten.
    QCOMPARE(readBytes(path("~$keep.hwpx")), QByteArray("PK\x03\x04 but broken"));
}

void TestBxViewModelHistory::documentWithoutWriterIsProtected()
{
    const QString file = path("letter.rtf");
    QVERIFY(writeBytes(file, "{\\rtf1\\ansi Dear reader\\par}"));
    BxEditorViewModel vm;
    vm.openDocument(QUrl::fromLocalFile(file));
    BxTestDocs::paragraph(*vm.document(), 0)->runs[0].text = "Dear editor";
    vm.document()->setModified(true);
    QSignalSpy failed(&vm, &BxEditorViewModel::saveFailed);
    // The tick must write a recovery copy even though the document cannot be saved in its own
    // format, and it must not report a failed save.
    tick(vm);
    QCOMPARE(failed.count(), 0);
    QVERIFY(QFileInfo::exists(path("~$letter.rtf")));

    // A fresh view model sees only what is on disk, as after a restart, so the edit can reach it
    // only through the recovery copy.
    BxEditorViewModel reopened;
    reopened.openDocument(QUrl::fromLocalFile(file));
    QVERIFY(reopened.restoreFromRecovery());
    QVERIFY(paragraphsOf(reopened).join("").contains("Dear editor"));
    // Still an RTF import: Save asks for a destination instead of writing
    // a package into the .rtf file.
    QCOMPARE(int(reopened.document()->sourceFormat()), int(Unknown));
    QVERIFY(!reopened.saveDocument());
    // The refused save must also leave the original file as RTF.
    QVERIFY(readBytes(file).startsWith("{\\rtf1"));
}

// ---- named versions -------------------------------------------------------------------------

void TestBxViewModelHistory::versionsListAndLabels()
{
    BxEditorViewModel vm;
    const QString file = openParagraphs(vm, "versions.md", {"v1"});
    QSignalSpy changed(&vm, &BxEditorViewModel::versionsChanged);
    const QString unlabelled = vm.saveVersion();
    const QString labelled = vm.saveVersion("첫 검토");
    QVERIFY(!unlabelled.isEmpty() && !labelled.isEmpty());
    // Each saved version is announced once, labelled or not.
    QCOMPARE(changed.count(), 2);
    QVERIFY(QFileInfo(path("~$versions.md.versions")).isDir());

    const QVariantList versions = vm.documentVersions();
    QCOMPARE(versions.size(), 2);
    // The list runs from newest to oldest, so the labelled version, saved second, comes first.
    const QVariantMap newest = versions.first().toMap();
    QCOMPARE(newest.value("id").toString(), labelled);
    QCOMPARE(newest.value("label").toString(), QString("첫 검토"));
    QCOMPARE(versions.last().toMap().value("label").toString(), QString());
    QVERIFY(newest.value("bytes").toLongLong() > 0);
    // Local time of the fixed zone, written with its offset.
    const QString savedAt = newest.value("savedAt").toString();
    QVERIFY2(savedAt.endsWith("+09:00"), qPrintable(savedAt));
    QVERIFY(QDateTime::fromString(savedAt, Qt::ISODate).isValid());

    // Saved just now and unchanged since: no differences.
    QCOMPARE(vm.compareWithVersion(labelled), QVariantList());

    QVERIFY(!vm.deleteVersion("v0_0__nothing"));
    // An id with a path in front is refused although its last part names an existing version.
    // Neither refusal emits versionsChanged, so the count stays at 2.
    QVERIFY(!vm.deleteVersion("../" + labelled));
    QCOMPARE(changed.count(), 2);
    QVERIFY(vm.deleteVersion(labelled));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(vm.documentVersions().size(), 1);
    Q_UNUSED(file);
}

void TestBxViewModelHistory::versionsKeepFifty()
{
    BxEditorViewModel vm;
    openParagraphs(vm, "many.md", {"x"});
    const QString oldest = vm.saveVersion("oldest");
    // With the first one this makes 51 versions. The limit is 50, so exactly one has to go, and
    // the loop below checks that it is the oldest, although it has a label.
    for (int i = 0; i < 50; ++i)
        QVERIFY(!vm.saveVersion(QString::number(i)).isEmpty());
    const QVariantList versions = vm.documentVersions();
    QCOMPARE(versions.size(), 50);
    for (const QVariant &v : versions)
        QVERIFY(v.toMap().value("id").toString() != oldest);
}

void TestBxViewModelHistory::restoreVersion()
{
    BxEditorViewModel vm;
    const QString file = openParagraphs(vm, "restorev.md", {"first state"});
    const QString id = vm.saveVersion("first");
    BxTestDocs::paragraph(*vm.document(), 0)->runs[0].text = "second state";

    // Form mode refuses the restore just as read-only refuses that of a snapshot.
    vm.setFormModeEnabled(true);
    QVERIFY(!vm.restoreVersion(id));
    vm.setFormModeEnabled(false);

    QSignalSpy mutated(&vm, &BxEditorViewModel::modelMutated);
    QVERIFY(vm.restoreVersion(id));
    QCOMPARE(paragraphsOf(vm), QStringList{"first state"});
    QCOMPARE(vm.filePath(), file);
    // Unlike a snapshot, a version belongs to the open file: path and Markdown format stay, so
    // Save still writes restorev.md.
    QCOMPARE(int(vm.document()->sourceFormat()), int(Markdown));
    QVERIFY(vm.isModified());
    QCOMPARE(mutated.count(), 1);
    const QVariantList versions = vm.documentVersions();
    // One is the version saved above, the other was made by the restore itself. Its label means
    // "before reverting", and it lets the user undo the restore.
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions.first().toMap().value("label").toString(), QString("되돌리기 전"));

    // The state before the restore is in that version.
    const QVariantList diffs = vm.compareWithVersion(versions.first().toMap().value("id").toString());
    QCOMPARE(diffs.size(), 1);
    QCOMPARE(diffs.first().toMap().value("type").toString(), QString("modified"));
    // The text given is that of the version compared with, not of the open document, which reads
    // "first state" by now.
    QCOMPARE(diffs.first().toMap().value("text").toString(), QString("second state"));
}

void TestBxViewModelHistory::versionFailures_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("why");
    QTest::newRow("unsaved") << "unsaved" << "저장된 파일이 없어 비교할 수 없습니다.";
    QTest::newRow("missing") << "missing" << "그 버전을 읽지 못했습니다. 파일이 지워졌거나 손상됐습니다.";
    // Ends before the offset, which depends on the parser; the test therefore compares only the
    // start of the message.
    QTest::newRow("damaged") << "damaged" << "그 버전을 읽지 못했습니다: JSON parse error at offset ";
}

void TestBxViewModelHistory::versionFailures()
{
    QFETCH(QString, situation);
    QFETCH(QString, why);
    BxEditorViewModel vm;
    // Used as it stands by the first two rows: one has no file at all, the other a file without a
    // version of this id.
    QString id = "v1_0__x";
    if (situation != "unsaved") {
        const QString file = openParagraphs(vm, "failing-" + situation + ".md", {"x"});
        if (situation == "damaged") {
            id = vm.saveVersion();
            // Overwrites the stored version with broken JSON under its own name, so the id is
            // still found but its content cannot be parsed.
            QVERIFY(writeBytes(documentVersionsDir(file) + "/" + id + ".bxver", "{ ]"));
        }
    }
    QSignalSpy failed(&vm, &BxEditorViewModel::versionActionFailed);
    // The empty list is the same answer as for "no differences"; only the signal and its message
    // tell a failure apart.
    QCOMPARE(vm.compareWithVersion(id), QVariantList());
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.first().first().toString().startsWith(why),
             qPrintable(failed.first().first().toString()));
    // A restore of what cannot be read fails silently.
    QVERIFY(!vm.restoreVersion(id));
    QCOMPARE(failed.count(), 1);
}

// ---- comparison and merge ------------------------------------------------------------------

void TestBxViewModelHistory::compareFiles_data()
{
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<QStringList>("other");
    // Indexes count paragraphs from 0. A deleted one has no partner, so its otherIndex is -1. An
    // added one gives as thisIndex the place where it would go in: X and Y both have 1, the
    // position of R in the open document.
    QTest::addColumn<QStringList>("expected"); // type:thisIndex:otherIndex:text

    QTest::newRow("identical") << QStringList{"P", "Q"} << QStringList{"P", "Q"} << QStringList{};
    QTest::newRow("deleted") << QStringList{"P", "Q", "R"} << QStringList{"P", "R"}
                             << QStringList{"deleted:1:-1:Q"};
    QTest::newRow("added") << QStringList{"P", "R"} << QStringList{"P", "X", "Y", "R"}
                           << QStringList{"added:1:1:X", "added:1:2:Y"};
    QTest::newRow("modified") << QStringList{"P", "Q", "R"} << QStringList{"P", "Z", "R"}
                              << QStringList{"modified:1:1:Z"};
    // Nothing matches here, so paragraphs are paired from the front: A with X as modified, then B
    // is left over as deleted.
    QTest::newRow("ties") << QStringList{"A", "B"} << QStringList{"X"}
                          << QStringList{"modified:0:0:X", "deleted:1:-1:B"};
}

void TestBxViewModelHistory::compareFiles()
{
    QFETCH(QStringList, mine);
    QFETCH(QStringList, other);
    QFETCH(QStringList, expected);
    BxEditorViewModel vm;
    openParagraphs(vm, "mine.md", mine);
    const QString otherFile = writeParagraphs(path("theirs.md"), other);
    QStringList actual;
    for (const QVariant &v : vm.compareWithDocument(otherFile)) {
        const QVariantMap m = v.toMap();
        actual << QString("%1:%2:%3:%4").arg(m.value("type").toString())
                      .arg(m.value("thisIndex").toInt()).arg(m.value("otherIndex").toInt())
                      .arg(m.value("text").toString());
    }
    QCOMPARE(actual, expected);
    // Comparing only reads; the open document must not become modified.
    QVERIFY(!vm.isModified());
}

void TestBxViewModelHistory::compareUrls()
{
    BxEditorViewModel vm;
    openParagraphs(vm, "url-mine.md", {"P", "Q"});
    // The space and the # check that the URL is turned back into a path correctly; taken raw, the
    // # would start a fragment.
    const QString other = writeParagraphs(path("url theirs #1.md"), {"P", "Z"});
    const QVariantMap ok = vm.compareWithDocumentUrl(QUrl::fromLocalFile(other));
    QCOMPARE(ok.value("ok").toBool(), true);
    QCOMPARE(ok.value("diffs").toList().size(), 1);

    QSignalSpy failed(&vm, &BxEditorViewModel::openFailed);
    // A bare path made into a QUrl has no file scheme, so it does not count as a local file. The
    // call fails with ok false and openFailed carries an empty name.
    const QVariantMap remote = vm.compareWithDocumentUrl(QUrl(other));
    QCOMPARE(remote.value("ok").toBool(), false);
    QCOMPARE(remote.value("diffs").toList(), QVariantList());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), QString());

    QVERIFY(vm.compareWithDocument(path("absent.md")).isEmpty());
    QVERIFY(vm.compareWithDocument(QString()).isEmpty());
}

void TestBxViewModelHistory::merge_data()
{
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<QStringList>("other");
    QTest::addColumn<int>("applied");
    QTest::addColumn<QStringList>("body"); // "-" deleted runs, "+" inserted

    QTest::newRow("identical") << QStringList{"P", "Q"} << QStringList{"P", "Q"} << 0
                               << QStringList{"P", "Q"};
    QTest::newRow("deleted") << QStringList{"P", "Q", "R"} << QStringList{"P", "R"} << 1
                             << QStringList{"P", "-Q", "R"};
    QTest::newRow("added") << QStringList{"P", "R"} << QStringList{"P", "X", "Y", "R"} << 2
                           << QStringList{"P", "+X", "+Y", "R"};
    // Three paragraphs are marked, but applied is 2: replacing Q by Z1 counts as one change,
    // although it leaves both -Q and +Z1, and the extra Z2 is the second.
    QTest::newRow("modified") << QStringList{"P", "Q", "R"} << QStringList{"P", "Z1", "Z2", "R"}
                              << 2 << QStringList{"P", "-Q", "+Z1", "+Z2", "R"};
    QTest::newRow("appended") << QStringList{"P"} << QStringList{"P", "X", "Y"} << 2
                              << QStringList{"P", "+X", "+Y"};
}

void TestBxViewModelHistory::merge()
{
    QFETCH(QStringList, mine);
    QFETCH(QStringList, other);
    QFETCH(int, applied);
    QFETCH(QStringList, body);
    BxEditorViewModel vm;
    openParagraphs(vm, "merge-mine.md", mine);
    QCOMPARE(vm.mergeWithDocument(writeParagraphs(path("merge-theirs.md"), other)), applied);
    // Each paragraph's text with its changes marked; a change without the
    // merge as its author or without a time shows as such.
    const auto marked = [](const BxEditorViewModel &model) {
        QStringList actual;
        const BxSection *section = model.document()->section(0);
        for (int i = 0; i < section->blockCount(); ++i) {
            const auto *p = static_cast<const BxParagraph *>(section->blockAt(i));
            QString text;
            for (const BxRun &run : p->runs) {
                // changeType 2 marks a deleted run and 1 an inserted one; 0 is unchanged text and
                // adds no sign.
                text += (run.extras->changeType == 2 ? "-" : run.extras->changeType == 1 ? "+" : "") + run.text;
                if (run.extras->changeType && run.extras->changeAuthor != QLatin1String("merge"))
                    text += QStringLiteral("(by %1)").arg(run.extras->changeAuthor);
                if (run.extras->changeType && !run.extras->changeDate.isValid())
                    text += QStringLiteral("(no time)");
            }
            actual << text;
        }
        return actual;
    };
    QCOMPARE(marked(vm), body);
    // A merge that changes something turns tracking on; one without differences leaves both
    // tracking and the modified flag off.
    QCOMPARE(vm.trackChangesEnabled(), applied > 0);
    QCOMPARE(vm.isModified(), applied > 0);

    // Saved as HWPX and opened again, every mark is still there.
    const QUrl saved = QUrl::fromLocalFile(path("merged.hwpx"));
    QSignalSpy succeeded(&vm, &BxEditorViewModel::saveSucceeded);
    vm.saveDocumentAs(saved);
    // saveDocumentAs is judged by its signal, so this has to hold before the file is opened again.
    QCOMPARE(succeeded.count(), 1);
    BxEditorViewModel reopened;
    reopened.openDocument(saved);
    QCOMPARE(reopened.fileName(), QStringLiteral("merged.hwpx"));
    QCOMPARE(marked(reopened), body);
}

void TestBxViewModelHistory::mergeSignalsAndAuthor()
{
    BxEditorViewModel vm;
    openParagraphs(vm, "signals.md", {"P", "Q"});
    // A name set here takes the place of "merge", the author that the changes carry in the test
    // above.
    vm.document()->trackChangesManager()->setCurrentAuthor("김 편집");
    QStringList order;
    connect(&vm, &BxEditorViewModel::trackChangesEnabledChanged, this,
            [&] { order << "trackChangesEnabledChanged"; });
    connect(&vm, &BxEditorViewModel::modifiedChanged, this, [&] { order << "modifiedChanged"; });
    connect(&vm, &BxEditorViewModel::modelMutated, this, [&] { order << "modelMutated"; });
    connect(&vm, &BxEditorViewModel::contentChanged, this, [&] { order << "contentChanged"; });
    QSignalSpy tracking(&vm, &BxEditorViewModel::trackChangesEnabledChanged);
    QCOMPARE(vm.mergeWithDocument(writeParagraphs(path("signals-other.md"), {"P"})), 1);
    // The order is part of what is tested: tracking and the modified flag are already announced
    // when listeners hear that the content changed.
    QCOMPARE(order, (QStringList{"trackChangesEnabledChanged", "modifiedChanged", "modelMutated",
                                 "contentChanged"}));
    // Q is missing from the other file but stays in the body as a marked deletion, so it is still
    // block 1.
    const auto *q = static_cast<const BxParagraph *>(vm.document()->section(0)->blockAt(1));
    QCOMPARE(q->runs.first().extras->changeAuthor, QString("김 편집"));

    // With tracking already on it is not announced again.
    QCOMPARE(vm.mergeWithDocument(writeParagraphs(path("signals-other2.md"), {"P", "Q", "N"})), 1);
    QCOMPARE(tracking.count(), 1);
}

void TestBxViewModelHistory::mergeRefusals()
{
    BxEditorViewModel vm;
    openParagraphs(vm, "refuse.md", {"P"});
    const QString other = writeParagraphs(path("refuse-other.md"), {"P", "X"});
    vm.setReadOnly(true);
    QSignalSpy failed(&vm, &BxEditorViewModel::openFailed);
    QCOMPARE(vm.mergeWithDocument(other), 0);
    // The lock is reported as the reason without openFailed, since the other file is not at fault.
    QCOMPARE(vm.mergeWithDocumentUrl(QUrl::fromLocalFile(other)),
             (QVariantMap{{"applied", 0}, {"ok", false}, {"reason", "locked"}}));
    QCOMPARE(failed.count(), 0);
    vm.setReadOnly(false);
    QCOMPARE(vm.mergeWithDocumentUrl(QUrl::fromLocalFile(path("absent.docx"))),
             (QVariantMap{{"applied", 0}, {"ok", false}, {"reason", "unreadable"}}));
    QCOMPARE(failed.count(), 1);
    // The signal names the file without its folder.
    QCOMPARE(failed.first().first().toString(), QString("absent.docx"));
    // The same file that was refused as locked now merges, with X as the one change. On success
    // the reason key is still present, holding an empty string.
    QCOMPARE(vm.mergeWithDocumentUrl(QUrl::fromLocalFile(other)),
             (QVariantMap{{"applied", 1}, {"ok", true}, {"reason", QString()}}));
}

// Supplies main() with an application object, which the timers need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBxViewModelHistory)
#include "tst_bxviewmodelhistory.moc"
