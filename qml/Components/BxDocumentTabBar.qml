import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The strip of open-document tabs between the ribbon and the editor. One tab
// per row of the main window's list: the file type as a coloured dot, unsaved
// changes as a red dot. Clicks are reported; the main window decides which
// tab is active and writes currentIndex.
Rectangle {
    id: tabBar

    property int currentIndex: 0
    property alias model: tabRepeater.model

    signal tabClicked(int index)
    signal tabCloseRequested(int index)
    signal newTabRequested()

    // The colour of a tab's file-type dot: a case-sensitive look at its name.
    function formatColor(name) {
        var s = String(name)
        if (s.indexOf(".hwpx") >= 0)
            return "#10B981"
        if (s.indexOf(".docx") >= 0)
            return "#3B82F6"
        if (s.indexOf(".md") >= 0)
            return "#8B5CF6"
        if (s.indexOf(".pdf") >= 0)
            return "#EF4444"
        return BxColors.textMuted
    }

    implicitHeight: 32
    color: BxColors.bgPrimary

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: BxSpacing.xs
        spacing: 0

        Flickable {
            id: strip
            objectName: "documentTabStrip"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: tabRow.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds

            Row {
                id: tabRow
                height: strip.height
                spacing: 2

                Repeater {
                    id: tabRepeater
                    delegate: Item {
                        id: tab
                        required property int index
                        required property var model
                        readonly property int tabIndex: index
                        readonly property string tabName: model.fileName !== undefined && String(model.fileName).length > 0
                                                          ? String(model.fileName) : qsTr("제목 없음")
                        readonly property bool tabModified: model.isModified === true
                        readonly property bool isActive: tabBar.currentIndex === tabIndex
                        // The whole tab, its close button included: a mouse area
                        // would lose the hover to the button, hide it and let
                        // the click fall on the next tab.
                        readonly property bool hovered: tabHover.hovered
                        readonly property color tabColor: isActive ? BxColors.bgSecondary
                                                                    : hovered ? BxColors.bgTertiary : "transparent"
                        objectName: "documentTab" + index
                        height: tabRow.height
                        width: Math.min(180, contentRow.implicitWidth + 16)
                        Accessible.role: Accessible.PageTab
                        Accessible.name: tabName
                        Accessible.description: tabModified ? qsTr("수정됨") : qsTr("수정 안 됨")

                        HoverHandler { id: tabHover }

                        MouseArea {
                            id: tabMouseArea
                            anchors.fill: parent
                            hoverEnabled: true
                            acceptedButtons: Qt.LeftButton | Qt.MiddleButton
                            onClicked: function(mouse) {
                                if (mouse.button === Qt.MiddleButton)
                                    tabBar.tabCloseRequested(tab.tabIndex)
                                else
                                    tabBar.tabClicked(tab.tabIndex)
                            }
                        }

                        Rectangle {
                            objectName: "tabBackground"
                            anchors.fill: parent
                            radius: 6
                            color: tab.tabColor
                            Behavior on color {
                                ColorAnimation { duration: 120; easing.type: Easing.OutCubic }
                            }
                        }
                        Rectangle {
                            visible: tab.isActive
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: 6
                            color: tab.tabColor
                        }

                        Row {
                            id: contentRow
                            anchors.left: parent.left
                            anchors.leftMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6

                            Rectangle {
                                objectName: "tabFormatDot"
                                width: 6
                                height: 6
                                radius: 3
                                anchors.verticalCenter: parent.verticalCenter
                                color: tabBar.formatColor(tab.tabName)
                            }
                            Text {
                                id: nameLabel
                                objectName: "tabName"
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, 130)
                                elide: Text.ElideRight
                                text: tab.tabName
                                font.pixelSize: BxFonts.captionSize
                                font.weight: tab.isActive ? BxFonts.weightSemiBold : BxFonts.weightNormal
                                color: tab.isActive ? BxColors.textPrimary : BxColors.textSecondary
                                Behavior on color {
                                    ColorAnimation { duration: 120; easing.type: Easing.OutCubic }
                                }
                            }
                            Rectangle {
                                objectName: "tabModifiedDot"
                                visible: tab.tabModified && !tab.hovered && !tab.isActive
                                width: 7
                                height: 7
                                radius: 3.5
                                anchors.verticalCenter: parent.verticalCenter
                                color: BxColors.brixoRed
                                opacity: 0.9
                            }
                            CloseButton {
                                objectName: "tabCloseButton"
                                visible: (tab.hovered || tab.isActive) && !tab.tabModified
                                Accessible.name: qsTr("탭 닫기: %1").arg(tab.tabName)
                                fades: true
                                onClicked: tabBar.tabCloseRequested(tab.tabIndex)
                            }
                            CloseButton {
                                objectName: "tabCloseModifiedButton"
                                visible: (tab.hovered || tab.isActive) && tab.tabModified
                                Accessible.name: qsTr("탭 닫기 (수정됨): %1").arg(tab.tabName)
                                onClicked: tabBar.tabCloseRequested(tab.tabIndex)
                            }
                        }
                    }
                }
            }
        }

        Item {
            id: newTabButton
            objectName: "newTabButton"
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            Layout.alignment: Qt.AlignVCenter
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("새 탭")

            HoverHandler { id: newTabHover }
            Rectangle {
                anchors.fill: parent
                radius: BxRadius.sm
                color: newTabHover.hovered ? BxColors.bgTertiary : "transparent"
            }
            Text {
                anchors.centerIn: parent
                text: "+"
                font.pixelSize: 16
                font.bold: true
                color: newTabHover.hovered ? BxColors.brixoRedText : BxColors.iconDefault
                scale: newTabHover.hovered ? 1.2 : 1.0
                Behavior on scale {
                    NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                }
                Behavior on color {
                    ColorAnimation { duration: 150 }
                }
            }
            TapHandler {
                onTapped: tabBar.newTabRequested()
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        z: 1
        color: BxColors.borderSubtle
    }

    component CloseButton: AbstractButton {
        id: close
        property bool fades: false
        width: 20
        height: 20
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        hoverEnabled: true
        Accessible.role: Accessible.Button
        onVisibleChanged: {
            if (visible && fades) {
                opacity = 0
                fadeIn.restart()
            }
        }
        NumberAnimation {
            id: fadeIn
            target: close
            property: "opacity"
            from: 0
            to: 1
            duration: 100
            easing.type: Easing.OutCubic
        }
        background: Rectangle {
            radius: BxRadius.xs
            color: close.hovered ? BxColors.bgTertiary : "transparent"
        }
        contentItem: Text {
            text: "\u00D7"
            font.pixelSize: 13
            color: close.hovered ? BxColors.brixoRed : BxColors.textMuted
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
