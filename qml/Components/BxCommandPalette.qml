import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// Minimal command palette until the full one replaces this document: a list
// of the window's commands that runs the picked one.
Item {
    id: palette

    property var editorViewModel: null
    property var keymap: ({})
    property var unavailableCommands: []
    property bool isOpen: false

    signal commandExecuted(string commandId)

    readonly property var _commands: ["newDoc", "openDoc", "saveDoc", "saveAs", "exportPdf", "print", "undo",
        "redo", "cut", "copy", "paste", "find", "replace", "bold", "italic", "underline", "zoomIn", "zoomOut",
        "zoomReset", "fullscreen", "settings", "about", "checkUpdate", "insertImage", "insertTable",
        "insertLink", "insertMath", "insertTOC", "insertFootnote", "insertEndnote", "insertCaption",
        "insertBookmark", "toggleTrackChanges", "newComment", "showComments", "acceptAllChanges", "wordCount",
        "setThemeDark", "setThemeLight", "setThemeHighContrast", "watermark", "pageSetup", "charFormat",
        "paraFormat", "goTo", "specialChar"]
    readonly property var availableCommands: _commands.filter(function(id) {
        return palette.unavailableCommands.indexOf(id) < 0
    })

    visible: isOpen

    function open() {
        isOpen = true
        searchField.text = ""
        list.currentIndex = 0
        searchField.forceActiveFocus()
    }
    function close() { isOpen = false }
    function toggle() {
        if (isOpen)
            close()
        else
            open()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: palette.close()
    }

    Rectangle {
        width: 480
        height: 360
        anchors.horizontalCenter: parent.horizontalCenter
        y: 80
        radius: BxRadius.md
        color: BxColors.surface
        border.color: BxColors.borderDefault

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: BxSpacing.sm
            TextField {
                id: searchField
                objectName: "paletteSearchField"
                Layout.fillWidth: true
                Keys.onEscapePressed: palette.close()
                Keys.onReturnPressed: {
                    if (list.currentIndex >= 0 && list.currentIndex < list.count) {
                        palette.commandExecuted(list.model[list.currentIndex])
                        palette.close()
                    }
                }
            }
            ListView {
                id: list
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: palette.availableCommands.filter(function(id) {
                    return id.toLowerCase().indexOf(searchField.text.toLowerCase()) >= 0
                })
                delegate: ItemDelegate {
                    required property string modelData
                    width: ListView.view.width
                    text: modelData
                    onClicked: {
                        palette.commandExecuted(modelData)
                        palette.close()
                    }
                }
            }
        }
    }
}
