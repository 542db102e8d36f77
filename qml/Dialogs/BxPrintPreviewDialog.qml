import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// The pages as the page view lays them out, one column of sheets with page
// navigation, zoom and a print button. The pictures come from the canvas,
// rendered afresh at every opening.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property var documentCanvas: null
    property int currentPage: 1
    property int totalPages: editorViewModel ? editorViewModel.pageCount : 1
    property real paperWidthPt: 595.28
    property real paperHeightPt: 841.89
    property real previewZoom: 0.75
    property int renderRevision: 0

    dialogTitle: qsTr("인쇄 미리보기")
    showCloseButton: false
    width: parent ? parent.width - 40 : 800
    height: parent ? parent.height - 40 : 600

    onAboutToShow: {
        currentPage = 1
        totalPages = editorViewModel ? editorViewModel.pageCount : 1
        if (documentCanvas) {
            var size = documentCanvas.layoutPageSize()
            if (size && size.width > 1 && size.height > 1) {
                paperWidthPt = size.width
                paperHeightPt = size.height
            }
        }
        renderRevision += 1
        var pageWidth = paperWidthPt > 1 ? paperWidthPt : 595.28
        previewZoom = Math.min(1.0, (width - 80) / pageWidth)
        flick.contentY = 0
    }

    function _pageStridePx() {
        return Math.round(paperHeightPt * previewZoom) + 20
    }

    function _scrollToPage(page) {
        var maxY = Math.max(0, flick.contentHeight - flick.height)
        flick.contentY = Math.max(0, Math.min(maxY, (page - 1) * _pageStridePx()))
    }

    function _zoomOut() { previewZoom = Math.max(0.25, previewZoom - 0.1) }
    function _zoomIn() { previewZoom = Math.min(2.0, previewZoom + 0.1) }
    function _previousPage() {
        currentPage = Math.max(1, currentPage - 1)
        _scrollToPage(currentPage)
    }
    function _nextPage() {
        currentPage = Math.min(totalPages, currentPage + 1)
        _scrollToPage(currentPage)
    }
    function _print() {
        close()
        if (editorViewModel)
            editorViewModel.printDocument()
    }

    component IconButton: Button {
        Accessible.name: text
        id: iconButton
        property string iconName
        flat: true
        padding: 0
        implicitWidth: 28
        implicitHeight: 28
        contentItem: Item {
            BxIcon {
                anchors.centerIn: parent
                name: iconButton.iconName
                size: 16
                color: iconButton.enabled ? BxColors.textPrimary : BxColors.textMuted
            }
        }
        ToolTip.visible: hovered
        ToolTip.delay: 400
        ToolTip.text: text
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: BxSpacing.md

        IconButton {
            objectName: "previewPrevButton"
            text: qsTr("이전 쪽")
            iconName: "chevron-left"
            enabled: dialog.currentPage > 1
            onClicked: dialog._previousPage()
        }
        Label {
            objectName: "previewPageCounter"
            Layout.minimumWidth: 60
            horizontalAlignment: Text.AlignHCenter
            text: dialog.currentPage + " / " + dialog.totalPages
            font.pixelSize: BxFonts.bodySize
            font.family: BxFonts.monoFamily
            color: BxColors.textPrimary
        }
        IconButton {
            objectName: "previewNextButton"
            text: qsTr("다음 쪽")
            iconName: "chevron-right"
            enabled: dialog.currentPage < dialog.totalPages
            onClicked: dialog._nextPage()
        }
        Rectangle { Layout.preferredWidth: 1; Layout.preferredHeight: 24; color: BxColors.borderDefault }
        IconButton {
            objectName: "previewZoomOutButton"
            text: qsTr("축소")
            iconName: "minus"
            onClicked: dialog._zoomOut()
        }
        Label {
            objectName: "previewZoomLabel"
            Layout.minimumWidth: 48
            horizontalAlignment: Text.AlignHCenter
            text: Math.round(dialog.previewZoom * 100) + "%"
            font.family: BxFonts.monoFamily
            font.pixelSize: BxFonts.bodySize
            color: BxColors.textSecondary
        }
        IconButton {
            objectName: "previewZoomInButton"
            text: qsTr("확대")
            iconName: "plus"
            onClicked: dialog._zoomIn()
        }
        Item { Layout.fillWidth: true }
        AbstractButton {
            id: printButton
            objectName: "previewPrintButton"
            Accessible.name: text
            text: qsTr("인쇄")
            hoverEnabled: true
            implicitHeight: 32
            leftPadding: 14
            rightPadding: 14
            contentItem: RowLayout {
                spacing: 6
                BxIcon {
                    name: "printer"
                    size: 16
                    color: "#FFFFFF"
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                }
                Label {
                    text: printButton.text
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "#FFFFFF"
                }
            }
            background: Rectangle {
                implicitHeight: 32
                radius: 6
                color: printButton.pressed ? Qt.darker(BxColors.brixoRed, 1.2)
                     : (printButton.hovered ? BxColors.brixoRedLight : BxColors.brixoRed)
                Behavior on color { ColorAnimation { duration: 120 } }
            }
            onClicked: dialog._print()
        }
        Button {
            id: closeButton
            objectName: "previewCloseButton"
            Accessible.name: text
            flat: true
            text: qsTr("닫기")
            font.pixelSize: 13
            contentItem: Label {
                text: closeButton.text
                font: closeButton.font
                color: BxColors.textSecondary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitHeight: 32
                radius: 6
                color: closeButton.hovered ? BxColors.bgHover : "transparent"
                Behavior on color { ColorAnimation { duration: 120 } }
            }
            onClicked: dialog.reject()
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: BxColors.isDark ? "#1a1a1e" : "#e0e0e0"
        radius: BxRadius.sm
        border.width: flick.activeFocus ? 1 : 0
        border.color: BxColors.brixoRed

        // One column of sheets. Only the sheets in view (and those just
        // beyond) exist, and none while the dialog is closed: each renders its
        // page's picture, and a long document has hundreds.
        ListView {
            id: flick
            objectName: "printPreviewFlickable"
            anchors.fill: parent
            anchors.margins: BxSpacing.md
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.AutoFlickDirection
            contentWidth: Math.max(width, Math.round(dialog.paperWidthPt * dialog.previewZoom))
            spacing: 20
            ScrollBar.vertical: ScrollBar { width: 8; policy: ScrollBar.AsNeeded }
            ScrollBar.horizontal: ScrollBar { height: 8; policy: ScrollBar.AsNeeded }
            model: dialog.visible ? Math.max(0, dialog.totalPages) : 0
            // Tab reaches the sheets; Up and Down turn one page, as the page buttons do.
            activeFocusOnTab: true
            keyNavigationEnabled: false
            Keys.onUpPressed: dialog._previousPage()
            Keys.onDownPressed: dialog._nextPage()

            onContentYChanged: {
                if (dialog.totalPages <= 0)
                    return
                var page = Math.floor(contentY / dialog._pageStridePx()) + 1
                dialog.currentPage = Math.max(1, Math.min(dialog.totalPages, page))
            }

            delegate: Item {
                required property int index
                x: Math.max(0, (flick.contentWidth - width) / 2)
                width: Math.round(dialog.paperWidthPt * dialog.previewZoom)
                height: Math.round(dialog.paperHeightPt * dialog.previewZoom)
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -1
                    color: "transparent"
                    radius: 1
                    border.width: 3
                    border.color: Qt.rgba(0, 0, 0, 0.15)
                }
                Rectangle {
                    anchors.fill: parent
                    color: "#FFFFFF"
                    border.width: 1
                    border.color: BxColors.borderDefault
                    Image {
                        objectName: "previewPageImage"
                        anchors.fill: parent
                        anchors.margins: 1
                        fillMode: Image.PreserveAspectFit
                        cache: false
                        asynchronous: false
                        source: (dialog.renderRevision, dialog.documentCanvas)
                                ? dialog.documentCanvas.canvasPageImageDataUrl(index, 640) : ""
                    }
                }
            }
        }
    }
}
