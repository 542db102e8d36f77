/*
 * Turns the current theme mode into interface colours. The mode is one of three names; setTheme
 * changes it and signals, after which bindings read the getters again. Most getters pass three
 * literals to pick, which selects by mode, while a few return one fixed colour.
 */
#include "app/theme/bxcolors.h"

namespace brixo::Theme {

namespace {
// These exact spellings are what setTheme accepts and themeMode returns; the comparison is
// case-sensitive.
const QString kDark = QStringLiteral("dark");
const QString kLight = QStringLiteral("light");
const QString kHighContrast = QStringLiteral("highContrast");
}

BxColors::BxColors(QObject *parent)
    : QObject(parent)
    , m_themeMode(kDark)
{
}

BxColors::~BxColors() = default;

BxColors *BxColors::instance()
{
    static BxColors colors;
    return &colors;
}

bool BxColors::isDark() const
{
    // High contrast counts as dark because its backgrounds are black or nearly so.
    return m_themeMode == kDark || m_themeMode == kHighContrast;
}

void BxColors::setTheme(const QString &mode)
{
    if (mode == m_themeMode)
        return;
    // Unknown names are dropped without a signal, so m_themeMode always holds one of the three
    // names and pick can treat the last case as dark.
    if (mode != kDark && mode != kLight && mode != kHighContrast)
        return;
    // Stored before the signal, since bindings read the colours again while it is being sent.
    m_themeMode = mode;
    Q_EMIT themeChanged();
}

QString BxColors::themeModeForIndex(int index) const
{
    switch (index) {
    case 1:
        return kLight;
    case 2:
        return kHighContrast;
    // Index 0 lands here, as does any index out of range, such as -1 or 3.
    default:
        return kDark;
    }
}

// The order is light, high contrast, dark. BxThemeManager::pick takes high contrast, dark, light,
// so argument lists cannot be copied between the two.
QColor BxColors::pick(const char *light, const char *highContrast, const char *dark) const
{
    if (m_themeMode == kLight)
        return QColor(QLatin1String(light));
    if (m_themeMode == kHighContrast)
        return QColor(QLatin1String(highContrast));
    return QColor(QLatin1String(dark));
}

QColor BxColors::brixoRed() const { return QColor(QStringLiteral("#D8242F")); }
// The hover colour of the red answer buttons: lighter than the brand red,
// and white labels on it still keep 4.5:1.
QColor BxColors::brixoRedLight() const { return QColor(QStringLiteral("#E02A35")); }
// Red text is brightened to #F04048 on the dark backgrounds of both dark modes.
QColor BxColors::brixoRedText() const { return pick("#D8242F", "#F04048", "#F04048"); }
QColor BxColors::bgPrimary() const { return pick("#F4F4F5", "#000000", "#09090B"); }
QColor BxColors::bgSecondary() const { return pick("#FFFFFF", "#000000", "#18181B"); }
QColor BxColors::bgTertiary() const { return pick("#F4F4F5", "#1A1A1A", "#27272A"); }
QColor BxColors::bgHover() const { return pick("#F4F4F5", "#27272A", "#27272A"); }
QColor BxColors::bgActive() const { return pick("#E4E4E7", "#3F3F46", "#3F3F46"); }
// Same values as bgActive in all three modes, but separate literals: a change to one does not
// carry over.
QColor BxColors::bgSelected() const { return pick("#E4E4E7", "#3F3F46", "#3F3F46"); }
QColor BxColors::surface() const { return pick("#FFFFFF", "#18181B", "#18181B"); }
QColor BxColors::surfaceFloat() const { return pick("#FFFFFF", "#27272A", "#27272A"); }
// Pure white in high contrast, where bgPrimary and bgSecondary are both black and only the border
// separates them.
QColor BxColors::borderDefault() const { return pick("#D4D4D8", "#FFFFFF", "#3F3F46"); }
QColor BxColors::borderSubtle() const { return pick("#E4E4E7", "#27272A", "#27272A"); }
QColor BxColors::borderHover() const { return pick("#A1A1AA", "#FFFFFF", "#52525B"); }
QColor BxColors::textPrimary() const { return pick("#18181B", "#FFFFFF", "#FAFAFA"); }
QColor BxColors::textSecondary() const { return pick("#71717A", "#E5E5E5", "#A1A1AA"); }
QColor BxColors::textMuted() const { return pick("#71717A", "#A3A3A3", "#A1A1AA"); }
QColor BxColors::iconDefault() const { return pick("#52525B", "#D4D4D8", "#D4D4D8"); }
QColor BxColors::iconHover() const { return pick("#09090B", "#FFFFFF", "#FFFFFF"); }
QColor BxColors::iconActive() const { return QColor(QStringLiteral("#D8242F")); }
QColor BxColors::iconDisabled() const { return pick("#A1A1AA", "#71717A", "#71717A"); }
QColor BxColors::safetyRun() const { return pick("#16A34A", "#22C55E", "#22C55E"); }
QColor BxColors::safetyStop() const { return pick("#DC2626", "#EF4444", "#EF4444"); }
QColor BxColors::safetyWarn() const { return pick("#CA8A04", "#EAB308", "#EAB308"); }
QColor BxColors::safetyInfo() const { return pick("#2563EB", "#60A5FA", "#60A5FA"); }

} // namespace brixo::Theme
