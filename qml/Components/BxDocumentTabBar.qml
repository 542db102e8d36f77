import QtQuick
import QtQuick.Controls
import brixo.Theme

// Minimal document tab bar until the full one replaces this document.
Rectangle {
    id: tabBar

    property var model: null
    property int currentIndex: 0

    signal tabClicked(int index)
    signal tabCloseRequested(int index)
    signal newTabRequested()

    implicitHeight: 32
    color: BxColors.bgSecondary

    Row {
        anchors.fill: parent
        spacing: 1

        Repeater {
            model: tabBar.model
            delegate: Rectangle {
                id: tab
                required property int index
                required property string fileName
                required property bool isModified
                objectName: "documentTab" + index
                width: Math.min(220, tabLabel.implicitWidth + 48)
                clip: true
                height: tabBar.height
                color: index === tabBar.currentIndex ? BxColors.bgPrimary : "transparent"

                Text {
                    id: tabLabel
                    anchors.left: parent.left
                    anchors.leftMargin: BxSpacing.md
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, tab.width - 48)
                    elide: Text.ElideMiddle
                    text: (tab.fileName.length > 0 ? tab.fileName : qsTr("제목 없음")) + (tab.isModified ? " •" : "")
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textPrimary
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.MiddleButton
                    onClicked: function(mouse) {
                        if (mouse.button === Qt.MiddleButton)
                            tabBar.tabCloseRequested(tab.index)
                        else
                            tabBar.tabClicked(tab.index)
                    }
                }
                Text {
                    anchors.right: parent.right
                    anchors.rightMargin: BxSpacing.sm
                    anchors.verticalCenter: parent.verticalCenter
                    text: "✕"
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textMuted
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        onClicked: tabBar.tabCloseRequested(tab.index)
                    }
                }
            }
        }

        ToolButton {
            height: tabBar.height
            text: "+"
            onClicked: tabBar.newTabRequested()
        }
    }
}
