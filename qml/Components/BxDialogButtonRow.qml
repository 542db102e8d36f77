import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Theme

// The answer row of a dialog: destructive, gap, cancel, secondary, primary.
// A slot with an empty text is hidden; a click only emits the slot's signal.
// Each button is named for assistive tools by its visible text, also when
// those tools start after the dialog was made.
RowLayout {
    id: row

    property string cancelText: qsTr("취소")
    property string secondaryText: ""
    property string primaryText: qsTr("확인")
    property string primaryButtonObjectName: ""
    property bool primaryEnabled: true
    property string destructiveText: ""
    property bool destructiveEnabled: true

    signal cancelClicked()
    signal secondaryClicked()
    signal primaryClicked()
    signal destructiveClicked()

    Layout.fillWidth: true
    Layout.topMargin: 4
    spacing: 6

    Button {
        id: destructiveButton
        objectName: "destructiveButton"
        visible: row.destructiveText.length > 0
        enabled: row.destructiveEnabled
        flat: true
        text: row.destructiveText
        Accessible.name: text
        font.pixelSize: 12
        Material.foreground: BxColors.safetyStop
        contentItem: Label {
            text: destructiveButton.text
            font: destructiveButton.font
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: destructiveButton.enabled ? BxColors.safetyStop : BxColors.textMuted
        }
        onClicked: row.destructiveClicked()
    }

    Item { Layout.fillWidth: true }

    Button {
        id: cancelButton
        objectName: "cancelButton"
        visible: row.cancelText.length > 0
        flat: true
        text: row.cancelText
        Accessible.name: text
        font.pixelSize: 12
        contentItem: Label {
            text: cancelButton.text
            font: cancelButton.font
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            // On the hover colour the secondary grey falls short of 4.5:1
            // in the light theme.
            color: cancelButton.hovered ? BxColors.textPrimary : BxColors.textSecondary
        }
        background: Rectangle {
            implicitWidth: 64
            implicitHeight: 28
            radius: 4
            color: cancelButton.hovered ? BxColors.bgHover : "transparent"
            Behavior on color { ColorAnimation { duration: 120 } }
        }
        onClicked: row.cancelClicked()
    }

    Button {
        id: secondaryButton
        objectName: "secondaryButton"
        visible: row.secondaryText.length > 0
        flat: true
        text: row.secondaryText
        Accessible.name: text
        font.pixelSize: 12
        contentItem: Label {
            text: secondaryButton.text
            font: secondaryButton.font
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: BxColors.textPrimary
        }
        background: Rectangle {
            implicitWidth: 64
            implicitHeight: 28
            radius: 4
            color: "transparent"
            border.width: 1
            border.color: BxColors.borderDefault
        }
        onClicked: row.secondaryClicked()
    }

    Button {
        id: primaryButton
        objectName: row.primaryButtonObjectName
        visible: row.primaryText.length > 0
        enabled: row.primaryEnabled
        text: row.primaryText
        Accessible.name: text
        font.pixelSize: 12
        font.weight: Font.DemiBold
        contentItem: Label {
            text: primaryButton.text
            font: primaryButton.font
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "#FFFFFF"
        }
        background: Rectangle {
            implicitWidth: 64
            implicitHeight: 28
            radius: 4
            color: primaryButton.pressed ? Qt.darker(BxColors.brixoRed, 1.2)
                 : (primaryButton.hovered ? BxColors.brixoRedLight : BxColors.brixoRed)
            Behavior on color { ColorAnimation { duration: 120 } }
        }
        onClicked: row.primaryClicked()
    }
}
