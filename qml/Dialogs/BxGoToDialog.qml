import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Moves the caret to a page, the n-th table, picture or heading, or a
// bookmark. Every opening starts on the page target at the caret's page.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property int targetType: 0
    property var _bookmarks: []

    dialogTitle: qsTr("찾아가기")
    width: parent ? Math.min(360, parent.width - 80) : 360

    onAboutToShow: {
        targetType = 0
        pageRadio.checked = true
        _resetInput()
    }

    function _inputLabel() {
        switch (targetType) {
        case 1: return qsTr("표 번호")
        case 2: return qsTr("그림 번호")
        case 3: return qsTr("책갈피 이름")
        case 4: return qsTr("제목 번호")
        default: return qsTr("페이지 번호")
        }
    }

    function _count() {
        var vm = editorViewModel
        if (!vm)
            return 0
        switch (targetType) {
        case 0: return vm.pageCount
        case 1: return vm.tableCount()
        case 2: return vm.imageCount()
        case 3: return _bookmarks.length
        case 4: return vm.headingCount()
        }
        return 0
    }

    function _maxCount() {
        return Math.max(1, _count())
    }

    function _statusText() {
        if (!editorViewModel)
            return ""
        var n = numberSpin.value
        var count = _count()
        switch (targetType) {
        case 0: return qsTr("전체 %1 페이지 중 %2 페이지로 이동합니다.").arg(count).arg(n)
        case 1: return count === 0 ? qsTr("문서에 표가 없습니다.")
                                   : qsTr("전체 %1개 표 중 %2번째 표로 이동합니다.").arg(count).arg(n)
        case 2: return count === 0 ? qsTr("문서에 그림이 없습니다.")
                                   : qsTr("전체 %1개 그림 중 %2번째 그림으로 이동합니다.").arg(count).arg(n)
        case 3: return count === 0 ? qsTr("저장된 책갈피가 없습니다.") : qsTr("선택한 책갈피로 이동합니다.")
        case 4: return count === 0 ? qsTr("문서에 제목이 없습니다.")
                                   : qsTr("전체 %1개 제목 중 %2번째 제목으로 이동합니다.").arg(count).arg(n)
        }
        return ""
    }

    function _resetInput() {
        _bookmarks = editorViewModel ? editorViewModel.bookmarkNames() : []
        numberSpin.to = _maxCount()
        numberSpin.value = targetType === 0 && editorViewModel ? editorViewModel.currentPage : 1
        _refresh()
        if (targetType === 3)
            bookmarkCombo.forceActiveFocus()
        else
            numberSpin.forceActiveFocus()
    }

    function _refresh() {
        totalLabel.text = "/ " + _maxCount()
        statusLabel.text = _statusText()
    }

    function _navigate() {
        var vm = editorViewModel
        if (!vm)
            return
        var n = numberSpin.value
        switch (targetType) {
        case 0: vm.goToPage(n); break
        case 1: vm.goToTable(n); break
        case 2: vm.goToImage(n); break
        case 3:
            if (bookmarkCombo.currentText.length > 0)
                vm.goToBookmark(bookmarkCombo.currentText)
            break
        case 4: vm.goToHeading(n); break
        }
        close()
    }

    component TargetRadio: RadioButton {
        id: radio
        property int kind: 0
        font.pixelSize: BxFonts.bodySize
        Material.accent: BxColors.brixoRed
        ButtonGroup.group: targetGroup
        Accessible.name: text
        contentItem: Label {
            text: radio.text
            font: radio.font
            color: BxColors.textPrimary
            verticalAlignment: Text.AlignVCenter
            leftPadding: radio.indicator.width + radio.spacing
        }
        onToggled: {
            if (checked) {
                dialog.targetType = kind
                dialog._resetInput()
            }
        }
    }

    ButtonGroup { id: targetGroup }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: BxSpacing.sm

        Label {
            text: qsTr("이동 대상")
            font.pixelSize: BxFonts.bodySize
            font.weight: BxFonts.weightSemiBold
            color: BxColors.textPrimary
        }

        GridLayout {
            columns: 2
            columnSpacing: BxSpacing.sm
            rowSpacing: 2
            TargetRadio { id: pageRadio; objectName: "goToPageRadio"; kind: 0; text: qsTr("페이지"); checked: true }
            TargetRadio { objectName: "goToTableRadio"; kind: 1; text: qsTr("표") }
            TargetRadio { objectName: "goToImageRadio"; kind: 2; text: qsTr("그림") }
            TargetRadio { objectName: "goToBookmarkRadio"; kind: 3; text: qsTr("책갈피") }
            TargetRadio { objectName: "goToHeadingRadio"; kind: 4; text: qsTr("제목") }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            Layout.topMargin: BxSpacing.xs
            Layout.bottomMargin: BxSpacing.xs
            color: BxColors.borderDefault
        }

        RowLayout {
            spacing: BxSpacing.md
            Label {
                objectName: "goToInputLabel"
                Layout.preferredWidth: Math.max(80, implicitWidth)
                text: dialog._inputLabel()
                font.pixelSize: BxFonts.bodySize
                color: BxColors.textPrimary
            }
            SpinBox {
                id: numberSpin
                objectName: "goToNumberSpin"
                Layout.fillWidth: true
                visible: dialog.targetType !== 3
                editable: true
                from: 1
                to: 1
                Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                Accessible.name: dialog._inputLabel()
                onValueChanged: dialog._refresh()
                Keys.onReturnPressed: dialog._navigate()
                Keys.onEnterPressed: dialog._navigate()
            }
            ComboBox {
                id: bookmarkCombo
                objectName: "goToBookmarkCombo"
                popup.background: BxMenuPanel {}
                Layout.fillWidth: true
                visible: dialog.targetType === 3
                model: dialog._bookmarks
                Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                Accessible.name: qsTr("책갈피 이름")
                Keys.onReturnPressed: dialog._navigate()
                Keys.onEnterPressed: dialog._navigate()
            }
            Label {
                id: totalLabel
                objectName: "goToTotal"
                visible: dialog.targetType !== 3
                font.pixelSize: BxFonts.bodySize
                font.family: BxFonts.monoFamily
                color: BxColors.textMuted
            }
        }

        Label {
            id: statusLabel
            objectName: "goToStatus"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textMuted
        }
    }

    BxDialogButtonRow {
        primaryText: qsTr("이동")
        onCancelClicked: dialog.reject()
        onPrimaryClicked: dialog._navigate()
    }
}
