import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import brixo.Theme

// Caption strip of the frameless main window: logo, title, command-palette
// button, version, language list, theme toggle, settings and the three window
// buttons. It tells the window's frameless helper how tall the caption band
// is, where the clickable controls are and where the maximise button lies.
Rectangle {
    id: bar

    required property string title
    property var appWindow: null
    property var editorViewModel: null
    property var keymap: ({})
    property var frameless: null

    readonly property string currentLanguage: editorViewModel && editorViewModel.language
                                              ? String(editorViewModel.language).toUpperCase() : "KO"
    property bool _windowActive: true

    signal minimizeRequested()
    signal maximizeRequested()
    signal closeRequested()
    signal themeToggleRequested()
    signal commandPaletteRequested()
    signal languageToggled(string lang)
    signal settingsRequested()

    implicitHeight: 44
    height: implicitHeight
    color: BxColors.bgSecondary
    Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }

    // A language's flag drawn from plain shapes, so that it shows on every
    // machine: no font needs to carry the regional-indicator characters.
    component LanguageFlag: Item {
        id: flag
        required property string code
        implicitWidth: 20
        implicitHeight: 14

        // Korea: white field, the red-over-blue circle and four dark bars.
        Rectangle {
            anchors.fill: parent
            visible: flag.code === "KO"
            color: "#ffffff"
            border.width: 1
            border.color: "#b0b0b0"
            Item {
                id: taegeuk
                width: 7
                height: 7
                anchors.centerIn: parent
                Item {
                    width: parent.width
                    height: parent.height / 2
                    clip: true
                    Rectangle { width: taegeuk.width; height: taegeuk.height; radius: width / 2; color: "#cd2e3a" }
                }
                Item {
                    y: parent.height / 2
                    width: parent.width
                    height: parent.height / 2
                    clip: true
                    Rectangle {
                        y: -parent.y
                        width: taegeuk.width
                        height: taegeuk.height
                        radius: width / 2
                        color: "#0047a0"
                    }
                }
            }
            Repeater {
                model: [ { x: 3, y: 2.5, r: -56 }, { x: 14, y: 2.5, r: 56 },
                         { x: 3, y: 9.5, r: 56 }, { x: 14, y: 9.5, r: -56 } ]
                delegate: Rectangle {
                    required property var modelData
                    x: modelData.x
                    y: modelData.y
                    width: 3
                    height: 2
                    rotation: modelData.r
                    color: "#000000"
                }
            }
        }

        // United States: thirteen stripes and the blue canton.
        Rectangle {
            anchors.fill: parent
            visible: flag.code === "EN"
            color: "#ffffff"
            clip: true
            Repeater {
                model: 7
                delegate: Rectangle {
                    required property int index
                    y: index * 2 * flag.height / 13
                    width: flag.width
                    height: flag.height / 13
                    color: "#b22234"
                }
            }
            Rectangle {
                width: flag.width * 0.4
                height: flag.height * 7 / 13
                color: "#3c3b6e"
            }
        }
    }

    function resolveWindow() {
        return appWindow ? appWindow : Window.window
    }

    function _publishHeight() {
        if (frameless)
            frameless.titleBarHeight = Math.round(height)
    }

    function _syncMaxBtn() {
        if (frameless)
            _snapSyncTimer.restart()
    }

    readonly property bool _windowMaximized: {
        var w = resolveWindow()
        return w ? w.visibility === Window.Maximized : false
    }

    onFramelessChanged: {
        if (frameless) {
            _windowActive = frameless.windowActive
            _publishHeight()
        }
    }
    onHeightChanged: _publishHeight()
    onWidthChanged: controlsRectTimer.restart()
    Component.onCompleted: _publishHeight()

    Connections {
        target: bar.frameless
        ignoreUnknownSignals: true
        function onWindowActiveChanged() {
            bar._windowActive = bar.frameless ? bar.frameless.windowActive : true
        }
    }

    Connections {
        target: bar.appWindow
        ignoreUnknownSignals: true
        function onXChanged() { bar._syncMaxBtn() }
        function onYChanged() { bar._syncMaxBtn() }
        function onWidthChanged() { bar._syncMaxBtn() }
        function onHeightChanged() { bar._syncMaxBtn() }
    }

    Timer {
        id: controlsRectTimer
        interval: 250
        repeat: false
        onTriggered: {
            if (!bar.frameless || !bar.appWindow)
                return
            var lx = controlsAnchor.mapToGlobal(0, 0).x - bar.appWindow.x
            if (lx > 0 && bar.width > lx)
                bar.frameless.controlsRect = Qt.rect(lx, 0, bar.width - lx, bar.height)
        }
    }

    Timer {
        id: _snapSyncTimer
        interval: 50
        repeat: false
        onTriggered: {
            if (!bar.frameless || !bar.appWindow)
                return
            var p = maximizeBtn.mapToGlobal(0, 0)
            var lx = p.x - bar.appWindow.x
            var ly = p.y - bar.appWindow.y
            if (lx > 0 && ly >= 0)
                bar.frameless.maximizeButtonRect = Qt.rect(lx, ly, maximizeBtn.width, maximizeBtn.height)
        }
    }

    MouseArea {
        id: dragArea
        objectName: "titleBarDragArea"
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.LeftButton
        property point pressPos: Qt.point(0, 0)

        onPressed: function(mouse) {
            if (bar.frameless) {
                var g = mapToGlobal(mouse.x, mouse.y)
                bar.frameless.startDrag(Math.round(g.x), Math.round(g.y))
            } else {
                pressPos = Qt.point(mouse.x, mouse.y)
            }
        }
        onPositionChanged: function(mouse) {
            if (!pressed)
                return
            if (bar.frameless) {
                var g = mapToGlobal(mouse.x, mouse.y)
                bar.frameless.updateDrag(Math.round(g.x), Math.round(g.y))
                return
            }
            var w = bar.resolveWindow()
            if (!w)
                return
            if (w.visibility === Window.Maximized) {
                var relX = mouse.x / w.width
                w.showNormal()
                w.x = mouse.x - relX * w.width
                w.y = 0
                pressPos = Qt.point(relX * w.width, mouse.y)
                return
            }
            w.x += mouse.x - pressPos.x
            w.y += mouse.y - pressPos.y
        }
        onReleased: {
            if (bar.frameless)
                bar.frameless.endDrag()
        }
        onDoubleClicked: {
            if (bar.frameless) {
                bar.frameless.toggleMaximize()
                return
            }
            var w = bar.resolveWindow()
            if (!w)
                return
            if (w.visibility === Window.Maximized)
                w.showNormal()
            else
                w.showMaximized()
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: BxSpacing.md
        anchors.rightMargin: BxSpacing.xs
        spacing: BxSpacing.sm

        Image {
            objectName: "titleBarLogo"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 90
            Layout.preferredHeight: 20
            sourceSize: Qt.size(90, 20)
            fillMode: Image.PreserveAspectFit
            source: BxColors.isDark ? "qrc:/brand/logo-brixo-dark.svg" : "qrc:/brand/logo-brixo-light.svg"
            smooth: true
            antialiasing: true
        }

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 1
            Layout.preferredHeight: BxFonts.bodySize
            radius: BxRadius.xs
            color: BxColors.brixoRed
        }

        Text {
            objectName: "titleLabel"
            Layout.alignment: Qt.AlignVCenter
            text: bar.title
            font.family: BxFonts.uiFamily
            font.pixelSize: BxFonts.bodySize
            font.weight: BxFonts.weightSemiBold
            color: BxColors.textPrimary
            Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }

        Item { Layout.fillWidth: true }

        Item {
            id: controlsAnchor
            Layout.preferredWidth: 0
            Layout.preferredHeight: 1
            Layout.alignment: Qt.AlignVCenter
            onXChanged: controlsRectTimer.restart()
            Component.onCompleted: controlsRectTimer.restart()
        }

        AbstractButton {
            id: cmdPaletteBtn
            objectName: "commandPaletteButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: paletteContent.implicitWidth + 2 * BxSpacing.md
            implicitHeight: 24
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("명령 팔레트 열기")
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: bar.commandPaletteRequested()

            readonly property string keyText: bar.keymap && bar.keymap["tool.palette"]
                                              ? String(bar.keymap["tool.palette"]) : ""

            contentItem: Item {
                Row {
                    id: paletteContent
                    anchors.centerIn: parent
                    spacing: BxSpacing.xs
                    BxIcon {
                        objectName: "paletteIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 12
                        color: cmdPaletteBtn.hovered ? BxColors.textPrimary : BxColors.textMuted
                        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                    }
                    Text {
                        objectName: "paletteKeyLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text.length > 0
                        text: cmdPaletteBtn.keyText
                        font.family: BxFonts.monoFamily
                        font.pixelSize: BxFonts.captionSize
                        color: cmdPaletteBtn.hovered ? BxColors.textPrimary : BxColors.textMuted
                    }
                }
            }
            background: Rectangle {
                radius: BxRadius.sm
                color: cmdPaletteBtn.hovered || cmdPaletteBtn.visualFocus ? BxColors.bgTertiary : "transparent"
                border.width: 1
                border.color: cmdPaletteBtn.visualFocus ? BxColors.brixoRed
                             : (cmdPaletteBtn.hovered ? BxColors.borderHover : BxColors.borderDefault)
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }
        }

        Text {
            objectName: "titleVersionLabel"
            Layout.alignment: Qt.AlignVCenter
            text: "v" + Qt.application.version
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textMuted
        }

        AbstractButton {
            id: langToggle
            objectName: "languageButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: langContent.implicitWidth + 2 * BxSpacing.md
            implicitHeight: BxSpacing.toolbarHeight
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("표시 언어 변경")
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: langPopup.open()

            contentItem: Item {
                Row {
                    id: langContent
                    anchors.centerIn: parent
                    spacing: BxSpacing.xs
                    Text {
                        objectName: "languageCode"
                        anchors.verticalCenter: parent.verticalCenter
                        text: bar.currentLanguage
                        font.family: BxFonts.monoFamily
                        font.pixelSize: BxFonts.captionSize
                        font.weight: BxFonts.weightSemiBold
                        color: langToggle.hovered ? BxColors.textPrimary : BxColors.textSecondary
                        Behavior on color { ColorAnimation { duration: 150 } }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "▾"
                        font.pixelSize: 8
                        color: langToggle.hovered ? BxColors.textPrimary : BxColors.textMuted
                        Behavior on color { ColorAnimation { duration: 150 } }
                    }
                }
            }
            background: Rectangle {
                radius: BxRadius.sm
                color: langToggle.hovered || langToggle.visualFocus ? BxColors.bgTertiary : "transparent"
                border.width: langToggle.visualFocus ? 1 : 0
                border.color: BxColors.brixoRed
                Behavior on color { ColorAnimation { duration: 150 } }
            }

            Popup {
                id: langPopup
                objectName: "languagePopup"
                width: 180
                x: langToggle.width - width
                y: langToggle.height + 4
                padding: BxSpacing.xs
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

                background: Item {
                    // The light theme's soft shadow is drawn through a layer
                    // whose area reaches past the list's edges; the dark
                    // themes show no shadow and need no layer.
                    layer.enabled: !BxColors.isDark
                    layer.sourceRect: Qt.rect(-2, -2, width + 4, height + 4)
                    layer.smooth: true

                    Rectangle {
                        objectName: "languagePopupShadow"
                        visible: !BxColors.isDark
                        x: 0
                        y: 1
                        width: parent.width
                        height: parent.height
                        radius: BxRadius.md
                        color: "#14000000"
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: BxRadius.md
                        color: BxColors.bgSecondary
                        border.width: 1
                        border.color: BxColors.borderDefault
                    }
                }

                contentItem: Column {
                    spacing: 2
                    Repeater {
                        model: [
                            { code: "KO", label: "한국어" },
                            { code: "EN", label: "English" }
                        ]
                        delegate: AbstractButton {
                            id: entry
                            required property var modelData
                            readonly property bool current: modelData.code === bar.currentLanguage
                            objectName: "languageEntry" + modelData.code
                            width: langPopup.availableWidth
                            height: 32
                            hoverEnabled: true
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.label
                            onClicked: {
                                bar.languageToggled(modelData.code)
                                langPopup.close()
                            }
                            background: Rectangle {
                                radius: BxRadius.sm
                                color: entry.hovered ? BxColors.bgTertiary : "transparent"
                            }
                            contentItem: Item {
                                Row {
                                    anchors.left: parent.left
                                    anchors.leftMargin: BxSpacing.sm
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: BxSpacing.sm
                                    LanguageFlag {
                                        objectName: "languageFlag" + entry.modelData.code
                                        anchors.verticalCenter: parent.verticalCenter
                                        code: entry.modelData.code
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: entry.modelData.label
                                        font.pixelSize: BxFonts.captionSize
                                        font.bold: entry.current
                                        color: entry.current ? BxColors.brixoRedText : BxColors.textPrimary
                                    }
                                }
                                Text {
                                    anchors.right: parent.right
                                    anchors.rightMargin: BxSpacing.sm
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: entry.current
                                    text: "✓"
                                    font.pixelSize: BxFonts.captionSize
                                    color: BxColors.brixoRedText
                                }
                            }
                        }
                    }
                }
            }
        }

        AbstractButton {
            id: themeToggle
            objectName: "themeToggle"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: BxSpacing.toolbarHeight
            implicitHeight: BxSpacing.toolbarHeight
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            scale: pressed ? 0.9 : (hovered ? 1.1 : 1.0)
            Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("밝은/어두운 테마 전환")
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: bar.themeToggleRequested()
            ToolTip.visible: hovered
            ToolTip.delay: 400
            ToolTip.text: BxColors.isDark ? qsTr("밝은 테마로 전환") : qsTr("어두운 테마로 전환")

            contentItem: Item {
                Text {
                    anchors.centerIn: parent
                    text: "☀"
                    font.pixelSize: BxFonts.bodySize
                    color: BxColors.textSecondary
                    opacity: BxColors.isDark ? 1 : 0
                    rotation: BxColors.isDark ? 0 : 180
                    scale: BxColors.isDark ? 1 : 0.5
                    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    Behavior on rotation { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                }
                Text {
                    anchors.centerIn: parent
                    text: "☽"
                    font.pixelSize: BxFonts.bodySize
                    color: BxColors.textSecondary
                    opacity: BxColors.isDark ? 0 : 1
                    rotation: BxColors.isDark ? -180 : 0
                    scale: BxColors.isDark ? 0.5 : 1
                    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    Behavior on rotation { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                }
            }
            background: Rectangle {
                radius: BxRadius.sm
                color: (themeToggle.hovered && !themeToggle.pressed) || themeToggle.visualFocus
                       ? BxColors.bgTertiary : "transparent"
                border.width: themeToggle.visualFocus ? 1 : 0
                border.color: BxColors.brixoRed
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }
        }

        BxWindowButton {
            objectName: "settingsButton"
            Layout.alignment: Qt.AlignVCenter
            iconText: "⚙"
            accessibleName: qsTr("설정")
            ToolTip.visible: hovered
            ToolTip.delay: 400
            ToolTip.text: qsTr("설정")
            onClicked: bar.settingsRequested()
        }

        Row {
            id: windowControls
            Layout.alignment: Qt.AlignVCenter
            spacing: BxSpacing.sm

            BxWindowButton {
                objectName: "windowMinimizeButton"
                iconText: ""
                iconShape: "minimize"
                accessibleName: qsTr("최소화")
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: qsTr("최소화")
                onClicked: {
                    var w = bar.resolveWindow()
                    if (w)
                        w.showMinimized()
                    bar.minimizeRequested()
                }
            }
            BxWindowButton {
                id: maximizeBtn
                objectName: "windowMaximizeButton"
                iconText: ""
                iconShape: bar._windowMaximized ? "restore" : "maximize"
                accessibleName: bar._windowMaximized ? qsTr("창 복원") : qsTr("창 최대화")
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: bar._windowMaximized ? qsTr("이전 크기로") : qsTr("최대화")
                onClicked: bar.maximizeRequested()
                onXChanged: bar._syncMaxBtn()
                onYChanged: bar._syncMaxBtn()
                onWidthChanged: bar._syncMaxBtn()
                onHeightChanged: bar._syncMaxBtn()
                Component.onCompleted: bar._syncMaxBtn()
            }
            BxWindowButton {
                objectName: "windowCloseButton"
                iconText: ""
                iconShape: "close"
                isClose: true
                accessibleName: qsTr("창 닫기")
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: qsTr("닫기")
                onClicked: bar.closeRequested()
            }
        }
    }

    Rectangle {
        objectName: "titleBarBottomRule"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: bar._windowActive ? BxColors.borderDefault : BxColors.borderSubtle
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }
}
