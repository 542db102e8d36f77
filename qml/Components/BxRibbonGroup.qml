import QtQuick
import QtQuick.Controls
import brixo.Theme

// A labelled section of a ribbon page: its content stacked at the top left,
// the label under it, a faint frame, an optional separator at the right edge
// and an optional dialog-launcher arrow in the bottom right corner.
Item {
    id: group

    property string label: ""
    property bool showSeparator: true
    property bool showDialogLauncher: false
    default property alias content: contentColumn.data

    signal dialogLauncherClicked()

    // From the children's bounding box, never from the column's own width.
    readonly property real _contentWidth: contentColumn.childrenRect.x + contentColumn.childrenRect.width
    readonly property real _frameRight: showSeparator ? width - 2 : width - 1
    readonly property color _frameColor: Qt.rgba(BxColors.borderDefault.r, BxColors.borderDefault.g,
                                                  BxColors.borderDefault.b, 0.35)

    implicitWidth: _contentWidth + 2 * BxSpacing.sm
    implicitHeight: BxSpacing.ribbonHeight - BxSpacing.xs

    Item {
        id: frame
        x: 1
        width: group._frameRight - 1
        height: group.height
        Rectangle { x: 0; width: 1; height: parent.height; color: group._frameColor }
        Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: group._frameColor }
        Rectangle {
            y: parent.height - 1
            width: parent.width
            height: 1
            radius: BxRadius.xs
            color: group._frameColor
        }
        Rectangle {
            y: parent.height - height
            width: 2 * BxRadius.xs
            height: width
            radius: BxRadius.xs
            color: "transparent"
            border.width: 1
            border.color: group._frameColor
        }
        Rectangle {
            x: parent.width - width
            y: parent.height - height
            width: 2 * BxRadius.xs
            height: width
            radius: BxRadius.xs
            color: "transparent"
            border.width: 1
            border.color: group._frameColor
        }
    }

    Column {
        id: contentColumn
        objectName: "ribbonGroupContent"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.topMargin: BxSpacing.xs
        anchors.leftMargin: BxSpacing.xs
        spacing: BxSpacing.xxs
    }

    Text {
        id: labelText
        objectName: "ribbonGroupLabel"
        text: group.label
        font.pixelSize: BxFonts.captionSize
        font.weight: BxFonts.weightNormal
        color: BxColors.textSecondary
        horizontalAlignment: Text.AlignHCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1
        anchors.horizontalCenter: contentColumn.horizontalCenter
    }

    AbstractButton {
        id: launcher
        visible: group.showDialogLauncher
        width: 16
        height: 16
        x: (group.showSeparator ? group.width - 3 : group.width - 2) - width
        y: group.height - height - 2
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("대화 상자 열기")
        HoverHandler { id: launcherHover }
        contentItem: Text {
            text: "\u25BF"
            font.pixelSize: 8
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: launcherHover.hovered ? BxColors.textPrimary : BxColors.textMuted
        }
        background: Rectangle {
            radius: BxRadius.xs
            color: launcherHover.hovered ? BxColors.bgTertiary : "transparent"
        }
        onClicked: group.dialogLauncherClicked()
    }

    Rectangle {
        visible: group.showSeparator
        x: group.width - 1
        y: BxSpacing.xs
        width: 1
        height: group.height - 2 * BxSpacing.xs
        color: BxColors.borderDefault
    }
}
