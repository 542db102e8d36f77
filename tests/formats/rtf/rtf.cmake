# RTF reader and writer: control words and destinations, writer golden files,
# the corpus, and the round trip of the HWPX corpus through RTF.
bx_add_test(tst_bxrtfparser SOURCES ${BX_TEST_DIR}/tst_bxrtfparser.cpp LIBS bx_rtf bx_doc)
bx_add_test(tst_bxrtfwriter SOURCES ${BX_TEST_DIR}/tst_bxrtfwriter.cpp LIBS bx_rtf bx_doc)
bx_add_test(tst_rtfcorpus SOURCES ${BX_TEST_DIR}/tst_rtfcorpus.cpp LIBS bx_rtf bx_hwp bx_hwpx bx_package bx_doc)
bx_add_test(tst_rtfkeptheader SOURCES ${BX_TEST_DIR}/tst_rtfkeptheader.cpp LIBS bx_rtf bx_doc)
bx_add_test(tst_rtflists SOURCES ${BX_TEST_DIR}/tst_rtflists.cpp LIBS bx_rtf bx_doc)
bx_add_test(tst_rtfheaderfooter SOURCES ${BX_TEST_DIR}/tst_rtfheaderfooter.cpp LIBS bx_rtf bx_doc)
bx_add_test(tst_rtfkeptparagraphs SOURCES ${BX_TEST_DIR}/tst_rtfkeptparagraphs.cpp LIBS bx_rtf bx_doc)
bx_add_test(tst_rtfbookmarks SOURCES ${BX_TEST_DIR}/tst_rtfbookmarks.cpp LIBS bx_rtf bx_doc)
bx_add_test(tst_rtfsavekeeps SOURCES ${BX_TEST_DIR}/tst_rtfsavekeeps.cpp LIBS bx_rtf bx_doc)
