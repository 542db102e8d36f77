import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Stand-in until the full dialog replaces this document: it opens with its
// title and closes again, and carries the members its opener binds.
BxDialog {
    id: dialog
    property var editorViewModel: null
    property var documentCanvas: null
    dialogTitle: qsTr("인쇄 미리 보기")
    width: parent ? Math.min(420, parent.width - 80) : 420

    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        text: qsTr("준비 중입니다")
        color: BxColors.textSecondary
        font.pixelSize: BxFonts.bodySize
    }

    BxDialogButtonRow {
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 12
        cancelText: ""
        primaryText: qsTr("닫기")
        onPrimaryClicked: dialog.close()
    }
}
