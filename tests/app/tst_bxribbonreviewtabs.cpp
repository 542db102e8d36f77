/*
 * Drives the ribbon with real mouse clicks and checks what follows: the message shown, the dialog
 * opened, the view model properties changed, the theme applied, the request sent to a local fake
 * server or the new size of a table. A test first calls load(), which builds a new window and
 * fills m_vm and m_ribbon; prepare() then puts the document in a known state, tabButton() switches
 * tab and looks up a control, and click() presses it. Qt Test calls cleanup() after each test
 * function or data row, so no window is carried over to the next. The theme and the environment
 * live in the process rather than in the window, so they have to be put back separately.
 */
#include <QtTest>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "bxshotsmain.h"
#include "app/common/bxaiclient.h"
#include "app/theme/bxcolors.h"
#include "doc/bxdocument.h"
#include "doc/bxtable.h"
#include "ui/bxeditorviewmodel.h"
#include "bxfakehttpserver.h"
#include "bxqmlharness.h"

using namespace BxQmlHarness;

namespace {

// The real ribbon over a real view model with the page canvas bound to it,
// as the main window places them.
const QByteArray kRibbonQml = R"(
import QtQuick
import QtQuick.Controls
import brixo.Common
import brixo.Pennix

ApplicationWindow {
    width: 1600
    height: 700
    visible: true
    property alias viewModel: vm
    property alias ribbon: ribbon

    BxEditorViewModel { id: vm }
    BxExtendedCanvas {
        id: canvas
        objectName: "editorCanvas"
        y: 200
        width: 600
        height: 500
        viewModel: vm
    }
    Connections {
        target: vm
        function onContentChanged() { canvas.refreshLayout() }
        function onModelMutated() { canvas.rebuildFromModelAuthoritative() }
    }
    BxRibbon {
        id: ribbon
        objectName: "ribbon"
        width: parent.width
        editorViewModel: vm
        aiEnabled: true
    }
}
)";

// Presses the middle of an item through the window, so a control that is hidden, covered or moved
// is not reached by accident. The checks return from this function alone: after a failure here the
// calling test still runs its next line.
void click(QQuickItem *target)
{
    QVERIFY(target);
    // The position is computed once, just below, so the layout has to be at rest before it is
    // read; a tab switch a moment ago may still be moving things.
    settle(target->window());
    QVERIFY2(target->isVisible() && target->width() > 0, qPrintable(target->objectName()));
    // Mouse events are sent to the window, so the item's own centre is converted to scene
    // coordinates: a button 80 by 40 placed at (100, 10) is pressed at (140, 30).
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(target->window(), Qt::LeftButton, Qt::NoModifier, centre);
}

} // namespace

// The Tools, AI, Design, References, Review, Table Tools and Picture Tools
// tabs, clicked by object name on the real ribbon and view model.
class TestBxRibbonReviewTabs : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once before the tests, and cleanup() after each test function
    // and after each row of a data-driven one.
    void initTestCase();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row.
    void messagesOfOneClick_data();
    void messagesOfOneClick();
    void controlsOpenTheirDialogs_data();
    void controlsOpenTheirDialogs();
    void protectionSwitchesAndTheirLabels();
    void trackingFollowsTheDocument();
    void distributionModeRestoresTheLock();
    void commentStepsNeedComments();
    void themeButtonsAndMenu();
    void summaryWithoutKeyUsesTheDocument();
    void summaryAsksBeforeSending();
    void tableToolsEditTheCaretTable_data();
    void tableToolsEditTheCaretTable();
    void screenshots();

private:
    QObject *load();
    QObject *tabButton(int tab, const char *name);
    void prepare(const QString &state);

    // Folder for the settings of this run; it is removed together with the test object, so nothing
    // stays behind for the next run.
    QTemporaryDir m_home;
    // Owns the whole window. The two pointers below are borrowed from objects inside it, so they
    // must be cleared whenever this is reset.
    std::unique_ptr<QObject> m_root;
    QObject *m_vm = nullptr;
    QObject *m_ribbon = nullptr;
};

// Settings are redirected before any window exists, and a key set in the developer's environment
// is dropped, because summaryWithoutKeyUsesTheDocument() depends on there being none.
void TestBxRibbonReviewTabs::initTestCase()
{
    QVERIFY(m_home.isValid());
    BxQmlHarness::useSettingsIn(m_home.path(), QStringLiteral("brixo Pennix Review Tabs"));
    qunsetenv("BRIXO_GEMINI_KEY");
}

// Takes the window down in a fixed order. It also runs when a test failed early, so m_root may be
// null here.
void TestBxRibbonReviewTabs::cleanup()
{
    // The canvas lets go of the view model while both still exist; the reset below destroys the
    // two together.
    if (QObject *canvas = m_root ? find(m_root.get(), QStringLiteral("editorCanvas")) : nullptr)
        canvas->setProperty("viewModel", QVariant::fromValue<QObject *>(nullptr));
    m_root.reset();
    m_vm = nullptr;
    m_ribbon = nullptr;
    // No event loop returns between two tests, so objects waiting on deleteLater() would otherwise
    // live on into the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The colours are a single shared instance that outlives the window, so a theme picked in one
    // test would show up in the next.
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("dark"));
}

// Builds a new window and fetches the view model and ribbon through the aliases on its root.
// Returns null when the QML fails to load or the window is not exposed in time; callers wrap it in
// QVERIFY, since m_vm and m_ribbon cannot be relied on after a failure.
QObject *TestBxRibbonReviewTabs::load()
{
    m_root.reset(create(engine(), kRibbonQml, "tst_reviewtabs.qml"));
    if (!m_root)
        return nullptr;
    m_vm = m_root->property("viewModel").value<QObject *>();
    m_ribbon = m_root->property("ribbon").value<QObject *>();
    // Clicks and window grabs need a window that is really on screen, so being created is not
    // enough.
    if (!QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(m_root.get())))
        return nullptr;
    return m_root.get();
}

// The button `name` of tab `tab`, with that tab shown.
QObject *TestBxRibbonReviewTabs::tabButton(int tab, const char *name)
{
    // The tab is switched before the lookup so that the button is showing when click() checks it.
    // The numbers used here are 5 Tools, 6 AI, 7 Design, 8 References, 9 Review, 10 Table Tools
    // and 11 Picture Tools.
    m_ribbon->setProperty("currentTab", tab);
    return find(m_ribbon, QString::fromLatin1(name));
}

// Brings the view model into one of four states. "none" detaches the ribbon, "readOnly" and
// "formMode" lock a new document, and any other text, by habit "new", leaves the new document
// editable.
void TestBxRibbonReviewTabs::prepare(const QString &state)
{
    if (state == QLatin1String("none")) {
        // Only the ribbon loses the view model; m_vm itself stays alive and the canvas stays bound
        // to it.
        m_ribbon->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
        return;
    }
    // The document comes first and the lock second, so the lock is applied to the document the
    // test will click on.
    QMetaObject::invokeMethod(m_vm, "newDocument");
    if (state == QLatin1String("readOnly"))
        m_vm->setProperty("readOnly", true);
    else if (state == QLatin1String("formMode"))
        m_vm->setProperty("formModeEnabled", true);
}

// One row per click: tab number, button, state for prepare(), and the exact text expected. An
// empty text means that the ribbon must stay silent.
void TestBxRibbonReviewTabs::messagesOfOneClick_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("message");

    // Tools (5)
    QTest::newRow("accept all, nothing to accept") << 5 << "ribbonToolsAcceptAllButton" << "new"
                                                   << "모든 변경이 수락되었습니다";
    // Accepting or rejecting everything reports success even when there was nothing to change,
    // unlike accepting at the caret in the Review rows, which says nothing.
    QTest::newRow("reject all, nothing to reject") << 5 << "ribbonToolsRejectAllButton" << "new"
                                                   << "모든 변경이 거부되었습니다";
    // On the Tools tab both kinds of lock give the same reason, that the document is locked; the
    // References and Review tabs tell read-only and form mode apart.
    QTest::newRow("accept all, read-only") << 5 << "ribbonToolsAcceptAllButton" << "readOnly"
                                           << "문서가 잠겨 있어 변경을 수락할 수 없습니다";
    QTest::newRow("reject all, form mode") << 5 << "ribbonToolsRejectAllButton" << "formMode"
                                           << "문서가 잠겨 있어 변경을 거부할 수 없습니다";
    QTest::newRow("bookmark, form mode") << 5 << "ribbonToolsAddBookmarkButton" << "formMode"
                                         << "문서가 잠겨 있어 책갈피를 넣을 수 없습니다";
    QTest::newRow("go to bookmark, none") << 5 << "ribbonToolsGoToBookmarkButton" << "new"
                                          << "저장된 책갈피가 없습니다";
    // With no view model behind the ribbon the click has to pass without a message, and without
    // failing.
    QTest::newRow("no document") << 5 << "ribbonToolsGoToBookmarkButton" << "none" << "";
    QTest::newRow("typo check, empty document") << 5 << "ribbonToolsSpellingButton" << "new" << "찾은 오타 없음";
    // An empty document still has one page, so the counts are 0 words, 0 characters and 1 page.
    QTest::newRow("word count, empty document") << 5 << "ribbonToolsWordCountButton" << "new"
                                                << "단어: 0  |  문자: 0  |  페이지: 1";

    // References (8): a locked document is named before any other reason.
    QTest::newRow("toc, read-only") << 8 << "ribbonReferencesInsertTOCButton" << "readOnly"
                                    << "편집 제한이 걸려 있어 문서를 고칠 수 없습니다";
    QTest::newRow("toc update, form mode") << 8 << "ribbonUpdateTOCButton" << "formMode"
                                           << "양식 모드에서는 양식 칸만 고칠 수 있습니다";
    QTest::newRow("toc, no headings") << 8 << "ribbonReferencesInsertTOCButton" << "new"
                                      << "제목 스타일을 쓴 문단이 없어 목차를 만들지 못했습니다";
    QTest::newRow("citation, empty bibliography") << 8 << "ribbonRefInsertCitationButton" << "new"
                                                  << "참고문헌이 없어 인용을 넣지 못했습니다";
    // The bibliography is empty in this row as well, but the lock is the reason given; the row
    // above shows the other reason once the lock is gone.
    QTest::newRow("citation, read-only") << 8 << "ribbonRefInsertCitationButton" << "readOnly"
                                         << "편집 제한이 걸려 있어 인용을 넣지 못했습니다";
    QTest::newRow("bibliography, empty") << 8 << "ribbonRefBibliographyButton" << "new"
                                         << "참고문헌이 없어 목록을 넣지 못했습니다";
    QTest::newRow("bibliography, read-only") << 8 << "ribbonRefBibliographyButton" << "readOnly"
                                             << "편집 제한이 걸려 있어 참고문헌을 넣지 못했습니다";
    QTest::newRow("figure list, no captions") << 8 << "ribbonRefTableOfFiguresButton" << "new"
                                              << "캡션을 단 그림이 없어 목차를 만들지 못했습니다";
    QTest::newRow("index, nothing marked") << 8 << "ribbonInsertIndexButton" << "new"
                                           << "표시한 항목이 없어 색인을 만들지 못했습니다";
    QTest::newRow("index, read-only") << 8 << "ribbonInsertIndexButton" << "readOnly"
                                      << "편집 제한이 걸려 있어 문서를 고칠 수 없습니다";
    QTest::newRow("next footnote, none") << 8 << "ribbonNextFootnoteButton" << "new" << "각주가 없습니다";
    QTest::newRow("caption, read-only") << 8 << "ribbonRefInsertCaptionButton" << "readOnly"
                                        << "편집 제한이 걸려 있어 문서를 고칠 수 없습니다";

    // Review (9)
    QTest::newRow("grammar, empty document") << 9 << "ribbonGrammarButton" << "new" << "문법 오류 없음";
    QTest::newRow("typo check here too") << 9 << "ribbonReviewSpellingButton" << "new" << "찾은 오타 없음";
    QTest::newRow("reject at caret, form mode") << 9 << "ribbonReviewRejectButton" << "formMode"
                                                << "양식 모드에서는 변경을 처리할 수 없습니다";
    // Same action as on the Tools tab but with its own wording, so the two buttons need separate
    // rows.
    QTest::newRow("accept all, read-only") << 9 << "ribbonReviewAcceptAllButton" << "readOnly"
                                           << "편집 제한이 걸려 있어 변경을 처리할 수 없습니다";
    QTest::newRow("hanja, nothing before the caret") << 9 << "ribbonHanjaButton" << "new" << "한자 후보가 없습니다";
    QTest::newRow("accept at caret, read-only") << 9 << "ribbonReviewAcceptButton" << "readOnly"
                                                << "편집 제한이 걸려 있어 변경을 처리할 수 없습니다";
    // No change sits at the caret of a new document, and the button is expected to do nothing
    // quietly.
    QTest::newRow("accept at caret, no change") << 9 << "ribbonReviewAcceptButton" << "new" << "";

    // Table Tools (10)
    QTest::newRow("table row, read-only") << 10 << "ribbonTableRowBelowButton" << "readOnly"
                                          << "편집 제한이 걸려 있어 표를 고칠 수 없습니다";

    // Picture Tools (11)
    QTest::newRow("wrap, no picture") << 11 << "ribbonImageWrapInlineButton" << "new"
                                      << "이미지를 선택한 뒤 눌러 주세요";
    QTest::newRow("paragraph wrap, no picture") << 11 << "ribbonImageWrapParaButton" << "new"
                                                << "이미지를 선택한 뒤 눌러 주세요";
    QTest::newRow("original size, no picture") << 11 << "ribbonImageOriginalSizeButton" << "new"
                                               << "이미지를 선택한 뒤 눌러 주세요";
    // Stacking order uses a different sentence from the wrap buttons above, though both mean that
    // no picture is selected.
    QTest::newRow("forward, no picture") << 11 << "ribbonImageForwardButton" << "new" << "그림을 고른 뒤 누르세요";
    QTest::newRow("backward, read-only") << 11 << "ribbonImageBackwardButton" << "readOnly"
                                         << "편집 제한이 걸려 있어 그림을 고칠 수 없습니다";
    QTest::newRow("page wrap, form mode") << 11 << "ribbonImageWrapPageButton" << "formMode"
                                          << "양식 모드에서는 그림을 고칠 수 없습니다";
    QTest::newRow("crop, no picture") << 11 << "ribbonImageCropButton" << "new" << "자를 그림이 없습니다";
    QTest::newRow("figure list here too") << 11 << "ribbonPictureTableOfFiguresButton" << "new"
                                          << "캡션을 단 그림이 없어 목차를 만들지 못했습니다";
}

void TestBxRibbonReviewTabs::messagesOfOneClick()
{
    QFETCH(int, tab);
    QFETCH(QString, button);
    QFETCH(QString, state);
    QFETCH(QString, message);
    // Each row gets its own window, so a lock or message from one row cannot affect another.
    QVERIFY(load());
    prepare(state);
    // The spy is attached after prepare(), so that messages caused by setting up the state are not
    // counted. The string form of the signal is needed because the ribbon is known here only as a
    // QObject.
    QSignalSpy said(m_ribbon, SIGNAL(showMessage(QString)));
    click(qobject_cast<QQuickItem *>(tabButton(tab, qPrintable(button))));
    if (message.isEmpty()) {
        QCOMPARE(said.size(), 0);
    } else {
        // The count is checked before the text, so a click that gives the right message twice
        // fails too, and at(0) is never read from an empty list.
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.at(0).at(0).toString(), message);
    }
}

// Several buttons may lead to one dialog: the watermark is reached from two tabs, and footnote and
// endnote share a dialog that is told which of the two it is making.
void TestBxRibbonReviewTabs::controlsOpenTheirDialogs_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");   // the ribbon's name for the hosted dialog

    QTest::newRow("tools watermark") << 5 << "ribbonToolsWatermarkButton" << "watermarkDialog";
    QTest::newRow("design watermark") << 7 << "ribbonDesignWatermarkButton" << "watermarkDialog";
    QTest::newRow("page colour") << 7 << "ribbonDesignPageColourButton" << "pageBackgroundDialog";
    QTest::newRow("page border") << 7 << "ribbonDesignPageBorderButton" << "pageBorderDialog";
    QTest::newRow("footnote") << 8 << "ribbonRefFootnoteButton" << "footnoteDialog";
    QTest::newRow("endnote") << 8 << "ribbonRefEndnoteButton" << "footnoteDialog";
    QTest::newRow("bibliography") << 8 << "ribbonBibliographyButton" << "bibliographyDialog";
    QTest::newRow("mail merge") << 8 << "ribbonMailMergeButton" << "mailMergeDialog";
    QTest::newRow("cross reference") << 8 << "ribbonRefCrossReferenceButton" << "crossRefDialog";
    QTest::newRow("index entry") << 8 << "ribbonRefMarkEntryButton" << "indexEntryDialog";
    QTest::newRow("statistics") << 9 << "ribbonReviewWordCountButton" << "statsDialog";
    QTest::newRow("new comment") << 9 << "ribbonReviewNewCommentButton" << "commentDialog";
    QTest::newRow("comment list") << 9 << "ribbonReviewCommentListButton" << "commentList";
    QTest::newRow("versions") << 9 << "ribbonVersionsButton" << "versionsDialog";
    QTest::newRow("privacy scan") << 9 << "ribbonPrivacyScanButton" << "privacyScanDialog";
}

// Looks the dialog up by property name on the ribbon's dialogs object, clicks the button, then
// waits for the dialog to open and to close again.
void TestBxRibbonReviewTabs::controlsOpenTheirDialogs()
{
    QFETCH(int, tab);
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QVERIFY(load());
    prepare(QStringLiteral("new"));
    QObject *hosted = m_ribbon->property("dialogs").value<QObject *>();
    QVERIFY(hosted);
    // The application dialogs are made when first opened, not with the window.
    bool createdOnFirstUse = false;
    // Each entry of hostedTypes is itself a list whose first element is the property name. A
    // dialog not found there gets no check on when it is created.
    for (const QVariant &entry : hosted->property("hostedTypes").toList())
        createdOnFirstUse = createdOnFirstUse || entry.toList().value(0).toString() == dialog;
    if (createdOnFirstUse)
        QVERIFY2(!hosted->property(qPrintable(dialog)).value<QObject *>(), qPrintable(dialog));
    click(qobject_cast<QQuickItem *>(tabButton(tab, qPrintable(button))));
    // Read again after the click, because for a dialog made on first use the property was still
    // null before it.
    QObject *target = hosted->property(qPrintable(dialog)).value<QObject *>();
    QVERIFY2(target, qPrintable(dialog));
    // A popup counts as opened only once its enter transition has ended, so the check retries
    // instead of testing at once.
    QTRY_VERIFY(target->property("opened").toBool());
    // The shared dialog must come up in the right mode: isFootnote is true after the footnote
    // button and false after the endnote button.
    if (button == QLatin1String("ribbonRefFootnoteButton") || button == QLatin1String("ribbonRefEndnoteButton"))
        QCOMPARE(target->property("isFootnote").toBool(), button == QLatin1String("ribbonRefFootnoteButton"));
    QMetaObject::invokeMethod(target, "close");
    // Waits on visible rather than opened, since a popup stays visible while its exit transition
    // runs.
    QTRY_VERIFY(!target->property("visible").toBool());
}

// Switches form mode on and off, then locks the document, and checks that the button labels, the
// icon and the view model agree after each click.
void TestBxRibbonReviewTabs::protectionSwitchesAndTheirLabels()
{
    QVERIFY(load());
    prepare(QStringLiteral("new"));
    QSignalSpy said(m_ribbon, SIGNAL(showMessage(QString)));
    QObject *form = tabButton(5, "ribbonFormModeButton");
    QCOMPARE(form->property("text").toString(), QStringLiteral("양식 모드"));
    click(qobject_cast<QQuickItem *>(form));
    QVERIFY(m_vm->property("formModeEnabled").toBool());
    QCOMPARE(form->property("text").toString(), QStringLiteral("양식 모드 해제"));
    click(qobject_cast<QQuickItem *>(form));
    QVERIFY(!m_vm->property("formModeEnabled").toBool());
    QCOMPARE(form->property("text").toString(), QStringLiteral("양식 모드"));

    // The Tools tab is already showing, so a plain lookup is enough.
    QObject *lock = find(m_ribbon, QStringLiteral("ribbonToolsReadOnlyButton"));
    QCOMPARE(lock->property("iconSource").toString(), QStringLiteral("qrc:/icons/eye-off.svg"));
    click(qobject_cast<QQuickItem *>(lock));
    QVERIFY(m_vm->property("readOnly").toBool());
    QCOMPARE(lock->property("text").toString(), QStringLiteral("편집 허용"));
    QCOMPARE(lock->property("iconSource").toString(), QStringLiteral("qrc:/icons/eye.svg"));
    // Three clicks, three messages in order: form mode on, form mode off, document locked.
    QCOMPARE(said.size(), 3);
    QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("양식 필드만 편집할 수 있습니다"));
    QCOMPARE(said.at(1).at(0).toString(), QStringLiteral("양식 모드를 해제했습니다"));
    QCOMPARE(said.at(2).at(0).toString(), QStringLiteral("문서가 읽기 전용으로 보호되었습니다"));
}

// Compares two controls on different tabs against one view model property, changing it from either
// control and then from outside.
void TestBxRibbonReviewTabs::trackingFollowsTheDocument()
{
    QVERIFY(load());
    prepare(QStringLiteral("new"));
    // The Tools toggle and the Review button show and switch one flag.
    QObject *toggle = tabButton(5, "ribbonToolsTrackChangesToggle");
    click(qobject_cast<QQuickItem *>(toggle));
    QVERIFY(m_vm->property("trackChangesEnabled").toBool());
    QObject *track = tabButton(9, "ribbonReviewTrackChangesButton");
    QVERIFY(track->property("checked").toBool());
    click(qobject_cast<QQuickItem *>(track));
    QVERIFY(!m_vm->property("trackChangesEnabled").toBool());
    QVERIFY(!track->property("checked").toBool());
    // A change made elsewhere shows on both.
    m_vm->setProperty("trackChangesEnabled", true);
    // Checked without retrying: both controls must follow the property as soon as it changes, even
    // the toggle, whose tab is no longer the current one.
    QVERIFY(track->property("checked").toBool());
    QVERIFY(toggle->property("checked").toBool());
    // A refused switch does not light the button: without a document.
    m_ribbon->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
    // The flag on m_vm is still true at this point; the button goes dark because the ribbon no
    // longer has a view model to show.
    QVERIFY(!track->property("checked").toBool());
    click(qobject_cast<QQuickItem *>(track));
    QVERIFY(!track->property("checked").toBool());
}

// Distribution mode sets the lock and its own watermark, and leaving it must bring back what was
// there before. Two rounds cover both cases: unlocked without a watermark, then locked with one.
void TestBxRibbonReviewTabs::distributionModeRestoresTheLock()
{
    QVERIFY(load());
    prepare(QStringLiteral("new"));
    QObject *button = tabButton(9, "ribbonDistributionButton");
    click(qobject_cast<QQuickItem *>(button));
    QVERIFY(m_vm->property("readOnly").toBool());
    QCOMPARE(m_vm->property("watermarkText").toString(), QStringLiteral("배포용"));
    click(qobject_cast<QQuickItem *>(button));
    QVERIFY(!m_vm->property("readOnly").toBool());
    QCOMPARE(m_vm->property("watermarkText").toString(), QString());

    // A document locked before stays locked afterwards, and keeps its own mark.
    m_vm->setProperty("watermarkText", QStringLiteral("초안"));
    m_vm->setProperty("readOnly", true);
    click(qobject_cast<QQuickItem *>(button));
    QCOMPARE(m_vm->property("watermarkText").toString(), QStringLiteral("배포용"));
    click(qobject_cast<QQuickItem *>(button));
    // The mode itself is checked because readOnly is true both during and after this round and so
    // cannot show that the mode has ended.
    QVERIFY(!m_vm->property("distributionMode").toBool());
    QVERIFY(m_vm->property("readOnly").toBool());
    QCOMPARE(m_vm->property("watermarkText").toString(), QStringLiteral("초안"));
}

// Follows the comment buttons from no comments, through two, and back to none.
void TestBxRibbonReviewTabs::commentStepsNeedComments()
{
    QVERIFY(load());
    prepare(QStringLiteral("new"));
    QObject *previous = tabButton(9, "ribbonReviewPrevCommentButton");
    QObject *next = find(m_ribbon, QStringLiteral("ribbonReviewNextCommentButton"));
    QVERIFY(!previous->property("enabled").toBool());
    QVERIFY(!next->property("enabled").toBool());
    QMetaObject::invokeMethod(m_vm, "addComment", Q_ARG(QString, QStringLiteral("하나")));
    // A single comment is enough to enable both directions, not just the one that has somewhere to
    // go.
    QVERIFY(previous->property("enabled").toBool());
    QVERIFY(next->property("enabled").toBool());
    QMetaObject::invokeMethod(m_vm, "addComment", Q_ARG(QString, QStringLiteral("둘")));

    // The steps open the list once and move its highlighted row, wrapping.
    click(qobject_cast<QQuickItem *>(next));
    QObject *dialog = find(m_ribbon, QStringLiteral("commentListDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    // This is the list inside the dialog, found by object name; in controlsOpenTheirDialogs_data()
    // the same word is a property of the ribbon's dialogs object.
    QObject *list = find(dialog, QStringLiteral("commentList"));
    QVERIFY(list);
    QTRY_COMPARE(list->property("count").toInt(), 2);
    // The dialog and its list each hold an index, and the two must match or the highlight would
    // sit on a different comment than the one stepped to.
    QCOMPARE(dialog->property("currentIndex").toInt(), 1);
    QCOMPARE(list->property("currentIndex").toInt(), 1);
    // The row's position is kept so that the next step can prove that the highlighted item really
    // moved, not just its number.
    const int secondY = list->property("currentItem").value<QQuickItem *>()->y();
    QMetaObject::invokeMethod(dialog, "navigateNext");
    // With two comments the row after index 1 is index 0, which lies higher in the list; stepping
    // back from 0 wraps to 1 again.
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    QVERIFY(list->property("currentItem").value<QQuickItem *>()->y() < secondY);
    QMetaObject::invokeMethod(dialog, "navigatePrev");
    QCOMPARE(list->property("currentIndex").toInt(), 1);
    QMetaObject::invokeMethod(dialog, "close");

    QMetaObject::invokeMethod(m_vm, "deleteComment", Q_ARG(int, 0));
    // Index 0 a second time: once the first comment is gone, the remaining one has moved up into
    // its place.
    QMetaObject::invokeMethod(m_vm, "deleteComment", Q_ARG(int, 0));
    QVERIFY(!next->property("enabled").toBool());
}

void TestBxRibbonReviewTabs::themeButtonsAndMenu()
{
    QVERIFY(load());
    auto *colors = brixo::Theme::BxColors::instance();
    struct Row { const char *button; const char *mode; };
    // cleanup() leaves the theme dark after earlier tests, so beginning with high contrast and
    // ending with dark makes each click a real change.
    const Row rows[] = { { "ribbonDesignThemeHighContrastButton", "highContrast" },
                         { "ribbonDesignThemeLightButton", "light" },
                         { "ribbonDesignThemeDarkButton", "dark" } };
    for (const Row &row : rows) {
        click(qobject_cast<QQuickItem *>(tabButton(7, row.button)));
        QCOMPARE(colors->themeMode(), QString::fromLatin1(row.mode));
    }
    // The menu marks the mode in use, and only that one.
    click(qobject_cast<QQuickItem *>(tabButton(7, "ribbonDesignThemeHighContrastButton")));
    // The marks are read while the menu has not been opened yet, so they must not depend on it
    // being shown.
    for (const char *mode : { "dark", "light", "highContrast" }) {
        QObject *entry = find(m_ribbon, QStringLiteral("designThemeItem_") + QLatin1String(mode));
        QVERIFY(entry);
        QCOMPARE(entry->property("checked").toBool(), qstrcmp(mode, "highContrast") == 0);
    }
    // Choosing from the menu, the mode in use included, keeps the mark on the
    // mode in use, and it still follows a change made elsewhere.
    QObject *menu = find(m_ribbon, QStringLiteral("designThemeMenu"));
    QVERIFY(menu);
    // Opens the menu from its button, waits until it stands still so that the entry can be hit,
    // and waits until it is gone before the caller clicks anything beneath it.
    auto choose = [&](const char *mode) {
        click(qobject_cast<QQuickItem *>(tabButton(7, "ribbonDesignThemeButton")));
        QTRY_VERIFY(menu->property("opened").toBool());
        click(qobject_cast<QQuickItem *>(find(m_ribbon, QStringLiteral("designThemeItem_") + QLatin1String(mode))));
        QTRY_VERIFY(!menu->property("visible").toBool());
    };
    // Returns the marked modes in the fixed order of the loop, so the result can be compared as a
    // list; two marks, or none, show up as a mismatch. The lookups are not checked here because
    // the loop above has already found all three entries.
    auto marked = [&] {
        QStringList modes;
        for (const char *mode : { "dark", "light", "highContrast" }) {
            if (find(m_ribbon, QStringLiteral("designThemeItem_") + QLatin1String(mode))->property("checked").toBool())
                modes << QLatin1String(mode);
        }
        return modes;
    };
    // High contrast is already in use from the click above, so choosing it again must leave its
    // mark on and not toggle it off.
    choose("highContrast");
    QCOMPARE(colors->themeMode(), QStringLiteral("highContrast"));
    QCOMPARE(marked(), QStringList { QStringLiteral("highContrast") });
    choose("light");
    QCOMPARE(marked(), QStringList { QStringLiteral("light") });
    click(qobject_cast<QQuickItem *>(tabButton(7, "ribbonDesignThemeDarkButton")));
    QCOMPARE(marked(), QStringList { QStringLiteral("dark") });
}

// Relies on initTestCase() having removed the key. With no key the ribbon either says that there
// is nothing to summarise or shows a sentence taken from the document itself.
void TestBxRibbonReviewTabs::summaryWithoutKeyUsesTheDocument()
{
    QVERIFY(load());
    prepare(QStringLiteral("new"));
    QSignalSpy said(m_ribbon, SIGNAL(showMessage(QString)));
    QObject *summary = tabButton(6, "ribbonAiSummariseButton");
    click(qobject_cast<QQuickItem *>(summary));
    QCOMPARE(said.size(), 1);
    QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Gemini API key가 없고 요약할 글도 없습니다"));

    // One paragraph of two sentences: the first alone is shown.
    QMetaObject::invokeMethod(m_vm, "setMarkdownSource",
                              Q_ARG(QString, QStringLiteral("첫 문장입니다. 둘째 문장입니다.\n")));
    click(qobject_cast<QQuickItem *>(summary));
    QCOMPARE(said.size(), 2);
    // From "첫 문장입니다. 둘째 문장입니다." the part after the colon must be "첫 문장입니다." and nothing more; the
    // words before it tell the user that this is an extract.
    QCOMPARE(said.at(1).at(0).toString(),
             QStringLiteral("Gemini API key가 없어 문서에서 뽑은 문장만 보여 드립니다 (설정 > AI): 첫 문장입니다."));
}

// Walks through the consent dialog three ways: refused, agreed, and no longer asked. The fake
// server's request count shows whether document text has left the program.
void TestBxRibbonReviewTabs::summaryAsksBeforeSending()
{
    BxFakeHttpServer server;
    // The text nested in this reply is what has to appear in the reply dialog further down.
    server.respond(200, R"({"candidates":[{"content":{"parts":[{"text":"요약"}]}}]})");
    // Set before load(), so the key is present from the moment the window and its client are
    // created.
    qputenv("BRIXO_GEMINI_KEY", "test-key");
    QVERIFY(load());
    prepare(QStringLiteral("new"));
    auto *client = qobject_cast<brixo::Ai::BxAiClient *>(find(m_ribbon, QStringLiteral("aiClient")));
    QVERIFY(client);
    // Requests go to the local server from here on, so this must come before the first click on
    // the summary button.
    client->setServiceBaseUrl(server.url());
    QMetaObject::invokeMethod(m_vm, "setMarkdownSource", Q_ARG(QString, QStringLiteral("비밀 계획입니다.\n")));
    QObject *consent = find(m_ribbon, QStringLiteral("aiSendConsentDialog"));
    QVERIFY(consent);

    // Asked first; cancelled, nothing goes out.
    click(qobject_cast<QQuickItem *>(tabButton(6, "ribbonAiSummariseButton")));
    QTRY_VERIFY(consent->property("opened").toBool());
    QVERIFY(consent->property("message").toString().contains(QStringLiteral("Gemini")));
    QMetaObject::invokeMethod(consent, "reject");
    // Something that must not happen cannot be waited for, so a fixed pause gives a request sent
    // by mistake time to arrive before the count is read.
    QTest::qWait(200);
    QCOMPARE(server.requestCount(), 0);

    // Agreed: the extract is sent, and later summaries are not asked again.
    click(qobject_cast<QQuickItem *>(find(m_ribbon, QStringLiteral("ribbonAiSummariseButton"))));
    // The dialog opens again because a refusal is not remembered; agreeing is.
    QTRY_VERIFY(consent->property("opened").toBool());
    click(qobject_cast<QQuickItem *>(find(consent, QStringLiteral("aiSendConsentButton"))));
    QTRY_COMPARE(server.requestCount(), 1);
    QTRY_VERIFY(!consent->property("visible").toBool());
    // The search runs over the raw bytes of the body, so the Korean text must be sent as UTF-8 and
    // not as escaped code points.
    QVERIFY(server.lastRequest().body.contains("비밀 계획입니다."));
    // The answer is shown in the ribbon's reply dialog.
    QObject *reply = find(m_ribbon, QStringLiteral("aiReplyDialog"));
    QTRY_VERIFY(reply->property("opened").toBool());
    QCOMPARE(reply->property("reply").toString(), QStringLiteral("요약"));
    QMetaObject::invokeMethod(reply, "close");
    QTRY_VERIFY(!reply->property("visible").toBool());
    click(qobject_cast<QQuickItem *>(find(m_ribbon, QStringLiteral("ribbonAiSummariseButton"))));
    // The count reaches 2 with no further click on the consent button, which shows that the
    // earlier agreement was used.
    QTRY_COMPARE(server.requestCount(), 2);
    QVERIFY(!consent->property("visible").toBool());
    // The variable belongs to the process, so destroying the window does not clear it.
    qunsetenv("BRIXO_GEMINI_KEY");
}

// Expected size after one click on a 2 by 2 table, rows first and then columns: a row added gives
// 3 and 2, a column deleted gives 2 and 1.
void TestBxRibbonReviewTabs::tableToolsEditTheCaretTable_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("row above") << "ribbonTableRowAboveButton" << 3 << 2;
    QTest::newRow("row below") << "ribbonTableRowBelowButton" << 3 << 2;
    QTest::newRow("column left") << "ribbonTableColLeftButton" << 2 << 3;
    QTest::newRow("column right") << "ribbonTableColRightButton" << 2 << 3;
    QTest::newRow("delete row") << "ribbonTableRowDeleteButton" << 1 << 2;
    QTest::newRow("delete column") << "ribbonTableColDeleteButton" << 2 << 1;
}

void TestBxRibbonReviewTabs::tableToolsEditTheCaretTable()
{
    QFETCH(QString, button);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QVERIFY(load());
    prepare(QStringLiteral("new"));
    QMetaObject::invokeMethod(m_vm, "insertTable", Q_ARG(int, 2), Q_ARG(int, 2));
    QObject *canvas = find(m_root.get(), QStringLiteral("editorCanvas"));
    // The table buttons act on the table that holds the caret, so the click has to wait until the
    // canvas reports that the caret is inside.
    QTRY_VERIFY(canvas->property("isInTable").toBool());
    // The size of the document's first table, after the canvas has written back.
    auto size = [&]() {
        auto *vm = qobject_cast<brixo::Ui::BxEditorViewModel *>(m_vm);
        Q_EMIT vm->aboutToSave();
        const brixo::Doc::BxSection *body = vm->document()->section(0);
        for (int i = 0; body && i < body->blockCount(); ++i) {
            // The block type is tested before the static_cast, which does no check of its own.
            if (const auto *block = body->blockAt(i); block->type() == brixo::Doc::BxBlockType::Table) {
                const auto *table = static_cast<const brixo::Doc::BxTable *>(block);
                return QSize(table->columnCount(), table->rowCount());
            }
        }
        // Reached when the section is missing or has no table. A default QSize is -1 by -1, which
        // matches none of the expected sizes, so the comparison fails.
        return QSize();
    };
    QCOMPARE(size(), QSize(2, 2));
    click(qobject_cast<QQuickItem *>(tabButton(10, qPrintable(button))));
    // QSize takes width first, so columns come before rows here, the reverse of the data table.
    QCOMPARE(size(), QSize(cols, rows));
    // One undo takes the edit back.
    QMetaObject::invokeMethod(m_vm, "undo");
    // size() has made the canvas write back since the click, and that must not count as an undo
    // step of its own, or one undo would not return to 2 by 2.
    QCOMPARE(size(), QSize(2, 2));
}

// Not a check: with BX_DIALOG_SHOTS set to a folder, saves a picture of the
// tabs the running program shows only in some states (AI switched on, the
// caret in a table, a picture picked); scripts/screenshots.d takes them.
void TestBxRibbonReviewTabs::screenshots()
{
    // An unset variable and an empty one are treated alike: the test is skipped before any window
    // is built.
    const QString folder = qEnvironmentVariable("BX_DIALOG_SHOTS");
    if (folder.isEmpty())
        QSKIP("set BX_DIALOG_SHOTS to a folder to save pictures of the tabs");
    QVERIFY(load());
    prepare(QStringLiteral("new"));
    QMetaObject::invokeMethod(m_vm, "insertTable", Q_ARG(int, 2), Q_ARG(int, 2));
    auto *window = qobject_cast<QQuickWindow *>(m_root.get());
    const struct { int tab; const char *file; } tabs[] = {
        { 6, "ribbon-ai.png" }, { 10, "ribbon-table-tools.png" }, { 11, "ribbon-picture-tools.png" } };
    for (const auto &tab : tabs) {
        // The contextual headers show as the window shows them.
        m_ribbon->setProperty("cursorInTable", tab.tab == 10);
        // Both flags are set on each pass, so the one for the previous tab is cleared again when
        // the next tab is shown.
        m_ribbon->setProperty("cursorOnImage", tab.tab == 11);
        m_ribbon->setProperty("currentTab", tab.tab);
        QTest::qWait(400); // the pages cross-fade
        settle(window);
        // The crop ends at 200 because the canvas begins at that height in the QML above, leaving
        // just the ribbon. The folder is not created here; if it does not exist, save() returns
        // false and the test fails.
        QVERIFY(window->grabWindow().copy(0, 0, 1280, 200).save(folder + QLatin1Char('/') + QLatin1String(tab.file)));
    }
}

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
BX_TEST_MAIN_WITH_SHOTS(TestBxRibbonReviewTabs)
#include "tst_bxribbonreviewtabs.moc"
