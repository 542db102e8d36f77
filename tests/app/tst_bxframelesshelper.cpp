/*
 * Checks a helper that gives a frameless window its own edges, title band and buttons. The first
 * tests call its static hit test with hand-made input, so they need no window and cover unscaled
 * and scaled geometry. The others build a helper and go from its property signals, through calls
 * made with no window installed, to moving, resizing, fullscreen and maximising a real QWindow.
 * Each test makes its own helper and window, so no state passes from one to the next.
 */
#include <QtTest>

#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

#include "app/window/bxframelesshelper.h"

using brixo::Ui::BxFramelessHelper;
using Hit = BxFramelessHelper::HitArea;

// Qt Test runs the private slots in declaration order. A slot whose name ends in _data fills a
// table first, and its namesake then runs once for each row.
class TestBxFramelessHelper : public QObject
{
    Q_OBJECT

private slots:
    void hitTest_data();
    void hitTest();
    void scaledBorders_data();
    void scaledBorders();
    void propertiesSignalOnlyOnChange();
    void withoutWindowNothingHappens();
    void dragKeepsWindowReachable();
    void resizeKeepsMinimumSize();
    void fullscreenRoundTrip();
    void maximizeButtonAreaTogglesOnRelease();
};

// The values of a row are streamed in the order of the columns, and hitTest() fetches them by
// column name and type, so a new column has to be added in the rows and there too. The hit area is
// stored as an int and cast the same way on both sides of the comparison.
void TestBxFramelessHelper::hitTest_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<bool>("fullscreen");
    QTest::addColumn<QRect>("maxButton");
    QTest::addColumn<QRect>("controls");
    QTest::addColumn<int>("expected");

    const QRect none;
    // QRect counts its last pixel as inside: this one spans x 900 to 935 and y 4 to 39.
    const QRect maxButton(900, 4, 36, 36);
    const QRect controls(800, 0, 200, 44);
    // Client area 1000 x 700, scale 1.0, border 6, title band 44.
    QTest::newRow("top-left corner") << QPoint(2, 3) << false << true << false << none << none << int(Hit::HitTopLeft);
    QTest::newRow("top-right corner") << QPoint(995, 1) << false << true << false << none << none << int(Hit::HitTopRight);
    QTest::newRow("bottom-left corner") << QPoint(0, 699) << false << true << false << none << none << int(Hit::HitBottomLeft);
    // The borders start at size minus border: 1000 - 6 = 994 and 700 - 6 = 694. So y 694 is the
    // first row of the bottom border, just as x 994 below is the first column of the right one.
    QTest::newRow("bottom-right corner") << QPoint(999, 694) << false << true << false << none << none << int(Hit::HitBottomRight);
    QTest::newRow("left edge") << QPoint(5, 300) << false << true << false << none << none << int(Hit::HitLeft);
    // The left border covers x 0 to 5, which makes 6 the first column of the client area.
    QTest::newRow("just inside left") << QPoint(6, 300) << false << true << false << none << none << int(Hit::HitClient);
    QTest::newRow("right edge") << QPoint(994, 300) << false << true << false << none << none << int(Hit::HitRight);
    QTest::newRow("top edge") << QPoint(500, 0) << false << true << false << none << none << int(Hit::HitTop);
    QTest::newRow("bottom edge") << QPoint(500, 699) << false << true << false << none << none << int(Hit::HitBottom);
    QTest::newRow("caption") << QPoint(300, 20) << false << true << false << none << none << int(Hit::HitCaption);
    QTest::newRow("below band") << QPoint(300, 44) << false << true << false << none << none << int(Hit::HitClient);
    // With no controls rectangle given, the right 300 pixels of the band are left to the client.
    // The limit is exclusive: 1000 - 300 = 700 is still caption and 701 is not.
    QTest::newRow("right 300 clickable") << QPoint(701, 20) << false << true << false << none << none << int(Hit::HitClient);
    QTest::newRow("left of right 300") << QPoint(700, 20) << false << true << false << none << none << int(Hit::HitCaption);
    // A maximised window has no resize borders, so its top edge and corners act as caption and can
    // still be grabbed.
    QTest::newRow("maximised top edge is caption") << QPoint(500, 0) << true << true << false << none << none << int(Hit::HitCaption);
    QTest::newRow("maximised corner is caption") << QPoint(1, 1) << true << true << false << none << none << int(Hit::HitCaption);
    QTest::newRow("not resizable edge") << QPoint(2, 300) << false << false << false << none << none << int(Hit::HitClient);
    // Without resizing, the corner falls through to the band test and becomes caption, while the
    // edge in the row above lies below the band and is client.
    QTest::newRow("not resizable band") << QPoint(2, 2) << false << false << false << none << none << int(Hit::HitCaption);
    QTest::newRow("fullscreen") << QPoint(300, 20) << false << true << true << none << none << int(Hit::HitClient);
    QTest::newRow("fullscreen corner") << QPoint(0, 0) << false << true << true << none << none << int(Hit::HitClient);
    // The point lies in both rectangles, so the button has to be tested before the controls.
    QTest::newRow("max button over controls") << QPoint(910, 20) << false << true << false << maxButton << controls << int(Hit::HitMaximizeButton);
    // The button's right and bottom limits are exclusive: x 935 and y 39 belong to the QRect but
    // not to the hit area. Here the point falls back to the controls, and in the next row to the
    // right 300 pixels; both give client.
    QTest::newRow("max button last column outside") << QPoint(935, 20) << false << true << false << maxButton << controls << int(Hit::HitClient);
    QTest::newRow("max button last row outside") << QPoint(910, 39) << false << true << false << maxButton << none << int(Hit::HitClient);
    QTest::newRow("controls client") << QPoint(850, 20) << false << true << false << none << controls << int(Hit::HitClient);
    // A controls rectangle replaces the 300 pixel rule: x 750 would be client without it, but is
    // caption because the controls start at 800.
    QTest::newRow("outside controls caption") << QPoint(750, 20) << false << true << false << none << controls << int(Hit::HitCaption);
}

void TestBxFramelessHelper::hitTest()
{
    QFETCH(QPoint, pos);
    BxFramelessHelper::HitTestInput in;
    in.pos = pos;
    in.clientSize = QSize(1000, 700);
    QFETCH(bool, maximized);
    QFETCH(bool, resizable);
    QFETCH(bool, fullscreen);
    QFETCH(QRect, maxButton);
    QFETCH(QRect, controls);
    in.maximized = maximized;
    in.resizable = resizable;
    in.fullscreen = fullscreen;
    in.maximizeButtonRect = maxButton;
    in.controlsRect = controls;
    QTEST(int(BxFramelessHelper::hitTest(in)), "expected");
}

void TestBxFramelessHelper::scaledBorders_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("band");
    QTest::newRow("96 dpi") << 1.0 << 6 << 44;
    // Sizes are rounded to whole pixels: 6 x 1.25 = 7.5 gives 8, and 44 x 1.25 = 55.
    QTest::newRow("120 dpi") << 1.25 << 8 << 55;
    QTest::newRow("144 dpi") << 1.5 << 9 << 66;
}

// Each limit is probed on its last pixel inside and its first outside. The fields not set here
// keep their defaults, which have to describe a resizable window that is neither maximised nor
// fullscreen for the left edge to be hit.
void TestBxFramelessHelper::scaledBorders()
{
    QFETCH(qreal, scale);
    QFETCH(int, border);
    QFETCH(int, band);
    BxFramelessHelper::HitTestInput in;
    in.clientSize = QSize(2000, 1400);
    in.scale = scale;
    // Row 600 is far below the tallest band (66) and far from the bottom border, so x alone
    // decides the result.
    in.pos = QPoint(border - 1, 600);
    QCOMPARE(BxFramelessHelper::hitTest(in), Hit::HitLeft);
    in.pos = QPoint(border, 600);
    QCOMPARE(BxFramelessHelper::hitTest(in), Hit::HitClient);
    in.pos = QPoint(500, band - 1);
    QCOMPARE(BxFramelessHelper::hitTest(in), Hit::HitCaption);
    in.pos = QPoint(500, band);
    QCOMPARE(BxFramelessHelper::hitTest(in), Hit::HitClient);
}

void TestBxFramelessHelper::propertiesSignalOnlyOnChange()
{
    BxFramelessHelper helper;
    QCOMPARE(helper.minimumSize(), QSize(480, 320));
    QCOMPARE(helper.titleBarHeight(), 44);
    QVERIFY(helper.isResizable());
    QVERIFY(helper.maximizeButtonRect().isNull());

    QSignalSpy rectSpy(&helper, &BxFramelessHelper::controlsRectChanged);
    QSignalSpy heightSpy(&helper, &BxFramelessHelper::titleBarHeightChanged);
    QSignalSpy sizeSpy(&helper, &BxFramelessHelper::minimumSizeChanged);
    // Each setter is called twice with one value; the second call must stay silent, or bindings on
    // these properties would be evaluated again for nothing.
    helper.setControlsRect(QRect(1, 2, 3, 4));
    helper.setControlsRect(QRect(1, 2, 3, 4));
    helper.setTitleBarHeight(40);
    helper.setTitleBarHeight(40);
    helper.setMinimumSize(QSize(800, 560));
    helper.setMinimumSize(QSize(800, 560));
    QCOMPARE(rectSpy.count(), 1);
    QCOMPARE(heightSpy.count(), 1);
    QCOMPARE(sizeSpy.count(), 1);
}

// A helper counts as active while it has no window. Installing an object that is not a QWindow
// leaves it without one, and every later call has to return without touching a null window.
void TestBxFramelessHelper::withoutWindowNothingHappens()
{
    BxFramelessHelper helper;
    QVERIFY(helper.isWindowActive());
    QObject notAWindow;
    helper.install(&notAWindow);
    QVERIFY(!helper.window());
    helper.startDrag(10, 10);
    helper.updateDrag(20, 20);
    helper.startResize(5, 1, 1);
    helper.updateResize(2, 2);
    helper.toggleFullscreen();
    helper.toggleMaximize();
    helper.minimize();
    helper.closeWindow();
    QVERIFY(!helper.isFullscreen());
}

void TestBxFramelessHelper::dragKeepsWindowReachable()
{
    QWindow window;
    window.setGeometry(100, 100, 400, 300);
    BxFramelessHelper helper;
    helper.install(&window);
    QCOMPARE(helper.window(), &window);
    const QRect a = window.screen()->availableGeometry();

    // The pointer grabs the window 50 right of and 10 below its corner, and that offset is kept:
    // pointer (250, 210) puts the corner at (200, 200).
    helper.startDrag(150, 110);
    helper.updateDrag(250, 210);
    QCOMPARE(window.position(), QPoint(200, 200));
    helper.updateDrag(-5000, 110);
    // The unclamped x would be -5000 - 50 = -5050. The limit leaves 40 of the window's 400 pixels
    // on the screen, enough to grab it again.
    QCOMPARE(window.x(), a.left() + 40 - 400);
    helper.updateDrag(150, 100000);
    QCOMPARE(window.y(), a.bottom() - 40);
    helper.updateDrag(150, -5000);
    // The top limit is the available area itself, without the 40 pixel allowance, so the title
    // band cannot slide out above it.
    QCOMPARE(window.y(), a.top());
    helper.endDrag();
    const QPoint before = window.position();
    // Once the drag has ended, pointer moves must no longer shift the window.
    helper.updateDrag(300, 300);
    QCOMPARE(window.position(), before);
}

void TestBxFramelessHelper::resizeKeepsMinimumSize()
{
    QWindow window;
    window.setGeometry(100, 100, 600, 400);
    BxFramelessHelper helper;
    helper.setMinimumSize(QSize(500, 320));
    helper.install(&window);

    // Shrinking from the left below the minimum keeps the left edge where the
    // pointer put it and pushes the right edge out.
    helper.startResize(1, 100, 200);
    // The pointer moves 150 right, which would leave a width of 600 - 150 = 450. The minimum of
    // 500 wins, so the right edge goes from 700 to 750.
    helper.updateResize(250, 200);
    QCOMPARE(window.geometry(), QRect(250, 100, 500, 400));
    helper.endResize();

    window.setGeometry(100, 100, 600, 400);
    // Edge value 10 moves the right and bottom edges together: the pointer's 50 and 30 are added
    // to 600 x 400 while the corner stays at (100, 100).
    helper.startResize(10, 700, 500);
    helper.updateResize(750, 530);
    QCOMPARE(window.geometry(), QRect(100, 100, 650, 430));
    helper.endResize();

    // With resizing off, starting a resize is ignored, so the geometry is still the one the
    // previous step left.
    helper.setResizable(false);
    helper.startResize(2, 0, 0);
    helper.updateResize(100, 0);
    QCOMPARE(window.geometry(), QRect(100, 100, 650, 430));
}

void TestBxFramelessHelper::fullscreenRoundTrip()
{
    QWindow window;
    window.setGeometry(120, 80, 500, 350);
    BxFramelessHelper helper;
    helper.install(&window);
    QSignalSpy spy(&helper, &BxFramelessHelper::fullscreenChanged);
    helper.enterFullscreen();
    // Entering twice must count as one change, hence the single signal expected below.
    helper.enterFullscreen();
    QVERIFY(helper.isFullscreen());
    QCOMPARE(spy.count(), 1);
    // In fullscreen the manual move does nothing.
    helper.startDrag(0, 0);
    helper.toggleFullscreen();
    QVERIFY(!helper.isFullscreen());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(window.geometry(), QRect(120, 80, 500, 350));
}

void TestBxFramelessHelper::maximizeButtonAreaTogglesOnRelease()
{
    QWindow window;
    window.setGeometry(50, 50, 600, 400);
    window.show();
    BxFramelessHelper helper;
    helper.setMaximizeButtonRect(QRect(500, 4, 36, 36));
    helper.install(&window);

    // Inside the button, which covers x 500 to 535 and y 4 to 39. The events are passed straight
    // to the filter, whose return value tells whether it swallowed them.
    const QPointF inside(510, 20);
    QMouseEvent press(QEvent::MouseButtonPress, inside, window.mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, window.mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The press is swallowed; the release maximises, the next one restores.
    QVERIFY(helper.eventFilter(&window, &press));
    QVERIFY(helper.eventFilter(&window, &release));
    // The window system may apply the new state later, so the test polls for it instead of
    // checking once. The second press has to wait for this, as the toggle depends on the current
    // state.
    QTRY_VERIFY(window.windowStates() & Qt::WindowMaximized);
    QVERIFY(helper.eventFilter(&window, &press));
    QVERIFY(helper.eventFilter(&window, &release));
    QTRY_VERIFY(!(window.windowStates() & Qt::WindowMaximized));

    // Client presses pass through untouched.
    const QPointF client(300, 200);
    QMouseEvent clientPress(QEvent::MouseButtonPress, client, window.mapToGlobal(client), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!helper.eventFilter(&window, &clientPress));
}

// Supplies main() with the application object that the QWindow tests need. The moc include after
// it is required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestBxFramelessHelper)
#include "tst_bxframelesshelper.moc"
