import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import brixo.Theme

// A window of its own that shows the pages of the current document's file as
// the outside page renderer draws them: the launcher runs the renderer, and
// when it has ended the page images it wrote are listed one below the other.
// The window draws no page itself and is hidden until the main window shows
// it.
ApplicationWindow {
    id: preview

    property string documentPath: ""
    property string binaryPath: ""
    property string outputDir: ""
    property bool rendering: false
    property string lastError: ""
    property var renderHelper: null
    property string statusText: ""

    function pageSource(pageNumber) {
        if (outputDir.length === 0)
            return ""
        var n = String(pageNumber)
        while (n.length < 3)
            n = "0" + n
        // "file:///" before a drive letter; a path that begins with a slash
        // brings its own.
        var root = outputDir.charAt(0) === "/" ? "file://" : "file:///"
        return root + outputDir + "/page_" + n + ".png"
    }

    function startRender() {
        if (documentPath.length === 0) {
            lastError = qsTr("먼저 문서를 여세요.")
            return
        }
        if (binaryPath.length === 0 || outputDir.length === 0) {
            lastError = qsTr("렌더러 경로가 설정되지 않았습니다.")
            return
        }
        // One render at a time: the launcher would clean the folder under a
        // renderer that is still writing into it.
        if (rendering)
            return
        rendering = true
        lastError = ""
        pageRepeater.model = 0
        statusText = qsTr("렌더링 중…")
        if (renderHelper)
            renderHelper.run(binaryPath, documentPath, outputDir)
    }

    width: 900
    height: 1000
    visible: false
    color: BxColors.bgPrimary
    font.family: BxFonts.uiFamily
    font.capitalization: Font.MixedCase
    title: qsTr("Phase B 렌더 미리보기 — ")
           + (documentPath.length > 0 ? documentPath.substring(documentPath.lastIndexOf("/") + 1)
                                      : qsTr("(문서 없음)"))
    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
    Material.accent: BxColors.brixoRed

    Connections {
        target: preview.renderHelper
        ignoreUnknownSignals: true
        function onRenderFinished(pageCount, outputDir, error) {
            preview.rendering = false
            if (String(error).length > 0) {
                preview.lastError = error
                preview.statusText = qsTr("오류: ") + error
                return
            }
            pageRepeater.model = pageCount
            preview.statusText = qsTr("페이지 %1개 — BxExtendedDocument 엔진").arg(pageCount)
        }
    }

    header: ToolBar {
        // Its own fill: a Material background would reach the buttons.
        background: Rectangle { color: BxColors.bgSecondary }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: BxSpacing.md
            anchors.rightMargin: BxSpacing.md
            spacing: BxSpacing.sm

            Button {
                id: renderAgainButton
                objectName: "previewRenderAgainButton"
                text: qsTr("다시 렌더")
                enabled: !preview.rendering && preview.documentPath.length > 0
                // Six-pixel corners instead of the style's pill shape.
                background: Rectangle {
                    implicitWidth: 88
                    implicitHeight: 32
                    radius: BxRadius.sm
                    color: renderAgainButton.hovered ? BxColors.bgTertiary : BxColors.surfaceFloat
                    border.width: 1
                    border.color: BxColors.borderDefault
                    opacity: renderAgainButton.enabled ? 1.0 : 0.5
                }
                onClicked: preview.startRender()
            }
            Label {
                id: statusLabel
                objectName: "previewStatusLabel"
                Layout.fillWidth: true
                text: preview.statusText
                font.pixelSize: BxFonts.captionSize
                color: BxColors.textSecondary
                elide: Text.ElideRight
            }
            Button {
                id: closeButton
                objectName: "previewCloseButton"
                text: qsTr("닫기")
                background: Rectangle {
                    implicitWidth: 64
                    implicitHeight: 32
                    radius: BxRadius.sm
                    color: closeButton.hovered ? BxColors.bgTertiary : BxColors.surfaceFloat
                    border.width: 1
                    border.color: BxColors.borderDefault
                }
                onClicked: preview.close()
            }
        }
    }

    ScrollView {
        id: scroller
        objectName: "previewScrollView"
        anchors.fill: parent
        clip: true
        contentWidth: availableWidth

        Column {
            id: pageColumn
            width: preview.width - 40
            spacing: BxSpacing.md

            Repeater {
                id: pageRepeater
                objectName: "pageRepeater"
                model: 0
                delegate: Rectangle {
                    id: card
                    required property int index
                    readonly property int pageNumber: index + 1
                    objectName: "previewPageCard"
                    // The card is the page: as wide as the picture (never wider
                    // than the column) and as tall as its proportions make it,
                    // so no empty band runs beside or below the page.
                    readonly property bool loaded: pageImage.status === Image.Ready
                                                   && pageImage.implicitWidth > 0 && pageImage.implicitHeight > 0
                    readonly property real aspect: loaded ? pageImage.implicitHeight / pageImage.implicitWidth
                                                          : 297 / 210
                    width: loaded ? Math.min(pageColumn.width, pageImage.implicitWidth)
                                  : Math.min(pageColumn.width, 800 / aspect)
                    height: Math.round(width * aspect)
                    x: Math.max(0, (pageColumn.width - width) / 2)
                    color: BxColors.bgSecondary
                    border.width: 1
                    border.color: BxColors.borderSubtle

                    Image {
                        id: pageImage
                        objectName: "previewPageImage"
                        anchors.fill: parent
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        cache: false
                        source: preview.pageSource(card.pageNumber)
                    }
                    Label {
                        objectName: "previewPageLabel"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: BxSpacing.sm
                        padding: 4
                        text: card.pageNumber + " / " + pageRepeater.count
                        color: BxColors.textSecondary
                        font.pixelSize: BxFonts.captionSize
                        background: Rectangle {
                            color: Qt.rgba(0, 0, 0, 0.5)
                            radius: 2
                        }
                    }
                }
            }
        }
    }
}
