bx_add_test(tst_bxcommandstack SOURCES ${BX_TEST_DIR}/tst_bxcommandstack.cpp LIBS bx_doc)
bx_add_test(tst_bxcursor SOURCES ${BX_TEST_DIR}/tst_bxcursor.cpp LIBS bx_doc)
bx_add_test(tst_bxfindreplace SOURCES ${BX_TEST_DIR}/tst_bxfindreplace.cpp LIBS bx_doc)
bx_add_test(tst_bxclipboard SOURCES ${BX_TEST_DIR}/tst_bxclipboard.cpp LIBS bx_doc)
