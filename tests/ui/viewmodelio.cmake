bx_add_test(tst_bxparagraphdiff SOURCES ${BX_TEST_DIR}/tst_bxparagraphdiff.cpp LIBS bx_ui)
bx_add_test(tst_bxdocumentfiles
            SOURCES ${BX_TEST_DIR}/tst_bxdocumentfiles.cpp ${BX_TEST_DIR}/bxsamplefiles.h
            LIBS bx_ui bx_package)
find_package(Qt6 REQUIRED COMPONENTS Pdf)
bx_add_test(tst_bxviewmodelfiles
            SOURCES ${BX_TEST_DIR}/tst_bxviewmodelfiles.cpp ${BX_TEST_DIR}/bxviewmodeltestfiles.h
                    ${BX_TEST_DIR}/bxsamplefiles.h
            LIBS bx_ui bx_package Qt6::Pdf)
bx_add_test(tst_bxviewmodelhistory
            SOURCES ${BX_TEST_DIR}/tst_bxviewmodelhistory.cpp ${BX_TEST_DIR}/bxviewmodeltestfiles.h
                    ${BX_TEST_DIR}/bxsamplefiles.h
            LIBS bx_ui bx_package)
bx_add_test(tst_viewmodelcorpus
            SOURCES ${BX_TEST_DIR}/tst_viewmodelcorpus.cpp ${BX_TEST_DIR}/bxviewmodeltestfiles.h ${BX_TEST_DIR}/bxcorpuseditor.h
                    ${BX_TEST_DIR}/bxsamplefiles.h
            LIBS bx_ui bx_canvas bx_package Qt6::Quick
            TIMEOUT 900)
bx_add_test(tst_editcensus
            SOURCES ${BX_TEST_DIR}/tst_editcensus.cpp ${BX_TEST_DIR}/bxviewmodeltestfiles.h ${BX_TEST_DIR}/bxcorpuseditor.h
                    ${BX_TEST_DIR}/bxobjectcensus.h ${BX_TEST_DIR}/bxpackagecensus.h ${BX_TEST_DIR}/bxfieldcensus.h
                    ${BX_TEST_DIR}/bxmarkupcensus.h
                    ${BX_TEST_DIR}/bxhwpxkeptcensus.h ${BX_TEST_DIR}/bxhwpxparagraphcensus.h ${BX_TEST_DIR}/bxhwpxcaptioncensus.h
                    ${BX_TEST_DIR}/bxhwpxsectioncensus.h ${BX_TEST_DIR}/bxepubcensus.h
                    ${BX_TEST_DIR}/bxodtlistcensus.h ${BX_TEST_DIR}/bxodtsectioncensus.h ${BX_TEST_DIR}/bxrtfcensus.h
                    ${BX_TEST_DIR}/bxtypedbeforecensus.h
                    ${BX_TEST_DIR}/bxrtfbookmarkcensus.h ${BX_TEST_DIR}/bxuntouchedblockscensus.h
                    ${BX_TEST_DIR}/bxhwpxcellscensus.h
                    ${BX_TEST_DIR}/bxhwpxusereditscensus.h
                    ${BX_TEST_DIR}/bxsamplefiles.h
            LIBS bx_ui bx_canvas bx_package Qt6::Quick
            FUNCTIONS hwpx hwp docx odt epubAndRtf plainText untouchedBlocks untouchedSections untouchedCells userEdits odtUserEdits docxUserEdits
            TIMEOUT 900)
bx_add_test(tst_keptmarkup SOURCES ${BX_TEST_DIR}/tst_keptmarkup.cpp LIBS bx_ui bx_package)
# The cross-format census: every corpus document saved as each package format
# through the view model and opened again, one executable per target so that
# ctest runs them side by side.
foreach(census_target hwpx docx odt epub)
    bx_add_test(tst_crossformatcensus_${census_target}
                SOURCES ${BX_TEST_DIR}/tst_crossformatcensus.cpp ${BX_TEST_DIR}/bxviewmodeltestfiles.h
                        ${BX_TEST_DIR}/bxobjectplaces.h
                        ${BX_TEST_DIR}/bxsamplefiles.h
                LIBS bx_ui bx_canvas bx_package Qt6::Quick
                TIMEOUT 900)
    target_compile_definitions(tst_crossformatcensus_${census_target} PRIVATE
                               BX_CENSUS_TARGET="${census_target}")
endforeach()
bx_add_test(tst_crossobjectplaces
            SOURCES ${BX_TEST_DIR}/tst_crossobjectplaces.cpp ${BX_TEST_DIR}/bxviewmodeltestfiles.h
                    ${BX_TEST_DIR}/bxobjectplaces.h
            LIBS bx_ui bx_canvas bx_package Qt6::Quick)
# Words typed at a bookmark's edges leave it one bookmark.
bx_add_test(tst_bookmarkedges
            SOURCES ${BX_TEST_DIR}/tst_bookmarkedges.cpp ${BX_TEST_DIR}/bxcorpuseditor.h
            LIBS bx_ui bx_canvas bx_package Qt6::Quick)
# Tracked changes that take a note's reference take that note alone.
bx_add_test(tst_trackednotes
            SOURCES ${BX_TEST_DIR}/tst_trackednotes.cpp ${BX_TEST_DIR}/bxcorpuseditor.h
                    ${BX_TEST_DIR}/bxuntouchedblockscensus.h
            LIBS bx_ui bx_canvas bx_package Qt6::Quick)
# Comments stay on their words while the text around them is edited.
bx_add_test(tst_commentanchors
            SOURCES ${BX_TEST_DIR}/tst_commentanchors.cpp ${BX_TEST_DIR}/bxcorpuseditor.h
            LIBS bx_ui bx_canvas bx_package Qt6::Quick)
