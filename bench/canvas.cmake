bx_add_bench(bench_canvas SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_canvas.cpp
             LIBS bx_canvas bx_benchdocument Qt6::Quick)
set_target_properties(bench_canvas PROPERTIES AUTOMOC ON)
