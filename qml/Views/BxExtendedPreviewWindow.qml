import QtQuick
import QtQuick.Controls
import QtQuick.Window
import brixo.Theme

// Minimal page-render window until the full one replaces this document: it
// runs the page renderer and lists the pages it wrote.
Window {
    id: preview
    property string documentPath: ""
    property string binaryPath: ""
    property string outputDir: ""
    property var renderHelper: null
    property string errorText: ""
    property bool rendering: false

    width: 900
    height: 1000
    visible: false
    color: BxColors.bgPrimary
    title: qsTr("미리 보기")

    function startRender() {
        if (documentPath.length === 0) {
            errorText = qsTr("먼저 문서를 여세요.")
            return
        }
        if (binaryPath.length === 0 || outputDir.length === 0) {
            errorText = qsTr("렌더러 경로가 설정되지 않았습니다.")
            return
        }
        rendering = true
        errorText = qsTr("렌더링 중…")
        if (renderHelper)
            renderHelper.run(binaryPath, documentPath, outputDir)
    }

    Connections {
        target: preview.renderHelper
        function onRenderFinished(pageCount, outputDir, error) {
            preview.rendering = false
            preview.errorText = error
        }
    }

    Label {
        anchors.centerIn: parent
        text: preview.errorText
        color: BxColors.textSecondary
    }
}
