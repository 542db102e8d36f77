import QtQuick
import brixo.Theme

// File tab: new, open, save and save as; templates; PDF export, printing,
// print preview and sharing the text.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_file"

    BxRibbonGroup {
        label: qsTr("파일")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonFileNewDocButton"
                text: qsTr("새 문서")
                iconSource: "qrc:/icons/file-plus.svg"
                displayMode: "large"
                tooltipText: qsTr("새 문서") + page.ribbon._keyHint("file.new")
                onClicked: page.ribbon.newDocumentRequested()
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonOpenButton"
                    text: qsTr("열기")
                    iconSource: "qrc:/icons/folder-open.svg"
                    displayMode: "small"
                    tooltipText: qsTr("열기") + page.ribbon._keyHint("file.open")
                    onClicked: page.ribbon.openDocumentRequested()
                }
                BxRibbonButton {
                    objectName: "ribbonSaveButton"
                    text: qsTr("저장")
                    iconSource: "qrc:/icons/save.svg"
                    displayMode: "small"
                    tooltipText: qsTr("저장") + page.ribbon._keyHint("file.save")
                    onClicked: page.ribbon.saveDocumentRequested()
                }
                BxRibbonButton {
                    objectName: "ribbonSaveAsButton"
                    text: qsTr("다른 이름")
                    iconSource: "qrc:/icons/save-all.svg"
                    displayMode: "small"
                    tooltipText: qsTr("다른 이름으로 저장") + page.ribbon._keyHint("file.saveAs")
                    onClicked: page.ribbon.saveAsRequested()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("서식")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonTemplateNewButton"
                text: qsTr("서식에서")
                iconSource: "qrc:/icons/file-text.svg"
                displayMode: "large"
                tooltipText: qsTr("서식에서 새 문서 만들기")
                onClicked: page.ribbon.dialogs.openDialog("templateDialog", "showUse")
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonTemplateSaveButton"
                    text: qsTr("서식 저장")
                    iconSource: "qrc:/icons/save.svg"
                    displayMode: "small"
                    tooltipText: qsTr("현재 문서를 서식으로 저장")
                    onClicked: page.ribbon.dialogs.openDialog("templateDialog", "showSave")
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("출력")
        showSeparator: false
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonFileExportButton"
                text: qsTr("내보내기")
                iconSource: "qrc:/icons/download.svg"
                displayMode: "large"
                tooltipText: qsTr("PDF 내보내기")
                onClicked: page.ribbon.openPdfExportDialog()
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonFilePrintButton"
                    text: qsTr("인쇄")
                    iconSource: "qrc:/icons/printer.svg"
                    displayMode: "small"
                    tooltipText: qsTr("인쇄") + page.ribbon._keyHint("file.print")
                    onClicked: if (page.viewModel) page.viewModel.printDocument()
                }
                BxRibbonButton {
                    objectName: "ribbonFilePrintPreviewButton"
                    text: qsTr("미리보기")
                    iconSource: "qrc:/icons/eye.svg"
                    displayMode: "small"
                    tooltipText: qsTr("인쇄 미리보기") + page.ribbon._keyHint("view.preview")
                    onClicked: page.ribbon.printPreviewRequested()
                }
                BxRibbonButton {
                    objectName: "ribbonFileShareButton"
                    text: qsTr("공유")
                    iconSource: "qrc:/icons/share-2.svg"
                    displayMode: "small"
                    tooltipText: qsTr("공유")
                    onClicked: {
                        if (!page.viewModel)
                            return
                        if (page.viewModel.shareDocument())
                            page.ribbon.showMessage(qsTr("클립보드에 복사됨"))
                        else
                            page.ribbon.showMessage(qsTr("배포용 문서는 복사할 수 없습니다"))
                    }
                }
            }
        }
    }
}
