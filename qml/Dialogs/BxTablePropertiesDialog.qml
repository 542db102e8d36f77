import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// Whole-table properties of the table at the caret: width, alignment, the
// default cell margins, one row height, page-break options and the cells'
// vertical alignment. A stored 0 shows as 0 (only a missing value takes the
// default), and OK sends only the values the user changed, so an untouched
// OK keeps each row's own height.
BxDialog {
    id: dialog

    property var editorViewModel: null

    property real _preferredWidth: 0.0
    property bool _widthIsPercent: false
    property int _alignment: 0
    property real _cellMarginTop: 1.4
    property real _cellMarginBottom: 1.4
    property real _cellMarginLeft: 5.1
    property real _cellMarginRight: 5.1
    property real _rowHeight: 0.0
    property bool _repeatHeader: false
    property int _defaultVerticalAlign: 0
    property bool _allowRowBreak: false
    // The eleven values as the dialog opened with them; null when nothing
    // was read (every value then counts as changed).
    property var _opened: null

    dialogTitle: qsTr("표 속성")
    width: parent ? Math.min(500, parent.width - 80) : 500
    height: parent ? Math.min(560, parent.height - 100) : 560

    onAboutToShow: _load()

    Connections {
        target: dialog.editorViewModel
        ignoreUnknownSignals: true
        function onLanguageChanged() {
            dialog._rewriteSpinText(widthSpin)
            dialog._rewriteSpinText(rowHeightSpin)
        }
    }

    function _toTenths(v) {
        return Math.floor(v * 10 + 0.5)
    }

    function _rewriteSpinText(spin) {
        var v = spin.value
        spin.value = v === spin.from ? spin.from + 1 : spin.from
        spin.value = v
    }

    function _state() {
        return {
            "preferredWidth": _preferredWidth,
            "preferredWidthPercent": _widthIsPercent,
            "alignment": _alignment,
            "cellMarginTop": _cellMarginTop,
            "cellMarginBottom": _cellMarginBottom,
            "cellMarginLeft": _cellMarginLeft,
            "cellMarginRight": _cellMarginRight,
            "rowHeight": _rowHeight,
            "repeatHeaderRows": _repeatHeader,
            "defaultVerticalAlign": _defaultVerticalAlign,
            "allowRowBreak": _allowRowBreak
        }
    }

    function _load() {
        var vm = editorViewModel
        if (!vm)
            return
        var map = vm.tableProperties()
        if (!map || Object.keys(map).length === 0)
            return
        function pick(key, fallback) { return map[key] !== undefined ? map[key] : fallback }
        _preferredWidth = pick("preferredWidth", 0.0)
        _widthIsPercent = pick("preferredWidthPercent", false)
        _alignment = pick("alignment", 0)
        _cellMarginTop = pick("cellMarginTop", 1.4)
        _cellMarginBottom = pick("cellMarginBottom", 1.4)
        _cellMarginLeft = pick("cellMarginLeft", 5.1)
        _cellMarginRight = pick("cellMarginRight", 5.1)
        _rowHeight = pick("rowHeight", 0.0)
        _repeatHeader = pick("repeatHeaderRows", false)
        _defaultVerticalAlign = pick("defaultVerticalAlign", 0)
        _allowRowBreak = pick("allowRowBreak", false)

        widthSpin.value = _toTenths(_preferredWidth)
        unitCombo.currentIndex = _widthIsPercent ? 1 : 0
        alignCombo.currentIndex = Math.max(0, Math.min(2, _alignment))
        topSpin.value = _toTenths(_cellMarginTop)
        bottomSpin.value = _toTenths(_cellMarginBottom)
        leftSpin.value = _toTenths(_cellMarginLeft)
        rightSpin.value = _toTenths(_cellMarginRight)
        rowHeightSpin.value = _toTenths(_rowHeight)
        repeatSwitch.checked = _repeatHeader
        verticalCombo.currentIndex = Math.max(0, Math.min(2, _defaultVerticalAlign))
        rowBreakSwitch.checked = _allowRowBreak
        _opened = _state()
    }

    function _applyProperties() {
        var vm = editorViewModel
        if (!vm)
            return
        var now = _state()
        if (!_opened) {
            vm.setTableProperties(now)
            return
        }
        var props = {}
        var changed = false
        for (var key in now) {
            if (now[key] !== _opened[key]) {
                props[key] = now[key]
                changed = true
            }
        }
        if (!changed)
            return
        // The width is read with its unit.
        if (props.preferredWidth !== undefined || props.preferredWidthPercent !== undefined) {
            props.preferredWidth = now.preferredWidth
            props.preferredWidthPercent = now.preferredWidthPercent
        }
        vm.setTableProperties(props)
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
    component TenthsSpin: SpinBox {
        id: spin
        property string autoText: ""
        property string unit: ""
        editable: true
        Material.theme: BxColors.isDark ? Material.Dark : Material.Light
        Accessible.role: Accessible.SpinBox
        validator: RegularExpressionValidator { regularExpression: /.*/ }
        textFromValue: function(value, locale) {
            if (value === 0 && autoText.length > 0)
                return autoText
            return (value / 10).toFixed(1) + unit
        }
        valueFromText: function(text, locale) {
            if (autoText.length > 0 && text === autoText)
                return 0
            var n = parseFloat(text)
            return isNaN(n) ? spin.value : Math.round(n * 10)
        }
    }
    component FormCombo: ComboBox {
        popup.background: BxMenuPanel {}
        font.pixelSize: BxFonts.bodySize
        Material.theme: BxColors.isDark ? Material.Dark : Material.Light
        Accessible.role: Accessible.ComboBox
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

            SectionLabel { text: qsTr("표 너비") }
            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("기본 너비") }
                TenthsSpin {
                    id: widthSpin
                    objectName: "tableWidthSpin"
                    Layout.preferredWidth: 160
                    from: 0; to: 10000; stepSize: 10
                    autoText: qsTr("자동")
                    Accessible.name: qsTr("표 너비")
                    onValueChanged: dialog._preferredWidth = value / 10
                }
                FormCombo {
                    id: unitCombo
                    objectName: "tableWidthUnitCombo"
                    Layout.preferredWidth: 80
                    model: ["pt", "%"]
                    Accessible.name: qsTr("너비 단위")
                    onCurrentIndexChanged: dialog._widthIsPercent = currentIndex === 1
                }
                Item { Layout.fillWidth: true }
            }

            Separator {}

            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("정렬") }
                FormCombo {
                    id: alignCombo
                    objectName: "tableAlignCombo"
                    Layout.preferredWidth: 150
                    model: [qsTr("왼쪽"), qsTr("가운데"), qsTr("오른쪽")]
                    Accessible.name: qsTr("표 정렬")
                    onCurrentIndexChanged: dialog._alignment = currentIndex
                }
                Item { Layout.fillWidth: true }
            }

            Separator {}

            SectionLabel { text: qsTr("셀 여백 (pt)") }
            // The margin labels take their own width here: four 80-pixel
            // labels beside four spin boxes do not fit the dialog.
            GridLayout {
                columns: 4
                columnSpacing: BxSpacing.md
                rowSpacing: BxSpacing.sm
                RowLabel { text: qsTr("위"); Layout.preferredWidth: implicitWidth }
                TenthsSpin { id: topSpin; objectName: "tableMarginTopSpin"; Layout.preferredWidth: 150
                    from: 0; to: 500; stepSize: 5; value: 14; Accessible.name: qsTr("셀 여백 위")
                    onValueChanged: dialog._cellMarginTop = value / 10 }
                RowLabel { text: qsTr("아래"); Layout.preferredWidth: implicitWidth }
                TenthsSpin { id: bottomSpin; objectName: "tableMarginBottomSpin"; Layout.preferredWidth: 150
                    from: 0; to: 500; stepSize: 5; value: 14; Accessible.name: qsTr("셀 여백 아래")
                    onValueChanged: dialog._cellMarginBottom = value / 10 }
                RowLabel { text: qsTr("왼쪽"); Layout.preferredWidth: implicitWidth }
                TenthsSpin { id: leftSpin; objectName: "tableMarginLeftSpin"; Layout.preferredWidth: 150
                    from: 0; to: 500; stepSize: 5; value: 51; Accessible.name: qsTr("셀 여백 왼쪽")
                    onValueChanged: dialog._cellMarginLeft = value / 10 }
                RowLabel { text: qsTr("오른쪽"); Layout.preferredWidth: implicitWidth }
                TenthsSpin { id: rightSpin; objectName: "tableMarginRightSpin"; Layout.preferredWidth: 150
                    from: 0; to: 500; stepSize: 5; value: 51; Accessible.name: qsTr("셀 여백 오른쪽")
                    onValueChanged: dialog._cellMarginRight = value / 10 }
            }

            Separator {}

            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("행 높이") }
                TenthsSpin {
                    id: rowHeightSpin
                    objectName: "tableRowHeightSpin"
                    Layout.preferredWidth: 160
                    from: 0; to: 5000; stepSize: 10
                    autoText: qsTr("자동")
                    unit: " pt"
                    Accessible.name: qsTr("행 높이")
                    onValueChanged: dialog._rowHeight = value / 10
                }
                Item { Layout.fillWidth: true }
            }

            Separator {}

            SectionLabel { text: qsTr("옵션") }
            RowLayout {
                spacing: BxSpacing.sm
                Label { Layout.fillWidth: true; text: qsTr("페이지 나눔 행 나눔 허용")
                    font.pixelSize: BxFonts.bodySize; color: BxColors.textSecondary }
                BxSwitch {
                    id: rowBreakSwitch
                    objectName: "tableAllowRowBreakSwitch"
                    Accessible.name: qsTr("페이지 나눔 행 나눔 허용")
                    onCheckedChanged: dialog._allowRowBreak = checked
                }
            }
            RowLayout {
                spacing: BxSpacing.sm
                Label { Layout.fillWidth: true; text: qsTr("머리행 반복 (다음 페이지)")
                    font.pixelSize: BxFonts.bodySize; color: BxColors.textSecondary }
                BxSwitch {
                    id: repeatSwitch
                    objectName: "tableRepeatHeaderSwitch"
                    Accessible.name: qsTr("머리행 반복 (다음 페이지)")
                    onCheckedChanged: dialog._repeatHeader = checked
                }
            }
            RowLayout {
                spacing: BxSpacing.md
                RowLabel { text: qsTr("셀 세로 정렬") }
                FormCombo {
                    id: verticalCombo
                    objectName: "tableVerticalAlignCombo"
                    Layout.preferredWidth: 150
                    model: [qsTr("위쪽"), qsTr("가운데"), qsTr("아래쪽")]
                    Accessible.name: qsTr("셀 세로 정렬 기본값")
                    onCurrentIndexChanged: dialog._defaultVerticalAlign = currentIndex
                }
                Item { Layout.fillWidth: true }
            }
        }
    }

    BxDialogButtonRow {
        onCancelClicked: dialog.reject()
        onPrimaryClicked: {
            dialog._applyProperties()
            dialog.accept()
        }
    }
}
