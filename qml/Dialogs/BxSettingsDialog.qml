import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt.labs.settings
import brixo.Pennix
import brixo.Theme

// Application preferences in four tabs: general, editor, AI and the key
// preset. Nothing changes until 확인 or 적용; every opening shows the state of
// the moment, so edits abandoned with 취소 are gone at the next opening.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property var shortcutManager: null
    property bool liveRulers: true
    property bool liveMarks: false
    property string liveDefaultFontFamily: ""

    property int _themeRowAtOpen: 0
    property int _fontRowAtOpen: 0
    // The editor values last stored (at creation, then by each save): what
    // an opening shows in the size and spacing fields.
    property real _storedFontSize: 0
    property real _storedLineSpacing: 0

    readonly property var _lineSpacings: [1.0, 1.15, 1.5, 2.0]
    readonly property var _fontFamilies: editorViewModel
        ? editorViewModel.installedFamilies([editorViewModel.newDocumentFontFamily(), "Noto Sans KR", "Nanum Gothic", "Arial"])
        : []

    signal autoSaveSelected(bool enabled)
    signal shortcutPresetSelected(string preset)
    signal editorPrefsSelected(string family, real size, real spacing, bool rulers, bool marks)
    signal settingsApplied()

    dialogTitle: qsTr("설정")
    width: parent ? Math.min(480, parent.width - 80) : 480
    contentScrolls: true

    Settings {
        id: aiSettings
        category: "AI"
        property string geminiApiKey: ""
    }
    Settings {
        id: editorPrefs
        category: "Editor"
        property string defaultFontFamily: ""
        property real defaultFontSize: 0
        property real defaultLineSpacing: 0
        property bool showRulers: true
        property bool showMarks: false
    }
    Settings {
        id: generalSettings
        category: "General"
        property int themeIndex: 0
        // General/languageIndex is read and written through value() and
        // setValue(): a declared property would store its default at start,
        // and a stored 0 would stop the program from following the system
        // language until the user chose one.
        property bool autoSave: true
        property string shortcutPreset: "brixo"
    }

    // The language row the dialog showed from the store.
    property int _languageRowAtOpen: 0

    Component.onCompleted: {
        keyField.text = aiSettings.geminiApiKey
        themeCombo.currentIndex = Math.max(0, Math.min(2, generalSettings.themeIndex))
        languageCombo.currentIndex = Number(generalSettings.value("languageIndex", 0)) === 1 ? 1 : 0
        _languageRowAtOpen = languageCombo.currentIndex
        autoSaveSwitch.checked = editorViewModel ? editorViewModel.autoSaveEnabled : generalSettings.autoSave
        _checkPreset(generalSettings.shortcutPreset)
        _storedFontSize = editorPrefs.defaultFontSize
        _storedLineSpacing = editorPrefs.defaultLineSpacing
        _showStoredEditorValues()
        rulersSwitch.checked = editorPrefs.showRulers
        marksSwitch.checked = editorPrefs.showMarks
    }

    onAboutToShow: {
        rulersSwitch.checked = liveRulers
        marksSwitch.checked = liveMarks
        _themeRowAtOpen = _themeRowForMode(BxColors.themeMode)
        themeCombo.currentIndex = _themeRowAtOpen
        var fontRow = liveDefaultFontFamily.length > 0 ? _fontFamilies.indexOf(liveDefaultFontFamily) : 0
        _fontRowAtOpen = Math.max(0, fontRow)
        fontCombo.currentIndex = _fontRowAtOpen
        if (editorViewModel) {
            languageCombo.currentIndex = editorViewModel.language === "en" ? 1 : 0
            autoSaveSwitch.checked = editorViewModel.autoSaveEnabled
        }
        if (shortcutManager)
            _checkPreset(shortcutManager.preset)
        // The fields the window does not hand in come back to what is stored.
        keyField.text = aiSettings.geminiApiKey
        _showStoredEditorValues()
    }

    function _showStoredEditorValues() {
        fontSizeSpin.value = _storedFontSize > 0 ? Math.round(_storedFontSize) : 12
        var row = _lineSpacings.indexOf(_storedLineSpacing)
        lineSpacingCombo.currentIndex = row >= 0 ? row : 1
    }

    function _checkPreset(preset) {
        brixoRadio.checked = preset !== "hancom" && preset !== "ms"
        hancomRadio.checked = preset === "hancom"
        msRadio.checked = preset === "ms"
    }

    function _themeRowForMode(mode) {
        if (mode === "light")
            return 1
        if (mode === "highContrast")
            return 2
        return 0
    }

    function _selectedPreset() {
        if (msRadio.checked)
            return "ms"
        if (hancomRadio.checked)
            return "hancom"
        return "brixo"
    }

    function _saveSettings() {
        aiSettings.geminiApiKey = keyField.text
        generalSettings.themeIndex = themeCombo.currentIndex
        // A language nobody chose stays unstored, so the program keeps
        // following the system's; saving other settings does not choose one.
        if (Number(generalSettings.value("languageIndex", -1)) >= 0 || languageCombo.currentIndex !== _languageRowAtOpen)
            generalSettings.setValue("languageIndex", languageCombo.currentIndex)
        generalSettings.autoSave = autoSaveSwitch.checked
        if (editorViewModel)
            editorViewModel.autoSaveEnabled = autoSaveSwitch.checked
        var preset = _selectedPreset()
        generalSettings.shortcutPreset = preset
        autoSaveSelected(autoSaveSwitch.checked)
        shortcutPresetSelected(preset)
        var family = fontCombo.currentIndex !== _fontRowAtOpen && fontCombo.currentIndex >= 0
            ? fontCombo.currentText : ""
        var spacing = _lineSpacings[Math.max(0, lineSpacingCombo.currentIndex)]
        _storedFontSize = fontSizeSpin.value
        _storedLineSpacing = spacing
        editorPrefsSelected(family, fontSizeSpin.value, spacing, rulersSwitch.checked, marksSwitch.checked)
        if (themeCombo.currentIndex !== _themeRowAtOpen)
            BxColors.setTheme(BxColors.themeModeForIndex(themeCombo.currentIndex))
        if (editorViewModel)
            editorViewModel.setLanguage(languageCombo.currentIndex === 1 ? "en" : "ko")
    }

    component FormLabel: Label {
        font.pixelSize: BxFonts.bodySize
        color: BxColors.textPrimary
    }
    component FormCombo: ComboBox {
        popup.background: BxMenuPanel {}
        font.pixelSize: BxFonts.bodySize
        Material.theme: BxColors.isDark ? Material.Dark : Material.Light
    }
    component Note: Label {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    component PresetRadio: RadioButton {
        id: radio
        font.pixelSize: BxFonts.bodySize
        Material.accent: BxColors.brixoRed
        ButtonGroup.group: presetGroup
        Accessible.name: text
        contentItem: Label {
            text: radio.text
            font: radio.font
            color: BxColors.textPrimary
            verticalAlignment: Text.AlignVCenter
            leftPadding: radio.indicator.width + radio.spacing
        }
    }

    ButtonGroup { id: presetGroup }

    TabBar {
        id: tabs
        Layout.fillWidth: true
        Layout.leftMargin: -16
        Layout.rightMargin: -16
        background: Rectangle {
            color: BxColors.surface
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: BxColors.borderDefault
            }
        }
        Repeater {
            model: [qsTr("일반"), qsTr("편집"), "AI", qsTr("단축키")]
            TabButton {
                id: tabButton
                objectName: "settingsTab_" + modelData
                Accessible.name: text
                text: modelData
                font.pixelSize: BxFonts.bodySize
                contentItem: Label {
                    text: tabButton.text
                    font: tabButton.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: tabButton.checked ? BxColors.textPrimary : BxColors.textMuted
                }
                background: Item {
                    Rectangle {
                        visible: tabButton.checked
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 2
                        color: BxColors.brixoRed
                    }
                }
            }
        }
    }

    StackLayout {
        Layout.fillWidth: true
        currentIndex: tabs.currentIndex

        // General
        GridLayout {
            columns: 2
            columnSpacing: BxSpacing.sm
            rowSpacing: BxSpacing.sm
            FormLabel { text: qsTr("테마"); Layout.preferredWidth: 100 }
            FormCombo {
                id: themeCombo
                objectName: "themeCombo"
                Layout.fillWidth: true
                model: [qsTr("다크"), qsTr("라이트"), qsTr("고대비")]
                Accessible.name: qsTr("테마")
            }
            FormLabel { text: qsTr("언어"); Layout.preferredWidth: 100 }
            FormCombo {
                id: languageCombo
                objectName: "languageCombo"
                Layout.fillWidth: true
                model: ["한국어", "English"]
                Accessible.name: qsTr("언어")
            }
            FormLabel { text: qsTr("자동 저장"); Layout.preferredWidth: 100 }
            BxSwitch {
                id: autoSaveSwitch
                objectName: "autoSaveSwitch"
                checked: true
                Accessible.name: qsTr("자동 저장")
            }
        }

        // Editor
        GridLayout {
            columns: 2
            columnSpacing: BxSpacing.sm
            rowSpacing: BxSpacing.sm
            FormLabel { text: qsTr("기본 글꼴"); Layout.preferredWidth: 120 }
            FormCombo {
                id: fontCombo
                objectName: "fontFamilyCombo"
                Layout.fillWidth: true
                model: dialog._fontFamilies
                Accessible.name: qsTr("기본 글꼴")
            }
            FormLabel { text: qsTr("글꼴 크기"); Layout.preferredWidth: 120 }
            SpinBox {
                id: fontSizeSpin
                objectName: "fontSizeSpin"
                Layout.fillWidth: true
                from: 8
                to: 72
                value: 12
                editable: true
                Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                Accessible.name: qsTr("글꼴 크기")
            }
            FormLabel { text: qsTr("줄 간격"); Layout.preferredWidth: 120 }
            FormCombo {
                id: lineSpacingCombo
                objectName: "lineSpacingCombo"
                Layout.fillWidth: true
                model: ["1.0", "1.15", "1.5", "2.0"]
                currentIndex: 1
                Accessible.name: qsTr("줄 간격")
            }
            FormLabel { text: qsTr("눈금자 표시"); Layout.preferredWidth: 120 }
            BxSwitch {
                id: rulersSwitch
                objectName: "showRulersSwitch"
                checked: true
                Accessible.name: qsTr("눈금자 표시")
            }
            FormLabel { text: qsTr("편집 기호 표시"); Layout.preferredWidth: 120 }
            BxSwitch {
                id: marksSwitch
                objectName: "showMarksSwitch"
                Accessible.name: qsTr("편집 기호 표시")
            }
        }

        // AI
        ColumnLayout {
            spacing: BxSpacing.sm
            Note { text: qsTr("번역·요약은 Gemini 를 씁니다. 키를 넣지 않으면 그 두 버튼은 동작하지 않습니다.") }
            RowLayout {
                spacing: BxSpacing.sm
                FormLabel { text: qsTr("Gemini API 키"); Layout.preferredWidth: 120 }
                TextField {
                    id: keyField
                    objectName: "geminiKeyField"
                    Layout.fillWidth: true
                    echoMode: TextInput.Password
                    font.pixelSize: BxFonts.bodySize
                    placeholderText: "AIza..."
                    placeholderTextColor: BxColors.textMuted
                    color: BxColors.textPrimary
                    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
                }
            }
            Note { text: qsTr("선택한 글이 Google 로 전송됩니다. 기밀 문서에는 쓰지 마십시오.") }
        }

        // Shortcuts
        ColumnLayout {
            spacing: BxSpacing.lg
            Label {
                text: qsTr("키보드 단축키 프리셋")
                font.pixelSize: BxFonts.bodyLargeSize
                font.weight: BxFonts.weightSemiBold
                color: BxColors.textPrimary
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("한컴오피스 또는 Microsoft Office 스타일의 단축키를 선택합니다.")
                wrapMode: Text.Wrap
                font.pixelSize: BxFonts.bodySize
                color: BxColors.textSecondary
            }
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: BxColors.borderDefault }
            ColumnLayout {
                spacing: BxSpacing.sm
                PresetRadio { id: brixoRadio; objectName: "brixoRadio"; text: qsTr("brixo 스타일 (권장)"); checked: true }
                PresetRadio { id: hancomRadio; objectName: "hancomRadio"; text: qsTr("한컴오피스 스타일") }
                PresetRadio { id: msRadio; objectName: "msRadio"; text: qsTr("Microsoft Office 스타일") }
            }
            Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: BxColors.borderDefault }
            Label {
                text: qsTr("선택한 프리셋의 단축키")
                font.pixelSize: BxFonts.bodySize
                font.weight: BxFonts.weightSemiBold
                color: BxColors.textPrimary
            }
            ListView {
                id: shortcutList
                objectName: "shortcutListView"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 160
                Layout.preferredHeight: 200
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                // The keys of the ticked preset, shown before the dialog is saved.
                readonly property var previewKeys: dialog.shortcutManager
                    ? dialog.shortcutManager.keymapFor(dialog._selectedPreset()) : ({})
                model: dialog.shortcutManager ? dialog.shortcutManager.actionIds() : []
                delegate: RowLayout {
                    width: ListView.view.width
                    spacing: BxSpacing.md
                    Label {
                        objectName: "shortcutLabel"
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        // Translated inside the manager: asked again when the language changes.
                        text: (dialog.editorViewModel ? dialog.editorViewModel.language : "", dialog.shortcutManager)
                              ? dialog.shortcutManager.actionLabel(modelData) : ""
                        font.pixelSize: BxFonts.captionSize
                        color: BxColors.textSecondary
                    }
                    Label {
                        objectName: "shortcutKey"
                        text: shortcutList.previewKeys[modelData] || ""
                        font.pixelSize: BxFonts.captionSize
                        font.family: BxFonts.monoFamily
                        color: BxColors.textPrimary
                    }
                }
            }
        }
    }

    BxDialogButtonRow {
        secondaryText: qsTr("적용")
        onCancelClicked: dialog.reject()
        onSecondaryClicked: {
            dialog._saveSettings()
            dialog.settingsApplied()
        }
        onPrimaryClicked: {
            dialog._saveSettings()
            dialog.settingsApplied()
            dialog.accept()
        }
    }
}
