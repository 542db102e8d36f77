import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import brixo.Theme

// One line round every page: style, width, colour and where it stands. The
// dialog opens on the document's border; a value the user did not change is
// sent as the document had it (a width between the listed ones stays), and
// an untouched OK sends nothing.
BxDialog {
    id: dialog

    property var editorViewModel: null
    readonly property var _styles: ["none", "solid", "dashed", "dotted", "double"]
    readonly property var _widths: [0.5, 1.0, 1.5, 2.25, 3.0]
    property color _color: "#000000"
    property var _opened: null
    property bool _settingFrom: false
    property alias _styleIndex: styleCombo.currentIndex
    property alias _widthIndex: widthCombo.currentIndex
    property alias _fromIndex: fromCombo.currentIndex
    property alias _gap: gapBox.value
    readonly property bool _lineOn: styleCombo.currentIndex > 0

    signal applied(bool ok)

    dialogTitle: qsTr("쪽 테두리")
    width: 400

    onAboutToShow: {
        if (!editorViewModel)
            return
        // Keys the answer lacks read as no border.
        var b = editorViewModel.pageBorder() || {}
        if (b.style === undefined) b.style = "none"
        if (b.width === undefined) b.width = 0.5
        if (b.color === undefined) b.color = "#000000"
        if (b.gap === undefined) b.gap = 4
        var style = _styles.indexOf(String(b.style))
        // The listed width nearest to the stored one: a document stores its
        // own steps (HWPX in millimetres), which seldom meet ours exactly.
        var width = 0
        for (var i = 1; i < _widths.length; ++i) {
            if (Math.abs(_widths[i] - Number(b.width)) < Math.abs(_widths[width] - Number(b.width)))
                width = i
        }
        _settingFrom = true
        styleCombo.currentIndex = style < 0 ? 0 : style
        widthCombo.currentIndex = width
        _color = b.color ? b.color : "#000000"
        fromCombo.currentIndex = b.fromPaper ? 1 : 0
        gapBox.value = Math.round(Number(b.gap))
        _settingFrom = false
        _opened = {
            style: styleCombo.currentIndex, widthIndex: width, width: Number(b.width),
            color: String(_color), fromPaper: b.fromPaper === true, gap: Number(b.gap), gapShown: gapBox.value
        }
    }

    function _apply() {
        if (!editorViewModel)
            return
        var o = _opened
        var fromPaper = fromCombo.currentIndex === 1
        var border = {
            style: _styles[styleCombo.currentIndex],
            width: o && widthCombo.currentIndex === o.widthIndex ? o.width : _widths[widthCombo.currentIndex],
            color: String(_color),
            fromPaper: fromPaper,
            gap: o && gapBox.value === o.gapShown ? o.gap : gapBox.value
        }
        if (o && styleCombo.currentIndex === o.style && widthCombo.currentIndex === o.widthIndex
                && String(_color) === o.color && fromPaper === o.fromPaper && gapBox.value === o.gapShown) {
            applied(true)
            return
        }
        applied(editorViewModel.setPageBorder(border))
    }

    BxColorDialog {
        id: colorPicker
        objectName: "pageBorderColorPicker"
        title: qsTr("테두리 색")
        onAccepted: dialog._color = selectedColor
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: BxSpacing.md
        rowSpacing: BxSpacing.sm

        Label { text: qsTr("선 모양"); font.pixelSize: BxFonts.bodySize; color: BxColors.textSecondary }
        ComboBox {
            id: styleCombo
            objectName: "pageBorderStyleCombo"
            popup.background: BxMenuPanel {}
            Layout.preferredWidth: 180
            model: [qsTr("없음"), qsTr("실선"), qsTr("파선"), qsTr("점선"), qsTr("이중선")]
            Accessible.name: qsTr("쪽 테두리 스타일")
        }

        Label { text: qsTr("굵기"); font.pixelSize: BxFonts.bodySize; color: BxColors.textSecondary }
        ComboBox {
            id: widthCombo
            objectName: "pageBorderWidthCombo"
            popup.background: BxMenuPanel {}
            Layout.preferredWidth: 180
            enabled: dialog._lineOn
            model: ["0.5 pt", "1.0 pt", "1.5 pt", "2.25 pt", "3.0 pt"]
            Accessible.name: qsTr("쪽 테두리 두께")
        }

        Label { text: qsTr("색"); font.pixelSize: BxFonts.bodySize; color: BxColors.textSecondary }
        AbstractButton {
            id: colorButton
            objectName: "pageBorderColorButton"
            implicitWidth: 120
            implicitHeight: 32
            enabled: dialog._lineOn
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("쪽 테두리 색")
            contentItem: Row {
                spacing: BxSpacing.sm
                leftPadding: BxSpacing.sm
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    radius: BxRadius.xs
                    color: dialog._color
                    border.width: 1
                    border.color: BxColors.borderDefault
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: String(dialog._color).toUpperCase()
                    font.family: BxFonts.monoFamily
                    color: colorButton.enabled ? BxColors.textPrimary : BxColors.textMuted
                }
            }
            background: Rectangle {
                radius: BxRadius.sm
                color: colorButton.hovered ? BxColors.bgHover : "transparent"
                border.width: 1
                border.color: BxColors.borderDefault
            }
            onClicked: {
                colorPicker.selectedColor = dialog._color
                colorPicker.open()
            }
        }

        Label { text: qsTr("기준"); font.pixelSize: BxFonts.bodySize; color: BxColors.textSecondary }
        ComboBox {
            id: fromCombo
            objectName: "pageBorderFromCombo"
            popup.background: BxMenuPanel {}
            Layout.preferredWidth: 180
            enabled: dialog._lineOn
            model: [qsTr("본문 기준"), qsTr("종이 기준")]
            Accessible.name: qsTr("쪽 테두리 기준")
            onActivated: function(index) { gapBox.value = index === 1 ? 24 : 4 }
        }

        Label { text: qsTr("간격 (pt)"); font.pixelSize: BxFonts.bodySize; color: BxColors.textSecondary }
        SpinBox {
            id: gapBox
            objectName: "pageBorderGapBox"
            Layout.preferredWidth: 180
            enabled: dialog._lineOn
            editable: true
            from: 0
            to: 31
            value: 4
            Accessible.name: qsTr("쪽 테두리 간격")
        }
    }

    BxDialogButtonRow {
        objectName: "pageBorderButtonRow"
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._apply()
            dialog.accept()
        }
    }
}
