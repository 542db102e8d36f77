import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme
import "BxNumberText.js" as NumberText

// A chart of typed (or table) values, drawn as a picture by the view model
// and inserted at the caret.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property alias _chartTypeIndex: typeCombo.currentIndex
    property alias _valuesText: valuesField.text
    property alias _labelsText: labelsField.text
    property string _status: ""

    dialogTitle: qsTr("차트 삽입")
    width: parent ? Math.min(420, parent.width - 80) : 420

    function _selectedType() {
        switch (typeCombo.currentIndex) {
        case 1: return "pie"
        case 2: return "line"
        case 3: return "area"
        default: return "bar"
        }
    }

    function _pullFromTable() {
        if (!editorViewModel) {
            _status = qsTr("표 값을 읽을 수 없습니다.")
            return false
        }
        var data = editorViewModel.tableChartData()
        if (!data || !data.values || data.values.length === 0) {
            _status = qsTr("커서가 숫자 값이 든 표 안에 있어야 가져올 수 있습니다.")
            return false
        }
        valuesField.text = data.values.join(", ")
        labelsField.text = data.labels ? data.labels.join(", ") : ""
        _status = ""
        return true
    }

    function _apply() {
        if (!editorViewModel)
            return
        var values = []
        var pieces = valuesField.text.split(",")
        for (var i = 0; i < pieces.length; ++i) {
            var v = NumberText.leadingNumber(pieces[i])
            if (!isNaN(v))
                values.push(v)
        }
        if (values.length === 0)
            return
        var labels = []
        var names = labelsField.text.split(",")
        for (var j = 0; j < names.length; ++j) {
            var name = names[j].trim()
            if (name.length > 0)
                labels.push(name)
        }
        editorViewModel.insertChart(_selectedType(), values, labels)
    }

    onOpened: valuesField.forceActiveFocus()
    onClosed: {
        valuesField.text = ""
        labelsField.text = ""
        typeCombo.currentIndex = 0
        _status = ""
    }

    Label {
        text: qsTr("차트 유형")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    ComboBox {
        id: typeCombo
        objectName: "chartTypeCombo"
        popup.background: BxMenuPanel {}
        Layout.fillWidth: true
        model: [qsTr("막대 그래프"), qsTr("원 그래프"), qsTr("선형 그래프"), qsTr("영역 그래프")]
        Accessible.name: qsTr("차트 유형")
    }

    Label {
        text: qsTr("값 (쉼표로 구분)")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    TextField {
        id: valuesField
        objectName: "chartValuesField"
        Layout.fillWidth: true
        placeholderText: "10, 20, 30"
        placeholderTextColor: BxColors.textMuted
        font.family: BxFonts.monoFamily
        Accessible.name: qsTr("차트 값")
    }

    Label {
        text: qsTr("항목 이름 (선택, 쉼표로 구분)")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    TextField {
        id: labelsField
        objectName: "chartLabelsField"
        Layout.fillWidth: true
        placeholderText: qsTr("예: 1월, 2월, 3월")
        placeholderTextColor: BxColors.textMuted
        Accessible.name: qsTr("차트 항목 이름")
    }

    Button {
        objectName: "chartFromTableButton"
        Accessible.name: text
        text: qsTr("현재 표에서 값 가져오기")
        font.pixelSize: BxFonts.captionSize
        onClicked: dialog._pullFromTable()
    }
    Label {
        objectName: "chartFromTableStatus"
        Layout.fillWidth: true
        visible: dialog._status.length > 0
        text: dialog._status
        wrapMode: Text.WordWrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }

    BxDialogButtonRow {
        objectName: "chartButtonRow"
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._apply()
            dialog.accept()
        }
    }
}
