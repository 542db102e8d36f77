import QtQuick
import QtQuick.Controls
import brixo.Theme

// Tools tab: the typo check and word count, the two protections of a
// document (form mode and the editing restriction), the watermark, change
// tracking and bookmarks. Every outcome is told through the ribbon's message.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_tools"

    readonly property var vm: viewModel

    function _say(text) { page.ribbon.showMessage(text) }

    function typoCheck() {
        if (!vm)
            return
        var n = vm.checkSpelling()
        if (n < 0)
            _say(qsTr("오타 검사 사전을 불러올 수 없습니다"))
        else if (n === 0)
            _say(qsTr("찾은 오타 없음"))
        else
            _say(qsTr("오타 검사: %1개 항목 표시").arg(n))
    }

    function wordCount() {
        if (!vm)
            return
        _say(qsTr("단어: %1  |  문자: %2  |  페이지: %3").arg(vm.wordCount).arg(vm.charCount).arg(vm.pageCount))
    }

    function toggleFormMode() {
        if (!vm)
            return
        vm.formModeEnabled = !vm.formModeEnabled
        _say(vm.formModeEnabled ? qsTr("양식 필드만 편집할 수 있습니다") : qsTr("양식 모드를 해제했습니다"))
    }

    function toggleReadOnly() {
        if (!vm)
            return
        vm.readOnly = !vm.readOnly
        _say(vm.readOnly ? qsTr("문서가 읽기 전용으로 보호되었습니다") : qsTr("문서 편집이 허용되었습니다"))
    }

    function acceptAll() {
        if (!vm)
            return
        _say(vm.acceptAllChanges() ? qsTr("모든 변경이 수락되었습니다")
                                   : qsTr("문서가 잠겨 있어 변경을 수락할 수 없습니다"))
    }

    function rejectAll() {
        if (!vm)
            return
        _say(vm.rejectAllChanges() ? qsTr("모든 변경이 거부되었습니다")
                                   : qsTr("문서가 잠겨 있어 변경을 거부할 수 없습니다"))
    }

    function addBookmark() {
        if (!vm)
            return
        _say(page.ribbon.addAutoBookmark() ? qsTr("책갈피가 추가되었습니다")
                                           : qsTr("문서가 잠겨 있어 책갈피를 넣을 수 없습니다"))
    }

    function goToBookmark() {
        if (!vm)
            return
        var names = vm.bookmarkNames()
        if (!names || names.length === 0) {
            _say(qsTr("저장된 책갈피가 없습니다"))
            return
        }
        vm.goToBookmark(names[names.length - 1])
        _say(qsTr("책갈피로 이동했습니다"))
    }

    BxRibbonGroup {
        label: qsTr("교정")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonToolsSpellingButton"
                displayMode: "large"
                text: qsTr("오타 검사")
                iconSource: "qrc:/icons/spell-check.svg"
                tooltipText: qsTr("오타 검사 — 한국어는 사전에 없는 낱말, 영어는 맞춤법 오류를 표시")
                onClicked: page.typoCheck()
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonToolsWordCountButton"
                    displayMode: "small"
                    text: qsTr("단어 수")
                    iconSource: "qrc:/icons/type.svg"
                    tooltipText: qsTr("단어 수 확인")
                    onClicked: page.wordCount()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("문서 보호")
        height: parent.height
        Grid {
            rows: page.ribbon.smallButtonRows
            flow: Grid.TopToBottom
            rowSpacing: 1
            columnSpacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonFormModeButton"
                displayMode: "small"
                text: page.vm && page.vm.formModeEnabled ? qsTr("양식 모드 해제") : qsTr("양식 모드")
                iconSource: "qrc:/icons/clipboard-check.svg"
                tooltipText: qsTr("양식 필드만 편집할 수 있게 잠급니다")
                onClicked: page.toggleFormMode()
            }
            BxRibbonButton {
                objectName: "ribbonToolsReadOnlyButton"
                displayMode: "small"
                text: page.vm && page.vm.readOnly ? qsTr("편집 허용") : qsTr("편집 제한")
                iconSource: page.vm && page.vm.readOnly ? "qrc:/icons/eye.svg" : "qrc:/icons/eye-off.svg"
                tooltipText: qsTr("문서 편집 제한 토글")
                onClicked: page.toggleReadOnly()
            }
            BxRibbonButton {
                objectName: "ribbonToolsWatermarkButton"
                displayMode: "small"
                text: qsTr("워터마크")
                iconSource: "qrc:/icons/stamp.svg"
                tooltipText: qsTr("워터마크 삽입")
                onClicked: page.ribbon.openWatermarkDialog()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("변경 추적")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonToolsTrackChangesToggle"
                displayMode: "large"
                text: qsTr("변경 추적")
                iconSource: "qrc:/icons/pencil.svg"
                tooltipText: qsTr("변경 내용 추적 ON/OFF")
                checkable: true
                checked: page.vm ? page.vm.trackChangesEnabled === true : false
                onClicked: {
                    if (page.vm)
                        page.vm.trackChangesEnabled = !page.vm.trackChangesEnabled
                    // Only the document's state is shown.
                    checked = Qt.binding(function() { return page.vm ? page.vm.trackChangesEnabled === true : false })
                }
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonToolsAcceptAllButton"
                    displayMode: "small"
                    text: qsTr("모두 수락")
                    iconSource: "qrc:/icons/check-circle.svg"
                    tooltipText: qsTr("모든 변경 수락")
                    onClicked: page.acceptAll()
                }
                BxRibbonButton {
                    objectName: "ribbonToolsRejectAllButton"
                    displayMode: "small"
                    text: qsTr("모두 거부")
                    iconSource: "qrc:/icons/x-circle.svg"
                    tooltipText: qsTr("모든 변경 거부")
                    onClicked: page.rejectAll()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("책갈피")
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonToolsAddBookmarkButton"
                displayMode: "small"
                text: qsTr("책갈피 추가")
                iconSource: "qrc:/icons/bookmark-plus.svg"
                tooltipText: qsTr("책갈피 추가")
                onClicked: page.addBookmark()
            }
            BxRibbonButton {
                objectName: "ribbonToolsGoToBookmarkButton"
                displayMode: "small"
                text: qsTr("책갈피 이동")
                iconSource: "qrc:/icons/bookmark.svg"
                tooltipText: qsTr("책갈피 목록 / 이동")
                onClicked: page.goToBookmark()
            }
        }
    }
}
