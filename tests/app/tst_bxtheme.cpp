/*
 * Checks the theme singletons from C++ first and then from QML: the colours of each mode, when a
 * mode change is announced, the contrast of button labels, and the fixed font, shadow, radius,
 * animation and spacing tokens. The colour tests each build their own BxColors, so a mode set in
 * one cannot leak into the next. Only singletonsReachQml() changes the shared
 * BxColors::instance(), and it leaves that instance in high contrast, so a test added after it
 * must set its own mode.
 */
#include <QtTest>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>

#include "app/theme/bxanimation.h"
#include "app/theme/bxcolors.h"
#include "app/theme/bxfonts.h"
#include "app/theme/bxradius.h"
#include "app/theme/bxshadow.h"
#include "app/theme/bxspacing.h"
#include "app/theme/bxthemeregistration.h"

using namespace brixo::Theme;

// Qt Test runs the private slots in the order declared here and pairs a slot with its rows by
// name: colorsPerMode() runs once for each row of colorsPerMode_data().
class TestBxTheme : public QObject
{
    Q_OBJECT

private slots:
    void colorsPerMode_data();
    void colorsPerMode();
    void answerButtonsReadInEveryState_data();
    void answerButtonsReadInEveryState();
    void setThemeSignalsOnlyEffectiveChanges();
    void themeModeForIndex();
    void propertyWriteGoesThroughSetTheme();
    void tokens();
    void singletonsReachQml();
};

// Column names are looked up as strings by QFETCH and QTEST in colorsPerMode(), so a column must
// be renamed in both places. The values of a row follow the order of the addColumn calls.
void TestBxTheme::colorsPerMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("bgPrimary");
    QTest::addColumn<QString>("bgSecondary");
    QTest::addColumn<QString>("borderDefault");
    QTest::addColumn<QString>("textPrimary");
    QTest::addColumn<QString>("brixoRedText");
    QTest::addColumn<QString>("safetyRun");

    QTest::newRow("dark") << "dark" << true << "#09090b" << "#18181b" << "#3f3f46" << "#fafafa" << "#f04048" << "#22c55e";
    QTest::newRow("light") << "light" << false << "#f4f4f5" << "#ffffff" << "#d4d4d8" << "#18181b" << "#d8242f" << "#16a34a";
    // High contrast counts as a dark mode and shares its two accent colours with the dark row.
    QTest::newRow("highContrast") << "highContrast" << true << "#000000" << "#000000" << "#ffffff" << "#ffffff" << "#f04048" << "#22c55e";
}

void TestBxTheme::colorsPerMode()
{
    QFETCH(QString, mode);
    BxColors colors;
    // A new BxColors is already dark, so the "dark" row also covers setting the mode it has.
    colors.setTheme(mode);
    QCOMPARE(colors.themeMode(), mode);
    QTEST(colors.isDark(), "dark");
    QTEST(colors.bgPrimary().name(), "bgPrimary");
    QTEST(colors.bgSecondary().name(), "bgSecondary");
    QTEST(colors.borderDefault().name(), "borderDefault");
    QTEST(colors.textPrimary().name(), "textPrimary");
    QTEST(colors.brixoRedText().name(), "brixoRedText");
    QTEST(colors.safetyRun().name(), "safetyRun");
    // Properties read the same values as the accessors; colours are opaque.
    QCOMPARE(colors.property("bgPrimary").value<QColor>(), colors.bgPrimary());
    // QColor::name() leaves the alpha out, so the name comparisons above would not notice a
    // translucent colour.
    QCOMPARE(colors.bgPrimary().alpha(), 255);
    // Mode-independent colours.
    QCOMPARE(colors.brixoRed().name(), QStringLiteral("#d8242f"));
    // The hover red is a lighter red than the brand red.
    QVERIFY(colors.brixoRedLight() != colors.brixoRed());
    QVERIFY(colors.brixoRedLight().lightnessF() > colors.brixoRed().lightnessF());
    QCOMPARE(colors.iconActive().name(), QStringLiteral("#d8242f"));
}

namespace {

// Relative luminance and contrast ratio as WCAG 2.1 defines them.
double luminance(const QColor &colour)
{
    // Undoes the sRGB transfer curve for one channel in 0..1, since the luminance weights apply to
    // linear light only.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The three weights add up to 1, so white comes out as 1 and black as 0.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    // Taking the lighter colour as numerator makes the argument order irrelevant. The result runs
    // from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// The labels of a dialog's answer buttons keep 4.5:1 at rest, hovered and
// pressed, in every theme: white on the red of the confirm button (pressed:
// the red darkened by 1.2, as QML's Qt.darker does), and the cancel
// button's label on the hover colour.
void TestBxTheme::answerButtonsReadInEveryState_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("dark") << "dark";
    QTest::newRow("light") << "light";
    QTest::newRow("highContrast") << "highContrast";
}

void TestBxTheme::answerButtonsReadInEveryState()
{
    QFETCH(QString, mode);
    BxColors colors;
    colors.setTheme(mode);
    const QColor white(Qt::white);
    // The brand red #d8242f has a luminance of about 0.161, which gives 1.05 / 0.211, or roughly
    // 4.98: little room to lighten it.
    QVERIFY2(contrast(white, colors.brixoRed()) >= 4.5, "confirm at rest");
    // Against white a background passes only up to a luminance of 1.05 / 4.5 - 0.05, about 0.183.
    // That caps the hover red from above, while colorsPerMode() demands that it be lighter than
    // the brand red. The message carries the ratio reached.
    QVERIFY2(contrast(white, colors.brixoRedLight()) >= 4.5,
             qPrintable(QStringLiteral("confirm hovered: %1").arg(contrast(white, colors.brixoRedLight()))));
    // darker() takes a percentage and divides the HSV value by it: 120 means 1.2, so the red
    // channel goes from 216 to 180.
    QVERIFY2(contrast(white, colors.brixoRed().darker(120)) >= 4.5, "confirm pressed");
    QVERIFY2(contrast(colors.textSecondary(), colors.surface()) >= 4.5, "cancel at rest");
    QVERIFY2(contrast(colors.textPrimary(), colors.bgHover()) >= 4.5, "cancel hovered");
}

void TestBxTheme::setThemeSignalsOnlyEffectiveChanges()
{
    BxColors colors;
    // Pins the default mode, which makes the switch to light below a real change.
    QCOMPARE(colors.themeMode(), QStringLiteral("dark"));
    QSignalSpy spy(&colors, &BxColors::themeChanged);
    colors.setTheme(QStringLiteral("light"));
    QCOMPARE(spy.count(), 1);
    colors.setTheme(QStringLiteral("light"));
    QCOMPARE(spy.count(), 1);
    // Wrong case, an empty string and an unknown name are ignored. The mode stays at light, which
    // is not the default, so a fallback to dark would show up here.
    for (const QString &bad : { QStringLiteral("Light"), QString(), QStringLiteral("system") }) {
        colors.setTheme(bad);
        QCOMPARE(colors.themeMode(), QStringLiteral("light"));
    }
    // Checked after the loop, so a signal from any of the rejected names would count.
    QCOMPARE(spy.count(), 1);
}

void TestBxTheme::themeModeForIndex()
{
    BxColors colors;
    // Indexes 0 to 2 name the modes in the order BxThemeManager numbers them. Index 3, which
    // follows the system there, falls back to dark here like any other index out of range.
    QCOMPARE(colors.themeModeForIndex(0), QStringLiteral("dark"));
    QCOMPARE(colors.themeModeForIndex(1), QStringLiteral("light"));
    QCOMPARE(colors.themeModeForIndex(2), QStringLiteral("highContrast"));
    QCOMPARE(colors.themeModeForIndex(3), QStringLiteral("dark"));
    QCOMPARE(colors.themeModeForIndex(-1), QStringLiteral("dark"));
}

void TestBxTheme::propertyWriteGoesThroughSetTheme()
{
    BxColors colors;
    // For an undeclared name, setProperty() would create a dynamic property and return false, so
    // this also proves that themeMode is declared and writable.
    QVERIFY(colors.setProperty("themeMode", QStringLiteral("highContrast")));
    QCOMPARE(colors.themeMode(), QStringLiteral("highContrast"));
    colors.setProperty("themeMode", QStringLiteral("sepia"));
    // An unknown mode written through the property is dropped just as setTheme() drops it.
    QCOMPARE(colors.themeMode(), QStringLiteral("highContrast"));
}

void TestBxTheme::tokens()
{
    BxFonts fonts;
    const QFont body = fonts.body();
    QCOMPARE(body.family(), QStringLiteral("Noto Sans KR"));
    QCOMPARE(body.pixelSize(), 14);
    QCOMPARE(body.weight(), QFont::Normal);
    QVERIFY(!body.italic());
    // QFont reports a point size of -1 when its size was set in pixels.
    QCOMPARE(body.pointSize(), -1);
    const QFont monoSmall = fonts.monoSmall();
    QCOMPARE(monoSmall.family(), QStringLiteral("JetBrains Mono"));
    QCOMPARE(monoSmall.pixelSize(), 12);
    QCOMPARE(fonts.heading().weight(), QFont::Bold);
    QCOMPARE(fonts.title().weight(), QFont::DemiBold);
    QCOMPARE(BxFonts::instance()->uiFamily(), QStringLiteral("Noto Sans KR"));

    BxShadow shadow;
    // The accessors hand out plain QObject pointers, so the typed getters need a cast. The null
    // check has to come before their first use.
    auto *floatPreset = qobject_cast<BxShadowValue *>(shadow.float_());
    auto *smPreset = qobject_cast<BxShadowValue *>(shadow.sm());
    QVERIFY(floatPreset && smPreset);
    // An opacity of 0.3 gives 76.5 of 255, rounded to 77; for the small preset 0.1 gives 25.5,
    // rounded to 26.
    QCOMPARE(floatPreset->color().alpha(), 77);
    QCOMPARE(smPreset->color().alpha(), 26);
    // rgb() sets the top byte to opaque, so it is masked off to compare only the black.
    QCOMPARE(floatPreset->color().rgb() & 0xFFFFFF, 0u);
    QCOMPARE(floatPreset->radius(), 48);
    QCOMPARE(floatPreset->verticalOffset(), 12);
    for (QObject *preset : { shadow.sm(), shadow.md(), shadow.lg(), shadow.float_() }) {
        QCOMPARE(preset->property("horizontalOffset").toInt(), 0);
        // Each preset is a child of its BxShadow and is deleted with it, so it must not be used
        // longer.
        QCOMPARE(preset->parent(), &shadow);
    }

    BxRadius radius;
    QCOMPARE(radius.full(), 9999);
    QCOMPARE(radius.pill(), 999);
    BxAnimation animation;
    QCOMPARE(animation.pressScale(), 0.97);
    QCOMPARE(animation.easingDefault(), int(QEasingCurve::OutCubic));
    QCOMPARE(animation.easingInOut(), int(QEasingCurve::InOutCubic));
    BxSpacing spacing;
    QCOMPARE(spacing.windowMinWidth(), 1280);
    QCOMPARE(spacing.cardThumbHeight(), 120);
    // Subtracting the offset leaves out inherited properties such as objectName. Adding or
    // removing a token property means updating this count, and likewise the one for the fonts.
    QCOMPARE(spacing.metaObject()->propertyCount() - spacing.metaObject()->propertyOffset(), 34);
    QCOMPARE(fonts.metaObject()->propertyCount() - fonts.metaObject()->propertyOffset(), 27);
}

void TestBxTheme::singletonsReachQml()
{
    // Registration has to come before the component loads, or the import of brixo.Theme cannot be
    // resolved.
    registerThemeSingletons();
    // Light is set before the object exists, so its first binding values differ from those of the
    // default dark mode.
    BxColors::instance()->setTheme(QStringLiteral("light"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import brixo.Theme
        QtObject {
            property color bg: BxColors.bgPrimary
            property bool dark: BxColors.isDark
            property string family: BxFonts.uiFamily
            property int gap: BxSpacing.md
            property int pill: BxRadius.pill
            property int fast: BxAnimation.durationFast
            property color shadow: BxShadow.float_.color
            property var colors: BxColors
            function toHighContrast() { BxColors.setTheme(BxColors.themeModeForIndex(2)) }
        }
    )", QUrl(QStringLiteral("qrc:/tst_theme.qml")));
    // create() passes ownership to the caller. Declared after the engine, the object is destroyed
    // before it.
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("bg").value<QColor>().name(), QStringLiteral("#f4f4f5"));
    QCOMPARE(object->property("dark").toBool(), false);
    QCOMPARE(object->property("family").toString(), QStringLiteral("Noto Sans KR"));
    QCOMPARE(object->property("gap").toInt(), 12);
    QCOMPARE(object->property("pill").toInt(), 999);
    QCOMPARE(object->property("fast").toInt(), 100);
    QCOMPARE(object->property("shadow").value<QColor>().alpha(), 77);
    // QML must see the very instance C++ uses, otherwise a mode set on one side would not reach
    // the other.
    QCOMPARE(object->property("colors").value<QObject *>(), BxColors::instance());
    QMetaObject::invokeMethod(object.data(), "toHighContrast");
    // The binding follows only if the change of mode notifies QML; without that, bg would keep
    // #f4f4f5.
    QCOMPARE(object->property("bg").value<QColor>().name(), QStringLiteral("#000000"));
    QCOMPARE(object->property("dark").toBool(), true);
}

QTEST_MAIN(TestBxTheme)
#include "tst_bxtheme.moc"
