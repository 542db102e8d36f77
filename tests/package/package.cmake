find_package(ZLIB REQUIRED)
bx_add_test(tst_bxzip SOURCES ${BX_TEST_DIR}/tst_bxzip.cpp LIBS bx_package ZLIB::ZLIB)
