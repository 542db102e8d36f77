import QtQuick
import QtQuick.Controls
import brixo.Theme

// Square button of the title bar: minimise, maximise/restore and close drawn
// as strokes, or a text glyph. It only looks and reports clicked().
AbstractButton {
    id: control

    required property string iconText
    property bool isClose: false
    property string iconShape: ""
    property string accessibleName: ""

    readonly property bool _lit: control.hovered || control.visualFocus
    readonly property color _glyphColor: _lit ? (isClose ? "#FFFFFF" : BxColors.textPrimary)
                                              : BxColors.textSecondary

    implicitWidth: BxSpacing.windowButtonSize
    implicitHeight: BxSpacing.windowButtonSize
    width: BxSpacing.windowButtonSize
    height: BxSpacing.windowButtonSize
    focusPolicy: Qt.TabFocus
    activeFocusOnTab: visible
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName.length > 0 ? accessibleName
                                               : (isClose ? qsTr("닫기") : iconText)

    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: Rectangle {
        radius: BxRadius.sm
        color: control._lit ? (control.isClose ? BxColors.brixoRed : BxColors.bgTertiary) : "transparent"
        border.width: control.visualFocus ? 1 : 0
        border.color: BxColors.brixoRed
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }

    contentItem: Item {
        Text {
            objectName: "windowButtonText"
            anchors.fill: parent
            visible: control.iconShape.length === 0
            text: control.iconText
            font.family: BxFonts.uiFamily
            font.pixelSize: BxFonts.captionSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: control._glyphColor
            Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }

        Canvas {
            id: glyphCanvas
            objectName: "glyphCanvas"
            width: 12
            height: 12
            anchors.centerIn: parent
            visible: control.iconShape.length > 0
            property color stroke: control._glyphColor
            property string shape: control.iconShape
            onStrokeChanged: requestPaint()
            onShapeChanged: requestPaint()

            onPaint: {
                var ctx = getContext("2d")
                ctx.clearRect(0, 0, width, height)
                ctx.strokeStyle = stroke.toString()
                ctx.lineWidth = 1.5
                ctx.lineCap = "round"
                ctx.lineJoin = "round"
                function line(x1, y1, x2, y2) {
                    ctx.beginPath()
                    ctx.moveTo(x1, y1)
                    ctx.lineTo(x2, y2)
                    ctx.stroke()
                }
                function square(x, y, side) {
                    ctx.beginPath()
                    ctx.rect(x, y, side, side)
                    ctx.stroke()
                }
                switch (shape) {
                case "minimize":
                    line(1, 6, 11, 6)
                    break
                case "maximize":
                    square(1, 1, 10)
                    break
                case "restore":
                    square(3, 1, 8)
                    square(1, 3, 8)
                    break
                case "close":
                    line(1, 1, 11, 11)
                    line(11, 1, 1, 11)
                    break
                default:
                    break
                }
            }
        }
    }
}
