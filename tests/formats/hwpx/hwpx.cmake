# HWPX reader: frame, header definitions, helpers, section files, tables,
# paragraph content, objects, and the corpus of real packages.
foreach(_bx_test tst_hwpxframe tst_hwpxheader tst_hwpxhelpers tst_hwpxsections tst_hwpxtables
        tst_hwpxcontent tst_hwpxobjects tst_hwpxcorpus)
  bx_add_test(${_bx_test} SOURCES ${BX_TEST_DIR}/${_bx_test}.cpp LIBS bx_hwpx bx_package bx_doc)
endforeach()
