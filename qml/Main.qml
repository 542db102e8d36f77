import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import Qt.labs.settings
import brixo.Pennix
import brixo.Theme
import brixo.Common

// The main window: start-up and preferences, the frame with its view modes,
// the document tabs, saving and closing, the routing of every child's
// requests, the keyboard shortcuts and the command dispatcher.
ApplicationWindow {
    id: root
    objectName: "mainWindow"

    // ---- Frame and view modes ------------------------------------------

    readonly property bool isMobile: Qt.platform.os === "android" || Qt.platform.os === "ios"
    property bool focusMode: false
    property bool showImages: true
    property bool statusBarVisible: true
    property bool docTabsVisible: true
    property bool rulersVisible: true

    // ---- Start-up ------------------------------------------------------

    property string startupLanguageApplied: ""
    // True once the first tab exists: the start-up document (or a blank
    // one) is opened once the window is complete, with the splash on screen.
    property bool startupDocumentReady: false
    property int geometryRestoreCalls: 0
    // A window restored maximised waits for the splash like any other.
    property bool _showMaximisedWhenReady: false

    // ---- Tabs ----------------------------------------------------------

    property var editorViewModel: null
    property var _viewModels: ({})
    property int _nextVmId: 0
    readonly property int openDocCount: openDocsModel.count

    // ---- Saving and closing --------------------------------------------

    property int _pendingCloseAfterSaveTab: -1

    flags: isMobile ? Qt.Window : (Qt.Window | Qt.FramelessWindowHint)
    width: BxSpacing.windowMinWidth
    height: BxSpacing.windowMinHeight
    minimumWidth: 800
    minimumHeight: 560
    visible: false
    title: _windowTitle(editorViewModel ? editorViewModel.fileName : "",
                        editorViewModel ? editorViewModel.isModified : false)
    color: BxColors.bgPrimary
    font.family: BxFonts.uiFamily
    // Material writes button and tab text in capitals: text is shown as written.
    font.capitalization: Font.MixedCase
    Material.theme: BxColors.isDark ? Material.Dark : Material.Light
    Material.accent: BxColors.brixoRed

    function _windowTitle(fileName, modified) {
        var base = "brixo Pennix"
        if (!editorViewModel || !fileName || String(fileName).length === 0)
            return base
        return fileName + (modified ? " *" : "") + " - " + base
    }

    // The part of a path or URL text after its last "/" (and "\").
    function _lastSegment(text) {
        var s = String(text)
        var cut = Math.max(s.lastIndexOf("/"), s.lastIndexOf("\\"))
        return cut >= 0 ? s.substring(cut + 1) : s
    }

    function _docType(name) {
        var s = String(name)
        var dot = s.lastIndexOf(".")
        return (dot >= 0 ? s.substring(dot + 1) : s).toLowerCase()
    }

    // ==== Settings =======================================================

    Settings {
        id: editorSettings
        objectName: "editorSettings"
        category: "Editor"
        property string defaultFontFamily: ""
        property real defaultFontSize: 0
        property real defaultLineSpacing: 0
        property bool showRulers: true
        property bool showMarks: false
        property bool showImages: true
        property bool statusBarVisible: true
        property bool docTabsVisible: true
        property real zoomLevel: 1.0
        property real formatPanelWidth: 260
    }

    Settings {
        id: appShortcutSettings
        category: "General"
        property string shortcutPreset: "brixo"
    }

    Settings {
        id: startupPrefs
        objectName: "startupPrefs"
        category: "General"
        property int themeIndex: 0
        // General/languageIndex (-1 or absent: never chosen, the interface
        // keeps the language main chose) is only read, through value(): a
        // declared property would write the window's copy back over the
        // user's choice whenever any other key of this object changes.
        property string themeMode: ""
        property bool autoSave: true
    }

    Settings {
        id: windowGeometry
        objectName: "windowGeometry"
        category: "Window"
        property int winX: -1
        property int winY: -1
        property int winWidth: -1
        property int winHeight: -1
        property bool winMaximised: false
    }

    Settings {
        id: updatePrefs
        objectName: "updatePrefs"
        category: "General"
        property string updateManifestUrl: ""
    }

    // Every theme change, whatever its source, is stored here and nowhere else.
    Connections {
        target: BxColors
        function onThemeChanged() {
            startupPrefs.themeMode = BxColors.themeMode
        }
    }

    onShowImagesChanged: editorSettings.showImages = showImages
    onStatusBarVisibleChanged: editorSettings.statusBarVisible = statusBarVisible
    onDocTabsVisibleChanged: editorSettings.docTabsVisible = docTabsVisible

    // ==== Platform objects ==============================================

    BxShortcutManager {
        id: shortcutManager
        objectName: "shortcutManager"
        preset: appShortcutSettings.shortcutPreset
    }

    BxFramelessHelper {
        id: frameless
        resizable: true
        minimumSize: Qt.size(800, 560)
    }

    BxWindowEffect {
        id: windowEffect
    }

    BxUpdateChecker {
        id: updateChecker
        manifestUrl: updatePrefs.updateManifestUrl
        onUpdateAvailable: function(latestVersion, downloadUrl, notes) {
            toast.show(qsTr("새 버전 %1 사용 가능").arg(latestVersion), "success")
        }
        onUpToDate: toast.show(qsTr("최신 버전입니다"), "info")
        onCheckFailed: function(error) {
            toast.show(qsTr("업데이트 확인 실패: %1").arg(error), "warning")
        }
    }

    BxRenderHelper {
        id: renderHelper
        objectName: "renderHelper"
    }

    BxExtendedPreviewWindow {
        id: extendedPreview
        objectName: "extendedPreviewWindow"
        renderHelper: renderHelper
    }

    // The splash: the one start-up showed before this window was built
    // (startupSplash), else one of the window's own. It stays a child of the
    // window, hidden, once it has closed.
    property var splashWindow: null

    Component {
        id: splashComponent
        BxSplashScreen {
            objectName: "splashWindow"
            versionText: "v" + Qt.application.version
        }
    }

    Component {
        id: viewModelComponent
        BxEditorViewModel {}
    }

    // ==== Start-up =======================================================

    Component.onCompleted: {
        _restoreWindowGeometry()
        showImages = editorSettings.showImages
        statusBarVisible = editorSettings.statusBarVisible
        docTabsVisible = editorSettings.docTabsVisible
        if (!isMobile)
            frameless.install(root)
        shortcutManager.installOn(root)
        windowEffect.animateIn(root)
        _takeSplash()
        _applyStartupTheme()
        if (typeof startLightTheme !== "undefined" && startLightTheme)
            BxColors.themeMode = "light"
        rulersVisible = editorSettings.showRulers
        if (typeof missingFilePath !== "undefined" && missingFilePath && String(missingFilePath).length > 0)
            _reportMissingStartupFile(missingFilePath)
        // The first tab follows at once, out of this handler: the splash is
        // on screen already, start-up's own since before this window was
        // built, or the window's own from the line above.
        Qt.callLater(_openStartupDocument)
    }

    // Shows the splash that start-up handed over, or one of the window's own,
    // and shows the window when it closes (at once when it has closed while
    // the window was built).
    function _takeSplash() {
        var handedOver = typeof startupSplash !== "undefined" && startupSplash
        splashWindow = handedOver ? startupSplash : splashComponent.createObject(root)
        if (!handedOver)
            splashWindow.showCentered()
        if (splashWindow.hasClosed)
            _showAfterSplash()
        else
            splashWindow.closed.connect(_showAfterSplash)
    }

    function _showAfterSplash() {
        if (_showMaximisedWhenReady)
            visibility = Window.Maximized
        else
            visible = true
    }

    // The document named on the command line, or a blank one, in the first
    // tab, then the stored interface language; once.
    function _openStartupDocument() {
        if (startupDocumentReady)
            return
        var opened = null
        if (typeof initialFilePath !== "undefined" && initialFilePath && String(initialFilePath).length > 0) {
            var url = BxShellPaths.fileUrl(String(initialFilePath))
            opened = _openFileInNewTab(url, _lastSegment(String(url)))
        }
        if (!opened)
            _newDocumentTab()
        _applyStartupLanguage()
        startupDocumentReady = true
    }

    function _themeModeForIndex(index) {
        return BxColors.themeModeForIndex(index)
    }

    function _applyStartupTheme() {
        var mode = startupPrefs.themeMode.length > 0 ? startupPrefs.themeMode
                                                     : BxColors.themeModeForIndex(startupPrefs.themeIndex)
        BxColors.setTheme(mode)
        return BxColors.themeMode
    }

    function _reportMissingStartupFile(path) {
        var name = String(path)
        name = name.substring(name.lastIndexOf("/") + 1)
        name = name.substring(name.lastIndexOf("\\") + 1)
        var message = qsTr("문서를 찾을 수 없습니다: %1").arg(name)
        toast.show(message, "error")
        return message
    }

    // True when the command line named the interface language (main's
    // commandLineLanguage): that choice holds for the run over the stored one.
    function _languageFromCommandLine() {
        return typeof commandLineLanguage !== "undefined" && commandLineLanguage
               && String(commandLineLanguage).length > 0
    }

    function _applyStartupLanguage() {
        var vm = editorViewModel
        if (!vm)
            return ""
        var idx = Number(startupPrefs.value("languageIndex", -1))
        if (isNaN(idx) || idx < 0 || _languageFromCommandLine()) {
            startupLanguageApplied = vm.language
            return startupLanguageApplied
        }
        if (idx >= 2)
            idx = 0
        vm.setLanguage(["ko", "en"][idx])
        startupLanguageApplied = vm.language
        return startupLanguageApplied
    }

    function _restoreWindowGeometry() {
        geometryRestoreCalls += 1
        if (windowGeometry.winWidth <= 0 || windowGeometry.winHeight <= 0)
            return false
        var x = windowGeometry.winX
        var y = windowGeometry.winY
        var fits = false
        if (x > -10000 && y > -10000) {
            var sw = Screen.desktopAvailableWidth
            var sh = Screen.desktopAvailableHeight
            fits = x + 120 < sw && y + 40 < sh && x + windowGeometry.winWidth > 40 && y > -1
        }
        root.width = Math.max(800, windowGeometry.winWidth)
        root.height = Math.max(560, windowGeometry.winHeight)
        if (fits) {
            root.x = x
            root.y = y
        }
        if (windowGeometry.winMaximised)
            _showMaximisedWhenReady = true
        return true
    }

    function _saveWindowGeometry() {
        var maximised = root.visibility === Window.Maximized
        windowGeometry.winMaximised = maximised
        if (maximised || root.visibility === Window.Minimized || root.visibility === Window.FullScreen)
            return
        windowGeometry.winX = Math.round(root.x)
        windowGeometry.winY = Math.round(root.y)
        windowGeometry.winWidth = Math.round(root.width)
        windowGeometry.winHeight = Math.round(root.height)
    }

    function _closeTransients() {
        var items = root.contentItem.children
        for (var i = 0; i < items.length; ++i) {
            var item = items[i]
            if (item && item.visible && typeof item.close === "function")
                item.close()
        }
        var popups = root.Overlay.overlay ? root.Overlay.overlay.children : []
        for (var j = popups.length - 1; j >= 0; --j) {
            var popup = popups[j]
            if (popup && popup.visible && typeof popup.close === "function")
                popup.close()
        }
        // Popups live in the overlay only while open; closing the open ones
        // through their items covers the rest.
        var open = []
        for (var k = 0; k < root.data.length; ++k) {
            var child = root.data[k]
            if (child && child.opened === true && typeof child.close === "function")
                open.push(child)
        }
        for (var m = open.length - 1; m >= 0; --m)
            open[m].close()
    }

    // ==== Tabs ===========================================================

    ListModel { id: openDocsModel }

    function _indexOfViewModel(vm) {
        for (var i = 0; i < openDocsModel.count; ++i) {
            if (_viewModels[openDocsModel.get(i).vmId] === vm)
                return i
        }
        return -1
    }

    function _createDocTab(fileName) {
        var vm = viewModelComponent.createObject(root)
        vm.autoSaveEnabled = startupPrefs.autoSave
        vm.showFormattingMarks = editorSettings.showMarks
        if (editorSettings.zoomLevel > 0)
            vm.zoom = editorSettings.zoomLevel
        var id = _nextVmId
        _nextVmId += 1
        _viewModels[id] = vm
        openDocsModel.append({
            fileName: fileName && String(fileName).length > 0 ? String(fileName) : vm.fileName,
            isModified: false,
            vmId: id
        })
        editorViewModel = vm
        docTabBar.currentIndex = openDocsModel.count - 1
        contentStack.currentIndex = 1
        return vm
    }

    function _newDocumentTab() {
        var vm = _createDocTab("")
        vm.newDocument()
        _applyEditorDefaults(vm)
        return vm
    }

    function _applyEditorDefaults(vm) {
        if (!vm)
            return
        if (editorSettings.defaultFontFamily.length > 0)
            vm.setFontFamily(editorSettings.defaultFontFamily)
        if (editorSettings.defaultFontSize > 0)
            vm.setFontSize(editorSettings.defaultFontSize)
        if (editorSettings.defaultLineSpacing > 0)
            vm.setLineSpacing(editorSettings.defaultLineSpacing)
        vm.clearModified()
    }

    function _openFileInNewTab(fileUrl, name) {
        var vm = _createDocTab(name)
        var failed = false
        var onFailed = function() { failed = true }
        vm.openFailed.connect(onFailed)
        vm.openDocument(fileUrl)
        vm.openFailed.disconnect(onFailed)
        if (!failed) {
            _rememberRecent(String(fileUrl), name)
            return vm
        }
        var index = _indexOfViewModel(vm)
        if (index >= 0)
            _forceCloseTab(index)
        return null
    }

    function _rememberRecent(path, name) {
        if (!path || !name || String(path).length === 0 || String(name).length === 0)
            return
        documentBrowser.addRecentDocument(path, name, _docType(name))
    }

    function _switchToTab(index) {
        if (index < 0 || index >= openDocsModel.count)
            return
        docTabBar.currentIndex = index
        var vm = _viewModels[openDocsModel.get(index).vmId]
        if (!vm)
            vm = null
        if (editorViewModel !== vm)
            editorViewModel = vm
    }

    function _closeTab(index) {
        if (index < 0 || index >= openDocsModel.count)
            return
        var vm = _viewModels[openDocsModel.get(index).vmId]
        if (vm && vm.isModified) {
            saveConfirmDialog.closingWindow = false
            saveConfirmDialog.pendingTabIndex = index
            saveConfirmDialog.open()
            return
        }
        _forceCloseTab(index)
    }

    function _forceCloseTab(index) {
        if (index < 0 || index >= openDocsModel.count)
            return
        var id = openDocsModel.get(index).vmId
        var vm = _viewModels[id]
        var stayId = -1
        for (var i = 0; i < openDocsModel.count; ++i) {
            var otherId = openDocsModel.get(i).vmId
            if (i !== index && editorViewModel && _viewModels[otherId] === editorViewModel)
                stayId = otherId
        }
        if (editorViewModel === vm)
            editorViewModel = null
        openDocsModel.remove(index)
        delete _viewModels[id]
        if (vm)
            vm.destroy()
        if (openDocsModel.count === 0) {
            editorViewModel = null
            contentStack.currentIndex = 0
            return
        }
        if (stayId >= 0) {
            for (var j = 0; j < openDocsModel.count; ++j) {
                if (openDocsModel.get(j).vmId === stayId) {
                    _switchToTab(j)
                    return
                }
            }
        }
        _switchToTab(Math.min(index, openDocsModel.count - 1))
    }

    function _nextTab() {
        if (openDocsModel.count < 2)
            return
        _switchToTab((docTabBar.currentIndex + 1) % openDocsModel.count)
    }

    onEditorViewModelChanged: {
        if (findReplaceBar)
            findReplaceBar.reset()
    }

    // Bridges from the active view model: the tab list's display copies,
    // the stored marks, and the outcome toasts.
    Connections {
        target: root.editorViewModel
        ignoreUnknownSignals: true

        function onModifiedChanged() {
            var index = root._indexOfViewModel(root.editorViewModel)
            if (index >= 0)
                openDocsModel.setProperty(index, "isModified", root.editorViewModel.isModified)
        }
        function onFileNameChanged() {
            var index = root._indexOfViewModel(root.editorViewModel)
            if (index >= 0)
                openDocsModel.setProperty(index, "fileName", root.editorViewModel.fileName)
        }
        function onLanguageChanged() {
            for (var i = 0; i < openDocsModel.count; ++i) {
                var vm = root._viewModels[openDocsModel.get(i).vmId]
                if (vm)
                    openDocsModel.setProperty(i, "fileName", vm.fileName)
            }
        }
        function onShowFormattingMarksChanged() {
            if (root.editorViewModel)
                editorSettings.showMarks = root.editorViewModel.showFormattingMarks
        }
        function onSaveSucceeded(path) {
            toast.show(qsTr("문서가 저장되었습니다"), "success")
        }
        function onSaveFailed(path, reason) {
            toast.show(reason ? qsTr("저장 실패: %1 (%2)").arg(path).arg(reason)
                              : qsTr("저장 실패: %1").arg(path), "error")
        }
        function onExportFinished(path) {
            toast.show(qsTr("PDF로 내보냈습니다: %1").arg(root._lastSegment(path)), "success")
        }
        function onExportFailed(path, reason) {
            toast.show(qsTr("PDF 내보내기 실패: %1").arg(reason), "error")
        }
        function onOpenFailed(fileName, reason) {
            toast.show(reason ? qsTr("문서를 열 수 없습니다: %1 (%2)").arg(fileName).arg(reason)
                              : qsTr("문서를 열 수 없습니다: %1").arg(fileName), "error")
        }
        function onOpenedWithWarning(fileName, detail) {
            toast.show(qsTr("%1 을(를) 일부만 열었습니다: %2").arg(fileName).arg(detail), "error")
        }
        function onRecoveryAvailable(documentPath, recoveryPath) {
            recoveryDialog.open()
        }
    }

    // ==== Saving and closing ============================================

    function _saveCurrentDocument() {
        if (!editorViewModel)
            return "noDocument"
        if (editorViewModel.saveDocument())
            return "saved"
        _showSaveAs()
        return "needsDestination"
    }

    function _showSaveAs() {
        documentBrowser.showSaveDialog(editorViewModel ? editorViewModel.saveAsSuggestion() : "")
    }

    function _firstUnsavedTabIndex() {
        for (var i = 0; i < openDocsModel.count; ++i) {
            var vm = _viewModels[openDocsModel.get(i).vmId]
            if (vm && vm.isModified)
                return i
        }
        return -1
    }

    function _requestWindowClose() {
        _saveWindowGeometry()
        var index = _firstUnsavedTabIndex()
        if (index >= 0) {
            saveConfirmDialog.closingWindow = true
            saveConfirmDialog.pendingTabIndex = index
            saveConfirmDialog.open()
            return false
        }
        saveConfirmDialog.closingWindow = false
        windowEffect.animateOut(root)
        return true
    }

    // After an answer while the window is closing: the next unsaved tab is
    // asked, or the window closes. The prompt is reopened once its own
    // answer handler has returned: the dialog closes itself right after that
    // handler, and would shut a prompt opened inside it at once.
    function _afterSaveConfirm() {
        if (!saveConfirmDialog.closingWindow)
            return
        Qt.callLater(_askNextUnsavedOrClose)
    }

    function _askNextUnsavedOrClose() {
        if (!saveConfirmDialog.closingWindow)
            return
        var index = _firstUnsavedTabIndex()
        if (index >= 0) {
            _switchToTab(index)
            saveConfirmDialog.pendingTabIndex = index
            saveConfirmDialog.open()
            return
        }
        saveConfirmDialog.closingWindow = false
        root.close()
    }

    // Formats with a writer, by the extension of the destination's name.
    readonly property var _writableSuffixes: ["hwpx", "docx", "odt", "epub", "rtf", "html", "htm", "txt",
                                              "csv", "tsv", "md", "pdf"]

    // The Save As picker's answer. The destination is recorded among the
    // recent documents only once the view model reports that it was written.
    function _saveToDestination(fileUrl) {
        var text = String(fileUrl)
        var name = _lastSegment(text)
        var waiting = _pendingCloseAfterSaveTab
        _pendingCloseAfterSaveTab = -1
        var vm = editorViewModel
        if (vm) {
            var suffix = name.lastIndexOf(".") >= 0 ? _docType(name) : ""
            if (_writableSuffixes.indexOf(suffix) < 0) {
                toast.show(qsTr("이 형식으로는 저장할 수 없습니다: %1").arg(name), "error")
                saveConfirmDialog.closingWindow = false
                return
            }
            var written = false
            var onWritten = function() { written = true }
            vm.saveSucceeded.connect(onWritten)
            vm.exportFinished.connect(onWritten)
            vm.saveDocumentAs(fileUrl)
            vm.saveSucceeded.disconnect(onWritten)
            vm.exportFinished.disconnect(onWritten)
            if (written)
                documentBrowser.addRecentDocument(text, name, _docType(name))
        }
        if (waiting >= 0) {
            if (editorViewModel && !editorViewModel.isModified) {
                _forceCloseTab(waiting)
                _afterSaveConfirm()
            } else {
                saveConfirmDialog.closingWindow = false
            }
        }
    }

    onClosing: function(close) {
        _saveWindowGeometry()
        var index = _firstUnsavedTabIndex()
        if (index >= 0) {
            close.accepted = false
            saveConfirmDialog.closingWindow = true
            saveConfirmDialog.pendingTabIndex = index
            saveConfirmDialog.open()
            return
        }
        saveConfirmDialog.closingWindow = false
    }

    BxConfirmDialog {
        id: saveConfirmDialog
        objectName: "saveConfirmDialog"
        property int pendingTabIndex: -1
        property bool closingWindow: false
        // The name of the document the prompt asks about.
        readonly property string documentName: {
            var index = pendingTabIndex
            if (index < 0 || index >= openDocsModel.count)
                return ""
            var vm = root._viewModels[openDocsModel.get(index).vmId]
            return vm ? String(vm.fileName) : String(openDocsModel.get(index).fileName)
        }
        dialogTitle: qsTr("문서 저장")
        message: documentName.length > 0 ? qsTr("“%1”의 변경 내용을 저장하시겠습니까?").arg(documentName)
                                          : qsTr("변경 내용을 저장하시겠습니까?")
        cancelText: qsTr("취소")
        secondaryText: qsTr("저장 안 함")
        primaryText: qsTr("저장")
        primaryButtonObjectName: "saveConfirmSaveButton"
        closePolicy: Popup.CloseOnEscape

        onAccepted: {
            var index = pendingTabIndex
            if (index < 0 || index >= openDocsModel.count)
                return
            var vm = root._viewModels[openDocsModel.get(index).vmId]
            if (!vm || vm.saveDocument()) {
                root._forceCloseTab(index)
                root._afterSaveConfirm()
                return
            }
            root._pendingCloseAfterSaveTab = index
            root._switchToTab(index)
            root._showSaveAs()
        }
        onDiscarded: {
            var index = pendingTabIndex
            if (index >= 0 && index < openDocsModel.count) {
                var vm = root._viewModels[openDocsModel.get(index).vmId]
                if (vm)
                    vm.discardRecoveryFile()
            }
            root._forceCloseTab(index)
            root._afterSaveConfirm()
        }
        onRejected: closingWindow = false
    }

    BxConfirmDialog {
        id: recoveryDialog
        objectName: "recoveryDialog"
        dialogTitle: qsTr("복구본이 있습니다")
        message: qsTr("이 문서를 저장하지 않고 종료한 흔적이 있습니다.\n자동 저장된 내용을 불러올까요?")
        cancelText: qsTr("아니요")
        primaryText: qsTr("불러오기")
        primaryButtonObjectName: "recoveryRestoreButton"
        onCancelClicked: {
            if (root.editorViewModel)
                root.editorViewModel.discardRecoveryFile()
        }
        onPrimaryClicked: {
            if (!root.editorViewModel || !root.editorViewModel.restoreFromRecovery())
                toast.show(qsTr("복구본을 불러올 수 없습니다"), "error")
        }
    }

    // ==== Dispatcher, zoom, full screen and preview ======================

    function _setZoom(z) {
        if (!editorViewModel)
            return 0
        editorViewModel.zoom = z
        var applied = editorViewModel.zoom
        editorSettings.zoomLevel = applied
        return applied
    }

    function _zoomStep(delta) {
        return _setZoom(editorViewModel ? editorViewModel.zoom + delta : 1.0)
    }

    function _toggleFullScreen() {
        if (root.visibility === Window.FullScreen)
            root.showNormal()
        else
            root.showFullScreen()
    }

    function _openPageSetup() {
        if (editorViewModel)
            pageSetupDialog.open()
    }

    function _extendedRendererPath() {
        var args = Qt.application.arguments
        var a = args.length > 0 ? String(args[0]) : ""
        var cut = Math.max(a.lastIndexOf("/"), a.lastIndexOf("\\"))
        if (cut < 0)
            return ""
        var dir = a.substring(0, cut)
        var sep = dir.indexOf("/") >= 0 ? "/" : "\\"
        // The renderer carries the Windows program suffix only there.
        return dir + sep + "render_pages_extended" + (Qt.platform.os === "windows" ? ".exe" : "")
    }

    function openPreview() {
        if (renderHelper.rendererAvailable(_extendedRendererPath()) && editorViewModel
                && String(editorViewModel.filePath()).length > 0)
            openExtendedPreview()
        else
            printPreviewDialog.open()
    }

    function openExtendedPreview() {
        if (!editorViewModel || String(editorViewModel.fileName).length === 0) {
            toast.show(qsTr("먼저 문서를 여세요"), "info")
            return
        }
        extendedPreview.binaryPath = _extendedRendererPath()
        extendedPreview.outputDir = BxShellPaths.cacheLocation() + "/extended_preview"
        extendedPreview.documentPath = editorViewModel.filePath()
        if (String(extendedPreview.documentPath).length === 0) {
            toast.show(qsTr("파일 경로를 확인할 수 없습니다"), "error")
            return
        }
        extendedPreview.show()
        extendedPreview.raise()
        extendedPreview.startRender()
    }

    function _checkForUpdates() {
        if (String(updateChecker.manifestUrl).length === 0) {
            toast.show(qsTr("업데이트 서버가 설정되지 않았습니다"), "info")
            return
        }
        toast.show(qsTr("업데이트 확인 중..."), "info")
        updateChecker.checkForUpdates()
    }

    function handleCommand(commandId) {
        var vm = editorViewModel
        switch (commandId) {
        case "newDoc":
            _newDocumentTab()
            toast.show(qsTr("새 문서가 생성되었습니다"), "success")
            break
        case "openDoc": documentBrowser.showOpenDialog(); break
        case "saveDoc": if (vm) _saveCurrentDocument(); break
        case "saveAs": _showSaveAs(); break
        case "undo": if (vm) vm.undo(); break
        case "redo": if (vm) vm.redo(); break
        case "cut": if (vm) vm.cut(); break
        case "copy": if (vm) vm.copy(); break
        case "paste": if (vm) vm.paste(); break
        case "bold": if (vm) vm.toggleBold(); break
        case "italic": if (vm) vm.toggleItalic(); break
        case "underline": if (vm) vm.toggleUnderline(); break
        case "zoomIn": _zoomStep(0.1); break
        case "zoomOut": _zoomStep(-0.1); break
        case "zoomReset": _setZoom(1.0); break
        case "formatPanel": if (vm) vm.toggleFormatPanel(); break
        case "find": findReplaceBar.openFind(); break
        case "replace": findReplaceBar.openFindReplace(); break
        case "exportPdf": ribbon.openPdfExportDialog(); break
        case "print": if (vm) vm.printDocument(); break
        case "printPreview": if (vm) printPreviewDialog.open(); break
        case "specialChar": specialCharDialog.open(); break
        case "fullscreen": _toggleFullScreen(); break
        case "settings": settingsDialog.open(); break
        case "about": aboutDialog.open(); break
        case "checkUpdate": _checkForUpdates(); break
        case "insertImage": ribbon.openImageDialog(); break
        case "insertTable": if (vm) vm.insertTable(3, 3); break
        case "insertLink": ribbon.openLinkDialog(); break
        case "insertMath": ribbon.openMathDialog(); break
        case "insertChart": ribbon.openChartDialog(); break
        case "manageBibliography": ribbon.openBibliographyDialog(); break
        case "insertTOC": if (vm) vm.insertTableOfContents(); break
        case "insertFootnote": ribbon.openFootnoteDialog(true); break
        case "insertEndnote": ribbon.openFootnoteDialog(false); break
        case "insertCaption": if (vm) vm.insertCaption(qsTr("그림"), ""); break
        case "insertBookmark":
            if (ribbon.addAutoBookmark())
                toast.show(qsTr("책갈피가 추가되었습니다"), "success")
            else
                toast.show(qsTr("문서가 잠겨 있어 책갈피를 넣을 수 없습니다"), "error")
            break
        case "toggleTrackChanges": if (vm) vm.trackChangesEnabled = !vm.trackChangesEnabled; break
        case "newComment": ribbon.openNewCommentDialog(); break
        case "showComments": ribbon.openCommentListDialog(); break
        case "acceptAllChanges": if (vm) vm.acceptAllChanges(); break
        case "wordCount":
            if (vm) {
                var stats = vm.documentStatistics() || {}
                toast.show(qsTr("단어 %1 / 글자 %2 / 문단 %3").arg(stats.words || 0)
                           .arg(stats.characters || 0).arg(stats.paragraphs || 0), "info")
            }
            break
        case "setThemeDark": BxColors.setTheme("dark"); break
        case "setThemeLight": BxColors.setTheme("light"); break
        case "setThemeHighContrast": BxColors.setTheme("highContrast"); break
        case "watermark": ribbon.openWatermarkDialog(); break
        case "pageSetup": pageSetupDialog.open(); break
        case "charFormat": charFormatDialog.open(); break
        case "paraFormat": paraFormatDialog.open(); break
        case "goTo": editorView.openGoToDialog(); break
        default:
            toast.show(qsTr("명령어: ") + commandId, "info")
            break
        }
    }

    // ==== Keyboard shortcuts =============================================

    function _key(actionId) {
        var map = shortcutManager.keymap
        var key = map ? map[actionId] : undefined
        return key ? String(key) : ""
    }

    function _spellCheck() {
        if (!editorViewModel)
            return
        var n = editorViewModel.checkSpelling()
        if (n < 0)
            toast.show(qsTr("오타 검사 사전을 찾지 못했습니다"), "error")
        else if (n === 0)
            toast.show(qsTr("오타를 찾지 못했습니다"), "info")
        else
            toast.show(qsTr("오타 %1곳을 표시했습니다").arg(n), "info")
    }

    function _updateFields() {
        if (!editorViewModel)
            return
        var n = editorViewModel.updateCrossReferences()
        if (n > 0)
            toast.show(qsTr("상호참조 %1곳을 갱신했습니다").arg(n), "info")
        else
            toast.show(qsTr("갱신할 상호참조가 없습니다"), "info")
    }

    Shortcut { sequence: root._key("file.new"); onActivated: root._newDocumentTab() }
    Shortcut { sequence: root._key("file.open"); onActivated: documentBrowser.showOpenDialog() }
    Shortcut { sequence: root._key("file.save"); onActivated: root._saveCurrentDocument() }
    Shortcut { objectName: "saveAsShortcut"; sequence: root._key("file.saveAs"); onActivated: root._showSaveAs() }
    Shortcut { sequence: root._key("edit.undo"); onActivated: if (root.editorViewModel) root.editorViewModel.undo() }
    Shortcut { sequence: root._key("edit.redo"); onActivated: if (root.editorViewModel) root.editorViewModel.redo() }
    Shortcut { sequence: root._key("edit.cut"); onActivated: if (root.editorViewModel) root.editorViewModel.cut() }
    Shortcut { sequence: root._key("edit.copy"); onActivated: if (root.editorViewModel) root.editorViewModel.copy() }
    Shortcut { sequence: root._key("edit.paste"); onActivated: if (root.editorViewModel) root.editorViewModel.paste() }
    Shortcut { sequence: root._key("edit.pastePlain"); onActivated: if (root.editorViewModel) root.editorViewModel.pasteAsPlainText() }
    Shortcut { sequence: root._key("format.bold"); onActivated: if (root.editorViewModel) root.editorViewModel.toggleBold() }
    Shortcut { sequence: root._key("format.italic"); onActivated: if (root.editorViewModel) root.editorViewModel.toggleItalic() }
    Shortcut { sequence: root._key("format.underline"); onActivated: if (root.editorViewModel) root.editorViewModel.toggleUnderline() }
    Shortcut { sequence: root._key("para.alignLeft"); onActivated: if (root.editorViewModel) root.editorViewModel.setAlignment(0) }
    Shortcut { sequence: root._key("para.alignCenter"); onActivated: if (root.editorViewModel) root.editorViewModel.setAlignment(1) }
    Shortcut { sequence: root._key("para.alignRight"); onActivated: if (root.editorViewModel) root.editorViewModel.setAlignment(2) }
    Shortcut { sequence: root._key("para.alignJustify"); onActivated: if (root.editorViewModel) root.editorViewModel.setAlignment(3) }
    Shortcut { sequence: root._key("view.zoomIn"); onActivated: root._zoomStep(0.1) }
    Shortcut { sequence: root._key("view.zoomOut"); onActivated: root._zoomStep(-0.1) }
    Shortcut { sequence: root._key("view.zoomReset"); onActivated: root._setZoom(1.0) }
    Shortcut { objectName: "findShortcut"; sequence: root._key("edit.find"); onActivated: findReplaceBar.openFind() }
    Shortcut { objectName: "findReplaceShortcut"; sequence: root._key("edit.replace"); onActivated: findReplaceBar.openFindReplace() }
    Shortcut { sequence: root._key("view.formatPanel"); onActivated: if (root.editorViewModel) root.editorViewModel.toggleFormatPanel() }
    Shortcut { sequence: root._key("view.formattingMarks"); onActivated: if (root.editorViewModel) root.editorViewModel.toggleFormattingMarks() }
    Shortcut { objectName: "scInsertFootnote"; sequence: root._key("insert.footnote"); onActivated: root.handleCommand("insertFootnote") }
    Shortcut { objectName: "scInsertEndnote"; sequence: root._key("insert.endnote"); onActivated: root.handleCommand("insertEndnote") }
    Shortcut { objectName: "scToggleTrackChanges"; sequence: root._key("review.trackChanges"); onActivated: root.handleCommand("toggleTrackChanges") }
    Shortcut { objectName: "scNewComment"; sequence: root._key("review.newComment"); onActivated: root.handleCommand("newComment") }
    Shortcut { sequence: root._key("file.print"); onActivated: if (root.editorViewModel) root.editorViewModel.printDocument() }
    Shortcut { sequence: root._key("view.pageSetup"); onActivated: root._openPageSetup() }
    Shortcut { sequence: root._key("view.preview"); onActivated: root.openPreview() }
    Shortcut { sequence: root._key("review.spellCheck"); enabled: root.editorViewModel !== null; onActivated: root._spellCheck() }
    Shortcut { sequence: root._key("review.updateFields"); enabled: root.editorViewModel !== null; onActivated: root._updateFields() }
    Shortcut {
        objectName: "escapeShortcut"
        sequence: "Escape"
        enabled: findReplaceBar.barVisible || commandPalette.visible
        onActivated: {
            if (findReplaceBar.barVisible)
                findReplaceBar.barVisible = false
            else if (commandPalette.visible)
                commandPalette.close()
        }
    }
    Shortcut { sequence: root._key("view.fullscreen"); onActivated: root._toggleFullScreen() }
    Shortcut { sequence: root._key("file.closeTab"); onActivated: root._closeTab(docTabBar.currentIndex) }
    Shortcut { sequence: root._key("format.charDialog"); onActivated: charFormatDialog.open() }
    Shortcut { sequence: root._key("tool.help"); onActivated: aboutDialog.open() }
    Shortcut { sequence: root._key("tool.settings"); onActivated: settingsDialog.open() }
    Shortcut { sequence: root._key("edit.selectAll"); onActivated: if (root.editorViewModel) root.editorViewModel.selectAll() }
    Shortcut { sequence: root._key("format.growFont"); onActivated: if (root.editorViewModel) root.editorViewModel.increaseFontSize() }
    Shortcut { sequence: root._key("format.shrinkFont"); onActivated: if (root.editorViewModel) root.editorViewModel.decreaseFontSize() }
    Shortcut { sequence: root._key("para.indentMore"); onActivated: if (root.editorViewModel) root.editorViewModel.increaseIndent() }
    Shortcut { sequence: root._key("para.indentLess"); onActivated: if (root.editorViewModel) root.editorViewModel.decreaseIndent() }
    Shortcut { sequence: root._key("format.paraDialog"); onActivated: paraFormatDialog.open() }
    Shortcut { sequence: root._key("file.nextTab"); onActivated: root._nextTab() }
    Shortcut { sequence: root._key("tool.palette"); onActivated: commandPalette.toggle() }

    // ==== Layout =========================================================

    ColumnLayout {
        id: layoutColumn
        anchors.fill: parent
        spacing: 0
        z: 0

        BxTitleBar {
            id: titleBar
            objectName: "titleBar"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            visible: !root.isMobile
            title: root.title
            appWindow: root
            editorViewModel: root.editorViewModel
            keymap: shortcutManager.keymap
            frameless: frameless
            opacity: root.isMobile || frameless.windowActive ? 1.0 : 0.7
            Behavior on opacity { NumberAnimation { duration: 150 } }
            onImplicitHeightChanged: root._publishCaptionHeight()
            Component.onCompleted: root._publishCaptionHeight()

            onLanguageToggled: function(code) {
                if (!root.editorViewModel)
                    return
                root.editorViewModel.setLanguage(String(code).toLowerCase())
                // A language picked here holds for the next start too, as one
                // chosen in the settings dialog does.
                startupPrefs.setValue("languageIndex", String(code).toUpperCase() === "EN" ? 1 : 0)
            }
            onMinimizeRequested: root.showMinimized()
            onMaximizeRequested: {
                if (root.visibility === Window.Maximized)
                    root.showNormal()
                else
                    root.showMaximized()
            }
            onCloseRequested: root._requestWindowClose()
            onCommandPaletteRequested: commandPalette.open()
            onSettingsRequested: settingsDialog.open()
            onThemeToggleRequested: BxColors.themeMode = BxColors.isDark ? "light" : "dark"
        }

        BxRibbon {
            id: ribbon
            objectName: "ribbonBar"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            visible: !root.focusMode
            editorViewModel: root.editorViewModel
            keymap: shortcutManager.keymap
            cursorInTable: editorView.canvasInTable
            cursorOnImage: editorView.canvasOnImage
            rulersVisible: root.rulersVisible

            onNewDocumentRequested: root._newDocumentTab()
            onOpenDocumentRequested: documentBrowser.showOpenDialog()
            onSaveDocumentRequested: root._saveCurrentDocument()
            onSaveAsRequested: root._showSaveAs()
            onTemplateNewFromRequested: function(name) { root._newFromTemplate(name) }
            onRulerToggled: function(visible) {
                root.rulersVisible = visible
                editorSettings.showRulers = visible
            }
            onShowMessage: function(text) { toast.show(text, "info") }
            onFindRequested: findReplaceBar.openFind()
            onFindReplaceRequested: findReplaceBar.openFindReplace()
            onEditorFocusRequested: editorView.focusText()
            onPrintPreviewRequested: printPreviewDialog.open()
            onSpecialCharRequested: specialCharDialog.open()
            onPageSetupRequested: pageSetupDialog.open()
            onGoToRequested: editorView.openGoToDialog()
            onHeaderFooterEditRequested: function(header, selectAll) {
                editorView.editHeaderFooter(header, selectAll)
            }
            onCharFormatRequested: charFormatDialog.open()
            onParaFormatRequested: paraFormatDialog.open()
            onOutlinePanelToggled: editorView.showOutline = !editorView.showOutline
            onReviewPanelToggled: editorView.showReviewPanel = !editorView.showReviewPanel
            onCommentPanelToggled: editorView.showCommentPanel = !editorView.showCommentPanel
            onFitWidthRequested: editorView.applyFitWidth()
            onFitPageRequested: editorView.applyFitPage()
            onMultiPageRequested: editorView.applyMultiPage()
            onFullScreenToggleRequested: root._toggleFullScreen()
            onFocusModeToggleRequested: root.focusMode = !root.focusMode
            onShowImagesToggleRequested: root.showImages = !root.showImages
            onStatusBarToggleRequested: root.statusBarVisible = !root.statusBarVisible
            onDocTabsToggleRequested: root.docTabsVisible = !root.docTabsVisible
            onPageColorChangeRequested: function(color) {
                var vm = root.editorViewModel
                if (!vm)
                    return
                if (vm.readOnly) {
                    toast.show(qsTr("읽기 전용 문서라 페이지 배경 색을 바꾸지 않았습니다"), "info")
                    return
                }
                vm.pageColor = color
                toast.show(qsTr("페이지 배경 색 적용: %1").arg(color.toString()), "success")
            }
        }

        BxDocumentTabBar {
            id: docTabBar
            objectName: "documentTabBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 32
            visible: contentStack.currentIndex === 1 && !root.focusMode && root.docTabsVisible
            model: openDocsModel
            onNewTabRequested: root._newDocumentTab()
            onTabClicked: function(index) { root._switchToTab(index) }
            onTabCloseRequested: function(index) { root._closeTab(index) }
        }

        BxFindReplaceBar {
            id: findReplaceBar
            objectName: "findReplaceBar"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            editorViewModel: root.editorViewModel

            // The position shown is the place of the match the view model
            // selected; the step count serves only when it cannot say.
            function _showSelectedMatch(stepped) {
                var index = root.editorViewModel.currentMatchIndex()
                currentMatch = index > 0 ? Math.min(index, matchCount) : stepped
            }
            onFindRequested: function(text, matchCase, regex, wholeWord) {
                if (!root.editorViewModel)
                    return
                var count = root.editorViewModel.findAll(text, matchCase, regex, wholeWord)
                matchCount = count
                if (count > 0) {
                    root.editorViewModel.findNext()
                    _showSelectedMatch(1)
                } else {
                    currentMatch = 0
                }
            }
            onNextRequested: {
                if (root.editorViewModel && root.editorViewModel.findNext())
                    _showSelectedMatch(Math.min(currentMatch + 1, matchCount))
            }
            onPreviousRequested: {
                if (root.editorViewModel && root.editorViewModel.findPrevious())
                    _showSelectedMatch(Math.max(currentMatch - 1, 1))
            }
            onReplaceRequested: function(findText, replaceText) {
                if (root.editorViewModel)
                    root.editorViewModel.replaceNext(findText, replaceText)
            }
            // The count goes to 0 only when something was replaced; a
            // refusal keeps it and says why.
            onReplaceAllRequested: function(findText, replaceText) {
                var vm = root.editorViewModel
                if (!vm)
                    return
                var replaced = vm.replaceAll(findText, replaceText)
                if (replaced > 0) {
                    matchCount = 0
                    currentMatch = 0
                    replacedCount = replaced
                    toast.show(qsTr("%1개를 바꿨습니다").arg(replaced), "success")
                } else if (vm.readOnly) {
                    toast.show(qsTr("읽기 전용 문서라 바꾸지 않았습니다"), "info")
                } else if (vm.formModeEnabled) {
                    toast.show(qsTr("양식 모드에서는 바꿀 수 없습니다"), "info")
                } else {
                    toast.show(qsTr("바꿀 내용을 찾지 못했습니다"), "info")
                }
            }
            onCloseRequested: barVisible = false
            onEditorFocusRequested: editorView.focusText()
        }

        StackLayout {
            id: contentStack
            objectName: "contentStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: 0

            BxDocumentBrowser {
                id: documentBrowser
                objectName: "documentBrowser"
                // Read again when the document is saved under another name.
                documentFile: root.editorViewModel && root.editorViewModel.fileName.length >= 0
                              ? root.editorViewModel.filePath() : ""
                onNewDocumentRequested: root._newDocumentTab()
                onOpenFileSelected: function(fileUrl) { root._openFromUrl(fileUrl) }
                onDocumentSelected: function(filePath) { root._openFromUrl(filePath) }
                onSaveFileSelected: function(fileUrl) { root._saveToDestination(fileUrl) }
                onSaveFileCancelled: {
                    root._pendingCloseAfterSaveTab = -1
                    saveConfirmDialog.closingWindow = false
                }
                onFileDialogFailed: function(reason) {
                    root._pendingCloseAfterSaveTab = -1
                    saveConfirmDialog.closingWindow = false
                    toast.show(qsTr("파일 대화 상자를 열 수 없습니다: %1").arg(reason), "error")
                }
            }

            Item {
                id: editorPage
                objectName: "editorPage"

                RowLayout {
                    anchors.fill: parent
                    spacing: 0

                    BxEditorView {
                        id: editorView
                        objectName: "editorView"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        editorViewModel: root.editorViewModel
                        keymap: shortcutManager.keymap
                        goToSequence: root._key("navigate.goTo")
                        navigationKeys: shortcutManager.keymap
                        showRulers: root.rulersVisible
                        showImages: root.showImages
                        searchTerm: findReplaceBar.barVisible ? findReplaceBar.findText : ""

                        onFileDropped: function(fileUrl) { root._openFromUrl(fileUrl) }
                        onParagraphFormatRequested: paraFormatDialog.open()
                        onCharFormatRequested: charFormatDialog.open()
                        onTablePropertiesRequested: tablePropertiesDialog.open()
                        onCellBorderRequested: cellBorderDialog.open()
                        onShowMessage: function(text) { toast.show(text, "info") }
                        onCommentEditRequested: function(index, text) { ribbon.openEditCommentDialog(index, text) }
                        onBackRequested: contentStack.currentIndex = 0
                    }

                    BxFormatPanel {
                        id: formatPanel
                        objectName: "formatPanel"
                        readonly property bool _open: root.editorViewModel !== null
                                                      && root.editorViewModel.formatPanelVisible === true
                        Layout.fillHeight: true
                        Layout.preferredWidth: _open ? editorSettings.formatPanelWidth : 0
                        Behavior on Layout.preferredWidth {
                            enabled: !formatPanelResize.active
                            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
                        }
                        visible: Layout.preferredWidth > 0
                        clip: true
                        editorViewModel: root.editorViewModel
                        panelVisible: _open

                        BxPanelResizeHandle {
                            id: formatPanelResize
                            objectName: "formatPanelResize"
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            panelWidth: formatPanel.width
                            onResized: function(width) { editorSettings.formatPanelWidth = width }
                        }
                    }
                }
            }
        }

        BxStatusBar {
            id: statusBar
            objectName: "statusBar"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            visible: root.statusBarVisible || root.focusMode
            // Without a document there is no page: 0 of 0, and no counter.
            currentPage: !root.editorViewModel ? 0
                         : (editorView.currentPage > 0 ? editorView.currentPage : root.editorViewModel.currentPage)
            totalPages: root.editorViewModel ? root.editorViewModel.pageCount : 0
            wordCount: root.editorViewModel ? root.editorViewModel.wordCount : 0
            charCount: root.editorViewModel ? root.editorViewModel.charCount : 0
            trackChangesActive: root.editorViewModel ? root.editorViewModel.trackChangesEnabled : false
            readOnly: root.editorViewModel ? root.editorViewModel.readOnly : false
            compatibilityStatus: root.editorViewModel ? root.editorViewModel.compatibilityStatus : ""
            compatibilityLevel: root.editorViewModel ? root.editorViewModel.compatibilityLevel : 0
            zoomPercent: root.editorViewModel ? Math.round(root.editorViewModel.zoom * 100) : 100
            fullScreen: root.visibility === Window.FullScreen
            focusMode: root.focusMode
            inTable: editorView.canvasInTable
            activeRow: editorView.canvasTableRow
            activeCol: editorView.canvasTableCol

            onFullScreenToggleRequested: root._toggleFullScreen()
            onFocusModeToggleRequested: root.focusMode = !root.focusMode
            onZoomChangeRequested: function(newPercent) {
                if (root.editorViewModel)
                    root._setZoom(newPercent / 100)
            }
            onFitWidthRequested: editorView.fitWidth()
            onFitPageRequested: editorView.fitPage()
            onPageClicked: editorView.openGoToDialog()
            onLanguageClicked: settingsDialog.open()
        }
    }

    function _publishCaptionHeight() {
        if (!isMobile)
            frameless.titleBarHeight = Math.round(titleBar.implicitHeight)
    }

    // The URL of a file as the dialogs, drops and the recent list hand it
    // over; a bare local path (an entry stored by hand) is turned into one
    // with its special characters escaped, never by pasting it behind a scheme.
    function _fileUrlFrom(value) {
        var text = String(value)
        if (/^[A-Za-z][A-Za-z0-9+.-]+:/.test(text))
            return Qt.resolvedUrl(text)
        return BxShellPaths.fileUrl(text)
    }

    // A file from the open dialog, the recent list or a drop: a tab of its
    // own, and on success the recent list once more with the same values.
    function _openFromUrl(fileUrl) {
        var url = _fileUrlFrom(fileUrl)
        var text = String(url)
        var name = _lastSegment(text)
        var vm = _openFileInNewTab(url, name)
        if (vm)
            documentBrowser.addRecentDocument(text, name, _docType(name))
    }

    function _newFromTemplate(name) {
        var vm = _createDocTab("")
        if (!vm.newFromTemplate(name))
            toast.show(qsTr("서식을 열지 못했습니다: ") + name, "error")
    }

    // ==== Overlays =======================================================

    BxFloatingToolbar {
        id: floatingToolbar
        objectName: "selectionToolbar"
        z: 9990
        canvas: editorView.documentCanvas
        editorViewModel: root.editorViewModel
        keymap: shortcutManager.keymap
        fontColor: ribbon.fontColor
        highlightColor: ribbon.highlightColor
        onBoldClicked: if (root.editorViewModel) root.editorViewModel.toggleBold()
        onItalicClicked: if (root.editorViewModel) root.editorViewModel.toggleItalic()
        onUnderlineClicked: if (root.editorViewModel) root.editorViewModel.toggleUnderline()
        onStrikethroughClicked: if (root.editorViewModel) root.editorViewModel.toggleStrikethrough()
        onFontColorClicked: if (root.editorViewModel) root.editorViewModel.setFontColor(ribbon.fontColor)
        onHighlightClicked: if (root.editorViewModel) root.editorViewModel.setHighlightColor(ribbon.highlightColor)
        onLinkClicked: ribbon.openLinkDialog()
    }

    Rectangle {
        id: loadingOverlay
        objectName: "loadingOverlay"
        anchors.fill: parent
        z: 9997
        visible: root.editorViewModel !== null && root.editorViewModel.isLoading === true
        color: Qt.rgba(0, 0, 0, 0.35)

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onPressed: function(mouse) { mouse.accepted = true }
        }

        Rectangle {
            anchors.centerIn: parent
            width: loadingLabel.implicitWidth + 2 * BxSpacing.xl
            height: loadingLabel.implicitHeight + 2 * BxSpacing.lg
            radius: BxRadius.md
            color: BxColors.surface
            border.width: 1
            border.color: BxColors.borderDefault

            Text {
                id: loadingLabel
                anchors.centerIn: parent
                text: qsTr("문서를 여는 중입니다...")
                color: BxColors.textPrimary
                font.pixelSize: BxFonts.bodySize
            }
        }
    }

    BxToast {
        id: toast
        anchors.fill: parent
        z: 9998
    }

    BxCommandPalette {
        id: commandPalette
        objectName: "commandPalette"
        anchors.fill: parent
        z: 9999
        editorViewModel: root.editorViewModel
        keymap: shortcutManager.keymap
        unavailableCommands: String(updateChecker.manifestUrl).length === 0 ? ["checkUpdate"] : []
        onCommandExecuted: function(commandId) { root.handleCommand(commandId) }
    }

    BxWindowResizer {
        anchors.fill: parent
        z: 9999
        frameless: frameless
    }

    // ==== Hosted dialogs =================================================

    BxSettingsDialog {
        id: settingsDialog
        objectName: "settingsDialog"
        editorViewModel: root.editorViewModel
        shortcutManager: shortcutManager
        liveRulers: root.rulersVisible
        liveMarks: root.editorViewModel ? root.editorViewModel.showFormattingMarks : false
        liveDefaultFontFamily: editorSettings.defaultFontFamily

        onAutoSaveSelected: function(enabled) {
            startupPrefs.autoSave = enabled
            for (var i = 0; i < openDocsModel.count; ++i) {
                var vm = root._viewModels[openDocsModel.get(i).vmId]
                if (vm)
                    vm.autoSaveEnabled = enabled
            }
        }
        onShortcutPresetSelected: function(preset) { appShortcutSettings.shortcutPreset = preset }
        onEditorPrefsSelected: function(family, size, spacing, rulers, marks) {
            if (String(family).length > 0)
                editorSettings.defaultFontFamily = family
            editorSettings.defaultFontSize = size
            editorSettings.defaultLineSpacing = spacing
            editorSettings.showRulers = rulers
            editorSettings.showMarks = marks
            root.rulersVisible = rulers
            if (root.editorViewModel)
                root.editorViewModel.showFormattingMarks = marks
        }
    }

    BxCharFormatDialog { id: charFormatDialog; objectName: "charFormatDialog"; editorViewModel: root.editorViewModel }
    BxTablePropertiesDialog { id: tablePropertiesDialog; objectName: "tablePropertiesDialog"; editorViewModel: root.editorViewModel }
    BxCellBorderDialog { id: cellBorderDialog; objectName: "cellBorderDialog"; editorViewModel: root.editorViewModel }
    BxAboutDialog { id: aboutDialog; editorViewModel: root.editorViewModel }
    BxParaFormatDialog { id: paraFormatDialog; objectName: "paraFormatDialog"; editorViewModel: root.editorViewModel }
    BxPrintPreviewDialog {
        id: printPreviewDialog
        objectName: "printPreviewDialog"
        editorViewModel: root.editorViewModel
        documentCanvas: editorView.documentCanvas
    }
    BxSpecialCharDialog { id: specialCharDialog; objectName: "specialCharDialog"; editorViewModel: root.editorViewModel }
    BxPageSetupDialog { id: pageSetupDialog; objectName: "pageSetupDialog"; editorViewModel: root.editorViewModel }
}
