/*
 * Creates shell components from inline QML on the harness's engine, then reads their properties,
 * calls their functions and sends mouse and key events to check them; the icon provider is also
 * called directly from C++. Objects are looked up by objectName, so renaming one in the QML breaks
 * the test that looks for it. Tests with a _data partner run once per row. initTestCase points the
 * settings at a temporary folder first, because createBrowser clears and refills the
 * recent-documents store before it builds a browser. Waits use the QTRY macros, which keep the
 * event loop running while QML lays out, animates and deletes items.
 */
#include <QtTest>

#include <QAnimationDriver>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/shell/bxiconprovider.h"
#include "app/window/bxframelesshelper.h"
#include "bxqmlharness.h"

using namespace BxQmlHarness;

namespace {



// A property that does not exist gives an invalid QVariant and so an invalid QColor, which makes a
// comparison with a real colour fail instead of crashing.
QColor colorOf(QObject *object, const char *property)
{
    return object->property(property).value<QColor>();
}

// Lists the toasts from top to bottom, so index 0 is the oldest one while new toasts are added
// below. The pointers belong to live items that go away with their toast, so callers ask again
// after a change instead of keeping an old list.
QList<QQuickItem *> toasts(QObject *layer)
{
    QList<QQuickItem *> items;
    for (QObject *object : BxQmlHarness::findAll(layer, QStringLiteral("toast")))
        items << qobject_cast<QQuickItem *>(object);
    // Sorting by y makes the result independent of the order in which findAll meets the items. The
    // comparison dereferences both pointers, so an object named "toast" has to be a QQuickItem.
    std::sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return items;
}

} // namespace

// The shell's components, each loaded from the module brixo.Pennix.
class TestBxShellComponents : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase before the other slots and then the tests in the order declared
    // here. A slot whose name ends in _data is not a test itself: it fills the rows for the slot
    // of the same name without the ending.
    void initTestCase();
    void iconProviderTints();
    void iconTypeShowsTheIcon();
    void toastDefaultsAndStack();
    void toastRemovalAndClose();
    void toastWrapsAt320();
    void splashTimeline();
    void splashCentresOnFirstScreen();
    void windowButtonGlyphColour();
    void titleBarHeightAndMaximizeRect();
    void titleBarLanguage_data();
    void titleBarLanguage();
    void dialogScrimAndSizes();
    void confirmDialogAnswers_data();
    void confirmDialogAnswers();
    void confirmDialogIgnoresScrimPress();
    void recentDocumentsJson();
    void recentDocumentsKeepTwentyUniqueRows();
    void recentDocumentsLoadHostileStore_data();
    void recentDocumentsLoadHostileStore();
    void saveFilterIndex_data();
    void saveFilterIndex();
    void saveDialogAddsTheFilterSuffix_data();
    void saveDialogAddsTheFilterSuffix();
    void fileDialogRequestsAreCounted();
    void folderListingTakesATypeChosenWhileItLists();
    void cardBadgeColours_data();
    void cardBadgeColours();

private:
    // Holds the settings files for the whole run. The folder is deleted together with the test
    // object, so it outlives the browsers that read and write their store in it.
    QTemporaryDir m_settingsDir;
};

void TestBxShellComponents::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs against another
    // settings location.
    QVERIFY(m_settingsDir.isValid());
    // This has to come before the first createBrowser, whose default-constructed QSettings removes
    // the RecentDocuments group from whichever store is current at that moment.
    BxQmlHarness::useSettingsIn(m_settingsDir.path(), QStringLiteral("brixo Pennix Components"));
}

// Calls the renderer without a window or an engine, so a failure here points at the provider and
// not at the QML around it.
void TestBxShellComponents::iconProviderTints()
{
    using brixo::Pennix::BxIconProvider;
    const QImage red = BxIconProvider::renderIcon(QStringLiteral("search"), QColor(0xD8, 0x24, 0x2F), QSize(24, 24));
    QCOMPARE(red.size(), QSize(24, 24));
    // Counts the pixels that are not fully transparent. The total has to lie between 25 and 287,
    // as 24 * 24 / 2 is 288: an empty image and a filled square both fail.
    int painted = 0;
    for (int y = 0; y < red.height(); ++y) {
        for (int x = 0; x < red.width(); ++x) {
            const QColor c = red.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            ++painted;
            // Only opaque pixels are compared channel by channel. Those on smoothed edges count as
            // painted, but their colour can be off by rounding when the image stores premultiplied
            // values.
            if (c.alpha() == 255) {
                QCOMPARE(c.red(), 0xD8);
                QCOMPARE(c.green(), 0x24);
                QCOMPARE(c.blue(), 0x2F);
            }
        }
    }
    // A magnifier's ring and handle cover part of the box, not all of it.
    QVERIFY2(painted > 24 && painted < 24 * 24 / 2, qPrintable(QString::number(painted)));

    // Names are plain file names; anything else draws nothing.
    for (const QString &name : { QStringLiteral("no-such-icon"), QStringLiteral("../brand/logo-brixo-dark"),
                                 QString() }) {
        // An unknown name, a name that climbs out of the icon folder and a null name still give an
        // image of the size asked for, with each pixel transparent, so the caller has something to
        // show in the same space.
        const QImage none = BxIconProvider::renderIcon(name, Qt::red, QSize(16, 16));
        QCOMPARE(none.size(), QSize(16, 16));
        for (int y = 0; y < none.height(); ++y)
            for (int x = 0; x < none.width(); ++x)
                QCOMPARE(none.pixelColor(x, y).alpha(), 0);
    }

    BxIconProvider provider;
    QSize size;
    // The id is the icon's name, a slash and the colour in hex without the number sign. With eight
    // digits the first two are the alpha: 80ff0000 is red at alpha 0x80.
    const QImage fromId = provider.requestImage(QStringLiteral("search/80ff0000"), &size, QSize(48, 48));
    QCOMPARE(size, QSize(48, 48));
    int maxAlpha = 0;
    for (int y = 0; y < fromId.height(); ++y)
        for (int x = 0; x < fromId.width(); ++x)
            maxAlpha = qMax(maxAlpha, fromId.pixelColor(x, y).alpha());
    // The tint's alpha is the ceiling for the whole glyph: its solid parts come out at exactly
    // 0x80, or 128, and no pixel goes above that.
    QCOMPARE(maxAlpha, 0x80);
    // A hostile size is bounded.
    const QImage huge = provider.requestImage(QStringLiteral("search/ffffff"), &size, QSize(100000, 100000));
    // At four bytes a pixel, 100000 x 100000 would need about 40 GB, so the provider has to limit
    // the size before it allocates the image.
    QVERIFY(huge.width() <= 1024 && huge.height() <= 1024);
}

void TestBxShellComponents::iconTypeShowsTheIcon()
{
    // The icon is loaded through the engine's image provider here, which checks the path from the
    // BxIcon properties to pixels on the screen.
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> window(create(engine, R"(
        import QtQuick
        import brixo.Pennix
        Window {
            width: 100; height: 100; visible: true; color: "black"
            BxIcon { objectName: "icon"; name: "search"; size: 48; color: "#00FF00" }
        }
    )"));
    QVERIFY(window);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.data());
    QObject *icon = find(window.data(), QStringLiteral("icon"));
    QVERIFY(icon);
    QTRY_COMPARE(icon->property("status").toInt(), 1); // Image.Ready
    // The type builds the provider's id itself: the name, then the colour in lower case without
    // the number sign and, for this opaque colour, without alpha digits. "#00FF00" becomes 00ff00.
    QCOMPARE(icon->property("source").toUrl(), QUrl(QStringLiteral("image://bxicon/search/00ff00")));
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    // Grabbing comes after the window is exposed, since before that there may be no rendered frame
    // to read.
    const QImage shot = quickWindow->grabWindow();
    bool green = false;
    // The icon has no position of its own, so it sits in the window's top left corner and the scan
    // covers 48 x 48 from there. One clearly green pixel is enough and ends both loops; the limits
    // of 200 and 60 leave room for smoothing against the black background.
    for (int y = 0; y < 48 && !green; ++y)
        for (int x = 0; x < 48 && !green; ++x)
            green = shot.pixelColor(x, y).green() > 200 && shot.pixelColor(x, y).red() < 60;
    QVERIFY(green);
}

void TestBxShellComponents::toastDefaultsAndStack()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> window(create(engine, R"(
        import QtQuick
        import brixo.Pennix
        Window { width: 800; height: 600; visible: true; BxToast { anchors.fill: parent } }
    )"));
    QVERIFY(window);
    QObject *toast = find(window.data(), QStringLiteral("toastNotification"));
    QVERIFY(toast);

    // A missing type and an empty one both have to end up as "info". An unknown type such as
    // "Error" is kept as given in lastType, and only the look of the toast falls back.
    call(toast, "show", { QStringLiteral("first") });
    QCOMPARE(toast->property("lastType").toString(), QStringLiteral("info"));
    call(toast, "show", { QStringLiteral("second"), QString() });
    QCOMPARE(toast->property("lastType").toString(), QStringLiteral("info"));
    call(toast, "show", { QStringLiteral("third"), QStringLiteral("Error") });
    QCOMPARE(toast->property("lastType").toString(), QStringLiteral("Error"));
    QCOMPARE(toast->property("lastMessage").toString(), QStringLiteral("third"));

    // Stacked upward in call order: the oldest on top, the newest at the bottom.
    QTRY_COMPARE(toasts(toast).size(), 3);
    // Taken after the wait for three items, because the list is indexed below and QList::at needs
    // an index within range.
    const QList<QQuickItem *> shown = toasts(toast);
    QStringList order;
    for (QQuickItem *item : shown)
        order << item->findChild<QObject *>(QStringLiteral("toastMessage"))->property("text").toString();
    QCOMPARE(order, QStringList({ QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third") }));
    // "Error" is not a known type: the info look.
    QQuickItem *third = shown.at(2);
    // The lookup of the type is case-sensitive: "Error" gets the info glyph here, while "error"
    // below gets the cross and the red colour.
    QObject *glyph = third->findChild<QObject *>(QStringLiteral("toastGlyph"));
    QCOMPARE(glyph->property("text").toString(), QStringLiteral("ℹ"));
    call(toast, "show", { QStringLiteral("bad"), QStringLiteral("error") });
    // The fourth toast is read with no wait after the call, so show has to create its item before
    // it returns and place it below the other three.
    QObject *errorGlyph =
        toasts(toast).at(3)->findChild<QObject *>(QStringLiteral("toastGlyph"));
    QCOMPARE(errorGlyph->property("text").toString(), QStringLiteral("✗"));
    QCOMPARE(colorOf(errorGlyph, "color"), QColor(QStringLiteral("#EF4444")));

    // The newest toast sits next to the bottom-right corner, 16 px in.
    auto *stack = toast->findChild<QQuickItem *>(QStringLiteral("toastStack"));
    QVERIFY(stack);
    // In the 800 x 600 window the stack's bottom edge belongs at 584 and its right edge at 784.
    // The bottom is waited for because the stack's height changes as toasts are laid out.
    QTRY_COMPARE(stack->y() + stack->height(), 600.0 - 16);
    QCOMPARE(stack->x() + stack->width(), 800.0 - 16);
}

void TestBxShellComponents::toastRemovalAndClose()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> window(create(engine, R"(
        import QtQuick
        import brixo.Pennix
        Window { width: 800; height: 600; visible: true; BxToast { anchors.fill: parent } }
    )"));
    QObject *toast = find(window.data(), QStringLiteral("toastNotification"));
    QVERIFY(toast);
    for (const char *text : { "a", "b", "c" })
        call(toast, "show", { QString::fromLatin1(text), QStringLiteral("success") });

    // One single-shot 3000 ms timer per toast, running from the show call.
    QList<QObject *> timers;
    // The timers are direct children of the toast layer, recognised by their targetUid property.
    // QObject keeps children in the order they were added, so timers 0, 1 and 2 belong to "a", "b"
    // and "c", which the steps below rely on.
    for (QObject *child : toast->children()) {
        if (child->property("targetUid").isValid())
            timers << child;
    }
    QCOMPARE(timers.size(), 3);
    for (QObject *timer : timers) {
        QCOMPARE(timer->property("interval").toInt(), 3000);
        QVERIFY(timer->property("running").toBool());
        QVERIFY(!timer->property("repeat").toBool());
    }

    // Reads the texts afresh on each call. QTRY_COMPARE evaluates it again and again until the
    // list matches, so it must not work on a list captured earlier.
    auto messages = [toast]() {
        QStringList list;
        for (QObject *item : toasts(toast))
            list << item->findChild<QObject *>(QStringLiteral("toastMessage"))->property("text").toString();
        return list;
    };
    // Closing the middle one removes only it.
    QQuickItem *middle = toasts(toast).at(1);
    QObject *closeButton = middle->findChild<QObject *>(QStringLiteral("toastCloseBtn"));
    // Invoking a signal by name emits it, so the close handler runs without a mouse press or a
    // position on the screen.
    QVERIFY(QMetaObject::invokeMethod(closeButton, "clicked"));
    // Closing a toast must not delete its timer, as the pointer to the middle one is used right
    // after this. The wait covers the time the item takes to leave the stack.
    QTRY_COMPARE(messages(), QStringList({ QStringLiteral("a"), QStringLiteral("c") }));

    // The middle toast's timer then finds nothing; the others remove theirs.
    QMetaObject::invokeMethod(timers.at(1), "triggered");
    // The timers are fired by hand to save the three seconds, but the real ones keep running
    // meanwhile. The test has to get through these steps within 3000 ms of the show calls, or "a"
    // or "c" would vanish by itself.
    QTRY_COMPARE(messages(), QStringList({ QStringLiteral("a"), QStringLiteral("c") }));
    QMetaObject::invokeMethod(timers.at(0), "triggered");
    QTRY_COMPARE(messages(), QStringList({ QStringLiteral("c") }));
    QMetaObject::invokeMethod(timers.at(2), "triggered");
    QTRY_COMPARE(messages(), QStringList());
    // lastMessage is a record of the last call and not of what is on screen, so it stays "c" after
    // the stack is empty.
    QCOMPARE(toast->property("lastMessage").toString(), QStringLiteral("c"));
}

void TestBxShellComponents::toastWrapsAt320()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> window(create(engine, R"(
        import QtQuick
        import brixo.Pennix
        Window { width: 1200; height: 800; visible: true; BxToast { anchors.fill: parent } }
    )"));
    QObject *toast = find(window.data(), QStringLiteral("toastNotification"));
    call(toast, "show", { QStringLiteral("short") });
    call(toast, "show", { QStringLiteral("a long message that goes on and on ").repeated(4) });
    QTRY_COMPARE(toasts(toast).size(), 2);
    // The short message was shown first and is therefore at index 0, the long one at index 1.
    const auto shown = toasts(toast);
    auto *shortMessage = shown.at(0)->findChild<QQuickItem *>(QStringLiteral("toastMessage"));
    auto *longMessage = shown.at(1)->findChild<QQuickItem *>(QStringLiteral("toastMessage"));
    QTRY_VERIFY(longMessage->width() > 0);
    QVERIFY(longMessage->width() <= 320);
    // The long text has 140 characters, too many for one line of 320 px, so it has to be at least
    // twice as high as the one-line message. Comparing the two heights avoids a fixed number that
    // would depend on the font.
    QVERIFY(longMessage->height() >= 2 * shortMessage->height());
    // Box = row + 2 x 16 wide; the row holds glyph, message and close button with 8 px gaps.
    auto *box = shown.at(1)->findChild<QQuickItem *>(QStringLiteral("toastBox"));
    // The limit adds up to 414: 320 for the message, 32 for the padding, 16 for the two gaps and
    // 46 for the glyph and the close button together.
    QVERIFY(box->width() <= 320 + 2 * 16 + 2 * 8 + 16 + 30);
}

void TestBxShellComponents::splashTimeline()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> splash(create(engine, R"(
        import brixo.Pennix
        BxSplashScreen { versionText: "v0.29.2" }
    )"));
    QVERIFY(splash);
    auto *window = qobject_cast<QQuickWindow *>(splash.data());
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(520, 320));
    // Creating the splash must not show it. It appears only through showCentered, which is called
    // further down once the signal spy and the poll are in place.
    QVERIFY(!window->isVisible());
    QVERIFY(window->flags() & Qt::SplashScreen);
    QVERIFY(window->flags() & Qt::FramelessWindowHint);
    QObject *label = find(splash.data(), QStringLiteral("stepLabel"));
    QObject *fill = find(splash.data(), QStringLiteral("loadingFill"));
    QVERIFY(label && fill);
    QCOMPARE(label->property("step").toInt(), 0);
    QCOMPARE(label->property("text").toString(), QStringLiteral("시작하는 중..."));

    // The sequence as declared: bar segments of 280, 240, 220 and 160 ms to
    // 130, 210, 290 and 320 px, a 220 ms pause and a 180 ms fade-out, so
    // closed() comes 1300 ms after showCentered().
    QObject *panel = find(splash.data(), QStringLiteral("splashPanel"));
    QVERIFY(panel);
    QList<int> durations;
    QList<int> widths;
    int fadeOut = 0;
    // Reads the declared animations instead of timing them, which keeps the numbers exact on a
    // slow machine. findChildren searches the whole tree below the panel.
    for (QObject *animation : panel->findChildren<QObject *>()) {
        const QString property = animation->property("property").toString();
        if (property == QLatin1String("width")) {
            durations << animation->property("duration").toInt();
            widths << animation->property("to").toInt();
        } else if (property == QLatin1String("opacity") && animation->property("to").toReal() == 0.0) {
            // Asking for an end value of 0 tells the fade-out from a fade-in on the same property.
            // If no such animation exists, fadeOut stays 0 and the total below is 180 short.
            fadeOut = animation->property("duration").toInt();
        } else if (animation->metaObject()->className() == QByteArray("QQuickPauseAnimation")) {
            // A pause has no target property, so it cannot be found by the checks above and is
            // recognised by its class name. Its time goes into durations but adds nothing to
            // widths.
            durations << animation->property("duration").toInt();
        }
    }
    QCOMPARE(widths, QList<int>({ 130, 210, 290, 320 }));
    int total = fadeOut;
    for (int d : durations)
        total += d;
    // 280 + 240 + 220 + 160 is 900 for the bar, the pause brings it to 1120 and the fade-out to
    // 1300.
    QCOMPARE(total, 1300);

    // Played for real: steps 1 to 4 in order, then closed() once and hidden.
    QSignalSpy closed(splash.data(), SIGNAL(closed()));
    // Keeps each step once per change, so a step that lasts for many polls makes one entry.
    QList<int> seen;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        const int step = label->property("step").toInt();
        if (seen.isEmpty() || seen.last() != step)
            seen << step;
    });
    // The poll starts before the splash is shown and gets its turns from the event loop that the
    // wait for closed() keeps running.
    poll.start();
    call(splash.data(), "showCentered");
    QVERIFY(window->isVisible());
    // The limit is far above the nominal 1300 ms because a loaded machine can stretch the
    // animation; only the signal matters here, not the time it took.
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 10000);
    poll.stop();
    QCOMPARE(seen.last(), 4);
    // Checks that the steps never go back. A step that passes between two polls may be absent from
    // the list, which this check tolerates.
    QVERIFY2(std::is_sorted(seen.begin(), seen.end()), qPrintable(QString::number(seen.size())));
    QCOMPARE(fill->property("width").toReal(), 320.0);
    QCOMPARE(label->property("text").toString(), QStringLiteral("준비 완료 ✓"));
    QTRY_VERIFY(!window->isVisible());
    // Gives a second closed() the chance to arrive before the count is taken again; without the
    // pause a late repeat would go unnoticed.
    QTest::qWait(50);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(splash->property("versionText").toString(), QStringLiteral("v0.29.2"));
}

void TestBxShellComponents::splashCentresOnFirstScreen()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> splash(create(engine, "import brixo.Pennix\nBxSplashScreen {}\n"));
    QVERIFY(splash);
    // Without a versionText the type shows its own default, which is what this splash uses.
    QCOMPARE(splash->property("versionText").toString(), QStringLiteral("v0.0.0"));
    call(splash.data(), "showCentered");
    const QRect screen = QGuiApplication::screens().first()->geometry();
    auto *window = qobject_cast<QQuickWindow *>(splash.data());
    // The origin of the screen is added because it need not be 0, 0 in a layout of several
    // screens. On a 1920 x 1080 screen at the origin the splash lands at 700, 380. The full
    // geometry counts, not the part left free by task bars.
    QCOMPARE(window->x(), screen.x() + (screen.width() - 520) / 2);
    QCOMPARE(window->y(), screen.y() + (screen.height() - 320) / 2);
}

void TestBxShellComponents::windowButtonGlyphColour()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> window(create(engine, R"(
        import QtQuick
        import brixo.Pennix
        import brixo.Theme
        Window {
            width: 200; height: 100; visible: true
            Row {
                BxWindowButton { objectName: "plain"; iconText: ""; iconShape: "maximize" }
                BxWindowButton { objectName: "close"; iconText: ""; iconShape: "close"; isClose: true }
                BxWindowButton { objectName: "text"; iconText: "⚙" }
            }
        }
    )"));
    QVERIFY(window);
    QObject *plain = find(window.data(), QStringLiteral("plain"));
    QObject *close = find(window.data(), QStringLiteral("close"));
    QObject *text = find(window.data(), QStringLiteral("text"));
    // The hover points further down depend on this width: with 36 px buttons side by side in the
    // row, the first covers x 0 to 36 and the second 36 to 72.
    QCOMPARE(qobject_cast<QQuickItem *>(plain)->width(), 36.0);
    // Idle: the secondary text colour of the theme (dark at start).
    QCOMPARE(colorOf(plain, "_glyphColor"), QColor(QStringLiteral("#A1A1AA")));
    // A button has both a text and a canvas for its glyph and shows just one: the text when
    // iconText is set, the canvas when it is empty and a shape is named.
    QObject *glyphText = text->findChild<QObject *>(QStringLiteral("windowButtonText"));
    QObject *canvas = text->findChild<QObject *>(QStringLiteral("glyphCanvas"));
    QVERIFY(glyphText->property("visible").toBool());
    QVERIFY(!canvas->property("visible").toBool());
    QObject *plainCanvas = plain->findChild<QObject *>(QStringLiteral("glyphCanvas"));
    QVERIFY(plainCanvas->property("visible").toBool());

    // Hover: white on red for close, the primary text colour for the others.
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.data());
    // Mouse moves are sent to the window only after it is exposed, so that the hover state can
    // follow them.
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    QTest::mouseMove(quickWindow, QPoint(36 + 18, 18));
    // The pointer is at 54, 18, the centre of the close button. The next move goes to 18, 18, the
    // centre of the first button, and so also ends the hover here.
    QTRY_COMPARE(colorOf(close, "_glyphColor"), QColor(QStringLiteral("#FFFFFF")));
    QTest::mouseMove(quickWindow, QPoint(18, 18));
    QTRY_COMPARE(colorOf(plain, "_glyphColor"), QColor(QStringLiteral("#FAFAFA")));
    // Needs no wait of its own: by the time the first button shows its hover colour, the pointer
    // has left the close button, which must be back to its idle colour.
    QCOMPARE(colorOf(close, "_glyphColor"), QColor(QStringLiteral("#A1A1AA")));
}

void TestBxShellComponents::titleBarHeightAndMaximizeRect()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> window(create(engine, R"(
        import QtQuick
        import brixo.Common
        import brixo.Pennix
        Window {
            id: win
            x: 0; y: 0; width: 800; height: 300; visible: true
            BxFramelessHelper { id: helper; objectName: "helper" }
            BxTitleBar { objectName: "bar"; width: parent.width; title: "a.hwpx - brixo Pennix"
                         appWindow: win; frameless: helper; keymap: ({ "tool.palette": "Ctrl+K" }) }
        }
    )"));
    QVERIFY(window);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.data());
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    auto *bar = qobject_cast<QQuickItem *>(find(window.data(), QStringLiteral("bar")));
    auto *helper = qobject_cast<brixo::Ui::BxFramelessHelper *>(find(window.data(), QStringLiteral("helper")));
    QVERIFY(bar && helper);
    QCOMPARE(bar->height(), 44.0);
    QCOMPARE(helper->titleBarHeight(), 44);
    // The bar reports the button's place to the helper once it is laid out, hence the wait. The
    // three 36 px buttons stand at 672, 716 and 760 with 8 px between them and 4 px left at the
    // right edge; (44 - 36) / 2 gives the 4 px above.
    QTRY_COMPARE(helper->maximizeButtonRect(), QRect(716, 4, 36, 36));
    auto *maximize = qobject_cast<QQuickItem *>(find(window.data(), QStringLiteral("windowMaximizeButton")));
    auto *close = qobject_cast<QQuickItem *>(find(window.data(), QStringLiteral("windowCloseButton")));
    auto *minimize = qobject_cast<QQuickItem *>(find(window.data(), QStringLiteral("windowMinimizeButton")));
    QCOMPARE(close->mapToScene(QPointF(0, 0)).x(), 760.0);
    QCOMPARE(minimize->mapToScene(QPointF(0, 0)).x(), 672.0);
    // The button, not the drag area, is under the button's centre.
    auto *dragArea = qobject_cast<QQuickItem *>(find(window.data(), QStringLiteral("titleBarDragArea")));
    // The drag area lies below its siblings in the bar, so a press on a button reaches the button.
    // The point 734, 22 tested next is the centre of the maximize button: 716 + 18 and 4 + 18.
    QCOMPARE(dragArea->z(), -1.0);
    QVERIFY(bar->childAt(734, 22) != dragArea);
    // The controls rectangle starts one gap left of the palette button and covers the rest of the bar.
    auto *palette = qobject_cast<QQuickItem *>(find(window.data(), QStringLiteral("commandPaletteButton")));
    const int anchorX = qRound(palette->mapToScene(QPointF(0, 0)).x()) - 8;
    // The rectangle runs from 8 px left of the palette button to the window's right edge at 800
    // and over the full 44 px height. It depends on the laid-out position of the palette button,
    // so the expected value is computed and not written out.
    QTRY_COMPARE(helper->controlsRect(), QRect(anchorX, 0, 800 - anchorX, 44));
    QCOMPARE(find(window.data(), QStringLiteral("paletteKeyLabel"))->property("text").toString(),
             QStringLiteral("Ctrl+K"));
    QCOMPARE(find(window.data(), QStringLiteral("titleVersionLabel"))->property("text").toString(),
             QStringLiteral("v") + QCoreApplication::applicationVersion());
    QCOMPARE(maximize->property("iconShape").toString(), QStringLiteral("maximize"));
}

void TestBxShellComponents::titleBarLanguage_data()
{
    // This column holds QML source that is pasted into the component. The object literals stand in
    // parentheses because a binding that begins with a brace would be read as a block of
    // statements.
    QTest::addColumn<QString>("viewModel");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no view model") << QStringLiteral("null") << QStringLiteral("KO");
    QTest::newRow("english") << QStringLiteral("({ language: \"en\" })") << QStringLiteral("EN");
    QTest::newRow("korean") << QStringLiteral("({ language: \"ko\" })") << QStringLiteral("KO");
    // An empty language is treated like a missing view model and falls back to KO.
    QTest::newRow("empty") << QStringLiteral("({ language: \"\" })") << QStringLiteral("KO");
}

void TestBxShellComponents::titleBarLanguage()
{
    QFETCH(QString, viewModel);
    QFETCH(QString, shown);
    QQmlEngine &engine = BxQmlHarness::engine();
    const QByteArray qml = QStringLiteral("import QtQuick\nimport brixo.Pennix\n"
                                          "BxTitleBar { width: 900; title: \"t\"; editorViewModel: %1 }\n")
                               .arg(viewModel)
                               .toUtf8();
    QScopedPointer<QObject> bar(create(engine, qml));
    QVERIFY(bar);
    QCOMPARE(bar->property("currentLanguage").toString(), shown);
    // Choosing the current language still reports it.
    QSignalSpy toggled(bar.data(), SIGNAL(languageToggled(QString)));
    // The entries of the language menu are named after the code they show, so the expected label
    // also picks the entry to click, for example languageEntryEN.
    QObject *entry = find(bar.data(), QStringLiteral("languageEntry") + shown);
    QVERIFY(entry);
    QVERIFY(QMetaObject::invokeMethod(entry, "clicked"));
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.first().first().toString(), shown);
}

void TestBxShellComponents::dialogScrimAndSizes()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> window(create(engine, R"(
        import QtQuick
        import QtQuick.Controls
        import brixo.Pennix
        ApplicationWindow {
            width: 460; height: 300; visible: true
            BxConfirmDialog { objectName: "confirm"; dialogTitle: "Q"; message: "one\ntwo" }
            BxDialog {
                objectName: "tall"; width: 300; contentScrolls: true
                Rectangle { implicitWidth: 100; implicitHeight: 900 }
            }
        }
    )"));
    QVERIFY(window);
    QObject *confirm = find(window.data(), QStringLiteral("confirm"));
    QVERIFY(confirm);
    // In the 460 px window the dialog is 380 px wide: the window's width less 80.
    QCOMPARE(confirm->property("width").toReal(), 460.0 - 80);
    QCOMPARE(confirm->property("closePolicy").toInt(), 0x10); // Popup.CloseOnEscape only
    QVERIFY(confirm->property("modal").toBool());
    QMetaObject::invokeMethod(confirm, "open");
    QTRY_VERIFY(confirm->property("opened").toBool());
    QObject *scrimItem = find(window.data(), QStringLiteral("dialogScrim"));
    QVERIFY(scrimItem);
    QCOMPARE(colorOf(scrimItem, "color"), QColor::fromRgbF(0, 0, 0, 0.6));
    // Enter: opacity and scale over 150 ms.
    QObject *enter = confirm->property("enter").value<QObject *>();
    QVERIFY(enter);
    // Animations without a target property, such as a group that runs others side by side, are
    // passed over by the check in the loop.
    const auto enterAnimations = enter->findChildren<QObject *>();
    QStringList enterSpecs;
    for (QObject *a : enterAnimations) {
        if (a->property("property").isValid())
            enterSpecs << QStringLiteral("%1 %2 %3 %4").arg(a->property("property").toString(),
                                                               a->property("from").toString(),
                                                               a->property("to").toString(),
                                                               a->property("duration").toString());
    }
    // Sorted so that the comparison does not depend on the order in which the two animations are
    // declared.
    enterSpecs.sort();
    QCOMPARE(enterSpecs, QStringList({ QStringLiteral("opacity 0 1 150"), QStringLiteral("scale 0.95 1 150") }));
    QMetaObject::invokeMethod(confirm, "close");
    // The first dialog has to be gone before the tall one opens, because the search below tells
    // their content areas apart by visibility.
    QTRY_VERIFY(!confirm->property("visible").toBool());

    // A tall dialog is capped at the window's height less 32 and scrolls.
    QObject *tall = find(window.data(), QStringLiteral("tall"));
    QMetaObject::invokeMethod(tall, "open");
    QTRY_VERIFY(tall->property("opened").toBool());
    // 300 - 32 is 268, much less than the 900 px content needs, so the rest can be reached only by
    // scrolling.
    QCOMPARE(tall->property("height").toReal(), 300.0 - 32);
    // More than one dialog can hold an item of this name. The wanted one is visible and its
    // content is higher than the 900 px rectangle alone; if none fits, flick stays null and the
    // check below fails.
    QList<QObject *> flicks = findAll(window.data(), QStringLiteral("dialogContentFlick"));
    QObject *flick = nullptr;
    for (QObject *candidate : flicks) {
        if (qobject_cast<QQuickItem *>(candidate)->isVisible() && candidate->property("contentHeight").toReal() > 900)
            flick = candidate;
    }
    QVERIFY(flick);
    QVERIFY(flick->property("interactive").toBool());
}

void TestBxShellComponents::confirmDialogAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expected");
    // Each button first emits its own signal and then the dialog's general outcome. Escape and the
    // close mark go straight to the outcome, so they log only "rejected".
    QTest::newRow("cancel") << QStringLiteral("cancelButton") << QStringLiteral("cancelClicked,rejected");
    QTest::newRow("secondary") << QStringLiteral("secondaryButton") << QStringLiteral("secondaryClicked,discarded");
    QTest::newRow("primary") << QStringLiteral("okButton") << QStringLiteral("primaryClicked,accepted");
    QTest::newRow("escape") << QStringLiteral("Escape") << QStringLiteral("rejected");
    QTest::newRow("close mark") << QStringLiteral("dialogCloseButton") << QStringLiteral("rejected");
}

void TestBxShellComponents::confirmDialogAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> window(create(engine, R"(
        import QtQuick
        import QtQuick.Controls
        import brixo.Pennix
        ApplicationWindow {
            width: 800; height: 600; visible: true
            property var log: []
            BxConfirmDialog {
                objectName: "confirm"; message: "m"; secondaryText: "Don't"; primaryButtonObjectName: "okButton"
                onCancelClicked: log.push("cancelClicked")
                onSecondaryClicked: log.push("secondaryClicked")
                onPrimaryClicked: log.push("primaryClicked")
                onAccepted: log.push("accepted")
                onRejected: log.push("rejected")
                onDiscarded: log.push("discarded")
            }
        }
    )"));
    QVERIFY(window);
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.data());
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    QObject *confirm = find(window.data(), QStringLiteral("confirm"));
    QMetaObject::invokeMethod(confirm, "open");
    QTRY_VERIFY(confirm->property("opened").toBool());
    if (answer == QLatin1String("Escape")) {
        QTest::keyClick(quickWindow, Qt::Key_Escape);
    } else {
        // The answer column doubles as the objectName of the button to press, including okButton,
        // which the QML above sets through primaryButtonObjectName.
        QObject *button = find(window.data(), answer);
        QVERIFY2(button, qPrintable(answer));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }
    QTRY_VERIFY(!confirm->property("visible").toBool());
    // The whole log is compared, so a missing signal, one sent twice or a wrong order fails the
    // row. Waiting until the dialog is hidden makes sure that the answer has been dealt with.
    QCOMPARE(window->property("log").toStringList().join(QLatin1Char(',')), expected);
}

void TestBxShellComponents::confirmDialogIgnoresScrimPress()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> window(create(engine, R"(
        import QtQuick
        import QtQuick.Controls
        import brixo.Pennix
        ApplicationWindow { width: 800; height: 600; visible: true
                            BxConfirmDialog { objectName: "confirm"; message: "m" } }
    )"));
    auto *quickWindow = qobject_cast<QQuickWindow *>(window.data());
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
    QObject *confirm = find(window.data(), QStringLiteral("confirm"));
    QMetaObject::invokeMethod(confirm, "open");
    QTRY_VERIFY(confirm->property("opened").toBool());
    // The point near the window's corner lies away from the dialog, so the press meets the scrim.
    QTest::mouseClick(quickWindow, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // There is no change to wait for when the dialog is expected to stay, so a fixed pause gives a
    // wrong close the time to begin.
    QTest::qWait(50);
    QVERIFY(confirm->property("visible").toBool());
}

namespace {

// Builds a browser on a known store. A null `stored` leaves the key absent, while any other text,
// even an empty one, is written as it is. The caller owns the returned root item and finds the
// browser in it by name. File dialogs are suppressed so that no test is blocked by one.
QObject *createBrowser(QQmlEngine &engine, const QString &stored = QString())
{
    QSettings settings;
    settings.remove(QStringLiteral("RecentDocuments"));
    if (!stored.isNull())
        settings.setValue(QStringLiteral("RecentDocuments/serializedDocs"), stored);
    // The store is written out before the QML is created, since the browser has to find the seeded
    // rows when it loads.
    settings.sync();
    return create(engine, R"(
        import QtQuick
        import brixo.Pennix
        Item { width: 900; height: 600
               BxDocumentBrowser { objectName: "browser"; anchors.fill: parent; suppressFileDialogs: true } }
    )");
}

// Finds the browser's settings object by its serializedDocs property and parses the text. No such
// child, invalid JSON and JSON that is not an array all give an empty array, so callers check the
// size before they trust the rows.
QJsonArray storedRecent(QObject *browser)
{
    QObject *settings = nullptr;
    for (QObject *child : browser->children()) {
        if (child->property("serializedDocs").isValid())
            settings = child;
    }
    return settings ? QJsonDocument::fromJson(settings->property("serializedDocs").toString().toUtf8()).array()
                    : QJsonArray();
}

} // namespace

void TestBxShellComponents::recentDocumentsJson()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> root(createBrowser(engine));
    QObject *browser = find(root.data(), QStringLiteral("browser"));
    QVERIFY(browser);
    QVERIFY(find(root.data(), QStringLiteral("recentEmptyState"))->property("visible").toBool());

    // The name is passed still percent-encoded and has to come out decoded, while the path keeps
    // its encoding. In the second call "b%.md" has a percent sign that starts no valid escape and
    // must survive unchanged.
    call(browser, "addRecentDocument", { QStringLiteral("file:///d/%ED%95%9C%20a.hwpx"),
                                         QStringLiteral("%ED%95%9C%20a.hwpx"), QStringLiteral("hwpx") });
    call(browser, "addRecentDocument", { QStringLiteral("file:///d/b%25.md"), QStringLiteral("b%.md"),
                                         QStringLiteral("md") });
    QObject *settings = nullptr;
    for (QObject *child : browser->children()) {
        if (child->property("serializedDocs").isValid())
            settings = child;
    }
    QVERIFY(settings);
    // The raw text is checked rather than the parsed rows, because parsing would hide spaces and
    // the order of the keys. The pattern is anchored at both ends, so an extra key or row fails as
    // well.
    const QString text = settings->property("serializedDocs").toString();
    // Compact, keys in the fixed order, the newest first.
    const QRegularExpression row(QStringLiteral(
        R"(^\[\{"fileName":"b%\.md","filePath":"file:///d/b%25\.md","docType":"md","modified":"\d{4}-\d\d-\d\d \d\d:\d\d","sortOrder":0\},)"
        R"(\{"fileName":"한 a\.hwpx","filePath":"file:///d/%ED%95%9C%20a\.hwpx","docType":"hwpx","modified":"[^"]+","sortOrder":1\}\]$)"));
    QVERIFY2(row.match(text).hasMatch(), qPrintable(text));
    QCOMPARE(call(browser, "recentCount").toInt(), 2);
    QCOMPARE(call(browser, "recentPathAt", { 0 }).toString(), QStringLiteral("file:///d/b%25.md"));
    // An index below 0 and one equal to the count of 2 both give an empty string instead of an
    // error.
    QCOMPARE(call(browser, "recentPathAt", { -1 }).toString(), QString());
    QCOMPARE(call(browser, "recentPathAt", { 2 }).toString(), QString());
    QTRY_VERIFY(!find(root.data(), QStringLiteral("recentEmptyState"))->property("visible").toBool());

    // Sorting by name keeps every field and stores nothing; recent-first restores.
    browser->setProperty("sortMode", 1);
    // Setting sortMode alone does not reorder the rows in this test; applySorting follows each
    // change.
    call(browser, "applySorting");
    // Mode 1 sorts by name upward, and "b%.md" comes before the Korean name. That is also the
    // recent-first order, so mode 2, which turns it round, is the one that proves that sorting
    // happens.
    QCOMPARE(call(browser, "recentPathAt", { 0 }).toString(), QStringLiteral("file:///d/b%25.md"));
    browser->setProperty("sortMode", 2);
    call(browser, "applySorting");
    QCOMPARE(call(browser, "recentPathAt", { 0 }).toString(), QStringLiteral("file:///d/%ED%95%9C%20a.hwpx"));
    QCOMPARE(settings->property("serializedDocs").toString(), text);
    browser->setProperty("sortMode", 0);
    call(browser, "applySorting");
    QCOMPARE(call(browser, "recentPathAt", { 0 }).toString(), QStringLiteral("file:///d/b%25.md"));
}

void TestBxShellComponents::recentDocumentsKeepTwentyUniqueRows()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> root(createBrowser(engine));
    QObject *browser = find(root.data(), QStringLiteral("browser"));
    // Adds doc0 to doc20, one more than the list holds. doc0 drops out, and document n ends up at
    // index 20 - n: doc20 at 0 and doc1 at 19.
    for (int i = 0; i < 21; ++i) {
        const QString name = QStringLiteral("doc%1.hwpx").arg(i);
        call(browser, "addRecentDocument", { QStringLiteral("file:///d/") + name, name, QStringLiteral("hwpx") });
    }
    QCOMPARE(call(browser, "recentCount").toInt(), 20);
    // The oldest went; the newest is on top.
    QCOMPARE(call(browser, "recentPathAt", { 0 }).toString(), QStringLiteral("file:///d/doc20.hwpx"));
    QCOMPARE(call(browser, "recentPathAt", { 19 }).toString(), QStringLiteral("file:///d/doc1.hwpx"));
    // Recording a listed path moves it to the top, once.
    call(browser, "addRecentDocument", { QStringLiteral("file:///d/doc5.hwpx"), QStringLiteral("doc5.hwpx"),
                                         QStringLiteral("hwpx") });
    // Moving a listed document to the top replaces its old row, so the count stays at 20 and no
    // other document is pushed out.
    QCOMPARE(call(browser, "recentCount").toInt(), 20);
    QCOMPARE(call(browser, "recentPathAt", { 0 }).toString(), QStringLiteral("file:///d/doc5.hwpx"));
    const QJsonArray stored = storedRecent(browser);
    QCOMPARE(stored.size(), 20);
    QSet<QString> paths;
    for (int i = 0; i < stored.size(); ++i) {
        paths.insert(stored.at(i).toObject().value(QStringLiteral("filePath")).toString());
        // sortOrder is numbered anew from 0 on each save and equals the row's position, also after
        // doc5 has moved.
        QCOMPARE(stored.at(i).toObject().value(QStringLiteral("sortOrder")).toInt(), i);
    }
    // Equal paths collapse in the set, so 20 entries from 20 rows mean that no path is stored
    // twice.
    QCOMPARE(paths.size(), 20);
}

void TestBxShellComponents::recentDocumentsLoadHostileStore_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("rows");
    QTest::newRow("not json") << QStringLiteral("[{") << 0;
    QTest::newRow("object") << QStringLiteral("{\"a\":1}") << 0;
    QTest::newRow("empty array") << QStringLiteral("[]") << 0;
    // Rows are counted by array element, so a number, a null and an object with a numeric path
    // load as three rows without an error.
    QTest::newRow("odd rows") << QStringLiteral("[1,null,{\"filePath\":5}]") << 3;
    QString many = QStringLiteral("[");
    for (int i = 0; i < 25; ++i)
        many += QStringLiteral("{\"fileName\":\"x\",\"filePath\":\"file:///x\",\"docType\":\"md\",\"modified\":\"\",\"sortOrder\":0},");
    // Removes the comma after the last object, without which the text would be invalid JSON and
    // load as no rows.
    many.chop(1);
    many += QLatin1Char(']');
    // All 25 rows are expected although they share one path: loading neither trims the list nor
    // removes duplicates.
    QTest::newRow("more than twenty, duplicates") << many << 25;
}

void TestBxShellComponents::recentDocumentsLoadHostileStore()
{
    QFETCH(QString, stored);
    QFETCH(int, rows);
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> root(createBrowser(engine, stored));
    QObject *browser = find(root.data(), QStringLiteral("browser"));
    QVERIFY(browser);
    QCOMPARE(call(browser, "recentCount").toInt(), rows);
    if (rows == 25) {
        // The next addition trims to twenty and removes only its own duplicates.
        call(browser, "addRecentDocument", { QStringLiteral("file:///y"), QStringLiteral("y"), QStringLiteral("y") });
        // The new row joins the 25 loaded ones and the list is cut to 20: "y" at index 0 and
        // copies of "x" at 1 to 19. The check of index 19 shows that the older duplicates were
        // left in place.
        QCOMPARE(call(browser, "recentCount").toInt(), 20);
        QCOMPARE(call(browser, "recentPathAt", { 19 }).toString(), QStringLiteral("file:///x"));
    }
}

void TestBxShellComponents::saveFilterIndex_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("index");
    // The index is the position of the format in the save dialog's filter list. An empty address
    // and an unlisted suffix such as .hwp both fall back to 0, the hwpx filter.
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("hwpx") << QStringLiteral("file:///a/b.hwpx") << 0;
    // The suffix is compared without regard to case.
    QTest::newRow("upper docx") << QStringLiteral("file:///a/B.DOCX") << 1;
    QTest::newRow("odt") << QStringLiteral("file:///a/b.odt") << 2;
    QTest::newRow("md") << QStringLiteral("file:///a/b.md") << 3;
    QTest::newRow("txt") << QStringLiteral("file:///a/b.txt") << 4;
    QTest::newRow("pdf") << QStringLiteral("file:///a/b.pdf") << 5;
    // The short form .htm selects the same filter as html, whose suffix stands at index 6 in the
    // list used by the suffix test.
    QTest::newRow("htm") << QStringLiteral("file:///a/b.htm") << 6;
    QTest::newRow("epub") << QStringLiteral("file:///a/b.epub") << 7;
    QTest::newRow("rtf") << QStringLiteral("file:///a/b.rtf") << 8;
    QTest::newRow("unknown") << QStringLiteral("file:///a/b.hwp") << 0;
    // Only the last part of the path counts, so the .docx of the folder must not select filter 1.
    QTest::newRow("no dot in last segment") << QStringLiteral("file:///a.docx/b") << 0;
}

void TestBxShellComponents::saveFilterIndex()
{
    QFETCH(QString, url);
    QFETCH(int, index);
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> root(createBrowser(engine));
    QObject *browser = find(root.data(), QStringLiteral("browser"));
    // Checks the function alone first; the steps after it check that showSaveDialog really applies
    // its result to the dialog.
    QCOMPARE(call(browser, "_saveFilterIndex", { url }).toInt(), index);
    // showSaveDialog selects that filter even while dialogs are suppressed.
    call(browser, "showSaveDialog", { url });
    QObject *dialog = find(root.data(), QStringLiteral("saveDialog"));
    QVERIFY(dialog);
    QObject *filter = dialog->property("selectedNameFilter").value<QObject *>();
    QCOMPARE(filter->property("index").toInt(), index);
}

void TestBxShellComponents::saveDialogAddsTheFilterSuffix_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("reported");
    QTest::newRow("no suffix, hwpx filter") << QStringLiteral("file:///d/report") << 0
                                            << QStringLiteral("file:///d/report.hwpx");
    QTest::newRow("no suffix, docx filter") << QStringLiteral("file:///d/report") << 1
                                            << QStringLiteral("file:///d/report.docx");
    // A name that already has a suffix keeps it even when the chosen filter is another one, here
    // docx at index 1.
    QTest::newRow("own suffix kept") << QStringLiteral("file:///d/report.md") << 1
                                     << QStringLiteral("file:///d/report.md");
    // The dot belongs to the folder d.x and not to the name, so the file still gets the suffix of
    // filter 8.
    QTest::newRow("dot only in folder") << QStringLiteral("file:///d.x/report") << 8
                                        << QStringLiteral("file:///d.x/report.rtf");
}

void TestBxShellComponents::saveDialogAddsTheFilterSuffix()
{
    QFETCH(QString, chosen);
    QFETCH(int, filter);
    QFETCH(QString, reported);
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> root(createBrowser(engine));
    QObject *browser = find(root.data(), QStringLiteral("browser"));
    QObject *dialog = find(root.data(), QStringLiteral("saveDialog"));
    QObject *selected = dialog->property("selectedNameFilter").value<QObject *>();
    selected->setProperty("index", filter);
    // This order has to match the filter indexes in saveFilterIndex_data, as both tests describe
    // the same list from opposite sides.
    const QStringList suffixes = { "hwpx", "docx", "odt", "md", "txt", "pdf", "html", "epub", "rtf" };
    // defaultSuffix is expected to follow the selected filter at once, with no dialog open.
    QCOMPARE(dialog->property("defaultSuffix").toString(), suffixes.at(filter));
    QCOMPARE(call(browser, "_withFilterSuffix", { chosen, filter }).toString(), reported);
    // The filters are joined into one text, since the check is only that each pattern is offered
    // somewhere, not where or under which label.
    const QStringList filters = dialog->property("nameFilters").toStringList();
    for (const char *pattern : { "*.hwpx", "*.docx", "*.odt", "*.rtf", "*.md", "*.txt", "*.html", "*.epub", "*.pdf" })
        QVERIFY2(filters.join(QLatin1Char(' ')).contains(QLatin1String(pattern)), pattern);
}

void TestBxShellComponents::fileDialogRequestsAreCounted()
{
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> root(createBrowser(engine));
    QObject *browser = find(root.data(), QStringLiteral("browser"));
    QSignalSpy opened(browser, SIGNAL(openFileRequested()));
    QObject *openButton = find(root.data(), QStringLiteral("openDocumentButton"));
    QVERIFY(QMetaObject::invokeMethod(openButton, "clicked"));
    QCOMPARE(browser->property("openDialogRequests").toInt(), 1);
    QCOMPARE(opened.count(), 1);
    call(browser, "showSaveDialog", { QStringLiteral("file:///x/a.odt") });
    call(browser, "showSaveDialog");
    // A call with an address and one without it count alike. The counter goes up although the
    // dialogs are suppressed, which lets a test see the request while the last check confirms that
    // nothing opened.
    QCOMPARE(browser->property("saveDialogRequests").toInt(), 2);
    QObject *dialog = find(root.data(), QStringLiteral("saveDialog"));
    QVERIFY(!dialog->property("visible").toBool());
}

// The file dialog's folder listing, on folders long enough to list for a
// while: patterns given while it lists are the ones its rows follow. The
// folder model lost them only when its thread took its lock back after
// another thread had waited for it, so this is tried several times over.
void TestBxShellComponents::folderListingTakesATypeChosenWhileItLists()
{
    // Two folders with the same content, used in turn, so that each round is a real change of
    // folder and starts a new listing. Each holds 20000 text files and one Markdown file, which
    // gives the two patterns very different counts.
    QTemporaryDir folders[2];
    for (QTemporaryDir &folder : folders) {
        QVERIFY(folder.isValid());
        for (int i = 0; i < 20000; ++i) {
            // Five digits with leading zeros, f00000.txt to f19999.txt.
            QFile file(folder.filePath(QStringLiteral("f%1.txt").arg(i, 5, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFile document(folder.filePath(QStringLiteral("a.md")));
        QVERIFY(document.open(QIODevice::WriteOnly));
    }
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> listing(create(engine, "import QtQuick\nimport brixo.Pennix\nBxFileFolderModel {}\n"));
    QVERIFY(listing);
    // Asks for the inner model each time instead of keeping the pointer, because the component may
    // replace it or have none for a moment.
    const auto model = [&listing]() { return listing->property("model").value<QObject *>(); };
    // Done with the folder it starts on.
    QTRY_VERIFY_WITH_TIMEOUT(listing->property("ready").toBool(), 20000);
    // Even rounds use the first folder with the Markdown pattern and odd rounds the second with
    // the text pattern. From round 1 on, the pattern left from the round before is the wrong one,
    // so an ignored change shows up as a wrong count.
    for (int round = 0; round < 6; ++round) {
        // Told one long folder, then, while it lists it (FolderListModel's
        // Loading), the Markdown type or the text type.
        listing->setProperty("folder", QUrl::fromLocalFile(folders[round % 2].path()));
        // Status 2 is FolderListModel's Loading. The pattern must be set within that state, since
        // setting it after the listing has ended would not try the case.
        QVERIFY(QTest::qWaitFor([&] { return model() && model()->property("status").toInt() == 2; }, 20000));
        const bool text = round % 2 == 1;
        listing->setProperty("nameFilters", QStringList { text ? QStringLiteral("*.txt") : QStringLiteral("*.md") });
        // Expects 20000 rows for text and 1 for Markdown. The -1 stands for "no model yet" and
        // matches neither, so the wait goes on.
        QTRY_COMPARE_WITH_TIMEOUT(model() ? model()->property("count").toInt() : -1, text ? 20000 : 1, 20000);
        // The next round changes the folder only after this listing has finished.
        QTRY_VERIFY_WITH_TIMEOUT(listing->property("ready").toBool(), 20000);
    }
}

void TestBxShellComponents::cardBadgeColours_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("fillAlpha");
    // Dark theme values.
    QTest::newRow("hwpx") << QStringLiteral("hwpx") << QStringLiteral("#D8242F") << 0.15;
    // The type is matched without regard to case, so the label and fill are the same as for
    // "hwpx".
    QTest::newRow("HWPX") << QStringLiteral("HWPX") << QStringLiteral("#D8242F") << 0.15;
    QTest::newRow("docx") << QStringLiteral("docx") << QStringLiteral("#60A5FA") << 0.15;
    QTest::newRow("md") << QStringLiteral("md") << QStringLiteral("#22C55E") << 0.15;
    QTest::newRow("pdf") << QStringLiteral("pdf") << QStringLiteral("#EF4444") << 0.15;
    // A type without a colour of its own gets the grey label on an opaque fill, and so does an
    // empty one. The types with a colour have a fill of alpha 0.15.
    QTest::newRow("hwp") << QStringLiteral("hwp") << QStringLiteral("#A1A1AA") << 1.0;
    QTest::newRow("empty") << QString() << QStringLiteral("#A1A1AA") << 1.0;
}

void TestBxShellComponents::cardBadgeColours()
{
    QFETCH(QString, type);
    QFETCH(QString, label);
    QFETCH(double, fillAlpha);
    QQmlEngine &engine = BxQmlHarness::engine();
    QScopedPointer<QObject> card(create(engine, QStringLiteral("import brixo.Pennix\nBxDocumentCard { fileName: \"a\"; "
                                                               "docType: \"%1\"; modified: \"2025-03-07 09:05\" }\n")
                                                    .arg(type)
                                                    .toUtf8()));
    QVERIFY(card);
    QObject *typeLabel = card->findChild<QObject *>(QStringLiteral("docTypeLabel"));
    QObject *badge = card->findChild<QObject *>(QStringLiteral("docTypeBadge"));
    QCOMPARE(colorOf(typeLabel, "color"), QColor(label));
    // Compared with a tolerance, because a colour stores its alpha as an integer and 0.15 does not
    // come back exactly. On failure the message shows the whole colour with its alpha.
    QVERIFY2(qAbs(colorOf(badge, "color").alphaF() - fillAlpha) < 0.01, qPrintable(colorOf(badge, "color").name(QColor::HexArgb)));
    QCOMPARE(badge->property("implicitWidth").toReal() >= 24, true);
    // The card was given neither a size nor a path, so both labels have to be hidden rather than
    // shown empty.
    QVERIFY(!card->findChild<QObject *>(QStringLiteral("fileSizeLabel"))->property("visible").toBool());
    QVERIFY(!card->findChild<QObject *>(QStringLiteral("filePathLabel"))->property("visible").toBool());
    // Dark theme: no shadow.
    QVERIFY(!card->findChild<QObject *>(QStringLiteral("cardShadow"))->property("visible").toBool());
}

// Generates main with an application object and runs the slots of the class. The moc output is
// included after it because the Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(TestBxShellComponents)
#include "tst_bxshellcomponents.moc"
