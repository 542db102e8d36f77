import QtQuick
import QtQuick.Controls
import brixo.Theme

// The thin vertical scroll bar of the side panels: shown while it is needed,
// its handle darker while hovered or pressed and faded out while idle.
ScrollBar {
    id: bar

    policy: ScrollBar.AsNeeded
    width: 6
    implicitWidth: 6
    padding: 0

    contentItem: Rectangle {
        implicitWidth: 6
        radius: 3
        color: bar.pressed ? BxColors.textSecondary : bar.hovered ? BxColors.textMuted : BxColors.borderDefault
        opacity: bar.active ? 1.0 : 0.0
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }
    }
    background: Item {}
}
