import QtQuick
import Qt.labs.folderlistmodel
import brixo.Pennix

// The folder listing of the file dialog, loaded apart from the dialog so
// that a system without the folder model module still builds the window
// (the dialog then takes typed paths only).
//
// The folder model lists in a thread of its own, and a change of its
// patterns or of what it shows made while it is listing is lost: it lists
// once more only for a new folder. So the listing is made anew, with its
// patterns and its folder set before it starts, whenever the patterns or
// what it shows change; a new folder goes to the listing there is. The
// program's own recovery copies beside documents are not shown.
Item {
    id: holder

    property url folder
    property var nameFilters: []
    property bool showFiles: true
    readonly property var model: shown
    readonly property bool ready: _listing !== null && _listing.status === FolderListModel.Ready

    property var _listing: null

    function _listAnew() {
        var old = _listing
        _listing = listingComponent.createObject(holder, {
            nameFilters: holder.nameFilters,
            showFiles: holder.showFiles,
            folder: holder.folder
        })
        if (old)
            old.destroy()
    }

    onNameFiltersChanged: Qt.callLater(_listAnew)
    onShowFilesChanged: Qt.callLater(_listAnew)
    onFolderChanged: {
        if (_listing)
            _listing.folder = folder
        else
            Qt.callLater(_listAnew)
    }
    Component.onCompleted: Qt.callLater(_listAnew)

    BxFolderListing {
        id: shown
        sourceModel: holder._listing
    }

    Component {
        id: listingComponent
        FolderListModel {
            showDirsFirst: true
            showDotAndDotDot: false
            showHidden: false
            caseSensitive: false
            sortCaseSensitive: false
        }
    }
}
