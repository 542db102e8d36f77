bx_add_bench(bench_viewmodel SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_viewmodel.cpp
             LIBS bx_ui bx_canvas bx_benchdocument Qt6::Quick Qt6::Widgets)
