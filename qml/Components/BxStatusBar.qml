import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The strip along the foot of the main window: where the user is in the
// document and what state it is in on the left; the format summary, the
// encoding and the view controls on the right. A pure view: it reads its
// inputs and sends every user action as a signal.
Rectangle {
    id: statusBar

    property int currentPage: 1
    property int totalPages: 1
    property int wordCount: 0
    property int charCount: 0
    property string language: qsTr("한국어")
    property int zoomPercent: 100
    property bool fullScreen: false
    property bool focusMode: false
    property string compatibilityStatus: ""
    property int compatibilityLevel: 0
    property bool trackChangesActive: false
    property bool readOnly: false
    property bool inTable: false
    property int activeRow: -1
    property int activeCol: -1

    signal pageClicked()
    signal languageClicked()
    signal zoomChangeRequested(int newPercent)
    signal fullScreenToggleRequested()
    signal focusModeToggleRequested()
    signal fitWidthRequested()
    signal fitPageRequested()

    readonly property string cellText: activeRow >= 0 && activeCol >= 0
                                       ? qsTr("표 셀 %1×%2").arg(activeRow + 1).arg(activeCol + 1) : qsTr("표 셀")

    implicitHeight: BxSpacing.statusBarHeight
    color: BxColors.bgSecondary
    Behavior on color {
        ColorAnimation { duration: 200; easing.type: Easing.OutCubic }
    }

    // One entry of icon and text. The icon is drawn by the program's icon
    // provider in the entry's colour.
    component BxStatusBarItem: AbstractButton {
        id: entry
        property string label: ""
        property string iconSource: ""
        readonly property color _ink: hovered ? BxColors.textPrimary : BxColors.textMuted
        implicitHeight: parent ? parent.height : BxSpacing.statusBarHeight
        implicitWidth: entryRow.implicitWidth + 2 * BxSpacing.xs
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.name: label
        Accessible.role: Accessible.StaticText
        background: Rectangle {
            radius: BxRadius.xs
            color: entry.hovered ? BxColors.bgTertiary : "transparent"
            Behavior on color {
                ColorAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
        }
        contentItem: Item {
            Row {
                id: entryRow
                x: BxSpacing.xs
                anchors.verticalCenter: parent.verticalCenter
                spacing: BxSpacing.xxs
                BxIcon {
                    visible: entry.iconSource.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    name: entry.iconSource
                    size: 12
                    color: entry._ink
                    opacity: entry.hovered ? 1.0 : 0.7
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.label
                    font.pixelSize: BxFonts.captionSize
                    color: entry._ink
                }
            }
        }
    }

    component BxStatusBarSeparator: Rectangle {
        Layout.preferredWidth: 1
        Layout.preferredHeight: BxSpacing.lg
        Layout.alignment: Qt.AlignVCenter
        Layout.leftMargin: BxSpacing.xs
        Layout.rightMargin: BxSpacing.xs
        color: BxColors.borderDefault
        opacity: 0.5
    }

    component TextButton: AbstractButton {
        id: textButton
        property string label: ""
        property bool on: false
        property string tip: ""
        implicitHeight: BxSpacing.lg
        implicitWidth: buttonLabel.implicitWidth + BxSpacing.sm
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        ToolTip.visible: hovered && tip.length > 0
        ToolTip.delay: 400
        ToolTip.text: tip
        background: Rectangle {
            radius: BxRadius.xs
            color: textButton.hovered ? BxColors.bgTertiary : "transparent"
        }
        contentItem: Text {
            id: buttonLabel
            text: textButton.label
            font.pixelSize: BxFonts.captionSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: textButton.on ? BxColors.brixoRedText
                                 : textButton.hovered ? BxColors.textPrimary : BxColors.textMuted
            Behavior on color {
                ColorAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
        }
    }

    component ZoomButton: AbstractButton {
        id: zoomButton
        property string label: ""
        implicitWidth: BxSpacing.lg
        implicitHeight: BxSpacing.lg
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        scale: pressed ? 0.85 : 1.0
        Behavior on scale {
            NumberAnimation { duration: 100; easing.type: Easing.OutCubic }
        }
        background: null
        contentItem: Text {
            text: zoomButton.label
            font.pixelSize: BxFonts.captionSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: zoomButton.hovered ? BxColors.textPrimary : BxColors.textMuted
            Behavior on color {
                ColorAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
        }
    }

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
        spacing: 0

        // The page indicator is left out while there is no page at all (no
        // document open).
        BxStatusBarItem {
            objectName: "pageCounter"
            visible: statusBar.totalPages > 0
            iconSource: "file-text"
            label: qsTr("페이지 %1/%2").arg(statusBar.currentPage).arg(statusBar.totalPages)
            Accessible.role: Accessible.Button
            onClicked: statusBar.pageClicked()
        }
        BxStatusBarSeparator { visible: statusBar.totalPages > 0 }
        BxStatusBarItem {
            objectName: "wordCounter"
            iconSource: "hash"
            label: qsTr("단어 %1").arg(statusBar.wordCount)
        }
        BxStatusBarSeparator {}
        BxStatusBarItem {
            objectName: "charCounter"
            visible: statusBar.charCount > 0
            iconSource: "type"
            label: qsTr("글자 %1").arg(statusBar.charCount)
        }
        BxStatusBarSeparator { visible: statusBar.charCount > 0 }
        BxStatusBarItem {
            objectName: "statusTrackChanges"
            visible: statusBar.trackChangesActive
            iconSource: "pencil"
            label: qsTr("변경 추적")
        }
        BxStatusBarSeparator { visible: statusBar.trackChangesActive }
        BxStatusBarItem {
            objectName: "statusReadOnly"
            visible: statusBar.readOnly
            iconSource: "circle-x"
            label: qsTr("읽기 전용")
        }
        BxStatusBarSeparator { visible: statusBar.readOnly }
        BxStatusBarItem {
            objectName: "statusTableCell"
            visible: statusBar.inTable
            iconSource: "table"
            label: statusBar.cellText
        }
        BxStatusBarSeparator { visible: statusBar.inTable }
        BxStatusBarItem {
            objectName: "statusLanguage"
            iconSource: "languages"
            label: statusBar.language
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("언어: ") + statusBar.language
            onClicked: statusBar.languageClicked()
        }

        Item { Layout.fillWidth: true }

        BxStatusBarItem {
            objectName: "statusCompatibility"
            visible: statusBar.compatibilityStatus.length > 0
            iconSource: statusBar.compatibilityLevel === 1 || statusBar.compatibilityLevel === 2
                        ? "triangle-alert" : "circle-check"
            label: statusBar.compatibilityStatus
        }
        BxStatusBarSeparator { visible: statusBar.compatibilityStatus.length > 0 }
        BxStatusBarItem {
            label: "UTF-8"
            Accessible.name: qsTr("인코딩: ") + "UTF-8"
        }
        BxStatusBarSeparator {}

        RowLayout {
            spacing: BxSpacing.xs

            TextButton {
                objectName: "statusFocusButton"
                label: qsTr("포커스")
                on: statusBar.focusMode
                tip: statusBar.focusMode ? qsTr("도구 모음 다시 보기") : qsTr("도구 모음을 접고 문서에 집중")
                Accessible.name: qsTr("포커스 모드")
                onClicked: statusBar.focusModeToggleRequested()
            }
            TextButton {
                objectName: "statusFullScreenButton"
                label: statusBar.fullScreen ? qsTr("창 모드") : qsTr("전체 화면")
                on: statusBar.fullScreen
                tip: statusBar.fullScreen ? qsTr("창 모드로 돌아가기") : qsTr("전체 화면으로 보기")
                Accessible.name: qsTr("전체 화면")
                onClicked: statusBar.fullScreenToggleRequested()
            }
            TextButton {
                objectName: "statusFitWidthButton"
                label: qsTr("폭맞춤")
                tip: qsTr("페이지 폭을 창에 맞춤")
                Accessible.name: qsTr("폭 맞춤")
                onClicked: statusBar.fitWidthRequested()
            }
            TextButton {
                objectName: "statusFitPageButton"
                label: qsTr("쪽맞춤")
                tip: qsTr("한 쪽 전체를 창에 맞춤")
                Accessible.name: qsTr("쪽 맞춤")
                onClicked: statusBar.fitPageRequested()
            }
            BxStatusBarSeparator {}
            ZoomButton {
                objectName: "statusZoomOutButton"
                label: "\u2212"
                Accessible.name: qsTr("축소")
                onClicked: statusBar.zoomChangeRequested(Math.max(25, statusBar.zoomPercent - 10))
            }
            Slider {
                id: zoomSlider
                objectName: "statusZoomSlider"
                Layout.preferredWidth: 100
                from: 25
                to: 400
                stepSize: 5
                value: statusBar.zoomPercent
                live: true
                wheelEnabled: false
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Slider
                Accessible.name: qsTr("확대/축소: ") + statusBar.zoomPercent + "%"
                onMoved: statusBar.zoomChangeRequested(Math.floor(value + 0.5))
                background: Rectangle {
                    x: zoomSlider.leftPadding
                    y: zoomSlider.topPadding + zoomSlider.availableHeight / 2 - height / 2
                    implicitWidth: 100
                    width: zoomSlider.availableWidth
                    height: 2
                    radius: 1
                    color: BxColors.borderDefault
                    Rectangle {
                        width: zoomSlider.visualPosition * parent.width
                        height: parent.height
                        radius: 1
                        color: BxColors.brixoRed
                        Behavior on width {
                            NumberAnimation { duration: 50; easing.type: Easing.OutCubic }
                        }
                    }
                }
                handle: Rectangle {
                    x: zoomSlider.leftPadding + zoomSlider.visualPosition * (zoomSlider.availableWidth - width)
                    y: zoomSlider.topPadding + zoomSlider.availableHeight / 2 - height / 2
                    implicitWidth: BxSpacing.sm + 2
                    implicitHeight: BxSpacing.sm + 2
                    radius: width / 2
                    color: zoomSlider.pressed ? Qt.lighter(BxColors.brixoRed, 1.2)
                           : zoomSlider.hovered ? BxColors.brixoRed : BxColors.textSecondary
                    border.width: 1
                    border.color: zoomSlider.pressed ? BxColors.brixoRed : BxColors.borderDefault
                    scale: zoomSlider.pressed ? 1.3 : 1.0
                    Behavior on color {
                        ColorAnimation { duration: 150; easing.type: Easing.OutCubic }
                    }
                    Behavior on scale {
                        NumberAnimation { duration: 100; easing.type: Easing.OutCubic }
                    }
                }
            }
            ZoomButton {
                objectName: "statusZoomInButton"
                label: "+"
                Accessible.name: qsTr("확대")
                onClicked: statusBar.zoomChangeRequested(Math.min(400, statusBar.zoomPercent + 10))
            }
            AbstractButton {
                id: zoomLabel
                objectName: "zoomLabel"
                implicitWidth: 36
                implicitHeight: BxSpacing.lg
                hoverEnabled: true
                focusPolicy: Qt.NoFocus
                text: statusBar.zoomPercent + "%"
                ToolTip.visible: hovered
                ToolTip.delay: 400
                ToolTip.text: qsTr("클릭하여 100%로 초기화")
                Accessible.name: qsTr("클릭하여 100%로 초기화")
                background: null
                contentItem: Text {
                    text: zoomLabel.text
                    font.pixelSize: BxFonts.captionSize
                    font.family: BxFonts.monoFamily
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    color: zoomLabel.hovered ? BxColors.textPrimary : BxColors.textMuted
                    Behavior on color {
                        ColorAnimation { duration: 150; easing.type: Easing.OutCubic }
                    }
                }
                onClicked: statusBar.zoomChangeRequested(100)
            }
        }
    }
}
