import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import brixo.Theme

// The program's on/off switch. Its track and handle are drawn here: the
// style's handle is a shader effect that the software renderer leaves out,
// which left switches without a handle.
Switch {
    id: control

    Material.accent: BxColors.brixoRed
    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
    Accessible.role: Accessible.CheckBox

    indicator: Rectangle {
        implicitWidth: 36
        implicitHeight: 20
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        opacity: control.enabled ? 1 : 0.5
        color: control.checked ? BxColors.brixoRed : BxColors.bgTertiary
        border.width: control.checked ? 0 : 1
        border.color: BxColors.borderDefault

        Rectangle {
            width: 14
            height: 14
            radius: 7
            y: 3
            x: control.checked ? parent.width - width - 3 : 3
            color: control.checked ? "#FFFFFF" : BxColors.textSecondary
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
}
