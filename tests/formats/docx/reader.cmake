# DOCX reader: frame and package, paragraph content, layout objects, and the
# corpus of real documents.
foreach(_bx_test tst_docxreaderframe tst_docxreadercontent tst_docxreaderlayout tst_docxreadercorpus)
  bx_add_test(${_bx_test} SOURCES ${BX_TEST_DIR}/${_bx_test}.cpp LIBS bx_docx bx_package bx_doc)
  target_include_directories(${_bx_test} PRIVATE ${BX_TEST_DIR})
endforeach()
