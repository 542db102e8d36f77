import QtQuick
import QtQuick.Controls
import brixo.Theme

// Picture Tools tab: how the picture at the caret is placed, its size, lock
// and crop, its stacking order, and picture insertion, captions and the
// table of figures. A locked document is said to be locked before any other
// reason is guessed.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_pictureTools"

    readonly property var vm: viewModel

    function _say(text) { page.ribbon.showMessage(text) }
    function _selectFirst() { _say(qsTr("이미지를 선택한 뒤 눌러 주세요")) }

    // Why the document refuses to change a picture, or "" when it does not;
    // form mode refuses placement but not the order and size.
    function _lockReason(placement) {
        if (vm.readOnly)
            return qsTr("편집 제한이 걸려 있어 그림을 고칠 수 없습니다")
        if (placement && vm.formModeEnabled)
            return qsTr("양식 모드에서는 그림을 고칠 수 없습니다")
        return ""
    }

    function _editable(placement) {
        var reason = _lockReason(placement)
        if (reason.length > 0)
            _say(reason)
        return reason.length === 0
    }

    function insertCaption() {
        if (!vm || !_editable(false))
            return
        vm.insertCaption("그림", "")
    }

    function insertFigureList() {
        if (!vm || !_editable(false))
            return
        if (!vm.insertListOfCaptions("그림"))
            _say(qsTr("캡션을 단 그림이 없어 목차를 만들지 못했습니다"))
    }

    function wrapInline() {
        if (!vm || !_editable(true))
            return
        if (!vm.setImageWrap("inline"))
            _selectFirst()
    }

    function wrapBeside() {
        if (!vm || !_editable(true))
            return
        var next = vm.imageWrap() === "left" ? "right" : "left"
        if (!vm.setImageWrap(next)) {
            _selectFirst()
            return
        }
        _say(next === "left" ? qsTr("왼쪽에 배치했습니다 — 다시 누르면 오른쪽")
                             : qsTr("오른쪽에 배치했습니다 — 다시 누르면 왼쪽"))
    }

    function wrapPage() {
        if (!vm || !_editable(true))
            return
        if (vm.setImageWrap("page"))
            _say(qsTr("페이지에 고정했습니다 — 끌어서 옮길 수 있습니다"))
        else
            _selectFirst()
    }

    function originalSize() {
        if (!vm || !_editable(false))
            return
        if (!vm.resetImageSize())
            _selectFirst()
    }

    function toggleAspectLock() {
        if (!vm)
            return
        vm.setImageAspectLocked(!vm.imageAspectLocked())
        _say(vm.imageAspectLocked() ? qsTr("비율을 고정합니다") : qsTr("비율 고정을 해제했습니다"))
    }

    function crop() {
        if (!vm)
            return
        var cut = vm.imageCrop()
        if (!cut || cut.length !== 4) {
            _say(qsTr("자를 그림이 없습니다"))
            return
        }
        page.ribbon.dialogs.openDialog("imageCropDialog")
    }

    function arrange(step) {
        if (!vm || !_editable(false))
            return
        if (vm.arrangeImage(step)) {
            _say(step > 0 ? qsTr("앞으로 가져왔습니다") : qsTr("뒤로 보냈습니다"))
            return
        }
        var wrap = vm.imageWrap()
        if (!wrap || wrap.length === 0)
            _say(qsTr("그림을 고른 뒤 누르세요"))
        else if (wrap === "inline")
            _say(qsTr("글 속 그림은 다른 그림과 겹치지 않습니다 — 글 옆이나 페이지 기준으로 띄운 그림에 씁니다"))
        else
            _say(step > 0 ? qsTr("이미 맨 앞에 있습니다") : qsTr("이미 맨 뒤에 있습니다"))
    }

    BxRibbonGroup {
        label: qsTr("삽입")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonPictureInsertPictureButton"
                displayMode: "large"
                text: qsTr("그림 삽입")
                iconSource: "qrc:/icons/image.svg"
                tooltipText: qsTr("파일에서 그림 삽입")
                onClicked: page.ribbon.openImageDialog()
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonPictureCaptionButton"
                    displayMode: "small"
                    text: qsTr("캡션")
                    iconSource: "qrc:/icons/text-cursor-input.svg"
                    tooltipText: qsTr("그림 아래 캡션")
                    onClicked: page.insertCaption()
                }
                BxRibbonButton {
                    objectName: "ribbonPictureTableOfFiguresButton"
                    displayMode: "small"
                    text: qsTr("그림 목차")
                    iconSource: "qrc:/icons/list-tree.svg"
                    tooltipText: qsTr("그림 목차 삽입")
                    onClicked: page.insertFigureList()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("배치")
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonImageWrapInlineButton"
                displayMode: "small"
                text: qsTr("글자 기준")
                iconSource: "qrc:/icons/text.svg"
                tooltipText: qsTr("글자와 함께 이동")
                onClicked: page.wrapInline()
            }
            BxRibbonButton {
                objectName: "ribbonImageWrapParaButton"
                displayMode: "small"
                text: qsTr("문단 기준")
                iconSource: "qrc:/icons/align-left.svg"
                tooltipText: qsTr("문단에 고정")
                onClicked: page.wrapBeside()
            }
            BxRibbonButton {
                objectName: "ribbonImageWrapPageButton"
                displayMode: "small"
                text: qsTr("페이지 기준")
                iconSource: "qrc:/icons/file-text.svg"
                tooltipText: qsTr("페이지에 고정 (글 앞)")
                onClicked: page.wrapPage()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("크기")
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonImageOriginalSizeButton"
                displayMode: "small"
                text: qsTr("원본 크기")
                iconSource: "qrc:/icons/square-code.svg"
                tooltipText: qsTr("배율 100%")
                onClicked: page.originalSize()
            }
            BxRibbonButton {
                objectName: "ribbonImageAspectLockButton"
                displayMode: "small"
                text: qsTr("비율 고정")
                iconSource: "qrc:/icons/square-code.svg"
                tooltipText: qsTr("넓이/높이 비율 고정")
                onClicked: page.toggleAspectLock()
            }
            BxRibbonButton {
                objectName: "ribbonImageCropButton"
                displayMode: "small"
                text: qsTr("자르기")
                iconSource: "qrc:/icons/scan-text.svg"
                tooltipText: qsTr("이미지 자르기")
                onClicked: page.crop()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("순서")
        height: parent.height
        showSeparator: false
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonImageForwardButton"
                displayMode: "small"
                text: qsTr("앞으로")
                iconSource: "qrc:/icons/chevron-up.svg"
                tooltipText: qsTr("앞으로 가져오기")
                onClicked: page.arrange(1)
            }
            BxRibbonButton {
                objectName: "ribbonImageBackwardButton"
                displayMode: "small"
                text: qsTr("뒤로")
                iconSource: "qrc:/icons/chevron-down.svg"
                tooltipText: qsTr("뒤로 보내기")
                onClicked: page.arrange(-1)
            }
        }
    }
}
