/*
 * Runs layout, contrast, keyboard, accessibility and shortcut checks on a single main window
 * shared by all the data rows. initTestCase prepares a private home and a long text file, and the
 * first show() builds the window from them, so that order matters. A test then sets the language
 * or theme, brings up a dialog, bar or panel, and walks its visible items with collect() to
 * measure or count them. Because the window outlives each row, init and cleanup put theme,
 * language and open popups back, and cleanupTestCase destroys it.
 */
#include <QtTest>

#include <QAccessible>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include "app/theme/bxcolors.h"
#include "bxqmlharness.h"

using namespace BxQmlHarness;

namespace {

// WCAG 2 relative luminance and contrast ratio.
qreal luminance(const QColor &colour)
{
    // Undoes the sRGB curve for one channel in 0..1: linear near black, a power above. For example
    // 0.5 becomes (0.555 / 1.055)^2.4, about 0.21.
    auto channel = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The order of the arguments does not matter. Results run from 1 for equal colours to 21 for black
// on white (1.05 / 0.05). Alpha is ignored, so a translucent colour has to go through over()
// first.
qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Blends `top` onto `under` by the alpha of `top` and returns an opaque colour; the alpha of
// `under` is not used, so it has to be opaque. White at alpha 0.5 on black gives 0.5 in each
// channel.
QColor over(const QColor &top, const QColor &under)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

// Answers null for a null object, a missing property or a value that is not an item, so callers
// need just one null check.
QQuickItem *itemOf(QObject *object, const char *property)
{
    return object ? object->property(property).value<QQuickItem *>() : nullptr;
}

// The opaque colour an item is drawn on: the first opaque rectangle or
// control background among its ancestors.
QColor colourUnder(QQuickItem *item)
{
    // The walk starts at the parent, so the item's own background is not considered. Translucent
    // fills are passed over, not blended. Without an opaque fill up to the root the result is an
    // invalid colour, which callers have to test for.
    for (QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        // A control's background is its child, not an ancestor of its content, so climbing parents
        // would miss it; it has to be asked for as a property.
        if (QQuickItem *background = itemOf(up, "background")) {
            const QColor colour = background->property("color").value<QColor>();
            if (colour.isValid() && colour.alpha() == 255)
                return colour;
        }
        // inherits() compares class names through the meta-object, which lets the test recognise
        // Qt Quick's private classes without their headers.
        if (up->inherits("QQuickRectangle")) {
            const QColor colour = up->property("color").value<QColor>();
            if (colour.isValid() && colour.alpha() == 255)
                return colour;
        }
    }
    return QColor();
}

// Visits depth first, parent before children. isVisible() is the effective visibility, so a hidden
// item ends the walk for its whole subtree, and what a user can't see is neither measured nor
// counted.
void collect(QQuickItem *item, const std::function<void(QQuickItem *)> &visit)
{
    if (!item || !item->isVisible())
        return;
    visit(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, visit);
}

} // namespace

// What the user reads and reaches in the real main window (qrc:/qml/Main.qml,
// the real view model and canvas, offscreen): words have room in both
// languages, placeholders are readable in every theme, lists take the
// keyboard, controls carry names for assistive tools, and the settings
// dialog previews the keys of the ticked preset.
class TestBxWindowReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void wordsHaveRoom_data();
    void wordsHaveRoom();
    void placeholdersAreReadable_data();
    void placeholdersAreReadable();
    void listsTakeTheKeyboard_data();
    void listsTakeTheKeyboard();
    void controlsAreNamed_data();
    void controlsAreNamed();
    void shortcutPreviewFollowsThePreset_data();
    void shortcutPreviewFollowsThePreset();

private:
    // The one main window of the test, made on first use on a document of
    // several pages.
    QQuickWindow *show();
    // Null until show() has made the window.
    QObject *viewModel() const;
    // Opens a dialog of the window and answers its popup item.
    QQuickItem *openDialog(const QString &name);

    // Holds the settings, cache, data and test document. Members are destroyed in reverse order,
    // so the directory outlasts m_window declared below it.
    QTemporaryDir m_home;
    QString m_pages;
    // Owns the window; show() and the tests hand round plain pointers that are valid until
    // cleanupTestCase.
    QScopedPointer<QObject> m_window;
};

void TestBxWindowReading::initTestCase()
{
    QVERIFY(m_home.isValid());
    BxQmlHarness::useSettingsIn(m_home.filePath(QStringLiteral("config")), QStringLiteral("brixo Pennix reading"));
    // Keeps cache and data out of the home of whoever runs the test. These are set before show()
    // creates anything that could look them up.
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
    // Qt Quick Controls picks its style when it is first loaded, so a later change would have no
    // effect.
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    m_pages = m_home.filePath(QStringLiteral("pages.txt"));
    QFile file(m_pages);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Long enough to fill at least two pages, which listsTakeTheKeyboard waits for. The file is
    // flushed and closed when `file` goes out of scope, before show() opens it.
    for (int i = 0; i < 200; ++i)
        file.write("A line of a document of several pages.\n");
}

void TestBxWindowReading::init()
{
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("dark"));
}

// Each case leaves the shared window as it found it: Korean, dark, no
// dialog, find bar or format panel open.
void TestBxWindowReading::cleanup()
{
    // A row that ended before the window was made leaves nothing to restore.
    if (!m_window)
        return;
    // Guarded pointers, because a dialog may be deleted while events run below; its entry then
    // turns null and is skipped.
    QList<QPointer<QObject>> dialogs;
    const QList<QObject *> objects = m_window->findChildren<QObject *>();
    for (QObject *object : objects) {
        if (object->inherits("QQuickDialog"))
            dialogs << object;
    }
    for (const QPointer<QObject> &dialog : std::as_const(dialogs)) {
        if (dialog && dialog->property("visible").toBool())
            QMetaObject::invokeMethod(dialog, "close");
    }
    if (QObject *bar = find(m_window.data(), QStringLiteral("findReplaceBar")))
        bar->setProperty("barVisible", false);
    if (QObject *vm = viewModel()) {
        vm->setProperty("formatPanelVisible", false);
        QMetaObject::invokeMethod(vm, "setLanguage", Q_ARG(QString, QStringLiteral("ko")));
    }
    brixo::Theme::BxColors::instance()->setTheme(QStringLiteral("dark"));
    // close() may start an exit transition during which `visible` stays true. Waiting for all
    // dialogs keeps the next row from opening its own over one that is still fading.
    const auto noneOpen = [&dialogs] {
        for (const QPointer<QObject> &dialog : dialogs) {
            if (dialog && dialog->property("visible").toBool())
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(noneOpen(), 10000);
}

void TestBxWindowReading::cleanupTestCase()
{
    // Destroys the window while the application object and the temporary home still exist.
    m_window.reset();
    QCoreApplication::processEvents();
}

QQuickWindow *TestBxWindowReading::show()
{
    if (m_window)
        return qobject_cast<QQuickWindow *>(m_window.data());
    m_window.reset(BxQmlHarness::createMainWindow(m_pages));
    QQuickWindow *quickWindow = BxQmlHarness::showMainWindow(m_window.data());
    if (!quickWindow)
        return nullptr;
    // The ribbon makes its dialogs when they are first opened; make them all,
    // as first openings do, so that they are found by name.
    QObject *ribbon = find(quickWindow, QStringLiteral("ribbonBar"));
    // `dialogs` is an object held by the ribbon. Without it no dialog could be found by name, so
    // show() fails here instead of in a later lookup.
    auto *dialogs = ribbon ? ribbon->property("dialogs").value<QObject *>() : nullptr;
    if (!dialogs)
        return nullptr;
    call(dialogs, "createAllDialogs");
    settle(quickWindow);
    return quickWindow;
}

QObject *TestBxWindowReading::viewModel() const
{
    return m_window ? m_window->property("editorViewModel").value<QObject *>() : nullptr;
}

QQuickItem *TestBxWindowReading::openDialog(const QString &name)
{
    // Answers null when the name is unknown, when the dialog has no open() or when it does not
    // open within 10 seconds.
    QObject *dialog = find(m_window.data(), name);
    if (!dialog || !QMetaObject::invokeMethod(dialog, "open"))
        return nullptr;
    // `opened` turns true after the enter transition has ended, unlike `visible`, so sizes are not
    // read in mid-animation.
    if (!QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 10000))
        return nullptr;
    settle(qobject_cast<QQuickWindow *>(m_window.data()));
    // A popup is not itself an item and can't be walked by collect(). Its background is a child of
    // the item that draws it, so the background's parent is the root to search.
    QQuickItem *background = itemOf(dialog, "background");
    return background ? background->parentItem() : nullptr;
}

// A label that is wider in English than in Korean gets the room for the
// whole word where it stands, in both languages: it is neither cut, nor
// drawn over its neighbour, nor pushed out of its dialog or bar.
void TestBxWindowReading::wordsHaveRoom_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");
    const struct {
        const char *place;
        const char *english;
        const char *korean;
    } rows[] = {
        { "tablePropertiesDialog", "Cell Vertical Alignment", "셀 세로 정렬" },
        { "cellBorderDialog", "Background Color", "배경색" },
        { "pageSetupDialog", "Landscape", "가로" },
        { "goToDialog", "Page Number", "페이지 번호" },
        { "footnoteDialog", "Enter the footnote text", "각주 내용을 입력하세요" },
        { "findReplaceBar", "No results", "결과 없음" },
        { "BxFormatPanel", "Bottom Margin", "아래쪽 여백" },
    };
    // Each place gives two rows, such as "en goToDialog" with "Page Number" and "ko goToDialog"
    // with "페이지 번호". The literals are UTF-8 bytes, hence fromUtf8.
    for (const auto &row : rows) {
        QTest::addRow("en %s", row.place) << "en" << row.place << QString::fromUtf8(row.english);
        QTest::addRow("ko %s", row.place) << "ko" << row.place << QString::fromUtf8(row.korean);
    }
}

void TestBxWindowReading::wordsHaveRoom()
{
    QFETCH(QString, language);
    QFETCH(QString, place);
    QFETCH(QString, text);
    QQuickWindow *window = show();
    QVERIFY(window);
    QObject *vm = viewModel();
    QVERIFY(vm);
    // Set before the place is opened, as cleanup leaves the window in Korean. If the switch
    // failed, the search for the exact text below would fail too.
    QMetaObject::invokeMethod(vm, "setLanguage", Q_ARG(QString, language));

    QQuickItem *shown = nullptr;
    if (place == QLatin1String("findReplaceBar")) {
        QObject *bar = find(window, place);
        QVERIFY(bar);
        bar->setProperty("barVisible", true);
        shown = qobject_cast<QQuickItem *>(bar);
    } else if (place == QLatin1String("BxFormatPanel")) {
        vm->setProperty("formatPanelVisible", true);
        // The panel is found by type, not object name. QML adds a suffix to the class name of its
        // types, so the prefix is compared. collect() skips hidden items, so the search repeats
        // until the panel is really showing.
        QTRY_VERIFY_WITH_TIMEOUT((shown = [window] {
            QQuickItem *found = nullptr;
            collect(window->contentItem(), [&found](QQuickItem *item) {
                if (!found && QString::fromLatin1(item->metaObject()->className()).startsWith("BxFormatPanel"))
                    found = item;
            });
            return found;
        }()) != nullptr, 10000);
        // The panel slides open: measure it once its width has stopped
        // changing over several rounds of events, not part-way.
        qreal lastWidth = -1;
        // Counts equal readings in a row. Widths of 120, 300, 300 give 0, 0, 1, so five matches
        // need six readings of 300. A width of 0 resets the count, so a panel that has not begun
        // to open does not pass as settled.
        int unchanged = 0;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            const qreal width = shown->width();
            unchanged = width > 0 && width == lastWidth ? unchanged + 1 : 0;
            lastWidth = width;
            return unchanged >= 5;
        }()), 10000);
    } else {
        shown = openDialog(place);
    }
    QVERIFY(shown);
    QTRY_VERIFY_WITH_TIMEOUT(shown->isVisible() && shown->width() > 0, 10000);
    settle(window);

    QQuickItem *label = nullptr;
    // Takes the first visible text that equals the expected words exactly.
    collect(shown, [&](QQuickItem *item) {
        if (!label && item->inherits("QQuickText") && item->property("text").toString() == text)
            label = item;
    });
    QVERIFY2(label, qPrintable(text));
    // Two separate faults are looked for: `truncated` reports words that were elided or cut, while
    // text without eliding is simply painted past its item and shows up as a contentWidth above
    // the width. One pixel is allowed for rounding.
    const qreal contentWidth = label->property("contentWidth").toReal();
    QVERIFY2(!label->property("truncated").toBool(), qPrintable(text));
    QVERIFY2(contentWidth <= label->width() + 1,
             qPrintable(QStringLiteral("%1: %2 > %3").arg(text).arg(contentWidth).arg(label->width())));
    // A label can be wide enough and still stick out of its place, so its box is mapped into the
    // place's coordinates. A label 80 wide at x 250 in a place 300 wide ends at 330 and fails.
    const QRectF where = label->mapRectToItem(shown, QRectF(0, 0, label->width(), label->height()));
    QVERIFY2(where.left() >= -0.5 && where.right() <= shown->width() + 0.5,
             qPrintable(QStringLiteral("%1: %2..%3 in %4").arg(text).arg(where.left()).arg(where.right()).arg(shown->width())));
}

// Every placeholder the dialogs show reaches 4.5:1 against what it is drawn
// on (WCAG 2, level AA for body text), in each theme.
void TestBxWindowReading::placeholdersAreReadable_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("dark") << "dark";
    QTest::newRow("light") << "light";
    QTest::newRow("highContrast") << "highContrast";
}

void TestBxWindowReading::placeholdersAreReadable()
{
    QFETCH(QString, theme);
    QQuickWindow *window = show();
    QVERIFY(window);
    // The window and its dialogs exist already, so this also demands that colours follow a theme
    // change at run time.
    brixo::Theme::BxColors::instance()->setTheme(theme);
    const QStringList dialogs = { "linkDialog", "commentDialog", "watermarkDialog", "mathDialog", "versionsDialog",
                                  "chartDialog", "bibliographyDialog", "footnoteDialog" };
    int judged = 0;
    // Failures are gathered over all the dialogs, so one run names each faint placeholder.
    QStringList faint;
    for (const QString &name : dialogs) {
        QQuickItem *popup = openDialog(name);
        QVERIFY2(popup, qPrintable(name));
        collect(popup, [&](QQuickItem *item) {
            if (!item->inherits("QQuickTextField") && !item->inherits("QQuickTextArea"))
                return;
            const QString placeholder = item->property("placeholderText").toString();
            if (placeholder.isEmpty())
                return;
            ++judged;
            const QColor under = colourUnder(item);
            // Placeholder colours may be translucent, so contrast is measured on the blended
            // colour the reader sees.
            const QColor drawn = over(item->property("placeholderTextColor").value<QColor>(), under);
            const qreal ratio = contrast(drawn, under);
            // An invalid background reads as black and could give a high ratio by chance, so
            // validity is tested as well. On white, #767676 reaches about 4.54 and passes, while
            // #777777 gives about 4.48 and fails.
            if (!under.isValid() || ratio < 4.5)
                faint << QStringLiteral("%1 %2: %3 on %4 is %5:1")
                             .arg(name, placeholder, drawn.name(), under.name())
                             .arg(ratio, 0, 'f', 2);
        });
        // Each dialog has to be gone before the next opens, so that its items are judged without
        // another on top.
        QVERIFY(QMetaObject::invokeMethod(find(window, name), "close"));
        QTRY_VERIFY_WITH_TIMEOUT(!find(window, name)->property("visible").toBool(), 10000);
    }
    // Guards against passing with nothing examined: the eight dialogs together must show at least
    // eight placeholders.
    QVERIFY2(judged >= dialogs.size(), qPrintable(QString::number(judged)));
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1String(" | "))));
}

// Tab reaches the list and the arrow keys then work in it: the style
// manager's list moves its chosen style, the print preview turns a page.
void TestBxWindowReading::listsTakeTheKeyboard_data()
{
    // `list` takes the focus and `holder` owns the watched property. They differ for the print
    // preview, where the page number belongs to the dialog. `afterDown` is the value after one
    // Down key, and the value before it must be one less: index 0 to 1, page 1 to 2.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("afterDown");
    QTest::newRow("style manager") << "styleManagerDialog" << "styleManagerList" << "styleManagerList"
                                   << QByteArray("currentIndex") << 1;
    QTest::newRow("print preview") << "printPreviewDialog" << "printPreviewFlickable" << "printPreviewDialog"
                                   << QByteArray("currentPage") << 2;
}

void TestBxWindowReading::listsTakeTheKeyboard()
{
    QFETCH(QString, dialog);
    QFETCH(QString, list);
    QFETCH(QString, holder);
    QFETCH(QByteArray, property);
    QFETCH(int, afterDown);
    QQuickWindow *window = show();
    QVERIFY(window);
    // Pages may still be being counted after loading, and with a single page Down would have
    // nowhere to go. The wait on `count` below does the same for the list's entries.
    QTRY_VERIFY_WITH_TIMEOUT(viewModel()->property("pageCount").toInt() >= 2, 10000);
    QVERIFY(openDialog(dialog));
    auto *view = qobject_cast<QQuickItem *>(find(window, list));
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(view->property("count").toInt() >= 2, 10000);
    // Tab is pressed as a user would, since forcing focus would prove nothing about reachability.
    // The limit of 40 ends the loop when the list is not in the tab order.
    for (int tries = 0; tries < 40 && !view->hasActiveFocus(); ++tries)
        QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(view->hasActiveFocus());
    QObject *watched = find(window, holder);
    QVERIFY(watched);
    // Pins the starting value, so that the change seen afterwards comes from the Down key and not
    // from the Tabs before it.
    QCOMPARE(watched->property(property.constData()).toInt(), afterDown - 1);
    QTest::keyClick(window, Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(watched->property(property.constData()).toInt(), afterDown, 10000);
    QVERIFY(QMetaObject::invokeMethod(find(window, dialog), "close"));
}

// Every control of a dialog has an accessible name, also when assistive
// tools start after the window was made (the accessibility layer is
// switched on only now).
void TestBxWindowReading::controlsAreNamed_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char *name : { "settingsDialog", "pageSetupDialog", "paraFormatDialog", "cellBorderDialog",
                              "printPreviewDialog", "versionsDialog", "watermarkDialog", "gridSettingsDialog",
                              "footnoteDialog", "mailMergeDialog", "saveConfirmDialog" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestBxWindowReading::controlsAreNamed()
{
    QFETCH(QString, dialog);
    QQuickWindow *window = show();
    QVERIFY(window);
    const bool wasActive = QAccessible::isActive();
    QAccessible::setActive(true);
    // The accessibility switch is global to the process. The guard puts it back even when a
    // failing QVERIFY returns early.
    auto restore = qScopeGuard([wasActive] { QAccessible::setActive(wasActive); });
    QQuickItem *popup = openDialog(dialog);
    QVERIFY(popup);
    // Base classes are enough, as inherits() also matches derived ones: check boxes, radio buttons
    // and switches are all abstract buttons.
    static const char *const controlClasses[] = { "QQuickAbstractButton", "QQuickComboBox", "QQuickSpinBox",
                                                  "QQuickSlider", "QQuickTextField", "QQuickTextArea" };
    int controls = 0;
    QStringList unnamed;
    collect(popup, [&](QQuickItem *item) {
        bool control = false;
        for (const char *name : controlClasses)
            control = control || item->inherits(name);
        // The inner field of a combo box or spin box is part of that control, which carries the
        // name itself, so direct children of the two are left out. So are items collapsed to a
        // pixel or less.
        QQuickItem *parent = item->parentItem();
        if (!control || (parent && (parent->inherits("QQuickComboBox") || parent->inherits("QQuickSpinBox")))
            || item->width() <= 1 || item->height() <= 1)
            return;
        ++controls;
        // The interface is made on demand. None at all, or a name of blanks, counts as unnamed.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                                     : item->objectName());
    });
    // Fails when fewer than two controls were examined, so an empty dialog can't pass.
    QVERIFY(controls >= 2);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    QVERIFY(QMetaObject::invokeMethod(find(window, dialog), "close"));
}

// Ticking a preset shows its keys before the dialog is saved; Save As has a
// key under each shipped preset.
void TestBxWindowReading::shortcutPreviewFollowsThePreset_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("saveAs");
    QTest::newRow("brixo") << "brixoRadio" << "Ctrl+Shift+S";
    QTest::newRow("hancom") << "hancomRadio" << "Alt+V";
    QTest::newRow("ms") << "msRadio" << "F12";
}

void TestBxWindowReading::shortcutPreviewFollowsThePreset()
{
    QFETCH(QString, radio);
    QFETCH(QString, saveAs);
    QQuickWindow *window = show();
    QVERIFY(window);
    // The settings dialog is not opened here; its list and radio buttons can be found because
    // show() has already made all the dialogs.
    QObject *list = find(window, QStringLiteral("shortcutListView"));
    QVERIFY(list);
    // A filled list is required first, so that an empty one is not mistaken for a wrong key.
    QVERIFY(list->property("count").toInt() >= 40);
    find(window, radio)->setProperty("checked", true);
    // Read at once, without waiting: the preview has to change together with the tick. An action
    // missing from the map gives an empty string and fails the comparison.
    QCOMPARE(list->property("previewKeys").toMap().value(QStringLiteral("file.saveAs")).toString(), saveAs);
    // cleanup does not touch the radio buttons, so the preset is put back here for the rows and
    // tests that follow.
    find(window, QStringLiteral("brixoRadio"))->setProperty("checked", true);
}

QTEST_MAIN(TestBxWindowReading)
#include "tst_bxwindowreading.moc"
