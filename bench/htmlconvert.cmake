# bx_htmlconvert: reads HWPX, HTML or EPUB and writes HTML, EPUB, the plain
# text of the document or its internal JSON form; the HTML and EPUB
# interoperability check uses it.
bx_add_bench(bx_htmlconvert SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bxhtmlconvert.cpp
             LIBS bx_epub bx_html bx_hwpx bx_package bx_doc)
