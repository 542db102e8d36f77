# Tests of the leaf value records of the document model.
bx_add_test(tst_bxcharformat SOURCES ${BX_TEST_DIR}/tst_bxcharformat.cpp LIBS bx_doc)
bx_add_test(tst_bxparaformat SOURCES ${BX_TEST_DIR}/tst_bxparaformat.cpp LIBS bx_doc)
bx_add_test(tst_bxpagesetup SOURCES ${BX_TEST_DIR}/tst_bxpagesetup.cpp LIBS bx_doc)
bx_add_test(tst_bxfileformat SOURCES ${BX_TEST_DIR}/tst_bxfileformat.cpp LIBS bx_doc)
bx_add_test(tst_bxhwpxlisthelpers SOURCES ${BX_TEST_DIR}/tst_bxhwpxlisthelpers.cpp LIBS bx_doc)
