bx_add_bench(bench_canvas SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_canvas.cpp
                                  ${CMAKE_SOURCE_DIR}/tests/canvas/bxstubviewmodel.h
             LIBS bx_canvas bx_benchdocument Qt6::Quick)
set_target_properties(bench_canvas PROPERTIES AUTOMOC ON)
target_include_directories(bench_canvas PRIVATE ${CMAKE_SOURCE_DIR}/tests/canvas)
