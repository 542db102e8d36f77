import QtQuick
import QtQuick.Controls
import brixo.Theme

// View tab: side panels, drawing aids, what the window shows, zoom, fit
// presets, focus mode, full screen and the colour theme. Nothing here
// changes the document.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_view"

    readonly property var vm: viewModel

    BxRibbonGroup {
        label: qsTr("보기 모드")
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonViewOutlineViewButton"
                displayMode: "small"
                text: qsTr("개요 보기")
                iconSource: "qrc:/icons/list-tree.svg"
                tooltipText: qsTr("문서 개요 패널 토글")
                onClicked: page.ribbon.outlinePanelToggled()
            }
            BxRibbonButton {
                objectName: "ribbonViewTrackChangesButton"
                displayMode: "small"
                text: qsTr("변경 내용")
                iconSource: "qrc:/icons/git-compare.svg"
                tooltipText: qsTr("변경 추적 패널 토글")
                onClicked: page.ribbon.reviewPanelToggled()
            }
            BxRibbonButton {
                objectName: "ribbonViewCommentsButton"
                displayMode: "small"
                text: qsTr("메모")
                iconSource: "qrc:/icons/message-circle.svg"
                tooltipText: qsTr("댓글 패널 토글")
                onClicked: page.ribbon.commentPanelToggled()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("표시")
        height: parent.height
        Row {
            spacing: 1
            BxRibbonToggleButton {
                objectName: "ribbonGridSettingsToggle"
                iconSource: "qrc:/icons/columns-3.svg"
                ToolTip.text: qsTr("눈금자 / 그리드 설정…")
                ToolTip.visible: hovered
                ToolTip.delay: 400
                // Lit while its dialog is open, never left lit after it.
                shownState: page.ribbon.dialogs.gridSettingsDialog
                            ? page.ribbon.dialogs.gridSettingsDialog.visible : false
                onClicked: page.ribbon.dialogs.openDialog("gridSettingsDialog")
            }
            BxRibbonToggleButton {
                objectName: "ribbonGridToggle"
                iconSource: "qrc:/icons/grip-vertical.svg"
                ToolTip.text: qsTr("격자")
                ToolTip.visible: hovered
                ToolTip.delay: 400
                shownState: page.vm ? page.vm.gridVisible : false
                onClicked: if (page.vm) page.vm.gridVisible = checked
            }
            BxRibbonToggleButton {
                objectName: "ribbonFormattingMarksButton"
                iconSource: "qrc:/icons/pilcrow.svg"
                ToolTip.text: qsTr("조판 부호") + page.ribbon._keyHint("view.formattingMarks")
                ToolTip.visible: hovered
                ToolTip.delay: 400
                shownState: page.vm ? page.vm.showFormattingMarks : false
                onClicked: if (page.vm) page.vm.toggleFormattingMarks()
            }
            BxRibbonToggleButton {
                objectName: "ribbonMarginGuidesButton"
                iconSource: "qrc:/icons/scan-text.svg"
                ToolTip.text: qsTr("여백 가이드")
                ToolTip.visible: hovered
                ToolTip.delay: 400
                shownState: page.vm ? page.vm.marginGuidesVisible : false
                onClicked: if (page.vm) page.vm.toggleMarginGuides()
            }
            BxRibbonToggleButton {
                objectName: "ribbonFormatPanelButton"
                iconSource: "qrc:/icons/panel-right.svg"
                ToolTip.text: qsTr("서식 패널") + page.ribbon._keyHint("view.formatPanel")
                ToolTip.visible: hovered
                ToolTip.delay: 400
                shownState: page.vm ? page.vm.formatPanelVisible : false
                onClicked: if (page.vm) page.vm.toggleFormatPanel()
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonShowImagesButton"
                    displayMode: "small"
                    text: qsTr("그림")
                    tooltipText: qsTr("그림 표시 / 숨김 (자리와 쪽수는 그대로)")
                    onClicked: page.ribbon.showImagesToggleRequested()
                }
                BxRibbonButton {
                    objectName: "ribbonStatusBarButton"
                    displayMode: "small"
                    text: qsTr("상황 선")
                    tooltipText: qsTr("상태 표시줄 보이기 / 감추기")
                    onClicked: page.ribbon.statusBarToggleRequested()
                }
                BxRibbonButton {
                    objectName: "ribbonDocTabsButton"
                    displayMode: "small"
                    text: qsTr("문서 탭")
                    tooltipText: qsTr("문서 탭 보이기 / 감추기")
                    onClicked: page.ribbon.docTabsToggleRequested()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("확대/축소")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonViewZoomInButton"
                    displayMode: "small"
                    iconSource: "qrc:/icons/zoom-in.svg"
                    tooltipText: qsTr("확대") + page.ribbon._keyHint("view.zoomIn")
                    onClicked: if (page.vm) page.vm.zoom = page.vm.zoom + 0.1
                }
                BxRibbonButton {
                    objectName: "ribbonViewZoomOutButton"
                    displayMode: "small"
                    iconSource: "qrc:/icons/zoom-out.svg"
                    tooltipText: qsTr("축소") + page.ribbon._keyHint("view.zoomOut")
                    onClicked: if (page.vm) page.vm.zoom = page.vm.zoom - 0.1
                }
                BxRibbonButton {
                    objectName: "ribbonViewZoomResetButton"
                    displayMode: "small"
                    // Shows the zoom in effect, as the status bar does; a
                    // click returns it to 100 %.
                    text: page.vm ? Math.round(page.vm.zoom * 100) + "%" : "100%"
                    tooltipText: qsTr("확대/축소 초기화") + page.ribbon._keyHint("view.zoomReset")
                    onClicked: if (page.vm) page.vm.zoom = 1.0
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("맞춤 보기")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            Grid {
                anchors.verticalCenter: parent.verticalCenter
                rows: page.ribbon.smallButtonRows
                flow: Grid.TopToBottom
                rowSpacing: 1
                columnSpacing: BxSpacing.xxs
                BxRibbonButton {
                    objectName: "ribbonFitWidthButton"
                    displayMode: "small"
                    text: qsTr("폭 맞춤")
                    tooltipText: qsTr("페이지 폭에 맞춤")
                    onClicked: page.ribbon.fitWidthRequested()
                }
                BxRibbonButton {
                    objectName: "ribbonFitPageButton"
                    displayMode: "small"
                    text: qsTr("쪽 맞춤")
                    tooltipText: qsTr("한 페이지 전체 보기")
                    onClicked: page.ribbon.fitPageRequested()
                }
                BxRibbonButton {
                    objectName: "ribbonViewFocusButton"
                    displayMode: "small"
                    text: qsTr("포커스")
                    tooltipText: qsTr("도구 모음을 접고 문서에 집중")
                    onClicked: page.ribbon.focusModeToggleRequested()
                }
                BxRibbonButton {
                    objectName: "ribbonViewFullScreenButton"
                    displayMode: "small"
                    text: qsTr("전체 화면")
                    tooltipText: qsTr("전체 화면으로 보기 / 돌아가기")
                    onClicked: page.ribbon.fullScreenToggleRequested()
                }
                BxRibbonButton {
                    objectName: "ribbonMultiPageButton"
                    displayMode: "small"
                    text: qsTr("여러 쪽")
                    tooltipText: qsTr("여러 페이지 보기")
                    onClicked: page.ribbon.multiPageRequested()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("테마")
        showSeparator: false
        height: parent.height
        Column {
            spacing: 1
            BxRibbonToggleButton {
                objectName: "ribbonViewDarkModeToggle"
                iconSource: "qrc:/icons/moon.svg"
                ToolTip.text: qsTr("다크 모드")
                ToolTip.visible: hovered
                ToolTip.delay: 400
                shownState: BxColors.isDark
                onClicked: BxColors.setTheme(checked ? "dark" : "light")
            }
            BxRibbonButton {
                objectName: "ribbonViewThemeHighContrastButton"
                displayMode: "small"
                text: qsTr("고대비")
                iconSource: "qrc:/icons/contrast.svg"
                tooltipText: qsTr("고대비 모드")
                onClicked: BxColors.setTheme("highContrast")
            }
        }
    }
}
