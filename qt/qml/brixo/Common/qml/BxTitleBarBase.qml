import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window

// Title bar for a frameless window. The theme, the window support and the
// optional close effect are handed in as properties.
Item {
    id: root
    implicitHeight: 44
    implicitWidth: parent ? parent.width : 800

    property string title: ""
    property bool showMaximize: true
    property bool showFullscreen: false
    property bool showLanguage: true
    property bool showTheme: true
    property string languageLabel: "KO"
    property var frameless: null
    property var windowObj: null
    property var windowEffect: null
    property var themeManager: null

    signal languageToggleRequested()

    property bool _windowActive: true

    function _value(name, fallback) {
        if (themeManager && themeManager[name] !== undefined && themeManager[name] !== null)
            return themeManager[name]
        return fallback
    }

    readonly property bool _dark: _value("darkMode", true)
    readonly property color _surface: _value("surface", "#18181B")
    readonly property color _surfaceHover: _value("surfaceHover", "#27272A")
    readonly property color _textPrimary: _value("textPrimary", "#FAFAFA")
    readonly property color _textSecondary: _value("textSecondary", "#A1A1AA")
    readonly property color _borderActive: _value("borderActive", "#3F3F46")
    readonly property color _borderInactive: _value("borderInactive", "#27272A")
    readonly property color _brixoRed: _value("brixoRed", "#D8242F")
    readonly property string _fontFamily: _value("fontFamily", "Noto Sans KR")
    readonly property string _monoFontFamily: _value("monoFontFamily", "JetBrains Mono")
    readonly property bool _fullscreen: frameless ? frameless.fullscreen : false
    readonly property bool _maximized: windowObj ? windowObj.visibility === Window.Maximized : false

    Accessible.role: Accessible.TitleBar
    Accessible.name: title.length > 0 ? title : qsTranslate("BxTitleBarBase", "Title bar")

    opacity: _windowActive ? 1.0 : 0.7
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    function _publishHeight() {
        if (frameless)
            frameless.titleBarHeight = implicitHeight
    }
    function _syncActive() {
        if (frameless)
            _windowActive = frameless.windowActive
        else
            _windowActive = true
    }
    function _globalOffset(item) {
        if (!windowObj)
            return null
        var p = item.mapToGlobal(0, 0)
        return Qt.point(Math.round(p.x - windowObj.x), Math.round(p.y - windowObj.y))
    }
    function _scheduleMaxRect() {
        if (!frameless)
            return
        if (!maxButton.visible) {
            maxRectTimer.stop()
            frameless.maximizeButtonRect = Qt.rect(0, 0, 0, 0)
            return
        }
        maxRectTimer.restart()
    }
    function _scheduleControlsRect() {
        if (frameless && windowObj)
            controlsTimer.restart()
    }

    onImplicitHeightChanged: _publishHeight()
    onFramelessChanged: {
        _publishHeight()
        _syncActive()
    }
    onWidthChanged: _scheduleControlsRect()
    Component.onCompleted: {
        _publishHeight()
        if (frameless)
            _windowActive = frameless.windowActive
        else if (windowObj && windowObj.active !== undefined)
            _windowActive = windowObj.active
    }

    Connections {
        target: root.frameless
        ignoreUnknownSignals: true
        function onWindowActiveChanged() { root._syncActive() }
    }
    Connections {
        target: root.windowObj
        ignoreUnknownSignals: true
        function onXChanged() { root._scheduleMaxRect() }
        function onYChanged() { root._scheduleMaxRect() }
        function onWidthChanged() { root._scheduleMaxRect() }
        function onHeightChanged() { root._scheduleMaxRect() }
    }

    Timer {
        id: controlsTimer
        interval: 250
        repeat: false
        onTriggered: {
            if (!root.frameless || !root.windowObj)
                return
            var p = root._globalOffset(controlsMarker)
            if (p && p.x > 0 && p.y >= 0 && root.width > p.x)
                root.frameless.controlsRect = Qt.rect(p.x, 0, root.width - p.x, root.implicitHeight)
        }
    }
    Timer {
        id: maxRectTimer
        interval: 50
        repeat: false
        onTriggered: {
            if (!root.frameless || !root.windowObj || !maxButton.visible)
                return
            var p = root._globalOffset(maxButton)
            if (p && p.x > 0 && p.y >= 0)
                root.frameless.maximizeButtonRect = Qt.rect(p.x, p.y, maxButton.width, maxButton.height)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: root._surface
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: root._windowActive ? root._borderActive : root._borderInactive
            Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
    }

    MouseArea {
        anchors.fill: parent
        z: -1
        hoverEnabled: false
        onPressed: function(mouse) {
            if (!root.frameless)
                return
            var p = mapToGlobal(mouse.x, mouse.y)
            root.frameless.startDrag(Math.round(p.x), Math.round(p.y))
        }
        onPositionChanged: function(mouse) {
            if (!pressed || !root.frameless)
                return
            var p = mapToGlobal(mouse.x, mouse.y)
            root.frameless.updateDrag(Math.round(p.x), Math.round(p.y))
        }
        onReleased: {
            if (root.frameless)
                root.frameless.endDrag()
        }
        onDoubleClicked: {
            if (root.frameless && root.showMaximize)
                root.frameless.toggleMaximize()
        }
    }

    component TitleBarButton: Item {
        id: button
        implicitWidth: 36
        implicitHeight: 36

        property string tooltip: ""
        property string accessibleName: ""
        property bool isClose: false
        readonly property bool hovered: buttonMouse.containsMouse

        signal clicked()

        Accessible.role: Accessible.Button
        Accessible.name: accessibleName.length > 0 ? accessibleName : tooltip
        Accessible.description: tooltip
        Accessible.onPressAction: button.clicked()

        activeFocusOnTab: visible
        Keys.onPressed: function(event) {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                button.clicked()
                event.accepted = true
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: (button.isClose && (button.hovered || button.activeFocus)) ? root._brixoRed
                   : (button.hovered || button.activeFocus) ? root._surfaceHover : "transparent"
            border.width: button.activeFocus ? 1 : 0
            border.color: root._brixoRed
            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
        }

        MouseArea {
            id: buttonMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }

        ToolTip {
            id: buttonTip
            visible: button.hovered && button.tooltip.length > 0
            delay: 500
            text: button.tooltip
            contentItem: Text {
                text: buttonTip.text
                color: root._textPrimary
                font.family: root._fontFamily
                font.pixelSize: 12
            }
            background: Rectangle {
                color: root._surface
                border.width: 1
                border.color: root._borderActive
                radius: 4
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 0

        Image {
            Layout.alignment: Qt.AlignVCenter
            source: root._dark ? "qrc:/brand/logo-brixo-dark.svg" : "qrc:/brand/logo-brixo-light.svg"
            sourceSize: Qt.size(100, 22)
            fillMode: Image.PreserveAspectFit
            smooth: true
            antialiasing: true
        }

        Item { Layout.fillWidth: true }

        Text {
            visible: root.title.length > 0
            text: root.title
            color: root._textSecondary
            font.family: root._fontFamily
            font.pixelSize: 13
            font.weight: Font.Normal
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Layout.alignment: Qt.AlignVCenter
        }

        Item { Layout.fillWidth: true }

        Item {
            id: controlsMarker
            width: 0
            height: 0
            onXChanged: root._scheduleControlsRect()
            Component.onCompleted: root._scheduleControlsRect()
        }

        TitleBarButton {
            visible: root.showLanguage
            Layout.preferredWidth: 38
            tooltip: qsTranslate("BxTitleBarBase", "Switch Language")
            accessibleName: qsTranslate("BxTitleBarBase", "Switch language")
            onClicked: root.languageToggleRequested()
            Text {
                anchors.centerIn: parent
                text: root.languageLabel
                color: root._textSecondary
                font.family: root._monoFontFamily
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }

        BxThemeToggle {
            visible: root.showTheme
            themeManager: root.themeManager
            Layout.alignment: Qt.AlignVCenter
        }

        Item { implicitWidth: 8 }

        TitleBarButton {
            tooltip: qsTranslate("BxTitleBarBase", "Minimize")
            accessibleName: qsTranslate("BxTitleBarBase", "Minimize")
            onClicked: { if (root.frameless) root.frameless.minimize() }
            Canvas {
                id: minIcon
                width: 12; height: 12
                anchors.centerIn: parent
                property color strokeColor: root._textSecondary
                onStrokeColorChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = strokeColor
                    ctx.lineWidth = 1.5
                    ctx.lineCap = "round"
                    ctx.beginPath()
                    ctx.moveTo(1, 6)
                    ctx.lineTo(11, 6)
                    ctx.stroke()
                }
            }
        }

        TitleBarButton {
            id: maxButton
            objectName: "maximizeButton"
            visible: root.showMaximize && !root._fullscreen
            tooltip: root._maximized ? qsTranslate("BxTitleBarBase", "Restore") : qsTranslate("BxTitleBarBase", "Maximize")
            accessibleName: root._maximized ? qsTranslate("BxTitleBarBase", "Restore window")
                                            : qsTranslate("BxTitleBarBase", "Maximize window")
            onClicked: { if (root.frameless) root.frameless.toggleMaximize() }
            onVisibleChanged: root._scheduleMaxRect()
            onXChanged: root._scheduleMaxRect()
            onYChanged: root._scheduleMaxRect()
            onWidthChanged: root._scheduleMaxRect()
            onHeightChanged: root._scheduleMaxRect()
            Component.onCompleted: root._scheduleMaxRect()
            Canvas {
                width: 12; height: 12
                anchors.centerIn: parent
                property color strokeColor: root._textSecondary
                property bool maximized: root._maximized
                onStrokeColorChanged: requestPaint()
                onMaximizedChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = strokeColor
                    ctx.lineWidth = 1.5
                    ctx.lineCap = "round"
                    ctx.lineJoin = "round"
                    if (maximized) {
                        ctx.strokeRect(3, 1, 8, 8)
                        ctx.strokeRect(1, 3, 8, 8)
                    } else {
                        ctx.strokeRect(1, 1, 10, 10)
                    }
                }
            }
        }

        TitleBarButton {
            visible: root.showFullscreen
            tooltip: root._fullscreen ? qsTranslate("BxTitleBarBase", "Exit Fullscreen")
                                      : qsTranslate("BxTitleBarBase", "Enter Fullscreen")
            accessibleName: tooltip
            onClicked: { if (root.frameless) root.frameless.toggleFullscreen() }
            Canvas {
                width: 12; height: 12
                anchors.centerIn: parent
                property color strokeColor: root._textSecondary
                onStrokeColorChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = strokeColor
                    ctx.lineWidth = 1.5
                    ctx.lineCap = "round"
                    ctx.lineJoin = "round"
                    var lines = [[1, 4, 1, 1, 4, 1], [8, 1, 11, 1, 11, 4], [1, 8, 1, 11, 4, 11], [8, 11, 11, 11, 11, 8]]
                    for (var i = 0; i < lines.length; ++i) {
                        var l = lines[i]
                        ctx.beginPath()
                        ctx.moveTo(l[0], l[1])
                        ctx.lineTo(l[2], l[3])
                        ctx.lineTo(l[4], l[5])
                        ctx.stroke()
                    }
                }
            }
        }

        TitleBarButton {
            id: closeButton
            isClose: true
            tooltip: qsTranslate("BxTitleBarBase", "Close")
            accessibleName: qsTranslate("BxTitleBarBase", "Close window")
            onClicked: {
                if (root.windowEffect && root.windowObj)
                    root.windowEffect.animateOut(root.windowObj)
                else if (root.frameless)
                    root.frameless.closeWindow()
            }
            Canvas {
                width: 12; height: 12
                anchors.centerIn: parent
                property color strokeColor: closeButton.hovered ? "#FFFFFF" : root._textSecondary
                onStrokeColorChanged: requestPaint()
                onPaint: {
                    var ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = strokeColor
                    ctx.lineWidth = 1.5
                    ctx.lineCap = "round"
                    ctx.beginPath()
                    ctx.moveTo(1, 1)
                    ctx.lineTo(11, 11)
                    ctx.moveTo(11, 1)
                    ctx.lineTo(1, 11)
                    ctx.stroke()
                }
            }
        }
    }
}
