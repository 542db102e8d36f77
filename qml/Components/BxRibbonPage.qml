import QtQuick
import QtQuick.Layouts

// One tab page of the ribbon: a row of groups in a strip that scrolls
// sideways when the window is narrower than the row. A tab file declares its
// groups inside it; `ribbon` is the ribbon whose members the page uses.
Item {
    id: page

    property var ribbon: null
    property string rowName: ""
    // The active document's view model; null while no document is open.
    readonly property var viewModel: ribbon ? ribbon.editorViewModel : null
    default property alias groups: row.data

    Layout.fillWidth: true
    Layout.fillHeight: true

    Flickable {
        id: strip
        anchors.fill: parent
        clip: true
        contentWidth: row.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds

        Row {
            id: row
            objectName: page.rowName
            height: strip.height
            spacing: 0
        }
    }
}
