/*
 * Keeps the chosen theme mode and a dark flag derived from it, and picks colours from the two. The
 * constructor loads the mode from the shared settings; setMode and toggleTheme update both values,
 * save the mode and signal. While the system is followed, a palette change caught by the event
 * filter can flip the flag alone. Both values must be set before themeChanged goes out, because
 * receivers read the colours from them.
 */
#include "app/theme/bxthememanager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include "app/common/bxsharedsettings.h"

namespace brixo::Theme {

namespace {
// Saved modes are found under this key as plain numbers, so renaming it or renumbering the modes
// changes what existing settings mean.
const char kModeKey[] = "theme/mode";

int clampMode(int mode)
{
    // Values out of range move to the nearest end: -1 becomes 0 and 7 becomes 3.
    return qBound(0, mode, 3);
}
} // namespace

BxThemeManager::BxThemeManager(QObject *parent)
    : QObject(parent)
{
    // A missing or non-numeric setting reads as 0, and a number out of range is clamped.
    m_mode = clampMode(Core::sharedSettings().value(QLatin1String(kModeKey), 0).toInt());
    m_dark = darkForMode(m_mode);
    // Palette changes stand in for the system colour-scheme signal.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QCoreApplication::instance()->installEventFilter(this);
}

BxThemeManager::~BxThemeManager()
{
    // The application object may be gone before this one, in which case instance() is null.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool BxThemeManager::systemPrefersDark()
{
    // The palette belongs to a GUI application; without one the answer is dark.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    // Lightness runs from 0 to 255: a #F0F0F0 window has 240 and counts as light, #202020 has 32
    // and counts as dark.
    return window.lightness() < 128;
}

bool BxThemeManager::darkForMode(int mode) const
{
    switch (mode) {
    case Light:
        return false;
    case FollowSystem:
        return systemPrefersDark();
    default:
        return true;
    }
}

void BxThemeManager::saveMode() const
{
    QSettings store = Core::sharedSettings();
    store.setValue(QLatin1String(kModeKey), m_mode);
}

void BxThemeManager::setMode(int mode)
{
    mode = clampMode(mode);
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_dark = darkForMode(m_mode);
    saveMode();
    Q_EMIT themeChanged();
}

void BxThemeManager::toggleTheme()
{
    // Goes by what is shown, not by the mode: HighContrast, or FollowSystem while dark, switches
    // to Light. The toggle thus leaves those modes for a fixed one.
    const int targetMode = m_dark ? Light : Dark;
    if (m_mode == targetMode)
        return;
    m_mode = targetMode;
    m_dark = (targetMode == Dark);
    saveMode();
    Q_EMIT themeChanged();
}

void BxThemeManager::onSystemSchemeChanged()
{
    if (m_mode != FollowSystem)
        return;
    const bool dark = systemPrefersDark();
    // A palette can change without crossing from light to dark, and then no signal is sent.
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT themeChanged();
}

bool BxThemeManager::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application also sees events meant for other objects, hence the test of the
    // receiver.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        onSystemSchemeChanged();
    // The base class returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

QColor BxThemeManager::pick(const char *highContrast, const char *dark, const char *light) const
{
    // Must come first: m_dark is true in this mode too, so the line below would choose the dark
    // colour.
    if (m_mode == HighContrast)
        return QColor(QLatin1String(highContrast));
    return QColor(QLatin1String(m_dark ? dark : light));
}

// The same in every mode, as are safetyRun and safetyStop below.
QColor BxThemeManager::brixoRed() const { return QColor(QStringLiteral("#D8242F")); }
QColor BxThemeManager::safetyRun() const { return QColor(QStringLiteral("#10B981")); }
QColor BxThemeManager::safetyStop() const { return QColor(QStringLiteral("#EF4444")); }
QColor BxThemeManager::pageBg() const { return pick("#000000", "#000000", "#F4F4F5"); }
QColor BxThemeManager::surface() const { return pick("#0A0A0A", "#18181B", "#FFFFFF"); }
QColor BxThemeManager::surfaceHover() const { return pick("#1A1A1A", "#27272A", "#F4F4F5"); }
QColor BxThemeManager::border() const { return pick("#FFFFFF", "#3F3F46", "#D4D4D8"); }
QColor BxThemeManager::textPrimary() const { return pick("#FFFFFF", "#FFFFFF", "#09090B"); }
QColor BxThemeManager::textSecondary() const { return pick("#E4E4E7", "#A1A1AA", "#71717A"); }
QString BxThemeManager::fontFamily() const { return QStringLiteral("Noto Sans KR"); }
QString BxThemeManager::monoFontFamily() const { return QStringLiteral("JetBrains Mono"); }

} // namespace brixo::Theme
