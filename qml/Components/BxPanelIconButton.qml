import QtQuick
import QtQuick.Controls
import brixo.Theme

// A small icon-only button of the side panels' headers and rows: the icon
// brightens under the pointer over a faint fill, and the tooltip, which is
// also the accessible name, shows after a short hover.
AbstractButton {
    id: button

    property string iconName: ""
    property int iconSize: 14
    property string toolTipText: ""
    property color hoverFill: BxColors.bgTertiary
    property real restOpacity: 0.6
    property color iconColor: BxColors.iconDefault

    implicitWidth: 22
    implicitHeight: 22
    hoverEnabled: true
    focusPolicy: Qt.NoFocus

    Accessible.role: Accessible.Button
    Accessible.name: toolTipText

    ToolTip.visible: hovered && toolTipText.length > 0
    ToolTip.delay: 400
    ToolTip.text: toolTipText

    background: Rectangle {
        radius: BxRadius.xs
        color: button.hovered ? button.hoverFill : "transparent"
    }

    contentItem: Item {
        BxIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: button.iconSize
            color: button.hovered ? BxColors.iconHover : button.iconColor
            opacity: button.hovered ? 1.0 : button.restOpacity
        }
    }
}
