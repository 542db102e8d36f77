import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// Minimal status bar until the full one replaces this document: page
// position, counts and zoom. Without pages there is no page counter.
Rectangle {
    id: statusBar

    property int currentPage: 0
    property int totalPages: 0
    property int wordCount: 0
    property int charCount: 0
    property bool trackChangesActive: false
    property bool readOnly: false
    property string compatibilityStatus: ""
    property int compatibilityLevel: 0
    property int zoomPercent: 100
    property bool fullScreen: false
    property bool focusMode: false
    property bool inTable: false
    property int activeRow: -1
    property int activeCol: -1

    signal fullScreenToggleRequested()
    signal focusModeToggleRequested()
    signal zoomChangeRequested(int newPercent)
    signal fitWidthRequested()
    signal fitPageRequested()
    signal pageClicked()
    signal languageClicked()

    implicitHeight: BxSpacing.statusBarHeight
    color: BxColors.bgSecondary

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: BxColors.borderSubtle
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: BxSpacing.md
        anchors.rightMargin: BxSpacing.md
        spacing: BxSpacing.lg

        Label {
            objectName: "pageCounter"
            visible: statusBar.totalPages > 0
            text: qsTr("쪽 %1/%2").arg(statusBar.currentPage).arg(statusBar.totalPages)
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textSecondary
        }
        Label {
            objectName: "wordCounter"
            text: qsTr("단어 %1").arg(statusBar.wordCount)
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textSecondary
        }
        Label {
            visible: statusBar.focusMode
            text: qsTr("집중 모드")
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textSecondary
        }
        Item { Layout.fillWidth: true }
        Label {
            objectName: "zoomLabel"
            text: statusBar.zoomPercent + "%"
            font.pixelSize: BxFonts.captionSize
            font.family: BxFonts.monoFamily
            color: BxColors.textSecondary
        }
    }
}
