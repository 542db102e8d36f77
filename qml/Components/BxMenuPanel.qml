import QtQuick
import brixo.Theme

// The panel behind the program's menus: a plain one of our own, as the
// style's shadowed panel is drawn by a shader effect that the software
// renderer leaves out, which left menus without any background.
Rectangle {
    implicitWidth: 220
    color: BxColors.bgSecondary
    border.width: 1
    border.color: BxColors.borderDefault
    radius: 4
}
