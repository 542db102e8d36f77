import QtQuick
import QtQuick.Controls
import brixo.Theme

// Home tab: clipboard and format painter, font, paragraph, styles, and find,
// replace, undo and redo. Every shown state is a binding to the active view
// model, with the fallback values while no document is open.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_home"

    readonly property var vm: viewModel

    BxRibbonGroup {
        label: qsTr("클립보드")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonHomePasteButton"
                text: qsTr("붙여넣기")
                iconSource: "qrc:/icons/clipboard-paste.svg"
                displayMode: "large"
                tooltipText: qsTr("붙여넣기") + page.ribbon._keyHint("edit.paste")
                onClicked: if (page.vm) page.vm.paste()
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonHomeCutButton"
                    text: qsTr("잘라내기")
                    iconSource: "qrc:/icons/scissors.svg"
                    displayMode: "small"
                    tooltipText: qsTr("잘라내기") + page.ribbon._keyHint("edit.cut")
                    onClicked: if (page.vm) page.vm.cut()
                }
                BxRibbonButton {
                    objectName: "ribbonHomeCopyButton"
                    text: qsTr("복사")
                    iconSource: "qrc:/icons/copy.svg"
                    displayMode: "small"
                    tooltipText: qsTr("복사") + page.ribbon._keyHint("edit.copy")
                    onClicked: if (page.vm) page.vm.copy()
                }
                BxRibbonButton {
                    objectName: "ribbonFormatPainterButton"
                    text: qsTr("서식 복사")
                    iconSource: "qrc:/icons/paintbrush.svg"
                    displayMode: "small"
                    tooltipText: qsTr("서식 복사")
                    checked: page.vm ? page.vm.formatPainterActive : false
                    onClicked: if (page.vm) page.vm.toggleFormatPainter()
                }
            }
        }
    }

    BxRibbonGroup {
        objectName: "ribbonFontGroup"
        label: qsTr("글꼴")
        showDialogLauncher: true
        height: parent.height
        onDialogLauncherClicked: page.ribbon.charFormatRequested()

        Column {
            spacing: BxSpacing.xxs
            Row {
                spacing: BxSpacing.xs
                BxFontComboBox {
                    objectName: "fontCombo"
                    anchors.verticalCenter: parent.verticalCenter
                    currentFamily: page.vm ? page.vm.currentFontFamily : "맑은 고딕"
                    onFontSelected: function(family) { if (page.vm) page.vm.setFontFamily(family) }
                    onEditingFinished: page.ribbon.editorFocusRequested()
                }
                BxFontSizeComboBox {
                    objectName: "sizeCombo"
                    anchors.verticalCenter: parent.verticalCenter
                    currentSize: page.vm ? page.vm.currentFontSize : 10
                    onSizeSelected: function(size) { if (page.vm) page.vm.setFontSize(size) }
                    onEditingFinished: page.ribbon.editorFocusRequested()
                }
                Row {
                    spacing: 2
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("자간")
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textSecondary
                    }
                    BxRibbonPercentField {
                        objectName: "letterSpacingField"
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: qsTr("자간")
                        from: -100
                        to: 100
                        value: page.vm ? page.vm.currentLetterSpacing : 0
                        onValueModified: if (page.vm) page.vm.setLetterSpacing(value)
                        onEditingFinished: page.ribbon.editorFocusRequested()
                    }
                }
                Row {
                    spacing: 2
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("장평")
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textSecondary
                    }
                    BxRibbonPercentField {
                        objectName: "charWidthField"
                        anchors.verticalCenter: parent.verticalCenter
                        Accessible.name: qsTr("장평")
                        from: 50
                        to: 200
                        value: page.vm ? page.vm.currentCharWidth : 100
                        onValueModified: if (page.vm) page.vm.setCharWidth(value)
                        onEditingFinished: page.ribbon.editorFocusRequested()
                    }
                }
            }
            Row {
                spacing: 1
                BxRibbonToggleButton {
                    objectName: "ribbonBoldButton"
                    height: BxSpacing.toolbarHeight
                    iconSource: "qrc:/icons/bold.svg"
                    ToolTip.text: qsTr("굵게") + page.ribbon._keyHint("format.bold")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.isBold : false
                    onClicked: if (page.vm) page.vm.toggleBold()
                }
                BxRibbonToggleButton {
                    objectName: "ribbonItalicButton"
                    height: BxSpacing.toolbarHeight
                    iconSource: "qrc:/icons/italic.svg"
                    ToolTip.text: qsTr("기울임꼴") + page.ribbon._keyHint("format.italic")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.isItalic : false
                    onClicked: if (page.vm) page.vm.toggleItalic()
                }
                BxRibbonToggleButton {
                    objectName: "ribbonUnderlineButton"
                    height: BxSpacing.toolbarHeight
                    iconSource: "qrc:/icons/underline.svg"
                    ToolTip.text: qsTr("밑줄") + page.ribbon._keyHint("format.underline")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.isUnderline : false
                    onClicked: if (page.vm) page.vm.toggleUnderline()
                }
                BxRibbonToggleButton {
                    objectName: "ribbonStrikeButton"
                    height: BxSpacing.toolbarHeight
                    iconSource: "qrc:/icons/strikethrough.svg"
                    ToolTip.text: qsTr("취소선")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.isStrikethrough : false
                    onClicked: if (page.vm) page.vm.toggleStrikethrough()
                }
                BxRibbonToggleButton {
                    objectName: "ribbonCharBorderButton"
                    height: BxSpacing.toolbarHeight
                    checkable: false
                    iconSource: "qrc:/icons/scan-line.svg"
                    ToolTip.text: qsTr("글자 테두리")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.isCharBorder : false
                    onClicked: if (page.vm) page.vm.toggleCharBorder()
                }
                BxRibbonToggleButton {
                    objectName: "ribbonSubscriptButton"
                    height: BxSpacing.toolbarHeight
                    iconSource: "qrc:/icons/subscript.svg"
                    ToolTip.text: qsTr("아래 첨자")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.isSubscript : false
                    onClicked: if (page.vm) page.vm.toggleSubscript()
                }
                BxRibbonToggleButton {
                    objectName: "ribbonSuperscriptButton"
                    height: BxSpacing.toolbarHeight
                    iconSource: "qrc:/icons/superscript.svg"
                    ToolTip.text: qsTr("위 첨자")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.isSuperscript : false
                    onClicked: if (page.vm) page.vm.toggleSuperscript()
                }
                BxRibbonButton {
                    objectName: "ribbonChangeCaseButton"
                    displayMode: "iconOnly"
                    height: BxSpacing.toolbarHeight
                    iconSource: "qrc:/icons/type.svg"
                    tooltipText: qsTr("대소문자 바꾸기")
                    onClicked: if (page.vm) page.vm.toggleCase()
                }
                Item { width: BxSpacing.xs; height: 1 }
                BxRibbonButton {
                    objectName: "ribbonHomeClearFormatButton"
                    displayMode: "iconOnly"
                    height: BxSpacing.toolbarHeight
                    iconSource: "qrc:/icons/eraser.svg"
                    tooltipText: qsTr("서식 지우기 (Ctrl+Space)")
                    onClicked: if (page.vm) page.vm.clearFormatting()
                }
                Item { width: BxSpacing.xs; height: 1 }
                BxColorButton {
                    objectName: "fontColorBtn"
                    anchors.verticalCenter: parent.verticalCenter
                    iconSource: "qrc:/icons/type.svg"
                    toolTipText: qsTr("글꼴 색")
                    currentColor: "#FF0000"
                    onCurrentColorChanged: if (page.ribbon) page.ribbon._fontColor = currentColor
                    onColorSelected: function(c) { if (page.vm) page.vm.setFontColor(c) }
                    onApplyColor: if (page.vm) page.vm.setFontColor(currentColor)
                }
                BxColorButton {
                    objectName: "highlightColorBtn"
                    anchors.verticalCenter: parent.verticalCenter
                    iconSource: "qrc:/icons/highlighter.svg"
                    toolTipText: qsTr("형광펜")
                    isHighlightMode: true
                    currentColor: "#FFFF00"
                    onCurrentColorChanged: if (page.ribbon) page.ribbon._highlightColor = currentColor
                    onColorSelected: function(c) { if (page.vm) page.vm.setHighlightColor(c) }
                    onApplyColor: if (page.vm) page.vm.setHighlightColor(currentColor)
                }
            }
        }
    }

    BxRibbonGroup {
        objectName: "ribbonParaGroup"
        label: qsTr("문단")
        showDialogLauncher: true
        height: parent.height
        onDialogLauncherClicked: page.ribbon.paraFormatRequested()

        Column {
            spacing: BxSpacing.xxs
            Row {
                spacing: 1
                // Declared one by one, not by a Repeater: the buttons are then
                // children of the page, where a search by name finds them.
                BxRibbonToggleButton {
                    objectName: "ribbonAlignLeftButton"
                    height: BxSpacing.toolbarHeight
                    checkable: false
                    iconSource: "qrc:/icons/align-left.svg"
                    ToolTip.text: qsTr("왼쪽 정렬")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.currentAlignment === 0 : false
                    onClicked: if (page.vm) page.vm.setAlignment(0)
                }
                BxRibbonToggleButton {
                    objectName: "ribbonAlignCenterButton"
                    height: BxSpacing.toolbarHeight
                    checkable: false
                    iconSource: "qrc:/icons/align-center.svg"
                    ToolTip.text: qsTr("가운데 정렬")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.currentAlignment === 1 : false
                    onClicked: if (page.vm) page.vm.setAlignment(1)
                }
                BxRibbonToggleButton {
                    objectName: "ribbonAlignRightButton"
                    height: BxSpacing.toolbarHeight
                    checkable: false
                    iconSource: "qrc:/icons/align-right.svg"
                    ToolTip.text: qsTr("오른쪽 정렬")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.currentAlignment === 2 : false
                    onClicked: if (page.vm) page.vm.setAlignment(2)
                }
                BxRibbonToggleButton {
                    objectName: "ribbonAlignJustifyButton"
                    height: BxSpacing.toolbarHeight
                    checkable: false
                    iconSource: "qrc:/icons/align-justify.svg"
                    ToolTip.text: qsTr("양쪽 정렬")
                    ToolTip.visible: hovered
                    ToolTip.delay: 400
                    shownState: page.vm ? page.vm.currentAlignment === 3 : false
                    onClicked: if (page.vm) page.vm.setAlignment(3)
                }
                Item { width: BxSpacing.xxs; height: 1 }
                BxLineSpacingDropdown {
                    objectName: "lineSpacingDropdown"
                    anchors.verticalCenter: parent.verticalCenter
                    currentSpacing: page.vm ? page.vm.currentLineSpacing : 0
                    onSpacingSelected: function(spacing) { if (page.vm) page.vm.setLineSpacing(spacing) }
                    onCustomSpacingRequested: page.ribbon.paraFormatRequested()
                }
            }
            Row {
                spacing: 1
                BxBulletDropdown {
                    objectName: "bulletDropdown"
                    anchors.verticalCenter: parent.verticalCenter
                    currentBullet: page.vm ? page.vm.currentBullet : "none"
                    onBulletSelected: function(type) {
                        if (!page.vm)
                            return
                        if (type === "picture")
                            page.ribbon.dialogs.bulletPictureDialog.open()
                        else
                            page.vm.applyBullet(type)
                    }
                }
                Item { width: BxSpacing.xs; height: 1 }
                BxRibbonButton {
                    objectName: "ribbonIndentButton"
                    displayMode: "small"
                    iconSource: "qrc:/icons/indent.svg"
                    tooltipText: qsTr("들여쓰기")
                    onClicked: if (page.vm) page.vm.increaseIndent()
                }
                BxRibbonButton {
                    objectName: "ribbonOutdentButton"
                    displayMode: "small"
                    iconSource: "qrc:/icons/outdent.svg"
                    tooltipText: qsTr("내어쓰기")
                    onClicked: if (page.vm) page.vm.decreaseIndent()
                }
                BxRibbonButton {
                    objectName: "ribbonOutlineDemoteButton"
                    displayMode: "small"
                    iconSource: "qrc:/icons/chevron-right.svg"
                    tooltipText: qsTr("개요 수준 내림")
                    onClicked: if (page.vm) page.vm.increaseOutlineLevel()
                }
                BxRibbonButton {
                    objectName: "ribbonOutlinePromoteButton"
                    displayMode: "small"
                    iconSource: "qrc:/icons/chevron-left.svg"
                    tooltipText: qsTr("개요 수준 올림")
                    onClicked: if (page.vm) page.vm.decreaseOutlineLevel()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("스타일")
        height: parent.height
        BxStyleGallery {
            objectName: "styleGallery"
            editorViewModel: page.vm
            currentStyle: page.vm ? page.vm.currentStyleName : "Normal"
            onStyleSelected: function(styleName) { if (page.vm) page.vm.applyStyle(styleName) }
        }
        BxRibbonButton {
            objectName: "ribbonHomeStyleManagerButton"
            displayMode: "small"
            text: qsTr("스타일 관리자")
            iconSource: "qrc:/icons/list-ordered.svg"
            tooltipText: qsTr("스타일 편집 / 추가 / 삭제")
            onClicked: page.ribbon.dialogs.openDialog("styleManagerDialog")
        }
    }

    BxRibbonGroup {
        label: qsTr("편집")
        showSeparator: false
        height: parent.height
        Column {
            spacing: BxSpacing.xxs
            Row {
                spacing: BxSpacing.xxs
                BxRibbonButton {
                    objectName: "ribbonHomeFindButton"
                    displayMode: "small"
                    text: qsTr("찾기")
                    iconSource: "qrc:/icons/search.svg"
                    tooltipText: qsTr("찾기") + page.ribbon._keyHint("edit.find")
                    onClicked: page.ribbon.findRequested()
                }
                BxRibbonButton {
                    objectName: "ribbonHomeReplaceButton"
                    displayMode: "small"
                    text: qsTr("바꾸기")
                    iconSource: "qrc:/icons/replace.svg"
                    tooltipText: qsTr("바꾸기") + page.ribbon._keyHint("edit.replace")
                    onClicked: page.ribbon.findReplaceRequested()
                }
            }
            Row {
                spacing: BxSpacing.xxs
                BxRibbonButton {
                    objectName: "ribbonHomeUndoButton"
                    displayMode: "small"
                    iconSource: "qrc:/icons/undo-2.svg"
                    tooltipText: qsTr("실행 취소") + page.ribbon._keyHint("edit.undo")
                    enabled: page.vm ? page.vm.canUndo : false
                    onClicked: if (page.vm) page.vm.undo()
                }
                BxRibbonButton {
                    objectName: "ribbonHomeRedoButton"
                    displayMode: "small"
                    iconSource: "qrc:/icons/redo-2.svg"
                    tooltipText: qsTr("다시 실행") + page.ribbon._keyHint("edit.redo")
                    enabled: page.vm ? page.vm.canRedo : false
                    onClicked: if (page.vm) page.vm.redo()
                }
            }
        }
    }
}
