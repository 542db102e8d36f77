import QtQuick
import Qt.labs.folderlistmodel

// The folder listing of the file dialog, loaded apart from the dialog so
// that a system without the folder model module still builds the window
// (the dialog then takes typed paths only).
Item {
    property alias folder: folders.folder
    property alias nameFilters: folders.nameFilters
    property alias showFiles: folders.showFiles
    readonly property alias model: folders
    readonly property bool ready: folders.status === FolderListModel.Ready

    FolderListModel {
        id: folders
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        caseSensitive: false
        sortCaseSensitive: false
    }
}
