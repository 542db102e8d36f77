# Program entry and start-up pieces.
bx_add_test(tst_bxcommandline SOURCES ${BX_TEST_DIR}/tst_bxcommandline.cpp LIBS bx_app)
bx_add_test(tst_bxlogging SOURCES ${BX_TEST_DIR}/tst_bxlogging.cpp LIBS bx_app)
bx_add_test(tst_bxfontslanguage SOURCES ${BX_TEST_DIR}/tst_bxfontslanguage.cpp
    LIBS bx_app bx_ui Qt6::Widgets Qt6::PrintSupport)
# The start-up language and Qt's own texts on a Korean and on an English system.
foreach(bx_locale ko_KR en_US)
  add_test(NAME tst_bxfontslanguage_${bx_locale} COMMAND tst_bxfontslanguage qtTextsFollowTheSystemAtStart)
  set_tests_properties(tst_bxfontslanguage_${bx_locale} PROPERTIES TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;LANG=${bx_locale}.UTF-8;LC_ALL=${bx_locale}.UTF-8;LANGUAGE=")
endforeach()
bx_add_test(tst_bxstartupactions SOURCES ${BX_TEST_DIR}/tst_bxstartupactions.cpp LIBS bx_app)
bx_add_test(tst_bxrenderhelper SOURCES ${BX_TEST_DIR}/tst_bxrenderhelper.cpp LIBS bx_pennix)
bx_add_test(tst_bxlegalbridge SOURCES ${BX_TEST_DIR}/tst_bxlegalbridge.cpp LIBS bx_pennix)
# A whole self-test run shows every dialog in four looks: minutes on two busy cores.
bx_add_test(tst_pennix TIMEOUT 900 SOURCES ${BX_TEST_DIR}/tst_pennix.cpp LIBS Qt6::Gui bx_version)
target_compile_definitions(tst_pennix PRIVATE BX_PENNIX_EXE="$<TARGET_FILE:pennix>")
add_dependencies(tst_pennix pennix)

# Theme singletons, the module brixo.Common and its services.
bx_add_test(tst_bxtheme SOURCES ${BX_TEST_DIR}/tst_bxtheme.cpp LIBS bx_theme Qt6::Qml)
bx_add_test(tst_bxthememanager SOURCES ${BX_TEST_DIR}/tst_bxthememanager.cpp LIBS bx_common)
bx_add_test(tst_bxframelesshelper SOURCES ${BX_TEST_DIR}/tst_bxframelesshelper.cpp LIBS bx_common)
# The labels test loads the program's English translation from bx_app's resources.
bx_add_test(tst_bxshortcutmanager SOURCES ${BX_TEST_DIR}/tst_bxshortcutmanager.cpp LIBS bx_common bx_app)
bx_add_test(tst_bxupdatechecker
    SOURCES ${BX_TEST_DIR}/tst_bxupdatechecker.cpp ${BX_TEST_DIR}/bxfakehttpserver.h LIBS bx_common)
bx_add_test(tst_bxaiclient
    SOURCES ${BX_TEST_DIR}/tst_bxaiclient.cpp ${BX_TEST_DIR}/bxfakehttpserver.h LIBS bx_common)
bx_add_test(tst_bxcommonmodule SOURCES ${BX_TEST_DIR}/tst_bxcommonmodule.cpp LIBS bx_common_module Qt6::Quick)

# The English catalogue against every QML document the program carries.
bx_add_test(tst_bxtranslations SOURCES ${BX_TEST_DIR}/tst_bxtranslations.cpp LIBS bx_pennix bx_app)

# The shell's QML documents and the main window, loaded from the module brixo.Pennix.
bx_add_test(tst_bxshellcomponents
    SOURCES ${BX_TEST_DIR}/tst_bxshellcomponents.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_theme bx_common_module Qt6::Quick)
# Links bx_app for the shipped translations that setLanguage installs.
# Every case builds a whole main window: each function runs on its own
# (every one there is must be named here), since on a busy machine the
# window builds of all of them add up past any one limit in one process.
bx_add_test(tst_bxmainwindow TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_bxmainwindow.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module Qt6::Quick
    FUNCTIONS firstLaunch splashDrawsWhileTheWindowIsBuilt overlaysStackInOrder geometryRestore
        geometrySaveKeepsNormalSize zoomClamps zoomWithoutDocument unknownCommandToast shortcutsFollowTheKeyMap
        escapeClosesFindBarThenPalette buttonsLookLikeButtonsAndKeepTheirCase tabsKeepTheActiveDocument
        inactiveTabCloseButtonTakesTheClick pageNumberFollowsTheTab closingTheLastTabShowsTheStartScreen
        saveCurrentDocumentOutcomes saveAsWithoutDocumentRecordsNothing saveAsToAnUnknownFormatIsRefused
        failedSaveSaysWhy saveAsRecordsOnlyWrittenDestinations noPageCounterWithoutDocument missingStartupFile
        storedLanguageAndCommandLine languageNeverChosenStaysUnstored corpusDocumentOpensEditsAndSaves
        closeWithUnsavedChangesAsks recoveryOffered fileDialogsLoadAndShow openThroughTheRealDialog
        saveNewDocumentThroughTheRealDialog replacingAFileAsksFirst exportPdfByTypingAName
        fileDialogTypeFiltersTheList namesTypedWhileTheDialogComesUpAreKept ribbonSaveDialogsWriteTheTypedFile
        mailMergeFolderIsTyped missingDialogModuleIsReported fileNamesOpenAndSaveTheSameFile
        startupFileJoinsTheStoredRecents closingAsksEveryUnsavedTab languageChoiceIsKept programTemplatesAndNotices
        singleRecentCardKeepsItsWidth printPreviewMakesOnlyTheSheetsInView hiddenOutlineFillsWhenShown
        previewKeyReachesTheWindowNotTheText)
# The program's templates and notices are found at the top of the build.
add_dependencies(tst_bxmainwindow bx_templates)
# The interface language with a document open: the compatibility indicator
# and the self-test's English audit over the whole window.
bx_add_test(tst_bxwindowlanguage
    SOURCES ${BX_TEST_DIR}/tst_bxwindowlanguage.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_selftest bx_pennix bx_app bx_hwpx bx_theme bx_common_module Qt6::Quick)
add_dependencies(tst_bxwindowlanguage bx_templates)
# What the real window says back: zoom shown everywhere, Replace All's count,
# Ctrl+Home, the Tools tab's track-changes label, a PDF export's toast and
# the PDF's title and creator (read back with Qt's PDF module).
find_package(Qt6 REQUIRED COMPONENTS Pdf)
bx_add_test(tst_bxwindowfeedback
    SOURCES ${BX_TEST_DIR}/tst_bxwindowfeedback.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module Qt6::Quick Qt6::Pdf)
add_dependencies(tst_bxwindowfeedback bx_templates)
# A language picked from the title bar in one run of the program holds at
# its next start: the program on Qt's VNC screen, driven by pointer events.
bx_add_test(tst_bxlanguagerestart TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_bxlanguagerestart.cpp ${BX_TEST_DIR}/bxqmlharness.h ${BX_TEST_DIR}/bxvncclient.h
    LIBS bx_pennix bx_app bx_theme bx_common_module Qt6::Quick Qt6::Network)
target_compile_definitions(tst_bxlanguagerestart PRIVATE BX_PENNIX_EXE="$<TARGET_FILE:pennix>")
add_dependencies(tst_bxlanguagerestart pennix bx_templates)
# Where typed keys go in the real main window: the Markdown pane, after the
# palette and the ribbon's fields, behind and after modal prompts.
bx_add_test(tst_bxwindowkeys
    SOURCES ${BX_TEST_DIR}/tst_bxwindowkeys.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas Qt6::Quick)
add_dependencies(tst_bxwindowkeys bx_templates)
# What the user reads and reaches in the real main window: room for the
# words, readable placeholders, lists and names for the keyboard and
# assistive tools, the shortcut preview.
bx_add_test(tst_bxwindowreading TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_bxwindowreading.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module Qt6::Quick)
add_dependencies(tst_bxwindowreading bx_templates)
# The ribbon's building blocks and frame, and its pages on the real main window.
bx_add_test(tst_bxribbon
    SOURCES ${BX_TEST_DIR}/tst_bxribbon.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module Qt6::Quick)

# The application dialogs, each on a real view model with the real canvas.
foreach(_bx_dialog_test tst_bxformatdialogs tst_bxappdialogs)
  bx_add_test(${_bx_dialog_test}
      SOURCES ${BX_TEST_DIR}/${_bx_dialog_test}.cpp ${BX_TEST_DIR}/bxqmlharness.h ${BX_TEST_DIR}/bxdialoghost.h
      LIBS bx_pennix bx_app bx_ui bx_canvas bx_theme bx_common bx_common_module Qt6::Quick)
  set_target_properties(${_bx_dialog_test} PROPERTIES AUTOMOC ON)
endforeach()
# The insert and page dialogs, with the real view model and canvas.
bx_add_test(tst_bxinsertdialogs
    SOURCES ${BX_TEST_DIR}/tst_bxinsertdialogs.cpp ${BX_TEST_DIR}/bxdialogfixture.h ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_theme bx_common_module Qt6::Quick)
# The review and tool dialogs, with the real view model and canvas.
bx_add_test(tst_bxreviewdialogs
    SOURCES ${BX_TEST_DIR}/tst_bxreviewdialogs.cpp ${BX_TEST_DIR}/bxdialogfixture.h ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_theme bx_common_module Qt6::Quick)
# The editor view and the components around the page, with the real view
# model and canvas.
bx_add_test(tst_bxeditorview
    SOURCES ${BX_TEST_DIR}/tst_bxeditorview.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_theme bx_common_module Qt6::Quick)
bx_add_test(tst_bxeditorparts
    SOURCES ${BX_TEST_DIR}/tst_bxeditorparts.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module Qt6::Quick)
# Typing beside pictures and equations in the main window, saved and read again.
# Each function runs on its own (every one there is must be named here): each
# row builds the main window twice, which on a busy machine adds up past any
# one limit when all run in one process.
bx_add_test(tst_bxtypingbeside TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_bxtypingbeside.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_epub bx_hwpx bx_rtf Qt6::Quick
    FUNCTIONS besideACentredPictureInEpub besideAnEquationInHwpx besideAFloatingPictureInHwpx
        besideAnObjectInHwpxStaysInItsParagraph typedBeforeAnObjectInHwpxStaysInItsParagraph
        besideAnObjectAmongWordsStaysAmongThem objectAmongWordsIsDrawnBetweenThem
        typedWordTakesTheFormatOfItsRun clickOnAShapeSetAsACharacterSelectsIt
        dragOnAShapeCharactersHandleResizesIt typedAfterTheLastWordBesideFloatingShapes
        typedAtTheEndBesideShapesAloneInTheirParagraph wordTypedAfterCtrlEndStandsWhereItIsSaved
        wordTypedAfterAClickOnTheObjectsLineStandsWhereItIsSaved
        typedAtCtrlHomeGoesIntoTheFieldOpeningTheDocument wordTypedBesideWordDrawingsStaysInTheirParagraph
        emptyParagraphsBeforeAnInsertedTableAreSaved typedAtCtrlHomeGoesIntoTheLeadRun
        wordTypedBesideAnOdtFrameStaysInItsParagraph wordTypedInAnOdtSectionStaysInIt
        rowAddedToATableOfAnOdtSectionKeepsItThere odtSectionsInCellsAndEmptyOnesStay
        odtFrameIsDrawnWhereItsStylePlacesIt wordTypedBeforeAnRtfPictureStandsBeforeIt
        typedAtCtrlEndEndsTheLastParagraph composedCharactersStayAmongTheWords
        typedAtCtrlEndBesideAContainerJoinsItsParagraph)
# Lists and headings written with the keys in the real window, saved as
# HWPX, DOCX and ODT through the dialog, reopened and read by LibreOffice.
bx_add_test(tst_listsandheadingsbythekeys TIMEOUT 900
    SOURCES ${BX_TEST_DIR}/tst_listsandheadingsbythekeys.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_package Qt6::Quick)
add_dependencies(tst_listsandheadingsbythekeys bx_templates)
# A report written from the 공문 template with the keys and the mouse:
# saved as HWPX, DOCX and ODT through the dialog, reopened, exported as PDF
# and read by LibreOffice.
bx_add_test(tst_reportbythekeys TIMEOUT 900
    SOURCES ${BX_TEST_DIR}/tst_reportbythekeys.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_package Qt6::Quick Qt6::Pdf)
add_dependencies(tst_reportbythekeys bx_templates)
# Pictures set among a paragraph's words drawn in their line, typed beside
# with the keys, saved and opened again.
bx_add_test(tst_picturesamongwords TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_picturesamongwords.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_docx bx_rtf Qt6::Quick)
# Words typed before a picture alone in its paragraph's line, drawn on its
# line and saved before it.
bx_add_test(tst_wordsbeforealonepicture TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_wordsbeforealonepicture.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas Qt6::Quick)
# Words of an RTF paragraph changed with the keys, saved: the rest as written.
bx_add_test(tst_rtfwordsbythekeys TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_rtfwordsbythekeys.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_rtf Qt6::Quick)
# Words typed into an HTML file with the keys, saved: the rest as written.
bx_add_test(tst_htmlwordsbythekeys TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_htmlwordsbythekeys.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_html Qt6::Quick)
# A word typed into a CSV cell with the keys, saved: the rest of the file as it was.
bx_add_test(tst_csvwordsbythekeys TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_csvwordsbythekeys.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_misc Qt6::Quick)
# Return beside a floating object: the new paragraph takes no copy of it.
bx_add_test(tst_bxreturnbesideobject TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_bxreturnbesideobject.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_docx bx_hwpx bx_odt Qt6::Quick)
# Words typed into a shaded table cell take the paragraph's look, not the cell's fill.
bx_add_test(tst_bxtypingincells TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_bxtypingincells.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_docx bx_hwpx bx_odt Qt6::Quick)
# An ODT text edited in the main window: a frame dragged, a word typed into
# an empty paragraph; saved and compared with the file.
bx_add_test(tst_odtwindowedits TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_odtwindowedits.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_odt Qt6::Quick)
# HWPX containers and equations drawn where and as the file puts them.
bx_add_test(tst_hwpxobjectplaces TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_hwpxobjectplaces.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_hwpx Qt6::Quick)
# Words typed into HWPX paragraphs keep the file's text around them.
bx_add_test(tst_hwpxtypedtext TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_hwpxtypedtext.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_hwpx Qt6::Quick)
# Lines wrapped round floating objects as the file says, in the main window.
bx_add_test(tst_bxwrapsroundobjects TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_bxwrapsroundobjects.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas bx_docx bx_hwpx bx_odt Qt6::Quick)
# Headers and footers drawn as the file holds them, in the main window.
bx_add_test(tst_bxheaderfooterdrawing TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_bxheaderfooterdrawing.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas Qt6::Quick)
# Each page's header and footer those of its own section.
bx_add_test(tst_bxsectionheaders TIMEOUT 600
    SOURCES ${BX_TEST_DIR}/tst_bxsectionheaders.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_app bx_theme bx_common_module bx_canvas Qt6::Quick)
# The side panels, the extended preview window and its page renderer.
bx_add_test(tst_bxsidepanels
    SOURCES ${BX_TEST_DIR}/tst_bxsidepanels.cpp ${BX_TEST_DIR}/bxqmlharness.h
    LIBS bx_pennix bx_theme bx_common_module Qt6::Quick)
target_compile_definitions(tst_bxsidepanels PRIVATE BX_RENDERER_EXE="$<TARGET_FILE:render_pages_extended>")
add_dependencies(tst_bxsidepanels render_pages_extended)
# The Tools, AI, Design, References, Review, Table Tools and Picture Tools tabs.
bx_add_test(tst_bxribbonreviewtabs
    SOURCES ${BX_TEST_DIR}/tst_bxribbonreviewtabs.cpp ${BX_TEST_DIR}/bxqmlharness.h ${BX_TEST_DIR}/bxfakehttpserver.h
    LIBS bx_pennix bx_theme bx_common bx_common_module Qt6::Quick)

# A fresh installation holds everything the program looks for beside itself.
add_test(NAME install_layout
         COMMAND "${CMAKE_COMMAND}" -DBUILD_DIR=${CMAKE_BINARY_DIR}
                 -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-layout
                 -DPROGRAM_DIR=${BX_INSTALL_PROGRAM_DIR}
                 -P "${CMAKE_SOURCE_DIR}/scripts/check-install.cmake")
