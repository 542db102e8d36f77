# bx_htmlepubbench: HTML and EPUB writing and reading of the generated Korean
# document at growing sizes.
bx_add_bench(bx_htmlepubbench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bxhtmlepubbench.cpp
             LIBS bx_benchdocument bx_epub bx_html bx_package bx_doc Qt6::Gui)
