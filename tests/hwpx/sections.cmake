# Section files, simple dialect, package parts, section properties and tables.
bx_add_test(tst_hwpxsections SOURCES ${BX_TEST_DIR}/tst_hwpxsections.cpp LIBS bx_hwpx bx_doc)
bx_add_test(tst_hwpxtables SOURCES ${BX_TEST_DIR}/tst_hwpxtables.cpp LIBS bx_hwpx bx_doc)
