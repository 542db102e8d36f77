import QtQuick
import QtQuick.Controls
import brixo.Theme

// Insert tab: tables, images, links and bookmarks, equations, code blocks,
// rules and breaks, drop caps, symbols, form fields, tables of contents,
// notes and the update of cross-reference fields.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_insert"

    readonly property var vm: viewModel
    // The table-size picker; null while the module has no picker type.
    property var tableInsertPopup: null

    function insertBookmark() {
        if (!vm)
            return
        if (vm.insertBookmark(ribbon._newBookmarkName()))
            ribbon.showMessage(qsTr("책갈피가 추가되었습니다"))
        else
            ribbon.showMessage(qsTr("문서가 잠겨 있어 책갈피를 넣을 수 없습니다"))
    }

    // A refusal in a read-only document names the lock, not the caret.
    function toggleCheckbox() {
        if (!vm)
            return
        if (vm.readOnly) {
            ribbon.showMessage(qsTr("문서가 잠겨 있어 체크박스를 바꿀 수 없습니다"))
            return
        }
        if (!vm.toggleCheckboxAtCursor())
            ribbon.showMessage(qsTr("체크박스 바로 뒤에 커서를 두고 눌러 주세요"))
    }

    function updateFields() {
        if (!vm)
            return
        if (vm.readOnly) {
            ribbon.showMessage(qsTr("문서가 잠겨 있어 필드를 갱신할 수 없습니다"))
            return
        }
        var n = vm.updateCrossReferences()
        if (n > 0)
            ribbon.showMessage(qsTr("필드 %1개를 갱신했습니다").arg(n))
        else
            ribbon.showMessage(qsTr("갱신할 상호참조 필드가 없습니다"))
    }

    Component.onCompleted: {
        tableInsertPopup = ribbon.dialogs.createByType("BxTableInsertPopup", tableButton, "tableInsertPopup")
        if (tableInsertPopup) {
            tableInsertPopup.x = 0
            tableInsertPopup.y = Qt.binding(function() { return tableButton.height + 2 })
            tableInsertPopup.tableInsertRequested.connect(function(rows, cols) {
                if (page.vm)
                    page.vm.insertTable(rows, cols)
            })
        }
    }

    BxRibbonGroup {
        label: qsTr("표")
        height: parent.height
        BxRibbonButton {
            id: tableButton
            objectName: "ribbonInsertInsertTableButton"
            text: qsTr("표 삽입")
            iconSource: "qrc:/icons/table.svg"
            displayMode: "large"
            tooltipText: qsTr("표 삽입")
            heldPopup: page.tableInsertPopup
            onClicked: if (page.tableInsertPopup) page.tableInsertPopup.open()
        }
    }

    BxRibbonGroup {
        label: qsTr("이미지")
        height: parent.height
        Grid {
            rows: page.ribbon.smallButtonRows
            flow: Grid.TopToBottom
            rowSpacing: 1
            columnSpacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonInsertInsertImageButton"
                displayMode: "small"
                text: qsTr("이미지")
                iconSource: "qrc:/icons/image.svg"
                tooltipText: qsTr("이미지 삽입")
                onClicked: page.ribbon.openImageDialog()
            }
            BxRibbonButton {
                objectName: "ribbonImageResizeButton"
                displayMode: "small"
                text: qsTr("크기")
                iconSource: "qrc:/icons/maximize.svg"
                tooltipText: qsTr("커서 위치 이미지 크기 변경")
                onClicked: page.ribbon.openImageResizeDialog()
            }
            BxRibbonButton {
                objectName: "ribbonInsertChartButton"
                displayMode: "small"
                text: qsTr("차트")
                iconSource: "qrc:/icons/columns-3.svg"
                tooltipText: qsTr("차트 삽입 (막대/원)")
                onClicked: page.ribbon.openChartDialog()
            }
            BxRibbonButton {
                objectName: "ribbonInsertShapeButton"
                displayMode: "small"
                text: qsTr("도형")
                iconSource: "qrc:/icons/square-code.svg"
                tooltipText: qsTr("도형 삽입 (사각형/타원/선)")
                onClicked: page.ribbon.openShapeDialog()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("링크")
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonInsertInsertLinkButton"
                displayMode: "small"
                text: qsTr("링크")
                iconSource: "qrc:/icons/link-2.svg"
                tooltipText: qsTr("하이퍼링크 삽입")
                onClicked: page.ribbon.openLinkDialog()
            }
            BxRibbonButton {
                objectName: "ribbonInsertInsertBookmarkButton"
                displayMode: "small"
                text: qsTr("책갈피")
                iconSource: "qrc:/icons/bookmark.svg"
                tooltipText: qsTr("책갈피 삽입")
                onClicked: page.insertBookmark()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("기타")
        height: parent.height
        Grid {
            rows: page.ribbon.smallButtonRows
            flow: Grid.TopToBottom
            rowSpacing: 1
            columnSpacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonInsertInsertMathButton"
                displayMode: "small"
                text: qsTr("수식")
                iconSource: "qrc:/icons/superscript.svg"
                tooltipText: qsTr("수식 삽입")
                onClicked: page.ribbon.openMathDialog()
            }
            BxRibbonButton {
                objectName: "ribbonInsertInsertCodeBlockButton"
                displayMode: "small"
                text: qsTr("코드 블록")
                iconSource: "qrc:/icons/square-code.svg"
                tooltipText: qsTr("코드 블록 삽입")
                onClicked: if (page.vm) page.vm.insertCodeBlock("")
            }
            BxRibbonButton {
                objectName: "ribbonInsertInsertHorizontalRuleButton"
                displayMode: "small"
                text: qsTr("가로선")
                iconSource: "qrc:/icons/minus.svg"
                tooltipText: qsTr("가로선 삽입")
                onClicked: if (page.vm) page.vm.insertHorizontalRule()
            }
            BxRibbonButton {
                objectName: "ribbonInsertInsertPageBreakButton"
                displayMode: "small"
                text: qsTr("페이지 나누기")
                iconSource: "qrc:/icons/separator-horizontal.svg"
                tooltipText: qsTr("페이지 나누기")
                onClicked: if (page.vm) page.vm.insertPageBreak()
            }
            BxRibbonButton {
                id: dropCapButton
                objectName: "ribbonDropCapButton"
                displayMode: "small"
                text: qsTr("첫 글자 장식")
                iconSource: "qrc:/icons/type.svg"
                tooltipText: qsTr("문단 첫 글자를 크게 (드롭캡)")
                onClicked: dropCapMenu.popup(dropCapButton, 0, dropCapButton.height + 2)

                Menu {
                    id: dropCapMenu
                    objectName: "dropCapMenu"
                    background: BxMenuPanel {}
                    MenuItem {
                        objectName: "dropCapNoneItem"
                        text: qsTr("없음")
                        onTriggered: if (page.vm) page.vm.applyDropCap("none", 3)
                    }
                    MenuItem {
                        objectName: "dropCapDroppedItem"
                        text: qsTr("본문에 걸침")
                        onTriggered: if (page.vm) page.vm.applyDropCap("dropped", 3)
                    }
                    MenuItem {
                        objectName: "dropCapMarginItem"
                        text: qsTr("여백에")
                        onTriggered: if (page.vm) page.vm.applyDropCap("margin", 3)
                    }
                }
            }
            BxRibbonButton {
                objectName: "ribbonColumnBreakButton"
                displayMode: "small"
                text: qsTr("단 나누기")
                iconSource: "qrc:/icons/columns-3.svg"
                tooltipText: qsTr("단 나누기 (다음 단으로)")
                onClicked: if (page.vm) page.vm.insertColumnBreak()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("문자")
        height: parent.height
        BxRibbonButton {
            objectName: "ribbonInsertInsertSpecialCharButton"
            text: qsTr("특수 문자")
            iconSource: "qrc:/icons/hash.svg"
            displayMode: "large"
            tooltipText: qsTr("특수 문자 삽입")
            onClicked: page.ribbon.specialCharRequested()
        }
    }

    BxRibbonGroup {
        label: qsTr("양식")
        height: parent.height
        Grid {
            rows: page.ribbon.smallButtonRows
            flow: Grid.TopToBottom
            rowSpacing: 1
            columnSpacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonInsertCheckboxButton"
                displayMode: "small"
                text: qsTr("체크박스")
                iconSource: "qrc:/icons/list-checks.svg"
                tooltipText: qsTr("체크박스 삽입")
                onClicked: if (page.vm) page.vm.insertCheckbox(false)
            }
            BxRibbonButton {
                objectName: "ribbonToggleCheckboxButton"
                displayMode: "small"
                text: qsTr("체크 토글")
                iconSource: "qrc:/icons/check.svg"
                tooltipText: qsTr("체크박스 토글")
                onClicked: page.toggleCheckbox()
            }
            BxRibbonButton {
                objectName: "ribbonExportFormDataButton"
                displayMode: "small"
                text: qsTr("양식 데이터")
                iconSource: "qrc:/icons/file-down.svg"
                tooltipText: qsTr("입력된 양식 값을 JSON·CSV로 내보내기")
                onClicked: page.ribbon.dialogs.formDataDialog.open()
            }
            BxRibbonButton {
                objectName: "ribbonInsertTextFieldButton"
                displayMode: "small"
                text: qsTr("텍스트 필드")
                iconSource: "qrc:/icons/text-cursor-input.svg"
                tooltipText: qsTr("텍스트 입력 필드 삽입")
                onClicked: if (page.vm) page.vm.insertTextFormField("")
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("참조")
        showSeparator: false
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonInsertInsertTOCButton"
                displayMode: "small"
                text: qsTr("목차")
                iconSource: "qrc:/icons/list.svg"
                tooltipText: qsTr("목차 삽입")
                onClicked: page.ribbon.dialogs.openDialog("tocDialog")
            }
            BxRibbonButton {
                objectName: "ribbonInsertInsertFootnoteButton"
                displayMode: "small"
                text: qsTr("각주")
                iconSource: "qrc:/icons/subscript.svg"
                tooltipText: qsTr("각주/미주 삽입")
                onClicked: page.ribbon.dialogs.openDialog("footnoteDialog")
            }
            BxRibbonButton {
                objectName: "ribbonUpdateFieldsButton"
                displayMode: "small"
                text: qsTr("필드 갱신")
                iconSource: "qrc:/icons/rotate-cw.svg"
                tooltipText: qsTr("상호참조 필드 갱신") + page.ribbon._keyHint("review.updateFields")
                onClicked: page.updateFields()
            }
        }
    }
}
