import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Theme

// The find and replace bar below the ribbon. It collects the text and the
// options and hands them to the active document's view model: itself for a
// search with a format filter, through its signals (answered by the main
// window) for everything else. It shows the count and position that come back.
Item {
    id: bar

    property bool barVisible: false
    property bool replaceVisible: false
    property int matchCount: 0
    property int currentMatch: 0
    // How many the last Replace All replaced, until the next search; -1 for none.
    property int replacedCount: -1
    property alias findText: findField.text
    property var editorViewModel: null

    property bool matchCase: false
    property bool useRegex: false
    property bool wholeWord: false
    property bool boldOnly: false
    property bool italicOnly: false
    readonly property bool formatFilterActive: boldOnly || italicOnly

    signal findRequested(string text, bool matchCase, bool regex, bool wholeWord)
    signal nextRequested()
    signal previousRequested()
    signal replaceRequested(string findText, string replaceText)
    signal replaceAllRequested(string findText, string replaceText)
    signal closeRequested()
    // The bar closed while the keyboard was in it: the keys go back to the
    // document, never to a field the user can no longer see.
    signal editorFocusRequested()

    clip: true
    implicitHeight: barVisible ? column.implicitHeight + 2 * BxSpacing.xs : 0
    Behavior on implicitHeight {
        NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
    }

    function openFind() {
        replaceVisible = false
        barVisible = true
        findField.forceActiveFocus()
        findField.selectAll()
    }

    function openFindReplace() {
        replaceVisible = true
        barVisible = true
        findField.forceActiveFocus()
        findField.selectAll()
    }

    function close() {
        barVisible = false
        closeRequested()
    }

    onBarVisibleChanged: {
        if (!barVisible && (findField.activeFocus || replaceField.activeFocus))
            editorFocusRequested()
    }

    function reset() {
        findField.text = ""
        replacedCount = -1
        matchCount = 0
        currentMatch = 0
    }

    function emitFind() {
        replacedCount = -1
        // A closed bar finds nothing: its matches would be lit on the page.
        if (!barVisible)
            return
        if (formatFilterActive) {
            if (!editorViewModel)
                return
            var count = editorViewModel.findFormattedText(findField.text, boldOnly, italicOnly)
            matchCount = count
            if (count > 0) {
                var index = editorViewModel.currentMatchIndex()
                currentMatch = index > 0 ? index : 1
            } else {
                currentMatch = 0
            }
            return
        }
        if (findField.text.length > 0)
            findRequested(findField.text, matchCase, useRegex, wholeWord)
    }

    function _clearFilter() {
        boldOnly = false
        italicOnly = false
        boldBox.checked = false
        italicBox.checked = false
        formatFilterPopup.close()
        emitFind()
    }

    readonly property string countText: replacedCount >= 0 ? qsTr("%1개 바꿈").arg(replacedCount)
                                        : matchCount > 0 ? currentMatch + "/" + matchCount : qsTr("결과 없음")

    component OptionButton: Button {
        id: option
        property bool on: false
        property string tip: ""
        implicitWidth: 28
        implicitHeight: 28
        padding: 0
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        flat: true
        focusPolicy: Qt.NoFocus
        font.pixelSize: BxFonts.captionSize
        font.family: BxFonts.monoFamily
        Accessible.role: Accessible.CheckBox
        Accessible.name: tip
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 500
        ToolTip.text: tip
        contentItem: Text {
            text: option.text
            font: option.font
            color: option.on ? BxColors.brixoRedText : BxColors.textMuted
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: BxRadius.xs
            color: option.on ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.15)
                             : option.hovered ? BxColors.bgTertiary : "transparent"
            border.width: 1
            border.color: option.on ? BxColors.brixoRed : "transparent"
        }
    }

    component NavButton: Button {
        id: nav
        property string tip: ""
        implicitWidth: 28
        implicitHeight: 28
        padding: 0
        flat: true
        focusPolicy: Qt.NoFocus
        enabled: bar.matchCount > 0
        font.pixelSize: BxFonts.captionSize
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 500
        ToolTip.text: tip
        contentItem: Text {
            text: nav.text
            font: nav.font
            color: BxColors.textSecondary
            opacity: nav.enabled ? 1 : 0.4
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: BxRadius.xs
            color: nav.hovered ? BxColors.bgTertiary : "transparent"
        }
    }

    component FieldBackground: Rectangle {
        property bool focused: false
        radius: BxRadius.sm
        color: BxColors.surfaceFloat
        border.width: 1
        border.color: focused ? BxColors.brixoRed : BxColors.borderDefault
    }

    component TextButton: Button {
        id: textButton
        implicitHeight: 28
        leftPadding: BxSpacing.sm
        rightPadding: BxSpacing.sm
        topPadding: 0
        bottomPadding: 0
        flat: true
        focusPolicy: Qt.NoFocus
        font.pixelSize: BxFonts.captionSize
        font.family: BxFonts.uiFamily
        Accessible.name: text
        contentItem: Text {
            text: textButton.text
            font: textButton.font
            color: BxColors.textPrimary
            opacity: textButton.enabled ? 1 : 0.4
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: BxRadius.sm
            color: textButton.hovered ? BxColors.bgTertiary : "transparent"
            border.width: 1
            border.color: BxColors.borderDefault
        }
    }

    Rectangle {
        id: frame
        width: bar.width
        height: column.implicitHeight + 2 * BxSpacing.xs
        color: BxColors.bgSecondary
        border.width: 1
        border.color: BxColors.borderDefault

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: BxSpacing.xs
            spacing: BxSpacing.xxs

            RowLayout {
                Layout.fillWidth: true
                spacing: BxSpacing.xs

                Button {
                    id: toggleReplaceBtn
                    objectName: "findToggleReplaceButton"
                    Accessible.name: qsTr("바꾸기")
                    implicitWidth: 24
                    implicitHeight: 24
                    padding: 0
                    flat: true
                    focusPolicy: Qt.NoFocus
                    contentItem: Text {
                        text: bar.replaceVisible ? "▲" : "▼"
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: BxRadius.xs
                        color: toggleReplaceBtn.hovered ? BxColors.bgTertiary : "transparent"
                    }
                    onClicked: bar.replaceVisible = !bar.replaceVisible
                }

                TextField {
                    id: findField
                    objectName: "findField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 28
                    topPadding: 0
                    bottomPadding: 0
                    placeholderText: qsTr("찾기...")
                    placeholderTextColor: BxColors.textMuted
                    color: BxColors.textPrimary
                    font.pixelSize: BxFonts.bodySize
                    font.family: BxFonts.uiFamily
                    selectByMouse: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTr("찾을 내용")
                    background: FieldBackground { focused: findField.activeFocus }
                    onTextChanged: bar.emitFind()
                    Keys.onReturnPressed: bar.nextRequested()
                    Keys.onEnterPressed: bar.nextRequested()
                    Keys.onEscapePressed: bar.close()
                }

                OptionButton {
                    id: matchCaseBtn
                    objectName: "findMatchCaseButton"
                    text: "Aa"
                    on: bar.matchCase
                    tip: qsTr("대소문자 구분")
                    onClicked: {
                        bar.matchCase = !bar.matchCase
                        bar.emitFind()
                    }
                }
                OptionButton {
                    id: regexBtn
                    objectName: "findRegexButton"
                    text: ".*"
                    on: bar.useRegex
                    tip: qsTr("정규식")
                    onClicked: {
                        bar.useRegex = !bar.useRegex
                        bar.emitFind()
                    }
                }
                OptionButton {
                    id: wholeWordBtn
                    objectName: "findWholeWordButton"
                    text: qsTr("W")
                    on: bar.wholeWord
                    tip: qsTr("전체 단어")
                    onClicked: {
                        bar.wholeWord = !bar.wholeWord
                        bar.emitFind()
                    }
                }
                OptionButton {
                    id: formatFilterBtn
                    objectName: "findFormatFilterButton"
                    text: "F"
                    font.bold: true
                    on: bar.formatFilterActive
                    tip: qsTr("서식 필터")
                    onClicked: formatFilterPopup.open()

                    Popup {
                        id: formatFilterPopup
                        objectName: "formatFilterPopup"
                        y: formatFilterBtn.height + BxSpacing.xxs
                        x: 0
                        width: 180
                        padding: BxSpacing.sm
                        background: Rectangle {
                            color: BxColors.bgSecondary
                            border.width: 1
                            border.color: BxColors.borderDefault
                            radius: BxRadius.sm
                        }

                        ColumnLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            spacing: BxSpacing.xs
                            Text {
                                text: qsTr("서식 필터")
                                font.pixelSize: BxFonts.captionSize
                                font.weight: Font.DemiBold
                                color: BxColors.textSecondary
                            }
                            CheckBox {
                                id: boldBox
                                objectName: "findBoldOnlyBox"
                                text: qsTr("굵게만")
                                font.pixelSize: BxFonts.bodySize
                                checked: bar.boldOnly
                                onToggled: {
                                    bar.boldOnly = checked
                                    bar.emitFind()
                                }
                            }
                            CheckBox {
                                id: italicBox
                                objectName: "findItalicOnlyBox"
                                text: qsTr("기울임만")
                                font.pixelSize: BxFonts.bodySize
                                checked: bar.italicOnly
                                onToggled: {
                                    bar.italicOnly = checked
                                    bar.emitFind()
                                }
                            }
                            Button {
                                id: clearFilterBtn
                                objectName: "findClearFilterButton"
                                Layout.fillWidth: true
                                text: qsTr("필터 초기화")
                                flat: true
                                font.pixelSize: BxFonts.captionSize
                                contentItem: Text {
                                    text: clearFilterBtn.text
                                    font: clearFilterBtn.font
                                    color: BxColors.textPrimary
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                                background: Rectangle {
                                    radius: BxRadius.xs
                                    color: clearFilterBtn.hovered ? BxColors.bgTertiary : "transparent"
                                    border.width: 1
                                    border.color: BxColors.borderDefault
                                }
                                onClicked: bar._clearFilter()
                            }
                        }
                    }
                }

                Text {
                    objectName: "findMatchCount"
                    Layout.preferredWidth: Math.max(56, implicitWidth)
                    horizontalAlignment: Text.AlignHCenter
                    text: bar.countText
                    font.pixelSize: BxFonts.captionSize
                    font.family: BxFonts.monoFamily
                    color: bar.matchCount > 0 ? BxColors.textSecondary : BxColors.textMuted
                }

                NavButton {
                    id: prevBtn
                    objectName: "findPreviousButton"
                    text: "▲"
                    tip: qsTr("이전")
                    Accessible.name: qsTr("이전 찾기")
                    onClicked: bar.previousRequested()
                }
                NavButton {
                    id: nextBtn
                    objectName: "findNextButton"
                    text: "▼"
                    tip: qsTr("다음")
                    Accessible.name: qsTr("다음 찾기")
                    onClicked: bar.nextRequested()
                }

                Button {
                    id: closeBtn
                    objectName: "findCloseButton"
                    implicitWidth: 28
                    implicitHeight: 28
                    padding: 0
                    flat: true
                    focusPolicy: Qt.NoFocus
                    Accessible.name: qsTr("찾기 닫기")
                    contentItem: Text {
                        text: "✕"
                        font.pixelSize: BxFonts.bodySize
                        color: BxColors.textMuted
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: BxRadius.xs
                        color: closeBtn.hovered ? BxColors.bgTertiary : "transparent"
                    }
                    onClicked: bar.close()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: BxSpacing.xs
                visible: bar.replaceVisible

                Item { Layout.preferredWidth: 24; Layout.preferredHeight: 1 }

                TextField {
                    id: replaceField
                    objectName: "replaceField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 28
                    topPadding: 0
                    bottomPadding: 0
                    placeholderText: qsTr("바꾸기...")
                    placeholderTextColor: BxColors.textMuted
                    color: BxColors.textPrimary
                    font.pixelSize: BxFonts.bodySize
                    font.family: BxFonts.uiFamily
                    selectByMouse: true
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTr("바꿀 내용")
                    background: FieldBackground { focused: replaceField.activeFocus }
                    Keys.onReturnPressed: {
                        if (findField.text.length > 0)
                            bar.replaceRequested(findField.text, replaceField.text)
                    }
                    Keys.onEnterPressed: {
                        if (findField.text.length > 0)
                            bar.replaceRequested(findField.text, replaceField.text)
                    }
                    Keys.onEscapePressed: bar.close()
                }

                TextButton {
                    id: replaceBtn
                    objectName: "replaceButton"
                    text: qsTr("바꾸기")
                    enabled: bar.matchCount > 0 && findField.text.length > 0
                    onClicked: bar.replaceRequested(findField.text, replaceField.text)
                }
                TextButton {
                    id: replaceAllBtn
                    objectName: "replaceAllButton"
                    text: qsTr("모두 바꾸기")
                    enabled: bar.matchCount > 0 && findField.text.length > 0
                    onClicked: bar.replaceAllRequested(findField.text, replaceField.text)
                }

                Item { Layout.preferredWidth: 28; Layout.preferredHeight: 1 }
            }
        }
    }
}
