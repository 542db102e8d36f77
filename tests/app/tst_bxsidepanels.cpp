/*
 * Drives the outline, comment, review and format panels and the preview window through real QML
 * scenes, then runs the page renderer as a separate process. A panel test loads a QML text with
 * load(), fills the view model by open() or by invoking its methods, and reads the result back
 * through object names and properties. Input goes in as mouse and key events on the window, or as
 * a signal raised by hand where no real input is needed. The scene and its view model are shared
 * through m_root and m_vm, which cleanup() empties between tests, so load() has to come before
 * open(). Tests that need corpus documents check for the file first.
 */
#include <QtTest>

#include <QImage>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "bxcorpus.h"
#include "bxqmlharness.h"

using namespace BxQmlHarness;

namespace {

// One window with a real view model, the page canvas bound to it and the four
// side panels, as the editor view and the main window place them.
const QByteArray kPanelsQml = R"(
import QtQuick
import brixo.Common
import brixo.Pennix

Window {
    width: 1400
    height: 900
    visible: true
    property alias viewModel: vm
    property alias otherViewModel: other

    BxEditorViewModel { id: vm }
    BxEditorViewModel { id: other }

    BxExtendedCanvas {
        id: canvas
        objectName: "editorCanvas"
        width: 600
        height: 900
        viewModel: vm
    }
    // What the editor view does for the canvas.
    Connections {
        target: vm
        function onContentChanged() { canvas.refreshLayout() }
        function onModelMutated() { canvas.rebuildFromModelAuthoritative() }
    }
    BxOutlinePanel {
        objectName: "outlinePanel"
        x: 600
        width: 220
        height: 900
        visible: false
        editorViewModel: vm
    }
    BxCommentPanel {
        objectName: "commentPanel"
        x: 820
        width: 250
        height: 900
        visible: false
        editorViewModel: vm
    }
    BxReviewPanel {
        objectName: "reviewPanel"
        x: 1070
        width: 250
        height: 900
        visible: false
        editorViewModel: vm
    }
}
)";

// The same wiring as kPanelsQml, but with the format panel alone, visible from the start, in a
// taller window so that its rows down to the last style can be clicked. The second view model
// stands for another tab.
const QByteArray kFormatPanelQml = R"(
import QtQuick
import brixo.Common
import brixo.Pennix

Window {
    width: 900
    height: 1200
    visible: true
    property alias viewModel: vm
    property alias otherViewModel: other

    BxEditorViewModel { id: vm }
    BxEditorViewModel { id: other }

    BxExtendedCanvas {
        id: canvas
        objectName: "editorCanvas"
        width: 600
        height: 1200
        viewModel: vm
    }
    Connections {
        target: vm
        function onContentChanged() { canvas.refreshLayout() }
        function onModelMutated() { canvas.rebuildFromModelAuthoritative() }
    }
    BxFormatPanel {
        objectName: "formatPanel"
        x: 600
        width: 260
        height: 1200
        editorViewModel: vm
    }
}
)";

// A launcher that only records its calls; the window is tested on its own.
const QByteArray kPreviewQml = R"(
import QtQuick
import brixo.Pennix

Item {
    property alias window: preview
    property alias launcher: launcher
    QtObject {
        id: launcher
        property var calls: []
        signal renderFinished(int pageCount, string outputDir, string error)
        function run(binaryPath, inputPath, outputDir) {
            calls = calls.concat([[binaryPath, inputPath, outputDir]])
        }
    }
    BxExtendedPreviewWindow {
        id: preview
        objectName: "extendedPreviewWindow"
        renderHelper: launcher
    }
}
)";

// Only builds the path, as in "<corpus>/docx/name.docx". It does not look whether the file exists;
// the callers do that before they load a scene.
QString corpusFile(const char *folder, const char *name)
{
    return QStringLiteral(BX_CORPUS_DIR "/") + QLatin1String(folder) + QLatin1Char('/') + QLatin1String(name);
}

// Gives null both when no object has the name and when the object found is not a visual item,
// since qobject_cast passes null through.
QQuickItem *item(QObject *root, const char *name)
{
    return qobject_cast<QQuickItem *>(find(root, QString::fromLatin1(name)));
}

// Returns the shown rows from top to bottom, so at(0) is the topmost one. Hidden items of the same
// name are left out, because a view may keep delegates it does not show. The sort uses y() within
// the parent, so the rows must share one parent for the order to mean anything.
QList<QQuickItem *> visibleRows(QObject *root, const char *name)
{
    QList<QQuickItem *> rows;
    for (QObject *o : findAll(root, QString::fromLatin1(name))) {
        auto *row = qobject_cast<QQuickItem *>(o);
        if (row && row->isVisible())
            rows << row;
    }
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return rows;
}

// A missing object gives the text "<missing name>" instead of an empty string, so a comparison
// with an empty text cannot pass just because the object was not found.
QString text(QObject *root, const char *name)
{
    QObject *o = find(root, QString::fromLatin1(name));
    return o ? o->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// Clicks the centre of an item as a user would, through the window. settle() runs first because
// the position is worked out from the item's current geometry; a click sent before the layout is
// done would land elsewhere. An item without width or height fails here rather than sending a
// click that hits something else.
void click(QQuickItem *target)
{
    QVERIFY(target);
    settle(target->window());
    QVERIFY(target->width() > 0 && target->height() > 0);
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseMove(target->window(), centre);
    QTest::mouseClick(target->window(), Qt::LeftButton, Qt::NoModifier, centre);
}

// A property that does not exist also reads as an empty list, so a size of 0 is only telling when
// the name is right.
QVariantList listOf(QObject *object, const char *property)
{
    return object->property(property).toList();
}

} // namespace

// A function ending in _data fills the table for the test of the same name, which then runs once
// per row. init() and cleanup() run around each row too, so rows do not share a scene.
class TestBxSidePanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outlineListsTheHeadings();
    void outlineListsOtherProgramsHeadings_data();
    void outlineListsOtherProgramsHeadings();
    void outlineRowsIndentAndTooltip_data();
    void outlineRowsIndentAndTooltip();
    void outlineFollowsTypingOnlyWhileShown();
    void outlineEmptyState();

    void commentsListedFromTheDocument();
    void commentAddTrimsAndAppends();
    void commentAddRefusedKeepsTheText();
    void commentControlReturnAdds();
    void commentResolveToggles();
    void commentDeleteAsksFirst();
    void commentDeleteHitsTheAskedComment();
    void commentEditCarriesTheWholeText();

    void reviewListsTrackedChanges();
    void reviewResolvesOneChange_data();
    void reviewResolvesOneChange();
    void reviewReadOnlyChangesNothing();
    void reviewBadges_data();
    void reviewBadges();
    void reviewSwitchFollowsTheViewModel();

    void formatPanelDefaultsWithoutViewModel();
    void formatPanelMarginsInMillimetres_data();
    void formatPanelMarginsInMillimetres();
    void formatPanelSlidersApply();
    void formatPanelFieldsFollowTheViewModel();
    void formatPanelRefusedEditIsNotShown();
    void formatPanelStyleRowsApplyTheirName();
    void formatPanelLineSpacingReappliesSameEntry();

    void previewWindowRenders();
    void previewCardsFitTheirPages();
    void previewWindowRefusals();
    void previewWindowReportsErrors();
    void rendererWritesPageImages();
    void rendererRefusesBadInput_data();
    void rendererRefusesBadInput();

private:
    // Replaces the current scene with the one built from qml and returns its root, which stays
    // owned by m_root. Returns null if the scene cannot be built or its window never gets on
    // screen.
    QObject *load(const QByteArray &qml);
    // Opens a document in m_vm and returns false if the view model reports a failure or there is
    // no view model.
    bool open(const QString &path);

    // Holds the settings written during the run; it is removed together with the test object.
    QTemporaryDir m_settingsDir;
    // Owns the whole scene. Items and panels fetched from it are borrowed and die with it.
    std::unique_ptr<QObject> m_root;
    // The scene's first view model, owned by the scene. It is null before load() and for scenes
    // without a "viewModel" property, such as the preview one.
    QObject *m_vm = nullptr;
};

void TestBxSidePanels::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // QSettings builds its location from these two names and the paths below. They are set before
    // the first scene is loaded because setPath() does not affect QSettings objects that already
    // exist.
    QCoreApplication::setOrganizationName(QStringLiteral("brixo"));
    QCoreApplication::setApplicationName(QStringLiteral("brixo Pennix Side Panels"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestBxSidePanels::init()
{
    // Starts from the same empty state even if something was left over; with no scene loaded this
    // only clears pending events.
    cleanup();
}

void TestBxSidePanels::cleanup()
{
    // The canvas lets go of its view model first, as the window does when a
    // tab closes; then everything goes before the next test starts.
    if (QObject *canvas = m_root ? find(m_root.get(), QStringLiteral("editorCanvas")) : nullptr)
        canvas->setProperty("viewModel", QVariant::fromValue<QObject *>(nullptr));
    // m_vm points into the scene, so it is cleared along with it.
    m_root.reset();
    m_vm = nullptr;
    // Objects given to deleteLater() are destroyed only when their event is delivered. Sending
    // those events here keeps them from firing in the middle of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QObject *TestBxSidePanels::load(const QByteArray &qml)
{
    // reset() destroys the former scene only after the new one has been created, so a test that
    // loads twice would briefly have both.
    m_root.reset(create(engine(), qml, "tst_sidepanels.qml"));
    if (!m_root)
        return nullptr;
    m_vm = m_root->property("viewModel").value<QObject *>();
    // Clicks reach only a window that is on screen.
    if (auto *window = qobject_cast<QQuickWindow *>(m_root.get())) {
        if (!QTest::qWaitForWindowExposed(window))
            return nullptr;
    }
    return m_root.get();
}

bool TestBxSidePanels::open(const QString &path)
{
    if (!m_vm)
        return false;
    // The spy has to exist before the call, since a failure may be signalled while openDocument is
    // still running. The view model is known here only as a QObject, hence the string form of the
    // signal and the call by name.
    QSignalSpy failed(m_vm, SIGNAL(openFailed(QString)));
    QMetaObject::invokeMethod(m_vm, "openDocument", Q_ARG(QUrl, QUrl::fromLocalFile(path)));
    // Lets queued signals arrive, both openFailed and those that make the panels read the new
    // document.
    QCoreApplication::processEvents();
    return failed.isEmpty();
}

// ---- outline ----------------------------------------------------------------

void TestBxSidePanels::outlineListsTheHeadings()
{
    // The source is set while the panel is still hidden; showing the panel is what makes it read
    // the list.
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QMetaObject::invokeMethod(m_vm, "newDocument");
    // ATX headings of levels 1 to 4; the fourth level has no entry.
    QMetaObject::invokeMethod(m_vm, "setMarkdownSource",
                              Q_ARG(QString, QStringLiteral("# 첫 제목\n\n본문\n\n## 둘째 제목\n\n"
                                                            "### 셋째 제목\n\n#### 넷째 제목\n")));
    QObject *panel = find(root, QStringLiteral("outlinePanel"));
    panel->setProperty("visible", true);

    const QVariantList outline = listOf(panel, "outlineModel");
    QCOMPARE(outline.size(), 3);
    const QStringList titles { "첫 제목", "둘째 제목", "셋째 제목" };
    for (int i = 0; i < outline.size(); ++i) {
        // The headings are written in the order of their levels, so entry i has level i + 1: 1, 2
        // and 3.
        QCOMPARE(outline.at(i).toMap().value("level").toInt(), i + 1);
        QCOMPARE(outline.at(i).toMap().value("title").toString(), titles.at(i));
    }
    QCOMPARE(text(panel, "outlineCount"), QStringLiteral("3개 제목"));
    QVERIFY(item(panel, "outlineCountLine")->isVisible());
    QVERIFY(!item(panel, "outlineEmptyState")->isVisible());

    // A click on an entry asks for that entry's block.
    QSignalSpy navigate(panel, SIGNAL(navigateToBlock(int,int)));
    QTRY_COMPARE(visibleRows(panel, "outlineRow").size(), 3);
    // Row 2 is the level 3 heading. The signal must carry that entry's own sectionIndex and
    // blockIndex, not the row number.
    click(visibleRows(panel, "outlineRow").at(2));
    QCOMPARE(navigate.size(), 1);
    QCOMPARE(navigate.at(0).at(0).toInt(), outline.at(2).toMap().value("sectionIndex").toInt());
    QCOMPARE(navigate.at(0).at(1).toInt(), outline.at(2).toMap().value("blockIndex").toInt());

    // The close button only asks.
    QSignalSpy close(panel, SIGNAL(closeRequested()));
    click(item(panel, "outlineCloseButton"));
    QCOMPARE(close.size(), 1);
}

// The levels are given as text so that a whole list can be compared at once, which shows both
// lists when it fails.
void TestBxSidePanels::outlineListsOtherProgramsHeadings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("levels");
    // Word's styles "Heading1" and "Heading2"; OpenDocument's "Heading_20_1".
    QTest::newRow("docx") << QStringLiteral("docx/test_docx_golden_nested_anchors_in_header.docx")
                          << QStringList({"Оглавление", "Short instructions", "Some instructions",
                                          "Remote folder or longlonglonglonglong file with manymanymanymany "
                                          "letters inside opening",
                                          "Remote folder or longlonglonglonglong file with manymanymanymany "
                                          "letters inside closing"})
                          << QStringList({"1", "1", "1", "2", "2"});
    QTest::newRow("odt") << QStringLiteral("odt/test_odt_odt_headers.odt")
                         << QStringList({"A header (Lv 1)", "Another header (Lv 2)", "Back to Level 1"})
                         << QStringList({"1", "2", "1"});
}

void TestBxSidePanels::outlineListsOtherProgramsHeadings()
{
    QFETCH(QString, file);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, levels);
    const QString path = QStringLiteral(BX_CORPUS_DIR "/") + file;
    if (!QFile::exists(path))
        BX_CORPUS_MISSING("corpus documents are not here");
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QVERIFY(open(path));
    QObject *panel = find(root, QStringLiteral("outlinePanel"));
    panel->setProperty("visible", true);
    QStringList shownTitles;
    QStringList shownLevels;
    for (const QVariant &entry : listOf(panel, "outlineModel")) {
        // Blanks around a heading in the document do not matter here, so they are trimmed before
        // comparing.
        shownTitles << entry.toMap().value("title").toString().trimmed();
        shownLevels << entry.toMap().value("level").toString();
    }
    QCOMPARE(shownTitles, titles);
    QCOMPARE(shownLevels, levels);
    QTRY_COMPARE(visibleRows(panel, "outlineRow").size(), titles.size());
    // The heading count and the contents know the same headings.
    int count = 0;
    // The panel, headingCount and insertTableOfContents must agree on what a heading is. Were a
    // heading style known to only one of them, the count would differ from the list or the table
    // would not be inserted.
    QMetaObject::invokeMethod(m_vm, "headingCount", Q_RETURN_ARG(int, count));
    QCOMPARE(count, titles.size());
    bool inserted = false;
    QMetaObject::invokeMethod(m_vm, "insertTableOfContents", Q_RETURN_ARG(bool, inserted));
    QVERIFY(inserted);
}

// The spacer is 8 wide at level 1 and grows by 16 with each level: 8, 24, 40. A title counts as
// long from 26 characters on, so the first two rows sit on both sides of that limit.
void TestBxSidePanels::outlineRowsIndentAndTooltip_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("titleLength");
    QTest::addColumn<double>("spacer");
    QTest::addColumn<bool>("longTitle");
    QTest::newRow("level 1, 25 characters") << 1 << 25 << 8.0 << false;
    QTest::newRow("level 2, 26 characters") << 2 << 26 << 24.0 << true;
    QTest::newRow("level 3") << 3 << 5 << 40.0 << false;
    QTest::newRow("level missing counts as 1") << 0 << 5 << 8.0 << false;
}

void TestBxSidePanels::outlineRowsIndentAndTooltip()
{
    QFETCH(int, level);
    QFETCH(int, titleLength);
    QFETCH(double, spacer);
    QFETCH(bool, longTitle);
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QObject *panel = find(root, QStringLiteral("outlinePanel"));
    // The panel is shown before the model is set, because showing it reads the outline from the
    // view model and would overwrite the entry made here.
    panel->setProperty("visible", true);
    QVariantMap entry { { "title", QString(titleLength, QChar(0xAC00)) }, { "sectionIndex", 0 },
                        { "blockIndex", 0 } };
    // Level 0 in the table means that the entry gets no "level" key at all.
    if (level > 0)
        entry.insert("level", level);
    panel->setProperty("outlineModel", QVariantList { entry });
    QTRY_COMPARE(visibleRows(panel, "outlineRow").size(), 1);
    QQuickItem *row = visibleRows(panel, "outlineRow").first();
    QCOMPARE(item(row, "outlineSpacer")->width(), spacer);
    QCOMPARE(row->property("longTitle").toBool(), longTitle);
}

void TestBxSidePanels::outlineFollowsTypingOnlyWhileShown()
{
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QMetaObject::invokeMethod(m_vm, "newDocument");
    QMetaObject::invokeMethod(m_vm, "setMarkdownSource", Q_ARG(QString, QStringLiteral("# 제목\n\n본문\n")));
    QObject *panel = find(root, QStringLiteral("outlinePanel"));
    QObject *timer = find(panel, QStringLiteral("outlineLiveRefresh"));
    QVERIFY(timer);
    // Counts how often the panel reads the outline: 0 while hidden, 1 once shown, still 1 during
    // the typing, and 2 after the pause.
    QSignalSpy reads(panel, SIGNAL(outlineModelChanged()));

    // Hidden: typing starts nothing, and showing reads the list once.
    QMetaObject::invokeMethod(m_vm, "notifyContentModified");
    QVERIFY(!timer->property("running").toBool());
    QCOMPARE(reads.size(), 0);
    panel->setProperty("visible", true);
    QCOMPARE(reads.size(), 1);

    // Shown: a burst of keystrokes is read once, after the pause.
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(m_vm, "notifyContentModified");
    // The three changes come without a return to the event loop, so the 400 ms timer is running
    // but cannot have fired yet, and the count below must still be 1.
    QVERIFY(timer->property("running").toBool());
    QCOMPARE(timer->property("interval").toInt(), 400);
    QCOMPARE(reads.size(), 1);
    QTRY_COMPARE(reads.size(), 2);
    // Waits longer than one interval to show that the burst led to a single read and that the
    // timer does not repeat.
    QTest::qWait(450);
    QCOMPARE(reads.size(), 2);
}

void TestBxSidePanels::outlineEmptyState()
{
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QObject *panel = find(root, QStringLiteral("outlinePanel"));
    // Without a view model the panel has to show its empty state, and the refresh click below must
    // find nothing to read and leave the list empty.
    panel->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
    panel->setProperty("visible", true);
    QVERIFY(item(panel, "outlineEmptyState")->isVisible());
    QVERIFY(!item(panel, "outlineCountLine")->isVisible());
    QCOMPARE(text(panel, "outlineEmptyTitle"), QStringLiteral("제목이 없습니다"));
    QCOMPARE(text(panel, "outlineEmptyHint"), QStringLiteral("제목 1~3 스타일을\n적용하면 여기에 표시됩니다"));
    click(item(panel, "outlineRefreshButton"));
    QCOMPARE(listOf(panel, "outlineModel").size(), 0);
}

// ---- comments ---------------------------------------------------------------

void TestBxSidePanels::commentsListedFromTheDocument()
{
    // The panel is shown before the document is opened, so the test covers both the empty state
    // and the change to a filled list without hiding and showing the panel again.
    const QString path = corpusFile("docx", "test_docx_golden_comments.docx");
    if (!QFileInfo::exists(path))
        BX_CORPUS_MISSING("the DOCX corpus is missing");
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QObject *panel = find(root, QStringLiteral("commentPanel"));
    panel->setProperty("visible", true);
    QVERIFY(item(panel, "commentEmptyState")->isVisible());
    QVERIFY(!item(panel, "commentCountBadge")->isVisible());
    QVERIFY(open(path));

    // Five comments, all by one author (word/comments.xml).
    QCOMPARE(listOf(panel, "commentsModel").size(), 5);
    QCOMPARE(text(panel, "commentCountLabel"), QStringLiteral("5"));
    QTRY_COMPARE(visibleRows(panel, "commentRow").size(), 5);
    QQuickItem *first = visibleRows(panel, "commentRow").first();
    QCOMPARE(text(first, "commentAuthor"), QStringLiteral("Jesse Rosenthal"));
    // The letter in the avatar is the first one of the author's name.
    QCOMPARE(text(first, "commentAvatarLetter"), QStringLiteral("J"));
    QCOMPARE(text(first, "commentText"), QStringLiteral("I left a comment."));
    QVERIFY(!item(panel, "commentEmptyState")->isVisible());
}

void TestBxSidePanels::commentAddTrimsAndAppends()
{
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QMetaObject::invokeMethod(m_vm, "newDocument");
    QObject *panel = find(root, QStringLiteral("commentPanel"));
    panel->setProperty("visible", true);
    QObject *input = find(panel, QStringLiteral("commentInput"));
    QQuickItem *add = item(panel, "commentAddButton");
    // Blanks and line breaks alone count as no text, so the button stays disabled.
    input->setProperty("text", QStringLiteral("  \n "));
    QVERIFY(!add->isEnabled());
    input->setProperty("text", QStringLiteral("  첫 댓글  "));
    QVERIFY(add->isEnabled());
    click(add);
    // The input is emptied only after the comment was taken; commentAddRefusedKeepsTheText covers
    // the other case.
    QCOMPARE(input->property("text").toString(), QString());
    const QVariantList comments = listOf(panel, "commentsModel");
    QCOMPARE(comments.size(), 1);
    // The blanks around the text are cut off, while the one between the two words stays.
    QCOMPARE(comments.last().toMap().value("text").toString(), QStringLiteral("첫 댓글"));
    QCOMPARE(text(panel, "commentCountLabel"), QStringLiteral("1"));
    // An empty author shows "User" and "U".
    QTRY_COMPARE(visibleRows(panel, "commentRow").size(), 1);
    QCOMPARE(text(visibleRows(panel, "commentRow").first(), "commentAvatarLetter"), QStringLiteral("U"));
}

void TestBxSidePanels::commentAddRefusedKeepsTheText()
{
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QMetaObject::invokeMethod(m_vm, "newDocument");
    // Set after newDocument, so that the empty document exists before editing is barred.
    m_vm->setProperty("readOnly", true);
    QObject *panel = find(root, QStringLiteral("commentPanel"));
    panel->setProperty("visible", true);
    QSignalSpy message(panel, SIGNAL(showMessage(QString)));
    QObject *input = find(panel, QStringLiteral("commentInput"));
    input->setProperty("text", QStringLiteral("지켜야 할 글"));
    // The button can still be clicked in a read-only document. The refusal shows as one message,
    // and what the user typed must survive it.
    click(item(panel, "commentAddButton"));
    QCOMPARE(input->property("text").toString(), QStringLiteral("지켜야 할 글"));
    QCOMPARE(listOf(panel, "commentsModel").size(), 0);
    QCOMPARE(message.size(), 1);
    QVERIFY(message.at(0).at(0).toString().contains(QStringLiteral("편집 제한")));
}

void TestBxSidePanels::commentControlReturnAdds()
{
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QMetaObject::invokeMethod(m_vm, "newDocument");
    auto *window = qobject_cast<QQuickWindow *>(root);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QObject *panel = find(root, QStringLiteral("commentPanel"));
    panel->setProperty("visible", true);
    QQuickItem *input = item(panel, "commentInput");
    // Key events go to the item with active focus, so the input needs it before the first
    // keyClick.
    input->forceActiveFocus();
    QTRY_VERIFY(input->hasActiveFocus());

    // Only blanks: nothing is added and the input keeps them.
    input->setProperty("text", QStringLiteral("   "));
    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
    // Control+Return on blanks must do nothing at all, neither add a comment nor break the line.
    QCOMPARE(input->property("text").toString(), QStringLiteral("   "));
    QCOMPARE(listOf(panel, "commentsModel").size(), 0);

    // Return alone breaks the line; Control+Return adds.
    input->setProperty("text", QStringLiteral("ab"));
    // Puts the cursor behind "ab", so that Return gives "ab\n" and does not split or precede the
    // text.
    input->setProperty("cursorPosition", 2);
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(input->property("text").toString(), QStringLiteral("ab\n"));
    QCOMPARE(listOf(panel, "commentsModel").size(), 0);
    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(input->property("text").toString(), QString());
    QCOMPARE(listOf(panel, "commentsModel").size(), 1);
    // The line break typed before is trimmed off again, so the comment is "ab".
    QCOMPARE(listOf(panel, "commentsModel").first().toMap().value("text").toString(), QStringLiteral("ab"));
}

void TestBxSidePanels::commentResolveToggles()
{
    const QString path = corpusFile("docx", "test_docx_golden_comments.docx");
    if (!QFileInfo::exists(path))
        BX_CORPUS_MISSING("the DOCX corpus is missing");
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QVERIFY(open(path));
    QObject *panel = find(root, QStringLiteral("commentPanel"));
    panel->setProperty("visible", true);
    QTRY_COMPARE(visibleRows(panel, "commentRow").size(), 5);

    // Looks the row up afresh at every use, because a change to the comments may rebuild the rows
    // and leave an older pointer dangling.
    auto firstRow = [&]() { return visibleRows(panel, "commentRow").first(); };
    QCOMPARE(find(firstRow(), QStringLiteral("commentResolveButton"))->property("iconName").toString(),
             QStringLiteral("check"));
    QVERIFY(!item(firstRow(), "commentResolvedMark")->isVisible());
    click(item(firstRow(), "commentResolveButton"));
    // The model is compared at once, the row's look only with a retry, since the row follows the
    // model a little later.
    QVERIFY(listOf(panel, "commentsModel").first().toMap().value("resolved").toBool());
    QTRY_VERIFY(item(firstRow(), "commentResolvedMark")->isVisible());
    QCOMPARE(find(firstRow(), QStringLiteral("commentResolveButton"))->property("toolTipText").toString(),
             QStringLiteral("재개"));
    // A resolved comment is dimmed to 0.6 and its button offers to reopen it. The second click
    // must bring back full opacity and clear the flag.
    QCOMPARE(item(firstRow(), "commentText")->opacity(), 0.6);
    click(item(firstRow(), "commentResolveButton"));
    QVERIFY(!listOf(panel, "commentsModel").first().toMap().value("resolved").toBool());
    QTRY_COMPARE(item(firstRow(), "commentText")->opacity(), 1.0);
}

void TestBxSidePanels::commentDeleteAsksFirst()
{
    const QString path = corpusFile("docx", "test_docx_golden_comments.docx");
    if (!QFileInfo::exists(path))
        BX_CORPUS_MISSING("the DOCX corpus is missing");
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(root)));
    QVERIFY(open(path));
    QObject *panel = find(root, QStringLiteral("commentPanel"));
    panel->setProperty("visible", true);
    QTRY_COMPARE(visibleRows(panel, "commentRow").size(), 5);
    // The confirm dialog belongs to the panel and not to a row, so it outlives the rows that are
    // rebuilt after a deletion.
    QObject *confirm = find(panel, QStringLiteral("commentPanelDeleteConfirm"));
    QVERIFY(confirm);

    // The click asks; cancelling deletes nothing.
    click(item(visibleRows(panel, "commentRow").first(), "commentDeleteButton"));
    QTRY_VERIFY(confirm->property("opened").toBool());
    QCOMPARE(m_vm->property("commentCount").toInt(), 5);
    // The dialog's answers are raised by name here instead of by clicks on its buttons. Only its
    // effect on the comment count is of interest.
    QMetaObject::invokeMethod(confirm, "reject");
    QTRY_VERIFY(!confirm->property("visible").toBool());
    QCOMPARE(m_vm->property("commentCount").toInt(), 5);

    // Confirmed: that comment goes, and the rows are renumbered.
    click(item(visibleRows(panel, "commentRow").first(), "commentDeleteButton"));
    QTRY_VERIFY(confirm->property("opened").toBool());
    QMetaObject::invokeMethod(confirm, "primaryClicked");
    QCOMPARE(m_vm->property("commentCount").toInt(), 4);
    const QVariantList comments = listOf(panel, "commentsModel");
    QCOMPARE(comments.first().toMap().value("text").toString(), QStringLiteral("A comment across paragraphs."));
    // The index is the position that later calls take, as in deleteComment. After the first of
    // five comments is gone, the former second one must carry 0, or the next action would hit its
    // neighbour.
    QCOMPARE(comments.first().toMap().value("index").toInt(), 0);
}

void TestBxSidePanels::commentDeleteHitsTheAskedComment()
{
    const QString path = corpusFile("docx", "test_docx_golden_comments.docx");
    if (!QFileInfo::exists(path))
        BX_CORPUS_MISSING("the DOCX corpus is missing");
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QVERIFY(open(path));
    QObject *panel = find(root, QStringLiteral("commentPanel"));
    panel->setProperty("visible", true);
    QObject *confirm = find(panel, QStringLiteral("commentPanelDeleteConfirm"));

    // Asked about the second comment; meanwhile the first goes elsewhere, so
    // position 1 now names the third.
    const QString asked = listOf(panel, "commentsModel").at(1).toMap().value("text").toString();
    const QString third = listOf(panel, "commentsModel").at(2).toMap().value("text").toString();
    // Asks for the deletion of the comment at position 1 and leaves the question open.
    QMetaObject::invokeMethod(panel, "requestDelete", Q_ARG(QVariant, 1));
    // Removes position 0 behind the dialog's back. The asked comment moves from 1 to 0 and the
    // third from 2 to 1, so a panel that kept only the number would delete the third.
    QMetaObject::invokeMethod(m_vm, "deleteComment", Q_ARG(int, 0));
    QMetaObject::invokeMethod(confirm, "primaryClicked");
    QStringList left;
    for (const QVariant &c : listOf(panel, "commentsModel"))
        left << c.toMap().value("text").toString();
    // Five comments less the one removed directly and the one confirmed leave three. The count
    // alone would not tell which one went, hence the two checks on the texts.
    QCOMPARE(left.size(), 3);
    QVERIFY(!left.contains(asked));
    QVERIFY(left.contains(third));
}

void TestBxSidePanels::commentEditCarriesTheWholeText()
{
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QMetaObject::invokeMethod(m_vm, "newDocument");
    // 400 wide characters, a blank and a last one, so the row has to cut the text off, and losing
    // the end would show in the comparison.
    const QString longText = QString(400, QChar(0xB2E4)) + QStringLiteral(" 끝");
    QMetaObject::invokeMethod(m_vm, "addComment", Q_ARG(QString, QStringLiteral("짧은 글")));
    QMetaObject::invokeMethod(m_vm, "addComment", Q_ARG(QString, longText));
    QObject *panel = find(root, QStringLiteral("commentPanel"));
    panel->setProperty("visible", true);
    QTRY_COMPARE(visibleRows(panel, "commentRow").size(), 2);
    QSignalSpy edit(panel, SIGNAL(editRequested(int,QString)));
    QQuickItem *second = visibleRows(panel, "commentRow").at(1);
    // Four lines at most are shown ...
    QVERIFY(item(second, "commentText")->property("truncated").toBool());
    click(item(second, "commentEditButton"));
    QCOMPARE(edit.size(), 1);
    // The request carries the comment's index, 1 for the second row, together with its text.
    QCOMPARE(edit.at(0).at(0).toInt(), 1);
    // ... but the whole text is passed on.
    QCOMPARE(edit.at(0).at(1).toString(), longText);
}

// ---- review -----------------------------------------------------------------

void TestBxSidePanels::reviewListsTrackedChanges()
{
    const QString path = corpusFile("docx", "test_docx_golden_track_changes_deletion.docx");
    if (!QFileInfo::exists(path))
        BX_CORPUS_MISSING("the DOCX corpus is missing");
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QObject *panel = find(root, QStringLiteral("reviewPanel"));
    panel->setProperty("visible", true);
    // With nothing to review the buttons for accepting or rejecting everything are hidden; they
    // appear once the document has brought a change.
    QVERIFY(item(panel, "reviewEmptyState")->isVisible());
    QVERIFY(!item(panel, "reviewBulkBar")->isVisible());
    QVERIFY(open(path));

    // One deletion by "eng-dept" (word/document.xml).
    QTRY_COMPARE(listOf(panel, "changesModel").size(), 1);
    QCOMPARE(text(panel, "reviewCount"), QStringLiteral("1개 변경"));
    QVERIFY(item(panel, "reviewBulkBar")->isVisible());
    QTRY_COMPARE(visibleRows(panel, "changeRow").size(), 1);
    QQuickItem *row = visibleRows(panel, "changeRow").first();
    QCOMPARE(text(row, "changeBadgeLabel"), QStringLiteral("삭제"));
    QCOMPARE(text(row, "changeAuthor"), QStringLiteral("eng-dept"));
    QCOMPARE(text(row, "changeText"), QStringLiteral("n excessively modified"));
}

void TestBxSidePanels::reviewResolvesOneChange_data()
{
    // Holds the object name of the button to click. As the document has just one change, the
    // buttons for one change and for all changes must have the same result.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("textStays");
    // Accepting a deletion removes the text; rejecting it keeps the text.
    QTest::newRow("accept") << "changeAcceptButton" << false;
    QTest::newRow("reject") << "changeRejectButton" << true;
    QTest::newRow("accept all") << "reviewAcceptAllButton" << false;
    QTest::newRow("reject all") << "reviewRejectAllButton" << true;
}

void TestBxSidePanels::reviewResolvesOneChange()
{
    QFETCH(QString, button);
    QFETCH(bool, textStays);
    const QString path = corpusFile("docx", "test_docx_golden_track_changes_deletion.docx");
    if (!QFileInfo::exists(path))
        BX_CORPUS_MISSING("the DOCX corpus is missing");
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QVERIFY(open(path));
    QObject *canvas = find(root, QStringLiteral("editorCanvas"));
    QObject *panel = find(root, QStringLiteral("reviewPanel"));
    panel->setProperty("visible", true);
    QTRY_COMPARE(visibleRows(panel, "changeRow").size(), 1);
    // The name is searched from the panel down, so the same line finds the buttons in the row and
    // those in the bar above it.
    click(item(panel, qPrintable(button)));
    QCOMPARE(listOf(panel, "changesModel").size(), 0);
    QVERIFY(item(panel, "reviewEmptyState")->isVisible());
    QString plain;
    // The text is taken from the canvas and not from the panel, so the test sees what became of
    // the document itself. The change must leave the list either way; only the text tells
    // accepting from rejecting.
    QMetaObject::invokeMethod(canvas, "currentPlainText", Q_RETURN_ARG(QString, plain));
    QCOMPARE(plain.contains(QStringLiteral("n excessively modified")), textStays);
}

void TestBxSidePanels::reviewReadOnlyChangesNothing()
{
    const QString path = corpusFile("docx", "test_docx_golden_track_changes_deletion.docx");
    if (!QFileInfo::exists(path))
        BX_CORPUS_MISSING("the DOCX corpus is missing");
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QVERIFY(open(path));
    QCoreApplication::processEvents();
    // Set after the document has been opened and the pending events are handled, so that the
    // change is already there when editing is barred.
    m_vm->setProperty("readOnly", true);
    QObject *panel = find(root, QStringLiteral("reviewPanel"));
    panel->setProperty("visible", true);
    QTRY_COMPARE(visibleRows(panel, "changeRow").size(), 1);
    // Both ways of accepting are tried, the bulk button and the one in the row. The change has to
    // be in the list after both.
    click(item(panel, "reviewAcceptAllButton"));
    click(item(visibleRows(panel, "changeRow").first(), "changeAcceptButton"));
    QCOMPARE(listOf(panel, "changesModel").size(), 1);
}

void TestBxSidePanels::reviewBadges_data()
{
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("insert") << QVariant(QStringLiteral("insert")) << QStringLiteral("삽입") << QColor("#10B981");
    QTest::newRow("delete") << QVariant(QStringLiteral("delete")) << QStringLiteral("삭제") << QColor("#EF4444");
    QTest::newRow("format") << QVariant(QStringLiteral("format")) << QStringLiteral("서식") << QColor("#F59E0B");
    QTest::newRow("formatchange") << QVariant(QStringLiteral("formatchange")) << QStringLiteral("서식")
                                  << QColor("#F59E0B");
    // An invalid variant stands for an entry without a type, which gets the same badge as a format
    // change.
    QTest::newRow("no type") << QVariant() << QStringLiteral("서식") << QColor("#F59E0B");
}

void TestBxSidePanels::reviewBadges()
{
    QFETCH(QVariant, type);
    QFETCH(QString, label);
    QFETCH(QColor, colour);
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QObject *panel = find(root, QStringLiteral("reviewPanel"));
    panel->setProperty("visible", true);
    // The entry has only an index, and a type where the row gives one. This also checks that a row
    // copes with a missing author and missing text.
    QVariantMap entry { { "index", 0 } };
    if (type.isValid())
        entry.insert("type", type);
    // Set directly on the panel, so the badge can be tested for types that no document here
    // contains.
    panel->setProperty("changesModel", QVariantList { entry });
    QTRY_COMPARE(visibleRows(panel, "changeRow").size(), 1);
    QObject *badge = find(visibleRows(panel, "changeRow").first(), QStringLiteral("changeBadgeLabel"));
    QCOMPARE(badge->property("text").toString(), label);
    QCOMPARE(badge->property("color").value<QColor>(), colour);
    // Missing author and text show as empty.
    QCOMPARE(text(visibleRows(panel, "changeRow").first(), "changeAuthor"), QString());
}

void TestBxSidePanels::reviewSwitchFollowsTheViewModel()
{
    QObject *root = load(kPanelsQml);
    QVERIFY(root);
    QMetaObject::invokeMethod(m_vm, "newDocument");
    QObject *panel = find(root, QStringLiteral("reviewPanel"));
    panel->setProperty("visible", true);
    QQuickItem *toggle = item(panel, "reviewTrackSwitch");
    QVERIFY(!toggle->property("checked").toBool());
    click(toggle);
    QVERIFY(m_vm->property("trackChangesEnabled").toBool());
    // The value is turned off and on again from the view model after the user's click, to show
    // that the switch keeps following it in both directions once it has been touched.
    m_vm->setProperty("trackChangesEnabled", false);
    QVERIFY(!toggle->property("checked").toBool());
    m_vm->setProperty("trackChangesEnabled", true);
    QVERIFY(toggle->property("checked").toBool());
    // Without a view model it shows off and writes nothing.
    panel->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
    QVERIFY(!toggle->property("checked").toBool());
    click(toggle);
    // The panel no longer knows m_vm, so the value set before must be untouched, and the switch
    // has to fall back to off after the click.
    QVERIFY(m_vm->property("trackChangesEnabled").toBool());
    QVERIFY(!toggle->property("checked").toBool());
}

// ---- format panel -----------------------------------------------------------

void TestBxSidePanels::formatPanelDefaultsWithoutViewModel()
{
    // The panel is loaded with a view model and then loses it, as happens when no document is
    // left. Its fields must show fixed defaults and not the last values.
    QObject *root = load(kFormatPanelQml);
    QVERIFY(root);
    QObject *panel = find(root, QStringLiteral("formatPanel"));
    panel->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
    QCOMPARE(text(panel, "formatFontField"), QStringLiteral("Malgun Gothic"));
    QCOMPARE(text(panel, "formatSizeField"), QStringLiteral("10 pt"));
    QCOMPARE(find(panel, QStringLiteral("formatPaperSize"))->property("value").toString(), QStringLiteral("A4"));
    for (const char *name : { "formatMarginTop", "formatMarginBottom", "formatMarginLeft", "formatMarginRight" })
        QCOMPARE(find(panel, QString::fromLatin1(name))->property("value").toString(), QStringLiteral("25.4 mm"));
    QCOMPARE(find(panel, QStringLiteral("formatOrientation"))->property("value").toString(), QStringLiteral("세로"));
    QVERIFY(find(panel, QStringLiteral("formatAlignLeft"))->property("checked").toBool());
    // Exactly one of the four alignment buttons may be lit, and without a view model that is the
    // left one.
    for (const char *name : { "formatAlignCenter", "formatAlignRight", "formatAlignJustify", "formatBoldToggle" })
        QVERIFY(!find(panel, QString::fromLatin1(name))->property("checked").toBool());
    QCOMPARE(find(panel, QStringLiteral("formatLetterSpacingSlider"))->property("value").toDouble(), 0.0);
    QCOMPARE(find(panel, QStringLiteral("formatCharWidthSlider"))->property("value").toDouble(), 100.0);
    QCOMPARE(find(panel, QStringLiteral("formatLineSpacingCombo"))->property("currentText").toString(),
             QStringLiteral("1.0"));
}

void TestBxSidePanels::formatPanelMarginsInMillimetres_data()
{
    // word/document.xml: A4 (11906 x 16838 twips), margins top 1134, right
    // 850, bottom 1134 and left 1701 twips.
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("shown");
    // A twip is 1/1440 inch, so 1134 twips are 1134 / 1440 * 25.4 = 20.0 mm. In the same way 850
    // twips give 15.0 mm and 1701 give 30.0 mm, rounded to one decimal.
    QTest::newRow("top") << "formatMarginTop" << "20.0 mm";
    QTest::newRow("right") << "formatMarginRight" << "15.0 mm";
    QTest::newRow("bottom") << "formatMarginBottom" << "20.0 mm";
    QTest::newRow("left") << "formatMarginLeft" << "30.0 mm";
    QTest::newRow("paper") << "formatPaperSize" << "A4";
    QTest::newRow("orientation") << "formatOrientation" << "세로";
}

void TestBxSidePanels::formatPanelMarginsInMillimetres()
{
    QFETCH(QString, row);
    QFETCH(QString, shown);
    const QString path = corpusFile("docx", "test_docx_i18n_blocks.docx");
    if (!QFileInfo::exists(path))
        BX_CORPUS_MISSING("the DOCX corpus is missing");
    QObject *root = load(kFormatPanelQml);
    QVERIFY(root);
    QObject *panel = find(root, QStringLiteral("formatPanel"));
    QVERIFY(open(path));
    // Read without a retry: the rows must have followed the document by the time open() returns.
    QCOMPARE(find(panel, row)->property("value").toString(), shown);
}

void TestBxSidePanels::formatPanelSlidersApply()
{
    QObject *root = load(kFormatPanelQml);
    QVERIFY(root);
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(root)));
    QMetaObject::invokeMethod(m_vm, "newDocument");
    QObject *panel = find(root, QStringLiteral("formatPanel"));
    QSignalSpy requests(m_vm, SIGNAL(canvasFormatRequested(QString,QVariant)));

    // A click in the middle of the letter-spacing range means normal spacing.
    QQuickItem *spacing = item(panel, "formatLetterSpacingSlider");
    QQuickItem *width = item(panel, "formatCharWidthSlider");
    // Clicks one pixel inside the right end of the track. The padding is taken off because the
    // slider reaches its highest value at the end of the track, not at the edge of the item.
    auto clickAtEnd = [&](QQuickItem *slider) {
        const QPointF end(slider->width() - slider->property("rightPadding").toReal() - 1, slider->height() / 2);
        QTest::mouseClick(slider->window(), Qt::LeftButton, {}, slider->mapToScene(end).toPoint());
    };
    // Moves the slider to its end, 50, first. It starts at 0, so without this the click in the
    // middle would not change the value.
    clickAtEnd(spacing);
    QCOMPARE(m_vm->property("currentLetterSpacing").toInt(), 50);
    // Drops the requests made on the way to 50; the loop below would otherwise meet that value and
    // fail.
    requests.clear();
    click(spacing);
    bool sawSpacing = false;
    // One click may lead to several requests, and others than letter spacing are ignored. The flag
    // makes sure that at least one for letter spacing was among them, since the loop would also
    // pass with none.
    for (const QList<QVariant> &r : requests) {
        if (r.at(0).toString() == QLatin1String("letterSpacing")) {
            QCOMPARE(r.at(1).toDouble(), 0.0);
            sawSpacing = true;
        }
    }
    QVERIFY(sawSpacing);
    QCOMPARE(text(panel, "formatLetterSpacingReadout"), QStringLiteral("0%"));
    // The character width starts at 100 and ends at 200.
    clickAtEnd(width);
    QCOMPARE(m_vm->property("currentCharWidth").toInt(), 200);
    QCOMPARE(text(panel, "formatCharWidthReadout"), QStringLiteral("200%"));
}

void TestBxSidePanels::formatPanelFieldsFollowTheViewModel()
{
    QObject *root = load(kFormatPanelQml);
    QVERIFY(root);
    QMetaObject::invokeMethod(m_vm, "newDocument");
    QObject *panel = find(root, QStringLiteral("formatPanel"));
    QObject *before = find(panel, QStringLiteral("formatSpaceBefore"));
    QObject *indent = find(panel, QStringLiteral("formatIndentFirst"));

    // A value given in the box is applied and stays shown.
    before->setProperty("value", 12);
    // Raised by hand to stand for the user's edit; the value set on the line before is what the
    // panel then passes on.
    QMetaObject::invokeMethod(before, "valueModified");
    QCOMPARE(m_vm->property("currentSpaceBefore").toDouble(), 12.0);
    QCOMPARE(before->property("value").toInt(), 12);
    // A first-line indent may be negative, which a hanging indent needs. The sign must survive the
    // way to the view model and back.
    indent->setProperty("value", -20);
    QMetaObject::invokeMethod(indent, "valueModified");
    QCOMPARE(m_vm->property("currentFirstLineIndent").toDouble(), -20.0);

    // Another tab shows its own values, and coming back shows these again.
    panel->setProperty("editorViewModel", root->property("otherViewModel"));
    QCOMPARE(before->property("value").toInt(), 0);
    QCOMPARE(indent->property("value").toInt(), 0);
    panel->setProperty("editorViewModel", QVariant::fromValue(m_vm));
    QCOMPARE(before->property("value").toInt(), 12);
    QCOMPARE(indent->property("value").toInt(), -20);
}

void TestBxSidePanels::formatPanelRefusedEditIsNotShown()
{
    QObject *root = load(kFormatPanelQml);
    QVERIFY(root);
    QMetaObject::invokeMethod(m_vm, "newDocument");
    m_vm->setProperty("readOnly", true);
    QObject *panel = find(root, QStringLiteral("formatPanel"));
    QObject *after = find(panel, QStringLiteral("formatSpaceAfter"));
    // Puts 30 into the box as a user would. The view model refuses it and stays at 0, so the box
    // has to go back to 0 and not keep a value the document does not have.
    after->setProperty("value", 30);
    QMetaObject::invokeMethod(after, "valueModified");
    QCOMPARE(m_vm->property("currentSpaceAfter").toDouble(), 0.0);
    QCOMPARE(after->property("value").toInt(), 0);
    // A bold click in a read-only document lights nothing.
    click(item(panel, "formatBoldToggle"));
    QVERIFY(!m_vm->property("isBold").toBool());
    QVERIFY(!find(panel, QStringLiteral("formatBoldToggle"))->property("checked").toBool());
}

void TestBxSidePanels::formatPanelStyleRowsApplyTheirName()
{
    QObject *root = load(kFormatPanelQml);
    QVERIFY(root);
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(root)));
    QMetaObject::invokeMethod(m_vm, "newDocument");
    QObject *panel = find(root, QStringLiteral("formatPanel"));
    QSignalSpy requests(m_vm, SIGNAL(canvasFormatRequested(QString,QVariant)));
    // Sorted from top to bottom, so the index of a row matches its place in the list of names
    // below.
    const QList<QQuickItem *> rows = visibleRows(panel, "formatStyleRow");
    QCOMPARE(rows.size(), 9);
    // These are the style names sent to the canvas, whatever text the rows show. They have to stay
    // in the order of the rows.
    const QStringList names { "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5", "Heading 6",
                              "Normal", "Quote", "Code" };
    for (int i = 0; i < rows.size(); ++i) {
        // Cleared before each click, so that the check for exactly one request belongs to this row
        // alone.
        requests.clear();
        click(rows.at(i));
        QVERIFY2(requests.size() == 1, qPrintable(QString::number(i)));
        QCOMPARE(requests.at(0).at(0).toString(), QStringLiteral("style"));
        QCOMPARE(requests.at(0).at(1).toString(), names.at(i));
    }
}

void TestBxSidePanels::formatPanelLineSpacingReappliesSameEntry()
{
    QObject *root = load(kFormatPanelQml);
    QVERIFY(root);
    QMetaObject::invokeMethod(m_vm, "newDocument");
    QObject *panel = find(root, QStringLiteral("formatPanel"));
    QObject *combo = find(panel, QStringLiteral("formatLineSpacingCombo"));
    QSignalSpy requests(m_vm, SIGNAL(canvasFormatRequested(QString,QVariant)));
    QCOMPARE(combo->property("currentText").toString(), QStringLiteral("1.0"));
    // The combo box already stands at entry 0. Choosing it again must still send a request, since
    // the user may want to apply the shown spacing to another selection.
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 0));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).toString(), QStringLiteral("lineSpacing"));
    QCOMPARE(requests.at(0).at(1).toDouble(), 1.0);
    // The index is set first because the signal alone does not move the combo box. Entry 2 is 1.5.
    combo->setProperty("currentIndex", 2);
    QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, 2));
    // The spy was not cleared, so this is the second request, after the one for 1.0.
    QCOMPARE(requests.at(1).at(1).toDouble(), 1.5);
    QCOMPARE(combo->property("currentText").toString(), QStringLiteral("1.5"));
}

// ---- extended preview -------------------------------------------------------

void TestBxSidePanels::previewCardsFitTheirPages()
{
    // Real image files are needed here, as the size of a card is compared with that of the loaded
    // picture. The launcher only records its calls, so the test writes the pages under the names
    // the window looks for.
    QTemporaryDir out;
    QVERIFY(out.isValid());
    // A portrait and a landscape page, both narrower than the window.
    QImage portrait(420, 594, QImage::Format_RGB32);
    portrait.fill(Qt::white);
    QVERIFY(portrait.save(out.filePath(QStringLiteral("page_001.png"))));
    QImage landscape(594, 420, QImage::Format_RGB32);
    landscape.fill(Qt::white);
    QVERIFY(landscape.save(out.filePath(QStringLiteral("page_002.png"))));
    QObject *root = load(kPreviewQml);
    QVERIFY(root);
    QObject *window = root->property("window").value<QObject *>();
    QObject *launcher = root->property("launcher").value<QObject *>();
    // The document and the renderer need not exist. The window only checks that the paths are set,
    // and the launcher does not start anything.
    window->setProperty("documentPath", QStringLiteral("/docs/a.hwpx"));
    window->setProperty("binaryPath", QStringLiteral("/opt/pennix/render_pages_extended"));
    window->setProperty("outputDir", out.path());
    QMetaObject::invokeMethod(window, "show");
    call(window, "startRender");
    // Plays the renderer's part: two pages are ready in the output folder, with no error.
    QMetaObject::invokeMethod(launcher, "renderFinished", Q_ARG(int, 2), Q_ARG(QString, out.path()),
                              Q_ARG(QString, QString()));
    const QList<QObject *> cards = findAll(window, QStringLiteral("previewPageCard"));
    QCOMPARE(cards.size(), 2);
    for (QObject *card : cards) {
        auto *cardItem = qobject_cast<QQuickItem *>(card);
        auto *image = qobject_cast<QQuickItem *>(find(card, QStringLiteral("previewPageImage")));
        // The image may still be loading when the card appears, so its size is meaningful only
        // after the status is ready.
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1, 10000); // Image.Ready
        // The picture fills its card: no band beside or below it.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(image->property("paintedWidth").toReal() - cardItem->width()) < 1.5, 10000);
        // A card of the wrong shape would pass the width check and fail here. The tolerance of 1.5
        // allows for rounding; the portrait page must come out 594 / 420 times as high as wide,
        // the landscape page the other way round.
        QVERIFY2(qAbs(image->property("paintedHeight").toReal() - cardItem->height()) < 1.5,
                 qPrintable(QStringLiteral("%1 x %2 in %3 x %4")
                                .arg(image->property("paintedWidth").toReal())
                                .arg(image->property("paintedHeight").toReal())
                                .arg(cardItem->width())
                                .arg(cardItem->height())));
    }
    QMetaObject::invokeMethod(window, "close");
}

void TestBxSidePanels::previewWindowRenders()
{
    QObject *root = load(kPreviewQml);
    QVERIFY(root);
    QObject *window = root->property("window").value<QObject *>();
    QObject *launcher = root->property("launcher").value<QObject *>();
    // Creating the window does not show it; the caller has to ask for that.
    QVERIFY(!window->property("visible").toBool());
    QVERIFY(window->property("title").toString().endsWith(QStringLiteral("(문서 없음)")));

    window->setProperty("documentPath", QStringLiteral("/docs/보고서.hwpx"));
    window->setProperty("binaryPath", QStringLiteral("/opt/pennix/render_pages_extended"));
    window->setProperty("outputDir", QStringLiteral("/tmp/out"));
    // The title shows the file name without its folder and takes over from the text for "no
    // document".
    QVERIFY(window->property("title").toString().endsWith(QStringLiteral(" — 보고서.hwpx")));
    QMetaObject::invokeMethod(window, "show");
    QObject *again = find(window, QStringLiteral("previewRenderAgainButton"));
    QVERIFY(again->property("enabled").toBool());

    call(window, "startRender");
    QVERIFY(window->property("rendering").toBool());
    // The button is off while a render runs and comes back with renderFinished.
    QVERIFY(!again->property("enabled").toBool());
    QCOMPARE(text(window, "previewStatusLabel"), QStringLiteral("렌더링 중…"));
    const QVariantList calls = launcher->property("calls").toList();
    QCOMPARE(calls.size(), 1);
    // The order of the arguments is part of the contract with the launcher: renderer, document,
    // output folder.
    QCOMPARE(calls.first().toList(), (QVariantList { QStringLiteral("/opt/pennix/render_pages_extended"),
                                                     QStringLiteral("/docs/보고서.hwpx"), QStringLiteral("/tmp/out") }));

    QMetaObject::invokeMethod(launcher, "renderFinished", Q_ARG(int, 3), Q_ARG(QString, QStringLiteral("/tmp/out")),
                              Q_ARG(QString, QString()));
    QVERIFY(!window->property("rendering").toBool());
    QCOMPARE(text(window, "previewStatusLabel"), QStringLiteral("페이지 3개 — BxExtendedDocument 엔진"));
    QStringList labels;
    QStringList sources;
    for (QObject *card : findAll(window, QStringLiteral("previewPageCard"))) {
        labels << text(card, "previewPageLabel");
        sources << find(card, QStringLiteral("previewPageImage"))->property("source").toString();
    }
    // The order in which the cards are found is not fixed, so labels and sources are sorted before
    // comparing. With three pages the order as text is also the order of the pages.
    std::sort(labels.begin(), labels.end());
    std::sort(sources.begin(), sources.end());
    QCOMPARE(labels, (QStringList { "1 / 3", "2 / 3", "3 / 3" }));
    QCOMPARE(sources.first(), QStringLiteral("file:///tmp/out/page_001.png"));
    // Page numbers are padded to three digits, 12 to "012", and longer ones are kept whole, so
    // 1000 stays "1000". The names must match the files the renderer writes.
    QCOMPARE(call(window, "pageSource", { 12 }).toString(), QStringLiteral("file:///tmp/out/page_012.png"));
    QCOMPARE(call(window, "pageSource", { 1000 }).toString(), QStringLiteral("file:///tmp/out/page_1000.png"));

    // A new render removes the old cards first.
    call(window, "startRender");
    // Cards left over from the last render would show pages that are just being replaced, so they
    // go at the start and not at the end.
    QCOMPARE(findAll(window, QStringLiteral("previewPageCard")).size(), 0);
    // A second start while one runs does not start another renderer.
    call(window, "startRender");
    // One call from the first render and one from the second; the third start came while that one
    // was still running and was refused.
    QCOMPARE(launcher->property("calls").toList().size(), 2);
    QMetaObject::invokeMethod(window, "close");
}

void TestBxSidePanels::previewWindowRefusals()
{
    QObject *root = load(kPreviewQml);
    QVERIFY(root);
    QObject *window = root->property("window").value<QObject *>();
    QObject *launcher = root->property("launcher").value<QObject *>();
    // Neither path is set yet. The document is checked first, so its message comes before the one
    // about the renderer.
    call(window, "startRender");
    QCOMPARE(window->property("lastError").toString(), QStringLiteral("먼저 문서를 여세요."));
    window->setProperty("documentPath", QStringLiteral("/docs/a.hwpx"));
    call(window, "startRender");
    QCOMPARE(window->property("lastError").toString(), QStringLiteral("렌더러 경로가 설정되지 않았습니다."));
    // A refused start leaves its reason in lastError, while the status line stays empty and the
    // launcher is not called.
    QCOMPARE(text(window, "previewStatusLabel"), QString());
    QVERIFY(!window->property("rendering").toBool());
    QCOMPARE(launcher->property("calls").toList().size(), 0);
}

void TestBxSidePanels::previewWindowReportsErrors()
{
    QObject *root = load(kPreviewQml);
    QVERIFY(root);
    QObject *window = root->property("window").value<QObject *>();
    QObject *launcher = root->property("launcher").value<QObject *>();
    window->setProperty("documentPath", QStringLiteral("/docs/a.hwpx"));
    window->setProperty("binaryPath", QStringLiteral("/opt/r"));
    window->setProperty("outputDir", QStringLiteral("/tmp/out"));
    call(window, "startRender");
    // No pages and a message: the error text is shown behind a prefix in the status line and kept
    // unchanged in lastError.
    QMetaObject::invokeMethod(launcher, "renderFinished", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("/tmp/out")),
                              Q_ARG(QString, QStringLiteral("renderer exit=2: bad page")));
    QCOMPARE(text(window, "previewStatusLabel"), QStringLiteral("오류: renderer exit=2: bad page"));
    QCOMPARE(window->property("lastError").toString(), QStringLiteral("renderer exit=2: bad page"));
    QCOMPARE(findAll(window, QStringLiteral("previewPageCard")).size(), 0);
    // After a failure the user must be able to try again, so the button has to be back on.
    QVERIFY(find(window, QStringLiteral("previewRenderAgainButton"))->property("enabled").toBool());
}

void TestBxSidePanels::rendererWritesPageImages()
{
    // A Letter page: 12240 by 15840 twips in word/document.xml.
    const QString path = corpusFile("docx", "test_docx_block_quotes.docx");
    if (!QFileInfo::exists(path))
        BX_CORPUS_MISSING("the DOCX corpus is missing");
    QTemporaryDir out;
    QVERIFY(out.isValid());
    // Leftovers of an earlier render are not the renderer's concern, but its
    // own pages replace them.
    QProcess renderer;
    // The folder "pages" is not made here, so the renderer has to create it. The arguments are the
    // document and then the output folder, and the path of the program comes from the build.
    renderer.start(QStringLiteral(BX_RENDERER_EXE), { path, out.filePath(QStringLiteral("pages")) });
    QVERIFY(renderer.waitForFinished(120000));
    // A crash is told apart from an exit with an error code, since the exit code means nothing
    // after a crash.
    QCOMPARE(renderer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(renderer.exitCode(), 0);
    const QDir dir(out.filePath(QStringLiteral("pages")));
    // Sorted by name, so the first entry is page 1 thanks to the padded numbers.
    const QStringList pages = dir.entryList({ QStringLiteral("page_*.png") }, QDir::Files, QDir::Name);
    QVERIFY(!pages.isEmpty());
    QCOMPARE(pages.first(), QStringLiteral("page_001.png"));
    for (const QString &name : pages) {
        const QImage image(dir.filePath(name));
        QVERIFY2(!image.isNull(), qPrintable(name));
        // Only the shape is checked, not the resolution: 15840 / 12240 is about 1.294. The small
        // tolerance covers the rounding of width and height to whole pixels.
        QVERIFY(qAbs(double(image.height()) / image.width() - 15840.0 / 12240.0) < 0.002);
    }
}

// Exit code 2 means that the arguments are not complete, and 1 that the document could not be
// opened.
void TestBxSidePanels::rendererRefusesBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no arguments") << QStringList() << 2;
    QTest::newRow("one argument") << QStringList { "a.docx" } << 2;
    QTest::newRow("missing document") << QStringList { "/nonexistent/a.docx", "/tmp" } << 1;
}

void TestBxSidePanels::rendererRefusesBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QProcess renderer;
    renderer.start(QStringLiteral(BX_RENDERER_EXE), arguments);
    QVERIFY(renderer.waitForFinished(60000));
    QCOMPARE(renderer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(renderer.exitCode(), exitCode);
    // A refusal must also say why on the error output, not only through the exit code.
    QVERIFY(!renderer.readAllStandardError().trimmed().isEmpty());
}

// Creates the application object and runs the tests. The moc file is included below because a
// class with Q_OBJECT declared in a .cpp file has its generated code compiled as part of that
// file.
QTEST_MAIN(TestBxSidePanels)
#include "tst_bxsidepanels.moc"
