import QtQuick
import QtQuick.Controls
import brixo.Theme

// Page tab: paper size, margins, orientation and columns; page colour,
// borders and watermark; header, footer and page numbers; section
// alternation; and the window's page, character, paragraph and go-to dialogs.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_page"

    readonly property var vm: viewModel

    function _setMargins(points) {
        if (!vm)
            return
        vm.marginTop = points
        vm.marginBottom = points
        vm.marginLeft = points
        vm.marginRight = points
    }

    // Header or footer: the caret goes into it, added first when the
    // section has none (and says so), unless the document is locked.
    function _insertHeaderFooter(header) {
        if (!vm)
            return
        var added = header ? vm.insertHeader() : vm.insertFooter()
        if (!added && (vm.readOnly || vm.formModeEnabled)) {
            ribbon.showMessage(header ? qsTr("문서가 잠겨 있어 머리글을 넣을 수 없습니다")
                                      : qsTr("문서가 잠겨 있어 바닥글을 넣을 수 없습니다"))
            return
        }
        if (added)
            ribbon.showMessage(header ? qsTr("머리글이 추가되었습니다") : qsTr("바닥글이 추가되었습니다"))
        ribbon.headerFooterEditRequested(header, added)
    }

    BxRibbonGroup {
        label: qsTr("페이지 설정")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                id: paperButton
                objectName: "ribbonPagePaperSizeButton"
                text: qsTr("용지 크기")
                iconSource: "qrc:/icons/file-text.svg"
                displayMode: "large"
                tooltipText: qsTr("용지 크기 설정")
                onClicked: paperMenu.popup(paperButton, 0, paperButton.height + 2)
                Menu {
                    id: paperMenu
                    objectName: "paperSizeMenu"
                    background: BxMenuPanel {}
                    MenuItem {
                        objectName: "paperSize_A4"
                        text: "A4 (210 x 297 mm)"
                        onTriggered: if (page.vm) page.vm.setPaperSize("A4")
                    }
                    MenuItem {
                        objectName: "paperSize_Letter"
                        text: "Letter (8.5 x 11 in)"
                        onTriggered: if (page.vm) page.vm.setPaperSize("Letter")
                    }
                    MenuItem {
                        objectName: "paperSize_Legal"
                        text: "Legal (8.5 x 14 in)"
                        onTriggered: if (page.vm) page.vm.setPaperSize("Legal")
                    }
                    MenuItem {
                        objectName: "paperSize_B5"
                        text: "B5 (176 x 250 mm)"
                        onTriggered: if (page.vm) page.vm.setPaperSize("B5")
                    }
                    MenuItem {
                        objectName: "paperSize_A3"
                        text: "A3 (297 x 420 mm)"
                        onTriggered: if (page.vm) page.vm.setPaperSize("A3")
                    }
                }
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    id: marginsButton
                    objectName: "ribbonPageMarginsButton"
                    displayMode: "small"
                    text: qsTr("여백")
                    iconSource: "qrc:/icons/columns-2.svg"
                    tooltipText: qsTr("페이지 여백 설정")
                    onClicked: marginMenu.popup(marginsButton, 0, marginsButton.height + 2)
                    Menu {
                        id: marginMenu
                        objectName: "marginMenu"
                        background: BxMenuPanel {}
                        MenuItem {
                            objectName: "marginNormalItem"
                            text: qsTr("표준 (25.4mm)")
                            onTriggered: page._setMargins(72.0)
                        }
                        MenuItem {
                            objectName: "marginNarrowItem"
                            text: qsTr("좁게 (12.7mm)")
                            onTriggered: page._setMargins(36.0)
                        }
                        MenuItem {
                            objectName: "marginWideItem"
                            text: qsTr("넓게 (50.8mm)")
                            onTriggered: page._setMargins(144.0)
                        }
                    }
                }
                BxRibbonButton {
                    objectName: "ribbonPageOrientationButton"
                    displayMode: "small"
                    text: qsTr("방향")
                    iconSource: "qrc:/icons/rotate-cw.svg"
                    tooltipText: qsTr("세로/가로 방향")
                    onClicked: if (page.vm) page.vm.landscapeOrientation = !page.vm.landscapeOrientation
                }
                BxRibbonButton {
                    id: columnsButton
                    objectName: "ribbonPageColumnsButton"
                    displayMode: "small"
                    text: qsTr("다단")
                    iconSource: "qrc:/icons/columns-3.svg"
                    tooltipText: qsTr("다단 설정")
                    onClicked: columnMenu.popup(columnsButton, 0, columnsButton.height + 2)
                    Menu {
                        id: columnMenu
                        objectName: "columnMenu"
                        background: BxMenuPanel {}
                        MenuItem {
                            objectName: "columns1Item"
                            text: qsTr("1단")
                            onTriggered: if (page.vm) page.vm.setColumnCount(1)
                        }
                        MenuItem {
                            objectName: "columns2Item"
                            text: qsTr("2단")
                            onTriggered: if (page.vm) page.vm.setColumnCount(2)
                        }
                        MenuItem {
                            objectName: "columns3Item"
                            text: qsTr("3단")
                            onTriggered: if (page.vm) page.vm.setColumnCount(3)
                        }
                        MenuSeparator {}
                        Menu {
                            id: columnGapMenu
                            objectName: "columnGapMenu"
                            background: BxMenuPanel {}
                            title: qsTr("단 간격")
                            enabled: page.vm ? page.vm.columnCount > 1 : false
                            MenuItem {
                                objectName: "columnGapNarrow"
                                text: qsTr("좁게")
                                onTriggered: if (page.vm) page.vm.setColumnDef(page.vm.columnCount, 18)
                            }
                            MenuItem {
                                objectName: "columnGapNormal"
                                text: qsTr("보통")
                                onTriggered: if (page.vm) page.vm.setColumnDef(page.vm.columnCount, 36)
                            }
                            MenuItem {
                                objectName: "columnGapWide"
                                text: qsTr("넓게")
                                onTriggered: if (page.vm) page.vm.setColumnDef(page.vm.columnCount, 60)
                            }
                        }
                    }
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("페이지 배경")
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonPagePageColourButton"
                displayMode: "small"
                text: qsTr("페이지 색")
                iconSource: "qrc:/icons/palette.svg"
                tooltipText: qsTr("페이지 배경색 설정")
                onClicked: page.ribbon.dialogs.openDialog("pageBackgroundDialog")
            }
            BxRibbonButton {
                objectName: "ribbonPagePageBorderButton"
                displayMode: "small"
                text: qsTr("테두리")
                iconSource: "qrc:/icons/square-code.svg"
                tooltipText: qsTr("페이지 테두리 설정")
                onClicked: page.ribbon.dialogs.openDialog("pageBorderDialog")
            }
            BxRibbonButton {
                objectName: "ribbonPageWatermarkButton"
                displayMode: "small"
                text: qsTr("워터마크")
                iconSource: "qrc:/icons/stamp.svg"
                tooltipText: qsTr("워터마크 삽입")
                onClicked: page.ribbon.openWatermarkDialog()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("머리글/바닥글")
        showSeparator: false
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonPageHeaderButton"
                displayMode: "small"
                text: qsTr("머리글")
                iconSource: "qrc:/icons/heading-1.svg"
                tooltipText: qsTr("머리글 편집")
                onClicked: page._insertHeaderFooter(true)
            }
            BxRibbonButton {
                objectName: "ribbonPageFooterButton"
                displayMode: "small"
                text: qsTr("바닥글")
                iconSource: "qrc:/icons/minus.svg"
                tooltipText: qsTr("바닥글 편집")
                onClicked: page._insertHeaderFooter(false)
            }
            BxRibbonButton {
                id: pageNumberButton
                objectName: "ribbonPagePageNumberButton"
                displayMode: "small"
                text: qsTr("쪽 번호")
                iconSource: "qrc:/icons/hash.svg"
                tooltipText: qsTr("쪽 번호 형식")
                onClicked: pageNumberMenu.popup(pageNumberButton, 0, pageNumberButton.height + 2)
                Menu {
                    id: pageNumberMenu
                    objectName: "pageNumberMenu"
                    background: BxMenuPanel {}
                    MenuItem {
                        objectName: "pageNumber_arabic"
                        text: qsTr("1, 2, 3 (아라비아 숫자)")
                        onTriggered: if (page.vm) page.vm.setPageNumberFormat("arabic")
                    }
                    MenuItem {
                        objectName: "pageNumber_roman"
                        text: qsTr("i, ii, iii (로마 숫자)")
                        onTriggered: if (page.vm) page.vm.setPageNumberFormat("roman")
                    }
                    MenuItem {
                        objectName: "pageNumber_alpha"
                        text: qsTr("a, b, c (영문자)")
                        onTriggered: if (page.vm) page.vm.setPageNumberFormat("alpha")
                    }
                    MenuItem {
                        objectName: "pageNumber_none"
                        text: qsTr("없음")
                        onTriggered: if (page.vm) page.vm.setPageNumberFormat("none")
                    }
                    MenuSeparator {}
                    // The page's number and the number of pages as fields at
                    // the caret, in a header, a footer or the body.
                    MenuItem {
                        objectName: "pageNumber_insertPage"
                        text: qsTr("쪽 번호 넣기")
                        onTriggered: if (page.vm) page.vm.insertText("{page}")
                    }
                    MenuItem {
                        objectName: "pageNumber_insertPages"
                        text: qsTr("전체 쪽 수 넣기")
                        onTriggered: if (page.vm) page.vm.insertText("{pages}")
                    }
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("섹션 교대")
        showSeparator: false
        height: parent.height
        BxRibbonButton {
            objectName: "ribbonPageSectionAlternationButton"
            displayMode: "small"
            text: qsTr("섹션 교대")
            iconSource: "qrc:/icons/layers.svg"
            tooltipText: qsTr("섹션 교대 설정 (첫 페이지/짝수 페이지/여백)")
            onClicked: page.ribbon.dialogs.openDialog("sectionAlternationDialog")
        }
    }

    BxRibbonGroup {
        label: qsTr("고급")
        showSeparator: false
        height: parent.height
        Grid {
            rows: page.ribbon.smallButtonRows
            flow: Grid.TopToBottom
            rowSpacing: 1
            columnSpacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonPagePageSetupButton"
                displayMode: "small"
                text: qsTr("페이지 설정…")
                iconSource: "qrc:/icons/file-text.svg"
                tooltipText: qsTr("페이지 설정 다이얼로그")
                onClicked: page.ribbon.pageSetupRequested()
            }
            BxRibbonButton {
                objectName: "ribbonPageCharFormatButton"
                displayMode: "small"
                text: qsTr("글자 속성…")
                iconSource: "qrc:/icons/type.svg"
                tooltipText: qsTr("글자 속성") + page.ribbon._keyHint("format.charDialog")
                onClicked: page.ribbon.charFormatRequested()
            }
            BxRibbonButton {
                objectName: "ribbonPageParaFormatButton"
                displayMode: "small"
                text: qsTr("문단 속성…")
                iconSource: "qrc:/icons/align-justify.svg"
                tooltipText: qsTr("문단 속성")
                onClicked: page.ribbon.paraFormatRequested()
            }
            BxRibbonButton {
                objectName: "ribbonPageGoToButton"
                displayMode: "small"
                text: qsTr("찾아가기…")
                iconSource: "qrc:/icons/scan-text.svg"
                tooltipText: qsTr("쪽이나 책갈피 등으로 이동") + page.ribbon._keyHint("navigate.goTo")
                onClicked: page.ribbon.goToRequested()
            }
        }
    }
}
