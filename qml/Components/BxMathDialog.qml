import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// An equation in the LaTeX subset, written with a palette of symbols and a
// live preview drawn by the view model's equation renderer.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property alias _latexText: latexArea.text
    readonly property var categoryOrder: [
        QT_TR_NOOP("분수"), QT_TR_NOOP("합·적분"), QT_TR_NOOP("관계"), QT_TR_NOOP("연산"),
        QT_TR_NOOP("집합"), QT_TR_NOOP("그리스"), QT_TR_NOOP("화살표"), QT_TR_NOOP("기타")
    ]
    readonly property var presetSymbols: [
        { symbol: "···", latex: "\\frac{a}{b}", group: "분수" },
        { symbol: "a²", latex: "a^{2}", group: "분수" },
        { symbol: "aₙ", latex: "a_{n}", group: "분수" },
        { symbol: "√", latex: "\\sqrt{x}", group: "분수" },
        { symbol: "∛", latex: "\\sqrt[3]{x}", group: "분수" },
        { symbol: "(∂)", latex: "\\left( a \\right)", group: "분수" },
        { symbol: "∑", latex: "\\sum_{i=1}^{n}", group: "합·적분" },
        { symbol: "∏", latex: "\\prod_{i=1}^{n}", group: "합·적분" },
        { symbol: "∫", latex: "\\int_{a}^{b}", group: "합·적분" },
        { symbol: "∬", latex: "\\iint", group: "합·적분" },
        { symbol: "∭", latex: "\\iiint", group: "합·적분" },
        { symbol: "∮", latex: "\\oint", group: "합·적분" },
        { symbol: "lim", latex: "\\lim_{x \\to 0}", group: "합·적분" },
        { symbol: "≠", latex: "\\neq", group: "관계" },
        { symbol: "≤", latex: "\\leq", group: "관계" },
        { symbol: "≥", latex: "\\geq", group: "관계" },
        { symbol: "≈", latex: "\\approx", group: "관계" },
        { symbol: "≡", latex: "\\equiv", group: "관계" },
        { symbol: "∝", latex: "\\propto", group: "관계" },
        { symbol: "∀", latex: "\\forall", group: "관계" },
        { symbol: "∃", latex: "\\exists", group: "관계" },
        { symbol: "±", latex: "\\pm", group: "연산" },
        { symbol: "∓", latex: "\\mp", group: "연산" },
        { symbol: "×", latex: "\\times", group: "연산" },
        { symbol: "÷", latex: "\\div", group: "연산" },
        { symbol: "∘", latex: "\\circ", group: "연산" },
        { symbol: "⊙", latex: "\\odot", group: "연산" },
        { symbol: "⊗", latex: "\\otimes", group: "연산" },
        { symbol: "⊕", latex: "\\oplus", group: "연산" },
        { symbol: "∈", latex: "\\in", group: "집합" },
        { symbol: "∉", latex: "\\notin", group: "집합" },
        { symbol: "⊂", latex: "\\subset", group: "집합" },
        { symbol: "⊆", latex: "\\subseteq", group: "집합" },
        { symbol: "∩", latex: "\\cap", group: "집합" },
        { symbol: "∪", latex: "\\cup", group: "집합" },
        { symbol: "∅", latex: "\\emptyset", group: "집합" },
        { symbol: "ℕ", latex: "\\mathbb{N}", group: "집합" },
        { symbol: "ℤ", latex: "\\mathbb{Z}", group: "집합" },
        { symbol: "ℚ", latex: "\\mathbb{Q}", group: "집합" },
        { symbol: "ℝ", latex: "\\mathbb{R}", group: "집합" },
        { symbol: "ℂ", latex: "\\mathbb{C}", group: "집합" },
        { symbol: "α", latex: "\\alpha", group: "그리스" },
        { symbol: "β", latex: "\\beta", group: "그리스" },
        { symbol: "γ", latex: "\\gamma", group: "그리스" },
        { symbol: "δ", latex: "\\delta", group: "그리스" },
        { symbol: "ε", latex: "\\epsilon", group: "그리스" },
        { symbol: "θ", latex: "\\theta", group: "그리스" },
        { symbol: "λ", latex: "\\lambda", group: "그리스" },
        { symbol: "μ", latex: "\\mu", group: "그리스" },
        { symbol: "π", latex: "\\pi", group: "그리스" },
        { symbol: "ρ", latex: "\\rho", group: "그리스" },
        { symbol: "σ", latex: "\\sigma", group: "그리스" },
        { symbol: "φ", latex: "\\phi", group: "그리스" },
        { symbol: "ω", latex: "\\omega", group: "그리스" },
        { symbol: "Δ", latex: "\\Delta", group: "그리스" },
        { symbol: "Σ", latex: "\\Sigma", group: "그리스" },
        { symbol: "Ω", latex: "\\Omega", group: "그리스" },
        { symbol: "←", latex: "\\leftarrow", group: "화살표" },
        { symbol: "→", latex: "\\rightarrow", group: "화살표" },
        { symbol: "⇐", latex: "\\Leftarrow", group: "화살표" },
        { symbol: "⇒", latex: "\\Rightarrow", group: "화살표" },
        { symbol: "⇔", latex: "\\Leftrightarrow", group: "화살표" },
        { symbol: "↦", latex: "\\mapsto", group: "화살표" },
        { symbol: "∞", latex: "\\infty", group: "기타" },
        { symbol: "∂", latex: "\\partial", group: "기타" },
        { symbol: "∇", latex: "\\nabla", group: "기타" },
        { symbol: "ℏ", latex: "\\hbar", group: "기타" },
        { symbol: "ℵ", latex: "\\aleph", group: "기타" }
    ]

    signal mathInsertRequested(string latex)

    dialogTitle: qsTr("수식 삽입")
    width: parent ? Math.min(460, parent.width - 80) : 460
    contentScrolls: true

    function symbolsForGroup(g) {
        var out = []
        for (var i = 0; i < presetSymbols.length; ++i) {
            if (presetSymbols[i].group === g)
                out.push(presetSymbols[i])
        }
        return out
    }

    // Puts the LaTeX at the text cursor (a selection stays), the cursor after it.
    function _insertSymbol(latex) {
        var at = latexArea.cursorPosition
        latexArea.insert(at, latex)
        latexArea.cursorPosition = at + latex.length
        latexArea.forceActiveFocus()
    }

    function _confirm() {
        var latex = latexArea.text.trim()
        if (latex.length === 0)
            return false
        mathInsertRequested(latex)
        accept()
        return true
    }

    onOpened: latexArea.forceActiveFocus()
    onClosed: latexArea.text = ""

    ScrollView {
        id: palette
        objectName: "mathPalette"
        Layout.fillWidth: true
        Layout.preferredHeight: 240
        clip: true
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        Column {
            width: palette.availableWidth
            spacing: BxSpacing.xs

            Repeater {
                model: dialog.categoryOrder
                delegate: Column {
                    required property var modelData
                    width: parent.width
                    spacing: BxSpacing.xxs

                    Label {
                        text: qsTr(modelData)
                        font.pixelSize: BxFonts.captionSize
                        font.weight: BxFonts.weightSemiBold
                        color: BxColors.brixoRedText
                    }
                    Flow {
                        width: parent.width
                        spacing: 2
                        Repeater {
                            model: dialog.symbolsForGroup(modelData)
                            delegate: AbstractButton {
                                id: symbolButton
                                required property var modelData
                                objectName: "mathSymbolButton"
                                implicitWidth: 36
                                implicitHeight: 32
                                hoverEnabled: true
                                focusPolicy: Qt.NoFocus
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData.latex
                                ToolTip.visible: hovered
                                ToolTip.delay: 400
                                ToolTip.text: modelData.latex
                                contentItem: Text {
                                    text: symbolButton.modelData.symbol
                                    font.pixelSize: BxFonts.bodySize + 2
                                    font.family: BxFonts.uiFamily
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: symbolButton.hovered ? BxColors.textPrimary : BxColors.textSecondary
                                }
                                background: Rectangle {
                                    radius: BxRadius.xs
                                    color: symbolButton.pressed ? BxColors.bgActive
                                         : (symbolButton.hovered ? BxColors.bgTertiary : "transparent")
                                    border.width: symbolButton.hovered ? 1 : 0
                                    border.color: BxColors.borderHover
                                    Behavior on color { ColorAnimation { duration: 120 } }
                                }
                                onClicked: dialog._insertSymbol(modelData.latex)
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: BxColors.borderDefault
    }

    Label {
        text: "LaTeX"
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: 120
        TextArea {
            id: latexArea
            objectName: "mathLatexArea"
            placeholderText: "\\int_0^\\infty e^{-x} dx = 1"
            placeholderTextColor: BxColors.textMuted
            font.family: BxFonts.monoFamily
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            Accessible.name: "LaTeX"
        }
    }

    Label {
        visible: dialog.editorViewModel !== null
        text: qsTr("미리보기")
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }
    Rectangle {
        objectName: "mathPreviewBox"
        visible: dialog.editorViewModel !== null
        Layout.fillWidth: true
        Layout.preferredHeight: 72
        color: BxColors.bgSecondary
        border.width: 1
        border.color: BxColors.borderDefault
        radius: BxRadius.sm

        Image {
            id: previewImage
            objectName: "mathPreviewImage"
            anchors.fill: parent
            anchors.margins: 4
            fillMode: Image.PreserveAspectFit
            asynchronous: false
            Accessible.name: qsTr("수식 미리보기")
            source: dialog.editorViewModel && latexArea.text.trim().length > 0
                    ? dialog.editorViewModel.renderEquationDataUri(latexArea.text, 400, 64) : ""
        }
        Label {
            anchors.centerIn: parent
            visible: String(previewImage.source).length === 0
            text: qsTr("LaTeX를 입력하면 미리보기가 표시됩니다")
            color: BxColors.textMuted
            font.pixelSize: BxFonts.captionSize
        }
    }

    BxDialogButtonRow {
        objectName: "mathButtonRow"
        primaryText: qsTr("삽입")
        onCancelClicked: dialog.reject()
        onPrimaryClicked: dialog._confirm()
    }
}
