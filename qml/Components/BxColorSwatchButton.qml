import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// A colour well: a swatch and the colour's text in capitals. With
// `noneAllowed` a fully transparent colour shows as a crossed swatch labelled
// "없음" instead.
AbstractButton {
    id: button

    property color swatchColor: "#000000"
    property bool noneAllowed: false
    property string noneText: qsTr("없음")
    readonly property bool isNone: noneAllowed && swatchColor.a === 0

    implicitWidth: 80
    implicitHeight: 28
    hoverEnabled: true
    Accessible.role: Accessible.Button

    contentItem: RowLayout {
        spacing: BxSpacing.xs

        Rectangle {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            Layout.leftMargin: BxSpacing.xs
            radius: BxRadius.xs
            border.width: 1
            border.color: BxColors.borderDefault
            color: button.isNone ? "transparent" : button.swatchColor
            clip: true

            Rectangle {
                visible: button.isNone
                anchors.centerIn: parent
                width: Math.sqrt(parent.width * parent.width + parent.height * parent.height)
                height: 1
                color: "#EF4444"
                rotation: -45
            }
        }

        Label {
            objectName: "swatchLabel"
            Layout.fillWidth: true
            text: button.isNone ? button.noneText : button.swatchColor.toString().toUpperCase()
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textSecondary
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        radius: BxRadius.sm
        border.width: 1
        border.color: BxColors.borderDefault
        color: button.hovered ? BxColors.bgTertiary : "transparent"
    }
}
