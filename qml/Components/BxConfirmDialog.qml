import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// A question with two or three answers. The click signal of an answer comes
// first, then the dialog closes: cancel rejects, the secondary answer
// discards, the primary answer accepts. Escape rejects; a press on the scrim
// does nothing.
BxDialog {
    id: confirm

    property string message: ""
    property alias cancelText: buttons.cancelText
    property alias secondaryText: buttons.secondaryText
    property alias primaryText: buttons.primaryText
    property alias primaryButtonObjectName: buttons.primaryButtonObjectName

    signal cancelClicked()
    signal secondaryClicked()
    signal primaryClicked()

    width: parent ? Math.min(420, parent.width - 80) : 420
    closePolicy: Popup.CloseOnEscape

    Label {
        objectName: "confirmMessage"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        Layout.bottomMargin: 8
        visible: confirm.message.length > 0
        text: confirm.message
        color: BxColors.textSecondary
        font.pixelSize: BxFonts.bodySize
        wrapMode: Text.WordWrap
    }

    BxDialogButtonRow {
        id: buttons
        objectName: "confirmButtons"
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 12
        onCancelClicked: {
            confirm.cancelClicked()
            confirm.reject()
        }
        onSecondaryClicked: {
            confirm.secondaryClicked()
            confirm.discarded()
            confirm.close()
        }
        onPrimaryClicked: {
            confirm.primaryClicked()
            confirm.accept()
        }
    }
}
