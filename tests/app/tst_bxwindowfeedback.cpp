/*
 * Drives the QML main window with synthetic keys, clicks, pointer moves and wheel turns, and reads
 * the results back from QML objects found by name. A test typically writes a small document into a
 * temporary folder, opens it with show(), looks up items with item() or find(), acts on them and
 * waits with the QTRY macros, because bindings, animations and popups move on only while the event
 * loop runs. show() fills the window pointers and cleanup() clears them after each test, so
 * nothing found in one window may be used in the next.
 */
#include <QtTest>

#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QPdfDocument>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "app/theme/bxcolors.h"
#include "doc/bxtextconstants.h"
#include "bxqmlharness.h"
#include "canvas/bxextendedcanvas.h"
#include "text/bxextendeddocument.h"

using namespace BxQmlHarness;

// What the real main window says back to a user, driven by keys and the
// mouse: the zoom shown everywhere, what Replace All did, where Ctrl+Home
// leaves the page, the Tools tab's track-changes button, and a PDF export.
class TestBxWindowFeedback : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once before the first test and cleanup() after each test or data
    // row, a failed one included. A slot ending in _data fills the table for the slot of the same
    // name and is not run as a test.
    void initTestCase();
    void cleanup();
    void everyZoomDisplayFollowsTheZoom();
    void replaceAllSaysHowManyItReplaced();
    void ctrlHomeShowsTheTopOfTheFirstPage();
    void toolsTrackChangesButtonHasALabel_data();
    void toolsTrackChangesButtonHasALabel();
    void pdfExportSaysSoAndNamesItsDocument();
    void findHighlightGoesWithTheBar_data();
    void findHighlightGoesWithTheBar();
    void contextMenuFitsTheWindow_data();
    void contextMenuFitsTheWindow();
    void popupHidesWhatStandsBehindIt_data();
    void popupHidesWhatStandsBehindIt();
    void fileDialogsStartBesideTheDocument_data();
    void fileDialogsStartBesideTheDocument();
    void fileDialogsStartInTheLastFolderUsed();
    void fileDialogsHideOurRecoveryCopies_data();
    void fileDialogsHideOurRecoveryCopies();
    void typedExtensionChoosesTheType_data();
    void typedExtensionChoosesTheType();
    void closePromptNamesTheDocument();
    void cellBorderDialogShowsTheLinesDrawn();
    void tableGridTakesAClickWithoutAMove();
    void escapeClosesTheRibbonsPopup_data();
    void escapeClosesTheRibbonsPopup();
    void ribbonToolTipStandsBelowItsButton_data();
    void ribbonToolTipStandsBelowItsButton();
    void ribbonToolTipGivesWayToItsButtonsPopup_data();
    void ribbonToolTipGivesWayToItsButtonsPopup();

private:
    // Gives null when the dialog does not come up. The QVERIFY macros return without a value and
    // so cannot be used in a function that returns one; callers check the result instead.
    QObject *openFileDialog(const QString &how);
    QQuickWindow *show(const QString &file = QString());
    QQuickItem *item(const char *name) const;
    void clickOn(QQuickItem *target) const;
    void typeKeys(const QString &text) const;
    QString writeFile(const QString &name, const QByteArray &bytes);

    // One folder for the whole run: files, settings and recent folders written by one test are
    // still there for the next, so tests use file names of their own. Declared before the window,
    // it is destroyed after it.
    QTemporaryDir m_home;
    // Owns the window's root object; resetting it destroys the QML objects the tests have looked
    // up.
    QScopedPointer<QObject> m_window;
    // Not owned. It is set to null whenever m_window is reset, since it would otherwise point to a
    // destroyed window.
    QQuickWindow *m_quickWindow = nullptr;
};

void TestBxWindowFeedback::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Settings and the folders below must be redirected before the first show(), so that the
    // window neither reads nor changes those of the user running the tests.
    BxQmlHarness::useSettingsIn(m_home.filePath(QStringLiteral("config")), QStringLiteral("brixo Pennix feedback"));
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
    // Qt Quick Controls picks its style when it is first loaded, so a later change would have no
    // effect. The tool-tip test counts on the distance at which Material places a tip.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    // A fixed theme keeps colours the same on each machine; popupHidesWhatStandsBehindIt() reads
    // the panel colour from this same object.
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("light"));
}

void TestBxWindowFeedback::cleanup()
{
    // The language test can leave English installed, while replaceAllSaysHowManyItReplaced()
    // compares Korean texts. Putting Korean back keeps the tests independent of their order.
    brixo::Doc::installUiTranslator(QStringLiteral("ko"));
    m_window.reset();
    m_quickWindow = nullptr;
    // Delivers what the closed window left in the event queue now, rather than in the middle of
    // the next test.
    QCoreApplication::processEvents();
}

// Escape is tried with the keyboard in the find field and on the page, because the key reaches a
// different item first in each case.
void TestBxWindowFeedback::findHighlightGoesWithTheBar_data()
{
    QTest::addColumn<QString>("closeBy");
    QTest::newRow("Escape in the find field") << "escape";
    QTest::newRow("close button") << "button";
    QTest::newRow("Escape on the page") << "page escape";
}

// The matches are lit while the find bar is open and only then: once it
// closes, neither the page nor words typed or pasted later are coloured.
void TestBxWindowFeedback::findHighlightGoesWithTheBar()
{
    QFETCH(QString, closeBy);
    QVERIFY(show(writeFile(QStringLiteral("cats.html"), "<html><body><p>cat and cat</p><p>end</p></body></html>")));
    QQuickItem *canvas = item("editorCanvas");
    QVERIFY(canvas);
    clickOn(canvas);
    QTest::keyClick(m_quickWindow, Qt::Key_F, Qt::ControlModifier);
    QQuickItem *findField = item("findField");
    QVERIFY(findField);
    QTRY_VERIFY(findField->hasActiveFocus());
    typeKeys(QStringLiteral("cat"));
    // The first paragraph holds "cat" twice, so the display must end in "/2". The number before
    // the slash is left open.
    QTRY_VERIFY(item("findMatchCount")->property("text").toString().endsWith(QStringLiteral("/2")));
    QTest::keyClick(m_quickWindow, Qt::Key_Return);
    QTRY_COMPARE(canvas->property("searchTerm").toString(), QStringLiteral("cat"));

    QObject *bar = find(m_window.data(), QStringLiteral("findReplaceBar"));
    QVERIFY(bar);
    if (closeBy == u"escape") {
        QTest::keyClick(m_quickWindow, Qt::Key_Escape);
    } else if (closeBy == u"button") {
        // Clicked once the bar has slid open: the pages stand below it.
        QQuickItem *close = item("findCloseButton");
        QQuickItem *pages = item("contentStack");
        QVERIFY(close && pages);
        // While the bar slides, the button moves with it, and a click aimed at its earlier place
        // could miss. The top of the pages at or below the button's lower edge shows that the bar
        // has its full height.
        QTRY_VERIFY(pages->mapToScene(QPointF(0, 0)).y() >= close->mapToScene(QPointF(0, close->height())).y());
        clickOn(item("findCloseButton"));
    } else {
        // The click takes the keyboard away from the find field while the bar stays open, so the
        // Escape that follows starts from the canvas.
        clickOn(canvas);
        QTRY_VERIFY(canvas->hasActiveFocus());
        QTest::keyClick(m_quickWindow, Qt::Key_Escape);
    }
    QTRY_VERIFY(!bar->property("barVisible").toBool());
    QTRY_COMPARE(canvas->property("searchTerm").toString(), QString());

    // The keyboard is back on the page: words typed and pasted go into the
    // document, not into the hidden find field, and are not lit.
    QTRY_VERIFY(canvas->hasActiveFocus());
    // The caret goes behind "end", and typing makes the line "end dog". Shift+Home selects that
    // line for copying, End drops the selection, and pasting gives "end dogend dog", the text
    // looked for below.
    QTest::keyClick(m_quickWindow, Qt::Key_End, Qt::ControlModifier);
    typeKeys(QStringLiteral(" dog"));
    QTest::keyClick(m_quickWindow, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(m_quickWindow, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(m_quickWindow, Qt::Key_End);
    QTest::keyClick(m_quickWindow, Qt::Key_V, Qt::ControlModifier);
    QString text;
    // The comma expression fetches the text anew at each try and then tests it; the extra
    // parentheses make it one macro argument.
    QTRY_VERIFY((QMetaObject::invokeMethod(canvas, "currentPlainText", Q_RETURN_ARG(QString, text)),
                 text.contains(QStringLiteral("end dogend dog"))));
    // Had the keys still gone to the find field, it would no longer read just "cat".
    QCOMPARE(item("findField")->property("text").toString(), QStringLiteral("cat"));
    settle(m_quickWindow);
    // Checked again after settling: neither the typing nor the paste may have set the search term
    // anew.
    QCOMPARE(canvas->property("searchTerm").toString(), QString());
}

void TestBxWindowFeedback::contextMenuFitsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("misspelt"); // on a misspelt word: corrections at the top
    QTest::addColumn<bool>("scrolls");  // the window is too small: the wheel brings the foot in
    QTest::newRow("laptop") << QSize(1280, 660) << false << false;
    QTest::newRow("laptop, corrections") << QSize(1280, 660) << true << false;
    // At a height of 480 the menu with its corrections does not fit, so this is the row in which
    // its list has to scroll.
    QTest::newRow("small window, corrections") << QSize(1024, 480) << true << true;
}

// A right click on the page opens a menu whose every item, the table
// sub-menu at its foot included, stands inside the window.
void TestBxWindowFeedback::contextMenuFitsTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(bool, misspelt);
    QFETCH(bool, scrolls);
    const QByteArray dictionaries = qgetenv("BX_DICT_DIR");
    qputenv("BX_DICT_DIR", QByteArrayLiteral("/usr/share/hunspell"));
    // A failed QVERIFY leaves the function at once, so a guard puts the variable back on each way
    // out. Otherwise later tests would run with the changed dictionary folder.
    auto restore = qScopeGuard([&] { qputenv("BX_DICT_DIR", dictionaries); });
    // A missing dictionary fails the row instead of skipping it. Rows without a misspelt word do
    // not depend on the file and run anyway.
    if (misspelt && !QFile::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        QFAIL("the en_US Hunspell dictionary is missing: scripts/install-deps.sh installs it");
    QVERIFY(show(writeFile(QStringLiteral("helo.html"), "<html><body><p>helo wrold, the quick fox</p></body></html>")));
    m_quickWindow->resize(size);
    // The resize may take effect only after some events, and the menu is measured against this
    // height.
    QTRY_COMPARE(m_quickWindow->height(), size.height());
    settle(m_quickWindow);
    QQuickItem *canvas = item("editorCanvas");
    QVERIFY(canvas);
    clickOn(canvas);
    QTest::keyClick(m_quickWindow, Qt::Key_Home, Qt::ControlModifier);
    if (misspelt)
        QTest::keyClick(m_quickWindow, Qt::Key_F8);
    // The pointer on the first word: the caret's place.
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    // Asks the canvas for the caret's rectangle as an input method would. The answer is in the
    // canvas's own coordinates and has to be mapped to the scene before it can be clicked.
    QCoreApplication::sendEvent(canvas, &query);
    const QRectF caret = query.value(Qt::ImCursorRectangle).toRectF();
    // A caret may be reported with no width, and QRectF calls such a rectangle invalid; a height
    // above zero is then enough.
    QVERIFY(caret.isValid() || caret.height() > 0);
    // Six pixels to the right of the caret lands on the word itself and not on its edge.
    const QPoint at = canvas->mapToScene(caret.center() + QPointF(6, 0)).toPoint();
    QTest::mouseClick(m_quickWindow, Qt::RightButton, Qt::NoModifier, at);
    QObject *menu = find(m_window.data(), QStringLiteral("editorContextMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    auto *list = qobject_cast<QQuickItem *>(menu->property("contentItem").value<QObject *>());
    QVERIFY(list);
    // Scene coordinates are the window's own, so the menu fits when its top is not below zero and
    // its bottom does not pass the window's height.
    const QRectF box = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QVERIFY2(box.top() >= 0 && box.bottom() <= size.height(),
             qPrintable(QStringLiteral("menu %1..%2 in a window of %3").arg(box.top()).arg(box.bottom()).arg(size.height())));
    if (misspelt) {
        QObject *correction = find(m_window.data(), QStringLiteral("spellSuggestionItem"));
        QVERIFY2(correction, "no corrections offered for \"helo\"");
    }
    // The last entry, the table sub-menu, is shown whole inside the menu.
    QQuickItem *last = nullptr;
    // The entries are children of the list's inner content item. The wanted one is known by the
    // sub-menu it opens, so the test does not depend on its position or its language.
    const QList<QQuickItem *> items = list->property("contentItem").value<QQuickItem *>()->childItems();
    for (QQuickItem *entry : items) {
        if (entry->property("subMenu").value<QObject *>() == find(m_window.data(), QStringLiteral("ctxTableMenu")))
            last = entry;
    }
    QVERIFY(last);
    // The list takes part in scrolling only when its entries are higher than the menu, so this
    // flag must agree with the row.
    QCOMPARE(list->property("interactive").toBool(), scrolls);
    if (scrolls) {
        // One wheel notch is an angle delta of 120, and a negative one moves towards the foot. The
        // pause after each lets the list move before the next arrives.
        for (int i = 0; i < 20; ++i) {
            const QPointF inside = box.center();
            QWheelEvent wheel(inside, m_quickWindow->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_quickWindow, &wheel);
            QTest::qWait(50);
        }
        // The last entry is measured once the list stands still; a position taken in motion would
        // be wrong a moment later.
        QTRY_VERIFY(!list->property("moving").toBool());
    }
    const QRectF lastBox = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
    // Half a pixel is allowed at the foot, because scrolled positions can be fractions of a pixel.
    QVERIFY2(lastBox.top() >= box.top() && lastBox.bottom() <= box.bottom() + 0.5,
             qPrintable(QStringLiteral("last item %1..%2, menu %3..%4").arg(lastBox.top()).arg(lastBox.bottom())
                            .arg(box.top()).arg(box.bottom())));
    QTest::keyClick(m_quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("opened").toBool());
}

void TestBxWindowFeedback::popupHidesWhatStandsBehindIt_data()
{
    QTest::addColumn<QString>("popup");
    QTest::newRow("page-number menu") << "pageNumberMenu";
    QTest::newRow("Save As file types") << "fileDialogTypeBox";
}

// A menu or a drop-down list opens on a panel of its own: no word of the
// page, the ruler or the file list shows through it (the style's shadowed
// panel is left out by the software renderer).
void TestBxWindowFeedback::popupHidesWhatStandsBehindIt()
{
    QFETCH(QString, popup);
    QByteArray words = "<html><body>";
    // Rows of wide letters give many pixels that differ from the panel's colour. On a nearly blank
    // page, text showing through could not be told from the panel.
    for (int i = 0; i < 40; ++i)
        words += "<p>WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW</p>";
    QVERIFY(show(writeFile(QStringLiteral("dense.html"), words + "</body></html>")));
    settle(m_quickWindow);
    QQuickItem *opener = nullptr;
    if (popup == u"pageNumberMenu") {
        clickOn(item("ribbonTab_3"));
        opener = item("ribbonPagePageNumberButton");
    } else {
        QObject *browser = find(m_window.data(), QStringLiteral("documentBrowser"));
        QVERIFY(browser);
        // Cleared before the shortcut is pressed, so that the Save As dialog comes up.
        browser->setProperty("suppressFileDialogs", false);
        clickOn(item("editorCanvas"));
        QTest::keyClick(m_quickWindow, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QObject *dialog = find(browser, QStringLiteral("saveDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        opener = qobject_cast<QQuickItem *>(find(dialog, QStringLiteral("fileDialogTypeBox")));
    }
    QVERIFY(opener);
    QTRY_VERIFY(opener->isVisible());
    // Still once the ribbon or the dialog has come to rest.
    QPointF lastAt(-1, -1);
    // The lambda runs anew at each try and compares the opener's place with that of the try
    // before. Two equal readings at least 100 ms apart count as rest; the starting point of (-1,
    // -1) keeps the first reading from passing by chance.
    QTRY_VERIFY([&] {
        const QPointF at = opener->mapToScene(QPointF(0, 0));
        const bool still = at == lastAt;
        lastAt = at;
        QTest::qWait(100);
        return still;
    }());
    settle(m_quickWindow);
    // Taken just before the click with everything at rest: whatever differs later inside the
    // popup's area comes from the popup.
    const QImage before = m_quickWindow->grabWindow();
    clickOn(opener);
    // The page-number menu is found by name from the window, whereas the drop-down list is reached
    // through the type box's own popup property.
    QObject *menu = popup == u"pageNumberMenu" ? find(m_window.data(), popup)
                                               : opener->property("popup").value<QObject *>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    auto *list = qobject_cast<QQuickItem *>(menu->property("contentItem").value<QObject *>());
    QVERIFY(list);
    // A menu opens below its button (a drop-down list over its box).
    const QRect area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).toRect();
    if (popup == u"pageNumberMenu")
        QVERIFY(area.top() >= opener->mapToScene(QPointF(0, opener->height())).y() - 1);
    // A popup without real size would leave the sampling below next to nothing to compare.
    QVERIFY(area.width() > 20 && area.height() > 20);
    // Hardly a pixel of it shows what stood there before it opened.
    const QColor panel = brixo::Theme::BxColors::instance()->property("bgSecondary").value<QColor>();
    // Repeated because the popup may still be fading in. Every second pixel is sampled each way,
    // leaving out those that had the panel's colour before, as they cannot show a difference.
    // Fewer than one in twenty may be unchanged: of 2000 counted, 99 pass (1980 is below 2000) and
    // 100 do not. Window coordinates serve as image coordinates, which holds at a device pixel
    // ratio of 1.
    QTRY_VERIFY([&] {
        const QImage after = m_quickWindow->grabWindow();
        int through = 0;
        int counted = 0;
        for (int y = area.top(); y < area.bottom(); y += 2) {
            for (int x = area.left(); x < area.right(); x += 2) {
                const QColor was = before.pixelColor(x, y);
                if (was == panel)
                    continue;
                ++counted;
                if (after.pixelColor(x, y) == was)
                    ++through;
            }
        }
        return counted > 0 && through * 20 < counted;
    }());
    QTest::keyClick(m_quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!menu->property("opened").toBool());
}

// Without a file name the window opens with no document named. Callers wrap the result in QVERIFY,
// so a null window ends the test before anything is clicked.
QQuickWindow *TestBxWindowFeedback::show(const QString &file)
{
    m_window.reset(createMainWindow(file, QString(), true));
    m_quickWindow = showMainWindow(m_window.data());
    return m_quickWindow;
}

// Gives null when the name is not found and also when the object is no QQuickItem. Popups, menus
// and dialogs are plain QObjects, so tests look those up with find().
QQuickItem *TestBxWindowFeedback::item(const char *name) const
{
    return qobject_cast<QQuickItem *>(find(m_window.data(), QString::fromLatin1(name)));
}

// Clicks the centre of the item as it stands at the moment of the call. The target must not be
// null, and it should be laid out and at rest, or the click lands beside it.
void TestBxWindowFeedback::clickOn(QQuickItem *target) const
{
    QTest::mouseClick(m_quickWindow, Qt::LeftButton, Qt::NoModifier,
                      target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
}

// Sends one key click per character. toLatin1() turns a character outside Latin-1 into 0, so
// Korean text cannot be typed this way.
void TestBxWindowFeedback::typeKeys(const QString &text) const
{
    for (const QChar ch : text)
        QTest::keyClick(m_quickWindow, ch.toLatin1());
}

// Gives the full path, or a null string when the file cannot be opened or is written only in part.
// A file of the same name is overwritten, and a folder in the name must exist already. The file is
// closed before the caller gets the path, so the window can read it at once.
QString TestBxWindowFeedback::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_home.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestBxWindowFeedback::everyZoomDisplayFollowsTheZoom()
{
    QVERIFY(show());
    QQuickItem *canvas = item("editorCanvas");
    QVERIFY(canvas);
    clickOn(canvas);
    // Each Ctrl+Minus takes off ten points: three of them lead from 100 to 70.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_quickWindow, Qt::Key_Minus, Qt::ControlModifier);
    QObject *status = find(m_window.data(), QStringLiteral("statusBar"));
    QVERIFY(status);
    QTRY_COMPARE(status->property("zoomPercent").toInt(), 70);
    // The View tab's zoom group says the same.
    QCOMPARE(item("ribbonViewZoomResetButton")->property("text").toString(), QStringLiteral("70%"));
    QTest::keyClick(m_quickWindow, Qt::Key_0, Qt::ControlModifier);
    QTRY_COMPARE(status->property("zoomPercent").toInt(), 100);
    QCOMPARE(item("ribbonViewZoomResetButton")->property("text").toString(), QStringLiteral("100%"));
}

void TestBxWindowFeedback::replaceAllSaysHowManyItReplaced()
{
    QVERIFY(show(writeFile(QStringLiteral("three.html"), "<html><body><p>cat and cat and cat</p></body></html>")));
    QQuickItem *canvas = item("editorCanvas");
    QVERIFY(canvas);
    clickOn(canvas);
    QTest::keyClick(m_quickWindow, Qt::Key_H, Qt::ControlModifier);
    QQuickItem *findField = item("findField");
    QVERIFY(findField);
    QTRY_VERIFY(findField->hasActiveFocus());
    typeKeys(QStringLiteral("cat"));
    QQuickItem *count = item("findMatchCount");
    QTRY_VERIFY(count->property("text").toString().endsWith(QStringLiteral("/3")));
    // The bar has slid open: the replace field stays where it is.
    QQuickItem *replaceField = item("replaceField");
    QVERIFY(replaceField);
    QTRY_VERIFY(replaceField->isVisible());
    double lastY = -1;
    // The same wait for rest as for a popup's opener, here with half a pixel of tolerance: a click
    // on a field still sliding could land on its neighbour.
    QTRY_VERIFY([&] {
        const double y = replaceField->mapToScene(QPointF(0, 0)).y();
        const bool still = qAbs(y - lastY) < 0.5;
        lastY = y;
        QTest::qWait(100);
        return still;
    }());
    clickOn(replaceField);
    QTRY_VERIFY(replaceField->hasActiveFocus());
    typeKeys(QStringLiteral("dog"));
    clickOn(item("replaceAllButton"));
    QString text;
    // The text is read once, straight after the click, so the replacing must be finished when the
    // click returns.
    QMetaObject::invokeMethod(canvas, "currentPlainText", Q_RETURN_ARG(QString, text));
    // On failure the message joins the document's text, the last toast and the replace field,
    // which tells whether the typing or the replacing went wrong.
    QVERIFY2(text.startsWith(QStringLiteral("dog and dog and dog")),
             qPrintable(text + QLatin1Char(' ') + find(m_window.data(), QStringLiteral("toastNotification"))->property("lastMessage").toString()
                        + QLatin1Char(' ') + item("replaceField")->property("text").toString()));
    // Both Korean texts say that 3 were replaced: the match display gives it in short and the
    // toast as a sentence.
    QTRY_COMPARE(count->property("text").toString(), QStringLiteral("3개 바꿈"));
    QCOMPARE(find(m_window.data(), QStringLiteral("toastNotification"))->property("lastMessage").toString(),
             QStringLiteral("3개를 바꿨습니다"));
    // A new search counts again.
    QTest::keyClick(m_quickWindow, Qt::Key_Backspace);
    QTest::keyClick(m_quickWindow, Qt::Key_Backspace);
    QTest::keyClick(m_quickWindow, Qt::Key_Backspace);
    clickOn(findField);
    QTest::keyClick(m_quickWindow, Qt::Key_A, Qt::ControlModifier);
    typeKeys(QStringLiteral("dog"));
    // The document now holds "dog" three times, so a search for it must bring the match count back
    // in place of the replace result.
    QTRY_VERIFY(count->property("text").toString().endsWith(QStringLiteral("/3")));
}

void TestBxWindowFeedback::ctrlHomeShowsTheTopOfTheFirstPage()
{
    // Enough lines for several pages.
    QByteArray lines = "<html><body>";
    for (int i = 0; i < 200; ++i)
        lines += "<p>line " + QByteArray::number(i) + "</p>";
    lines += "</body></html>";
    QVERIFY(show(writeFile(QStringLiteral("long.html"), lines)));
    QQuickItem *canvas = item("editorCanvas");
    QVERIFY(canvas);
    clickOn(canvas);
    // Pages are laid out over time; with a single page there might be nothing to scroll.
    QTRY_VERIFY(canvas->property("pageCount").toInt() > 1);
    QTest::keyClick(m_quickWindow, Qt::Key_End, Qt::ControlModifier);
    // Shows that the view has really left the top. Without this, the zero expected after Ctrl+Home
    // could be the value it had all along.
    QTRY_VERIFY(canvas->property("scrollY").toReal() > 500);
    QTest::keyClick(m_quickWindow, Qt::Key_Home, Qt::ControlModifier);
    // The top edge of the first page is in view: nothing above it is hidden.
    QTRY_COMPARE(canvas->property("scrollY").toReal(), 0.0);
}

void TestBxWindowFeedback::toolsTrackChangesButtonHasALabel_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");
    QTest::newRow("Korean") << "ko" << "변경 추적";
    QTest::newRow("English") << "en" << "Track Changes";
}

void TestBxWindowFeedback::toolsTrackChangesButtonHasALabel()
{
    QFETCH(QString, language);
    QFETCH(QString, label);
    QVERIFY(show());
    QObject *vm = m_window->property("editorViewModel").value<QObject *>();
    // The language changes while the window is already shown, so the label has to follow without a
    // restart.
    QVERIFY(QMetaObject::invokeMethod(vm, "setLanguage", Q_ARG(QString, language)));
    QObject *ribbon = find(m_window.data(), QStringLiteral("ribbonBar"));
    QVERIFY(ribbon);
    // Tabs count from zero, and index 5 shows the Tools tab with this button.
    ribbon->setProperty("currentTab", 5);
    QQuickItem *button = item("ribbonToolsTrackChangesToggle");
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible());
    settle(m_quickWindow);
    QCOMPARE(button->property("text").toString(), label);
    // The label is drawn: a text item under the button shows it.
    bool drawn = false;
    // The button's text property could be right with nothing painted, so the test also looks for a
    // visible text item of some width. The class is compared by name, which needs no private Qt
    // header.
    for (QQuickItem *child : button->findChildren<QQuickItem *>()) {
        if (child->inherits("QQuickText") && child->property("text").toString() == label && child->isVisible()
            && child->width() > 0)
            drawn = true;
    }
    QVERIFY(drawn);
    clickOn(button);
    // The document's state and the button's look must change together; if only one did, the button
    // would show the wrong state.
    QVERIFY(vm->property("trackChangesEnabled").toBool());
    QVERIFY(button->property("checked").toBool());
}

void TestBxWindowFeedback::pdfExportSaysSoAndNamesItsDocument()
{
    QVERIFY(show(writeFile(QStringLiteral("quarterly report.txt"), "Numbers\n")));
    QObject *vm = m_window->property("editorViewModel").value<QObject *>();
    const QString target = m_home.filePath(QStringLiteral("out.pdf"));
    // Calls the export directly on the view model with a local file address, so no dialog takes
    // part. The check that follows expects the file to be there when the call returns.
    QVERIFY(QMetaObject::invokeMethod(vm, "exportPdf", Q_ARG(QUrl, QUrl::fromLocalFile(target))));
    QVERIFY(QFile::exists(target));
    QObject *toast = find(m_window.data(), QStringLiteral("toastNotification"));
    QVERIFY(toast);
    QTRY_VERIFY2(toast->property("lastMessage").toString().contains(QStringLiteral("out.pdf")),
                 qPrintable(toast->property("lastMessage").toString()));
    QCOMPARE(toast->property("lastType").toString(), QStringLiteral("success"));
    QPdfDocument pdf;
    QCOMPARE(pdf.load(target), QPdfDocument::Error::None);
    // The title is the name of the source document with its own extension, not that of the PDF
    // written.
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("quarterly report.txt"));
    QCOMPARE(pdf.metaData(QPdfDocument::MetaDataField::Creator).toString(), QStringLiteral("brixo Pennix"));
}

// The file dialog `how` opens ("open": Ctrl+O, "save as": Ctrl+Shift+S,
// "export": the File tab's Export button), once it is on screen.
QObject *TestBxWindowFeedback::openFileDialog(const QString &how)
{
    QObject *browser = find(m_window.data(), QStringLiteral("documentBrowser"));
    if (!browser)
        return nullptr;
    // The property stays cleared for the rest of this window's life, so later dialogs in the same
    // test open as well.
    browser->setProperty("suppressFileDialogs", false);
    QObject *dialog = nullptr;
    if (how == u"open") {
        QTest::keyClick(m_quickWindow, Qt::Key_O, Qt::ControlModifier);
        dialog = find(browser, QStringLiteral("openDialog"));
    } else if (how == u"save as") {
        QTest::keyClick(m_quickWindow, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        dialog = find(browser, QStringLiteral("saveDialog"));
    } else {
        QQuickItem *fileTab = item("ribbonTab_0");
        if (!fileTab)
            return nullptr;
        clickOn(fileTab);
        // The next click follows in the same window. Waiting past the double-click interval keeps
        // the two from being taken as one double click.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
        QQuickItem *button = item("ribbonFileExportButton");
        // An item can be visible before it has a width, and its centre would then be the wrong
        // place to click.
        if (!button || !QTest::qWaitFor([button] { return button->isVisible() && button->width() > 0; }))
            return nullptr;
        clickOn(button);
        dialog = find(m_window.data(), QStringLiteral("pdfExportDialog"));
    }
    // "opened" turns true only when the opening animation has ended, so the caller gets a dialog
    // that is ready for keys; it may take up to ten seconds.
    if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 10000))
        return nullptr;
    return dialog;
}

void TestBxWindowFeedback::fileDialogsStartBesideTheDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name"); // the name proposed
    QTest::newRow("open") << "open" << QString();
    QTest::newRow("save as") << "save as" << "letter.txt";
    // The export swaps the document's extension, making letter.pdf of letter.txt, while Save As
    // keeps the name whole and Open proposes none.
    QTest::newRow("export") << "export" << "letter.pdf";
}

// Each file dialog opens in the folder of the document at hand, and the
// PDF export proposes the document's name.
void TestBxWindowFeedback::fileDialogsStartBesideTheDocument()
{
    QFETCH(QString, how);
    QFETCH(QString, name);
    // writeFile() creates no folders, so this one has to exist first.
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("letters")));
    QVERIFY(show(writeFile(QStringLiteral("letters/letter.txt"), "Words\n")));
    QObject *dialog = openFileDialog(how);
    QVERIFY(dialog);
    QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(m_home.filePath(QStringLiteral("letters"))));
    QObject *nameField = find(dialog, QStringLiteral("fileDialogNameField"));
    QVERIFY(nameField);
    QCOMPARE(nameField->property("text").toString(), name);
    QTest::keyClick(m_quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

// A document never saved: the dialogs open in the folder the last file was
// saved in, and the export proposes the document's name there.
void TestBxWindowFeedback::fileDialogsStartInTheLastFolderUsed()
{
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("kept")));
    QVERIFY(show(writeFile(QStringLiteral("first.txt"), "Words\n")));
    QObject *save = openFileDialog(QStringLiteral("save as"));
    QVERIFY(save);
    QObject *nameField = find(save, QStringLiteral("fileDialogNameField"));
    QVERIFY(nameField);
    QTRY_VERIFY(nameField->property("activeFocus").toBool());
    QTest::keyClick(m_quickWindow, Qt::Key_A, Qt::ControlModifier);
    // The full path replaces the selected proposal, so this one entry gives both the folder and
    // the name. The document was opened from the folder above, which makes "kept" a real change of
    // folder.
    typeKeys(m_home.filePath(QStringLiteral("kept/second.txt")));
    QTest::keyClick(m_quickWindow, Qt::Key_Return);
    // The file must be there before Ctrl+N, or the new document could be asked for while the
    // saving still runs.
    QTRY_VERIFY(QFile::exists(m_home.filePath(QStringLiteral("kept/second.txt"))));
    QTRY_VERIFY(!save->property("visible").toBool());

    QTest::keyClick(m_quickWindow, Qt::Key_N, Qt::ControlModifier);
    QObject *vm = m_window->property("editorViewModel").value<QObject *>();
    // The view model is fetched again at each try, because a new document may bring another one.
    // The wait ends when the name no longer contains "second".
    QTRY_VERIFY((vm = m_window->property("editorViewModel").value<QObject *>()) && !vm->property("fileName").toString().contains(QStringLiteral("second")));
    const QUrl kept = QUrl::fromLocalFile(m_home.filePath(QStringLiteral("kept")));
    for (const QString &how : {QStringLiteral("open"), QStringLiteral("save as"), QStringLiteral("export")}) {
        QObject *dialog = openFileDialog(how);
        QVERIFY2(dialog, qPrintable(how));
        QCOMPARE(dialog->property("currentFolder").toUrl(), kept);
        if (how == u"export") {
            const QString proposed = find(dialog, QStringLiteral("fileDialogNameField"))->property("text").toString();
            // The name of an unsaved document gets ".pdf" added as it is, with no extension taken
            // off.
            QCOMPARE(proposed, vm->property("fileName").toString() + QStringLiteral(".pdf"));
        }
        QTest::keyClick(m_quickWindow, Qt::Key_Escape);
        // Each dialog has to be gone before the next shortcut, which might otherwise go to the
        // open dialog.
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
}

void TestBxWindowFeedback::fileDialogsHideOurRecoveryCopies_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("open") << "open";
    QTest::newRow("save as") << "save as";
}

// The copy the program keeps beside an open document ("~$" and the
// document's name) is not listed in the file dialogs; files whose names
// only begin with "~" or "$", and folders, are.
void TestBxWindowFeedback::fileDialogsHideOurRecoveryCopies()
{
    QFETCH(QString, how);
    // A folder that bears the "~$" mark: it must be listed, since the rule hides files alone. The
    // call also creates the "copies" folder the files below go into.
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("copies/~$notes.txt.versions")));
    for (const char *name : {"~$notes.txt", "~notes.txt", "$notes.txt", "~$memo.hwpx", "~memo.hwpx"})
        QVERIFY(!writeFile(QStringLiteral("copies/") + QLatin1String(name), "Words\n").isEmpty());
    QVERIFY(show(writeFile(QStringLiteral("copies/notes.txt"), "Words\n")));
    QObject *dialog = openFileDialog(how);
    QVERIFY(dialog);
    QObject *list = find(dialog, QStringLiteral("fileDialogList"));
    QVERIFY(list);
    // Collects the names shown, row by row. A row without an item gives an empty string, so it
    // cannot be mistaken for a listed file.
    const auto rows = [&]() {
        QStringList names;
        for (int i = 0; i < list->property("count").toInt(); ++i) {
            QObject *row = find(list, QStringLiteral("fileDialogRow%1").arg(i));
            names << (row ? row->property("fileName").toString() : QString());
        }
        return names;
    };
    // The folder's contents may arrive late. Until notes.txt is listed, the absence of the hidden
    // copies would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(rows().contains(QStringLiteral("notes.txt")), 10000);
    const QStringList names = rows();
    // One copy belongs to the open document and the other to a document that is not open; both
    // must stay out of the list.
    QVERIFY2(!names.contains(QStringLiteral("~$notes.txt")) && !names.contains(QStringLiteral("~$memo.hwpx")),
             qPrintable(names.join(u',')));
    for (const char *name : {"~notes.txt", "$notes.txt", "~$notes.txt.versions"})
        QVERIFY2(names.contains(QLatin1String(name)), qPrintable(names.join(u',')));
    QTest::keyClick(m_quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

void TestBxWindowFeedback::typedExtensionChoosesTheType_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("type"); // the type shown afterwards
    QTest::newRow("docx") << "report.docx" << "*.docx";
    QTest::newRow("odt") << "report.odt" << "*.odt";
    // The extension is matched without regard to case.
    QTest::newRow("upper-case PDF") << "report.PDF" << "*.pdf";
    // No type belongs to .xyz, so the box is expected to show *.hwpx.
    QTest::newRow("unknown extension") << "report.xyz" << "*.hwpx";
}

// While a name is typed into Save As, the type shown follows its extension.
void TestBxWindowFeedback::typedExtensionChoosesTheType()
{
    QFETCH(QString, typed);
    QFETCH(QString, type);
    QVERIFY(show());
    QObject *dialog = openFileDialog(QStringLiteral("save as"));
    QVERIFY(dialog);
    QObject *nameField = find(dialog, QStringLiteral("fileDialogNameField"));
    QObject *typeBox = find(dialog, QStringLiteral("fileDialogTypeBox"));
    QVERIFY(nameField && typeBox);
    // The field must have the keyboard before Ctrl+A, or the proposed name would not be selected
    // and the typed one would not replace it.
    QTRY_VERIFY(nameField->property("activeFocus").toBool());
    QTest::keyClick(m_quickWindow, Qt::Key_A, Qt::ControlModifier);
    typeKeys(typed);
    QTRY_VERIFY2(typeBox->property("displayText").toString().contains(type),
                 qPrintable(typeBox->property("displayText").toString()));
    QTest::keyClick(m_quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

// Closing a changed document asks about it by its name.
void TestBxWindowFeedback::closePromptNamesTheDocument()
{
    QVERIFY(show(writeFile(QStringLiteral("minutes.txt"), "Words\n")));
    QQuickItem *canvas = item("editorCanvas");
    QVERIFY(canvas);
    clickOn(canvas);
    typeKeys(QStringLiteral("x"));
    QObject *vm = m_window->property("editorViewModel").value<QObject *>();
    // The prompt concerns a changed document, so Ctrl+W has to wait until the typed letter has
    // marked it as such.
    QTRY_VERIFY(vm->property("isModified").toBool());
    QTest::keyClick(m_quickWindow, Qt::Key_W, Qt::ControlModifier);
    QObject *prompt = find(m_window.data(), QStringLiteral("saveConfirmDialog"));
    QVERIFY(prompt);
    QTRY_VERIFY(prompt->property("visible").toBool());
    QVERIFY2(prompt->property("message").toString().contains(QStringLiteral("minutes.txt")),
             qPrintable(prompt->property("message").toString()));
    // Escape dismisses the question, so the test ends without saving anything.
    QTest::keyClick(m_quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!prompt->property("visible").toBool());
}

// A click on the table grid with no pointer move over the grid before it
// (the press and release alone, as a touch or a pointer that stood still
// gives them) puts in the table of the cell under it.
void TestBxWindowFeedback::tableGridTakesAClickWithoutAMove()
{
    QVERIFY(show(writeFile(QStringLiteral("grid.html"), "<html><body><p>Above</p></body></html>")));
    QQuickItem *canvas = item("editorCanvas");
    QVERIFY(canvas);
    clickOn(canvas);
    QTest::keyClick(m_quickWindow, Qt::Key_End, Qt::ControlModifier);
    clickOn(item("ribbonTab_2"));
    clickOn(item("ribbonInsertInsertTableButton"));
    QQuickItem *grid = item("tableInsertGrid");
    QVERIFY(grid);
    QTRY_VERIFY(grid->isVisible() && grid->width() > 0);
    settle(m_quickWindow);
    // Cells of 20 px with a gap of 2: the third column, the second row.
    const QPoint cell = grid->mapToScene(QPointF(44 + 10, 22 + 10)).toPoint();
    // Columns and rows repeat every 22 pixels. The third column runs from 44 to 64 and the second
    // row from 22 to 42, so the point (54, 32) is the middle of that cell and stands for 2 rows by
    // 3 columns.
    QTest::mousePress(m_quickWindow, Qt::LeftButton, Qt::NoModifier, cell);
    QTest::mouseRelease(m_quickWindow, Qt::LeftButton, Qt::NoModifier, cell);
    QTRY_VERIFY_WITH_TIMEOUT(canvas->property("isInTable").toBool(), 10000);
    // The row and column counts are read from the C++ class, hence the cast from the plain item.
    auto *pennixCanvas = qobject_cast<brixo::Pennix::BxExtendedCanvas *>(canvas);
    QVERIFY(pennixCanvas);
    QCOMPARE(pennixCanvas->tableRowCount(), 2);
    QCOMPARE(pennixCanvas->tableColumnCount(), 3);
}

// A table made from the Insert tab's grid is drawn with its own pen around
// every cell: the cell border dialog, opened from the menu of a click into a
// cell, shows that line on all four sides.
void TestBxWindowFeedback::cellBorderDialogShowsTheLinesDrawn()
{
    QVERIFY(show(writeFile(QStringLiteral("above.html"), "<html><body><p>Above</p></body></html>")));
    QQuickItem *canvas = item("editorCanvas");
    QVERIFY(canvas);
    clickOn(canvas);
    QTest::keyClick(m_quickWindow, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(insertTableFromTheGrid(m_quickWindow, m_window.data(), 2, 2));
    // The caret must stand in the new table first, since the right click below is aimed at it and
    // has to hit a cell.
    QTRY_VERIFY(canvas->property("isInTable").toBool());
    settle(m_quickWindow);

    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(canvas, &query);
    const QRectF caret = query.value(Qt::ImCursorRectangle).toRectF();
    QTest::mouseClick(m_quickWindow, Qt::RightButton, Qt::NoModifier,
                      canvas->mapToScene(caret.center() + QPointF(2, 0)).toPoint());
    QObject *menu = find(m_window.data(), QStringLiteral("editorContextMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    QObject *tableMenu = find(m_window.data(), QStringLiteral("ctxTableMenu"));
    QVERIFY(tableMenu);
    auto *list = qobject_cast<QQuickItem *>(menu->property("contentItem").value<QObject *>());
    QVERIFY(list);
    QQuickItem *entry = nullptr;
    for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        // The entry is recognised by the sub-menu it opens, whatever its label or place.
        if (child->property("subMenu").value<QObject *>() == tableMenu)
            entry = child;
    }
    QVERIFY(entry);
    clickOn(entry);
    QTRY_VERIFY(tableMenu->property("opened").toBool());
    QQuickItem *borderItem = item("ctxCellBorderItem");
    QVERIFY(borderItem);
    // The sub-menu's entry needs its final size before its centre can be clicked.
    QTRY_VERIFY(borderItem->isVisible() && borderItem->width() > 0);
    clickOn(borderItem);
    QObject *dialog = find(m_window.data(), QStringLiteral("cellBorderDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("_borderStyle").toString(), QStringLiteral("solid"));
    QVERIFY(dialog->property("_borderWidth").toDouble() > 0);
    // The name of the side serves as the failure message, so a missing line is known at once.
    for (const char *side : {"cellBorderTopCheck", "cellBorderBottomCheck", "cellBorderLeftCheck", "cellBorderRightCheck"})
        QVERIFY2(find(dialog, QString::fromLatin1(side))->property("checked").toBool(), side);
    QTest::keyClick(m_quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

void TestBxWindowFeedback::escapeClosesTheRibbonsPopup_data()
{
    QTest::addColumn<QString>("tab");       // the ribbon's tab that shows the opener
    QTest::addColumn<QString>("holder");    // the control the opener and popup are found in, when several
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("popup");
    QTest::newRow("bullets and numbering") << "ribbonTab_1" << QString() << "bulletMainButton" << "bulletPopup";
    QTest::newRow("line spacing") << "ribbonTab_1" << QString() << "lineSpacingMainButton" << "lineSpacingPopup";
    // Both colour controls contain parts with these same two names. A search from the window could
    // find the wrong control's part, so the holder narrows it.
    QTest::newRow("font colour") << "ribbonTab_1" << "fontColorBtn" << "colorArrowButton" << "colorPopup";
    QTest::newRow("highlight colour") << "ribbonTab_1" << "highlightColorBtn" << "colorArrowButton" << "colorPopup";
    QTest::newRow("table grid") << "ribbonTab_2" << QString() << "ribbonInsertInsertTableButton"
                                << "tableInsertPopup";
    QTest::newRow("page-number menu") << "ribbonTab_3" << QString() << "ribbonPagePageNumberButton"
                                      << "pageNumberMenu";
}

// A popup or menu opened from the ribbon while the page has the keyboard
// closes at Escape, and the keyboard is the page's again: the next letter
// is typed into the document.
void TestBxWindowFeedback::escapeClosesTheRibbonsPopup()
{
    QFETCH(QString, tab);
    QFETCH(QString, holder);
    QFETCH(QString, opener);
    QFETCH(QString, popup);
    QVERIFY(show(writeFile(QStringLiteral("words.html"), "<html><body><p>one two</p></body></html>")));
    settle(m_quickWindow);
    QQuickItem *canvas = item("editorCanvas");
    QVERIFY(canvas);
    clickOn(canvas);
    QTRY_VERIFY(canvas->hasActiveFocus());
    const int pause = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
    // The clicks on the page, the tab and the opener follow one another in one window; a pause
    // longer than the double-click interval keeps them single.
    QTest::qWait(pause);
    clickOn(item(tab.toLatin1().constData()));
    QObject *scope = holder.isEmpty() ? m_window.data() : find(m_window.data(), holder);
    QVERIFY(scope);
    auto *button = qobject_cast<QQuickItem *>(find(scope, opener));
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible() && button->width() > 0);
    settle(m_quickWindow);
    QTest::qWait(pause);
    clickOn(button);
    QObject *shown = find(scope, popup);
    QVERIFY(shown);
    QTRY_VERIFY(shown->property("opened").toBool());

    QTest::keyClick(m_quickWindow, Qt::Key_Escape);
    QTRY_VERIFY(!shown->property("visible").toBool());
    // The keyboard has to be back on the canvas before the letter is sent, or the letter would be
    // lost to the ribbon.
    QTRY_VERIFY(canvas->hasActiveFocus());
    QTest::keyClick(m_quickWindow, Qt::Key_End, Qt::ControlModifier);
    // Typed at the end of "one two", the letter makes "twoz".
    typeKeys(QStringLiteral("z"));
    auto *page = qobject_cast<brixo::Pennix::BxExtendedCanvas *>(canvas);
    QVERIFY(page && page->textDocument());
    QTRY_VERIFY(page->textDocument()->toPlainText().contains(QStringLiteral("twoz")));
}

void TestBxWindowFeedback::ribbonToolTipStandsBelowItsButton_data()
{
    QTest::addColumn<QString>("tab");      // the ribbon's tab that shows the control
    QTest::addColumn<QString>("control");
    // Chooses which distance is checked: below the control in the ribbon, above it elsewhere.
    QTest::addColumn<bool>("inRibbon");    // else the style's place: above it
    // The table grid's button, at the window's left edge, holds the grid's
    // popup; the page-number button holds its menu.
    QTest::newRow("insert table") << "ribbonTab_2" << "ribbonInsertInsertTableButton" << true;
    QTest::newRow("insert picture") << "ribbonTab_2" << "ribbonInsertInsertImageButton" << true;
    QTest::newRow("page numbers") << "ribbonTab_3" << "ribbonPagePageNumberButton" << true;
    QTest::newRow("bold, a toggle") << "ribbonTab_1" << "ribbonBoldButton" << true;
    // After a ribbon button's, a control outside the ribbon.
    QTest::newRow("the status bar's zoom, after a ribbon button's") << "ribbonTab_2" << "zoomLabel" << false;
}

// The pointer rests on a control of the ribbon: its tool tip comes up just
// below it, never over the tabs, the title bar or the window's logo above
// the ribbon's buttons. Elsewhere the tool tip stands where the style puts
// it, just above its control.
void TestBxWindowFeedback::ribbonToolTipStandsBelowItsButton()
{
    QFETCH(QString, tab);
    QFETCH(QString, control);
    QFETCH(bool, inRibbon);
    QVERIFY(show());
    clickOn(item(tab.toLatin1().constData()));
    QQuickItem *tableButton = item("ribbonInsertInsertTableButton");
    QQuickItem *target = item(control.toLatin1().constData());
    QVERIFY(target && tableButton);
    QTRY_VERIFY(target->isVisible() && target->width() > 0);
    settle(m_quickWindow);
    // The one tool tip the window's controls share, through the control's
    // attached properties.
    QQmlExpression shared(qmlContext(target), target, QStringLiteral("ToolTip.toolTip"));
    // ToolTip is an attached property and is reached by evaluating an expression in the control's
    // own QML context. If that fails the pointer is null, and the expression's error is printed.
    auto *toolTip = shared.evaluate().value<QObject *>();
    QVERIFY2(toolTip, qPrintable(shared.error().toString()));
    QQmlExpression text(qmlContext(target), target, QStringLiteral("ToolTip.text"));
    const QString tip = text.evaluate().toString();
    QVERIFY(!tip.isEmpty());
    // Moves the pointer in two steps one pixel apart, so that a real movement takes place even
    // when it already stands at the centre.
    const auto hover = [this](QQuickItem *over) {
        const QPoint centre = over->mapRectToScene(QRectF(0, 0, over->width(), over->height())).center().toPoint();
        QTest::mouseMove(m_quickWindow, centre - QPoint(0, 1));
        QTest::mouseMove(m_quickWindow, centre);
    };
    // The tip is first shown at a ribbon button, because it is one shared object: the place it was
    // given there must not stay with it for the next control.
    if (!inRibbon) {
        hover(tableButton);
        QTRY_VERIFY_WITH_TIMEOUT(toolTip->property("opened").toBool(), 10000);
    }
    hover(target);
    // The tip may still be open for the control before, so its text must match too before its
    // place is measured.
    QTRY_VERIFY_WITH_TIMEOUT(toolTip->property("opened").toBool() && toolTip->property("text").toString() == tip,
                             10000);
    auto *content = qobject_cast<QQuickItem *>(toolTip->property("contentItem").value<QObject *>());
    QVERIFY(content && content->parentItem());
    // The content's parent is the item that draws the whole tip, padding and background included,
    // so its box is the outline the user sees.
    QQuickItem *drawn = content->parentItem();
    const QRectF shown = drawn->mapRectToScene(QRectF(0, 0, drawn->width(), drawn->height()));
    const QRectF on = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    const QString where = QStringLiteral("tip at %1,%2 %3x%4, control at %5,%6 %7x%8")
                              .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                              .arg(on.x()).arg(on.y()).arg(on.width()).arg(on.height());
    // Across: the tip overlaps its control.
    QVERIFY2(shown.left() < on.right() && on.left() < shown.right(), qPrintable(where));
    // With a control ending at y 120, a ribbon tip may start anywhere from 120 to 132. Outside the
    // ribbon the tip ends at most 32 pixels above the control's top. Neither may overlap its
    // control vertically.
    if (inRibbon) {
        // Just below, clear of the tab headers above the buttons.
        QVERIFY2(shown.top() >= on.bottom() && shown.top() - on.bottom() <= 12, qPrintable(where));
        QQuickItem *header = item(tab.toLatin1().constData());
        QVERIFY2(shown.top() >= header->mapRectToScene(QRectF(0, 0, header->width(), header->height())).bottom(),
                 qPrintable(where));
    } else {
        // Material's place: 24 pixels above it.
        QVERIFY2(shown.bottom() <= on.top() && on.top() - shown.bottom() <= 32, qPrintable(where));
    }
    // Moving the pointer to the middle of the window takes it off the control, and the test ends
    // only when the tip is gone.
    QTest::mouseMove(m_quickWindow, QPoint(int(m_quickWindow->width()) / 2, int(m_quickWindow->height()) / 2));
    QTRY_VERIFY_WITH_TIMEOUT(!toolTip->property("visible").toBool(), 10000);
}

void TestBxWindowFeedback::ribbonToolTipGivesWayToItsButtonsPopup_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("popup"); // what the button opens, just below itself
    QTest::newRow("the table grid") << "ribbonTab_2" << "ribbonInsertInsertTableButton" << "tableInsertPopup";
    QTest::newRow("the page-number menu") << "ribbonTab_3" << "ribbonPagePageNumberButton" << "pageNumberMenu";
}

// The pointer rests on a ribbon button until its tip shows, then clicks it:
// the popup the button opens stands below it where the tip stood, and the
// tip goes while the popup is open, so that it covers none of the popup.
void TestBxWindowFeedback::ribbonToolTipGivesWayToItsButtonsPopup()
{
    QFETCH(QString, tab);
    QFETCH(QString, control);
    QFETCH(QString, popup);
    QVERIFY(show());
    clickOn(item(tab.toLatin1().constData()));
    QQuickItem *target = item(control.toLatin1().constData());
    QVERIFY(target);
    QTRY_VERIFY(target->isVisible() && target->width() > 0);
    settle(m_quickWindow);
    QQmlExpression shared(qmlContext(target), target, QStringLiteral("ToolTip.toolTip"));
    auto *toolTip = shared.evaluate().value<QObject *>();
    QVERIFY2(toolTip, qPrintable(shared.error().toString()));
    // One point serves both the hovering and the click, so the pointer does not leave the button
    // in between. A tip that goes away must then go because of the popup.
    const QPoint centre =
        target->mapRectToScene(QRectF(0, 0, target->width(), target->height())).center().toPoint();
    QTest::mouseMove(m_quickWindow, centre - QPoint(0, 1));
    QTest::mouseMove(m_quickWindow, centre);
    QTRY_VERIFY_WITH_TIMEOUT(toolTip->property("opened").toBool(), 10000);
    QTest::mouseClick(m_quickWindow, Qt::LeftButton, Qt::NoModifier, centre);
    QObject *opened = find(m_window.data(), popup);
    QVERIFY(opened);
    QTRY_VERIFY_WITH_TIMEOUT(opened->property("opened").toBool(), 10000);
    // The tip may fade out after the popup has opened, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!toolTip->property("visible").toBool(), 10000);
    // Still so a while later, the pointer resting on the button.
    settle(m_quickWindow);
    // Checked without waiting this time: the popup must still be open and the tip must not have
    // come back.
    QVERIFY(opened->property("opened").toBool());
    QVERIFY(!toolTip->property("visible").toBool());
}

QTEST_MAIN(TestBxWindowFeedback)
#include "tst_bxwindowfeedback.moc"
