# Paragraph content of the HWPX reader: runs, controls, notes, objects, and
# the corpus of real packages.
foreach(_bx_h3_test tst_hwpxcontent tst_hwpxobjects tst_hwpxcorpus)
  if(EXISTS "${BX_TEST_DIR}/${_bx_h3_test}.cpp")
    bx_add_test(${_bx_h3_test}
        SOURCES ${BX_TEST_DIR}/${_bx_h3_test}.cpp
        LIBS bx_hwpx bx_package bx_doc)
  endif()
endforeach()
