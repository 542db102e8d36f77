bx_add_test(tst_bxtextlayout SOURCES ${BX_TEST_DIR}/tst_bxtextlayout.cpp LIBS bx_text)
bx_add_test(tst_bxtexthelpers SOURCES ${BX_TEST_DIR}/tst_bxtexthelpers.cpp LIBS bx_text)
bx_add_test(tst_bxtextbridge SOURCES ${BX_TEST_DIR}/tst_bxtextbridge.cpp LIBS bx_text bx_hwpx)
bx_add_test(tst_bxtablelayout SOURCES ${BX_TEST_DIR}/tst_bxtablelayout.cpp LIBS bx_text)
