# Tests of the block hierarchy and tables.
bx_add_test(tst_bxblocks SOURCES ${BX_TEST_DIR}/tst_bxblocks.cpp LIBS bx_doc)
bx_add_test(tst_bxtable SOURCES ${BX_TEST_DIR}/tst_bxtable.cpp LIBS bx_doc)
bx_add_test(tst_bxequationscript SOURCES ${BX_TEST_DIR}/tst_bxequationscript.cpp LIBS bx_doc)
bx_add_test(tst_bxequationmathml SOURCES ${BX_TEST_DIR}/tst_bxequationmathml.cpp LIBS bx_doc)
