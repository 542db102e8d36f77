import QtQuick
import QtQuick.Controls

// Dark/light switch with a painted moon or sun.
Item {
    id: root
    implicitWidth: 36
    implicitHeight: 36

    property var themeManager: null
    readonly property bool _isDark: themeManager ? themeManager.darkMode : true
    readonly property bool _isHovered: mouse.containsMouse

    function _value(name, fallback) {
        if (themeManager && themeManager[name] !== undefined)
            return themeManager[name]
        return fallback
    }

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: root._isHovered ? root._value("surfaceHover", "#27272A") : "transparent"
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }
    }

    Canvas {
        id: icon
        width: 20
        height: 20
        anchors.centerIn: parent
        rotation: root._isDark ? 0 : 180
        Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

        property color strokeColor: root._value("textSecondary", "#A1A1AA")
        onStrokeColorChanged: requestPaint()

        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.clearRect(0, 0, width, height)
            ctx.strokeStyle = strokeColor
            ctx.fillStyle = strokeColor
            ctx.lineWidth = 1.5
            ctx.lineCap = "round"
            var cx = width / 2
            var cy = height / 2
            if (root._isDark) {
                ctx.beginPath()
                ctx.arc(cx, cy, 6, 0, 2 * Math.PI)
                ctx.stroke()
                ctx.save()
                ctx.globalCompositeOperation = "destination-out"
                ctx.beginPath()
                ctx.arc(cx + 4, cy - 3, 6, 0, 2 * Math.PI)
                ctx.fill()
                ctx.restore()
                ctx.beginPath()
                ctx.arc(cx, cy, 6, -0.6, 1.8)
                ctx.stroke()
                ctx.beginPath()
                ctx.arc(cx + 4, cy - 3, 6, 2.6, 4.9)
                ctx.stroke()
            } else {
                ctx.beginPath()
                ctx.arc(cx, cy, 4, 0, 2 * Math.PI)
                ctx.stroke()
                for (var i = 0; i < 8; ++i) {
                    const angle = i * Math.PI / 4
                    const dx = Math.cos(angle)
                    const dy = Math.sin(angle)
                    ctx.beginPath()
                    ctx.moveTo(cx + dx * 6.5, cy + dy * 6.5)
                    ctx.lineTo(cx + dx * 9, cy + dy * 9)
                    ctx.stroke()
                }
            }
        }

        Connections {
            target: root.themeManager
            ignoreUnknownSignals: true
            function onThemeChanged() { icon.requestPaint() }
        }
        Connections {
            target: root
            function on_IsDarkChanged() { icon.requestPaint() }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            if (root.themeManager)
                root.themeManager.toggleTheme()
        }
    }

    ToolTip {
        id: tip
        visible: root._isHovered
        delay: 400
        text: root._isDark ? qsTranslate("BxThemeToggle", "Switch to Light Mode")
                           : qsTranslate("BxThemeToggle", "Switch to Dark Mode")
        contentItem: Text {
            text: tip.text
            color: root._value("textPrimary", "#FFFFFF")
            font.family: root._value("fontFamily", "Inter")
            font.pixelSize: 12
        }
        background: Rectangle {
            color: root._value("surface", "#18181B")
            border.width: 1
            border.color: root._value("border", "#3F3F46")
            radius: 4
        }
    }
}
