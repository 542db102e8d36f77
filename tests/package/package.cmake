bx_add_test(tst_bxzip SOURCES ${BX_TEST_DIR}/tst_bxzip.cpp LIBS bx_package)
bx_add_test(tst_bxpackagehelpers SOURCES ${BX_TEST_DIR}/tst_bxpackagehelpers.cpp LIBS bx_package bx_doc)
bx_add_test(tst_bxpackedpart SOURCES ${BX_TEST_DIR}/tst_bxpackedpart.cpp LIBS bx_package bx_doc)
