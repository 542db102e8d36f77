bx_add_test(tst_bxcommandstack SOURCES ${BX_TEST_DIR}/tst_bxcommandstack.cpp LIBS bx_doc)
