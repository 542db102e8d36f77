import QtQuick
import QtQuick.Dialogs
import brixo.Pennix

// Qt's colour dialog, whose square of one hue is drawn by a shader that the
// software scene graph leaves blank. Once the dialog is shown, its picker's
// square is drawn by a painted item, which every backend draws; the picker
// itself (its handle, its clicks and drags) stays Qt's.
ColorDialog {
    id: dialog

    readonly property Component squareComponent: Component {
        BxLightnessSquare { objectName: "lightnessSquare" }
    }

    function findPicker(item) {
        if (!item)
            return null
        if (item.objectName === "colorPicker" && item.contentItem !== undefined)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findPicker(item.children[i])
            if (found)
                return found
        }
        return null
    }

    function paintSquare() {
        const window = dialog.parentWindow
        if (!window || !window.contentItem)
            return
        // The dialog is a popup on the window's overlay, beside its contents.
        let root = window.contentItem
        while (root.parent)
            root = root.parent
        let picker = null
        for (let i = 0; i < root.children.length && !picker; ++i) {
            if (root.children[i] !== window.contentItem)
                picker = findPicker(root.children[i])
        }
        if (!picker || (picker.contentItem && picker.contentItem.objectName === "lightnessSquare"))
            return
        picker.contentItem = squareComponent.createObject(picker, { hue: Qt.binding(() => picker.hue) })
    }

    onVisibleChanged: if (visible) paintSquare()
}
