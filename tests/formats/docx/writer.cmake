# DOCX writer: golden parts, package validity and the mended faults; the
# round trips over both corpora.
bx_add_test(tst_docxwriter SOURCES ${BX_TEST_DIR}/tst_docxwriter.cpp ${BX_TEST_DIR}/docxwritercheck.h
            ${BX_TEST_DIR}/docxwriterdocs.h LIBS bx_docx bx_package bx_doc Qt6::Gui)
bx_add_test(tst_docxwritercorpus SOURCES ${BX_TEST_DIR}/tst_docxwritercorpus.cpp ${BX_TEST_DIR}/docxwritercheck.h
            LIBS bx_docx bx_hwpx bx_package bx_doc Qt6::Gui)
bx_add_test(tst_docxwriterroundtrip SOURCES ${BX_TEST_DIR}/tst_docxwriterroundtrip.cpp ${BX_TEST_DIR}/docxwritercheck.h
            ${BX_TEST_DIR}/docxtestutil.h
            LIBS bx_docx bx_package bx_doc Qt6::Gui)
# DOCX files edited through the real canvas and saved: styles, kept parts and
# objects of the source stay; the whole DOCX corpus typed into and saved.
bx_add_test(tst_docxeditedsave SOURCES ${BX_TEST_DIR}/tst_docxeditedsave.cpp ${BX_TEST_DIR}/docxeditor.h
            LIBS bx_ui bx_canvas bx_docx bx_package Qt6::Quick
            TIMEOUT 900)
# Fields of a Word file typed into and saved: instructions, results and
# structure as read.
bx_add_test(tst_docxfieldsave SOURCES ${BX_TEST_DIR}/tst_docxfieldsave.cpp ${BX_TEST_DIR}/docxeditor.h
            LIBS bx_ui bx_canvas bx_docx bx_package Qt6::Quick)
# Word files typed into and saved: numbering, styles naming lists, settings
# and section properties stay as Word wrote them.
bx_add_test(tst_docxpartskept SOURCES ${BX_TEST_DIR}/tst_docxpartskept.cpp ${BX_TEST_DIR}/docxeditor.h
            ${BX_TEST_DIR}/docxtestutil.h
            LIBS bx_ui bx_canvas bx_docx bx_package Qt6::Quick)
# Word files typed into and saved: marks between the body's blocks, notes'
# drawings, headers naming other stories and shapes among words as read.
bx_add_test(tst_docxstorymarks SOURCES ${BX_TEST_DIR}/tst_docxstorymarks.cpp ${BX_TEST_DIR}/docxeditor.h
            ${BX_TEST_DIR}/docxtestutil.h
            LIBS bx_ui bx_canvas bx_docx bx_package Qt6::Quick)
# Word files typed into and saved: relationship ids, proofing marks,
# bookmarks, pictures' runs and links beside the typed words as read.
bx_add_test(tst_docxkeptmarkup SOURCES ${BX_TEST_DIR}/tst_docxkeptmarkup.cpp ${BX_TEST_DIR}/docxeditor.h
            ${BX_TEST_DIR}/docxtestutil.h
            LIBS bx_ui bx_canvas bx_docx bx_package Qt6::Quick)
# Word files typed into and saved: drawings keep their paragraphs and places
# among the words, and runs keep their attributes.
bx_add_test(tst_docxdrawingparagraphs SOURCES ${BX_TEST_DIR}/tst_docxdrawingparagraphs.cpp ${BX_TEST_DIR}/docxeditor.h
            ${BX_TEST_DIR}/docxtestutil.h
            LIBS bx_ui bx_canvas bx_docx bx_package Qt6::Quick)
# Word files typed into and saved: tables keep their properties, grid, rows
# and cells as read; only the paragraph typed into changes.
bx_add_test(tst_docxkepttables SOURCES ${BX_TEST_DIR}/tst_docxkepttables.cpp ${BX_TEST_DIR}/docxeditor.h
            ${BX_TEST_DIR}/docxtestutil.h
            LIBS bx_ui bx_canvas bx_docx bx_package Qt6::Quick)
