# HWP 5.0 reader: the compound-file container (with hostile inputs), the
# record decoders, and the corpus of real documents.
find_package(ZLIB REQUIRED)
foreach(_bx_test tst_bxcompoundfile tst_bxhwpparser tst_hwpcorpus)
  bx_add_test(${_bx_test} SOURCES ${BX_TEST_DIR}/${_bx_test}.cpp ${BX_TEST_DIR}/cfbbuilder.h ${BX_TEST_DIR}/hwptestutil.h
              LIBS bx_hwp bx_doc ZLIB::ZLIB)
endforeach()
