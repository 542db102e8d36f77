import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// The document outline: the paragraphs styled Heading 1 to 3, in document
// order, indented by level. A click on one moves the caret there. The list is
// read again when the view model changes, when the panel shows, at once on
// contentChanged and 400 ms after the last keystroke, and only while shown.
Rectangle {
    id: panel

    property var editorViewModel: null
    property var outlineModel: []

    signal closeRequested()
    signal navigateToBlock(int sectionIndex, int blockIndex)

    function refreshOutline() {
        outlineModel = editorViewModel ? editorViewModel.documentOutline() : []
    }

    implicitWidth: BxSpacing.panelWidth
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
    onEditorViewModelChanged: if (visible) refreshOutline()
    onVisibleChanged: if (visible) refreshOutline()

    Timer {
        id: liveRefresh
        objectName: "outlineLiveRefresh"
        interval: 400
        repeat: false
        onTriggered: if (panel.visible) panel.refreshOutline()
    }

    Connections {
        target: panel.editorViewModel
        ignoreUnknownSignals: true
        // Read once every listener has answered the signal: the editor
        // view's canvas brings itself up to date on the same signal, and the
        // list is read from it.
        function onContentChanged() {
            if (panel.visible)
                Qt.callLater(panel.refreshOutline)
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
                    name: "list-tree"
                    size: 16
                    color: BxColors.iconDefault
                    opacity: 0.7
                }
                Label {
                    objectName: "outlineTitle"
                    Layout.fillWidth: true
                    text: qsTr("문서 개요")
                    font.pixelSize: BxFonts.captionSize
                    font.weight: BxFonts.weightSemiBold
                    color: BxColors.textPrimary
                    elide: Text.ElideRight
                }
                BxPanelIconButton {
                    objectName: "outlineRefreshButton"
                    iconName: "rotate-cw"
                    toolTipText: qsTr("개요 새로고침")
                    onClicked: panel.refreshOutline()
                }
                BxPanelIconButton {
                    objectName: "outlineCloseButton"
                    iconName: "x"
                    toolTipText: qsTr("패널 닫기")
                    onClicked: panel.closeRequested()
                }
            }
        }

        Item {
            objectName: "outlineCountLine"
            Layout.fillWidth: true
            Layout.preferredHeight: 24
            visible: panel.outlineModel.length > 0

            Label {
                objectName: "outlineCount"
                anchors.left: parent.left
                anchors.leftMargin: BxSpacing.sm
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("%1개 제목").arg(panel.outlineModel.length)
                font.pixelSize: BxFonts.captionSize
                font.family: BxFonts.monoFamily
                color: BxColors.textMuted
            }
        }

        ListView {
            id: outlineList
            objectName: "outlineList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.outlineModel
            ScrollBar.vertical: BxPanelScrollBar {}

            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                readonly property int headingLevel: modelData && modelData.level ? modelData.level : 1
                readonly property string headingTitle: modelData && modelData.title !== undefined
                                                       ? String(modelData.title) : ""
                readonly property int indentPx: (headingLevel - 1) * 16
                readonly property bool hovered: rowMouse.containsMouse
                // The whole title shows in a tooltip once it may be cut.
                readonly property bool longTitle: headingTitle.length > 25

                objectName: "outlineRow"
                width: ListView.view.width
                height: 28
                color: hovered ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.06)
                               : "transparent"
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }

                ToolTip.visible: hovered && longTitle
                ToolTip.delay: 600
                ToolTip.text: headingTitle

                RowLayout {
                    anchors.fill: parent
                    anchors.rightMargin: BxSpacing.sm
                    spacing: BxSpacing.xs

                    Item {
                        objectName: "outlineSpacer"
                        Layout.preferredWidth: row.indentPx + BxSpacing.sm
                        implicitWidth: row.indentPx + BxSpacing.sm
                        Layout.fillHeight: true
                    }
                    Rectangle {
                        objectName: "outlineDot"
                        width: 6
                        height: 6
                        radius: 3
                        color: row.headingLevel === 1 ? BxColors.brixoRed
                               : row.headingLevel === 2 ? BxColors.textSecondary : BxColors.textMuted
                        opacity: row.hovered ? 1.0 : 0.7
                    }
                    Label {
                        objectName: "outlineRowTitle"
                        Layout.fillWidth: true
                        text: row.headingTitle
                        elide: Text.ElideRight
                        font.pixelSize: BxFonts.captionSize
                        font.weight: row.headingLevel === 1 ? BxFonts.weightSemiBold : BxFonts.weightNormal
                        color: row.hovered ? BxColors.textPrimary : BxColors.textSecondary
                        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
                    }
                }

                MouseArea {
                    id: rowMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: panel.navigateToBlock(row.modelData.sectionIndex, row.modelData.blockIndex)
                }
            }
        }

        Item {
            objectName: "outlineEmptyState"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: panel.outlineModel.length === 0

            Column {
                anchors.centerIn: parent
                spacing: BxSpacing.sm

                BxIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "list-tree"
                    size: 32
                    color: BxColors.iconDefault
                    opacity: 0.3
                }
                Label {
                    objectName: "outlineEmptyTitle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("제목이 없습니다")
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textMuted
                }
                Label {
                    objectName: "outlineEmptyHint"
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("제목 1~3 스타일을\n적용하면 여기에 표시됩니다")
                    font.pixelSize: BxFonts.captionSize
                    color: BxColors.textMuted
                    lineHeight: 1.4
                }
            }
        }
    }
}
