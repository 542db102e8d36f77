# HWPX reader frame, manifest, comments, document information and header definitions.
foreach(_bx_test tst_hwpxheader tst_hwpxframe tst_hwpxhelpers)
  bx_add_test(${_bx_test} SOURCES ${BX_TEST_DIR}/${_bx_test}.cpp LIBS bx_hwpx bx_doc bx_package)
endforeach()
