bx_add_test(tst_bxcommentmanager SOURCES ${BX_TEST_DIR}/tst_bxcommentmanager.cpp LIBS bx_doc)
bx_add_test(tst_bxtrackchangesmanager SOURCES ${BX_TEST_DIR}/tst_bxtrackchangesmanager.cpp LIBS bx_doc)
bx_add_test(tst_bxdocument SOURCES ${BX_TEST_DIR}/tst_bxdocument.cpp LIBS bx_doc)
bx_add_test(tst_bxdocumentjson SOURCES ${BX_TEST_DIR}/tst_bxdocumentjson.cpp LIBS bx_doc)
