import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Tracked changes of the active document: each insertion, deletion and
// format change with its author, accepted or rejected one by one or all at
// once, and the switch that turns tracking on and off. The list comes from
// the view model and is read again after every action; typing is followed
// 400 ms after the last keystroke, and only while the panel is shown.
Rectangle {
    id: panel

    property var editorViewModel: null
    property var changesModel: []

    signal closeRequested()

    function refreshChanges() {
        changesModel = editorViewModel ? editorViewModel.trackedChanges() : []
    }

    function acceptOne(index) {
        if (editorViewModel)
            editorViewModel.acceptChange(index)
        refreshChanges()
    }

    function rejectOne(index) {
        if (editorViewModel)
            editorViewModel.rejectChange(index)
        refreshChanges()
    }

    function acceptAll() {
        if (editorViewModel)
            editorViewModel.acceptAllChanges()
        refreshChanges()
    }

    function rejectAll() {
        if (editorViewModel)
            editorViewModel.rejectAllChanges()
        refreshChanges()
    }

    function _badge(type) {
        if (type === "insert")
            return { label: qsTr("삽입"), fill: Qt.rgba(0.063, 0.725, 0.506, 0.15), text: "#10B981" }
        if (type === "delete")
            return { label: qsTr("삭제"), fill: Qt.rgba(0.937, 0.267, 0.267, 0.15), text: "#EF4444" }
        return { label: qsTr("서식"), fill: Qt.rgba(0.961, 0.620, 0.043, 0.15), text: "#F59E0B" }
    }

    implicitWidth: BxSpacing.panelWidthWide
    color: BxColors.bgSecondary
    border.width: 1
    border.color: BxColors.borderDefault

    // Off where a layout sizes the panel and a resize handle drags it live.
    property bool animatesWidth: true
    Behavior on width {
        enabled: panel.animatesWidth
        NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
    }

    // A hidden panel reads nothing: it reads the document when it shows.
    onEditorViewModelChanged: if (visible) refreshChanges()
    onVisibleChanged: if (visible) refreshChanges()

    Timer {
        id: liveRefresh
        objectName: "reviewLiveRefresh"
        interval: 400
        repeat: false
        onTriggered: if (panel.visible) panel.refreshChanges()
    }

    Connections {
        target: panel.editorViewModel
        ignoreUnknownSignals: true
        // Read once every listener has answered the signal: the editor
        // view's canvas brings itself up to date on the same signal, and the
        // list is read from it.
        function onContentChanged() {
            if (panel.visible)
                Qt.callLater(panel.refreshChanges)
        }
        function onTrackChangesEnabledChanged() {
            if (panel.visible)
                panel.refreshChanges()
        }
        function onLiveContentChanged() {
            if (panel.visible)
                liveRefresh.restart()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 1
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            color: BxColors.bgTertiary

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: BxColors.borderDefault
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: BxSpacing.sm
                anchors.rightMargin: BxSpacing.xs
                spacing: BxSpacing.xs

                BxIcon {
                    name: "scan-text"
                    size: 16
                    color: BxColors.iconDefault
                    opacity: 0.7
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("변경 추적")
                    font.pixelSize: BxFonts.captionSize
                    font.weight: BxFonts.weightSemiBold
                    color: BxColors.textPrimary
                    elide: Text.ElideRight
                }
                BxPanelIconButton {
                    objectName: "reviewCloseButton"
                    iconName: "x"
                    toolTipText: qsTr("패널 닫기")
                    onClicked: panel.closeRequested()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 36

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: BxColors.borderDefault
                opacity: 0.5
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: BxSpacing.sm
                anchors.rightMargin: BxSpacing.sm
                spacing: BxSpacing.xs

                Label {
                    Layout.fillWidth: true
                    text: qsTr("변경 추적")
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textSecondary
                }
                BxSwitch {
                    id: trackSwitch
                    objectName: "reviewTrackSwitch"
                    Accessible.name: qsTr("변경 추적")
                    checked: panel.editorViewModel ? panel.editorViewModel.trackChangesEnabled === true : false
                    onToggled: {
                        if (panel.editorViewModel)
                            panel.editorViewModel.trackChangesEnabled = checked
                        // Show the document's state, whatever was written.
                        checked = Qt.binding(function() {
                            return panel.editorViewModel ? panel.editorViewModel.trackChangesEnabled === true : false
                        })
                    }
                }
            }
        }

        Item {
            objectName: "reviewCountLine"
            Layout.fillWidth: true
            Layout.preferredHeight: 24
            visible: panel.changesModel.length > 0

            Label {
                objectName: "reviewCount"
                anchors.left: parent.left
                anchors.leftMargin: BxSpacing.sm
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("%1개 변경").arg(panel.changesModel.length)
                font.pixelSize: BxFonts.captionSize
                font.family: BxFonts.monoFamily
                color: BxColors.textMuted
            }
        }

        ListView {
            id: changesList
            objectName: "changesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.changesModel
            ScrollBar.vertical: BxPanelScrollBar {}

            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                readonly property var badge: panel._badge(modelData ? modelData.type : undefined)
                readonly property int changeIndex: modelData && modelData.index !== undefined ? modelData.index : index

                objectName: "changeRow"
                width: ListView.view.width
                height: content.implicitHeight + 2 * BxSpacing.sm
                color: index % 2 === 1 ? Qt.rgba(1, 1, 1, 0.02) : "transparent"

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    color: BxColors.borderDefault
                    opacity: 0.3
                }

                ColumnLayout {
                    id: content
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: BxSpacing.sm
                    spacing: 2

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: BxSpacing.xs

                        Rectangle {
                            objectName: "changeBadge"
                            height: 16
                            width: badgeLabel.implicitWidth + 2 * BxSpacing.xs
                            radius: BxRadius.xs
                            color: row.badge.fill
                            Label {
                                id: badgeLabel
                                objectName: "changeBadgeLabel"
                                anchors.centerIn: parent
                                text: row.badge.label
                                font.pixelSize: BxFonts.captionSize
                                font.weight: 500
                                color: row.badge.text
                            }
                        }
                        Label {
                            objectName: "changeAuthor"
                            Layout.fillWidth: true
                            text: row.modelData && row.modelData.author !== undefined ? String(row.modelData.author) : ""
                            font.pixelSize: BxFonts.captionSize
                            color: BxColors.textMuted
                            elide: Text.ElideRight
                        }
                    }

                    Label {
                        objectName: "changeText"
                        Layout.fillWidth: true
                        text: row.modelData && row.modelData.text !== undefined ? String(row.modelData.text) : ""
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textPrimary
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: BxSpacing.xs

                        Item { Layout.fillWidth: true }
                        BxPanelIconButton {
                            objectName: "changeAcceptButton"
                            implicitWidth: 24
                            implicitHeight: 24
                            iconName: "check"
                            hoverFill: Qt.rgba(0.063, 0.725, 0.506, 0.15)
                            toolTipText: qsTr("수락")
                            onClicked: panel.acceptOne(row.changeIndex)
                        }
                        BxPanelIconButton {
                            objectName: "changeRejectButton"
                            implicitWidth: 24
                            implicitHeight: 24
                            iconName: "x"
                            hoverFill: Qt.rgba(0.937, 0.267, 0.267, 0.15)
                            toolTipText: qsTr("거부")
                            onClicked: panel.rejectOne(row.changeIndex)
                        }
                    }
                }
            }
        }

        Item {
            objectName: "reviewEmptyState"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: panel.changesModel.length === 0

            Column {
                anchors.centerIn: parent
                spacing: BxSpacing.sm

                BxIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "scan-text"
                    size: 32
                    color: BxColors.iconDefault
                    opacity: 0.3
                }
                Label {
                    objectName: "reviewEmptyTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("변경 사항이 없습니다")
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textMuted
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("변경 추적을 켜면\n수정 내용이 여기에 표시됩니다")
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textMuted
                    lineHeight: 1.4
                }
            }
        }

        Rectangle {
            objectName: "reviewBulkBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            visible: panel.changesModel.length > 0
            color: BxColors.bgTertiary

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 1
                color: BxColors.borderDefault
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: BxSpacing.sm
                anchors.rightMargin: BxSpacing.sm
                spacing: BxSpacing.xs

                Repeater {
                    model: [
                        { name: "reviewAcceptAllButton", label: qsTr("모두 수락"), color: "#10B981", accept: true },
                        { name: "reviewRejectAllButton", label: qsTr("모두 거부"), color: "#EF4444", accept: false }
                    ]
                    delegate: Button {
                        id: bulkButton
                        required property var modelData
                        objectName: modelData.name
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        flat: true
                        text: modelData.label
                        font.pixelSize: BxFonts.captionSize
                        // Six-pixel corners instead of the style's pill shape.
                        background: Rectangle {
                            implicitHeight: 32
                            radius: BxRadius.sm
                            color: bulkButton.hovered ? BxColors.bgSecondary : "transparent"
                        }
                        contentItem: Label {
                            text: bulkButton.text
                            font: bulkButton.font
                            color: bulkButton.modelData.color
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: bulkButton.modelData.accept ? panel.acceptAll() : panel.rejectAll()
                    }
                }
            }
        }
    }
}
