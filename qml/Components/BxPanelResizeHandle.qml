import QtQuick
import brixo.Theme

// The drag strip on a side panel's inner edge. While pressed it reports the
// width the pointer asks for, clamped to minimumWidth..maximumWidth; the host
// stores it in the setting that sizes the panel.
Item {
    id: handle

    required property real panelWidth
    property real minimumWidth: 160
    property real maximumWidth: 480
    property bool panelOnRight: true
    readonly property bool active: dragArea.pressed

    signal resized(real width)

    width: BxSpacing.sm
    z: 10

    Rectangle {
        objectName: "resizeIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 2
        color: BxColors.borderHover
        visible: dragArea.containsMouse || dragArea.pressed
    }

    MouseArea {
        id: dragArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.SplitHCursor
        property real startX: 0
        property real startWidth: 0

        onPressed: function(mouse) {
            startX = mapToItem(null, mouse.x, 0).x
            startWidth = handle.panelWidth
        }
        onPositionChanged: function(mouse) {
            if (!pressed)
                return
            var distance = mapToItem(null, mouse.x, 0).x - startX
            var direction = handle.panelOnRight ? -1 : 1
            var proposed = startWidth + distance * direction
            handle.resized(Math.max(handle.minimumWidth, Math.min(handle.maximumWidth, proposed)))
        }
    }
}
