# Plain text, CSV, Markdown, XLSX and PDF.
bx_add_test(tst_bxtextformats SOURCES ${BX_TEST_DIR}/tst_bxtextformats.cpp LIBS bx_misc bx_doc)
bx_add_test(tst_bxcsv SOURCES ${BX_TEST_DIR}/tst_bxcsv.cpp LIBS bx_misc bx_doc)
bx_add_test(tst_bxmarkdown SOURCES ${BX_TEST_DIR}/tst_bxmarkdown.cpp LIBS bx_misc bx_doc)
bx_add_test(tst_bxmarkdownsource SOURCES ${BX_TEST_DIR}/tst_bxmarkdownsource.cpp LIBS bx_misc bx_doc)
bx_add_test(tst_bxxlsxpdf SOURCES ${BX_TEST_DIR}/tst_bxxlsxpdf.cpp LIBS bx_misc bx_package bx_doc Qt6::Gui)
# What LibreOffice (headless, installed for the tests only) reads of our DOCX
# and ODT.
find_package(Qt6 REQUIRED COMPONENTS Pdf)
bx_add_test(tst_libreofficereading SOURCES ${BX_TEST_DIR}/tst_libreofficereading.cpp
            LIBS bx_docx bx_odt bx_package bx_doc bx_app bx_ui bx_canvas Qt6::Quick Qt6::Pdf Qt6::Gui)
