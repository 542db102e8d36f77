# EPUB writer (golden chapter, package structure, write failures), reader
# (package, chapters, tables, inline content, hostile books), edited chapters
# written back into their books, bookmarks as anchors, and the corpus.
foreach(_bx_test tst_epubwriter tst_epubreader tst_epubcorpus tst_epubeditedchapter tst_epubbookmarks)
  bx_add_test(${_bx_test} SOURCES ${BX_TEST_DIR}/${_bx_test}.cpp ${BX_TEST_DIR}/epubtestutil.h
              LIBS bx_epub bx_html bx_hwpx bx_package bx_doc Qt6::Gui)
  target_include_directories(${_bx_test} PRIVATE ${CMAKE_SOURCE_DIR}/tests/formats/html)
endforeach()
