import QtQuick
import brixo.Theme

// Minimal format panel until the full one replaces this document.
Rectangle {
    id: panel
    property var editorViewModel: null
    property bool panelVisible: false
    implicitWidth: 260
    color: BxColors.bgSecondary

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: BxColors.borderDefault
    }
}
