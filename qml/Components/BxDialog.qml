import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Theme

// Base of every dialog: a modal box centred on the window's overlay with a
// brand-red accent line, a header (title and close mark), a separator and a
// content column for the derived dialog's children. It has no footer: each
// dialog ends its content with its own answer row.
Dialog {
    id: dialog

    property string dialogTitle: ""
    property bool showCloseButton: true
    property bool contentScrolls: false
    default property alias dialogContent: contentColumn.data
    property Item _focusBefore: null

    modal: true
    // A modal box takes the keyboard while it is open: keys must neither
    // reach the page behind it, nor miss the Escape that answers it.
    focus: true
    dim: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    height: parent ? Math.min(implicitHeight, parent.height - 32) : implicitHeight
    padding: 0
    header: null
    footer: null
    title: ""

    // The box draws its own surface (background below): a Material
    // background here would reach every button inside and paint enabled
    // buttons the colour of the box. Material also writes button text in
    // capitals; every text is shown as written ("Aa", "{{name}}").
    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
    Material.accent: BxColors.brixoRed
    font.pixelSize: 12
    font.family: BxFonts.uiFamily
    font.capitalization: Font.MixedCase

    Overlay.modal: Rectangle {
        objectName: "dialogScrim"
        color: Qt.rgba(0, 0, 0, 0.6)
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
            NumberAnimation { property: "scale"; from: 0.95; to: 1.0; duration: 150; easing.type: Easing.OutCubic }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 }
    }

    background: Rectangle {
        color: BxColors.surface
        radius: 8
        border.width: 1
        border.color: BxColors.borderDefault

        Rectangle {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            height: 2
            radius: 1
            color: BxColors.brixoRed
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            id: headerRow
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 12
            Layout.topMargin: 12
            Layout.bottomMargin: 6

            Label {
                objectName: "dialogTitleLabel"
                Layout.fillWidth: true
                text: dialog.dialogTitle
                font.pixelSize: 15
                font.weight: Font.Bold
                color: BxColors.textPrimary
                elide: Text.ElideRight
            }

            AbstractButton {
                id: closeButton
                objectName: "dialogCloseButton"
                visible: dialog.showCloseButton
                implicitWidth: 24
                implicitHeight: 24
                hoverEnabled: true
                Accessible.name: qsTr("닫기")
                Accessible.role: Accessible.Button
                contentItem: Label {
                    text: "✕"
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: closeButton.hovered ? BxColors.textPrimary : BxColors.textMuted
                    Behavior on color { ColorAnimation { duration: 120 } }
                }
                background: Rectangle {
                    radius: 4
                    color: closeButton.hovered ? BxColors.bgHover : "transparent"
                    Behavior on color { ColorAnimation { duration: 120 } }
                }
                onClicked: dialog.reject()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.preferredHeight: 1
            color: BxColors.borderSubtle
        }

        Flickable {
            id: contentFlick
            objectName: "dialogContentFlick"
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: contentColumn.implicitHeight + 32
            implicitWidth: contentColumn.implicitWidth + 32
            contentWidth: width
            contentHeight: contentColumn.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: dialog.contentScrolls && contentHeight - height > 1

            ScrollBar.vertical: ScrollBar {
                policy: contentFlick.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: contentColumn
                x: 16
                y: 16
                width: contentFlick.width - 32
                height: dialog.contentScrolls ? Math.max(implicitHeight, contentFlick.height - 32)
                                              : contentFlick.height - 32
                spacing: 10
            }
        }
    }

    // The box takes the keyboard as soon as it enters the overlay, before it
    // says it is about to show: the item that had the keyboard before is
    // therefore followed while the box is closed, and its own items are
    // passed over.
    property Item _focusOutside: null

    function _holds(item) {
        var box = dialog.background ? dialog.background.parent : null
        for (var p = item; p; p = p.parent) {
            if (p === box)
                return true
        }
        return false
    }

    Connections {
        target: dialog.parent ? dialog.parent.Window.window : null
        enabled: !dialog.visible
        function onActiveFocusItemChanged() {
            var item = target.activeFocusItem
            if (item && !dialog._holds(item))
                dialog._focusOutside = item
        }
    }

    // Kept apart from the dialog's own handlers, which a derived dialog may
    // replace: the focus goes back to where it was before the dialog opened.
    Connections {
        target: dialog
        function onAboutToShow() {
            var win = dialog.parent ? dialog.parent.Window.window : null
            var item = win ? win.activeFocusItem : null
            if (!item || dialog._holds(item))
                item = dialog._focusOutside
            dialog._focusBefore = item
        }
        // Opening a document can hand the page the keyboard while the box
        // comes up; once shown, the box holds it.
        function onOpened() {
            if (!dialog.activeFocus)
                dialog.forceActiveFocus()
        }
        function onClosed() {
            var item = dialog._focusBefore
            dialog._focusBefore = null
            if (item && item.visible)
                item.forceActiveFocus()
        }
    }
}
