/*
 * Checks how BxThemeManager loads, clamps, saves and announces its mode, a number from 0 to 3
 * where 0 is dark, 1 light, 2 high contrast and 3 follows the system's look. Two pieces of global
 * state feed it: the stored setting, redirected to a temporary folder, and the application
 * palette. init() resets both before each test row, so a test sets up what it needs before it
 * constructs a manager.
 */
#include <QtTest>

#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/theme/bxthememanager.h"

using brixo::Theme::BxThemeManager;

namespace {
// Only the window colour differs from the current palette; it is what the tests vary to make the
// system look light or dark.
QPalette paletteWithWindow(const QColor &window)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

// Reads through a QSettings of its own, so it sees what was stored and not the manager's state.
// The result is invalid when the key is absent.
QVariant storedMode()
{
    return QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix")).value(QStringLiteral("theme/mode"));
}

// An invalid value removes the key, which is how the "missing" row gets its state.
void storeMode(const QVariant &value)
{
    QSettings settings(QStringLiteral("brixo"), QStringLiteral("Pennix"));
    if (value.isValid())
        settings.setValue(QStringLiteral("theme/mode"), value);
    else
        settings.remove(QStringLiteral("theme/mode"));
}
} // namespace

class TestBxThemeManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void storedModeLoads_data();
    void storedModeLoads();
    void colorsPerMode_data();
    void colorsPerMode();
    void setModeClampsSavesAndSignals();
    void toggleTheme();
    void followsSystemThroughPalette();

private:
    // A member, so that the folder lasts for the whole run and is removed with the test object.
    QTemporaryDir m_settingsDir;
};

void TestBxThemeManager::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // setPath() does not affect QSettings objects that already exist, so it runs here, ahead of
    // the first init().
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

// Runs before every data row too. The dark palette makes mode 3 look dark unless a test sets
// another.
void TestBxThemeManager::init()
{
    QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix")).clear();
    QGuiApplication::setPalette(paletteWithWindow(QColor(QStringLiteral("#202020"))));
}

void TestBxThemeManager::storedModeLoads_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("mode");
    QTest::newRow("missing") << QVariant() << 0;
    QTest::newRow("light") << QVariant(1) << 1;
    // Numbers are clamped to the nearest end, 7 to 3 and -2 to 0; text that is no number gives 0.
    QTest::newRow("above range") << QVariant(7) << 3;
    QTest::newRow("below range") << QVariant(-2) << 0;
    QTest::newRow("not a number") << QVariant(QStringLiteral("bright")) << 0;
}

void TestBxThemeManager::storedModeLoads()
{
    QFETCH(QVariant, stored);
    // Stored first, because the manager reads the mode when it is constructed. An out-of-range 7
    // is used as 3 but still stands as 7 in the settings afterwards.
    storeMode(stored);
    BxThemeManager manager;
    QTEST(manager.themeMode(), "mode");
    QCOMPARE(manager.property("isDark").toBool(), manager.darkMode());
    // Loading writes nothing back.
    QCOMPARE(storedMode(), stored.isValid() ? QVariant(stored.toString()) : QVariant());
}

void TestBxThemeManager::colorsPerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("pageBg");
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QString>("border");
    QTest::addColumn<QString>("textPrimary");
    QTest::addColumn<QString>("textSecondary");
    QTest::newRow("dark") << 0 << true << "#000000" << "#18181b" << "#3f3f46" << "#ffffff" << "#a1a1aa";
    QTest::newRow("light") << 1 << false << "#f4f4f5" << "#ffffff" << "#d4d4d8" << "#09090b" << "#71717a";
    QTest::newRow("high contrast") << 2 << true << "#000000" << "#0a0a0a" << "#ffffff" << "#ffffff" << "#e4e4e7";
}

void TestBxThemeManager::colorsPerMode()
{
    QFETCH(int, mode);
    BxThemeManager manager;
    manager.setMode(mode);
    QTEST(manager.darkMode(), "dark");
    QTEST(manager.pageBg().name(), "pageBg");
    QTEST(manager.surface().name(), "surface");
    QTEST(manager.border().name(), "border");
    QTEST(manager.textPrimary().name(), "textPrimary");
    QTEST(manager.textSecondary().name(), "textSecondary");
    // This green is the same in each mode and differs from the safetyRun greens of BxColors: the
    // two classes have separate values, so changing one does not change the other.
    QCOMPARE(manager.safetyRun().name(), QStringLiteral("#10b981"));
    QCOMPARE(manager.brixoRed().name(), QStringLiteral("#d8242f"));
    QCOMPARE(manager.fontFamily(), QStringLiteral("Noto Sans KR"));
}

void TestBxThemeManager::setModeClampsSavesAndSignals()
{
    BxThemeManager manager;
    QSignalSpy changed(&manager, &BxThemeManager::themeChanged);
    // With nothing stored the manager starts at 0, so this is a real change.
    manager.setMode(2);
    // Dark stays dark, yet the colours change, so the change is announced.
    QCOMPARE(changed.count(), 1);
    QVERIFY(manager.darkMode());
    QCOMPARE(storedMode().toInt(), 2);
    manager.setMode(2);
    QCOMPARE(changed.count(), 1);
    // The property write takes the same path as setMode(): 5 is clamped to 3 before it is saved,
    // and the change is announced although the look stays dark.
    manager.setProperty("themeMode", 5);
    QCOMPARE(manager.themeMode(), 3);
    QCOMPARE(storedMode().toInt(), 3);
    QCOMPARE(changed.count(), 2);
}

void TestBxThemeManager::toggleTheme()
{
    storeMode(2);
    BxThemeManager manager;
    QSignalSpy changed(&manager, &BxThemeManager::themeChanged);
    // The toggle goes by the look: a dark one, high contrast included, turns to light (2 to 1).
    // The next toggle gives 0, as the earlier high contrast is not remembered.
    manager.toggleTheme();
    QCOMPARE(manager.themeMode(), 1);
    QVERIFY(!manager.darkMode());
    QCOMPARE(storedMode().toInt(), 1);
    manager.toggleTheme();
    QCOMPARE(manager.themeMode(), 0);
    QCOMPARE(changed.count(), 2);

    // From a light system look the toggle goes to dark.
    QGuiApplication::setPalette(paletteWithWindow(QColor(QStringLiteral("#f0f0f0"))));
    // The palette turned light while the mode was 0, so entering mode 3 has to take up the
    // system's present look.
    manager.setMode(3);
    QVERIFY(!manager.darkMode());
    manager.toggleTheme();
    QCOMPARE(manager.themeMode(), 0);
    QVERIFY(manager.darkMode());
}

void TestBxThemeManager::followsSystemThroughPalette()
{
    // Set before construction, so this part covers the look found at start-up; the later palettes
    // cover changes while running.
    QGuiApplication::setPalette(paletteWithWindow(QColor(QStringLiteral("#f0f0f0"))));
    storeMode(3);
    BxThemeManager manager;
    QCOMPARE(manager.themeMode(), 3);
    QVERIFY(!manager.darkMode());
    QCOMPARE(manager.surface().name(), QStringLiteral("#ffffff"));

    QSignalSpy changed(&manager, &BxThemeManager::themeChanged);
    QGuiApplication::setPalette(paletteWithWindow(QColor(QStringLiteral("#1e1e1e"))));
    // Counted without running the event loop, so the manager has to react within setPalette()
    // itself.
    QCOMPARE(changed.count(), 1);
    QVERIFY(manager.darkMode());
    QCOMPARE(manager.surface().name(), QStringLiteral("#18181b"));
    // The setting keeps the follow mode and not the dark look it currently resolves to.
    QCOMPARE(storedMode().toInt(), 3);

    // A palette change that keeps the look dark announces nothing.
    QGuiApplication::setPalette(paletteWithWindow(QColor(QStringLiteral("#101010"))));
    QCOMPARE(changed.count(), 1);

    // Outside the follow mode the system look is ignored.
    manager.setMode(1);
    // Switching from the dark system look to light was itself announced; clearing leaves only
    // signals caused by the palettes below.
    changed.clear();
    QGuiApplication::setPalette(paletteWithWindow(QColor(QStringLiteral("#fafafa"))));
    QGuiApplication::setPalette(paletteWithWindow(QColor(QStringLiteral("#000000"))));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!manager.darkMode());
}

QTEST_MAIN(TestBxThemeManager)
#include "tst_bxthememanager.moc"
