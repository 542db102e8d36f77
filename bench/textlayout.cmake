bx_add_bench(bench_textlayout SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_textlayout.cpp
             LIBS bx_text bx_benchdocument Qt6::Gui)
