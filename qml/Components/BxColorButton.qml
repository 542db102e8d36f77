import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import brixo.Theme

// Split colour button: the main half reports that the held colour should be
// applied, the arrow opens a palette from which a new colour is chosen and
// reported. It applies nothing itself.
Item {
    id: control

    property color currentColor: "#000000"
    // "Automatic" is black ink on the white page in every interface theme.
    readonly property color automaticInk: "#000000"
    property bool isHighlightMode: false
    property string iconSource: ""
    property string toolTipText: ""
    readonly property var standardColors: [
        "#C00000", "#FF0000", "#FFC000", "#FFFF00", "#92D050", "#00B050", "#00B0F0", "#0070C0", "#002060", "#7030A0",
        "#F2DBDB", "#FBE5D6", "#FFF2CC", "#FFFFF0", "#E2EFDA", "#D6F5D6", "#DEEBF7", "#D6E4F0", "#D9E2F3", "#E8D7F0",
        "#E6B8AF", "#F4C7AB", "#FFE599", "#FFFFC0", "#C6E0B4", "#A9D18E", "#BDD7EE", "#9DC3E6", "#B4C7E7", "#D5A6E6",
        "#CC7777", "#ED9F6A", "#FFD966", "#FFFF66", "#A9D18E", "#70AD47", "#9CC3E5", "#5B9BD5", "#8FAADC", "#B074CC",
        "#993333", "#C55A11", "#BF9000", "#E6E600", "#548235", "#375623", "#2E75B6", "#2F5496", "#4472C4", "#7B4FA0",
        "#660000", "#833C0B", "#806000", "#999900", "#385723", "#1D3815", "#1F4E79", "#1F3864", "#305496", "#5B2D8E"
    ]
    readonly property var highlightColors: [
        "#FFFF00", "#00FF00", "#FF69B4", "#00FFFF", "#FF8C00",
        "#FFFACD", "#98FB98", "#FFB6C1", "#E0FFFF", "#FFDAB9"
    ]
    property var recentColors: []

    signal colorSelected(color selectedColor)
    signal applyColor()

    function selectNone() {
        _choose("transparent")
    }

    function isLightColor(hexColor) {
        var hex = String(hexColor).replace("#", "")
        var red = parseInt(hex.substring(0, 2), 16)
        var green = parseInt(hex.substring(2, 4), 16)
        var blue = parseInt(hex.substring(4, 6), 16)
        return (0.299 * red + 0.587 * green + 0.114 * blue) / 255 > 0.5
    }

    // #RRGGBB of the held colour; empty while it is not opaque.
    readonly property string _currentHex: {
        if (currentColor.a < 1)
            return ""
        function two(v) { var s = Math.round(v * 255).toString(16).toUpperCase(); return s.length < 2 ? "0" + s : s }
        return "#" + two(currentColor.r) + two(currentColor.g) + two(currentColor.b)
    }

    function _choose(value) {
        currentColor = value
        colorSelected(currentColor)
        palettePopup.close()
    }

    function _tint(base, alpha) { return Qt.rgba(base.r, base.g, base.b, alpha) }

    implicitWidth: 32
    implicitHeight: 28
    Accessible.role: Accessible.Button
    Accessible.name: toolTipText

    Row {
        anchors.fill: parent

        AbstractButton {
            id: mainHalf
            objectName: "colorApplyButton"
            width: control.width - arrowHalf.width
            height: control.height
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: control.toolTipText
            ToolTip.visible: hovered && control.toolTipText.length > 0
            ToolTip.delay: 400
            ToolTip.text: control.toolTipText
            onClicked: control.applyColor()
            contentItem: Item {
                BxIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -2
                    size: 16
                    opacity: control.enabled ? 0.8 : 0.4
                    color: BxColors.iconDefault
                    name: {
                        var s = String(control.iconSource)
                        s = s.substring(s.lastIndexOf("/") + 1)
                        return s.endsWith(".svg") ? s.substring(0, s.length - 4) : s
                    }
                }
            }
            background: Rectangle {
                radius: BxRadius.xs
                color: mainHalf.pressed ? control._tint(BxColors.brixoRed, 0.15)
                     : mainHalf.hovered ? BxColors.bgTertiary : "transparent"
                border.width: mainHalf.hovered ? 1 : 0
                border.color: BxColors.borderHover
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                Rectangle {
                    objectName: "swatchBar"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    width: 16
                    height: 3
                    radius: 1
                    color: control.currentColor
                    border.width: 1
                    border.color: Qt.darker(control.currentColor, 1.3)
                }
            }
        }

        AbstractButton {
            id: arrowHalf
            objectName: "colorArrowButton"
            width: 10
            height: control.height
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("%1 고르기").arg(control.toolTipText)
            onClicked: {
                if (palettePopup.visible)
                    palettePopup.close()
                else
                    palettePopup.open()
            }
            contentItem: Text {
                text: "\u25BE"
                font.pixelSize: 7
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: arrowHalf.hovered ? BxColors.textPrimary : BxColors.textMuted
            }
            background: Rectangle {
                radius: BxRadius.xs
                color: arrowHalf.pressed ? control._tint(BxColors.brixoRed, 0.15)
                     : arrowHalf.hovered ? BxColors.bgTertiary : "transparent"
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }
        }
    }

    component PaletteEntry: AbstractButton {
        id: entry
        property color swatchColor: "transparent"
        property bool crossed: false
        property bool rainbow: false
        width: parent ? parent.width : 0
        height: 24
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        contentItem: Row {
            spacing: BxSpacing.xs
            leftPadding: BxSpacing.xs
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                radius: 2
                color: entry.rainbow ? "transparent" : entry.swatchColor
                border.width: 1
                border.color: BxColors.borderDefault
                gradient: entry.rainbow ? rainbowGradient : null
                Gradient {
                    id: rainbowGradient
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "#FF0000" }
                    GradientStop { position: 0.17; color: "#FFFF00" }
                    GradientStop { position: 0.33; color: "#00FF00" }
                    GradientStop { position: 0.50; color: "#00FFFF" }
                    GradientStop { position: 0.67; color: "#0000FF" }
                    GradientStop { position: 0.83; color: "#FF00FF" }
                    GradientStop { position: 1.0; color: "#FF0000" }
                }
                Rectangle {
                    visible: entry.crossed
                    anchors.centerIn: parent
                    width: Math.sqrt(2) * 16
                    height: 1
                    rotation: -45
                    color: "#EF4444"
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textPrimary
            }
        }
        background: Rectangle {
            radius: BxRadius.xs
            color: entry.hovered ? BxColors.bgTertiary : "transparent"
        }
    }

    // One colour cell; its grid's cellKind says which palette it belongs to.
    Component {
        id: colorCell
        Rectangle {
            id: cell
            required property string modelData
            readonly property string kind: parent ? parent.cellKind : ""
            readonly property bool current: kind !== "recent" && control._currentHex.length > 0
                                            && control._currentHex === modelData.toUpperCase()
            width: 20
            height: 20
            radius: 2
            color: modelData
            border.width: current || cellMouse.containsMouse ? 2 : 1
            border.color: current ? BxColors.brixoRed
                        : cellMouse.containsMouse ? BxColors.textPrimary : Qt.darker(modelData, 1.2)
            Accessible.role: Accessible.Button
            Accessible.name: kind === "highlight" ? qsTr("형광펜 색 %1").arg(modelData)
                           : kind === "recent" ? qsTr("최근 사용 색 %1").arg(modelData)
                           : qsTr("색 %1").arg(modelData)
            Text {
                objectName: "checkMark"
                anchors.centerIn: parent
                visible: cell.current
                text: "\u2713"
                font.pixelSize: 10
                font.bold: true
                color: control.isLightColor(cell.modelData) ? "#000000" : "#FFFFFF"
            }
            MouseArea {
                id: cellMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: control._choose(cell.modelData)
            }
        }
    }

    Popup {
        id: palettePopup
        objectName: "colorPopup"
        y: control.height + 2
        width: 232
        padding: BxSpacing.sm
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        BxPopupEscape { popup: palettePopup }

        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: BxRadius.md
                color: "#20000000"
                visible: !BxColors.isDark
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
            spacing: BxSpacing.sm

            PaletteEntry {
                objectName: "autoColorButton"
                text: qsTr("자동")
                swatchColor: control.automaticInk
                onClicked: control._choose(control.automaticInk)
            }
            Rectangle { width: parent.width; height: 1; color: BxColors.borderDefault }
            Text {
                visible: !control.isHighlightMode
                text: qsTr("표준 색")
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textMuted
            }
            Grid {
                objectName: "standardGrid"
                visible: !control.isHighlightMode
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 10
                spacing: 2
                property string cellKind: "standard"
                Repeater {
                    model: control.standardColors
                    delegate: colorCell
                }
            }
            Text {
                visible: control.isHighlightMode
                text: qsTr("형광펜 색")
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textMuted
            }
            Grid {
                objectName: "highlightGrid"
                visible: control.isHighlightMode
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 5
                spacing: 2
                property string cellKind: "highlight"
                Repeater {
                    model: control.highlightColors
                    delegate: colorCell
                }
            }
            PaletteEntry {
                objectName: "noColorButton"
                visible: control.isHighlightMode
                text: qsTr("없음")
                crossed: true
                onClicked: control.selectNone()
            }
            Column {
                visible: control.recentColors && control.recentColors.length > 0
                width: parent.width
                spacing: BxSpacing.xxs
                Rectangle { width: parent.width; height: 1; color: BxColors.borderDefault }
                Text {
                    text: qsTr("최근 사용 색")
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textMuted
                }
                Row {
                    property string cellKind: "recent"
                    spacing: 2
                    Repeater {
                        model: control.recentColors
                        delegate: colorCell
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: BxColors.borderDefault }
            PaletteEntry {
                objectName: "customColorButton"
                text: qsTr("사용자 지정 색상...")
                rainbow: true
                onClicked: {
                    palettePopup.close()
                    customDialog.selectedColor = control.currentColor
                    customDialog.open()
                }
            }
        }
    }

    BxColorDialog {
        id: customDialog
        title: qsTr("사용자 지정 색상")
        onAccepted: {
            control.currentColor = selectedColor
            control.colorSelected(control.currentColor)
        }
    }
}
