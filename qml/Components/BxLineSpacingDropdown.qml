import QtQuick
import QtQuick.Controls
import brixo.Theme

// Line-spacing drop-down: six preset factors and an entry that asks for a
// custom spacing. It reports choices and applies nothing itself.
Item {
    id: control

    property real currentSpacing: 1.5
    readonly property var presetSpacings: [1.0, 1.15, 1.5, 2.0, 2.5, 3.0]

    signal spacingSelected(real spacing)
    signal customSpacingRequested()

    // Whole numbers with one decimal, the others with two: 1.0, 1.15, 1.50.
    function presetLabel(value) {
        return Math.floor(value) === value ? value.toFixed(1) : value.toFixed(2)
    }
    function isSelected(value) {
        return Math.abs(currentSpacing - value) < 0.001
    }
    function _toggle() {
        if (popup.visible)
            popup.close()
        else
            popup.open()
    }
    function _tint(alpha) { return Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, alpha) }

    implicitWidth: 24
    implicitHeight: 24
    Accessible.role: Accessible.ComboBox
    Accessible.name: qsTr("줄 간격")

    Row {
        anchors.fill: parent
        AbstractButton {
            id: mainHalf
            objectName: "lineSpacingMainButton"
            width: control.width - arrowHalf.width
            height: control.height
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("줄 간격")
            ToolTip.visible: hovered
            ToolTip.delay: 400
            ToolTip.text: qsTr("줄 간격")
            onClicked: control._toggle()
            contentItem: Item {
                Column {
                    anchors.centerIn: parent
                    spacing: 3
                    Repeater {
                        model: 3
                        Rectangle {
                            width: 12
                            height: 1
                            color: mainHalf.hovered ? BxColors.textPrimary : BxColors.textSecondary
                        }
                    }
                }
            }
            background: Rectangle {
                radius: BxRadius.xs
                color: mainHalf.pressed ? control._tint(0.15) : mainHalf.hovered ? BxColors.bgTertiary : "transparent"
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }
        }
        AbstractButton {
            id: arrowHalf
            width: 10
            height: control.height
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("%1 고르기").arg(qsTr("줄 간격"))
            onClicked: control._toggle()
            contentItem: Text {
                text: "\u25BE"
                font.pixelSize: 7
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: arrowHalf.hovered ? BxColors.textPrimary : BxColors.textMuted
            }
            background: Rectangle {
                radius: BxRadius.xs
                color: arrowHalf.pressed ? control._tint(0.15) : arrowHalf.hovered ? BxColors.bgTertiary : "transparent"
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
            }
        }
    }

    Popup {
        id: popup
        objectName: "lineSpacingPopup"
        y: control.height + BxSpacing.xxs
        width: 80
        padding: BxSpacing.xs
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        BxPopupEscape { popup: popup }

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
            Repeater {
                model: control.presetSpacings
                delegate: AbstractButton {
                    id: entry
                    required property real modelData
                    required property int index
                    readonly property bool selected: control.isSelected(modelData)
                    objectName: "lineSpacingPreset_" + index
                    width: parent ? parent.width : 0
                    height: 24
                    focusPolicy: Qt.TabFocus
                    hoverEnabled: true
                    text: control.presetLabel(modelData)
                    onClicked: {
                        control.spacingSelected(modelData)
                        popup.close()
                    }
                    contentItem: Text {
                        text: entry.text
                        font.pixelSize: BxFonts.captionSize
                        font.weight: entry.selected ? BxFonts.weightSemiBold : BxFonts.weightNormal
                        color: entry.selected ? BxColors.brixoRedText : BxColors.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: BxRadius.xs
                        color: entry.pressed ? control._tint(0.15) : entry.hovered ? BxColors.bgTertiary
                             : entry.selected ? control._tint(0.08) : "transparent"
                        border.width: entry.selected ? 1 : 0
                        border.color: BxColors.brixoRed
                        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                    }
                }
            }
            Item {
                width: parent.width
                height: 1 + 2 * BxSpacing.xs
                Rectangle { anchors.centerIn: parent; width: parent.width; height: 1; color: BxColors.borderDefault }
            }
            AbstractButton {
                id: customEntry
                objectName: "lineSpacingCustom"
                width: parent.width
                height: 24
                focusPolicy: Qt.TabFocus
                hoverEnabled: true
                onClicked: {
                    control.customSpacingRequested()
                    popup.close()
                }
                contentItem: Text {
                    text: qsTr("사용자 지정...")
                    font.pixelSize: BxFonts.captionSize
                    font.weight: BxFonts.weightNormal
                    color: BxColors.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: BxRadius.xs
                    color: customEntry.pressed ? control._tint(0.15) : customEntry.hovered ? BxColors.bgTertiary : "transparent"
                    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                }
            }
        }
    }
}
