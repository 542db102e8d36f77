# Tests of the leaf value records of the document model.
bx_add_test(tst_bxcharformat SOURCES ${BX_TEST_DIR}/tst_bxcharformat.cpp LIBS bx_doc)
bx_add_test(tst_bxparaformat SOURCES ${BX_TEST_DIR}/tst_bxparaformat.cpp LIBS bx_doc)
bx_add_test(tst_bxpagesetup SOURCES ${BX_TEST_DIR}/tst_bxpagesetup.cpp LIBS bx_doc)
bx_add_test(tst_bxfileformat SOURCES ${BX_TEST_DIR}/tst_bxfileformat.cpp LIBS bx_doc)
bx_add_test(tst_bxhwpxlisthelpers SOURCES ${BX_TEST_DIR}/tst_bxhwpxlisthelpers.cpp LIBS bx_doc)
bx_add_test(tst_bxrare SOURCES ${BX_TEST_DIR}/tst_bxrare.cpp LIBS bx_doc)

# The translation test loads a tiny English catalogue from the resource
# folder ":/translations", as the program does with its own catalogues.
bx_add_test(tst_bxtextconstants SOURCES ${BX_TEST_DIR}/tst_bxtextconstants.cpp LIBS bx_doc)
set_source_files_properties(${BX_TEST_DIR}/brixo_Pennix_en.ts PROPERTIES
    OUTPUT_LOCATION ${CMAKE_CURRENT_BINARY_DIR}/tst_bxtextconstants_qm)
qt_add_lrelease(tst_bxtextconstants
    TS_FILES ${BX_TEST_DIR}/brixo_Pennix_en.ts
    NO_GLOBAL_TARGET
    QM_FILES_OUTPUT_VARIABLE _bx_records_qm_files)
qt_add_resources(tst_bxtextconstants "tst_bxtextconstants_translations"
    PREFIX "/translations"
    BASE ${CMAKE_CURRENT_BINARY_DIR}/tst_bxtextconstants_qm
    FILES ${_bx_records_qm_files})
