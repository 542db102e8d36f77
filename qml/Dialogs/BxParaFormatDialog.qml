import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Alignment, indents, spacing and proportional line spacing of the selected
// paragraphs. Opens with the caret paragraph's values; OK sends only the
// fields the user changed, in one edit group, so values the fields can only
// show rounded (14.4 pt, a hanging indent, 80 %) and the differing values of
// a mixed selection are left alone.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property bool _lineSpacingIsMultiple: true
    property int _lineSpacingSeed: 160
    property int _alignmentSeed: 0
    property var _fieldSeeds: [0, 0, 0, 0, 0]
    // False until the dialog has read a paragraph: before that, applying
    // sends every value it holds, since none of them is the paragraph's own.
    property bool _loaded: false

    readonly property var _fields: [leftSpin, rightSpin, firstLineSpin, beforeSpin, afterSpin]

    dialogTitle: qsTr("문단 모양")
    width: parent ? Math.min(440, parent.width - 80) : 440
    height: parent ? Math.min(440, parent.height - 100) : 440

    onAboutToShow: _load()

    function _selectedAlignment() {
        if (centerRadio.checked) return 1
        if (rightRadio.checked) return 2
        if (justifyRadio.checked) return 3
        if (leftRadio.checked) return 0
        return -1
    }

    function _load() {
        var vm = editorViewModel
        var alignment = vm ? vm.currentAlignment : 0
        var radios = [leftRadio, centerRadio, rightRadio, justifyRadio]
        for (var r = 0; r < radios.length; ++r)
            radios[r].checked = false
        if (alignment >= 0 && alignment <= 3)
            radios[alignment].checked = true
        _alignmentSeed = _selectedAlignment()

        var values = vm ? [vm.currentLeftIndent, vm.currentRightIndent, vm.currentFirstLineIndent,
                           vm.currentSpaceBefore, vm.currentSpaceAfter] : [0, 0, 0, 0, 0]
        var seeds = []
        for (var i = 0; i < _fields.length; ++i) {
            _fields[i].value = Math.floor(values[i] + 0.5)
            seeds.push(_fields[i].value)
        }
        _fieldSeeds = seeds

        var m = vm ? vm.currentLineSpacing : 0
        _lineSpacingIsMultiple = m > 0
        _lineSpacingSeed = m > 0 ? Math.round(m * 100) : 160
        lineSpacingSpin.value = _lineSpacingSeed
        // The field may have clamped the seed (80 % shows 100): what it shows
        // is what an untouched OK must leave alone.
        _lineSpacingSeed = lineSpacingSpin.value
        _loaded = true
    }

    function _applyChanges() {
        var vm = editorViewModel
        if (!vm)
            return
        vm.beginEditGroup()
        var all = !_loaded
        var alignment = _selectedAlignment()
        if (all || (alignment >= 0 && alignment !== _alignmentSeed))
            vm.setAlignment(Math.max(alignment, 0))
        if (all || leftSpin.value !== _fieldSeeds[0])
            vm.setLeftIndent(leftSpin.value)
        if (all || rightSpin.value !== _fieldSeeds[1])
            vm.setRightIndent(rightSpin.value)
        if (all || firstLineSpin.value !== _fieldSeeds[2])
            vm.setFirstLineIndent(firstLineSpin.value)
        if (all || beforeSpin.value !== _fieldSeeds[3])
            vm.setSpaceBefore(beforeSpin.value)
        if (all || afterSpin.value !== _fieldSeeds[4])
            vm.setSpaceAfter(afterSpin.value)
        if (all || lineSpacingSpin.value !== _lineSpacingSeed)
            vm.setLineSpacing(lineSpacingSpin.value / 100)
        vm.endEditGroup()
    }

    component Heading: Label {
        font.pixelSize: BxFonts.bodyLargeSize
        font.weight: BxFonts.weightSemiBold
        color: BxColors.textPrimary
    }
    component Separator: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: BxColors.borderDefault
    }
    component FieldLabel: Label {
        Layout.preferredWidth: 140
        font.pixelSize: BxFonts.bodySize
        color: BxColors.textPrimary
    }
    component Field: SpinBox {
        Layout.fillWidth: true
        editable: true
        Material.theme: BxColors.isDark ? Material.Dark : Material.Light
        Accessible.role: Accessible.SpinBox
    }
    component AlignRadio: RadioButton {
        Accessible.name: text
        id: radio
        font.pixelSize: BxFonts.bodySize
        Material.accent: BxColors.brixoRed
        ButtonGroup.group: alignGroup
        contentItem: Label {
            text: radio.text
            font: radio.font
            color: BxColors.textPrimary
            verticalAlignment: Text.AlignVCenter
            leftPadding: radio.indicator.width + radio.spacing
        }
    }

    ButtonGroup { id: alignGroup }

    Flickable {
        id: formFlick
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: form.implicitHeight

        ColumnLayout {
            id: form
            width: formFlick.width
            spacing: BxSpacing.lg

            Heading { text: qsTr("정렬") }
            RowLayout {
                spacing: BxSpacing.md
                AlignRadio { id: leftRadio; objectName: "paraAlignLeft"; text: qsTr("왼쪽"); checked: true }
                AlignRadio { id: centerRadio; objectName: "paraAlignCenter"; text: qsTr("가운데") }
                AlignRadio { id: rightRadio; objectName: "paraAlignRight"; text: qsTr("오른쪽") }
                AlignRadio { id: justifyRadio; objectName: "paraAlignJustify"; text: qsTr("양쪽") }
            }

            Separator {}

            Heading { text: qsTr("들여쓰기") }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: BxSpacing.md
                rowSpacing: BxSpacing.sm
                FieldLabel { text: qsTr("왼쪽 여백 (pt)") }
                Field { id: leftSpin; objectName: "paraLeftIndentSpin"; from: 0; to: 500; stepSize: 5
                    Accessible.name: qsTr("왼쪽 들여쓰기") }
                FieldLabel { text: qsTr("오른쪽 여백 (pt)") }
                Field { id: rightSpin; objectName: "paraRightIndentSpin"; from: 0; to: 500; stepSize: 5
                    Accessible.name: qsTr("오른쪽 들여쓰기") }
                FieldLabel { text: qsTr("첫 줄 들여쓰기 (pt)") }
                Field { id: firstLineSpin; objectName: "paraFirstLineSpin"; from: 0; to: 300; stepSize: 5
                    Accessible.name: qsTr("첫 줄 들여쓰기") }
            }

            Separator {}

            Heading { text: qsTr("간격") }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: BxSpacing.md
                rowSpacing: BxSpacing.sm
                FieldLabel { text: qsTr("문단 앞 간격 (pt)") }
                Field { id: beforeSpin; objectName: "paraSpaceBeforeSpin"; from: 0; to: 200; stepSize: 2
                    Accessible.name: qsTr("문단 앞 간격") }
                FieldLabel { text: qsTr("문단 뒤 간격 (pt)") }
                Field { id: afterSpin; objectName: "paraSpaceAfterSpin"; from: 0; to: 200; stepSize: 2
                    Accessible.name: qsTr("문단 뒤 간격") }
            }

            Separator {}

            Heading { text: qsTr("줄 간격") }
            RowLayout {
                spacing: BxSpacing.md
                FieldLabel { text: qsTr("줄 간격 (%)") }
                Field { id: lineSpacingSpin; objectName: "paraLineSpacingSpin"; from: 100; to: 300; stepSize: 10
                    value: 160; Accessible.name: qsTr("줄 간격 (%)") }
            }

            Item { Layout.fillHeight: true }
        }
    }

    BxDialogButtonRow {
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._applyChanges()
            dialog.accept()
        }
    }
}
