// Tracked changes, comments, summaries and the compatibility status of a
// view model without a canvas.

#include "ui/bxeditorviewmodel.h"

#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxcursor.h"
#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"
#include "doc/bxtrackchangesmanager.h"
#include "doc/bxtrackedchange.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QtTest>

#include <optional>

using namespace brixo::Doc;
using brixo::Ui::BxEditorViewModel;

namespace {

// The manager is fetched by method name through the meta-object. A direct call is needed for the
// return value to be there when invokeMethod comes back, and the return type is spelled with its
// namespaces to match the declared one. The result stays null if the call cannot be made.
BxTrackChangesManager *ownManager(BxEditorViewModel &vm)
{
    BxTrackChangesManager *manager = nullptr;
    QMetaObject::invokeMethod(&vm, "trackChangesManager", Qt::DirectConnection,
                              Q_RETURN_ARG(brixo::Doc::BxTrackChangesManager *, manager));
    return manager;
}

// Builds a record that is still pending, as neither the accepted nor the rejected flag is touched.
// The time is fixed and in UTC, so the timestamp text a test expects depends on neither the clock
// nor the local zone.
BxTrackedChange change(int type, const QString &author, const QString &oldText,
                       const QString &newText)
{
    BxTrackedChange c;
    c.type = type;
    c.author = author;
    c.oldText = oldText;
    c.newText = newText;
    c.timestamp = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
    return c;
}

// Empty text gives a paragraph without runs, not one with an empty run. The default level of -1 is
// what setBody uses for body text; its headings get 1.
std::unique_ptr<BxParagraph> para(const QString &text, int outlineLevel = -1)
{
    auto p = std::make_unique<BxParagraph>();
    if (!text.isEmpty()) {
        BxRun run;
        run.text = text;
        p->runs.append(run);
    }
    p->paraFormat->outlineLevel = outlineLevel;
    return p;
}

// "H:" marks a heading paragraph; "|" starts a new section.
void setBody(BxEditorViewModel &vm, const QStringList &items)
{
    BxDocument *doc = vm.document();
    // Sections are removed from the end and the first one is kept, so section(0) stays valid; its
    // old blocks are cleared below.
    while (doc->sectionCount() > 1)
        doc->removeSection(doc->sectionCount() - 1);
    BxSection *section = doc->section(0);
    section->blocks.clear();
    for (const QString &item : items) {
        // The mark adds no paragraph of its own, it only moves the target: {"a", "|", "b"} gives
        // two sections with one paragraph each.
        if (item == QLatin1String("|")) {
            section = doc->addSection();
            continue;
        }
        // The two-character prefix is cut off, so "H:Title" becomes a paragraph "Title" at outline
        // level 1.
        if (item.startsWith(QLatin1String("H:")))
            section->addBlock(para(item.mid(2), 1));
        else
            section->addBlock(para(item));
    }
}

} // namespace

// Each test makes its own view model, fills its document or change manager directly, then checks
// return values, lists and the signals sent. With no canvas bound, results come from the model
// alone. Many tests prepare state first and attach their spies afterwards, so that only the calls
// under test are counted; keep that order when adding steps.
class TestViewModelReview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void trackingSwitch();
    void trackedChangesFromTheManager();
    void indexAtCursorWithoutCanvas();
    void acceptOnEmptyListStillNotifies();
    void acceptedRecordLeavesTheList();
    void reviewRefusedWhenLocked_data();
    void reviewRefusedWhenLocked();
    void acceptAllMarksModified();

    void addCommentAnchorsAtTheCursor();
    void commentEntries();
    void resolveThenUnresolve();
    void negativeIndexes();
    void readOnlyCommentsAreUntouched();
    void newDocumentLeavesNoComments();

    void summary_data();
    void summary();
    void summaryRefusalEmitsNothing();
    void translationLanguages();
    void compatibilityStatus();
};

void TestViewModelReview::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Pins the local zone for the whole process, so local times read the same on every machine. It
    // has to happen before a test makes its first date.
    qputenv("TZ", "UTC");
}

// Tracking starts switched off, so setting false is no change and sends nothing. Read-only does
// not block the switch, and turning it on is not an edit of the document: the modified flag stays
// clear.
void TestViewModelReview::trackingSwitch()
{
    BxEditorViewModel vm;
    QSignalSpy spy(&vm, &BxEditorViewModel::trackChangesEnabledChanged);
    vm.setTrackChangesEnabled(false);
    QCOMPARE(spy.count(), 0);
    vm.setReadOnly(true);
    vm.setTrackChangesEnabled(true);
    QCOMPARE(spy.count(), 1);
    QVERIFY(ownManager(vm)->trackingEnabled());
    QVERIFY(!vm.isModified());
}

// The records go straight into the manager, and the view model only lists them. The text shown
// depends on the type: a deletion shows its old text, since it has no new one, while an insertion
// and a format change show the new text. The change from "a" to "b" is therefore listed as "b".
void TestViewModelReview::trackedChangesFromTheManager()
{
    BxEditorViewModel vm;
    BxTrackChangesManager *manager = ownManager(vm);
    manager->addChange(change(TrackedInsert, QStringLiteral("kim"), QString(), QStringLiteral("new")));
    manager->addChange(change(TrackedDelete, QStringLiteral("lee"), QStringLiteral("old"), QString()));
    manager->addChange(change(TrackedFormatChange, QStringLiteral("park"), QStringLiteral("a"),
                              QStringLiteral("b")));
    const QVariantList list = vm.trackedChanges();
    QCOMPARE(list.size(), 3);
    struct Row { const char *type; const char *author; const char *text; };
    const Row rows[] = {{"insert", "kim", "new"}, {"delete", "lee", "old"}, {"formatchange", "park", "b"}};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap m = list.at(i).toMap();
        QCOMPARE(m.value(QStringLiteral("index")).toInt(), i);
        QCOMPARE(m.value(QStringLiteral("type")).toString(), QString::fromLatin1(rows[i].type));
        QCOMPARE(m.value(QStringLiteral("author")).toString(), QString::fromLatin1(rows[i].author));
        QCOMPARE(m.value(QStringLiteral("text")).toString(), QString::fromLatin1(rows[i].text));
        QCOMPARE(m.value(QStringLiteral("timestamp")).toString(), QStringLiteral("2026-03-01T09:30:00Z"));
    }
}

// Without a canvas to ask for a position the answer is 0, not -1, even though the list is empty.
// The index alone therefore does not tell that a change exists.
void TestViewModelReview::indexAtCursorWithoutCanvas()
{
    BxEditorViewModel vm;
    QCOMPARE(vm.trackedChangeIndexAtCursor(), 0);
}

// There is no record 0 here, yet the call reports changed content and marks the document modified.
// The order is part of the check: listeners hear of the content before the modified flag.
void TestViewModelReview::acceptOnEmptyListStillNotifies()
{
    BxEditorViewModel vm;
    QStringList order;
    connect(&vm, &BxEditorViewModel::contentChanged, &vm, [&] { order << "content"; });
    connect(&vm, &BxEditorViewModel::modifiedChanged, &vm, [&] { order << "modified"; });
    vm.acceptChange(0);
    QCOMPARE(order, (QStringList{"content", "modified"}));
    QVERIFY(vm.isModified());
}

// Indexes refer to the manager's full list, not to the shorter list of pending changes. After 1 is
// accepted and 0 rejected, the one entry left stands first in the list but still carries index 2.
// A caller has to pass on that "index" value and not the entry's place in the list.
void TestViewModelReview::acceptedRecordLeavesTheList()
{
    BxEditorViewModel vm;
    BxTrackChangesManager *manager = ownManager(vm);
    for (const char *text : {"a", "b", "c"})
        manager->addChange(change(TrackedInsert, QString(), QString(), QString::fromLatin1(text)));
    vm.acceptChange(1);
    vm.rejectChange(0);
    const QVariantList list = vm.trackedChanges();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).toMap().value(QStringLiteral("index")).toInt(), 2);
    // Settled records stay in the manager with a flag set, which is why the indexes of the others
    // do not shift.
    QVERIFY(manager->changes().at(1).accepted);
    QVERIFY(manager->changes().at(0).rejected);
}

// Each lock is switched on alone, so a check that looked at only one of them would fail the other
// row.
void TestViewModelReview::reviewRefusedWhenLocked_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("formMode");
    QTest::newRow("read-only") << true << false;
    QTest::newRow("form mode") << false << true;
}

void TestViewModelReview::reviewRefusedWhenLocked()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, formMode);
    BxEditorViewModel vm;
    BxTrackChangesManager *manager = ownManager(vm);
    manager->addChange(change(TrackedInsert, QString(), QString(), QStringLiteral("x")));
    vm.setReadOnly(readOnly);
    vm.setFormModeEnabled(formMode);
    // The spies come after the locks are set, so a signal sent by the setup is not counted against
    // the refused calls.
    QSignalSpy modified(&vm, &BxEditorViewModel::modifiedChanged);
    QSignalSpy content(&vm, &BxEditorViewModel::contentChanged);
    vm.acceptChange(0);
    vm.rejectChange(0);
    QVERIFY(!vm.acceptAllChanges());
    QVERIFY(!vm.rejectAllChanges());
    QCOMPARE(modified.count(), 0);
    QCOMPARE(content.count(), 0);
    QVERIFY(manager->changes().at(0).isPending());
}

void TestViewModelReview::acceptAllMarksModified()
{
    BxEditorViewModel vm;
    BxTrackChangesManager *manager = ownManager(vm);
    manager->addChange(change(TrackedInsert, QString(), QString(), QStringLiteral("x")));
    manager->addChange(change(TrackedDelete, QString(), QStringLiteral("y"), QString()));
    QSignalSpy content(&vm, &BxEditorViewModel::contentChanged);
    // Two pending changes are settled by one call, and the content signal must come once, not once
    // for each change.
    QVERIFY(vm.acceptAllChanges());
    QVERIFY(vm.isModified());
    // Once, through the manager's own notice.
    QCOMPARE(content.count(), 1);
    QVERIFY(vm.trackedChanges().isEmpty());
}

void TestViewModelReview::addCommentAnchorsAtTheCursor()
{
    BxEditorViewModel vm;
    setBody(vm, {QStringLiteral("first"), QStringLiteral("second")});
    // The second and fourth numbers are the ones read back as block and offset: the caret stands
    // after the third letter of "second". With nothing selected, the comment starts and ends at
    // that one point.
    vm.cursor()->setPosition(BxPosition{0, 1, 0, 3});
    QSignalSpy count(&vm, &BxEditorViewModel::commentsChanged);
    vm.addComment(QStringLiteral("check this"));
    QCOMPARE(count.count(), 1);
    QCOMPARE(vm.commentCount(), 1);
    const BxComment &c = vm.document()->commentManager()->comments().at(0);
    QCOMPARE(c.start.block, 1);
    QCOMPARE(c.start.offset, 3);
    QCOMPARE(c.end.block, 1);
    QCOMPARE(c.end.offset, 3);
    QVERIFY(!c.id.isEmpty());
    QVERIFY(vm.isModified());
}

void TestViewModelReview::commentEntries()
{
    BxEditorViewModel vm;
    // The entry's time is text in whole seconds. A comment made at 10:00:00.7 reads as 10:00:00
    // and would seem older than a start taken at 10:00:00.6; one second of slack allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // A new comment is the user's: it carries the name the user logged in
    // with.
    const std::optional<QByteArray> loginName =
        qEnvironmentVariableIsSet("USER") ? std::optional<QByteArray>(qgetenv("USER")) : std::nullopt;
    // The guard puts the variable back even when a failed check leaves the function early. A
    // variable that was unset is unset again rather than left empty, so later tests find the
    // environment as it was.
    const auto restore = qScopeGuard([&] { loginName ? qputenv("USER", *loginName) : qunsetenv("USER"); });
    // Has to be set before addComment, which gives the comment its author.
    qputenv("USER", QByteArrayLiteral("hana"));
    vm.addComment(QStringLiteral("note"));
    const QVariantList list = vm.comments();
    QCOMPARE(list.size(), 1);
    const QVariantMap m = list.at(0).toMap();
    QCOMPARE(m.value(QStringLiteral("index")).toInt(), 0);
    QCOMPARE(m.value(QStringLiteral("text")).toString(), QStringLiteral("note"));
    QCOMPARE(m.value(QStringLiteral("author")).toString(), QStringLiteral("hana"));
    QCOMPARE(m.value(QStringLiteral("resolved")).toBool(), false);
    const QDateTime created = QDateTime::fromString(m.value(QStringLiteral("created")).toString(),
                                                    Qt::ISODate);
    QVERIFY(created.isValid());
    QVERIFY(created >= before);
}

void TestViewModelReview::resolveThenUnresolve()
{
    BxEditorViewModel vm;
    vm.addComment(QStringLiteral("x"));
    // Adding the comment already marked the document modified. Without this reset the check
    // further down would pass even if resolving left the flag alone.
    vm.clearModified();
    QSignalSpy spy(&vm, &BxEditorViewModel::commentsChanged);
    vm.resolveComment(0);
    QCOMPARE(vm.comments().at(0).toMap().value(QStringLiteral("resolved")).toBool(), true);
    vm.unresolveComment(0);
    QCOMPARE(vm.comments().at(0).toMap().value(QStringLiteral("resolved")).toBool(), false);
    // One signal for resolving and one for the reverse. The count is taken here because the edit
    // and the deletion below are not meant to be part of it.
    QCOMPARE(spy.count(), 2);
    QVERIFY(vm.isModified());
    vm.editComment(0, QStringLiteral("y"));
    QCOMPARE(vm.comments().at(0).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("y"));
    vm.deleteComment(0);
    QCOMPARE(vm.commentCount(), 0);
}

// No comment has index -1, but the two calls differ: editing sends commentsChanged and leaves the
// document unmodified, while deleting sends the same signal and also marks it modified. Listeners
// therefore must not take commentsChanged as proof that a comment changed.
void TestViewModelReview::negativeIndexes()
{
    BxEditorViewModel vm;
    QStringList order;
    connect(&vm, &BxEditorViewModel::commentsChanged, &vm, [&] { order << "comments"; });
    connect(&vm, &BxEditorViewModel::modifiedChanged, &vm, [&] { order << "modified"; });
    vm.editComment(-1, QStringLiteral("t"));
    QCOMPARE(order, QStringList{"comments"});
    QVERIFY(!vm.isModified());
    order.clear();
    vm.deleteComment(-1);
    QCOMPARE(order, (QStringList{"comments", "modified"}));
    QVERIFY(vm.isModified());
}

// The comment is added while the document can still be edited, and the spies start after the lock.
// Silence from both signals, together with the unchanged count and text, shows that the four calls
// were refused.
void TestViewModelReview::readOnlyCommentsAreUntouched()
{
    BxEditorViewModel vm;
    vm.addComment(QStringLiteral("kept"));
    vm.clearModified();
    vm.setReadOnly(true);
    QSignalSpy comments(&vm, &BxEditorViewModel::commentsChanged);
    QSignalSpy modified(&vm, &BxEditorViewModel::modifiedChanged);
    vm.addComment(QStringLiteral("new"));
    vm.editComment(0, QStringLiteral("changed"));
    vm.resolveComment(0);
    vm.deleteComment(0);
    QCOMPARE(comments.count(), 0);
    QCOMPARE(modified.count(), 0);
    QCOMPARE(vm.commentCount(), 1);
    QCOMPARE(vm.comments().at(0).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("kept"));
}

void TestViewModelReview::newDocumentLeavesNoComments()
{
    BxEditorViewModel vm;
    vm.addComment(QStringLiteral("gone with its document"));
    QCOMPARE(vm.commentCount(), 1);
    QSignalSpy comments(&vm, &BxEditorViewModel::commentsChanged);
    vm.newDocument();
    QCOMPARE(vm.commentCount(), 0);
    // Bindings on the count (the ribbon's step buttons) hear of it.
    QCOMPARE(comments.count(), 1);
    // This document has no comments to lose, so the signal count stays at 1: a new document
    // announces comments only if there were some to drop.
    vm.newDocument();
    QCOMPARE(comments.count(), 1);
}

void TestViewModelReview::summary_data()
{
    QTest::addColumn<QStringList>("body");
    // An upper limit, not a target: the row with 5 yields only two sentences, as its document has
    // no more to give.
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("expected");
    // The empty paragraph after the heading is passed over, and the next one gives its first
    // sentence only: "One." out of "One. Two."
    QTest::newRow("after a heading")
        << QStringList{"H:Title", "", "One. Two."} << 1 << QStringLiteral("One.");
    // Without headings the paragraphs themselves are used. The first two both lead with "A b.",
    // which is taken once, and "E" has no stop, so it counts whole. Joined by a space this gives
    // "A b. E".
    QTest::newRow("no headings, each once")
        << QStringList{"A b. C.", "A b. D.", "E"} << 5 << QStringLiteral("A b. E");
    // Under headings an equal sentence is not dropped: each heading gives its own lead, so "Same."
    // appears twice.
    QTest::newRow("two sections, same lead twice")
        << QStringList{"H:x", "Same. a", "|", "H:y", "Same. b"} << 3
        << QStringLiteral("Same. Same.");
    // A sentence ends at its first full stop, even inside a number, so "3.5 metres long" is cut to
    // "3."
    QTest::newRow("number with a point")
        << QStringList{"3.5 metres long"} << 1 << QStringLiteral("3.");
    QTest::newRow("ideographic stop and question")
        << QStringList{"끝。 다음", "왜? 그래서"} << 2 << QStringLiteral("끝。 왜?");
    // A heading's own text does not stand in for a missing paragraph, so the summary is empty.
    QTest::newRow("heading never used") << QStringList{"H:Only heading"} << 3 << QString();
}

void TestViewModelReview::summary()
{
    QFETCH(QStringList, body);
    QFETCH(int, max);
    QFETCH(QString, expected);
    BxEditorViewModel vm;
    setBody(vm, body);
    QCOMPARE(vm.summarizeDocument(max), expected);
}

// The body has text, so the empty result can only come from the limit. Zero and negative limits
// return before aboutToSave is sent, which spares a canvas from writing its text back for nothing.
void TestViewModelReview::summaryRefusalEmitsNothing()
{
    BxEditorViewModel vm;
    setBody(vm, {QStringLiteral("Text.")});
    QSignalSpy save(&vm, &BxEditorViewModel::aboutToSave);
    QCOMPARE(vm.summarizeDocument(0), QString());
    QCOMPARE(vm.summarizeDocument(-1), QString());
    QCOMPARE(save.count(), 0);
}

void TestViewModelReview::translationLanguages()
{
    BxEditorViewModel vm;
    // The lists are compared with their order, so moving a language fails as well as adding or
    // removing one.
    QCOMPARE(vm.supportedTranslationLanguages(),
             (QStringList{"en", "ko", "ja", "zh", "es", "fr", "de"}));
}

void TestViewModelReview::compatibilityStatus()
{
    BxEditorViewModel vm;
    // The source format decides what the document is checked toward, so it is set before each
    // check whose result depends on it.
    vm.document()->setSourceFormat(0);
    auto p = para(QStringLiteral("wide"));
    // The narrowed character width here and the alignment below each count as one approximate
    // conversion, which gives the 2 in the status text. Both are set before the paragraphs are
    // moved into the section, because p and q are empty afterwards.
    p->runs[0].charFormat->charWidth = 80;
    auto q = para(QStringLiteral("spread"));
    q->paraFormat->alignment = 4;
    BxSection *section = vm.document()->section(0);
    section->blocks.clear();
    section->addBlock(std::move(p));
    section->addBlock(std::move(q));
    QSignalSpy spy(&vm, &BxEditorViewModel::compatibilityChanged);
    vm.checkCompatibility();
    QCOMPARE(vm.compatibilityStatus(), QStringLiteral("호환: 2개 근사치 변환"));
    QCOMPARE(vm.compatibilityLevel(), 1);
    // A repeated check with the same outcome sends no second signal, so the count stays at 1.
    vm.checkCompatibility();
    QCOMPARE(spy.count(), 1);
    // Any other source checks toward HWPX, which only informs.
    vm.document()->setSourceFormat(1);
    vm.checkCompatibility();
    QCOMPARE(vm.compatibilityStatus(), QString());
    QCOMPARE(vm.compatibilityLevel(), 0);
}

QTEST_MAIN(TestViewModelReview)
#include "tst_viewmodelreview.moc"
