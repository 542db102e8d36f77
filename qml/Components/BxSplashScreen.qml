import QtQuick
import QtQuick.Window
import brixo.Theme

// The start-up splash: a window of its own with the product mark, the version
// and a fixed 1300 ms loading animation; closed() tells the main window to
// show itself.
Window {
    id: splashRoot

    property string versionText: "v0.0.0"

    // True once closed() has been emitted: a main window built while the
    // splash ran may come after it.
    readonly property bool hasClosed: _hasClosed
    property bool _hasClosed: false

    signal closed()
    // Emitted once, when the fade-in has finished and the splash is wholly
    // on screen.
    signal shown()

    function showCentered() {
        var screens = Qt.application.screens
        if (screens && screens.length > 0) {
            var s = screens[0]
            splashRoot.x = s.virtualX + (s.width - splashRoot.width) / 2
            splashRoot.y = s.virtualY + (s.height - splashRoot.height) / 2
        }
        splashRoot.show()
        fadeInAnim.start()
        loadingSeq.start()
    }

    width: 520
    height: 320
    minimumWidth: 520
    maximumWidth: 520
    minimumHeight: 320
    maximumHeight: 320
    flags: Qt.SplashScreen | Qt.FramelessWindowHint
    color: "transparent"
    visible: false

    Rectangle {
        id: panel
        objectName: "splashPanel"
        anchors.fill: parent
        radius: BxRadius.md
        color: "#121216"
        border.width: 1
        border.color: "#2A2A30"
        opacity: 0
        scale: 0.98

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            anchors.topMargin: 1
            height: 3
            radius: 2
            color: "#D8242F"
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 56
            spacing: 16

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/brand/logo-brixo-dark.svg"
                sourceSize: Qt.size(180, 44)
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Pennix"
                color: "#FFFFFF"
                font.family: BxFonts.uiFamily
                font.pixelSize: 32
                font.weight: 300
                font.letterSpacing: 4
            }
            Text {
                objectName: "splashTagline"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("HWPX · DOCX · Markdown · PDF 문서 편집기")
                color: "#A1A1AA"
                font.family: BxFonts.uiFamily
                font.pixelSize: BxFonts.bodySize
                font.letterSpacing: 0.5
            }
        }

        Rectangle {
            id: loadingTrack
            objectName: "loadingTrack"
            width: 320
            height: 2
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 56
            color: "#1C1C20"
            radius: 1

            Rectangle {
                id: loadingFill
                objectName: "loadingFill"
                anchors.left: parent.left
                height: parent.height
                width: 0
                radius: 1
                color: "#D8242F"
            }
        }

        Text {
            id: stepLabel
            objectName: "stepLabel"
            property int step: 0
            readonly property var _texts: [qsTr("시작하는 중..."), qsTr("엔진 초기화"), qsTr("테마 로드"),
                                           qsTr("문서 엔진 준비"), qsTr("준비 완료") + " ✓"]
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: loadingTrack.bottom
            anchors.topMargin: 12
            text: _texts[Math.max(0, Math.min(4, step))]
            color: "#A1A1AA"
            font.family: BxFonts.uiFamily
            font.pixelSize: BxFonts.captionSize
        }

        Text {
            objectName: "splashVersion"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 16
            anchors.bottomMargin: 16
            text: splashRoot.versionText
            color: "#A1A1AA"
            font.family: BxFonts.monoFamily
            font.pixelSize: BxFonts.captionSize
        }

        Text {
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.bottomMargin: 16
            text: "© 2024–2026 brixo"
            color: "#A1A1AA"
            font.family: BxFonts.uiFamily
            font.pixelSize: BxFonts.captionSize
        }

        ParallelAnimation {
            id: fadeInAnim
            onFinished: splashRoot.shown()
            NumberAnimation { target: panel; property: "opacity"; from: 0; to: 1.0; duration: 240; easing.type: Easing.OutCubic }
            NumberAnimation { target: panel; property: "scale"; from: 0.98; to: 1.0; duration: 240; easing.type: Easing.OutCubic }
        }

        SequentialAnimation {
            id: loadingSeq
            ScriptAction { script: stepLabel.step = 1 }
            NumberAnimation { target: loadingFill; property: "width"; to: 130; duration: 280; easing.type: Easing.OutCubic }
            ScriptAction { script: stepLabel.step = 2 }
            NumberAnimation { target: loadingFill; property: "width"; to: 210; duration: 240; easing.type: Easing.OutCubic }
            ScriptAction { script: stepLabel.step = 3 }
            NumberAnimation { target: loadingFill; property: "width"; to: 290; duration: 220; easing.type: Easing.OutCubic }
            ScriptAction { script: stepLabel.step = 4 }
            NumberAnimation { target: loadingFill; property: "width"; to: 320; duration: 160; easing.type: Easing.OutCubic }
            PauseAnimation { duration: 220 }
            ScriptAction { script: fadeOutAnim.start() }
        }

        ParallelAnimation {
            id: fadeOutAnim
            NumberAnimation { target: panel; property: "opacity"; to: 0.0; duration: 180; easing.type: Easing.InCubic }
            NumberAnimation { target: panel; property: "scale"; to: 0.98; duration: 180; easing.type: Easing.InCubic }
            onFinished: {
                splashRoot._hasClosed = true
                splashRoot.closed()
                splashRoot.close()
            }
        }
    }
}
