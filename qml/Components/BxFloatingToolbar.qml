import QtQuick

// Minimal selection toolbar until the full one replaces this document; it
// shows nothing yet.
Item {
    id: toolbar
    property var canvas: null
    property var editorViewModel: null
    property var keymap: ({})
    property color fontColor: "#FF0000"
    property color highlightColor: "#FFFF00"

    signal boldClicked()
    signal italicClicked()
    signal underlineClicked()
    signal strikethroughClicked()
    signal fontColorClicked()
    signal highlightClicked()
    signal linkClicked()

    width: 0
    height: 0
    visible: false
}
