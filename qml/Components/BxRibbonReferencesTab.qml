import QtQuick
import QtQuick.Controls
import brixo.Theme

// References tab: table of contents and outline levels, footnotes and
// endnotes, citations and the bibliography, mail merge, captions and the
// table of figures, cross references and the index. A refusal says why: a
// locked document is named as such before any other reason is guessed.
BxRibbonPage {
    id: page
    rowName: "ribbonRow_ref"

    readonly property var vm: viewModel

    function _say(text) { page.ribbon.showMessage(text) }

    // Why the document refuses an insertion, or "" when it does not.
    function _lockReason() {
        if (!vm)
            return ""
        if (vm.readOnly)
            return qsTr("편집 제한이 걸려 있어 문서를 고칠 수 없습니다")
        if (vm.formModeEnabled)
            return qsTr("양식 모드에서는 양식 칸만 고칠 수 있습니다")
        return ""
    }

    // True when the document takes the edit; otherwise says why not.
    function _editable() {
        var reason = _lockReason()
        if (reason.length > 0)
            _say(reason)
        return reason.length === 0
    }

    function insertToc(report) {
        if (!vm || !_editable())
            return
        if (vm.insertTableOfContents(true, true, true)) {
            if (report)
                _say(qsTr("목차를 지금 문서에 맞게 다시 만들었습니다"))
        } else {
            _say(qsTr("제목 스타일을 쓴 문단이 없어 목차를 만들지 못했습니다"))
        }
    }

    function applyLevel(level) {
        if (!vm || !_editable())
            return
        vm.applyOutlineLevel(level)
    }

    function nextFootnote() {
        if (!vm)
            return
        if (!vm.goToNextFootnote())
            _say(qsTr("각주가 없습니다"))
    }

    function insertCitation() {
        if (!vm)
            return
        if (vm.formModeEnabled && !vm.readOnly) {
            _say(qsTr("양식 모드에서는 양식 칸만 고칠 수 있습니다"))
            return
        }
        if (vm.insertCitation(0))
            return
        _say(vm.readOnly ? qsTr("편집 제한이 걸려 있어 인용을 넣지 못했습니다")
                         : qsTr("참고문헌이 없어 인용을 넣지 못했습니다"))
    }

    function insertBibliography() {
        if (!vm)
            return
        if (vm.formModeEnabled && !vm.readOnly) {
            _say(qsTr("양식 모드에서는 양식 칸만 고칠 수 있습니다"))
            return
        }
        if (vm.insertBibliography())
            return
        _say(vm.readOnly ? qsTr("편집 제한이 걸려 있어 참고문헌을 넣지 못했습니다")
                         : qsTr("참고문헌이 없어 목록을 넣지 못했습니다"))
    }

    function insertCaption() {
        if (!vm || !_editable())
            return
        vm.insertCaption("그림", "")
    }

    function insertFigureList() {
        if (!vm || !_editable())
            return
        if (!vm.insertListOfCaptions("그림"))
            _say(qsTr("캡션을 단 그림이 없어 목차를 만들지 못했습니다"))
    }

    function insertIndex() {
        if (!vm || !_editable())
            return
        if (!vm.insertIndex())
            _say(qsTr("표시한 항목이 없어 색인을 만들지 못했습니다"))
    }

    BxRibbonGroup {
        label: qsTr("목차")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonReferencesInsertTOCButton"
                displayMode: "large"
                text: qsTr("목차")
                iconSource: "qrc:/icons/list-tree.svg"
                tooltipText: qsTr("목차 삽입")
                onClicked: page.insertToc(false)
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    id: addEntryButton
                    objectName: "ribbonTocAddEntryButton"
                    displayMode: "small"
                    text: qsTr("항목 추가")
                    iconSource: "qrc:/icons/list-checks.svg"
                    tooltipText: qsTr("현재 문단이 목차에 들어갈 수준")
                    onClicked: tocEntryMenu.popup(addEntryButton, 0, addEntryButton.height + 2)

                    Menu {
                        id: tocEntryMenu
                        objectName: "tocEntryMenu"
                        background: BxMenuPanel {}
                        MenuItem {
                            objectName: "tocEntryLevel1Item"
                            text: qsTr("수준 1")
                            onTriggered: page.applyLevel(1)
                        }
                        MenuItem {
                            objectName: "tocEntryLevel2Item"
                            text: qsTr("수준 2")
                            onTriggered: page.applyLevel(2)
                        }
                        MenuItem {
                            objectName: "tocEntryLevel3Item"
                            text: qsTr("수준 3")
                            onTriggered: page.applyLevel(3)
                        }
                        MenuItem {
                            objectName: "tocEntryNoneItem"
                            text: qsTr("목차에 표시 안 함")
                            onTriggered: page.applyLevel(0)
                        }
                    }
                }
                BxRibbonButton {
                    objectName: "ribbonUpdateTOCButton"
                    displayMode: "small"
                    text: qsTr("목차 업데이트")
                    iconSource: "qrc:/icons/rotate-cw.svg"
                    tooltipText: qsTr("목차 업데이트")
                    onClicked: page.insertToc(true)
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("각주 및 미주")
        height: parent.height
        Row {
            spacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonRefFootnoteButton"
                displayMode: "large"
                text: qsTr("각주")
                iconSource: "qrc:/icons/superscript.svg"
                tooltipText: qsTr("각주 삽입")
                onClicked: page.ribbon.openFootnoteDialog(true)
            }
            Column {
                spacing: 1
                anchors.verticalCenter: parent.verticalCenter
                BxRibbonButton {
                    objectName: "ribbonRefEndnoteButton"
                    displayMode: "small"
                    text: qsTr("미주")
                    iconSource: "qrc:/icons/subscript.svg"
                    tooltipText: qsTr("미주 삽입")
                    onClicked: page.ribbon.openFootnoteDialog(false)
                }
                BxRibbonButton {
                    objectName: "ribbonNextFootnoteButton"
                    displayMode: "small"
                    text: qsTr("다음 각주")
                    iconSource: "qrc:/icons/arrow-down.svg"
                    tooltipText: qsTr("다음 각주로 이동")
                    onClicked: page.nextFootnote()
                }
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("인용 및 참고문헌")
        height: parent.height
        Grid {
            rows: page.ribbon.smallButtonRows
            flow: Grid.TopToBottom
            rowSpacing: 1
            columnSpacing: BxSpacing.xxs
            BxRibbonButton {
                objectName: "ribbonRefInsertCitationButton"
                displayMode: "small"
                text: qsTr("인용 삽입")
                iconSource: "qrc:/icons/quote.svg"
                tooltipText: qsTr("참고문헌 인덱스 0번 인용 삽입")
                onClicked: page.insertCitation()
            }
            BxRibbonButton {
                objectName: "ribbonRefBibliographyButton"
                displayMode: "small"
                text: qsTr("참고문헌")
                iconSource: "qrc:/icons/notebook-pen.svg"
                tooltipText: qsTr("참고문헌 목록 삽입")
                onClicked: page.insertBibliography()
            }
            BxRibbonButton {
                objectName: "ribbonBibliographyButton"
                displayMode: "small"
                text: qsTr("인용 양식")
                iconSource: "qrc:/icons/bookmark.svg"
                tooltipText: qsTr("인용 스타일(APA/MLA/Chicago) + BibTeX 임포트")
                onClicked: page.ribbon.openBibliographyDialog()
            }
            BxRibbonButton {
                objectName: "ribbonMailMergeButton"
                displayMode: "small"
                text: qsTr("메일 병합")
                iconSource: "qrc:/icons/files.svg"
                tooltipText: qsTr("CSV 데이터로 편지/라벨 일괄 생성")
                onClicked: page.ribbon.openMailMergeDialog()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("캡션")
        height: parent.height
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonRefInsertCaptionButton"
                displayMode: "small"
                text: qsTr("캡션 삽입")
                iconSource: "qrc:/icons/text-cursor-input.svg"
                tooltipText: qsTr("캡션 삽입 (그림/표/수식)")
                onClicked: page.insertCaption()
            }
            BxRibbonButton {
                objectName: "ribbonRefTableOfFiguresButton"
                displayMode: "small"
                text: qsTr("그림 목차")
                iconSource: "qrc:/icons/image.svg"
                tooltipText: qsTr("그림 목차 삽입")
                onClicked: page.insertFigureList()
            }
            BxRibbonButton {
                objectName: "ribbonRefCrossReferenceButton"
                displayMode: "small"
                text: qsTr("상호 참조")
                iconSource: "qrc:/icons/link-2.svg"
                tooltipText: qsTr("책갈피 상호 참조")
                onClicked: page.ribbon.dialogs.crossRefDialog.open()
            }
        }
    }

    BxRibbonGroup {
        label: qsTr("색인")
        height: parent.height
        showSeparator: false
        Column {
            spacing: 1
            BxRibbonButton {
                objectName: "ribbonRefMarkEntryButton"
                displayMode: "small"
                text: qsTr("항목 표시")
                iconSource: "qrc:/icons/bookmark.svg"
                tooltipText: qsTr("색인 항목 표시 (색인 키워드 입력)")
                onClicked: page.ribbon.dialogs.indexEntryDialog.open()
            }
            BxRibbonButton {
                objectName: "ribbonInsertIndexButton"
                displayMode: "small"
                text: qsTr("색인 삽입")
                iconSource: "qrc:/icons/search.svg"
                tooltipText: qsTr("표시한 항목들로 색인 생성·삽입")
                onClicked: page.insertIndex()
            }
        }
    }
}
