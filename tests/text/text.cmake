bx_add_test(tst_bxtexthelpers SOURCES ${BX_TEST_DIR}/tst_bxtexthelpers.cpp LIBS bx_text)
