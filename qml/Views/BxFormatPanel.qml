import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import brixo.Pennix
import brixo.Theme

// The format side panel: the caret's font, size, emphasis, alignment and
// paragraph spacing, the first section's page, and the styles, each shown
// from and applied through the active view model. Every value control shows
// the view model's current value; after an edit it shows what the view model
// holds, so a refused edit is not left on screen as if it had applied.
Rectangle {
    id: panel

    property var editorViewModel: null
    property bool panelVisible: false

    readonly property var styleModel: [
        { text: qsTr("제목 1"), styleName: "Heading 1", level: 1 },
        { text: qsTr("제목 2"), styleName: "Heading 2", level: 2 },
        { text: qsTr("제목 3"), styleName: "Heading 3", level: 3 },
        { text: qsTr("제목 4"), styleName: "Heading 4", level: 4 },
        { text: qsTr("제목 5"), styleName: "Heading 5", level: 5 },
        { text: qsTr("제목 6"), styleName: "Heading 6", level: 6 },
        { text: qsTr("본문"), styleName: "Normal", level: 0 },
        { text: qsTr("인용"), styleName: "Quote", level: 0 },
        { text: qsTr("코드"), styleName: "Code", level: 0 }
    ]
    readonly property var lineSpacingModel: [
        { label: "1.0", value: 1.0 }, { label: "1.15", value: 1.15 }, { label: "1.5", value: 1.5 },
        { label: "2.0", value: 2.0 }, { label: "2.5", value: 2.5 }, { label: "3.0", value: 3.0 }
    ]

    // The view model's values, with the fixed defaults while there is none.
    readonly property var _vm: editorViewModel
    readonly property string fontFamilyText: _vm ? String(_vm.currentFontFamily) : "Malgun Gothic"
    readonly property string fontSizeText: (_vm ? Number(_vm.currentFontSize) : 10) + " pt"
    readonly property int letterSpacingValue: _vm ? Math.round(_vm.currentLetterSpacing) : 0
    readonly property int charWidthValue: _vm && _vm.currentCharWidth > 0 ? Math.round(_vm.currentCharWidth) : 100
    readonly property int alignmentValue: _vm ? _vm.currentAlignment : 0
    readonly property int lineSpacingIndex: _lineIndex(_vm ? _vm.currentLineSpacing : 1.0)
    readonly property int spaceBeforeValue: _vm ? Math.round(_vm.currentSpaceBefore) : 0
    readonly property int spaceAfterValue: _vm ? Math.round(_vm.currentSpaceAfter) : 0
    readonly property int leftIndentValue: _vm ? Math.round(_vm.currentLeftIndent) : 0
    readonly property int rightIndentValue: _vm ? Math.round(_vm.currentRightIndent) : 0
    readonly property int firstLineIndentValue: _vm ? Math.round(_vm.currentFirstLineIndent) : 0

    function marginText(points) {
        return (Number(points) * 0.3528).toFixed(1) + " mm"
    }

    // An unset spacing (0) is single spacing; a factor of no entry shows none.
    function _lineIndex(factor) {
        var f = Number(factor) > 0 ? Number(factor) : 1.0
        for (var i = 0; i < lineSpacingModel.length; ++i) {
            if (Math.abs(lineSpacingModel[i].value - f) < 0.005)
                return i
        }
        return -1
    }

    implicitWidth: 260
    color: BxColors.bgSecondary
    border.width: 1
    border.color: BxColors.borderDefault

    component BxFormatSection: Column {
        id: section
        property string title: ""
        property bool expanded: true
        default property alias contentChildren: body.data

        width: parent ? parent.width : 0

        Rectangle {
            objectName: "formatSectionHeader"
            width: parent.width
            height: 32
            color: headerMouse.containsMouse ? BxColors.bgTertiary : "transparent"

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: BxSpacing.sm
                anchors.rightMargin: BxSpacing.sm
                spacing: BxSpacing.xs

                Label {
                    text: section.expanded ? "\u25BC" : "\u25B6"
                    font.pixelSize: 8
                    color: BxColors.textMuted
                }
                Label {
                    objectName: "formatSectionTitle"
                    Layout.fillWidth: true
                    text: section.title
                    font.pixelSize: BxFonts.captionSize
                    font.weight: Font.DemiBold
                    font.capitalization: Font.AllUppercase
                    font.letterSpacing: 0.5
                    color: BxColors.textSecondary
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: BxColors.borderDefault
            }
            MouseArea {
                id: headerMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: section.expanded = !section.expanded
            }
        }

        Item {
            width: parent.width
            height: section.expanded ? body.implicitHeight : 0
            clip: true
            Behavior on height {
                NumberAnimation { duration: BxAnimation.durationNormal; easing.type: BxAnimation.easingDefault }
            }

            Column {
                id: body
                width: parent.width
                Item { width: 1; height: BxSpacing.sm }
            }
        }
    }

    component BxFormatToggleButton: AbstractButton {
        id: toggle
        property string toolTipText: ""
        property bool fontBold: false
        property bool fontItalic: false
        property bool fontUnderline: false

        implicitWidth: 28
        implicitHeight: 28
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        // The checked state is the view model's alone: a click only asks.
        checkable: false
        Accessible.name: toolTipText.length > 0 ? toolTipText : text
        ToolTip.visible: hovered && toolTipText.length > 0
        ToolTip.delay: 500
        ToolTip.text: toolTipText

        background: Rectangle {
            radius: BxRadius.xs
            color: toggle.checked ? BxColors.brixoRed : toggle.hovered ? BxColors.bgTertiary : "transparent"
            border.width: toggle.checked ? 0 : 1
            border.color: toggle.hovered ? BxColors.borderHover : "transparent"
            Behavior on color { ColorAnimation { duration: BxAnimation.durationFast } }
        }
        contentItem: Label {
            text: toggle.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: BxFonts.bodySize
            font.bold: toggle.fontBold
            font.italic: toggle.fontItalic
            font.underline: toggle.fontUnderline
            color: toggle.checked ? "#FFFFFF" : BxColors.textPrimary
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    component BxFormatInfoRow: RowLayout {
        property string label: ""
        property string value: ""
        x: BxSpacing.sm
        width: parent ? parent.width - 2 * BxSpacing.sm : 0
        spacing: BxSpacing.sm
        Label {
            Layout.preferredWidth: Math.max(80, implicitWidth)
            text: parent.label
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textMuted
        }
        Label {
            objectName: "formatInfoValue"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            text: parent.value
            font.pixelSize: BxFonts.captionSize
            color: BxColors.textSecondary
        }
    }

    component BxFormatCaption: Label {
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textMuted
        bottomPadding: 2
    }

    // A slider that shows `shown` and reports each user movement.
    component BxFormatSlider: Slider {
        id: slider
        property real shown: 0
        signal applied(real value)
        value: shown
        stepSize: 1
        snapMode: Slider.SnapAlways
        Layout.fillWidth: true
        Layout.preferredHeight: 20
        Material.accent: BxColors.brixoRed
        onMoved: {
            slider.applied(slider.value)
            slider.value = Qt.binding(function() { return slider.shown })
        }
    }

    // A spin box that shows `shown` and reports each value the user gives.
    component BxFormatSpin: SpinBox {
        id: spin
        property int shown: 0
        signal applied(int value)
        value: shown
        editable: true
        stepSize: 1
        Layout.fillWidth: true
        Layout.preferredHeight: 28
        font.pixelSize: BxFonts.bodySize
        onValueModified: {
            spin.applied(spin.value)
            spin.value = Qt.binding(function() { return spin.shown })
        }
    }

    Flickable {
        id: flick
        objectName: "formatPanelFlickable"
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            width: 6
            contentItem: Rectangle {
                implicitWidth: 6
                radius: 3
                color: BxColors.borderDefault
            }
            background: Item {}
        }

        Column {
            id: column
            width: flick.width

            BxFormatSection {
                objectName: "formatStyleSection"
                title: qsTr("스타일")
                expanded: true

                Column {
                    x: BxSpacing.sm
                    width: parent.width - 2 * BxSpacing.sm
                    spacing: 2
                    Repeater {
                        model: panel.styleModel
                        delegate: Rectangle {
                            id: styleRow
                            required property var modelData
                            readonly property string styleName: modelData.styleName
                            objectName: "formatStyleRow"
                            width: parent.width
                            height: 28
                            radius: BxRadius.xs
                            color: styleMouse.containsMouse ? BxColors.bgTertiary : "transparent"
                            Label {
                                anchors.fill: parent
                                anchors.leftMargin: BxSpacing.sm
                                anchors.rightMargin: BxSpacing.sm
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                text: styleRow.modelData.text
                                color: BxColors.textPrimary
                                font.family: styleRow.styleName === "Code" ? BxFonts.monoFamily : BxFonts.uiFamily
                                font.pixelSize: styleRow.modelData.level === 1 ? BxFonts.titleSize
                                                : styleRow.modelData.level === 2 ? BxFonts.bodyLargeSize
                                                                                 : BxFonts.bodySize
                                font.bold: styleRow.modelData.level >= 1 && styleRow.modelData.level <= 3
                                font.italic: styleRow.styleName === "Quote"
                            }
                            MouseArea {
                                id: styleMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: if (panel.editorViewModel) panel.editorViewModel.applyStyle(styleRow.styleName)
                            }
                        }
                    }
                }
            }

            BxFormatSection {
                objectName: "formatFontSection"
                title: qsTr("글꼴")
                expanded: true

                ColumnLayout {
                    x: BxSpacing.sm
                    width: parent.width - 2 * BxSpacing.sm
                    spacing: BxSpacing.sm

                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        BxFormatCaption { text: qsTr("글꼴") }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 28
                            radius: BxRadius.xs
                            color: BxColors.bgTertiary
                            border.width: 1
                            border.color: BxColors.borderDefault
                            Label {
                                objectName: "formatFontField"
                                anchors.fill: parent
                                anchors.leftMargin: BxSpacing.sm
                                anchors.rightMargin: BxSpacing.sm
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                text: panel.fontFamilyText
                                font.pixelSize: BxFonts.bodySize
                                color: BxColors.textPrimary
                            }
                        }
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        BxFormatCaption { text: qsTr("크기") }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 28
                            radius: BxRadius.xs
                            color: BxColors.bgTertiary
                            border.width: 1
                            border.color: BxColors.borderDefault
                            Label {
                                objectName: "formatSizeField"
                                anchors.fill: parent
                                anchors.leftMargin: BxSpacing.sm
                                verticalAlignment: Text.AlignVCenter
                                text: panel.fontSizeText
                                font.pixelSize: BxFonts.bodySize
                                color: BxColors.textPrimary
                            }
                        }
                    }
                    Row {
                        spacing: BxSpacing.xs
                        BxFormatToggleButton {
                            objectName: "formatBoldToggle"
                            text: "B"
                            fontBold: true
                            checked: panel._vm ? panel._vm.isBold === true : false
                            onClicked: if (panel._vm) panel._vm.toggleBold()
                        }
                        BxFormatToggleButton {
                            objectName: "formatItalicToggle"
                            text: "I"
                            fontItalic: true
                            checked: panel._vm ? panel._vm.isItalic === true : false
                            onClicked: if (panel._vm) panel._vm.toggleItalic()
                        }
                        BxFormatToggleButton {
                            objectName: "formatUnderlineToggle"
                            text: "U"
                            fontUnderline: true
                            checked: panel._vm ? panel._vm.isUnderline === true : false
                            onClicked: if (panel._vm) panel._vm.toggleUnderline()
                        }
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            BxFormatCaption { text: qsTr("자간"); Layout.fillWidth: true }
                            Label {
                                objectName: "formatLetterSpacingReadout"
                                text: Math.round(letterSpacingSlider.value) + "%"
                                font.pixelSize: BxFonts.captionSize
                                color: BxColors.textSecondary
                            }
                        }
                        BxFormatSlider {
                            id: letterSpacingSlider
                            objectName: "formatLetterSpacingSlider"
                            Accessible.name: qsTr("자간")
                            from: -50
                            to: 50
                            stepSize: 1
                            shown: panel.letterSpacingValue
                            onApplied: function(value) { if (panel._vm) panel._vm.setLetterSpacing(value) }
                        }
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            BxFormatCaption { text: qsTr("장평"); Layout.fillWidth: true }
                            Label {
                                objectName: "formatCharWidthReadout"
                                text: Math.round(charWidthSlider.value) + "%"
                                font.pixelSize: BxFonts.captionSize
                                color: BxColors.textSecondary
                            }
                        }
                        BxFormatSlider {
                            id: charWidthSlider
                            objectName: "formatCharWidthSlider"
                            Accessible.name: qsTr("장평")
                            from: 50
                            to: 200
                            stepSize: 5
                            shown: panel.charWidthValue
                            onApplied: function(value) { if (panel._vm) panel._vm.setCharWidth(value) }
                        }
                    }
                }
            }

            BxFormatSection {
                objectName: "formatParagraphSection"
                title: qsTr("문단")
                expanded: false

                ColumnLayout {
                    x: BxSpacing.sm
                    width: parent.width - 2 * BxSpacing.sm
                    spacing: BxSpacing.sm

                    ColumnLayout {
                        spacing: 0
                        BxFormatCaption { text: qsTr("정렬") }
                        Row {
                            spacing: BxSpacing.xs
                            Repeater {
                                model: [
                                    { name: "formatAlignLeft", glyph: "\u2261", tip: qsTr("왼쪽 정렬") },
                                    { name: "formatAlignCenter", glyph: "\u2263", tip: qsTr("가운데 정렬") },
                                    { name: "formatAlignRight", glyph: "\u2261", tip: qsTr("오른쪽 정렬") },
                                    { name: "formatAlignJustify", glyph: "\u2263", tip: qsTr("양쪽 정렬") }
                                ]
                                delegate: BxFormatToggleButton {
                                    required property var modelData
                                    required property int index
                                    objectName: modelData.name
                                    text: modelData.glyph
                                    toolTipText: modelData.tip
                                    checked: panel.alignmentValue === index
                                    onClicked: if (panel._vm) panel._vm.setAlignment(index)
                                }
                            }
                        }
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        BxFormatCaption { text: qsTr("줄 간격") }
                        ComboBox {
                            id: lineSpacingCombo
                            objectName: "formatLineSpacingCombo"
                            popup.background: BxMenuPanel {}
                            Accessible.name: qsTr("줄 간격")
                            Layout.fillWidth: true
                            Layout.preferredHeight: 28
                            font.pixelSize: BxFonts.bodySize
                            Material.accent: BxColors.brixoRed
                            model: panel.lineSpacingModel
                            textRole: "label"
                            currentIndex: panel.lineSpacingIndex
                            onActivated: function(index) {
                                if (index >= 0 && index <= 5 && panel._vm)
                                    panel._vm.setLineSpacing(panel.lineSpacingModel[index].value)
                                lineSpacingCombo.currentIndex = Qt.binding(function() { return panel.lineSpacingIndex })
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: BxSpacing.sm
                        ColumnLayout {
                            spacing: 0
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            BxFormatCaption { text: qsTr("문단 앞") }
                            BxFormatSpin {
                                objectName: "formatSpaceBefore"
                                Accessible.name: qsTr("문단 앞")
                                from: 0
                                to: 100
                                shown: panel.spaceBeforeValue
                                onApplied: function(value) { if (panel._vm) panel._vm.setSpaceBefore(value) }
                            }
                        }
                        ColumnLayout {
                            spacing: 0
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            BxFormatCaption { text: qsTr("문단 뒤") }
                            BxFormatSpin {
                                objectName: "formatSpaceAfter"
                                Accessible.name: qsTr("문단 뒤")
                                from: 0
                                to: 100
                                shown: panel.spaceAfterValue
                                onApplied: function(value) { if (panel._vm) panel._vm.setSpaceAfter(value) }
                            }
                        }
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        BxFormatCaption { text: qsTr("들여쓰기") }
                        GridLayout {
                            Layout.fillWidth: true
                            columns: 2
                            columnSpacing: BxSpacing.sm
                            rowSpacing: 2
                            Label {
                                text: qsTr("왼쪽")
                                font.pixelSize: BxFonts.captionSize
                                color: BxColors.textSecondary
                            }
                            BxFormatSpin {
                                objectName: "formatIndentLeft"
                                Accessible.name: qsTr("들여쓰기") + " \u00B7 " + qsTr("왼쪽")
                                from: 0
                                to: 200
                                shown: panel.leftIndentValue
                                onApplied: function(value) { if (panel._vm) panel._vm.setLeftIndent(value) }
                            }
                            Label {
                                text: qsTr("오른쪽")
                                font.pixelSize: BxFonts.captionSize
                                color: BxColors.textSecondary
                            }
                            BxFormatSpin {
                                objectName: "formatIndentRight"
                                Accessible.name: qsTr("들여쓰기") + " \u00B7 " + qsTr("오른쪽")
                                from: 0
                                to: 200
                                shown: panel.rightIndentValue
                                onApplied: function(value) { if (panel._vm) panel._vm.setRightIndent(value) }
                            }
                            Label {
                                text: qsTr("첫 줄")
                                font.pixelSize: BxFonts.captionSize
                                color: BxColors.textSecondary
                            }
                            BxFormatSpin {
                                objectName: "formatIndentFirst"
                                Accessible.name: qsTr("들여쓰기") + " \u00B7 " + qsTr("첫 줄")
                                from: -100
                                to: 200
                                shown: panel.firstLineIndentValue
                                onApplied: function(value) { if (panel._vm) panel._vm.setFirstLineIndent(value) }
                            }
                        }
                    }
                }
            }

            BxFormatSection {
                objectName: "formatPageSection"
                title: qsTr("페이지")
                expanded: false

                Column {
                    width: parent.width
                    spacing: BxSpacing.sm
                    BxFormatInfoRow {
                        objectName: "formatPaperSize"
                        label: qsTr("용지 크기")
                        value: panel._vm ? String(panel._vm.paperSize) : "A4"
                    }
                    BxFormatInfoRow {
                        objectName: "formatMarginTop"
                        label: qsTr("위쪽 여백")
                        value: panel.marginText(panel._vm ? panel._vm.marginTop : 72)
                    }
                    BxFormatInfoRow {
                        objectName: "formatMarginBottom"
                        label: qsTr("아래쪽 여백")
                        value: panel.marginText(panel._vm ? panel._vm.marginBottom : 72)
                    }
                    BxFormatInfoRow {
                        objectName: "formatMarginLeft"
                        label: qsTr("왼쪽 여백")
                        value: panel.marginText(panel._vm ? panel._vm.marginLeft : 72)
                    }
                    BxFormatInfoRow {
                        objectName: "formatMarginRight"
                        label: qsTr("오른쪽 여백")
                        value: panel.marginText(panel._vm ? panel._vm.marginRight : 72)
                    }
                    BxFormatInfoRow {
                        objectName: "formatOrientation"
                        label: qsTr("방향")
                        value: panel._vm && panel._vm.landscapeOrientation ? qsTr("가로") : qsTr("세로")
                    }
                }
            }

            Item { width: 1; height: BxSpacing.lg }
        }
    }
}
