# bx_pagecompare: our PDF export of a document and the page-by-page ink
# comparison with another program's PDF, used by scripts/interop/pdf-compare.sh.
# Qt PDF renders the pages; without it the tool is left out.
find_package(Qt6 QUIET COMPONENTS Pdf)
if(TARGET Qt6::Pdf)
  bx_add_bench(bx_pagecompare SOURCES ${CMAKE_CURRENT_LIST_DIR}/bxpagecompare.cpp
               LIBS bx_app bx_canvas bx_ui Qt6::Pdf Qt6::Gui)
  target_include_directories(bx_pagecompare PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
