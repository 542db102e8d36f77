import QtQuick
import QtQuick.Controls
import brixo.Pennix
import brixo.Theme
import brixo.Common

// Placeholder main window until the full shell is in place: it carries the
// names that the start-up code reads.
ApplicationWindow {
    id: window
    title: "brixo Pennix"
    width: 1280
    height: 800
    visible: true
    color: BxColors.bgPrimary

    // View model of the active document tab; none while no tab exists.
    property var editorViewModel: null

    // Index of the first tab with unsaved changes, -1 when all are saved.
    function _firstUnsavedTabIndex() {
        return -1
    }

    // Page renderer for the extended preview.
    BxRenderHelper {
        id: renderHelper
        objectName: "renderHelper"
    }

    Label {
        anchors.centerIn: parent
        text: qsTr("brixo Pennix")
        font.pixelSize: 24
        color: BxColors.textPrimary
    }
}
