import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme
import "BxNumberText.js" as NumberText

// One rectangle, oval or line of a typed size in points, inserted at the caret.
// The fields keep what was typed for the whole run.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property alias _shapeTypeIndex: typeCombo.currentIndex
    property alias _widthText: widthField.text
    property alias _heightText: heightField.text

    dialogTitle: qsTr("도형 삽입")
    width: parent ? Math.min(360, parent.width - 80) : 360

    function _selectedKind() {
        switch (typeCombo.currentIndex) {
        case 1: return "ellipse"
        case 2: return "line"
        default: return "rectangle"
        }
    }

    function _apply() {
        if (!editorViewModel)
            return
        var kind = _selectedKind()
        var w = NumberText.leadingNumber(widthField.text)
        var h = NumberText.leadingNumber(heightField.text)
        if (isNaN(w) || w <= 0)
            w = 100
        if (isNaN(h) || h <= 0)
            h = kind === "line" ? 1 : 60
        editorViewModel.insertShape(kind, w, h)
    }

    Label {
        text: qsTr("도형 유형")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    ComboBox {
        id: typeCombo
        objectName: "shapeTypeCombo"
        popup.background: BxMenuPanel {}
        Layout.fillWidth: true
        model: [qsTr("사각형"), qsTr("타원"), qsTr("선")]
        Accessible.name: qsTr("도형 유형")
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: BxSpacing.md
        ColumnLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("너비")
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textSecondary
            }
            TextField {
                id: widthField
                objectName: "shapeWidthField"
                Layout.fillWidth: true
                text: "100"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: qsTr("너비")
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("높이")
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textSecondary
            }
            TextField {
                id: heightField
                objectName: "shapeHeightField"
                Layout.fillWidth: true
                text: "60"
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                Accessible.name: qsTr("높이")
            }
        }
    }

    BxDialogButtonRow {
        objectName: "shapeButtonRow"
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._apply()
            dialog.accept()
        }
    }
}
