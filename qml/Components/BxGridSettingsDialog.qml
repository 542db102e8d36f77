import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The page view's guides in one place. It keeps no state: the owner binds the
// properties to the real state and applies every signal at once.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property bool rulersVisible: true
    property bool gridVisible: false
    property int gridSpacing: 20
    property bool lineNumbersVisible: false
    property bool formattingMarksVisible: false

    signal rulersToggled(bool visible)
    signal gridToggled(bool visible)
    signal gridSpacingChosen(int spacing)
    signal lineNumbersToggled(bool visible)
    signal formattingMarksToggled(bool visible)

    dialogTitle: qsTr("눈금자·그리드 설정")
    width: 400

    CheckBox {
        objectName: "gridRulersCheck"
        Accessible.name: text
        text: qsTr("눈금자 표시")
        checked: dialog.rulersVisible
        onToggled: dialog.rulersToggled(checked)
    }
    CheckBox {
        objectName: "gridVisibleCheck"
        Accessible.name: text
        text: qsTr("그리드 표시")
        checked: dialog.gridVisible
        onToggled: dialog.gridToggled(checked)
    }
    RowLayout {
        objectName: "gridSpacingRow"
        Layout.fillWidth: true
        enabled: dialog.gridVisible
        Label {
            Layout.fillWidth: true
            text: qsTr("그리드 간격 (pt)")
            color: enabled ? BxColors.textPrimary : BxColors.textMuted
        }
        SpinBox {
            objectName: "gridSpacingBox"
            from: 5
            to: 100
            stepSize: 5
            value: dialog.gridSpacing
            Accessible.name: qsTr("그리드 간격 (pt)")
            onValueChanged: dialog.gridSpacingChosen(value)
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: BxColors.borderSubtle
    }
    CheckBox {
        objectName: "gridLineNumbersCheck"
        Accessible.name: text
        text: qsTr("줄 번호 표시")
        checked: dialog.lineNumbersVisible
        onToggled: dialog.lineNumbersToggled(checked)
    }
    CheckBox {
        objectName: "gridFormattingMarksCheck"
        Accessible.name: text
        text: qsTr("조판 부호 표시 (·→¶↵)")
        checked: dialog.formattingMarksVisible
        onToggled: dialog.formattingMarksToggled(checked)
    }

    BxDialogButtonRow {
        objectName: "gridSettingsButtonRow"
        cancelText: ""
        primaryText: qsTr("닫기")
        onPrimaryClicked: dialog.close()
    }
}
