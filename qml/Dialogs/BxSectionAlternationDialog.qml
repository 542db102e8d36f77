import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Different first-page and even-page headers and footers of the first
// section, and mirrored margins. A header or footer is rewritten from its
// plain text only when the user edited that text, so one left alone keeps
// its formatting, page-number fields, tables and pictures.
BxDialog {
    id: dialog
    objectName: "sectionAlternationDialog"

    property var viewModel: null
    // What each field and box showed at opening, in the order first-page
    // header, first-page footer, even-page header, even-page footer.
    property var _textsAtOpen: ["", "", "", ""]
    property var _checksAtOpen: [false, false, false, false, false]

    readonly property var _checks: [firstHeaderCheck, firstFooterCheck, evenHeaderCheck, evenFooterCheck, mirroredMarginsCheck]
    readonly property var _fields: [firstHeaderField, firstFooterField, evenHeaderField, evenFooterField]

    dialogTitle: qsTr("섹션 교대 설정")
    width: 500
    contentScrolls: true

    onAboutToShow: {
        var vm = viewModel
        if (!vm)
            return
        firstHeaderCheck.checked = vm.isFirstPageHeaderDifferent()
        firstFooterCheck.checked = vm.isFirstPageFooterDifferent()
        evenHeaderCheck.checked = vm.isEvenPageHeaderDifferent()
        evenFooterCheck.checked = vm.isEvenPageFooterDifferent()
        mirroredMarginsCheck.checked = vm.isMirroredMargins()
        firstHeaderField.text = vm.getFirstPageHeaderText()
        firstFooterField.text = vm.getFirstPageFooterText()
        evenHeaderField.text = vm.getEvenPageHeaderText()
        evenFooterField.text = vm.getEvenPageFooterText()
        var texts = []
        for (var i = 0; i < _fields.length; ++i)
            texts.push(_fields[i].text)
        _textsAtOpen = texts
        var checks = []
        for (var j = 0; j < _checks.length; ++j)
            checks.push(_checks[j].checked)
        _checksAtOpen = checks
    }

    function _apply() {
        var vm = viewModel
        if (!vm)
            return
        var textSetters = ["setFirstPageHeaderText", "setFirstPageFooterText",
                           "setEvenPageHeaderText", "setEvenPageFooterText"]
        var flagSetters = ["setFirstPageHeaderDifferent", "setFirstPageFooterDifferent",
                           "setEvenPageHeaderDifferent", "setEvenPageFooterDifferent", "setMirroredMargins"]
        var written = [false, false, false, false, false]
        for (var i = 0; i < _fields.length; ++i) {
            if (_checks[i].checked && _fields[i].text !== _textsAtOpen[i]) {
                vm[textSetters[i]](_fields[i].text)
                written[i] = true
            }
        }
        // The boxes decide the flags, also over what a text setter set.
        for (var j = 0; j < _checks.length; ++j) {
            if (written[j] || _checks[j].checked !== _checksAtOpen[j])
                vm[flagSetters[j]](_checks[j].checked)
        }
    }

    component AltCheck: CheckBox {
        Accessible.name: text
        Layout.fillWidth: true
        Material.accent: BxColors.brixoRed
    }
    component AltField: TextField {
        id: field
        Layout.fillWidth: true
        Layout.leftMargin: 24
        placeholderTextColor: BxColors.textMuted
        color: BxColors.textPrimary
        Accessible.name: placeholderText
        Material.theme: BxColors.isDark ? Material.Dark : Material.Light
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 16

        GroupBox {
            Layout.fillWidth: true
            title: qsTr("첫 페이지 설정")
            ColumnLayout {
                anchors.fill: parent
                spacing: 8
                AltCheck { id: firstHeaderCheck; objectName: "firstPageHeaderCheck"; text: qsTr("첫 페이지 헤더 다르게 표시") }
                AltField { id: firstHeaderField; objectName: "firstPageHeaderTextField"
                    placeholderText: qsTr("첫 페이지 머리글"); enabled: firstHeaderCheck.checked }
                AltCheck { id: firstFooterCheck; objectName: "firstPageFooterCheck"; text: qsTr("첫 페이지 푸터 다르게 표시") }
                AltField { id: firstFooterField; objectName: "firstPageFooterTextField"
                    placeholderText: qsTr("첫 페이지 바닥글"); enabled: firstFooterCheck.checked }
            }
        }

        GroupBox {
            Layout.fillWidth: true
            title: qsTr("짝수 페이지 설정")
            ColumnLayout {
                anchors.fill: parent
                spacing: 8
                AltCheck { id: evenHeaderCheck; objectName: "evenPageHeaderCheck"; text: qsTr("짝수 페이지 헤더 다르게 표시") }
                AltField { id: evenHeaderField; objectName: "evenPageHeaderTextField"
                    placeholderText: qsTr("짝수 페이지 머리글"); enabled: evenHeaderCheck.checked }
                AltCheck { id: evenFooterCheck; objectName: "evenPageFooterCheck"; text: qsTr("짝수 페이지 푸터 다르게 표시") }
                AltField { id: evenFooterField; objectName: "evenPageFooterTextField"
                    placeholderText: qsTr("짝수 페이지 바닥글"); enabled: evenFooterCheck.checked }
            }
        }

        GroupBox {
            Layout.fillWidth: true
            title: qsTr("페이지 여백")
            AltCheck {
                id: mirroredMarginsCheck
                objectName: "mirroredMarginsCheck"
                anchors.fill: parent
                text: qsTr("좌우 여백 대칭 (양면 인쇄용)")
            }
        }

        Item { Layout.fillHeight: true }
    }

    BxDialogButtonRow {
        objectName: "sectionAlternationButtonRow"
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._apply()
            dialog.accept()
        }
    }
}
