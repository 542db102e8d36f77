import QtQuick
import QtQuick.Layouts
import brixo.Theme

// Holds one row of ribbon tools and lets it scroll sideways when it is wider
// than the panel.
Item {
    id: panel

    property alias content: contentLoader.sourceComponent

    Layout.fillWidth: true
    Layout.fillHeight: true

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.leftMargin: BxSpacing.md
        anchors.rightMargin: BxSpacing.md
        anchors.topMargin: BxSpacing.sm
        anchors.bottomMargin: BxSpacing.sm
        clip: true
        contentWidth: contentLoader.item ? contentLoader.width : 0
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds

        Loader {
            id: contentLoader
            anchors.verticalCenter: parent.verticalCenter
            width: item ? item.width : 0
        }
    }
}
