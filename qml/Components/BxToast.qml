import QtQuick
import QtQuick.Controls
import brixo.Theme

// The window's notification layer: toasts slide in at the bottom-right,
// stack upward and remove themselves 3000 ms after they were shown.
Item {
    id: toastLayer
    objectName: "toastNotification"

    property string lastType: ""
    property string lastMessage: ""

    function show(message, type) {
        var effective = (type !== undefined && type !== null && String(type).length > 0) ? String(type) : "info"
        lastType = effective
        lastMessage = message
        var uid = Date.now() + Math.random()
        toastModel.append({ message: String(message), toastType: effective, uid: uid })
        dismissTimer.createObject(toastLayer, { targetUid: uid })
    }

    function _removeByUid(uid) {
        for (var i = toastModel.count - 1; i >= 0; --i) {
            if (toastModel.get(i).uid === uid) {
                toastModel.remove(i)
                return
            }
        }
    }

    function _glyph(type) {
        switch (type) {
        case "success": return "✓"
        case "error": return "✗"
        case "warning": return "⚠"
        default: return "ℹ"
        }
    }

    function _accent(type) {
        switch (type) {
        case "success": return BxColors.safetyRun
        case "error": return BxColors.safetyStop
        case "warning": return BxColors.safetyWarn
        default: return BxColors.safetyInfo
        }
    }

    ListModel { id: toastModel }

    Component {
        id: dismissTimer
        Timer {
            property var targetUid: -1
            interval: 3000
            running: true
            repeat: false
            onTriggered: {
                toastLayer._removeByUid(targetUid)
                destroy()
            }
        }
    }

    Column {
        id: stack
        objectName: "toastStack"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: BxSpacing.lg
        anchors.bottomMargin: BxSpacing.lg
        spacing: BxSpacing.sm

        Repeater {
            model: toastModel
            delegate: Item {
                id: toast
                objectName: "toast"
                required property string message
                required property string toastType
                required property var uid
                readonly property color accent: toastLayer._accent(toastType)

                width: box.width
                height: box.height

                Rectangle {
                    id: box
                    objectName: "toastBox"
                    width: contentRow.implicitWidth + 2 * BxSpacing.lg
                    height: contentRow.implicitHeight + 2 * BxSpacing.md
                    radius: BxRadius.md
                    color: BxColors.bgSecondary
                    border.width: 1
                    border.color: toast.accent
                    opacity: 0
                    x: 40

                    Rectangle {
                        x: 0
                        y: 1
                        width: 3
                        height: parent.height - 2
                        radius: BxRadius.xs
                        color: toast.accent
                    }

                    Row {
                        id: contentRow
                        anchors.centerIn: parent
                        spacing: BxSpacing.sm

                        Text {
                            objectName: "toastGlyph"
                            anchors.verticalCenter: parent.verticalCenter
                            text: toastLayer._glyph(toast.toastType)
                            font.pixelSize: BxFonts.bodySize
                            font.weight: BxFonts.weightBold
                            color: toast.accent
                        }
                        Text {
                            id: messageLabel
                            objectName: "toastMessage"
                            anchors.verticalCenter: parent.verticalCenter
                            text: toast.message
                            font.pixelSize: BxFonts.bodySize
                            color: BxColors.textPrimary
                            wrapMode: Text.WordWrap
                            width: Math.min(implicitWidth, 320)
                        }
                        AbstractButton {
                            id: toastCloseBtn
                            objectName: "toastCloseBtn"
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: BxSpacing.lg
                            implicitHeight: BxSpacing.lg
                            hoverEnabled: true
                            background: null
                            contentItem: Text {
                                text: "✕"
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: BxFonts.captionSize
                                color: toastCloseBtn.hovered ? BxColors.textPrimary : BxColors.textMuted
                            }
                            onClicked: toastLayer._removeByUid(toast.uid)
                        }
                    }

                    Rectangle {
                        id: progress
                        objectName: "toastProgress"
                        x: 1
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 1
                        height: 2
                        radius: 1
                        width: box.width - 2
                        color: Qt.rgba(toast.accent.r, toast.accent.g, toast.accent.b, 0.4)
                    }

                    ParallelAnimation {
                        id: entry
                        NumberAnimation { target: box; property: "opacity"; from: 0; to: 1
                                          duration: BxAnimation.toastSlideDuration; easing.type: Easing.OutCubic }
                        NumberAnimation { target: box; property: "x"; from: 40; to: 0
                                          duration: BxAnimation.toastSlideDuration; easing.type: Easing.OutCubic }
                    }
                    NumberAnimation {
                        id: drain
                        target: progress
                        property: "width"
                        from: box.width - 2
                        to: 0
                        duration: 3000
                        easing.type: Easing.Linear
                    }
                    Component.onCompleted: {
                        entry.start()
                        drain.start()
                    }
                }
            }
        }
    }
}
