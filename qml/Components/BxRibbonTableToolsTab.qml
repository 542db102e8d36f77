import QtQuick
import QtQuick.Controls
import brixo.Theme

// Table Tools tab: rows and columns of the caret's table, even widths and
// heights, split, merge and sort, text to table and a table caption. The page
// view explains its own refusals; a locked document is said to be locked.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_tableTools"

    readonly property var vm: viewModel

    // Runs `edit` on the view model unless the document is read-only, which
    // refuses every edit of this page; that is then said instead.
    function run(edit) {
        if (!vm)
            return
        if (vm.readOnly) {
            page.ribbon.showMessage(qsTr("편집 제한이 걸려 있어 표를 고칠 수 없습니다"))
            return
        }
        edit(vm)
    }

    BxRibbonGroup {
        label: qsTr("행/열 삽입")
        height: parent.height
        Grid {
            rows: page.ribbon.smallButtonRows
            flow: Grid.TopToBottom
            rowSpacing: 1
            columnSpacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonTableRowAboveButton"
                displayMode: "small"
                text: qsTr("행 위")
                iconSource: "qrc:/icons/chevron-up.svg"
                tooltipText: qsTr("현재 행 위에 삽입")
                onClicked: page.run(function(vm) { vm.insertTableRow(false) })
            }
            BxRibbonButton {
                objectName: "ribbonTableRowBelowButton"
                displayMode: "small"
                text: qsTr("행 아래")
                iconSource: "qrc:/icons/chevron-down.svg"
                tooltipText: qsTr("현재 행 아래에 삽입")
                onClicked: page.run(function(vm) { vm.insertTableRow(true) })
            }
            BxRibbonButton {
                objectName: "ribbonTableColLeftButton"
                displayMode: "small"
                text: qsTr("열 왼쪽")
                iconSource: "qrc:/icons/align-left.svg"
                tooltipText: qsTr("현재 열 왼쪽에 삽입")
                onClicked: page.run(function(vm) { vm.insertTableColumn(false) })
            }
            BxRibbonButton {
                objectName: "ribbonTableColRightButton"
                displayMode: "small"
                text: qsTr("열 오른쪽")
                iconSource: "qrc:/icons/align-right.svg"
                tooltipText: qsTr("현재 열 오른쪽에 삽입")
                onClicked: page.run(function(vm) { vm.insertTableColumn(true) })
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("삭제")
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonTableRowDeleteButton"
                displayMode: "small"
                text: qsTr("행 삭제")
                iconSource: "qrc:/icons/x-circle.svg"
                tooltipText: qsTr("현재 행 삭제")
                onClicked: page.run(function(vm) { vm.deleteTableRow() })
            }
            BxRibbonButton {
                objectName: "ribbonTableColDeleteButton"
                displayMode: "small"
                text: qsTr("열 삭제")
                iconSource: "qrc:/icons/x-circle.svg"
                tooltipText: qsTr("현재 열 삭제")
                onClicked: page.run(function(vm) { vm.deleteTableColumn() })
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("병합")
        height: parent.height
        Grid {
            rows: page.ribbon.smallButtonRows
            flow: Grid.TopToBottom
            rowSpacing: 1
            columnSpacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonTableEqualiseColsButton"
                displayMode: "small"
                text: qsTr("열 너비 균등")
                iconSource: "qrc:/icons/align-justify.svg"
                tooltipText: qsTr("열 너비 균등 분배")
                onClicked: page.run(function(vm) { vm.equalizeColumnWidths() })
            }
            BxRibbonButton {
                objectName: "ribbonEqualizeRowsButton"
                displayMode: "small"
                text: qsTr("행 높이 균등")
                iconSource: "qrc:/icons/align-justify.svg"
                tooltipText: qsTr("행 높이 균등 분배")
                onClicked: page.run(function(vm) { vm.equalizeRowHeights() })
            }
            BxRibbonButton {
                objectName: "ribbonTableSplitTableButton"
                displayMode: "small"
                text: qsTr("표 분할")
                iconSource: "qrc:/icons/scan-text.svg"
                tooltipText: qsTr("커서 위치에서 표 분할")
                onClicked: page.run(function(vm) { vm.splitTableAtCursor() })
            }
            BxRibbonButton {
                objectName: "ribbonTableMergeNextTableButton"
                displayMode: "small"
                text: qsTr("다음 표 병합")
                iconSource: "qrc:/icons/list-tree.svg"
                tooltipText: qsTr("다음 표와 병합")
                onClicked: page.run(function(vm) { vm.mergeTableWithNext() })
            }
            BxRibbonButton {
                objectName: "ribbonTableSortAscButton"
                displayMode: "small"
                text: qsTr("오름차순")
                iconSource: "qrc:/icons/list-ordered.svg"
                tooltipText: qsTr("커서 열 기준 행 정렬")
                onClicked: page.run(function(vm) { vm.sortTableRows(-1, true, true) })
            }
            BxRibbonButton {
                objectName: "ribbonTableSortDescButton"
                displayMode: "small"
                text: qsTr("내림차순")
                iconSource: "qrc:/icons/list-ordered.svg"
                tooltipText: qsTr("커서 열 기준 역순 정렬")
                onClicked: page.run(function(vm) { vm.sortTableRows(-1, false, true) })
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("변환")
        height: parent.height
        showSeparator: false
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonTableTextToTableButton"
                displayMode: "small"
                text: qsTr("텍스트를 표로")
                iconSource: "qrc:/icons/table.svg"
                tooltipText: qsTr("선택 텍스트를 표로 (탭 구분)")
                onClicked: page.run(function(vm) { vm.textToTable("\t") })
            }
            BxRibbonButton {
                objectName: "ribbonPictureAddCaptionButton"
                displayMode: "small"
                text: qsTr("캡션 추가")
                iconSource: "qrc:/icons/text-cursor-input.svg"
                tooltipText: qsTr("표 아래 캡션")
                onClicked: page.run(function(vm) { vm.insertCaption("표", "") })
            }
        }
    }
}
