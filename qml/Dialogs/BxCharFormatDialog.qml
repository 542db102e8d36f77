import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Character format of the selection (or the typing format at the caret).
// Opens with the view model's current format; OK sends only the values the
// user changed, inside one edit group, so one undo takes the whole OK back.
BxDialog {
    id: dialog

    property var editorViewModel: null

    property string _fontFamily: ""
    property real _fontSize: 10
    property bool _bold: false
    property bool _italic: false
    property bool _underline: false
    property bool _strikethrough: false
    property bool _subscript: false
    property bool _superscript: false
    property color _fontColor: "#000000"
    property color _highlightColor: "transparent"
    property int _letterSpacing: 0
    property int _charWidth: 100
    property var _opened: ({})
    // The row labels share one column: 80 pixels, or as wide as the widest
    // label where a translation runs longer than the Korean text.
    property real _labelColumnWidth: 80

    readonly property var _offeredFamilies: ["Malgun Gothic", "Nanum Gothic", "Nanum Myeongjo", "Batang",
        "Dotum", "Gulim", "Gungsuh", "Arial", "Times New Roman", "Courier New", "Georgia", "Verdana",
        "Tahoma", "Segoe UI"]
    readonly property var _baseFamilies: editorViewModel ? editorViewModel.installedFamilies(_offeredFamilies) : []

    dialogTitle: qsTr("글자 모양")
    width: parent ? Math.min(440, parent.width - 80) : 440
    height: parent ? Math.min(460, parent.height - 100) : 460

    onAboutToShow: _load()

    function _load() {
        var vm = editorViewModel
        if (!vm)
            return
        _fontFamily = vm.currentFontFamily.length > 0 ? vm.currentFontFamily
                                                      : (_baseFamilies.length > 0 ? _baseFamilies[0] : "")
        _fontSize = vm.currentFontSize > 0 ? vm.currentFontSize : 10
        _bold = vm.isBold
        _italic = vm.isItalic
        _underline = vm.isUnderline
        _strikethrough = vm.isStrikethrough
        _subscript = vm.isSubscript
        _superscript = vm.isSuperscript
        _fontColor = vm.currentFontColor
        _highlightColor = vm.currentHighlightColor
        _letterSpacing = vm.currentLetterSpacing
        _charWidth = vm.currentCharWidth

        var families = _baseFamilies.slice()
        if (families.indexOf(_fontFamily) < 0)
            families.unshift(_fontFamily)
        // The controls write what they show into the state; the family and
        // the size go back to exactly what the view model reported.
        var family = _fontFamily
        var size = _fontSize
        familyCombo.model = families
        familyCombo.currentIndex = families.indexOf(family)
        sizeSpin.value = Math.round(size * 10)
        _fontFamily = family
        _fontSize = size

        boldButton.checked = _bold
        italicButton.checked = _italic
        underlineButton.checked = _underline
        strikeButton.checked = _strikethrough
        subButton.checked = _subscript
        superButton.checked = _superscript
        spacingSpin.value = _letterSpacing
        widthSpin.value = _charWidth

        _opened = {
            "family": _fontFamily,
            "size": _fontSize,
            "color": _fontColor.toString(),
            "highlight": _highlightColor.toString(),
            "letterSpacing": _letterSpacing,
            "charWidth": _charWidth
        }
    }

    function _applyFormat() {
        var vm = editorViewModel
        if (!vm)
            return
        vm.beginEditGroup()
        if (_fontFamily !== _opened.family)
            vm.setFontFamily(_fontFamily)
        if (_fontSize !== _opened.size)
            vm.setFontSize(_fontSize)
        if (vm.isBold !== _bold)
            vm.toggleBold()
        if (vm.isItalic !== _italic)
            vm.toggleItalic()
        if (vm.isUnderline !== _underline)
            vm.toggleUnderline()
        if (vm.isStrikethrough !== _strikethrough)
            vm.toggleStrikethrough()
        if (vm.isSubscript !== _subscript)
            vm.toggleSubscript()
        if (vm.isSuperscript !== _superscript)
            vm.toggleSuperscript()
        if (_fontColor.toString() !== _opened.color)
            vm.setFontColor(_fontColor)
        if (_highlightColor.toString() !== _opened.highlight)
            vm.setHighlightColor(_highlightColor)
        if (_letterSpacing !== _opened.letterSpacing)
            vm.setLetterSpacing(_letterSpacing)
        if (_charWidth !== _opened.charWidth)
            vm.setCharWidth(_charWidth)
        vm.endEditGroup()
    }

    component RowLabel: Label {
        Layout.preferredWidth: dialog._labelColumnWidth
        onImplicitWidthChanged: dialog._labelColumnWidth = Math.max(dialog._labelColumnWidth, implicitWidth)
        font.pixelSize: BxFonts.bodySize
        color: BxColors.textPrimary
    }
    component Separator: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: BxColors.borderDefault
    }
    component StyleButton: Button {
        id: styleButton
        property int labelSize: 14
        property bool labelBold: false
        property bool labelItalic: false
        property bool labelUnderline: false
        property bool labelStrike: false
        checkable: true
        flat: true
        implicitWidth: 36
        implicitHeight: 36
        padding: 0
        Material.theme: BxColors.isDark ? Material.Dark : Material.Light
        Accessible.role: Accessible.Button
        contentItem: Label {
            text: styleButton.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: styleButton.labelSize
            font.bold: styleButton.labelBold
            font.italic: styleButton.labelItalic
            font.underline: styleButton.labelUnderline
            font.strikeout: styleButton.labelStrike
            color: styleButton.checked ? BxColors.brixoRedText : BxColors.textPrimary
        }
        background: Rectangle {
            radius: BxRadius.sm
            color: styleButton.checked ? Qt.rgba(BxColors.brixoRed.r, BxColors.brixoRed.g, BxColors.brixoRed.b, 0.15)
                                       : (styleButton.hovered ? BxColors.bgTertiary : "transparent")
            border.width: styleButton.checked ? 1 : 0
            border.color: BxColors.brixoRed
        }
    }

    BxColorDialog {
        id: fontColorPicker
        title: qsTr("글자 색상")
        onAccepted: dialog._fontColor = selectedColor
    }
    BxColorDialog {
        id: highlightPicker
        title: qsTr("강조 색상")
        onAccepted: dialog._highlightColor = selectedColor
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

            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("글꼴") }
                ComboBox {
                    id: familyCombo
                    objectName: "charFormatFamilyCombo"
                    popup.background: BxMenuPanel {}
                    Layout.fillWidth: true
                    editable: true
                    model: dialog._baseFamilies
                    font.pixelSize: BxFonts.bodySize
                    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                    Accessible.name: qsTr("글꼴")
                    Accessible.role: Accessible.ComboBox
                    onCurrentTextChanged: dialog._fontFamily = currentIndex >= 0 ? currentText : ""
                    onAccepted: {
                        var i = find(editText)
                        if (i >= 0)
                            currentIndex = i
                    }
                }
            }

            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("크기") }
                SpinBox {
                    id: sizeSpin
                    objectName: "charFormatSizeSpin"
                    Layout.preferredWidth: 160
                    from: 10
                    to: 2000
                    stepSize: 5
                    value: 100
                    editable: true
                    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                    Accessible.name: qsTr("글꼴 크기")
                    Accessible.role: Accessible.SpinBox
                    textFromValue: function(value, locale) { return String(value / 10) }
                    valueFromText: function(text, locale) {
                        var n = parseFloat(String(text).replace(",", "."))
                        return isNaN(n) ? sizeSpin.value : Math.round(n * 10)
                    }
                    validator: RegularExpressionValidator { regularExpression: /.*/ }
                    onValueChanged: dialog._fontSize = value / 10
                }
                Label { text: "pt"; color: BxColors.textMuted; font.pixelSize: BxFonts.bodySize }
                Item { Layout.fillWidth: true }
            }

            Separator {}

            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("스타일") }
                RowLayout {
                    spacing: BxSpacing.xs
                    StyleButton { id: boldButton; objectName: "charFormatBold"; text: "B"; labelBold: true
                        Accessible.name: qsTr("굵게"); onToggled: dialog._bold = checked }
                    StyleButton { id: italicButton; objectName: "charFormatItalic"; text: "I"; labelItalic: true
                        Accessible.name: qsTr("기울임꼴"); onToggled: dialog._italic = checked }
                    StyleButton { id: underlineButton; objectName: "charFormatUnderline"; text: "U"; labelUnderline: true
                        Accessible.name: qsTr("밑줄"); onToggled: dialog._underline = checked }
                    StyleButton { id: strikeButton; objectName: "charFormatStrike"; text: "S"; labelStrike: true
                        Accessible.name: qsTr("취소선"); onToggled: dialog._strikethrough = checked }
                    StyleButton { id: subButton; objectName: "charFormatSubscript"; text: "X₂"; labelSize: 12
                        Accessible.name: qsTr("아래 첨자"); onToggled: dialog._subscript = checked }
                    StyleButton { id: superButton; objectName: "charFormatSuperscript"; text: "X²"; labelSize: 12
                        Accessible.name: qsTr("위 첨자"); onToggled: dialog._superscript = checked }
                }
                Item { Layout.fillWidth: true }
            }

            Separator {}

            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("글자 색") }
                BxColorSwatchButton {
                    objectName: "charFormatColorButton"
                    swatchColor: dialog._fontColor
                    Accessible.name: qsTr("글자 색")
                    onClicked: {
                        fontColorPicker.selectedColor = dialog._fontColor
                        fontColorPicker.open()
                    }
                }
                Item { Layout.fillWidth: true }
            }

            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("강조 색") }
                BxColorSwatchButton {
                    objectName: "charFormatHighlightButton"
                    swatchColor: dialog._highlightColor
                    noneAllowed: true
                    Accessible.name: qsTr("강조 색")
                    onClicked: {
                        highlightPicker.selectedColor = dialog._highlightColor.a === 0 ? "#FFFF00" : dialog._highlightColor
                        highlightPicker.open()
                    }
                }
                Button {
                    objectName: "charFormatHighlightNone"
                    Accessible.name: text
                    flat: true
                    text: qsTr("없음")
                    font.pixelSize: BxFonts.captionSize
                    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                    onClicked: dialog._highlightColor = "transparent"
                }
                Item { Layout.fillWidth: true }
            }

            Separator {}

            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("자간") }
                SpinBox {
                    id: spacingSpin
                    objectName: "charFormatSpacingSpin"
                    Layout.preferredWidth: 160
                    from: -100
                    to: 500
                    value: 0
                    editable: true
                    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                    Accessible.name: qsTr("자간")
                    Accessible.role: Accessible.SpinBox
                    onValueChanged: dialog._letterSpacing = value
                }
                Label { text: "%"; color: BxColors.textMuted; font.pixelSize: BxFonts.bodySize }
                Item { Layout.fillWidth: true }
            }

            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("장평") }
                SpinBox {
                    id: widthSpin
                    objectName: "charFormatWidthSpin"
                    Layout.preferredWidth: 160
                    from: 50
                    to: 200
                    value: 100
                    editable: true
                    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                    Accessible.name: qsTr("장평")
                    Accessible.role: Accessible.SpinBox
                    onValueChanged: dialog._charWidth = value
                }
                Label { text: "%"; color: BxColors.textMuted; font.pixelSize: BxFonts.bodySize }
                Item { Layout.fillWidth: true }
            }

            Separator {}

            Label {
                text: qsTr("미리보기")
                font.pixelSize: BxFonts.bodySize
                font.weight: BxFonts.weightSemiBold
                color: BxColors.textPrimary
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 80
                radius: BxRadius.sm
                border.width: 1
                border.color: BxColors.borderDefault
                color: BxColors.isDark ? "#1E1E1E" : "#FFFFFF"
                clip: true

                Rectangle {
                    visible: dialog._highlightColor.a > 0
                    anchors.centerIn: previewLabel
                    width: previewLabel.width + 4
                    height: previewLabel.height + 4
                    radius: 2
                    color: dialog._highlightColor
                }
                Label {
                    id: previewLabel
                    objectName: "charFormatPreview"
                    anchors.centerIn: parent
                    text: "AaBb가나다라 1234"
                    font.family: dialog._fontFamily
                    font.pixelSize: Math.floor(Math.max(14, Math.min(48, dialog._fontSize * 1.5)))
                    font.bold: dialog._bold
                    font.italic: dialog._italic
                    font.underline: dialog._underline
                    font.strikeout: dialog._strikethrough
                    font.letterSpacing: dialog._letterSpacing / 100
                    color: dialog._fontColor
                    transform: Scale {
                        origin.x: previewLabel.width / 2
                        xScale: dialog._charWidth / 100
                    }
                }
            }
        }
    }

    BxDialogButtonRow {
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._applyFormat()
            dialog.accept()
        }
    }
}
