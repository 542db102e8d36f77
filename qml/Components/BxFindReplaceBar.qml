import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// Minimal find bar until the full find/replace bar replaces this document:
// a find field with its counter; its natural height is 0 while it is closed.
Rectangle {
    id: bar

    property var editorViewModel: null
    property bool barVisible: false
    property int matchCount: 0
    property int currentMatch: 0
    property alias findText: findField.text
    property bool _replaceRow: false

    signal findRequested(string text, bool matchCase, bool regex, bool wholeWord)
    signal nextRequested()
    signal previousRequested()
    signal replaceRequested(string findText, string replaceText)
    signal replaceAllRequested(string findText, string replaceText)
    signal closeRequested()

    implicitHeight: barVisible ? 40 : 0
    visible: barVisible
    color: BxColors.bgSecondary

    function openFind() {
        _replaceRow = false
        barVisible = true
        findField.forceActiveFocus()
        findField.selectAll()
    }

    function openFindReplace() {
        _replaceRow = true
        barVisible = true
        findField.forceActiveFocus()
        findField.selectAll()
    }

    function reset() {
        findField.text = ""
        matchCount = 0
        currentMatch = 0
    }

    function close() {
        barVisible = false
        closeRequested()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: BxSpacing.md
        anchors.rightMargin: BxSpacing.md
        spacing: BxSpacing.sm

        TextField {
            id: findField
            objectName: "findField"
            Layout.preferredWidth: 260
            placeholderText: qsTr("찾기")
            onTextChanged: {
                if (text.length > 0)
                    bar.findRequested(text, false, false, false)
            }
            Keys.onReturnPressed: bar.nextRequested()
            Keys.onEscapePressed: bar.close()
        }
        Label {
            objectName: "matchCounter"
            visible: bar.matchCount > 0
            text: bar.currentMatch + "/" + bar.matchCount
            color: BxColors.textSecondary
        }
        Item { Layout.fillWidth: true }
        ToolButton {
            text: "✕"
            onClicked: bar.close()
        }
    }
}
