import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import brixo.Theme

// The document's comments, with resolve and delete on each row and a current
// position for the ribbon's previous and next buttons. The list stays open
// beside the document, so it re-reads the comments whenever they change, and
// a row acts on its own comment (by id), never on whatever now has its index.
BxDialog {
    id: dialog

    property var editorViewModel: null
    property int currentIndex: 0
    property int _shownCount: 0
    property var _rows: []
    property string _pendingDeleteId: ""

    signal deleteRequested(int index)

    dialogTitle: qsTr("댓글 목록")
    modal: false
    width: 380
    height: 480

    function refreshModel() {
        if (!editorViewModel)
            return
        _rows = editorViewModel.comments()
        _shownCount = _rows.length
        _showCurrent()
    }

    // The list's highlighted row is the current position, so stepping from
    // the ribbon shows where it went.
    function _showCurrent() {
        if (currentIndex >= _rows.length)
            currentIndex = Math.max(0, _rows.length - 1)
        if (_rows.length === 0)
            return
        commentList.currentIndex = currentIndex
        commentList.positionViewAtIndex(currentIndex, ListView.Contain)
    }

    // The comment's index now, or -1 when it is gone. Without ids (a view
    // model with no document) the index is taken as it is.
    function _indexNow(id, fallback) {
        if (!editorViewModel)
            return -1
        var all = editorViewModel.comments()
        if (!id || id.length === 0)
            return fallback >= 0 && fallback < all.length ? fallback : -1
        for (var i = 0; i < all.length; ++i) {
            if (all[i].id === id)
                return i
        }
        return -1
    }

    function _idAt(index) {
        return index >= 0 && index < _rows.length && _rows[index].id ? String(_rows[index].id) : ""
    }

    function _resolveAt(index) {
        if (!editorViewModel)
            return
        var now = _indexNow(_idAt(index), index)
        if (now >= 0)
            editorViewModel.resolveComment(now)
        refreshModel()
    }

    function _requestDelete(index) {
        _pendingDeleteId = _idAt(index)
        deleteRequested(index)
    }

    function _deleteAt(index) {
        if (!editorViewModel)
            return
        var id = _pendingDeleteId.length > 0 ? _pendingDeleteId : _idAt(index)
        _pendingDeleteId = ""
        var now = _indexNow(id, index)
        if (now >= 0)
            editorViewModel.deleteComment(now)
        refreshModel()
    }

    function _step(delta) {
        if (!editorViewModel)
            return
        var n = editorViewModel.comments().length
        if (n <= 0)
            return
        // A list made just now has not read the comments yet.
        if (_rows.length !== n)
            refreshModel()
        currentIndex = ((currentIndex + delta) % n + n) % n
        _showCurrent()
    }
    function navigatePrev() { _step(-1) }
    function navigateNext() { _step(1) }

    onOpened: refreshModel()
    onEditorViewModelChanged: {
        _rows = []
        _shownCount = 0
        if (visible)
            refreshModel()
    }

    Connections {
        target: dialog.editorViewModel
        ignoreUnknownSignals: true
        function onCommentsChanged() { dialog.refreshModel() }
    }

    Label {
        objectName: "commentCountLabel"
        text: dialog.editorViewModel ? qsTr("총 %1 개").arg(dialog._shownCount) : ""
        font.pixelSize: BxFonts.captionSize
        color: BxColors.textSecondary
    }

    ListView {
        id: commentList
        objectName: "commentList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 120
        spacing: 4
        clip: true
        model: dialog._rows
        currentIndex: -1
        activeFocusOnTab: true
        keyNavigationEnabled: true
        Accessible.role: Accessible.List
        Accessible.name: qsTr("댓글 목록")
        onCurrentIndexChanged: {
            if (currentIndex >= 0)
                dialog.currentIndex = currentIndex
        }
        onActiveFocusChanged: {
            if (activeFocus && currentIndex < 0 && count > 0)
                currentIndex = 0
        }
        ScrollBar.vertical: ScrollBar {}

        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            width: ListView.view.width
            height: Math.max(52, rowText.implicitHeight + 2 * BxSpacing.md)
            radius: 4
            color: ListView.isCurrentItem ? BxColors.bgTertiary : BxColors.bgSecondary
            border.width: 1
            border.color: BxColors.borderSubtle
            Accessible.role: Accessible.ListItem
            Accessible.name: qsTr("댓글 %1").arg(index + 1)

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    commentList.currentIndex = row.index
                    dialog.currentIndex = row.index
                }
            }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: BxSpacing.md
                anchors.rightMargin: BxSpacing.sm
                spacing: BxSpacing.xs
                Label {
                    id: rowText
                    Layout.fillWidth: true
                    text: row.modelData && row.modelData.text ? row.modelData.text : qsTr("(빈 댓글)")
                    wrapMode: Text.Wrap
                    color: BxColors.textPrimary
                }
                ToolButton {
                    objectName: "commentResolveButton"
                    text: qsTr("해결")
                    font.pixelSize: BxFonts.captionSize
                    enabled: dialog.editorViewModel !== null
                    onClicked: dialog._resolveAt(row.index)
                }
                ToolButton {
                    objectName: "commentDeleteButton"
                    text: qsTr("삭제")
                    font.pixelSize: BxFonts.captionSize
                    enabled: dialog.editorViewModel !== null
                    onClicked: dialog._requestDelete(row.index)
                }
            }
        }
    }

    BxDialogButtonRow {
        objectName: "commentListButtonRow"
        cancelText: ""
        primaryText: qsTr("닫기")
        onPrimaryClicked: dialog.close()
    }
}
