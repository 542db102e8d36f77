import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// A modal list of the window's commands, filtered as the user types. Enter or
// a click runs the highlighted command: the palette emits its id and closes,
// and the main window's dispatcher does the work. Keys are read from the
// active preset's key map, never written here.
Item {
    id: paletteRoot

    property bool isOpen: false
    property var editorViewModel: null
    property var keymap: ({})
    property var unavailableCommands: []
    property int selectedIndex: 0
    // Where the rows last saw the pointer. Hovering chooses a row only when
    // the pointer really moves: a row that appears under a pointer at rest
    // (the palette opening, the list filtering) is not chosen.
    property point _pointerAt: Qt.point(-1, -1)
    property Item _focusBefore: null

    readonly property var allCommands: [
        { cmdId: "newDoc", category: qsTr("파일"), label: qsTr("새 문서"), actionId: "file.new" },
        { cmdId: "openDoc", category: qsTr("파일"), label: qsTr("열기"), actionId: "file.open" },
        { cmdId: "saveDoc", category: qsTr("파일"), label: qsTr("저장"), actionId: "file.save" },
        { cmdId: "saveAs", category: qsTr("파일"), label: qsTr("다른 이름으로 저장"), actionId: "file.saveAs" },
        { cmdId: "exportPdf", category: qsTr("파일"), label: qsTr("PDF로 내보내기"), actionId: "" },
        { cmdId: "print", category: qsTr("파일"), label: qsTr("인쇄"), actionId: "file.print" },
        { cmdId: "undo", category: qsTr("편집"), label: qsTr("실행 취소"), actionId: "edit.undo" },
        { cmdId: "redo", category: qsTr("편집"), label: qsTr("다시 실행"), actionId: "edit.redo" },
        { cmdId: "cut", category: qsTr("편집"), label: qsTr("잘라내기"), actionId: "edit.cut" },
        { cmdId: "copy", category: qsTr("편집"), label: qsTr("복사"), actionId: "edit.copy" },
        { cmdId: "paste", category: qsTr("편집"), label: qsTr("붙여넣기"), actionId: "edit.paste" },
        { cmdId: "find", category: qsTr("편집"), label: qsTr("찾기"), actionId: "edit.find" },
        { cmdId: "replace", category: qsTr("편집"), label: qsTr("바꾸기"), actionId: "edit.replace" },
        { cmdId: "bold", category: qsTr("편집"), label: qsTr("굵게"), actionId: "format.bold" },
        { cmdId: "italic", category: qsTr("편집"), label: qsTr("기울임꼴"), actionId: "format.italic" },
        { cmdId: "underline", category: qsTr("편집"), label: qsTr("밑줄"), actionId: "format.underline" },
        { cmdId: "zoomIn", category: qsTr("보기"), label: qsTr("확대"), actionId: "view.zoomIn" },
        { cmdId: "zoomOut", category: qsTr("보기"), label: qsTr("축소"), actionId: "view.zoomOut" },
        { cmdId: "zoomReset", category: qsTr("보기"), label: qsTr("원래 크기"), actionId: "view.zoomReset" },
        { cmdId: "fullscreen", category: qsTr("보기"), label: qsTr("전체 화면"), actionId: "view.fullscreen" },
        { cmdId: "settings", category: qsTr("보기"), label: qsTr("설정"), actionId: "tool.settings" },
        { cmdId: "about", category: qsTr("보기"), label: qsTr("brixo Pennix 정보"), actionId: "" },
        { cmdId: "checkUpdate", category: qsTr("보기"), label: qsTr("업데이트 확인"), actionId: "" },
        { cmdId: "insertImage", category: qsTr("삽입"), label: qsTr("그림 삽입"), actionId: "" },
        { cmdId: "insertTable", category: qsTr("삽입"), label: qsTr("표 삽입"), actionId: "" },
        { cmdId: "insertLink", category: qsTr("삽입"), label: qsTr("링크 삽입"), actionId: "" },
        { cmdId: "insertMath", category: qsTr("삽입"), label: qsTr("수식 삽입"), actionId: "" },
        { cmdId: "insertTOC", category: qsTr("참조"), label: qsTr("목차 삽입"), actionId: "" },
        { cmdId: "insertFootnote", category: qsTr("참조"), label: qsTr("각주 삽입"), actionId: "insert.footnote" },
        { cmdId: "insertEndnote", category: qsTr("참조"), label: qsTr("미주 삽입"), actionId: "insert.endnote" },
        { cmdId: "insertCaption", category: qsTr("참조"), label: qsTr("캡션 삽입"), actionId: "" },
        { cmdId: "insertBookmark", category: qsTr("참조"), label: qsTr("책갈피 삽입"), actionId: "" },
        { cmdId: "toggleTrackChanges", category: qsTr("검토"), label: qsTr("변경 추적 전환"), actionId: "review.trackChanges" },
        { cmdId: "newComment", category: qsTr("검토"), label: qsTr("새 댓글"), actionId: "review.newComment" },
        { cmdId: "showComments", category: qsTr("검토"), label: qsTr("댓글 목록"), actionId: "" },
        { cmdId: "acceptAllChanges", category: qsTr("검토"), label: qsTr("모든 변경 승인"), actionId: "" },
        { cmdId: "wordCount", category: qsTr("검토"), label: qsTr("문서 정보"), actionId: "" },
        { cmdId: "setThemeDark", category: qsTr("디자인"), label: qsTr("다크 테마"), actionId: "" },
        { cmdId: "setThemeLight", category: qsTr("디자인"), label: qsTr("라이트 테마"), actionId: "" },
        { cmdId: "setThemeHighContrast", category: qsTr("디자인"), label: qsTr("고대비 테마"), actionId: "" },
        { cmdId: "watermark", category: qsTr("디자인"), label: qsTr("워터마크"), actionId: "" },
        { cmdId: "pageSetup", category: qsTr("페이지"), label: qsTr("페이지 설정"), actionId: "view.pageSetup" },
        { cmdId: "charFormat", category: qsTr("편집"), label: qsTr("글자 속성"), actionId: "format.charDialog" },
        { cmdId: "paraFormat", category: qsTr("편집"), label: qsTr("문단 속성"), actionId: "format.paraDialog" },
        { cmdId: "goTo", category: qsTr("편집"), label: qsTr("찾아가기"), actionId: "navigate.goTo" },
        { cmdId: "specialChar", category: qsTr("삽입"), label: qsTr("특수 문자"), actionId: "" }
    ]

    signal commandExecuted(string commandId)

    visible: isOpen

    ListModel { id: commandModel }
    readonly property alias filteredModel: commandModel

    function open() {
        if (!isOpen) {
            var win = paletteRoot.Window.window
            var focused = win ? win.activeFocusItem : null
            _focusBefore = focused && !_holds(focused) ? focused : null
        }
        isOpen = true
        searchField.text = ""
        filterCommands("")
        selectedIndex = 0
        _pointerAt = Qt.point(-1, -1)
        searchField.forceActiveFocus()
    }

    // Records the pointer at (x, y) of `item`; true when it moved since the
    // rows last saw it.
    function _pointerMovedTo(item, x, y) {
        const p = item.mapToItem(paletteRoot, x, y)
        const moved = _pointerAt.x >= 0 && (p.x !== _pointerAt.x || p.y !== _pointerAt.y)
        _pointerAt = Qt.point(p.x, p.y)
        return moved
    }

    // Closing hands the keyboard back to the item that had it before the
    // palette opened (the page, usually): left in the hidden search field it
    // would swallow every key typed after a command.
    function close() {
        if (!isOpen)
            return
        var win = paletteRoot.Window.window
        var keepsKeyboard = !win || !win.activeFocusItem || _holds(win.activeFocusItem)
        isOpen = false
        var item = _focusBefore
        _focusBefore = null
        if (keepsKeyboard && item && item.visible)
            item.forceActiveFocus()
    }

    function _holds(item) {
        for (var i = item; i; i = i.parent) {
            if (i === paletteRoot)
                return true
        }
        return false
    }

    function toggle() {
        if (isOpen)
            close()
        else
            open()
    }

    function filterCommands(query) {
        filteredModel.clear()
        var q = String(query).toLowerCase()
        var unavailable = unavailableCommands ? unavailableCommands : []
        for (var i = 0; i < allCommands.length; ++i) {
            var c = allCommands[i]
            if (unavailable.indexOf(c.cmdId) >= 0)
                continue
            if (q.length === 0 || c.label.toLowerCase().indexOf(q) >= 0
                    || c.category.toLowerCase().indexOf(q) >= 0 || c.cmdId.toLowerCase().indexOf(q) >= 0)
                filteredModel.append({ cmdId: c.cmdId, label: c.label, category: c.category, actionId: c.actionId })
        }
        if (selectedIndex >= filteredModel.count)
            selectedIndex = Math.max(0, filteredModel.count - 1)
    }

    function _commandCountFor(query) {
        filterCommands(query)
        return filteredModel.count
    }

    function executeSelected() {
        if (selectedIndex < 0 || selectedIndex >= filteredModel.count)
            return
        // Closed first, so that a dialog the command opens finds the page
        // holding the keyboard and gives it back there.
        var cmdId = filteredModel.get(selectedIndex).cmdId
        close()
        commandExecuted(cmdId)
    }

    function _keyFor(actionId) {
        if (!actionId || actionId.length === 0 || !keymap)
            return ""
        var key = keymap[actionId]
        return key ? String(key) : ""
    }

    onIsOpenChanged: {
        if (isOpen) {
            filterCommands("")
            selectedIndex = 0
        }
    }

    Rectangle {
        objectName: "paletteBackdrop"
        anchors.fill: parent
        z: 9998
        color: Qt.rgba(0, 0, 0, 0.5)
        opacity: paletteRoot.isOpen ? 1 : 0
        Behavior on opacity {
            enabled: paletteRoot.isOpen
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: paletteRoot.close()
        }
    }

    Rectangle {
        objectName: "paletteOutline"
        anchors.fill: panel
        anchors.margins: -1
        z: 9999
        radius: BxRadius.md
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.3)
    }

    Rectangle {
        id: panel
        objectName: "palettePanel"
        z: 9999
        anchors.horizontalCenter: parent.horizontalCenter
        y: paletteRoot.height * (paletteRoot.isOpen ? 0.15 : 0.10)
        Behavior on y {
            enabled: paletteRoot.isOpen
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }
        width: Math.min(560, paletteRoot.width - 2 * BxSpacing.xxl)
        height: Math.min(content.naturalHeight + 2 * BxSpacing.md, paletteRoot.height * 0.6)
        radius: BxRadius.md
        color: BxColors.bgSecondary
        border.width: 1
        border.color: BxColors.borderDefault

        // Clicks on the panel's own furniture stay on the panel.
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: content
            readonly property real naturalHeight: 44 + 1 + Math.min(filteredModel.count * 40, 360) + 28
            anchors.fill: parent
            anchors.margins: BxSpacing.xs
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                Layout.leftMargin: BxSpacing.md
                Layout.rightMargin: BxSpacing.md
                spacing: BxSpacing.sm

                // The magnifying glass is drawn as our search icon: the
                // emoji glyph needs a colour emoji font, which the program
                // does not ship, and showed as an empty box.
                BxIcon {
                    objectName: "paletteSearchGlyph"
                    name: "search"
                    size: BxFonts.bodySize
                    color: BxColors.textMuted
                }
                TextField {
                    id: searchField
                    objectName: "paletteSearchField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("명령어 검색...")
                    placeholderTextColor: BxColors.textMuted
                    color: BxColors.textPrimary
                    font.pixelSize: BxFonts.bodyLargeSize
                    background: null
                    Accessible.role: Accessible.EditableText
                    Accessible.name: qsTr("명령 검색")
                    onTextChanged: paletteRoot.filterCommands(text)
                    Keys.onUpPressed: {
                        if (paletteRoot.selectedIndex > 0)
                            paletteRoot.selectedIndex -= 1
                        list.positionViewAtIndex(paletteRoot.selectedIndex, ListView.Contain)
                    }
                    Keys.onDownPressed: {
                        if (paletteRoot.selectedIndex < filteredModel.count - 1)
                            paletteRoot.selectedIndex += 1
                        list.positionViewAtIndex(paletteRoot.selectedIndex, ListView.Contain)
                    }
                    Keys.onReturnPressed: paletteRoot.executeSelected()
                    Keys.onEnterPressed: paletteRoot.executeSelected()
                    Keys.onEscapePressed: paletteRoot.close()
                }
                Rectangle {
                    implicitWidth: escText.implicitWidth + 2 * BxSpacing.xs
                    implicitHeight: escText.implicitHeight + 2 * BxSpacing.xs
                    radius: BxRadius.xs
                    color: BxColors.bgTertiary
                    border.width: 1
                    border.color: BxColors.borderDefault
                    Text {
                        id: escText
                        anchors.centerIn: parent
                        text: "ESC"
                        font.pixelSize: BxFonts.captionSize
                        font.family: BxFonts.monoFamily
                        color: BxColors.textMuted
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: BxColors.borderDefault
            }

            ListView {
                id: list
                objectName: "paletteList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: Math.min(count * 40, 360)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: filteredModel
                currentIndex: paletteRoot.selectedIndex

                delegate: Item {
                    id: row
                    required property int index
                    required property string cmdId
                    required property string label
                    required property string category
                    required property string actionId
                    readonly property bool selected: index === paletteRoot.selectedIndex
                    readonly property string keyText: paletteRoot._keyFor(actionId)
                    width: ListView.view.width
                    height: 40
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: label

                    Rectangle {
                        anchors.fill: parent
                        radius: BxRadius.sm
                        color: row.selected ? BxColors.bgTertiary
                               : rowArea.containsMouse ? Qt.rgba(BxColors.bgTertiary.r, BxColors.bgTertiary.g,
                                                                 BxColors.bgTertiary.b, 0.5)
                                                       : "transparent"
                        Behavior on color {
                            ColorAnimation { duration: 100; easing.type: Easing.OutCubic }
                        }
                    }
                    Rectangle {
                        visible: row.selected
                        width: 3
                        height: 40 - 2 * BxSpacing.sm
                        radius: 2
                        anchors.verticalCenter: parent.verticalCenter
                        color: BxColors.brixoRed
                    }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: BxSpacing.lg
                        anchors.rightMargin: BxSpacing.md
                        spacing: BxSpacing.sm

                        Rectangle {
                            visible: row.category.length > 0
                            implicitWidth: categoryText.implicitWidth + BxSpacing.sm
                            implicitHeight: categoryText.implicitHeight + BxSpacing.xxs
                            radius: BxRadius.xs
                            color: BxColors.bgTertiary
                            Text {
                                id: categoryText
                                anchors.centerIn: parent
                                text: row.category
                                font.pixelSize: BxFonts.captionSize
                                font.weight: BxFonts.weightMedium
                                color: BxColors.textMuted
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.label
                            elide: Text.ElideRight
                            font.pixelSize: BxFonts.bodySize
                            color: row.selected ? BxColors.textPrimary : BxColors.textSecondary
                        }
                        Rectangle {
                            objectName: "paletteKeyBadge"
                            visible: row.keyText.length > 0
                            implicitWidth: keyLabel.implicitWidth + 2 * BxSpacing.xs
                            implicitHeight: keyLabel.implicitHeight + 2 * BxSpacing.xxs
                            radius: BxRadius.xs
                            color: BxColors.bgTertiary
                            border.width: 1
                            border.color: BxColors.borderDefault
                            Text {
                                id: keyLabel
                                anchors.centerIn: parent
                                text: row.keyText
                                font.pixelSize: BxFonts.captionSize
                                font.family: BxFonts.monoFamily
                                color: BxColors.textMuted
                            }
                        }
                    }
                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: {
                            if (paletteRoot._pointerMovedTo(rowArea, rowArea.mouseX, rowArea.mouseY))
                                paletteRoot.selectedIndex = row.index
                        }
                        onPositionChanged: (mouse) => {
                            if (paletteRoot._pointerMovedTo(rowArea, mouse.x, mouse.y))
                                paletteRoot.selectedIndex = row.index
                        }
                        onClicked: {
                            paletteRoot.selectedIndex = row.index
                            paletteRoot.executeSelected()
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 28
                radius: BxRadius.sm
                color: BxColors.bgTertiary
                Text {
                    objectName: "paletteCount"
                    anchors.left: parent.left
                    anchors.leftMargin: BxSpacing.md
                    anchors.verticalCenter: parent.verticalCenter
                    text: filteredModel.count + qsTr("개 명령어")
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textMuted
                }
                Text {
                    anchors.right: parent.right
                    anchors.rightMargin: BxSpacing.md
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\u2191\u2193 " + qsTr("이동") + "  \u23CE " + qsTr("실행")
                    font.pixelSize: BxFonts.captionSize
                    font.family: BxFonts.monoFamily
                    color: BxColors.textMuted
                }
            }
        }
    }
}
