/*
 * Drives the ribbon's QML controls with synthetic mouse and key events and checks the sizes,
 * signals and property values that come back. Most tests build a small window of their own from a
 * QML string, through windowWith() and the harness's create(), and drop it on return, so their
 * items don't touch one another. The page tests share one real main window instead, which
 * mainWindow() loads on first use and cleanupTestCase() destroys. What a test changes there, such
 * as the current tab, the font or a panel, stays in place for the tests after it. Qt Test runs the
 * slots in their declared order, and init() puts the theme back before each test and data row.
 */
#include <QtTest>

#include <QGuiApplication>
#include <QQmlEngine>
#include <QStyleHints>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlContext>

#include "app/theme/bxcolors.h"
#include "bxcorpus.h"
#include "bxqmlharness.h"

using namespace BxQmlHarness;

namespace {

// A window of the given QML items, loaded from the module brixo.Pennix.
QByteArray windowWith(const QByteArray &items, int width = 1280)
{
    // The items are pasted straight into the ApplicationWindow's body, so a caller may also pass
    // an id or property declarations for the window itself, as toggleShowsOnlyTheBoundState()
    // does. The window shows itself as soon as it is created; a test that sends it events must
    // still wait until it is exposed or active.
    return "import QtQuick\nimport QtQuick.Controls\nimport brixo.Pennix\nimport brixo.Common\n"
           "ApplicationWindow { width: " + QByteArray::number(width) + "; height: 400; visible: true\n"
           + items + "\n}\n";
}

// A property that does not exist reads as an invalid QVariant, and toReal() turns that into 0. A
// misspelt name therefore shows up as a wrong number and not as an error, and a comparison with 0
// can't tell the two apart. The object must not be null.
qreal real(QObject *object, const char *property)
{
    return object->property(property).toReal();
}

// Scene coordinates are what QTest::mouseClick() expects for a QQuickWindow, since the scene
// starts at the window's top left corner. An odd size gives a half pixel, which the callers round
// with toPoint().
QPointF centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// The click goes to a point of the window, so it reaches whatever lies on top there, which need
// not be the item. The item must already be in a window. Two calls in quick succession on one spot
// can merge into a double click, which is why several tests wait out mouseDoubleClickInterval()
// between clicks.
void click(QQuickItem *item)
{
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centreOf(item).toPoint());
}

// Sends one press and release for each byte, so the text must be ASCII. The keys go to the window,
// which hands them to the item with active focus; the caller has to give the field focus first.
// fileDialogAnswers() builds its own key events because its path holds Hangul.
void typeText(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

// Gives null for an object that is not a visual item. Popups and dialogs are plain QObjects, so
// tests fetch those with find() and keep this for things that have a size and a position.
QQuickItem *item(QObject *root, const char *name)
{
    return qobject_cast<QQuickItem *>(find(root, QLatin1String(name)));
}

} // namespace

// The ribbon's building blocks and its frame, each loaded from the module
// brixo.Pennix; the pages are tested through the real main window.
class TestBxRibbon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Qt Test calls a slot ending in _data first, to fill the table, and then runs the slot of the
    // same name once for every row. The column names there must match the QFETCH names, and the
    // column types the fetched types.
    void buttonSizes_data();
    void buttonSizes();
    void smallButtonsInAColumnShareTheWidestWidth();
    void inertButtonTakesNoClick();
    void toggleSizes_data();
    void toggleSizes();
    void toggleShowsOnlyTheBoundState_data();
    void toggleShowsOnlyTheBoundState();
    void groupGeometry();
    void panelAndSeparator();

    void fontSizeSteps_data();
    void fontSizeSteps();
    void fontSizeShownForm_data();
    void fontSizeShownForm();
    void fontSizeFieldRevertsAndReadsTheLocale();
    void fontFamilyRows_data();
    void fontFamilyRows();
    void fontFamilyPopupToggles();
    void fontListHeadsOnlyItsSections_data();
    void fontListHeadsOnlyItsSections();
    void colourPalettes();
    void colourLightness_data();
    void colourLightness();
    void colourMarksAndChoices();
    void customColourSquareDrawnAndPicked();
    void bulletSymbols_data();
    void bulletSymbols();
    void lineSpacingLabelsAndMarks();
    void styleGalleryCardsAndScrolling();
    void styleGalleryAsksBeforeOverwriting();
    void styleCardLabelsClearOfTheArrows();

    void frameHeightsAndShortcut();
    void tabHeaders();
    void contextualTabs();
    void keyHints_data();
    void keyHints();
    void autoBookmarksNeverCollide();
    void translationNeedsASelection();
    void fileDialogAnswers_data();
    void fileDialogAnswers();
    void hanjaPicker();
    void aiReplyBelongsToTheAskingDocument();

    void pageGroups_data();
    void pageGroups();
    void groupLaunchersOpenTheirDialogs_data();
    void groupLaunchersOpenTheirDialogs();
    void gridSettingsButtonLitOnlyWhileItsDialogIsOpen();
    void pageColourRefusedOnAReadOnlyDocument();
    void homeBoxesFollowTheDocument();
    void pageControlCounts_data();
    void pageControlCounts();
    void lockedDocumentRefusals_data();
    void lockedDocumentRefusals();
    void pageControlsTakeEffect_data();
    void pageControlsTakeEffect();

    void cleanupTestCase();

private:
    // These two sit outside the slots section, so Qt Test does not take them for test functions.
    QObject *mainWindow();
    // Works on m_window without loading it, so the test must have had a non-null result from
    // mainWindow() before.
    bool clickOnTab(int tab, const QString &name);

    // Holds the settings, the working copy of the corpus document and the files made for the file
    // dialogs. It is declared before m_window, so that the window is destroyed first even when
    // cleanupTestCase() has not run.
    QTemporaryDir m_home;
    // Null until mainWindow() has created the window; owns it from then on.
    QScopedPointer<QObject> m_window;
};

// The order matters here: the graphics API has to be chosen before the first QQuickWindow of the
// process is constructed, so it can't move into a single test. customColourSquareDrawnAndPicked()
// checks later that the software renderer is really in use.
void TestBxRibbon::initTestCase()
{
    // When initTestCase() fails, Qt Test runs none of the test functions, so no test goes on
    // without a directory for its settings and files.
    QVERIFY(m_home.isValid());
    BxQmlHarness::useSettingsIn(m_home.path(), QStringLiteral("brixo Pennix Ribbon"));
    // The renderer of machines without a GPU, which draws no shaders: what
    // the ribbon and its dialogs show must not need them.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

void TestBxRibbon::cleanupTestCase()
{
    // The main window goes while the directory with its document is still there. If no page test
    // created a window the pointer is null and the reset does nothing.
    m_window.reset();
}

void TestBxRibbon::init()
{
    // BxColors is one object for the whole process, and the "dark mode" and "high contrast" rows
    // of pageControlsTakeEffect() change it. Setting the theme here keeps such a change from
    // reaching the next row or test.
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("dark"));
}

void TestBxRibbon::buttonSizes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withIcon");
    // A value of 0 means that the row sets no height and the button takes its own.
    QTest::addColumn<int>("setHeight");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");
    // Small: 6 + 18 + 6; large: at least 48, at most 10 + 64 + 10; default
    // icon-only at the toolbar height: 42 x 36.
    QTest::newRow("small icon only") << "small" << "" << true << 0 << 30.0 << 22.0;
    QTest::newRow("large short label") << "large" << "가" << true << 0 << 48.0 << 86.0;
    QTest::newRow("large long label") << "large" << "Save the current document as a template" << true << 0 << 84.0 << 86.0;
    QTest::newRow("iconOnly at toolbar height") << "iconOnly" << "" << true << 36 << 42.0 << 36.0;
}

void TestBxRibbon::buttonSizes()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(bool, withIcon);
    QFETCH(int, setHeight);
    QFETCH(qreal, width);
    QFETCH(qreal, height);
    // The row's text goes into a QML string literal unescaped, so a row must not contain a double
    // quote or a backslash.
    QByteArray qml = "BxRibbonButton { objectName: \"b\"; displayMode: \"" + mode.toUtf8() + "\"; text: \""
                     + text.toUtf8() + "\"";
    if (withIcon)
        qml += "; iconSource: \"qrc:/icons/save.svg\"";
    // The property is left out for 0 instead of being written as "height: 0", because an explicit
    // height would replace the implicit one that the row wants to measure.
    if (setHeight > 0)
        qml += "; height: " + QByteArray::number(setHeight);
    qml += " }";
    QScopedPointer<QObject> window(create(engine(), windowWith(qml)));
    QVERIFY(window);
    QQuickItem *button = item(window.data(), "b");
    QVERIFY(button);
    QCOMPARE(button->width(), width);
    QCOMPARE(button->height(), height);
    // The width holds paddings and content, label included.
    QVERIFY(button->width() >= real(button, "leftPadding") + real(button, "implicitContentWidth")
                                   + real(button, "rightPadding") - 0.5);
}

// Puts the same labels into a Column, a Grid and a Row. Each button's implicitWidth is what it
// would take by itself, and width is what it was given, so comparing the two shows whether a
// container made its buttons share a width.
void TestBxRibbon::smallButtonsInAColumnShareTheWidestWidth()
{
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        Column {
            objectName: "column"
            BxRibbonButton { objectName: "c1"; displayMode: "small"; text: "a" }
            BxRibbonButton { objectName: "c2"; displayMode: "small"; text: "a much longer label" }
            BxRibbonButton { objectName: "c3"; displayMode: "small"; iconSource: "qrc:/icons/save.svg" }
        }
        Grid {
            y: 100; rows: 3; flow: Grid.TopToBottom
            BxRibbonButton { objectName: "g1"; displayMode: "small"; text: "a" }
            BxRibbonButton { objectName: "g2"; displayMode: "small"; text: "a much longer label" }
        }
        Row {
            y: 200
            BxRibbonButton { objectName: "r1"; displayMode: "small"; text: "a" }
            BxRibbonButton { objectName: "r2"; displayMode: "small"; text: "a much longer label" }
        }
    )")));
    QVERIFY(window);
    const qreal widest = real(find(window.data(), "c2"), "implicitWidth");
    // If both labels came out equally wide, the equal widths checked below would prove nothing, so
    // the test first makes sure that they differ.
    QVERIFY(widest > real(find(window.data(), "c1"), "implicitWidth"));
    for (const char *name : { "c1", "c2", "c3" })
        QCOMPARE(item(window.data(), name)->width(), widest);
    // A grid or a row is no stack: each button keeps its own width.
    for (const char *name : { "g1", "r1" })
        QCOMPARE(item(window.data(), name)->width(), real(find(window.data(), name), "implicitWidth"));
    // Comparing g1 with its own implicitWidth would also succeed if sharing had raised the
    // implicit width itself. That it stays below the column's width rules this out.
    QVERIFY(item(window.data(), "g1")->width() < widest);
}

void TestBxRibbon::inertButtonTakesNoClick()
{
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        BxRibbonButton {
            objectName: "b"; displayMode: "large"; text: "AI"; iconSource: "qrc:/icons/save.svg"
            unavailableReason: "no key"
        }
    )")));
    QVERIFY(window);
    QQuickItem *button = item(window.data(), "b");
    // Mouse events count on a window that is on the screen; sent earlier, the clicks could be lost
    // and the zero below would mean nothing.
    QVERIFY(QTest::qWaitForWindowExposed(button->window()));
    QVERIFY(button->property("inert").toBool());
    // The zero count is backed by the last step, which clicks the same point once the reason is
    // cleared and expects exactly one signal. Without that, clicks that merely missed the button
    // would pass too.
    QSignalSpy clicked(button, SIGNAL(clicked()));
    for (Qt::MouseButton mouseButton : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton })
        QTest::mouseClick(button->window(), mouseButton, Qt::NoModifier, centreOf(button).toPoint());
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!button->property("pressed").toBool());
    // Without a reason the same click goes through.
    button->setProperty("unavailableReason", QString());
    click(button);
    QCOMPARE(clicked.count(), 1);
}

void TestBxRibbon::toggleSizes_data()
{
    QTest::addColumn<QByteArray>("props");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");
    QTest::newRow("icon") << QByteArray("iconSource: \"qrc:/icons/bold.svg\"") << 36.0 << 62.0;
    // An explicit height changes the height alone: the width stays at 36, as in the row before,
    // while the height goes from 62 to 36.
    QTest::newRow("home row") << QByteArray("iconSource: \"qrc:/icons/bold.svg\"; height: 36") << 36.0 << 36.0;
    QTest::newRow("text") << QByteArray("text: \"B\"") << 32.0 << 62.0;
}

void TestBxRibbon::toggleSizes()
{
    QFETCH(QByteArray, props);
    QFETCH(qreal, width);
    QFETCH(qreal, height);
    QScopedPointer<QObject> window(create(engine(), windowWith("BxRibbonToggleButton { objectName: \"t\"; " + props + " }")));
    QVERIFY(window);
    QQuickItem *toggle = item(window.data(), "t");
    QCOMPARE(toggle->width(), width);
    QCOMPARE(toggle->height(), height);
}

void TestBxRibbon::toggleShowsOnlyTheBoundState_data()
{
    QTest::addColumn<bool>("accepts");
    QTest::addColumn<bool>("lit");
    QTest::newRow("document takes the change") << true << true;
    QTest::newRow("document refuses") << false << false;
}

void TestBxRibbon::toggleShowsOnlyTheBoundState()
{
    // By the time onClicked runs, the button has already flipped its own checked, and that is the
    // value the handler takes as the wish. In the refusing row askedFor becomes true while
    // documentFlag stays false, so checked has to fall back to false. In the accepting row
    // documentFlag turns true and checked stays lit.
    QFETCH(bool, accepts);
    QFETCH(bool, lit);
    // The handler reads the asked-for state; the document answers or not.
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        id: win
        property bool documentFlag: false
        property bool accepts: false
        property bool askedFor: false
        BxRibbonToggleButton {
            objectName: "t"; iconSource: "qrc:/icons/bold.svg"
            shownState: win.documentFlag
            onClicked: { win.askedFor = checked; if (win.accepts) win.documentFlag = checked }
        }
    )")));
    QVERIFY(window);
    window->setProperty("accepts", accepts);
    QQuickItem *toggle = item(window.data(), "t");
    QVERIFY(QTest::qWaitForWindowExposed(toggle->window()));
    click(toggle);
    // Shows that the click arrived and asked for "on". In the refusing row the unlit button would
    // otherwise look the same as a button that was never clicked.
    QVERIFY(window->property("askedFor").toBool());
    QTRY_COMPARE(toggle->property("checked").toBool(), lit);
    // QTRY_COMPARE returns at the first match, which may come before a late flip. The second look
    // after 50 ms catches a state that settles and then changes again.
    QTest::qWait(50);
    QCOMPARE(toggle->property("checked").toBool(), lit);
    // And it follows the document when the document changes by itself.
    window->setProperty("documentFlag", !lit);
    // A click that wrote checked directly would have broken an ordinary binding on it. Following
    // the flag now shows that the link outlived the click. No wait is needed, as bindings update
    // while setProperty() runs.
    QCOMPARE(toggle->property("checked").toBool(), !lit);
}

void TestBxRibbon::groupGeometry()
{
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        Row {
            BxRibbonGroup {
                objectName: "g"; label: "글꼴"; showDialogLauncher: true
                Rectangle { implicitWidth: 100; implicitHeight: 40; width: 100; height: 40 }
            }
            BxRibbonGroup {
                objectName: "last"; label: "x"; showSeparator: false
                Rectangle { width: 50; height: 20 }
            }
        }
    )")));
    QVERIFY(window);
    QQuickItem *group = item(window.data(), "g");
    // Content plus 8 on each side; the ribbon height less 4.
    QCOMPARE(group->width(), 116.0);
    // The width above is 8 + 100 + 8, and this height is 110 - 4.
    QCOMPARE(group->height(), 106.0);
    QQuickItem *content = item(group, "ribbonGroupContent");
    QCOMPARE(content->position(), QPointF(4, 4));
    QQuickItem *label = item(group, "ribbonGroupLabel");
    // The label's bottom edge is one pixel above the group's, at 105 of 106.
    QCOMPARE(label->y() + label->height(), group->height() - 1);
    // The label is centred on the content and not on the group. With the content at x = 4 and 100
    // wide, the centre is 54, while the middle of the group would be 116 / 2 = 58.
    QCOMPARE(label->x() + label->width() / 2, content->x() + 50);
    // A click on the launcher arrow, 16 px square at 3 px from the right edge
    // (the separator's side) and 2 px from the bottom, emits the signal once.
    QVERIFY(QTest::qWaitForWindowExposed(group->window()));
    QSignalSpy launched(group, SIGNAL(dialogLauncherClicked()));
    // This is the centre of the 16 px square: 116 - 3 - 8 = 105 across and 106 - 2 - 8 = 96 down,
    // in the group's coordinates.
    const QPointF arrow = group->mapToScene(QPointF(group->width() - 3 - 8, group->height() - 2 - 8));
    QTest::mouseClick(group->window(), Qt::LeftButton, Qt::NoModifier, arrow.toPoint());
    QCOMPARE(launched.count(), 1);
    // The content area is no launcher.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(group->window(), Qt::LeftButton, Qt::NoModifier, centreOf(content).toPoint());
    QCOMPARE(launched.count(), 1);
    // The second group starts right where the first ends, so the first group's separator is part
    // of its 116 px and does not add to them.
    QCOMPARE(item(window.data(), "last")->x(), 116.0);
}

void TestBxRibbon::panelAndSeparator()
{
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        Item {
            width: 300; height: 110
            BxRibbonSeparator { objectName: "sep" }
            BxRibbonPanel {
                objectName: "panel"; width: 300; height: 110
                content: Component { Rectangle { width: 1000; height: 40 } }
            }
            BxRibbonPanel { objectName: "empty"; width: 300; height: 110 }
        }
    )")));
    QVERIFY(window);
    QQuickItem *separator = item(window.data(), "sep");
    QCOMPARE(separator->width(), 1.0);
    QCOMPARE(separator->height(), 78.0);
    // With 16 px above and a height of 78, another 16 px remain below in the 110 px parent, so the
    // line is centred vertically.
    QCOMPARE(separator->y(), 16.0);
    QObject *panelFlick = nullptr;
    QObject *emptyFlick = nullptr;
    // The panel's scrolling area is fetched as a visual child and not by name. The loop keeps the
    // last child, so another item added after it in the panel would be measured in its place.
    for (QObject *child : item(window.data(), "panel")->childItems())
        panelFlick = child;
    for (QObject *child : item(window.data(), "empty")->childItems())
        emptyFlick = child;
    QVERIFY(panelFlick && emptyFlick);
    QCOMPARE(real(panelFlick, "contentWidth"), 1000.0);
    // The view is 24 px narrower than the panel, and content of 1000 px keeps its full width
    // inside it, which leaves 724 px to scroll. A panel without content reports a content width of
    // 0 below.
    QCOMPARE(real(panelFlick, "width"), 300.0 - 24);
    QCOMPARE(real(emptyFlick, "contentWidth"), 0.0);
}

void TestBxRibbon::fontSizeSteps_data()
{
    QTest::addColumn<qreal>("current");
    QTest::addColumn<int>("direction");
    QTest::addColumn<qreal>("next");
    // Inside the presets a step goes to the next preset; outside them it adds or takes 1. So 10
    // goes up to 10.5, 72 to 73 and 8 down to 7. Above 72 a fraction is kept, so that 72.5 gives
    // 73.5, and the results stop at 1 and at 999.
    QTest::newRow("11 up") << 11.0 << 1 << 12.0;
    QTest::newRow("12 down") << 12.0 << -1 << 11.0;
    QTest::newRow("10 up to a half") << 10.0 << 1 << 10.5;
    QTest::newRow("72 up") << 72.0 << 1 << 73.0;
    QTest::newRow("fraction above 72 up") << 72.5 << 1 << 73.5;
    QTest::newRow("999 up") << 999.0 << 1 << 999.0;
    QTest::newRow("8 down") << 8.0 << -1 << 7.0;
    QTest::newRow("1 down") << 1.0 << -1 << 1.0;
    // A size between two presets goes to the nearest one in the direction of the step, so 10.3
    // gives 10.5 going up and 10 going down. It does not skip to the preset after that.
    QTest::newRow("between presets up") << 10.3 << 1 << 10.5;
    QTest::newRow("between presets down") << 10.3 << -1 << 10.0;
}

void TestBxRibbon::fontSizeSteps()
{
    QFETCH(qreal, current);
    QFETCH(int, direction);
    QFETCH(qreal, next);
    QScopedPointer<QObject> window(create(engine(), windowWith("BxFontSizeComboBox { objectName: \"s\" }")));
    QVERIFY(window);
    QObject *box = find(window.data(), "s");
    const QVariantList presets = box->property("presetSizes").toList();
    // The expected values of the rows rest on this list, so its length, its ends and its half size
    // are checked before the steps themselves.
    QCOMPARE(presets.size(), 16);
    QCOMPARE(presets.first().toReal(), 8.0);
    QCOMPARE(presets.at(3).toReal(), 10.5);
    QCOMPARE(presets.last().toReal(), 72.0);
    // First the calculation by itself; after that the button is clicked for the same step, so a
    // failure tells whether the sum or the wiring is wrong.
    QCOMPARE(call(box, "findNextSize", { current, direction }).toReal(), next);
    // A step button reports the step; the shown size waits for the owner.
    box->setProperty("currentSize", current);
    // A signal declared in QML has no C++ member to point to, so the spy takes its signature as
    // text. QML's real appears there as double.
    QSignalSpy selected(box, SIGNAL(sizeSelected(double)));
    QQuickItem *stepButton = item(box, direction > 0 ? "sizeUpButton" : "sizeDownButton");
    QVERIFY(QTest::qWaitForWindowExposed(stepButton->window()));
    click(stepButton);
    // One signal is expected in every row, including "999 up" and "1 down", where the size
    // reported is the same as the current one.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toReal(), next);
    QCOMPARE(real(box, "currentSize"), current);
}

void TestBxRibbon::fontSizeShownForm_data()
{
    QTest::addColumn<qreal>("size");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << 10.0 << "10";
    QTest::newRow("half") << 10.5 << "10.5";
    // At most one decimal is shown, and none for a whole number: 10 appears as "10" and not as
    // "10.0", while 10.25 becomes "10.3".
    QTest::newRow("quarter rounds up") << 10.25 << "10.3";
}

void TestBxRibbon::fontSizeShownForm()
{
    QFETCH(qreal, size);
    QFETCH(QString, shown);
    QScopedPointer<QObject> window(create(engine(), windowWith("BxFontSizeComboBox { objectName: \"s\" }")));
    QVERIFY(window);
    QObject *box = find(window.data(), "s");
    box->setProperty("currentSize", size);
    QCOMPARE(find(box, "sizeField")->property("text").toString(), shown);
}

void TestBxRibbon::fontSizeFieldRevertsAndReadsTheLocale()
{
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        BxFontSizeComboBox { objectName: "s"; currentSize: 10 }
        TextField { objectName: "elsewhere"; y: 100 }
    )")));
    QVERIFY(window);
    QObject *box = find(window.data(), "s");
    auto *field = item(box, "sizeField");
    // Active and not merely exposed: an item gets activeFocus, and with it the keys, in the active
    // window alone.
    QVERIFY(QTest::qWaitForWindowActive(field->window()));
    QSignalSpy selected(box, SIGNAL(sizeSelected(double)));
    QSignalSpy finished(box, SIGNAL(editingFinished()));

    // Typed but not confirmed: leaving the field shows the caret's size again.
    click(field);
    QVERIFY(field->hasActiveFocus());
    // The field shows "10" when it is clicked, and typing "14" has to leave "14" and not "1014".
    // The click must therefore select the old text so that the first key replaces it.
    typeText(field->window(), "14");
    QCOMPARE(field->property("text").toString(), QStringLiteral("14"));
    // The second TextField is there to take the focus away. Clicking it leaves the entry without
    // Return, so the field falls back to 10 and nothing is reported.
    click(item(window.data(), "elsewhere"));
    QVERIFY(!field->hasActiveFocus());
    QCOMPARE(field->property("text").toString(), QStringLiteral("10"));
    QCOMPARE(selected.count(), 0);

    // Confirmed: reported, focus given up, editing finished.
    click(field);
    typeText(field->window(), "12");
    QTest::keyClick(field->window(), Qt::Key_Return);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toReal(), 12.0);
    QVERIFY(!field->hasActiveFocus());
    // The spy was set up before the abandoned entry, so the total of one also shows that leaving
    // the field without confirming did not emit editingFinished.
    QCOMPARE(finished.count(), 1);

    // An entry outside 1..999 cannot be confirmed.
    click(field);
    // An entry of 0.5 is below the lowest size. Return leaves the count at the one signal of the
    // confirmed 12 and keeps the focus in the field, so the user can correct the entry.
    typeText(field->window(), "0.5");
    QTest::keyClick(field->window(), Qt::Key_Return);
    QCOMPARE(selected.count(), 1);
    QVERIFY(field->hasActiveFocus());

    // Ten and a half with a decimal comma is 10.5, not 10.
    QObject *validator = field->property("validator").value<QObject *>();
    QVERIFY(validator);
    // The locale is set on the field's own validator before each call, so both a comma and a point
    // are tried as the decimal sign, whatever locale the machine uses. A parser that stops at the
    // comma would return 10 here.
    validator->setProperty("locale", QStringLiteral("de_DE"));
    QCOMPARE(call(box, "parseEntry", { QStringLiteral("10,5") }).toReal(), 10.5);
    validator->setProperty("locale", QStringLiteral("en_US"));
    QCOMPARE(call(box, "parseEntry", { QStringLiteral("10.5") }).toReal(), 10.5);
}

void TestBxRibbon::fontFamilyRows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QStringList>("rows");
    const QString sep = QStringLiteral("--");
    // The rows come in sections: the five Korean families, the recent fonts and then the others. A
    // family stands in one section alone, so "나눔고딕" from allFonts is not repeated below. The five
    // are listed even when allFonts lacks them, as it does "바탕".
    QTest::newRow("all") << QString() << QStringList()
                         << QStringList { "맑은 고딕", "나눔고딕", "바탕", "돋움", "궁서", sep, "Arial", "Malgun Gothic",
                                          "나눔고딕 ExtraBold" };
    QTest::newRow("gothic") << QStringLiteral("고딕") << QStringList()
                            << QStringList { "맑은 고딕", "나눔고딕", sep, "나눔고딕 ExtraBold" };
    // Of the two recent fonts just "Arial" gets a recent row, because "바탕" is already among the
    // Korean ones. "Arial" in turn is left out of the last section.
    QTest::newRow("recent") << QString() << QStringList { "Arial", "바탕" }
                            << QStringList { "맑은 고딕", "나눔고딕", "바탕", "돋움", "궁서", sep, "Arial", sep,
                                             "Malgun Gothic", "나눔고딕 ExtraBold" };
    // The recent section brings its separator along even when no row follows, so the expected list
    // ends with one. The Korean section has no match here and leaves neither rows nor a separator.
    QTest::newRow("case ignored") << QStringLiteral("arial") << QStringList { "Arial" }
                                  << QStringList { "Arial", sep };
    QTest::newRow("no match") << QStringLiteral("zzz") << QStringList() << QStringList();
}

void TestBxRibbon::fontFamilyRows()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, recent);
    QFETCH(QStringList, rows);
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        BxFontComboBox { objectName: "f"; allFonts: ["Arial", "Malgun Gothic", "나눔고딕", "나눔고딕 ExtraBold"] }
    )")));
    QVERIFY(window);
    QObject *box = find(window.data(), "f");
    box->setProperty("recentFonts", recent);
    find(box, "fontSearchField")->setProperty("text", filter);
    QStringList got;
    for (const QVariant &row : call(box, "buildModel").toList()) {
        const QVariantMap map = row.toMap();
        // A separator row is noted as "--", so that a single comparison checks the names, their
        // order and the places of the separators.
        got << (map.value("isSeparator").toBool() ? QStringLiteral("--") : map.value("name").toString());
    }
    QCOMPARE(got, rows);
}

void TestBxRibbon::fontFamilyPopupToggles()
{
    QScopedPointer<QObject> window(create(engine(), windowWith("BxFontComboBox { objectName: \"f\" }")));
    QVERIFY(window);
    QObject *box = find(window.data(), "f");
    QSignalSpy finished(box, SIGNAL(editingFinished()));
    QVERIFY(!box->property("popupOpen").toBool());
    call(box, "togglePopup");
    QVERIFY(box->property("popupOpen").toBool());
    call(box, "togglePopup");
    // Two states are told apart here: popupCommittedOpen has to be false straight after the second
    // toggle, while popupOpen is given time to follow. Code that must know at once whether the
    // list is meant to be open needs the first.
    QVERIFY(!box->property("popupCommittedOpen").toBool());
    QTRY_VERIFY(!box->property("popupOpen").toBool());
    // One signal for the whole round, so opening the list and closing it do not each report the
    // end of editing.
    QCOMPARE(finished.count(), 1);
}

void TestBxRibbon::fontListHeadsOnlyItsSections_data()
{
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QStringList>("headers");
    QTest::newRow("no recent fonts") << QStringList() << QStringList { "한국어 글꼴" };
    QTest::newRow("recent fonts") << QStringList { "Arial" } << QStringList { "한국어 글꼴", "최근 사용" };
}

void TestBxRibbon::fontListHeadsOnlyItsSections()
{
    QFETCH(QStringList, recent);
    QFETCH(QStringList, headers);
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        BxFontComboBox { objectName: "f"; allFonts: ["Arial", "Malgun Gothic"] }
    )")));
    QVERIFY(window);
    QObject *box = find(window.data(), "f");
    box->setProperty("recentFonts", recent);
    // Writing an empty text into an empty field would be no change and would notify nobody. Going
    // through "x" makes the text change twice and end at the empty filter, with the new recent
    // fonts already set.
    find(box, "fontSearchField")->setProperty("text", QStringLiteral("x"));
    find(box, "fontSearchField")->setProperty("text", QString());
    call(box, "togglePopup");
    auto *list = qobject_cast<QQuickItem *>(find(box, "fontList"));
    QVERIFY(list);
    // A list view creates its rows for the room it has, so the search for headers waits until the
    // list has a height.
    QTRY_VERIFY(list->isVisible() && list->height() > 0);
    // The header texts a user sees: a visible label on a header with room.
    QStringList shown;
    QTRY_VERIFY([&] {
        shown.clear();
        // Walks the list's visual children level by level. QQuickText is a private class, so it is
        // recognised by its class name. isVisible() is false as well when a parent is hidden,
        // which leaves out headers that exist without being shown.
        QList<QQuickItem *> queue { list };
        while (!queue.isEmpty()) {
            QQuickItem *item = queue.takeFirst();
            queue << item->childItems();
            const QString text = item->property("text").toString();
            if (item->inherits("QQuickText") && item->isVisible()
                && (text == QStringLiteral("한국어 글꼴") || text == QStringLiteral("최근 사용")))
                shown << text;
        }
        return !shown.isEmpty();
    }());
    // The order counts too: the Korean header comes before the recent one. "Malgun Gothic" sits in
    // the section of other fonts, and no third header is expected for it.
    QCOMPARE(shown, headers);
}

void TestBxRibbon::colourPalettes()
{
    QScopedPointer<QObject> window(create(engine(), windowWith("BxColorButton { objectName: \"c\" }")));
    QVERIFY(window);
    QObject *button = find(window.data(), "c");
    const QStringList standard = button->property("standardColors").toStringList();
    const QStringList highlight = button->property("highlightColors").toStringList();
    QCOMPARE(standard.size(), 60);
    QCOMPARE(highlight.size(), 10);
    // Row 0 starts with the dark red and ends with purple; #A9D18E twice.
    QCOMPARE(standard.first(), QStringLiteral("#C00000"));
    QCOMPARE(standard.at(9), QStringLiteral("#7030A0"));
    // With ten colours to a row, index 25 is row 2, column 5 and index 34 is row 3, column 4. The
    // repeated colour is the reason why colourMarksAndChoices() expects two marked cells.
    QCOMPARE(standard.at(25), QStringLiteral("#A9D18E"));
    QCOMPARE(standard.at(34), QStringLiteral("#A9D18E"));
    QCOMPARE(standard.last(), QStringLiteral("#5B2D8E"));
    QCOMPARE(highlight.first(), QStringLiteral("#FFFF00"));
    QCOMPARE(highlight.last(), QStringLiteral("#FFDAB9"));
    QCOMPARE(button->property("automaticInk").value<QColor>(), QColor(Qt::black));
    QCOMPARE(button->property("implicitWidth").toReal(), 32.0);
    QCOMPARE(button->property("implicitHeight").toReal(), 28.0);
}

void TestBxRibbon::colourLightness_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("light");
    // Luminance (0.299 R + 0.587 G + 0.114 B) / 255 against 0.5.
    QTest::newRow("#00B0F0 0.512") << "#00B0F0" << true;
    QTest::newRow("#999900 0.532") << "#999900" << true;
    // Differs from the first row in blue alone. The green part is 0.587 * 176 = 103.3 in both;
    // blue adds 0.114 * 240 = 27.4 there and 0.114 * 80 = 9.1 here. That gives 130.7 / 255 = 0.512
    // and 112.4 / 255 = 0.441, on either side of the threshold.
    QTest::newRow("#00B050 0.441") << "#00B050" << false;
    QTest::newRow("#FF0000 0.299") << "#FF0000" << false;
    QTest::newRow("#FFFF00") << "#FFFF00" << true;
}

void TestBxRibbon::colourLightness()
{
    QFETCH(QString, colour);
    QFETCH(bool, light);
    QScopedPointer<QObject> window(create(engine(), windowWith("BxColorButton { objectName: \"c\" }")));
    QVERIFY(window);
    QCOMPARE(call(find(window.data(), "c"), "isLightColor", { colour }).toBool(), light);
}

void TestBxRibbon::colourMarksAndChoices()
{
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        BxColorButton { objectName: "c"; currentColor: "#A9D18E"; iconSource: "qrc:/icons/type.svg" }
    )")));
    QVERIFY(window);
    QObject *button = find(window.data(), "c");
    // Counts the cells whose current is true by way of their check marks: the mark's parent is the
    // cell that carries the property. The marks themselves exist in unmarked cells too, so
    // counting marks would not do.
    auto currentCells = [&]() {
        int n = 0;
        for (QObject *mark : findAll(button, QStringLiteral("checkMark"))) {
            if (mark->parent() && mark->parent()->property("current").toBool())
                ++n;
        }
        return n;
    };
    // The colour #A9D18E is in the standard palette twice, and both cells are marked.
    QCOMPARE(currentCells(), 2);
    QSignalSpy selected(button, SIGNAL(colorSelected(QColor)));
    QSignalSpy applied(button, SIGNAL(applyColor()));
    QQuickItem *mainHalf = item(button, "colorApplyButton");
    QVERIFY(QTest::qWaitForWindowExposed(mainHalf->window()));
    click(mainHalf);
    // The main half asks to apply the colour that the button already has, through a signal without
    // a colour. It must not look like a new choice, so colorSelected stays at 0.
    QCOMPARE(applied.count(), 1);
    QCOMPARE(selected.count(), 0);
    QCOMPARE(button->property("currentColor").value<QColor>(), QColor("#A9D18E"));

    call(button, "selectNone");
    QCOMPARE(selected.count(), 1);
    // "None" is passed on as a fully transparent colour. Code that receives colorSelected has to
    // look at the alpha to tell it from a real colour.
    QCOMPARE(button->property("currentColor").value<QColor>().alpha(), 0);
    QCOMPARE(currentCells(), 0);

    // "Automatic" is black, in the dark theme too.
    QObject *popup = find(button, "colorPopup");
    QMetaObject::invokeMethod(popup, "open");
    QTRY_VERIFY(popup->property("opened").toBool());
    QQuickItem *automatic = item(button, "autoColorButton");
    // Two clicks in quick succession would make a double click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    click(automatic);
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.last().first().value<QColor>(), QColor(Qt::black));
    // A choice closes the popup by itself; the test calls no close().
    QTRY_VERIFY(!popup->property("visible").toBool());
    QCOMPARE(currentCells(), 0);
}

// The custom colour dialog's square shows the colours its picker picks: for
// the hue at hand, black down its left edge, white down its right, the pure
// hue at the top of its middle and grey at the bottom; a click picks the
// colour drawn where it lands. Under the software scene graph too, which
// cannot draw shaders.
void TestBxRibbon::customColourSquareDrawnAndPicked()
{
    // Built without windowWith(), which fixes the height at 400; the dialog with its picker gets
    // 800 here.
    QScopedPointer<QObject> window(create(engine(),
        "import QtQuick\nimport QtQuick.Controls\nimport brixo.Pennix\n"
        "ApplicationWindow { width: 900; height: 800; visible: true\n"
        "    BxColorButton { objectName: \"c\"; currentColor: \"#3060c0\" }\n}\n"));
    QVERIFY(window);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.data());
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    // The pixel checks are about a renderer that can't draw shaders, so they would say little if
    // another one had been chosen.
    QCOMPARE(quickWindow->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    QObject *button = find(window.data(), "c");
    QQuickItem *arrow = item(button, "colorArrowButton");
    click(arrow);
    QObject *popup = find(button, "colorPopup");
    QTRY_VERIFY(popup->property("opened").toBool());
    QQuickItem *custom = item(button, "customColorButton");
    QTRY_VERIFY(custom->isVisible() && custom->width() > 0);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    click(custom);
    QQuickItem *picker = nullptr;
    // The picker is looked up again at each try, because it may not exist until the dialog has
    // loaded. The search starts at the window's content item instead of the button, and asks for a
    // real size as well, since an item without one could not be measured.
    QTRY_VERIFY_WITH_TIMEOUT((picker = item(quickWindow->contentItem(), "colorPicker"))
                                 && picker->isVisible() && picker->width() > 20 && picker->height() > 20,
                             20000);
    auto *content = qvariant_cast<QQuickItem *>(picker->property("contentItem"));
    QVERIFY(content);
    QTRY_VERIFY_WITH_TIMEOUT(content->width() > 20 && content->height() > 20, 20000);
    const qreal hue = picker->property("hue").toReal();
    // Hue is a fraction of the circle. For #3060c0 the channels are 48, 96 and 192, so the hue is
    // 240 - 60 * (96 - 48) / 144 = 220 degrees, and 220 / 360 = 0.611.
    QVERIFY(hue > 0.55 && hue < 0.65); // #3060c0 is a blue of 220 degrees

    // A point of the square, as a fraction of its width and height, in the window.
    auto at = [&](qreal fx, qreal fy) {
        // The fractions run from pixel 1 to width - 2, so that 0 and 1 still land inside the
        // square and not on its border. For a width of 203, a fraction of 1 gives 1 + 200 = 201.
        return content->mapToScene(QPointF(1 + fx * (content->width() - 3), 1 + fy * (content->height() - 3)))
            .toPoint();
    };
    // Allows 12 of 255 in each channel, because a sampled pixel lies a little beside the exact
    // fraction and the drawn colours are rounded.
    auto near = [](QColor seen, QColor expected) {
        return qAbs(seen.red() - expected.red()) <= 12 && qAbs(seen.green() - expected.green()) <= 12
            && qAbs(seen.blue() - expected.blue()) <= 12;
    };
    auto describe = [](QColor seen, QColor expected) {
        return QByteArray(seen.name().toLatin1() + " where " + expected.name().toLatin1() + " was expected");
    };
    // The first number runs along the lightness, from black at 0 to white at 1; the second runs
    // down from full saturation at 0 to none at 1. At lightness 0 or 1 the saturation makes no
    // difference, so the side edges keep their colour from top to bottom.
    const struct { qreal fx, fy; QColor expected; } points[] = {
        { 0.0, 0.1, QColor(0, 0, 0) },                       // lightness 0
        { 0.0, 0.9, QColor(0, 0, 0) },
        { 1.0, 0.1, QColor(255, 255, 255) },                 // lightness 1
        { 1.0, 0.9, QColor(255, 255, 255) },
        { 0.5, 0.0, QColor::fromHslF(float(hue), 1.0f, 0.5f) }, // the pure hue
        { 0.5, 1.0, QColor(128, 128, 128) },                 // no saturation
    };
    QImage shot;
    // The comma expression takes a new picture on each try and then tests one pixel of it. When it
    // succeeds, shot holds a picture in which the square is already drawn, and the loop below
    // reads its points from that same picture.
    QTRY_VERIFY_WITH_TIMEOUT((shot = quickWindow->grabWindow(),
                              near(shot.pixelColor(at(0.5, 0.0) * shot.devicePixelRatio()),
                                   QColor::fromHslF(float(hue), 1.0f, 0.5f))),
                             20000);
    for (const auto &point : points) {
        // grabWindow() returns device pixels while at() gives window coordinates, so the point has
        // to be scaled on a screen with a ratio other than 1.
        const QColor seen = shot.pixelColor(at(point.fx, point.fy) * shot.devicePixelRatio());
        QVERIFY2(near(seen, point.expected), describe(seen, point.expected).constData());
    }

    // A click picks the colour drawn where it lands.
    const QPoint target = at(0.3, 0.25);
    const QColor drawn = shot.pixelColor(target * shot.devicePixelRatio());
    QTest::mouseClick(quickWindow, Qt::LeftButton, Qt::NoModifier, target);
    QTRY_VERIFY_WITH_TIMEOUT(near(picker->property("color").value<QColor>(), drawn), 20000);
    const QColor picked = picker->property("color").value<QColor>();
    // Agreement with the drawn pixel alone would also hold if the drawing and the picking were
    // wrong in the same way. This check ties the pick to the calculated colour.
    QVERIFY2(near(picked, QColor::fromHslF(float(hue), 0.75f, 0.3f)), describe(picked, drawn).constData());

    // Another hue picked on the strip draws the square in that hue.
    QQuickItem *hueSlider = item(quickWindow->contentItem(), "hueSlider");
    QVERIFY(hueSlider);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    QTest::mouseClick(quickWindow, Qt::LeftButton, Qt::NoModifier,
                      hueSlider->mapToScene(QPointF(hueSlider->width() / 3, hueSlider->height() / 2)).toPoint());
    // The hue has to move by more than 0.1, which is 36 degrees. The square is then compared with
    // the new hue, so a picture left from the old one can't pass.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(picker->property("hue").toReal() - hue) > 0.1, 20000);
    const QColor pureHue = QColor::fromHslF(float(picker->property("hue").toReal()), 1.0f, 0.5f);
    QTRY_VERIFY_WITH_TIMEOUT((shot = quickWindow->grabWindow(),
                              near(shot.pixelColor(at(0.5, 0.0) * shot.devicePixelRatio()), pureHue)),
                             20000);
}

void TestBxRibbon::bulletSymbols_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("none") << "none" << QStringLiteral("\u2022");
    QTest::newRow("square") << "square" << QStringLiteral("\u25A0");
    QTest::newRow("triangle_outline") << "triangle_outline" << QStringLiteral("\u25B7");
    QTest::newRow("num_kor") << "num_kor" << "#";
    QTest::newRow("picture") << "picture" << QStringLiteral("\u2022");
    // A type without a symbol of its own falls back to the round bullet, as "none" and "picture"
    // do.
    QTest::newRow("dash, not listed") << "dash" << QStringLiteral("\u2022");
}

void TestBxRibbon::bulletSymbols()
{
    QFETCH(QString, type);
    QFETCH(QString, symbol);
    QScopedPointer<QObject> window(create(engine(), windowWith("BxBulletDropdown { objectName: \"b\" }")));
    QVERIFY(window);
    QObject *dropdown = find(window.data(), "b");
    dropdown->setProperty("currentBullet", type);
    QCOMPARE(dropdown->property("currentSymbol").toString(), symbol);
    // A cell reports its type and leaves the shown type to the owner.
    QSignalSpy selected(dropdown, SIGNAL(bulletSelected(QString)));
    QObject *popup = find(dropdown, "bulletPopup");
    QMetaObject::invokeMethod(popup, "open");
    QTRY_VERIFY(popup->property("opened").toBool());
    QObject *cell = find(dropdown, "bulletCell_square");
    QVERIFY(cell);
    // In the "square" row the cell is already the current one, and a click on it still has to
    // report; the count below is 1 for every row.
    QCOMPARE(cell->property("current").toBool(), type == QLatin1String("square"));
    // Emits the cell's signal directly, which needs no position inside the popup and no wait
    // between clicks.
    QMetaObject::invokeMethod(cell, "clicked");
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("square"));
    QCOMPARE(dropdown->property("currentBullet").toString(), type);
    QTRY_VERIFY(!popup->property("visible").toBool());
}

void TestBxRibbon::lineSpacingLabelsAndMarks()
{
    QScopedPointer<QObject> window(create(engine(), windowWith("BxLineSpacingDropdown { objectName: \"l\" }")));
    QVERIFY(window);
    QObject *dropdown = find(window.data(), "l");
    const QStringList labels { "1.0", "1.15", "1.50", "2.0", "2.50", "3.0" };
    const QVariantList presets = dropdown->property("presetSpacings").toList();
    // Ties the number of presets to the label list; the loops below go by index and would
    // otherwise overlook an extra preset.
    QCOMPARE(presets.size(), labels.size());
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(find(dropdown, QStringLiteral("lineSpacingPreset_%1").arg(i))->property("text").toString(),
                 labels.at(i));
    auto selectedPresets = [&]() {
        QStringList marked;
        for (int i = 0; i < labels.size(); ++i) {
            if (find(dropdown, QStringLiteral("lineSpacingPreset_%1").arg(i))->property("selected").toBool())
                marked << labels.at(i);
        }
        return marked;
    };
    // Without anything set, the dropdown starts at 1.5 and marks that preset.
    QCOMPARE(selectedPresets(), QStringList { "1.50" });
    // The comparison with a preset has a tolerance: 1.1505 is 0.0005 away from 1.15 and is still
    // marked, while 1.152 is 0.002 away and is not. An exact comparison would lose the mark on
    // values that went through rounding.
    dropdown->setProperty("currentSpacing", 1.1505);
    QCOMPARE(selectedPresets(), QStringList { "1.15" });
    dropdown->setProperty("currentSpacing", 1.152);
    QCOMPARE(selectedPresets(), QStringList());
    dropdown->setProperty("currentSpacing", 0.0);
    QCOMPARE(selectedPresets(), QStringList());

    QSignalSpy chosen(dropdown, SIGNAL(spacingSelected(double)));
    QSignalSpy custom(dropdown, SIGNAL(customSpacingRequested()));
    // Presets count from 0, so number 4 is "2.50", and the signal carries the number 2.5 behind
    // the label.
    QMetaObject::invokeMethod(find(dropdown, "lineSpacingPreset_4"), "clicked");
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toDouble(), 2.5);
    QMetaObject::invokeMethod(find(dropdown, "lineSpacingCustom"), "clicked");
    QCOMPARE(custom.count(), 1);
    // The custom entry reports through its own signal and must not send a spacing along with it.
    QCOMPARE(chosen.count(), 1);
}

void TestBxRibbon::styleGalleryCardsAndScrolling()
{
    QScopedPointer<QObject> window(create(engine(), windowWith("BxStyleGallery { objectName: \"g\" }")));
    QVERIFY(window);
    QObject *gallery = find(window.data(), "g");
    QTRY_VERIFY(find(gallery, "styleCard_Code"));
    // Six cards of at least 60 px overflow the 260 px cap; no "+" without a
    // document.
    QCOMPARE(real(gallery, "implicitWidth"), 260.0);
    // The width above equals the 260 px cap, as the cards need more room than that.
    QCOMPARE(real(gallery, "implicitHeight"), 58.0);
    QVERIFY(!item(gallery, "styleAddButton")->isVisible());
    // Cards are named by the style's key, which is not the text on them: "Heading 1" appears as
    // "제목 1". Lookups and styleSelected use the key.
    for (const char *key : { "Normal", "Heading 1", "Quote", "Code" }) {
        QQuickItem *card = item(gallery, qPrintable(QStringLiteral("styleCard_") + QLatin1String(key)));
        QVERIFY(card->width() >= 60 && card->width() <= 120);
        QCOMPARE(card->height(), 50.0);
    }
    QCOMPARE(find(gallery, "styleCard_Heading 1")->property("label").toString(), QStringLiteral("제목 1"));
    QTRY_VERIFY(real(gallery, "scrollRange") > 0);
    QVERIFY(!item(gallery, "styleScrollLeft")->isVisible());
    QVERIFY(item(gallery, "styleScrollRight")->isVisible());
    // A step forward starts the view at the first card it did not show whole.
    call(gallery, "scrollBy", { 1 });
    // scrollTarget is where the view is going and is set at once; scrollX is where it is now and
    // gets there later. The target is therefore compared directly and the position with a wait.
    QCOMPARE(real(gallery, "scrollTarget"), item(gallery, "styleCard_Heading 3")->x());
    call(gallery, "scrollBy", { -1 });
    QCOMPARE(real(gallery, "scrollTarget"), 0.0);
    QTRY_COMPARE(real(gallery, "scrollX"), 0.0);
    // The limit of ten steps ends the loop if the right arrow should never hide; the checks behind
    // it then fail instead of the test hanging.
    for (int i = 0; i < 10 && item(gallery, "styleScrollRight")->isVisible(); ++i) {
        call(gallery, "scrollBy", { 1 });
        QTRY_COMPARE(real(gallery, "scrollX"), real(gallery, "scrollTarget"));
    }
    // At the far end the position equals the scroll range, the right arrow is gone and the left
    // one is there, the reverse of the start.
    QTRY_COMPARE(real(gallery, "scrollX"), real(gallery, "scrollRange"));
    QVERIFY(!item(gallery, "styleScrollRight")->isVisible());
    QVERIFY(item(gallery, "styleScrollLeft")->isVisible());
    // A click asks for the style; the highlight waits for the owner.
    QSignalSpy selected(gallery, SIGNAL(styleSelected(QString)));
    QMetaObject::invokeMethod(find(gallery, "styleCard_Quote"), "clicked");
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("Quote"));
    QVERIFY(!find(gallery, "styleCard_Quote")->property("selected").toBool());
    QVERIFY(find(gallery, "styleCard_Normal")->property("selected").toBool());
}

// In the real window at its first size, and scrolled by its arrows to its
// end and back, every card the style gallery shows has its label whole and
// clear of the arrows: none is cut at the viewport's edge beside them.
void TestBxRibbon::styleCardLabelsClearOfTheArrows()
{
    QObject *window = mainWindow();
    QVERIFY(window);
    QQuickItem *gallery = item(window, "styleGallery");
    QVERIFY(gallery);
    // Cards are created from a model, so the test waits for one of them before it measures any.
    QTRY_VERIFY(gallery->isVisible() && find(gallery, "styleCard_Code"));
    QQuickItem *viewport = item(gallery, "styleViewport");
    QQuickItem *arrows[] = { item(gallery, "styleScrollLeft"), item(gallery, "styleScrollRight") };
    auto sceneRect = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    // The last view may hold the "+" button alone.
    auto checkLabels = [&](bool atStart = false) -> QByteArray {
        // Returns the fault as text, and an empty array when there is none, because a QVERIFY in
        // here would return from the lambda and not from the test. The caller passes the text to
        // QVERIFY2.
        const QRectF shown = sceneRect(viewport);
        int whole = 0;
        for (QObject *object : findAll(gallery, QStringLiteral("styleCardLabel"))) {
            auto *label = qobject_cast<QQuickItem *>(object);
            const QRectF rect = sceneRect(label);
            if (!rect.intersects(shown))
                continue;
            const QByteArray text = label->property("text").toString().toUtf8();
            // Half a pixel of slack on each side, since scene positions may be fractions. Labels
            // that lie wholly outside the viewport were skipped just before; one that is partly
            // inside counts as cut.
            if (!shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect))
                return "the label " + text + " is cut at the viewport's edge";
            for (QQuickItem *arrow : arrows) {
                if (arrow->isVisible() && sceneRect(arrow).intersects(rect))
                    return "the label " + text + " lies under " + arrow->objectName().toUtf8();
            }
            ++whole;
        }
        // The start must show at least one whole card, or the check would pass on an empty
        // gallery. Later views may show none.
        return whole >= 1 || !atStart ? QByteArray() : QByteArray("no card shown");
    };
    QByteArray fault = checkLabels(true);
    QVERIFY2(fault.isEmpty(), fault.constData());
    QVERIFY(arrows[1]->isVisible());
    for (int i = 0; i < 20 && arrows[1]->isVisible(); ++i) {
        const qreal before = gallery->property("scrollX").toReal();
        QTest::mouseClick(gallery->window(), Qt::LeftButton, Qt::NoModifier, sceneRect(arrows[1]).center().toPoint());
        // Both parts are needed: the position must have moved on from where it was, and it must
        // have reached its target. A view that had not started yet would already satisfy the
        // second part.
        QTRY_VERIFY(gallery->property("scrollX").toReal() > before
                    && qFuzzyCompare(gallery->property("scrollX").toReal(), gallery->property("scrollTarget").toReal()));
        fault = checkLabels();
        QVERIFY2(fault.isEmpty(), fault.constData());
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    }
    QVERIFY(!arrows[1]->isVisible());
    for (int i = 0; i < 20 && arrows[0]->isVisible(); ++i) {
        QTest::mouseClick(gallery->window(), Qt::LeftButton, Qt::NoModifier, sceneRect(arrows[0]).center().toPoint());
        // qFuzzyCompare() compares relative to the size of the numbers and so does not work near
        // zero, which is where the last step back ends. Adding 1 to both sides avoids that.
        QTRY_VERIFY(qFuzzyCompare(1 + gallery->property("scrollX").toReal(), 1 + gallery->property("scrollTarget").toReal()));
        fault = checkLabels();
        QVERIFY2(fault.isEmpty(), fault.constData());
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    }
    QCOMPARE(gallery->property("scrollX").toReal(), 0.0);
}

void TestBxRibbon::styleGalleryAsksBeforeOverwriting()
{
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        BxEditorViewModel { id: vm; objectName: "vm" }
        BxStyleGallery { objectName: "g"; editorViewModel: vm }
    )")));
    QVERIFY(window);
    QObject *vm = find(window.data(), "vm");
    QObject *gallery = find(window.data(), "g");
    QTRY_VERIFY(find(gallery, "styleCard_Normal"));
    QObject *dialog = find(gallery, "addStyleDialog");
    QObject *field = find(gallery, "styleNameField");
    // Goes through the dialog as a user would: open, type the name, accept. The waits leave the
    // lambda alone when they fail, so the test still runs on to its own checks.
    auto addStyle = [&](const QString &name) {
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        field->setProperty("text", name);
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_VERIFY(!dialog->property("visible").toBool());
    };
    QSignalSpy stylesChanged(vm, SIGNAL(stylesChanged()));
    // The blanks around the name are trimmed before it is stored, as the card is then found as
    // "styleCard_Mine".
    addStyle(QStringLiteral("  Mine  "));
    QCOMPARE(stylesChanged.count(), 1);
    QTRY_VERIFY(find(gallery, "styleCard_Mine"));
    QCOMPARE(field->property("text").toString(), QString());

    // The same name again is not stored until the user agrees.
    QObject *confirm = find(gallery, "styleOverwriteConfirm");
    addStyle(QStringLiteral("Mine"));
    QTRY_VERIFY(confirm->property("opened").toBool());
    QCOMPARE(stylesChanged.count(), 1);
    // Declining leaves the count at 1, so the old style has not been touched. The wait for the
    // prompt to close matters, because the next round looks for it to open again.
    QMetaObject::invokeMethod(confirm, "reject");
    QTRY_VERIFY(!confirm->property("visible").toBool());
    QCOMPARE(stylesChanged.count(), 1);

    addStyle(QStringLiteral("Mine"));
    QTRY_VERIFY(confirm->property("opened").toBool());
    QMetaObject::invokeMethod(confirm, "primaryClicked");
    // The second change comes from the agreed overwrite and is there as soon as the signal has
    // been handled. It replaces the style and does not add another, as the single card shows.
    QCOMPARE(stylesChanged.count(), 2);
    // Still one card for the name.
    QTRY_COMPARE(findAll(gallery, QStringLiteral("styleCard_Mine")).size(), 1);
}

void TestBxRibbon::frameHeightsAndShortcut()
{
    QScopedPointer<QObject> window(create(engine(), windowWith("BxRibbon { objectName: \"ribbon\"; width: parent.width }")));
    QVERIFY(window);
    QObject *ribbon = find(window.data(), "ribbon");
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.data());
    // A shortcut reaches the active window alone, so being exposed would not be enough for
    // Ctrl+F1.
    QVERIFY(QTest::qWaitForWindowActive(quickWindow));
    // The height is made up of 32 for the headers and 110 for the page. Collapsing leaves the 32.
    QCOMPARE(real(ribbon, "height"), 142.0);
    QCOMPARE(ribbon->property("currentTab").toInt(), 1);
    QTest::keyClick(quickWindow, Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(ribbon->property("collapsed").toBool());
    // The height animates down rather than jumping.
    QVERIFY(real(ribbon, "height") > 32.0);
    QTRY_COMPARE(real(ribbon, "height"), 32.0);
    QVERIFY(!item(ribbon, "ribbonPageStack")->isVisible());
    QTest::keyClick(quickWindow, Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(!ribbon->property("collapsed").toBool());
    QTRY_COMPARE(real(ribbon, "height"), 142.0);

    // A click on a header of a collapsed ribbon expands it on that tab.
    ribbon->setProperty("collapsed", true);
    QTRY_COMPARE(real(ribbon, "height"), 32.0);
    // One click does two things here: it expands the ribbon and selects the tab, so the user needs
    // no second click to see the page.
    click(item(ribbon, "ribbonTab_4"));
    QVERIFY(!ribbon->property("collapsed").toBool());
    QCOMPARE(ribbon->property("currentTab").toInt(), 4);
}

void TestBxRibbon::tabHeaders()
{
    QScopedPointer<QObject> window(create(engine(), windowWith("BxRibbon { objectName: \"ribbon\"; width: parent.width }")));
    QVERIFY(window);
    QObject *ribbon = find(window.data(), "ribbon");
    // These names stand in tab order, so the position in the list is the tab number that
    // currentTab and "ribbonTab_N" use: 0 is file, 6 is AI, 10 and 11 are the table and picture
    // tools.
    const QStringList rows { "ribbonRow_file", "ribbonRow_home", "ribbonRow_insert", "ribbonRow_page",
                             "ribbonRow_view", "ribbonRow_tools", "ribbonRow_ai", "ribbonRow_design",
                             "ribbonRow_ref", "ribbonRow_review", "ribbonRow_tableTools",
                             "ribbonRow_pictureTools" };
    QCOMPARE(ribbon->property("tabModel").toList().size(), 12);
    // The row of a hidden tab exists as well, so all twelve must be found.
    for (const QString &row : rows)
        QVERIFY2(find(ribbon, row), qPrintable(row));
    // The AI header stays hidden and takes no room; the contextual ones too.
    for (int i : { 6, 10, 11 }) {
        QQuickItem *header = item(ribbon, qPrintable(QStringLiteral("ribbonTab_%1").arg(i)));
        QVERIFY(!header->isVisible());
        QCOMPARE(header->width(), 0.0);
        QVERIFY(!call(ribbon, "tabVisible", { i }).toBool());
    }
    QQuickItem *tools = item(ribbon, "ribbonTab_5");
    QQuickItem *design = item(ribbon, "ribbonTab_7");
    // Tab 6 lies between these two in the model. Design starting exactly where Tools ends shows
    // that the hidden header leaves no gap.
    QCOMPARE(design->x(), tools->x() + tools->width());
    // Header: label plus 24 on each side, 32 high; the indicator sits under
    // the active header, inset by 3.
    QQuickItem *home = item(ribbon, "ribbonTab_1");
    QCOMPARE(home->height(), 32.0);
    QCOMPARE(home->width(), real(home->property("contentItem").value<QObject *>(), "implicitWidth") + 48);
    QQuickItem *indicator = item(ribbon, "ribbonTabIndicator");
    // The indicator belongs to the tab bar and not to the header, so the header's position is
    // mapped into the bar first. It may still be moving, hence the wait. An inset of 3 on both
    // sides makes it 6 narrower than the header.
    QTRY_COMPARE(indicator->x(), home->mapToItem(item(ribbon, "ribbonTabBar"), QPointF(0, 0)).x() + 3);
    QTRY_COMPARE(indicator->width(), home->width() - 6);
    QCOMPARE(indicator->height(), 2.0);
    // A header says whether it is the active one, with its index and its
    // entry of the tab model, as callers outside the tab bar read it.
    QCOMPARE(home->property("isActive").toBool(), true);
    QCOMPARE(home->property("index").toInt(), 1);
    QVERIFY(home->property("modelData").isValid());
    QCOMPARE(item(ribbon, "ribbonTab_4")->property("isActive").toBool(), false);
    ribbon->setProperty("currentTab", 4);
    QCOMPARE(home->property("isActive").toBool(), false);
    QCOMPARE(item(ribbon, "ribbonTab_4")->property("isActive").toBool(), true);
}

void TestBxRibbon::contextualTabs()
{
    QScopedPointer<QObject> window(create(engine(), windowWith("BxRibbon { objectName: \"ribbon\"; width: parent.width }")));
    QVERIFY(window);
    QObject *ribbon = find(window.data(), "ribbon");
    QObject *flash = find(ribbon, "contextHintFlash");
    QCOMPARE(flash->property("interval").toInt(), 2000);
    // Entering a table from another tab shows the header and flashes it.
    ribbon->setProperty("cursorInTable", true);
    QVERIFY(item(ribbon, "ribbonTab_10")->isVisible());
    QVERIFY(flash->property("running").toBool());
    // The flash merely draws attention: the current tab stays Home until someone selects the new
    // one.
    QCOMPARE(ribbon->property("currentTab").toInt(), 1);
    // Leaving it while Table Tools is current goes back to Home.
    ribbon->setProperty("currentTab", 10);
    ribbon->setProperty("cursorInTable", false);
    QCOMPARE(ribbon->property("currentTab").toInt(), 1);
    // Entering while Table Tools or Picture Tools is current does not flash.
    QMetaObject::invokeMethod(flash, "stop");
    // The flash from the first entry was stopped just above. Its 2000 ms may not be over yet, and
    // it would then still be running at the check below for the wrong reason.
    ribbon->setProperty("cursorOnImage", true);
    ribbon->setProperty("currentTab", 11);
    ribbon->setProperty("cursorInTable", true);
    QVERIFY(!flash->property("running").toBool());
    // Leaving the table on another tab keeps that tab.
    ribbon->setProperty("cursorInTable", false);
    // The fallback to Home is tied to the tab that disappears. Leaving the table while Picture
    // Tools is current changes nothing; leaving the picture then goes to tab 1.
    QCOMPARE(ribbon->property("currentTab").toInt(), 11);
    ribbon->setProperty("cursorOnImage", false);
    QCOMPARE(ribbon->property("currentTab").toInt(), 1);
}

void TestBxRibbon::keyHints_data()
{
    QTest::addColumn<QVariant>("keymap");
    QTest::addColumn<QString>("hint");
    // One action has a key and the other an empty string, so the same map serves both kinds. The
    // expected suffix starts with a space, because it is appended directly to the tooltip text.
    QVariantMap bound { { "file.save", "Ctrl+S" }, { "file.print", "" } };
    QTest::newRow("bound") << QVariant(bound) << " (Ctrl+S)";
    QTest::newRow("empty map") << QVariant(QVariantMap()) << "";
    QTest::newRow("no map") << QVariant() << "";
}

void TestBxRibbon::keyHints()
{
    QFETCH(QVariant, keymap);
    QFETCH(QString, hint);
    QScopedPointer<QObject> window(create(engine(), windowWith("BxRibbon { objectName: \"ribbon\"; width: parent.width }")));
    QVERIFY(window);
    QObject *ribbon = find(window.data(), "ribbon");
    // The keymap is set after the ribbon was created, so the tooltip has to follow it later and
    // not just read it once at the start.
    ribbon->setProperty("keymap", keymap);
    QCOMPARE(call(ribbon, "_keyHint", { QStringLiteral("file.save") }).toString(), hint);
    // An action bound to no key gives no suffix, not even "()".
    QCOMPARE(call(ribbon, "_keyHint", { QStringLiteral("file.print") }).toString(), QString());
    // And the tooltip carries it.
    QCOMPARE(find(ribbon, "ribbonSaveButton")->property("tooltipText").toString(), QStringLiteral("저장") + hint);
}

void TestBxRibbon::autoBookmarksNeverCollide()
{
    // The ribbon's naming alone, against a document that records names the
    // way the view model does: a name used before moves that bookmark.
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        QtObject {
            id: fakeDocument
            objectName: "document"
            property var names: []
            property bool readOnly: false
            function bookmarkNames() { return names.slice().sort() }
            function insertBookmark(name) {
                if (readOnly || name.length === 0)
                    return false
                if (names.indexOf(name) < 0)
                    names = names.concat([name])
                return true
            }
        }
        BxRibbon { objectName: "ribbon"; width: parent.width; editorViewModel: fakeDocument }
    )")));
    QVERIFY(window);
    QObject *document = find(window.data(), "document");
    QObject *ribbon = find(window.data(), "ribbon");
    // Several within one millisecond: each gets a name of its own.
    for (int i = 0; i < 5; ++i)
        QVERIFY(call(ribbon, "addAutoBookmark").toBool());
    // The fake document answers true for a name that it already has and does not add it again. A
    // collision would therefore pass the five calls above and show up here, as fewer than five
    // names.
    const QStringList names = call(document, "bookmarkNames").toStringList();
    QCOMPARE(names.size(), 5);
    for (const QString &name : names)
        QVERIFY2(name.startsWith(QLatin1String("bookmark_")), qPrintable(name));

    document->setProperty("readOnly", true);
    // The refusal of a read-only document comes back to the caller as false, and the names stay as
    // they were. The same answer is expected below when the ribbon has no document at all.
    QVERIFY(!call(ribbon, "addAutoBookmark").toBool());
    QCOMPARE(call(document, "bookmarkNames").toStringList().size(), 5);
    ribbon->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
    QVERIFY(!call(ribbon, "addAutoBookmark").toBool());
}

// ---- pages on the real main window ----

// The main window over a copy of a corpus document, loaded once for the
// page tests; null (with the test skipped or failed) without the corpus.
QObject *TestBxRibbon::mainWindow()
{
    // One window serves the page tests, so its state carries over from one to the next.
    if (m_window)
        return m_window.data();
    const QDir dir(QStringLiteral(BX_CORPUS_DIR "/hwpx"));
    // Sorted by name, so that the same corpus gives the same document on every machine.
    const QStringList files = dir.entryList({ QStringLiteral("*.hwpx") }, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return nullptr;
    const QString path = m_home.filePath(QStringLiteral("page-tests.hwpx"));
    // QFile::copy() does not overwrite an existing file and would fail on one.
    QFile::remove(path);
    if (!QFile::copy(dir.filePath(files.first()), path))
        return nullptr;
    // The copy takes over the permissions of its source, and a corpus that is read-only on disk
    // would give a read-only document here.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QObject *window = BxQmlHarness::createMainWindow(path);
    if (!window)
        return nullptr;
    // Ownership passes to the member before the wait for exposure, so the window is destroyed at
    // the end even when that wait gives up.
    m_window.reset(window);
    if (QObject *browser = find(window, QStringLiteral("documentBrowser")))
        browser->setProperty("suppressFileDialogs", true);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (!QTest::qWaitForWindowExposed(quickWindow, 15000))
        return nullptr;
    return window;
}

// Shows tab `tab` and clicks the ribbon control `name` with the mouse.
bool TestBxRibbon::clickOnTab(int tab, const QString &name)
{
    // Expands the ribbon and switches the tab first, since the controls of a page that is not
    // shown are invisible and could not be clicked. The result says that a click was sent, not
    // that it had an effect; the caller checks that.
    QObject *ribbon = find(m_window.data(), QStringLiteral("ribbonBar"));
    ribbon->setProperty("collapsed", false);
    ribbon->setProperty("currentTab", tab);
    auto *control = qobject_cast<QQuickItem *>(find(ribbon, name));
    if (!control || !control->isVisible())
        return false;
    // Apart from the last click, so that two are never one double click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    const QPointF centre = centreOf(control);
    // A control may be visible and still lie outside the window when its page is wider than the
    // view. A click there would hit nothing, so the caller is told.
    if (centre.x() < 0 || centre.x() > control->window()->width())
        return false;
    QTest::mouseClick(control->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

void TestBxRibbon::pageControlsTakeEffect_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("target");   // vm, window, editorView, theme
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("change");   // flip, =value, +delta, ~text
    // File
    QTest::newRow("new document") << 0 << "ribbonFileNewDocButton" << "window" << "openDocCount" << "+1";
    // Home
    QTest::newRow("bold") << 1 << "ribbonBoldButton" << "vm" << "isBold" << "flip";
    QTest::newRow("italic") << 1 << "ribbonItalicButton" << "vm" << "isItalic" << "flip";
    QTest::newRow("underline") << 1 << "ribbonUnderlineButton" << "vm" << "isUnderline" << "flip";
    QTest::newRow("strikethrough") << 1 << "ribbonStrikeButton" << "vm" << "isStrikethrough" << "flip";
    QTest::newRow("subscript") << 1 << "ribbonSubscriptButton" << "vm" << "isSubscript" << "flip";
    QTest::newRow("superscript") << 1 << "ribbonSuperscriptButton" << "vm" << "isSuperscript" << "flip";
    // The four alignments run one after another on the same paragraph. "align left" comes last,
    // when justify has set another value, because a "=" row checks the result and not that
    // anything changed.
    QTest::newRow("align centre") << 1 << "ribbonAlignCenterButton" << "vm" << "currentAlignment" << "=1";
    QTest::newRow("align right") << 1 << "ribbonAlignRightButton" << "vm" << "currentAlignment" << "=2";
    QTest::newRow("justify") << 1 << "ribbonAlignJustifyButton" << "vm" << "currentAlignment" << "=3";
    QTest::newRow("align left") << 1 << "ribbonAlignLeftButton" << "vm" << "currentAlignment" << "=0";
    QTest::newRow("format painter") << 1 << "ribbonFormatPainterButton" << "vm" << "formatPainterActive" << "flip";
    QTest::newRow("indent") << 1 << "ribbonIndentButton" << "vm" << "currentLeftIndent" << "+36";
    QTest::newRow("find") << 1 << "ribbonHomeFindButton" << "findBar" << "barVisible" << "=true";
    // Insert
    QTest::newRow("check box") << 2 << "ribbonInsertCheckboxButton" << "canvas" << "text" << "~\u2610";
    QTest::newRow("text field") << 2 << "ribbonInsertTextFieldButton" << "canvas" << "text" << "~____________";
    QTest::newRow("page break") << 2 << "ribbonInsertInsertPageBreakButton" << "vm" << "pageCount" << "+1";
    // Page
    QTest::newRow("narrow margins") << 3 << "ribbonPageMarginsButton>marginNarrowItem" << "vm" << "marginLeft" << "=36";
    QTest::newRow("orientation") << 3 << "ribbonPageOrientationButton" << "vm" << "landscapeOrientation" << "flip";
    QTest::newRow("page setup") << 3 << "ribbonPagePageSetupButton" << "pageSetupDialog" << "visible" << "=true";
    // View
    QTest::newRow("zoom in") << 4 << "ribbonViewZoomInButton" << "vm" << "zoom" << "+0.1";
    // The first "+" is the kind of check and the rest is the number, so "+-0.1" expects the value
    // to fall by 0.1.
    QTest::newRow("zoom out") << 4 << "ribbonViewZoomOutButton" << "vm" << "zoom" << "+-0.1";
    QTest::newRow("zoom reset") << 4 << "ribbonViewZoomResetButton" << "vm" << "zoom" << "=1";
    QTest::newRow("grid") << 4 << "ribbonGridToggle" << "vm" << "gridVisible" << "flip";
    QTest::newRow("formatting marks") << 4 << "ribbonFormattingMarksButton" << "vm" << "showFormattingMarks" << "flip";
    QTest::newRow("margin guides") << 4 << "ribbonMarginGuidesButton" << "vm" << "marginGuidesVisible" << "flip";
    QTest::newRow("format panel") << 4 << "ribbonFormatPanelButton" << "vm" << "formatPanelVisible" << "flip";
    QTest::newRow("outline panel") << 4 << "ribbonViewOutlineViewButton" << "editorView" << "showOutline" << "flip";
    QTest::newRow("review panel") << 4 << "ribbonViewTrackChangesButton" << "editorView" << "showReviewPanel" << "flip";
    QTest::newRow("comment panel") << 4 << "ribbonViewCommentsButton" << "editorView" << "showCommentPanel" << "flip";
    QTest::newRow("pictures") << 4 << "ribbonShowImagesButton" << "window" << "showImages" << "flip";
    QTest::newRow("status bar") << 4 << "ribbonStatusBarButton" << "window" << "statusBarVisible" << "flip";
    QTest::newRow("document tabs") << 4 << "ribbonDocTabsButton" << "window" << "docTabsVisible" << "flip";
    // init() has set the dark theme before this row, so isDark goes from true to false.
    QTest::newRow("dark mode") << 4 << "ribbonViewDarkModeToggle" << "theme" << "isDark" << "flip";
    QTest::newRow("high contrast") << 4 << "ribbonViewThemeHighContrastButton" << "theme" << "themeMode"
                                   << "=highContrast";
}

void TestBxRibbon::pageControlsTakeEffect()
{
    QFETCH(int, tab);
    QFETCH(QString, control);
    QFETCH(QString, target);
    QFETCH(QString, property);
    QFETCH(QString, change);
    QObject *window = mainWindow();
    if (!window)
        BX_CORPUS_MISSING("no HWPX documents in the corpus");
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QVERIFY(vm);
    auto *canvas = find(window, QStringLiteral("editorCanvas"));
    // Looks up the target anew on each call, so it can be used inside the waits. "canvas" reads
    // the text through a method, and a target that is not one of the special names is taken as an
    // object name, such as "pageSetupDialog".
    auto read = [&]() -> QVariant {
        if (target == QLatin1String("canvas")) {
            QString text;
            QMetaObject::invokeMethod(canvas, "currentPlainText", Q_RETURN_ARG(QString, text));
            return text;
        }
        QObject *object = target == QLatin1String("vm") ? vm
                        : target == QLatin1String("window") ? window
                        : target == QLatin1String("theme") ? static_cast<QObject *>(brixo::Theme::BxColors::instance())
                        : target == QLatin1String("findBar") ? find(window, QStringLiteral("findReplaceBar"))
                        : find(window, target);
        // An unknown object gives an invalid value, which the check on before reports by name.
        return object ? object->property(qPrintable(property)) : QVariant();
    };
    const QVariant before = read();
    QVERIFY2(before.isValid(), qPrintable(target + QLatin1Char('.') + property));
    // A menu item is reached through the button that opens its menu.
    const QStringList path = control.split(QLatin1Char('>'));
    // A step is either a ribbon button or an item of the menu that the step before opened.
    // clickOnTab() sets the same tab again for the second step, which changes nothing.
    for (const QString &step : path)
        QVERIFY2(clickOnTab(tab, step), qPrintable(step));

    if (change == QLatin1String("flip")) {
        QTRY_COMPARE(read().toBool(), !before.toBool());
    } else if (change.startsWith(QLatin1Char('+'))) {
        // Zoom steps of 0.1 can't be represented exactly in binary, so the sums are compared with
        // a small tolerance.
        QTRY_VERIFY2(qAbs(read().toDouble() - (before.toDouble() + change.mid(1).toDouble())) < 1e-6,
                     qPrintable(read().toString()));
    } else if (change.startsWith(QLatin1Char('~'))) {
        // Counts how often the text occurs before and after, as the corpus document may already
        // contain it.
        QTRY_VERIFY(read().toString().count(change.mid(1)) > before.toString().count(change.mid(1)));
    } else {
        // Both sides are compared as text, so one form serves numbers, names and booleans: 1 reads
        // as "1" and true as "true".
        QTRY_COMPARE(read().toString(), change.mid(1));
    }
    // The window is shared, and a dialog left open by the "page setup" row would lie over the
    // buttons of the next ones. For the other rows it is already closed.
    if (QObject *dialog = find(window, QStringLiteral("pageSetupDialog")))
        QMetaObject::invokeMethod(dialog, "close");
}

void TestBxRibbon::groupLaunchersOpenTheirDialogs_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("font") << "ribbonFontGroup" << "charFormatDialog";
    QTest::newRow("paragraph") << "ribbonParaGroup" << "paraFormatDialog";
}

void TestBxRibbon::groupLaunchersOpenTheirDialogs()
{
    QFETCH(QString, group);
    QFETCH(QString, dialog);
    QObject *window = mainWindow();
    if (!window)
        BX_CORPUS_MISSING("no HWPX documents in the corpus");
    QObject *ribbon = find(window, QStringLiteral("ribbonBar"));
    ribbon->setProperty("collapsed", false);
    ribbon->setProperty("currentTab", 1);
    auto *groupItem = qobject_cast<QQuickItem *>(find(ribbon, group));
    QVERIFY(groupItem);
    QTRY_VERIFY(groupItem->isVisible());
    QObject *dialogObject = find(window, dialog);
    QVERIFY(dialogObject);
    // If the dialog were already open, finding it visible after the click would prove nothing.
    QVERIFY(!dialogObject->property("visible").toBool());
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    // The same arrow as in groupGeometry(): its centre is 3 + 8 = 11 px from the right edge and 2
    // + 8 = 10 px from the bottom.
    const QPointF arrow =
        groupItem->mapToScene(QPointF(groupItem->width() - 3 - 8, groupItem->height() - 2 - 8));
    QTest::mouseClick(groupItem->window(), Qt::LeftButton, Qt::NoModifier, arrow.toPoint());
    QTRY_VERIFY(dialogObject->property("visible").toBool());
    QMetaObject::invokeMethod(dialogObject, "close");
    // Waits until the dialog is really gone, so that it does not swallow the click of the next
    // row.
    QTRY_VERIFY(!dialogObject->property("visible").toBool());
}

void TestBxRibbon::gridSettingsButtonLitOnlyWhileItsDialogIsOpen()
{
    QObject *window = mainWindow();
    if (!window)
        BX_CORPUS_MISSING("no HWPX documents in the corpus");
    QObject *button = find(window, QStringLiteral("ribbonGridSettingsToggle"));
    QVERIFY(button);
    QVERIFY(!button->property("checked").toBool());
    QVERIFY(clickOnTab(4, QStringLiteral("ribbonGridSettingsToggle")));
    QObject *dialog = find(window, QStringLiteral("gridSettingsDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    // The dialog is closed below by its own close() and not by the button, so the button can go
    // dark again only if it follows the dialog.
    QVERIFY(button->property("checked").toBool());
    QMetaObject::invokeMethod(dialog, "close");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QVERIFY(!button->property("checked").toBool());
}

void TestBxRibbon::pageColourRefusedOnAReadOnlyDocument()
{
    QObject *window = mainWindow();
    if (!window)
        BX_CORPUS_MISSING("no HWPX documents in the corpus");
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QObject *ribbon = find(window, QStringLiteral("ribbonBar"));
    QObject *toast = find(window, QStringLiteral("toastNotification"));
    QVERIFY(vm && ribbon && toast);
    const QColor before = vm->property("pageColor").value<QColor>();
    // The document is read-only just for the call, whose handlers run before it returns. It is
    // made writable again ahead of the comparisons, because a failing QCOMPARE leaves the function
    // and would keep the shared document locked for the tests after it.
    vm->setProperty("readOnly", true);
    QMetaObject::invokeMethod(ribbon, "pageColorChangeRequested", Q_ARG(QColor, QColor("#FFF2CC")));
    vm->setProperty("readOnly", false);
    QCOMPARE(vm->property("pageColor").value<QColor>(), before);
    QCOMPARE(toast->property("lastType").toString(), QStringLiteral("info"));
    QCOMPARE(toast->property("lastMessage").toString(),
             QStringLiteral("읽기 전용 문서라 페이지 배경 색을 바꾸지 않았습니다"));
}

void TestBxRibbon::homeBoxesFollowTheDocument()
{
    QObject *window = mainWindow();
    if (!window)
        BX_CORPUS_MISSING("no HWPX documents in the corpus");
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QObject *ribbon = find(window, QStringLiteral("ribbonBar"));
    ribbon->setProperty("currentTab", 1);
    QObject *fontBox = find(ribbon, QStringLiteral("fontCombo"));
    QObject *sizeBox = find(ribbon, QStringLiteral("sizeCombo"));
    QObject *sizeField = find(sizeBox, QStringLiteral("sizeField"));
    // The starting font depends on the corpus document, so the box is compared with the document
    // and not with a fixed name.
    QCOMPARE(fontBox->property("currentFamily").toString(), vm->property("currentFontFamily").toString());

    // A pick goes to the document, and the boxes show what the document took.
    QMetaObject::invokeMethod(fontBox, "fontSelected", Q_ARG(QString, QStringLiteral("나눔고딕")));
    QCOMPARE(vm->property("currentFontFamily").toString(), QStringLiteral("나눔고딕"));
    QCOMPARE(fontBox->property("currentFamily").toString(), QStringLiteral("나눔고딕"));
    QMetaObject::invokeMethod(sizeBox, "sizeSelected", Q_ARG(double, 14.0));
    QCOMPARE(vm->property("currentFontSize").toReal(), 14.0);
    QCOMPARE(sizeField->property("text").toString(), QStringLiteral("14"));

    // A refused size leaves the box on the document's size.
    vm->setProperty("readOnly", true);
    // Size 14 was taken just before and 20 is refused now. A box that showed the wish and not the
    // document's answer would read "20" below.
    QMetaObject::invokeMethod(sizeBox, "sizeSelected", Q_ARG(double, 20.0));
    vm->setProperty("readOnly", false);
    QCOMPARE(vm->property("currentFontSize").toReal(), 14.0);
    QCOMPARE(sizeField->property("text").toString(), QStringLiteral("14"));

    // The colour buttons report to the document and to the selection toolbar.
    QObject *fontColor = find(ribbon, QStringLiteral("fontColorBtn"));
    QCOMPARE(ribbon->property("fontColor").value<QColor>(), QColor("#FF0000"));
    QCOMPARE(ribbon->property("highlightColor").value<QColor>(), QColor("#FFFF00"));
    // The signal is emitted by hand on the next line, so the button's own colour has to be set
    // here too. In real use the button changes it itself.
    fontColor->setProperty("currentColor", QColor("#0070C0"));
    QMetaObject::invokeMethod(fontColor, "colorSelected", Q_ARG(QColor, QColor("#0070C0")));
    QCOMPARE(vm->property("currentFontColor").value<QColor>(), QColor("#0070C0"));
    QCOMPARE(ribbon->property("fontColor").value<QColor>(), QColor("#0070C0"));
}

void TestBxRibbon::pageControlCounts_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("large");
    QTest::addColumn<int>("small");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("toggles");
    // From the tab tables: "large", "small" and any other display mode.
    QTest::newRow("file") << 0 << 3 << 7 << 0 << 0;
    QTest::newRow("home") << 1 << 1 << 12 << 2 << 11;
    QTest::newRow("insert") << 2 << 2 << 19 << 0 << 0;
    QTest::newRow("page") << 3 << 1 << 14 << 0 << 0;
    QTest::newRow("view") << 4 << 0 << 15 << 0 << 6;
}

void TestBxRibbon::pageControlCounts()
{
    QFETCH(int, tab);
    QFETCH(int, large);
    QFETCH(int, small);
    QFETCH(int, other);
    QFETCH(int, toggles);
    QScopedPointer<QObject> window(create(engine(), windowWith("BxRibbon { objectName: \"ribbon\"; width: parent.width }")));
    QVERIFY(window);
    QObject *ribbon = find(window.data(), "ribbon");
    const QStringList rows { "ribbonRow_file", "ribbonRow_home", "ribbonRow_insert", "ribbonRow_page", "ribbonRow_view" };
    auto *row = qobject_cast<QQuickItem *>(find(ribbon, rows.at(tab)));
    QVERIFY(row);
    // The places count large, small and other buttons, and toggles last, in the order of the
    // expected columns.
    int counted[4] = { 0, 0, 0, 0 };
    QList<QQuickItem *> queue { row };
    while (!queue.isEmpty()) {
        QQuickItem *child = queue.takeFirst();
        // The engine adds a suffix to the class name of a type written in QML, so the start of the
        // name is compared. "BxRibbonButton" is not the start of "BxRibbonToggleButton", so the
        // two tests don't overlap.
        const QByteArray type = child->metaObject()->className();
        if (type.startsWith("BxRibbonButton")) {
            const QString mode = child->property("displayMode").toString();
            ++counted[mode == QLatin1String("large") ? 0 : mode == QLatin1String("small") ? 1 : 2];
            // A button's own children are not searched, so nothing inside it is counted. Hidden
            // controls do count, because visibility is not looked at.
            continue;
        }
        if (type.startsWith("BxRibbonToggleButton")) {
            ++counted[3];
            continue;
        }
        queue << child->childItems();
    }
    QCOMPARE(counted[0], large);
    QCOMPARE(counted[1], small);
    QCOMPARE(counted[2], other);
    QCOMPARE(counted[3], toggles);
}

void TestBxRibbon::lockedDocumentRefusals_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("message");
    // An empty message means that the refusal is silent: the toggle just stays as it was.
    QTest::newRow("bold") << 1 << "ribbonBoldButton" << QString();
    QTest::newRow("centre") << 1 << "ribbonAlignCenterButton" << QString();
    QTest::newRow("bookmark") << 2 << "ribbonInsertInsertBookmarkButton"
                              << QStringLiteral("문서가 잠겨 있어 책갈피를 넣을 수 없습니다");
    QTest::newRow("toggle check") << 2 << "ribbonToggleCheckboxButton"
                                  << QStringLiteral("문서가 잠겨 있어 체크박스를 바꿀 수 없습니다");
    QTest::newRow("update fields") << 2 << "ribbonUpdateFieldsButton"
                                   << QStringLiteral("문서가 잠겨 있어 필드를 갱신할 수 없습니다");
    QTest::newRow("header") << 3 << "ribbonPageHeaderButton"
                            << QStringLiteral("문서가 잠겨 있어 머리글을 넣을 수 없습니다");
}

void TestBxRibbon::lockedDocumentRefusals()
{
    QFETCH(int, tab);
    QFETCH(QString, control);
    QFETCH(QString, message);
    QObject *window = mainWindow();
    if (!window)
        BX_CORPUS_MISSING("no HWPX documents in the corpus");
    QObject *vm = window->property("editorViewModel").value<QObject *>();
    QObject *toast = find(window, QStringLiteral("toastNotification"));
    // The toast keeps its last message from earlier tests; clearing it makes sure that whatever is
    // read below came from this click.
    toast->setProperty("lastMessage", QString());
    const QStringList watched { "isBold", "currentAlignment", "isModified" };
    QVariantList before;
    for (const QString &name : watched)
        before << vm->property(qPrintable(name));
    vm->setProperty("readOnly", true);
    QVERIFY(clickOnTab(tab, control));
    // A refusal that changes nothing gives no event to wait for, so the test allows 100 ms in
    // which a wrong change would show.
    QTest::qWait(100);
    vm->setProperty("readOnly", false);
    // isModified is watched as well, so a refused command may not mark the document as changed
    // either.
    for (int i = 0; i < watched.size(); ++i)
        QCOMPARE(vm->property(qPrintable(watched.at(i))), before.at(i));
    QCOMPARE(toast->property("lastMessage").toString(), message);
    // A refused toggle shows the document's state, not its own flip.
    QObject *bold = find(window, QStringLiteral("ribbonBoldButton"));
    QCOMPARE(bold->property("checked").toBool(), vm->property("isBold").toBool());
    QObject *centre = find(window, QStringLiteral("ribbonAlignCenterButton"));
    // Alignment 1 is centred, the value that the "align centre" row of pageControlsTakeEffect()
    // expects.
    QCOMPARE(centre->property("checked").toBool(), vm->property("currentAlignment").toInt() == 1);
}

void TestBxRibbon::pageGroups_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("file") << 0 << QStringList { "파일", "서식", "출력" };
    QTest::newRow("home") << 1 << QStringList { "클립보드", "글꼴", "문단", "스타일", "편집" };
    QTest::newRow("insert") << 2 << QStringList { "표", "이미지", "링크", "기타", "문자", "양식", "참조" };
    QTest::newRow("page") << 3 << QStringList { "페이지 설정", "페이지 배경", "머리글/바닥글", "섹션 교대", "고급" };
    QTest::newRow("view") << 4 << QStringList { "보기 모드", "표시", "확대/축소", "맞춤 보기", "테마" };
}

void TestBxRibbon::pageGroups()
{
    QFETCH(int, tab);
    QFETCH(QStringList, labels);
    QObject *window = mainWindow();
    if (!window)
        BX_CORPUS_MISSING("no HWPX documents in the corpus");
    QObject *ribbon = find(window, QStringLiteral("ribbonBar"));
    ribbon->setProperty("currentTab", tab);
    const QStringList rows { "ribbonRow_file", "ribbonRow_home", "ribbonRow_insert", "ribbonRow_page", "ribbonRow_view" };
    auto *row = qobject_cast<QQuickItem *>(find(ribbon, rows.at(tab)));
    QVERIFY(row);
    QStringList got;
    // The direct children of a page's row are its groups, and each must have a label and a content
    // item. Anything else placed directly in the row would fail here.
    for (QQuickItem *group : row->childItems()) {
        QQuickItem *label = item(group, "ribbonGroupLabel");
        QQuickItem *content = item(group, "ribbonGroupContent");
        QVERIFY(label && content);
        got << label->property("text").toString();
        // Every control ends above its group's label.
        QList<QQuickItem *> queue = content->childItems();
        while (!queue.isEmpty()) {
            QQuickItem *child = queue.takeFirst();
            if (!child->isVisible())
                continue;
            // Measured in the group's coordinates, because a control may sit several levels deep
            // and its own y would refer to its parent.
            const qreal bottom = child->mapToItem(group, QPointF(0, child->height())).y();
            QVERIFY2(bottom <= label->y() + 0.5, qPrintable(label->property("text").toString()));
            // And every button is wide enough for its paddings and content.
            if (QByteArray(child->metaObject()->className()).startsWith("BxRibbonButton")) {
                QVERIFY2(child->width() >= real(child, "leftPadding") + real(child, "implicitContentWidth")
                                                + real(child, "rightPadding") - 0.5,
                         qPrintable(child->objectName()));
            }
            // The inside of a button is not walked; other items are searched further down.
            if (!QByteArray(child->metaObject()->className()).startsWith("BxRibbonButton"))
                queue << child->childItems();
        }
    }
    // Compares the order along the row as well as the names.
    QCOMPARE(got, labels);
}

void TestBxRibbon::translationNeedsASelection()
{
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        BxEditorViewModel { id: vm; objectName: "vm"; Component.onCompleted: newDocument() }
        BxRibbon { objectName: "ribbon"; width: parent.width; editorViewModel: vm }
    )")));
    QVERIFY(window);
    QObject *ribbon = find(window.data(), "ribbon");
    QSignalSpy messages(ribbon, SIGNAL(showMessage(QString)));
    QObject *client = find(ribbon, "aiClient");
    QVERIFY(client);
    QSignalSpy busy(client, SIGNAL(busyChanged()));
    call(ribbon, "_translateTo", { QStringLiteral("ja") });
    // The chosen language is remembered although the translation itself is refused.
    QCOMPARE(ribbon->property("aiTranslateTarget").toString(), QStringLiteral("ja"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("번역할 글을 먼저 선택하세요"));
    // No request was started: the missing selection is noticed before the client is asked.
    QCOMPARE(busy.count(), 0);
    // Without a document nothing happens at all.
    ribbon->setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
    call(ribbon, "_translateTo", { QStringLiteral("de") });
    // Still "ja" after a call with "de", so without a document the function returns even before it
    // stores the language.
    QCOMPARE(ribbon->property("aiTranslateTarget").toString(), QStringLiteral("ja"));
    QCOMPARE(messages.count(), 1);
}

// The file dialogs' answers, against a document that answers as the view
// model does and records the URL it was handed.
void TestBxRibbon::fileDialogAnswers_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    // An answer is either a JSON object, as the merge and compare calls return, or the bare word
    // true or false. An empty message means that the ribbon shows none; for an unreadable file
    // that is the expected result.
    QTest::newRow("merge locked") << "mergeFileDialog" << R"({"ok": false, "reason": "locked", "applied": 0})"
                                  << QStringLiteral("문서가 잠겨 있어 병합할 수 없습니다");
    QTest::newRow("merge unreadable") << "mergeFileDialog" << R"({"ok": false, "reason": "unreadable", "applied": 0})"
                                      << QString();
    QTest::newRow("merge three") << "mergeFileDialog" << R"({"ok": true, "reason": "", "applied": 3})"
                                 << QStringLiteral("변경 3건을 추적 변경으로 가져왔습니다");
    QTest::newRow("merge nothing") << "mergeFileDialog" << R"({"ok": true, "reason": "", "applied": 0})"
                                   << QStringLiteral("가져올 변경이 없습니다");
    QTest::newRow("compare same") << "compareFileDialog" << R"({"ok": true, "diffs": []})"
                                  << QStringLiteral("문서 비교: 차이 없음");
    QTest::newRow("compare two") << "compareFileDialog" << R"({"ok": true, "diffs": [{}, {}]})"
                                 << QStringLiteral("문서 비교: 차이 2건");
    QTest::newRow("compare unreadable") << "compareFileDialog" << R"({"ok": false, "diffs": []})" << QString();
    QTest::newRow("form data written") << "formDataDialog" << "true" << QStringLiteral("양식 데이터를 내보냈습니다");
    QTest::newRow("form data failed") << "formDataDialog" << "false"
                                      << QStringLiteral("양식 데이터를 내보내지 못했습니다");
    QTest::newRow("picture bullet refused") << "bulletPictureDialog" << "false"
                                            << QStringLiteral("그림 글머리표를 적용하지 못했습니다");
    QTest::newRow("picture bullet applied") << "bulletPictureDialog" << "true" << QString();
}

void TestBxRibbon::fileDialogAnswers()
{
    QFETCH(QString, dialog);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        QtObject {
            id: fakeDocument
            objectName: "document"
            property var answer
            property string handed: ""
            function take(url) { handed = url.toString(); return answer }
            function mergeWithDocumentUrl(url) { return take(url) }
            function compareWithDocumentUrl(url) { return take(url) }
            function exportFormData(url) { return take(url) }
            function applyPictureBullet(url) { return take(url) }
        }
        BxRibbon { objectName: "ribbon"; width: parent.width; editorViewModel: fakeDocument }
    )")));
    QVERIFY(window);
    QObject *document = find(window.data(), "document");
    QObject *ribbon = find(window.data(), "ribbon");
    // The bare words true and false do not parse as a JSON document here and give an invalid
    // value. They are then turned into a boolean by comparing the text.
    document->setProperty("answer", QJsonDocument::fromJson(answer.toUtf8()).toVariant().isValid()
                                        ? QJsonDocument::fromJson(answer.toUtf8()).toVariant()
                                        : QVariant(answer == QLatin1String("true")));
    QObject *fileDialog = find(ribbon, dialog);
    QVERIFY(fileDialog);
    // A name with "#" reaches the document as the URL, escapes and all. A
    // file to open exists; a file to save does not, so nothing asks first.
    const bool saving = fileDialog->property("saving").toBool();
    const QString path = m_home.filePath(saving ? QStringLiteral("보고서#2.json") : QStringLiteral("보고서#2.hwpx"));
    // The rows share two file names, so a file left by an earlier row is removed first; for saving
    // it would bring up a question.
    QFile::remove(path);
    // An empty file is enough, since the fake document never reads it. It is closed at the end of
    // the block, before the dialog looks for it.
    if (!saving) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QUrl url = QUrl::fromLocalFile(path);
    QSignalSpy messages(ribbon, SIGNAL(showMessage(QString)));
    QVERIFY(QMetaObject::invokeMethod(fileDialog, "open"));
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.data());
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    QObject *nameField = find(fileDialog, "fileDialogNameField");
    QVERIFY(nameField);
    // The keys go to whatever has focus, so typing may not begin before the name field has it.
    QTRY_VERIFY(fileDialog->property("opened").toBool() && nameField->property("activeFocus").toBool());
    for (const QChar c : path) {
        // An ASCII letter has the code of its capital as its key, so "a" is sent as Qt::Key_A. The
        // Hangul letters have no such key; the field takes them from the event's text.
        const int key = c.unicode() < 0x80 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(quickWindow, &press);
    }
    QTest::keyClick(quickWindow, Qt::Key_Return);
    QTRY_VERIFY(!fileDialog->property("visible").toBool());
    // The "#" has to arrive escaped. As a plain character it would start the fragment, and the
    // path would end at "보고서".
    QCOMPARE(document->property("handed").toString(), url.toString());
    // Counting first makes sure that a silent answer sends no message and that another sends just
    // one.
    QCOMPARE(messages.count(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(messages.first().first().toString(), message);
}

void TestBxRibbon::hanjaPicker()
{
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        QtObject {
            id: fakeDocument
            objectName: "document"
            property var candidates: []
            property string replaced: ""
            function hanjaCandidatesAtCursor() { return candidates }
            function replaceWithHanja(hanja) { replaced = hanja }
        }
        BxRibbon { objectName: "ribbon"; width: parent.width; editorViewModel: fakeDocument }
    )")));
    QVERIFY(window);
    QObject *document = find(window.data(), "document");
    QObject *ribbon = find(window.data(), "ribbon");
    QObject *picker = find(ribbon, "hanjaDialog");
    QSignalSpy messages(ribbon, SIGNAL(showMessage(QString)));
    call(ribbon, "openHanjaDialog");
    // Without candidates there is a message in place of an empty dialog.
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.first().first().toString(), QStringLiteral("한자 후보가 없습니다"));
    QVERIFY(!picker->property("visible").toBool());

    // Opens on the first candidate, so OK at once takes it.
    document->setProperty("candidates", QStringList { QStringLiteral("韓"), QStringLiteral("漢") });
    call(ribbon, "openHanjaDialog");
    QTRY_VERIFY(picker->property("opened").toBool());
    QCOMPARE(find(picker, "hanjaList")->property("currentIndex").toInt(), 0);
    QMetaObject::invokeMethod(picker, "accept");
    // The order of the candidates decides the result: accepting without a choice takes index 0,
    // and the fake document records what it was given.
    QCOMPARE(document->property("replaced").toString(), QStringLiteral("韓"));
}

void TestBxRibbon::aiReplyBelongsToTheAskingDocument()
{
    QScopedPointer<QObject> window(create(engine(), windowWith(R"(
        BxEditorViewModel { id: asking; objectName: "asking"; Component.onCompleted: newDocument() }
        BxEditorViewModel { id: other; objectName: "other"; Component.onCompleted: newDocument() }
        BxRibbon { objectName: "ribbon"; width: parent.width; editorViewModel: asking }
    )")));
    QVERIFY(window);
    QObject *asking = find(window.data(), "asking");
    QObject *other = find(window.data(), "other");
    QObject *ribbon = find(window.data(), "ribbon");
    QObject *dialogs = ribbon->property("dialogs").value<QObject *>();
    QVERIFY(dialogs);
    // No request is really sent in this test, so the document that asked is entered by hand, as a
    // request would leave it.
    dialogs->setProperty("aiRequester", QVariant::fromValue(asking));
    // The user moves to another tab before the answer comes.
    ribbon->setProperty("editorViewModel", QVariant::fromValue(other));
    QSignalSpy messages(ribbon, SIGNAL(showMessage(QString)));
    // The reply is 181 letters plus a blank and "끝", 183 characters in all. The distinct last
    // character shows that the end is still there, and it serves to search the other document.
    const QString reply = QString(181, QLatin1Char('x')) + QStringLiteral(" 끝");
    QObject *client = find(ribbon, "aiClient");
    // Emits the client's own signal, so the reply takes the usual way through the ribbon without
    // any network.
    QVERIFY(QMetaObject::invokeMethod(client, "responseReceived", Q_ARG(QString, reply)));
    QObject *dialog = find(ribbon, "aiReplyDialog");
    QTRY_VERIFY(dialog->property("opened").toBool());
    // Shown whole, not cut to a toast.
    QCOMPARE(find(dialog, "aiReplyText")->property("text").toString(), reply);
    QCOMPARE(messages.count(), 0);
    QObject *insert = find(dialog, "aiReplyInsertButton");
    QVERIFY(insert);
    QMetaObject::invokeMethod(insert, "clicked");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    auto textOf = [](QObject *vm) {
        QString text;
        QMetaObject::invokeMethod(vm, "documentPlainText", Q_RETURN_ARG(QString, text));
        return text;
    };
    // The text goes into the document that asked, although the ribbon shows the other one by now.
    // A handler that used the ribbon's current editorViewModel would fail both checks.
    QVERIFY(textOf(asking).contains(reply));
    QVERIFY(!textOf(other).contains(QStringLiteral("끝")));
}

// Creates the application object and runs the slots. The class is declared in a .cpp file, so its
// generated meta-object code has to be included below it.
QTEST_MAIN(TestBxRibbon)
#include "tst_bxribbon.moc"
