.pragma library

// The editor canvas of the window that holds `item` (found by its object
// name), or null. Dialogs sit on the window's overlay, beside the page view.
function editorCanvas(item) {
    var root = item
    while (root && root.parent)
        root = root.parent
    var queue = root ? [root] : []
    var visits = 0
    while (queue.length > 0 && visits < 20000) {
        var next = queue.shift()
        ++visits
        if (next.objectName === "editorCanvas")
            return next
        var children = next.children
        for (var i = 0; children && i < children.length; ++i)
            queue.push(children[i])
    }
    return null
}

// Whether a picture is picked in the window's page view.
function pictureSelected(item) {
    var canvas = editorCanvas(item)
    return canvas !== null && canvas.imageSelected === true
}
