import QtQuick
import QtQuick.Controls
import brixo.Theme

// Review tab: typo and grammar checks, comments, tracked changes, versions,
// compare and merge, Hanja, the privacy scan and the distribution mode.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_review"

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

    function grammarCheck() {
        if (!vm)
            return
        var findings = vm.checkGrammar()
        var count = findings ? findings.length : 0
        _say(count === 0 ? qsTr("문법 오류 없음") : qsTr("문법: %1개 항목").arg(count))
    }

    // Steps through the comments where the user can see it: the comment list
    // opens (once) and its highlight moves to the previous or next comment.
    function stepComment(forward) {
        var list = page.ribbon.dialogs.dialog("commentList")
        if (!list)
            return
        if (!list.visible)
            list.open()
        if (forward)
            list.navigateNext()
        else
            list.navigatePrev()
    }

    // The change at the caret, accepted or rejected; a locked document says
    // so instead of doing nothing in silence.
    function resolveAtCaret(accept) {
        if (!vm)
            return
        if (vm.readOnly || vm.formModeEnabled) {
            _say(vm.readOnly ? qsTr("편집 제한이 걸려 있어 변경을 처리할 수 없습니다")
                             : qsTr("양식 모드에서는 변경을 처리할 수 없습니다"))
            return
        }
        var at = vm.trackedChangeIndexAtCursor()
        if (at < 0)
            return
        if (accept)
            vm.acceptChange(at)
        else
            vm.rejectChange(at)
    }

    function acceptAll() {
        if (!vm)
            return
        if (!vm.acceptAllChanges())
            _say(vm.readOnly ? qsTr("편집 제한이 걸려 있어 변경을 처리할 수 없습니다")
                             : qsTr("양식 모드에서는 변경을 처리할 수 없습니다"))
    }

    function privacyScan() {
        if (!vm)
            return
        var dialog = page.ribbon.dialogs.dialog("privacyScanDialog")
        var results = vm.scanPrivacyInfo()
        if (!dialog)
            return
        dialog.results = results
        dialog.open()
    }

    BxRibbonGroup {
        label: qsTr("교정")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonReviewSpellingButton"
                displayMode: "large"
                text: qsTr("오타 검사")
                iconSource: "qrc:/icons/spell-check.svg"
                tooltipText: qsTr("오타 검사 — 한국어는 사전에 없는 낱말, 영어는 맞춤법 오류를 표시")
                             + page.ribbon._keyHint("review.spellCheck")
                onClicked: page.typoCheck()
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonReviewWordCountButton"
                    displayMode: "small"
                    text: qsTr("단어 수")
                    iconSource: "qrc:/icons/hash.svg"
                    tooltipText: qsTr("단어 / 글자 / 문단 수")
                    onClicked: page.ribbon.dialogs.openDialog("statsDialog", "wordCountAndShow")
                }
                BxRibbonButton {
                    objectName: "ribbonGrammarButton"
                    displayMode: "small"
                    text: qsTr("문법")
                    iconSource: "qrc:/icons/check-circle.svg"
                    tooltipText: qsTr("문법 검사")
                    onClicked: page.grammarCheck()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("댓글")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonReviewNewCommentButton"
                displayMode: "large"
                text: qsTr("새 댓글")
                iconSource: "qrc:/icons/message-circle.svg"
                tooltipText: qsTr("새 댓글") + page.ribbon._keyHint("review.newComment")
                onClicked: page.ribbon.openNewCommentDialog()
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonReviewPrevCommentButton"
                    displayMode: "small"
                    text: qsTr("이전")
                    iconSource: "qrc:/icons/chevron-up.svg"
                    tooltipText: qsTr("이전 댓글")
                    enabled: page.vm ? page.vm.commentCount > 0 : false
                    onClicked: page.stepComment(false)
                }
                BxRibbonButton {
                    objectName: "ribbonReviewNextCommentButton"
                    displayMode: "small"
                    text: qsTr("다음")
                    iconSource: "qrc:/icons/chevron-down.svg"
                    tooltipText: qsTr("다음 댓글")
                    enabled: page.vm ? page.vm.commentCount > 0 : false
                    onClicked: page.stepComment(true)
                }
                BxRibbonButton {
                    objectName: "ribbonReviewCommentListButton"
                    displayMode: "small"
                    text: qsTr("목록")
                    iconSource: "qrc:/icons/list.svg"
                    tooltipText: qsTr("댓글 목록 보기")
                    onClicked: page.ribbon.openCommentListDialog()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("변경 추적")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonReviewTrackChangesButton"
                displayMode: "large"
                text: qsTr("추적")
                iconSource: "qrc:/icons/pencil.svg"
                tooltipText: qsTr("변경 내용 추적 ON/OFF") + page.ribbon._keyHint("review.trackChanges")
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
                    objectName: "ribbonReviewAcceptButton"
                    displayMode: "small"
                    text: qsTr("승인")
                    iconSource: "qrc:/icons/check-circle.svg"
                    tooltipText: qsTr("현재 변경 승인")
                    onClicked: page.resolveAtCaret(true)
                }
                BxRibbonButton {
                    objectName: "ribbonReviewRejectButton"
                    displayMode: "small"
                    text: qsTr("거절")
                    iconSource: "qrc:/icons/x-circle.svg"
                    tooltipText: qsTr("현재 변경 거절")
                    onClicked: page.resolveAtCaret(false)
                }
                BxRibbonButton {
                    objectName: "ribbonReviewAcceptAllButton"
                    displayMode: "small"
                    text: qsTr("모두 승인")
                    iconSource: "qrc:/icons/check-circle.svg"
                    tooltipText: qsTr("모든 변경 승인")
                    onClicked: page.acceptAll()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("비교")
        height: parent.height
        showSeparator: false
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonVersionsButton"
                displayMode: "small"
                text: qsTr("문서 이력")
                iconSource: "qrc:/icons/rotate-ccw.svg"
                tooltipText: qsTr("이 문서의 버전을 저장하고 되돌리기")
                onClicked: page.ribbon.dialogs.openDialog("versionsDialog")
            }
            BxRibbonButton {
                objectName: "ribbonCompareButton"
                displayMode: "small"
                text: qsTr("문서 비교")
                iconSource: "qrc:/icons/scan-text.svg"
                tooltipText: qsTr("두 문서 비교")
                onClicked: page.ribbon.dialogs.compareFileDialog.open()
            }
            BxRibbonButton {
                objectName: "ribbonMergeButton"
                displayMode: "small"
                text: qsTr("문서 병합")
                iconSource: "qrc:/icons/list-tree.svg"
                tooltipText: qsTr("다른 문서의 변경을 추적 변경으로 가져오기")
                onClicked: page.ribbon.dialogs.mergeFileDialog.open()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("한자")
        height: parent.height
        showSeparator: false
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonHanjaButton"
                displayMode: "small"
                text: qsTr("한자 변환")
                iconSource: "qrc:/icons/languages.svg"
                tooltipText: qsTr("커서 앞 한글을 한자로 변환")
                onClicked: page.ribbon.openHanjaDialog()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("개인정보")
        height: parent.height
        showSeparator: false
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonPrivacyScanButton"
                displayMode: "small"
                text: qsTr("개인정보 검사")
                iconSource: "qrc:/icons/alert-triangle.svg"
                tooltipText: qsTr("문서에서 주민번호/전화/이메일 검사")
                onClicked: page.privacyScan()
            }
            BxRibbonButton {
                objectName: "ribbonDistributionButton"
                displayMode: "small"
                text: qsTr("배포 모드")
                iconSource: "qrc:/icons/eye-off.svg"
                tooltipText: qsTr("읽기 전용 + '배포용' 워터마크")
                onClicked: if (page.vm) page.vm.distributionMode = !page.vm.distributionMode
            }
        }
    }
}
