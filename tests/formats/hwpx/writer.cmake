# HWPX writer: golden files, faults, edits, what an edited save keeps, and the
# corpus round trip.
foreach(_bx_test tst_hwpxwriter tst_hwpxwritercorpus tst_hwpxsavekeeps tst_hwpxheadkeeps tst_hwpxlinesegments)
  bx_add_test(${_bx_test} SOURCES ${BX_TEST_DIR}/${_bx_test}.cpp ${BX_TEST_DIR}/hwpxpackagecheck.h
              LIBS bx_hwpx bx_docx bx_package bx_doc Qt6::Gui)
  target_compile_definitions(${_bx_test} PRIVATE BX_HWPX_EXPECTED_DIR="${BX_TEST_DIR}/expected")
endforeach()
# Tracked changes in HWPX, also carried over from DOCX and ODT.
bx_add_test(tst_hwpxtrackchanges SOURCES ${BX_TEST_DIR}/tst_hwpxtrackchanges.cpp
            LIBS bx_hwpx bx_docx bx_odt bx_package bx_doc)
# Drawing objects set as characters through the editor's text and back.
bx_add_test(tst_hwpxshapecharacters SOURCES ${BX_TEST_DIR}/tst_hwpxshapecharacters.cpp
            LIBS bx_text bx_hwpx bx_package bx_doc Qt6::Gui)
# Objects of different kinds keep the order they were read in.
bx_add_test(tst_hwpxobjectorder SOURCES ${BX_TEST_DIR}/tst_hwpxobjectorder.cpp
            LIBS bx_text bx_hwpx bx_package bx_doc Qt6::Gui)
# Run elements written whole as read, in untouched and typed-into paragraphs.
bx_add_test(tst_hwpxrunsasread SOURCES ${BX_TEST_DIR}/tst_hwpxrunsasread.cpp
            LIBS bx_text bx_hwpx bx_package bx_doc Qt6::Gui)
# Column controls written as read while their count and gap stand.
bx_add_test(tst_hwpxcolumnsasread SOURCES ${BX_TEST_DIR}/tst_hwpxcolumnsasread.cpp
            LIBS bx_hwpx bx_package bx_doc Qt6::Core)
# The roots of the head part and of each section declare what the source's did.
bx_add_test(tst_hwpxrootdeclarations SOURCES ${BX_TEST_DIR}/tst_hwpxrootdeclarations.cpp
            LIBS bx_hwpx bx_package bx_doc Qt6::Core)
# A container keeps the members the user left in it.
bx_add_test(tst_hwpxcontainers SOURCES ${BX_TEST_DIR}/tst_hwpxcontainers.cpp
            LIBS bx_hwpx bx_package bx_doc Qt6::Gui)
