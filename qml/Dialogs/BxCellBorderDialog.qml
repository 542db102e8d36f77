import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Borders and background of the selected table cells (or the caret's cell).
// One line (style, width, colour) applies to the ticked sides. The dialog
// opens on the caret cell's own sides and OK writes only what the user
// changed: a side whose tick and line are as they were keeps its border.
BxDialog {
    id: dialog

    property var editorViewModel: null

    property string _borderStyle: "solid"
    property real _borderWidth: 0.5
    property color _borderColor: "#000000"
    property bool _applyTop: true
    property bool _applyBottom: true
    property bool _applyLeft: true
    property bool _applyRight: true
    property color _cellBgColor: "transparent"
    // What the dialog opened with; null when nothing was read (every value
    // then counts as changed).
    property var _opened: null

    readonly property var _styleNames: ["none", "solid", "dashed", "dotted", "double"]
    readonly property var _widths: [0.5, 1.0, 1.5, 2.0, 3.0]
    readonly property var _sideNames: ["top", "bottom", "left", "right"]

    dialogTitle: qsTr("셀 테두리/배경")
    width: parent ? Math.min(460, parent.width - 80) : 460
    height: parent ? Math.min(520, parent.height - 100) : 520

    onAboutToShow: _load()

    function _borderStyleToIndex(style) {
        var i = _styleNames.indexOf(style)
        return i >= 0 ? i : 1
    }

    function _borderWidthToIndex(width) {
        for (var i = 0; i < _widths.length; ++i) {
            if (Math.abs(_widths[i] - width) < 0.01)
                return i
        }
        return 0
    }

    function _colorText(c) {
        return c.a === 0 ? "transparent" : c.toString()
    }

    function _flags() {
        return [_applyTop, _applyBottom, _applyLeft, _applyRight]
    }

    function _load() {
        var vm = editorViewModel
        if (!vm)
            return
        var map = vm.cellBorderProperties()
        if (!map || Object.keys(map).length === 0)
            return
        // The line shown is that of the first side that has one, so a cell
        // bordered only below opens on its bottom line.
        var style = map.borderStyle, width = map.borderWidth, color = map.borderColor
        for (var i = 0; i < _sideNames.length; ++i) {
            var s = map[_sideNames[i] + "Style"]
            if (s !== undefined && s !== "none") {
                style = s
                width = map[_sideNames[i] + "Width"]
                color = map[_sideNames[i] + "Color"]
                break
            }
        }
        _borderStyle = style ? style : "solid"
        _borderWidth = width ? width : 0.5
        _borderColor = color ? color : "#000000"
        _cellBgColor = map.cellBgColor ? map.cellBgColor : "transparent"
        _applyTop = map.applyTop !== undefined ? map.applyTop : true
        _applyBottom = map.applyBottom !== undefined ? map.applyBottom : true
        _applyLeft = map.applyLeft !== undefined ? map.applyLeft : true
        _applyRight = map.applyRight !== undefined ? map.applyRight : true

        styleCombo.currentIndex = _borderStyleToIndex(_borderStyle)
        widthCombo.currentIndex = _borderWidthToIndex(_borderWidth)
        topCheck.checked = _applyTop
        bottomCheck.checked = _applyBottom
        leftCheck.checked = _applyLeft
        rightCheck.checked = _applyRight

        _opened = {
            "style": _borderStyle,
            "width": _borderWidth,
            "color": _borderColor.toString(),
            "flags": _flags(),
            "background": _colorText(_cellBgColor)
        }
    }

    function _applyProperties() {
        var vm = editorViewModel
        if (!vm)
            return
        var props = {
            "borderStyle": _borderStyle,
            "borderWidth": _borderWidth,
            "borderColor": _borderColor.toString(),
            "applyTop": _applyTop,
            "applyBottom": _applyBottom,
            "applyLeft": _applyLeft,
            "applyRight": _applyRight
        }
        var background = _colorText(_cellBgColor)
        var o = _opened
        if (!o) {
            props.cellBgColor = background
            vm.setCellBorderProperties(props)
            return
        }
        var lineChanged = _borderStyle !== o.style || _borderWidth !== o.width || _borderColor.toString() !== o.color
        var flags = _flags()
        var sides = []
        for (var i = 0; i < _sideNames.length; ++i) {
            if (flags[i] !== o.flags[i] || (flags[i] && lineChanged))
                sides.push(_sideNames[i])
        }
        var backgroundChanged = background !== o.background
        if (sides.length === 0 && !backgroundChanged)
            return
        props.sides = sides
        if (backgroundChanged)
            props.cellBgColor = background
        vm.setCellBorderProperties(props)
    }

    component RowLabel: Label {
        Layout.preferredWidth: Math.max(80, implicitWidth)
        font.pixelSize: BxFonts.bodySize
        color: BxColors.textSecondary
    }
    component SectionLabel: Label {
        font.pixelSize: BxFonts.bodySize
        font.weight: BxFonts.weightSemiBold
        color: BxColors.textPrimary
    }
    component Separator: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: BxColors.borderDefault
    }
    component SideCheck: CheckBox {
        Accessible.name: text
        id: check
        font.pixelSize: BxFonts.bodySize
        Material.accent: BxColors.brixoRed
        checked: true
        contentItem: Label {
            text: check.text
            font: check.font
            color: BxColors.textPrimary
            verticalAlignment: Text.AlignVCenter
            leftPadding: check.indicator.width + check.spacing
        }
    }
    component FlatButton: Button {
        Accessible.name: text
        flat: true
        font.pixelSize: BxFonts.captionSize
        Material.theme: BxColors.isDark ? Material.Dark : Material.Light
    }

    BxColorDialog {
        id: borderPicker
        title: qsTr("테두리 색상")
        onAccepted: dialog._borderColor = selectedColor
    }
    BxColorDialog {
        id: backgroundPicker
        title: qsTr("배경 색상")
        onAccepted: dialog._cellBgColor = selectedColor
    }

    Flickable {
        id: formFlick
        objectName: "dialogFormFlick"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: form.implicitHeight
        readonly property bool scrolls: contentHeight > height + 1
        // In a small window the fields run on below the box: a bar shows
        // that they scroll and takes the pointer to them.
        ScrollBar.vertical: ScrollBar {
            objectName: "dialogFormScrollBar"
            policy: formFlick.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: form
            width: formFlick.width - (formFlick.scrolls ? 14 : 0)
            spacing: BxSpacing.md

            SectionLabel { text: qsTr("테두리 스타일") }
            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("스타일") }
                ComboBox {
                    id: styleCombo
                    objectName: "cellBorderStyleCombo"
                    popup.background: BxMenuPanel {}
                    Layout.preferredWidth: 160
                    model: [qsTr("없음"), qsTr("실선"), qsTr("파선"), qsTr("점선"), qsTr("이중선")]
                    currentIndex: 1
                    font.pixelSize: BxFonts.bodySize
                    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                    Accessible.name: qsTr("테두리 스타일")
                    Accessible.role: Accessible.ComboBox
                    onCurrentIndexChanged: if (currentIndex >= 0) dialog._borderStyle = dialog._styleNames[currentIndex]
                }
                Item { Layout.fillWidth: true }
            }
            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("두께") }
                ComboBox {
                    id: widthCombo
                    objectName: "cellBorderWidthCombo"
                    popup.background: BxMenuPanel {}
                    Layout.preferredWidth: 160
                    model: ["0.5 pt", "1.0 pt", "1.5 pt", "2.0 pt", "3.0 pt"]
                    font.pixelSize: BxFonts.bodySize
                    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                    Accessible.name: qsTr("테두리 두께")
                    Accessible.role: Accessible.ComboBox
                    onCurrentIndexChanged: if (currentIndex >= 0) dialog._borderWidth = dialog._widths[currentIndex]
                }
                Item { Layout.fillWidth: true }
            }
            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("색상") }
                BxColorSwatchButton {
                    objectName: "cellBorderColorButton"
                    implicitWidth: 100
                    swatchColor: dialog._borderColor
                    Accessible.name: qsTr("테두리 색상")
                    onClicked: {
                        borderPicker.selectedColor = dialog._borderColor
                        borderPicker.open()
                    }
                }
                Item { Layout.fillWidth: true }
            }

            Separator {}

            SectionLabel { text: qsTr("적용 범위") }
            RowLayout {
                spacing: BxSpacing.lg
                ColumnLayout {
                    spacing: BxSpacing.xs
                    SideCheck { id: topCheck; objectName: "cellBorderTopCheck"; text: qsTr("위쪽")
                        onCheckedChanged: dialog._applyTop = checked }
                    SideCheck { id: bottomCheck; objectName: "cellBorderBottomCheck"; text: qsTr("아래쪽")
                        onCheckedChanged: dialog._applyBottom = checked }
                    SideCheck { id: leftCheck; objectName: "cellBorderLeftCheck"; text: qsTr("왼쪽")
                        onCheckedChanged: dialog._applyLeft = checked }
                    SideCheck { id: rightCheck; objectName: "cellBorderRightCheck"; text: qsTr("오른쪽")
                        onCheckedChanged: dialog._applyRight = checked }
                }
                Rectangle {
                    id: preview
                    objectName: "cellBorderPreview"
                    Layout.alignment: Qt.AlignVCenter
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 80
                    radius: 2
                    color: dialog._cellBgColor.a > 0 ? dialog._cellBgColor : (BxColors.isDark ? "#1E1E1E" : "#FFFFFF")
                    readonly property real strip: Math.max(dialog._borderWidth, 1)
                    Rectangle { visible: dialog._applyTop; anchors.top: parent.top; width: parent.width
                        height: preview.strip; color: dialog._borderColor }
                    Rectangle { visible: dialog._applyBottom; anchors.bottom: parent.bottom; width: parent.width
                        height: preview.strip; color: dialog._borderColor }
                    Rectangle { visible: dialog._applyLeft; anchors.left: parent.left; height: parent.height
                        width: preview.strip; color: dialog._borderColor }
                    Rectangle { visible: dialog._applyRight; anchors.right: parent.right; height: parent.height
                        width: preview.strip; color: dialog._borderColor }
                    Label {
                        anchors.centerIn: parent
                        text: qsTr("셀")
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textMuted
                    }
                }
                Item { Layout.fillWidth: true }
            }
            RowLayout {
                spacing: BxSpacing.sm
                FlatButton {
                    objectName: "cellBorderAllButton"
                    text: qsTr("모든 테두리")
                    onClicked: { topCheck.checked = true; bottomCheck.checked = true; leftCheck.checked = true; rightCheck.checked = true }
                }
                FlatButton {
                    objectName: "cellBorderNoneButton"
                    text: qsTr("테두리 없음")
                    onClicked: { topCheck.checked = false; bottomCheck.checked = false; leftCheck.checked = false; rightCheck.checked = false }
                }
                Item { Layout.fillWidth: true }
            }

            Separator {}

            SectionLabel { text: qsTr("셀 배경") }
            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("배경색") }
                BxColorSwatchButton {
                    objectName: "cellBackgroundButton"
                    implicitWidth: 100
                    swatchColor: dialog._cellBgColor
                    noneAllowed: true
                    Accessible.name: qsTr("셀 배경 색")
                    onClicked: {
                        backgroundPicker.selectedColor = dialog._cellBgColor.a === 0 ? "#FFFFFF" : dialog._cellBgColor
                        backgroundPicker.open()
                    }
                }
                FlatButton {
                    objectName: "cellBackgroundNone"
                    text: qsTr("없음")
                    onClicked: dialog._cellBgColor = "transparent"
                }
                Item { Layout.fillWidth: true }
            }
        }
    }

    BxDialogButtonRow {
        primaryButtonObjectName: "cellBorderApplyButton"
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._applyProperties()
            dialog.accept()
        }
    }
}
