# ODT reader and writer: hand-made packages for the reader, golden parts for
# the writer, and the corpus of real files with the round trips.
foreach(_bx_test tst_odtreader tst_odtwriter tst_odtcorpus tst_odtsourcemarkup tst_odtframeplace)
  bx_add_test(${_bx_test} SOURCES ${BX_TEST_DIR}/${_bx_test}.cpp ${BX_TEST_DIR}/odttestutil.h
              LIBS bx_odt bx_hwpx bx_package bx_doc)
endforeach()
# Comments as ODF's annotations, from a Word file of our own making.
bx_add_test(tst_odtannotations SOURCES ${BX_TEST_DIR}/tst_odtannotations.cpp
            LIBS bx_odt bx_docx bx_package bx_doc)
# Comments as LibreOffice writes them through an edited save, typed into in
# the editor.
bx_add_test(tst_odtannotationedits SOURCES ${BX_TEST_DIR}/tst_odtannotationedits.cpp
            LIBS bx_ui bx_canvas bx_odt bx_package Qt6::Quick)
