# HTML writer (golden files, escaping, write failures), reader (clean-up,
# CSS, lists, tables, fallback, hostile input), bookmarks as anchors, saving a
# file back with its own markup, and the HWPX
# corpus round trip.
foreach(_bx_test tst_htmlwriter tst_htmlreader tst_htmlcorpus tst_htmlbookmarks tst_htmlsource)
  bx_add_test(${_bx_test} SOURCES ${BX_TEST_DIR}/${_bx_test}.cpp ${BX_TEST_DIR}/htmltestutil.h
              LIBS bx_html bx_hwpx bx_package bx_doc Qt6::Gui)
endforeach()
