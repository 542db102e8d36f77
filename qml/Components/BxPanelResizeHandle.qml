import QtQuick
import brixo.Theme

// Minimal drag handle for a side panel's edge until the full one replaces
// this document.
Item {
    id: handle
    required property real panelWidth
    property real minimumWidth: 160
    property real maximumWidth: 480
    property bool panelOnRight: true
    readonly property bool active: dragArea.pressed
    property real _startWidth: 0
    property real _startX: 0

    signal resized(real width)

    width: BxSpacing.sm
    z: 10

    MouseArea {
        id: dragArea
        anchors.fill: parent
        cursorShape: Qt.SizeHorCursor
        onPressed: function(mouse) {
            handle._startWidth = handle.panelWidth
            handle._startX = mapToGlobal(mouse.x, mouse.y).x
        }
        onPositionChanged: function(mouse) {
            if (!pressed)
                return
            var dx = mapToGlobal(mouse.x, mouse.y).x - handle._startX
            var w = handle.panelOnRight ? handle._startWidth - dx : handle._startWidth + dx
            handle.resized(Math.max(handle.minimumWidth, Math.min(handle.maximumWidth, w)))
        }
    }
}
