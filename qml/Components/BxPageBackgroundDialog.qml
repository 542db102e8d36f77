import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The paper colour: a swatch, a typed #RRGGBB or white. It only emits the
// choice; the owner sets it on the document.
BxDialog {
    id: dialog

    readonly property var swatches: [
        "#FFFFFF", "#F4F4F5", "#E4E4E7", "#D4D4D8", "#FFF7ED", "#FEF3C7", "#ECFCCB", "#D9F99D",
        "#DBEAFE", "#DBDCFE", "#F3E8FF", "#FCE7F3", "#FEE2E2", "#18181B", "#27272A", "#3F3F46"
    ]
    property alias _hexText: hexField.text
    readonly property bool _hexComplete: /^#?[0-9A-Fa-f]{6}$/.test(hexField.text)

    signal pageColorChosen(color color)

    dialogTitle: qsTr("페이지 배경")
    width: 380

    function _choose(c) {
        pageColorChosen(c)
        close()
    }

    function _applyHex() {
        if (!_hexComplete)
            return false
        var text = hexField.text
        _choose(text.charAt(0) === "#" ? text : "#" + text)
        return true
    }

    Label {
        text: qsTr("배경색 프리셋")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    Grid {
        columns: 8
        spacing: BxSpacing.xs
        Repeater {
            model: dialog.swatches
            delegate: Rectangle {
                required property var modelData
                objectName: "pageColorSwatch"
                width: 32
                height: 32
                radius: BxRadius.sm
                color: modelData
                border.width: 1
                border.color: BxColors.borderSubtle
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("쪽 배경색 %1").arg(modelData)
                function click() { dialog._choose(modelData) }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: parent.click()
                }
            }
        }
    }

    Label {
        text: qsTr("직접 입력 (#RRGGBB)")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    RowLayout {
        Layout.fillWidth: true
        TextField {
            id: hexField
            objectName: "pageColorHexField"
            Layout.fillWidth: true
            placeholderText: "#FFFFFF"
            placeholderTextColor: BxColors.textMuted
            selectByMouse: true
            font.family: BxFonts.monoFamily
            validator: RegularExpressionValidator { regularExpression: /#?[0-9A-Fa-f]{0,6}/ }
            Accessible.name: qsTr("직접 입력 (#RRGGBB)")
            onAccepted: dialog._applyHex()
        }
        Button {
            objectName: "pageColorApplyButton"
            Accessible.name: text
            text: qsTr("적용")
            font.pixelSize: BxFonts.captionSize
            enabled: dialog._hexComplete
            onClicked: dialog._applyHex()
        }
    }
    Button {
        objectName: "pageColorResetButton"
        Accessible.name: text
        Layout.fillWidth: true
        text: qsTr("초기화 (기본 색)")
        font.pixelSize: BxFonts.captionSize
        // The default paper is white in every theme.
        onClicked: dialog._choose("white")
    }

    BxDialogButtonRow {
        objectName: "pageBackgroundButtonRow"
        cancelText: ""
        primaryText: qsTr("닫기")
        onPrimaryClicked: dialog.close()
    }
}
