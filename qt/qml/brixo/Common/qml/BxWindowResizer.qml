import QtQuick

// Eight invisible resize areas along a frameless window's edges. The user of
// this item anchors it over the window.
Item {
    id: root
    objectName: "windowResizer"
    z: 9999

    property var frameless: null
    property int hitSize: 6

    readonly property bool _active: frameless !== null && frameless !== undefined
                                    && frameless.resizable && !frameless.fullscreen

    component ResizeHandleArea: Item {
        id: handle
        property int edge: 0
        property int cursor: Qt.ArrowCursor
        visible: root._active

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: handle.cursor
            onPressed: function(mouse) {
                if (!root.frameless)
                    return
                var p = mapToGlobal(mouse.x, mouse.y)
                root.frameless.startResize(handle.edge, Math.round(p.x), Math.round(p.y))
            }
            onPositionChanged: function(mouse) {
                if (!pressed || !root.frameless)
                    return
                var p = mapToGlobal(mouse.x, mouse.y)
                root.frameless.updateResize(Math.round(p.x), Math.round(p.y))
            }
            onReleased: {
                if (root.frameless)
                    root.frameless.endResize()
            }
        }
    }

    ResizeHandleArea {
        objectName: "resizeLeft"
        x: 0; y: root.hitSize
        width: root.hitSize; height: Math.max(0, root.height - 2 * root.hitSize)
        edge: 1; cursor: Qt.SizeHorCursor
    }
    ResizeHandleArea {
        objectName: "resizeRight"
        x: root.width - root.hitSize; y: root.hitSize
        width: root.hitSize; height: Math.max(0, root.height - 2 * root.hitSize)
        edge: 2; cursor: Qt.SizeHorCursor
    }
    ResizeHandleArea {
        objectName: "resizeTop"
        x: root.hitSize; y: 0
        width: Math.max(0, root.width - 2 * root.hitSize); height: root.hitSize
        edge: 4; cursor: Qt.SizeVerCursor
    }
    ResizeHandleArea {
        objectName: "resizeBottom"
        x: root.hitSize; y: root.height - root.hitSize
        width: Math.max(0, root.width - 2 * root.hitSize); height: root.hitSize
        edge: 8; cursor: Qt.SizeVerCursor
    }
    ResizeHandleArea {
        objectName: "resizeTopLeft"
        x: 0; y: 0
        width: root.hitSize; height: root.hitSize
        edge: 5; cursor: Qt.SizeFDiagCursor
    }
    ResizeHandleArea {
        objectName: "resizeTopRight"
        x: root.width - root.hitSize; y: 0
        width: root.hitSize; height: root.hitSize
        edge: 6; cursor: Qt.SizeBDiagCursor
    }
    ResizeHandleArea {
        objectName: "resizeBottomLeft"
        x: 0; y: root.height - root.hitSize
        width: root.hitSize; height: root.hitSize
        edge: 9; cursor: Qt.SizeBDiagCursor
    }
    ResizeHandleArea {
        objectName: "resizeBottomRight"
        x: root.width - root.hitSize; y: root.height - root.hitSize
        width: root.hitSize; height: root.hitSize
        edge: 10; cursor: Qt.SizeFDiagCursor
    }
}
