# Tests of the editing services beside the model.
bx_add_test(tst_bxversionstore SOURCES ${BX_TEST_DIR}/tst_bxversionstore.cpp LIBS bx_doc)
bx_add_test(tst_bxundocoordinator SOURCES ${BX_TEST_DIR}/tst_bxundocoordinator.cpp LIBS bx_doc)
bx_add_test(tst_bxcompatibilityreport SOURCES ${BX_TEST_DIR}/tst_bxcompatibilityreport.cpp LIBS bx_doc)
bx_add_test(tst_bxchartimage SOURCES ${BX_TEST_DIR}/tst_bxchartimage.cpp LIBS bx_doc)
bx_add_test(tst_bxspellchecker SOURCES ${BX_TEST_DIR}/tst_bxspellchecker.cpp LIBS bx_doc)
