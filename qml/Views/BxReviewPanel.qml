import QtQuick
import brixo.Theme

// Minimal side panel until the full one replaces this document: the members
// the editor view binds and handles.
Rectangle {
    id: panel
    property var editorViewModel: null
    signal closeRequested()
    color: BxColors.bgSecondary
}
