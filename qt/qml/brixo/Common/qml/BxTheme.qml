pragma Singleton
import QtQuick

// Design tokens for windows that do not bind to brixo.Theme.
QtObject {
    readonly property color brixoRed: "#D8242F"
    readonly property color safetyRun: "#10B981"
    readonly property color safetyStop: "#EF4444"

    property bool isDark: true

    readonly property color pageBg: isDark ? "#000000" : "#F4F4F5"
    readonly property color surface: isDark ? "#18181B" : "#FFFFFF"
    readonly property color border: isDark ? "#3F3F46" : "#D4D4D8"
    readonly property color textPrimary: isDark ? "#FFFFFF" : "#09090B"
    readonly property color textSecondary: isDark ? "#A1A1AA" : "#71717A"

    readonly property int spacingXs: 4
    readonly property int spacingSm: 8
    readonly property int spacingMd: 16
    readonly property int spacingLg: 24
    readonly property int spacingXl: 32

    readonly property int fontSizeCaption: 11
    readonly property int fontSizeBody: 14
    readonly property int fontSizeSubtitle: 16
    readonly property int fontSizeTitle: 20
    readonly property int fontSizeHeadline: 28

    readonly property int radiusSm: 4
    readonly property int radiusMd: 8
    readonly property int radiusLg: 12

    readonly property int animDuration: 200
}
