import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import brixo.Theme

// The menu of a right click on the page: spelling corrections for the word
// at the caret, the clipboard, select-all, the format dialogs, a new comment
// and the table commands. Edits go to the view model and the canvas by name;
// dialogs are asked for through signals.
Menu {
    id: menu

    property var editorViewModel: null
    property var documentCanvas: null
    property var _suggestions: []
    // The correction items now in the menu, at its top.
    property var _suggestionItems: []

    signal charFormatRequested()
    signal paragraphFormatRequested()
    signal tablePropertiesRequested()
    signal cellBorderRequested()
    signal showMessage(string text)

    onAboutToShow: _refreshSuggestions()

    background: BxMenuPanel {}
    // Rows of a desktop menu: with corrections at its top the whole menu
    // still fits a laptop's window, and a smaller window scrolls it.
    delegate: CompactItem {}

    // Every row keeps a column for its icon, so the labels of rows with and
    // without one stand in one line; the icon is one of the program's own,
    // in the theme's icon colour.
    component CompactItem: MenuItem {
        id: item
        property string iconName: ""
        implicitHeight: 30
        contentItem: Row {
            spacing: 10
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                BxIcon {
                    visible: item.iconName.length > 0
                    size: 16
                    name: item.iconName
                    color: BxColors.iconDefault
                    opacity: item.enabled ? 1 : 0.4
                }
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: item.text
                font: item.font
                color: item.enabled ? item.Material.foreground : item.Material.hintTextColor
            }
        }
    }
    component CompactSeparator: MenuSeparator {
        topPadding: 4
        bottomPadding: 4
    }

    function _refreshSuggestions() {
        var list = []
        if (documentCanvas && editorViewModel) {
            var word = documentCanvas.canvasWordAtCursor()
            if (word && word.length > 0) {
                var found = editorViewModel.spellSuggest(word)
                if (found)
                    list = found
            }
        }
        var kept = []
        for (var i = 0; i < list.length && i < 5; ++i)
            kept.push(String(list[i]))
        _suggestions = kept
    }

    on_SuggestionsChanged: {
        for (var i = 0; i < _suggestionItems.length; ++i) {
            removeItem(_suggestionItems[i])
            _suggestionItems[i].destroy()
        }
        var made = []
        for (var j = 0; j < _suggestions.length; ++j) {
            var item = suggestionComponent.createObject(null, { suggestion: _suggestions[j] })
            insertItem(j, item)
            made.push(item)
        }
        _suggestionItems = made
    }

    Component {
        id: suggestionComponent
        CompactItem {
            property string suggestion: ""
            objectName: "spellSuggestionItem"
            text: suggestion
            onTriggered: {
                if (menu.documentCanvas)
                    menu.documentCanvas.canvasReplaceWordAtCursor(suggestion)
            }
        }
    }

    CompactItem {
        objectName: "spellAddToDictionaryItem"
        text: qsTr("사전에 추가")
        visible: menu._suggestions.length > 0
        height: visible ? implicitHeight : 0
        onTriggered: {
            if (!menu.documentCanvas || !menu.editorViewModel)
                return
            var word = menu.documentCanvas.canvasWordAtCursor()
            if (!word || word.length === 0)
                return
            menu.editorViewModel.addToSessionDictionary(word)
            menu.editorViewModel.checkSpelling()
        }
    }
    CompactSeparator {
        visible: menu._suggestions.length > 0
        height: visible ? implicitHeight : 0
    }
    CompactItem {
        text: qsTr("잘라내기")
        iconName: "scissors"
        enabled: !!menu.editorViewModel && menu.editorViewModel.canCut === true
        onTriggered: if (menu.editorViewModel) menu.editorViewModel.cut()
    }
    CompactItem {
        text: qsTr("복사")
        iconName: "copy"
        enabled: !!menu.editorViewModel && menu.editorViewModel.canCopy === true
        onTriggered: if (menu.editorViewModel) menu.editorViewModel.copy()
    }
    CompactItem {
        text: qsTr("붙여넣기")
        iconName: "clipboard-paste"
        onTriggered: if (menu.editorViewModel) menu.editorViewModel.paste()
    }
    Menu {
        background: BxMenuPanel {}
        title: qsTr("골라 붙이기")
        CompactItem {
            objectName: "ctxPastePlainItem"
            text: qsTr("일반 텍스트로")
            onTriggered: if (menu.editorViewModel) menu.editorViewModel.pasteSpecial(0)
        }
        CompactItem {
            objectName: "ctxPasteFormattedItem"
            text: qsTr("서식 유지")
            onTriggered: if (menu.editorViewModel) menu.editorViewModel.pasteSpecial(1)
        }
    }
    CompactSeparator {}
    CompactItem {
        text: qsTr("모두 선택")
        onTriggered: if (menu.editorViewModel) menu.editorViewModel.selectAll()
    }
    CompactSeparator {}
    CompactItem {
        text: qsTr("글꼴...")
        iconName: "type"
        onTriggered: menu.charFormatRequested()
    }
    CompactItem {
        text: qsTr("문단...")
        iconName: "align-left"
        onTriggered: menu.paragraphFormatRequested()
    }
    CompactSeparator {}
    CompactItem {
        objectName: "ctxNewCommentItem"
        text: qsTr("댓글 추가")
        iconName: "message-circle"
        onTriggered: if (menu.editorViewModel) menu.editorViewModel.addComment(qsTr("새 댓글"))
    }
    CompactSeparator {}
    Menu {
        background: BxMenuPanel {}
        id: tableMenu
        objectName: "ctxTableMenu"
        title: qsTr("표")
        enabled: !!menu.documentCanvas && menu.documentCanvas.isInTable === true

        CompactItem {
            text: qsTr("위에 행 추가")
            onTriggered: if (menu.documentCanvas) menu.documentCanvas.tableInsertRowAbove()
        }
        CompactItem {
            objectName: "ctxInsertRowBelowItem"
            text: qsTr("아래에 행 추가")
            onTriggered: if (menu.documentCanvas) menu.documentCanvas.tableInsertRowBelow()
        }
        CompactItem {
            text: qsTr("행 삭제")
            onTriggered: if (menu.documentCanvas) menu.documentCanvas.tableDeleteRow()
        }
        CompactSeparator {}
        CompactItem {
            text: qsTr("왼쪽에 열 추가")
            onTriggered: if (menu.documentCanvas) menu.documentCanvas.tableInsertColumnBefore()
        }
        CompactItem {
            text: qsTr("오른쪽에 열 추가")
            onTriggered: if (menu.documentCanvas) menu.documentCanvas.tableInsertColumnAfter()
        }
        CompactItem {
            text: qsTr("열 삭제")
            onTriggered: if (menu.documentCanvas) menu.documentCanvas.tableDeleteColumn()
        }
        CompactSeparator {}
        CompactItem {
            objectName: "ctxMergeCellsItem"
            text: qsTr("셀 병합")
            onTriggered: {
                if (!menu.documentCanvas)
                    return
                if (!menu.documentCanvas.canvasMergeSelectedCells())
                    menu.showMessage(qsTr("합칠 칸을 두 칸 이상 끌어서 고른 뒤에 눌러 주세요"))
            }
        }
        CompactItem {
            objectName: "ctxSplitCellItem"
            text: qsTr("셀 병합 해제")
            onTriggered: {
                if (!menu.documentCanvas)
                    return
                if (!menu.documentCanvas.tableSplitCell())
                    menu.showMessage(qsTr("병합된 칸에서만 나눌 수 있습니다"))
            }
        }
        CompactSeparator {}
        CompactItem {
            objectName: "ctxTablePropertiesItem"
            text: qsTr("표 속성...")
            onTriggered: menu.tablePropertiesRequested()
        }
        CompactItem {
            objectName: "ctxCellBorderItem"
            text: qsTr("셀 테두리...")
            onTriggered: menu.cellBorderRequested()
        }
        CompactSeparator {}
        CompactItem {
            objectName: "ctxTableToTextItem"
            text: qsTr("표를 텍스트로")
            onTriggered: if (menu.editorViewModel) menu.editorViewModel.tableToText("\t")
        }
    }
}
