import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Paper, orientation and margins of the document's first section. Margins
// are edited in millimetres and kept in points; OK writes only what the
// user changed, so a paper size the list cannot show (A5, B4, a custom
// sheet) and a margin shown rounded go back untouched.
BxDialog {
    id: dialog

    property var editorViewModel: null

    readonly property real ptToMm: 0.3528
    readonly property real mmToPt: 1 / 0.3528
    // The sizes the document's page setup can take by name.
    readonly property var paperNames: ["A4", "A3", "B5", "Letter", "Legal"]
    readonly property var paperSizes: ({
        "A4": [595.28, 841.89], "A3": [841.89, 1190.55], "A5": [419.53, 595.28],
        "B4": [728.50, 1031.81], "B5": [515.91, 728.50], "Letter": [612.0, 792.0],
        "Legal": [612.0, 1008.0], "Tabloid": [792.0, 1224.0]
    })

    // A paper none of the names fits shows as "Custom", offered only then.
    readonly property var paperChoices: _paperAtOpen === "Custom" ? paperNames.concat(["Custom"]) : paperNames
    property var _customSheet: [595.28, 841.89]

    property string selectedPaper: "A4"
    property bool selectedLandscape: false
    property real marginTopPt: 72.0
    property real marginBottomPt: 72.0
    property real marginLeftPt: 72.0
    property real marginRightPt: 72.0

    property string _paperAtOpen: "A4"
    property bool _landscapeAtOpen: false
    property var _marginsAtOpen: [72.0, 72.0, 72.0, 72.0]
    property bool _loading: false

    readonly property var _sheet: {
        var s = selectedPaper === "Custom" ? _customSheet : (paperSizes[selectedPaper] || paperSizes["A4"])
        return selectedLandscape ? [s[1], s[0]] : [s[0], s[1]]
    }
    readonly property string sizeLabel: Math.round(_sheet[0] * ptToMm) + " x " + Math.round(_sheet[1] * ptToMm) + " mm"

    dialogTitle: qsTr("편집 용지")
    width: parent ? Math.min(480, parent.width - 80) : 480
    contentScrolls: true

    onAboutToShow: _load()

    function _toTenths(points) {
        return Math.floor(points * ptToMm * 10 + 0.5)
    }

    function _load() {
        var vm = editorViewModel
        if (!vm)
            return
        _loading = true
        selectedPaper = vm.paperSize.length > 0 ? vm.paperSize : "A4"
        selectedLandscape = vm.landscapeOrientation
        _customSheet = selectedLandscape ? [vm.paperHeightPt, vm.paperWidthPt] : [vm.paperWidthPt, vm.paperHeightPt]
        _paperAtOpen = selectedPaper
        marginTopPt = vm.marginTop
        marginBottomPt = vm.marginBottom
        marginLeftPt = vm.marginLeft
        marginRightPt = vm.marginRight
        var index = paperChoices.indexOf(selectedPaper)
        paperCombo.currentIndex = index >= 0 ? index : 0
        topSpin.value = _toTenths(marginTopPt)
        bottomSpin.value = _toTenths(marginBottomPt)
        leftSpin.value = _toTenths(marginLeftPt)
        rightSpin.value = _toTenths(marginRightPt)
        _paperAtOpen = selectedPaper
        _landscapeAtOpen = selectedLandscape
        _marginsAtOpen = [marginTopPt, marginBottomPt, marginLeftPt, marginRightPt]
        _loading = false
    }

    function _applySettings() {
        var vm = editorViewModel
        if (!vm)
            return
        if (selectedPaper !== _paperAtOpen)
            vm.setPaperSize(selectedPaper)
        if (selectedLandscape !== _landscapeAtOpen)
            vm.landscapeOrientation = selectedLandscape
        if (marginTopPt !== _marginsAtOpen[0])
            vm.marginTop = marginTopPt
        if (marginBottomPt !== _marginsAtOpen[1])
            vm.marginBottom = marginBottomPt
        if (marginLeftPt !== _marginsAtOpen[2])
            vm.marginLeft = marginLeftPt
        if (marginRightPt !== _marginsAtOpen[3])
            vm.marginRight = marginRightPt
    }

    component FormLabel: Label {
        Layout.preferredWidth: 80
        font.pixelSize: BxFonts.bodySize
        color: BxColors.textPrimary
    }
    component MarginSpin: SpinBox {
        id: spin
        signal userChanged(real points)
        Layout.fillWidth: true
        from: 0
        to: 1000
        stepSize: 5
        editable: true
        Material.theme: BxColors.isDark ? Material.Dark : Material.Light
        Accessible.role: Accessible.SpinBox
        validator: RegularExpressionValidator { regularExpression: /.*/ }
        textFromValue: function(value, locale) { return (value / 10).toFixed(1) }
        valueFromText: function(text, locale) {
            var n = parseFloat(String(text).replace(",", "."))
            return isNaN(n) ? spin.value : Math.round(n * 10)
        }
        // Only the user's changes (arrows, keys, typed text), never the
        // setting at opening, turn the shown millimetres into points.
        onValueModified: userChanged(value / 10 * dialog.mmToPt)
    }
    component OrientationButton: Button {
        Accessible.name: text
        id: orientation
        checkable: true
        autoExclusive: true
        flat: true
        // At least 70 px, and wide enough for the whole word in every language.
        Layout.preferredWidth: Math.max(70, implicitContentWidth + leftPadding + rightPadding)
        contentItem: Label {
            text: orientation.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: BxFonts.bodySize
            color: orientation.checked ? BxColors.textPrimary : BxColors.textSecondary
        }
        background: Rectangle {
            radius: BxRadius.sm
            color: orientation.checked ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.15)
                                       : (orientation.hovered ? BxColors.bgTertiary : "transparent")
            border.width: orientation.checked ? 1 : 0
            border.color: BxColors.brixoRed
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: BxSpacing.xl

        ColumnLayout {
            Layout.preferredWidth: 280
            Layout.fillHeight: true
            spacing: BxSpacing.md

            RowLayout {
                spacing: BxSpacing.md
                FormLabel { text: qsTr("용지 종류") }
                ComboBox {
                    id: paperCombo
                    objectName: "pageSetupPaperCombo"
                    popup.background: BxMenuPanel {}
                    Layout.fillWidth: true
                    model: dialog.paperChoices.map(function(name) { return name === "Custom" ? qsTr("사용자 정의") : name })
                    font.pixelSize: BxFonts.bodySize
                    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                    Accessible.name: qsTr("용지 종류")
                    onCurrentIndexChanged: {
                        if (!dialog._loading && currentIndex >= 0 && currentIndex < dialog.paperChoices.length)
                            dialog.selectedPaper = dialog.paperChoices[currentIndex]
                    }
                }
            }

            RowLayout {
                spacing: BxSpacing.md
                FormLabel { text: qsTr("용지 방향") }
                OrientationButton {
                    objectName: "pageSetupPortrait"
                    text: qsTr("세로")
                    checked: !dialog.selectedLandscape
                    onClicked: dialog.selectedLandscape = false
                }
                OrientationButton {
                    objectName: "pageSetupLandscape"
                    text: qsTr("가로")
                    checked: dialog.selectedLandscape
                    onClicked: dialog.selectedLandscape = true
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                Layout.topMargin: BxSpacing.xs
                Layout.bottomMargin: BxSpacing.xs
                color: BxColors.borderDefault
            }

            Label {
                text: qsTr("여백 (mm)")
                font.pixelSize: BxFonts.bodySize
                font.weight: BxFonts.weightSemiBold
                color: BxColors.textPrimary
            }

            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: BxSpacing.md
                rowSpacing: BxSpacing.md
                FormLabel { text: qsTr("위"); color: BxColors.textSecondary }
                MarginSpin { id: topSpin; objectName: "pageSetupTopSpin"; Accessible.name: qsTr("위쪽 여백")
                    onUserChanged: function(points) { dialog.marginTopPt = points } }
                FormLabel { text: qsTr("아래"); color: BxColors.textSecondary }
                MarginSpin { id: bottomSpin; objectName: "pageSetupBottomSpin"; Accessible.name: qsTr("아래쪽 여백")
                    onUserChanged: function(points) { dialog.marginBottomPt = points } }
                FormLabel { text: qsTr("왼쪽"); color: BxColors.textSecondary }
                MarginSpin { id: leftSpin; objectName: "pageSetupLeftSpin"; Accessible.name: qsTr("왼쪽 여백")
                    onUserChanged: function(points) { dialog.marginLeftPt = points } }
                FormLabel { text: qsTr("오른쪽"); color: BxColors.textSecondary }
                MarginSpin { id: rightSpin; objectName: "pageSetupRightSpin"; Accessible.name: qsTr("오른쪽 여백")
                    onUserChanged: function(points) { dialog.marginRightPt = points } }
            }

            Item { Layout.fillHeight: true }
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: BxColors.borderDefault
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: BxSpacing.sm

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("미리보기")
                font.pixelSize: BxFonts.bodySize
                font.weight: BxFonts.weightSemiBold
                color: BxColors.textPrimary
            }

            Item {
                id: previewArea
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 160
                readonly property real scale: Math.min((width - 20) / dialog._sheet[0],
                                                       (height - 20) / dialog._sheet[1], 0.25)

                Rectangle {
                    visible: !BxColors.isDark
                    x: page.x + 2
                    y: page.y + 2
                    width: page.width
                    height: page.height
                    radius: 2
                    color: Qt.rgba(0, 0, 0, 0.15)
                }
                Rectangle {
                    id: page
                    objectName: "pageSetupPreviewPage"
                    width: dialog._sheet[0] * previewArea.scale
                    height: dialog._sheet[1] * previewArea.scale
                    anchors.centerIn: parent
                    color: "#FFFFFF"
                    radius: 2
                    border.width: 1
                    border.color: BxColors.borderDefault

                    Rectangle {
                        id: frame
                        x: dialog.marginLeftPt * previewArea.scale
                        y: dialog.marginTopPt * previewArea.scale
                        width: page.width - (dialog.marginLeftPt + dialog.marginRightPt) * previewArea.scale
                        height: page.height - (dialog.marginTopPt + dialog.marginBottomPt) * previewArea.scale
                        color: "transparent"
                        border.width: 1
                        border.color: Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.5)
                        visible: width > 0 && height > 0

                        Item {
                            anchors.fill: parent
                            anchors.margins: 4
                            clip: true
                            Column {
                                spacing: 3
                                Repeater {
                                    model: Math.max(0, Math.floor((frame.height - 8) / 6))
                                    Rectangle {
                                        width: frame.width - 8
                                        height: 2
                                        radius: 1
                                        color: Qt.rgba(0, 0, 0, 0.12)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Label {
                objectName: "pageSetupSizeLabel"
                Layout.alignment: Qt.AlignHCenter
                text: dialog.sizeLabel
                font.pixelSize: BxFonts.captionSize
                font.family: BxFonts.monoFamily
                color: BxColors.textMuted
            }
        }
    }

    BxDialogButtonRow {
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._applySettings()
            dialog.accept()
        }
    }
}
